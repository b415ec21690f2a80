// The editor on each kind of terminal a sysop or a caller has: UTF-8, a
// PC-font one that prints every byte as its CP437 glyph, an 8-bit Latin-1
// one that takes 128 to 159 as C1 controls, and one that never answers. The
// terminal's answer chooses the charset; the frames, a door named with the
// letters 128 to 159 and the echo of a typed letter show as that terminal
// shows them, and nothing it takes as a control reaches it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/pty_session.hpp"
#include "support/temp_folder.hpp"

namespace zolma {
namespace {

const std::string kBoard = std::string(ZOLMA_SOURCE_DIR) + "/examples/board";
constexpr std::string_view kBar = "Enter A)dd";
// "Café Müller ÇÜÄÖ": every letter but the e's from 128 to 159 in CP437.
const std::string kDoorName = "Caf\x82 M\x81ller \x80\x9A\x8E\x99";

// The example board, its first door renamed.
std::string BoardWithAccentedDoor(const TempFolder& folder) {
  const std::string board = folder.Path() + "/board";
  CopyTree(kBoard, board);
  std::string catalogue = ReadFileBytes(board + "/zolma.cfg");
  std::string name = kDoorName;
  name.resize(41, ' ');
  catalogue.replace(0, name.size(), name);
  WriteFileBytes(board + "/zolma.cfg", catalogue);
  return board;
}

bool HasC1(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) return true;
  }
  return false;
}

TEST(TerminalKinds, EachIsDrawnAsItShowsTheBytes) {
  struct Case {
    const char* what;
    std::optional<std::string> lang;
    bool cp437Font;
    bool latin1;
    bool answers;
    std::string typed;     // a letter as that terminal's keyboard sends it
    const char* echoed;    // and as it shows it (UTF-8)
    const char* doorRow;   // the door's name as the terminal shows it (UTF-8)
    const char32_t frame;  // the top left corner
    const char32_t line;   // the frame's top line
    bool c1Allowed;        // the bytes 128 to 159 are letters there
  };
  const Case cases[] = {
      {"UTF-8", "C.UTF-8", false, false, true, "\xC3\xA9", "é", "Café Müller ÇÜÄÖ", U'╔', U'═', true},
      {"a PC font under a UTF-8 locale", "C.UTF-8", true, false, true, "\x82", "é", "Café Müller ÇÜÄÖ", U'╔', U'═',
       true},
      {"8-bit Latin-1 with C1 controls under a UTF-8 locale", "C.UTF-8", false, true, true, "\xE9", "é",
       "Café Müller ÇÜÄÖ", U'+', U'=', false},
      {"no answer, a Latin-1 locale", "de_DE.ISO-8859-1", false, true, false, "\xE9", "é", "Café Müller ÇÜÄÖ", U'+',
       U'=', false},
      {"no answer, no locale: the PC bytes, 128 to 159 blank", std::nullopt, true, false, false, "\xA0", "á",
       "Caf  M ller     ", U'╔', U'═', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    PtyOptions options;
    options.argv = {ZOLMAED3_PATH};
    options.cwd = BoardWithAccentedDoor(folder);
    options.env.push_back({"LANG", c.lang});
    options.cp437Font = c.cp437Font;
    options.latin1 = c.latin1;
    options.answers = c.answers;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText(kBar)) << session.screen().Dump();
    const VtermScreen& screen = session.screen();
    EXPECT_EQ(screen.Character(1, 1), c.frame) << screen.Dump();
    EXPECT_EQ(screen.Character(1, 20), c.line) << screen.Dump();
    EXPECT_NE(screen.RowText(8).find(std::string("1- ") + c.doorRow), std::string::npos) << screen.Dump();

    session.Send(c.typed);
    ASSERT_TRUE(session.WaitUntil([&](const VtermScreen& s) {
      const std::string bar = s.RowText(23);
      return bar.find("? ") != std::string::npos && bar.substr(bar.find("? ") + 2, 1) != " ";
    })) << screen.Dump();
    const std::string bar = screen.RowText(23);
    EXPECT_NE(bar.find(std::string("? ") + c.echoed), std::string::npos) << screen.Dump();

    session.Send("\x7f");
    session.Send("Q\r");
    ASSERT_TRUE(session.WaitForText("Do you wish to save this session (Y/n) ? ")) << screen.Dump();
    session.Send("n\r");
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitCode(), 0);
    EXPECT_TRUE(session.SettingsRestored());

    const std::string& out = session.output();
    // The question holds 0x82, a control of no effect on a C1 terminal.
    const std::size_t cleared = out.find("\r\x1b[K");
    ASSERT_NE(cleared, std::string::npos);
    const std::string frames = out.substr(cleared);
    if (!c.c1Allowed) {
      EXPECT_FALSE(HasC1(frames)) << "a byte from 128 to 159 reached the terminal";
    }
    EXPECT_NE(out.find("\x1b[?1036h"), std::string::npos) << "meta sends escape";
    const std::size_t metaOff = out.rfind("\x1b[?1036l");
    ASSERT_NE(metaOff, std::string::npos) << "meta mode never reset";
    EXPECT_GT(metaOff, out.rfind("\x1b[?1036h")) << "and reset at the end";
  }
}

}  // namespace
}  // namespace zolma
