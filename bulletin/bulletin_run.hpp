// One run of the bulletin generator: the command line, the banner, the door
// names of "zolma.cfg", each door's usage file, then the bulletin in one go.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin_file.hpp"
#include "console/text_console.hpp"

namespace zolma {

// Row n takes the first 41 characters of line n of "zolma.cfg" in the
// current folder; every line is a door, an empty one too.
void LoadDoorNames(BulletinTable& table);

class BulletinRun {
 public:
  BulletinRun(TextConsole& console, std::string commandText);

  // The exit status of a normal end. A failed file operation throws RunFailure.
  int Run();

  void ShowUsageScreen();
  void ShowBanner();

  const BulletinTable& table() const { return table_; }

 private:
  void ReadUsage();

  TextConsole& console_;
  std::string commandText_;
  std::string statsDir_;
  std::string bulletinPath_;
  BulletinTable table_;
};

}  // namespace zolma
