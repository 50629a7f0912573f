// Names of size-dependent papers: the user's size goes into the name's two "%d" fields
// in millimetres or inches; nothing else of the name is ever read as a format.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "paper_name.h"

namespace {

// Unit suffixes handed to FormatPaperName; Name passes kIn for any nonzero unit and kMm for unit
// 0.
constexpr char16_t kMm[] = u" mm";
constexpr char16_t kIn[] = u" in";
// Fill value for output buffers, so a slot still holding it shows the function never wrote there.
constexpr WCHAR kPoison = 0xCCCC;

// The view holds pointers into info and common, so the three live in one heap object whose
// addresses stay put for the test.
struct Model {
  MODELINFO info;
  COMMONDATA common;
  MODELVIEW view;
};

// Position 0: a custom-size row named `customName`; position 1: "A4" (the default).
std::unique_ptr<Model> MakeModel(const char16_t* customName) {
  auto model = std::make_unique<Model>();
  std::memset(&model->info, 0, sizeof model->info);
  std::memset(&model->common, 0, sizeof model->common);
  PAPERDEF* rows = model->common.papers;
  rows[0].code = 256;
  rows[0].kind = 1;
  // lstrcpynW cuts the custom name to kPaperNameChars, so long format strings in later tests are
  // cut here too.
  lstrcpynW(rows[0].name, customName, kPaperNameChars);
  rows[1].code = 9;
  lstrcpynW(rows[1].name, u"A4 %d", kPaperNameChars);  // not custom: copied as it is
  model->common.paperRows = 2;
  model->info.paper.rows[0] = 0;
  model->info.paper.rows[1] = 1;
  model->info.paper.count = 2;
  // Position 1 (A4) is where out-of-range positions fall back, as OtherRowsAndPositions checks
  // with position 7.
  model->info.paper.defaultIndex = 1;
  model->view = {&model->info, &model->info.ud, &model->common, &model->info.paper, 0};
  return model;
}

// Returns the text up to the first zero that FormatPaperName writes into a poisoned 128-slot
// buffer, and reports the paper code it answered through `code` when given.
std::u16string Name(const Model& model, int position, LONG width, LONG length, int unit, SHORT* code = nullptr) {
  WCHAR out[128];
  std::fill(std::begin(out), std::end(out), kPoison);
  const SHORT answered = FormatPaperName(model.view, position, width, length, unit, unit ? kIn : kMm, out, 128);
  if (code) *code = answered;
  return out;
}

// For example, 2159 tenths of a millimetre is exactly 8.5 inches and gives 850; negative input
// mirrors positive, so -2100 gives -827.
TEST(PaperNameTest, HundredthsOfAnInch) {
  // To the nearest thousandth, then a half to even: keeps 1820 -> 7.16 with 8.27, 11.69.
  const struct {
    LONG tenthMm;
    LONG hundredths;
  } rows[] = {{1820, 716}, {2100, 827}, {2970, 1169}, {2159, 850}, {2794, 1100}, {0, 0},
              {1, 0},      {13, 5},     {-2100, -827}, {12000, 4724}, {32767, 12900}};
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(TenthMmToHundredthInch(rows[i].tenthMm), rows[i].hundredths) << "row " << i;
}

// The value counts units of the last decimal place, so 716 with two decimals reads 7.16; the sign
// is kept even when the whole part is zero, as -5 gives "-0.5"; the returned length matches the
// text written.
TEST(PaperNameTest, FixedDecimals) {
  const struct {
    LONG value;
    int decimals;
    const char16_t* text;
  } rows[] = {{2100, 1, u"210.0"}, {5, 1, u"0.5"}, {0, 1, u"0.0"}, {716, 2, u"7.16"}, {5, 2, u"0.05"},
              {1169, 2, u"11.69"}, {35433, 3, u"35.433"}, {7, 0, u"7"}, {-5, 1, u"-0.5"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR out[32];
    std::fill(std::begin(out), std::end(out), kPoison);
    const int length = FormatFixed(rows[i].value, rows[i].decimals, out, 32);
    EXPECT_EQ(std::u16string(out), rows[i].text) << "row " << i;
    EXPECT_EQ(length, lstrlenW(rows[i].text)) << "row " << i;
  }
}

// Sizes are in tenths of a millimetre: unit 0 prints millimetres with one decimal, other units
// print inches with two; position 0 always answers code 256.
TEST(PaperNameTest, SizesGoIntoTheName) {
  const auto model = MakeModel(u"Custom %d x %d");
  const struct {
    LONG width, length;
    int unit;
    const char16_t* name;
  } rows[] = {
      {2100, 2970, 0, u"Custom 210.0 x 297.0 mm"},
      {2100, 2970, 1, u"Custom 8.27 x 11.69 in"},
      {2100, 1820, 1, u"Custom 8.27 x 7.16 in"},
      {5, 1820, 0, u"Custom 0.5 x 182.0 mm"},
      {2100, 2970, 2, u"Custom 8.27 x 11.69 in"},  // any unit but 0 is inches
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SHORT code = 0;
    EXPECT_EQ(Name(*model, 0, rows[i].width, rows[i].length, rows[i].unit, &code), rows[i].name) << "row " << i;
    EXPECT_EQ(code, 256) << "row " << i;
  }
}

// Only the first two %d are filled and every other % sequence is copied as text, so in "%%d %d"
// the %d after the first % is taken as a field and %% is not an escape.
TEST(PaperNameTest, NameIsNeverAFormat) {
  const struct {
    const char16_t* format;
    const char16_t* name;
  } rows[] = {
      {u"%s %d x %d", u"%s 210.0 x 297.0 mm"},
      {u"%n%d%n%d%n", u"%n210.0%n297.0%n mm"},
      {u"%d x %d x %d %x", u"210.0 x 297.0 x %d %x mm"},  // a third field stays
      {u"%%d %d", u"%210.0 297.0 mm"},
      {u"Only %d", u"Only 210.0 mm"},
      {u"No fields", u"No fields mm"},
      {u"%", u"% mm"},
      {u"%ls%S%c", u"%ls%S%c mm"},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(Name(*MakeModel(rows[i].format), 0, 2100, 2970, 0), rows[i].name) << "row " << i;
}

TEST(PaperNameTest, OtherRowsAndPositions) {
  const auto model = MakeModel(u"Custom %d x %d");
  SHORT code = 0;
  EXPECT_EQ(Name(*model, 1, 2100, 2970, 0, &code), u"A4 %d");
  EXPECT_EQ(code, 9);
  // Position 7 is past the two-entry list, so the default position's name and code come back.
  EXPECT_EQ(Name(*model, 7, 2100, 2970, 0, &code), u"A4 %d");  // the default position
  EXPECT_EQ(code, 9);
  // With an empty list the buffer gets an empty string and the code is 0.
  model->info.paper.count = 0;
  EXPECT_EQ(Name(*model, 0, 2100, 2970, 0, &code), u"");
  EXPECT_EQ(code, 0);
}

TEST(PaperNameTest, CutToTheBuffer) {
  const auto model = MakeModel(u"Custom %d x %d");
  const std::u16string full = u"Custom 210.0 x 297.0 mm";
  // Size 1 leaves room only for the terminator, the full length cuts the last character, and full
  // length plus one fits the whole name.
  const int sizes[] = {1, 2, 8, static_cast<int>(full.size()), static_cast<int>(full.size()) + 1, 64};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    WCHAR out[80];
    std::fill(std::begin(out), std::end(out), kPoison);
    EXPECT_EQ(FormatPaperName(model->view, 0, 2100, 2970, 0, kMm, out, sizes[i]), 256) << "row " << i;
    const size_t kept = std::min(full.size(), static_cast<size_t>(sizes[i] - 1));
    EXPECT_EQ(std::u16string(out), full.substr(0, kept)) << "row " << i;
    EXPECT_EQ(out[sizes[i]], kPoison) << "row " << i;  // nothing written past the buffer
  }
  // A size of 0 writes nothing yet still answers the row's code.
  WCHAR untouched = kPoison;
  EXPECT_EQ(FormatPaperName(model->view, 0, 2100, 2970, 0, kMm, &untouched, 0), 256);
  EXPECT_EQ(untouched, kPoison);
}

// A normal user paper's fifth field picks inches and its name is cut to 25 characters; a long
// paper has no space before its unit and, in inches, prints the thousandths held in its later
// fields.
TEST(PaperNameTest, UserListTexts) {
  const struct {
    const char16_t* value;
    bool longPaper;
    const char16_t* text;
  } rows[] = {
      {u"Photo,1000,1500,0,0", false, u"Photo 100.0 x 150.0 mm"},
      {u"Half Letter,2100,1820,0,1", false, u"Half Letter 8.27 x 7.16 in"},
      {u"%s%n %d,2100,2970,0,0", false, u"%s%n %d 210.0 x 297.0 mm"},
      {u"A name longer than twenty-five,5,5,0,0", false, u"A name longer than twenty 0.5 x 0.5 mm"},
      {u"Banner,2100,9000,0,0,0,0,1,0,0,0,0,0,0,8268,35433,0,0", true, u"Banner 210.0 x 900.0mm"},
      {u"Banner,2100,9000,0,1,0,0,1,0,0,0,0,0,0,8268,35433,0,0", true, u"Banner 8.268 x 35.433in"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    WCHAR out[64];
    std::fill(std::begin(out), std::end(out), kPoison);
    const int length = rows[i].longPaper ? LongPaperDisplayText(ParseLongPaper(617, rows[i].value), out, 64)
                                         : UserPaperDisplayText(ParseUserPaper(357, rows[i].value), kMm, kIn, out, 64);
    EXPECT_EQ(std::u16string(out), rows[i].text) << "row " << i;
    EXPECT_EQ(length, lstrlenW(rows[i].text)) << "row " << i;
  }
  WCHAR small[8];
  std::fill(std::begin(small), std::end(small), kPoison);
  // Six slots hold "Photo" and its terminator, and a value with only three fields still parses.
  EXPECT_EQ(UserPaperDisplayText(ParseUserPaper(357, u"Photo,1000,1500"), kMm, kIn, small, 6), 5);
  EXPECT_EQ(std::u16string(small), u"Photo");
  EXPECT_EQ(small[6], kPoison);
}

}  // namespace
