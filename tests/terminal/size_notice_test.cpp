/*
 * Checks when a window is too small for the screen and when the notice about it is to be drawn.
 * WindowSize takes rows before columns, while the text names columns first: WindowSize{20, 60}
 * reads "60 x 20".
 */
#include "terminal/size_notice.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zolma {
namespace {

TEST(SizeNotice, AWindowHoldsTheScreenFrom80By25) {
  EXPECT_TRUE(HoldsScreen(WindowSize{25, 80}));
  EXPECT_TRUE(HoldsScreen(WindowSize{50, 132}));
  EXPECT_FALSE(HoldsScreen(WindowSize{24, 80}));
  EXPECT_FALSE(HoldsScreen(WindowSize{25, 79}));
}

TEST(SizeNotice, DrawnOnceForEachSizeUntilAFrameTakesItsPlace) {
  SizeNotice notice("terminal");
  EXPECT_FALSE(notice.shown());
  EXPECT_EQ(notice.TextFor(WindowSize{20, 60}), "Please enlarge the terminal to at least 80 x 25 (now 60 x 20)");
  EXPECT_TRUE(notice.shown());
  EXPECT_EQ(notice.TextFor(WindowSize{20, 60}), std::nullopt) << "it stands already";
  EXPECT_EQ(notice.TextFor(WindowSize{24, 80}), "Please enlarge the terminal to at least 80 x 25 (now 80 x 24)");
  // Lost makes the text due again for a size already announced but leaves shown() true; Gone also
  // clears shown(). The steps share one notice, so their order matters.
  notice.Lost();
  EXPECT_TRUE(notice.shown()) << "the cursor still ends below it";
  EXPECT_TRUE(notice.TextFor(WindowSize{24, 80})) << "drawn again after the terminal was given back";
  notice.Gone();
  EXPECT_FALSE(notice.shown());
  EXPECT_TRUE(notice.TextFor(WindowSize{24, 80}));
}

TEST(SizeNotice, NamesTheWindowOfItsHost) {
  SizeNotice notice("console window");
  EXPECT_EQ(notice.TextFor(WindowSize{10, 40}),
            "Please enlarge the console window to at least 80 x 25 (now 40 x 10)");
}

}  // namespace
}  // namespace zolma
