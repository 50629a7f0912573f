// The colour appearance blocks and the files they come from.
#include "colour_matching.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "data_files.h"
#include "dependent_files.h"
#include "model_files.h"
#include "strsafe.h"

namespace {

constexpr BYTE kCheckBase = 85;

constexpr LPCWSTR kColorMatchingSection = TEXT("COLORMATCHING");
constexpr LPCWSTR kColorMatchingFileSection = TEXT("COLORMATCHING_FILE");
constexpr LPCWSTR kCcmInfoKey = TEXT("CCMInfoFile");

struct TypeKeys {
  LPCWSTR first;
  LPCWSTR second;
};
// [COLORMATCHING] keys by colour-matching type.
constexpr TypeKeys kTypeKeys[] = {
    {TEXT("Auto_NT"), TEXT("Auto_NV")},
    {TEXT("StdMonitor_NT"), TEXT("StdMonitor_NV")},
    {TEXT("Vivid_NT"), TEXT("Vivid_NV")},
    {TEXT("HighBrightness_NT"), TEXT("HighBrightness_NV")},
    {TEXT("DigitalCamera_NT"), TEXT("DigitalCamera_NV")},
    {TEXT("sRGB_NT"), TEXT("sRGB_NV")},
};
static_assert(std::size(kTypeKeys) == kColorMatchingTypeCount);

// The appearance keywords, which are also the keys of [COLORMATCHING_FILE]; each begins
// with its own letter.
constexpr LPCWSTR kKeywords[] = {TEXT("DigitalCamera"), TEXT("Light"), TEXT("Natural"), TEXT("sRGB"), TEXT("Vivid")};

constexpr LPCWSTR kCcmFirstPrefix = TEXT("CCMNT");
constexpr LPCWSTR kCcmSecondPrefix = TEXT("CCMNV");
constexpr LPCWSTR kCcmSections[] = {TEXT("Color"), TEXT("Gamma")};
static_assert(std::size(kCcmSections) == static_cast<size_t>(CcmSection::Count));

// A key name: a prefix and a number in decimal.
constexpr DWORD kKeyChars = 32;
// Hexadecimal text of a full block and one digit more, so that longer text shows.
constexpr DWORD kHexTextChars = 2 * kColorBlockMaxData + 2;

WCHAR FoldAscii(WCHAR c) {
  return c >= TEXT('A') && c <= TEXT('Z') ? static_cast<WCHAR>(c - TEXT('A') + TEXT('a')) : c;
}

// Whether `text` begins with `prefix`, ASCII letters compared without case.
bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix) {
  for (; *prefix; ++text, ++prefix)
    if (!*text || FoldAscii(*text) != FoldAscii(*prefix)) return false;
  return true;
}

// The keyword a [COLORMATCHING] value names: the scan stops at its end or ";"; letters
// that begin no keyword are skipped, and the first that begins one must spell it out.
LPCWSTR ResolveKeyword(LPCWSTR value) {
  for (LPCWSTR c = value; *c && *c != TEXT(';'); ++c) {
    for (LPCWSTR keyword : kKeywords) {
      if (FoldAscii(*c) == FoldAscii(keyword[0])) return StartsWithNoCase(c, keyword) ? keyword : nullptr;
    }
  }
  return nullptr;
}

// The data file name of one [COLORMATCHING] key into `name`; untouched when it does not
// resolve to a bare file name.
void ResolveFileName(const MODELFILES& files, LPCWSTR key, LPWSTR name) {
  WCHAR value[kDataValueChars];
  if (ReadModelString(files, kColorMatchingSection, key, value, kDataValueChars) == 0) return;
  const LPCWSTR keyword = ResolveKeyword(value);
  WCHAR fileName[kDataValueChars];
  if (keyword && ReadModelString(files, kColorMatchingFileSection, keyword, fileName, kDataValueChars) > 0 &&
      IsBareFileName(fileName))
    StringCchCopyW(name, kDataValueChars, fileName);
}

