// DrvDeviceCapabilities of the user-interface library, asked the way applications ask,
// through DeviceCapabilitiesW, on a machine where `zktm install` put a printer: every
// index with and without an output, lists that agree with their counts, the caller's
// record against the stored one, and the machine's user papers. Also the spooler's job
// questions and the resource probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winddiui.h"
#include "zk/platform.h"

namespace {

// `SetUp` opens this name right after a plain `zktm install`, so every test relies on that install
// creating a printer by this name; `Ask` also uses it as the default printer name.
constexpr char16_t kPrinter[] = u"Valmiro ZKTM C3530";
// `WriteSettings` writes here through the profile API, and `UserPapersFromTheSettingsFile` reads
// `UpdateNo` back from it; the test only works if the installed driver reads this same file.
constexpr char16_t kSettingsFile[] = u"C:\\ProgramData\\Valmiro\\Drv\\ZKTM\\ZKTM.INI";
// Equals the `DC_SIZE` answer plus the `DC_EXTRA` answer checked in the first test (220 + 4204 =
// 4424): the public part and the private part of the record `PrinterRecord` fetches.
constexpr DWORD kRecordBytes = 4424;
// Fill byte of every output buffer. A byte that still holds it after a call was not written, which
// is how the tests find writes past the count and entries left out.
constexpr BYTE kPoison = 0xCC;
// Set as the last error before each `Ask`, so that a later `GetLastError` shows whether the call
// itself set an error.
constexpr DWORD kSentinel = 0xDEADBEEF;
// What `DeviceCapabilitiesW` returns here for an index, printer or platform the driver does not
// answer; the checks treat it as distinct from every count.
constexpr int kUnanswered = -1;
// Every `Reply` buffer has this length even without an output, and the poison checks scan up to
// its end, so the longest list times its entry size must fit inside it.
constexpr size_t kOutputBytes = 16384;

// Fields of the private part the cases change, by offset.
constexpr size_t kUserWidth = 436, kUserLength = 438, kLandDirect = 804, kInstalledOptions = 930,
                 kSourceOption = 934, kDispType = 2394, kMultipage = 244;

// List answers are packed arrays. Paper names are 128 bytes each and bin names 48, so the name of
// entry k starts at k times that size, e.g. paper entry 3 at byte 384.
constexpr size_t kPaperNameBytes = 64 * sizeof(WCHAR);
constexpr size_t kBinNameBytes = 24 * sizeof(WCHAR);

// Puts `--root` first so each command acts on this fixture's scratch machine.
zktest::ProgramResult Zktm(const zktest::ScratchRoot& root, std::vector<std::string> args) {
  args.insert(args.begin(), {"--root", root.path()});
  return zktest::RunProgram(ZKTM_BINARY, args);
}

// Copies the value's raw bytes to `offset` with no bounds check, so `offset + sizeof(T)` must lie
// within `record`. `memcpy` allows fields at unaligned offsets of the private part.
template <typename T>
void Put(std::vector<BYTE>& record, size_t offset, T value) {
  std::memcpy(record.data() + offset, &value, sizeof value);
}

// Reads a `T` from any byte offset through `memcpy`, so unaligned list entries and record fields
// read correctly. It has the same bounds precondition as `Put`.
template <typename T>
T At(const std::vector<BYTE>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Stops at the first zero unit or after `chars` units. A name that fills all 64 units without a
// terminator comes back whole, and bytes 'A',0,'4',0,0,0 give u"A4".
std::u16string TextAt(const std::vector<BYTE>& bytes, size_t offset, size_t chars) {
  std::u16string text;
  for (size_t i = 0; i < chars; ++i) {
    const char16_t c = At<char16_t>(bytes, offset + i * sizeof(char16_t));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// One call with a poisoned output (or none); the last error preset to the sentinel.
struct Reply {
  // The count or value the call returned, or `kUnanswered`.
  int result;
  // Always `kOutputBytes` long, even when the call got no pointer, so the checks can index it the
  // same way in both cases.
  std::vector<BYTE> output;
};

// `root_` is a member, so each test gets its own scratch machine. Locale, OS-version and
// settings-file changes made in one test therefore never reach the next.
class DeviceCapabilitiesTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto installed = Zktm(root_, {"install"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    // Loads the UI library from the driver directory that `install` filled. `Export` looks up
    // entry points in this handle, and `EachShippedModel` unloads it before installing again.
    library_ = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UI.DLL");
    ASSERT_NE(library_, nullptr);
    // This handle serves `DocumentPropertiesW`, `SetPrinterW` and the job queries. `Ask` does not
    // use it: it goes by name, as applications do.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer_, nullptr));
  }
  void TearDown() override {
    // Both releases are guarded because an `ASSERT` in `SetUp` may stop before the handle or the
    // library was obtained.
    if (printer_) ClosePrinter(printer_);
    if (library_) FreeLibrary(library_);
  }

  // Casts through a plain function-pointer type to reach the wanted signature. A missing export
  // gives null, which every caller asserts against before calling.
  template <typename Function>
  Function Export(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library_, name)));
  }

  static Reply Ask(WORD capability, bool withOutput, const std::vector<BYTE>* devmode = nullptr,
                   const char16_t* printer = kPrinter) {
    // A fresh poisoned buffer on each call keeps one call's writes apart from another's.
    Reply reply{0, std::vector<BYTE>(kOutputBytes, kPoison)};
    SetLastError(kSentinel);
    // A null output is the count-only form. A null record makes the driver answer from the
    // printer's stored record instead of a caller's.
    reply.result = DeviceCapabilitiesW(printer, nullptr, capability,
                                       withOutput ? reinterpret_cast<LPWSTR>(reply.output.data()) : nullptr,
                                       devmode ? reinterpret_cast<const DEVMODEW*>(devmode->data()) : nullptr);
    return reply;
  }

  // The printer's record as an application gets it: 4424 bytes.
  std::vector<BYTE> PrinterRecord() {
    // Sized for the whole public and private record, since `DM_OUT_BUFFER` fills the full record.
    // The `EXPECT` compares against `IDOK` (1).
    std::vector<BYTE> record(kRecordBytes, kPoison);
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinter),
                                  reinterpret_cast<DEVMODEW*>(record.data()), nullptr, DM_OUT_BUFFER),
              1);
    // Returned even when the `EXPECT` failed, so later reads see poison instead of stopping the
    // test.
    return record;
  }

  // Index `position` of a list answer, as the paper ids list it.
  static std::vector<WORD> Ids(const Reply& reply) {
    std::vector<WORD> ids;
    for (int i = 0; i < reply.result; ++i) ids.push_back(At<WORD>(reply.output, i * sizeof(WORD)));
    return ids;
  }

  static void WriteSettings(const char16_t* section, const char16_t* key, const char16_t* value) {
    // An `ASSERT` inside a void helper ends only this helper, not the calling test; the test goes
    // on after a failed write.
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, kSettingsFile));
  }

  zktest::ScratchRoot root_;
  HMODULE library_ = nullptr;
  HANDLE printer_ = nullptr;
};

