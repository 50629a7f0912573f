// Property sheets run through the common property-sheet UI, as the spooler runs the
// driver's: the reasons the module's callback sees, the notifications its pages get
// around page switches, Apply, OK and Cancel, and the pages' release callbacks.
#include <cstdlib>
#include <filesystem>

#include "user_test_support.h"

namespace zktest {
namespace {

// What the pages answer; set by each test.
struct Behaviour {
  // Only page A refuses, so leaving the first page is blocked while a later page can still be
  // left.
  bool refuseToLeave = false;      // PSN_KILLACTIVE answers TRUE on the first page
  // Only page A returns this to PSN_APPLY; page B always answers PSNRET_NOERROR.
  LRESULT applyAnswer = PSNRET_NOERROR;
  bool refuseCancel = false;       // PSN_QUERYCANCEL answers TRUE
};
// The page and module callbacks take no test context, so they read this global. SetUp resets it
// before each test.
Behaviour gBehaviour;

// WM_INITDIALOG stores the page's letter from its PROPSHEETPAGEW lParam. Messages before that,
// such as WM_SETFONT, log '?'. Clicking Collate marks the page changed. Notifications answer
// through DWLP_MSGRESULT and return TRUE; other messages return FALSE.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
  const auto name = static_cast<char>(GetWindowLongPtrW(page, DWLP_USER));
  Log().Add(message, wParam, lParam, std::string(1, name ? name : '?') + " ");
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_COLLATE) {
    PropSheet_Changed(GetParent(page), page);
    return TRUE;
  }
  if (message != WM_NOTIFY) return FALSE;
  LRESULT answer = 0;
  switch (reinterpret_cast<NMHDR*>(lParam)->code) {
    case PSN_KILLACTIVE: answer = gBehaviour.refuseToLeave && name == 'A'; break;
    case PSN_APPLY: answer = name == 'A' ? gBehaviour.applyAnswer : PSNRET_NOERROR; break;
    case PSN_QUERYCANCEL: answer = gBehaviour.refuseCancel; break;
    default: break;
  }
  SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
  return TRUE;
}

// The callback logs every call and returns 1, which lets PSPCB_CREATE go ahead.
UINT CALLBACK PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  const char name = static_cast<char>(page->lParam);
  const char* what = message == PSPCB_ADDREF ? "addref" : message == PSPCB_CREATE ? "create" : "release";
  Log().lines.push_back(std::string(1, name) + " callback " + what);
  return 1;
}

// The module callback builds its pages with no fixture at hand, so SetUp stores the module here.
HMODULE gModule = nullptr;

// Only B uses PSP_USETITLE, which takes its tab text from the string resource. The letter rides in
// lParam so PageProc and PageCallback can name the page.
HPROPSHEETPAGE MakePage(int templateId, char name, bool useTitle) {
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_USECALLBACK | PSP_HASHELP | (useTitle ? PSP_USETITLE : 0);
  page.hInstance = gModule;
  page.pszTemplate = MAKEINTRESOURCEW(templateId);
  page.pszTitle = MAKEINTRESOURCEW(IDS_OPTIONS_TITLE);
  page.pfnDlgProc = PageProc;
  page.lParam = name;
  page.pfnCallback = PageCallback;
  return CreatePropertySheetPageW(&page);
}

// A printer interface module's callback: two pages, a title, and its result reported
// when the sheet goes.
LONG CALLBACK ModuleCallback(PROPSHEETUI_INFO* info, LPARAM param) {
  // The names are indexed by info->Reason in this order. A reason outside the four would read past
  // the table.
  const char* reasons[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT"};
  std::string line = std::string("module ") + reasons[info->Reason];
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      // At INIT, param is the value given to CommonPropertySheetUIW.
      EXPECT_EQ(param, 0x77);
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                            reinterpret_cast<LPARAM>(MakePage(IDD_PAGE_SETUP, 'A', false)), 0);
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                            reinterpret_cast<LPARAM>(MakePage(IDD_PAGE_OPTIONS, 'B', true)), 0);
      // Data set here must survive until DESTROY, where it is checked.
      info->UserData = 0x51;
      break;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(param);
      header->Flags = PSUIHDRF_PROPTITLE;
      header->pTitle = const_cast<LPWSTR>(u"Printer");
      break;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      line += reinterpret_cast<SETRESULT_INFO*>(param)->Result == CPSUI_OK ? " ok" : " cancel";
      break;
    case PROPSHEETUI_REASON_DESTROY:
      EXPECT_EQ(info->UserData, 0x51u);
      // Reporting the result here calls this callback again with SET_RESULT. That call pushes its
      // line before this DESTROY line, which is logged only after the switch. This is why
      // "SET_RESULT" precedes "DESTROY" in the logs.
      info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_SET_RESULT, 0, param ? CPSUI_OK : CPSUI_CANCEL);
      break;
    default: break;
  }
  Log().lines.push_back(line);
  return 1;
}

