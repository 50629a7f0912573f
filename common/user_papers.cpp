// Reading the user-defined paper lists of ZKTM.INI and keeping the process's copies.
#include "user_papers.h"

#include <algorithm>

#include "data_files.h"
#include "model_data.h"

namespace {

// The section of a list and the value its highestId starts from; ReadList raises it to the largest
// identifier it reads, so a list with no entries answers 356 (normal) or 616 (long).
struct ListKeys {
  LPCWSTR section;
  WORD firstHighestId;  // the highest identifier of an empty list
};
constexpr ListKeys kNormalKeys{TEXT("UserDefPaper"), kFirstUserPaperId - 1};
constexpr ListKeys kLongKeys{TEXT("UserDefLong"), kFirstLongPaperId - 1};
constexpr LPCWSTR kNumDefine = TEXT("numDefine");
constexpr LPCWSTR kPaperEntry = TEXT("PaperEntry");
constexpr LPCWSTR kUpdateNo = TEXT("UpdateNo");
constexpr DWORD kEntryListChars = 2048;  // 256 identifiers of up to 5 digits and a comma
constexpr DWORD kPaperValueChars = 512;
// Long entries use this fixed bound in place of the range's minimum length, so a long entry of
// length 126 is never inside the range.
constexpr WORD kLongRangeMinLength = 126;  // exclusive

bool IsDigit(WCHAR c) { return c >= TEXT('0') && c <= TEXT('9'); }

// Walks the fields of a "Paper%d" value after its name.
class FieldCursor {
 public:
  explicit FieldCursor(LPCWSTR at) : at_(at) {}

  // Digits up to the first non-digit, saturating; one comma after them is skipped.
  DWORD Unsigned() {
    DWORD value = 0;
    for (; IsDigit(*at_); ++at_)
      value = value > 0xFFFFFFF ? 0xFFFFFFFF : value * 10 + static_cast<DWORD>(*at_ - TEXT('0'));
    SkipComma();
    return value;
  }
  // A field such as "70000" gives 65535 instead of wrapping to 4464.
  WORD Word() { return static_cast<WORD>(std::min<DWORD>(Unsigned(), 0xFFFF)); }
  // Only one leading minus is taken, and the magnitude is capped at 0x7FFFFFFF, so "-5" gives -5
  // and a lone "-" gives 0.
  LONG Signed() {
    const bool negative = *at_ == TEXT('-');
    if (negative) ++at_;
    const LONG magnitude = static_cast<LONG>(std::min<DWORD>(Unsigned(), 0x7FFFFFFF));
    return negative ? -magnitude : magnitude;
  }
  // The first character of the next field.
  WCHAR Peek() const { return *at_; }

