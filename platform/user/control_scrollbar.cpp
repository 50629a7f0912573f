// Scroll bar controls and the scroll functions for them (SB_CTL).
//
// Quirks, as the platform has them (tests/user/range_controls_test.cpp checks each):
//   | event                                  | what happens                                  |
//   | an arrow key or a click on an arrow    | WM_HSCROLL/WM_VSCROLL SB_LINE..., then         |
//   |                                        | SB_ENDSCROLL; the thumb does not move: the     |
//   |                                        | owner must call SetScrollPos                   |
//   | dragging the thumb                     | SB_THUMBTRACK, SB_THUMBPOSITION with the       |
//   |                                        | position in the high word, then SB_ENDSCROLL   |
//   | SBM_SETPOS, SetScrollPos               | no notification; answers the old position;     |
//   |                                        | clamped to the range                           |
//   | a page size                            | the position stops at max - page + 1           |
//   | window scroll bars (SB_HORZ, SB_VERT)  | not modelled: the functions fail              |
#include <algorithm>

#include "base/guard.h"
#include "control_common.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

// pos is where the owner has put the thumb, while track only records the last dragged position,
// which SBM_GETSCROLLINFO reports as nTrackPos.
struct ScrollModel : ControlModel {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int track = 0;
};

// The highest reachable position: with a page, max - page + 1 but never below min; for example min
// 0, max 100, page 10 gives 91.
int Highest(const ScrollModel& m) {
  return m.page > 0 ? std::max(m.min, m.max - static_cast<int>(m.page) + 1) : m.max;
}

// The upper bound is raised to min when needed, because std::clamp needs lo <= hi even if max is
// below min.
int Clamp(const ScrollModel& m, int pos) { return std::clamp(pos, m.min, std::max(m.min, Highest(m))); }

bool Vertical(HWND bar) { return (StyleOf(bar) & SBS_VERT) != 0; }

// Position codes carry the position in the high word of wParam; lParam is the bar's handle, so the
// parent can tell this control from a window scroll bar.
void Tell(HWND bar, WORD code, int pos) {
  SendMessageW(GetParent(bar), Vertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
               reinterpret_cast<LPARAM>(bar));
}

