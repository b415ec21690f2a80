// A failed file operation where the program has no test of its own: the DOS
// message ("Path not found"), the place in the program and, when the failure
// concerns files, their names as the program used them. Each main catches it
// once and shows the failure report.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zolma {


class RunFailure : public std::runtime_error {
 public:
  // files: the names the report shows, one "File: " line each, in order
  // (none when the failure concerns no file).
  RunFailure(std::string message, std::string place, std::vector<std::string> files = {})
      : std::runtime_error(message),
        message_(std::move(message)),
        place_(std::move(place)),
        files_(std::move(files)) {}
  const std::string& message() const { return message_; }
  const std::string& place() const { return place_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::string message_;
  std::string place_;
  std::vector<std::string> files_;
};

inline constexpr int kFailureExitStatus = 255;
inline constexpr int kBreakExitStatus = 130;  // as after Ctrl+C, so no script takes it for success
inline constexpr std::string_view kReturnToSystem = "Hit any key to return to system";

// The report's line: "Permission denied in module ZOLMAED3 at reading ZOLMA.CFG"
// (the program's name in capitals; no " at ..." when the thrower named no place).
std::string FailureReportLine(const RunFailure& failure, std::string_view programName);

// The whole report: its line, then "File: PPE\002.lst" for each file named.
std::vector<std::string> FailureReportLines(const RunFailure& failure, std::string_view programName);

}  // namespace zolma
