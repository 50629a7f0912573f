// The resident-font data module: its lists byte for byte, a loader round trip, the widths
// against the free fonts they come from, and malformed lists and blocks refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "font_module.h"
#include "support/scratch_root.h"

namespace {

using Bytes = std::vector<BYTE>;

// The printer's resident faces in directory order.
struct Face {
  // One expected directory row: the list fields, the metrics block's ASCII name, and the
  // IFIMETRICS values (winWeight, pitchAndFamily, charSet) the loader test compares.
  std::u16string name;
  WORD metricsId;
  const char* asciiName;
  DWORD weightWord;
  DWORD styleWord;
  DWORD typeface;
  const char* symbolSet;
  USHORT winWeight;
  BYTE pitchAndFamily;
  BYTE charSet;
};
// Row order must match the directory in the module: tests compare kFaces[i] with entry i, and
// metricsId does not follow the order (37 comes after 39, and 74 and 73 sit among lower ids). The
// last ten rows are the faces LoaderReadsEveryEntry expects to carry TrueType-compatible metrics,
// from index 75 on.
const Face kFaces[] = {
    {u"AvantGarde Demi", 2, "AvantGarde-Demi", 0x1A0, 0x0, 24607, "19U", 700, 0x22, 0},
    {u"AvantGarde", 3, "AvantGarde-Book", 0x980, 0x0, 24607, "19U", 400, 0x22, 0},
    {u"Bookman", 4, "Bookman-Light", 0x990, 0x0, 24623, "19U", 250, 0x12, 0},
    {u"Bookman Italic", 5, "Bookman-LightItalic", 0x190, 0x200, 24623, "19U", 250, 0x12, 0},
    {u"Bookman Demi", 6, "Bookman-Demi", 0x1A0, 0x0, 24623, "19U", 700, 0x12, 0},
    {u"Bookman Demi Italic", 7, "Bookman-DemiItalic", 0x1A0, 0x200, 24623, "19U", 700, 0x12, 0},
    {u"AvantGarde Oblique", 8, "AvantGarde-BookOblique", 0x180, 0x200, 24607, "19U", 400, 0x22, 0},
    {u"AvantGarde Demi Oblique", 9, "AvantGarde-DemiOblique", 0x1A0, 0x200, 24607, "19U", 700, 0x22, 0},
    {u"Helvetica-Narrow", 10, "Helvetica-Narrow", 0x980, 0x4000, 24580, "19U", 400, 0x22, 0},
    {u"Helvetica-Narrow Oblique", 11, "Helvetica-Narrow-Oblique", 0x180, 0x8000, 24580, "19U", 400, 0x22, 0},
    {u"Helvetica-Narrow Bold", 12, "Helvetica-Narrow-Bold", 0x580, 0x4000, 24580, "19U", 700, 0x22, 0},
    {u"Helvetica-Narrow Bold Oblique", 13, "Helvetica-Narrow-BoldOblique", 0x580, 0x8000, 24580, "19U", 700, 0x22, 0},
    {u"NewCenturySchlbk", 14, "NewCenturySchlbk-Roman", 0x980, 0x0, 24703, "19U", 400, 0x22, 0},
    {u"NewCenturySchlbk Italic", 15, "NewCenturySchlbk-Italic", 0x180, 0x200, 24703, "19U", 400, 0x22, 0},
    {u"NewCenturySchlbk Bold", 16, "NewCenturySchlbk-Bold", 0x580, 0x0, 24703, "19U", 700, 0x22, 0},
    {u"NewCenturySchlbk Bold Italic", 17, "NewCenturySchlbk-BoldItalic", 0x580, 0x200, 24703, "19U", 700, 0x22, 0},
    {u"Palatino", 18, "Palatino-Roman", 0x980, 0x0, 24591, "19U", 400, 0x12, 0},
    {u"Palatino Italic", 19, "Palatino-Italic", 0x180, 0x200, 24591, "19U", 400, 0x12, 0},
    {u"Palatino Bold", 20, "Palatino-Bold", 0x580, 0x0, 24591, "19U", 700, 0x12, 0},
    {u"Palatino Bold Italic", 21, "Palatino-BoldItalic", 0x580, 0x200, 24591, "19U", 700, 0x12, 0},
    {u"ZapfChancery", 22, "ZapfChancery-MediumItalic", 0x980, 0x200, 45099, "19U", 400, 0x42, 0},
    {u"CourierPS", 23, "Courier", 0x800, 0x0, 24579, "19U", 400, 0x31, 0},
    {u"CourierPS Oblique", 24, "Courier-Oblique", 0x0, 0x200, 24579, "19U", 400, 0x31, 0},
    {u"CourierPS Bold", 25, "Courier-Bold", 0x400, 0x0, 24579, "19U", 700, 0x31, 0},
    {u"CourierPS Bold Oblique", 26, "Courier-BoldOblique", 0x400, 0x200, 24579, "19U", 700, 0x31, 0},
    {u"Helvetica", 27, "Helvetica", 0x980, 0x0, 24580, "19U", 400, 0x22, 0},
    {u"Helvetica Oblique", 28, "Helvetica-Oblique", 0x180, 0x200, 24580, "19U", 400, 0x22, 0},
    {u"Helvetica Bold", 29, "Helvetica-Bold", 0x580, 0x0, 24580, "19U", 700, 0x22, 0},
    {u"Helvetica Bold Oblique", 30, "Helvetica-BoldOblique", 0x580, 0x200, 24580, "19U", 700, 0x22, 0},
    {u"Times", 31, "Times-Roman", 0x980, 0x0, 25093, "19U", 400, 0x12, 0},
    {u"Times Italic", 32, "Times-Italic", 0x180, 0x200, 25093, "19U", 400, 0x12, 0},
    {u"Times Bold", 33, "Times-Bold", 0x580, 0x0, 25093, "19U", 700, 0x12, 0},
    {u"Times Bold Italic", 34, "Times-BoldItalic", 0x580, 0x200, 25093, "19U", 700, 0x12, 0},
    {u"Coronet", 35, "Coronet", 0x980, 0x1200, 4116, "19U", 400, 0x42, 0},
    {u"Clarendon Condensed", 36, "Clarendon-Condensed-Bold", 0xD80, 0x4000, 4140, "19U", 400, 0x12, 0},
    {u"Antique Olive", 38, "AntiqueOlive", 0x980, 0x0, 4168, "19U", 400, 0x22, 0},
    {u"Antique Olive Italic", 39, "AntiqueOlive-Italic", 0x180, 0x200, 4168, "19U", 400, 0x22, 0},
    {u"Antique Olive Bold", 37, "AntiqueOlive-Bold", 0x580, 0x0, 4168, "19U", 700, 0x22, 0},
    {u"Antiqe Olvive Bold Italic", 74, "AntiqueOlive-BoldItalic", 0x180, 0x2200, 4168, "19U", 700, 0x22, 0},
    {u"Garamond", 40, "Garamond-Antiqua", 0x980, 0x0, 4197, "19U", 400, 0x12, 0},
    {u"Garamond Kursiv", 41, "Garamond-Kursiv", 0x180, 0x200, 4197, "19U", 400, 0x12, 0},
    {u"Garamond Halbfett", 42, "Garamond-Halbfett", 0x580, 0x0, 4197, "19U", 700, 0x12, 0},
    {u"Garamond Kursiv Halbfett", 43, "Garamond-KursivHalbfett", 0x580, 0x200, 4197, "19U", 700, 0x12, 0},
    {u"CG Times", 44, "CGTimes", 0x980, 0x0, 4101, "19U", 400, 0x12, 0},
    {u"CG Times Italic", 45, "CGTimes-Italic", 0x180, 0x200, 4101, "19U", 400, 0x12, 0},
    {u"CG Times Bold", 46, "CGTimes-Bold", 0x580, 0x0, 4101, "19U", 700, 0x12, 0},
    {u"CG Times Bold Italic", 47, "CGTimes-BoldItalic", 0x580, 0x200, 4101, "19U", 700, 0x12, 0},
    {u"CG Omega", 48, "CGOmega", 0x980, 0x0, 4113, "19U", 400, 0x22, 0},
    {u"CG Omega Italic", 49, "CGOmega-Italic", 0x180, 0x200, 4113, "19U", 400, 0x22, 0},
    {u"CG Omega Bold", 50, "CGOmega-Bold", 0x580, 0x0, 4113, "19U", 700, 0x22, 0},
    {u"CG Omega Bold Italic", 51, "CGOmega-BoldItalic", 0x580, 0x200, 4113, "19U", 700, 0x22, 0},
    {u"Albertus Medium", 52, "Albertus-Medium", 0x2980, 0x0, 4362, "19U", 400, 0x22, 0},
    {u"Albertus Extra Bold", 53, "Albertus-ExtraBold", 0x1980, 0x0, 4362, "19U", 400, 0x22, 0},
    {u"Letter Gothic", 54, "LetterGothic", 0x800, 0x0, 4102, "19U", 400, 0x21, 0},
    {u"Letter Gothic Italic", 55, "LetterGothic-Italic", 0x0, 0x200, 4102, "19U", 400, 0x21, 0},
    {u"Letter Gothic Bold", 56, "LetterGothic-Bold", 0x400, 0x0, 4102, "19U", 700, 0x21, 0},
    {u"Letter Gothic Bold Italic", 73, "LetterGothic-BoldItalic", 0x0, 0x2200, 4102, "19U", 700, 0x21, 0},
    {u"Courier", 57, "CourierHP", 0x800, 0x0, 4099, "19U", 400, 0x31, 0},
    {u"Courier Italic", 58, "CourierHP-Italic", 0x0, 0x200, 4099, "19U", 400, 0x31, 0},
    {u"Courier Bold", 59, "CourierHP-Bold", 0x400, 0x0, 4099, "19U", 700, 0x31, 0},
    {u"Courier Bold Italic", 60, "CourierHP-BoldItalic", 0x400, 0x200, 4099, "19U", 700, 0x31, 0},
    {u"Univers", 61, "Univers-Medium", 0x980, 0x0, 4148, "19U", 400, 0x22, 0},
    {u"Univers Italic", 62, "Univers-MediumItalic", 0x180, 0x200, 4148, "19U", 400, 0x22, 0},
    {u"Univers Bold", 63, "Univers-Bold", 0x580, 0x0, 4148, "19U", 700, 0x22, 0},
    {u"Univers Bold Italic", 64, "Univers-BoldItalic", 0x580, 0x200, 4148, "19U", 700, 0x22, 0},
    {u"Univers Condensed", 65, "Univers-Condensed-Medium", 0x980, 0x4000, 4148, "19U", 400, 0x22, 0},
    {u"Univers Condensed Bold", 66, "Univers-Condensed-Bold", 0x580, 0x4000, 4148, "19U", 700, 0x22, 0},
    {u"Univers Condensed Italic", 67, "Univers-Condensed-MediumItalic", 0x180, 0x8000, 4148, "19U", 400, 0x22, 0},
    {u"Univers Condensed Bold Italic", 68, "Univers-Condensed-BoldItalic", 0x580, 0x8000, 4148, "19U", 700, 0x22, 0},
    {u"Marigold", 69, "Marigold", 0x980, 0x1000, 4297, "19U", 400, 0x42, 0},
    {u"OCR-A", 70, "OCR-A", 0xA00, 0x1020, 104, "0O", 400, 0x31, 0},
    {u"OCR-B", 71, "OCR-B", 0xA00, 0x1020, 110, "1O", 400, 0x31, 0},
    {u"Line Printer", 72, "LinePrinter", 0xA00, 0x1040, 0, "19U", 400, 0x31, 0},
    {u"ZapfDingbats", 85, "ZapfDingbats", 0x980, 0x0, 45101, "14L", 400, 0x52, 2},
    {u"SymbolPS", 84, "Symbol", 0x980, 0x0, 45358, "19M", 400, 0x12, 2},
    {u"Wingdings", 83, "Wingdings-Regular", 0x4980, 0x0, 31402, "579L", 400, 0x52, 2},
    {u"Symbol", 86, "SymbolMT", 0x4980, 0x0, 16686, "19M", 400, 0x12, 2},
    {u"Times New", 87, "TimesNewRomanPSMT", 0x4980, 0x0, 16901, "19U", 400, 0x12, 0},
    {u"Times New Italic", 88, "TimesNewRomanPS-ItalicMT", 0x4180, 0x200, 16901, "19U", 400, 0x12, 0},
    {u"Times New Bold", 89, "TimesNewRomanPS-BoldMT", 0x4580, 0x0, 16901, "19U", 700, 0x12, 0},
    {u"Times New Bold Italic", 90, "TimesNewRomanPS-BoldItalicMT", 0x4580, 0x200, 16901, "19U", 700, 0x12, 0},
    {u"Arial", 91, "ArialMT", 0x4980, 0x0, 16602, "19U", 400, 0x22, 0},
    {u"Arial Italic", 92, "Arial-ItalicMT", 0x4180, 0x200, 16602, "19U", 400, 0x22, 0},
    {u"Arial Bold", 93, "Arial-BoldMT", 0x4580, 0x0, 16602, "19U", 700, 0x22, 0},
    {u"Arial Bold Italic", 94, "Arial-BoldItalicMT", 0x4580, 0x200, 16602, "19U", 700, 0x22, 0},
};
// 85 rows; the directory must parse to exactly this many entries.
constexpr size_t kFaceCount = std::size(kFaces);

// One entry of a list image and what its pool holds for it.
struct ListEntry {
  // Defaults describe an entry with no metrics block, symbol set "19U", code page 0 and no
  // adjustments; tests set only the fields a case needs.
  explicit ListEntry(std::u16string faceName, WORD metrics = 0) : name(std::move(faceName)), metricsId(metrics) {}

