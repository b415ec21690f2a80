// The editor's run on a catalogue it has no right to read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/run_failure.hpp"
#include "editor/door_editor.hpp"
#include "editor_harness.hpp"
#include "support/ordinary_user.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

using testing::Answers;
using testing::EditorBench;
using testing::SampleCatalogue;

// Each case must fail with RunFailure before the editor asks for a key, so the device has no
// recorded wait and the typed "q" stays unread.
TEST(EditorSession, UnreadableCatalogueEndsTheRunAndWritesNothing) {
  // Permission bits do not hold root back, so a file of mode 0 could still be read unless the test
  // runs as an ordinary user.
  ZOLMA_RUN_AS_ORDINARY_USER();
  struct Case {
    const char* name;
    bool folder;
    std::string message;
  };
  const Case cases[] = {{"a folder of that name", true, "Path/File access error"},
                        {"a file without read right", false, "Permission denied"}};
  for (const Case& c : cases) {
    TempFolder folder;
    if (c.folder) {
      std::filesystem::create_directory("ZOLMA.CFG");
    } else {
      WriteFileBytes("zolma.cfg", SampleCatalogue(2));
      chmod("zolma.cfg", 0);
    }
    // Taken after the set-up, so that a backup or lock file left by the stopped run would show as
    // an added name.
    const std::vector<std::string> before = FolderNames();
    EditorBench bench(Answers({"q", ""}));
    try {
      bench.editor.Run();
      ADD_FAILURE() << c.name << ": the run went on";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.message(), c.message) << c.name;
    }
    EXPECT_EQ(FolderNames(), before) << c.name;
    EXPECT_TRUE(bench.device.waits().empty()) << c.name;
  }
}

}  // namespace
}  // namespace zolma
