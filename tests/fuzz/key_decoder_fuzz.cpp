// Any bytes, read in pieces split at random points, with pauses anywhere:
// the decoder never crashes, never holds more than a pause can clear, never
// makes more keys than it was given bytes, and, where no pause came, makes
// the same keys however the bytes were split.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"
#include "fuzz_support.hpp"

namespace {

using zolma::fuzz::Check;

bool ValidKey(const zolma::KeyEvent& event) {
  using zolma::Key;
  const int code = event.key.code;
  if (event.beep) return code == 0;
  return (code >= 0 && code < 0x100) || (code >= Key::kUp && code <= Key::kF12) ||
         (code >= Key::kAltA && code <= Key::kAltZ);
}

void Drain(zolma::KeyDecoder& decoder, std::vector<zolma::KeyEvent>& events) {
  while (auto event = decoder.Next()) {
    Check(ValidKey(*event));
    events.push_back(*event);
  }
}

// Split points from a small generator seeded by the input, so that each
// input always splits the same way.
class Splitter {
 public:
  explicit Splitter(std::uint32_t seed) : state_(seed | 1) {}
  std::size_t NextLength() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Mostly short pieces, where sequences are cut, now and then long ones.
    return (state_ & 7) == 0 ? 1 + state_ % 256 : 1 + state_ % 4;
  }
  bool Pause() { return (state_ >> 8) % 5 == 0; }

 private:
  std::uint32_t state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  // The first byte picks the options, the next two seed the split points.
  const zolma::KeyDecoder::Options options{(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 8) != 0};
  const bool pauses = (data[0] & 4) != 0;
  Splitter splitter(static_cast<std::uint32_t>(data[1]) << 8 | data[2]);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);

  zolma::KeyDecoder decoder(options);
  std::vector<zolma::KeyEvent> events;
  std::size_t fed = 0;
  while (fed < bytes.size()) {
    const std::size_t length = std::min(splitter.NextLength(), bytes.size() - fed);
    decoder.Feed(bytes.substr(fed, length));
    fed += length;
    if (pauses && splitter.Pause()) {
      decoder.Expire();
      Check(!decoder.Incomplete());
    }
    Drain(decoder, events);
    Check(events.size() <= fed);
  }
  decoder.Expire();
  Check(!decoder.Incomplete());
  Drain(decoder, events);
  Check(events.size() <= fed);

  if (!pauses) {
    zolma::KeyDecoder whole(options);
    std::vector<zolma::KeyEvent> wholeEvents;
    whole.Feed(bytes);
    whole.Expire();
    Drain(whole, wholeEvents);
    Check(wholeEvents == events);
  }
  return 0;
}
