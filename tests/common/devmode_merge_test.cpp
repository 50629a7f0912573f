// Merging records from outside into the defaults, and the constraints between settings:
// foreign, old, short, oversized and garbage records end valid; the merge and validation
// rules as tables on the shipped models (changed one key or capability at a time where a
// rule needs it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "devmode_defaults.h"
#include "devmode_fields.h"
#include "devmode_merge.h"
#include "model_data.h"
#include "source_lookup.h"
#include "common/support/shipped_machine.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

// Printer name handed to BuildDefaultDevmode for every record these tests build.
constexpr char16_t kPrinter[] = u"Merge printer";
// A merge context with no user paper lists, used where a test needs the merge to fall back on the
// record's own paper size, as UserPapersFromTheListsOrFromTheRecord shows with paper code 400.
constexpr MERGECONTEXT kRendering{nullptr, false};
constexpr LONG kDefault = -999;  // a row that expects the default record's value

// Each test works on a private copy of the first shipped driver's MODELINFO, so a test can change
// one key or capability on model_ and see it in both Defaults and Merge without touching the
// shared model that GetModelView returned.
class DevmodeMergeTest : public testing::Test {
 protected:
  // The order matters: LoadModelData fills stamps_ before the view is fetched, and view_ is copied
  // from shared_ and then repointed so that its info and defaults come from model_. shared_ keeps
  // pointing at the loaded model, which FinisherBitGoesToTheCallersViewOnly builds from directly.
  void SetUp() override {
    if (!zktest::HaveShippedData()) GTEST_SKIP() << "no shipped data in " << ZK_SHIPPED_DATA;
    machine_ = std::make_unique<zktest::ShippedMachine>();
    driver_ = machine_->drivers().front().name;
    LoadModelData(driver_.c_str(), &stamps_, FALSE);
    ASSERT_TRUE(GetModelView(driver_.c_str(), &shared_));
    model_ = std::make_unique<MODELINFO>(*shared_.info);
    view_ = shared_;
    view_.info = model_.get();
    // Without this the defaults would still be read from the shared model, and changes such as
    // model_->ud.Duplex or ud.PrintQuality would not reach the built record.
    view_.defaults = &model_->ud;
  }

  // Builds a fresh default record from view_ on each call, so it reflects whatever the test has
  // changed on model_ up to that point; tests call it again after such changes rather than reusing
  // an older result.
  DRVDEVMODE Defaults() {
    DRVDEVMODE record;
    // Filling with 0xCC instead of zero keeps any byte the builder leaves unwritten from passing
    // as a plausible zero in the checks that follow.
    std::memset(&record, 0xCC, sizeof record);
    EXPECT_TRUE(BuildDefaultDevmode(record, view_, stamps_, kPrinter, driver_.c_str()));
    return record;
  }

  // The defaults merged with `input` on the (possibly changed) model copy.
  DRVDEVMODE Merge(const void* input, size_t bytes, const MERGECONTEXT& context) {
    DRVDEVMODE record = Defaults();
    // The merge gets a copy of view_, so nothing it writes into its view carries over into view_
    // and the next call starts from the same model.
    MODELVIEW view = view_;
    MergeDevmodeInView(record, input, bytes, context, view);
    return record;
  }
  // The usual context, carrying the fixture's user and long paper lists.
  DRVDEVMODE Merge(const void* input, size_t bytes) { return Merge(input, bytes, kUi); }
  // Passes the whole record, public and private parts, at its full size.
  DRVDEVMODE Merge(const DRVDEVMODE& input) { return Merge(&input, sizeof input); }

