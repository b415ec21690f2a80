#include "files/run_failure.hpp"


namespace zolma {

std::string FailureReportLine(const RunFailure& failure, std::string_view programName) {
  std::string line = failure.message() + " in module ";
  for (char c : programName) line += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (!failure.place().empty()) line += " at " + failure.place();
  return line;
}

}  // namespace zolma
