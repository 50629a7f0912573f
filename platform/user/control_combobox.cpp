// Combo boxes in drop-down-list form, with strings or owner-drawn with fixed height.
//
// Quirks, as the platform has them (tests/user/list_test.cpp checks each):
//   | event                                 | notifications, in order                     |
//   | the user picks an item from the list  | CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP,    |
//   |                                       | CBN_SELCHANGE (also for the same item)      |
//   | arrow keys on the closed box          | CBN_SELCHANGE when the selection moves      |
//   | CB_SETCURSEL, CB_SELECTSTRING         | none                                        |
//   | CB_SETCURSEL -1 or out of range       | clears the selection, answers CB_ERR        |
//   | CB_SHOWDROPDOWN TRUE / FALSE          | CBN_DROPDOWN / CBN_CLOSEUP on a change      |
//   | CBS_OWNERDRAWFIXED at creation        | WM_MEASUREITEM for the selection field (-1) |
//   |                                       | then the items (0), before WM_INITDIALOG    |
//   | deleting an owner-drawn item          | WM_DELETEITEM first                         |
//   | the window text                       | the selected item's text                    |
//   | focus gained / lost                   | CBN_SETFOCUS / CBN_KILLFOCUS                |
#include "control_common.h"
#include "item_list.h"
#include "painter.h"
#include "system_classes.h"
#include "text_buffer.h"

