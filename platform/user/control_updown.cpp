// Up-down controls with an optional buddy window.
//
// Quirks, as the platform has them (tests/user/range_controls_test.cpp checks each):
//   | event                               | what happens                                    |
//   | a click on an arrow (Up/Down key on | UDN_DELTAPOS (a non-zero answer cancels), the   |
//   | the control here)                   | position moves, the buddy's text follows (its   |
//   |                                     | EN_UPDATE, EN_CHANGE), WM_VSCROLL (WM_HSCROLL    |
//   |                                     | with UDS_HORZ) SB_THUMBPOSITION with the        |
//   |                                     | position, then SB_ENDSCROLL on release           |
//   | the up arrow                        | moves toward the maximum, which may be below the|
//   |                                     | minimum: the default range is 100 down to 0, so  |
//   |                                     | up lowers the value                             |
//   | past the end of the range           | with UDS_WRAP to the other end; otherwise       |
//   |                                     | nothing happens and nothing is sent             |
//   | UDM_SETPOS, UDM_SETPOS32            | clamped; no UDN_DELTAPOS nor scroll message;    |
//   |                                     | the buddy's text follows                        |
//   | UDM_GETPOS with an integer buddy    | reads the buddy: the high word is non-zero when |
//   |                                     | its text is not a number in the range           |
//   | UDS_AUTOBUDDY                       | the buddy is the control created just before    |
//   | UDS_SETBUDDYINT                     | thousands separated by "," unless               |
//   |                                     | UDS_NOTHOUSANDS                                 |
#include <algorithm>
#include <optional>
#include <string>

#include "commctrl.h"
#include "control_common.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

struct UpDownModel : ControlModel {
  int min = 100;  // the platform's default range runs from 100 (bottom) to 0 (top)
  int max = 0;
  int pos = 0;
  HWND buddy = nullptr;
};

bool InRange(const UpDownModel& m, int v) { return v >= std::min(m.min, m.max) && v <= std::max(m.min, m.max); }
int Clamp(const UpDownModel& m, int v) { return std::clamp(v, std::min(m.min, m.max), std::max(m.min, m.max)); }

std::u16string Format(HWND control, int value) {
  const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string grouped;
  const bool separate = !(StyleOf(control) & UDS_NOTHOUSANDS);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (separate && i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  if (value < 0) grouped.insert(grouped.begin(), '-');
  return std::u16string(grouped.begin(), grouped.end());
}

void UpdateBuddy(HWND control, const UpDownModel& m) {
  if (m.buddy && IsWindow(m.buddy) && (StyleOf(control) & UDS_SETBUDDYINT))
    SetWindowTextW(m.buddy, Format(control, m.pos).c_str());
}

// The buddy's number, thousands separators allowed; none when it is not a number.
std::optional<int> ReadBuddy(const UpDownModel& m) {
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(m.buddy)) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(m.buddy, text.data(), static_cast<int>(text.size()))));
  long long value = 0;
  bool negative = false, digits = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (i == 0 && c == u'-') negative = true;
    else if (c >= u'0' && c <= u'9') value = value * 10 + (c - u'0'), digits = true;
    else if (c != u',') return std::nullopt;
    if (value > 0x7FFFFFFF) return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return static_cast<int>(negative ? -value : value);
}

void Step(HWND control, UpDownModel& m, bool up) {
  const int delta = (m.max >= m.min) == up ? 1 : -1;
  int to = m.pos + delta;
  if (!InRange(m, to)) {
    if (!(StyleOf(control) & UDS_WRAP)) return;
    to = delta > 0 ? std::min(m.min, m.max) : std::max(m.min, m.max);
  }
  NMUPDOWN change{};
  change.iPos = m.pos;
  change.iDelta = delta;
  if (NotifyParent(control, UDN_DELTAPOS, change.hdr)) return;
  m.pos = to;
  UpdateBuddy(control, m);
  InvalidateRect(control, nullptr, TRUE);
  const UINT scroll = (StyleOf(control) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  SendMessageW(GetParent(control), scroll, MAKEWPARAM(SB_THUMBPOSITION, m.pos), reinterpret_cast<LPARAM>(control));
  SendMessageW(GetParent(control), scroll, MAKEWPARAM(SB_ENDSCROLL, m.pos), reinterpret_cast<LPARAM>(control));
}

void Paint(HWND control) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(control, &ps);
  RECT r;
  GetClientRect(control, &r);
  const bool horizontal = (StyleOf(control) & UDS_HORZ) != 0;
  RECT first = r, second = r;
  if (horizontal) first.right = second.left = (r.left + r.right) / 2;
  else first.bottom = second.top = (r.top + r.bottom) / 2;
  const COLORREF ink = IsWindowEnabled(control) ? paint::kText : paint::kGrayText;
  for (RECT* part : {&first, &second}) {
    paint::Fill(dc, *part, paint::kFace);
    paint::Edge(dc, *part, false);
  }
  InflateRect(&first, -3, -2);
  InflateRect(&second, -3, -2);
  paint::DrawArrow(dc, first, horizontal ? paint::Arrow::Left : paint::Arrow::Up, ink);
  paint::DrawArrow(dc, second, horizontal ? paint::Arrow::Right : paint::Arrow::Down, ink);
  EndPaint(control, &ps);
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeModel<UpDownModel>(control);
  UpDownModel* m = ModelOf<UpDownModel>(control);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(control, message, wParam, lParam);
  if (HandleFont(control, message, wParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      if (StyleOf(control) & UDS_AUTOBUDDY) m->buddy = GetWindow(control, GW_HWNDPREV);
      return 0;
    case UDM_SETRANGE:
      m->max = static_cast<short>(LOWORD(lParam));
      m->min = static_cast<short>(HIWORD(lParam));
      m->pos = Clamp(*m, m->pos);
      return 0;
    case UDM_SETRANGE32:
      m->min = static_cast<int>(wParam);
      m->max = static_cast<int>(lParam);
      m->pos = Clamp(*m, m->pos);
      return 0;
    case UDM_GETRANGE: return MAKELRESULT(m->max, m->min);
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = m->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = m->max;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = m->pos;
      m->pos = Clamp(*m, message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
      UpdateBuddy(control, *m);
      return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool failed = false;
      if (m->buddy && IsWindow(m->buddy) && (StyleOf(control) & UDS_SETBUDDYINT)) {
        const auto read = ReadBuddy(*m);
        if (read && InRange(*m, *read)) m->pos = *read;
        else failed = true;
      }
      if (message == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = failed ? TRUE : FALSE;
        return m->pos;
      }
      return MAKELRESULT(m->pos, failed ? 1 : 0);
    }
    case UDM_SETBUDDY: {
      const HWND old = m->buddy;
      m->buddy = reinterpret_cast<HWND>(wParam);
      UpdateBuddy(control, *m);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(m->buddy);
    case UDM_SETBASE: return 10;
    case UDM_GETBASE: return 10;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) Step(control, *m, true);
      if (wParam == VK_DOWN || wParam == VK_LEFT) Step(control, *m, false);
      return 0;
    case WM_PAINT:
      Paint(control);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = "updown";
      info->state = m->pos;
      return TRUE;
    }
    default: return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace zk::user
