// Buttons: each kind's response to a click, to code and to the keyboard.
#include "user_test_support.h"

namespace zktest {
namespace {

using ButtonTest = ControlTest;

TEST_F(ButtonTest, ClicksChangeStatesAsEachKindDoes) {
  struct Row {
    DWORD style;
    // Exactly three entries per row, since the loop below indexes click 0 to 2.
    std::vector<UINT> statesAfterClicks;  // after the first, second and third click
  };
  const Row rows[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the owner sets the state
      {BS_RADIOBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
      {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HWND button = CreateWindowExW(0, u"Button", u"x", WS_CHILD | WS_VISIBLE | WS_GROUP | rows[i].style, 0, 0, 50, 14,
                                        dialog_, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(500 + i)), module_, nullptr);
    ASSERT_TRUE(button) << "row " << i;
    // Draining the log first leaves only the notifications from the three clicks.
    Log().Take();
    for (size_t click = 0; click < 3; ++click) {
      ASSERT_TRUE(zk::ui::Click(button)) << "row " << i;
      EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(rows[i].statesAfterClicks[click]))
          << "row " << i << " click " << click;
    }
    const std::string clicked = "WM_COMMAND " + std::to_string(500 + i) + " BN_CLICKED";
    // Every kind, including the ones whose state never changes, notifies its parent once per
    // click.
    EXPECT_EQ(Log().Take(), (std::vector<std::string>{clicked, clicked, clicked})) << "row " << i;
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, AutoRadioButtonsClearTheirGroupAndCodeNotifiesNobody) {
  // Setting the state from code sends no notification, so the log stays empty.
  CheckDlgButton(dialog_, IDC_PORTRAIT, BST_CHECKED);
  EXPECT_TRUE(Log().Take().empty());
  zk::ui::Click(Item(IDC_LANDSCAPE));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_PORTRAIT), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_LANDSCAPE), 1u);
  // Clicking an auto radio button clears the others in its group only.
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_COLLATE), 0u);  // outside the group
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_COMMAND 1008 BN_CLICKED"}));
  // BM_SETCHECK with BST_INDETERMINATE on a two-state box means checked.
  SendMessageW(Item(IDC_COLLATE), BM_SETCHECK, BST_INDETERMINATE, 0);
  // For a two-state box, the indeterminate value is read back as checked.
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_COLLATE), static_cast<UINT>(BST_CHECKED));
}

TEST_F(ButtonTest, SpaceClicksAndNotifyStyleReportsFocus) {
  zk::ui::PressKey(Item(IDC_COLLATE), VK_SPACE);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_COLLATE), 1u);
  const HWND notifying = CreateWindowExW(0, u"Button", u"n", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_NOTIFY, 0, 0, 10,
                                         10, dialog_, reinterpret_cast<HMENU>(600), module_, nullptr);
  SetFocus(Item(IDC_COLLATE));
  // This discards the notifications from the earlier SetFocus, so only the moves to and from the
  // BS_NOTIFY button are counted.
  Log().Take();
  SetFocus(notifying);
  SetFocus(Item(IDC_COLLATE));
  // Only the BS_NOTIFY button reports focus changes; IDC_COLLATE reports nothing.
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_COMMAND 600 BN_SETFOCUS", "WM_COMMAND 600 BN_KILLFOCUS"}));
  // A group box takes no clicks.
  zk::ui::Click(Item(IDC_GROUP));
  EXPECT_TRUE(Log().Take().empty());
  // A disabled button cannot be clicked by the user.
  EnableWindow(Item(IDOK), FALSE);
  // Click returns false, and no notification is sent.
  EXPECT_FALSE(zk::ui::Click(Item(IDOK)));
  EXPECT_TRUE(Log().Take().empty());
}

}  // namespace
}  // namespace zktest
