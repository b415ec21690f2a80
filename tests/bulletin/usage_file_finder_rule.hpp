// What the usage file finder's tests share: a found file's bytes, and the
// finder held to the name-by-name rule door by door.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bulletin/usage_file.hpp"
#include "files/dos_files.hpp"

namespace zolma {

inline std::string Contents(InputFile* file) {
  if (!file) return "none";
  std::string bytes;
  for (int byte = file->Next(); byte >= 0; byte = file->Next()) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

// What each of doors 1 to doorCount gets from the finder, and from the
// name-by-name rule with its own hint.
inline void ExpectTheRule(int doorCount, UsageFileFinder::Listing listing) {
  const std::string folder = HostPath("PPE");
  UsageFileFinder finder(folder, doorCount, listing);
  InputFile::SpellingHint hint;
  for (int door = 1; door <= doorCount; ++door) {
    const std::string name = StatsFileName("", door);
    const std::string shown = "PPE\\" + name;
    const std::string expected = Contents(InputFile::OpenOrdinaryIn(folder, name, "test", shown, &hint).get());
    EXPECT_EQ(Contents(finder.Open(door, name, shown)), expected) << name;
  }
}

}  // namespace zolma
