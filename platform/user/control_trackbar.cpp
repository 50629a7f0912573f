// Trackbars.
//
// Quirks, as the platform has them (tests/user/range_controls_test.cpp checks each):
//   | event                              | what the parent receives                        |
//   | Right/Down, Left/Up key            | WM_HSCROLL (WM_VSCROLL with TBS_VERT)           |
//   |                                    | TB_LINEDOWN / TB_LINEUP when the thumb moves,   |
//   |                                    | then TB_ENDTRACK when the key is released        |
//   | Page Down/Up, Home, End            | TB_PAGEDOWN / TB_PAGEUP / TB_TOP / TB_BOTTOM     |
//   | dragging the thumb                 | TB_THUMBTRACK, TB_THUMBPOSITION (position in    |
//   |                                    | the high word), TB_ENDTRACK                     |
//   | TBM_SETPOS, TBM_SETRANGE           | nothing; the position is clamped to the range   |
//   | the default range and page         | 0 to 100, a line 1, a page a fifth of the range |
#include <algorithm>

#include "commctrl.h"
#include "control_common.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

// pageSet records that the page size was set explicitly, so later range changes no longer
// recompute it.
struct TrackbarModel : ControlModel {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  bool pageSet = false;
};

void Tell(HWND bar, WORD code, int pos) {
  const bool vertical = (StyleOf(bar) & TBS_VERT) != 0;
  // Only the thumb codes carry the position in the high word; the others send 0 there.
  const bool carriesPos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  SendMessageW(GetParent(bar), vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, carriesPos ? pos : 0),
               reinterpret_cast<LPARAM>(bar));
}

void SetRange(TrackbarModel& m, int min, int max) {
  m.min = min;
  // A max below min is raised to min, so the range is never inverted.
  m.max = std::max(min, max);
  // An automatic page is a fifth of the span, at least 1: range 0..12 gives 2, range 0..4 gives 1.
  if (!m.pageSet) m.page = std::max(1, (m.max - m.min) / 5);
  m.pos = std::clamp(m.pos, m.min, m.max);
}

void Move(HWND bar, TrackbarModel& m, int to, WORD code) {
  to = std::clamp(to, m.min, m.max);
  // A move that clamps to the current position, such as Home at the minimum, sends nothing and
  // does not repaint.
  if (to == m.pos) return;
  m.pos = to;
  InvalidateRect(bar, nullptr, TRUE);
  Tell(bar, code, to);
}

void Paint(HWND bar, const TrackbarModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(bar, &ps);
  RECT r;
  GetClientRect(bar, &r);
  paint::Fill(dc, r, paint::kFace);
  const int mid = (r.top + r.bottom) / 2;
  RECT channel{r.left + 6, mid - 2, r.right - 6, mid + 2};
  paint::Fill(dc, channel, paint::kWindow);
  paint::Edge(dc, channel, true);
  const int span = std::max(m.max - m.min, 1);
  // The thumb's centre sits along the channel in proportion to pos; span is at least 1, so min ==
  // max does not divide by zero.
  const int x = channel.left + (channel.right - channel.left) * (m.pos - m.min) / span;
  RECT thumb{x - 5, r.top + 2, x + 6, r.bottom - 2};
  paint::Fill(dc, thumb, IsWindowEnabled(bar) ? paint::kHighlight : paint::kShadow);
  EndPaint(bar, &ps);
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeModel<TrackbarModel>(bar);
  TrackbarModel* m = ModelOf<TrackbarModel>(bar);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(bar, message, wParam, lParam);
  if (HandleFont(bar, message, wParam, result)) return result;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return m->pos;
    case TBM_GETRANGEMIN: return m->min;
    case TBM_GETRANGEMAX: return m->max;
    case TBM_SETPOS:
      m->pos = std::clamp(static_cast<int>(lParam), m->min, m->max);
      InvalidateRect(bar, nullptr, TRUE);
      return 0;
    case TBM_SETPOSNOTIFY:
      // Unlike TBM_SETPOS, this notifies the parent with TB_THUMBPOSITION and the clamped
      // position.
      m->pos = std::clamp(static_cast<int>(lParam), m->min, m->max);
      Tell(bar, TB_THUMBPOSITION, m->pos);
      return 0;
    // The bounds are the signed 16-bit low and high words of lParam.
    case TBM_SETRANGE: SetRange(*m, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case TBM_SETRANGEMIN: SetRange(*m, static_cast<int>(lParam), m->max); return 0;
    case TBM_SETRANGEMAX: SetRange(*m, m->min, static_cast<int>(lParam)); return 0;
    case TBM_SETPAGESIZE: {
      const int old = m->page;
      // The page is taken as given, and setting it stops range changes from recomputing it; the
      // old page is returned.
      m->page = static_cast<int>(lParam);
      m->pageSet = true;
      return old;
    }
    case TBM_GETPAGESIZE: return m->page;
    case TBM_SETLINESIZE: {
      const int old = m->line;
      m->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return m->line;
    case TBM_SETTICFREQ: return 0;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RIGHT:
        case VK_DOWN: Move(bar, *m, m->pos + m->line, TB_LINEDOWN); break;
        case VK_LEFT:
        case VK_UP: Move(bar, *m, m->pos - m->line, TB_LINEUP); break;
        case VK_NEXT: Move(bar, *m, m->pos + m->page, TB_PAGEDOWN); break;
        case VK_PRIOR: Move(bar, *m, m->pos - m->page, TB_PAGEUP); break;
        case VK_HOME: Move(bar, *m, m->min, TB_TOP); break;
        case VK_END: Move(bar, *m, m->max, TB_BOTTOM); break;
        default: break;
      }
      return 0;
    case WM_KEYUP:
      // Releasing any key but space or Enter sends TB_ENDTRACK, even if the key moved nothing.
      if (wParam != VK_SPACE && wParam != VK_RETURN) Tell(bar, TB_ENDTRACK, 0);
      return 0;
    case kUserSelect: {
      SetFocus(bar);
      // A drag always sends the full notification sequence, even when the clamped position is
      // unchanged.
      const int to = std::clamp(static_cast<int>(wParam), m->min, m->max);
      m->pos = to;
      InvalidateRect(bar, nullptr, TRUE);
      Tell(bar, TB_THUMBTRACK, to);
      Tell(bar, TB_THUMBPOSITION, to);
      Tell(bar, TB_ENDTRACK, 0);
      return TRUE;
    }
    case WM_PAINT:
      Paint(bar, *m);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = "trackbar";
      info->state = m->pos;
      return TRUE;
    }
    default: return DefWindowProcW(bar, message, wParam, lParam);
  }
}

}  // namespace zk::user
