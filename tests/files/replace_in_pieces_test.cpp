// A file written anew in pieces as its bytes are made: the same file as the
// bytes written in one go, gathered into whole pieces per write, and on any
// failure the old file whole and no new file left beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "files/replace_file.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"
#include "support/test_file_system.hpp"

namespace zolma {
namespace {

using Names = std::vector<std::string>;

const std::string kOld = "the old bulletin\r\n";
constexpr std::size_t kPiece = 16;

// Bytes that show a piece out of place: no two runs of kPiece alike.
std::string Bytes(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
  return bytes;
}

// The bytes handed over in parts of the sizes given, in turn, until all are.
void HandInParts(FileSink& sink, std::string_view bytes, const std::vector<std::size_t>& parts) {
  for (std::size_t i = 0; !bytes.empty(); ++i) {
    const std::size_t size = std::min(bytes.size(), parts[i % parts.size()]);
    sink.Write(bytes.substr(0, size));
    bytes.remove_prefix(size);
  }
}

TEST(ReplaceInPieces, PartsOfAnySizeMakeTheFileOfTheWholeBytes) {
  struct Case {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> parts;
    std::size_t writes;  // the write calls the file takes
  };
  const Case cases[] = {
      {"nothing", 0, {1}, 0},
      {"a byte at a time", 100, {1}, 7},
      {"a piece at a time", 64, {kPiece}, 4},
      {"one short of a piece", 100, {kPiece - 1}, 7},
      {"one over a piece", 100, {kPiece + 1}, 6},
      {"empty parts among others", 40, {0, 5, 0, 3}, 3},
      {"less than a piece in all", 10, {3}, 1},
      {"all at once, larger than a piece", 1000, {1000}, 1},
      {"a short part, then a long one", 100, {3, 90}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("BLT9", kOld);
    const std::string bytes = Bytes(c.size);
    TestFileSystem files;
    ReplaceFileWith("BLT9", "WriteBulletin", {}, [&](FileSink& sink) { HandInParts(sink, bytes, c.parts); }, kPiece);
    EXPECT_EQ(ReadFileBytes("BLT9"), bytes);
    EXPECT_EQ(FolderNames(), Names{"BLT9"});
    const std::vector<std::size_t>& writes = files.writeSizes();
    EXPECT_EQ(writes.size(), c.writes);
    EXPECT_EQ(std::accumulate(writes.begin(), writes.end(), std::size_t{0}), bytes.size());
    // Every write but the last is a whole piece at least.
    for (std::size_t i = 0; i + 1 < writes.size(); ++i) EXPECT_GE(writes[i], kPiece) << "write " << i;
  }
}

// Bytes made in place in the sink's room, among bytes written, are the file
// in their order; no room is larger than a piece.
TEST(ReplaceInPieces, BytesMadeInPlaceGoInTheirOrder) {
  TempFolder folder;
  const std::string bytes = Bytes(200);
  TestFileSystem files;
  ReplaceFileWith("BLT9", "WriteBulletin", {}, [&](FileSink& sink) {
    std::string_view rest = bytes;
    for (bool inPlace = true; !rest.empty(); inPlace = !inPlace) {
      const std::size_t size = std::min<std::size_t>(rest.size(), inPlace ? 7 : 5);
      if (inPlace) {
        // More room asked for than is used, as for a line of the most bytes it may take.
        char* room = sink.Room(kPiece);
        std::memcpy(room, rest.data(), size);
        sink.Took(size);
      } else {
        sink.Write(rest.substr(0, size));
      }
      rest.remove_prefix(size);
    }
    EXPECT_THROW(sink.Room(kPiece + 1), std::length_error);
  }, kPiece);
  EXPECT_EQ(ReadFileBytes("BLT9"), bytes);
  const std::vector<std::size_t>& writes = files.writeSizes();
  EXPECT_EQ(std::accumulate(writes.begin(), writes.end(), std::size_t{0}), bytes.size());
}

// The one-piece form writes a file in one call, however large.
TEST(ReplaceInPieces, BytesGivenWholeAreOneWrite) {
  for (std::size_t size : {std::size_t{1}, kReplacePieceSize - 1, kReplacePieceSize, 3 * kReplacePieceSize + 5}) {
    SCOPED_TRACE(size);
    TempFolder folder;
    const std::string bytes = Bytes(size);
    TestFileSystem files;
    ReplaceFile("BLT9", bytes, "WriteBulletin");
    EXPECT_EQ(ReadFileBytes("BLT9"), bytes);
    EXPECT_EQ(files.writeSizes(), std::vector<std::size_t>{size});
  }
}

// A failure while the bytes are made (a usage file that cannot be read)
// ends the replace wherever it comes: the old file whole, no new file.
TEST(ReplaceInPieces, AFailureOfTheBytesLeavesTheOldFileWhole) {
  struct Case {
    const char* name;
    std::size_t before;  // bytes handed over before the failure
    bool runFailure;     // a RunFailure, else another exception
  };
  const Case cases[] = {
      {"before any byte", 0, true},
      {"inside the first piece", kPiece / 2, true},
      {"after pieces were written", 5 * kPiece + 3, true},
      {"another exception after pieces were written", 5 * kPiece + 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("BLT9", kOld);
    TestFileSystem files;
    auto produce = [&](FileSink& sink) {
      HandInParts(sink, Bytes(c.before), {3});
      if (c.runFailure) throw RunFailure("Input past end of file", "ReadStatsItem", {"PPE\\002.lst"});
      throw std::runtime_error("out of room");
    };
    if (c.runFailure) {
      EXPECT_EQ(FailureOf([&] { ReplaceFileWith("BLT9", "WriteBulletin", {}, produce, kPiece); }),
                "Input past end of file");
    } else {
      EXPECT_THROW(ReplaceFileWith("BLT9", "WriteBulletin", {}, produce, kPiece), std::runtime_error);
    }
    EXPECT_EQ(ReadFileBytes("BLT9"), kOld);
    EXPECT_EQ(FolderNames(), Names{"BLT9"});
  }
}

// What goes wrong with the file is told once the bytes are all made, as when
// the file was written after them; a failure of the bytes comes first.
TEST(ReplaceInPieces, AFailureOfTheFileWaitsForTheEndOfTheBytes) {
  struct Case {
    const char* name;
    const char* target;
    int failingWrite;  // 0: none
    bool bytesFail;    // the bytes' own failure at their end
    std::string message;
  };
  const Case cases[] = {
      {"the second write fails", "BLT9", 2, false, "Disk full"},
      {"the first write fails", "BLT9", 1, false, "Disk full"},
      {"the folder is missing", "NOWHERE/BLT9", 0, false, "Path not found"},
      {"a name of a folder", "GEN\\", 0, false, "Path not found"},
      {"an empty name", "", 0, false, "Bad file name"},
      {"a write fails, then the bytes", "BLT9", 1, true, "Input past end of file"},
      {"the folder is missing, then the bytes fail", "NOWHERE/BLT9", 0, true, "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFileBytes("BLT9", kOld);
    TestFileSystem files;
    files.FailNthWrite(c.failingWrite);
    bool ranToTheEnd = false;
    EXPECT_EQ(FailureOf([&] {
                ReplaceFileWith(c.target, "WriteBulletin", {}, [&](FileSink& sink) {
                  HandInParts(sink, Bytes(10 * kPiece), {5});
                  if (c.bytesFail) throw RunFailure("Input past end of file", "ReadStatsItem", {"PPE\\002.lst"});
                  ranToTheEnd = true;
                }, kPiece);
              }),
              c.message);
    EXPECT_EQ(ranToTheEnd, !c.bytesFail);
    EXPECT_EQ(ReadFileBytes("BLT9"), kOld);
    EXPECT_EQ(FolderNames(), Names{"BLT9"});
    // No write after the one that failed.
    if (c.failingWrite > 0) {
      EXPECT_EQ(files.writeSizes().size(), static_cast<std::size_t>(c.failingWrite) - 1);
    }
  }
}

// The files read while the bytes are made count for the refusal: a name
// that stands for one of them is never replaced.
TEST(ReplaceInPieces, AFileReadWhileTheBytesAreMadeIsNeverReplaced) {
  TempFolder folder;
  WriteFileBytes("BLT9", "12-21-26 1\r\n");
  FilesRead kept;
  kept.nameOf = [](std::size_t) { return std::string("PPE\\001.lst"); };
  TestFileSystem files;
  try {
    ReplaceFileWith("BLT9", "WriteBulletin", kept, [&](FileSink& sink) {
      sink.Write(Bytes(3 * kPiece));
      kept.identities.push_back(*ReplaceTargetIdentity("BLT9"));
      sink.Write(Bytes(kPiece));
    }, kPiece);
    ADD_FAILURE() << "replaced";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.message(), "Path/File access error");
    EXPECT_EQ(failure.place(), "WriteBulletin (a file this run reads)");
    EXPECT_EQ(failure.files(), (Names{"BLT9", "PPE\\001.lst"}));
  }
  EXPECT_EQ(ReadFileBytes("BLT9"), "12-21-26 1\r\n");
  EXPECT_EQ(FolderNames(), Names{"BLT9"});
}

// An end of the program asked for from outside does not wait for the rest
// of the bytes: the new file goes at the next piece. A file whose bytes are
// given at once is finished first.
TEST(ReplaceInPieces, AnEndFromOutsideIsNotKeptWaitingForTheBytes) {
  TempFolder folder;
  WriteFileBytes("BLT9", kOld);
  {
    TestFileSystem files;
    files.EndingWaitsAfterWrites(2);
    bool ranToTheEnd = false;
    EXPECT_THROW(ReplaceFileWith("BLT9", "WriteBulletin", {}, [&](FileSink& sink) {
      HandInParts(sink, Bytes(10 * kPiece), {5});
      ranToTheEnd = true;
    }, kPiece), EndedFromOutside);
    EXPECT_FALSE(ranToTheEnd);
    EXPECT_EQ(files.writeSizes().size(), 2u);
    EXPECT_EQ(ReadFileBytes("BLT9"), kOld);
    EXPECT_EQ(FolderNames(), Names{"BLT9"});
  }
  TestFileSystem files;
  files.EndingWaitsAfterWrites(0);
  const std::string bytes = Bytes(3 * kReplacePieceSize);
  ReplaceFile("BLT9", bytes, "WriteBulletin");
  EXPECT_EQ(ReadFileBytes("BLT9"), bytes);
  EXPECT_EQ(FolderNames(), Names{"BLT9"});
}

}  // namespace
}  // namespace zolma
