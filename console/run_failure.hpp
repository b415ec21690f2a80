// A failed file operation where the program has no test of its own: the DOS
// message ("Path not found") and the place in the program. Each main catches
// it once and shows the failure report.
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace zolma
