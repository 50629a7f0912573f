// Reading a model's description from its files.
//
// Precedence: integer keys come from DefaultFile over their built-in default, then from
// CustomFile over that; string and list keys from CustomFile, else DefaultFile, else
// their built-in text; Yes/No keys likewise, an answer that is neither keeping the
// built-in bit. [SUBSTTABLE] is read from DefaultFile only.
#include "model_parse.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "builtin_tables.h"
#include "dependent_files.h"
#include "field_keys.h"
#include "model_syntax.h"
#include "model_validate.h"
#include "ud_keys.h"

namespace {

using model_syntax::TextView;

constexpr LPCWSTR kPrinterInfo = TEXT("PRINTERINFO");
constexpr DWORD kValueChars = 1024;
constexpr int kKeyChars = 16;

// Declares an integer [PRINTERINFO] key that lands in the named MODELINFO field, with its built-in
// value and no range rule.
#define INFO_INT(key, field, builtin) \
  ZK_FIELD_KEY(MODELINFO, "PRINTERINFO", key, KeyRead::Integer, KeyRule::None, field, builtin, nullptr)

const FIELDKEY kPrinterInfoKeys[] = {
    INFO_INT("InfoType", infoType, 0),
    INFO_INT("iLogoBmpID", logoBmpId, 1),
    INFO_INT("PaperOrder", paper.defaultIndex, 1),
    INFO_INT("PaperOrder_inch", paperInch.defaultIndex, 0),
    INFO_INT("PaperOrder_mm", paperMm.defaultIndex, 0),
    INFO_INT("SourceOrder", sources.defaultIndex, 0),
    INFO_INT("PaperTypeOrder", paperTypes.defaultIndex, 0),
    INFO_INT("MediatypeOrder", mediaTypes.defaultIndex, 0),
    ZK_FIELD_KEY(MODELINFO, "PRINTERINFO", "dwDefAvlMemory", KeyRead::NumberText, KeyRule::None, defAvlMemory, 3696,
                 nullptr),
    INFO_INT("wPPM", ppm, 30),
    INFO_INT("wModelID", modelId, 1),
    INFO_INT("Measure", measure, 0),
    INFO_INT("UiResHighOnly", uiResHighOnly, 0),
};

#undef INFO_INT

// List keys of [PRINTERINFO] and [DITHER] with their built-in values.
struct ListKey {
  LPCWSTR section;
  LPCWSTR key;
  LPCWSTR builtin;
};
// A built-in list is used only when neither model file gives the key; an empty built-in means no
// items.
constexpr ListKey kPaperSizeKey = {kPrinterInfo, TEXT("PaperSize"),
                                   TEXT("23, 0, 1, 2,24, 3, 5, 6,26, 7, 8,27,28,22,25,9,10,11,12,13,30,15,31,16,20,17,18,19")};
constexpr ListKey kPaperSizeInchKey = {kPrinterInfo, TEXT("PaperSize_inch"), TEXT("")};
constexpr ListKey kPaperSizeMmKey = {kPrinterInfo, TEXT("PaperSize_mm"), TEXT("")};
constexpr ListKey kSourceKey = {kPrinterInfo, TEXT("Source"), TEXT("0,1,2,3,4,5,7")};
constexpr ListKey kPaperTypeKey = {kPrinterInfo, TEXT("PaperType"), TEXT("")};
constexpr ListKey kMediaTypeKey = {kPrinterInfo, TEXT("MediaType"), TEXT("13,4,3,0,1,2,9,11,12,5,6,7,8")};
constexpr ListKey kQualityTypeKey = {kPrinterInfo, TEXT("QualityType"), TEXT("3,2,1,0")};
// Fifteen selectors shared by the mesh and line lists, one for each grey-level slot from 0 to 14;
// the automatic steps reach at most slot 3*5-3+2 = 14.
constexpr LPCWSTR kDitherBuiltin = TEXT("3,3,2,3,3,2,3,3,2,3,3,2,3,3,2");
constexpr ListKey kDitherMeshKey = {TEXT("DITHER"), TEXT("UDlpgrayEntryMesh"), kDitherBuiltin};
constexpr ListKey kDitherLineKey = {TEXT("DITHER"), TEXT("UDlpgrayEntryLine"), kDitherBuiltin};

// [USERFREESIZE] ranges, in the order of UserSizeRangeIndex.
constexpr ListKey kUserSizeKeys[kUserSizeRangeCount] = {
    {TEXT("USERFREESIZE"), TEXT("UDDPIChange_Portrait"), TEXT(" 3280,  4572,  3874,  5400,   762,  1270,   900,  1500")},
    {TEXT("USERFREESIZE"), TEXT("UDDPIChange_Landscape"), TEXT(" 4572,  3280,  5400,  3874,  1270,   762,  1500,   900")},
    {TEXT("USERFREESIZE"), TEXT("UDFreeSize_Portrait"), TEXT(" 3280, 12000,  3874, 14173,   762,  1270,   900,  1500")},
    {TEXT("USERFREESIZE"), TEXT("UDFreeSize_Landscape"), TEXT("12000,  3280, 14173,  3874,  1270,   762,  1500,   900")},
    {TEXT("USERFREESIZE"), TEXT("UDFinisherSize_Portrait"), TEXT(" 2970, 12000,  3508, 14173,  1000,  1480,  1181,  1748")},
    {TEXT("USERFREESIZE"), TEXT("UDFinisherSize_Landscape"), TEXT("12000,  2970, 14173,  3508,  1480,  1000,  1748,  1181")},
};
// Numbers per range, taken from the struct's size; ReadUserSizes copies the SHORTs over the range
// byte for byte, so USERSIZERANGE must hold SHORTs only.
constexpr int kUserSizeNumbers = sizeof(USERSIZERANGE) / sizeof(SHORT);

constexpr LPCWSTR kPaperSourceTypeSection = TEXT("PaperSourceType");
constexpr LPCWSTR kAllMediatypeSection = TEXT("AllMediatype");
constexpr LPCWSTR kSubstSection = TEXT("SUBSTTABLE");

// Compared with the language and code page pairs in the version translation block of USER.EXE.
constexpr WORD kJapaneseLanguage = 1041;
constexpr WORD kJapaneseCodePage = 932;

// The value of a list key, or its built-in text.
class ListValue {
 public:
  ListValue(const MODELFILES& files, const ListKey& key) {
    // A length of 0, meaning the key is absent from both files or empty in them, falls back to the
    // built-in text, cut to kValueChars - 1 characters.
    if (ReadModelString(files, key.section, key.key, value_, kValueChars) == 0) lstrcpynW(value_, key.builtin, kValueChars);
  }
  TextView text() const { return value_; }

