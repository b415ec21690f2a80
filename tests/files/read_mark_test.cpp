/*
 * Checks how a change to a file between two looks is noticed. A whole read gives the bytes, size
 * and identity; MarkOfFile is taken before and after another program's work, and ChangedSince
 * compares the two marks. The hash tests then make sure that small edits and moved parts of a text
 * give another hash.
 */
#include "files/read_mark.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "files/dos_files.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;

TEST(ReadMark, WholeFileReadWithEveryByte) {
  TempFolder folder;
  // The byte 1a ends a text read, but must not end this one. The literal is split after it because
  // the "af" of "after" would otherwise be taken as more hex digits.
  const std::string bytes = std::string("door 1\r\n\x1a" "after\r\n") + std::string(200000, 'x');
  WriteFileBytes("zolma.cfg", bytes);
  const std::optional<FileContents> contents = ReadWholeFile("ZOLMA.CFG");
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->bytes, bytes);
  EXPECT_EQ(contents->size, bytes.size());
  EXPECT_EQ(contents->identity, InputFile("zolma.cfg", "test").Identity());

  fs::create_directory("folder");
  EXPECT_FALSE(ReadWholeFile("folder"));
  EXPECT_FALSE(ReadWholeFile("missing"));
  EXPECT_FALSE(ReadWholeFile(""));
}

TEST(ReadMark, WhatCountsAsAChangeSinceTheRead) {
  struct Case {
    const char* name;
    bool beforeExists;
    // Runs between the read and the look: what another program does.
    void (*meanwhile)();
    bool changed;
  };
  // Identity counts as well as content: the same 8 bytes in a renamed file are a change, while
  // written again in place they are none. An empty file where there was none is a change too, so
  // presence counts by itself.
  const Case cases[] = {
      {"nothing done", true, [] {}, false},
      {"the same bytes written again in place", true, [] { WriteFileBytes("zolma.cfg", "door 1\r\n"); }, false},
      {"a line appended", true, [] { WriteFileBytes("zolma.cfg", "door 1\r\ndoor 2\r\n"); }, true},
      {"one byte changed, the size the same", true, [] { WriteFileBytes("zolma.cfg", "door 2\r\n"); }, true},
      {"the same bytes in a new file renamed over it", true,
       [] {
         WriteFileBytes("new.cfg", "door 1\r\n");
         fs::rename("new.cfg", "zolma.cfg");
       },
       true},
      {"removed", true, [] { fs::remove("zolma.cfg"); }, true},
      {"made where there was none", false, [] { WriteFileBytes("zolma.cfg", ""); }, true},
      {"still none", false, [] {}, false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.beforeExists) WriteFileBytes("zolma.cfg", "door 1\r\n");
    // A second name keeps the old file's identity from being reused.
    if (c.beforeExists) fs::create_hard_link("zolma.cfg", "kept.cfg");
    const ReadMark read = MarkOfFile("zolma.cfg");
    EXPECT_EQ(read.present, c.beforeExists) << c.name;
    c.meanwhile();
    EXPECT_EQ(ChangedSince(read, MarkOfFile("zolma.cfg")), c.changed) << c.name;
  }
}

// The fixed values pin the hash of short input, so another way of hashing fails here even if it
// still tells texts apart.
TEST(ReadMark, HashOfTheBytes) {
  EXPECT_EQ(BytesHash(""), 14695981039346656037ull);
  EXPECT_EQ(BytesHash("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_NE(BytesHash("door 1\r\n"), BytesHash("door 2\r\n"));
}

TEST(ReadMark, HashOfALongTextTellsEveryChangedByteAndMovedPart) {
  std::string text;
  // The loop stops at 1015 bytes, which is 31 blocks of 32 and 23 bytes over, so the changes below
  // also reach an incomplete last block.
  for (int door = 1; text.size() < 1000; ++door) text += "Door number " + std::to_string(door) + "\r\n";
  const std::uint64_t whole = BytesHash(text);
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (const char other : {'\0', 'x', '\xff'}) {
      // Putting the same byte back would leave the text, and so its hash, as it was.
      if (text[at] == other) continue;
      std::string changed = text;
      changed[at] = other;
      EXPECT_NE(BytesHash(changed), whole) << "byte " << at;
    }
  }
  // Two words of one block trade places; two blocks do; a byte goes.
  std::string swapped = text;
  // The ranges must differ for the swap to change anything: here "or numbe" trades places with "r
  // number".
  std::swap_ranges(swapped.begin() + 32, swapped.begin() + 40, swapped.begin() + 48);
  EXPECT_NE(BytesHash(swapped), whole);
  swapped = text;
  std::swap_ranges(swapped.begin(), swapped.begin() + 32, swapped.begin() + 64);
  EXPECT_NE(BytesHash(swapped), whole);
  EXPECT_NE(BytesHash(std::string_view(text).substr(1)), whole);
  EXPECT_NE(BytesHash(std::string_view(text).substr(0, text.size() - 1)), whole);
}

}  // namespace
}  // namespace zolma
