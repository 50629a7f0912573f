// The property sheet: a dialog with a tab strip, the pages, and OK, Cancel, Apply and
// Help. Pages are created when first shown.
//
// The notifications a page receives, in order (tests/user/sheet_test.cpp checks them):
//   | event                    | messages                                                |
//   | a page is first shown    | WM_INITDIALOG (lParam: its PROPSHEETPAGEW), PSN_SETACTIVE,|
//   |                          | WM_SHOWWINDOW, WM_CHILDACTIVATE                          |
//   | another page is chosen   | old: PSN_KILLACTIVE (a TRUE DWLP_MSGRESULT keeps it),   |
//   |                          | new: PSN_SETACTIVE (-1 skips to the next page), shown,  |
//   |                          | WM_CHILDACTIVATE; then the old page is hidden           |
//   | Apply                    | current: PSN_KILLACTIVE; every created page: PSN_APPLY  |
//   |                          | (lParam FALSE); current: PSN_SETACTIVE again            |
//   | OK                       | current: PSN_KILLACTIVE; every created page: PSN_APPLY  |
//   |                          | (lParam TRUE); PSNRET_INVALID* keeps the sheet open     |
//   | Cancel, Escape, close    | current: PSN_QUERYCANCEL (TRUE keeps the sheet open);   |
//   |                          | every created page: PSN_RESET                           |
//   | Help                     | current: PSN_HELP                                       |
//   | PSM_CHANGED / UNCHANGED  | Apply is enabled / disabled when no page is changed     |
//   | the sheet ends           | every page window destroyed, then PSPCB_RELEASE for     |
//   |                          | every page                                              |
// PropertySheetW answers 1 after OK or a successful Apply, otherwise 0.
#include <algorithm>
#include <memory>

#include "base/guard.h"
#include "dialog_manager.h"
#include "modal_loop.h"
#include "property_pages.h"
#include "text_buffer.h"
#include "ui_record.h"

namespace zk::user {
namespace {

// Control id of the static control whose text stands in for the tab strip; UpdateTabs writes it.
constexpr int kTabStripId = 0x3020;
// The layout constants are dialog units, used in the sheet template and in page placement.
constexpr short kMargin = 7;
constexpr short kTabHeight = 14;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// One entry per page the sheet holds. window stays null until the page is first shown, and changed
// follows PSM_CHANGED and PSM_UNCHANGED.
struct SheetPage {
  HPROPSHEETPAGE handle = nullptr;
  DialogTemplate dialogTemplate;
  std::u16string title;
  HWND window = nullptr;
  bool changed = false;
};

// current is -1 until a page is shown. ended and result are set only by End. applied becomes true
// after a successful ApplyAll and makes a later Cancel answer 1.
struct Sheet {
  std::vector<SheetPage> pages;
  HWND window = nullptr;
  int current = -1;
  bool ended = false;
  INT_PTR result = 0;
  bool applied = false;
};

std::optional<DialogTemplate> PageTemplate(PROPSHEETPAGEW& p) {
  // With PSP_DLGINDIRECT, pResource points at a template in memory of unknown size; otherwise it
  // is loaded from hInstance by name or id. An empty optional makes PropertySheetW drop the page.
  if (p.dwFlags & PSP_DLGINDIRECT)
    return ParseDialogTemplate(reinterpret_cast<const BYTE*>(p.pResource), kUnknownTemplateSize);
  return LoadDialogTemplate(p.hInstance, p.pszTemplate);
}

std::u16string PageTitle(PROPSHEETPAGEW& p, const DialogTemplate& t) {
  // The caption of the page's own template is used unless PSP_USETITLE supplies a string or a
  // string resource id.
  if (!(p.dwFlags & PSP_USETITLE) || !p.pszTitle) return t.caption;
  if (!IS_INTRESOURCE(p.pszTitle)) return p.pszTitle;
  // The buffer is zeroed, so a string that fails to load gives an empty title. Longer strings are
  // cut to fit the 256 characters.
  WCHAR text[256] = {};
  LoadStringW(p.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(p.pszTitle)), text, 256);
  return text;
}

// SheetProc stores the pointer at WM_INITDIALOG; before that this answers null.
Sheet* SheetOf(HWND window) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(window, DWLP_USER)); }

