// Creating and destroying windows, the default window procedure, and window state:
// text, styles, window longs, enable, show, focus, capture and properties.
#include <algorithm>

#include "base/guard.h"
#include "text_buffer.h"
#include "window.h"

namespace zk::user {
namespace {

// The window with the keyboard focus. It is cleared, without WM_KILLFOCUS, when that window or one
// of its ancestors is destroyed, disabled or hidden.
HWND gFocus = nullptr;
HWND gCapture = nullptr;
// The active top-level window. It can outlive its window only through the paths that skip clearing
// it, so readers check it with Find first.
HWND gActive = nullptr;

void Notify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SendMessageW(window, message, wParam, lParam);
}

// Order: owned windows, WM_PARENTNOTIFY to the parent, WM_DESTROY, the children, WM_NCDESTROY,
// unlinking from the parent, then removal from the table.
void DestroyTree(HWND handle) {
  Window* w = Find(handle);
  // The destroying flag stops re-entry: a handler that calls DestroyWindow again on this window
  // returns at once, and IsWindow already answers FALSE.
  if (!w || w->destroying) return;
  w->destroying = true;
  // Owned windows go first, as on the platform.
  for (HWND top : TopLevelWindows())
    if (const Window* owned = Find(top); owned && owned->owner == handle) DestroyTree(top);
  if (gFocus && (gFocus == handle || IsChild(handle, gFocus))) gFocus = nullptr;
  if (gCapture == handle) gCapture = nullptr;
  if (gActive == handle) gActive = nullptr;
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    Notify(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(handle));
  Notify(handle, WM_DESTROY, 0, 0);
  if (Window* again = Find(handle)) {
    // Copied, because each child removes itself from this list as it is destroyed.
    const std::vector<HWND> children = again->children;
    for (HWND child : children) DestroyTree(child);
  }
  Notify(handle, WM_NCDESTROY, 0, 0);
  if (Window* again = Find(handle)) {
    // The parent is looked up again, since a handler may have re-parented the window.
    if (Window* parent = Find(again->parent)) std::erase(parent->children, handle);
  }
  RemoveWindow(handle);
}

// Copies width bytes from the extra bytes at index into value. For a 4-byte read, the cast keeps
// the low 32 bits and sign-extends them, so a stored -1 reads back as -1.
LONG_PTR ReadExtra(const Window& w, int index, size_t width) {
  LONG_PTR value = 0;
  std::copy_n(w.extra.data() + index, width, reinterpret_cast<BYTE*>(&value));
  if (width == 4) value = static_cast<LONG>(value);
  return value;
}

bool ExtraFits(const Window& w, int index, size_t width) {
  // With 8 extra bytes, index 4 and width 4 fit, but index 4 and width 8 do not. A negative index
  // never fits.
  return index >= 0 && static_cast<size_t>(index) + width <= w.extra.size();
}

LONG_PTR GetLong(HWND window, int index, size_t width) {
  const Window* w = FindOrFail(window);
  if (!w) return 0;
  // The fixed indexes are negative constants, so they are matched here before the extra bytes are
  // tried.
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Cast through LONG, so a style with its top bit set reads back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: break;
  }
  if (!ExtraFits(*w, index, width)) return zk::Fail<LONG_PTR>(ERROR_INVALID_INDEX, 0);
  return ReadExtra(*w, index, width);
}

LONG_PTR SetLong(HWND window, int index, LONG_PTR value, size_t width) {
  Window* w = FindOrFail(window);
  if (!w) return 0;
  // Cleared first so that a caller getting an old value of 0 can tell it from a failure.
  SetLastError(0);
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // Only a top-level window takes a new owner. For a child nothing changes, but its owner
      // field is still answered.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      w->style = static_cast<DWORD>(value);
      // Sent after the style is stored, with lParam 0 rather than a STYLESTRUCT. Changing the
      // extended style sends nothing.
      Notify(window, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), 0);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default: break;
  }
  if (!ExtraFits(*w, index, width)) return zk::Fail<LONG_PTR>(ERROR_INVALID_INDEX, 0);
  old = ReadExtra(*w, index, width);
  // Writes only the first width bytes of value into the extra bytes.
  std::copy_n(reinterpret_cast<const BYTE*>(&value), width, w->extra.data() + index);
  return old;
}

}  // namespace

}  // namespace zk::user

