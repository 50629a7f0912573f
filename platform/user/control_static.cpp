// Static controls: text, icons and pictures, frames and rectangles.
//
// Quirks:
//   | event                     | what happens                                         |
//   | click                     | STN_CLICKED only with SS_NOTIFY; otherwise nothing   |
//   | STM_SETIMAGE, STM_SETICON | answer the previous image; no notification           |
//   | "&x" in the text          | shows x underlined unless SS_NOPREFIX                |
#include "control_common.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

// Holds the handle from STM_SETIMAGE or STM_SETICON so that STM_GETIMAGE and STM_GETICON can
// answer it; painting does not read it.
struct StaticModel : ControlModel {
  HANDLE image = nullptr;
};

// The low style bits pick the kind of static, and one type excludes another.
UINT Type(HWND control) { return StyleOf(control) & SS_TYPEMASK; }

// Groups the types into the broad kind that kDescribe reports; every text type falls to "static".
const char* KindName(UINT type) {
  switch (type) {
    case SS_ICON:
    case SS_BITMAP: return "image";
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDFRAME: return "frame";
    case SS_OWNERDRAW: return "ownerdraw";
    default: return "static";
  }
}

void Paint(HWND control) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(control, &ps);
  RECT r;
  GetClientRect(control, &r);
  const Window* w = Find(control);
  const DWORD style = StyleOf(control);
  // The parent's WM_CTLCOLORSTATIC answer is applied to the DC before any drawing.
  AskColours(control, dc, WM_CTLCOLORSTATIC);
  switch (Type(control)) {
    case SS_BLACKRECT: paint::Fill(dc, r, paint::kText); break;
    case SS_GRAYRECT: paint::Fill(dc, r, paint::kShadow); break;
    case SS_WHITERECT: paint::Fill(dc, r, paint::kWindow); break;
    case SS_BLACKFRAME: paint::Frame(dc, r, paint::kText); break;
    case SS_ETCHEDHORZ: paint::Line(dc, r.left, r.top, r.right, r.top, paint::kShadow); break;
    case SS_ETCHEDFRAME: paint::Frame(dc, r, paint::kShadow); break;
    case SS_ICON:
    case SS_BITMAP: {
      RECT inner = r;
      paint::Frame(dc, inner, paint::kShadow);
      // Icons and bitmaps are shown as a framed box crossed by two diagonals.
      paint::Line(dc, r.left, r.top, r.right - 1, r.bottom - 1, paint::kShadow);
      paint::Line(dc, r.left, r.bottom - 1, r.right - 1, r.top, paint::kShadow);
      break;
    }
    case SS_OWNERDRAW: {
      // The parent draws owner-draw statics itself, given the whole client rectangle with
      // ODA_DRAWENTIRE and the control's id.
      DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, control, dc, r, 0};
      SendMessageW(GetParent(control), WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
      break;
    }
    default: {
      // SS_CENTER and SS_RIGHT set horizontal alignment, SS_CENTERIMAGE centres vertically, text
      // always wraps, and "&" prefixes are handled unless SS_NOPREFIX.
      const UINT align = (Type(control) == SS_CENTER ? paint::kCenter : Type(control) == SS_RIGHT ? paint::kRight : 0u) |
                         ((style & SS_CENTERIMAGE) ? paint::kMiddle : 0u) | paint::kWrap |
                         ((style & SS_NOPREFIX) ? 0u : paint::kHidePrefix);
      paint::Text(dc, r, w->text, w->font, IsWindowEnabled(control) ? paint::kText : paint::kGrayText, align);
      break;
    }
  }
  // The sunken edge goes on last, over whatever the type drew.
  if (style & SS_SUNKEN) paint::Edge(dc, r, true);
  EndPaint(control, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) MakeModel<StaticModel>(control);
  StaticModel* m = ModelOf<StaticModel>(control);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(control, message, wParam, lParam);
  if (HandleFont(control, message, wParam, result)) return result;
  switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
      const HANDLE old = m->image;
      // STM_SETICON carries the handle in wParam and STM_SETIMAGE in lParam; both answer the
      // previous handle.
      m->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      InvalidateRect(control, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(m->image);
    case WM_LBUTTONUP:
      if (StyleOf(control) & SS_NOTIFY) NotifyCommand(control, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(control) & SS_NOTIFY) NotifyCommand(control, STN_DBLCLK);
      return 0;
    case WM_PAINT:
      Paint(control);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = KindName(Type(control));
      // A static has no value to report, so the state is -1.
      info->state = -1;
      return TRUE;
    }
    default: return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace zk::user