  // Every numeric field within its rule and every text field terminated.
  void ExpectValid(const DRVDEVMODE& record, const std::string& what) {
    // Validity is checked by applying the merge-pass field rules again to a copy: a field that
    // already keeps its rule comes back unchanged, so any byte difference within a field's offset
    // and size means the merged value broke that rule. Bytes outside the field table are not
    // compared.
    DRVDEVMODE again = record;
    ApplyFieldRules(again, model_->capFlags, RulePass::Merge);
    for (const DEVMODEFIELD& field : DevmodeFields())
      EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(&record) + field.offset,
                            reinterpret_cast<const BYTE*>(&again) + field.offset, field.bytes),
                0)
          << what << ": " << zk::Utf16ToUtf8(field.name) << " breaks its rule";
    // These three are checked directly as well: scale and copies at least 1, and the password
    // field emptied, which TextFieldsEndInsideThemselvesAndSecretsAreDropped checks in full.
    EXPECT_GE(record.dm.dmScale, 1) << what;
    EXPECT_GE(record.dm.dmCopies, 1) << what;
    EXPECT_EQ(record.ValCode_Pass[0], 0) << what;
  }

  // The two paper lists are declared before lists_, and lists_ before kUi, because members are
  // initialised in declaration order and each of these points at the ones above it. Tests add
  // entries to userPapers_ and longPapers_ directly and kUi sees them.
  UserPaperList userPapers_;
  LongPaperList longPapers_;
  USERLISTS lists_{&userPapers_, &longPapers_};
  MERGECONTEXT kUi{&lists_, false};
  std::unique_ptr<zktest::ShippedMachine> machine_;
  std::u16string driver_;
  // Data version stamps from LoadModelData; built records carry them in DataVersion, which
  // ItsOwnDefaultsComeBackUnchanged compares byte for byte.
  DATAVERSION stamps_{};
  MODELVIEW shared_{};
  // The owned copy that tests change; view_ points at it.
  std::unique_ptr<MODELINFO> model_;
  MODELVIEW view_{};
};

// Merging the defaults into themselves must leave the checked fields as they were and keep the
// stamps of the loaded model data.
TEST_F(DevmodeMergeTest, ItsOwnDefaultsComeBackUnchanged) {
  const DRVDEVMODE defaults = Defaults();
  const DRVDEVMODE merged = Merge(defaults);
  EXPECT_EQ(merged.dm.dmPaperSize, defaults.dm.dmPaperSize);
  EXPECT_EQ(merged.dm.dmCopies, defaults.dm.dmCopies);
  EXPECT_EQ(merged.UiQuality, defaults.UiQuality);
  EXPECT_EQ(merged.dm.dmPrintQuality, defaults.dm.dmPrintQuality);
  EXPECT_EQ(merged.dm.dmDefaultSource, defaults.dm.dmDefaultSource);
  EXPECT_EQ(std::memcmp(&merged.DataVersion, &stamps_, sizeof stamps_), 0);
  ExpectValid(merged, "own defaults");
}