using namespace zk::user;

// CreateWindowExW
// Sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE; a child tells its parent with
// WM_PARENTNOTIFY unless WS_EX_NOPARENTNOTIFY; WS_VISIBLE then shows the window.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const auto windowClass = FindClass(className, instance);
    if (!windowClass) return zk::Fail<HWND>(ERROR_CANNOT_FIND_WND_CLASS, nullptr);
    const bool child = (style & WS_CHILD) != 0;
    // A child must name an existing parent, and any other window that names a parent must name an
    // existing one.
    if (child && !Find(parent)) return zk::Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    if (parent && !Find(parent)) return zk::Fail<HWND>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
    // A default x also resets y, and a default width sets a 400 by 300 size, whatever height was
    // passed.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = 400, height = 300;

    Window& w = AddWindow();
    const HWND handle = w.handle;
    w.windowClass = windowClass;
    w.proc = windowClass->proc;
    // Held back so the window stays hidden through its creation messages. Showing it at the end
    // sends WM_SHOWWINDOW.
    w.style = style & ~WS_VISIBLE;
    w.exStyle = exStyle;
    w.instance = instance;
    w.extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
    w.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (child) {
      w.parent = parent;
      // For a child, the menu argument carries its control id.
      w.id = reinterpret_cast<LONG_PTR>(menu);
      // Linked into the parent before any message is sent, so handlers of WM_NCCREATE already find
      // it among the children.
      Find(parent)->children.push_back(handle);
    } else {
      // The owner is always a top-level window: the root of whatever window was passed.
      w.owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    }

    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                     className, exStyle};
    // WM_NCCREATE answering FALSE or WM_CREATE answering -1 cancels creation and destroys the
    // half-made window.
    if (!SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
      DestroyWindow(handle);
      return zk::Fail<HWND>(ERROR_CANCELLED, nullptr);
    }
    // A creation handler may have destroyed the window itself.
    if (!Find(handle)) return zk::Fail<HWND>(ERROR_CANCELLED, nullptr);
    SendMessageW(handle, WM_SIZE, 0, MAKELPARAM(width, height));
    SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(x, y));
    if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
      SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(w.id)), reinterpret_cast<LPARAM>(handle));
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
  });
}

// DestroyWindow
// WM_DESTROY reaches a window before its children, WM_NCDESTROY after them.
BOOL WINAPI DestroyWindow(HWND window) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!FindOrFail(window)) return FALSE;
    DestroyTree(window);
    return TRUE;
  });
}

// IsWindow
BOOL WINAPI IsWindow(HWND window) { return Find(window) && !Find(window)->destroying ? TRUE : FALSE; }

// CallWindowProcW
LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null procedure answers 0 without calling anything.
  return zk::Guard<LRESULT>(0, [&]() -> LRESULT { return proc ? proc(window, message, wParam, lParam) : 0; });
}

