/*
 * Holds the helpers that the built-in controls share. The notifications look up the control's id
 * and parent through Find, and send nothing for a window that is unknown or has no parent. Fonts
 * are kept on the Window record, and KeyedIndex turns navigation keys into a list index that stays
 * within range.
 */
#include "control_common.h"

namespace zk::user {

void NotifyCommand(HWND control, WORD code) {
  const Window* w = Find(control);
  if (!w || !w->parent) return;
  // Only the low word of the id fits beside the notification code in wParam.
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(LOWORD(w->id), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR& header) {
  const Window* w = Find(control);
  if (!w || !w->parent) return 0;
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(w->id);
  header.code = code;
  return SendMessageW(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&header));
}

// Any other message returns false, so the control's own switch handles it.
bool HandleFont(HWND control, UINT message, WPARAM wParam, LRESULT& result) {
  Window* w = Find(control);
  if (!w) return false;
  if (message == WM_SETFONT) {
    w->font = reinterpret_cast<HFONT>(wParam);
    result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    result = reinterpret_cast<LRESULT>(w->font);
    return true;
  }
  return false;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// Moves are clamped to the list. Example: with count 5, Down from 4 stays at 4, and Up from -1
// gives 0. An empty list keeps current as it is.
int KeyedIndex(int current, int count, WPARAM key) {
  if (count <= 0) return current;
  switch (key) {
    case VK_DOWN:
    case VK_RIGHT: return current + 1 < count ? current + 1 : count - 1;
    case VK_UP:
    case VK_LEFT: return current > 0 ? current - 1 : 0;
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return current;
  }
}

void AskColours(HWND control, HDC dc, UINT message) {
  // The parent's answer is ignored; the message only gives the parent a chance to set up the DC.
  if (const HWND parent = GetParent(control))
    SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

}  // namespace zk::user
