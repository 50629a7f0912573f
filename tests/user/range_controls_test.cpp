// Trackbars, up-down controls and scroll bars: positions by code and by the user, and
// what their owners hear.
#include "user_test_support.h"

namespace zktest {
namespace {

using RangeTest = ControlTest;

// TB_ENDTRACK has the value of SB_ENDSCROLL, and the log names it so.
TEST_F(RangeTest, TrackbarMovesAndTellsItsOwner) {
  const HWND bar = Item(IDC_DARKNESS);
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(bar, TBM_SETPOS, TRUE, 99);  // clamped, and nobody hears of it
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 10);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 2);  // a fifth of the range
  EXPECT_TRUE(Log().Take().empty());
  struct Row {
    std::function<void()> act;
    int pos;
    std::vector<std::string> log;
  };
  const std::vector<Row> rows = {
      {[&] { zk::ui::PressKey(bar, VK_RIGHT); }, 10, {"WM_HSCROLL ENDSCROLL"}},  // at the end: no line
      {[&] { zk::ui::PressKey(bar, VK_LEFT); }, 9, {"WM_HSCROLL LINEUP", "WM_HSCROLL ENDSCROLL"}},
      {[&] { zk::ui::PressKey(bar, VK_PRIOR); }, 7, {"WM_HSCROLL PAGEUP", "WM_HSCROLL ENDSCROLL"}},
      {[&] { zk::ui::PressKey(bar, VK_HOME); }, 0, {"WM_HSCROLL TOP", "WM_HSCROLL ENDSCROLL"}},
      {[&] { zk::ui::Select(bar, 6); }, 6,
       {"WM_HSCROLL THUMBTRACK 6", "WM_HSCROLL THUMBPOSITION 6", "WM_HSCROLL ENDSCROLL"}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].act();
    EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), rows[i].pos) << "row " << i;
    EXPECT_EQ(Log().Take(), rows[i].log) << "row " << i;
  }
}

// The up-down control takes the edit before it as its buddy (UDS_AUTOBUDDY) and writes
// its position there (UDS_SETBUDDYINT).
TEST_F(RangeTest, UpDownWithBuddyRangeAndWrap) {
  const HWND spin = Item(IDC_SPIN);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), Item(IDC_COPIES));
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELRESULT(0, 100));  // the default: 100 down to 0
  SendMessageW(spin, UDM_SETPOS, 0, 5);
  zk::ui::PressKey(spin, VK_UP);  // up moves toward the maximum, 0
  EXPECT_EQ(LOWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)), 4);

  SendMessageW(spin, UDM_SETRANGE32, 1, 999);
  SendMessageW(spin, UDM_SETPOS32, 0, 998);
  Log().Take();
  zk::ui::PressKey(spin, VK_UP);
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_NOTIFY UDN_DELTAPOS", "WM_COMMAND 1010 EN_UPDATE",
                                                    "WM_COMMAND 1010 EN_CHANGE", "WM_VSCROLL THUMBPOSITION 999",
                                                    "WM_VSCROLL ENDSCROLL"}));
  zk::ui::PressKey(spin, VK_UP);  // at the end without UDS_WRAP: nothing at all
  EXPECT_TRUE(Log().Take().empty());
  SetWindowLongW(spin, GWL_STYLE, GetWindowLongW(spin, GWL_STYLE) | UDS_WRAP);
  zk::ui::PressKey(spin, VK_UP);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1);

  struct Row {
    const char16_t* buddyText;
    int pos;
    bool failed;
  };
  const Row rows[] = {{u"250", 250, false}, {u"1,000", 250, true}, {u"abc", 250, true}, {u"7", 7, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetWindowTextW(Item(IDC_COPIES), rows[i].buddyText);
    const LRESULT answer = SendMessageW(spin, UDM_GETPOS, 0, 0);
    EXPECT_EQ(static_cast<int>(LOWORD(answer)), rows[i].pos) << "row " << i;
    EXPECT_EQ(HIWORD(answer) != 0, rows[i].failed) << "row " << i;
  }
  SendMessageW(spin, UDM_SETRANGE32, 0, 5000);
  SendMessageW(spin, UDM_SETPOS32, 0, 1234);
  WCHAR text[16];
  GetWindowTextW(Item(IDC_COPIES), text, 16);
  EXPECT_EQ(std::u16string(text), u"1,234");
}

INT_PTR CALLBACK RefusingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
  }
  return LoggingDialogProc(dialog, message, wParam, lParam);
}

TEST_F(RangeTest, AnOwnerCanRefuseAnUpDownStep) {
  SetWindowLongPtrW(dialog_, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(RefusingProc));
  const HWND spin = Item(IDC_SPIN);
  SendMessageW(spin, UDM_SETRANGE32, 0, 10);
  SendMessageW(spin, UDM_SETPOS32, 0, 3);
  zk::ui::PressKey(spin, VK_DOWN);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 3);
}

TEST_F(RangeTest, ScrollBarLeavesItsThumbToTheOwner) {
  const HWND bar = Item(IDC_SCROLL);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 95, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 91);  // a page stops it at max - page + 1
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 20, TRUE), 91);
  Log().Take();
  zk::ui::PressKey(bar, VK_RIGHT);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);  // the owner moves the thumb, not the bar
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_HSCROLL LINEDOWN", "WM_HSCROLL ENDSCROLL"}));
  zk::ui::Select(bar, 40);
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_HSCROLL THUMBTRACK 40", "WM_HSCROLL THUMBPOSITION 40",
                                                    "WM_HSCROLL ENDSCROLL"}));
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(GetScrollPos(dialog_, SB_VERT), 0);  // window scroll bars are not modelled
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace zktest