// A file of the library's directory; false when the name is not bare or the path too long.
bool LibraryFilePath(LPCWSTR name, LPWSTR path) {
  return IsBareFileName(name) && GetModuleDirectory(path, kDataValueChars) > 0 &&
         SUCCEEDED(StringCchCatW(path, kDataValueChars, name));
}

// The block from a data file of the library's directory; empty when the file cannot be
// read or holds more than a block.
WORD ReadDataFileBlock(LPCWSTR name, ColorBlockArea area) {
  WCHAR path[kDataValueChars];
  std::array<BYTE, kColorBlockMaxData + 1> bytes{};  // one byte more shows an oversized file
  DWORD size = 0;
  if (LibraryFilePath(name, path)) {
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD read = 0;
      while (size < bytes.size()) {
        if (!ReadFile(file, bytes.data() + size, static_cast<DWORD>(bytes.size() - size), &read, nullptr)) {
          size = 0;  // a part of the data is no block
          break;
        }
        if (read == 0) break;
        size += read;
      }
      CloseHandle(file);
    }
  }
  return BuildColorBlock(std::span<const BYTE>(bytes.data(), size), area);
}

int HexDigit(WCHAR c) {
  if (c >= TEXT('0') && c <= TEXT('9')) return c - TEXT('0');
  if (c >= TEXT('a') && c <= TEXT('f')) return c - TEXT('a') + 10;
  if (c >= TEXT('A') && c <= TEXT('F')) return c - TEXT('A') + 10;
  return -1;
}

// Hexadecimal text into bytes (high digit first); false when a character is not a digit,
// a digit is left over, or the text holds more than a block.
bool ParseHexText(LPCWSTR text, std::span<BYTE, kColorBlockMaxData> out, DWORD& size) {
  size = 0;
  for (LPCWSTR c = text; *c; c += 2) {
    const int high = HexDigit(c[0]);
    const int low = c[1] ? HexDigit(c[1]) : -1;
    if (high < 0 || low < 0 || size == out.size()) return false;
    out[size++] = static_cast<BYTE>(high << 4 | low);
  }
  return true;
}

bool FormatKey(LPWSTR key, LPCWSTR prefix, int number) {
  return SUCCEEDED(StringCchPrintfW(key, kKeyChars, TEXT("%s%d"), prefix, number));
}

// The block of an information-file key; false when its text is invalid.
bool ReadCcmBlock(LPCWSTR infoPath, LPCWSTR section, LPCWSTR prefix, int id, ColorBlockArea area, WORD& length) {
  WCHAR key[kKeyChars];
  WCHAR text[kHexTextChars + 1];
  std::array<BYTE, kColorBlockMaxData> bytes{};
  DWORD size = 0;
  text[0] = 0;
  if (FormatKey(key, prefix, id)) ReadProfileValue(section, key, infoPath, text, ARRAYSIZE(text));
  const bool valid = ParseHexText(text, bytes, size);
  length = BuildColorBlock(std::span<const BYTE>(bytes.data(), valid ? size : 0), area);
  return valid;
}

COLORBLOCKLENGTHS ClearBlocks(ColorBlockArea first, ColorBlockArea second) {
  return {BuildColorBlock({}, first), BuildColorBlock({}, second)};
}

}  // namespace

BYTE ColorBlockCheckByte(std::span<const BYTE> data) {
  return static_cast<BYTE>(std::accumulate(data.begin(), data.end(), static_cast<unsigned>(kCheckBase),
                                           [](unsigned check, BYTE b) { return check - b; }));
}

WORD BuildColorBlock(std::span<const BYTE> data, ColorBlockArea area) {
  std::fill(area.begin(), area.end(), BYTE{0});
  if (data.empty() || data.size() > kColorBlockMaxData) return 0;
  std::copy(data.begin(), data.end(), area.begin());
  area[data.size()] = ColorBlockCheckByte(data);
  return static_cast<WORD>(data.size());
}

