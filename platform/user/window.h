// The window table: every window's state, found by its handle. One thread runs the
// window system (the thread that shows the driver's sheets and dialogs), as on the
// platform where a window belongs to the thread that created it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winuser.h"

namespace zk::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;  // a class of the window system itself (Button, Edit, ...)
};

// The model behind a window of a built-in class (a button's check state, a list's items).
struct ControlModel {
  virtual ~ControlModel() = default;
};

// What the dialog manager keeps for a dialog window.
struct DialogState {
  bool ended = false;
  INT_PTR result = 0;
  HWND lastFocus = nullptr;
  int defaultId = IDOK;
  int baseX = 6;   // dialog base units of the dialog's font, in pixels
  int baseY = 13;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> windowClass;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // children: the parent; top-level windows: none
  HWND owner = nullptr;   // top-level windows: the owner
  std::vector<HWND> children;  // in z-order, first on top (creation order)
  DWORD style = 0;
  DWORD exStyle = 0;
  std::u16string text;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  RECT rect{};  // children: in the parent's client area; top-level: on the screen
  HFONT font = nullptr;
  std::map<std::u16string, HANDLE> properties;
  std::unique_ptr<ControlModel> model;
  std::unique_ptr<DialogState> dialog;
  bool destroying = false;
};

// The window of a handle, or none (not a window, or already destroyed).
Window* Find(HWND handle);
// The window of a handle; sets ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* FindOrFail(HWND handle);
// Adds a new window to the table and gives it a handle.
Window& AddWindow();
// Drops a window from the table (after WM_NCDESTROY).
void RemoveWindow(HWND handle);
// Every top-level window, oldest first.
std::vector<HWND> TopLevelWindows();

// The control model of a window, when it is of type M.
template <typename M>
M* ModelOf(HWND handle) {
  Window* window = Find(handle);
  return window ? dynamic_cast<M*>(window->model.get()) : nullptr;
}

// Client size and the screen position of the client area's origin.
SIZE ClientSize(const Window& window);
POINT ClientOrigin(const Window& window);

// A built-in class's window procedure and name, registered on first use.
void RegisterSystemClasses();
std::shared_ptr<const WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);

}  // namespace zk::user