// Lists answer their count with or without an output and write exactly that many
// entries; values answer the same with or without one and write nothing.
TEST_F(DeviceCapabilitiesTest, EveryIndexWithAndWithoutAnOutput) {
  // Taken from the live record, so `DC_FIELDS` must agree with the fields the driver itself
  // reports.
  const DWORD fields = reinterpret_cast<const DEVMODEW*>(PrinterRecord().data())->dmFields;
  // Chosen apart from `kUnanswered` (-1) and from any count a list can return.
  constexpr int kList = -2;  // a count, not a fixed value
  struct Row {
    WORD index;
    int value;           // kList for lists
    size_t entryBytes;   // bytes written per counted entry; 0 for values
  };
  // `DC_ENUMRESOLUTIONS` has both a fixed count and an entry size: exactly two x,y pairs must be
  // written and nothing after them.
  const Row rows[] = {
      {DC_FIELDS, static_cast<int>(fields), 0},
      {DC_PAPERS, kList, sizeof(WORD)},
      {DC_PAPERSIZE, kList, 2 * sizeof(LONG)},
      {DC_MINEXTENT, MAKELONG(1000, 1480), 0},
      {DC_MAXEXTENT, MAKELONG(2970, 12000), 0},
      {DC_BINS, kList, sizeof(WORD)},
      {DC_DUPLEX, 1, 0},
      {DC_SIZE, 220, 0},
      {DC_EXTRA, 4204, 0},
      {DC_VERSION, 0x401, 0},
      {DC_DRIVER, 0x500, 0},
      {DC_BINNAMES, kList, kBinNameBytes},
      {DC_ENUMRESOLUTIONS, 2, 2 * sizeof(LONG)},
      {DC_TRUETYPE, DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE, 0},
      {DC_PAPERNAMES, kList, kPaperNameBytes},
      {DC_ORIENTATION, 90, 0},
      {DC_COPIES, 999, 0},
      {DC_EMF_COMPLIANT, 1, 0},
      {DC_COLLATE, 1, 0},
      {DC_PRINTRATE, 35, 0},
      {DC_PRINTRATEUNIT, PRINTRATEUNIT_PPM, 0},
      {DC_MEDIAREADY, 1, kPaperNameBytes},
      {DC_STAPLE, 1, 0},
      {DC_PRINTRATEPPM, 35, 0},
      {DC_COLORDEVICE, 1, 0},
      {DC_NUP, 0, 0},
      {DC_BINADJUST, kUnanswered, 0},
      {DC_MEDIATYPES, kUnanswered, 0},
      {0, kUnanswered, 0},
      {1000, kUnanswered, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const Reply count = Ask(row.index, false);
    const Reply filled = Ask(row.index, true);
    // The count-only call and the filled call must return the same number, since applications size
    // their buffer from the first.
    EXPECT_EQ(filled.result, count.result) << "row " << i;
    if (row.value != kList) {
      EXPECT_EQ(count.result, row.value) << "row " << i;
    } else {
      EXPECT_GT(count.result, 0) << "row " << i;
    }
    // `std::max` keeps an unanswered -1 from turning into a huge `size_t`, so an unanswered index
    // must leave the whole buffer poisoned. For example, 20 paper names give 20 × 128 = 2560
    // written bytes, and bytes 2560 onward must stay poison.
    const size_t written = row.entryBytes * static_cast<size_t>(std::max(filled.result, 0));
    // `ASSERT` stops at the first stray byte rather than failing once for each of thousands of
    // bytes.
    for (size_t b = written; b < kOutputBytes; ++b)
      ASSERT_EQ(filled.output[b], kPoison) << "row " << i << ": written past the count at byte " << b;
    // Only the first byte of each entry is checked. An entry that is written but starts with the
    // poison value would be reported here.
    for (size_t b = 0; b < written; b += row.entryBytes)
      EXPECT_NE(filled.output[b], kPoison) << "row " << i << ": entry at byte " << b << " not written";
  }

  // Without an output nothing is written; the file dependencies answer an empty list.
  const Reply dependencies = Ask(DC_FILEDEPENDENCIES, true);
  // Zero entries, yet one zero wide character is written: bytes 0 and 1 hold the terminator and
  // byte 2 is still poison.
  EXPECT_EQ(dependencies.result, 0);
  EXPECT_EQ(At<WCHAR>(dependencies.output, 0), 0);
  EXPECT_EQ(dependencies.output[2], kPoison);
}

TEST_F(DeviceCapabilitiesTest, ListValuesOfTheInstalledModel) {
  // This list is the US-locale default of a fresh install, which the later tests change per row.
  const std::vector<WORD> papers = Ids(Ask(DC_PAPERS, true));
  ASSERT_FALSE(papers.empty());
  // The inch list of a US locale: Letter first; the custom envelope size never; with the
  // finisher installed, no paper that only reaches the face-up stacker.
  EXPECT_EQ(papers.front(), DMPAPER_LETTER);
  for (WORD id : {264, DMPAPER_ENV_10, 278}) {
    EXPECT_EQ(std::count(papers.begin(), papers.end(), id), 0) << id;
  }
  EXPECT_EQ(std::count(papers.begin(), papers.end(), DMPAPER_A4), 1);

  const Reply sizes = Ask(DC_PAPERSIZE, true);
  const Reply names = Ask(DC_PAPERNAMES, true);
  // A4's position indexes the parallel lists. Sizes are two LONGs in tenths of a millimetre (8
  // bytes per entry), and names are 128 bytes per entry.
  const size_t a4 = static_cast<size_t>(std::find(papers.begin(), papers.end(), DMPAPER_A4) - papers.begin());
  EXPECT_EQ(At<LONG>(sizes.output, a4 * 8), 2100);
  EXPECT_EQ(At<LONG>(sizes.output, a4 * 8 + 4), 2970);
  EXPECT_EQ(TextAt(names.output, a4 * kPaperNameBytes, 64), u"A4");

  // Automatic selection first; two optional trays installed by default.
  const std::vector<WORD> bins = Ids(Ask(DC_BINS, true));
  ASSERT_FALSE(bins.empty());
  EXPECT_EQ(bins.front(), DMBIN_AUTO);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), 259), 1);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), 260), 1);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), 261), 0);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), 262), 0);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), 512), 1);  // paper types follow

  const Reply resolutions = Ask(DC_ENUMRESOLUTIONS, true);
  ASSERT_EQ(resolutions.result, 2);
  const LONG expected[] = {300, 300, 600, 600};
  // Resolutions come as x,y pairs: 300 × 300 first, then 600 × 600.
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(At<LONG>(resolutions.output, i * 4), expected[i]) << i;

  // One ready paper, written at byte 0 of the output.
  EXPECT_EQ(TextAt(Ask(DC_MEDIAREADY, true).output, 0, 64), u"Letter");
}