 private:
  void SkipComma() {
    if (*at_ == TEXT(',')) ++at_;
  }
  LPCWSTR at_;
};

// Copies the name (up to the first comma, 39 characters kept) and answers where the
// numbers begin.
LPCWSTR ReadName(LPCWSTR value, WCHAR (&name)[kUserPaperNameChars]) {
  int length = 0;
  LPCWSTR at = value;
  // Characters past the 39th are dropped, but the walk still runs to the comma so the numbers
  // start in the right place.
  for (; *at && *at != TEXT(','); ++at)
    if (length < kUserPaperNameChars - 1) name[length++] = *at;
  name[length] = 0;
  // A value without a comma is all name: the cursor then starts on the terminator and every number
  // reads 0.
  return *at ? at + 1 : at;
}

struct EntryId {
  WORD id;
  bool counted;  // followed by a comma
};

// The identifiers of "PaperEntry": at most `limit`, stopping after one without a comma.
std::vector<EntryId> WalkEntryIds(LPCWSTR list, int limit) {
  std::vector<EntryId> ids;
  // An empty or non-digit "PaperEntry" yields no identifiers, and at most `limit` (numDefine) are
  // taken even if more follow.
  for (LPCWSTR at = list; static_cast<int>(ids.size()) < limit && IsDigit(*at);) {
    DWORD id = 0;
    // Identifiers cap at 0xFFFF rather than wrapping.
    for (; IsDigit(*at); ++at) id = std::min<DWORD>(id * 10 + static_cast<DWORD>(*at - TEXT('0')), 0xFFFF);
    const bool comma = *at == TEXT(',');
    ids.push_back({static_cast<WORD>(id), comma});
    if (!comma) break;
    ++at;
  }
  return ids;
}

template <typename Entry, typename Parse>
USERPAPERLIST<Entry> ReadList(const ListKeys& keys, LPCWSTR settingsFile, Parse parse) {
  USERPAPERLIST<Entry> list;
  list.loaded = true;
  list.highestId = keys.firstHighestId;
  // A numDefine of 0 or less ends the read with an empty list that is still marked loaded, with
  // its updateNo recorded, so Reload will not retry until UpdateNo changes.
  const int count = static_cast<int>(GetPrivateProfileIntW(keys.section, kNumDefine, 0, settingsFile));
  list.updateNo = static_cast<WORD>(GetPrivateProfileIntW(keys.section, kUpdateNo, 0, settingsFile));
  if (count <= 0) return list;
  WCHAR entryList[kEntryListChars];
  ReadProfileValue(keys.section, kPaperEntry, settingsFile, entryList, kEntryListChars);
  WCHAR key[32];
  WCHAR value[kPaperValueChars];
  for (const EntryId& entryId : WalkEntryIds(entryList, count)) {
    wsprintfW(key, TEXT("Paper%u"), static_cast<UINT>(entryId.id));
    Entry entry{};
    // An empty "Paper%u" value leaves the entry all-zero with id 0: FindById and FindByName never
    // find it, and it does not raise highestId.
    if (ReadProfileValue(keys.section, key, settingsFile, value, kPaperValueChars) > 0) {
      entry = parse(entryId.id, value);
      list.highestId = std::max(list.highestId, entryId.id);
    }
    // The last identifier, the one without a comma, is parsed and can raise highestId but is not
    // listed. For example, "357,358" with numDefine 2 lists only 357 and leaves highestId at 358.
    if (entryId.counted) list.entries.push_back(entry);
  }
  return list;
}

template <typename Entry>
const Entry* FindById(const std::vector<Entry>& entries, WORD id) {
  if (id == 0) return nullptr;
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
  return found != entries.end() ? &*found : nullptr;
}

template <typename Entry>
const Entry* FindByName(const std::vector<Entry>& entries, LPCWSTR name) {
  if (!name || !name[0]) return nullptr;
  const auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.id != 0 && lstrcmpiW(e.name, name) == 0; });
  return found != entries.end() ? &*found : nullptr;
}

template <typename Entry>
std::vector<const Entry*> Select(const std::vector<Entry>& entries, const USERSIZERANGE& range, RangeFilter filter) {
  std::vector<const Entry*> selected;
  for (const Entry& entry : entries)
    if (filter == RangeFilter::All || IsInsideRange(entry, range) == (filter == RangeFilter::Inside))
      selected.push_back(&entry);
  return selected;
}

// The process's lists, read and replaced under the model store's lock.
UserPaperList g_userPapers;
LongPaperList g_longPapers;

// A null lock is never entered; held() then reports false, and Reload and Copy do nothing with the
// lists.
class StoreLock {
 public:
  explicit StoreLock(CRITICAL_SECTION* lock) : lock_(lock) {
    if (lock_) EnterCriticalSection(lock_);
  }
  ~StoreLock() {
    if (lock_) LeaveCriticalSection(lock_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return lock_ != nullptr; }

 private:
  CRITICAL_SECTION* lock_;
};

template <typename Entry>
void Reload(const ListKeys& keys, USERPAPERLIST<Entry>& list, USERPAPERLIST<Entry> (*read)(LPCWSTR)) {
  StoreLock lock(ModelStoreLock());
  WCHAR settingsFile[MAX_PATH];
  if (!lock.held() || !GetSettingsFilePath(settingsFile)) return;
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, settingsFile);  // see other processes' writes
  const WORD updateNo = static_cast<WORD>(GetPrivateProfileIntW(keys.section, kUpdateNo, 0, settingsFile));
  // The file is read again only when its UpdateNo differs from the one loaded or the list was
  // never loaded; an unchanged number keeps the current copy.
  if (list.loaded && list.updateNo == updateNo) return;
  // The whole list is replaced under the lock, so Copy sees either the old list or the new one.
  list = read(settingsFile);
}

template <typename Entry>
USERPAPERLIST<Entry> Copy(const USERPAPERLIST<Entry>& list) {
  StoreLock lock(ModelStoreLock());
  // Without the lock the copy is an unloaded, empty list, which queries answer with -1.
  return lock.held() ? list : USERPAPERLIST<Entry>{};
}

}  // namespace

