// What a look at the catalogue file finds that the editor would change on a
// save, or that the board would misread: each finding with its line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolma {

struct CatalogueFinding {
  int line = 0;      // from 1
  std::string what;  // UTF-8: "79 columns, not 80"
  bool operator==(const CatalogueFinding&) const = default;
};

// The findings in the bytes of a "zolma.cfg", by line:
// - a line not 80 columns long, or not ended by CR LF;
// - a separator out of place (columns 42, 66, 68, 70 and 72 hold commas);
// - a field the dialogs could not have written: a category other than 1 to
//   9 or blank, a PPE flag other than "!" or blank, a highlight other than
//   "*", "&", "^" or blank, a shortcut in small letters or not right-aligned,
//   a PPE path on a door that is no PPE;
// - what follows a Ctrl-Z, which ends the file for every reader (more end
//   marks and line ends lose nothing);
// - the older layout (a first line of other than 80 columns), which the
//   editor converts: its lines are not looked at further;
// - a shortcut that an earlier door has too: a caller's command would open
//   only the first (deleted doors, which a save drops, are left out).
std::vector<CatalogueFinding> CheckCatalogue(std::string_view bytes);

// The findings as lines, "zolma.cfg:3: 79 columns, not 80", each ending in "\n".
std::string FindingLines(std::string_view fileName, const std::vector<CatalogueFinding>& findings);

}  // namespace zolma
