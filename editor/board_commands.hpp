// The editor's command-line forms, run in the board folder without the
// terminal: the catalogue exported as CSV, imported from CSV, checked. Each
// returns the exit status and writes only through the streams given.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zolma {

struct CommandStreams {
  // The whole of a file named by its host path; false with the reason.
  std::function<bool(const std::string& hostPath, std::string& bytes, std::string& why)> readFile;
  std::function<bool(std::string_view utf8, std::string& why)> writeOut;
  std::function<void(std::string_view utf8)> writeError;
};

// Exit statuses beside 0 and kUsageExitStatus (2).
inline constexpr int kFoundProblemsStatus = 1;

// zolma.cfg as CSV on standard output, read as the editor reads it (a file of
// the older layout as the conversion would make it, the file left as it is).
int ExportCatalogue(const CommandStreams& streams);

// zolma.cfg made from the CSV text, read from the file shown as csvName:
// every problem reported and nothing written, or the editor's start-up
// backup, its save (rows marked deleted kept, each row the door of its
// number), and one line that says what was done. As the editor's session it
// holds the board's lock: while another editor has the board open, or when
// another program changed the catalogue between the backup and the save,
// nothing is written (status 1).
int ImportCatalogue(std::string_view csv, std::string_view csvName, const CommandStreams& streams);

// The findings of CheckCatalogue in zolma.cfg on standard output; status 1
// when there are any.
int CheckCatalogueFile(const CommandStreams& streams);

}  // namespace zolma