class SheetTest : public UserTest {
 protected:
  // The globals are reset and the log emptied, so no earlier test leaks into this one.
  void SetUp() override {
    UserTest::SetUp();
    gModule = module_;
    gBehaviour = Behaviour{};
    Log().Take();
  }
  // Runs the sheet with the script; answers the result the module reported.
  DWORD Run(const std::string& script) {
    Script(script);
    // The filler shows a result the module never reported.
    DWORD result = 0xCCCCCCCC;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, ModuleCallback, 0x77, &result), 1);
    EXPECT_TRUE(zk::ui::ScriptFinished()) << zk::ui::ScriptError();
    return result;
  }
  // The log from the line starting with `from` up to (not with) the line `to`.
  static std::vector<std::string> Between(const std::vector<std::string>& log, const std::string& from, const std::string& to) {
    auto a = std::find(log.begin(), log.end(), from);
    auto b = std::find(a, log.end(), to);
    return std::vector<std::string>(a, b);
  }
};

TEST_F(SheetTest, FirstShowSwitchApplyAndOk) {
  // The script clicks Collate on page A, switches to page B, then presses Apply and OK.
  EXPECT_EQ(Run("expect \"Printer Properties\"\nclick 1005\npage 1\npress apply\npress ok\n"), static_cast<DWORD>(CPSUI_OK));
  const auto log = Log().Take();
  const std::vector<std::string> expected = {
      "A callback addref",
      "B callback addref",
      "module INIT",  // logged when the module's INIT returns
      "module GET_INFO_HEADER",
      "A callback create",  // the first page only: the other is made when first shown
      "? WM_SETFONT",  // before WM_INITDIALOG tells the page who it is
      "A WM_INITDIALOG",
      "A WM_NOTIFY PSN_SETACTIVE",
      "A WM_SHOWWINDOW 1",
      "A WM_CHILDACTIVATE",
      "A WM_COMMAND 1005 BN_CLICKED",  // the click marks page A changed: Apply is enabled
      "A WM_NOTIFY PSN_KILLACTIVE",
      "B callback create",
      "? WM_SETFONT",
      "B WM_INITDIALOG",
      "B WM_NOTIFY PSN_SETACTIVE",
      "B WM_SHOWWINDOW 1",
      "B WM_CHILDACTIVATE",
      "A WM_SHOWWINDOW 0",
      "B WM_NOTIFY PSN_KILLACTIVE",  // Apply
      "A WM_NOTIFY PSN_APPLY",
      "B WM_NOTIFY PSN_APPLY",
      "B WM_NOTIFY PSN_SETACTIVE",
      "B WM_NOTIFY PSN_KILLACTIVE",  // OK
      "A WM_NOTIFY PSN_APPLY",
      "B WM_NOTIFY PSN_APPLY",
      "A WM_DESTROY",
      "A WM_NCDESTROY",
      "B WM_DESTROY",
      "B WM_NCDESTROY",
      "A callback release",
      "B callback release",
      "module SET_RESULT ok",
      "module DESTROY",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(SheetTest, CancelAsksTheCurrentPageThenResetsTheCreatedOnes) {
  // Cancel on page A asks A with PSN_QUERYCANCEL, then resets only the pages that were created. B
  // is still released because it was added.
  EXPECT_EQ(Run("press cancel\n"), static_cast<DWORD>(CPSUI_CANCEL));
  const auto log = Log().Take();
  EXPECT_EQ(Between(log, "A WM_NOTIFY PSN_QUERYCANCEL", "A WM_DESTROY"),
            (std::vector<std::string>{"A WM_NOTIFY PSN_QUERYCANCEL", "A WM_NOTIFY PSN_RESET"}));  // B was never made
  EXPECT_NE(std::find(log.begin(), log.end(), "B callback release"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "module SET_RESULT cancel"), log.end());

  gBehaviour.refuseCancel = true;
  // The refused cancel leaves the sheet open. It is asked again when it is cancelled for lack of
  // steps, so PSN_RESET never follows a refusal.
  Run("press cancel\n");  // refused; the script then runs out and the sheet is cancelled again
  const auto refused = Log().Take();
  EXPECT_GE(std::count(refused.begin(), refused.end(), "A WM_NOTIFY PSN_QUERYCANCEL"), 2);
  EXPECT_EQ(std::count(refused.begin(), refused.end(), "A WM_NOTIFY PSN_RESET"), 0);
}

TEST_F(SheetTest, APageThatRefusesToLeaveKeepsIt) {
  // Page A answers TRUE to PSN_KILLACTIVE, so the switch to page 1 fails, and page B is never
  // created or initialised.
  gBehaviour.refuseToLeave = true;
  Script("page 1\n");
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, ModuleCallback, 0x77, &result);
  EXPECT_EQ(zk::ui::ScriptError(), "line 1: page 1 cannot be shown");
  const auto log = Log().Take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "B WM_INITDIALOG"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B callback create"), 0);
}

TEST_F(SheetTest, AnInvalidApplyKeepsTheSheetOpen) {
  // The invalid answer stops OK from closing the sheet, so the script can still check the title
  // and press Help. Help reaches page A as PSN_HELP (PSP_HASHELP), and the sheet ends cancelled.
  gBehaviour.applyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
  SheetTest::Script("press ok\nexpect \"Printer Properties\"\npress help\n");
  DWORD result = 0;
  CommonPropertySheetUIW(nullptr, ModuleCallback, 0x77, &result);
  EXPECT_TRUE(zk::ui::ScriptFinished()) << zk::ui::ScriptError();
  const auto log = Log().Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "A WM_NOTIFY PSN_HELP"), log.end());
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
}