LRESULT Notify(Sheet& sheet, int index, UINT code, LPARAM lParam = 0) {
  const HWND page = sheet.pages[static_cast<size_t>(index)].window;
  // A page never shown answers 0, which every caller here reads as consent: no refusal, no skip,
  // no cancel.
  if (!page) return 0;
  PSHNOTIFY n{};
  n.hdr = {sheet.window, 0, code};
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void UpdateTabs(Sheet& sheet) {
  // The tabs are written as text, with the current page in brackets: pages A, B and C with current
  // 1 give "A | [B] | C".
  std::u16string tabs;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    if (i) tabs += u" | ";
    const bool current = static_cast<int>(i) == sheet.current;
    tabs += (current ? u"[" : u"") + sheet.pages[i].title + (current ? u"]" : u"");
  }
  SetDlgItemTextW(sheet.window, kTabStripId, tabs.c_str());
}

bool Create(Sheet& sheet, int index) {
  SheetPage& page = sheet.pages[static_cast<size_t>(index)];
  // A page is created once; later calls only confirm that the window exists.
  if (page.window) return true;
  if (!PageMayBeCreated(page.handle)) return false;
  DialogTemplate t = page.dialogTemplate;
  // The page's popup styles are swapped for a child control style, and the page is placed below
  // the tab strip at (7, 21).
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
  t.exStyle |= WS_EX_CONTROLPARENT;
  t.x = kMargin;
  t.y = kMargin + kTabHeight;
  PROPSHEETPAGEW* p = page.handle->page();
  // The page's copy of its PROPSHEETPAGEW becomes the lParam of its WM_INITDIALOG.
  page.window = CreateDialogFromTemplate(p->hInstance, t, sheet.window, p->pfnDlgProc, reinterpret_cast<LPARAM>(p));
  // GWLP_ID is set to the index plus one.
  if (page.window) SetWindowLongPtrW(page.window, GWLP_ID, index + 1);
  return page.window != nullptr;
}

int IndexOfWindow(const Sheet& sheet, HWND window) {
  for (size_t i = 0; i < sheet.pages.size(); ++i)
    if (sheet.pages[i].window == window) return static_cast<int>(i);
  return -1;
}

// PSN_SETACTIVE's answer: 0 takes the page, -1 the next one, anything else names a page
// by its template id.
int Activate(Sheet& sheet, int index) {
  // Tries are capped at the page count, so pages that all answer -1 end with -1 instead of cycling
  // forever. For 3 pages, -1 from page 2 moves to page 0.
  for (size_t tries = 0; tries < sheet.pages.size(); ++tries) {
    if (!Create(sheet, index)) return -1;
    const LRESULT answer = Notify(sheet, index, PSN_SETACTIVE);
    if (answer == 0) return index;
    if (answer == -1) {
      index = (index + 1) % static_cast<int>(sheet.pages.size());
      continue;
    }
    // The answer is compared with the template name of every page not built from a template in
    // memory; the last match wins, and with no match the answering page stays.
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
      const PROPSHEETPAGEW* p = sheet.pages[i].handle->page();
      if (!(p->dwFlags & PSP_DLGINDIRECT) && p->pszTemplate == reinterpret_cast<LPCWSTR>(answer)) index = static_cast<int>(i);
    }
    return index;
  }
  return -1;
}

