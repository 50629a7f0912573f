// Scripts: the format, nested modal dialogs, and the answers they give message boxes,
// common dialogs and what is recorded.
#include "htmlhelp.h"
#include "user_test_support.h"

namespace zktest {
namespace {

class ScriptTest : public UserTest {};

TEST_F(ScriptTest, BadScriptsAreRefusedWithTheLineAndReason) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"frobnicate 3", "line 1: unknown step 'frobnicate'"},
      {"# fine\nclick", "line 2: expected a control id at the end of the line"},
      {"type 1001 hello", "line 1: expected the text to type in double quotes but found 'hello'"},
      {"type 1001 \"open", "line 1: text without its closing quote"},
      {"press maybe", "line 1: expected a button but found 'maybe'"},
      {"answer color 1 2 300", "line 1: colour values are 0 to 255, not 300"},
      {"answer font \"Arial\" 10 wide", "line 1: expected bold or italic but found 'wide'"},
      {"click 5 6", "line 1: unexpected '6'"},
      {"key 5 sideways", "line 1: expected a key name but found 'sideways'"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::string error = "untouched";
    EXPECT_FALSE(zk::ui::LoadScript(rows[i].text, &error)) << "row " << i;
    EXPECT_EQ(error, rows[i].error) << "row " << i;
  }
  std::string error;
  // A valid script can contain doubled quotes inside quoted text, a trailing comment and CRLF line
  // endings.
  EXPECT_TRUE(zk::ui::LoadScript("select 1003 \"A \"\"quoted\"\" name\"  # comment\r\nanswer font \"Arial\" 10 bold italic\n",
                                 &error))
      << error;
}

// The outer dialog opens the inner one from its "More..." button; the script's steps
// go to whichever dialog waits.
INT_PTR CALLBACK NestingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // This one counter is shared by every nested call of this procedure. It gives each dialog its
  // nesting level: 0 for the outer dialog, 1 and 2 for the inner ones.
  static int depth = 0;
  Log().Add(message, wParam, lParam, std::to_string(depth) + " ");
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_MORE && HIWORD(wParam) == BN_CLICKED) {
    ++depth;
    // This call blocks until the inner dialog ends. Its result (IDOK 1 or IDCANCEL 2) then
    // replaces whatever was typed in this dialog's name field.
    const INT_PTR inner = DialogBoxParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)),
                                          MAKEINTRESOURCEW(IDD_NESTED), dialog, NestingProc, 0);
    --depth;
    SetDlgItemInt(dialog, IDC_NAME, static_cast<UINT>(inner), FALSE);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    WCHAR text[32] = {};
    GetDlgItemTextW(dialog, IDC_NAME, text, 32);
    // Each char16_t is narrowed to a char, which is enough for the digits the test expects.
    Log().lines.push_back(std::to_string(depth) + " closes with name " + std::string(text, text + std::char_traits<char16_t>::length(text)));
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  // Returning TRUE only for WM_INITDIALOG keeps the default focus; every other message is left
  // unhandled.
  return message == WM_INITDIALOG;
}

// The script runs three levels deep. The texts typed are never seen, because each inner result
// overwrites them: "outer" becomes 1 and "inner" becomes 2.
TEST_F(ScriptTest, NestedModalDialogsTakeTheirStepsInTurn) {
  Script(R"(expect "Nested"
type 1001 "outer"
click 1015
expect "Nested"
type 1001 "inner"
click 1015
press cancel
press ok
press ok
)");
  // The log is emptied so only this run's lines are inspected.
  Log().Take();
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_NESTED), nullptr, NestingProc, 0), IDOK);
  EXPECT_TRUE(zk::ui::ScriptFinished()) << zk::ui::ScriptError();
  std::vector<std::string> closes;
  for (const std::string& line : Log().Take())
    if (line.find("closes") != std::string::npos) closes.push_back(line);
  // The innermost was cancelled (its id 2 lands in the middle one's name field), the
  // middle one said OK (1 in the outer one's field), then the outer one.
  EXPECT_EQ(closes, (std::vector<std::string>{"2 closes with name ", "1 closes with name 2", "0 closes with name 1"}));
}

