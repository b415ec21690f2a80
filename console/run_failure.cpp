/*
 * Makes one line from a caught RunFailure and prints it on the console, then waits for a key when
 * asked to.
 */
#include "console/run_failure.hpp"

#include "console/text_console.hpp"

namespace zolma {

std::string FailureReportLine(const RunFailure& failure, std::string_view programName) {
  std::string line = failure.message() + " in module ";
  // Changes just a to z: "zolmaed3" becomes "ZOLMAED3".
  for (char c : programName) line += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (!failure.place().empty()) line += " at " + failure.place();
  return line;
}

void ShowFailureReport(TextConsole& console, const RunFailure& failure,
                       std::string_view programName, bool waitForKey) {
  // An empty PrintText ends a half-written line, so the report starts in column 1.
  if (console.CursorColumn() != 1) console.PrintText("");
  console.PrintText(FailureReportLine(failure, programName));
  if (!waitForKey) {
    console.Show();
    return;
  }
  console.PrintInline(kReturnToSystem);
  console.Show();
  console.device().DropTypedKeys();
  console.device().ReadKey();  // any key, or the end of input
}

}  // namespace zolma
