// System colours, cursors and icons of the window system, and the common controls'
// initialisation (the classes are always there).
#include "base/guard.h"
#include "commctrl.h"
#include "painter.h"
#include "window.h"

namespace {

struct SystemColour {
  int index;
  COLORREF colour;
};

const SystemColour kColours[] = {
    {COLOR_WINDOW, zk::user::paint::kWindow},       {COLOR_WINDOWFRAME, RGB(100, 100, 100)},
    {COLOR_WINDOWTEXT, zk::user::paint::kText},     {COLOR_HIGHLIGHT, zk::user::paint::kHighlight},
    {COLOR_HIGHLIGHTTEXT, zk::user::paint::kHighlightText}, {COLOR_BTNFACE, zk::user::paint::kFace},
    {COLOR_BTNSHADOW, zk::user::paint::kShadow},    {COLOR_GRAYTEXT, zk::user::paint::kGrayText},
    {COLOR_BTNTEXT, zk::user::paint::kText},        {COLOR_BTNHIGHLIGHT, zk::user::paint::kLight},
    {COLOR_3DDKSHADOW, zk::user::paint::kDark},     {COLOR_3DLIGHT, RGB(227, 227, 227)},
};

// System brushes and cursors are handles nobody frees; they are tagged small numbers.
constexpr ULONG_PTR kBrushTag = 0xB0000000;
constexpr ULONG_PTR kCursorTag = 0xC0000000;

}  // namespace

// GetSysColor
DWORD WINAPI GetSysColor(int index) {
  for (const SystemColour& c : kColours)
    if (c.index == index) return c.colour;
  return 0;
}

// GetSysColorBrush
HBRUSH WINAPI GetSysColorBrush(int index) {
  for (const SystemColour& c : kColours)
    if (c.index == index) return reinterpret_cast<HBRUSH>(kBrushTag + static_cast<ULONG_PTR>(index));
  return nullptr;
}

// LoadCursorW
// The system's cursors only; a module's own cursors are not modelled.
HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR cursorName) {
  if (instance || !IS_INTRESOURCE(cursorName)) return zk::Fail<HCURSOR>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  return reinterpret_cast<HCURSOR>(kCursorTag + reinterpret_cast<ULONG_PTR>(cursorName));
}

// SetCursor
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  static HCURSOR current = nullptr;
  const HCURSOR old = current;
  current = cursor;
  return old;
}

// LoadIconW
// A handle naming the icon; icons are drawn as placeholders.
HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR iconName) {
  if (!IS_INTRESOURCE(iconName)) return zk::Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  if (instance && !FindResourceW(instance, iconName, MAKEINTRESOURCEW(14))) return nullptr;
  return reinterpret_cast<HICON>(kCursorTag + 0x10000 + reinterpret_cast<ULONG_PTR>(iconName));
}

// InitCommonControls
void WINAPI InitCommonControls(void) { zk::user::RegisterSystemClasses(); }

// InitCommonControlsEx
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  zk::user::RegisterSystemClasses();
  return TRUE;
}
