// Edit controls: typing, text set by code, limits, styles and selection.
#include "user_test_support.h"

namespace zktest {
namespace {

using EditTest = ControlTest;

// Reads at most 63 characters plus the NUL. The buffer is filled with 0xCC first so that only what
// GetWindowTextW writes can look like text; a zeroed buffer would hide a missing terminator.
std::u16string TextOf(HWND window) {
  WCHAR text[64];
  std::memset(text, 0xCC, sizeof text);
  GetWindowTextW(window, text, 64);
  return text;
}

// Typing "x" sets the modify flag. Setting the text from code must then send EN_UPDATE before
// EN_CHANGE, both from control 1001, and clear the flag again.
TEST_F(EditTest, SetTextNotifiesAndClearsTheModifyFlag) {
  const HWND edit = Item(IDC_NAME);
  zk::ui::Type(edit, u"x");
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
  // Drops the typing's own notifications so the next check sees only those caused by
  // SetWindowTextW.
  Log().Take();
  SetWindowTextW(edit, u"abc");
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_COMMAND 1001 EN_UPDATE", "WM_COMMAND 1001 EN_CHANGE"}));
  EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

// Each row makes a fresh edit with id 700 and the row's style, then types into it. It checks the
// text, the number of EN_CHANGE notifications, whether EN_MAXTEXT came and whether the first
// recorded call was a beep. For example, with limit 3, "hello" keeps "hel" with three changes, and
// the refused "l" and "o" raise EN_MAXTEXT.
TEST_F(EditTest, TypingFollowsStyleAndLimit) {
  struct Row {
    DWORD style;
    int limit;
    const char16_t* typed;
    const char16_t* result;
    // One per accepted keystroke, so a multiline Return counts as one change even though it adds
    // "\r\n".
    int changes;  // EN_CHANGE notifications
    bool maxText;
    bool beeped;
  };
  const Row rows[] = {
      {0, 0, u"hello", u"hello", 5, false, false},
      {0, 3, u"hello", u"hel", 3, true, false},
      {ES_NUMBER, 0, u"1a2", u"12", 2, false, true},
      {ES_UPPERCASE, 0, u"aB", u"AB", 2, false, false},
      {ES_LOWERCASE, 0, u"aB", u"ab", 2, false, false},
      {ES_READONLY, 0, u"ab", u"", 0, false, true},
      {ES_PASSWORD, 0, u"pin", u"pin", 3, false, false},  // the real text, to its own process
      {ES_MULTILINE, 0, u"a\rb", u"a\r\nb", 3, false, false},
      {0, 0, u"a\rb", u"ab", 2, false, false},  // one line: Return is not text
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | rows[i].style, 0, 0, 80, 14,
                                      dialog_, reinterpret_cast<HMENU>(700), module_, nullptr);
    // A limit of 0 sends no EM_LIMITTEXT, leaving the control's default limit in place.
    if (rows[i].limit) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(rows[i].limit), 0);
    Log().Take();
    // Empties the record of calls so that index 0 afterwards is the first call made while typing.
    zk::ui::TakeRecord();
    zk::ui::Type(edit, rows[i].typed);
    EXPECT_EQ(TextOf(edit), rows[i].result) << "row " << i;
    const auto log = Log().Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "WM_COMMAND 700 EN_CHANGE"), rows[i].changes) << "row " << i;
    EXPECT_EQ(std::count(log.begin(), log.end(), "WM_COMMAND 700 EN_MAXTEXT") > 0, rows[i].maxText) << "row " << i;
    const auto record = zk::ui::TakeRecord();
    // Only refused input beeps here: the letter under ES_NUMBER and every key under ES_READONLY.
    EXPECT_EQ(!record.empty() && record[0] == "MessageBeep 0x0", rows[i].beeped) << "row " << i;
    DestroyWindow(edit);
  }
}

TEST_F(EditTest, LimitSelectionReplaceAndPassword) {
  const HWND edit = Item(IDC_NAME);
  SendMessageW(edit, EM_LIMITTEXT, 4, 0);
  SetWindowTextW(edit, u"longer than four");  // the limit does not bind code
  EXPECT_EQ(TextOf(edit), u"longer than four");
  // A limit of 0 resets the limit to the largest one, which EM_GETLIMITTEXT reports as 0x7FFFFFFE.
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);

  SetWindowTextW(edit, u"abcdef");
  struct Row {
    int start, end;
    DWORD wantStart, wantEnd;
  };
  // A reversed pair {4, 2} comes back ordered as 2, 4. An end of -1 or past the six characters
  // stops at 6. A start of -1 leaves an empty selection: at 0 when end is 0, and at 6 when end is
  // also -1.
  const Row rows[] = {{1, 3, 1, 3}, {4, 2, 2, 4}, {0, -1, 0, 6}, {2, 99, 2, 6}, {-1, 0, 0, 0}, {-1, -1, 6, 6}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(rows[i].start), rows[i].end);
    // The 0xCC pattern shows whether EM_GETSEL wrote both values.
    DWORD start = 0xCCCCCCCC, end = 0xCCCCCCCC;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, rows[i].wantStart) << "row " << i;
    EXPECT_EQ(end, rows[i].wantEnd) << "row " << i;
  }
  SendMessageW(edit, EM_SETSEL, 1, 3);
  Log().Take();
  // Replaces "bc" (positions 1 to 3) with "XY", undoably, turning "abcdef" into "aXYdef". It
  // notifies exactly as a text set by code does.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"XY"));
  EXPECT_EQ(TextOf(edit), u"aXYdef");
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_COMMAND 1001 EN_UPDATE", "WM_COMMAND 1001 EN_CHANGE"}));

  const HWND password = Item(IDC_PASSWORD);
  // Without a character set by code, the password edit masks with 0x25CF.
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
  SetWindowTextW(password, u"secret");
  // The control tree reports the password field's kind and one mask character per real character,
  // six for "secret".
  const auto tree = zk::ui::ControlTree(password);
  EXPECT_EQ(tree[0].kind, "password");
  EXPECT_EQ(tree[0].text, std::u16string(6, 0x25CF));  // pictures and trees never show it
  // Setting the mask character to 0 also drops the ES_PASSWORD style bit.
  SendMessageW(password, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_FALSE(GetWindowLongW(password, GWL_STYLE) & ES_PASSWORD);
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
}

}  // namespace
}  // namespace zktest
