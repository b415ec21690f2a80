// The host terminal: raw mode for the whole run, each frame sent as the
// renderer makes it, keys read into the key queue, and the terminal given
// back as it was on every way out (normal end, failure, Ctrl+Break, signals).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/framed_device.hpp"
#include "terminal/capabilities.hpp"
#include "terminal/charset_probe.hpp"
#include "terminal/frame_renderer.hpp"
#include "terminal/size_notice.hpp"

namespace zolma {

// Asks the terminal on output which charset it shows (terminal/charset_probe.hpp),
// the answer read from source, both in raw mode already: waits up to
// kCharsetAnswerTime and clears the question's characters again. typed holds
// the bytes read that were no answer, keys for the program.
CharsetAnswer AskTerminalCharset(int output, int source);
// The same in two steps: the question, and later its answer, awaited until
// the deadline (what stands on source by then is read even when the deadline
// has passed).
void SendCharsetQuestion(int output);
CharsetAnswer TakeCharsetAnswer(int output, int source, std::chrono::steady_clock::time_point deadline);

class TerminalDevice : public FramedDevice {
 public:
  // input: where keys come from (a terminal, or a file or pipe);
  // output: the terminal drawn on, which is put in raw mode.
  TerminalDevice(int input, int output, TerminalLook look, TerminalOptions options = {});
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void Show(const Screen& screen, const CursorView& cursor) override;
  void Beep() override;
  void Wait(std::chrono::microseconds duration) override;
  std::optional<Key> ReadKey() override;
  // Signals first: a terminal resized or given back meanwhile.
  bool KeyWaiting() override;
  // Only where keys come from the terminal: keys from a file are the
  // program's to read when it asks, not a Break.
  bool BreakTyped() override;

  // Gives the terminal back now (the destructor does it too); idempotent.
  void Restore();

  // The look in use: the character set as the terminal answered.
  TerminalLook look() {
    AwaitCharsetAnswer();
    return look_;
  }
  // The rows and columns of the screen that the last frame showed.
  int ShownRows() const { return renderer_.AreaRows(); }
  int ShownColumns() const { return renderer_.AreaColumns(); }

 private:
  using Clock = std::chrono::steady_clock;

  // inputIsTerminal: isatty(input), asked once.
  TerminalDevice(int input, int output, TerminalLook look, TerminalOptions options, bool inputIsTerminal);

  // The pipe a signal handler writes a byte to, to wake a wait; both ends
  // closed when the device gives the terminal back, or goes.
  class WakePipe {
   public:
    WakePipe();
    ~WakePipe() { Close(); }
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;
    void Close();
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }

   private:
    int ends_[2] = {-1, -1};
  };

  Input WaitForInput(std::chrono::microseconds timeout) override;
  void BeforeWait() override;
  void DropTypedInput() override;
  // Waits up to the timeout (negative: no limit) for a signal, and with
  // input for input too; true when input is ready.
  bool Poll(std::chrono::microseconds timeout, bool input);
  void Write(const std::string& bytes);
  // The charset question goes out as the device is made; its answer is
  // taken before anything needs it (a frame, a key, a flush of typed keys, a
  // beep or a pause, the terminal given back), so that the program's start
  // goes on while the terminal answers.
  void AwaitCharsetAnswer();
  // Bytes typed before the terminal was taken, while it turned CR into LF.
  void TakeTypedAhead();
  int AnswerSource() const;
  // The terminal's size; none when it tells none.
  std::optional<WindowSize> Size() const;
  void UpdateArea();
  std::string RestoreBytes() const;
  void HandleSignals();
  void EnsureRoom();
  void Redraw();
  void PublishRestore();
  // Publishes the restore for the frame the renderer just made, then writes it.
  void WriteFrame(const std::string& frame);

  int input_;
  int output_;
  bool inputIsTerminal_;
  WakePipe wake_;
  TerminalOptions options_;
  TerminalLook look_;
  FrameRenderer renderer_;
  SizeNotice notice_{"terminal"};
  bool restored_ = false;
  bool tooSmall_ = false;
  bool frameShown_ = false;
  std::optional<Screen> screen_;
  CursorView cursor_;
  int charsetSource_ = -1;  // where the charset answer is awaited from; -1 when none is
  Clock::time_point charsetDeadline_;
};

}  // namespace zolma
