/*
 * Checks the keyboard script of ScriptedDevice, on which the console tests rely. Typed, pasted and
 * later keys are read in order, but only pasted ones count as waiting, and DropTypedKeys() spares
 * those given to TypeLater().
 */
#include "support/scripted_device.hpp"

#include <gtest/gtest.h>

#include "console/text_console.hpp"

namespace zolma {
namespace {

TEST(ScriptedDevice, DroppingTypedKeysKeepsTheKeysTypedLater) {
  ScriptedDevice device;
  device.Paste("ab\n");
  device.TypeLater("x");
  EXPECT_TRUE(device.KeyWaiting());
  EXPECT_EQ(device.ReadKey(), Key{'a'});
  device.DropTypedKeys();
  EXPECT_EQ(device.ReadKey(), Key{'x'});
  EXPECT_EQ(device.ReadKey(), std::nullopt);
  EXPECT_EQ(device.ReadKey(), std::nullopt);
}

TEST(ScriptedDevice, OnlyPastedKeysAreWaiting) {
  ScriptedDevice device("a");
  device.Paste("b");
  device.Type("c");
  // One answer for each key in front: the typed a, the pasted b, the typed c.
  const bool expected[] = {false, true, false};
  for (bool waiting : expected) {
    EXPECT_EQ(device.KeyWaiting(), waiting);
    device.ReadKey();
  }
  EXPECT_FALSE(device.KeyWaiting());
}

TEST(ScriptedDevice, WithoutKeysTypedLaterDroppingEmptiesTheScript) {
  ScriptedDevice device("abc");
  device.DropTypedKeys();
  EXPECT_FALSE(device.KeyWaiting());
  EXPECT_EQ(device.KeysLeft(), 0u);
}

TEST(ScriptedDevice, AReportThenHitAnyKeyReadsTheKeyTypedLater) {
  ScriptedDevice device("typed ahead");
  device.TypeLater(" ");
  TextConsole console(device);
  console.ClearScreen();
  console.PrintText("Hit any key to return to system");
  // Drops "typed ahead" but leaves the blank. Without it WaitKey() would meet the end of input and
  // throw.
  device.DropTypedKeys();
  console.WaitKey();
  EXPECT_EQ(device.KeysLeft(), 0u);
}

}  // namespace
}  // namespace zolma
