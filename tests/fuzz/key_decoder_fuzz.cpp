// Any bytes, read in any pieces with pauses anywhere: the decoder never
// crashes, never holds more than a pause can clear, and never makes more keys
// than it was given bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/key_decoder.hpp"

namespace {

bool ValidKey(const zolma::KeyEvent& event) {
  using zolma::Key;
  const int code = event.key.code;
  if (event.beep) return code == 0;
  return (code >= 0 && code < 0x100) || (code >= Key::kUp && code <= Key::kF12) ||
         (code >= Key::kAltA && code <= Key::kAltZ);
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte picks the options, the second the size of each read.
  const zolma::KeyDecoder::Options options{(data[0] & 1) != 0, (data[0] & 2) != 0};
  const bool pauses = (data[0] & 4) != 0;
  const std::size_t piece = 1 + data[1] % 64;
  zolma::KeyDecoder decoder(options);
  std::size_t fed = 0;
  std::size_t events = 0;
  for (std::size_t at = 2; at < size; at += piece) {
    const std::size_t length = std::min(piece, size - at);
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), length));
    fed += length;
    if (pauses && (data[at] & 1)) {
      decoder.Expire();
      Check(!decoder.Incomplete());
    }
    while (auto event = decoder.Next()) {
      Check(ValidKey(*event));
      ++events;
    }
    Check(events <= fed);
  }
  decoder.Expire();
  Check(!decoder.Incomplete());
  while (auto event = decoder.Next()) {
    Check(ValidKey(*event));
    ++events;
  }
  Check(events <= fed);
  return 0;
}
