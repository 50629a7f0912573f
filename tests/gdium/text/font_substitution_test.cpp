// TrueType fonts printed with device fonts: the substitution table an application sends,
// the bold and italic companions of a face, the second font list, and the selection of a
// substitute.
#include <cstring>

#include "device_font_fixture.h"
#include "text/font_selection.h"
#include "text/font_substitution.h"

namespace zktest {
namespace {

// The metrics of a TrueType font as the engine realises it, with its names.
class TrueTypeMetrics {
 public:
  // Lays out one IFIMETRICS followed by the family name and then the face name as UTF-16, and
  // records each name's offset from the start of the block. The storage is zero-filled, so each
  // name gets its terminator from the fill and not from the copy. For example, family u"Arial"
  // puts the face at sizeof(IFIMETRICS) + 12, because 5 characters plus a terminator take 12
  // bytes.
  TrueTypeMetrics(const std::u16string& family, const std::u16string& face, BYTE charSet, USHORT selection) {
    const size_t familyAt = sizeof(IFIMETRICS);
    const size_t faceAt = familyAt + (family.size() + 1) * 2;
    const size_t size = faceAt + (face.size() + 1) * 2;
    // Rounds up to whole 8-byte words, so a size of 13 takes 2 words. Holding ULONGLONGs keeps the
    // IFIMETRICS at the front 8-byte aligned.
    storage_.assign((size + 7) / 8, 0);
    auto* bytes = reinterpret_cast<BYTE*>(storage_.data());
    std::memcpy(bytes + familyAt, family.c_str(), family.size() * 2);
    std::memcpy(bytes + faceAt, face.c_str(), face.size() * 2);
    auto& ifi = *reinterpret_cast<IFIMETRICS*>(bytes);
    // cjThis keeps the exact byte count, not the rounded-up storage size.
    ifi.cjThis = static_cast<ULONG>(size);
    ifi.dpwszFamilyName = static_cast<PTRDIFF>(familyAt);
    ifi.dpwszFaceName = static_cast<PTRDIFF>(faceAt);
    ifi.jWinCharSet = charSet;
    ifi.fsSelection = selection;
    // The em and average width are the same for every test font; only the names, the character set
    // and the selection vary.
    ifi.fwdUnitsPerEm = 2048;
    ifi.fwdAveCharWidth = 1229;
  }
  // The pointer stays valid only while this object lives, since storage_ is not resized after
  // construction.
  const IFIMETRICS* Get() const { return reinterpret_cast<const IFIMETRICS*>(storage_.data()); }