// Each shipped model, installed as a printer of its own: the model's figures, and every
// list index answering the same count with and without an output.
TEST_F(DeviceCapabilitiesTest, EachShippedModel) {
  struct Row {
    const char* model;
    int pagesPerMinute;
    int trueType;
    std::vector<LONG> dpis;
  };
  constexpr int kWithDeviceFonts = DCTT_BITMAP | DCTT_DOWNLOAD | DCTT_SUBDEV | DCTT_DOWNLOAD_OUTLINE;
  const Row rows[] = {
      {"Valmiro ZKTM C3530", 35, kWithDeviceFonts, {300, 600}},
      {"Valmiro ZKTM C2620", 26, DCTT_BITMAP, {}},  // no high quality step: no resolution listed
      {"Valmiro ZKTM M4540", 45, kWithDeviceFonts, {300, 600, 1200}},
      {"Valmiro ZKTM C3530J", 35, kWithDeviceFonts, {300, 600}},
      {"Valmiro ZKTM C5060", 50, kWithDeviceFonts, {300, 600, 1200}},
      {"Valmiro RNVU C2210", 22, kWithDeviceFonts, {300, 600}},
  };
  // Installing copies the driver files again: nothing may have them loaded meanwhile.
  FreeLibrary(library_);
  // Cleared so `TearDown` does not free the library a second time.
  library_ = nullptr;
  // All models are installed first and queried afterwards, so no install runs between two queries.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto installed =
        Zktm(root_, {"install", "--model", rows[i].model, "--printer", "Model printer " + std::to_string(i)});
    ASSERT_EQ(installed.exitCode, 0) << "row " << i << ": " << installed.err;
  }
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Printers are asked by name alone; `printer_` still refers to the first printer.
    const std::u16string printer = zk::Utf8ToUtf16("Model printer " + std::to_string(i));
    EXPECT_EQ(Ask(DC_PRINTRATEPPM, false, nullptr, printer.c_str()).result, rows[i].pagesPerMinute) << "row " << i;
    EXPECT_EQ(Ask(DC_TRUETYPE, false, nullptr, printer.c_str()).result, rows[i].trueType) << "row " << i;
    const Reply resolutions = Ask(DC_ENUMRESOLUTIONS, true, nullptr, printer.c_str());
    ASSERT_EQ(resolutions.result, static_cast<int>(rows[i].dpis.size())) << "row " << i;
    for (size_t r = 0; r < rows[i].dpis.size(); ++r) {
      // Each resolution entry is an x,y pair with equal values, at 8 bytes per entry.
      EXPECT_EQ(At<LONG>(resolutions.output, r * 8), rows[i].dpis[r]) << "row " << i;
      EXPECT_EQ(At<LONG>(resolutions.output, r * 8 + 4), rows[i].dpis[r]) << "row " << i;
    }
    for (WORD index : {DC_PAPERS, DC_PAPERSIZE, DC_PAPERNAMES, DC_BINS, DC_BINNAMES, DC_ENUMRESOLUTIONS}) {
      const int count = Ask(index, false, nullptr, printer.c_str()).result;
      EXPECT_EQ(Ask(index, true, nullptr, printer.c_str()).result, count) << "row " << i << " index " << index;
      // `DC_ENUMRESOLUTIONS` may legitimately be 0, as for the C2620 row, so only the other lists
      // must be non-empty.
      if (index != DC_ENUMRESOLUTIONS) {
        EXPECT_GT(count, 0) << "row " << i << " index " << index;
      }
    }
  }
}

