// Reading a record from outside: never past its end, never past our record's size.
#include "devmode_input.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes up to the end of dmDriverExtra; an input shorter than this cannot state its own size, so
// it is read as far as it goes.
constexpr size_t kSizeWordsEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD);

// Both the declared dmDriverExtra and the bytes actually read must reach the old private size; a
// null model name is never ours, and names compare case-insensitively.
bool IsOurs(const DEVMODEINPUT& input, LPCWSTR modelName) {
  const DEVMODEW& dm = input.record.dm;
  return dm.dmSize == kDevmodePublicBytes && dm.dmDriverExtra >= kDevmodeOldPrivateBytes &&
         dm.dmSpecVersion == kDevmodeSpecVersion && dm.dmDriverVersion == kDevmodeDriverVersion &&
         input.privateBytes >= kDevmodeOldPrivateBytes && modelName &&
         lstrcmpiW(input.record.ModelName, modelName) == 0;
}

}  // namespace

void ReadDevmodeInput(const BYTE* input, size_t inputBytes, LPCWSTR modelName, DEVMODEINPUT& out) {
  std::memset(&out, 0, sizeof out);
  size_t bytes = input ? std::min<size_t>(inputBytes, kDevmodeBytes) : 0;
  if (bytes >= kSizeWordsEnd) {
    DEVMODEW header;
    std::memset(&header, 0, sizeof header);
    // Only the size words are copied into a zeroed header, so no byte past them is read.
    std::memcpy(&header, input, kSizeWordsEnd);
    // For example, dmSize 220 and dmDriverExtra 100 cap the read at 320 bytes, even when
    // inputBytes is larger.
    bytes = std::min<size_t>(bytes, size_t{header.dmSize} + header.dmDriverExtra);
  }
  if (bytes > 0) std::memcpy(&out.record, input, bytes);
  // The record ends where the input does: a terminator the input lacks is not read.
  out.record.ModelName[kDevmodeNameChars - 1] = 0;
  out.fields = out.record.dm.dmFields;
  out.privateBytes = static_cast<WORD>(bytes > kDevmodePublicBytes ? bytes - kDevmodePublicBytes : 0);
  out.ours = IsOurs(out, modelName);
}

void TakeInputParts(DRVDEVMODE& working, const DEVMODEINPUT& input) {
  BYTE* to = reinterpret_cast<BYTE*>(&working);
  const BYTE* from = reinterpret_cast<const BYTE*>(&input.record);
  // Only the bytes actually read are copied; the rest of the private part keeps the working
  // record's values.
  if (input.ours) std::memcpy(to + kDevmodePublicBytes, from + kDevmodePublicBytes, input.privateBytes);
  const DEVMODEW& dm = input.record.dm;
  std::memcpy(working.dm.dmFormName, dm.dmFormName, sizeof dm.dmFormName);
  working.dm.dmLogPixels = dm.dmLogPixels;
  constexpr size_t kFirst = offsetof(DEVMODEW, dmBitsPerPel);
  constexpr size_t kEnd = offsetof(DEVMODEW, dmDisplayFrequency) + sizeof(DWORD);
  // One copy covers dmBitsPerPel through dmDisplayFrequency.
  std::memcpy(to + kFirst, from + kFirst, kEnd - kFirst);
}
