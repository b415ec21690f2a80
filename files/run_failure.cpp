#include "files/run_failure.hpp"

#include "text/text_rules.hpp"

namespace zolma {

namespace {

constexpr std::string_view kFileLabel = "File: ";

}  // namespace

std::string FailureReportLine(const RunFailure& failure, std::string_view programName) {
  std::string line = failure.message() + " in module ";
  line += UpperCase(programName);
  if (!failure.place().empty()) line += " at " + failure.place();
  return line;
}

std::vector<std::string> FailureReportLines(const RunFailure& failure, std::string_view programName) {
  std::vector<std::string> lines{FailureReportLine(failure, programName)};
  for (const std::string& file : failure.files()) lines.push_back(std::string(kFileLabel) + file);
  return lines;
}

}  // namespace zolma