  std::u16string name;
  WORD metricsId = 0;
  DWORD weightWord = 0;
  DWORD styleWord = 0;
  DWORD typeface = 0;
  std::string symbolSet = "19U";
  // A code page of 932 marks an entry that Parse keeps only when parsing for code page 932, as
  // JapaneseEntriesOnlyOnJapaneseSystems shows.
  WORD codePage = 0;
  // Index of another entry in the same list; the loader reports -1 when it names no kept entry, as
  // with 0xFFFFFFFF.
  DWORD companion = 0;
  // Written to the pool right after the entry's name; an empty vector gives an offset of 0, which
  // the loader reports as no table.
  std::vector<FONTADJUSTMENT> adjustments;
};

// Copies with memcpy so the value can land at any byte offset; the caller must keep at + sizeof
// value within out.
template <typename T>
void Put(Bytes& out, size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// A list resource: count, length of the rest, 72-byte entries, then the names and the
// adjustment tables in entry order.
Bytes ListImage(const std::vector<ListEntry>& entries) {
  Bytes pool;
  std::vector<std::pair<size_t, size_t>> offsets;  // name, adjustments (from the first entry)
  const size_t poolStart = entries.size() * sizeof(FONTLISTENTRY);
  for (const ListEntry& entry : entries) {
    const size_t name = poolStart + pool.size();
    // entry.name + u'\0' includes the terminator; each unit is written low byte first, so the
    // image is little-endian on any host.
    for (char16_t unit : entry.name + u'\0') {
      pool.push_back(static_cast<BYTE>(unit));
      pool.push_back(static_cast<BYTE>(unit >> 8));
    }
    // Taken after the name, so a table starts right where its name ends.
    const size_t adjustments = poolStart + pool.size();
    for (const FONTADJUSTMENT& record : entry.adjustments) {
      const BYTE* raw = reinterpret_cast<const BYTE*>(&record);
      pool.insert(pool.end(), raw, raw + sizeof record);
    }
    offsets.emplace_back(name, entry.adjustments.empty() ? 0 : adjustments);
  }
  // Header and entry area zero-filled; the count and the length of everything after the header
  // then go into its first two DWORDs.
  Bytes out(kFontListHeaderSize + poolStart, 0);
  Put<DWORD>(out, 0, static_cast<DWORD>(entries.size()));
  Put<DWORD>(out, 4, static_cast<DWORD>(poolStart + pool.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const ListEntry& entry = entries[i];
    FONTLISTENTRY record{};
    record.nameOffset = offsets[i].first;
    record.metricsId = entry.metricsId;
    record.codePage = entry.codePage;
    record.weightPitch = entry.weightWord;
    record.adjustmentOffset = offsets[i].second;
    record.adjustmentCount = static_cast<DWORD>(entry.adjustments.size());
    record.style = entry.styleWord;
    record.companion = entry.companion;
    record.typeface = entry.typeface;
    // Copies at most the array's size; a shorter set is ended by the zeros record{} left in the
    // rest of the array.
    std::memcpy(record.symbolSet, entry.symbolSet.data(), std::min(entry.symbolSet.size(), sizeof record.symbolSet));
    Put(out, kFontListHeaderSize + i * sizeof record, record);
  }
  out.insert(out.end(), pool.begin(), pool.end());
  return out;
}

// The image the shipped directory must match byte for byte: one entry per kFaces row, with no
// adjustments and the default code page and companion.
std::vector<ListEntry> ShippedDirectory() {
  std::vector<ListEntry> entries;
  for (const Face& face : kFaces) {
    ListEntry& entry = entries.emplace_back(face.name, face.metricsId);
    entry.weightWord = face.weightWord;
    entry.styleWord = face.styleWord;
    entry.typeface = face.typeface;
    entry.symbolSet = face.symbolSet;
  }
  return entries;
}

// The second list holds a single placeholder entry with no metrics block and a companion of
// 0xFFFFFFFF.
std::vector<ListEntry> ShippedSecondList() {
  ListEntry dummy(u"Dummy");
  dummy.typeface = 99999;
  dummy.symbolSet = "FFF";
  dummy.companion = 0xFFFFFFFF;
  return {dummy};
}

// The built module, copied into a scratch root's driver folder.
class FontModuleTest : public ::testing::Test {
 protected:
  // SetUp writes the module under the scratch root's drive/c/driver folder, and the tests open it
  // through this path.
  static constexpr const char16_t* kModulePath = u"C:\\driver\\ZKTM_F00.DLL";

  // Skips when the module was not built. The file is copied whole into the scratch root, then
  // loaded as a data file, so only its resources are mapped and none of its code runs; Resource
  // and AttachMetrics read through this handle.
  void SetUp() override {
    const std::filesystem::path built = std::filesystem::path(ZK_SHIPPED_DATA) / ".." / "fontdata" / "ZKTM_F00.DLL";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "no font module at " << built;
    std::ifstream in(built, std::ios::binary);
    root_.WriteHostFile("drive/c/driver/ZKTM_F00.DLL", std::string(std::istreambuf_iterator<char>(in), {}));
    module_ = LoadLibraryExW(kModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // Returns an empty vector when the resource is missing, which is how ListsAreByteExact tells
  // present blocks from absent ones; otherwise it copies the bytes, so tests can corrupt them
  // without touching the mapped module.
  Bytes Resource(WORD type, WORD id) const {
    const HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (!resource) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module_, resource)));
    return Bytes(data, data + SizeofResource(module_, resource));
  }

  // TearDown frees the module before root_, declared first, is destroyed with the fixture.
  zktest::ScratchRoot root_;
  HMODULE module_ = nullptr;
};

// The directory is 8868 bytes and the second list 92, and both must equal the images ListImage
// builds. The metrics ids checked below are exactly the metricsId values used in kFaces, so every
// face has a block. Resource type 16 is RT_VERSION.
TEST_F(FontModuleTest, ListsAreByteExact) {
  const Bytes directory = Resource(kFontDirectoryType, kFontDirectoryId);
  EXPECT_EQ(directory.size(), 8868u);
  EXPECT_TRUE(directory == ListImage(ShippedDirectory()));
  const Bytes second = Resource(kSecondFontListType, kSecondFontListId);
  EXPECT_EQ(second.size(), 92u);
  EXPECT_TRUE(second == ListImage(ShippedSecondList()));
  // Metrics blocks 2 to 74 and 83 to 94, and nothing between.
  for (WORD id = 2; id <= 94; ++id)
    EXPECT_EQ(Resource(kFontMetricsType, id).empty(), id >= 75 && id <= 82) << "metrics " << id;
  EXPECT_FALSE(Resource(16, 1).empty()) << "version information";
}

TEST_F(FontModuleTest, LoaderReadsEveryEntry) {
  FontModuleData fonts;
  // Loads through the scratch path for code page 1252, so no kFaces entry is dropped for its code
  // page.
  ASSERT_TRUE(LoadFontModule(kModulePath, 1252, fonts));
  ASSERT_EQ(fonts.directory.Count(), kFaceCount);
  for (DWORD i = 0; i < kFaceCount; ++i) {
    const Face& face = kFaces[i];
    // Each metrics block is attached by the entry's metricsId, so its ASCII name and IFIMETRICS
    // face name must match the row; every block also has 256 widths, 1000 units per em, characters
    // 32 to 255, a point size of 240 and no kerning pairs.
    const FONTLISTENTRY& entry = fonts.directory.Entry(i);
    EXPECT_EQ(std::u16string(fonts.directory.FaceName(i)), face.name) << "row " << i;
    EXPECT_EQ(entry.metricsId, face.metricsId) << "row " << i;
    EXPECT_EQ(entry.weightPitch, face.weightWord) << "row " << i;
    EXPECT_EQ(entry.style, face.styleWord) << "row " << i;
    EXPECT_EQ(entry.typeface, face.typeface) << "row " << i;
    EXPECT_STREQ(entry.symbolSet, face.symbolSet) << "row " << i;
    EXPECT_EQ(fonts.directory.Adjustments(i), nullptr) << "row " << i;
    EXPECT_EQ(fonts.directory.Companion(i), -1) << "row " << i;
    const FontMetricsBlock* metrics = fonts.directory.Metrics(i);
    ASSERT_NE(metrics, nullptr) << "row " << i;
    EXPECT_STREQ(metrics->Name(), face.asciiName) << "row " << i;
    EXPECT_EQ(metrics->WidthCount(), 256u) << "row " << i;
    const IFIMETRICS& ifi = metrics->Ifi();
    EXPECT_EQ(std::u16string(metrics->IfiName(&IFIMETRICS::dpwszFaceName)), face.name) << "row " << i;
    EXPECT_EQ(ifi.usWinWeight, face.winWeight) << "row " << i;
    EXPECT_EQ(ifi.jWinPitchAndFamily, face.pitchAndFamily) << "row " << i;
    EXPECT_EQ(ifi.jWinCharSet, face.charSet) << "row " << i;
    EXPECT_EQ(ifi.fwdUnitsPerEm, 1000) << "row " << i;
    EXPECT_EQ(ifi.chFirstChar, 32) << "row " << i;
    EXPECT_EQ(ifi.chLastChar, 255) << "row " << i;
    const FONTMETRICSHEADER& header = metrics->Header();
    EXPECT_EQ(header.version, kFontMetricsVersion) << "row " << i;
    EXPECT_EQ(header.kerningPairCount, 0u) << "row " << i;
    EXPECT_EQ(header.etm.etmSize, 0) << "row " << i;
    EXPECT_EQ(header.etm.etmPointSize, 240) << "row " << i;
    EXPECT_EQ(header.etm.etmMasterUnits, 1000) << "row " << i;
  }
  // The faces with TrueType-compatible metrics are the last ten: substitutes only.
  EXPECT_EQ(fonts.directory.TrueTypeMetricsCount(), 10u);
  // Index 75 is Wingdings, the first of the last ten of the 85 rows; the loop checks that the
  // TrueType-metrics bit of the weight word is set on those rows and on no others.
  for (DWORD i = 0; i < kFaceCount; ++i)
    EXPECT_EQ((fonts.directory.Entry(i).weightPitch & kFontWeightTrueTypeMetrics) != 0, i >= 75) << "row " << i;

  ASSERT_EQ(fonts.secondList.Count(), 1u);
  EXPECT_EQ(std::u16string(fonts.secondList.FaceName(0)), u"Dummy");
  EXPECT_EQ(fonts.secondList.Entry(0).typeface, 99999u);
  EXPECT_STREQ(fonts.secondList.Entry(0).symbolSet, "FFF");
  EXPECT_EQ(fonts.secondList.Companion(0), -1);  // 0xFFFFFFFF names no entry
  // The placeholder has metricsId 0, which attaches no block.
  EXPECT_EQ(fonts.secondList.Metrics(0), nullptr);
}

// The set keeps one copy of each advance for codes 32 to 255. A face with the low bit of
// jWinPitchAndFamily set must have one width, equal to its average width, and the constant-width
// flag; any other face must have more than 10 distinct widths and differ between 'i' and 'W'. For
// every face the largest advance, the set's last element, must equal fwdMaxCharInc.
TEST_F(FontModuleTest, FixedPitchFacesHaveEqualAdvancesAndProportionalFacesDiffer) {
  FontModuleData fonts;
  ASSERT_TRUE(LoadFontModule(kModulePath, 1252, fonts));
  for (DWORD i = 0; i < fonts.directory.Count(); ++i) {
    const FontMetricsBlock* metrics = fonts.directory.Metrics(i);
    ASSERT_NE(metrics, nullptr) << "row " << i;
    const std::set<WORD> advances(metrics->Widths() + 32, metrics->Widths() + 256);
    const bool fixedPitch = metrics->Ifi().jWinPitchAndFamily & 1;
    if (fixedPitch) {
      EXPECT_EQ(advances.size(), 1u) << "row " << i;
      EXPECT_EQ(metrics->Ifi().fwdAveCharWidth, *advances.begin()) << "row " << i;
      EXPECT_TRUE(metrics->Ifi().flInfo & FM_INFO_CONSTANT_WIDTH) << "row " << i;
    } else {
      EXPECT_GT(advances.size(), 10u) << "row " << i;
      EXPECT_NE(metrics->Widths()['i'], metrics->Widths()['W']) << "row " << i;
    }
    EXPECT_EQ(metrics->Ifi().fwdMaxCharInc, *advances.rbegin()) << "row " << i;
  }
}

// Helvetica's widths are those of its metric-compatible URW face, as its .afm file gives
// them (ASCII codes of the standard encoding, where the quotes differ from code page 1252).
TEST_F(FontModuleTest, HelveticaWidthsMatchItsUrwCounterpart) {
  // The metrics file is looked for at a fixed system path, and the test skips without it.
  std::ifstream afm("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm");
  if (!afm) GTEST_SKIP() << "no URW font metrics installed";
  std::map<int, int> expected;
  for (std::string line; std::getline(afm, line);) {
    // Only lines of the form "C code ; WX width ;" count; codes 32 to 126 give 95, and leaving out
    // the two quote codes gives the 93 the next assertion requires, so every other printable ASCII
    // code must have a width there.
    int code = 0, width = 0;
    if (std::sscanf(line.c_str(), "C %d ; WX %d ;", &code, &width) == 2 && code >= 32 && code < 127 &&
        code != '\'' && code != '`')
      expected[code] = width;
  }
  ASSERT_EQ(expected.size(), 93u);
  FontModuleData fonts;
  ASSERT_TRUE(LoadFontModule(kModulePath, 1252, fonts));
  const FontMetricsBlock* helvetica = nullptr;
  for (DWORD i = 0; i < fonts.directory.Count(); ++i)
    if (std::u16string(fonts.directory.FaceName(i)) == u"Helvetica") helvetica = fonts.directory.Metrics(i);
  ASSERT_NE(helvetica, nullptr);
  // Widths() is indexed by character code, the same codes the .afm uses for the ASCII range kept.
  for (const auto& [code, width] : expected) EXPECT_EQ(helvetica->Widths()[code], width) << "code " << code;
}

// The image is parsed first and given blocks from the module in a separate step; entry 0 names
// block 75, which does not exist, and entry 1 names 0, so both stay without metrics, while entry 2
// still gets its own block.
TEST_F(FontModuleTest, MissingMetricsBlockLeavesTheEntryWithout) {
  std::vector<ListEntry> entries = ShippedDirectory();
  entries[0].metricsId = 75;  // no such block
  entries[1].metricsId = 0;
  const Bytes image = ListImage(entries);
  FontList list;
  ASSERT_TRUE(list.Parse(image.data(), static_cast<DWORD>(image.size()), 1252));
  list.AttachMetrics(module_);
  EXPECT_EQ(list.Metrics(0), nullptr);
  EXPECT_EQ(list.Metrics(1), nullptr);
  ASSERT_NE(list.Metrics(2), nullptr);
  EXPECT_STREQ(list.Metrics(2)->Name(), kFaces[2].asciiName);
}

// 0xDEADBEEF is only a sentinel: the checks require the loader to set its own last error when it
// fails, for a missing file and for a module that loads but holds no font lists. The same
// FontModuleData is reused, and after the second failure its directory must be empty.
TEST_F(FontModuleTest, ModulesWithoutTheListsAreRefused) {
  FontModuleData fonts;
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(LoadFontModule(u"C:\\driver\\MISSING.DLL", 1252, fonts));
  EXPECT_NE(GetLastError(), 0xDEADBEEFu);
  // A container without font lists: the grey tables of the model data.
  std::ifstream in(std::filesystem::path(ZK_SHIPPED_DATA) / "ZKTMGRAY.DLL", std::ios::binary);
  if (!in) GTEST_SKIP() << "no grey-table module";
  root_.WriteHostFile("drive/c/driver/ZKTMGRAY.DLL", std::string(std::istreambuf_iterator<char>(in), {}));
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(LoadFontModule(u"C:\\driver\\ZKTMGRAY.DLL", 1252, fonts));
  EXPECT_NE(GetLastError(), 0xDEADBEEFu);
  EXPECT_EQ(fonts.directory.Count(), 0u);
}

// Entries with code page 932 are dropped when parsing for 1252 and the kept ones are renumbered,
// so Courier becomes entry 0 and its companion, which pointed at Gothic, becomes -1. Parsing the
// same list again for 932 replaces the earlier result and keeps all three, with Courier's
// companion 1.
TEST(FontListTest, JapaneseEntriesOnlyOnJapaneseSystems) {
  std::vector<ListEntry> entries = {ListEntry(u"Mincho"), ListEntry(u"Gothic"), ListEntry(u"Courier")};
  entries[0].codePage = 932;
  entries[1].codePage = 932;
  entries[2].companion = 1;
  const Bytes image = ListImage(entries);
  FontList list;
  ASSERT_TRUE(list.Parse(image.data(), static_cast<DWORD>(image.size()), 1252));
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(std::u16string(list.FaceName(0)), u"Courier");
  EXPECT_EQ(list.Companion(0), -1);  // its companion is not in the list that was kept
  ASSERT_TRUE(list.Parse(image.data(), static_cast<DWORD>(image.size()), 932));
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(std::u16string(list.FaceName(1)), u"Gothic");
  EXPECT_EQ(list.Companion(2), 1);
}

// Only the second entry has a table, three records written after its name; they are read back
// through the list by index, e.g. the record {0x41, 620, -10} gives code 0x41 and offset -10.
TEST(FontListTest, AdjustmentTablesAreReadInPlace) {
  std::vector<ListEntry> entries = {ListEntry(u"Gothic"), ListEntry(u"Mincho")};
  entries[1].adjustments = {{0x20, 500, 0}, {0x41, 620, -10}, {0x8140, 1000, 0}};
  const Bytes image = ListImage(entries);
  FontList list;
  ASSERT_TRUE(list.Parse(image.data(), static_cast<DWORD>(image.size()), 1252));
  EXPECT_EQ(list.Adjustments(0), nullptr);
  ASSERT_NE(list.Adjustments(1), nullptr);
  ASSERT_EQ(list.AdjustmentCount(1), 3u);
  EXPECT_EQ(list.Adjustments(1)[1].code, 0x41);
  EXPECT_EQ(list.Adjustments(1)[1].offset, -10);
}

// Each row corrupts one thing in a valid two-entry image. Every list first parses the good image,
// so a failing Parse must also discard that content and leave Count at 0 rather than keep the old
// entries. Offsets in entries count from the first entry, so pool - entry0 is where the names
// begin.
TEST(FontListTest, MalformedListsAreRefusedWhole) {
  const Bytes good = ListImage({ListEntry(u"Gothic", 2), ListEntry(u"Mincho", 3)});
  const size_t entry0 = kFontListHeaderSize;
  const size_t entry1 = entry0 + sizeof(FONTLISTENTRY);
  const size_t pool = entry0 + 2 * sizeof(FONTLISTENTRY);
  struct Row {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  // The rows write a name offset as a ULONGLONG at the start of an entry, an adjustment offset as
  // a ULONGLONG at +40 and its count as a DWORD at +48. "length one short" writes size - 9, one
  // less than the size - 8 that a correct length field holds after the 8-byte header.
  const Row rows[] = {
      {"shorter than the header", [](Bytes& b) { b.resize(7); }},
      {"empty", [](Bytes& b) { b.clear(); }},
      {"length one short", [](Bytes& b) { Put<DWORD>(b, 4, static_cast<DWORD>(b.size() - 9)); }},
      {"length one long", [](Bytes& b) { Put<DWORD>(b, 4, static_cast<DWORD>(b.size() - 7)); }},
      {"length wraps around", [](Bytes& b) { Put<DWORD>(b, 4, 0xFFFFFFF8); }},
      {"resource padded", [](Bytes& b) { b.push_back(0); }},
      {"more entries than bytes", [](Bytes& b) { Put<DWORD>(b, 0, 0xFFFFFFFF); }},
      {"entries run into the end", [](Bytes& b) { Put<DWORD>(b, 0, 3); }},
      {"name beyond the pool", [&](Bytes& b) { Put<ULONGLONG>(b, entry1, b.size()); }},
      {"name far outside", [&](Bytes& b) { Put<ULONGLONG>(b, entry0, 0x8000000000000000ull); }},
      {"name inside the entries", [&](Bytes& b) { Put<ULONGLONG>(b, entry1, 16); }},
      {"name at an odd offset", [&](Bytes& b) { Put<ULONGLONG>(b, entry0, pool - entry0 + 1); }},
      {"last name unterminated", [](Bytes& b) { Put<WORD>(b, b.size() - 2, u'o'); }},
      {"symbol set unterminated", [&](Bytes& b) { std::memcpy(b.data() + entry0 + 64, "19U19U19", 8); }},
      {"adjustments outside", [&](Bytes& b) {
         Put<ULONGLONG>(b, entry0 + 40, b.size());
         Put<DWORD>(b, entry0 + 48, 1);
       }},
      {"adjustments run past the end", [&](Bytes& b) {
         Put<ULONGLONG>(b, entry0 + 40, pool - entry0);
         Put<DWORD>(b, entry0 + 48, 0x40000000);
       }},
      {"adjustments inside the entries", [&](Bytes& b) {
         Put<ULONGLONG>(b, entry0 + 40, 0);
         Put<DWORD>(b, entry0 + 48, 1);
       }},
      {"adjustments out of order", [&](Bytes& b) {
         Put<ULONGLONG>(b, entry0 + 40, pool - entry0);  // the names read as records: 'G', 'h', 0
         Put<DWORD>(b, entry0 + 48, 3);
       }},
  };
  // Confirms the unchanged image parses, so each row's failure comes from its change alone.
  FontList probe;
  ASSERT_TRUE(probe.Parse(good.data(), static_cast<DWORD>(good.size()), 1252));
  for (size_t i = 0; i < std::size(rows); ++i) {
    Bytes bad = good;
    rows[i].change(bad);
    FontList list;
    ASSERT_TRUE(list.Parse(good.data(), static_cast<DWORD>(good.size()), 1252));
    EXPECT_FALSE(list.Parse(bad.data(), static_cast<DWORD>(bad.size()), 1252)) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(list.Count(), 0u) << "row " << i;
  }
}

// The rows write to the header by fixed offsets: version at 0, size at 4, name offset at 8,
// IFIMETRICS offset at 12, and kerning pair count and offset at 16 and 20; inside IFIMETRICS they
// use the positions of cjThis (0), dpwszFamilyName (8), dpwszStyleName (12), dpwszFaceName (16)
// and dpFontSim (24). Every row must fail and leave the block Empty, even though it parsed the
// good block first.
TEST_F(FontModuleTest, MalformedMetricsBlocksAreRefused) {
  const Bytes good = Resource(kFontMetricsType, 27);  // Helvetica
  ASSERT_FALSE(good.empty());
  FONTMETRICSHEADER header;
  // The header and IFIMETRICS are copied out of the good bytes so the rows can compute their
  // offsets and values from them.
  std::memcpy(&header, good.data(), sizeof header);
  IFIMETRICS ifi;
  std::memcpy(&ifi, good.data() + header.ifiOffset, sizeof ifi);
  const size_t ifiAt = header.ifiOffset;
  struct Row {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  const Row rows[] = {
      {"truncated to the header", [](Bytes& b) { b.resize(sizeof(FONTMETRICSHEADER) - 1); }},
      {"truncated", [](Bytes& b) { b.resize(b.size() - 8); }},
      {"other version", [](Bytes& b) { Put<DWORD>(b, 0, 0x00020000); }},
      {"size beyond the resource", [](Bytes& b) { Put<DWORD>(b, 4, static_cast<DWORD>(b.size() + 1)); }},
      {"size below the header", [](Bytes& b) { Put<DWORD>(b, 4, 16); }},
      {"name outside", [](Bytes& b) { Put<DWORD>(b, 8, static_cast<DWORD>(b.size())); }},
      {"name inside the widths", [](Bytes& b) { Put<DWORD>(b, 8, 100); }},
      {"name unterminated", [&](Bytes& b) { std::memset(b.data() + header.nameOffset, 'A', ifiAt - header.nameOffset); }},
      {"IFIMETRICS outside", [](Bytes& b) { Put<DWORD>(b, 12, 0xFFFFFFF8); }},
      {"IFIMETRICS misaligned", [&](Bytes& b) { Put<DWORD>(b, 12, static_cast<DWORD>(ifiAt + 4)); }},
      {"IFIMETRICS cut short", [&](Bytes& b) { Put<DWORD>(b, 12, static_cast<DWORD>(b.size() - 64)); }},
      {"cjThis too large", [&](Bytes& b) { Put<ULONG>(b, ifiAt, static_cast<ULONG>(b.size())); }},
      {"cjThis too small", [&](Bytes& b) { Put<ULONG>(b, ifiAt, 100); }},
      {"face name outside", [&](Bytes& b) { Put<LONG>(b, ifiAt + 16, static_cast<LONG>(ifi.cjThis)); }},
      {"family name negative", [&](Bytes& b) { Put<LONG>(b, ifiAt + 8, -2); }},
      {"no family name", [&](Bytes& b) { Put<LONG>(b, ifiAt + 8, 0); }},
      {"style name odd", [&](Bytes& b) { Put<LONG>(b, ifiAt + 12, ifi.dpwszStyleName + 1); }},
      {"simulations outside", [&](Bytes& b) { Put<LONG>(b, ifiAt + 24, static_cast<LONG>(ifi.cjThis - 8)); }},
      {"a simulation outside", [&](Bytes& b) { Put<LONG>(b, ifiAt + ifi.dpFontSim, 0x7FFFFFF0); }},
      {"kerning pairs outside", [](Bytes& b) {
         Put<DWORD>(b, 16, 1);
         Put<DWORD>(b, 20, static_cast<DWORD>(b.size()));
       }},
      {"too many kerning pairs", [](Bytes& b) {
         Put<DWORD>(b, 16, 0x80000000);
         Put<DWORD>(b, 20, sizeof(FONTMETRICSHEADER));
       }},
  };
  FontMetricsBlock probe;
  ASSERT_TRUE(probe.Parse(good.data(), static_cast<DWORD>(good.size())));
  // The two simulation rows change anything only if the block has a FONTSIM, which this assertion
  // requires.
  ASSERT_NE(ifi.dpFontSim, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    Bytes bad = good;
    rows[i].change(bad);
    FontMetricsBlock block;
    ASSERT_TRUE(block.Parse(good.data(), static_cast<DWORD>(good.size())));
    EXPECT_FALSE(block.Parse(bad.data(), static_cast<DWORD>(bad.size()))) << "row " << i << ": " << rows[i].what;
    EXPECT_TRUE(block.Empty()) << "row " << i;
  }
}

}  // namespace
