// List views in report mode: columns, items with sub-item texts, item data and states.
//
// Quirks, as the platform has them (tests/user/listview_test.cpp checks each):
//   | event                               | notifications (WM_NOTIFY), in order             |
//   | LVM_INSERTITEM                      | LVN_INSERTITEM                                  |
//   | any change of an item's state or    | LVN_ITEMCHANGING (a TRUE answer refuses it),    |
//   | text, by the user or by code        | then LVN_ITEMCHANGED: unlike combo and list     |
//   |                                     | boxes, code changes notify too                  |
//   | a click on an item                  | the old selection cleared (CHANGING/CHANGED),   |
//   |                                     | the item selected and focused (CHANGING/CHANGED)|
//   |                                     | then NM_CLICK                                   |
//   | LVM_DELETEITEM                      | LVN_DELETEITEM                                  |
//   | LVM_DELETEALLITEMS                  | LVN_DELETEALLITEMS; a TRUE answer spares the    |
//   |                                     | LVN_DELETEITEM of each item                     |
#include <algorithm>
#include <vector>

#include "commctrl.h"
#include "control_common.h"
#include "painter.h"
#include "system_classes.h"
#include "text_buffer.h"

namespace zk::user {
namespace {

// A column heading as inserted or set through LVCOLUMNW; the width is in pixels and a column
// inserted without LVCF_WIDTH keeps the default of 60.
struct Column {
  std::u16string text;
  int width = 60;
  int format = LVCFMT_LEFT;
};

// One item and its sub-items; texts may be shorter than the column count, and TextAt reads a
// missing sub-item as empty.
struct Row {
  std::vector<std::u16string> texts;  // sub-item 0 is the item
  LPARAM data = 0;
  UINT state = 0;
};

// Per-window state: columns and rows are kept apart, so deleting a column leaves the rows'
// sub-item texts in place.
struct ListViewModel : ControlModel {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD extendedStyle = 0;
};

// Bounds check that every item-index path uses before indexing rows.
bool Valid(const ListViewModel& m, int item) { return item >= 0 && item < static_cast<int>(m.rows.size()); }

// Builds an NMLISTVIEW for the parent and returns its answer; for LVN_ITEMCHANGING a nonzero
// answer means the change is refused, and for LVN_DELETEALLITEMS it means LVN_DELETEITEM is not
// wanted.
LRESULT Tell(HWND view, UINT code, int item, UINT newState, UINT oldState, UINT changed, LPARAM data) {
  NMLISTVIEW info{};
  info.iItem = item;
  info.uNewState = newState;
  info.uOldState = oldState;
  info.uChanged = changed;
  info.lParam = data;
  return NotifyParent(view, code, info.hdr);
}

// Changes an item's state under the mask, with the notifications; false when refused.
bool ChangeState(HWND view, ListViewModel& m, int item, UINT state, UINT mask) {
  Row& row = m.rows[static_cast<size_t>(item)];
  const UINT old = row.state;
  // Only bits inside the mask change; for example old = SELECTED|FOCUSED, state 0, mask SELECTED
  // gives FOCUSED alone; an unchanged result returns true without sending anything.
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  if (Tell(view, LVN_ITEMCHANGING, item, now, old, LVIF_STATE, row.data)) return false;
  // The row is indexed again rather than written through row, because the parent's handler may
  // have inserted or deleted rows during the notification, and that can reallocate the vector.
  m.rows[static_cast<size_t>(item)].state = now;
  Tell(view, LVN_ITEMCHANGED, item, now, old, LVIF_STATE, m.rows[static_cast<size_t>(item)].data);
  InvalidateRect(view, nullptr, TRUE);
  return true;
}

// LVM_SETITEMSTATE: item -1 means every item.
void SetState(HWND view, ListViewModel& m, int item, UINT state, UINT mask) {
  if (item == -1) {
    // Each item is tried on its own, so one refusal leaves that item unchanged while the rest
    // still change; the refusals are not reported.
    for (int i = 0; i < static_cast<int>(m.rows.size()); ++i) ChangeState(view, m, i, state, mask);
    return;
  }
  if (Valid(m, item)) ChangeState(view, m, item, state, mask);
}

// Text changes notify like state changes, with equal old and new states and LVIF_TEXT as the
// changed flag; a TRUE answer to LVN_ITEMCHANGING leaves the text unchanged and returns false.
bool SetText(HWND view, ListViewModel& m, int item, int sub, LPCWSTR text) {
  if (!Valid(m, item) || sub < 0) return false;
  Row& row = m.rows[static_cast<size_t>(item)];
  if (Tell(view, LVN_ITEMCHANGING, item, row.state, row.state, LVIF_TEXT, row.data)) return false;
  Row& again = m.rows[static_cast<size_t>(item)];
  // A sub-item beyond the current texts grows the row with empty strings, so setting sub-item 3 of
  // a one-text row leaves sub-items 1 and 2 empty.
  if (again.texts.size() <= static_cast<size_t>(sub)) again.texts.resize(static_cast<size_t>(sub) + 1);
  again.texts[static_cast<size_t>(sub)] = TextOf(text);
  Tell(view, LVN_ITEMCHANGED, item, again.state, again.state, LVIF_TEXT, again.data);
  InvalidateRect(view, nullptr, TRUE);
  return true;
}

// Expects a valid item; a negative sub becomes a huge size_t and so also reads as empty.
std::u16string_view TextAt(const ListViewModel& m, int item, int sub) {
  const Row& row = m.rows[static_cast<size_t>(item)];
  return static_cast<size_t>(sub) < row.texts.size() ? std::u16string_view(row.texts[static_cast<size_t>(sub)])
                                                     : std::u16string_view();
}

int Insert(HWND view, ListViewModel& m, const LVITEMW& item) {
  // Only the item itself (sub-item 0) can be inserted; an index past the end appends, so iItem 10
  // with 3 rows lands at 3, and that index is returned.
  if (item.iSubItem != 0 || item.iItem < 0) return -1;
  const int at = std::min(item.iItem, static_cast<int>(m.rows.size()));
  Row row;
  row.texts.push_back(std::u16string((item.mask & LVIF_TEXT) ? TextOf(item.pszText) : std::u16string_view()));
  if (item.mask & LVIF_PARAM) row.data = item.lParam;
  // Only the bits named in stateMask are taken, and no LVN_ITEMCHANGING is sent for the initial
  // state.
  if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
  m.rows.insert(m.rows.begin() + at, std::move(row));
  Tell(view, LVN_INSERTITEM, at, 0, 0, 0, m.rows[static_cast<size_t>(at)].data);
  InvalidateRect(view, nullptr, TRUE);
  return at;
}

bool GetItem(const ListViewModel& m, LVITEMW& item) {
  if (!Valid(m, item.iItem)) return false;
  const Row& row = m.rows[static_cast<size_t>(item.iItem)];
  // A negative cchTextMax is treated as a zero-size buffer.
  if (item.mask & LVIF_TEXT) CopyOut(TextAt(m, item.iItem, item.iSubItem), item.pszText, static_cast<size_t>(std::max(item.cchTextMax, 0)));
  if (item.mask & LVIF_PARAM) item.lParam = row.data;
  if (item.mask & LVIF_STATE) item.state = row.state & item.stateMask;
  return true;
}

bool SetItem(HWND view, ListViewModel& m, const LVITEMW& item) {
  if (!Valid(m, item.iItem)) return false;
  // Text goes first, so if the parent refuses it the data and state are left untouched; the data
  // is then stored with no notification.
  if ((item.mask & LVIF_TEXT) && !SetText(view, m, item.iItem, item.iSubItem, item.pszText)) return false;
  if (item.mask & LVIF_PARAM) m.rows[static_cast<size_t>(item.iItem)].data = item.lParam;
  if ((item.mask & LVIF_STATE) && !ChangeState(view, m, item.iItem, item.state, item.stateMask)) return false;
  return true;
}

// Searching starts after start, so -1 begins at item 0; with both flags an item needs both bits,
// and with neither flag the next item is returned.
int NextItem(const ListViewModel& m, int start, UINT flags) {
  for (int i = start + 1; i < static_cast<int>(m.rows.size()); ++i) {
    const UINT state = m.rows[static_cast<size_t>(i)].state;
    if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

void DeleteRow(HWND view, ListViewModel& m, int item, bool tell) {
  // The notification goes out before the erase so the parent can still read the item's data.
  if (tell) Tell(view, LVN_DELETEITEM, item, 0, 0, 0, m.rows[static_cast<size_t>(item)].data);
  m.rows.erase(m.rows.begin() + item);
}

bool UserClick(HWND view, ListViewModel& m, int item) {
  if (!Valid(m, item)) return false;
  SetFocus(view);
  // Other items are cleared before the clicked one is set, so the parent sees one CHANGING/CHANGED
  // pair for each item whose bits actually change; NM_CLICK follows even if a change was refused.
  for (int i = 0; i < static_cast<int>(m.rows.size()); ++i)
    if (i != item) ChangeState(view, m, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ChangeState(view, m, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMITEMACTIVATE click{};
  click.iItem = item;
  NotifyParent(view, NM_CLICK, click.hdr);
  return true;
}

void Paint(HWND view, const ListViewModel& m) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(view, &ps);
  RECT r;
  GetClientRect(view, &r);
  const Window* w = Find(view);
  paint::Fill(dc, r, paint::kWindow);
  paint::Frame(dc, r, paint::kShadow);
  // Each header and row line is the font's line height plus four pixels.
  const int height = paint::LineHeight(w->font) + 4;
  int y = r.top + 1;
  if (!(StyleOf(view) & LVS_NOCOLUMNHEADER)) {
    int x = r.left + 1;
    for (const Column& c : m.columns) {
      RECT cell{x, y, std::min<LONG>(x + c.width, r.right - 1), y + height};
      paint::Fill(dc, cell, paint::kFace);
      paint::Edge(dc, cell, false);
      cell.left += 4;
      paint::Text(dc, cell, c.text, w->font, paint::kText, paint::kMiddle);
      x += c.width;
    }
    y += height;
  }
  // Rows are drawn until the next one would start at the bottom border; there is no scrolling, so
  // later rows are not shown.
  for (size_t i = 0; i < m.rows.size() && y < r.bottom - 1; ++i, y += height) {
    const bool selected = (m.rows[i].state & LVIS_SELECTED) != 0;
    RECT line{r.left + 1, y, r.right - 1, std::min<LONG>(y + height, r.bottom - 1)};
    if (selected) paint::Fill(dc, line, paint::kHighlight);
    int x = r.left + 1;
    // With no columns a single cell as wide as the client area still shows the item text.
    for (size_t c = 0; c < std::max<size_t>(m.columns.size(), 1); ++c) {
      const int width = c < m.columns.size() ? m.columns[c].width : r.right - r.left;
      RECT cell{x + 4, y, std::min<LONG>(x + width, r.right - 1), line.bottom};
      paint::Text(dc, cell, TextAt(m, static_cast<int>(i), static_cast<int>(c)), w->font,
                  selected ? paint::kHighlightText : paint::kText, paint::kMiddle);
      x += width;
    }
  }
  EndPaint(view, &ps);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  // The model is created on WM_NCCREATE; any message before it goes to the default procedure.
  if (message == WM_NCCREATE) MakeModel<ListViewModel>(view);
  ListViewModel* m = ModelOf<ListViewModel>(view);
  LRESULT result = 0;
  if (!m) return DefWindowProcW(view, message, wParam, lParam);
  if (HandleFont(view, message, wParam, result)) return result;
  // Most LVM_ messages carry the item or column index in wParam.
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(m->rows.size());
    case LVM_INSERTCOLUMNW: {
      const auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!c || index < 0) return -1;
      Column column;
      if (c->mask & LVCF_TEXT) column.text = TextOf(c->pszText);
      if (c->mask & LVCF_WIDTH) column.width = c->cx;
      if (c->mask & LVCF_FMT) column.format = c->fmt;
      // As with items, a column index past the end appends.
      const int at = std::min(index, static_cast<int>(m->columns.size()));
      m->columns.insert(m->columns.begin() + at, std::move(column));
      return at;
    }
    case LVM_SETCOLUMNW:
    case LVM_GETCOLUMNW: {
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (!c || index < 0 || index >= static_cast<int>(m->columns.size())) return FALSE;
      Column& column = m->columns[static_cast<size_t>(index)];
      if (message == LVM_SETCOLUMNW) {
        if (c->mask & LVCF_TEXT) column.text = TextOf(c->pszText);
        if (c->mask & LVCF_WIDTH) column.width = c->cx;
        if (c->mask & LVCF_FMT) column.format = c->fmt;
      } else {
        if (c->mask & LVCF_TEXT) CopyOut(column.text, c->pszText, static_cast<size_t>(std::max(c->cchTextMax, 0)));
        if (c->mask & LVCF_WIDTH) c->cx = column.width;
        if (c->mask & LVCF_FMT) c->fmt = column.format;
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= static_cast<int>(m->columns.size())) return FALSE;
      m->columns.erase(m->columns.begin() + index);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < static_cast<int>(m->columns.size()) ? m->columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= static_cast<int>(m->columns.size())) return FALSE;
      // The width is read as a signed 16-bit value from the low word of lParam.
      m->columns[static_cast<size_t>(index)].width = static_cast<short>(LOWORD(lParam));
      return TRUE;
    case LVM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      return item ? Insert(view, *m, *item) : -1;
    }
    case LVM_GETITEMW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      return item && GetItem(*m, *item) ? TRUE : FALSE;
    }
    case LVM_SETITEMW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      return item && SetItem(view, *m, *item) ? TRUE : FALSE;
    }
    case LVM_SETITEMTEXTW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      return item && SetText(view, *m, index, item->iSubItem, item->pszText) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item || !Valid(*m, index)) return 0;
      return CopyOut(TextAt(*m, index, item->iSubItem), item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0)));
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      // Reports TRUE even when the index is out of range or the parent refuses a change.
      SetState(view, *m, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      // lParam is the mask of state bits to return.
      return Valid(*m, index) ? static_cast<LRESULT>(m->rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETNEXTITEM: return NextItem(*m, index, LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(m->rows.begin(), m->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_DELETEITEM:
      if (!Valid(*m, index)) return FALSE;
      DeleteRow(view, *m, index, true);
      InvalidateRect(view, nullptr, TRUE);
      return TRUE;
    case LVM_DELETEALLITEMS: {
      const bool spare = Tell(view, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
      while (!m->rows.empty()) DeleteRow(view, *m, 0, !spare);
      InvalidateRect(view, nullptr, TRUE);
      return TRUE;
    }
    // Only checks the index; every row is already laid out from the top.
    case LVM_ENSUREVISIBLE: return Valid(*m, index) ? TRUE : FALSE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = m->extendedStyle;
      // A zero wParam means every bit; for example old 0x5, mask 0x4, lParam 0 gives 0x1, and the
      // old style is returned.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      m->extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return m->extendedStyle;
    case WM_KEYDOWN: {
      // With no focused item focused is -1, and KeyedIndex decides from there; the selection then
      // moves as a click does, but without NM_CLICK or taking focus.
      const int focused = NextItem(*m, -1, LVNI_FOCUSED);
      const int count = static_cast<int>(m->rows.size());
      const int next = KeyedIndex(focused, count, wParam);
      if (next != focused && next >= 0) {
        for (int i = 0; i < count; ++i)
          if (i != next) ChangeState(view, *m, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ChangeState(view, *m, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      NMHDR header{};
      NotifyParent(view, NM_SETFOCUS, header);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR header{};
      NotifyParent(view, NM_KILLFOCUS, header);
      return 0;
    }
    case kUserSelect: return UserClick(view, *m, index) ? TRUE : FALSE;
    case kUserSelectText: {
      for (int i = 0; i < static_cast<int>(m->rows.size()); ++i)
        if (TextAt(*m, i, 0) == TextOf(reinterpret_cast<LPCWSTR>(lParam))) return UserClick(view, *m, i) ? TRUE : FALSE;
      return FALSE;
    }
    case WM_PAINT:
      Paint(view, *m);
      return 0;
    case kDescribe: {
      auto* info = reinterpret_cast<zk::ui::ControlInfo*>(lParam);
      info->kind = "listview";
      // State is the first selected index, or -1; each item is described as its sub-item texts
      // joined by tabs.
      info->state = NextItem(*m, -1, LVNI_SELECTED);
      for (int i = 0; i < static_cast<int>(m->rows.size()); ++i) {
        std::u16string line;
        for (size_t c = 0; c < m->rows[static_cast<size_t>(i)].texts.size(); ++c)
          line += (c ? u"\t" : u"") + m->rows[static_cast<size_t>(i)].texts[c];
        info->items.push_back(line);
      }
      return TRUE;
    }
    default: return DefWindowProcW(view, message, wParam, lParam);
  }
}

}  // namespace zk::user