 private:
  std::vector<ULONGLONG> storage_;
};

// Builds a substitution record from a face name and a device-font number. The name is cut at 32
// characters, and value-initialisation zeroes the rest. A 32-character name fills all 64 bytes and
// leaves no terminator, as the "a full-length name" row relies on.
FONTSUBSTITUTION Record(const std::u16string& face, DWORD deviceFont) {
  FONTSUBSTITUTION record{};
  std::memcpy(record.face, face.data(), std::min<size_t>(face.size(), 32) * 2);
  record.deviceFont = deviceFont;
  return record;
}

constexpr USHORT kRegular = FM_SEL_REGULAR;
constexpr USHORT kBold = FM_SEL_BOLD;
constexpr USHORT kItalic = FM_SEL_ITALIC;

class FontSubstitutionTest : public DeviceFontTest {
 protected:
  // Passes the job to FreeJobInfo only when pdev_ exists, then leaves the rest to the base
  // fixture.
  void TearDown() override {
    if (pdev_) FreeJobInfo(pdev_->job);
    DeviceFontTest::TearDown();
  }
  // The whole table goes into one job block of records.size() * sizeof(FONTSUBSTITUTION) bytes, in
  // the order given. The "first of two records wins" row depends on that order.
  void SetTable(const std::vector<FONTSUBSTITUTION>& records) {
    ASSERT_TRUE(StoreJobBlock(Pdev().job, kJobFontSubstitutions, records.data(),
                              static_cast<DWORD>(records.size() * sizeof(FONTSUBSTITUTION))));
  }
  // Every call resets the one trueType_ member and points the result at it. A later call therefore
  // overwrites the FONTOBJ behind an earlier result. The metrics object must also outlive the
  // returned font, because the font points into its storage.
  REALIZEDFONT TrueType(const TrueTypeMetrics& metrics, XFORMOBJ* xform = nullptr, FLONG simulations = 0) {
    trueType_ = FONTOBJ{};
    trueType_.flFontType = FO_TYPE_TRUETYPE | simulations;
    return REALIZEDFONT{&trueType_, metrics.Get(), xform};
  }
  FONTOBJ trueType_{};
};

// For ANSI fonts the family name is matched against the table. A bold or italic selection then
// moves to the styled entry of the same typeface, as in u"Times New" becoming u"Times New Bold".
TEST_F(FontSubstitutionTest, TheTableNamesTheSubstitute) {
  const DWORD timesNew = Entry(u"Times New");
  const DWORD arial = Entry(u"Arial");
  // This is the longest name Record keeps, so it is stored without a terminator.
  const std::u16string longName(32, u'W');  // fills the record: no terminator
  struct Case {
    const char* what;
    std::vector<FONTSUBSTITUTION> table;
    std::u16string family;
    USHORT selection;
    FLONG stringFlags;
    SubstitutionResult result;
    const char16_t* face;  // the substitute
  };
  const Case cases[] = {
      {"regular", {Record(u"Times New Roman", timesNew)}, u"Times New Roman", kRegular, 0, kSubstituteDeviceFont,
       u"Times New"},
      {"bold italic", {Record(u"Times New Roman", timesNew)}, u"Times New Roman", kBold | kItalic, 0,
       kSubstituteDeviceFont, u"Times New Bold Italic"},
      {"bold", {Record(u"Times New Roman", timesNew)}, u"Times New Roman", kBold, 0, kSubstituteDeviceFont,
       u"Times New Bold"},
      {"italic", {Record(u"Times New Roman", timesNew)}, u"Times New Roman", kItalic, 0, kSubstituteDeviceFont,
       u"Times New Italic"},
      {"an empty record is skipped", {Record(u"Arial", 0xFFFFFFFF), Record(u"Arial", arial)}, u"Arial", kRegular, 0,
       kSubstituteDeviceFont, u"Arial"},
      {"a number outside the directory is skipped", {Record(u"Arial", 500), Record(u"Arial", arial)}, u"Arial",
       kRegular, 0, kSubstituteDeviceFont, u"Arial"},
      {"only a number outside the directory", {Record(u"Arial", 85)}, u"Arial", kRegular, 0, kNoSubstitute, nullptr},
      {"the first of two records wins", {Record(u"Arial", timesNew), Record(u"Arial", arial)}, u"Arial", kRegular, 0,
       kSubstituteDeviceFont, u"Times New"},
      {"names compare with case", {Record(u"arial", arial)}, u"Arial", kRegular, 0, kNoSubstitute, nullptr},
      {"names compare whole", {Record(u"Arial", arial)}, u"Arial Narrow", kRegular, 0, kNoSubstitute, nullptr},
      {"a full-length name", {Record(longName, arial)}, longName, kRegular, 0, kSubstituteDeviceFont, u"Arial"},
      {"glyph-index strings are not substituted", {Record(u"Arial", arial)}, u"Arial", kRegular,
       SO_GLYPHINDEX_TEXTOUT, kNoSubstitute, nullptr},
      {"no table", {}, u"Arial", kRegular, 0, kNoSubstitute, nullptr},
  };
  // Clearing the block on every row keeps one row's table from reaching the next; the "no table"
  // row relies on that.
  for (size_t i = 0; i < std::size(cases); ++i) {
    ClearJobBlock(Pdev().job, kJobFontSubstitutions);
    if (!cases[i].table.empty()) SetTable(cases[i].table);
    // The face name is the family with u" Face" appended, so a match on these ANSI rows can only
    // come from the family name.
    const TrueTypeMetrics metrics(cases[i].family, cases[i].family + u" Face", ANSI_CHARSET, cases[i].selection);
    // A sentinel that shows whether a failing call overwrites index; the failing rows expect it to
    // become -1.
    LONG index = 0xCCCC;
    EXPECT_EQ(FindSubstituteFont(Pdev(), TrueType(metrics), cases[i].stringFlags, index), cases[i].result)
        << "row " << i << ": " << cases[i].what;
    if (!cases[i].face) {
      EXPECT_EQ(index, -1) << "row " << i;
      continue;
    }
    // A found substitute is reported as its directory entry plus one. For example, entry 3 comes
    // back as 4.
    EXPECT_EQ(index, static_cast<LONG>(Entry(cases[i].face)) + 1) << "row " << i << ": " << cases[i].what;
  }
}

TEST_F(FontSubstitutionTest, DoubleByteFacesUseTheirEntryAsItIs) {
  const DWORD helvetica = Entry(u"Helvetica");
  SetTable({Record(u"MS Mincho", helvetica)});
  // The face name is compared for double-byte character sets, and no companion is sought.
  const TrueTypeMetrics mincho(u"Mincho family", u"MS Mincho", SHIFTJIS_CHARSET, kBold);
  LONG index = -1;
  EXPECT_EQ(FindSubstituteFont(Pdev(), TrueType(mincho), 0, index), kSubstituteDeviceFont);
  EXPECT_EQ(index, static_cast<LONG>(helvetica) + 1);

  // A vertical face goes to its entry's companion: the shipped entries have none.
  const TrueTypeMetrics vertical(u"Mincho family", u"@MS Mincho", SHIFTJIS_CHARSET, kRegular);
  EXPECT_EQ(FindSubstituteFont(Pdev(), TrueType(vertical), 0, index), kNoSubstitute);
  EXPECT_EQ(index, -1);
  // Its number is taken without bit 31; a companion index outside the list is none.
  SetTable({Record(u"MS Mincho", 0x80000000 | helvetica)});
  EXPECT_EQ(FindSubstituteFont(Pdev(), TrueType(vertical), 0, index), kNoSubstitute);
}

// A directory of its own: entries with companions and substitution bits that the
// shipped data do not have.
struct ListEntry {
  std::u16string face;
  // Substitution bits such as kWeightNoSubstitute or kWeightSingleByteAsGraphics, stored in the
  // entry's weight-and-pitch field.
  DWORD weightPitch;
  // The index of another entry in the same list; the rows use it as the companion that a vertical
  // face moves to.
  DWORD companion;
};
// Builds a parsable font-list resource. It starts with a header of two DWORDs, the entry count and
// the body size. The body holds one FONTLISTENTRY per entry, followed by the names as terminated
// UTF-16. The body starts pre-sized to the record array, so the first name's offset is
// entries.size() * sizeof(FONTLISTENTRY). Each later name starts right after the previous
// terminator.
FontList MakeList(const std::vector<ListEntry>& entries) {
  std::vector<BYTE> body(entries.size() * sizeof(FONTLISTENTRY));
  for (size_t i = 0; i < entries.size(); ++i) {
    FONTLISTENTRY record{};
    record.nameOffset = body.size();
    record.weightPitch = entries[i].weightPitch;
    record.companion = entries[i].companion;
    record.typeface = 1;
    // Copies four bytes, so the symbol set keeps its terminating zero.
    std::memcpy(record.symbolSet, "19U", 4);
    // Writes through body.data() on every pass, because the name insert on the next line can
    // reallocate the vector.
    std::memcpy(body.data() + i * sizeof record, &record, sizeof record);
    const auto* name = reinterpret_cast<const BYTE*>(entries[i].face.c_str());
    body.insert(body.end(), name, name + (entries[i].face.size() + 1) * 2);
  }
  const DWORD header[2] = {static_cast<DWORD>(entries.size()), static_cast<DWORD>(body.size())};
  std::vector<BYTE> resource(reinterpret_cast<const BYTE*>(header), reinterpret_cast<const BYTE*>(header) + 8);
  resource.insert(resource.end(), body.begin(), body.end());
  FontList list;
  // Parse failure is only recorded with EXPECT, so the test goes on with whatever the list holds.
  EXPECT_TRUE(list.Parse(resource.data(), static_cast<DWORD>(resource.size()), 1252));
  return list;
}

TEST_F(FontSubstitutionTest, CompanionsAndSubstitutionBitsOfTheEntries) {
  // Seven entries, numbered 0 to 6. Entry 0's companion is entry 1. Entry 3 points at entry 4,
  // which is withheld. Entry 6 names itself as its companion. Entry 2 holds 0xFFFFFFFF.
  Pdev().fonts.lists.directory = MakeList({
      {u"Horizontal", 0, 1},
      {u"Vertical", 0, 0},
      {u"Placeholder", 0, 0xFFFFFFFF},
      {u"Withheld companion", 0, 4},
      {u"Withheld", kWeightNoSubstitute, 0},
      {u"Graphics", kWeightSingleByteAsGraphics, 0},
      {u"Self", 0, 6},
  });
  struct Case {
    const char* what;
    std::u16string face;
    DWORD deviceFont;
    SubstitutionResult result;
    LONG index;
  };
  // Expected indexes are entries plus one. "Vertical: its companion" masks 0x80000000 to entry 0,
  // follows that entry's companion to 1 and reports 2. The graphics entry 5 reports 6. Number 7
  // lies just past the seven entries.
  const Case cases[] = {
      {"as it is", u"Mincho", 0, kSubstituteDeviceFont, 1},
      {"vertical: its companion", u"@Mincho", 0x80000000, kSubstituteDeviceFont, 2},
      {"vertical without a companion", u"@Mincho", 1, kNoSubstitute, -1},
      {"vertical, companion 0xFFFFFFFF", u"@Mincho", 2, kNoSubstitute, -1},
      {"vertical, withheld companion", u"@Mincho", 3, kNoSubstitute, -1},
      {"vertical, its own companion", u"@Mincho", 6, kNoSubstitute, -1},
      {"withheld", u"Mincho", 4, kNoSubstitute, -1},
      {"single-byte text as graphics", u"Mincho", 5, kSubstituteForGraphics, 6},
      {"outside the list", u"Mincho", 7, kNoSubstitute, -1},
      {"vertical, outside the list", u"@Mincho", 0x80000007, kNoSubstitute, -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    ClearJobBlock(Pdev().job, kJobFontSubstitutions);
    SetTable({Record(u"Mincho", cases[i].deviceFont)});
    const TrueTypeMetrics metrics(u"Mincho family", cases[i].face, SHIFTJIS_CHARSET, kRegular);
    LONG index = 0xCCCC;
    EXPECT_EQ(FindSubstituteFont(Pdev(), TrueType(metrics), 0, index), cases[i].result)
        << "row " << i << ": " << cases[i].what;
    EXPECT_EQ(index, cases[i].index) << "row " << i << ": " << cases[i].what;
  }
}

// FindStyledVariant returns the directory entry itself, with no plus one, or -1. It stays within
// the face's typeface. When no styled entry exists, it returns the face's own entry, unless the
// font object simulates the missing style, in which case it returns -1.
TEST_F(FontSubstitutionTest, StyledVariantsStayInTheirTypeface) {
  struct Case {
    const char16_t* face;
    USHORT selection;
    FLONG simulations;
    const char16_t* variant;  // nullptr: -1
  };
  const Case cases[] = {
      {u"Times", kBold | kItalic, 0, u"Times Bold Italic"},
      {u"Helvetica", kItalic, 0, u"Helvetica Oblique"},
      {u"Helvetica", kRegular, 0, u"Helvetica"},
      {u"Coronet", kBold, 0, u"Coronet"},  // not the next family's Clarendon Condensed
      {u"Coronet", kBold, FO_SIM_BOLD, nullptr},
      {u"Antique Olive", kBold | kItalic, 0, u"Antique Olive"},  // not Garamond Kursiv Halbfett
      {u"Antique Olive", kBold | kItalic, FO_SIM_ITALIC, nullptr},
      {u"Times Bold Italic", kBold, 0, u"Times Bold Italic"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TrueTypeMetrics metrics(u"Any", u"Any", ANSI_CHARSET, cases[i].selection);
    const LONG variant =
        FindStyledVariant(Pdev(), static_cast<LONG>(Entry(cases[i].face)), TrueType(metrics, nullptr, cases[i].simulations));
    EXPECT_EQ(variant, cases[i].variant ? static_cast<LONG>(Entry(cases[i].variant)) : -1) << "row " << i;
  }
  const TrueTypeMetrics metrics(u"Any", u"Any", ANSI_CHARSET, kBold);
  // Both a negative entry and one beyond the directory give -1.
  EXPECT_EQ(FindStyledVariant(Pdev(), -1, TrueType(metrics)), -1);
  EXPECT_EQ(FindStyledVariant(Pdev(), 85, TrueType(metrics)), -1);
}

// Each FindSecondListFont call also decides which list CurrentFontList returns. A hit with
// dmTTOption 4 leaves the second list current, and a miss returns to the directory. With option 1,
// even the face that hit before gets -1.
TEST_F(FontSubstitutionTest, TheSecondListServesTrueTypeOptionFour) {
  const TrueTypeMetrics dummy(u"Family", u"Dummy", ANSI_CHARSET, kRegular);
  const TrueTypeMetrics arial(u"Arial", u"Arial", ANSI_CHARSET, kRegular);
  Pdev().devmode.dm.dmTTOption = 4;
  EXPECT_EQ(FindSecondListFont(Pdev(), TrueType(dummy)), 1);
  EXPECT_EQ(&CurrentFontList(Pdev()), &Pdev().fonts.lists.secondList);
  EXPECT_EQ(FindSecondListFont(Pdev(), TrueType(arial)), -1);
  EXPECT_EQ(&CurrentFontList(Pdev()), &Pdev().fonts.lists.directory);
  Pdev().devmode.dm.dmTTOption = 1;
  EXPECT_EQ(FindSecondListFont(Pdev(), TrueType(dummy)), -1);
}

TEST_F(FontSubstitutionTest, ASubstitutedTimesNewRomanPrintsInTypeface16901) {
  SetTable({Record(u"Times New Roman", Entry(u"Times New"))});
  // 12 points of a 2048-unit em at 600 dots per inch.
  zk::engine::Transform size(XFORML{100.0f / 2048, 0, 0, 100.0f / 2048, 0, 0});
  // The scale maps 2048 units to 100 dots, and 100 dots at 600 dpi is 12/72 inch. The two rows
  // differ only in the style and stroke-weight values (1s3b against 0s0b in PCL), in both the
  // definition and the selection.
  struct Case {
    USHORT selection;
    const char* commands;
  };
  const Case cases[] = {
      {kRegular, "\x1B%0BSB1;SD1,629,2,1,4,12,5,0,6,0,7,16901;\x1B%0A\x1B(19U\x1B(s1p12v0s0b16901T"},
      {kBold | kItalic, "\x1B%0BSB1;SD1,629,2,1,4,12,5,1,6,3,7,16901;\x1B%0A\x1B(19U\x1B(s1p12v1s3b16901T"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Each row starts with no font selected and an empty output, so the whole selection sequence
    // is written again and compared on its own.
    ForgetFontSelection(Pdev());
    ClearOutput();
    const TrueTypeMetrics metrics(u"Times New Roman", u"Times New Roman", ANSI_CHARSET, cases[i].selection);
    const REALIZEDFONT font = TrueType(metrics, size.Get());
    LONG index = -1;
    // ASSERT stops the row before a failed lookup's -1 can reach SelectDeviceFont as a huge DWORD.
    ASSERT_EQ(FindSubstituteFont(Pdev(), font, 0, index), kSubstituteDeviceFont) << "row " << i;
    // The plus-one index from FindSubstituteFont is passed on unchanged.
    ASSERT_TRUE(SelectDeviceFont(Pdev(), font, static_cast<DWORD>(index), 1252)) << "row " << i;
    EXPECT_EQ(Readable(Output()), Readable(cases[i].commands)) << "row " << i;
  }
}

}  // namespace
}  // namespace zktest