// Each row changes only the public part the way an application would, then reads one field by name
// through FindDevmodeField, so private fields such as ZoomPreset and ColorPrint are checked the
// same way. Worked rows: copies 1200 ends at 999, scale 900 at 400, scale -5 at 1 and orientation
// 5 at 1; a value whose dmFields bit is not set, as in "copies not asked", is ignored.
TEST_F(DevmodeMergeTest, PublicFieldsAsTheApplicationAsks) {
  struct Row {
    const char* what;
    void (*ask)(DEVMODEW&);
    const char16_t* field;
    LONG expected;
  };
  const Row rows[] = {
      {"copies 0", [](DEVMODEW& d) { d.dmFields = DM_COPIES; d.dmCopies = 0; }, u"dmCopies", 1},
      {"copies 1200", [](DEVMODEW& d) { d.dmFields = DM_COPIES; d.dmCopies = 1200; }, u"dmCopies", 999},
      {"copies not asked", [](DEVMODEW& d) { d.dmFields = 0; d.dmCopies = 7; }, u"dmCopies", 1},
      {"orientation 2", [](DEVMODEW& d) { d.dmFields = DM_ORIENTATION; d.dmOrientation = 2; }, u"dmOrientation", 2},
      {"orientation 5", [](DEVMODEW& d) { d.dmFields = DM_ORIENTATION; d.dmOrientation = 5; }, u"dmOrientation", 1},
      {"scale 141", [](DEVMODEW& d) { d.dmFields = DM_SCALE; d.dmScale = 141; }, u"ZoomPreset", 1},
      {"scale 150", [](DEVMODEW& d) { d.dmFields = DM_SCALE; d.dmScale = 150; }, u"ZoomPreset", 6},
      {"scale 900", [](DEVMODEW& d) { d.dmFields = DM_SCALE; d.dmScale = 900; }, u"dmScale", 400},
      {"scale -5", [](DEVMODEW& d) { d.dmFields = DM_SCALE; d.dmScale = -5; }, u"dmScale", 1},
      {"scale 0 keeps the record's", [](DEVMODEW& d) { d.dmFields = DM_SCALE; d.dmScale = 0; }, u"dmScale", 100},
      {"TrueType option 9", [](DEVMODEW& d) { d.dmFields = DM_TTOPTION; d.dmTTOption = 9; }, u"dmTTOption", 2},
      {"collate 5", [](DEVMODEW& d) { d.dmFields = DM_COLLATE; d.dmCollate = 5; }, u"dmCollate", 0},
      {"collate 1", [](DEVMODEW& d) { d.dmFields = DM_COLLATE; d.dmCollate = 1; }, u"dmCollate", 1},
      {"vertical resolution", [](DEVMODEW& d) { d.dmFields = DM_YRESOLUTION; d.dmYResolution = 600; },
       u"dmYResolution", 600},
      {"monochrome asked", [](DEVMODEW& d) { d.dmFields = DM_COLOR; d.dmColor = 1; }, u"ColorPrint", 0},
      {"colour 7 ignored", [](DEVMODEW& d) { d.dmFields = DM_COLOR; d.dmColor = 7; }, u"ColorPrint", 1},
      {"duplex 2", [](DEVMODEW& d) { d.dmFields = DM_DUPLEX; d.dmDuplex = 2; }, u"dmDuplex", 2},
      {"duplex 9", [](DEVMODEW& d) { d.dmFields = DM_DUPLEX; d.dmDuplex = 9; }, u"dmDuplex", 1},
      {"unknown paper", [](DEVMODEW& d) { d.dmFields = DM_PAPERSIZE; d.dmPaperSize = 250; }, u"dmPaperSize", kDefault},
      {"user paper code without a list entry", [](DEVMODEW& d) { d.dmFields = DM_PAPERSIZE; d.dmPaperSize = 400; },
       u"dmPaperSize", kDefault},
      {"letter", [](DEVMODEW& d) { d.dmFields = DM_PAPERSIZE; d.dmPaperSize = 1; }, u"dmPaperWidth", 2159},
      {"bits per pixel", [](DEVMODEW& d) { d.dmFields = DM_BITSPERPEL; d.dmBitsPerPel = 24; }, u"dmBitsPerPel", 1},
  };
  // The duplex unit is switched on before the defaults are built so the "duplex 2" row can keep 2;
  // DuplexFollowsTheDuplexUnit shows that without the unit and without DuplexFromApp a requested 2
  // ends at 1.
  model_->ud.Duplex = 1;
  const DRVDEVMODE defaults = Defaults();
  // The row "scale 0 keeps the record's" expects 100, which holds only while the defaults carry a
  // scale of 100.
  ASSERT_EQ(defaults.dm.dmScale, 100);
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE input = defaults;
    // With dmDriverExtra 0 and only sizeof(DEVMODEW) bytes passed, the merge has no private part
    // to read.
    input.dm.dmDriverExtra = 0;  // an application's public part alone
    rows[i].ask(input.dm);
    const DRVDEVMODE merged = Merge(&input, sizeof(DEVMODEW));
    const DEVMODEFIELD* field = FindDevmodeField(rows[i].field);
    ASSERT_NE(field, nullptr) << "row " << i;
    // For kDefault rows the expected value is read through the same field from the defaults, so
    // "unknown paper" code 250 and user code 400 with an empty user list both expect the defaults'
    // dmPaperSize, whatever model is shipped.
    const LONG expected = rows[i].expected == kDefault ? ReadDevmodeField(defaults, *field) : rows[i].expected;
    EXPECT_EQ(ReadDevmodeField(merged, *field), expected) << "row " << i << ": " << rows[i].what;
    ExpectValid(merged, rows[i].what);
  }
}

// The expectation depends on the shipped model: the merge keeps DMBIN_MANUAL if the model offers
// that source, otherwise it becomes 257 if the model has a row for 257, and with neither nothing
// is checked for the first merge.
TEST_F(DevmodeMergeTest, ManualBinBecomesTheMultipurposeTrayWhereThereIsOne) {
  DRVDEVMODE input = Defaults();
  input.dm.dmFields = DM_DEFAULTSOURCE;
  input.dm.dmDefaultSource = DMBIN_MANUAL;
  // Both facts are read from the model copy before merging, since the merge result is judged
  // against them.
  const bool hasTray = FindSourceRow(*model_, 257) >= 0;
  const bool hasManual = IsModelSource(*model_, DMBIN_MANUAL);
  const DRVDEVMODE merged = Merge(input);
  if (hasManual) {
    EXPECT_EQ(merged.dm.dmDefaultSource, DMBIN_MANUAL);
  } else if (hasTray) {
    EXPECT_EQ(merged.dm.dmDefaultSource, 257);
  }
  // A code the model does not know falls back to the code SourceCodeAt returns for index -1; the
  // cast matches the SHORT width of dmDefaultSource.
  input.dm.dmDefaultSource = 999;
  EXPECT_EQ(Merge(input).dm.dmDefaultSource, static_cast<SHORT>(SourceCodeAt(*model_, -1)));
}