// Inch countries get the model's inch list and Letter as the paper ready; the others the
// metric list and A4.
TEST_F(DeviceCapabilitiesTest, PaperListAndReadyPaperFollowTheLocale) {
  struct Row {
    const char* lcid;
    WORD firstPaper;
    const char16_t* ready;
  };
  const Row rows[] = {{"1033", DMPAPER_LETTER, u"Letter"}, {"1031", DMPAPER_A3, u"A4"}, {"4105", DMPAPER_LETTER, u"Letter"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Takes effect on this scratch machine for the next `Ask` without a reinstall. The rows run in
    // order, each on the locale the previous row left.
    ASSERT_TRUE(zk::SetMachineSetting("lcid", rows[i].lcid)) << "row " << i;
    const std::vector<WORD> papers = Ids(Ask(DC_PAPERS, true));
    ASSERT_FALSE(papers.empty()) << "row " << i;
    EXPECT_EQ(papers.front(), rows[i].firstPaper) << "row " << i;
    const Reply ready = Ask(DC_MEDIAREADY, true);
    EXPECT_EQ(ready.result, 1) << "row " << i;
    EXPECT_EQ(TextAt(ready.output, 0, 64), rows[i].ready) << "row " << i;
    // Exactly one name is written; everything after its 128 bytes stays poison.
    for (size_t b = kPaperNameBytes; b < kOutputBytes; ++b) ASSERT_EQ(ready.output[b], kPoison) << "row " << i;
  }
}

// The caller's record decides; without one, the stored record (made with the current
// model data) does.
TEST_F(DeviceCapabilitiesTest, CallersRecordAndStoredRecord) {
  const std::vector<BYTE> base = PrinterRecord();
  struct Row {
    const char* what;
    size_t offset;
    WORD value;
    WORD index;
    int expected;
  };
  // Negative `expected` values are not answers but codes the switch resolves against the defaults
  // measured before the loop.
  const Row rows[] = {
      {"landscape turned right", kLandDirect, 0, DC_ORIENTATION, 270},
      {"no duplex unit", kInstalledOptions, 0x1, DC_DUPLEX, 0},
      {"no finisher", kInstalledOptions, 0x8, DC_STAPLE, 0},
      {"no finisher: free-size range", kInstalledOptions, 0x8, DC_MINEXTENT, -3},
      {"four trays (the model has no feeder)", kSourceOption, 0x104, DC_BINS, -4},
      {"no optional tray", kSourceOption, 0, DC_BINS, -5},
  };
  // Measured from the stored record before any row changes it. The relative rows compare against
  // these values.
  const int countDefault = Ask(DC_BINS, false).result;
  const int extentDefault = Ask(DC_MINEXTENT, false).result;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    std::vector<BYTE> record = base;
    // Each row changes one word on a fresh copy of `base`, so rows do not add up.
    Put<WORD>(record, row.offset, row.value);
    const int asked = Ask(row.index, false, &record).result;
    // The same record stored as the user's own.
    PRINTER_INFO_9W stored{reinterpret_cast<DEVMODEW*>(record.data())};
    // Level 9 stores the record as the user's own. The next `Ask` passes no record, so it must
    // read this stored one.
    ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&stored), 0)) << "row " << i;
    const int fromStore = Ask(row.index, false).result;
    PRINTER_INFO_9W none{nullptr};
    // Clearing the user record with null restores the default, so the next row and the later
    // measurements start from it.
    ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&none), 0)) << "row " << i;
    EXPECT_EQ(fromStore, asked) << "row " << i << ": " << row.what;
    switch (row.expected) {
      case -3: EXPECT_NE(asked, extentDefault) << "row " << i << ": " << row.what; break;
      // A relative check: if the default bin list had 8 entries, this row expects 10.
      case -4: EXPECT_EQ(asked, countDefault + 2) << "row " << i << ": " << row.what; break;
      case -5: EXPECT_EQ(asked, countDefault - 2) << "row " << i << ": " << row.what; break;
      default: EXPECT_EQ(asked, row.expected) << "row " << i << ": " << row.what;
    }
  }
  // A caller's record wins over the stored one.
  std::vector<BYTE> turned = base;
  Put<WORD>(turned, kLandDirect, 0);
  // The stored record now turns landscape to 270, while the caller's unchanged copy of `base`
  // still answers 90.
  PRINTER_INFO_9W stored{reinterpret_cast<DEVMODEW*>(turned.data())};
  ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<LPBYTE>(&stored), 0));
  std::vector<BYTE> asked = base;
  EXPECT_EQ(Ask(DC_ORIENTATION, false, &asked).result, 90);
  EXPECT_EQ(Ask(DC_ORIENTATION, false).result, 270);
}

