// The editor's command line: the board folder to work in, and what to do
// there: the full-screen editor, or one of the forms that write plain
// streams (export, import, check). -h/--help and -V/--version, each alone,
// are answered without touching the terminal or any file; any other
// argument that begins with "-" and is none of the editor's is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/program_options.hpp"

namespace zolma {

const ProgramInfo& EditorProgramInfo();

enum class EditorAction { kEdit, kExport, kImport, kCheck };

struct EditorCommand {
  EditorAction action = EditorAction::kEdit;
  std::string importFile;             // "-": standard input
  std::optional<std::string> folder;  // none: the current folder
  bool operator==(const EditorCommand&) const = default;
};

// The command the arguments give (those AnswerOptions left to the program),
// or the refusal to give instead, with status 2.
std::variant<EditorCommand, OptionsAnswer> ParseEditorArguments(const std::vector<std::string_view>& arguments);

}  // namespace zolma
