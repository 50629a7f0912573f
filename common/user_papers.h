// The user-defined paper sizes that the machine keeps in ZKTM.INI: the normal list
// ([UserDefPaper], identifiers 357 to 612) and the long list ([UserDefLong], 617 to 656).
// Only the user-interface library holds them; the rendering library sees a user paper
// only through the sizes the settings record carries.
#pragma once

#include <vector>

#include "model_types.h"

inline constexpr int kUserPaperNameChars = 40;  // 39 characters and the terminator

struct USERPAPER {
  WORD id;
  WCHAR name[kUserPaperNameChars];
  WORD width;   // 0.1 mm
  WORD length;
  WORD kind;    // 1: the size behaves as paper 264
  WORD unit;    // 1 inches, 0 millimetres
};

struct LONGPAPER {
  WORD id;
  WCHAR name[kUserPaperNameChars];
  WORD width;   // 0.1 mm
  WORD length;
  WORD longEditorValue1;
  WORD unit;    // of the super-long values: 0 metric, else inch
  WORD SLP_PrtMode;
  WORD SLP_AdjMode;
  WORD PaperCut;
  LONG SLP_Start;
  LONG SLP_Cut;
  WORD SLP_Margin;
  LONG SLP_Start_UI;
  LONG SLP_Cut_UI;
  WORD longEditorValue2;
  WORD widthInch;   // 0.001 inch
  WORD lengthInch;
  WORD SLP_CutFly;
  WORD SLP_CutMode;
};

template <typename Entry>
struct USERPAPERLIST {
  bool loaded = false;
  WORD highestId = 0;
  WORD updateNo = 0;  // "UpdateNo" as loaded
  std::vector<Entry> entries;
};
using UserPaperList = USERPAPERLIST<USERPAPER>;
using LongPaperList = USERPAPERLIST<LONGPAPER>;

inline constexpr WORD kFirstUserPaperId = 357;
inline constexpr WORD kLastUserPaperId = 612;
inline constexpr WORD kFirstLongPaperId = 617;
inline constexpr WORD kLastLongPaperId = 656;

// Reads a list from the settings file: "numDefine" identifiers of "PaperEntry", stopping
// after one without a comma; an identifier whose "Paper%d" is empty gives an all-zero
// entry. A missing section gives an empty (loaded) list.
UserPaperList ReadUserPapers(LPCWSTR settingsFile);
LongPaperList ReadLongPapers(LPCWSTR settingsFile);

// One "Paper%d" value: the name up to the first comma (39 characters kept), then the
// numbers, each ending at its first non-digit with one comma skipped.
USERPAPER ParseUserPaper(WORD id, LPCWSTR value);
LONGPAPER ParseLongPaper(WORD id, LPCWSTR value);

// The range in force for user sizes: the finisher range on A3 printers with a finisher
// installed, the free-size range otherwise.
const USERSIZERANGE& UserSizeRange(const MODELINFO& info, FINISHERTYPE finisherType);
// Inside the range: a normal entry within both minimum and maximum; a long entry within
// the widths and longer than 126 up to the maximum length.
bool IsInsideRange(const USERSIZERANGE& range, LONG width, LONG length);
bool IsInsideRange(const USERPAPER& entry, const USERSIZERANGE& range);
bool IsInsideRange(const LONGPAPER& entry, const USERSIZERANGE& range);

// The entry of an identifier (none for 0: an empty entry is never found), or of a name
// (case-insensitive).
const USERPAPER* FindUserPaper(const UserPaperList& list, WORD id);
const LONGPAPER* FindLongPaper(const LongPaperList& list, WORD id);
const USERPAPER* FindUserPaperByName(const UserPaperList& list, LPCWSTR name);
const LONGPAPER* FindLongPaperByName(const LongPaperList& list, LPCWSTR name);

// Which entries a query takes, by the range in force.
enum class RangeFilter { Inside, Outside, All };
std::vector<const USERPAPER*> SelectUserPapers(const UserPaperList& list, const USERSIZERANGE& range, RangeFilter filter);
std::vector<const LONGPAPER*> SelectLongPapers(const LongPaperList& list, const USERSIZERANGE& range, RangeFilter filter);

// The process's lists. The reloads run under the model store's lock: they flush the
// profile cache and load a list again when "UpdateNo" of the file differs from the one
// loaded (or none is loaded). The copies are taken under the same lock, so a query never
// sees a list half-replaced. ReleaseUserPapers drops both (library detach).
void ReloadUserPapers();
void ReloadLongPapers();
UserPaperList CurrentUserPapers();
LongPaperList CurrentLongPapers();
void ReleaseUserPapers();