void Paint(HWND bar, const ScrollModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(bar, &ps);
  RECT r;
  GetClientRect(bar, &r);
  AskColours(bar, dc, WM_CTLCOLORSCROLLBAR);
  paint::Fill(dc, r, RGB(230, 230, 230));
  const bool vertical = Vertical(bar);
  const int length = vertical ? r.bottom - r.top : r.right - r.left;
  const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
  // The track is the length left after two square arrow buttons, at least 1 to keep the thumb
  // arithmetic in range.
  const int track = std::max(length - 2 * thickness, 1);
  const int range = std::max(Highest(m) - m.min, 1);
  // With a page the thumb is sized in proportion to it, for example track 200, page 10, range
  // 0..100 gives 200*10/101 = 19, but never below half the thickness; the product is taken in long
  // long against overflow.
  const int thumb = std::max(thickness / 2, m.page ? static_cast<int>(track * static_cast<long long>(m.page) / (m.max - m.min + 1)) : thickness);
  // The thumb's offset past the first arrow is in proportion to pos within min..Highest; range is
  // at least 1, so equal bounds do not divide by zero.
  const int offset = thickness + (track - thumb) * (m.pos - m.min) / range;
  RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + thickness} : RECT{r.left, r.top, r.left + thickness, r.bottom};
  RECT last = vertical ? RECT{r.left, r.bottom - thickness, r.right, r.bottom} : RECT{r.right - thickness, r.top, r.right, r.bottom};
  RECT box = vertical ? RECT{r.left, r.top + offset, r.right, r.top + offset + thumb}
                      : RECT{r.left + offset, r.top, r.left + offset + thumb, r.bottom};
  for (RECT* part : {&first, &last, &box}) {
    paint::Fill(dc, *part, paint::kFace);
    paint::Edge(dc, *part, false);
  }
  InflateRect(&first, -thickness / 4, -thickness / 4);
  InflateRect(&last, -thickness / 4, -thickness / 4);
  paint::DrawArrow(dc, first, vertical ? paint::Arrow::Up : paint::Arrow::Left, paint::kText);
  paint::DrawArrow(dc, last, vertical ? paint::Arrow::Down : paint::Arrow::Right, paint::kText);
  EndPaint(bar, &ps);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeModel<ScrollModel>(bar);
  ScrollModel* m = ModelOf<ScrollModel>(bar);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(bar, message, wParam, lParam);
  if (HandleFont(bar, message, wParam, result)) return result;
  switch (message) {
    case SBM_SETPOS: {
      const int old = m->pos;
      m->pos = Clamp(*m, static_cast<int>(wParam));
      return old;
    }
    case SBM_GETPOS: return m->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = m->pos;
      m->min = static_cast<int>(wParam);
      // The new range is taken as given and only the position is clamped into it; the old position
      // is returned.
      m->max = static_cast<int>(lParam);
      m->pos = Clamp(*m, m->pos);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = m->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = m->max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!info) return m->pos;
      if (info->fMask & SIF_RANGE) m->min = info->nMin, m->max = info->nMax;
      // The page is limited to the size of the range, for example 0..9 allows a page of at most
      // 10.
      if (info->fMask & SIF_PAGE) m->page = std::min<UINT>(info->nPage, static_cast<UINT>(m->max - m->min + 1));
      if (info->fMask & SIF_POS) m->pos = info->nPos;
      // Clamping runs even when only the range or page changed, so a shrunken range pulls the
      // position back; the new position is returned.
      m->pos = Clamp(*m, m->pos);
      return m->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) info->nMin = m->min, info->nMax = m->max;
      if (info->fMask & SIF_PAGE) info->nPage = m->page;
      if (info->fMask & SIF_POS) info->nPos = m->pos;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = m->track;
      return TRUE;
    }
    case WM_KEYDOWN: {
      WORD code;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      // The thumb stays put: the owner answers by calling SetScrollPos.
      Tell(bar, code, 0);
      return 0;
    }
    case WM_KEYUP:
      // Releasing any key but space ends the scroll with SB_ENDSCROLL, even a key that sent
      // nothing on key down.
      if (wParam != VK_SPACE) Tell(bar, SB_ENDSCROLL, 0);
      return 0;
    case kUserSelect: {
      // A drag records the clamped track position and reports it, but pos is left for the owner to
      // set.
      m->track = Clamp(*m, static_cast<int>(wParam));
      Tell(bar, SB_THUMBTRACK, m->track);
      Tell(bar, SB_THUMBPOSITION, m->track);
      Tell(bar, SB_ENDSCROLL, 0);
      return TRUE;
    }
    case WM_PAINT:
      Paint(bar, *m);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = "scrollbar";
      info->state = m->pos;
      return TRUE;
    }
    default: return DefWindowProcW(bar, message, wParam, lParam);
  }
}

}  // namespace zk::user

using namespace zk::user;

namespace {

// Only scroll bar controls carry scroll bars here.
HWND ControlBar(HWND window, int bar) {
  // A window that is not a scroll bar control fails with ERROR_INVALID_WINDOW_HANDLE, and any bar
  // other than SB_CTL fails with ERROR_INVALID_PARAMETER.
  if (bar != SB_CTL || !ModelOf<ScrollModel>(window)) {
    SetLastError(bar == SB_CTL ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return window;
}

}  // namespace

// SetScrollInfo
int WINAPI SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL) {
  return zk::Guard<int>(0, [&]() -> int {
    const HWND control = ControlBar(window, bar);
    if (!control || !info) return 0;
    return static_cast<int>(SendMessageW(control, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(info)));
  });
}

// GetScrollInfo
BOOL WINAPI GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    const HWND control = ControlBar(window, bar);
    if (!control || !info) return FALSE;
    return static_cast<BOOL>(SendMessageW(control, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  });
}

// SetScrollPos
int WINAPI SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  const HWND control = ControlBar(window, bar);
  // redraw travels as lParam, which SBM_SETPOS does not read; the answer is the old position, or 0
  // on failure.
  return control ? static_cast<int>(SendMessageW(control, SBM_SETPOS, static_cast<WPARAM>(pos), redraw)) : 0;
}

// GetScrollPos
int WINAPI GetScrollPos(HWND window, int bar) {
  const HWND control = ControlBar(window, bar);
  return control ? static_cast<int>(SendMessageW(control, SBM_GETPOS, 0, 0)) : 0;
}

// SetScrollRange
BOOL WINAPI SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL) {
  const HWND control = ControlBar(window, bar);
  if (!control) return FALSE;
  // The control's answer, the old position, is dropped, and TRUE is returned whenever the control
  // exists.
  SendMessageW(control, SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
  return TRUE;
}