// User sizes are named with the record's size in its units.
TEST_F(DeviceCapabilitiesTest, PaperNamesInMillimetresAndInches) {
  struct Row {
    SHORT dispType;
    SHORT width, length;
    const char16_t* name;
  };
  const Row rows[] = {
      {0, 2100, 2970, u"Custom Size 210.0 x 297.0mm"},
      {1, 2100, 2970, u"Custom Size 8.27 x 11.69in"},
      {0, 1000, 1480, u"Custom Size 100.0 x 148.0mm"},
      {1, 1820, 1820, u"Custom Size 7.16 x 7.16in"},
  };
  const std::vector<BYTE> base = PrinterRecord();
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<BYTE> record = base;
    // `dispType` picks millimetres (0) or inches (1) for the name. Width and length stay in tenths
    // of a millimetre, so 2100 is shown as "210.0" in millimetres.
    Put<SHORT>(record, kDispType, rows[i].dispType);
    Put<SHORT>(record, kUserWidth, rows[i].width);
    Put<SHORT>(record, kUserLength, rows[i].length);
    // The user-size entry is found in the list built from the caller's record, and its position
    // then indexes the names and sizes from the same record.
    const std::vector<WORD> papers = Ids(Ask(DC_PAPERS, true, &record));
    const auto custom = std::find(papers.begin(), papers.end(), DMPAPER_USER);
    ASSERT_NE(custom, papers.end()) << "row " << i;
    const size_t at = static_cast<size_t>(custom - papers.begin());
    EXPECT_EQ(TextAt(Ask(DC_PAPERNAMES, true, &record).output, at * kPaperNameBytes, 64), rows[i].name)
        << "row " << i;
    const Reply sizes = Ask(DC_PAPERSIZE, true, &record);
    // The sizes list reports the record's own width and length unchanged, whatever unit the name
    // uses.
    EXPECT_EQ(At<LONG>(sizes.output, at * 8), rows[i].width) << "row " << i;
    EXPECT_EQ(At<LONG>(sizes.output, at * 8 + 4), rows[i].length) << "row " << i;
  }
}

