// Buttons: push buttons, check boxes (two and three states), radio buttons, group boxes
// and owner-drawn buttons.
//
// Quirks, as the platform has them (tests/user/button_test.cpp checks each):
//   | event                               | what happens                                      |
//   | click on an auto check box          | state toggles first, then BN_CLICKED              |
//   | click on an auto 3-state box        | unchecked -> checked -> indeterminate -> unchecked |
//   | click on an auto radio button       | it is checked, the others of its group cleared,   |
//   |                                     | then BN_CLICKED                                   |
//   | click on a plain check box / radio  | BN_CLICKED only; the owner sets the state         |
//   | BM_SETCHECK, CheckDlgButton         | no notification                                   |
//   | BM_SETCHECK 2 on a two-state box    | taken as checked                                  |
//   | focus gained / lost                 | BN_SETFOCUS / BN_KILLFOCUS only with BS_NOTIFY    |
//   | space key down, then up             | pressed look, then a click                        |
//   | a group box                         | never takes the focus nor notifies                |
//   | BM_SETIMAGE                         | answers the previous image                        |
#include "control_common.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

// Per-button state. check holds a BST_ value; pushed is the pressed look between a mouse or space
// press and its release; focused feeds drawing and BM_GETSTATE.
struct ButtonModel : ControlModel {
  HANDLE image = nullptr;  // BS_BITMAP, BS_ICON
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
};

// The button kind is the BS_TYPEMASK part of the style, so all other style bits are ignored here.
UINT Type(HWND button) { return StyleOf(button) & BS_TYPEMASK; }

