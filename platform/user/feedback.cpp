// Message boxes, beeps, help and the shell: headless, they are answered by the script and
// recorded; nothing is ever run or opened.
//
// A message box without an answer in the script takes its default button, as a person
// pressing Return would. An answer naming a button the box does not have stops the script.
#include <algorithm>
#include <cstdio>

#include "base/guard.h"
#include "htmlhelp.h"
#include "script.h"
#include "shellapi.h"
#include "text_buffer.h"
#include "ui_record.h"
#include "winuser.h"

using namespace zk::user;

namespace {

struct ButtonName {
  int id;
  const char* name;
};
constexpr ButtonName kButtonNames[] = {{IDOK, "IDOK"},       {IDCANCEL, "IDCANCEL"}, {IDABORT, "IDABORT"},
                                       {IDRETRY, "IDRETRY"}, {IDIGNORE, "IDIGNORE"}, {IDYES, "IDYES"},
                                       {IDNO, "IDNO"},       {IDTRYAGAIN, "IDTRYAGAIN"}, {IDCONTINUE, "IDCONTINUE"}};

// The buttons of each MB_ type, left to right.
const std::vector<int> kButtonSets[] = {
    {IDOK},          {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
    {IDYES, IDNO},   {IDRETRY, IDCANCEL}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};

constexpr DWORD kErrorInvalidMessageBoxStyle = 1581;  // ERROR_INVALID_MSGBOX_STYLE

std::string ButtonNameOf(int id) {
  for (const ButtonName& b : kButtonNames)
    if (b.id == id) return b.name;
  return std::to_string(id);
}

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", value);
  return text;
}

}  // namespace

// MessageBoxW
int WINAPI MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  return zk::Guard<int>(0, [&]() -> int {
    const UINT kind = type & MB_TYPEMASK;
    if (kind >= std::size(kButtonSets)) return zk::Fail<int>(kErrorInvalidMessageBoxStyle, 0);
    const std::vector<int>& buttons = kButtonSets[kind];
    const size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    const int fallback = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];
    const std::u16string title = caption ? caption : u"Error";
    const std::string shown = "MessageBox " + Quoted(title) + " " + Quoted(TextOf(text)) + " " + Hex(type);
    int answer = fallback;
    std::string how = " (default)";
    if (const auto step = TakeAnswer("message box " + Quoted(title))) {
      const bool fits = step->answer == AnswerKind::Button &&
                        std::find(buttons.begin(), buttons.end(), step->index) != buttons.end();
      // Escape answers OK on a box whose only button is OK.
      if (fits || (step->answer == AnswerKind::Button && step->index == IDCANCEL && kind == MB_OK)) {
        answer = fits ? step->index : IDOK;
        how.clear();
      } else {
        StopScript(*step, "the message box " + Quoted(title) + " has no such button");
      }
    }
    Record(shown + " -> " + ButtonNameOf(answer) + how);
    return answer;
  });
}

// MessageBeep
BOOL WINAPI MessageBeep(UINT type) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    Record("MessageBeep " + Hex(type));
    return TRUE;
  });
}

// WinHelpW
BOOL WINAPI WinHelpW(HWND, LPCWSTR helpFile, UINT command, ULONG_PTR data) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    Record("WinHelp " + Quoted(TextOf(helpFile)) + " " + Hex(command) + " " + std::to_string(data));
    return TRUE;
  });
}

// HtmlHelpW
// Records the file, the command and its context number (or topic); answers a handle
// that stands for the help window.
HWND WINAPI HtmlHelpW(HWND, LPCWSTR file, UINT command, DWORD_PTR data) {
  return zk::Guard<HWND>(nullptr, [&]() -> HWND {
    const bool topic = command == HH_DISPLAY_TOPIC && data != 0;
    Record("HtmlHelp " + Quoted(TextOf(file)) + " " + Hex(command) + " " +
           (topic ? Quoted(TextOf(reinterpret_cast<LPCWSTR>(data))) : std::to_string(data)));
    return command == HH_CLOSE_ALL ? nullptr : reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4848));
  });
}

// ShellExecuteW
// Never runs anything: records the verb, file and parameters and answers success (a
// value above 32), or SE_ERR_FNF without a file.
HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT show) {
  return zk::Guard<HINSTANCE>(reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(SE_ERR_FNF)), [&]() -> HINSTANCE {
    if (!file || !*file) return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(SE_ERR_FNF));
    Record("ShellExecute " + (verb ? Utf8(verb) : std::string("(default)")) + " " + Quoted(file) + " " +
           Quoted(TextOf(parameters)) + " " + std::to_string(show));
    return reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(42));
  });
}
