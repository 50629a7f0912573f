// The common dialogs (colour, font, open and save file): headless, the script's next
// answer fills them in. Without an answer they are cancelled (FALSE, no extended
// error); an answer of the wrong kind stops the script.
#include <algorithm>
#include <cstdio>

#include "base/guard.h"
#include "commdlg.h"
#include "script.h"
#include "text_buffer.h"
#include "ui_record.h"

using namespace zk::user;

namespace {

// The extended error of the last dialog call. Each entry point clears it first, so a cancel leaves
// 0.
DWORD gExtendedError = 0;

BOOL Fail(DWORD error) {
  gExtendedError = error;
  return FALSE;
}

// The script's answer for the dialog: the step, or none when cancelled.
std::optional<Step> Ask(const char* dialog, AnswerKind wanted) {
  // A Button answer of IDCANCEL counts as a cancel before its kind is checked, so any dialog can
  // be cancelled.
  const auto step = TakeAnswer(dialog);
  if (!step) {
    Record(std::string(dialog) + " -> cancel (no answer)");
    return std::nullopt;
  }
  if (step->answer == AnswerKind::Button && step->index == IDCANCEL) {
    Record(std::string(dialog) + " -> cancel");
    return std::nullopt;
  }
  if (step->answer != wanted) {
    // The dialog then returns FALSE and the extended error stays 0.
    StopScript(*step, std::string("the answer does not fit the ") + dialog);
    return std::nullopt;
  }
  return step;
}

BOOL FileDialog(LPOPENFILENAMEW choice, const char* dialog, bool save) {
  gExtendedError = 0;
  // Accepts structures as short as the part before pvReserved, as well as the full size.
  if (!choice || choice->lStructSize < offsetof(OPENFILENAMEW, pvReserved)) return Fail(CDERR_STRUCTSIZE);
  if (!choice->lpstrFile || choice->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
  const auto step = Ask(dialog, AnswerKind::File);
  if (!step) return FALSE;
  std::u16string path = step->text;
  // nameAt is the index just past the last slash or backslash, or 0 without one. For
  // "C:\docs\a.txt" it is 8.
  const size_t nameAt = path.find_last_of(u"\\/") == std::u16string::npos ? 0 : path.find_last_of(u"\\/") + 1;
  size_t dot = path.find_last_of(u'.');
  // A dot inside a directory name is not an extension. In "C:\v1.2\readme" the dot lies before
  // nameAt, so the name has none.
  if (dot != std::u16string::npos && dot < nameAt) dot = std::u16string::npos;
  // For a save of "out" with lpstrDefExt "txt", the path becomes "out.txt", dot becomes 3 and
  // nFileExtension 4.
  if (save && dot == std::u16string::npos && choice->lpstrDefExt && *choice->lpstrDefExt) {
    dot = path.size();
    path += u".";
    path += choice->lpstrDefExt;
  }
  // The buffer must also hold the terminator, so a 7-character path needs nMaxFile of at least 8.
  if (path.size() + 1 > choice->nMaxFile) {
    // The platform puts the size needed into the buffer's first two bytes.
    const auto needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
    if (choice->nMaxFile >= 1) choice->lpstrFile[0] = static_cast<WCHAR>(needed);
    return Fail(FNERR_BUFFERTOOSMALL);
  }
  CopyOut(path, choice->lpstrFile, choice->nMaxFile);
  choice->nFileOffset = static_cast<WORD>(nameAt);
  // Without an extension, nFileExtension points at the terminating null.
  choice->nFileExtension = static_cast<WORD>(dot == std::u16string::npos ? path.size() : dot + 1);
  if (choice->lpstrFileTitle && choice->nMaxFileTitle)
    CopyOut(std::u16string_view(path).substr(nameAt), choice->lpstrFileTitle, choice->nMaxFileTitle);
  Record(std::string(dialog) + " -> " + Quoted(path));
  return TRUE;
}

}  // namespace

// ChooseColorW
BOOL WINAPI ChooseColorW(LPCHOOSECOLORW choice) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    gExtendedError = 0;
    if (!choice || choice->lStructSize != sizeof(CHOOSECOLORW)) return Fail(CDERR_STRUCTSIZE);
    const auto step = Ask("colour dialog", AnswerKind::Color);
    if (!step) return FALSE;
    choice->rgbResult = step->color;
    char hex[16];
    // Records the colour as six hex digits, for example 0x0000FF.
    std::snprintf(hex, sizeof hex, "0x%06X", static_cast<unsigned>(step->color));
    Record(std::string("colour dialog -> ") + hex);
    return TRUE;
  });
}

// ChooseFontW
BOOL WINAPI ChooseFontW(LPCHOOSEFONTW choice) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    gExtendedError = 0;
    if (!choice || choice->lStructSize != sizeof(CHOOSEFONTW)) return Fail(CDERR_STRUCTSIZE);
    if (!choice->lpLogFont) return Fail(CDERR_INITIALIZATION);
    const auto step = Ask("font dialog", AnswerKind::Font);
    if (!step) return FALSE;
    LOGFONTW& font = *choice->lpLogFont;
    // Converts points to pixels at 96 dpi, rounded to nearest: 10 pt gives (960+36)/72 = 13, so
    // lfHeight is -13. The negative value asks for that character height.
    font.lfHeight = -((step->pointSize * 96 + 36) / 72);
    font.lfWeight = step->bold ? 700 : 400;
    font.lfItalic = step->italic ? 1 : 0;
    CopyOut(step->text, font.lfFaceName, LF_FACESIZE);
    // iPointSize is in tenths of a point, so 10 pt is stored as 100.
    choice->iPointSize = step->pointSize * 10;
    Record("font dialog -> " + Quoted(step->text) + " " + std::to_string(step->pointSize));
    return TRUE;
  });
}

// GetOpenFileNameW
BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW choice) {
  return zk::Guard<BOOL>(FALSE, [&] { return FileDialog(choice, "open dialog", false); });
}

// GetSaveFileNameW
// A name without an extension gets lpstrDefExt.
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW choice) {
  return zk::Guard<BOOL>(FALSE, [&] { return FileDialog(choice, "save dialog", true); });
}

// CommDlgExtendedError
DWORD WINAPI CommDlgExtendedError(void) { return gExtendedError; }
