/*
 * Checks the rules that fit a typed answer to a door field, and the two that read an answer as a
 * yes or as a refusal. Both tests walk a table of answers, call the rules directly and compare
 * what comes back, so no screen or keyboard takes part. The checks do not stop at the first
 * mismatch, and the message names the case or quotes the answer.
 */
#include "editor/answer_rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zolma {
namespace {

// Expected results always have the field's full width: 41 for the description, 23 for the path, 8
// for the shortcut and 1 for category and highlight. An answer that is empty or does not fit still
// has to fill its columns.
TEST(AnswerRules, FitEachAnswerToItsField) {
  using Rule = std::function<std::string(std::string_view)>;
  // The table's cases hold references to these objects, so they must live as long as the table
  // does.
  const Rule description = FitDescription;
  const Rule path = FitPath;
  const Rule category = CheckCategory;
  const Rule highlight = CheckHighlight;
  const Rule shortcut = FitShortcut;
  struct Case {
    const char* name;
    const Rule& rule;
    std::string answer;
    std::string expected;
  };
  // Text that is too long is cut, but not at the same end: description and path lose their tail,
  // while the shortcut ABCDEFGHIJ loses A and B. Category and highlight are never cut; a wrong
  // answer becomes one blank, so 10 gives a blank and not 1. Category drops blanks around its
  // digit, highlight does not.
  const Case cases[] = {
      {"empty description is all blanks", description, "", std::string(41, ' ')},
      {"short description is filled out", description, "Trade Wars", "Trade Wars" + std::string(31, ' ')},
      {"long description keeps its first 41", description, std::string(41, 'a') + "bcdefghij",
       std::string(41, 'a')},
      {"description keeps leading blanks", description, "  x", "  x" + std::string(38, ' ')},
      {"empty path is all blanks", path, "", std::string(23, ' ')},
      {"path gets no backslash", path, "C:\\DOORS", "C:\\DOORS" + std::string(15, ' ')},
      {"long path keeps its first 23", path, std::string(23, 'p') + "\\", std::string(23, 'p')},
      {"category digit", category, "5", "5"},
      {"category with blanks around", category, "  7 ", "7"},
      {"category one", category, "1", "1"},
      {"category nine", category, "9", "9"},
      {"category empty", category, "", " "},
      {"category blanks only", category, "   ", " "},
      {"category zero", category, "0", " "},
      {"category ten", category, "10", " "},
      {"category twelve", category, "12", " "},
      {"category letter", category, "x", " "},
      {"category minus", category, "-", " "},
      {"category leading zero would not fit", category, "05", " "},
      {"category fraction would not fit", category, "1.5", " "},
      {"category digit and letter would not fit", category, "3x", " "},
      {"category hex form would not fit", category, "&H5", " "},
      {"category with a tab is not a digit", category, "\t5", " "},
      {"highlight star", highlight, "*", "*"},
      {"highlight ampersand", highlight, "&", "&"},
      {"highlight caret", highlight, "^", "^"},
      {"highlight blank", highlight, " ", " "},
      {"highlight empty", highlight, "", " "},
      {"highlight hash", highlight, "#", " "},
      {"highlight doubled", highlight, "**", " "},
      {"highlight with blank behind", highlight, "* ", " "},
      {"shortcut right-aligned in capitals", shortcut, "game", "    GAME"},
      {"shortcut long keeps its last eight", shortcut, "ABCDEFGHIJ", "CDEFGHIJ"},
      {"shortcut empty", shortcut, "", std::string(8, ' ')},
      {"shortcut exactly eight", shortcut, "lord2win", "LORD2WIN"},
      {"shortcut keeps its blanks", shortcut, "a b ", "    A B "},
      {"shortcut leaves letters above 127", shortcut, "\x84x", "      \x84X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rule(c.answer), c.expected) << c.name;
  }
}

// A single letter counts in either case, and nothing is trimmed. The two results are not
// opposites: an empty answer, yes and x are false for both.
TEST(AnswerRules, YesAndNoQuestions) {
  struct Case {
    std::string answer;
    bool ppe;
    bool refusal;
  };
  const Case cases[] = {
      {"y", true, false},   {"Y", true, false},    {"", false, false},  {"yes", false, false},
      {"n", false, true},   {"N", false, true},    {"no", false, false}, {" y", false, false},
      {"y ", false, false}, {" n", false, false},  {"x", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPpeAnswer(c.answer), c.ppe) << '"' << c.answer << '"';
    EXPECT_EQ(IsRefusal(c.answer), c.refusal) << '"' << c.answer << '"';
  }
}

}  // namespace
}  // namespace zolma