// The private part is taken only when the record comes from this driver and model: here multipage
// 5 yields 9 pages laid 3 by 3 and Darkness 20 survives, while a different ModelName or an older
// dmDriverVersion drops the private part and leaves the defaults' values.
TEST_F(DevmodeMergeTest, PrivatePartOnlyFromThisDriverAndModel) {
  DRVDEVMODE input = Defaults();
  input.multipage = 5;
  input.Darkness = 20;
  EXPECT_EQ(Merge(input).NupPages, 9u);
  EXPECT_EQ(Merge(input).NupShort, 3u);
  EXPECT_EQ(Merge(input).NupLong, 3u);
  EXPECT_EQ(Merge(input).Darkness, 20);

  DRVDEVMODE other = input;
  lstrcpynW(other.ModelName, u"Another printer", kDevmodeNameChars);
  EXPECT_EQ(Merge(other).NupPages, 1u);
  EXPECT_EQ(Merge(other).Darkness, Defaults().Darkness);

  DRVDEVMODE older = input;
  // Lower than the 0x500 that GarbageInEveryFieldEndsValid gives records meant to pass as this
  // driver's.
  older.dm.dmDriverVersion = 0x400;
  EXPECT_EQ(Merge(older).Darkness, Defaults().Darkness);
}

// A record whose dmDriverExtra claims 660 bytes is merged from exactly 220 + 660 = 880 bytes: the
// merge copies those 660 private bytes over the defaults' and leaves the rest of the defaults'
// private part, so Darkness comes from the input and ColorDarkness from the defaults.
TEST_F(DevmodeMergeTest, OlderShortPrivatePartReplacesItsFirstBytesOnly) {
  DRVDEVMODE input = Defaults();
  input.dm.dmDriverExtra = 660;
  input.Darkness = 20;            // offset 422: inside the first 660 private bytes
  input.ColorDarkness = 50;       // offset 918: beyond them
  std::vector<BYTE> bytes(220 + 660);
  // Only the first 880 bytes of the full record are copied; the buffer ends there.
  std::memcpy(bytes.data(), &input, bytes.size());
  const DRVDEVMODE merged = Merge(bytes.data(), bytes.size());
  EXPECT_EQ(merged.Darkness, 20);
  EXPECT_EQ(merged.ColorDarkness, Defaults().ColorDarkness);
}

// Inputs sized exactly as they claim (or shorter), so that the sanitizers catch any read
// past their end.
TEST_F(DevmodeMergeTest, NeverReadsOutsideTheInput) {
  const DRVDEVMODE defaults = Defaults();
  struct Row {
    size_t bytes;
    WORD size;
    WORD extra;
  };
  // Each row gives the buffer length passed, then the dmSize and dmDriverExtra the record inside
  // claims. Whatever they claim, the result has this driver's sizes, 220 and 4204, which add up to
  // 4424, the length of the longest rows; {10, 220, 4204} claims far more than it holds and {4424,
  // 60000, 60000} claims more than any record.
  const Row rows[] = {{0, 0, 0},       {1, 0, 0},         {10, 220, 4204}, {100, 220, 4204},
                      {220, 220, 0},   {220, 220, 4204},  {500, 220, 9000}, {4424, 220, 9000},
                      {4424, 60000, 60000}, {156, 156, 0}, {4424, 188, 4204}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto bytes = std::make_unique<BYTE[]>(rows[i].bytes + 1);
    DRVDEVMODE input = defaults;
    input.dm.dmSize = rows[i].size;
    input.dm.dmDriverExtra = rows[i].extra;
    // make_unique zero-fills the array, so bytes past the copied part are zero; rows with 0 or 1
    // bytes carry almost nothing of the record.
    std::memcpy(bytes.get(), &input, std::min(rows[i].bytes, sizeof input));
    const DRVDEVMODE merged = Merge(bytes.get(), rows[i].bytes);
    EXPECT_EQ(merged.dm.dmSize, 220) << "row " << i;
    EXPECT_EQ(merged.dm.dmDriverExtra, 4204) << "row " << i;
    ExpectValid(merged, "row " + std::to_string(i));
  }
  // A null input with a nonzero length still yields a record of this driver's size.
  EXPECT_EQ(Merge(nullptr, 4424).dm.dmSize, 220);
}