// DefWindowProcW
// Keeps the window's text, passes WM_HELP, WM_CONTEXTMENU and WM_SETCURSOR of a child
// up to its parent, closes on WM_CLOSE, and answers WM_CTLCOLOR* with the face brush.
LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return zk::Guard<LRESULT>(0, [&]() -> LRESULT {
    Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
      case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A resource ordinal in place of a name is not taken as the window's text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
      }
      case WM_SETTEXT:
        w->text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
      case WM_GETTEXT:
        // wParam is the buffer size in characters; the answer is the count copied, without the
        // NUL.
        return CopyOut(w->text, reinterpret_cast<LPWSTR>(lParam), wParam);
      case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
      case WM_HELP:
      case WM_CONTEXTMENU:
        // A child passes these to its parent, so they climb the chain until some procedure answers
        // or a top-level window answers 0.
        if (w->parent && (w->style & WS_CHILD)) return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
      case WM_SETCURSOR:
        if (w->parent && (w->style & WS_CHILD)) return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
      case WM_CLOSE:
        DestroyWindow(window);
        return 0;
      case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before comparing with SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      case WM_PAINT: {
        // Painting an empty canvas still copies the picture's pixels back unchanged through
        // EndPaint.
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
      }
      case WM_ERASEBKGND:
        // Reports the background as erased without drawing anything.
        return 1;
      default:
        return 0;
    }
  });
}

// GetWindowLongPtrW
LONG_PTR WINAPI GetWindowLongPtrW(HWND window, int index) {
  return zk::Guard<LONG_PTR>(0, [&] { return GetLong(window, index, sizeof(LONG_PTR)); });
}

// SetWindowLongPtrW
LONG_PTR WINAPI SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  return zk::Guard<LONG_PTR>(0, [&] { return SetLong(window, index, value, sizeof(LONG_PTR)); });
}

// GetWindowLongW
LONG WINAPI GetWindowLongW(HWND window, int index) {
  // Uses 4-byte extra reads, so extra values are sign-extended from 32 bits.
  return zk::Guard<LONG>(0, [&] { return static_cast<LONG>(GetLong(window, index, sizeof(LONG))); });
}

// SetWindowLongW
LONG WINAPI SetWindowLongW(HWND window, int index, LONG value) {
  return zk::Guard<LONG>(0, [&] { return static_cast<LONG>(SetLong(window, index, value, sizeof(LONG))); });
}

// SetWindowTextW
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!FindOrFail(window)) return FALSE;
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
  });
}

// GetWindowTextW
int WINAPI GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
  return zk::Guard<int>(0, [&]() -> int {
    // The buffer is emptied first, even when the handle proves invalid.
    if (text && maxCount > 0) text[0] = 0;
    if (!FindOrFail(window)) return 0;
    if (!text || maxCount <= 0) return 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(text)));
  });
}

// GetWindowTextLengthW
int WINAPI GetWindowTextLengthW(HWND window) {
  return zk::Guard<int>(0, [&]() -> int {
    if (!FindOrFail(window)) return 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  });
}

// EnableWindow
// Answers whether the window was disabled before. A window losing its input also loses
// the focus; WM_ENABLE tells it.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = FindOrFail(window);
    if (!w) return FALSE;
    // The answer is the state before the call, whether or not anything changed.
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
      w->style &= ~WS_DISABLED;
      SendMessageW(window, WM_ENABLE, TRUE, 0);
      InvalidateRect(window, nullptr, TRUE);
    } else if (!enable && !wasDisabled) {
      w->style |= WS_DISABLED;
      // The focus leaves before WM_ENABLE is sent, so its handler never sees a disabled window
      // holding the focus.
      if (gFocus && (gFocus == window || IsChild(window, gFocus))) SetFocus(nullptr);
      SendMessageW(window, WM_ENABLE, FALSE, 0);
      InvalidateRect(window, nullptr, TRUE);
    }
    return wasDisabled;
  });
}

// IsWindowEnabled
BOOL WINAPI IsWindowEnabled(HWND window) {
  const Window* w = Find(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// ShowWindow
// Answers whether the window was visible before; WM_SHOWWINDOW comes only with a change.
BOOL WINAPI ShowWindow(HWND window, int command) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = FindOrFail(window);
    if (!w) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Every command but SW_HIDE counts as showing.
    const bool show = command != SW_HIDE;
    if (show != wasVisible) {
      // Sent before the style changes, so the handler sees the old visibility. The window is
      // looked up again because the handler may destroy it.
      SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
      if (Window* again = Find(window)) {
        if (show) again->style |= WS_VISIBLE;
        else again->style &= ~WS_VISIBLE;
        if (!show && gFocus && (gFocus == window || IsChild(window, gFocus))) SetFocus(nullptr);
      }
    }
    // Only a top-level window becomes active, even when it was already visible; the no-activate
    // commands leave the active window alone.
    if (show && !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) gActive = window;
    return wasVisible ? TRUE : FALSE;
  });
}

