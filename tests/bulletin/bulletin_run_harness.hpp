// What the bulletin run's tests share: catalogue and usage files written as
// the board writes them, the bulletin's door lines, and a run on a scripted
// console in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_run.hpp"
#include "console/text_console.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"

namespace zolma {

inline std::string TextFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The door lines of the bulletin, the five fixed lines left out.
inline std::vector<std::string> DoorLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (lines.size() < 5) {
    ADD_FAILURE() << "not a bulletin";
    return {};
  }
  return {lines.begin() + 5, lines.end()};
}

inline std::string DoorLine(const std::string& number, const std::string& name, const std::string& lastUsed = "",
                     const std::string& times = "") {
  return "@X0F" + number + " @X0B" + name + "@X0C" + lastUsed + "@X0D" + times;
}

class BulletinRunTest : public ::testing::Test {
 protected:
  int Run(const std::string& commandText) { return BulletinRun(console, commandText).Run(); }

  // The row's characters, trailing blanks cut.
  std::string Row(int row) const {
    std::string text = console.screen().RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::uint8_t AttributeAt(int row, int column) const { return console.screen().At(row, column).attribute; }

  TempFolder folder;
  ScriptedDevice device;
  TextConsole console{device};
};

}  // namespace zolma
