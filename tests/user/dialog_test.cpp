// Dialogs from templates: creation, the dialog manager's defaults, and the functions on
// a dialog's controls.
#include "user_test_support.h"

namespace zktest {
namespace {

// Set as the last error before a failing call, so the check that follows shows the call replaced
// it.
constexpr DWORD kSentinel = 0xDEADBEEF;

class DialogTest : public UserTest {
 protected:
  // Creates the dialog without an owner. It defaults to the logging procedure with 0 as the init
  // parameter.
  HWND Modeless(int id, DLGPROC proc = LoggingDialogProc, LPARAM param = 0) {
    return CreateDialogParamW(module_, MAKEINTRESOURCEW(id), nullptr, proc, param);
  }
};

TEST_F(DialogTest, ATemplateBecomesADialogWithItsControls) {
  Log().Take();
  const HWND dialog = Modeless(IDD_SMALL);
  ASSERT_TRUE(dialog);
  // The font comes first, then the dialog procedure sees WM_INITDIALOG; the focus goes
  // to the first tab stop because WM_INITDIALOG answered TRUE.
  const auto log = Log().Take();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "WM_SETFONT");
  EXPECT_EQ(log[1], "WM_INITDIALOG");
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PAPER));

  const auto tree = zk::ui::ControlTree(dialog);
  // Index 0 is the dialog itself, and the controls follow in template order.
  ASSERT_EQ(tree.size(), 6u);
  EXPECT_EQ(tree[0].kind, "dialog");
  EXPECT_EQ(tree[0].text, u"Small");
  EXPECT_EQ(tree[1].kind, "combobox");
  EXPECT_EQ(tree[2].kind, "edit");
  EXPECT_EQ(tree[3].kind, "checkbox");
  EXPECT_EQ(tree[3].text, u"C&ollate");
  EXPECT_EQ(tree[4].id, IDOK);

  // Dialog units: the 8-point dialog font measures 6 by 13 pixels.
  RECT r{4, 8, 8, 16};
  ASSERT_TRUE(MapDialogRect(dialog, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 26);
  RECT combo;
  GetWindowRect(GetDlgItem(dialog, IDC_PAPER), &combo);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // 7 units times 1.5 is 10.5 pixels. The integer expression gives 10, and the + 1 makes it 11.
  EXPECT_EQ(combo.left - origin.x, 7 * 6 / 4 + 1);  // 7 units, rounded
  // The low word of DM_GETDEFID holds the default button id.
  EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, MissingAndBrokenTemplatesFail) {
  SetLastError(kSentinel);
  // 999 names no resource, so the modal call returns -1.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(999), nullptr, LoggingDialogProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // A resource that promises two controls and ends after its font.
  Log().Take();
  SetLastError(kSentinel);
  // A truncated template fails in both the modal and modeless forms, before any window or message.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_TRUNCATED), nullptr, LoggingDialogProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_TRUNCATED), nullptr, LoggingDialogProc, 0), nullptr);
  EXPECT_TRUE(Log().Take().empty());  // nothing was created

  // A short-form template of three controls whose class names are empty: no such class,
  // so the dialog is not created, unless DS_NOFAILCREATE lets it go on without them.
  alignas(4) BYTE zeros[256] = {};
  auto* t = reinterpret_cast<DLGTEMPLATE*>(zeros);
  t->style = WS_POPUP;
  t->cdit = 3;
  t->cx = 100;
  t->cy = 50;
  SetLastError(kSentinel);
  EXPECT_EQ(CreateDialogIndirectParamW(module_, t, nullptr, LoggingDialogProc, 0), nullptr);
  // An empty class name matches no class, so creation fails with this error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  t->style |= DS_NOFAILCREATE;
  const HWND dialog = CreateDialogIndirectParamW(module_, t, nullptr, LoggingDialogProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The dialog exists, but without any of the three controls.
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), nullptr);
}

// The dialog procedure's answer is DWLP_MSGRESULT, except for WM_CTLCOLOR* and
// WM_INITDIALOG whose answer is the procedure's own return.
INT_PTR CALLBACK AnsweringProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The lParam given to CreateDialogParamW arrives here and is kept in DWLP_USER, which the
      // test then reads back.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      return FALSE;  // keeps the focus where it is
    case WM_USER + 10:
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1234);
      return TRUE;
    case WM_USER + 11:
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1234);
      return FALSE;  // not handled: the default answer
    // WM_CTLCOLOR* answers with the procedure's return value, so 77 reaches the sender directly.
    case WM_CTLCOLORSTATIC: return 77;
    default: return FALSE;
  }
}

