// A failed file operation where the program has no test of its own: the DOS
// message ("Path not found") and the place in the program. Each main catches
// it once and shows the failure report.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zolma {


class RunFailure : public std::runtime_error {
 public:
  RunFailure(std::string message, std::string place)
      : std::runtime_error(message), message_(std::move(message)), place_(std::move(place)) {}
  const std::string& message() const { return message_; }
  const std::string& place() const { return place_; }

 private:
  std::string message_;
  std::string place_;
};

inline constexpr int kFailureExitStatus = 255;
inline constexpr int kBreakExitStatus = 130;  // as after Ctrl+C, so no script takes it for success
inline constexpr std::string_view kReturnToSystem = "Hit any key to return to system";

// The report's line: "Permission denied in module ZOLMAED3 at reading ZOLMA.CFG"
// (the program's name in capitals; no " at ..." when the thrower named no place).
std::string FailureReportLine(const RunFailure& failure, std::string_view programName);

}  // namespace zolma
