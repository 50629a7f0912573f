// Dialog boxes: creation from templates, the modal loop, EndDialog and the dialog
// manager's default handling (DefDlgProcW).
#include <algorithm>

#include "base/guard.h"
#include "dialog_manager.h"
#include "fonts.h"
#include "modal_loop.h"
#include "system_classes.h"
#include "ui_record.h"

namespace zk::user {
namespace {

// Messages whose result is the dialog procedure's answer itself, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == 0x0039 /* WM_COMPAREITEM */ || message == 0x002E /* WM_VKEYTOITEM */ ||
         message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

// The name's pointer is valid only while the NameOrOrdinal lives; an ordinal is passed as
// MAKEINTATOM.
LPCWSTR ClassName(const NameOrOrdinal& c) {
  return c.isOrdinal ? MAKEINTATOM(c.ordinal) : c.name.c_str();
}

// Rounds to the nearest pixel: value 10, unit 8, divisor 4 gives (80 + 2) / 4 = 20; value 5, unit
// 16, divisor 8 gives (80 + 4) / 8 = 10.
int Scale(int value, int unit, int divisor) { return (value * unit + divisor / 2) / divisor; }

// Restyles the old and the new default. Only buttons that answer WM_GETDLGCODE with
// DLGC_DEFPUSHBUTTON or DLGC_UNDEFPUSHBUTTON are touched, so for other ids only the stored id
// changes; when old equals id, both passes give that button BS_DEFPUSHBUTTON.
void SetDefaultButton(HWND dialog, int id) {
  DialogState* state = DialogOf(dialog);
  if (!state) return;
  const int old = state->defaultId;
  state->defaultId = id;
  for (const int each : {old, id}) {
    const HWND button = GetDlgItem(dialog, each);
    if (!button || !(SendMessageW(button, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
      continue;
    SendMessageW(button, BM_SETSTYLE, each == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// The first visible, enabled WS_TABSTOP child in child order, or none.
HWND FirstTabItem(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

// WM_NEXTDLGCTL: lParam non-zero: wParam is the control; otherwise wParam zero moves to
// the next tab stop, non-zero to the previous one.
void NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  // Only the low word of lParam chooses between an explicit control and tab-order movement.
  HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
  if (target) SetFocus(target);
}

// Runs only when the dialog procedure answered zero for the message.
LRESULT DefaultHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(dialog);
  if (!w) return 0;
  switch (message) {
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_CLOSE:
      PressCancel(dialog);
      return 0;
    case WM_NEXTDLGCTL:
      NextControl(dialog, wParam, lParam);
      return 0;
    case DM_GETDEFID:
      // A dialog with no default push button answers an id of 0 with DC_HASDEFID still set.
      return w->dialog ? MAKELRESULT(w->dialog->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      SetDefaultButton(dialog, static_cast<int>(wParam));
      return TRUE;
    case WM_SETFOCUS: {
      const HWND last = w->dialog ? w->dialog->lastFocus : nullptr;
      // Focus returns to the last focused control while it is still inside the dialog; otherwise
      // it goes to the first tab stop.
      const HWND target = last && IsChild(dialog, last) ? last : FirstTabItem(dialog);
      if (target) SetFocus(target);
      return 0;
    }
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

}  // namespace

// None for an unknown window and for a window without dialog state.
DialogState* DialogOf(HWND window) {
  Window* w = Find(window);
  return w ? w->dialog.get() : nullptr;
}

// Without a Cancel button, WM_COMMAND IDCANCEL is still sent, with a null control handle.
bool PressCancel(HWND dialog) {
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) return false;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  return true;
}

LRESULT CALLBACK DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC dialogProc,
                              LPARAM initParam) {
  // The template's font when DS_SETFONT is set, with weight 0 read as 400; otherwise the default
  // font.
  const HFONT font = (t.style & DS_SETFONT) ? MakeFont({t.typeface, t.pointSize, t.weight ? t.weight : 400,
                                                        t.italic != 0})
                                            : DefaultFont();
  // These base units drive every Scale below: horizontal values use a quarter of cx, vertical ones
  // an eighth of cy; with 8 by 16, x = 10 becomes 20 pixels.
  const SIZE units = DialogBaseUnits(font);
  const bool child = (t.style & WS_CHILD) != 0;
  const int x = Scale(t.x, units.cx, 4), y = Scale(t.y, units.cy, 8);
  POINT origin{0, 0};
  // A popup's template position is relative to the parent's client area, so it is shifted into
  // screen coordinates; a child's already is in the parent's client coordinates.
  if (parent && !child) ClientToScreen(parent, &origin);
  const bool named = t.windowClass.isOrdinal || !t.windowClass.name.empty();
  // WS_VISIBLE is stripped so the dialog appears only after its controls exist and WM_INITDIALOG
  // has run.
  const HWND dialog = CreateWindowExW(t.exStyle, named ? ClassName(t.windowClass) : kDialogClass, t.caption.c_str(),
                                      t.style & ~WS_VISIBLE, origin.x + x, origin.y + y, Scale(t.cx, units.cx, 4),
                                      Scale(t.cy, units.cy, 8), parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  Window* w = Find(dialog);
  if (!w->dialog) w->dialog = std::make_unique<DialogState>();
  w->dialog->baseX = units.cx;
  w->dialog->baseY = units.cy;
  // Makes room for the DWLP_* slots before DWLP_DLGPROC is stored; messages sent during
  // CreateWindowExW found no procedure stored yet.
  if (w->extra.size() < DWLP_USER + sizeof(LONG_PTR)) w->extra.resize(DLGWINDOWEXTRA, 0);
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(dialogProc));
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const DialogItemTemplate& item : t.items) {
    const bool ordinalTitle = item.title.isOrdinal;
    // Each control gets WS_EX_NOPARENTNOTIFY, its id as the menu handle, and the item's creation
    // data, if any, as the creation parameter.
    const HWND control = CreateWindowExW(
        item.exStyle | WS_EX_NOPARENTNOTIFY, ClassName(item.windowClass), ordinalTitle ? nullptr : item.title.name.c_str(),
        item.style, Scale(item.x, units.cx, 4), Scale(item.y, units.cy, 8), Scale(item.cx, units.cx, 4),
        Scale(item.cy, units.cy, 8), dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
    if (!control) {
      // With DS_NOFAILCREATE a failed control is skipped; otherwise the error is kept before
      // DestroyWindow, which could change the last error.
      if (t.style & DS_NOFAILCREATE) continue;
      const DWORD error = GetLastError();
      DestroyWindow(dialog);
      return zk::Fail<HWND>(error, nullptr);
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // When several items qualify, the last BS_DEFPUSHBUTTON whose control claims
    // DLGC_DEFPUSHBUTTON becomes the default.
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
        (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      w->dialog->defaultId = static_cast<int>(item.id);
  }

  const HWND first = FirstTabItem(dialog);
  // A non-zero WM_INITDIALOG answer asks for focus on the first tab stop; IsWindow guards against
  // the procedure having destroyed the dialog.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam) && IsWindow(dialog)) {
    if (first) SetFocus(first);
  }
  // Not shown when EndDialog was already called during WM_INITDIALOG.
  if (IsWindow(dialog) && (t.style & WS_VISIBLE) && !(DialogOf(dialog) && DialogOf(dialog)->ended))
    ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR RunDialog(HWND dialog, HWND owner) {
  // True only when the owner was enabled, so only an owner disabled here is enabled again
  // afterwards.
  const bool disabledOwner = owner && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  if (IsWindow(dialog) && !DialogOf(dialog)->ended) ShowWindow(dialog, SW_SHOW);
  // The loop runs until the dialog is gone or ended; the second callback records the dialog's
  // text, presses Cancel, and ends with IDCANCEL if that did not end it.
  RunModalLoop(
      dialog, [&] { return !IsWindow(dialog) || DialogOf(dialog)->ended; },
      [&] {
        Record("cancelled: nothing more to do in dialog \"" + Utf8(Find(dialog)->text) + "\"");
        PressCancel(dialog);
        if (IsWindow(dialog) && !DialogOf(dialog)->ended) EndDialog(dialog, IDCANCEL);
      });
  if (disabledOwner) EnableWindow(owner, TRUE);
  // A dialog destroyed during the loop yields -1 and no result.
  if (!IsWindow(dialog)) return -1;
  const INT_PTR result = DialogOf(dialog)->result;
  DestroyWindow(dialog);
  return result;
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  const HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
  if (!resource) return std::nullopt;
  const HGLOBAL loaded = LoadResource(instance, resource);
  const auto* data = static_cast<const BYTE*>(LockResource(loaded));
  if (!data) return std::nullopt;
  auto parsed = ParseDialogTemplate(data, SizeofResource(instance, resource));
  // A missing resource keeps the error FindResourceW set; a malformed one sets ERROR_INVALID_DATA.
  if (!parsed) SetLastError(ERROR_INVALID_DATA);
  return parsed;
}

}  // namespace zk::user

using namespace zk::user;

namespace {

// The modal dialog is owned by the parent's top-level window, so passing a control as parent
// disables its whole window.
HWND ModalOwner(HWND parent) { return parent ? GetAncestor(parent, GA_ROOT) : nullptr; }

INT_PTR DialogBoxFrom(HINSTANCE instance, const std::optional<DialogTemplate>& t, HWND parent, DLGPROC proc,
                      LPARAM param) {
  if (!t) return -1;
  const HWND owner = ModalOwner(parent);
  const HWND dialog = CreateDialogFromTemplate(instance, *t, owner, proc, param);
  if (!dialog) return -1;
  return RunDialog(dialog, owner);
}

}  // namespace

// DialogBoxParamW
INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam) {
  return zk::Guard<INT_PTR>(-1, [&] {
    return DialogBoxFrom(instance, LoadDialogTemplate(instance, templateName), parent, dialogProc, initParam);
  });
}

// DialogBoxIndirectParamW
INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                       DLGPROC dialogProc, LPARAM initParam) {
  return zk::Guard<INT_PTR>(-1, [&]() -> INT_PTR {
    // A template passed by pointer has no size, so parsing is bounded by kUnknownTemplateSize
    // only.
    auto t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate), kUnknownTemplateSize);
    if (!t) return zk::Fail<INT_PTR>(ERROR_INVALID_DATA, -1);
    return DialogBoxFrom(instance, t, parent, dialogProc, initParam);
  });
}

// CreateDialogParamW
HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC dialogProc,
                               LPARAM initParam) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const auto t = LoadDialogTemplate(instance, templateName);
    return t ? CreateDialogFromTemplate(instance, *t, parent, dialogProc, initParam) : nullptr;
  });
}