namespace zk::user {
namespace {

// Implements a drop-down-list combo box as a window procedure over a ComboModel. ComboBoxProc
// creates the model at WM_NCCREATE, choosing the item list's sorting and string keeping from the
// creation style, then answers CB_ messages by changing the model. The selection is the index
// `current`; DeleteItem and CB_INSERTSTRING shift it so that it keeps naming the same item, or -1.
// User input reaches the control through kUserSelect, kUserSelectText, WM_KEYDOWN and clicks, and
// only these paths notify the parent through NotifyCommand. Paint draws the field and the button,
// then either draws the selected text or has the parent draw it with WM_DRAWITEM.
struct ComboModel : ControlModel {
  // The arguments mirror ItemList((style & CBS_SORT) != 0, keepsStrings). ComboBoxProc replaces
  // this list at WM_NCCREATE with one built from the real style.
  ItemList items{false, true};
  // -1 means nothing is selected; each read of the selected item is guarded by items.Valid.
  int current = -1;
  // Only ShowList changes this flag, so repeated show or hide requests notify once.
  bool dropped = false;
  // Used for index -1, the selection field; itemHeight is used for every list item. For
  // owner-drawn boxes the parent's WM_MEASUREITEM answer replaces both values.
  int fieldHeight = 16;
  int itemHeight = 16;
};

// Reads the live style each time, and treats the fixed and variable owner-draw styles alike.
bool OwnerDrawn(HWND combo) { return (StyleOf(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

UINT Id(HWND combo) { return static_cast<UINT>(Find(combo)->id); }

// Proposes the current height to the parent, which may overwrite itemHeight in the structure. The
// answer is copied back, so a parent that ignores the message leaves the height unchanged (16 by
// default).
void Measure(HWND combo, UINT item, int& height) {
  MEASUREITEMSTRUCT measure{ODT_COMBOBOX, Id(combo), item, 0, static_cast<UINT>(height), 0};
  SendMessageW(GetParent(combo), WM_MEASUREITEM, Id(combo), reinterpret_cast<LPARAM>(&measure));
  height = static_cast<int>(measure.itemHeight);
}

// WM_DELETEITEM goes out while the item still exists, so the parent receives its data. The item is
// erased only afterwards.
void DeleteItem(HWND combo, ComboModel& m, int index) {
  if (OwnerDrawn(combo)) {
    DELETEITEMSTRUCT item{ODT_COMBOBOX, Id(combo), static_cast<UINT>(index), combo, m.items.At(index).data};
    SendMessageW(GetParent(combo), WM_DELETEITEM, Id(combo), reinterpret_cast<LPARAM>(&item));
  }
  m.items.Erase(index);
  // Example: with current 3, deleting item 1 moves the selection to 2, and deleting item 3 clears
  // it to -1.
  if (m.current == index) m.current = -1;
  else if (m.current > index) --m.current;
}

void ShowList(HWND combo, ComboModel& m, bool show) {
  if (m.dropped == show) return;
  m.dropped = show;
  NotifyCommand(combo, show ? CBN_DROPDOWN : CBN_CLOSEUP);
}

// Fails without any notification when the index is invalid, including the -1 that a failed text
// search gives. On success the sequence runs and CBN_SELCHANGE is sent even if the same item was
// already selected.
bool UserPick(HWND combo, ComboModel& m, int index) {
  if (!m.items.Valid(index)) return false;
  // Focus comes first, so any focus notification reaches the parent before CBN_DROPDOWN.
  SetFocus(combo);
  ShowList(combo, m, true);
  // Set before CBN_SELENDOK, so a parent that asks CB_GETCURSEL while handling the notification
  // sees the new item.
  m.current = index;
  NotifyCommand(combo, CBN_SELENDOK);
  ShowList(combo, m, false);
  InvalidateRect(combo, nullptr, TRUE);
  NotifyCommand(combo, CBN_SELCHANGE);
  return true;
}

void Paint(HWND combo, const ComboModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(combo, &ps);
  RECT r;
  GetClientRect(combo, &r);
  // The field is fieldHeight + 6 pixels tall, at least 20, and never taller than the client area.
  // Example: fieldHeight 16 gives 22, and fieldHeight 10 gives 20.
  r.bottom = std::min<LONG>(r.bottom, r.top + std::max(m.fieldHeight + 6, 20));
  const Window* w = Find(combo);
  const bool enabled = IsWindowEnabled(combo);
  AskColours(combo, dc, WM_CTLCOLOREDIT);
  paint::Fill(dc, r, enabled ? paint::kWindow : paint::kFace);
  paint::Frame(dc, r, paint::kShadow);
  // A 16-pixel button inside the right edge of the frame.
  RECT button{r.right - 17, r.top + 1, r.right - 1, r.bottom - 1};
  paint::Fill(dc, button, paint::kFace);
  RECT arrow = button;
  // Shrinks the arrow by 4 pixels on each side and by a third of the button height at top and
  // bottom. Example: a 20-pixel button gives -20/3 = -6, so the arrow is 8 pixels tall.
  InflateRect(&arrow, -4, -(button.bottom - button.top) / 3);
  paint::DrawArrow(dc, arrow, paint::Arrow::Down, enabled ? paint::kText : paint::kGrayText);
  RECT field{r.left + 1, r.top + 1, button.left, r.bottom - 1};
  if (OwnerDrawn(combo)) {
    // With no selection, itemID is -1 cast to UINT and itemData is 0. The parent is still asked to
    // draw the field in that case.
    DRAWITEMSTRUCT item{ODT_COMBOBOX, Id(combo), static_cast<UINT>(m.current), ODA_DRAWENTIRE,
                        ODS_COMBOBOXEDIT | (enabled ? 0u : static_cast<UINT>(ODS_DISABLED)), combo, dc, field,
                        m.items.Valid(m.current) ? m.items.At(m.current).data : 0};
    SendMessageW(GetParent(combo), WM_DRAWITEM, Id(combo), reinterpret_cast<LPARAM>(&item));
  } else if (m.items.Valid(m.current)) {
    field.left += 3;
    paint::Text(dc, field, m.items.At(m.current).text, w->font, enabled ? paint::kText : paint::kGrayText,
                paint::kMiddle);
  }
  EndPaint(combo, &ps);
}

}  // namespace

// Every message passes through the model. Messages outside the switch, including WM_NCCREATE once
// its model is made, go to DefWindowProcW.
LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto& made = MakeModel<ComboModel>(combo);
    const DWORD style = reinterpret_cast<const CREATESTRUCTW*>(lParam)->style;
    const bool owner = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    // Items keep their strings unless the box is owner-drawn without CBS_HASSTRINGS.
    made.items = ItemList((style & CBS_SORT) != 0, !owner || (style & CBS_HASSTRINGS));
  }
  ComboModel* m = ModelOf<ComboModel>(combo);
  LRESULT result = 0;
  // Messages that arrive before WM_NCCREATE has made a model get default handling.
  if (!m) return DefWindowProcW(combo, message, wParam, lParam);
  if (HandleFont(combo, message, wParam, result)) return result;
  // A wParam of -1 becomes the index -1 here, which CB_GETITEMHEIGHT, CB_SETITEMHEIGHT and the
  // validity checks rely on.
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE:
      if (OwnerDrawn(combo)) {
        // The selection field is measured first as item -1, and then the list items as item 0.
        Measure(combo, static_cast<UINT>(-1), m->fieldHeight);
        Measure(combo, 0, m->itemHeight);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Answers the position that Add chose, which a sorted list decides itself.
    case CB_ADDSTRING: InvalidateRect(combo, nullptr, TRUE); return m->items.Add(lParam);
    case CB_INSERTSTRING: {
      const int at = m->items.Insert(index, lParam);
      // An insert at or before the selection moves it. Example: with current 2, inserting at 1
      // makes it 3.
      if (at >= 0 && m->current >= at) ++m->current;
      return at < 0 ? CB_ERR : at;
    }
    case CB_DELETESTRING:
      if (!m->items.Valid(index)) return CB_ERR;
      DeleteItem(combo, *m, index);
      return m->items.Count();
    case CB_RESETCONTENT:
      while (m->items.Count() > 0) DeleteItem(combo, *m, m->items.Count() - 1);
      m->current = -1;
      return CB_OKAY;
    case CB_GETCOUNT: return m->items.Count();
    case CB_SETCURSEL:
      InvalidateRect(combo, nullptr, TRUE);
      // The repaint is requested before this check, so a rejected index still clears the field on
      // screen.
      if (!m->items.Valid(index)) {
        m->current = -1;
        return CB_ERR;
      }
      m->current = index;
      return index;
    case CB_GETCURSEL: return m->current;
    case CB_GETLBTEXT: return m->items.TextInto(index, reinterpret_cast<LPWSTR>(lParam));
    case CB_GETLBTEXTLEN: return m->items.TextLength(index);
    case CB_FINDSTRING:
    // wParam is passed to Find as the index the search starts from; only CB_FINDSTRINGEXACT asks
    // for an exact match.
    case CB_FINDSTRINGEXACT: return m->items.Find(index, lParam, message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      // Selects silently: this path sends no notification and requests no repaint.
      const int found = m->items.Find(index, lParam, false);
      if (found < 0) return CB_ERR;
      m->current = found;
      return found;
    }
    case CB_GETITEMDATA: return m->items.Valid(index) ? static_cast<LRESULT>(m->items.At(index).data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!m->items.Valid(index)) return CB_ERR;
      m->items.At(index).data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case CB_SHOWDROPDOWN: ShowList(combo, *m, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return m->dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT: return index == -1 ? m->fieldHeight : m->itemHeight;
    case CB_SETITEMHEIGHT:
      // Only the low word counts, and it must be from 1 to 255. Example: 300 is refused with
      // CB_ERR, while 0x10010 sets a height of 16.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
      (index == -1 ? m->fieldHeight : m->itemHeight) = LOWORD(lParam);
      return 0;
    // Accepted with TRUE but not stored.
    case CB_LIMITTEXT: return TRUE;
    case WM_SETTEXT: {
      // The text must match an item exactly. Without a match the answer is CB_ERR and the
      // selection stays as it was.
      const int found = m->items.Find(-1, lParam, true);
      if (found < 0) return CB_ERR;
      m->current = found;
      return TRUE;
    }
    case WM_GETTEXT:
      // An empty string is returned when nothing is selected or the items keep no strings.
      if (!m->items.Valid(m->current) || !m->items.HasStrings()) return CopyOut(u"", reinterpret_cast<LPWSTR>(lParam), wParam);
      return CopyOut(m->items.At(m->current).text, reinterpret_cast<LPWSTR>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return m->items.Valid(m->current) && m->items.HasStrings() ? static_cast<LRESULT>(m->items.At(m->current).text.size()) : 0;
    case WM_KEYDOWN: {
      // Example: with nothing selected, Down gives 0, so the first item is selected, repainted and
      // announced.
      const int next = KeyedIndex(m->current, m->items.Count(), wParam);
      if (next != m->current && next >= 0) {
        m->current = next;
        InvalidateRect(combo, nullptr, TRUE);
        NotifyCommand(combo, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(combo);
      // A click toggles the list, so a second click closes it with CBN_CLOSEUP.
      ShowList(combo, *m, !m->dropped);
      return 0;
    case WM_SETFOCUS: NotifyCommand(combo, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
      // The list is closed first, so the parent receives CBN_CLOSEUP before CBN_KILLFOCUS.
      ShowList(combo, *m, false);
      NotifyCommand(combo, CBN_KILLFOCUS);
      return 0;
    case WM_DESTROY:
      while (m->items.Count() > 0) DeleteItem(combo, *m, m->items.Count() - 1);
      return 0;
    case kUserSelect: return UserPick(combo, *m, index) ? TRUE : FALSE;
    // A text with no exact match makes Find return -1, and UserPick then answers FALSE.
    case kUserSelectText: return UserPick(combo, *m, m->items.Find(-1, lParam, true)) ? TRUE : FALSE;
    case WM_PAINT:
      Paint(combo, *m);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = OwnerDrawn(combo) ? "combobox ownerdraw" : "combobox";
      // state is the selected index, -1 when nothing is selected.
      info->state = m->current;
      for (int i = 0; i < m->items.Count(); ++i) info->items.push_back(m->items.At(i).text);
      return TRUE;
    }
    default: return DefWindowProcW(combo, message, wParam, lParam);
  }
}

}  // namespace zk::user