TEST_F(DialogTest, ResultsGoThroughDwlpMsgResult) {
  const HWND dialog = Modeless(IDD_SMALL, AnsweringProc, 0x5150);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 0x5150);
  // WM_INITDIALOG returned FALSE, so no control received the focus.
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SendMessageW(dialog, WM_USER + 10, 0, 0), 1234);
  // Because FALSE was returned, the 1234 stored in DWLP_MSGRESULT is ignored and the sender gets
  // 0.
  EXPECT_EQ(SendMessageW(dialog, WM_USER + 11, 0, 0), 0);
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, 0), 77);
  // The procedure does not handle WM_CTLCOLORDLG, so the default answer is the button-face system
  // brush.
  EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
  // WM_NEXTDLGCTL walks the tab stops and wraps.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
  SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_PAPER));
  SendMessageW(dialog, WM_NEXTDLGCTL, 1, 0);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ItemTextNumbersAndChecks) {
  const HWND dialog = Modeless(IDD_ALL);
  ASSERT_TRUE(dialog);
  SetLastError(kSentinel);
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));

  struct Row {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Row rows[] = {
      {u"  42", TRUE, 42, TRUE},    {u"42  ", FALSE, 42, TRUE},  {u"-7", TRUE, static_cast<UINT>(-7), TRUE},
      {u"-7", FALSE, 0, FALSE},     {u"4x", TRUE, 0, FALSE},     {u"", TRUE, 0, FALSE},
      {u"-", TRUE, 0, FALSE},       {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE}, {u"2147483648", TRUE, 0, FALSE},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(SetDlgItemTextW(dialog, IDC_NAME, rows[i].text)) << "row " << i;
    // Starting from 0xCC shows that the call always writes translated.
    BOOL translated = 0xCC;
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &translated, rows[i].isSigned), rows[i].value) << "row " << i;
    EXPECT_EQ(translated, rows[i].translated) << "row " << i;
  }
  ASSERT_TRUE(SetDlgItemInt(dialog, IDC_NAME, static_cast<UINT>(-15), TRUE));
  WCHAR text[8];
  std::memset(text, 0xCC, sizeof text);
  // The return counts the characters copied, not the terminator.
  EXPECT_EQ(GetDlgItemTextW(dialog, IDC_NAME, text, 8), 3u);
  EXPECT_EQ(std::u16string(text), u"-15");
  std::memset(text, 0xCC, sizeof text);
  EXPECT_EQ(GetDlgItemTextW(dialog, 4242, text, 8), 0u);
  // For a missing control, 0 is returned and the buffer still starts with a terminator.
  EXPECT_EQ(text[0], 0);

  EXPECT_TRUE(CheckDlgButton(dialog, IDC_COLLATE, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_COLLATE), static_cast<UINT>(BST_CHECKED));
  // Checks the chosen id and clears the rest of the range IDC_PORTRAIT to IDC_LANDSCAPE.
  EXPECT_TRUE(CheckRadioButton(dialog, IDC_PORTRAIT, IDC_LANDSCAPE, IDC_LANDSCAPE));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PORTRAIT), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LANDSCAPE), 1u);
  EXPECT_TRUE(CheckRadioButton(dialog, IDC_PORTRAIT, IDC_LANDSCAPE, IDC_PORTRAIT));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LANDSCAPE), 0u);
  // The first string added to the empty combo box gets index 0.
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"A4")), 0);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogBoxIndirectRunsAHandMadeTemplate) {
  // Short form: style, extended style, 1 control, x, y, cx, cy; no menu, class, title;
  // then the control, on a 32-bit boundary: a push button "Go" with id IDOK.
  alignas(4) WORD words[64] = {};
  size_t at = 0;
  // Stores a DWORD as two words, low word first.
  auto put32 = [&](DWORD v) { words[at++] = LOWORD(v), words[at++] = HIWORD(v); };
  put32(WS_POPUP | WS_CAPTION);
  put32(0);
  words[at++] = 1;
  words[at++] = 0, words[at++] = 0, words[at++] = 100, words[at++] = 40;
  words[at++] = 0, words[at++] = 0, words[at++] = 0;  // menu, class, title
  // Rounds the word index up to even, which is a 4-byte boundary. Here `at` is already 12, so
  // nothing is added.
  if (at % 2) ++at;
  put32(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON);
  put32(0);
  words[at++] = 10, words[at++] = 10, words[at++] = 40, words[at++] = 14, words[at++] = IDOK;
  // 0xFFFF 0x0080 is the ordinal form naming the predefined button class.
  words[at++] = 0xFFFF, words[at++] = 0x0080;  // Button
  words[at++] = u'G', words[at++] = u'o', words[at++] = 0;
  words[at++] = 0;  // no creation data
  // The script drives the modal loop and presses OK, which ends the dialog with IDOK.
  Script("expect \"\"\npress ok\n");
  const INT_PTR result = DialogBoxIndirectParamW(module_, reinterpret_cast<LPCDLGTEMPLATEW>(words), nullptr,
                                                 LoggingDialogProc, 0);
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(zk::ui::ScriptFinished()) << zk::ui::ScriptError();
}