// CreateDialogIndirectParamW
HWND WINAPI CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                       DLGPROC dialogProc, LPARAM initParam) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const auto t = ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogTemplate), kUnknownTemplateSize);
    if (!t) return zk::Fail<HWND>(ERROR_INVALID_DATA, nullptr);
    return CreateDialogFromTemplate(instance, *t, parent, dialogProc, initParam);
  });
}

// EndDialog
// Marks the dialog ended and hides it; the modal loop returns the result and destroys it.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    DialogState* state = DialogOf(dialog);
    if (!state) return zk::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    // Nothing here destroys the window; RunDialog reads ended and result after its loop, then
    // destroys it.
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
  });
}

// DefDlgProcW
// Clears DWLP_MSGRESULT, calls the dialog procedure; when it handled the message the
// answer is DWLP_MSGRESULT (or its own answer for WM_CTLCOLOR*, WM_INITDIALOG and the
// item messages); otherwise the dialog manager's default handling runs.
LRESULT WINAPI DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return zk::Guard<LRESULT>(0, [&]() -> LRESULT {
    Window* w = Find(dialog);
    if (!w) return 0;
    // Makes room for the DWLP_* slots even for windows not made by CreateDialogFromTemplate.
    if (w->extra.size() < DLGWINDOWEXTRA) w->extra.resize(DLGWINDOWEXTRA, 0);
    const auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
    // Cleared so a result stored for an earlier message is not returned for this one.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR handled = proc ? proc(dialog, message, wParam, lParam) : 0;
    // The procedure may have destroyed the dialog; its own answer is then returned without
    // touching the window.
    if (!IsWindow(dialog)) return handled;
    // Handled messages answer DWLP_MSGRESULT, except those in AnswersDirectly, whose answer is the
    // procedure's return value.
    if (handled) return AnswersDirectly(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    return DefaultHandling(dialog, message, wParam, lParam);
  });
}
