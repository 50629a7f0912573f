/*
 * Turns window messages into short readable names for test logs and provides the shared log, a
 * logging dialog procedure and a one-shot hook for the moment a dialog waits. MessageName picks a
 * name table by message; for WM_COMMAND it picks one by the class of the control in lParam. Codes
 * missing from a table print as decimal numbers, and messages missing from kMessages give "",
 * which MessageLog::Add drops. LoggingDialogProc writes everything into the one Log() instance.
 * OnFirstWait hands zk::ui::SetUserHandler a handler that runs the given function once.
 */
#include "user_test_support.h"

#include <functional>
#include <memory>

namespace zktest {
namespace {

// Pairs a value with its printed name; the tables are searched in order and the first match wins.
struct Name {
  UINT value;
  const char* name;
};

const Name kMessages[] = {
    {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_SETFONT, "WM_SETFONT"},       {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_CLOSE, "WM_CLOSE"},           {WM_HELP, "WM_HELP"},             {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
    {WM_MEASUREITEM, "WM_MEASUREITEM"}, {WM_DELETEITEM, "WM_DELETEITEM"}, {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},   {WM_ENABLE, "WM_ENABLE"},         {WM_CREATE, "WM_CREATE"},
    {WM_NCCREATE, "WM_NCCREATE"},     {WM_SIZE, "WM_SIZE"},             {WM_MOVE, "WM_MOVE"},
    {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_SETTEXT, "WM_SETTEXT"},
};

const Name kButtonCodes[] = {{BN_CLICKED, "BN_CLICKED"}, {BN_SETFOCUS, "BN_SETFOCUS"}, {BN_KILLFOCUS, "BN_KILLFOCUS"}};
const Name kEditCodes[] = {{EN_SETFOCUS, "EN_SETFOCUS"}, {EN_KILLFOCUS, "EN_KILLFOCUS"}, {EN_CHANGE, "EN_CHANGE"},
                           {EN_UPDATE, "EN_UPDATE"},     {EN_MAXTEXT, "EN_MAXTEXT"}};
const Name kComboCodes[] = {{CBN_SELCHANGE, "CBN_SELCHANGE"}, {CBN_SETFOCUS, "CBN_SETFOCUS"},
                            {CBN_KILLFOCUS, "CBN_KILLFOCUS"}, {CBN_DROPDOWN, "CBN_DROPDOWN"},
                            {CBN_CLOSEUP, "CBN_CLOSEUP"},     {CBN_SELENDOK, "CBN_SELENDOK"}};
const Name kListCodes[] = {{LBN_SELCHANGE, "LBN_SELCHANGE"}, {LBN_DBLCLK, "LBN_DBLCLK"},
                           {LBN_SETFOCUS, "LBN_SETFOCUS"},   {LBN_KILLFOCUS, "LBN_KILLFOCUS"}};
const Name kStaticCodes[] = {{STN_CLICKED, "STN_CLICKED"}};
const Name kNotifyCodes[] = {
    {PSN_SETACTIVE, "PSN_SETACTIVE"}, {PSN_KILLACTIVE, "PSN_KILLACTIVE"}, {PSN_APPLY, "PSN_APPLY"},
    {PSN_RESET, "PSN_RESET"},         {PSN_HELP, "PSN_HELP"},             {PSN_QUERYCANCEL, "PSN_QUERYCANCEL"},
    {LVN_ITEMCHANGING, "LVN_ITEMCHANGING"}, {LVN_ITEMCHANGED, "LVN_ITEMCHANGED"},
    {LVN_INSERTITEM, "LVN_INSERTITEM"}, {LVN_DELETEITEM, "LVN_DELETEITEM"},
    {LVN_DELETEALLITEMS, "LVN_DELETEALLITEMS"}, {NM_CLICK, "NM_CLICK"}, {NM_SETFOCUS, "NM_SETFOCUS"},
    {NM_KILLFOCUS, "NM_KILLFOCUS"},   {UDN_DELTAPOS, "UDN_DELTAPOS"}};
// Names lack the SB_ prefix because MessageName puts WM_HSCROLL or WM_VSCROLL before them.
const Name kScrollCodes[] = {{SB_LINEUP, "LINEUP"},     {SB_LINEDOWN, "LINEDOWN"},   {SB_PAGEUP, "PAGEUP"},
                             {SB_PAGEDOWN, "PAGEDOWN"}, {SB_THUMBPOSITION, "THUMBPOSITION"},
                             {SB_THUMBTRACK, "THUMBTRACK"}, {SB_TOP, "TOP"},          {SB_BOTTOM, "BOTTOM"},
                             {SB_ENDSCROLL, "ENDSCROLL"}};

// Linear search of a fixed table. A missing value prints as a signed decimal, so a negative notify
// code stored as UINT, such as (UINT)-5, prints "-5".
template <size_t N>
std::string Find(const Name (&names)[N], UINT value) {
  for (const Name& n : names)
    if (n.value == value) return n.name;
  return std::to_string(static_cast<int>(value));
}

// Reads at most 63 UTF-16 units plus the NUL into a zeroed buffer, so a failed call yields "".
// Each unit is narrowed to char, which keeps ASCII class names such as "Button".
std::string ClassOf(HWND window) {
  char16_t name[64] = {};
  GetClassNameW(window, name, 64);
  return std::string(name, name + std::char_traits<char16_t>::length(name));
}

// lParam 0 means no control sent the command, giving "WM_COMMAND 5". Otherwise the code is named
// by the control's class, for example "WM_COMMAND 1 BN_CLICKED" for a click on IDOK; the class
// match is exact and case-sensitive.
std::string CommandName(WPARAM wParam, LPARAM lParam) {
  const std::string id = std::to_string(LOWORD(wParam));
  if (!lParam) return "WM_COMMAND " + id;
  const std::string cls = ClassOf(reinterpret_cast<HWND>(lParam));
  const UINT code = HIWORD(wParam);
  std::string name;
  if (cls == "Button") name = Find(kButtonCodes, code);
  else if (cls == "Edit") name = Find(kEditCodes, code);
  else if (cls == "ComboBox") name = Find(kComboCodes, code);
  else if (cls == "ListBox") name = Find(kListCodes, code);
  else if (cls == "Static") name = Find(kStaticCodes, code);
  else name = std::to_string(code);
  return "WM_COMMAND " + id + " " + name;
}

}  // namespace

std::string MessageName(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return CommandName(wParam, lParam);
    case WM_NOTIFY: {
      // lParam must point at a valid NMHDR.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      return "WM_NOTIFY " + Find(kNotifyCodes, header->code);
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const std::string name = message == WM_HSCROLL ? "WM_HSCROLL " : "WM_VSCROLL ";
      const UINT code = LOWORD(wParam);
      // HIWORD carries a position only for the thumb codes, so it is printed only for them, e.g.
      // "WM_VSCROLL THUMBTRACK 40".
      const bool withPos = code == SB_THUMBPOSITION || code == SB_THUMBTRACK;
      return name + Find(kScrollCodes, code) + (withPos ? " " + std::to_string(HIWORD(wParam)) : "");
    }
    // Only show versus hide is recorded; lParam is ignored.
    case WM_SHOWWINDOW: return wParam ? "WM_SHOWWINDOW 1" : "WM_SHOWWINDOW 0";
    default:
      for (const Name& n : kMessages)
        if (n.value == message) return n.name;
      // Empty means the message is left out of logs.
      return "";
  }
}

MessageLog& Log() {
  // A function-local static gives one log for the whole process, built on first use; tests empty
  // it with Take.
  static MessageLog log;
  return log;
}

INT_PTR CALLBACK LoggingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before handling, so a click that ends the dialog still appears in the log.
  Log().Add(message, wParam, lParam);
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  // TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE leaves every other
  // message to the default dialog handling.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

void OnFirstWait(std::function<void(HWND)> fn) {
  // The callable sits behind a shared_ptr so every copy of the handler sees the same one. It is
  // moved out and cleared before it runs, so it runs at most once even if it re-enters the
  // handler; later calls return false.
  auto pending = std::make_shared<std::function<void(HWND)>>(std::move(fn));
  zk::ui::SetUserHandler([pending](HWND modal) {
    if (!*pending) return false;
    auto run = std::move(*pending);
    *pending = nullptr;
    run(modal);
    return true;
  });
}

}  // namespace zktest