// Each row names a step that cannot run. The dialog then ends with IDCANCEL, and ScriptError holds
// the reason.
TEST_F(ScriptTest, AStepThatCannotRunStopsTheScriptAndCancels) {
  struct Row {
    const char* script;
    const char* error;
  };
  const Row rows[] = {
      {"click 4242\npress ok\n", "line 1: no visible control 4242"},
      {"expect \"Other\"\n", "line 1: expected \"Other\" but \"Small\" is open"},
      {"answer yes\n", "line 1: an answer, but no message box or common dialog is open"},
      {"select 1003 5\n", "line 1: the control does not take this step"},
      {"press 1234\n", "line 1: button 1234 cannot be pressed"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Script(rows[i].script);
    EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_SMALL), nullptr, LoggingDialogProc, 0), IDCANCEL) << "row " << i;
    EXPECT_EQ(zk::ui::ScriptError(), rows[i].error) << "row " << i;
    // The recorded calls are cleared so the next row starts empty.
    zk::ui::TakeRecord();
  }
}

// The Collate box (1005) is disabled before the script's first step can reach it.
INT_PTR CALLBACK DisablingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) EnableWindow(GetDlgItem(dialog, IDC_COLLATE), FALSE);
  return LoggingDialogProc(dialog, message, wParam, lParam);
}

TEST_F(ScriptTest, ADisabledControlCannotBeUsed) {
  Script("check 1005\n");
  EXPECT_EQ(DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_SMALL), nullptr, DisablingProc, 0), IDCANCEL);
  EXPECT_EQ(zk::ui::ScriptError(), "line 1: control 1005 is disabled");
}

