// The door catalogue: the door record, the table of doors and the 80-column
// catalogue file "zolma.cfg".
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolma {

inline constexpr int kDoorSlots = 500;
inline constexpr std::string_view kCatalogueName = "zolma.cfg";
inline constexpr std::string_view kBackupName = "zolma.bak";

inline constexpr int kDescriptionWidth = 41;
inline constexpr int kPathWidth = 23;
inline constexpr int kShortcutWidth = 8;
inline constexpr int kCatalogueLineWidth = 80;

struct DoorEntry {
  std::string description;
  std::string ppePath;
  std::string category;
  std::string ppeFlag;
  std::string highlight;
  std::string shortcut;
  bool operator==(const DoorEntry&) const = default;
};

// A door whose description, upper-cased, contains "DELETED".
bool IsDeleted(const DoorEntry& door);

// Doors numbered from 1. The table has 500 slots and grows only to hold every
// line of a longer catalogue; the editing commands refuse to grow it further.
// A slot no one has written to yet is empty and is not built: the room for
// every slot is set aside at once, so that a reference to a door stays good
// while later slots are built, but a board of few doors never touches the rest.
class DoorTable {
 public:
  DoorTable() { slots_.reserve(kDoorSlots + 1); }
  DoorTable(const DoorTable& other) : doorCount(other.doorCount), slotCount_(other.slotCount_) {
    slots_.reserve(static_cast<std::size_t>(slotCount_) + 1);
    slots_.assign(other.slots_.begin(), other.slots_.end());
  }
  DoorTable& operator=(const DoorTable& other) {
    if (this != &other) {
      doorCount = other.doorCount;
      slotCount_ = other.slotCount_;
      slots_.reserve(static_cast<std::size_t>(slotCount_) + 1);
      slots_.assign(other.slots_.begin(), other.slots_.end());
    }
    return *this;
  }
  DoorTable(DoorTable&&) = default;
  DoorTable& operator=(DoorTable&&) = default;

  DoorEntry& operator[](int number) {
    const auto slot = static_cast<std::size_t>(number);
    return number >= 0 && slot < slots_.size() ? slots_[slot] : Build(number);
  }
  const DoorEntry& operator[](int number) const {
    const auto slot = static_cast<std::size_t>(number);
    return number >= 0 && slot < slots_.size() ? slots_[slot] : Unbuilt(number);
  }
  int SlotCount() const { return slotCount_; }
  // Slots from 1 up to this one may hold something; every later one is empty.
  int BuiltSlots() const { return slots_.empty() ? 0 : static_cast<int>(slots_.size()) - 1; }
  void EnsureSlots(int count) {
    if (count > slotCount_) {
      // Room grows by doubling: a long catalogue adds its slots one line at a time.
      const std::size_t room = static_cast<std::size_t>(count) + 1;
      if (room > slots_.capacity()) slots_.reserve(std::max(room, 2 * slots_.capacity()));
      slotCount_ = count;
    }
  }

  int doorCount = 0;

 private:
  // Out of line: the slots built already are the common case.
  DoorEntry& Build(int number);
  const DoorEntry& Unbuilt(int number) const;

  std::vector<DoorEntry> slots_;  // slot 0 unused
  int slotCount_ = kDoorSlots;
};

// A door as a catalogue line of the current layout, with pathText in the
// place of the PPE path. Shared by the save and the older-layout conversion.
// Every field is written at its width (filled out with blanks on the right or
// cut), so the line is always 80 characters with each field in its column.
std::string CatalogueLine(const DoorEntry& door, std::string_view pathText);

// A door read from a line of the current layout. Fields that a short line
// lacks, wholly or in part, are filled out with blanks on the right.
DoorEntry DoorFromLine(std::string_view line);

// Reads "zolma.cfg" of the current folder into slots 1 onward, every line a
// door (the table grows for a longer file); the slots after them are emptied.
void LoadDoorTable(DoorTable& table);
// The same from the catalogue's bytes as read whole.
void LoadDoorTableFrom(DoorTable& table, std::string_view bytes);

// Whether a save writes the doors marked deleted: the editor's session
// leaves them out (that is how a door is deleted); a catalogue made from a
// list of doors keeps every one, each at its number.
enum class DeletedDoors { kLeftOut, kKept };

// Writes "zolma.cfg" of the current folder anew, without the deleted doors
// unless they are kept, through ReplaceFile: a failure leaves the old file
// whole.
void SaveDoorTable(const DoorTable& table, DeletedDoors deleted = DeletedDoors::kLeftOut);

}  // namespace zolma
