// List boxes and drop-down-list combo boxes: items, selection by the user and by code,
// and owner-drawn items.
#include "user_test_support.h"

namespace zktest {
namespace {

using ListTest = ControlTest;

// Sends the add message once per string, in order; the indexes the control returns are ignored.
void Fill(HWND control, UINT add, std::initializer_list<const char16_t*> items) {
  for (const char16_t* item : items) SendMessageW(control, add, 0, reinterpret_cast<LPARAM>(item));
}

TEST_F(ListTest, ComboSelectionByTheUserAndByCode) {
  const HWND combo = Item(IDC_PAPER);
  Fill(combo, CB_ADDSTRING, {u"A4", u"Letter", u"Legal"});
  struct Row {
    const char* what;
    std::function<LRESULT()> act;
    LRESULT answer;
    int selected;
    std::vector<std::string> log;
  };
  // Selecting from code never notifies. A user pick sends CBN_SETFOCUS only the first time, while
  // the combo does not yet have focus, and repeats the rest even when the item is already
  // selected. CB_SELECTSTRING from -1 finds the first case-insensitive prefix match, "Letter" at
  // 1. Index -1 clears the selection yet answers CB_ERR. An out-of-range pick answers FALSE and
  // changes nothing, and Home at the top notifies nothing.
  const std::vector<Row> rows = {
      {"CB_SETCURSEL 1", [&] { return SendMessageW(combo, CB_SETCURSEL, 1, 0); }, 1, 1, {}},
      {"CB_SETCURSEL 7", [&] { return SendMessageW(combo, CB_SETCURSEL, 7, 0); }, CB_ERR, -1, {}},
      {"CB_SELECTSTRING le", [&] { return SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"le")); }, 1, 1, {}},
      {"CB_SETCURSEL -1", [&] { return SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); }, CB_ERR, -1, {}},
      {"user picks 2", [&] { return static_cast<LRESULT>(zk::ui::Select(combo, 2)); }, TRUE, 2,
       {"WM_COMMAND 1003 CBN_SETFOCUS", "WM_COMMAND 1003 CBN_DROPDOWN", "WM_COMMAND 1003 CBN_SELENDOK",
        "WM_COMMAND 1003 CBN_CLOSEUP", "WM_COMMAND 1003 CBN_SELCHANGE"}},
      {"user picks 2 again", [&] { return static_cast<LRESULT>(zk::ui::Select(combo, 2)); }, TRUE, 2,
       {"WM_COMMAND 1003 CBN_DROPDOWN", "WM_COMMAND 1003 CBN_SELENDOK", "WM_COMMAND 1003 CBN_CLOSEUP",
        "WM_COMMAND 1003 CBN_SELCHANGE"}},
      {"user picks 9", [&] { return static_cast<LRESULT>(zk::ui::Select(combo, 9)); }, FALSE, 2, {}},
      {"Up key", [&] { return static_cast<LRESULT>(zk::ui::PressKey(combo, VK_UP)); }, TRUE, 1,
       {"WM_COMMAND 1003 CBN_SELCHANGE"}},
      {"Home key at the top", [&] { SendMessageW(combo, CB_SETCURSEL, 0, 0); return static_cast<LRESULT>(zk::ui::PressKey(combo, VK_HOME)); },
       TRUE, 0, {}},
      {"user picks Legal", [&] { return static_cast<LRESULT>(zk::ui::SelectText(combo, u"legal")); }, TRUE, 2,
       {"WM_COMMAND 1003 CBN_DROPDOWN", "WM_COMMAND 1003 CBN_SELENDOK", "WM_COMMAND 1003 CBN_CLOSEUP",
        "WM_COMMAND 1003 CBN_SELCHANGE"}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    // Empties the log so each row sees only what its own action caused.
    Log().Take();
    EXPECT_EQ(rows[i].act(), rows[i].answer) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), rows[i].selected) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(Log().Take(), rows[i].log) << "row " << i << " " << rows[i].what;
  }
  WCHAR text[16];
  std::memset(text, 0xCC, sizeof text);
  // Returns 5, the length of "Legal", the item selected last.
  EXPECT_EQ(GetWindowTextW(combo, text, 16), 5);  // the window text is the selected item's
  EXPECT_EQ(std::u16string(text), u"Legal");
}