bool IsCheckBox(UINT type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsThreeState(UINT type) { return type == BS_3STATE || type == BS_AUTO3STATE; }

const char* KindName(UINT type) {
  if (IsCheckBox(type)) return "checkbox";
  if (IsRadio(type)) return "radio";
  if (type == BS_GROUPBOX) return "group";
  if (type == BS_OWNERDRAW) return "ownerdraw";
  return "button";
}

// Tells the dialog manager how to treat the button. Owner-drawn buttons count as plain push
// buttons; a group box counts as a static.
LRESULT DialogCode(UINT type) {
  switch (type) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

// An auto radio button clears the other radio buttons of its group.
void ClearGroup(HWND button) {
  // Walks the group from this button and stops when the walk comes back to it or runs out. The
  // guard ends the walk after 1000 steps if it never returns.
  const HWND dialog = GetParent(button);
  HWND other = GetNextDlgGroupItem(dialog, button, FALSE);
  for (int guard = 0; other && other != button && guard < 1000; ++guard) {
    // Only controls that also report DLGC_RADIOBUTTON are cleared. BM_SETCHECK sends no
    // notification, so the other buttons stay silent.
    if (IsRadio(Type(other)) && SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
      SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    other = GetNextDlgGroupItem(dialog, other, FALSE);
  }
}

void Clicked(HWND button, ButtonModel& m) {
  switch (Type(button)) {
    case BS_AUTOCHECKBOX: m.check = m.check ? BST_UNCHECKED : BST_CHECKED; break;
    // Cycles 0 -> 1 -> 2 -> 0, that is unchecked, checked, indeterminate.
    case BS_AUTO3STATE: m.check = (m.check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      m.check = BST_CHECKED;
      ClearGroup(button);
      break;
    default: break;
  }
  // The state changes before BN_CLICKED, so the owner reads the new state in its handler.
  InvalidateRect(button, nullptr, TRUE);
  NotifyCommand(button, BN_CLICKED);
}

void Paint(HWND button, const ButtonModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(button, &ps);
  RECT r;
  GetClientRect(button, &r);
  const Window* w = Find(button);
  const UINT type = Type(button);
  const bool enabled = IsWindowEnabled(button);
  const COLORREF ink = enabled ? paint::kText : paint::kGrayText;
  const UINT prefix = paint::kHidePrefix;
  // Check boxes, radio buttons and group boxes ask as statics do; push buttons as buttons.
  const bool pushLike = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
  AskColours(button, dc, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  if (type == BS_OWNERDRAW) {
    // The parent draws the whole button via WM_DRAWITEM, with selected, focus and disabled flags
    // taken from the model.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE,
                        (m.pushed ? ODS_SELECTED : 0u) | (m.focused ? ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED),
                        button, dc, r, 0};
    SendMessageW(GetParent(button), WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
  } else if (type == BS_GROUPBOX) {
    // The frame starts half a line down, so the label sits on its top edge; filling the label
    // rectangle cuts the line there. With a line height of 16, the frame top is r.top+8 and the
    // label spans r.top..r.top+16.
    const int half = paint::LineHeight(w->font) / 2;
    RECT frame{r.left, r.top + half, r.right, r.bottom};
    paint::Frame(dc, frame, paint::kShadow);
    const int width = paint::TextWidth(w->text, w->font);
    RECT label{r.left + 8, r.top, r.left + 12 + width, r.top + 2 * half};
    paint::Fill(dc, label, paint::kFace);
    paint::Text(dc, label, w->text, w->font, ink, paint::kCenter | prefix);
  } else if (IsCheckBox(type) || IsRadio(type)) {
    const int box = 13;
    // A 13-pixel mark is centred vertically. In a client height of 20 it runs from r.top+3 to
    // r.top+16.
    RECT mark{r.left, r.top + (r.bottom - r.top - box) / 2, r.left + box, r.top + (r.bottom - r.top + box) / 2};
    if (IsRadio(type)) {
      paint::Circle(dc, mark, paint::kDark);
      if (m.check) paint::Dot(dc, mark, ink);
    } else {
      paint::Fill(dc, mark, enabled ? paint::kWindow : paint::kFace);
      paint::Frame(dc, mark, paint::kDark);
      if (m.check == BST_CHECKED) paint::Check(dc, mark, ink);
      if (m.check == BST_INDETERMINATE) {
        // The indeterminate state is drawn as a square inset by 3 pixels on each side.
        RECT inner = mark;
        InflateRect(&inner, -3, -3);
        paint::Fill(dc, inner, ink);
      }
    }
    RECT label{mark.right + 4, r.top, r.right, r.bottom};
    paint::Text(dc, label, w->text, w->font, ink, paint::kMiddle | prefix);
  } else {
    paint::Fill(dc, r, paint::kFace);
    paint::Edge(dc, r, m.pushed);
    // The default push button gets an extra highlighted frame.
    if (type == BS_DEFPUSHBUTTON) paint::Frame(dc, r, paint::kHighlight);
    paint::Text(dc, r, w->text, w->font, ink, paint::kCenter | paint::kMiddle | prefix);
  }
  EndPaint(button, &ps);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // The model is made on WM_NCCREATE; any message before it, or without a model, goes to
  // DefWindowProcW.
  if (message == WM_NCCREATE) MakeModel<ButtonModel>(button);
  ButtonModel* m = ModelOf<ButtonModel>(button);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(button, message, wParam, lParam);
  // Font messages are answered by HandleFont before the button's own handling.
  if (HandleFont(button, message, wParam, result)) return result;
  const UINT type = Type(button);
  switch (message) {
    case WM_GETDLGCODE: return DialogCode(type);
    case BM_GETCHECK: return (IsCheckBox(type) || IsRadio(type)) ? m->check : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsCheckBox(type) || IsRadio(type)) {
        // A value of 2 is indeterminate only on a three-state box; any other nonzero value checks
        // it. BST_INDETERMINATE on BS_AUTOCHECKBOX gives BST_CHECKED.
        m->check = (wParam == BST_INDETERMINATE && IsThreeState(type)) ? BST_INDETERMINATE
                   : wParam                                            ? BST_CHECKED
                                                                        : BST_UNCHECKED;
        InvalidateRect(button, nullptr, TRUE);
      }
      return 0;
    case BM_GETSTATE:
      return m->check | (m->pushed ? BST_PUSHED : 0) | (m->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      m->pushed = wParam != 0;
      InvalidateRect(button, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE:
      // Replaces only the low 16 style bits and keeps the high ones, such as the window-style
      // flags.
      SetWindowLongW(button, GWL_STYLE, static_cast<LONG>((StyleOf(button) & ~0xFFFFu) | LOWORD(wParam)));
      return 0;
    case BM_SETIMAGE: {
      const HANDLE old = m->image;
      m->image = reinterpret_cast<HANDLE>(lParam);
      InvalidateRect(button, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(m->image);
    // Goes through the same press and release as a mouse click. A group box ignores the press, so
    // the release finds nothing pushed and does not click.
    case BM_CLICK:
      SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(button, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(button);
      SetCapture(button);
      m->pushed = true;
      return 0;
    case WM_LBUTTONUP:
      // A release without a matching press on this button does nothing.
      if (!m->pushed) return 0;
      m->pushed = false;
      ReleaseCapture();
      Clicked(button, *m);
      return 0;
    case WM_KEYDOWN:
      // Space only gives the pressed look; the click comes on key up.
      if (wParam == VK_SPACE && type != BS_GROUPBOX) m->pushed = true;
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && m->pushed) {
        m->pushed = false;
        Clicked(button, *m);
      }
      return 0;
    case WM_SETFOCUS:
      m->focused = true;
      if (StyleOf(button) & BS_NOTIFY) NotifyCommand(button, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      m->focused = false;
      // Losing focus drops the pressed look, so a release after the focus has moved produces no
      // click.
      m->pushed = false;
      if (StyleOf(button) & BS_NOTIFY) NotifyCommand(button, BN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      Paint(button, *m);
      return 0;
    // Reports the button's kind and check state to the UI record.
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = KindName(type);
      info->state = static_cast<int>(m->check);
      return TRUE;
    }
    default: return DefWindowProcW(button, message, wParam, lParam);
  }
}

}  // namespace zk::user