// 200 rounds of random bytes from a fixed seed, so a failing round repeats. Even rounds get this
// driver's sizes, versions and model name and so pass as its record; odd rounds stay fully random.
// Every round must end valid, carry this driver's name, set RasterOutput from CAP_RESIDENTFONT
// alone (0 with the flag, 1 without), and be left unchanged by a further ValidateDevmode.
TEST_F(DevmodeMergeTest, GarbageInEveryFieldEndsValid) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 200; ++round) {
    DRVDEVMODE input;
    BYTE* bytes = reinterpret_cast<BYTE*>(&input);
    // Only the low byte of each 32-bit draw is kept.
    for (size_t i = 0; i < sizeof input; ++i) bytes[i] = static_cast<BYTE>(random());
    if (round % 2 == 0) {  // half of them pass as this driver's record
      input.dm.dmSize = 220;
      input.dm.dmDriverExtra = 4204;
      input.dm.dmSpecVersion = 0x401;
      input.dm.dmDriverVersion = 0x500;
      lstrcpynW(input.ModelName, driver_.c_str(), kDevmodeNameChars);
    }
    const DRVDEVMODE merged = Merge(input);
    const std::string what = "round " + std::to_string(round);
    ExpectValid(merged, what);
    // The expected name is the driver name cut to its first 31 UTF-16 units, whatever name the
    // input held.
    EXPECT_EQ(std::u16string(merged.ModelName), driver_.substr(0, 31)) << what;
    EXPECT_EQ(merged.RasterOutput, (model_->capFlags & CAP_RESIDENTFONT) ? 0 : 1) << what;
    // Validation of a merged record changes nothing more.
    DRVDEVMODE again = merged;
    ValidateDevmode(again, view_, &lists_);
    EXPECT_EQ(std::memcmp(&again, &merged, sizeof again), 0) << what;
  }
}

// Each text field is filled to its last element with no terminator: the merge must end HoldJobName
// and JobInfoText1 inside their arrays while keeping their text, shown by HoldJobName still
// starting with 'N', and must clear every unit of ValCode_Pass.
TEST_F(DevmodeMergeTest, TextFieldsEndInsideThemselvesAndSecretsAreDropped) {
  DRVDEVMODE input = Defaults();
  for (WCHAR& c : input.HoldJobName) c = u'N';
  for (WCHAR& c : input.JobInfoText1) c = u'J';
  for (WCHAR& c : input.ValCode_Pass) c = u'P';
  const DRVDEVMODE merged = Merge(input);
  EXPECT_EQ(merged.HoldJobName[std::size(merged.HoldJobName) - 1], 0);
  EXPECT_EQ(merged.HoldJobName[0], u'N');
  EXPECT_EQ(merged.JobInfoText1[std::size(merged.JobInfoText1) - 1], 0);
  for (WCHAR c : merged.ValCode_Pass) ASSERT_EQ(c, 0);
}

// The range is the one for the view's current finisher type. A size in the middle of it is kept as
// given, and a 1 by 1 size is replaced by one that still lies inside the range; a zero expected
// width skips the exact check for that row. Paper code 256 must survive either way, UserWidth must
// follow dmPaperWidth and both size bits must end set in dmFields.
TEST_F(DevmodeMergeTest, UserSizesStayInsideTheRange) {
  const USERSIZERANGE& range = UserSizeRange(*model_, view_.finisherType);
  struct Row {
    SHORT width, length;
    DWORD fields;
    SHORT expectedWidth, expectedLength;
  };
  // Midpoints of the range, e.g. a width range of 100 to 300 gives 200.
  const SHORT inWidth = static_cast<SHORT>((range.minWidthMm + range.maxWidthMm) / 2);
  const SHORT inLength = static_cast<SHORT>((range.minLengthMm + range.maxLengthMm) / 2);
  const Row rows[] = {
      {inWidth, inLength, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, inWidth, inLength},
      {1, 1, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 0},  // outside: the record's own, clamped
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE input = Defaults();
    input.dm.dmFields = rows[i].fields;
    input.dm.dmPaperSize = 256;
    input.dm.dmPaperWidth = rows[i].width;
    input.dm.dmPaperLength = rows[i].length;
    const DRVDEVMODE merged = Merge(input);
    ASSERT_EQ(merged.dm.dmPaperSize, 256) << "row " << i;
    EXPECT_GE(merged.dm.dmPaperWidth, range.minWidthMm) << "row " << i;
    EXPECT_LE(merged.dm.dmPaperWidth, range.maxWidthMm) << "row " << i;
    EXPECT_GE(merged.dm.dmPaperLength, range.minLengthMm) << "row " << i;
    EXPECT_LE(merged.dm.dmPaperLength, range.maxLengthMm) << "row " << i;
    EXPECT_EQ(merged.UserWidth, merged.dm.dmPaperWidth) << "row " << i;
    EXPECT_EQ(merged.dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), DWORD{DM_PAPERWIDTH | DM_PAPERLENGTH}) << "row " << i;
    if (rows[i].expectedWidth) {
      EXPECT_EQ(merged.dm.dmPaperWidth, rows[i].expectedWidth) << "row " << i;
      EXPECT_EQ(merged.dm.dmPaperLength, rows[i].expectedLength) << "row " << i;
    }
  }
}