bool Show(Sheet& sheet, int index) {
  // Out of range indexes, including the -1 of a handle not found, fail without notifying any page.
  if (index < 0 || index >= static_cast<int>(sheet.pages.size())) return false;
  const int old = sheet.current;
  if (old == index) return true;
  // A nonzero PSN_KILLACTIVE answer from the old page keeps it current and fails the switch.
  if (old >= 0 && Notify(sheet, old, PSN_KILLACTIVE)) return false;
  const int chosen = Activate(sheet, index);
  if (chosen < 0) return false;
  const HWND window = sheet.pages[static_cast<size_t>(chosen)].window;
  if (!window) return false;
  sheet.current = chosen;
  ShowWindow(window, SW_SHOW);
  SendMessageW(window, WM_CHILDACTIVATE, 0, 0);
  // The old page is hidden only after the new one is shown and activated, and not when Activate
  // landed back on it.
  if (old >= 0 && old != chosen && sheet.pages[static_cast<size_t>(old)].window)
    ShowWindow(sheet.pages[static_cast<size_t>(old)].window, SW_HIDE);
  UpdateTabs(sheet);
  return true;
}

void SetApply(Sheet& sheet) {
  // Apply is enabled exactly while at least one page is marked changed.
  const bool any = std::any_of(sheet.pages.begin(), sheet.pages.end(), [](const SheetPage& p) { return p.changed; });
  if (const HWND apply = GetDlgItem(sheet.window, IDC_PROPSHEET_APPLY)) EnableWindow(apply, any);
}

// PSN_KILLACTIVE then PSN_APPLY to every created page; false when a page refused.
bool ApplyAll(Sheet& sheet, bool ok) {
  if (sheet.current >= 0 && Notify(sheet, sheet.current, PSN_KILLACTIVE)) return false;
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    if (!sheet.pages[i].window) continue;
    const LRESULT answer = Notify(sheet, static_cast<int>(i), PSN_APPLY, ok ? TRUE : FALSE);
    // The first page that answers invalid stops the loop, so later pages get no PSN_APPLY.
    if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
      if (answer == PSNRET_INVALID) {
        const int back = sheet.current;
        // current is cleared so Show neither returns early when the failing page is the current
        // one nor sends it PSN_KILLACTIVE again. If Show fails, the old value comes back.
        sheet.current = -1;
        if (!Show(sheet, static_cast<int>(i))) sheet.current = back;
      }
      return false;
    }
  }
  // Only when every created page accepted are the changed marks cleared, applied set and Apply
  // disabled.
  for (SheetPage& page : sheet.pages) page.changed = false;
  sheet.applied = true;
  SetApply(sheet);
  return true;
}

// RunModalLoop's end test reads ended; result becomes PropertySheetW's answer.
void End(Sheet& sheet, INT_PTR result) {
  sheet.ended = true;
  sheet.result = result;
}

void Ok(Sheet& sheet) {
  if (ApplyAll(sheet, true)) End(sheet, 1);
}

void Apply(Sheet& sheet) {
  if (!ApplyAll(sheet, false)) return;
  if (sheet.current >= 0) Notify(sheet, sheet.current, PSN_SETACTIVE);
}

void Cancel(Sheet& sheet) {
  // A nonzero PSN_QUERYCANCEL answer keeps the sheet open. Pages never created are skipped by
  // Notify, so only created pages get PSN_RESET.
  if (sheet.current >= 0 && Notify(sheet, sheet.current, PSN_QUERYCANCEL)) return;
  for (size_t i = 0; i < sheet.pages.size(); ++i) Notify(sheet, static_cast<int>(i), PSN_RESET);
  End(sheet, sheet.applied ? 1 : 0);
}

