// What the built-in controls share: notifying the parent, their fonts, and the private
// messages through which user input and description reach them.
#pragma once

#include <memory>

#include "window.h"
#include "zk/ui.h"

namespace zk::user {

// Private messages below WM_USER, not used by the platform.
inline constexpr UINT kUserSelect = 0x03F0;      // wParam: index or position; TRUE when taken
inline constexpr UINT kUserSelectText = 0x03F1;  // lParam: the item's text; TRUE when taken
inline constexpr UINT kDescribe = 0x03F2;        // lParam: zk::ui::ControlInfo* to fill

// WM_COMMAND to the parent: the control's id and the code, the control's handle.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent with the header filled in; answers the parent's answer.
LRESULT NotifyParent(HWND control, UINT code, NMHDR& header);

// WM_SETFONT and WM_GETFONT, kept on the window for every control; true when handled.
bool HandleFont(HWND control, UINT message, WPARAM wParam, LRESULT& result);

// The model of a built-in control, made at WM_NCCREATE.
template <typename M>
M& MakeModel(HWND control) {
  Window* w = Find(control);
  auto model = std::make_unique<M>();
  M& made = *model;
  w->model = std::move(model);
  return made;
}

DWORD StyleOf(HWND window);

// The item a navigation key moves to in a list of count items (Up, Down, Left, Right,
// Home, End); the current one for other keys.
int KeyedIndex(int current, int count, WPARAM key);

// Before a control paints, its parent may choose its colours (WM_CTLCOLORSTATIC, ...).
void AskColours(HWND control, HDC dc, UINT message);

}  // namespace zk::user
