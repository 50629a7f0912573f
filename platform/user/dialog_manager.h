// Dialogs built from templates, and what the modal loop and the sheets share of them.
#pragma once

#include "dialog_template.h"
#include "window.h"

namespace zk::user {

// Creates the dialog and its controls, sends WM_SETFONT and WM_INITDIALOG; the dialog
// is shown only when its template says WS_VISIBLE. None on failure (last error set).
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent,
                              DLGPROC dialogProc, LPARAM initParam);

// Runs a dialog modally: disables the owner, shows the dialog, loops until EndDialog,
// destroys it and answers its result.
INT_PTR RunDialog(HWND dialog, HWND owner);

// The template of a dialog resource, or none (last error set).
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name);

// The dialog's state, when the window is a dialog.
DialogState* DialogOf(HWND window);

// What Escape does in a dialog: WM_COMMAND IDCANCEL, with the Cancel button's handle
// when it has one. Answers false when the Cancel button exists but is disabled.
bool PressCancel(HWND dialog);

}  // namespace zk::user
