// The main screen and the browse loop on a scripted keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/door_editor.hpp"
#include "editor_harness.hpp"

namespace zolma {
namespace {

using testing::Attribute;
using testing::Cells;
using testing::CommandBarWaits;
using testing::EditorBench;
using testing::FillTable;
using testing::ListedNumbers;
using testing::Numbers;
using testing::RowFrom;

// A newline in the script ends one answer, so the first case answers three bars. With 20 doors the
// first bar comes after doors 1 to 15; ENTER adds 16 to 20, which push 1 to 5 out of the fifteen
// rows and leave 6 to 20; the next ENTER starts again at door 1 on an emptied list.
TEST(BrowseDoors, PagesFifteenAtATimeAndWrapsToDoorOne) {
  struct Case {
    const char* name;
    int doors;
    std::string keys;
    std::vector<std::vector<int>> listedAtEachBar;
    std::vector<int> listedAtTheEnd;
  };
  const Case cases[] = {
      {"20 doors: a page, the rest, then door 1 again", 20, "\n\nq\n",
       {Numbers(1, 15), Numbers(6, 20), Numbers(1, 15)}, Numbers(1, 15)},
      {"15 doors: the bar comes again at once past the last door", 15, "\n\nq\n",
       {Numbers(1, 15), Numbers(1, 15), Numbers(1, 15)}, Numbers(1, 15)},
      {"no doors: the bar before any row, then the empty door 1", 0, "\n\nq\n",
       {{}, {1}, {1}}, {1}},
      {"q at a bar past the last door still prints door 1", 20, "\nq\n",
       {Numbers(1, 15), Numbers(6, 20)}, {1}},
      {"q at a page bar ends at once", 20, "q\n", {Numbers(1, 15)}, Numbers(1, 15)},
      {"a capital Q ends like q", 3, "Q\n", {Numbers(1, 3)}, {1}},
      // The row of door 1 after the q is the fifteenth since the last reset:
      // its bar's answer replaces the q.
      {"q past the last door gives way to the next page bar", 14, "q\n\nq\n",
       {Numbers(1, 14), {1}, Numbers(1, 14)}, {1}},
      {"other answers act like ENTER", 20, "x\nadd\n  \n1\nq\n",
       {Numbers(1, 15), Numbers(6, 20), Numbers(1, 15), Numbers(6, 20), Numbers(1, 15)}, Numbers(1, 15)},
  };
  for (const Case& c : cases) {
    // A new bench for each case keeps the screen, the keys and the table of one case out of the
    // next. The table has to be filled before the browse starts.
    EditorBench bench(c.keys);
    FillTable(bench.editor.table(), c.doors);
    bench.editor.BrowseDoors();
    std::vector<std::vector<int>> listed;
    for (const Screen& screen : CommandBarWaits(bench.device)) listed.push_back(ListedNumbers(screen));
    // Comparing the whole list also checks how often the bar came, not only what was listed at
    // each one.
    EXPECT_EQ(listed, c.listedAtEachBar) << c.name;
    EXPECT_EQ(ListedNumbers(bench.console.screen()), c.listedAtTheEnd) << c.name;
    // Keys left over would mean that the loop ended before it had read the script to its end.
    EXPECT_EQ(bench.device.KeysLeft(), 0u) << c.name;
  }
}

// With an empty table the first bar comes before any row, so the row of door 1 is looked for at
// the second one, after ENTER.
TEST(BrowseDoors, EmptyDoorRowIsNumberAndSeparatorsOnly) {
  EditorBench bench("\nq\n");
  bench.editor.BrowseDoors();
  const auto bars = CommandBarWaits(bench.device);
  ASSERT_EQ(bars.size(), 2u);
  // Both columns count: 2 to 25 are 24 cells, five for the number and its dash, then 19 separator
  // blanks. The empty fields themselves take no cells.
  EXPECT_EQ(Cells(bars[1], 22, 2, 25), "  1- " + std::string(19, ' '));
  struct Span {
    int first;
    int last;
    int attribute;
  };
  // The blanks between the empty fields keep their fields' colours.
  const Span spans[] = {{2, 8, 11}, {9, 12, 15}, {13, 20, 0x8F}, {21, 25, 0x8A}};
  for (const Span& span : spans) {
    for (int column = span.first; column <= span.last; ++column) {
      EXPECT_EQ(Attribute(bars[1], 22, column), span.attribute) << "column " << column;
    }
  }
}

// The checks read the screen as it stood when the first bar waited, before the q was typed.
TEST(DrawMainScreen, TitleBannerListWindowAndHeader) {
  EditorBench bench("q\n");
  FillTable(bench.editor.table(), 20);
  bench.editor.BrowseDoors();
  const Screen bar = CommandBarWaits(bench.device).at(0);

  EXPECT_EQ(Cells(bar, 1, 1, 12), "\xC9[ZOLMAED3]\xCD");
  EXPECT_EQ(Cells(bar, 1, 79, 80), "\xCD\xBB");
  EXPECT_EQ(Attribute(bar, 1, 1), 15);
  EXPECT_EQ(Attribute(bar, 1, 3), 14);
  EXPECT_EQ(Cells(bar, 3, 1, 1), "\xBA");
  // The title is centred between the side borders: 27 blanks, 27 letters and 24 blanks fill the 78
  // cells of columns 2 to 79.
  EXPECT_EQ(Cells(bar, 3, 2, 28), std::string(27, ' '));
  EXPECT_EQ(Cells(bar, 3, 29, 55), "ZOLMA Door Catalogue Editor");
  EXPECT_EQ(Cells(bar, 3, 56, 79), std::string(24, ' '));
  EXPECT_EQ(Cells(bar, 3, 80, 80), "\xBA");
  EXPECT_EQ(Attribute(bar, 3, 3), 11);
  EXPECT_EQ(Attribute(bar, 3, 29), 11);
  EXPECT_EQ(Cells(bar, 5, 1, 3), "\xC8\xCD\xCD");
  EXPECT_EQ(Cells(bar, 5, 80, 80), "\xBC");

  EXPECT_EQ(Cells(bar, 6, 1, 3), "\xC9\xCD\xCD");
  // The list frame is one column narrower than the title frame: its right side is in column 79 and
  // column 80 stays blank.
  EXPECT_EQ(Cells(bar, 6, 79, 80), "\xBB ");
  EXPECT_EQ(Attribute(bar, 6, 1), 10);
  EXPECT_EQ(Cells(bar, 25, 1, 2), "\xC8\xCD");
  EXPECT_EQ(Cells(bar, 25, 79, 79), "\xBC");
  EXPECT_EQ(Cells(bar, 7, 1, 79),
            "\xBA   Door / Description                          Cat  PPE   Highlight  Shortcut\xBA");
  EXPECT_EQ(Attribute(bar, 7, 5), 14);
  EXPECT_EQ(Attribute(bar, 7, 78), 14);
  EXPECT_EQ(Cells(bar, 24, 79, 79), "\xBA");
}

// Three doors end on row 22, the lowest row of the list, so door 1 is on row 20 and the changed
// door 2 on row 21. Doors 2 and 3 differ in the case of the word, which decides the row's colour.
TEST(BrowseDoors, DoorRowColumnsAndColours) {
  EditorBench bench("q\n");
  DoorTable& table = bench.editor.table();
  FillTable(table, 3);
  table[1] = testing::MakeDoor("Galactic Trader", "C:\\PCB\\PPE\\GT\\", "7", true, "&", "gt");
  table[2].description = "DELETED";
  table[3].description = testing::Padded("Recover deleted files", kDescriptionWidth);
  bench.editor.BrowseDoors();
  const Screen bar = CommandBarWaits(bench.device).at(0);

  // Door 1 on row 20, door 3 on row 22.
  EXPECT_EQ(Cells(bar, 20, 2, 77),
            "  1- Galactic Trader" + std::string(26, ' ') + "  7    Y        &     " + "      gt");
  struct Span {
    int first;
    int last;
    int attribute;
  };
  // The blanks behind a field carry that field's colour. The first span is 5 cells of number, 41
  // of description and 2 blanks, which is 48, or columns 2 to 49; the category then starts in
  // column 50.
  const Span spans[] = {{2, 49, 11}, {50, 54, 15}, {55, 63, 0x8F}, {64, 69, 0x8A}, {70, 77, 13}};
  for (const Span& span : spans) {
    for (int column = span.first; column <= span.last; ++column) {
      EXPECT_EQ(Attribute(bar, 20, column), span.attribute) << "column " << column;
    }
  }
  // A description held shorter moves the later fields left.
  EXPECT_EQ(RowFrom(bar, 21, 2).substr(0, 17), "  2- DELETED  2  ");
  // DELETED has 7 characters instead of 41, so what follows moves 34 columns left: the category
  // from 50 to 16, the end of the shortcut from 77 to 43. Only the number and description part
  // turns to 12; the category keeps its 15.
  EXPECT_EQ(Attribute(bar, 21, 2), 12);
  EXPECT_EQ(Attribute(bar, 21, 15), 12);
  EXPECT_EQ(Attribute(bar, 21, 16), 15);
  EXPECT_EQ(Cells(bar, 21, 36, 43), std::string(5, ' ') + "SD2");
  EXPECT_EQ(Attribute(bar, 21, 43), 13);
  // The word in small letters does not colour the row.
  EXPECT_EQ(Attribute(bar, 22, 2), 11);
}

// 123 doors are eight pages of 15 and three more. The eight ENTERs answer the page bars, and the
// ninth bar comes past the last door. On the first page door 1 is on row 8, which puts door 7 on
// row 14; at the end door 123 is on row 22 and door 114 nine rows above it.
TEST(BrowseDoors, NumberFieldIsRightAlignedInThreePlaces) {
  EditorBench bench(std::string(8, '\n') + "q\n");
  FillTable(bench.editor.table(), 123);
  bench.editor.BrowseDoors();
  const auto bars = CommandBarWaits(bench.device);
  ASSERT_EQ(bars.size(), 9u);
  EXPECT_EQ(Cells(bars[0], 14, 2, 6), "  7- ");
  EXPECT_EQ(Cells(bars[8], 22, 2, 6), "123- ");
  EXPECT_EQ(Cells(bars[8], 13, 2, 6), "114- ");
}

TEST(ReadCommand, BarPiecesAndTheirColours) {
  EditorBench bench("q\n");
  FillTable(bench.editor.table(), 1);
  bench.editor.BrowseDoors();
  const Screen bar = CommandBarWaits(bench.device).at(0);
  struct Piece {
    int column;
    std::string text;
    int attribute;
  };
  // The pieces join without a gap from column 2 to 68, so a change in the length of one moves the
  // start of each piece behind it and the place of the typed answer, column 69.
  const Piece pieces[] = {
      {2, "Enter ", 12},     {8, "A)", 15},  {10, "dd, ", 12},        {14, "C)", 15},
      {16, "hange, ", 12},   {23, "D)", 15}, {25, "elete, ", 12},     {32, "I)", 15},
      {34, "nsert, ", 12},   {41, "Q)", 15}, {43, "uit or <", 12},    {51, "ENTER", 15},
      {56, "> for More ", 12}, {67, "? ", 12},
  };
  for (const Piece& piece : pieces) {
    const int last = piece.column + static_cast<int>(piece.text.size()) - 1;
    EXPECT_EQ(Cells(bar, 23, piece.column, last), piece.text);
    for (int column = piece.column; column <= last; ++column) {
      EXPECT_EQ(Attribute(bar, 23, column), piece.attribute) << piece.text << " column " << column;
    }
  }
  // What is typed there comes in the bar's last colour.
  const Screen& typed = bench.device.waits().back().screen;
  // The last wait is the one for the ENTER behind the q, so its screen already shows the q.
  EXPECT_EQ(Cells(typed, 23, 69, 69), "q");
  EXPECT_EQ(Attribute(typed, 23, 69), 12);
}

// A rejected command answer scrolls the whole text area; the door rows still
// go to the bottom of the list area, not to the cursor.
TEST(BrowseDoors, RowsKeepTheirPlaceAfterARejectedAnswer) {
  // The comma gets the first answer rejected. The ENTER given next still belongs to the same bar,
  // which is why three answers make only two bars.
  EditorBench bench("a,b\n\nq\n");
  FillTable(bench.editor.table(), 20);
  bench.editor.BrowseDoors();
  const auto bars = CommandBarWaits(bench.device);
  ASSERT_EQ(bars.size(), 2u);
  const Screen& after = bars[1];
  EXPECT_EQ(Cells(after, 18, 2, 6), " 16- ");
  EXPECT_EQ(Cells(after, 22, 2, 6), " 20- ");
  // "Redo from start" and the answer given after it moved the screen up by
  // three rows: the frames of rows 5 and 6 are on rows 2 and 3.
  EXPECT_EQ(Cells(after, 2, 1, 2), "\xC8\xCD");
  EXPECT_EQ(Cells(after, 3, 1, 2), "\xC9\xCD");
  // The column titles moved up with the frames, from row 7 to row 4.
  EXPECT_EQ(Cells(after, 4, 2, 8), "   Door");
}

}  // namespace
}  // namespace zolma
