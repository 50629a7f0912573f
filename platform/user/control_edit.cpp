// Edit controls: text limit, password, read-only, number-only, selection and the modify
// flag; a multi-line edit takes Return as a line break ("\r\n").
//
// Quirks, as the platform has them (tests/user/edit_test.cpp checks each):
//   | event                              | what happens                                    |
//   | WM_SETTEXT / SetWindowText         | EN_UPDATE then EN_CHANGE; the modify flag is    |
//   |                                    | cleared; the limit does not apply               |
//   | a typed character                  | EN_UPDATE then EN_CHANGE; modify flag set        |
//   | typing past the limit              | EN_MAXTEXT, the text stays                      |
//   | EM_LIMITTEXT 0                     | the largest limit (0x7FFFFFFE)                  |
//   | a non-digit typed with ES_NUMBER   | refused with a beep, no notification; text set  |
//   |                                    | by WM_SETTEXT may hold anything                 |
//   | typing into a read-only edit       | refused with a beep, no notification            |
//   | EM_REPLACESEL                      | the limit applies; EN_UPDATE then EN_CHANGE     |
//   | EM_SETSEL -1, x                    | removes the selection; x = -1 selects to the end |
//   | EM_SETPASSWORDCHAR 0               | clears ES_PASSWORD                              |
//   | WM_GETTEXT of a password edit      | the real text (to its own process)              |
//   | focus gained / lost                | EN_SETFOCUS / EN_KILLFOCUS                      |
//   | Return in a multi-line edit        | a line break; the dialog's default button only  |
//   |                                    | without ES_WANTRETURN                           |
#include <algorithm>

#include "control_common.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

constexpr size_t kLargestLimit = 0x7FFFFFFE;
constexpr char16_t kDefaultPasswordChar = 0x25CF;  // the visual-styles bullet

struct EditModel : ControlModel {
  size_t limit = 30000;
  size_t selStart = 0;
  size_t selEnd = 0;
  bool modified = false;
  char16_t passwordChar = kDefaultPasswordChar;
};

std::u16string& Text(HWND edit) { return Find(edit)->text; }

void Changed(HWND edit) {
  NotifyCommand(edit, EN_UPDATE);
  NotifyCommand(edit, EN_CHANGE);
  InvalidateRect(edit, nullptr, TRUE);
}

// Replaces the selection, as far as the limit allows; false when nothing fitted.
bool Replace(HWND edit, EditModel& m, std::u16string_view with) {
  std::u16string& text = Text(edit);
  const size_t start = std::min(m.selStart, text.size()), end = std::min(m.selEnd, text.size());
  const size_t kept = text.size() - (end - start);
  const size_t room = kept < m.limit ? m.limit - kept : 0;
  const bool cut = with.size() > room;
  if (cut) {
    NotifyCommand(edit, EN_MAXTEXT);
    with = with.substr(0, room);
    if (with.empty() && start == end) return false;
  }
  text.replace(start, end - start, with);
  m.selStart = m.selEnd = start + with.size();
  m.modified = true;
  Changed(edit);
  return !cut;
}

char16_t Cased(HWND edit, char16_t c) {
  const DWORD style = StyleOf(edit);
  if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  return c;
}

void TypeChar(HWND edit, EditModel& m, char16_t c) {
  const DWORD style = StyleOf(edit);
  if (style & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if (c == VK_BACK) {
    if (m.selStart == m.selEnd && m.selStart > 0) --m.selStart;
    if (m.selStart != m.selEnd) Replace(edit, m, u"");
    return;
  }
  if (c == VK_RETURN && (style & ES_MULTILINE)) {
    Replace(edit, m, u"\r\n");
    return;
  }
  if (c < 0x20) return;
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
    MessageBeep(0);
    return;
  }
  const char16_t typed = Cased(edit, c);
  Replace(edit, m, std::u16string_view(&typed, 1));
}

