#include "terminal/charset_probe.hpp"

#include "terminal/cursor_report.hpp"

namespace zolma {
namespace {

constexpr int kColumnAfterUtf8 = 2;   // one glyph
constexpr int kColumnAfterBytes = 4;  // each of its three bytes a glyph: CP437

}  // namespace

std::optional<CharsetAnswer> FindCharsetAnswer(std::string_view got) {
  const std::optional<CursorReport> report = FindCursorReport(got);
  if (!report) return std::nullopt;
  CharsetAnswer answer;
  answer.typed = std::string(got.substr(0, report->begin)) + std::string(got.substr(report->begin + report->length));
  if (report->column == kColumnAfterUtf8 || report->column == kColumnAfterBytes) {
    answer.utf8 = report->column == kColumnAfterUtf8;
  }
  return answer;
}

}  // namespace zolma
