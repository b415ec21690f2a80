// The failure report waits for a key: one typed before "Hit any key to return
// to system" showed is not taken for the answer, and one pressed the moment
// it shows is.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text_console.hpp"
#include "files/run_failure.hpp"
#include "host/host_program.hpp"
#include "support/scripted_device.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

// A keyboard on which a key comes as soon as a frame shows the request, and
// which remembers the key the program took.
class KeyAtTheRequest : public ScriptedDevice {
 public:
  using ScriptedDevice::ScriptedDevice;

  void Show(const Screen& screen, const CursorView& cursor) override {
    ScriptedDevice::Show(screen, cursor);
    for (int row = 1; row <= kScreenRows && !pressed_; ++row) {
      if (screen.RowText(row).find(kReturnToSystem) != std::string::npos) {
        pressed_ = true;
        Press(kAnswer);
      }
    }
  }
  std::optional<Key> ReadKey() override {
    taken = ScriptedDevice::ReadKey();
    return taken;
  }

  bool asked() const { return pressed_; }

  static constexpr Key kAnswer = Key{'z'};
  std::optional<Key> taken;

 private:
  bool pressed_ = false;
};
TEST(FailureReport, TakesTheKeyPressedWhenTheRequestShowsNotOneTypedBefore) {
  KeyAtTheRequest device("typed ahead");
  TextConsole console(device);
  console.ClearScreen();
  console.PrintInline("Reading the catalogue");
  ShowFailureReport(console, RunFailure("Permission denied", "reading ZOLMA.CFG"), "ZOLMABLT", true);
  ASSERT_TRUE(device.asked()) << "no frame showed the request";
  ASSERT_TRUE(device.taken.has_value()) << "the key pressed as the request showed was dropped";
  EXPECT_EQ(device.taken->code, KeyAtTheRequest::kAnswer.code) << "a key typed before the request was taken";
  EXPECT_EQ(device.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zolma
