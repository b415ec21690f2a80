// One run of the bulletin generator: the command line, the banner, the door
// names of "zolma.cfg", each door's usage file, then the bulletin in one go.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/bulletin_file.hpp"
#include "bulletin/command_line.hpp"
#include "console/text_console.hpp"
#include "files/dos_files.hpp"

namespace zolma {

// Row n takes the first 41 characters of line n of "zolma.cfg" in the
// current folder; every line is a door, an empty one too. catalogue, when
// given, learns which file was read.
// endMark, when given, learns whether a byte 26 ended the reading.
void LoadDoorNames(BulletinTable& table, FileIdentity* catalogue = nullptr, bool* endMark = nullptr);

class BulletinRun {
 public:
  // warnings, when given, receives what the sysop should know of a run that
  // still ends well (a usage folder that cannot be used), to be shown once
  // the terminal is given back.
  BulletinRun(TextConsole& console, BulletinCommand command, std::vector<std::string>* warnings = nullptr);

  // The exit status of a normal end. A failed file operation throws RunFailure.
  int Run();

  void ShowUsageScreen();
  void ShowBanner();

  const BulletinTable& table() const { return table_; }

 private:
  void ReadUsage();

  TextConsole& console_;
  BulletinCommand command_;
  std::string statsDir_;
  std::string bulletinPath_;
  BulletinTable table_;
  std::vector<std::string>* warnings_;
  // Every file the run read, which the bulletin never replaces, and the door
  // whose usage file each is (0 for the catalogue): its name is made only
  // for a report.
  void NoteRead(const FileIdentity& identity, int door);
  FilesRead read_;
  std::vector<int> readDoors_;
};

}  // namespace zolma
