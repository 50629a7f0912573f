// The settings-record entry points of the user-interface library, called the way the
// spooler and applications call them on a machine where `zktm install` put a printer:
// DrvConvertDevMode for each mode, DocumentPropertiesW without a window, and
// `zktm devmode` listing, changing and writing a record.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winddiui.h"
#include "zk/platform.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kPrinter[] = u"Valmiro ZKTM C3530";
// The whole record: a 220-byte public part plus 4204 bytes of private data, 4424 in all.
constexpr LONG kRecordBytes = 4424;
// This is where the stamp words lie. In the driver default the first four are nonzero and the next
// two are zero. Copying these 8 bytes makes two records count as the same model; flipping them
// makes them differ.
constexpr size_t kStampsOffset = 1072;

zktest::ProgramResult Zktm(const zktest::ScratchRoot& root, std::vector<std::string> args) {
  // Every run gets --root first, so zktm works only inside this test's scratch root.
  args.insert(args.begin(), {"--root", root.path()});
  return zktest::RunProgram(ZKTM_BINARY, args);
}

class SettingsRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    // install must succeed before the UI library and the printer it serves can be loaded.
    const auto installed = Zktm(root_, {"install"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    library_ = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UI.DLL");
    ASSERT_NE(library_, nullptr);
    // The cast goes through void (*)(), a generic function pointer type, before reaching
    // PFN_DrvConvertDevMode.
    convert_ = reinterpret_cast<PFN_DrvConvertDevMode>(
        reinterpret_cast<void (*)()>(GetProcAddress(library_, "DrvConvertDevMode")));
    ASSERT_NE(convert_, nullptr);
  }
  void TearDown() override {
    if (library_) FreeLibrary(library_);
  }

  std::vector<BYTE> DriverDefault() {
    std::vector<BYTE> record(kRecordBytes);
    LONG size = kRecordBytes;
    // Uses EXPECT rather than ASSERT, so a failed call still returns the buffer, which is
    // zero-filled apart from anything the call wrote.
    EXPECT_TRUE(convert_(const_cast<LPWSTR>(kPrinter), nullptr, Record(record), &size, CDM_DRIVER_DEFAULT));
    return record;
  }
  // Views the bytes as a DEVMODEW. The vector must hold at least the 220-byte public part.
  static DEVMODEW* Record(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

  zktest::ScratchRoot root_;
  HMODULE library_ = nullptr;
  PFN_DrvConvertDevMode convert_ = nullptr;
};

TEST_F(SettingsRecordTest, DriverDefaultNeedsTheWholeRecord) {
  std::vector<BYTE> out(kRecordBytes, 0xCC);
  // 4000 is less than 4424, so the call must fail, set size to the full length and write nothing;
  // the untouched out[0] confirms that.
  LONG size = 4000;
  // The sentinel shows that the failing call set the error itself.
  SetLastError(0xDEADBEEF);
  EXPECT_FALSE(convert_(const_cast<LPWSTR>(kPrinter), nullptr, Record(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, kRecordBytes);
  EXPECT_EQ(out[0], 0xCC);

  size = kRecordBytes;
  ASSERT_TRUE(convert_(const_cast<LPWSTR>(kPrinter), nullptr, Record(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, kRecordBytes);
  const DEVMODEW& record = *Record(out);
  // 220 + 4204 = 4424, so the public and private sizes add up to kRecordBytes.
  EXPECT_EQ(record.dmSize, 220);
  EXPECT_EQ(record.dmDriverExtra, 4204);
  EXPECT_EQ(record.dmSpecVersion, 0x401);
  EXPECT_EQ(record.dmDriverVersion, 0x500);
  EXPECT_EQ(std::u16string(record.dmDeviceName), kPrinter);
  WORD stamps[6];
  std::memcpy(stamps, out.data() + kStampsOffset, sizeof stamps);
  EXPECT_NE(stamps[0] | stamps[1] | stamps[2] | stamps[3], 0);
  // The default's first four stamp words are not all zero, and the two after them are zero.
  EXPECT_EQ(stamps[4] | stamps[5], 0);

  SetLastError(0xDEADBEEF);
  size = kRecordBytes;
  EXPECT_FALSE(convert_(const_cast<LPWSTR>(u"No such printer"), nullptr, Record(out), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(SettingsRecordTest, ConversionsBetweenShapes) {
  const std::vector<BYTE> ours = DriverDefault();
  struct Row {
    const char* what;
    DWORD mode;
    // Only these three header fields are changed; the rest of the input is the driver default.
    WORD inSize, inExtra, inSpec;  // the input's shape (its bytes are ours)
    WORD outSize, outExtra;        // the output's shape before the call
    // -1 stands for passing a null size pointer.
    LONG sizeArg;
    BOOL result;
    DWORD error;
    LONG sizeAfter;
    // 0xCCCC means the output header is not checked as a converted record. It is then either left
    // alone (name-only success) or not examined (failure).
    WORD outSpecAfter, outSizeAfter;
  };
  const Row rows[] = {
      {"same shape", CDM_CONVERT, 220, 4204, 0x401, 220, 4204, kRecordBytes, TRUE, 0, kRecordBytes, 0x401, 220},
      {"output too small", CDM_CONVERT, 220, 4204, 0x401, 220, 4204, 4000, FALSE, ERROR_INSUFFICIENT_BUFFER,
       kRecordBytes, 0xCCCC, 0xCCCC},
      {"no size", CDM_CONVERT, 220, 4204, 0x401, 220, 4204, -1, FALSE, ERROR_INVALID_PARAMETER, -1, 0xCCCC, 0xCCCC},
      {"old input into ours, different size: name only", CDM_CONVERT, 188, 4204, 0x320, 220, 4204, kRecordBytes, TRUE,
       0, kRecordBytes, 0xCCCC, 0xCCCC},
      {"to the old shape", CDM_CONVERT351, 220, 4204, 0x401, 220, 4204, kRecordBytes, TRUE, 0, 188 + 4204, 0x320, 188},
      {"old shape too small", CDM_CONVERT351, 220, 4204, 0x401, 220, 4204, 4000, FALSE, ERROR_INSUFFICIENT_BUFFER,
       188 + 4204, 0xCCCC, 0xCCCC},
      {"unknown mode", 8, 220, 4204, 0x401, 220, 4204, kRecordBytes, FALSE, ERROR_INVALID_PARAMETER, kRecordBytes,
       0xCCCC, 0xCCCC},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    std::vector<BYTE> in = ours;
    Record(in)->dmSize = row.inSize;
    Record(in)->dmDriverExtra = row.inExtra;
    Record(in)->dmSpecVersion = row.inSpec;
    std::vector<BYTE> out(kRecordBytes, 0xCC);
    Record(out)->dmSize = row.outSize;
    Record(out)->dmDriverExtra = row.outExtra;
    // The output gets the default's stamp words, so it counts as the same model as the input.
    // DifferentModelDataCopiesOnlyTheName shows what happens when they differ.
    std::memcpy(out.data() + kStampsOffset, ours.data() + kStampsOffset, 8);
    const WORD sizeBefore = row.outSize;
    LONG size = row.sizeArg;
    SetLastError(0xDEADBEEF);
    // A negative sizeArg passes null for the size.
    const BOOL result = convert_(const_cast<LPWSTR>(kPrinter), Record(in), Record(out), row.sizeArg < 0 ? nullptr : &size,
                                 row.mode);
    EXPECT_EQ(result, row.result) << "row " << i << ": " << row.what;
    if (!row.result) {
      EXPECT_EQ(GetLastError(), row.error) << "row " << i << ": " << row.what;
    }
    if (row.sizeArg >= 0) {
      EXPECT_EQ(size, row.sizeAfter) << "row " << i << ": " << row.what;
    }
    if (row.outSpecAfter != 0xCCCC) {
      EXPECT_EQ(Record(out)->dmSpecVersion, row.outSpecAfter) << "row " << i << ": " << row.what;
      EXPECT_EQ(Record(out)->dmSize, row.outSizeAfter) << "row " << i << ": " << row.what;
      EXPECT_EQ(Record(out)->dmCopies, Record(in)->dmCopies) << "row " << i << ": " << row.what;
      // The private part follows the output's own public part.
      EXPECT_EQ(std::memcmp(out.data() + Record(out)->dmSize, in.data() + 220, 600), 0) << "row " << i;
    } else if (row.result) {
      EXPECT_EQ(std::u16string(Record(out)->dmDeviceName), kPrinter) << "row " << i << ": " << row.what;
      EXPECT_EQ(Record(out)->dmSize, sizeBefore) << "row " << i << ": " << row.what;
      // Byte 100 lies after the 64-byte device name but within the public part, so an untouched
      // 0xCC shows that the name was all that was copied.
      EXPECT_EQ(out[100], 0xCC) << "row " << i << ": only the device name goes across";
    }
  }
}

TEST_F(SettingsRecordTest, DifferentModelDataCopiesOnlyTheName) {
  std::vector<BYTE> in = DriverDefault();
  std::vector<BYTE> out(kRecordBytes, 0xCC);
  std::memcpy(out.data(), in.data(), 220);
  // Flipping a stamp byte makes the output a different model, even though its public part matches
  // the input.
  out[kStampsOffset] ^= 0xFF;
  LONG size = kRecordBytes;
  EXPECT_TRUE(convert_(const_cast<LPWSTR>(kPrinter), Record(in), Record(out), &size, CDM_CONVERT));
  // Byte 300 is in the private part and stays 0xCC, so only the name was copied.
  EXPECT_EQ(out[300], 0xCC);
}

TEST_F(SettingsRecordTest, DocumentPropertiesWithoutAWindow) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr));
  // With mode 0 and no buffers, the call returns the record size the driver needs.
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPrinter), nullptr, nullptr, 0), kRecordBytes);
  std::vector<BYTE> out(kRecordBytes, 0xCC);
  // DM_OUT_BUFFER with no input returns 1 and the driver default, byte for byte.
  ASSERT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPrinter), Record(out), nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(out, DriverDefault());

  // An application's public part alone, asking for 0 copies and landscape.
  std::vector<BYTE> in(220, 0);
  DEVMODEW& asked = *Record(in);
  asked.dmSize = 220;
  asked.dmSpecVersion = 0x401;
  asked.dmFields = DM_COPIES | DM_ORIENTATION;
  asked.dmCopies = 0;
  asked.dmOrientation = DMORIENT_LANDSCAPE;
  std::vector<BYTE> merged(kRecordBytes, 0xCC);
  ASSERT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPrinter), Record(merged), &asked,
                                DM_IN_BUFFER | DM_OUT_BUFFER),
            1);
  // The requested 0 copies is raised to 1, while the requested orientation is kept.
  EXPECT_EQ(Record(merged)->dmCopies, 1);
  EXPECT_EQ(Record(merged)->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(Record(merged)->dmSize, 220);
  // The output keeps the input's shape, a 220-byte public part with no private data, rather than
  // the driver's 4424 bytes.
  EXPECT_EQ(Record(merged)->dmDriverExtra, 0);  // the application's shape

  SetLastError(0xDEADBEEF);
  // A prompt with no window fails with a negative result and ERROR_NOT_SUPPORTED.
  EXPECT_LT(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPrinter), Record(out), nullptr, DM_IN_PROMPT), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  ClosePrinter(printer);
}

