/*
 * Each answer becomes text of the exact width its field has in the catalogue line, or a yes or no;
 * the functions share no state and do not depend on one another.
 */
#include "editor/answer_rules.hpp"

#include "catalogue/door_table.hpp"
#include "text/text_rules.hpp"

namespace zolma {

std::string FitDescription(std::string_view answer) {
  // Padding comes before the cut, so an empty answer still gives a full field of blanks.
  return LeftPart(std::string(answer) + Blanks(kDescriptionWidth), kDescriptionWidth);
}

std::string FitPath(std::string_view answer) {
  return LeftPart(std::string(answer) + Blanks(kPathWidth), kPathWidth);
}

std::string CheckCategory(std::string_view answer) {
  const std::string category = TrimRight(TrimLeft(answer));
  if (category.size() != 1) return " ";
  const double value = TextValue(category);
  // Only one character is left here, so text that is no number reads as 0 and fails together with
  // "0".
  if (value < 1 || value > 9) return " ";
  return category;
}

std::string CheckHighlight(std::string_view answer) {
  if (answer == "*" || answer == "&" || answer == "^" || answer == " ") {
    return std::string(answer);
  }
  return " ";
}

std::string FitShortcut(std::string_view answer) {
  // The blanks go in front and the cut keeps the right end: "ab" becomes six blanks and "AB".
  return RightPart(Blanks(kShortcutWidth) + UpperCase(answer), kShortcutWidth);
}

bool IsPpeAnswer(std::string_view answer) { return UpperCase(answer) == "Y"; }

bool IsConsent(std::string_view answer) { return UpperCase(answer) == "Y"; }

bool IsRefusal(std::string_view answer) { return UpperCase(answer) == "N"; }

}  // namespace zolma