// IsWindowVisible
BOOL WINAPI IsWindowVisible(HWND window) {
  // Visible only when the window and every ancestor carry WS_VISIBLE.
  for (const Window* w = Find(window); w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return Find(window) ? TRUE : FALSE;
}

// SetFocus
// WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one; answers the old one.
HWND WINAPI SetFocus(HWND window) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    // A null window is allowed and removes the focus.
    if (window && !FindOrFail(window)) return nullptr;
    const HWND old = gFocus;
    if (old == window) return old;
    // Stored before WM_KILLFOCUS, so that handler's GetFocus sees the new window. If the handler
    // moves the focus elsewhere, the check below skips WM_SETFOCUS.
    gFocus = window;
    if (old && Find(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window && Find(window) && gFocus == window) {
      // For a control inside a dialog, the dialog remembers it as the last focused one.
      if (HWND root = GetAncestor(window, GA_ROOT); root != window) {
        if (Window* top = Find(root); top && top->dialog) top->dialog->lastFocus = window;
      }
      SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
  });
}

// GetFocus
HWND WINAPI GetFocus(void) { return gFocus; }

// GetActiveWindow
HWND WINAPI GetActiveWindow(void) { return Find(gActive) ? gActive : nullptr; }

// SetActiveWindow
HWND WINAPI SetActiveWindow(HWND window) {
  const HWND old = GetActiveWindow();
  // The active window is always the root of the window named.
  if (Find(window)) gActive = GetAncestor(window, GA_ROOT);
  return old;
}

// GetForegroundWindow
HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

// SetForegroundWindow
BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!Find(window)) return FALSE;
  SetActiveWindow(window);
  return TRUE;
}

// SetCapture
HWND WINAPI SetCapture(HWND window) {
  const HWND old = gCapture;
  // An unknown window clears the capture.
  gCapture = Find(window) ? window : nullptr;
  return old;
}

// ReleaseCapture
BOOL WINAPI ReleaseCapture(void) {
  gCapture = nullptr;
  return TRUE;
}

// GetCapture
HWND WINAPI GetCapture(void) { return Find(gCapture) ? gCapture : nullptr; }

// SetPropW
BOOL WINAPI SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    Window* w = FindOrFail(window);
    // The error is set only for a live window; a name given as an atom is rejected.
    if (!w || !name || IS_INTRESOURCE(name)) return w ? zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE) : FALSE;
    // An existing property of that name is overwritten.
    w->properties[name] = data;
    return TRUE;
  });
}

// GetPropW
HANDLE WINAPI GetPropW(HWND window, LPCWSTR name) {
  return zk::Guard<HANDLE>(nullptr, [&]() -> HANDLE {
    const Window* w = Find(window);
    if (!w || !name || IS_INTRESOURCE(name)) return nullptr;
    const auto it = w->properties.find(name);
    return it == w->properties.end() ? nullptr : it->second;
  });
}

// RemovePropW
HANDLE WINAPI RemovePropW(HWND window, LPCWSTR name) {
  return zk::Guard<HANDLE>(nullptr, [&]() -> HANDLE {
    Window* w = Find(window);
    if (!w || !name || IS_INTRESOURCE(name)) return nullptr;
    const auto it = w->properties.find(name);
    if (it == w->properties.end()) return nullptr;
    const HANDLE data = it->second;
    w->properties.erase(it);
    return data;
  });
}