TEST_F(ListTest, ItemsSortFindAndDelete) {
  const HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 90,
                                     80, dialog_, reinterpret_cast<HMENU>(800), module_, nullptr);
  Fill(combo, CB_ADDSTRING, {u"legal", u"A4", u"Letter"});
  struct Row {
    UINT message;
    WPARAM wParam;
    const char16_t* text;
    LRESULT answer;
  };
  // After sorting, the list is A4, legal, Letter. CB_FINDSTRING searches from the item after
  // wParam and wraps, so start 2 wraps round to 1. CB_FINDSTRINGEXACT ignores case but needs the
  // whole text, so "Let" fails.
  const Row rows[] = {
      {CB_FINDSTRING, static_cast<WPARAM>(-1), u"le", 1},    // sorted without case: A4, legal, Letter
      {CB_FINDSTRING, 1, u"le", 2},                          // searches after the start, wrapping
      {CB_FINDSTRING, 2, u"le", 1},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"LETTER", 2},
      {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"Let", CB_ERR},
      {CB_GETLBTEXTLEN, 0, nullptr, 2},
      {CB_GETLBTEXTLEN, 3, nullptr, CB_ERR},
      {CB_DELETESTRING, 0, nullptr, 2},  // answers the items left
      {CB_DELETESTRING, 5, nullptr, CB_ERR},
      {CB_GETCOUNT, 0, nullptr, 2},
  };
  // The rows run in order and change the list as they go: after the delete, only legal and Letter
  // remain.
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(SendMessageW(combo, rows[i].message, rows[i].wParam, reinterpret_cast<LPARAM>(rows[i].text)), rows[i].answer)
        << "row " << i;
  WCHAR buffer[16];
  std::memset(buffer, 0xCC, sizeof buffer);
  // With A4 deleted, item 0 is "legal", and the answer is its length.
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 5);
  EXPECT_EQ(std::u16string(buffer), u"legal");
  // Item 1 is now Letter; its data is stored and read back unchanged.
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 1, 264), TRUE);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 264);
  // An index past the two items answers CB_ERR.
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 9, 0), CB_ERR);
}

// Owner-drawn combo boxes measure their items at creation, before the dialog's
// WM_INITDIALOG, and announce each deleted item.
TEST_F(ListTest, OwnerDrawnComboMeasuresAtCreationAndAnnouncesDeletes) {
  // A second IDD_ALL dialog is made here, so its creation messages can be seen in a cleared log.
  Log().Take();
  const HWND dialog = CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_ALL), nullptr, LoggingDialogProc, 0);
  const auto log = Log().Take();
  const auto measure = std::find(log.begin(), log.end(), "WM_MEASUREITEM");
  const auto init = std::find(log.begin(), log.end(), "WM_INITDIALOG");
  ASSERT_NE(measure, log.end());
  // Comparing iterators gives the order of the two messages in the log.
  EXPECT_LT(measure, init);
  EXPECT_EQ(std::count(log.begin(), log.end(), "WM_MEASUREITEM"), 2);  // the field (-1), then the items (0)

  const HWND tray = GetDlgItem(dialog, IDC_TRAY);
  SendMessageW(tray, CB_ADDSTRING, 0, 259);  // without CBS_HASSTRINGS the value is the item data
  SendMessageW(tray, CB_ADDSTRING, 0, 7);
  EXPECT_EQ(SendMessageW(tray, CB_GETITEMDATA, 0, 0), 259);
  // Without CBS_HASSTRINGS the search compares item data, so value 7 is found at index 1.
  EXPECT_EQ(SendMessageW(tray, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 7), 1);
  Log().Take();
  // Emptying the list sends one WM_DELETEITEM for each of the two items.
  SendMessageW(tray, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_DELETEITEM", "WM_DELETEITEM"}));
  DestroyWindow(dialog);
}

// The dialog's list (id 1009) has LBS_NOTIFY; the list made here (id 801) does not.
TEST_F(ListTest, ListBoxNotifiesOnlyWithLbsNotify) {
  const HWND notifying = Item(IDC_LIST);
  const HWND quiet = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE, 0, 0, 90, 80, dialog_,
                                     reinterpret_cast<HMENU>(801), module_, nullptr);
  for (const HWND list : {notifying, quiet}) Fill(list, LB_ADDSTRING, {u"one", u"two", u"three"});
  // Focus is given first, and its notifications are taken with the log, so the selections below
  // show only LBN_SELCHANGE.
  SetFocus(notifying);
  Log().Take();
  EXPECT_TRUE(zk::ui::Select(notifying, 1));
  EXPECT_TRUE(zk::ui::Select(notifying, 1));  // again: notifies again
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_COMMAND 1009 LBN_SELCHANGE", "WM_COMMAND 1009 LBN_SELCHANGE"}));
  EXPECT_TRUE(zk::ui::Select(quiet, 2));
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 2);
  // Picking in the quiet list moves the focus. Focus notifications appear for both lists, but the
  // quiet list sends no LBN_SELCHANGE.
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_COMMAND 1009 LBN_KILLFOCUS", "WM_COMMAND 801 LBN_SETFOCUS"}));

  EXPECT_EQ(SendMessageW(quiet, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // clears, yet answers LB_ERR
  EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(quiet, LB_SETCURSEL, 9, 0), LB_ERR);
  // A single-selection list answers LB_ERR to a count of selections.
  EXPECT_EQ(SendMessageW(quiet, LB_GETSELCOUNT, 0, 0), LB_ERR);  // single selection
  // None of these calls made from code notify the parent.
  EXPECT_TRUE(Log().Take().empty());
}

}  // namespace
}  // namespace zktest
