// A dialog's controls: finding them, their text and numbers, check boxes and radio
// buttons, tab and group order, dialog units and the dialog keyboard.
//
// GetDlgItemInt, as the platform translates text:
//   | text           | signed          | unsigned         |
//   | "  42"         | 42, TRUE        | 42, TRUE         |
//   | "-7"           | -7, TRUE        | 0, FALSE         |
//   | "42  "         | 42, TRUE        | 42, TRUE         |
//   | "4x", "", "-"  | 0, FALSE        | 0, FALSE         |
//   | out of range   | 0, FALSE        | 0, FALSE         |
#include <string>

#include "base/guard.h"
#include "dialog_manager.h"
#include "text_buffer.h"

using namespace zk::user;

namespace {

bool IsTabStop(HWND window) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool Usable(HWND window) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The control of the dialog that holds the window (the window itself, or an ancestor
// that is a direct child of the dialog).
HWND DirectChild(HWND dialog, HWND window) {
  while (window && GetAncestor(window, GA_PARENT) != dialog) window = GetAncestor(window, GA_PARENT);
  return window;
}

std::optional<long long> ParseInteger(std::u16string_view text, bool isSigned) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == u'-') negative = true, ++i;
  long long value = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
    value = value * 10 + (text[i] - u'0');
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  while (i < text.size() && text[i] == u' ') ++i;
  if (digits == 0 || i != text.size()) return std::nullopt;
  if (negative) value = -value;
  if (isSigned && (value > 0x7FFFFFFFLL || value < -0x80000000LL)) return std::nullopt;
  return value;
}

}  // namespace

// GetDlgItem
HWND WINAPI GetDlgItem(HWND dialog, int id) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const Window* w = FindOrFail(dialog);
    if (!w) return nullptr;
    for (HWND child : w->children)
      if (const Window* c = Find(child); c && static_cast<int>(c->id) == id) return child;
    return zk::Fail<HWND>(ERROR_CONTROL_ID_NOT_FOUND, nullptr);
  });
}

// SendDlgItemMessageW
LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

// SetDlgItemTextW
BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

// GetDlgItemTextW
UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  if (text && maxCount > 0) text[0] = 0;
  const HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(GetWindowTextW(control, text, maxCount)) : 0;
}

// SetDlgItemInt
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    const std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    const std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
  });
}

// GetDlgItemInt
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  return zk::Guard<UINT>(0, [&]() -> UINT {
    if (translated) *translated = FALSE;
    const HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    const auto value = ParseInteger(text, isSigned != FALSE);
    if (!value) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(*value);
  });
}

// CheckDlgButton
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  const HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessageW(button, BM_SETCHECK, check, 0);
  return TRUE;
}

// IsDlgButtonChecked
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  return button ? static_cast<UINT>(SendMessageW(button, BM_GETCHECK, 0, 0)) : 0;
}

// CheckRadioButton
// Checks checkId and clears every other button whose id lies in [firstId, lastId].
BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    const Window* w = FindOrFail(dialog);
    if (!w) return FALSE;
    const std::vector<HWND> children = w->children;
    for (HWND child : children) {
      const int id = GetDlgCtrlID(child);
      if (id >= firstId && id <= lastId)
        SendMessageW(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
  });
}

// GetNextDlgTabItem
// The next (or previous) visible, enabled control with WS_TABSTOP, wrapping around;
// without a control, the first (or last) one.
HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const Window* w = FindOrFail(dialog);
    if (!w || w->children.empty()) return nullptr;
    const std::vector<HWND>& all = w->children;
    const size_t n = all.size();
    const HWND from = DirectChild(dialog, control);
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
      if (all[i] == from) start = i;
    for (size_t step = 1; step <= n; ++step) {
      size_t index;
      if (!from) index = previous ? n - step : step - 1;
      else index = previous ? (start + n - step) % n : (start + step) % n;
      if (IsTabStop(all[index])) return all[index];
    }
    return nullptr;
  });
}

// GetNextDlgGroupItem
// Within the control's group (from a WS_GROUP control to the next), wrapping around.
HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const Window* w = FindOrFail(dialog);
    if (!w) return nullptr;
    const std::vector<HWND>& all = w->children;
    const HWND from = DirectChild(dialog, control);
    const auto at = std::find(all.begin(), all.end(), from);
    if (at == all.end()) return zk::Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    auto first = at;
    while (first != all.begin() && !(GetWindowLongW(*first, GWL_STYLE) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != all.end() && !(GetWindowLongW(*last, GWL_STYLE) & WS_GROUP)) ++last;
    const std::vector<HWND> group(first, last);
    const size_t n = group.size();
    const size_t start = static_cast<size_t>(at - first);
    for (size_t step = 1; step <= n; ++step) {
      const size_t index = previous ? (start + n - step) % n : (start + step) % n;
      if (Usable(group[index])) return group[index];
    }
    return from;
  });
}

// MapDialogRect
// Dialog units to pixels: horizontal units are a quarter, vertical ones an eighth of the
// dialog font's base units.
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    const DialogState* state = DialogOf(dialog);
    if (!state) return zk::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    if (!rect) return zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    auto scale = [](LONG v, int unit, int divisor) {
      return static_cast<LONG>((static_cast<long long>(v) * unit + (v >= 0 ? divisor / 2 : -divisor / 2)) / divisor);
    };
    *rect = {scale(rect->left, state->baseX, 4), scale(rect->top, state->baseY, 8),
             scale(rect->right, state->baseX, 4), scale(rect->bottom, state->baseY, 8)};
    return TRUE;
  });
}

// GetDialogBaseUnits
// The system font's: 8 by 16 pixels.
LONG WINAPI GetDialogBaseUnits(void) { return MAKELONG(8, 16); }

// IsDialogMessageW
// For a message to the dialog or one of its controls: Tab moves the focus, Return
// presses the default button, Escape presses Cancel, unless the control asks for these
// keys (WM_GETDLGCODE); everything else is dispatched. Answers whether it was the
// dialog's message.
BOOL WINAPI IsDialogMessageW(HWND dialog, LPMSG message) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!message || !Find(dialog)) return FALSE;
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    if (message->message == WM_KEYDOWN) {
      const LRESULT code = message->hwnd ? SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam,
                                                         reinterpret_cast<LPARAM>(message))
                                         : 0;
      const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
      switch (message->wParam) {
        case VK_TAB:
          if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
          SendMessageW(dialog, WM_NEXTDLGCTL, 0, 0);
          return TRUE;
        case VK_RETURN:
          if (wantsAll) break;
          {
            const int id = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
            const HWND button = GetDlgItem(dialog, id);
            if (button && !IsWindowEnabled(button)) return TRUE;
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
          }
          return TRUE;
        case VK_ESCAPE:
          if (wantsAll) break;
          PressCancel(dialog);
          return TRUE;
        default:
          break;
      }
    }
    DispatchMessageW(message);
    return TRUE;
  });
}
