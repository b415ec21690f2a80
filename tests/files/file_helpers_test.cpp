/*
 * Copies files by name in a temporary folder and checks the DOS error number of each outcome, both
 * as returned and as stored in the caller's code. After each copy of the table the folder's names
 * and the files' bytes are compared too, so a refused copy must leave no new file and no altered
 * one. The last test covers how a name is cut before it is used.
 */
#include "files/file_helpers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/dos_files.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
TEST(CopyFile, ReportsDosErrorNumbers) {
  // Longer than the 9 bytes of "catalogue", so a copy written over it without dropping the rest
  // would leave a tail that the check of zolma.bak shows.
  const std::string destinationBefore = "an older backup, longer than the catalogue";
  // The list namesAfter is compared whole and in order, so a new row must keep it sorted:
  // other.bak stands between folder and readonly.bak.
  struct Case {
    const char* name;
    std::string source;
    std::string destination;
    int code;
    Names namesAfter;
    std::string backupAfter;  // the bytes of "zolma.bak" afterwards, when it is there
  } cases[] = {
      {"onto an existing file", "zolma.cfg", "zolma.bak", 0, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       "catalogue"},
      {"names without regard to case", "ZOLMA.CFG", "Zolma.Bak", 0,
       {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"}, "catalogue"},
      {"missing source", "missing.cfg", "new.bak", 2, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"source in a missing folder", "nowhere\\zolma.cfg", "new.bak", 3,
       {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"}, destinationBefore},
      {"empty source name", "", "new.bak", 2, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"empty destination name", "zolma.cfg", "", 2, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"source is a folder", "folder", "new.bak", 5, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"read-only destination", "zolma.cfg", "readonly.bak", 5, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"destination is a folder", "zolma.cfg", "folder", 5, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"destination in a missing folder", "zolma.cfg", "nowhere\\zolma.bak", 3,
       {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"}, destinationBefore},
      {"onto itself", "zolma.cfg", "ZOLMA.CFG", 32, {"folder", "readonly.bak", "zolma.bak", "zolma.cfg"},
       destinationBefore},
      {"a new destination", "zolma.cfg", "other.bak", 0,
       {"folder", "other.bak", "readonly.bak", "zolma.bak", "zolma.cfg"}, destinationBefore},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteFileBytes("zolma.cfg", "catalogue");
    WriteFileBytes("zolma.bak", destinationBefore);
    WriteFileBytes("readonly.bak", destinationBefore);
    fs::permissions("readonly.bak", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory("folder");
    ForgetFolderIndex();
    // No row expects -1, so a copy that succeeds without setting code fails the check for 0.
    int code = -1;
    EXPECT_EQ(CopyFile(c.source, c.destination, code), c.code) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(FolderNames(), c.namesAfter) << c.name;
    EXPECT_EQ(ReadFileBytes("zolma.cfg"), "catalogue") << c.name;
    EXPECT_EQ(ReadFileBytes("zolma.bak"), c.backupAfter) << c.name;
    EXPECT_EQ(ReadFileBytes("readonly.bak"), destinationBefore) << c.name;
  }
}

// The destination has 82 characters, and the first 79 name the new file. The sizes 17 and 10 are
// given because a string made from the literal alone would end at its byte 0. With that byte first
// no name is left, hence 2, as for the empty destination in the table.
TEST(CopyFile, UsesAtMost79CharactersOfANameAndStopsAtAByte0) {
  TempFolder folder;
  const std::string name79(79, 'b');
  WriteFileBytes("zolma.cfg", "catalogue");
  int code = -1;
  EXPECT_EQ(CopyFile(std::string("zolma.cfg\0ignored", 17), name79 + "cut", code), 0);
  EXPECT_EQ(FolderNames(), (Names{name79, "zolma.cfg"}));
  EXPECT_EQ(CopyFile("zolma.cfg", std::string("\0zolma.bak", 10), code), 2);
}

}  // namespace
}  // namespace zolma