void GetColorMatchingFiles(LPCWSTR driverName, int type, LPWSTR firstName, LPWSTR secondName) {
  if (type < 0 || type >= kColorMatchingTypeCount) return;
  MODELFILES files;
  LocateModelFiles(kOwnFamily, driverName, files);
  ResolveFileName(files, kTypeKeys[type].first, firstName);
  ResolveFileName(files, kTypeKeys[type].second, secondName);
}

COLORBLOCKLENGTHS ReadTypeColorBlocks(LPCWSTR driverName, int type, ColorBlockArea first, ColorBlockArea second) {
  WCHAR firstName[kDataValueChars] = {};
  WCHAR secondName[kDataValueChars] = {};
  GetColorMatchingFiles(driverName, type, firstName, secondName);
  return {ReadDataFileBlock(firstName, first), ReadDataFileBlock(secondName, second)};
}

bool GetCcmInfoPath(LPCWSTR driverName, LPWSTR path) {
  WCHAR name[kDataValueChars];
  if (ReadCapabilityValue(driverName, kCcmInfoKey, name, kDataValueChars) > 0 && LibraryFilePath(name, path))
    return true;
  GetModuleDirectory(path, kDataValueChars);
  return false;
}

bool GetCcmSetting(LPCWSTR infoPath, CcmSection section, int index, CCMSETTING& setting) {
  const LPCWSTR sectionName = kCcmSections[static_cast<int>(section)];
  WCHAR key[kKeyChars];
  if (!FormatKey(key, TEXT("SettingID"), index)) return false;
  const int id = static_cast<int>(GetPrivateProfileIntW(sectionName, key, -1, infoPath));
  if (id == -1 || !FormatKey(key, TEXT("SettingName"), id)) return false;
  setting.section = section;
  setting.id = id;
  ReadProfileValue(sectionName, key, infoPath, setting.name, kCcmNameChars);
  return true;
}

std::vector<CCMSETTING> ListCcmSettings(LPCWSTR driverName) {
  std::vector<CCMSETTING> settings;
  WCHAR infoPath[kDataValueChars];
  if (!GetCcmInfoPath(driverName, infoPath)) return settings;
  for (const CcmSection section : {CcmSection::Color, CcmSection::Gamma}) {
    const int count = std::min(static_cast<int>(GetPrivateProfileIntW(kCcmSections[static_cast<int>(section)],
                                                                      TEXT("SettingNum"), 0, infoPath)),
                               kCcmMaxSettings);
    CCMSETTING setting{};
    for (int index = 0; index < count && GetCcmSetting(infoPath, section, index, setting); ++index)
      settings.push_back(setting);
  }
  return settings;
}

COLORBLOCKLENGTHS ReadCcmColorBlocks(LPCWSTR driverName, CcmSection section, int id, ColorBlockArea first,
                                     ColorBlockArea second) {
  WCHAR infoPath[kDataValueChars];
  COLORBLOCKLENGTHS lengths = ClearBlocks(first, second);
  const LPCWSTR sectionName = kCcmSections[static_cast<int>(section)];
  // A bad first text ends the work: the second block stays empty rather than keep a
  // block of another setting.
  if (GetCcmInfoPath(driverName, infoPath) &&
      ReadCcmBlock(infoPath, sectionName, kCcmFirstPrefix, id, first, lengths.first))
    ReadCcmBlock(infoPath, sectionName, kCcmSecondPrefix, id, second, lengths.second);
  return lengths;
}

COLORBLOCKLENGTHS RebuildColorBlocks(LPCWSTR driverName, const COLORBLOCKCHOICE& choice, ColorBlockArea first,
                                     ColorBlockArea second) {
  if (choice.colorPrint == 1 && choice.colorMode == 1) {
    if (choice.colorAdjust == 1) return ReadTypeColorBlocks(driverName, choice.colorAdjustOpt, first, second);
    if (choice.colorAdjust == 3)
      return ReadCcmColorBlocks(driverName, choice.ccmSection == 1 ? CcmSection::Gamma : CcmSection::Color,
                                choice.ccmSettingId, first, second);
  }
  return ClearBlocks(first, second);
}
