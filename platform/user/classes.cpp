// Window classes: the application's own and the window system's built-in ones.
#include <algorithm>

#include "base/case_fold.h"
#include "base/guard.h"
#include "commctrl.h"
#include "system_classes.h"
#include "window.h"

namespace zk::user {
namespace {

// One built-in class. When atom is 0, RegisterSystemClasses gives the class the next
// registered-class atom.
struct SystemClass {
  const char16_t* name;
  WORD atom;  // the atom a dialog template names it by, or 0
  WNDPROC proc;
  int windowExtra;
};

// The classes dialog templates and the driver's pages use.
const SystemClass kSystemClasses[] = {
    {kDialogClass, kDialogAtom, DialogClassProc, DLGWINDOWEXTRA},
    {u"Button", 0x0080, ButtonProc, 0},
    {u"Edit", 0x0081, EditProc, 0},
    {u"Static", 0x0082, StaticProc, 0},
    {u"ListBox", 0x0083, ListBoxProc, 0},
    {u"ScrollBar", 0x0084, ScrollBarProc, 0},
    {u"ComboBox", 0x0085, ComboBoxProc, 0},
    {TRACKBAR_CLASSW, 0, TrackbarProc, 0},
    {UPDOWN_CLASSW, 0, UpDownProc, 0},
    {WC_LISTVIEWW, 0, ListViewProc, 0},
};

// Built-in and application classes share one list, and built-in entries are marked system.
// nextAtom only grows: UnregisterClassW erases the entry but never gives its atom back.
struct ClassTable {
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;  // atoms of registered classes, as the platform numbers them
  bool systemRegistered = false;
};

// A function-local static, built on the first call and shared by every caller in the process.
ClassTable& Classes() {
  static ClassTable table;
  return table;
}

// A class name, or the atom it is given as.
bool Matches(const WindowClass& c, LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return EqualNoCase(c.name, name);
}

// Finds application classes of exactly this instance only. It is the duplicate test for
// RegisterClassExW and the lookup for UnregisterClassW, so neither a built-in class nor another
// instance's global class can clash with or be removed by a name.
auto FindIn(ClassTable& table, LPCWSTR name, HINSTANCE instance) {
  return std::find_if(table.classes.begin(), table.classes.end(), [&](const auto& c) {
    return Matches(*c, name) && !c->system && c->instance == instance;
  });
}

// Walks every top-level window and all of its descendants depth-first, comparing class objects by
// address. Handles that Find no longer resolves are skipped.
bool HasWindows(const WindowClass& c) {
  for (HWND top : TopLevelWindows()) {
    std::vector<HWND> pending{top};
    while (!pending.empty()) {
      const Window* w = Find(pending.back());
      pending.pop_back();
      if (!w) continue;
      if (w->windowClass.get() == &c) return true;
      pending.insert(pending.end(), w->children.begin(), w->children.end());
    }
  }
  return false;
}

}  // namespace

void RegisterSystemClasses() {
  ClassTable& table = Classes();
  // The flag is set before the loop, so the built-ins are added exactly once.
  if (table.systemRegistered) return;
  table.systemRegistered = true;
  for (const SystemClass& s : kSystemClasses) {
    auto c = std::make_shared<WindowClass>();
    c->name = s.name;
    // FindClass and RegisterClassExW both register the built-ins before taking an atom. So the
    // trackbar gets 0xC000, the up-down control 0xC001, the list view 0xC002, and the first
    // application class 0xC003.
    c->atom = s.atom ? s.atom : table.nextAtom++;
    c->style = CS_GLOBALCLASS | CS_DBLCLKS;
    c->proc = s.proc;
    c->windowExtra = s.windowExtra;
    c->system = true;
    table.classes.push_back(std::move(c));
  }
}

// The application's class of that instance first, then a global class, then the
// window system's own.
std::shared_ptr<const WindowClass> FindClass(LPCWSTR name, HINSTANCE instance) {
  RegisterSystemClasses();
  ClassTable& table = Classes();
  // A null name still triggers the built-in registration above, then finds nothing.
  if (!name) return nullptr;
  if (auto it = FindIn(table, name, instance); it != table.classes.end()) return *it;
  for (const auto& c : table.classes)
    if (Matches(*c, name) && !c->system && (c->style & CS_GLOBALCLASS)) return c;
  for (const auto& c : table.classes)
    if (Matches(*c, name) && c->system) return c;
  return nullptr;
}

}  // namespace zk::user

using namespace zk::user;

// RegisterClassExW
ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  return zk::Guard<ATOM>(0, [&]() -> ATOM {
    // The name must be a string, not an atom, and each extra-bytes count must lie in 0..40.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpfnWndProc || !wc->lpszClassName ||
        IS_INTRESOURCE(wc->lpszClassName) || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
        wc->cbClsExtra > 40 || wc->cbWndExtra > 40)
      return zk::Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
    RegisterSystemClasses();
    ClassTable& table = Classes();
    if (FindIn(table, wc->lpszClassName, wc->hInstance) != table.classes.end())
      return zk::Fail<ATOM>(ERROR_CLASS_ALREADY_EXISTS, 0);
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->atom = table.nextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->classExtra = wc->cbClsExtra;
    c->windowExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->smallIcon = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    const ATOM atom = c->atom;
    table.classes.push_back(std::move(c));
    return atom;
  });
}

// UnregisterClassW
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    ClassTable& table = Classes();
    const auto it = FindIn(table, className, instance);
    if (it == table.classes.end()) return zk::Fail<BOOL>(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    // A class stays registered while any window of it exists.
    if (HasWindows(**it)) return zk::Fail<BOOL>(ERROR_CLASS_HAS_WINDOWS, FALSE);
    table.classes.erase(it);
    return TRUE;
  });
}

// GetClassInfoExW
BOOL WINAPI GetClassInfoExW(HINSTANCE instance, LPCWSTR className, LPWNDCLASSEXW wc) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!wc || !className) return zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    const auto c = FindClass(className, instance);
    if (!c) return zk::Fail<BOOL>(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtra;
    wc->cbWndExtra = c->windowExtra;
    // Built-in classes report no instance.
    wc->hInstance = c->system ? nullptr : c->instance;
    wc->hIcon = c->icon;
    wc->hIconSm = c->smallIcon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = nullptr;
    // Echoes the caller's pointer, which may be an atom rather than a string.
    wc->lpszClassName = className;
    // The atom is never 0, because fixed atoms start at 0x0080 and assigned ones at 0xC000, so the
    // BOOL reads as success.
    return static_cast<BOOL>(c->atom);
  });
}

// GetClassNameW
int WINAPI GetClassNameW(HWND window, LPWSTR className, int maxCount) {
  return zk::Guard<int>(0, [&]() -> int {
    const Window* w = FindOrFail(window);
    if (!w) return 0;
    if (!className || maxCount <= 0) return zk::Fail<int>(ERROR_INSUFFICIENT_BUFFER, 0);
    const std::u16string& name = w->windowClass->name;
    // Truncates to leave room for the terminator. For "Button" with maxCount 4, it copies "But"
    // and returns 3.
    const int n = std::min<int>(static_cast<int>(name.size()), maxCount - 1);
    std::copy_n(name.data(), n, className);
    className[n] = 0;
    return n;
  });
}