// The machine's user papers follow the model's, once ZKTM.INI says they changed: the
// lists written here replace the preset ones the installation put there.
TEST_F(DeviceCapabilitiesTest, UserPapersFromTheSettingsFile) {
  const std::vector<WORD> before = Ids(Ask(DC_PAPERS, true));
  // Entries before the first id of 357 or more count as the model's own. The test expects the ids
  // added below to come after them.
  const size_t modelPapers = static_cast<size_t>(
      std::find_if(before.begin(), before.end(), [](WORD id) { return id >= 357; }) - before.begin());
  WriteSettings(u"UserDefPaper", u"numDefine", u"2");
  WriteSettings(u"UserDefPaper", u"PaperEntry", u"357,358,");
  WriteSettings(u"UserDefPaper", u"Paper357", u"Photo,1500,2000,0,0");
  WriteSettings(u"UserDefPaper", u"Paper358", u"Tiny,500,500,0,0");  // outside the user-size range
  WriteSettings(u"UserDefLong", u"numDefine", u"1");
  WriteSettings(u"UserDefLong", u"PaperEntry", u"617,");
  WriteSettings(u"UserDefLong", u"Paper617", u"Banner,2100,4000,3,0,2,1,1,-50000,45000,20,-7,8,9,8268,15748,1,2");
  // Writing the lists alone changes nothing; the driver must keep its earlier list until
  // `UpdateNo` moves.
  EXPECT_EQ(Ids(Ask(DC_PAPERS, true)), before) << "unchanged until UpdateNo moves";
  for (const char16_t* section : {u"UserDefPaper", u"UserDefLong"}) {
    // Reads the current number, 0 when absent, and writes one more, so each section is seen as
    // changed.
    const UINT updateNo = GetPrivateProfileIntW(section, u"UpdateNo", 0, kSettingsFile);
    WriteSettings(section, u"UpdateNo", zk::Utf8ToUtf16(std::to_string(updateNo + 1)).c_str());
  }

  const Reply count = Ask(DC_PAPERS, false);
  const std::vector<WORD> papers = Ids(Ask(DC_PAPERS, true));
  // Two added: 357 and 617. The 358 entry is not listed, as the row comment above it says.
  ASSERT_EQ(papers.size(), modelPapers + 2);
  ASSERT_EQ(count.result, static_cast<int>(papers.size()));
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(modelPapers), papers.begin()));
  EXPECT_EQ(papers[modelPapers], 357);
  EXPECT_EQ(papers[modelPapers + 1], 617);
  const Reply names = Ask(DC_PAPERNAMES, true);
  // 1500 × 2000 tenths of a millimetre are named "150.0 x 200.0mm", after the name given in the
  // file.
  EXPECT_EQ(TextAt(names.output, modelPapers * kPaperNameBytes, 64), u"Photo 150.0 x 200.0mm");
  EXPECT_EQ(TextAt(names.output, (modelPapers + 1) * kPaperNameBytes, 64), u"Banner 210.0 x 400.0mm");
  // Past the two user names, every byte must still be poison.
  for (size_t b = (modelPapers + 2) * kPaperNameBytes; b < kOutputBytes; ++b)
    ASSERT_EQ(names.output[b], kPoison) << b;
  const Reply sizes = Ask(DC_PAPERSIZE, true);
  EXPECT_EQ(At<LONG>(sizes.output, modelPapers * 8), 1500);
  EXPECT_EQ(At<LONG>(sizes.output, modelPapers * 8 + 4), 2000);
  EXPECT_EQ(At<LONG>(sizes.output, (modelPapers + 1) * 8 + 4), 4000);
}

