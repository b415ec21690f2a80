// The number syntax on any text, the console's reading of a typed number,
// and NumberText of any float. Nothing crashes; values are always finite; a
// plain decimal reads as the nearest double; blanks around a number change
// nothing; NumberText reads back whole, to the same float when the float has
// seven significant digits or fewer and within a rounding step otherwise.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console_device.hpp"
#include "console/text_console.hpp"
#include "text/exact_numbers.hpp"
#include "text/text_rules.hpp"
#include "fuzz_support.hpp"

namespace {

using zolma::fuzz::Check;

// Types one line and Enter; the end of the keys ends the program, as the end
// of input does, so a rejected answer ends the reading.
class TypedLine : public zolma::ConsoleDevice {
 public:
  explicit TypedLine(std::string_view line) : line_(line) {}
  void Show(const zolma::Screen&, const zolma::CursorView&) override {}
  std::optional<zolma::Key> ReadKey() override {
    if (next_ < line_.size()) return zolma::Key::Character(static_cast<std::uint8_t>(line_[next_++]));
    if (next_++ == line_.size()) return zolma::kEnterKey;
    return std::nullopt;
  }
  bool KeyWaiting() override { return next_ <= line_.size(); }
  void DropTypedKeys() override {}
  void Beep() override {}
  void Wait(std::chrono::microseconds) override {}

 private:
  std::string_view line_;
  std::size_t next_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, digits with at most one point, an E exponent with digits: the form
// that strtod reads the same way.
bool PlainDecimal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    if (IsDigit(text[at])) {
      ++digits;
    } else if (text[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (at == text.size()) return true;
  if (text[at] != 'E' && text[at] != 'e') return false;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t exponentStart = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at > exponentStart && at == text.size() && at - exponentStart <= 6;
}

int SignificantDigits(float x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::string_view mantissa = text.substr(0, text.find('e'));
  int digits = 0;
  for (char c : mantissa) digits += IsDigit(c) ? 1 : 0;
  return digits;
}

void CheckScan(std::string_view text) {
  const zolma::NumberScan scan = zolma::ScanNumber(text);
  Check(std::isfinite(scan.value));
  Check(scan.end <= text.size());
  Check(scan.found ? scan.end > 0 : scan.end == 0 && scan.value == 0);
  Check(!(scan.value == 0 && std::signbit(scan.value)));

  // Blanks before and after the number are no part of it.
  const std::string padded = "  " + std::string(text) + "  ";
  const zolma::NumberScan around = zolma::ScanNumber(padded, 1);
  Check(around.found == scan.found);
  if (scan.found) {
    Check(around.value == scan.value);
    Check(around.end == scan.end + 2);
  }
  Check(zolma::TextValue(text) == (scan.found ? scan.value : 0));

  if (PlainDecimal(text)) {
    const std::string copy(text);
    errno = 0;
    const double expected = std::strtod(copy.c_str(), nullptr);
    if (errno == 0 && std::isnormal(expected)) Check(scan.value == expected);
    // from_chars takes no plus sign and, unlike strtod, keeps subnormals in
    // range; out of range the value is held at the largest double or 0.
    const std::string_view written = copy.front() == '+' ? std::string_view(copy).substr(1) : std::string_view(copy);
    double standard = 0;
    const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), standard);
    if (error == std::errc() && end == written.data() + written.size()) {
      Check(scan.value == (standard == 0 ? 0.0 : standard));
    } else if (error == std::errc::result_out_of_range) {
      Check(std::fabs(scan.value) == std::numeric_limits<double>::max() || scan.value == 0);
    }
  }
}

void CheckTypedNumber(std::string_view text) {
  std::string line;
  for (char c : text.substr(0, zolma::kLineEditorLimit)) {
    if (static_cast<unsigned char>(c) >= ' ') line.push_back(c);
  }
  TypedLine device(line);
  zolma::TextConsole console(device);
  try {
    const float value = console.InputNumber("");
    Check(std::isfinite(value));
    const bool blank = line.find_first_not_of(' ') == std::string::npos;
    const zolma::NumberScan scan = zolma::ScanNumber(line);
    Check(blank || (scan.found && line.find_first_not_of(' ', scan.end) == std::string::npos));
    Check(value == (blank ? 0.0f : static_cast<float>(scan.value)));
  } catch (const zolma::BreakRequested&) {
    // Rejected: the answer is asked for again and no key comes.
  }
}

// The seven digits and the exponent NumberText writes, as to_chars rounds them.
void CheckSevenDigits(float x) {
  if (!std::isfinite(x) || x == 0) return;
  const zolma::RoundedDecimal rounded = zolma::RoundToSignificantDigits(std::fabs(x), 7);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 6);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::uint32_t digits = 0;
  for (const char c : text.substr(0, text.find('e'))) {
    if (IsDigit(c)) digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
  }
  std::string_view exponentText = text.substr(text.find('e') + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  Check(rounded.digits == digits && rounded.exponent == exponent);
}

void CheckNumberText(float x) {
  CheckSevenDigits(x);
  const std::string text = zolma::NumberText(x);
  Check(!text.empty() && (text[0] == ' ' || text[0] == '-'));
  Check(text.size() <= 14);
  const zolma::NumberScan scan = zolma::ScanNumber(text);
  Check(scan.found && scan.end == text.size());
  const float back = static_cast<float>(scan.value);
  if (std::isnan(x)) {
    Check(back == 0);
    return;
  }
  const float held = std::isinf(x) ? std::copysign(std::numeric_limits<float>::max(), x) : x;
  if (SignificantDigits(held) <= 7) {
    Check(back == held || (held == 0 && back == 0));
  } else {
    Check(std::fabs(static_cast<double>(back) - held) <= std::fabs(static_cast<double>(held)) * 1e-6);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckScan(text);
  CheckTypedNumber(text);
  if (size >= sizeof(float)) {
    float x;
    std::memcpy(&x, data, sizeof x);
    CheckNumberText(x);
  }
  return 0;
}
