// The two file helpers of the editor's start-up. They never stop the program
// and report only through their result.
#pragma once

#include <string_view>

#include "files/dos_files.hpp"

namespace zolma {

// -1 when the file can be opened for reading, 0 otherwise.
int FileExists(std::string_view name);

// Copies source to destination byte for byte through a 2048-byte buffer and
// gives the copy the source's modification time. The code (also written to
// errorCode): 0 done, 2 an empty name, otherwise the DOS error number of the
// failed call (2, 3, 4, 5; 39 for a short write on a full disk).
int CopyFile(std::string_view source, std::string_view destination, int& errorCode);

// CopyFile of a file already read whole: the copy comes from its bytes and
// the times it had when read, and is left alone when it holds them already.
int CopyFileFrom(const FileContents& source, std::string_view destination, int& errorCode);

}  // namespace zolma
