// The host calls of the programs' command-line forms (export, import, check,
// show), which write plain streams and never take the terminal: the folder
// to work in, whole files and standard input read, standard output and
// standard error written. host/posix/command_io.cpp and
// host/windows/command_io.cpp each give them; the build takes one.
#pragma once

#include <string>
#include <string_view>

#include "text/cp437.hpp"

namespace zolma {

// Why the folder cannot be worked in: "" when it can, else "no such folder",
// "is not a folder", or the system's reason ("Permission denied").
std::string BoardFolderProblem(const std::string& folder);

// Makes the folder the current one: "" when done, else why not, as above.
// Nothing is created.
std::string EnterFolder(const std::string& folder);

// The bytes of a whole file (a host path), or false with the system's
// reason in why.
bool ReadHostFile(const std::string& hostPath, std::string& bytes, std::string& why);
bool ReadStandardInput(std::string& bytes, std::string& why);

// UTF-8 text on standard output or standard error: as it is to a file or
// pipe, through the console's UTF-16 call on a Windows console. False with
// the reason when not all of it went out (a full disk, a closed pipe).
// sequences: the text holds SGR sequences, which a Windows console is set
// to act on for the write (TerminalTakesSequences) and then set back.
bool WriteStandardOutput(std::string_view utf8, std::string& why, bool sequences = false);
void WriteStandardError(std::string_view utf8);

// Whether standard output is a terminal (a console), and its columns; 0
// when not known.
bool StandardOutputIsTerminal();
int TerminalColumns();

// Whether standard output acts on SGR sequences: a file, a pipe and a
// terminal do; a Windows console only when it can be set to.
bool TerminalTakesSequences();

// The charset the terminal on standard output shows, asked as the programs
// ask it before their first frame; otherwise (no answer) the value given. A
// Windows console is written in UTF-16, which it always shows: UTF-8.
Charset TerminalCharset(Charset otherwise);

}  // namespace zolma
