/*
 * Loads the font lists of a data-only module into memory that this code owns. LoadFontModule opens
 * the module, and ReadList handles each list in turn: ResourceBytes finds the resource,
 * FontList::Parse checks every entry and copies the body, and AttachMetrics fetches and checks
 * each entry's metrics block through FontMetricsBlock::Parse. Every check runs before any pointer
 * built from a module offset is followed. Each result is copied into 8-byte aligned storage, so
 * the accessors stay valid after the module is freed. Both Parse methods clear their state first,
 * so a failed check leaves an empty object.
 */
#include "font_module.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace {

using ModuleRef = std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)>;

// `size` bytes in zeroed storage aligned for any record the blocks hold.
std::vector<ULONGLONG> AlignedCopy(const void* data, size_t size) {
  // Rounds up to whole ULONGLONGs, so 13 bytes take 2 elements (16 bytes) and the 3 spare bytes
  // stay zero; a size of 0 gives an empty vector.
  std::vector<ULONGLONG> storage((size + sizeof(ULONGLONG) - 1) / sizeof(ULONGLONG));
  if (size) std::memcpy(storage.data(), data, size);
  return storage;
}

// A NUL-terminated UTF-16 string starts at `offset` (even, at least `first`) and ends
// before `end`.
bool IsWideStringAt(const BYTE* bytes, LONGLONG offset, LONGLONG first, LONGLONG end) {
  // An odd offset is refused so the string is WCHAR-aligned. The scan steps two bytes at a time
  // and needs both terminator bytes to lie before end.
  if (offset < first || offset % 2) return false;
  for (LONGLONG at = offset; at + 2 <= end; at += 2)
    if (bytes[at] == 0 && bytes[at + 1] == 0) return true;
  return false;
}

// A NUL-terminated ASCII string starts at `offset` and ends before `end`.
bool IsAsciiStringAt(const BYTE* bytes, DWORD offset, DWORD end) {
  // The terminator must lie inside [offset, end); an offset at or past end fails before memchr is
  // called.
  return offset < end && std::memchr(bytes + offset, 0, end - offset) != nullptr;
}

// [offset, offset + count * recordSize) lies within [first, end).
bool IsRecordRange(ULONGLONG offset, ULONGLONG count, ULONGLONG recordSize, ULONGLONG first, ULONGLONG end) {
  // The division form avoids overflow in count * recordSize, and offset <= end is tested first so
  // end - offset cannot wrap. Example: offset 144, end 200 and 6-byte records allow at most 9
  // records.
  return offset >= first && offset <= end && count <= (end - offset) / recordSize;
}

// Codes must rise strictly, so a repeated code fails the list. Each record is copied out with
// memcpy before it is read.
bool IsSortedByCode(const BYTE* records, DWORD count) {
  WORD previous = 0;
  for (DWORD i = 0; i < count; ++i) {
    FONTADJUSTMENT record;
    std::memcpy(&record, records + i * sizeof record, sizeof record);
    if (i > 0 && record.code <= previous) return false;
    previous = record.code;
  }
  return true;
}

bool IsValidEntry(const FONTLISTENTRY& entry, const BYTE* body, ULONGLONG poolStart, ULONGLONG end) {
  // nameOffset is compared with end before it is turned into a signed LONGLONG, so a huge value
  // cannot wrap to a negative offset.
  if (entry.nameOffset >= end ||
      !IsWideStringAt(body, static_cast<LONGLONG>(entry.nameOffset), static_cast<LONGLONG>(poolStart),
                      static_cast<LONGLONG>(end)))
    return false;
  // The 8-byte symbol set must hold a NUL inside itself.
  if (!std::memchr(entry.symbolSet, 0, sizeof entry.symbolSet)) return false;
  // With no adjustments the offset is not checked, and Adjustments answers nullptr for this entry.
  if (entry.adjustmentCount == 0) return true;
  return entry.adjustmentOffset % 2 == 0 &&
         IsRecordRange(entry.adjustmentOffset, entry.adjustmentCount, sizeof(FONTADJUSTMENT), poolStart, end) &&
         IsSortedByCode(body + entry.adjustmentOffset, entry.adjustmentCount);
}