TEST_F(SettingsRecordTest, ZktmDevmodeListsChangesAndWrites) {
  const auto listed = Zktm(root_, {"devmode"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // Each listing line gives the offset, the field name and the value. For example, dmCopies sits
  // at byte 86 of the DEVMODEW public part.
  EXPECT_NE(listed.out.find("    86  dmCopies               1 "), std::string::npos) << listed.out;
  // The PIN and password fields are listed with "(secret)" instead of their values.
  EXPECT_NE(listed.out.find("   940  HoldJobPin             (secret)"), std::string::npos);
  EXPECT_NE(listed.out.find("  2456  ValCode_Pass           (secret)"), std::string::npos);

  const auto changed = Zktm(root_, {"devmode", "--set", "dmCopies=0", "--set", "multipage=5", "--set", "dmScale=150"});
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  // An adjusted value is reported on stderr as asked versus got, yet the run still exits 0.
  EXPECT_EQ(changed.err, "zktm: dmCopies: asked 0, got 1\n");
  // The listing after --set shows the values as the driver settled them, which can differ from the
  // ones given.
  EXPECT_NE(changed.out.find("   224  NupPages               9 "), std::string::npos) << changed.out;
  EXPECT_NE(changed.out.find("   440  ZoomPreset             6 "), std::string::npos) << changed.out;

  const std::string file = (fs::path(root_.path()) / "record.bin").string();
  ASSERT_EQ(Zktm(root_, {"devmode", "-o", file}).exitCode, 0);
  std::ifstream stream(file, std::ios::binary);
  const std::vector<BYTE> written((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // The written record equals the driver default, so the earlier --set run left no lasting change.
  EXPECT_EQ(written, DriverDefault());

  struct Row {
    std::vector<std::string> args;
    int exitCode;
    const char* err;
  };
  // Exit code 2 is for a bad --set argument, and exit code 1 is for a printer or model that cannot
  // be found. The "Nobody" row's stderr is not compared.
  const Row rows[] = {
      {{"devmode", "--set", "HoldJobPin=1234"}, 2,
       "zktm: devmode: HoldJobPin is secret and is never given on the command line\n"},
      {{"devmode", "--set", "dmCopies=many"}, 2, "zktm: devmode: dmCopies: 'many' is not a number\n"},
      {{"devmode", "--set", "dmCopies=70000"}, 2, "zktm: devmode: dmCopies: 70000 does not fit the field\n"},
      {{"devmode", "--set", "NoSuchField=1"}, 2, "zktm: devmode: no field 'NoSuchField' in the settings record\n"},
      {{"devmode", "--set", "HoldJobName=" + std::string(40, 'x')}, 2,
       "zktm: devmode: HoldJobName holds at most 39 characters\n"},
      {{"devmode", "--printer", "Nobody"}, 1, nullptr},
      {{"devmode", "--model", "Valmiro ZKTM M4540"}, 1,
       "zktm: Valmiro ZKTM M4540: no printer of this model (add one with zktm install --model)\n"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto result = Zktm(root_, rows[i].args);
    EXPECT_EQ(result.exitCode, rows[i].exitCode) << "row " << i << ": " << result.err;
    if (rows[i].err) {
      EXPECT_EQ(result.err, rows[i].err) << "row " << i;
    }
    // The PIN from the first row must never be echoed in any stderr.
    EXPECT_EQ(result.err.find("1234"), std::string::npos) << "row " << i;
  }
}

}  // namespace