TEST_F(SheetTest, ApplyFollowsPsmChanged) {
  // This runs at the first modal wait. Apply starts disabled and follows PSM_CHANGED and
  // PSM_UNCHANGED for the current page. Entry 1 of the control tree is the tab strip.
  OnFirstWait([this](HWND sheet) {
    const HWND apply = GetDlgItem(sheet, IDC_PROPSHEET_APPLY);
    EXPECT_FALSE(IsWindowEnabled(apply));
    const HWND page = PropSheet_GetCurrentPageHwnd(sheet);
    PropSheet_Changed(sheet, page);
    EXPECT_TRUE(IsWindowEnabled(apply));
    PropSheet_UnChanged(sheet, page);
    EXPECT_FALSE(IsWindowEnabled(apply));
    const auto tree = zk::ui::ControlTree(sheet);
    EXPECT_EQ(tree[1].text, u"[Setup] | Job options");  // the tab strip: B's title comes from its string
    const std::string path = root_.path() + "/sheet.png";
    EXPECT_TRUE(zk::ui::SavePng(sheet, path));
    // ZK_KEEP_PICTURES, when set, names a directory that gets a copy of the picture.
    if (const char* keep = std::getenv("ZK_KEEP_PICTURES"))
      std::filesystem::copy_file(path, std::string(keep) + "/sheet.png", std::filesystem::copy_options::overwrite_existing);
    // Pressing OK through the sheet message ends the modal loop with the result CPSUI_OK.
    EXPECT_EQ(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0), TRUE);
  });
  DWORD result = 0;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, ModuleCallback, 0x77, &result), 1);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
}

TEST_F(SheetTest, AModuleWithoutPagesFails) {
  // This module adds no pages. The sheet fails with ERR_CPSUI_GETLASTERROR and result
  // CPSUI_CANCEL, and the callback sees only INIT (0) and DESTROY (2).
  auto none = [](PROPSHEETUI_INFO* info, LPARAM) -> LONG {
    Log().lines.push_back("reason " + std::to_string(info->Reason));
    return 1;
  };
  DWORD result = 0xCC;
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, none, 0, &result), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"reason 0", "reason 2"}));
  // Null arguments make both page calls fail.
  EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
  EXPECT_FALSE(DestroyPropertySheetPage(nullptr));
}

// A page may carry its own data after PROPSHEETPAGEW (dwSize says how much): the copy
// the sheet keeps, which WM_INITDIALOG receives, carries it too.
struct ExtendedPage {
  // The page must come first, so a pointer to it is also a pointer to the whole ExtendedPage.
  PROPSHEETPAGEW page;
  int extra;
};

INT_PTR CALLBACK ExtendedPageProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  // lParam is the sheet's own copy of the page, and the cast reads the trailing field from that
  // copy.
  if (message == WM_INITDIALOG) Log().lines.push_back("extra " + std::to_string(reinterpret_cast<ExtendedPage*>(lParam)->extra));
  return FALSE;
}

TEST_F(SheetTest, PagesKeepWhatTheyCarryAfterTheirDescription) {
  ExtendedPage pages[2] = {};
  for (int i = 0; i < 2; ++i) {
    // Setting dwSize to the whole struct makes the copy include `extra`, and the array's stride
    // matches dwSize.
    pages[i].page.dwSize = sizeof(ExtendedPage);
    pages[i].page.hInstance = module_;
    pages[i].page.pszTemplate = MAKEINTRESOURCEW(i == 0 ? IDD_PAGE_SETUP : IDD_PAGE_OPTIONS);
    pages[i].page.pfnDlgProc = ExtendedPageProc;
    pages[i].extra = 40 + i;
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
  header.pszCaption = u"Direct";
  header.nPages = 2;
  // Starting at page 1 initialises it first ("extra 41"). The script then shows page 0 ("extra
  // 40").
  header.nStartPage = 1;
  header.ppsp = &pages[0].page;
  Script("expect \"Direct\"\npage 0\npress ok\n");
  EXPECT_EQ(PropertySheetW(&header), 1);
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"extra 41", "extra 40"}));
  header.nPages = 0;
  // With no pages, PropertySheetW returns -1.
  EXPECT_EQ(PropertySheetW(&header), -1);
}

}  // namespace
}  // namespace zktest
