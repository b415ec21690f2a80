/*
 * Works out, from the environment's strings as the caller passes them, how to draw on a terminal
 * and how to decode its keys.
 */
#include "terminal/capabilities.hpp"

#include <optional>
#include <string_view>

#include "text/cp437.hpp"

namespace zolma {

bool TermErasesInColour(const char* term) {
  if (term == nullptr) return false;
  const std::string_view name(term);
  static constexpr std::string_view kErasing[] = {
      "xterm", "linux", "rxvt", "vte", "gnome", "konsole", "putty", "st", "alacritty",
      "foot", "kitty", "wezterm", "contour", "mintty", "iterm"};
  for (const std::string_view known : kErasing) {
    // The dash keeps short names from matching longer ones: "st-256color" counts as "st", "sterm"
    // does not.
    if (name == known || (name.size() > known.size() && name.substr(0, known.size()) == known &&
                          name[known.size()] == '-')) {
      return true;
    }
  }
  return false;
}

TerminalGuess GuessTerminal(const TerminalEnvironment& environment) {
  const std::optional<Charset> chosen = CharsetOfSetting(environment.charset);
  TerminalGuess guess;
  // A setting that names a charset beats the locale, and the terminal is then not asked.
  guess.look.charset = chosen.value_or(environment.locale);
  // An empty NO_COLOR counts as unset.
  guess.look.colour = environment.noColour == nullptr || *environment.noColour == '\0';
  guess.look.erase = TermErasesInColour(environment.term);
  guess.askCharset = !chosen.has_value();
  guess.warning = CharsetSettingWarning(environment.charset);
  return guess;
}

KeyDecoder::Options KeyDecodingFor(Charset charset, bool lineEndsAreEnter) {
  KeyDecoder::Options options;
  // For both CP437 charsets, known or guessed, the two flags stay false.
  options.utf8 = charset == Charset::kUtf8;
  options.latin1 = charset == Charset::kLatin1;
  options.lineEndsAreEnter = lineEndsAreEnter;
  return options;
}

}  // namespace zolma