// Paper code 400 has an entry of 1500 by 2000 in the user list. With kUi the list wins over the
// 1111 by 2222 the record carries; with kRendering there are no lists, so the record's own size is
// kept under the same code.
TEST_F(DevmodeMergeTest, UserPapersFromTheListsOrFromTheRecord) {
  USERPAPER entry{};
  entry.id = 400;
  entry.width = 1500;
  entry.length = 2000;
  userPapers_.entries.push_back(entry);
  DRVDEVMODE input = Defaults();
  input.dm.dmFields = DM_PAPERSIZE;
  input.dm.dmPaperSize = 400;
  input.dm.dmPaperWidth = 1111;
  input.dm.dmPaperLength = 2222;
  const DRVDEVMODE ui = Merge(&input, sizeof input, kUi);
  EXPECT_EQ(ui.dm.dmPaperSize, 400);
  EXPECT_EQ(ui.dm.dmPaperWidth, 1500);
  EXPECT_EQ(ui.dm.dmPaperLength, 2000);
  // The rendering library has no lists: the record's own size stands for the paper.
  const DRVDEVMODE rendering = Merge(&input, sizeof input, kRendering);
  EXPECT_EQ(rendering.dm.dmPaperSize, 400);
  EXPECT_EQ(rendering.dm.dmPaperWidth, 1111);
  EXPECT_EQ(rendering.dm.dmPaperLength, 2222);
}

TEST_F(DevmodeMergeTest, LongUserPaperResetsTheLayout) {
  // A size inside the range with and without the finisher.
  const USERSIZERANGE& free = UserSizeRange(*model_, 0);
  const USERSIZERANGE& finisher = UserSizeRange(*model_, kFinisherInstalled);
  LONGPAPER entry{};
  entry.id = 617;
  // The width is the larger of the two minimum widths and the length the smaller of the two
  // maximum lengths, so the entry fits both ranges; e.g. minimum widths 90 and 100 give 100.
  entry.width = static_cast<WORD>(std::max(free.minWidthMm, finisher.minWidthMm));
  entry.length = static_cast<WORD>(std::min(free.maxLengthMm, finisher.maxLengthMm));
  longPapers_.entries.push_back(entry);
  DRVDEVMODE input = Defaults();
  input.dm.dmFields = DM_PAPERSIZE | DM_SCALE;
  input.dm.dmPaperSize = 617;
  input.multipage = 2;
  input.dm.dmFields |= DM_SCALE;
  input.dm.dmScale = 50;
  // Choosing long paper 617 overrides the layout the input asked for: 2-up becomes 1 page, the
  // scale of 50 becomes 100, and DM_SCALE is cleared from dmFields.
  EXPECT_EQ(Merge(&input, sizeof input, kUi).NupPages, 1u);
  EXPECT_EQ(Merge(&input, sizeof input, kUi).dm.dmScale, 100);
  EXPECT_EQ(Merge(&input, sizeof input, kUi).dm.dmFields & DM_SCALE, 0u);
}

