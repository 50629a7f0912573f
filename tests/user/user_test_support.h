// What the window-system tests share: a fresh root with the test dialogs loaded as a
// module, and a log of the messages a procedure receives, with readable names.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/fixture_files.h"
#include "fixtures/user/user_dialog_ids.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "commctrl.h"
#include "compstui.h"
#include "prsht.h"
#include "zk/ui.h"

namespace zktest {

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.WriteHostFile("drive/c/ui/USERDLG.DLL", ReadFixture(ZK_USER_RESOURCES));
    module_ = LoadLibraryW(u"C:\\ui\\USERDLG.DLL");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    zk::ui::Reset();
    if (module_) FreeLibrary(module_);
  }

  // Loads a script that must parse.
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(zk::ui::LoadScript(text, &error)) << error;
  }

  ScratchRoot root_;
  HMODULE module_ = nullptr;
};

// The messages worth comparing, by name; empty for the ones a sequence leaves out
// (painting, colours, sizes).
std::string MessageName(UINT message, WPARAM wParam, LPARAM lParam);

// A log shared by the procedures of one test.
struct MessageLog {
  std::vector<std::string> lines;
  bool on = true;

  void Add(UINT message, WPARAM wParam, LPARAM lParam, const std::string& prefix = "") {
    if (!on) return;
    const std::string name = MessageName(message, wParam, lParam);
    if (!name.empty()) lines.push_back(prefix + name);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
  }
};

// The log the test procedures below write to.
MessageLog& Log();

// A dialog procedure that logs everything and handles nothing but OK and Cancel
// (EndDialog with the button's id).
INT_PTR CALLBACK LoggingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs fn when the dialog first waits for the user, then lets the script go on.
void OnFirstWait(std::function<void(HWND)> fn);

// The dialog with every kind of control, modeless and shown, logging to Log(); the log starts
// empty.
class ControlTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    dialog_ = CreateDialogParamW(module_, MAKEINTRESOURCEW(IDD_ALL), nullptr, LoggingDialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    SetFocus(nullptr);  // so that the first action's log holds no focus change of the set-up
    Log().Take();
  }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  HWND dialog_ = nullptr;
};

}  // namespace zktest
