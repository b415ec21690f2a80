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
//
// A table loaded from the catalogue's bytes keeps them and reads a slot's line
// into its door the first time the slot is reached: a start shows a screenful
// of five hundred doors. Reaching a slot, const or not, gives the door an eager
// read would have given, so nothing outside can tell the two apart.
//
// Nor is a slot's door built before the slot is first reached: the room for
// every slot is set aside at once, so that a reference to a door stays good
// while later slots are built, but a board of few doors never touches the rest.
class DoorTable {
 public:
  DoorTable() { slots_.reserve(kDoorSlots + 1); }
  DoorTable(const DoorTable& other) { *this = other; }
  DoorTable& operator=(const DoorTable& other) {
    if (this != &other) {
      doorCount = other.doorCount;
      slotCount_ = other.slotCount_;
      slots_.reserve(static_cast<std::size_t>(slotCount_) + 1);
      slots_.assign(other.slots_.begin(), other.slots_.end());
      catalogue_ = other.catalogue_;
      textSize_ = other.textSize_;
      lineStarts_ = other.lineStarts_;
    }
    return *this;
  }
  DoorTable(DoorTable&&) = default;
  DoorTable& operator=(DoorTable&&) = default;

  DoorEntry& operator[](int number) { return Reached(number); }
  const DoorEntry& operator[](int number) const { return Reached(number); }
  int SlotCount() const { return slotCount_; }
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
  friend void LoadDoorTable(DoorTable& table);
  friend void LoadDoorTableFrom(DoorTable& table, std::string bytes);

  static constexpr std::size_t kRead = static_cast<std::size_t>(-1);

  DoorEntry& Reached(int number) const;
  // Every door in the table is set and nothing is kept of the bytes.
  void ForgetLines();

  mutable std::vector<DoorEntry> slots_;  // slot 0 unused; the slots built so far
  int slotCount_ = kDoorSlots;
  std::string catalogue_;                 // the bytes the waiting lines are in
  std::size_t textSize_ = 0;              // where the catalogue's text ends: its byte 26 or its end
  // Per slot, where its line starts in catalogue_ while it waits to be read;
  // kRead once its door is set. Slots past its end hold their doors.
  mutable std::vector<std::size_t> lineStarts_;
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
// The same from the catalogue's bytes as read whole, which the table keeps.
void LoadDoorTableFrom(DoorTable& table, std::string bytes);

// Whether a save writes the doors marked deleted: the editor's session
// leaves them out (that is how a door is deleted); a catalogue made from a
// list of doors keeps every one, each at its number.
enum class DeletedDoors { kLeftOut, kKept };

// Writes "zolma.cfg" of the current folder anew, without the deleted doors
// unless they are kept, through ReplaceFile: a failure leaves the old file
// whole.
void SaveDoorTable(const DoorTable& table, DeletedDoors deleted = DeletedDoors::kLeftOut);

}  // namespace zolma
