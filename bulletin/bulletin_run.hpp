// One run of the bulletin generator: the command line, the banner, then in
// one pass over "zolma.cfg" each door's name, its usage file and its line of
// the bulletin, written as it goes.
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

// "zolma.cfg" in the current folder as a run reads it: through one open,
// whole; a catalogue that cannot be read so is opened again for the failure
// report, and read on if it opens after all.
struct CatalogueText {
  std::string bytes;         // what was read; every byte when whole
  std::size_t textSize = 0;  // the bytes before the first byte 26
  FileIdentity identity;
  bool endMark = false;  // a byte 26 ended the text
  bool whole = false;    // bytes holds what follows a byte 26 too
  // Its lines, each a door, an empty one too.
  std::string_view Text() const { return std::string_view(bytes).substr(0, textSize); }
};
CatalogueText ReadCatalogue();

// A door's name: the first 41 characters of its catalogue line.
std::string_view DoorNameOf(std::string_view line);

// Row n takes the name of door n (line n of "zolma.cfg"). catalogue, when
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

 private:
  // Each door of the catalogue's text in turn: its usage file read, its line
  // handed to out, its name shown.
  void ReadUsage(FileSink& out, std::string_view catalogue, int doorCount);

  TextConsole& console_;
  BulletinCommand command_;
  std::string statsDir_;
  std::string bulletinPath_;
  std::vector<std::string>* warnings_;
  // Every file the run read, which the bulletin never replaces, and the door
  // whose usage file each is (0 for the catalogue): its name is made only
  // for a report.
  void NoteRead(const FileIdentity& identity, int door);
  FilesRead read_;
  std::vector<int> readDoors_;
};

}  // namespace zolma