void Paint(HWND edit, const EditModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(edit, &ps);
  RECT r;
  GetClientRect(edit, &r);
  const Window* w = Find(edit);
  const DWORD style = StyleOf(edit);
  const bool enabled = IsWindowEnabled(edit);
  // Read-only and disabled edits ask as statics do.
  AskColours(edit, dc, enabled && !(style & ES_READONLY) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  paint::Fill(dc, r, enabled && !(style & ES_READONLY) ? paint::kWindow : paint::kFace);
  if ((style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)) paint::Frame(dc, r, paint::kShadow);
  RECT inner = r;
  InflateRect(&inner, -3, 0);
  const std::u16string shown = (style & ES_PASSWORD) ? std::u16string(w->text.size(), m.passwordChar) : w->text;
  const UINT align = ((style & ES_CENTER) ? paint::kCenter : (style & ES_RIGHT) ? paint::kRight : 0u) | paint::kMiddle;
  paint::Text(dc, inner, shown, w->font, enabled ? paint::kText : paint::kGrayText, align);
  EndPaint(edit, &ps);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeModel<EditModel>(edit);
  EditModel* m = ModelOf<EditModel>(edit);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(edit, message, wParam, lParam);
  if (HandleFont(edit, message, wParam, result)) return result;
  switch (message) {
    case WM_NCCREATE:
      DefWindowProcW(edit, message, wParam, lParam);
      m->selStart = m->selEnd = 0;
      return TRUE;
    case WM_SETTEXT:
      Text(edit) = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      m->selStart = m->selEnd = 0;
      m->modified = false;
      Changed(edit);
      return TRUE;
    case WM_GETDLGCODE: {
      const DWORD style = StyleOf(edit);
      const bool wantsReturn = (style & ES_MULTILINE) && (style & ES_WANTRETURN);
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | (wantsReturn ? DLGC_WANTALLKEYS : 0);
    }
    case WM_CHAR:
      TypeChar(edit, *m, static_cast<char16_t>(wParam));
      return 0;
    case WM_KEYDOWN: {
      const size_t size = Text(edit).size();
      switch (wParam) {
        case VK_DELETE:
          if (StyleOf(edit) & ES_READONLY) return 0;
          if (m->selStart == m->selEnd && m->selEnd < size) ++m->selEnd;
          if (m->selStart != m->selEnd) Replace(edit, *m, u"");
          return 0;
        case VK_HOME: m->selStart = m->selEnd = 0; return 0;
        case VK_END: m->selStart = m->selEnd = size; return 0;
        case VK_LEFT: m->selStart = m->selEnd = m->selStart > 0 ? m->selStart - 1 : 0; return 0;
        case VK_RIGHT: m->selStart = m->selEnd = std::min(m->selEnd + 1, size); return 0;
        default: return 0;
      }
    }
    case WM_CLEAR:
    case WM_CUT:
      if (!(StyleOf(edit) & ES_READONLY) && m->selStart != m->selEnd) Replace(edit, *m, u"");
      return 0;
    case EM_SETSEL: {
      const auto size = static_cast<long long>(Text(edit).size());
      long long start = static_cast<int>(wParam), end = static_cast<int>(lParam);
      if (start == -1) {
        m->selStart = m->selEnd = static_cast<size_t>(std::clamp(end < 0 ? size : end, 0LL, size));
        return 0;
      }
      if (end < 0) end = size;
      start = std::clamp(start, 0LL, size);
      end = std::clamp(end, 0LL, size);
      m->selStart = static_cast<size_t>(std::min(start, end));
      m->selEnd = static_cast<size_t>(std::max(start, end));
      return 0;
    }
    case EM_GETSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(m->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(m->selEnd);
      return MAKELRESULT(std::min<size_t>(m->selStart, 0xFFFF), std::min<size_t>(m->selEnd, 0xFFFF));
    case EM_REPLACESEL:
      Replace(edit, *m, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
      return 0;
    case EM_GETMODIFY: return m->modified ? TRUE : FALSE;
    case EM_SETMODIFY: m->modified = wParam != 0; return 0;
    case EM_LIMITTEXT: m->limit = wParam ? static_cast<size_t>(wParam) : kLargestLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(m->limit);
    case EM_GETLINECOUNT: {
      const std::u16string& text = Text(edit);
      return 1 + std::count(text.begin(), text.end(), u'\n');
    }
    case EM_LINELENGTH: return static_cast<LRESULT>(Text(edit).size());
    case EM_SETREADONLY:
      SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(wParam ? StyleOf(edit) | ES_READONLY : StyleOf(edit) & ~ES_READONLY));
      return TRUE;
    case EM_SETPASSWORDCHAR:
      if (wParam) m->passwordChar = static_cast<char16_t>(wParam);
      SetWindowLongW(edit, GWL_STYLE, static_cast<LONG>(wParam ? StyleOf(edit) | ES_PASSWORD : StyleOf(edit) & ~ES_PASSWORD));
      return 0;
    case EM_GETPASSWORDCHAR: return (StyleOf(edit) & ES_PASSWORD) ? m->passwordChar : 0;
    case EM_CANUNDO: return FALSE;
    case EM_UNDO: return FALSE;
    case EM_EMPTYUNDOBUFFER: return 0;
    case WM_SETFOCUS:
      NotifyCommand(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyCommand(edit, EN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      Paint(edit, *m);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      const bool password = (StyleOf(edit) & ES_PASSWORD) != 0;
      info->kind = password ? "password" : "edit";
      if (password) info->text.assign(info->text.size(), m->passwordChar);
      info->state = m->modified ? 1 : 0;
      return TRUE;
    }
    default: return DefWindowProcW(edit, message, wParam, lParam);
  }
}

}  // namespace zk::user