// qualityType holds one entry per step from -4 to -1, -1 meaning that step is not offered, and
// modelQuality is the model's default, in dots per inch or as a step. Traced rows: "step walks
// towards high" asks -3, whose entry is -1, so the merge moves to -4, which is offered, giving
// 1200 and step -4; "step model, walks" asks -2, finds -2 and -3 not offered and lands on -4; an
// ask below -4 falls back to the model's default quality and step.
TEST_F(DevmodeMergeTest, ResolutionWalk) {
  struct Row {
    const char* what;
    SHORT qualityType[4];  // rows for steps -4 .. -1, -1 = not offered
    SHORT modelQuality;    // "UDPrintQuality"
    SHORT asked;
    SHORT expectedQuality;
    SHORT expectedStep;
  };
  const Row rows[] = {
      // Models whose default is in dots per inch.
      {"step offered", {5, 2, 1, 0}, 600, -4, 1200, -4},
      {"step walks towards high", {5, -1, 1, 0}, 600, -3, 1200, -4},
      {"no step up to high", {-1, -1, 1, 0}, 600, -3, 600, -4},
      {"below the steps", {5, 2, 1, 0}, 600, -9, 600, -3},
      {"dots offered", {5, 2, 1, 0}, 600, 1200, 1200, -4},
      {"dots not offered", {5, 2, 1, 0}, 600, 2400, 600, -3},
      {"300 offered by draft", {5, 2, 1, 0}, 600, 300, 300, -1},
      // Models whose default is a step: both fields hold steps.
      {"step model, step offered", {5, 2, 1, 0}, -3, -2, -2, -2},
      {"step model, walks", {5, -1, -1, 0}, -3, -2, -4, -4},
      {"step model, nothing offered", {-1, -1, -1, -1}, -3, -2, -3, -3},
      {"step model, below", {5, 2, 1, 0}, -2, -7, -2, -2},
      {"step model, dots", {5, 2, 1, 0}, -3, 1200, -4, -4},
      {"step model, dots not offered", {5, 2, 1, 0}, -3, 2400, -3, -3},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row writes its own offer table, default quality and UI step into the model copy and
    // clears uiResHighOnly before building the defaults those changes feed into.
    std::copy(std::begin(rows[i].qualityType), std::end(rows[i].qualityType), model_->qualityType);
    model_->ud.PrintQuality = rows[i].modelQuality;
    model_->ud.UiQuality = -3;
    model_->uiResHighOnly = 0;
    DRVDEVMODE input = Defaults();
    input.dm.dmFields = DM_PRINTQUALITY;
    input.dm.dmPrintQuality = rows[i].asked;
    // Only the public part is passed, so the input's private UiQuality cannot steer the result;
    // the closing block merges whole records to test exactly that.
    const DRVDEVMODE merged = Merge(&input, sizeof(DEVMODEW));
    EXPECT_EQ(merged.dm.dmPrintQuality, rows[i].expectedQuality) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(merged.UiQuality, rows[i].expectedStep) << "row " << i << ": " << rows[i].what;
  }
  // High quality only on request: -4 stays only when the input's own step asked for it.
  const SHORT all[] = {5, 2, 1, 0};
  std::copy(std::begin(all), std::end(all), model_->qualityType);
  model_->ud.PrintQuality = -3;
  // With uiResHighOnly set, a dmPrintQuality of -4 alone ends at step -3; only an input whose own
  // UiQuality is -4 keeps -4.
  model_->uiResHighOnly = 1;
  DRVDEVMODE input = Defaults();
  input.dm.dmPrintQuality = -4;
  input.UiQuality = -3;
  EXPECT_EQ(Merge(input).UiQuality, -3);
  input.UiQuality = -4;
  EXPECT_EQ(Merge(input).UiQuality, -4);
}

