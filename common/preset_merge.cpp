// Merging the presets of InitDataFile3 into ZKTM.INI.
#include "preset_merge.h"

#include <algorithm>
#include <string>

namespace {

using WString = std::basic_string<WCHAR>;

constexpr LPCWSTR kPaperSections[] = {TEXT("UserDefPaper"), TEXT("UserDefLong")};
constexpr LPCWSTR kNumDefine = TEXT("numDefine");
constexpr LPCWSTR kPaperEntry = TEXT("PaperEntry");
constexpr LPCWSTR kWatermarkList = TEXT("WatermarkList");
constexpr LPCWSTR kWatermarkEntry = TEXT("WatermarkEntry");
constexpr LPCWSTR kWatermarkSection = TEXT("Watermark");
constexpr LPCWSTR kValCodeSection = TEXT("VALCODE");
constexpr LPCWSTR kBuiltinValCodePath = TEXT("y:\\fvuh\\osnexoh.jon");
// This is the first buffer size. ReadValue and ReadSection double it until the result fits.
constexpr DWORD kFirstBufferChars = 1024;
constexpr int kKeyChars = 32;

// A whole profile value, however long; empty when absent or without a file.
WString ReadValue(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
  if (!file[0]) return {};
  for (DWORD size = kFirstBufferChars;; size *= 2) {
    WString buffer(size, 0);
    const DWORD length = GetPrivateProfileStringW(section, key, TEXT(""), buffer.data(), size, file);
    // A truncated value comes back with a length of size - 1, so length + 1 < size proves the
    // whole value fit. For example, 1023 characters in a buffer of 1024 are read again with 2048.
    if (length + 1 < size) return buffer.substr(0, length);
  }
}

// A whole section as "key=value" strings, each ending in a NUL.
WString ReadSection(LPCWSTR section, LPCWSTR file) {
  for (DWORD size = kFirstBufferChars;; size *= 2) {
    WString buffer(size, 0);
    const DWORD length = GetPrivateProfileSectionW(section, buffer.data(), size, file);
    // A truncated section reports size - 2, which is why 2 is added here rather than 1.
    if (length + 2 < size) return buffer.substr(0, length);
  }
}

int ReadCount(LPCWSTR section, LPCWSTR file) {
  if (!file[0]) return 0;
  // The count is read as unsigned and then cast. A missing key gives 0, which makes the callers do
  // nothing.
  return static_cast<int>(GetPrivateProfileIntW(section, kNumDefine, 0, file));
}

WString Format(LPCWSTR format, DWORD number) {
  WCHAR text[kKeyChars];
  wsprintfW(text, format, number);
  return text;
}

// The key of a "key=value" string.
WString KeyOf(const WString& line) { return line.substr(0, line.find(TEXT('='))); }

void MergePaperList(LPCWSTR section, LPCWSTR initData3, LPCWSTR settingsFile) {
  const int presetCount = ReadCount(section, initData3);
  if (presetCount <= 0) return;
  // At most presetCount identifiers are taken from the preset list.
  const std::vector<DWORD> presets = WalkIdentifiers(ReadValue(section, kPaperEntry, initData3).c_str(), presetCount);
  for (DWORD id : presets) {
    const WString key = Format(TEXT("Paper%lu"), id);
    const WString value = ReadValue(section, key.c_str(), initData3);
    // An empty preset value is not written, but its identifier still goes into the merged list.
    if (!value.empty()) WritePrivateProfileStringW(section, key.c_str(), value.c_str(), settingsFile);
  }
  std::vector<DWORD> merged = presets;
  // Identifiers already among the presets are skipped, and the order of the rest is kept. Presets
  // "357,358," and a file list "358,400," give "357,358,400," with numDefine 3.
  for (DWORD id : WalkIdentifiers(ReadValue(section, kPaperEntry, settingsFile).c_str(), ReadCount(section, settingsFile)))
    if (std::find(merged.begin(), merged.end(), id) == merged.end()) merged.push_back(id);
  WString entry;
  for (DWORD id : merged) entry += Format(TEXT("%lu,"), id);
  WritePrivateProfileStringW(section, kPaperEntry, entry.c_str(), settingsFile);
  WritePrivateProfileStringW(section, kNumDefine, Format(TEXT("%lu"), static_cast<DWORD>(merged.size())).c_str(),
                             settingsFile);
}

}  // namespace

std::vector<DWORD> WalkIdentifiers(LPCWSTR list, int limit) {
  std::vector<DWORD> ids;
  // The walk continues only while the next character is a digit: "12,,5" yields 12 alone, and an
  // empty list yields nothing.
  for (LPCWSTR at = list; static_cast<int>(ids.size()) < limit && *at >= TEXT('0') && *at <= TEXT('9');) {
    DWORD id = 0;
    for (; *at >= TEXT('0') && *at <= TEXT('9'); ++at) id = id * 10 + static_cast<DWORD>(*at - TEXT('0'));
    ids.push_back(id);
    if (*at != TEXT(',')) break;
    ++at;
  }
  return ids;
}

void MergePresetPapers(LPCWSTR initData3, LPCWSTR settingsFile) {
  for (LPCWSTR section : kPaperSections) MergePaperList(section, initData3, settingsFile);
}

void MergePresetWatermarks(LPCWSTR initData3, LPCWSTR settingsFile) {
  const int count = ReadCount(kWatermarkList, initData3);
  if (count <= 0) return;
  WString merged;
  std::vector<WString> presetKeys;
  for (DWORD id : WalkIdentifiers(ReadValue(kWatermarkList, kWatermarkEntry, initData3).c_str(), count)) {
    const WString value = ReadValue(kWatermarkList, Format(TEXT("WMK%lu"), id).c_str(), initData3);
    if (value.empty()) continue;
    // Keys are zero-padded to seven digits: identifier 5 becomes "W0000005".
    presetKeys.push_back(Format(TEXT("W%07lu"), id));
    merged += presetKeys.back() + TEXT("=") + value;
    // Each entry ends in a NUL, which is the block format that WritePrivateProfileSectionW takes.
    merged += WCHAR{0};
  }
  // When no preset watermark has a value, the settings file is left untouched.
  if (presetKeys.empty()) return;
  const WString section = ReadSection(kWatermarkSection, settingsFile);
  for (size_t at = 0; at < section.size();) {
    // The line is read up to its NUL, and at then moves past that NUL to the next line.
    const WString line = section.c_str() + at;
    at += line.size() + 1;
    const WString key = KeyOf(line);
    // Keys are compared case-insensitively. An old copy of a preset is dropped, because the
    // preset's current value is already in merged.
    const bool preset = std::any_of(presetKeys.begin(), presetKeys.end(),
                                    [&](const WString& presetKey) { return lstrcmpiW(presetKey.c_str(), key.c_str()) == 0; });
    if (!preset) {
      merged += line;
      merged += WCHAR{0};
    }
  }
  // The comparison happens before the final NUL is added, because the text from ReadSection does
  // not carry that NUL.
  if (merged == section) return;  // already merged: leave the file alone
  // This second NUL ends the block.
  merged += WCHAR{0};
  WritePrivateProfileSectionW(kWatermarkSection, merged.c_str(), settingsFile);
}

void WriteValCodePath(LPCWSTR initData3, LPCWSTR settingsFile) {
  WString path = ReadValue(TEXT("ValCode"), TEXT("Path"), initData3);
  // An absent or empty "Path" falls back to the built-in path.
  if (path.empty()) path = kBuiltinValCodePath;
  WritePrivateProfileStringW(kValCodeSection, TEXT("PATH"), path.c_str(), settingsFile);
}