TEST_F(DeviceCapabilitiesTest, UnknownPrinterAndOldPlatform) {
  const Reply unknown = Ask(DC_PAPERS, true, nullptr, u"No such printer");
  EXPECT_EQ(unknown.result, kUnanswered);
  // The sentinel is replaced, so the spooler set this error for the unknown name.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  EXPECT_EQ(unknown.output[0], kPoison);
  // A null printer name is also unanswered.
  EXPECT_EQ(Ask(DC_PAPERS, false, nullptr, nullptr).result, kUnanswered);

  // The library itself answers 0 for a printer the spooler does not know.
  const auto capabilities = Export<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
  ASSERT_NE(capabilities, nullptr);
  // Called directly, with a null handle, the export answers 0 rather than the -1 that
  // `DeviceCapabilitiesW` returns.
  EXPECT_EQ(capabilities(nullptr, const_cast<LPWSTR>(kPrinter), DC_PAPERS, nullptr, nullptr), 0u);

  // The same index flips with the machine's OS-version setting, without a reinstall. The second
  // setting puts the machine back before the test ends.
  ASSERT_TRUE(zk::SetMachineSetting("os_version", "4.0.1381"));
  EXPECT_EQ(Ask(DC_COLLATE, false).result, kUnanswered);
  ASSERT_TRUE(zk::SetMachineSetting("os_version", "10.0.19045"));
  EXPECT_EQ(Ask(DC_COLLATE, false).result, 1);
}

