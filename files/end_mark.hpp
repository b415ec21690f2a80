// A byte 26 ends a text file for every reader of the board, so whatever
// stands after one inside a file is never read. This finds such a mark when
// something worth telling the sysop follows it.
#pragma once

#include <optional>
#include <string_view>

namespace zolma {

struct EndMarkInside {
  int line = 0;        // the line that holds the first byte 26, counted from 1
  int linesAfter = 0;  // the whole lines after that one
};

// The first byte 26 of a text file's bytes, when anything but more end marks
// and line ends follows it (a file padded out with end marks loses nothing).
// Lines end as the readers end them: CR LF, a lone LF or a lone CR; a last
// line without its end counts.
std::optional<EndMarkInside> FindEndMarkInside(std::string_view bytes);

}  // namespace zolma
