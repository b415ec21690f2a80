#include "text/byte_runs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zolma {
namespace {

// Every byte at every place of texts longer and shorter than a word, with
// runs of another byte before it: the word-at-a-time answer is the
// byte-at-a-time one.
TEST(ByteRuns, EveryByteAtEveryPlace) {
  struct Rule {
    const char* name;
    std::size_t (*run)(std::string_view);
    bool (*ends)(unsigned char);
  } rules[] = {
      {"printable ASCII", PrintableAsciiRun, [](unsigned char c) { return c < ' ' || c > '~'; }},
      {"no control bytes", ControlFreeRun, [](unsigned char c) { return c < ' ' || c == 127; }},
      {"no line end", LineRun, [](unsigned char c) { return c == '\r' || c == '\n' || c == 26; }},
  };
  for (const Rule& rule : rules) {
    for (char filler : {'a', ' ', '~', '\x80', '\xff'}) {
      for (std::size_t length = 0; length <= 19; ++length) {
        for (std::size_t place = 0; place <= length; ++place) {
          for (int byte = 0; byte < 256; ++byte) {
            std::string text(length, filler);
            if (place < length) text[place] = static_cast<char>(byte);
            std::size_t expected = 0;
            while (expected < text.size() && !rule.ends(static_cast<unsigned char>(text[expected]))) ++expected;
            ASSERT_EQ(rule.run(text), expected) << rule.name << " length " << length << " byte " << byte
                                                << " at " << place << " after " << int(filler);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zolma
