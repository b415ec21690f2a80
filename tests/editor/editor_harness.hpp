// What the editor's scenario tests share: a scripted device that keeps the
// screen shown at every wait for a key, doors made to their stored widths,
// catalogue lines built by hand, and readers of the list on the screen.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/door_table.hpp"
#include "console/screen.hpp"
#include "console/text_console.hpp"
#include "editor/door_editor.hpp"
#include "support/scripted_device.hpp"

namespace zolma::testing {

// The frame on show while the program waited for each key, in order.
class WaitRecordingDevice : public ScriptedDevice {
 public:
  struct Wait {
    Screen screen;
    CursorView cursor;
  };

  using ScriptedDevice::ScriptedDevice;

  std::optional<Key> ReadKey() override {
    Wait wait;
    if (!frames().empty()) {
      wait.screen = frames().back().screen;
      wait.cursor = frames().back().cursor;
    }
    waits_.push_back(wait);
    return ScriptedDevice::ReadKey();
  }

  const std::vector<Wait>& waits() const { return waits_; }

 private:
  std::vector<Wait> waits_;
};

// A fresh editor on a scripted keyboard.
struct EditorBench {
  explicit EditorBench(std::string_view typed = "") : device(typed) {}
  WaitRecordingDevice device;
  TextConsole console{device};
  DoorEditor editor{console};
};

inline std::string Padded(std::string_view text, int width) {
  std::string padded(text);
  padded.resize(static_cast<std::size_t>(width), ' ');
  return padded;
}

inline std::string RightAligned(std::string_view text, int width) {
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

// A door as the editing commands store it.
inline DoorEntry MakeDoor(std::string_view description, std::string_view path, std::string_view category,
                          bool ppe, std::string_view highlight, std::string_view shortcut) {
  return DoorEntry{Padded(description, kDescriptionWidth), Padded(path, kPathWidth), std::string(category),
                   ppe ? "Y" : " ", std::string(highlight), RightAligned(shortcut, kShortcutWidth)};
}

// Door number n of the sample tables: every field different from its neighbours'.
inline DoorEntry SampleDoor(int n) {
  static constexpr std::string_view kHighlights[] = {"*", "&", "^", " "};
  const std::string number = std::to_string(n);
  const bool ppe = n % 2 == 0;
  return MakeDoor("Sample Door " + number, ppe ? "C:\\PCB\\PPE\\D" + number + "\\" : "",
                  std::string(1, static_cast<char>('1' + (n - 1) % 9)), ppe, kHighlights[n % 4],
                  "SD" + number);
}

inline void FillTable(DoorTable& table, int count) {
  table.EnsureSlots(count);
  for (int n = 1; n <= count; ++n) table[n] = SampleDoor(n);
  table.doorCount = count;
}

// A catalogue line of the current layout, built from its columns.
inline std::string CatalogueText(const DoorEntry& door) {
  return door.description + "," + door.ppePath + "," + door.category + "," +
         (door.ppeFlag == "Y" ? "!" : " ") + "," + door.highlight + "," + door.shortcut + "\r\n";
}

inline std::string SampleCatalogue(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += CatalogueText(SampleDoor(n));
  return text;
}

// Columns first to last (1-based, inclusive) of a row.
inline std::string Cells(const Screen& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += static_cast<char>(screen.At(row, column).character);
  }
  return text;
}

// Columns first to last of a row, without the blanks at its end; the last
// column defaults to the inside of a dialog window.
inline std::string RowFrom(const Screen& screen, int row, int first, int last = 79) {
  std::string text = Cells(screen, row, first, last);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

inline int Attribute(const Screen& screen, int row, int column) {
  return screen.At(row, column).attribute;
}

// The door numbers listed on the rows above the command line, top down.
inline std::vector<int> ListedNumbers(const Screen& screen) {
  std::vector<int> numbers;
  for (int row = kListTop; row < kCommandRow; ++row) {
    if (Cells(screen, row, 5, 6) != "- ") continue;
    const std::string field = Cells(screen, row, 2, 4);
    if (field.find_first_not_of(' ') == std::string::npos) continue;
    numbers.push_back(std::stoi(field));
  }
  return numbers;
}

inline std::vector<int> Numbers(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

inline constexpr std::string_view kCommandBarText =
    "Enter A)dd, C)hange, D)elete, I)nsert, Q)uit or <ENTER> for More ? ";

// The screens shown each time the command bar waited for its first key.
inline std::vector<Screen> CommandBarWaits(const WaitRecordingDevice& device) {
  std::vector<Screen> screens;
  for (const auto& wait : device.waits()) {
    if (wait.cursor.row == kCommandRow && wait.cursor.column == 69 &&
        Cells(wait.screen, kCommandRow, 2, 68) == kCommandBarText) {
      screens.push_back(wait.screen);
    }
  }
  return screens;
}

}  // namespace zolma::testing

namespace zolma::testing {

// Answers typed one after another, each ended with Enter.
inline std::string Answers(std::initializer_list<std::string_view> answers) {
  std::string typed;
  for (std::string_view answer : answers) {
    typed += answer;
    typed += '\n';
  }
  return typed;
}

}  // namespace zolma::testing