// The names, simulations and character sets an IFIMETRICS points to lie after the record
// and within its cjThis.
bool IsValidIfi(const BYTE* bytes, DWORD available) {
  // IFIMETRICS offsets count from the record's start. Because first is sizeof ifi, no name or
  // table can point back into the fixed record.
  if (available < sizeof(IFIMETRICS)) return false;
  IFIMETRICS ifi;
  std::memcpy(&ifi, bytes, sizeof ifi);
  if (ifi.cjThis < sizeof ifi || ifi.cjThis > available) return false;
  const LONGLONG first = sizeof ifi;
  const LONGLONG end = ifi.cjThis;
  if (!IsWideStringAt(bytes, ifi.dpwszFamilyName, first, end) || !IsWideStringAt(bytes, ifi.dpwszFaceName, first, end))
    return false;
  for (const PTRDIFF optional : {ifi.dpwszStyleName, ifi.dpwszUniqueName})
    if (optional && !IsWideStringAt(bytes, optional, first, end)) return false;
  // The character-set table is checked only for where it starts.
  if (ifi.dpCharSets && (ifi.dpCharSets < first || ifi.dpCharSets >= end)) return false;
  if (!ifi.dpFontSim) return true;
  // The FONTSIM must be 4-byte aligned and fit 12 bytes. Its three offsets count from the FONTSIM
  // itself.
  if (ifi.dpFontSim < first || ifi.dpFontSim % 4 || !IsRecordRange(ifi.dpFontSim, 1, kFontSimSize, first, end))
    return false;
  PTRDIFF simulations[3];
  std::memcpy(simulations, bytes + ifi.dpFontSim, sizeof simulations);
  // Each simulation is either 0 (absent) or a positive multiple of 4 with a whole 20-byte FONTDIFF
  // before cjThis.
  return std::all_of(std::begin(simulations), std::end(simulations), [&](PTRDIFF difference) {
    return difference == 0 || (difference > 0 && difference % 4 == 0 &&
                               IsRecordRange(ULONGLONG(ifi.dpFontSim) + difference, 1, kFontDiffSize, first, end));
  });
}

// The bytes of a resource, or nullptr with the finder's last error.
const void* ResourceBytes(HMODULE module, WORD type, WORD id, DWORD& size) {
  // size stays 0 on every failure path. The returned pointer points into the loaded module, which
  // is why each caller copies what it keeps.
  size = 0;
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  if (!resource) return nullptr;
  const HGLOBAL loaded = LoadResource(module, resource);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data) size = SizeofResource(module, resource);
  return data;
}

bool ReadList(HMODULE module, WORD type, WORD id, UINT ansiCodePage, FontList& list) {
  DWORD size = 0;
  const void* data = ResourceBytes(module, type, id, size);
  if (!data) return false;
  // A missing resource keeps the finder's last error; a list that fails its checks sets
  // ERROR_INVALID_DATA.
  if (!list.Parse(data, size, ansiCodePage)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // A missing or bad metrics block does not fail the list; that entry just has no metrics.
  list.AttachMetrics(module);
  return true;
}

}  // namespace

bool FontMetricsBlock::Parse(const void* data, DWORD size) {
  storage_.clear();
  size_ = 0;
  widthCount_ = 0;
  FONTMETRICSHEADER header;
  if (!data || size < sizeof header) return false;
  const auto* bytes = static_cast<const BYTE*>(data);
  std::memcpy(&header, bytes, sizeof header);
  // header.size bounds every later check. Resource bytes past it are neither checked nor copied.
  if (header.version != kFontMetricsVersion || header.size < sizeof header || header.size > size) return false;
  const DWORD end = header.size;
  // The name ends before the IFIMETRICS when it comes first.
  const DWORD nameEnd = header.nameOffset < header.ifiOffset ? std::min(header.ifiOffset, end) : end;
  if (header.nameOffset < sizeof header || !IsAsciiStringAt(bytes, header.nameOffset, nameEnd)) return false;
  // The alignment test lets Ifi() read the record in place inside the 8-byte aligned copy.
  if (header.ifiOffset < sizeof header || header.ifiOffset % alignof(IFIMETRICS) || header.ifiOffset >= end ||
      !IsValidIfi(bytes + header.ifiOffset, end - header.ifiOffset))
    return false;
  DWORD widthsEnd = std::min(header.nameOffset, header.ifiOffset);
  if (header.kerningPairCount) {
    if (header.kerningPairOffset % 2 ||
        !IsRecordRange(header.kerningPairOffset, header.kerningPairCount, kKerningPairSize, sizeof header, end))
      return false;
    widthsEnd = std::min(widthsEnd, header.kerningPairOffset);
  }
  // Double-byte widths run on from the 256 of the header to the next part of the block.
  widthCount_ = 256 + (widthsEnd - static_cast<DWORD>(sizeof header)) / sizeof(WORD);
  storage_ = AlignedCopy(bytes, end);
  size_ = end;
  return true;
}

