#include "console/command_arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolma {
namespace {

TEST(ArgumentsOfWindowsCommandLine, SplitsAsTheCRuntimeDoes) {
  struct Case {
    std::u16string line;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {u"zolmablt.exe PPE BLT9", {"zolmablt.exe", "PPE", "BLT9"}},
      {u"zolmablt.exe \"C:\\My Board\\PPE\" BLT9", {"zolmablt.exe", "C:\\My Board\\PPE", "BLT9"}},
      {u"zolmablt.exe   PPE \t BLT9  ", {"zolmablt.exe", "PPE", "BLT9"}},
      {u"\"C:\\Program Files\\z.exe\" a", {"C:\\Program Files\\z.exe", "a"}},
      {u"C:\\z\\\"a b\"\\z.exe a", {"C:\\z\\a b\\z.exe", "a"}},  // the name's backslashes stay
      {u"z \"a b c\" d e", {"z", "a b c", "d", "e"}},
      {u"z \"ab\\\"c\" \"\\\\\" d", {"z", "ab\"c", "\\", "d"}},
      {u"z a\\\\\\b d\"e f\"g h", {"z", "a\\\\\\b", "de fg", "h"}},
      {u"z a\\\\\\\"b c d", {"z", "a\\\"b", "c", "d"}},
      {u"z a\\\\\\\\\"b c\" d e", {"z", "a\\\\b c", "d", "e"}},
      {u"z a\"b\"\" c d", {"z", "ab\" c d"}},  // "" inside quotes is one quote, still quoted
      {u"z \"\" x", {"z", "", "x"}},
      {u"z \"open to the end", {"z", "open to the end"}},
      // A quoted folder ending in a backslash escapes its closing quote, for
      // every Windows program alike.
      {u"z \"C:\\My Board\\\" BLT9", {"z", "C:\\My Board\" BLT9"}},
      {u"z \"C:\\My Board\\\\\" BLT9", {"z", "C:\\My Board\\", "BLT9"}},
      {u"z C:\\PCB\\PPE\\ BLT9", {"z", "C:\\PCB\\PPE\\", "BLT9"}},
      {u"", {""}},
      {u"z", {"z"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArgumentsOfWindowsCommandLine(c.line), c.arguments) << c.arguments.size();
  }
}

TEST(ArgumentsOfWindowsCommandLine, LettersAreTheirCp437Bytes) {
  struct Case {
    std::u16string line;
    std::string argument;  // the one after the program's name
  };
  const Case cases[] = {
      {u"z B\u00FCro", "B\x81ro"},                  // ü
      {u"z Caf\u00E9_\u00C7\u00DF", "Caf\x82_\x80\xE1"},  // é Ç ß
      {u"z \u2554\u2550", "\xC9\xCD"},              // ╔═ are PC glyphs too
      {u"z \u00A0", "\xFF"},                        // the no-break space
      {u"z \u0142\u20AC", "??"},                    // ł and € are not in CP437
      {u"z \U0001F600x", "?x"},                     // a pair of UTF-16 units is one character
      {u"z \xD83Dx", "?x"},                         // half a pair is none
      {u"z \u263A", "?"},                           // the glyph of byte 1 names no control
      {u"z \u0085", "?"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> arguments = ArgumentsOfWindowsCommandLine(c.line);
    ASSERT_EQ(arguments.size(), 2u) << c.argument;
    EXPECT_EQ(arguments[1], c.argument);
  }
  EXPECT_EQ(ArgumentsOfWindowsCommandLine(u"C:\\B\u00FCro\\z.exe")[0], "C:\\B\x81ro\\z.exe");
}

}  // namespace
}  // namespace zolma