TEST_F(DialogTest, AModalDialogDisablesItsOwnerAndComesBackWithTheResult) {
  const HWND owner = Modeless(IDD_SMALL);
  HWND seen = nullptr;
  // The callback runs once the modal loop first waits, while the nested dialog is up and its owner
  // disabled.
  OnFirstWait([&](HWND modal) {
    seen = modal;
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetParent(modal), owner);
    EndDialog(modal, 77);
  });
  // The owner is passed as a control inside the owner dialog, yet the modal's parent turns out to
  // be the dialog itself. EndDialog's 77 becomes the return value.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_NESTED), GetDlgItem(owner, IDC_NAME), LoggingDialogProc, 0), 77);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // After the modal returns, the owner is enabled again and the modal window is gone.
  EXPECT_FALSE(IsWindow(seen));
  DestroyWindow(owner);
}

TEST_F(DialogTest, WithNothingMoreToDoTheDialogIsCancelled) {
  Log().Take();
  // With no script or callback to act, the dialog ends with IDCANCEL and leaves one line in the
  // record.
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_SMALL), nullptr, LoggingDialogProc, 0), IDCANCEL);
  const auto record = zk::ui::TakeRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0], "cancelled: nothing more to do in dialog \"Small\"");
}

// F1 and right clicks on a control reach the dialog procedure, which learns the control
// from HELPINFO and from wParam.
INT_PTR CALLBACK HelpProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    // Logs the control id, plus "handle" when HELPINFO's window handle is that control.
    Log().lines.push_back("help " + std::to_string(info->iCtrlId) + (info->hItemHandle == GetDlgItem(dialog, info->iCtrlId) ? " handle" : ""));
    return TRUE;
  }
  if (message == WM_CONTEXTMENU) {
    // For WM_CONTEXTMENU, wParam is the window that was right-clicked.
    Log().lines.push_back("menu " + std::to_string(GetDlgCtrlID(reinterpret_cast<HWND>(wParam))));
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, HelpRequestsCarryTheControl) {
  const HWND dialog = Modeless(IDD_ALL, HelpProc);
  ShowWindow(dialog, SW_SHOW);
  Log().Take();
  EXPECT_TRUE(zk::ui::Help(GetDlgItem(dialog, IDC_PAPER)));
  EXPECT_TRUE(zk::ui::ContextMenu(GetDlgItem(dialog, IDC_COLLATE)));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"help 1003 handle", "menu 1005"}));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonAndTabMovesOn) {
  // The posted keys are queued, so they run in the modal loop after this callback returns.
  OnFirstWait([](HWND modal) {
    const HWND paper = GetDlgItem(modal, IDC_PAPER);
    EXPECT_EQ(GetFocus(), paper);
    PostMessageW(paper, WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(paper, WM_KEYDOWN, VK_RETURN, 0);
  });
  Log().Take();
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_SMALL), nullptr, LoggingDialogProc, 0), IDOK);
  const auto log = Log().Take();
  // Tab moved the focus from the combo box to the next tab stop, the edit, and Return pressed the
  // default button, which ended the dialog with IDOK.
  EXPECT_NE(std::find(log.begin(), log.end(), "WM_COMMAND 1001 EN_SETFOCUS"), log.end());  // Tab went to the edit
  EXPECT_NE(std::find(log.begin(), log.end(), "WM_COMMAND 1 BN_CLICKED"), log.end());
}

}  // namespace
}  // namespace zktest