// The answer is stored by SheetProc in DWLP_MSGRESULT.
LRESULT SheetMessage(Sheet& sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PSM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // A page handle in lParam takes precedence over the index in wParam; an unknown handle gives
      // -1, and Show then fails.
      if (lParam) {
        index = -1;
        for (size_t i = 0; i < sheet.pages.size(); ++i)
          if (sheet.pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(lParam)) index = static_cast<int>(i);
      }
      return Show(sheet, index) ? TRUE : FALSE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      // wParam is the page's window. An unknown window changes no mark, but the state of Apply is
      // still recomputed.
      const int index = IndexOfWindow(sheet, reinterpret_cast<HWND>(wParam));
      if (index >= 0) sheet.pages[static_cast<size_t>(index)].changed = message == PSM_CHANGED;
      SetApply(sheet);
      return TRUE;
    }
    case PSM_APPLY: {
      const bool done = ApplyAll(sheet, false);
      if (done && sheet.current >= 0) Notify(sheet, sheet.current, PSN_SETACTIVE);
      return done ? TRUE : FALSE;
    }
    case PSM_PRESSBUTTON:
      // The buttons pressed by message take the same paths as clicks on them.
      switch (wParam) {
        case PSBTN_OK: Ok(sheet); break;
        case PSBTN_CANCEL: Cancel(sheet); break;
        case PSBTN_APPLYNOW: Apply(sheet); break;
        case PSBTN_HELP:
          if (sheet.current >= 0) Notify(sheet, sheet.current, PSN_HELP);
          break;
        default: break;
      }
      return TRUE;
    case PSM_CANCELTOCLOSE:
      // Once changes can no longer be cancelled, OK reads Close and Cancel is disabled.
      SetDlgItemTextW(sheet.window, IDOK, u"Close");
      EnableWindow(GetDlgItem(sheet.window, IDCANCEL), FALSE);
      return TRUE;
    case PSM_QUERYSIBLINGS:
      // Only created pages are asked, in order, and the first nonzero answer is returned.
      for (const SheetPage& page : sheet.pages)
        if (page.window)
          if (const LRESULT answer = SendMessageW(page.window, PSM_QUERYSIBLINGS, wParam, lParam)) return answer;
      return 0;
    case PSM_GETCURRENTPAGEHWND:
      return sheet.current >= 0 ? reinterpret_cast<LRESULT>(sheet.pages[static_cast<size_t>(sheet.current)].window) : 0;
    case PSM_INDEXTOHWND:
      // WPARAM is unsigned, so a single comparison rejects every out-of-range index; a page not
      // yet created answers null.
      return wParam < sheet.pages.size() ? reinterpret_cast<LRESULT>(sheet.pages[wParam].window) : 0;
    // -1 tells the caller the sheet is still running.
    case PSM_GETRESULT: return sheet.ended ? sheet.result : -1;
    case PSM_SETTITLEW:
      // Only a string title is applied; a resource id is ignored, though the message still answers
      // TRUE.
      if (!IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(lParam)))
        SetWindowTextW(sheet.window, (std::u16string(reinterpret_cast<LPCWSTR>(lParam)) +
                                      ((wParam & PSH_PROPTITLE) ? u" Properties" : u"")).c_str());
      return TRUE;
    case PSM_RESTARTWINDOWS:
    case PSM_REBOOTSYSTEM: return TRUE;
    default: return 0;
  }
}

INT_PTR CALLBACK SheetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The Sheet pointer arrives as the creation parameter. Messages before WM_INITDIALOG find no
  // sheet and go unhandled.
  if (message == WM_INITDIALOG) {
    auto* sheet = reinterpret_cast<Sheet*>(lParam);
    sheet->window = window;
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return FALSE;
  }
  Sheet* sheet = SheetOf(window);
  if (!sheet) return FALSE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK: Ok(*sheet); return TRUE;
      case IDCANCEL: Cancel(*sheet); return TRUE;
      case IDC_PROPSHEET_APPLY: Apply(*sheet); return TRUE;
      case IDHELP:
        if (sheet->current >= 0) Notify(*sheet, sheet->current, PSN_HELP);
        return TRUE;
      default: return FALSE;
    }
  }
  // Only messages numbered from PSM_SETCURSEL to PSM_GETRESULT reach SheetMessage. TRUE tells the
  // dialog manager that DWLP_MSGRESULT holds the answer.
  if (message >= PSM_SETCURSEL && message <= PSM_GETRESULT) {
    SetWindowLongPtrW(window, DWLP_MSGRESULT, SheetMessage(*sheet, message, wParam, lParam));
    return TRUE;
  }
  return FALSE;
}