TEST_F(DeviceCapabilitiesTest, JobAttributesByLevel) {
  const auto query = Export<PFN_DrvQueryJobAttributes>("DrvQueryJobAttributes");
  const auto mayPrint = Export<PFN_DevQueryPrintEx>("DevQueryPrintEx");
  ASSERT_NE(query, nullptr);
  ASSERT_NE(mayPrint, nullptr);
  std::vector<BYTE> record = PrinterRecord();
  Put<DWORD>(record, kMultipage, 2);  // 4 pages a side
  reinterpret_cast<DEVMODEW*>(record.data())->dmCopies = 3;
  const DEVMODEW& asked = *reinterpret_cast<const DEVMODEW*>(record.data());

  struct Row {
    DWORD level;
    bool withPrinter;
    BOOL result;
    size_t bytes;  // the record the level fills
  };
  // Levels 1 to 3 succeed and write exactly their structure. Level 4, level 0 and a null printer
  // fail and write nothing (0 bytes), so the whole buffer must stay poison.
  const Row rows[] = {
      {1, true, TRUE, sizeof(ATTRIBUTE_INFO_1)}, {2, true, TRUE, sizeof(ATTRIBUTE_INFO_2)},
      {3, true, TRUE, sizeof(ATTRIBUTE_INFO_3)}, {4, true, FALSE, 0},
      {0, true, FALSE, 0},                       {3, false, FALSE, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<BYTE> out(64, kPoison);
    SetLastError(kSentinel);
    EXPECT_EQ(query(rows[i].withPrinter ? printer_ : nullptr, const_cast<DEVMODEW*>(&asked), rows[i].level, out.data()),
              rows[i].result)
        << "row " << i;
    // Bytes past the structure of the level must stay poison, which also checks that a lower level
    // does not fill the later fields.
    for (size_t b = rows[i].bytes; b < out.size(); ++b) ASSERT_EQ(out[b], kPoison) << "row " << i << " byte " << b;
    if (!rows[i].result) continue;
    // Read as the largest structure, but only the fields the level fills are checked: colour
    // optimisation from level 2 up, and resolution at level 3.
    const auto& info = *reinterpret_cast<const ATTRIBUTE_INFO_3*>(out.data());
    // Page-per-side value 2 in the private part comes back as 4 pages per side, for both the job
    // and the driver.
    EXPECT_EQ(info.dwJobNumberOfPagesPerSide, 4u) << "row " << i;
    EXPECT_EQ(info.dwDrvNumberOfPagesPerSide, 4u) << "row " << i;
    EXPECT_EQ(info.dwNupBorderFlags | info.dwJobPageOrderFlags | info.dwDrvPageOrderFlags, 0u) << "row " << i;
    EXPECT_EQ(info.dwJobNumberOfCopies, 3u) << "row " << i;
    // The driver's copy limit matches the `DC_COPIES` answer of 999.
    EXPECT_EQ(info.dwDrvNumberOfCopies, 999u) << "row " << i;
    if (rows[i].level >= 2) {
      EXPECT_EQ(info.dwColorOptimization, 0u) << "row " << i;
    }
    if (rows[i].level == 3) {
      EXPECT_EQ(info.dmPrintQuality, asked.dmPrintQuality) << "row " << i;
      EXPECT_EQ(info.dmYResolution, asked.dmYResolution) << "row " << i;
    }
  }
  // A null record fails even with a valid printer.
  EXPECT_FALSE(query(printer_, nullptr, 1, std::vector<BYTE>(64).data()));
  // Level-1 query for the same record and printer; the driver must allow printing it.
  DEVQUERYPRINT_INFO job{sizeof(DEVQUERYPRINT_INFO), 1, printer_, const_cast<DEVMODEW*>(&asked), nullptr, 0, 0};
  EXPECT_TRUE(mayPrint(&job));
}

TEST_F(DeviceCapabilitiesTest, ResourceProbes) {
  using SpoolProbe = BOOL(WINAPI*)(PDWORD);
  using MemoryProbe = BOOL(WINAPI*)(PDWORD, PDWORD);
  const auto spool = Export<SpoolProbe>("GetSpoolDiskFreeMB");
  const auto memory = Export<MemoryProbe>("GetMemoryMB");
  ASSERT_NE(spool, nullptr);
  ASSERT_NE(memory, nullptr);

  ULARGE_INTEGER free{};
  // Reference figure for the volume that holds the spool directory.
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\Windows\\System32\\spool\\PRINTERS", &free, nullptr, nullptr));
  DWORD megabytes = kSentinel;
  ASSERT_TRUE(spool(&megabytes));
  // The same volume, measured a moment apart.
  EXPECT_NEAR(static_cast<double>(megabytes), static_cast<double>(free.QuadPart >> 20), 64.0);
  // A null output pointer makes the probe fail instead of answering.
  EXPECT_FALSE(spool(nullptr));

  DWORD physical = kSentinel, pageFile = kSentinel;
  ASSERT_TRUE(memory(&physical, &pageFile));
  EXPECT_GT(physical, 0u);
  // The page-file figure is expected to be at least the physical memory figure.
  EXPECT_GE(pageFile, physical);
  // Either null pointer fails the memory probe; this row tests the second one.
  EXPECT_FALSE(memory(&physical, nullptr));
}

}  // namespace