USERPAPER ParseUserPaper(WORD id, LPCWSTR value) {
  USERPAPER entry{};
  entry.id = id;
  FieldCursor cursor(ReadName(value, entry.name));
  entry.width = cursor.Word();
  entry.length = cursor.Word();
  entry.kind = cursor.Word();
  // Only the first character of the unit field is looked at: a field starting with '1' means
  // inches, and anything else, including a missing field, means millimetres.
  entry.unit = cursor.Peek() == TEXT('1') ? 1 : 0;
  return entry;
}

LONGPAPER ParseLongPaper(WORD id, LPCWSTR value) {
  LONGPAPER entry{};
  entry.id = id;
  FieldCursor cursor(ReadName(value, entry.name));
  entry.width = cursor.Word();
  entry.length = cursor.Word();
  entry.longEditorValue1 = cursor.Word();
  entry.unit = cursor.Word();
  entry.SLP_PrtMode = cursor.Word();
  entry.SLP_AdjMode = cursor.Word();
  entry.PaperCut = cursor.Word();
  entry.SLP_Start = cursor.Signed();
  entry.SLP_Cut = cursor.Signed();
  entry.SLP_Margin = cursor.Word();
  entry.SLP_Start_UI = cursor.Signed();
  entry.SLP_Cut_UI = cursor.Signed();
  entry.longEditorValue2 = cursor.Word();
  entry.widthInch = cursor.Word();
  entry.lengthInch = cursor.Word();
  // SLP_CutFly is forced to 0 or 1, and SLP_CutMode is capped at 2 (a field of 7 gives 2).
  entry.SLP_CutFly = cursor.Word() ? 1 : 0;
  entry.SLP_CutMode = std::min<WORD>(cursor.Word(), 2);
  return entry;
}

UserPaperList ReadUserPapers(LPCWSTR settingsFile) { return ReadList<USERPAPER>(kNormalKeys, settingsFile, ParseUserPaper); }

LongPaperList ReadLongPapers(LPCWSTR settingsFile) { return ReadList<LONGPAPER>(kLongKeys, settingsFile, ParseLongPaper); }

const USERSIZERANGE& UserSizeRange(const MODELINFO& info, FINISHERTYPE finisherType) {
  // The finisher range needs both the A3 capability and an installed finisher; either one alone
  // gives the free-size range.
  const bool finisher = (info.capFlags & CAP_A3PRINTER) && (finisherType & kFinisherInstalled);
  return info.userSizes[finisher ? kRangeFinisherSizePortrait : kRangeFreeSizePortrait];
}

bool IsInsideRange(const USERSIZERANGE& range, LONG width, LONG length) {
  return range.minWidthMm <= width && width <= range.maxWidthMm && range.minLengthMm <= length &&
         length <= range.maxLengthMm;
}

bool IsInsideRange(const USERPAPER& entry, const USERSIZERANGE& range) {
  return IsInsideRange(range, entry.width, entry.length);
}

bool IsInsideRange(const LONGPAPER& entry, const USERSIZERANGE& range) {
  return range.minWidthMm <= entry.width && entry.width <= range.maxWidthMm && kLongRangeMinLength < entry.length &&
         entry.length <= range.maxLengthMm;
}

const USERPAPER* FindUserPaper(const UserPaperList& list, WORD id) { return FindById(list.entries, id); }
const LONGPAPER* FindLongPaper(const LongPaperList& list, WORD id) { return FindById(list.entries, id); }
const USERPAPER* FindUserPaperByName(const UserPaperList& list, LPCWSTR name) { return FindByName(list.entries, name); }
const LONGPAPER* FindLongPaperByName(const LongPaperList& list, LPCWSTR name) { return FindByName(list.entries, name); }

std::vector<const USERPAPER*> SelectUserPapers(const UserPaperList& list, const USERSIZERANGE& range, RangeFilter filter) {
  return Select(list.entries, range, filter);
}

std::vector<const LONGPAPER*> SelectLongPapers(const LongPaperList& list, const USERSIZERANGE& range, RangeFilter filter) {
  return Select(list.entries, range, filter);
}

void ReloadUserPapers() { Reload(kNormalKeys, g_userPapers, ReadUserPapers); }
void ReloadLongPapers() { Reload(kLongKeys, g_longPapers, ReadLongPapers); }
UserPaperList CurrentUserPapers() { return Copy(g_userPapers); }
LongPaperList CurrentLongPapers() { return Copy(g_longPapers); }

// Resetting clears `loaded`, so the next Reload reads each list from the file whatever its
// UpdateNo.
void ReleaseUserPapers() {
  StoreLock lock(ModelStoreLock());
  g_userPapers = {};
  g_longPapers = {};
}
