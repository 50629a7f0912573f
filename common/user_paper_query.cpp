// Queries on the user-defined paper lists: which entries an operation takes, and the
// records it writes for them.
#include "user_paper_query.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

#include "paper_name.h"
#include "user_papers.h"

namespace {

// The parts a record is made of.
enum class Piece : BYTE {
  // None fills the unused places of an operation's pieces, and Put writes nothing for it.
  None,
  Id,
  Width,
  Length,
  // Width32 and Length32 write the same fields as Width and Length, but as LONG values of 4 bytes
  // each.
  Width32,
  Length32,
  Kind,  // kind of a normal entry, longEditorValue1 of a long one
  Unit,
  Text,
  Entry,
  ShortName,
  // Long list only.
  PrtMode,
  AdjMode,
  PaperCut32,
  Start,
  Cut,
  Margin,
  StartUi,
  CutUi,
  EditorValue2,
  WidthInch,
  LengthInch,
  CutFly,
  CutMode,
};

enum class Place : BYTE {
  Append,      // each entry's record after the previous one
  FirstPlace,  // each entry's record at the start: the last one's remains
  CountTaken,  // no records; the number of entries taken at the end
};

// An operation's pieces are written in order for each taken entry, and its unused places are
// value-initialised to None. longOnly hides the operation from the normal list.
struct Operation {
  BYTE code;
  Piece pieces[3];
  bool longOnly;
  Place place;
};

// Codes are searched in this table one row after another. A code that is in no row has no
// operation, and the query answers -1.
constexpr Operation kOperations[] = {
    {2, {Piece::Id}, false, Place::Append},
    {3, {Piece::Text}, false, Place::Append},
    {4, {Piece::Id, Piece::Text}, false, Place::Append},
    {5, {Piece::Width, Piece::Length}, false, Place::Append},
    {6, {Piece::Id, Piece::Width, Piece::Length}, false, Place::Append},
    {7, {Piece::Entry}, false, Place::Append},
    {8, {Piece::Id, Piece::Entry}, false, Place::Append},
    {9, {Piece::Kind}, false, Place::Append},
    {10, {Piece::Id, Piece::Kind}, false, Place::Append},
    {12, {Piece::Width32, Piece::Length32}, false, Place::Append},
    {13, {Piece::Id, Piece::Width32, Piece::Length32}, false, Place::Append},
    {14, {Piece::ShortName}, false, Place::Append},
    {kQueryCountTaken, {}, false, Place::CountTaken},
    {16, {Piece::Unit}, false, Place::Append},
    {17, {Piece::PrtMode}, true, Place::Append},
    {18, {Piece::AdjMode}, true, Place::Append},
    {19, {Piece::PaperCut32}, true, Place::Append},
    {20, {Piece::Start}, true, Place::Append},
    {21, {Piece::Cut}, true, Place::Append},
    {22, {Piece::Margin}, true, Place::Append},
    {23, {Piece::StartUi}, true, Place::Append},
    {24, {Piece::CutUi}, true, Place::Append},
    {25, {Piece::EditorValue2}, true, Place::Append},
    {26, {Piece::WidthInch}, true, Place::Append},
    {27, {Piece::LengthInch}, true, Place::FirstPlace},
    {28, {Piece::CutFly}, true, Place::FirstPlace},
    {29, {Piece::CutMode}, true, Place::FirstPlace},
};

const Operation* FindOperation(UINT code, bool longList) {
  for (const Operation& operation : kOperations)
    if (operation.code == code && (longList || !operation.longOnly)) return &operation;
  return nullptr;
}

// The unit strings of a normal entry's text.
struct UnitTexts {
  WCHAR millimetres[kQueryTextChars];
  WCHAR inches[kQueryTextChars];
};

// The answer being built; it reaches the caller's buffer only whole.
class Record {
 public:
  // Values are appended as their in-memory bytes: 2 for a Word, 4 for a Long.
  void Word(WORD value) { Bytes(&value, sizeof value); }
  void Long(LONG value) { Bytes(&value, sizeof value); }
  void Bytes(const void* data, size_t size) {
    const BYTE* at = static_cast<const BYTE*>(data);
    bytes_.insert(bytes_.end(), at, at + size);
  }
  // A fixed slot of characters: its text and the zeros after it.
  template <size_t Chars>
  void Slot(const WCHAR (&slot)[Chars]) {
    // The whole array is written, zeros included: a 16-character slot always adds 32 bytes,
    // however short its text.
    Bytes(slot, sizeof slot);
  }
  void Clear() { bytes_.clear(); }
  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

// How the two lists differ in their records.
constexpr int kShortNameChars = 12;
// Each name limit is below its slot size, so the slot always keeps at least one terminating zero.
constexpr int kShortNameSlotChars = 16;
constexpr int kLongShortNameChars = 25;
constexpr int kLongShortNameSlotChars = 32;

WORD KindOf(const USERPAPER& entry) { return entry.kind; }
WORD KindOf(const LONGPAPER& entry) { return entry.longEditorValue1; }

void PutText(const USERPAPER& entry, const UnitTexts& units, Record& record) {
  WCHAR text[kQueryTextChars] = {};
  UserPaperDisplayText(entry, units.millimetres, units.inches, text, kQueryTextChars);
  record.Slot(text);
}

void PutText(const LONGPAPER& entry, const UnitTexts&, Record& record) {
  WCHAR text[kQueryTextChars] = {};
  LongPaperDisplayText(entry, text, kQueryTextChars);
  record.Slot(text);
}

template <int Chars, int SlotChars>
void PutShortName(const WCHAR (&name)[kUserPaperNameChars], Record& record) {
  static_assert(Chars < SlotChars && Chars < kUserPaperNameChars);
  WCHAR slot[SlotChars] = {};
  // Copying stops at the end of the name or at Chars: a 20-character name gives 12 characters in a
  // normal slot, and the rest of the slot stays zero.
  for (int i = 0; i < Chars && name[i]; ++i) slot[i] = name[i];
  record.Slot(slot);
}

void PutShortName(const USERPAPER& entry, Record& record) {
  PutShortName<kShortNameChars, kShortNameSlotChars>(entry.name, record);
}

void PutShortName(const LONGPAPER& entry, Record& record) {
  PutShortName<kLongShortNameChars, kLongShortNameSlotChars>(entry.name, record);
}

// The super-long fields only long entries have.
void PutLongField(Piece piece, const LONGPAPER& entry, Record& record) {
  switch (piece) {
    case Piece::PrtMode: return record.Word(entry.SLP_PrtMode);
    case Piece::AdjMode: return record.Word(entry.SLP_AdjMode);
    case Piece::PaperCut32: return record.Long(entry.PaperCut);
    case Piece::Start: return record.Long(entry.SLP_Start);
    case Piece::Cut: return record.Long(entry.SLP_Cut);
    case Piece::Margin: return record.Word(entry.SLP_Margin);
    case Piece::StartUi: return record.Long(entry.SLP_Start_UI);
    case Piece::CutUi: return record.Long(entry.SLP_Cut_UI);
    case Piece::EditorValue2: return record.Word(entry.longEditorValue2);
    case Piece::WidthInch: return record.Word(entry.widthInch);
    case Piece::LengthInch: return record.Word(entry.lengthInch);
    case Piece::CutFly: return record.Word(entry.SLP_CutFly);
    case Piece::CutMode: return record.Word(entry.SLP_CutMode);
    default: return;
  }
}

template <typename Entry>
void Put(Piece piece, const Entry& entry, const UnitTexts& units, Record& record) {
  switch (piece) {
    case Piece::None: return;
    case Piece::Id: return record.Word(entry.id);
    case Piece::Width: return record.Word(entry.width);
    case Piece::Length: return record.Word(entry.length);
    case Piece::Width32: return record.Long(entry.width);
    case Piece::Length32: return record.Long(entry.length);
    case Piece::Kind: return record.Word(KindOf(entry));
    case Piece::Unit: return record.Word(entry.unit);
    case Piece::Text: return PutText(entry, units, record);
    // This writes the raw bytes of the whole entry structure.
    case Piece::Entry: return record.Bytes(&entry, sizeof entry);
    case Piece::ShortName: return PutShortName(entry, record);
    default:
      // FindOperation gives long-only pieces to the long list alone.
      if constexpr (std::is_same_v<Entry, LONGPAPER>) PutLongField(piece, entry, record);
      return;
  }
}

const USERPAPER* FindEntry(const UserPaperList& list, WORD id) { return FindUserPaper(list, id); }
const LONGPAPER* FindEntry(const LongPaperList& list, WORD id) { return FindLongPaper(list, id); }
std::vector<const USERPAPER*> SelectEntries(const UserPaperList& list, const USERSIZERANGE& range, RangeFilter filter) {
  return SelectUserPapers(list, range, filter);
}
std::vector<const LONGPAPER*> SelectEntries(const LongPaperList& list, const USERSIZERANGE& range, RangeFilter filter) {
  return SelectLongPapers(list, range, filter);
}

RangeFilter FilterOf(UINT operation) {
  // The all-sizes flag takes precedence over outside-only. With neither flag set, only entries
  // inside the range are taken.
  if (operation & kQueryAllSizes) return RangeFilter::All;
  return (operation & kQueryOutsideOnly) ? RangeFilter::Outside : RangeFilter::Inside;
}

template <typename Entry>
LONG Query(const USERPAPERLIST<Entry>& list, const MODELVIEW& view, UINT operation, LPVOID buffer, DWORD bufferBytes,
           WORD id, const UnitTexts& units) {
  if (!list.loaded || !view.info) return -1;
  // The low byte selects the operation, and the higher bits carry the range filter flags.
  const UINT code = operation & 0xFF;
  // The entry count and the highest id are answered before the operation table and the range are
  // consulted, and id and buffer are ignored for them.
  if (code == kQueryEntryCount) return static_cast<LONG>(list.entries.size());
  if (code == kQueryHighestId) return list.highestId;
  const Operation* op = FindOperation(code, std::is_same_v<Entry, LONGPAPER>);
  if (!op) return -1;

  const USERSIZERANGE& range = UserSizeRange(*view.info, view.finisherType);
  std::vector<const Entry*> taken = SelectEntries(list, range, FilterOf(operation));
  // Without an id, the answer is the number of entries.
  LONG answer = static_cast<LONG>(list.entries.size());
  if (id != 0) {
    const Entry* entry = FindEntry(list, id);
    if (!entry) return -1;
    // The index is the distance from entries.data(), so the found pointer must lie in
    // list.entries.
    const size_t at = static_cast<size_t>(entry - list.entries.data());
    // The answer is the next entry's id, or 0 after the last entry. The outside-range flag is then
    // combined into it with a bitwise OR.
    answer = at + 1 < list.entries.size() ? list.entries[at + 1].id : 0;
    if (!IsInsideRange(*entry, range)) answer |= kQueryOutsideRange;
    const bool isTaken = std::find(taken.begin(), taken.end(), entry) != taken.end();
    // The selection narrows to the found entry when the filter took it. Otherwise it becomes
    // empty, and no record is built for it.
    taken.assign(isTaken ? 1 : 0, entry);
  }

  Record record;
  for (const Entry* entry : taken) {
    // FirstPlace clears the record before each entry, so only the last entry's pieces remain.
    if (op->place == Place::FirstPlace) record.Clear();
    for (Piece piece : op->pieces) Put(piece, *entry, units, record);
  }
  if (op->place == Place::CountTaken) {
    // The count is written as a WORD. The answer becomes the first taken entry's id, or keeps its
    // earlier value when nothing was taken.
    record.Word(static_cast<WORD>(taken.size()));
    if (!taken.empty()) answer = taken.front()->id;
  }

  const std::vector<BYTE>& bytes = record.bytes();
  // When nothing was written, for example because the given id was filtered out, the buffer is
  // left untouched and the answer is returned.
  if (bytes.empty()) return answer;
  // A null or too-small buffer answers -1, and no partial record is written.
  if (!buffer || bytes.size() > bufferBytes) return -1;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return answer;
}

UnitTexts LoadUnitTexts(HINSTANCE strings) {
  UnitTexts units;
  LoadUnitText(strings, kUnitMillimetres, units.millimetres, kQueryTextChars);
  LoadUnitText(strings, kUnitInches, units.inches, kQueryTextChars);
  return units;
}

}  // namespace

LONG UserPaperQuery(const MODELVIEW& view, UINT operation, LPVOID buffer, DWORD bufferBytes, WORD id,
                    HINSTANCE strings) {
  return Query(CurrentUserPapers(), view, operation, buffer, bufferBytes, id, LoadUnitTexts(strings));
}

LONG LongPaperQuery(const MODELVIEW& view, UINT operation, LPVOID buffer, DWORD bufferBytes, WORD id,
                    HINSTANCE /*strings*/) {
  // Long entries build their text without unit strings, so empty ones are passed and the strings
  // module is not loaded.
  return Query(CurrentLongPapers(), view, operation, buffer, bufferBytes, id, UnitTexts{});
}