// Builds a push button item of the fixed button size at (x, y) in dialog units.
DialogItemTemplate Button(int id, const char16_t* text, short x, short y, DWORD extraStyle) {
  DialogItemTemplate b;
  b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extraStyle;
  b.x = x;
  b.y = y;
  b.cx = kButtonWidth;
  b.cy = kButtonHeight;
  b.id = static_cast<DWORD>(id);
  b.windowClass.isOrdinal = true;
  b.windowClass.ordinal = 0x0080;  // Button
  b.title.name = text;
  return b;
}

DialogTemplate SheetTemplate(const PROPSHEETHEADERW& header, const Sheet& sheet) {
  // The page area is at least 212 by 188 and grows to the largest page. Pages of 250 by 150 give a
  // sheet 264 wide and 188 + 14 + 21 + 14 = 237 high.
  short width = 212, height = 188;
  for (const SheetPage& page : sheet.pages) {
    width = std::max(width, page.dialogTemplate.cx);
    height = std::max(height, page.dialogTemplate.cy);
  }
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = static_cast<short>(width + 2 * kMargin);
  t.cy = static_cast<short>(height + kTabHeight + 3 * kMargin + kButtonHeight);
  t.pointSize = 8;
  t.typeface = u"MS Shell Dlg";
  std::u16string caption = header.pszCaption && !IS_INTRESOURCE(header.pszCaption) ? header.pszCaption : u"";
  if (header.dwFlags & PSH_PROPTITLE) caption += u" Properties";
  t.caption = caption;
  DialogItemTemplate tabs;
  tabs.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  tabs.x = kMargin;
  tabs.y = kMargin;
  tabs.cx = width;
  tabs.cy = kTabHeight - 2;
  tabs.id = kTabStripId;
  tabs.windowClass.isOrdinal = true;
  tabs.windowClass.ordinal = 0x0082;  // Static
  t.items.push_back(tabs);
  // Buttons are placed from the right edge leftwards, 4 units apart. With a width of 264, Help,
  // Apply, Cancel and OK sit at x 207, 153, 99 and 45.
  const short y = static_cast<short>(t.cy - kMargin - kButtonHeight);
  short x = static_cast<short>(t.cx - kMargin - kButtonWidth);
  const bool help = (header.dwFlags & PSH_HASHELP) ||
                    std::any_of(sheet.pages.begin(), sheet.pages.end(),
                                [](const SheetPage& p) { return (p.handle->page()->dwFlags & PSP_HASHELP) != 0; });
  std::vector<DialogItemTemplate> buttons;
  if (help) buttons.push_back(Button(IDHELP, u"Help", x, y, 0)), x = static_cast<short>(x - kButtonWidth - 4);
  // Apply starts disabled until a page sends PSM_CHANGED.
  if (!(header.dwFlags & PSH_NOAPPLYNOW))
    buttons.push_back(Button(IDC_PROPSHEET_APPLY, u"&Apply", x, y, WS_DISABLED)), x = static_cast<short>(x - kButtonWidth - 4);
  buttons.push_back(Button(IDCANCEL, u"Cancel", x, y, 0));
  x = static_cast<short>(x - kButtonWidth - 4);
  buttons.push_back(Button(IDOK, u"OK", x, y, BS_DEFPUSHBUTTON));
  // The items are added in reverse, so they follow OK, Cancel, Apply and Help after the tab strip.
  t.items.insert(t.items.end(), buttons.rbegin(), buttons.rend());
  return t;
}

// Pages the header describes, as handles the sheet owns.
std::vector<HPROPSHEETPAGE> HeaderPages(const PROPSHEETHEADERW& header) {
  std::vector<HPROPSHEETPAGE> handles;
  // With PSH_PROPSHEETPAGE, ppsp is a run of descriptions of varying size, stepped through by each
  // dwSize and each copied into a new handle. Otherwise the handles in phpage that are live pages
  // are taken as they are, and the rest are skipped.
  const BYTE* next = reinterpret_cast<const BYTE*>(header.ppsp);
  for (UINT i = 0; i < header.nPages; ++i) {
    if (header.dwFlags & PSH_PROPSHEETPAGE) {
      const auto* p = reinterpret_cast<const PROPSHEETPAGEW*>(next);
      if (const HPROPSHEETPAGE made = CreatePropertySheetPageW(p)) handles.push_back(made);
      next += p->dwSize;
    } else if (IsPage(header.phpage[i])) {
      handles.push_back(header.phpage[i]);
    }
  }
  return handles;
}

