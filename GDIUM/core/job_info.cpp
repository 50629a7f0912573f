// The job-information blocks of a PDEV and the readers other parts of the library use.
#include "core/job_info.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Every block ends in this many zero bytes: a terminator for ANSI and for wide text.
constexpr DWORD kTerminatorBytes = 2;
// A length must fit the 32-bit length of a block.
constexpr std::size_t kLargestBlock = 0xFFFFFFFF;
// A face holds at most 32 characters; GetFontSubstitution terminates it in a 33rd.
constexpr DWORD kFaceChars = 32;
// 64 words of 16 bits give 1024 mask bits.
constexpr DWORD kMaskedPages = kOverlayMaskWords * 16;  // pages 0..1023 have a mask bit

// Clears bytes in a way the compiler keeps: passwords and tags must not stay in freed memory.
void WipeBytes(BYTE* bytes, DWORD length) {
  // Writing through a volatile pointer keeps each store even though the block is freed right
  // after.
  volatile BYTE* cursor = bytes;
  for (DWORD i = 0; i < length; ++i) cursor[i] = 0;
}

// A block of `first` followed by `second`, with the terminator bytes; nullptr when it
// cannot be allocated.
BYTE* JoinedCopy(std::span<const BYTE> first, const void* second, DWORD secondLength) {
  if (first.size() + secondLength + kTerminatorBytes > kLargestBlock) return nullptr;
  // GPTR memory starts zeroed, so the two bytes after the data are the terminator; 3 held and 5
  // new bytes give a 10-byte block.
  auto* data = static_cast<BYTE*>(GlobalAlloc(GPTR, first.size() + secondLength + kTerminatorBytes));
  if (!data) return nullptr;
  std::copy(first.begin(), first.end(), data);
  // Skipped for an empty payload, so second may then be null.
  if (secondLength > 0) std::memcpy(data + first.size(), second, secondLength);
  return data;
}

void SetBlock(JOBINFO& job, JobField field, BYTE* data, DWORD length) {
  ClearJobBlock(job, field);
  job.blocks[field] = JOBBLOCK{data, length};
  // Only whole records count: a 140-byte table gives 140 / 68 = 2 records, with its last 4 bytes
  // unused.
  if (field == kJobFontSubstitutions) job.fontSubstitutionCount = length / sizeof(FONTSUBSTITUTION);
}

}  // namespace

void ClearJobBlock(JOBINFO& job, JobField field) {
  JOBBLOCK& block = job.blocks[field];
  if (block.data) {
    // The length covers only the payload; the two terminator bytes are already zero.
    WipeBytes(block.data, block.length);
    GlobalFree(block.data);
  }
  block = JOBBLOCK{};
  if (field == kJobFontSubstitutions) job.fontSubstitutionCount = 0;
}

BOOL StoreJobBlock(JOBINFO& job, JobField field, const void* bytes, DWORD length) {
  // Cleared before copying, so a failed allocation leaves the field empty.
  ClearJobBlock(job, field);
  BYTE* data = JoinedCopy({}, bytes, length);
  if (!data) return FALSE;
  SetBlock(job, field, data, length);
  return TRUE;
}

BOOL AppendJobBlock(JOBINFO& job, JobField field, const void* bytes, DWORD length) {
  const auto held = JobBytes(job, field);
  BYTE* data = JoinedCopy(held, bytes, length);
  if (!data) return FALSE;
  // held still points into the old block here; SetBlock frees it only after the new copy exists.
  SetBlock(job, field, data, static_cast<DWORD>(held.size() + length));
  return TRUE;
}

LPCSTR JobText(const JOBINFO& job, JobField field) {
  const BYTE* data = job.blocks[field].data;
  return data ? reinterpret_cast<LPCSTR>(data) : "";
}

std::span<const BYTE> JobBytes(const JOBINFO& job, JobField field) {
  const JOBBLOCK& block = job.blocks[field];
  return block.data ? std::span<const BYTE>(block.data, block.length) : std::span<const BYTE>();
}

OSVERSIONRECORD ApplicationOsVersion(const JOBINFO& job) {
  OSVERSIONRECORD record{};
  const auto bytes = JobBytes(job, kJobOsVersion);
  // A payload of any size other than 148 bytes is ignored, and all zeros come back.
  if (bytes.size() == sizeof record) std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

BOOL GetFontSubstitution(const JOBINFO& job, DWORD index, WCHAR face[33], DWORD& deviceFont) {
  if (index >= job.fontSubstitutionCount) return FALSE;
  FONTSUBSTITUTION record;
  std::memcpy(&record, job.blocks[kJobFontSubstitutions].data + index * sizeof record, sizeof record);
  const WCHAR* end = std::find(record.face, record.face + kFaceChars, WCHAR{0});
  // Characters up to the first zero are copied and the rest of the 33 filled with zeros, so a face
  // using all 32 slots still ends at face[32].
  std::fill(std::copy(static_cast<const WCHAR*>(record.face), end, face), face + kFaceChars + 1, WCHAR{0});
  deviceFont = record.deviceFont;
  return TRUE;
}

std::span<const OVERLAYRECORD> Overlays(const JOBINFO& job) {
  // An overlayCount above four is clamped to the array.
  return std::span<const OVERLAYRECORD>(job.overlays, std::min(job.overlayCount, kMaxOverlays));
}

std::span<const SHORT> OverlayMacros(const OVERLAYRECORD& record) {
  const SHORT* end =
      std::find_if(record.macros, record.macros + kOverlayMacroSlots, [](SHORT macro) { return macro < 0; });
  return std::span<const SHORT>(record.macros, end);
}

BOOL OverlayOnPage(const OVERLAYRECORD& record, DWORD page) {
  switch (record.pages) {
    case kOverlayEveryPage: return TRUE;
    case kOverlayFirstPage: return page == 1;
    case kOverlayOddPages: return page % 2 == 1;
    case kOverlayEvenPages: return page % 2 == 0;
    case kOverlayMaskPages:
      // Page 37 reads bit 5 of word 2; page 1024 and above fall outside the mask.
      return page < kMaskedPages && (record.pageMask[page / 16] >> (page % 16)) & 1;
    default: return FALSE;
  }
}

void FreeJobInfo(JOBINFO& job) {
  for (int field = 0; field < kJobFieldCount; ++field) ClearJobBlock(job, static_cast<JobField>(field));
  job = JOBINFO{};
}

void MoveJobInfo(JOBINFO& to, JOBINFO& from) {
  // Moving into itself would free the blocks it is about to keep.
  if (&to == &from) return;
  FreeJobInfo(to);
  // The copy takes over the block pointers; emptying from keeps them from being freed twice.
  to = from;
  from = JOBINFO{};
}
