/*
 * Runs the program from the command line to the exit status. General options are answered first,
 * then the arguments are parsed, the folder is checked, an import's CSV is read, and only then is
 * the folder entered and the action run. That order matters because entering the folder changes
 * what relative names refer to. Export, import and check work through plain streams; only the
 * full-screen editor goes through RunOnHost.
 */
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/board_commands.hpp"
#include "editor/command_line.hpp"
#include "editor/door_editor.hpp"
#include "host/command_io.hpp"
#include "host/host_program.hpp"
#include "host/host_start.hpp"

namespace {

// The output is written before the error text, and a failed write gives status 1 in place of the
// answer's own.
int Answer(const zolma::OptionsAnswer& answer) {
  std::string why;
  if (!answer.out.empty() && !zolma::WriteStandardOutput(answer.out, why)) {
    zolma::WriteStandardError("zolmaed3: cannot write: " + why + "\n");
    return 1;
  }
  zolma::WriteStandardError(answer.error);
  return answer.status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments = zolma::HostArguments(argc, argv);
  // These pointers, like the views in given, point into arguments, which must stay unchanged while
  // they are in use.
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  // Options are answered, or refused, before the terminal or any file is touched.
  if (const std::optional<int> status = zolma::HandleOptions(static_cast<int>(words.size()), words.data(),
                                                             zolma::EditorProgramInfo(), stdout, stderr)) {
    return *status;
  }
  // The first element is the program's name and is skipped, so the list must not be empty.
  const std::vector<std::string_view> given(arguments.begin() + 1, arguments.end());
  const auto parsed = zolma::ParseEditorArguments(given);
  if (const auto* refusal = std::get_if<zolma::OptionsAnswer>(&parsed)) return Answer(*refusal);
  const zolma::EditorCommand& command = std::get<zolma::EditorCommand>(parsed);

  // Reads command.folder without a test, so it may be called only where a folder was given.
  const auto folderRefused = [&](const std::string& problem) {
    zolma::WriteStandardError("zolmaed3: " + *command.folder + ": " + problem + "\n");
    return zolma::kUsageExitStatus;
  };
  // Checked before the CSV is read, so that a wrong FOLDER is refused before standard input is
  // consumed.
  if (command.folder) {
    if (const std::string problem = zolma::BoardFolderProblem(*command.folder); !problem.empty()) {
      return folderRefused(problem);
    }
  }
  const zolma::CommandStreams streams{
      zolma::ReadHostFile, [](std::string_view text, std::string& why) { return zolma::WriteStandardOutput(text, why); },
      zolma::WriteStandardError};
  // The CSV is read before the board folder is entered: its name is the
  // sysop's, given from where the command was typed.
  std::string csv;
  if (command.action == zolma::EditorAction::kImport) {
    std::string why;
    const bool fromInput = command.importFile == "-";
    if (!(fromInput ? zolma::ReadStandardInput(csv, why) : zolma::ReadHostFile(command.importFile, csv, why))) {
      zolma::WriteStandardError("zolmaed3: " + command.importFile + ": " + why + "\n");
      return zolma::kFoundProblemsStatus;
    }
  }
  if (command.folder) {
    if (const std::string problem = zolma::EnterFolder(*command.folder); !problem.empty()) {
      return folderRefused(problem);
    }
  }
  switch (command.action) {
    case zolma::EditorAction::kExport:
      return zolma::ExportCatalogue(streams);
    case zolma::EditorAction::kImport:
      return zolma::ImportCatalogue(csv, command.importFile == "-" ? "(standard input)" : command.importFile, streams);
    case zolma::EditorAction::kCheck:
      return zolma::CheckCatalogueFile(streams);
    case zolma::EditorAction::kEdit:
      break;
  }
  // The editor object lives inside the callback, since it keeps a reference to the console passed
  // in.
  return zolma::RunOnHost("ZOLMAED3", [](zolma::TextConsole& console) {
    zolma::DoorEditor editor(console);
    return editor.Run();
  });
}
