// Keys that are waiting already (a paste, keys typed ahead) are worked
// through before the screen is shown again: the screen after them is the one
// the same keys typed one at a time leave, in one frame.

#include <gtest/gtest.h>

#include <string>

#include "editor/door_editor.hpp"
#include "editor_harness.hpp"
#include "files/run_failure.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using testing::Answers;
using testing::EditorBench;
using testing::SampleCatalogue;

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST(TypedAhead, KeysWaitingLeaveTheScreenOfKeysTypedOneAtATime) {
  struct Case {
    const char* name;
    std::string keys;
    bool breaks;  // Ctrl+C or the end of input ends the session
  };
  const Case cases[] = {
      {"a paste of lines at the command bar", Repeated("ab\n", 60), true},
      {"the line editor's keys", "abc\b\bx\x1b[D\n" + Repeated("\n", 5), true},
      {"a change dialog answered and refused, then paging", Answers({"c", "3", "New Name", "", "", "", "", "", "n"}) +
                                                                Repeated("ab\n", 4), true},
      {"Ctrl+C in a paste ends it at once", Repeated("ab\n", 20) + "\x03" + Repeated("ab\n", 20), true},
      {"a paste that quits without saving", Repeated("ab\n", 10) + Answers({"q", "n"}), false},
  };
  for (const Case& c : cases) {
    Screen screens[2];
    CursorView cursors[2];
    std::size_t frames[2] = {};
    std::size_t keysLeft[2] = {};
    for (int pasted = 0; pasted < 2; ++pasted) {
      TempFolder folder;
      WriteFileBytes("zolma.cfg", SampleCatalogue(40));
      EditorBench bench;
      if (pasted == 1) {
        bench.device.Paste(c.keys);
      } else {
        bench.device.Type(c.keys);
      }
      if (c.breaks) {
        EXPECT_THROW(bench.editor.Run(), BreakRequested) << c.name;
      } else {
        EXPECT_EQ(bench.editor.Run(), 0) << c.name;
      }
      EXPECT_EQ(ReadFileBytes("zolma.cfg"), SampleCatalogue(40)) << c.name;
      bench.console.Show();  // as the program's end does
      ASSERT_FALSE(bench.device.frames().empty()) << c.name;
      screens[pasted] = bench.device.LastFrame().screen;
      cursors[pasted] = bench.device.LastFrame().cursor;
      frames[pasted] = bench.device.frames().size();
      keysLeft[pasted] = bench.device.KeysLeft();
    }
    EXPECT_TRUE(screens[1] == screens[0]) << c.name;
    EXPECT_TRUE(cursors[1] == cursors[0]) << c.name;
    EXPECT_EQ(keysLeft[1], keysLeft[0]) << c.name;
    EXPECT_LT(frames[1], frames[0]) << c.name;
    EXPECT_LE(frames[1], 3u) << c.name << ": the start, the screen after the keys and the last";
  }
}

}  // namespace
}  // namespace zolma
