/*
 * Builds a flat list of named fields for each cache layout by walking the model cache and common
 * cache structures with offsetof, then compares two raw cache images field by field against that
 * list. Each field records a name, a byte offset, a width, and whether its bytes are signed,
 * unsigned or UTF-16 text. Nested records are added by helpers that take the enclosing base offset
 * and a dotted name prefix, so every offset in a list is absolute within the image. Diff decodes
 * each field from both images and reports those whose text differs, then compares byte by byte
 * every offset that no field touched. The two maps are built once, inside function-local statics,
 * and are only read after that.
 */
#include "common/support/cache_fields.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "model_types.h"
#include "ud_keys.h"
#include "zk/platform.h"

namespace zktest {
namespace {

// Picks how Decode renders a field: Signed is sign-extended from its width, Unsigned is shown in
// decimal and hex, and Text is a UTF-16 string cut at its first NUL.
enum class Kind { Signed, Unsigned, Text };

// One named span of a cache image, with offset counted from the image start and size in bytes even
// for text.
struct Field {
  std::string name;
  size_t offset;
  size_t size;  // bytes
  Kind kind;
};

// Keeps fields in the order they are added, and Diff reports differences in that order, so the
// report follows the structure declarations.
class FieldMap {
 public:
  void Int(const std::string& name, size_t offset, size_t size, bool isSigned) {
    fields_.push_back({name, offset, size, isSigned ? Kind::Signed : Kind::Unsigned});
  }
  // Text slots are given in characters and stored in bytes, so a 32-character slot becomes a
  // 64-byte field.
  void Text(const std::string& name, size_t offset, size_t chars) {
    fields_.push_back({name, offset, chars * sizeof(WCHAR), Kind::Text});
  }
  // Splits an array of T into one field per element, named name[i] and each sizeof(T) wide; for
  // example three WORDs at offset 10 become name[0] at 10, name[1] at 12 and name[2] at 14.
  template <typename T>
  void Ints(const std::string& name, size_t offset, size_t count) {
    for (size_t i = 0; i < count; ++i)
      Int(name + "[" + std::to_string(i) + "]", offset + i * sizeof(T), sizeof(T), std::is_signed_v<T>);
  }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

// Names a member by its source spelling after the prefix and takes its offset, width and
// signedness from the structure itself, so the map follows layout changes without hand-kept
// numbers.
#define ZK_INT(map, prefix, base, Struct, member) \
  map.Int(std::string(prefix) + #member, base + offsetof(Struct, member), sizeof(Struct::member), std::is_signed_v<decltype(Struct::member)>)
// For a one-dimensional array member, the element type comes from stripping the extents and the
// element count from the array's extent.
#define ZK_INTS(map, prefix, base, Struct, member)                                                  \
  map.Ints<std::remove_all_extents_t<decltype(Struct::member)>>(std::string(prefix) + #member, base + offsetof(Struct, member), \
                                                               std::extent_v<decltype(Struct::member)>)
// The character count is the member's array extent.
#define ZK_TEXT(map, prefix, base, Struct, member) \
  map.Text(std::string(prefix) + #member, base + offsetof(Struct, member), std::extent_v<decltype(Struct::member)>)

std::string Index(const std::string& name, size_t i) { return name + "[" + std::to_string(i) + "]"; }

// base is the paper list's own offset within the image; the two counters are added by hand as
// 2-byte unsigned fields.
void AddPaperList(FieldMap& map, const std::string& name, size_t base) {
  map.Ints<WORD>(name + ".rows", base + offsetof(PAPERLIST, rows), kPaperTableRows);
  map.Int(name + ".count", base + offsetof(PAPERLIST, count), 2, false);
  map.Int(name + ".defaultIndex", base + offsetof(PAPERLIST, defaultIndex), 2, false);
}

// The item count of 32 is fixed here, and defaultIndex is decoded as signed, so a negative value
// shows as negative rather than as a large unsigned number.
void AddIndexList(FieldMap& map, const std::string& name, size_t base) {
  map.Ints<WORD>(name + ".items", base + offsetof(INDEXLIST, items), 32);
  map.Int(name + ".count", base + offsetof(INDEXLIST, count), 2, false);
  map.Int(name + ".defaultIndex", base + offsetof(INDEXLIST, defaultIndex), 2, true);
}

void AddDitherList(FieldMap& map, const std::string& name, size_t base) {
  map.Ints<WORD>(name + ".selectors", base + offsetof(DITHERLIST, selectors), kDitherSlots);
  map.Int(name + ".count", base + offsetof(DITHERLIST, count), 2, false);
}

// Most settings fields come from the UD key table with its offsets, widths and signedness, so the
// key reader and this map share one layout description; a text key's byte size is turned back into
// characters. The members after the loop are added by name.
void AddUdSettings(FieldMap& map, size_t base) {
  map.Text("ud.driverName", base + offsetof(UDSETTINGS, driverName), kDriverNameChars);
  for (const FIELDKEY& key : UdKeys()) {
    const std::string name = "ud." + zk::Utf16ToUtf8(key.key);
    if (key.read == KeyRead::Text) {
      map.Text(name, base + key.offset, key.size / sizeof(WCHAR));
    } else {
      map.Int(name, base + key.offset, key.size, key.isSigned);
    }
  }
  ZK_INT(map, "ud.", base, UDSETTINGS, Compression);
  ZK_INT(map, "ud.", base, UDSETTINGS, CompressionLevel);
  ZK_INT(map, "ud.", base, UDSETTINGS, ColorMode);
  ZK_INT(map, "ud.", base, UDSETTINGS, WatermarkFlags);
  ZK_INT(map, "ud.", base, UDSETTINGS, TransparencyInterleaf);
  ZK_INT(map, "ud.", base, UDSETTINGS, InterleafSource);
}

// Arrays of records (substitution slots, user size ranges, media rows) are unrolled: each
// element's base is the array offset plus i times the record size, and its prefix looks like
// info.subst[2].
void AddModelInfo(FieldMap& map, size_t base) {
  ZK_INT(map, "info.", base, MODELINFO, infoType);
  ZK_TEXT(map, "info.", base, MODELINFO, driverName);
  ZK_INT(map, "info.", base, MODELINFO, capFlags);
  ZK_INT(map, "info.", base, MODELINFO, logoBmpId);
  AddPaperList(map, "info.paper", base + offsetof(MODELINFO, paper));
  AddPaperList(map, "info.paperInch", base + offsetof(MODELINFO, paperInch));
  AddPaperList(map, "info.paperMm", base + offsetof(MODELINFO, paperMm));
  AddIndexList(map, "info.sources", base + offsetof(MODELINFO, sources));
  AddIndexList(map, "info.paperTypes", base + offsetof(MODELINFO, paperTypes));
  AddIndexList(map, "info.mediaTypes", base + offsetof(MODELINFO, mediaTypes));
  AddDitherList(map, "info.ditherMesh", base + offsetof(MODELINFO, ditherMesh));
  AddDitherList(map, "info.ditherLine", base + offsetof(MODELINFO, ditherLine));
  ZK_INT(map, "info.", base, MODELINFO, defAvlMemory);
  ZK_INT(map, "info.", base, MODELINFO, ppm);
  ZK_INT(map, "info.", base, MODELINFO, modelId);
  ZK_INT(map, "info.", base, MODELINFO, finisherType);
  ZK_INTS(map, "info.", base, MODELINFO, qualityType);
  ZK_INT(map, "info.", base, MODELINFO, measure);
  ZK_INT(map, "info.", base, MODELINFO, intrayType);
  ZK_INT(map, "info.", base, MODELINFO, location);
  ZK_INT(map, "info.", base, MODELINFO, uiResHighOnly);
  AddUdSettings(map, base + offsetof(MODELINFO, ud));
  for (size_t i = 0; i < kSubstSlots; ++i) {
    const size_t slot = base + offsetof(MODELINFO, subst) + i * sizeof(SUBSTSLOT);
    const std::string name = Index("info.subst", i) + ".";
    ZK_TEXT(map, name.c_str(), slot, SUBSTSLOT, trueTypeFace);
    ZK_TEXT(map, name.c_str(), slot, SUBSTSLOT, deviceFont);
    ZK_INT(map, name.c_str(), slot, SUBSTSLOT, value);
  }
  ZK_INT(map, "info.", base, MODELINFO, substCount);
  // Each USERSIZERANGE is read as a run of sizeof(USERSIZERANGE)/sizeof(SHORT) SHORTs, named
  // info.userSizes[i][j].
  for (size_t i = 0; i < kUserSizeRangeCount; ++i)
    map.Ints<SHORT>(Index("info.userSizes", i), base + offsetof(MODELINFO, userSizes) + i * sizeof(USERSIZERANGE),
                    sizeof(USERSIZERANGE) / sizeof(SHORT));
  ZK_INTS(map, "info.", base, MODELINFO, paperSourceMasks);
  for (size_t i = 0; i < kMediaRows; ++i) {
    const size_t row = base + offsetof(MODELINFO, media) + i * sizeof(MEDIAROW);
    const std::string name = Index("info.media", i) + ".";
    ZK_INT(map, name.c_str(), row, MEDIAROW, mediaIndex);
    ZK_INT(map, name.c_str(), row, MEDIAROW, nameId);
    ZK_INT(map, name.c_str(), row, MEDIAROW, mask);
  }
  ZK_INT(map, "info.", base, MODELINFO, mediaRowCount);
}

// Adds one orientation record under prefix "name.", with base as the record's absolute offset.
void AddOrient(FieldMap& map, const std::string& name, size_t base) {
  const std::string prefix = name + ".";
  ZK_INT(map, prefix.c_str(), base, PAPERORIENT, printableWidth);
  ZK_INT(map, prefix.c_str(), base, PAPERORIENT, printableLength);
  ZK_INT(map, prefix.c_str(), base, PAPERORIENT, leftMargin);
  ZK_INT(map, prefix.c_str(), base, PAPERORIENT, topMargin);
  ZK_INT(map, prefix.c_str(), base, PAPERORIENT, commandCount);
  ZK_INTS(map, prefix.c_str(), base, PAPERORIENT, commands);
}

// Built on first use by an immediately called lambda, and C++11 makes the static's initialization
// thread-safe. Entry and info fields are offset by their positions inside MODELCACHE and
// MODELENTRY.
const FieldMap& ModelCacheMap() {
  static const FieldMap map = [] {
    FieldMap m;
    ZK_INT(m, "", 0, MODELCACHE, size);
    const size_t entry = offsetof(MODELCACHE, entry);
    ZK_INT(m, "entry.", entry, MODELENTRY, loaded);
    ZK_INTS(m, "entry.", entry, MODELENTRY, stamps);
    ZK_INTS(m, "entry.", entry, MODELENTRY, zero);
    AddModelInfo(m, entry + offsetof(MODELENTRY, info));
    return m;
  }();
  return map;
}

// Each of the kPaperTableRows paper rows and each gray table is unrolled with its own absolute
// base and an indexed prefix such as papers[4].portrait.printableWidth.
const FieldMap& CommonCacheMap() {
  static const FieldMap map = [] {
    FieldMap m;
    ZK_INT(m, "", 0, COMMONCACHE, size);
    ZK_INT(m, "", 0, COMMONCACHE, initData2Ver);
    ZK_INT(m, "", 0, COMMONCACHE, initData3Ver);
    for (size_t i = 0; i < kPaperTableRows; ++i) {
      const size_t row = offsetof(COMMONCACHE, papers) + i * sizeof(PAPERDEF);
      const std::string name = Index("papers", i) + ".";
      ZK_INT(m, name.c_str(), row, PAPERDEF, code);
      ZK_INT(m, name.c_str(), row, PAPERDEF, nameId);
      ZK_TEXT(m, name.c_str(), row, PAPERDEF, name);
      ZK_INT(m, name.c_str(), row, PAPERDEF, displayId);
      ZK_INT(m, name.c_str(), row, PAPERDEF, kind);
      ZK_INT(m, name.c_str(), row, PAPERDEF, extra);
      ZK_INT(m, name.c_str(), row, PAPERDEF, width);
      ZK_INT(m, name.c_str(), row, PAPERDEF, length);
      AddOrient(m, name + "portrait", row + offsetof(PAPERDEF, portrait));
      AddOrient(m, name + "landscape", row + offsetof(PAPERDEF, landscape));
      ZK_INT(m, name.c_str(), row, PAPERDEF, mmWidth);
      ZK_INT(m, name.c_str(), row, PAPERDEF, mmLength);
    }
    for (size_t i = 0; i < kGrayTableCount; ++i) {
      const size_t table = offsetof(COMMONCACHE, grayTables) + i * sizeof(GRAYTABLE);
      const std::string name = Index("grayTables", i) + ".";
      ZK_INT(m, name.c_str(), table, GRAYTABLE, width);
      ZK_INT(m, name.c_str(), table, GRAYTABLE, height);
      ZK_INTS(m, name.c_str(), table, GRAYTABLE, curve);
      ZK_INTS(m, name.c_str(), table, GRAYTABLE, thresholds);
    }
    return m;
  }();
  return map;
}

// Returns printable text for one field of one image. A field that runs past the image's end yields
// a fixed marker instead of being read, so images of different lengths can still be compared field
// by field.
std::string Decode(const std::string& image, const Field& field) {
  if (field.offset + field.size > image.size()) return "<beyond the image>";
  const char* at = image.data() + field.offset;
  if (field.kind == Kind::Text) {
    // The bytes are copied into a char16_t buffer because image bytes need not be aligned. The
    // text is cut at the first NUL, and a slot without one is flagged.
    std::u16string text(field.size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), at, field.size);
    const size_t end = text.find(u'\0');
    return "\"" + zk::Utf16ToUtf8(text.substr(0, end)) + "\"" + (end == std::u16string::npos ? " (no NUL)" : "");
  }
  // On a little-endian host the field's bytes land in the low end of a zeroed 64-bit value.
  std::uint64_t raw = 0;
  std::memcpy(&raw, at, field.size);
  if (field.kind == Kind::Signed) {
    // Shifting left puts the field's top bit at bit 63, and the arithmetic shift right copies the
    // sign down; for a 2-byte 0xFFFE the shift is 48 and the result is -2.
    const int shift = static_cast<int>(64 - field.size * 8);
    return std::to_string(static_cast<std::int64_t>(raw << shift) >> shift);
  }
  // The longest text is " (0x", 16 hex digits, ")" and the NUL, which is 22 characters and fits.
  char hex[24];
  std::snprintf(hex, sizeof hex, " (0x%llX)", static_cast<unsigned long long>(raw));
  return std::to_string(raw) + hex;
}

// A size mismatch is reported but does not stop the comparison.
std::vector<std::string> Diff(const FieldMap& map, const std::string& expected, const std::string& actual) {
  std::vector<std::string> differences;
  if (expected.size() != actual.size())
    differences.push_back("size: expected " + std::to_string(expected.size()) + " bytes, got " +
                          std::to_string(actual.size()));
  // covered spans the longer image, so trailing bytes of either image are still checked.
  std::vector<bool> covered(std::max(expected.size(), actual.size()), false);
  for (const Field& field : map.fields()) {
    // Marks this field's bytes, clipped to the length of covered.
    for (size_t i = field.offset; i < field.offset + field.size && i < covered.size(); ++i) covered[i] = true;
    const std::string want = Decode(expected, field);
    const std::string got = Decode(actual, field);
    if (want != got) differences.push_back(field.name + ": expected " + want + ", got " + got);
  }
  for (size_t i = 0; i < covered.size(); ++i) {
    // -1 stands for a byte the image lacks, so a byte present in only one image shows up as a
    // difference.
    const int want = i < expected.size() ? static_cast<unsigned char>(expected[i]) : -1;
    const int got = i < actual.size() ? static_cast<unsigned char>(actual[i]) : -1;
    if (!covered[i] && want != got)
      differences.push_back("byte " + std::to_string(i) + " (no field): expected " + std::to_string(want) + ", got " +
                            std::to_string(got));
  }
  return differences;
}

}  // namespace

std::vector<std::string> DiffModelCaches(const std::string& expected, const std::string& actual) {
  return Diff(ModelCacheMap(), expected, actual);
}

std::vector<std::string> DiffCommonCaches(const std::string& expected, const std::string& actual) {
  return Diff(CommonCacheMap(), expected, actual);
}

// Indents each line by two spaces; with 45 differences and the default limit of 40, it prints 40
// lines and then "... and 5 more".
std::string DescribeDiff(const std::vector<std::string>& differences, size_t limit) {
  std::string text;
  for (size_t i = 0; i < differences.size() && i < limit; ++i) text += "  " + differences[i] + "\n";
  if (differences.size() > limit) text += "  ... and " + std::to_string(differences.size() - limit) + " more\n";
  return text;
}

}  // namespace zktest
