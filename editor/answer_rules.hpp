// How the editor's dialogs turn the sysop's answers into door fields. Wrong
// values are never refused: they are fitted to their field or made blank.
#pragma once

#include <string>
#include <string_view>

namespace zolma {

// The answer filled out with blanks and cut to the 41 columns of a description.
std::string FitDescription(std::string_view answer);

// The answer filled out with blanks and cut to the 23 columns of a PPE path.
std::string FitPath(std::string_view answer);

// "1" to "9" as typed (blanks around it dropped), otherwise one blank. A
// longer text, even one whose value lies from 1 to 9 ("05", "1.5", "3x"),
// would not fit the one column of the catalogue line, so it is a blank too.
std::string CheckCategory(std::string_view answer);

// "*", "&", "^" or one blank as typed; anything else becomes one blank.
std::string CheckHighlight(std::string_view answer);

// The answer upper-cased and right-aligned in eight columns; a longer answer
// keeps its last eight characters.
std::string FitShortcut(std::string_view answer);

// The PPE question counts as yes only for "Y" (either case).
bool IsPpeAnswer(std::string_view answer);

// A question whose answer is no unless said otherwise, "(y/N)", counts as
// yes only for "Y" (either case).
bool IsConsent(std::string_view answer);

// A yes/no question refuses only on "N" (either case); anything else is yes.
bool IsRefusal(std::string_view answer);

}  // namespace zolma
