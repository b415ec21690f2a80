#include "terminal/charset_probe.hpp"

#include "terminal/cursor_report.hpp"

namespace zolma {
namespace {

// The columns the question's parts take, by the terminal's charset.
constexpr int kColumnAfterUtf8 = 2;       // é one glyph
constexpr int kColumnAfterBytes = 3;      // é's two bytes each a glyph
constexpr int kGlyphOf0x82 = 1;           // é on a PC-font terminal
constexpr int kControlOf0x82 = 0;         // a C1 control

}  // namespace

std::optional<CharsetAnswer> FindCharsetAnswer(std::string_view got, bool timeUp) {
  CharsetAnswer answer;
  answer.typed = std::string(got);
  std::optional<CursorReport> reports[2];
  for (std::optional<CursorReport>& report : reports) {
    report = FindCursorReport(answer.typed);
    if (!report) break;
    answer.typed.erase(report->begin, report->length);
  }
  if (!reports[0] || (!reports[1] && !timeUp)) return std::nullopt;
  if (reports[0]->column == kColumnAfterUtf8) {
    answer.charset = Charset::kUtf8;
  } else if (reports[0]->column == kColumnAfterBytes && !reports[1]) {
    // 8-bit, whether 128 to 159 are letters or controls not known: the PC
    // bytes, those as blanks.
    answer.charset = Charset::kCp437Guessed;
  } else if (reports[0]->column == kColumnAfterBytes) {
    const int step = reports[1]->column - reports[0]->column;
    if (step == kGlyphOf0x82) answer.charset = Charset::kCp437;
    if (step == kControlOf0x82) answer.charset = Charset::kLatin1;
  }
  return answer;
}

}  // namespace zolma