 private:
  WCHAR value_[kValueChars];
};

// Reads a list of indexes; numbers beyond a WORD stay out of range rather than wrap.
WORD ReadIndexList(const MODELFILES& files, const ListKey& key, std::span<WORD> items) {
  // Only as many numbers as both the destination and this buffer hold are parsed, so a longer list
  // loses its tail: 30 numbers into 20 items keeps the first 20.
  DWORD numbers[kPaperTableRows];
  const int count = model_syntax::ParseNumberList(ListValue(files, key).text(), numbers,
                                                  static_cast<int>(std::min(items.size(), std::size(numbers))));
  // 70000 becomes 65535 instead of wrapping to 4464, so it stays out of range for
  // SanitizeModelInfo to handle.
  for (int i = 0; i < count; ++i) items[i] = static_cast<WORD>(std::min<DWORD>(numbers[i], 0xFFFF));
  return static_cast<WORD>(count);
}

// Saturates instead of truncating: 40000 becomes 32767 and -40000 becomes -32768.
SHORT ToShort(LONG value) { return static_cast<SHORT>(std::clamp<LONG>(value, -32768, 32767)); }

// "QualityType": four signed numbers; steps the list does not give are not offered.
void ReadQualityTypes(const MODELFILES& files, SHORT (&quality)[kQualitySteps]) {
  LONG numbers[kQualitySteps];
  const int count = model_syntax::ParseSignedList(ListValue(files, kQualityTypeKey).text(), numbers, kQualitySteps);
  // Steps the list does not give are -1, so the list "3,2" gives 3, 2, -1, -1.
  for (int i = 0; i < kQualitySteps; ++i) quality[i] = i < count ? ToShort(numbers[i]) : SHORT{-1};
}

// USER.EXE of the system directory declares Japanese with code page 932: only then does
// "HeiseFont" count.
bool IsJapaneseSystem() {
  WCHAR path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  // Leaves room for the 9 characters of \USER.EXE plus the terminator; a system directory too long
  // for that counts as not Japanese.
  if (length == 0 || length >= MAX_PATH || lstrlenW(path) + 10 >= MAX_PATH) return false;
  lstrcatW(path, TEXT("\\USER.EXE"));
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  // Any failure to read the version data of USER.EXE answers false, so HeiseFont is then ignored.
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  LPVOID data = nullptr;
  UINT bytes = 0;
  if (!GetFileVersionInfoW(path, 0, size, block.data()) ||
      !VerQueryValueW(block.data(), TEXT("\\VarFileInfo\\Translation"), &data, &bytes))
    return false;
  const auto* pairs = static_cast<const WORD*>(data);
  // The block holds WORD pairs, language then code page; a trailing odd WORD is not read as a
  // pair.
  for (UINT i = 0; i + 1 < bytes / sizeof(WORD); i += 2)
    if (pairs[i] == kJapaneseLanguage && pairs[i + 1] == kJapaneseCodePage) return true;
  return false;
}

CAPFLAGS ReadCapFlags(const MODELFILES& files) {
  const bool japanese = IsJapaneseSystem();
  // Each key below changes only its own bit of these defaults, and an answer that is neither Yes
  // nor No keeps the default bit.
  CAPFLAGS flags = kDefaultCapFlags;
  WCHAR value[kValueChars];
  for (const model_syntax::CapFlagKey& key : model_syntax::kCapFlagKeys) {
    // On a system that is not Japanese the HeiseFont key is never read, so its bit stays as
    // kDefaultCapFlags sets it.
    if (key.bit == CAP_HEISEFONT && !japanese) continue;
    ReadModelString(files, kPrinterInfo, key.key, value, kValueChars);
    switch (model_syntax::ParseYesNo(value)) {
      case model_syntax::YesNo::Yes: flags |= key.bit; break;
      case model_syntax::YesNo::No: flags &= ~key.bit; break;
      case model_syntax::YesNo::Neither: break;
    }
  }
  return flags;
}

// A string value of [PRINTERINFO], or the built-in text.
TextView StringOr(const MODELFILES& files, LPCWSTR key, LPWSTR value, LPCWSTR builtin) {
  // When the key is found, the view points into the caller's buffer, so it stays good only until
  // that buffer is read into again.
  return ReadModelString(files, kPrinterInfo, key, value, kValueChars) > 0 ? TextView(value) : TextView(builtin);
}

void ReadDitherList(const MODELFILES& files, const ListKey& key, DITHERLIST& list) {
  list.count = ReadIndexList(files, key, list.selectors);
}

// [SUBSTTABLE] "1" to "32": TrueType face, device font, number; the first absent key ends it.
void ReadSubstitutions(const MODELFILES& files, MODELINFO& info) {
  WCHAR key[kKeyChars];
  WCHAR value[kValueChars];
  for (int slot = 0; slot < kSubstSlots; ++slot) {
    wsprintfW(key, TEXT("%d"), slot + 1);
    // Read from DefaultFile only; the first missing number ends the table, and later slots keep
    // the zeros that ParseModelInfo wrote.
    if (ReadProfileValue(kSubstSection, key, files.defaultFile, value, kValueChars) == 0) break;
    model_syntax::FieldReader reader(value);
    TextView field;
    SUBSTSLOT& entry = info.subst[slot];
    // Fields the value lacks keep their zeroed defaults, and each name is limited by
    // kSubstNameChars.
    if (reader.Next(field)) model_syntax::ParseStringField(field, entry.trueTypeFace, kSubstNameChars);
    if (reader.Next(field)) model_syntax::ParseStringField(field, entry.deviceFont, kSubstNameChars);
    if (reader.Next(field)) entry.value = ToShort(model_syntax::ParseSignedNumber(field));
  }
  // The count is every slot, however many keys were found.
  info.substCount = kSubstSlots;
}

void ReadUserSizes(const MODELFILES& files, MODELINFO& info) {
  for (int range = 0; range < kUserSizeRangeCount; ++range) {
    // Zeroed so that a list with fewer numbers than a range holds leaves the rest at 0.
    LONG numbers[kUserSizeNumbers] = {};
    model_syntax::ParseSignedList(ListValue(files, kUserSizeKeys[range]).text(), numbers, kUserSizeNumbers);
    SHORT shorts[kUserSizeNumbers];
    std::transform(std::begin(numbers), std::end(numbers), shorts, ToShort);
    std::memcpy(&info.userSizes[range], shorts, sizeof shorts);
  }
}

// One OPTIONMASK per numbered key of a section, "1" upward.
void ReadOptionMasks(const MODELFILES& files, LPCWSTR section, std::span<OPTIONMASK> masks) {
  // The built-in mask is parsed once and given to every numbered key the files lack.
  const OPTIONMASK builtin = model_syntax::ParseOptionMask(model_syntax::kDefaultOptionMask);
  WCHAR key[kKeyChars];
  WCHAR value[kValueChars];
  for (size_t i = 0; i < masks.size(); ++i) {
    wsprintfW(key, TEXT("%d"), static_cast<int>(i + 1));
    // Mask i comes from key i + 1, so the first mask comes from key "1".
    masks[i] = ReadModelString(files, section, key, value, kValueChars) > 0 ? model_syntax::ParseOptionMask(value)
                                                                             : builtin;
  }
}

void ReadMediaTable(const MODELFILES& files, MODELINFO& info) {
  OPTIONMASK masks[kMediaRows];
  ReadOptionMasks(files, kAllMediatypeSection, masks);
  for (int row = 0; row < kMediaRows; ++row)
    info.media[row] = {kMediaTable[row].mediaIndex, kMediaTable[row].nameId, masks[row]};
  info.mediaRowCount = kMediaRows;
}

}  // namespace