LPCWSTR FontMetricsBlock::IfiName(PTRDIFF IFIMETRICS::*field) const {
  const PTRDIFF offset = Ifi().*field;
  return offset ? reinterpret_cast<LPCWSTR>(Bytes() + Header().ifiOffset + offset) : TEXT("");
}

bool FontList::Parse(const void* data, DWORD size, UINT ansiCodePage) {
  body_.clear();
  entries_.clear();
  if (!data || size < kFontListHeaderSize) return false;
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD header[2];
  std::memcpy(header, bytes, sizeof header);
  const DWORD count = header[0];
  const ULONGLONG length = header[1];
  if (length + kFontListHeaderSize != size) return false;
  // Entry offsets count from the first entry, so the string pool starts right after the n entries:
  // for 2 entries, at 2 * 72 = 144. The 64-bit product cannot overflow.
  const ULONGLONG poolStart = ULONGLONG{count} * sizeof(FONTLISTENTRY);
  if (poolStart > length) return false;

  // Entries are checked in the copy, so the bytes that pass the checks are the bytes that are
  // kept.
  std::vector<ULONGLONG> body = AlignedCopy(bytes + kFontListHeaderSize, length);
  const auto* copied = reinterpret_cast<const BYTE*>(body.data());
  std::vector<Item> entries;
  entries.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    Item item{};
    std::memcpy(&item.record, copied + ULONGLONG{i} * sizeof(FONTLISTENTRY), sizeof item.record);
    // One malformed entry refuses the whole list, even an entry the next line would drop.
    if (!IsValidEntry(item.record, copied, poolStart, length)) return false;
    if (item.record.codePage == kFontCodePageJapanese && ansiCodePage != kFontCodePageJapanese) continue;
    entries.push_back(std::move(item));
  }
  // The state is replaced only once every entry has passed.
  body_ = std::move(body);
  entries_ = std::move(entries);
  return true;
}

void FontList::AttachMetrics(HMODULE module) {
  for (Item& item : entries_) {
    DWORD size = 0;
    // A metricsId of 0 skips the lookup. Parse then gets nullptr and leaves the block empty, so
    // Metrics answers nullptr.
    const void* data = item.record.metricsId ? ResourceBytes(module, kFontMetricsType, item.record.metricsId, size)
                                             : nullptr;
    item.metrics.Parse(data, size);
  }
}

LPCWSTR FontList::FaceName(DWORD index) const {
  // Parse has already checked that the name's terminator lies inside the copied body.
  return reinterpret_cast<LPCWSTR>(Body() + entries_[index].record.nameOffset);
}

const FONTADJUSTMENT* FontList::Adjustments(DWORD index) const {
  const FONTLISTENTRY& record = entries_[index].record;
  return record.adjustmentCount ? reinterpret_cast<const FONTADJUSTMENT*>(Body() + record.adjustmentOffset) : nullptr;
}

int FontList::Companion(DWORD index) const {
  const DWORD companion = entries_[index].record.companion;
  // 0 means no companion. An entry naming itself, or an index at or past Count(), also answers -1.
  return companion != 0 && companion != index && companion < Count() ? static_cast<int>(companion) : -1;
}

const FontMetricsBlock* FontList::Metrics(DWORD index) const {
  return entries_[index].metrics.Empty() ? nullptr : &entries_[index].metrics;
}

DWORD FontList::TrueTypeMetricsCount() const {
  return static_cast<DWORD>(std::count_if(entries_.begin(), entries_.end(), [](const Item& item) {
    return (item.record.weightPitch & kFontWeightTrueTypeMetrics) != 0;
  }));
}

BOOL LoadFontModule(LPCWSTR path, UINT ansiCodePage, FontModuleData& fonts) {
  // fonts is reset first, so every FALSE return leaves it empty.
  fonts = FontModuleData{};
  // ModuleRef frees the library on every return. The lists keep only copies, so they stay valid
  // afterwards.
  const ModuleRef module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE), &FreeLibrary);
  if (!module) return FALSE;
  try {
    FontModuleData loaded;
    if (!ReadList(module.get(), kFontDirectoryType, kFontDirectoryId, ansiCodePage, loaded.directory) ||
        !ReadList(module.get(), kSecondFontListType, kSecondFontListId, ansiCodePage, loaded.secondList))
      return FALSE;
    // The result is moved into fonts only after both lists have been read.
    fonts = std::move(loaded);
    return TRUE;
  } catch (const std::bad_alloc&) {
    // An allocation failure while copying is reported as ERROR_NOT_ENOUGH_MEMORY.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
