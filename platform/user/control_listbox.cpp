// List boxes, single and multiple selection, with strings or owner-drawn.
//
// Quirks, as the platform has them (tests/user/list_test.cpp checks each):
//   | event                                | what happens                                   |
//   | a click on an item                   | LBN_SELCHANGE only with LBS_NOTIFY, also when  |
//   |                                      | the item was already selected                  |
//   | LB_SETCURSEL, LB_SELECTSTRING        | no notification                                |
//   | LB_SETCURSEL -1                      | clears the selection and answers LB_ERR        |
//   | LB_SETCURSEL out of range            | LB_ERR, selection unchanged                    |
//   | LB_GETSELCOUNT on a single-selection | LB_ERR                                         |
//   | LB_DELETESTRING                      | answers the items left; an owner-drawn item    |
//   |                                      | first sends WM_DELETEITEM                      |
//   | LBS_SORT                             | sorted without regard to case                  |
#include "control_common.h"
#include "item_list.h"
#include "painter.h"
#include "system_classes.h"

namespace zk::user {
namespace {

// Implements list boxes as a window procedure over a ListBoxModel created at WM_NCCREATE, with
// sorting and string keeping taken from the creation style. A single-selection list keeps its
// selection in `current`. A multiple- or extended-selection list keeps a `selected` flag on each
// item and uses `current` only as the item last moved to. Multiple and OwnerDrawn read the live
// style on each call, so every handler follows the style as it stands. Only clicks arriving as
// kUserSelect or kUserSelectText, and arrow keys, notify the parent, and only when the style has
// LBS_NOTIFY.
struct ListBoxModel : ControlModel {
  ItemList items{false, true};
  int current = -1;
  // The first item drawn; LB_SETTOPINDEX sets it and LB_RESETCONTENT returns it to 0.
  int top = 0;
  int itemHeight = 16;
};

// Multiple and extended selection are treated the same here.
bool Multiple(HWND list) { return (StyleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDrawn(HWND list) { return (StyleOf(list) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// Selected flags belong to the items, so they move with the items when one is erased. Only
// `current` needs shifting.
void DeleteItem(HWND list, ListBoxModel& m, int index) {
  if (OwnerDrawn(list)) {
    const Window* w = Find(list);
    DELETEITEMSTRUCT item{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(index), list, m.items.At(index).data};
    SendMessageW(GetParent(list), WM_DELETEITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
  }
  m.items.Erase(index);
  if (m.current == index) m.current = -1;
  else if (m.current > index) --m.current;
}

bool UserSelect(HWND list, ListBoxModel& m, int index) {
  if (!m.items.Valid(index)) return false;
  SetFocus(list);
  // In a multiple-selection list a click toggles the item's flag. Example: clicking a selected
  // item clears the flag, and LBN_SELCHANGE is still sent.
  if (Multiple(list)) m.items.At(index).selected = !m.items.At(index).selected;
  m.current = index;
  InvalidateRect(list, nullptr, TRUE);
  if (StyleOf(list) & LBS_NOTIFY) NotifyCommand(list, LBN_SELCHANGE);
  return true;
}

void Paint(HWND list, const ListBoxModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(list, &ps);
  RECT r;
  GetClientRect(list, &r);
  const Window* w = Find(list);
  AskColours(list, dc, WM_CTLCOLORLISTBOX);
  paint::Fill(dc, r, IsWindowEnabled(list) ? paint::kWindow : paint::kFace);
  paint::Frame(dc, r, paint::kShadow);
  // Rows use the larger of itemHeight and the font's line height. Example: itemHeight 16 with an
  // 18-pixel font gives 18-pixel rows.
  const int height = std::max(m.itemHeight, paint::LineHeight(w->font));
  // Drawing starts at `top` and stops after the last item or at the inner bottom edge; the last
  // row is cut to fit that edge.
  for (int i = m.top, y = r.top + 1; i < m.items.Count() && y < r.bottom - 1; ++i, y += height) {
    RECT row{r.left + 1, y, r.right - 1, std::min<LONG>(y + height, r.bottom - 1)};
    const bool selected = Multiple(list) ? m.items.At(i).selected : i == m.current;
    if (OwnerDrawn(list)) {
      DRAWITEMSTRUCT item{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE,
                          selected ? static_cast<UINT>(ODS_SELECTED) : 0u, list, dc, row, m.items.At(i).data};
      SendMessageW(GetParent(list), WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&item));
      continue;
    }
    if (selected) paint::Fill(dc, row, paint::kHighlight);
    row.left += 2;
    paint::Text(dc, row, m.items.At(i).text, w->font, selected ? paint::kHighlightText : paint::kText, paint::kMiddle);
  }
  EndPaint(list, &ps);
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto& made = MakeModel<ListBoxModel>(list);
    const DWORD style = reinterpret_cast<const CREATESTRUCTW*>(lParam)->style;
    const bool owner = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    made.items = ItemList((style & LBS_SORT) != 0, !owner || (style & LBS_HASSTRINGS));
  }
  ListBoxModel* m = ModelOf<ListBoxModel>(list);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(list, message, wParam, lParam);
  if (HandleFont(list, message, wParam, result)) return result;
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE:
      if (OwnerDrawn(list)) {
        const Window* w = Find(list);
        // Only item 0 is measured, and every row uses that height.
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(w->id), 0, 0, static_cast<UINT>(m->itemHeight), 0};
        SendMessageW(GetParent(list), WM_MEASUREITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&measure));
        m->itemHeight = static_cast<int>(measure.itemHeight);
      }
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: InvalidateRect(list, nullptr, TRUE); return m->items.Add(lParam);
    case LB_INSERTSTRING: {
      const int at = m->items.Insert(index, lParam);
      // An insert at or before `current` moves it by one.
      if (at >= 0 && m->current >= at) ++m->current;
      return at < 0 ? LB_ERR : at;
    }
    case LB_DELETESTRING:
      if (!m->items.Valid(index)) return LB_ERR;
      DeleteItem(list, *m, index);
      return m->items.Count();
    case LB_RESETCONTENT:
      while (m->items.Count() > 0) DeleteItem(list, *m, m->items.Count() - 1);
      m->current = -1;
      m->top = 0;
      return 0;
    case LB_GETCOUNT: return m->items.Count();
    case LB_SETCURSEL:
      // Multiple-selection lists refuse this message and keep their flags.
      if (Multiple(list)) return LB_ERR;
      // -1 clears the selection but still answers LB_ERR. Any other invalid index answers LB_ERR
      // and leaves the selection unchanged.
      if (index == -1) {
        m->current = -1;
        return LB_ERR;
      }
      if (!m->items.Valid(index)) return LB_ERR;
      m->current = index;
      return index;
    case LB_GETCURSEL: return m->current;
    case LB_SETSEL: {
      if (!Multiple(list)) return LB_ERR;
      const int item = static_cast<int>(lParam);
      // An item of -1 sets or clears every item's flag.
      if (item == -1) {
        for (int i = 0; i < m->items.Count(); ++i) m->items.At(i).selected = wParam != 0;
        return 0;
      }
      if (!m->items.Valid(item)) return LB_ERR;
      m->items.At(item).selected = wParam != 0;
      return 0;
    }
    case LB_GETSEL:
      if (!m->items.Valid(index)) return LB_ERR;
      // A single-selection list reports whether the index is `current`.
      return Multiple(list) ? (m->items.At(index).selected ? 1 : 0) : (index == m->current ? 1 : 0);
    case LB_GETSELCOUNT: {
      if (!Multiple(list)) return LB_ERR;
      int count = 0;
      for (int i = 0; i < m->items.Count(); ++i) count += m->items.At(i).selected ? 1 : 0;
      return count;
    }
    case LB_GETSELITEMS: {
      if (!Multiple(list)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int count = 0;
      // wParam is the capacity of the caller's array. Example: with capacity 2 and items 0, 3 and
      // 4 selected, the array receives 0 and 3 and the answer is 2.
      for (int i = 0; i < m->items.Count() && count < index; ++i)
        if (m->items.At(i).selected) out[count++] = i;
      return count;
    }
    case LB_GETTEXT: return m->items.TextInto(index, reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN: return m->items.TextLength(index);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return m->items.Find(index, lParam, message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int found = m->items.Find(index, lParam, false);
      // Multiple-selection lists answer LB_ERR here even when a match is found.
      if (found < 0 || Multiple(list)) return LB_ERR;
      m->current = found;
      return found;
    }
    case LB_GETITEMDATA: return m->items.Valid(index) ? static_cast<LRESULT>(m->items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!m->items.Valid(index)) return LB_ERR;
      m->items.At(index).data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETTOPINDEX: return m->top;
    case LB_SETTOPINDEX:
      // The new top must be an existing item, so an empty list refuses any top.
      if (!m->items.Valid(index)) return LB_ERR;
      m->top = index;
      return 0;
    case LB_GETITEMHEIGHT: return m->itemHeight;
    case LB_SETITEMHEIGHT:
      // Only the low word counts, and it must be from 1 to 255.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      m->itemHeight = LOWORD(lParam);
      return 0;
    case WM_KEYDOWN: {
      const int next = KeyedIndex(m->current, m->items.Count(), wParam);
      // Only `current` moves. In a multiple-selection list the items' selected flags stay as they
      // are.
      if (next != m->current && next >= 0) {
        m->current = next;
        if (StyleOf(list) & LBS_NOTIFY) NotifyCommand(list, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_SETFOCUS: NotifyCommand(list, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: NotifyCommand(list, LBN_KILLFOCUS); return 0;
    case WM_DESTROY:
      while (m->items.Count() > 0) DeleteItem(list, *m, m->items.Count() - 1);
      return 0;
    case kUserSelect: return UserSelect(list, *m, index) ? TRUE : FALSE;
    case kUserSelectText:
      // Only an exact text match selects an item; without one Find gives -1 and the answer is
      // FALSE.
      return UserSelect(list, *m, m->items.Find(-1, lParam, true)) ? TRUE : FALSE;
    case WM_PAINT:
      Paint(list, *m);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      // Owner-drawn lists are also described as "listbox", with `current` as their state.
      info->kind = "listbox";
      info->state = m->current;
      for (int i = 0; i < m->items.Count(); ++i) info->items.push_back(m->items.At(i).text);
      return TRUE;
    }
    default: return DefWindowProcW(list, message, wParam, lParam);
  }
}

}  // namespace zk::user