void ParseModelInfo(const MODELFILES& files, LPCWSTR driverName, int paperRows, MODELINFO& info) {
  // Zeroed first so that every field no step below sets is 0, including the [SUBSTTABLE] slots
  // past the first missing key.
  std::memset(&info, 0, sizeof info);
  BYTE* record = reinterpret_cast<BYTE*>(&info);
  // Three passes in order of precedence: built-in values, then DefaultFile over them, then
  // CustomFile over that.
  ApplyBuiltinDefaults(kPrinterInfoKeys, record);
  ReadFieldKeys(kPrinterInfoKeys, files.defaultFile, false, record);
  ReadFieldKeys(kPrinterInfoKeys, files.customFile, true, record);
  // Cut to kDriverNameChars - 1 characters; the store accepts only names of that length or
  // shorter, so no characters are lost.
  lstrcpynW(info.driverName, driverName, kDriverNameChars);

  info.capFlags = ReadCapFlags(files);
  info.paper.count = ReadIndexList(files, kPaperSizeKey, info.paper.rows);
  info.paperInch.count = ReadIndexList(files, kPaperSizeInchKey, info.paperInch.rows);
  info.paperMm.count = ReadIndexList(files, kPaperSizeMmKey, info.paperMm.rows);
  info.sources.count = ReadIndexList(files, kSourceKey, info.sources.items);
  info.paperTypes.count = ReadIndexList(files, kPaperTypeKey, info.paperTypes.items);
  info.mediaTypes.count = ReadIndexList(files, kMediaTypeKey, info.mediaTypes.items);
  ReadDitherList(files, kDitherMeshKey, info.ditherMesh);
  ReadDitherList(files, kDitherLineKey, info.ditherLine);
  ReadQualityTypes(files, info.qualityType);

  // One buffer serves the three keys below; each view is parsed before the next read overwrites
  // it.
  WCHAR value[kValueChars];
  info.finisherType = model_syntax::ParseFinisherType(
      StringOr(files, TEXT("wFinisherType"), value, model_syntax::kDefaultFinisherType));
  info.intrayType =
      model_syntax::ParseIntrayType(StringOr(files, TEXT("IntrayType"), value, model_syntax::kDefaultIntrayType));
  info.location = model_syntax::ParseLocation(StringOr(files, TEXT("Location"), value, TEXT("COM")));

  ReadUdSettings(files.defaultFile, files.customFile, info.ud);
  // Set after ReadUdSettings so that the driver name and the compression values override anything
  // it read.
  lstrcpynW(info.ud.driverName, driverName, kDriverNameChars);
  ReadCompression(driverName, info.ud.Compression, info.ud.CompressionLevel);

  ReadSubstitutions(files, info);
  ReadUserSizes(files, info);
  ReadOptionMasks(files, kPaperSourceTypeSection,
                  std::span<OPTIONMASK>(info.paperSourceMasks, static_cast<size_t>(std::clamp(paperRows, 0, kPaperTableRows))));
  ReadMediaTable(files, info);
  // Runs last so that it checks the final lists against the paper table's row count.
  SanitizeModelInfo(info, paperRows);
}