// With a duplex unit, a requested 3 is kept, 0 becomes 1, and an unrequested value leaves the
// defaults'; without one, a request of 2 counts only when DuplexFromApp is set, and 8 becomes 1.
// The DM_DUPLEX bit ends set exactly when the unit is present, even when the input did not set it.
TEST_F(DevmodeMergeTest, DuplexFollowsTheDuplexUnit) {
  struct Row {
    WORD duplexUnit;
    SHORT fromApp;
    DWORD fields;
    SHORT asked;
    LONG expected;
    bool duplexBit;
  };
  const Row rows[] = {
      {1, 0, DM_DUPLEX, 3, 3, true}, {1, 0, DM_DUPLEX, 0, 1, true}, {1, 0, 0, 3, kDefault, true},
      {0, 0, DM_DUPLEX, 2, 1, false}, {0, 1, DM_DUPLEX, 2, 2, false}, {0, 1, DM_DUPLEX, 8, 1, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Set before Defaults so both the built defaults and the kDefault expectation computed
    // afterwards see the same unit.
    model_->ud.Duplex = rows[i].duplexUnit;
    DRVDEVMODE input = Defaults();
    input.DuplexFromApp = rows[i].fromApp;
    input.dm.dmFields = rows[i].fields;
    input.dm.dmDuplex = rows[i].asked;
    const DRVDEVMODE merged = Merge(input);
    const LONG expected = rows[i].expected == kDefault ? Defaults().dm.dmDuplex : rows[i].expected;
    EXPECT_EQ(merged.dm.dmDuplex, expected) << "row " << i;
    EXPECT_EQ((merged.dm.dmFields & DM_DUPLEX) != 0, rows[i].duplexBit) << "row " << i;
  }
}

// These cases call ValidateDevmode directly, without a merge, each from fresh defaults. Staple
// settings on output 17 without the finisher bit are cleared; with the finisher bit set but no
// punch unit, the bits 0x70000 of FinishFlags and fPunchHole are cleared; and a CoverPrint of 7
// becomes 0, not 1.
TEST_F(DevmodeMergeTest, ConstraintsBetweenSettings) {
  DRVDEVMODE record = Defaults();
  // Output 17 without a finisher: the face-up stacker.
  record.InstalledOptions &= ~0x1;
  record.OutputBin = 17;
  record.FinishFlags = 0x1;
  record.fStaplePos = 2;
  ValidateDevmode(record, view_, &lists_);
  EXPECT_EQ(record.FinishFlags, 0u);
  EXPECT_EQ(record.fStaplePos, 0);
  // The punch selection goes with the punch unit.
  record = Defaults();
  record.InstalledOptions |= 0x1;
  record.fPunchUnit = 0;
  record.FinishFlags = 0x30001;
  record.fPunchHole = 3;
  ValidateDevmode(record, view_, &lists_);
  EXPECT_EQ(record.FinishFlags & 0x70000, 0u);
  EXPECT_EQ(record.fPunchHole, 0);
  // A job held on the hard disk needs one; a scale of 0 becomes 100; a cover flag 0 or 1.
  record = Defaults();
  record.reserved2490 = 1;
  record.wJobType = 2;
  record.dm.dmScale = 0;
  record.CoverPrint = 7;
  ValidateDevmode(record, view_, &lists_);
  EXPECT_EQ(record.wJobType, 0);
  EXPECT_EQ(record.dm.dmScale, 100);
  EXPECT_EQ(record.CoverPrint, 0);
}

TEST_F(DevmodeMergeTest, SourceMustSuitThePaper) {
  // Take away every tray bit but the multipurpose tray's from the paper's mask.
  DRVDEVMODE record = Defaults();
  const int position = FindPaperRow(view_, record.dm.dmPaperSize, nullptr);
  ASSERT_GE(position, 0);
  // view_.papers->rows maps the paper's position in the view to its row in the model's mask table;
  // because view_.info points at model_, the changed mask reaches ValidateDevmode, and asking for
  // 260 then ends on 257.
  model_->paperSourceMasks[view_.papers->rows[position]] &= ~0xF3u;
  model_->paperSourceMasks[view_.papers->rows[position]] |= 0x4;
  record.dm.dmDefaultSource = 260;
  ValidateDevmode(record, view_, &lists_);
  EXPECT_EQ(record.dm.dmDefaultSource, 257);
}

// Both the record and the input name a model that is not shipped: MergeDevmode returns false and
// the record stays byte for byte as it was.
TEST_F(DevmodeMergeTest, UnknownModelCannotBeMerged) {
  DRVDEVMODE record = Defaults();
  lstrcpynW(record.ModelName, u"No such model", kDevmodeNameChars);
  const DRVDEVMODE before = record;
  EXPECT_FALSE(MergeDevmode(record, &before, sizeof before, kUi));
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

// This record is built from shared_, not the copy, after a zero fill. MergeDevmode writes the
// finisher bit from the input's InstalledOptions into the view the caller passes, while the model
// FindModelInfo returns does not gain it; reusing the same view shows the bit is cleared again,
// not merely left unset.
TEST_F(DevmodeMergeTest, FinisherBitGoesToTheCallersViewOnly) {
  DRVDEVMODE record;
  std::memset(&record, 0, sizeof record);
  ASSERT_TRUE(BuildDefaultDevmode(record, shared_, stamps_, kPrinter, driver_.c_str()));
  DRVDEVMODE input = record;
  input.InstalledOptions |= 0x1;
  MODELVIEW view{};
  ASSERT_TRUE(MergeDevmode(record, &input, sizeof input, kUi, &view));
  EXPECT_TRUE(view.finisherType & kFinisherInstalled);
  EXPECT_FALSE(FindModelInfo(driver_.c_str())->finisherType & kFinisherInstalled);
  input.InstalledOptions &= ~0x1;
  ASSERT_TRUE(MergeDevmode(record, &input, sizeof input, kUi, &view));
  EXPECT_FALSE(view.finisherType & kFinisherInstalled);
}

}  // namespace
