// The user's hands: each action produces the messages real input produces, so that the
// controls notify as they do for a person.
#include "base/case_fold.h"
#include "control_common.h"
#include "dialog_manager.h"

namespace zk::user {
namespace {

// A control the user can reach: it exists, shows and takes input.
bool Reachable(HWND control) { return IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control); }

POINT Centre(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string ClassKind(HWND window) {
  char16_t name[64] = {};
  GetClassNameW(window, name, 64);
  std::u16string folded = Folded(name);
  return std::string(folded.begin(), folded.end());
}

void Describe(HWND window, int depth, std::vector<zk::ui::ControlInfo>& out) {
  const Window* w = Find(window);
  if (!w) return;
  zk::ui::ControlInfo info;
  info.id = w->parent ? static_cast<int>(w->id) : 0;
  info.text = w->text;
  info.visible = IsWindowVisible(window) != FALSE;
  info.enabled = IsWindowEnabled(window) != FALSE;
  info.state = -1;
  info.depth = depth;
  if (!SendMessageW(window, kDescribe, 0, reinterpret_cast<LPARAM>(&info)))
    info.kind = w->dialog ? "dialog" : ClassKind(window);
  out.push_back(std::move(info));
  const std::vector<HWND> children = Find(window)->children;
  for (HWND child : children) Describe(child, depth + 1, out);
}

}  // namespace
}  // namespace zk::user

using namespace zk::user;

// zk::ui::Select
bool zk::ui::Select(HWND control, int index) {
  return Reachable(control) && SendMessageW(control, kUserSelect, static_cast<WPARAM>(index), 0) != 0;
}

// zk::ui::SelectText
bool zk::ui::SelectText(HWND control, std::u16string_view itemText) {
  const std::u16string text(itemText);
  return Reachable(control) && SendMessageW(control, kUserSelectText, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

// zk::ui::Type
// Focus, select everything, then one WM_CHAR per character (an empty text deletes).
bool zk::ui::Type(HWND control, std::u16string_view text) {
  if (!Reachable(control) || !(SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) return false;
  SetFocus(control);
  SendMessageW(control, EM_SETSEL, 0, -1);
  if (text.empty()) {
    SendMessageW(control, WM_KEYDOWN, VK_DELETE, 0);
    SendMessageW(control, WM_KEYUP, VK_DELETE, 0);
  }
  for (const char16_t c : text) SendMessageW(control, WM_CHAR, c, 1);
  return true;
}

// zk::ui::Click
// The left button goes down and up at the control's centre.
bool zk::ui::Click(HWND control) {
  if (!Reachable(control)) return false;
  const POINT at = Centre(control);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  if (IsWindow(control)) SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  return true;
}

// zk::ui::SetCheck
bool zk::ui::SetCheck(HWND control, bool checked) {
  if (!Reachable(control)) return false;
  const bool now = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return now == checked || Click(control);
}

// zk::ui::PressKey
bool zk::ui::PressKey(HWND control, UINT virtualKey) {
  if (!Reachable(control)) return false;
  SetFocus(control);
  SendMessageW(control, WM_KEYDOWN, virtualKey, 1);
  if (IsWindow(control)) SendMessageW(control, WM_KEYUP, virtualKey, 1);
  return true;
}

// zk::ui::Help
bool zk::ui::Help(HWND control) {
  if (!IsWindow(control) || !IsWindowVisible(control)) return false;
  POINT at = Centre(control);
  ClientToScreen(control, &at);
  HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(control), control, 0, at};
  SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  return true;
}

// zk::ui::ContextMenu
bool zk::ui::ContextMenu(HWND control) {
  if (!IsWindow(control) || !IsWindowVisible(control)) return false;
  POINT at = Centre(control);
  ClientToScreen(control, &at);
  SendMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(at.x, at.y));
  return true;
}

// zk::ui::Press
// Clicks the dialog's button of that id; without one, Return (the default button's id)
// and Escape (IDCANCEL) still reach the dialog.
bool zk::ui::Press(HWND dialog, int buttonId) {
  if (!IsWindow(dialog)) return false;
  const HWND button = GetDlgItem(dialog, buttonId);
  if (button) return Click(button);
  if (buttonId == IDCANCEL) return PressCancel(dialog);
  if (buttonId == LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0))) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
    return true;
  }
  return false;
}

// zk::ui::ControlTree
std::vector<zk::ui::ControlInfo> zk::ui::ControlTree(HWND window) {
  std::vector<ControlInfo> tree;
  Describe(window, 0, tree);
  return tree;
}
