// Window procedures of the window system's own classes.
#pragma once

#include "winuser.h"

namespace zk::user {

// The dialog class "#32770".
inline constexpr char16_t kDialogClass[] = u"#32770";
// The class atom of the dialog class; it is the number the class name spells after its '#', so the
// class can be named either way.
inline constexpr WORD kDialogAtom = 32770;

// Window procedures of the built-in classes, each with the WNDPROC signature, so it can sit in a
// WindowClass and be reached by SendMessageW or CallWindowProcW.
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);

}  // namespace zk::user