void Release(Sheet& sheet) {
  // Page windows are destroyed first, so every PSPCB_RELEASE comes after its page's window is
  // gone.
  for (SheetPage& page : sheet.pages)
    if (page.window && IsWindow(page.window)) DestroyWindow(page.window);
  for (SheetPage& page : sheet.pages) DestroyPropertySheetPage(page.handle);
  sheet.pages.clear();
}

}  // namespace
}  // namespace zk::user

using namespace zk::user;

// PropertySheetW
// Modal: runs until OK or Cancel and answers 1 after OK or a successful Apply, 0 after a
// plain Cancel, -1 when no page could be shown. Modeless sheets are not offered.
INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW header) {
  return zk::Guard<INT_PTR>(-1, [&]() -> INT_PTR {
    // The header must reach at least up to hbmWatermark.
    if (!header || header->dwSize < offsetof(PROPSHEETHEADERW, hbmWatermark) || (header->dwFlags & PSH_MODELESS))
      return zk::Fail<INT_PTR>(ERROR_INVALID_PARAMETER, -1);
    auto sheet = std::make_unique<Sheet>();
    for (const HPROPSHEETPAGE handle : HeaderPages(*header)) {
      SheetPage page;
      page.handle = handle;
      auto t = PageTemplate(*handle->page());
      if (!t) {
        // A page without a usable template is destroyed at once, getting its PSPCB_RELEASE, and
        // left out of the sheet.
        DestroyPropertySheetPage(handle);
        continue;
      }
      page.title = PageTitle(*handle->page(), *t);
      page.dialogTemplate = std::move(*t);
      sheet->pages.push_back(std::move(page));
    }
    if (sheet->pages.empty()) return zk::Fail<INT_PTR>(ERROR_INVALID_PARAMETER, -1);
    // The sheet is owned by the top-level ancestor of hwndParent.
    const HWND owner = header->hwndParent ? GetAncestor(header->hwndParent, GA_ROOT) : nullptr;
    const HWND window = CreateDialogFromTemplate(header->hInstance, SheetTemplate(*header, *sheet), owner, SheetProc,
                                                 reinterpret_cast<LPARAM>(sheet.get()));
    if (!window) {
      Release(*sheet);
      return -1;
    }
    if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback) header->pfnCallback(window, PSCB_INITIALIZED, 0);
    // With PSH_USEPSTARTPAGE the sheet starts at page 0; a start index beyond the last page also
    // falls back to 0.
    const int start = (header->dwFlags & PSH_USEPSTARTPAGE) ? 0 : static_cast<int>(header->nStartPage);
    if (!Show(*sheet, start < static_cast<int>(sheet->pages.size()) ? start : 0)) {
      DestroyWindow(window);
      Release(*sheet);
      return -1;
    }
    // disabledOwner is true when the owner was enabled; only then is it disabled for the loop and
    // enabled again afterwards.
    const bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    RunModalLoop(
        window, [&] { return sheet->ended || !IsWindow(window); },
        [&] {
          // When the user has nothing more to do, a page may still refuse PSN_QUERYCANCEL, so End
          // follows to make sure the loop finishes, as RunModalLoop requires.
          Record("cancelled: nothing more to do in sheet " + Quoted(Find(window)->text));
          Cancel(*sheet);
          if (!sheet->ended) End(*sheet, sheet->applied ? 1 : 0);
        });
    if (disabledOwner) EnableWindow(owner, TRUE);
    // The result is read before Release empties the sheet, and the pages go before the sheet's own
    // window.
    const INT_PTR result = sheet->result;
    Release(*sheet);
    if (IsWindow(window)) DestroyWindow(window);
    return result;
  });
}
