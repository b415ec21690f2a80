/*
 * Checks that a new Screen is blank in the start attribute and that its last cell is row 25,
 * column 80.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

namespace zolma {
namespace {

TEST(Screen, StartsBlankInLightGreyAndNamesCellsFromOne) {
  Screen screen;
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
  screen.At(25, 80).character = 'X';
  EXPECT_EQ(screen.RowText(25).back(), 'X');
  EXPECT_EQ(screen.At(1, 1).attribute, kStartAttribute);
}

}  // namespace
}  // namespace zolma
