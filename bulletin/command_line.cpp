#include "bulletin/command_line.hpp"

#include "text/text_rules.hpp"

namespace zolma {

std::string CommandText(int argc, const char* const argv[]) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return TrimLeft(text);
}

std::variant<CommandLine, CommandLineFault> SplitCommandLine(std::string_view commandText) {
  std::size_t blank = commandText.find(' ');
  if (blank == std::string_view::npos) return CommandLineFault::kNoBlank;
  CommandLine line;
  line.statsDir = std::string(commandText.substr(0, blank));
  if (line.statsDir.empty() || line.statsDir.back() != '\\') line.statsDir += '\\';
  line.bulletinPath = TrimLeft(commandText.substr(blank + 1));
  if (line.bulletinPath.empty()) return CommandLineFault::kEmptyName;
  return line;
}

}  // namespace zolma
