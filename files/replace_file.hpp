// A file written anew whose bytes are made as it is written: the replace of
// ReplaceFile (dos_files.hpp), taking the bytes in pieces, so that a large
// file is never held whole in memory.
#pragma once

#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

#include "files/dos_files.hpp"

namespace zolma {

// What a file's bytes are handed to as they are made: they are gathered into
// pieces of one size, and each full piece goes to the file in one write.
class FileSink {
 public:
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Write(std::string_view bytes) {
    if (bytes.size() <= pieceSize_ - used_ && buffer_ != nullptr) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    WriteOver(bytes);
  }

  // Room for size bytes (at most pieceSize) after what is gathered, to be
  // filled and then taken with Took: bytes made in place, never copied.
  char* Room(std::size_t size) {
    if (buffer_ != nullptr && size <= pieceSize_ - used_) return buffer_.get() + used_;
    return RoomOver(size);
  }
  void Took(std::size_t size) { used_ += size; }
  std::size_t pieceSize() const { return pieceSize_; }

 protected:
  explicit FileSink(std::size_t pieceSize) : pieceSize_(pieceSize == 0 ? 1 : pieceSize) {}
  ~FileSink() = default;
  // Where a piece goes.
  virtual void Hand(std::string_view piece) = 0;
  // Hands over what is gathered.
  void HandRest();

 private:
  // Bytes that do not fit the piece being gathered.
  void WriteOver(std::string_view bytes);
  // Room that the piece being gathered does not have.
  char* RoomOver(std::size_t size);

  std::size_t pieceSize_;
  // Made at the first piece that is gathered: bytes handed over in one piece
  // of at least the size (a whole file in one go) are never copied.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// The size of the pieces that go to the file in one write.
inline constexpr std::size_t kReplacePieceSize = 64 * 1024;

// Thrown out of ReplaceFileWith when an end of the program from outside (a
// signal, the console closed) was asked for while the bytes were made: the
// new file is gone and the old one whole. The host ends the program before
// it gets further; only a file system that does not (a test's) sees it.
class EndedFromOutside : public std::exception {
 public:
  const char* what() const noexcept override { return "ended from outside"; }
};

// Writes the file anew by the rules of ReplaceFile, its bytes those that
// produce hands to the sink. Everything the replace finds wrong (the name, the
// target, the new file, a write) is reported only once produce has returned,
// as if the file were written after the bytes were all made: produce always
// runs to its end, the bytes going nowhere after such a failure. A RunFailure
// (or anything else) thrown by produce ends the replace: the new file goes
// and the old one stays whole. kept is looked at only after produce, so that
// the files it read meanwhile count. An end of the program from outside
// waits while the new file stands, but not for bytes still to be made: it is
// let through at the next piece, the new file removed first.
void ReplaceFileWith(std::string_view dosName, std::string_view place, const FilesRead& kept,
                     const std::function<void(FileSink&)>& produce, std::size_t pieceSize = kReplacePieceSize);

}  // namespace zolma