// The record shows the type in hex: 0x24 is MB_YESNO | MB_ICONQUESTION, and 0x103 is
// MB_YESNOCANCEL | MB_DEFBUTTON2. With no answer left, the default button is taken and marked
// "(default)". This is why the third row gives No.
TEST_F(ScriptTest, MessageBoxesTakeTheNextAnswer) {
  struct Row {
    UINT type;
    const char* script;
    int answer;
    const char* record;
  };
  const Row rows[] = {
      {MB_YESNO | MB_ICONQUESTION, "answer no", IDNO, "MessageBox \"Title\" \"Text\" 0x24 -> IDNO"},
      {MB_OK, "answer cancel", IDOK, "MessageBox \"Title\" \"Text\" 0x0 -> IDOK"},  // Escape on OK alone
      {MB_YESNOCANCEL | MB_DEFBUTTON2, "", IDNO, "MessageBox \"Title\" \"Text\" 0x103 -> IDNO (default)"},
      {MB_OKCANCEL, "answer retry", IDOK, "MessageBox \"Title\" \"Text\" 0x1 -> IDOK (default)"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Script(rows[i].script);
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Title", rows[i].type), rows[i].answer) << "row " << i;
    const auto record = zk::ui::TakeRecord();
    ASSERT_FALSE(record.empty()) << "row " << i;
    EXPECT_EQ(record.back(), rows[i].record) << "row " << i;
  }
  // The fourth row's "retry" matches no OK/Cancel button. The box falls back to its default, and
  // the mismatch stays as the script error checked after the loop.
  EXPECT_EQ(zk::ui::ScriptError(), "line 1: the message box \"Title\" has no such button");
  SetLastError(0xDEADBEEF);
  // A button-set value of 7 is refused: the call returns 0 and sets a specific last error.
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", 7), 0);
  EXPECT_EQ(GetLastError(), 1581u);
}

// The answers are used in order, one per common-dialog call.
TEST_F(ScriptTest, CommonDialogsAreFilledFromAnswers) {
  Script(R"(answer color 255 128 0
answer font "Arial" 12 bold
answer file "C:\out\job"
answer file "C:\data\in.prn"
answer cancel
answer file "C:\a\very-long-name.prn"
)");
  CHOOSECOLORW colour{};
  colour.lStructSize = sizeof colour;
  ASSERT_TRUE(ChooseColorW(&colour));
  EXPECT_EQ(colour.rgbResult, RGB(255, 128, 0));

  LOGFONTW font;
  // The 0xCC fill shows any field the dialog fails to write.
  std::memset(&font, 0xCC, sizeof font);
  CHOOSEFONTW choose{};
  choose.lStructSize = sizeof choose;
  choose.lpLogFont = &font;
  ASSERT_TRUE(ChooseFontW(&choose));
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
  EXPECT_EQ(font.lfWeight, 700);
  // 12 points at 96 pixels per inch gives 12 * 96 / 72 = 16 pixels, stored as a negative character
  // height. iPointSize is in tenths of a point.
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(choose.iPointSize, 120);

  WCHAR file[MAX_PATH];
  std::memset(file, 0xCC, sizeof file);
  OPENFILENAMEW save{};
  save.lStructSize = sizeof save;
  save.lpstrFile = file;
  save.nMaxFile = MAX_PATH;
  // The answer "C:\out\job" has no extension, so "prn" is appended. The file name starts at offset
  // 7 ("C:\out\" is 7 characters), and the extension starts at 11, after "job.".
  save.lpstrDefExt = u"prn";
  ASSERT_TRUE(GetSaveFileNameW(&save));
  EXPECT_EQ(std::u16string(file), u"C:\\out\\job.prn");
  EXPECT_EQ(save.nFileOffset, 7);
  EXPECT_EQ(save.nFileExtension, 11);

  // The copy keeps pointing at the same file buffer, so later answers land in `file`.
  OPENFILENAMEW open = save;
  ASSERT_TRUE(GetOpenFileNameW(&open));
  EXPECT_EQ(std::u16string(file), u"C:\\data\\in.prn");
  EXPECT_FALSE(GetOpenFileNameW(&open));  // cancelled
  // A cancel returns FALSE with extended error 0, which tells it apart from a failure.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  open.nMaxFile = 8;
  // 8 characters cannot hold "C:\a\very-long-name.prn", so this answer fails with
  // FNERR_BUFFERTOOSMALL.
  EXPECT_FALSE(GetOpenFileNameW(&open));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_FALSE(GetOpenFileNameW(&open));  // no answers left: cancelled
  colour.lStructSize = 3;
  // A bad lStructSize fails before any dialog runs. It adds no record line, which is why the last
  // record is still the open dialog.
  EXPECT_FALSE(ChooseColorW(&colour));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  const auto record = zk::ui::TakeRecord();
  // A COLORREF stores red in its lowest byte, so RGB(255, 128, 0) reads as 0x0080FF.
  EXPECT_EQ(record.front(), "colour dialog -> 0x0080FF");
  EXPECT_EQ(record.back(), "open dialog -> cancel (no answer)");
}

// ShellExecute reports success with a value above 32. The failing call with no file gives
// SE_ERR_FNF and is not recorded. The record shows a null verb as "(default)", SW_SHOWNORMAL as 1,
// and the help and beep codes in hex.
TEST_F(ScriptTest, HelpAndShellCallsAreRecordedNotRun) {
  EXPECT_GT(reinterpret_cast<ULONG_PTR>(ShellExecuteW(nullptr, nullptr, u"http://example.invalid/", nullptr, nullptr, SW_SHOWNORMAL)), 32u);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(ShellExecuteW(nullptr, u"open", nullptr, nullptr, nullptr, 0)), static_cast<ULONG_PTR>(SE_ERR_FNF));
  EXPECT_NE(HtmlHelpW(nullptr, u"C:\\help\\HELIMARK.chm>popup", HH_HELP_CONTEXT, 5030), nullptr);
  EXPECT_TRUE(WinHelpW(nullptr, u"drv.hlp", HELP_CONTEXTPOPUP, 7));
  MessageBeep(MB_ICONWARNING);
  EXPECT_EQ(zk::ui::TakeRecord(), (std::vector<std::string>{
                                      "ShellExecute (default) \"http://example.invalid/\" \"\" 1",
                                      "HtmlHelp \"C:\\help\\HELIMARK.chm>popup\" 0xF 5030",
                                      "WinHelp \"drv.hlp\" 0x8 7",
                                      "MessageBeep 0x30",
                                  }));
}

}  // namespace
}  // namespace zktest
