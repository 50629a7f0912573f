// The messages a dialog procedure receives, in order, for the things a person does to a
// small dialog: the sequences the driver's pages are written against.
#include "user_test_support.h"

namespace zktest {
namespace {

struct Stage {
  const char* name;
  std::function<void(HWND)> act;
};

INT_PTR CALLBACK SmallDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    for (const char16_t* paper : {u"A4", u"Letter", u"Legal"})
      SendDlgItemMessageW(dialog, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
    SendDlgItemMessageW(dialog, IDC_PAPER, CB_SETCURSEL, 0, 0);
  }
  return LoggingDialogProc(dialog, message, wParam, lParam);
}

// Runs the stages one per wait of the modal loop, each announced in the log.
void RunStages(std::vector<Stage> stages) {
  auto next = std::make_shared<size_t>(0);
  auto all = std::make_shared<std::vector<Stage>>(std::move(stages));
  zk::ui::SetUserHandler([next, all](HWND modal) {
    if (*next >= all->size()) return false;
    const Stage& stage = (*all)[(*next)++];
    Log().lines.push_back(std::string("-- ") + stage.name);
    stage.act(modal);
    return true;
  });
}

class SequenceTest : public UserTest {
 protected:
  INT_PTR Run() {
    Log().Take();
    return DialogBoxParamW(module_, MAKEINTRESOURCEW(IDD_SMALL), nullptr, SmallDialogProc, 0);
  }
};

TEST_F(SequenceTest, InitSelectTypeClickAndOk) {
  RunStages({
      {"user picks Letter", [](HWND d) { zk::ui::Select(GetDlgItem(d, IDC_PAPER), 1); }},
      {"code selects Legal", [](HWND d) { SendDlgItemMessageW(d, IDC_PAPER, CB_SETCURSEL, 2, 0); }},
      {"user types 12", [](HWND d) { zk::ui::Type(GetDlgItem(d, IDC_NAME), u"12"); }},
      {"user clicks Collate", [](HWND d) { zk::ui::Click(GetDlgItem(d, IDC_COLLATE)); }},
      {"user presses OK", [](HWND d) { zk::ui::Press(d, IDOK); }},
  });
  EXPECT_EQ(Run(), IDOK);
  const std::vector<std::string> expected = {
      "WM_SETFONT",
      "WM_INITDIALOG",
      "WM_COMMAND 1003 CBN_SETFOCUS",  // WM_INITDIALOG answered TRUE: focus to the first tab stop
      "WM_SHOWWINDOW 1",
      "-- user picks Letter",
      "WM_COMMAND 1003 CBN_DROPDOWN",
      "WM_COMMAND 1003 CBN_SELENDOK",
      "WM_COMMAND 1003 CBN_CLOSEUP",
      "WM_COMMAND 1003 CBN_SELCHANGE",
      "-- code selects Legal",  // CB_SETCURSEL notifies nobody
      "-- user types 12",
      "WM_COMMAND 1003 CBN_KILLFOCUS",
      "WM_COMMAND 1001 EN_SETFOCUS",
      "WM_COMMAND 1001 EN_UPDATE",
      "WM_COMMAND 1001 EN_CHANGE",
      "WM_COMMAND 1001 EN_UPDATE",
      "WM_COMMAND 1001 EN_CHANGE",
      "-- user clicks Collate",
      "WM_COMMAND 1001 EN_KILLFOCUS",
      "WM_COMMAND 1005 BN_CLICKED",  // the box is already checked when this arrives
      "-- user presses OK",
      "WM_COMMAND 1 BN_CLICKED",
      "WM_SHOWWINDOW 0",
      "WM_DESTROY",
      "WM_NCDESTROY",
  };
  EXPECT_EQ(Log().Take(), expected);
}

// Cancel by its button, by Escape and by closing the window all reach the procedure as
// IDCANCEL; a click moves the focus first, the others take it away when the dialog hides.
TEST_F(SequenceTest, CancelEscapeAndCloseArriveAsIdCancel) {
  struct Row {
    const char* name;
    std::function<void(HWND)> act;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      {"button", [](HWND d) { zk::ui::Press(d, IDCANCEL); },
       {"WM_COMMAND 1003 CBN_KILLFOCUS", "WM_COMMAND 2 BN_CLICKED", "WM_SHOWWINDOW 0", "WM_DESTROY", "WM_NCDESTROY"}},
      {"escape", [](HWND) { PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); },
       {"WM_COMMAND 2 BN_CLICKED", "WM_SHOWWINDOW 0", "WM_COMMAND 1003 CBN_KILLFOCUS", "WM_DESTROY", "WM_NCDESTROY"}},
      {"close", [](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); },
       {"WM_CLOSE", "WM_COMMAND 2 BN_CLICKED", "WM_SHOWWINDOW 0", "WM_COMMAND 1003 CBN_KILLFOCUS", "WM_DESTROY",
        "WM_NCDESTROY"}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    RunStages({{rows[i].name, rows[i].act}});
    EXPECT_EQ(Run(), IDCANCEL) << "row " << i;
    const auto log = Log().Take();
    const auto at = std::find(log.begin(), log.end(), std::string("-- ") + rows[i].name);
    ASSERT_NE(at, log.end()) << "row " << i;
    EXPECT_EQ(std::vector<std::string>(at + 1, log.end()), rows[i].expected) << "row " << i;
  }
}

}  // namespace
}  // namespace zktest
