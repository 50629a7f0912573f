// DrvEscape: the supported list, the standard escapes, and every private escape's payload
// as the PDEV keeps it. Outputs are poisoned and the last error preset before each call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/escapes.h"
#include "core/hooks.h"
#include "devmode_layout.h"
#include "gdium/colour/test_pdev.h"
#include "zk/platform.h"

namespace {

// Fill byte for output buffers, so a test can tell which bytes an escape wrote. Four untouched
// bytes read as the DWORD 0xCCCCCCCC, and two read as the SHORT -13108 (0xCCCC is 52428, minus
// 65536).
constexpr BYTE kPoison = 0xCC;
// Preset as the last error before every call through Escape, and used as the starting value of
// outputs that a call might leave alone.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Each test gets its own test PDEV. The surface's dhpdev points at it, so DrvEscape finds this
// PDEV through the surface as a driver call would.
class EscapeTest : public ::testing::Test {
 protected:
  EscapeTest() : pdev_(zktest::MakeTestPdev()) { surface_.dhpdev = reinterpret_cast<DHPDEV>(pdev_.get()); }
  ~EscapeTest() override {
    // The buffer exists only if OpenDocumentWithHeader allocated it with GlobalAlloc, so it is
    // freed only then.
    if (pdev_->output.buffer) GlobalFree(pdev_->output.buffer);
  }

  // DrvEscape takes the input size before the input pointer and the output size before the output
  // pointer. The const_cast exists only because its input parameter is not const.
  ULONG Escape(ULONG code, const void* in, ULONG inSize, void* out = nullptr, ULONG outSize = 0) {
    SetLastError(kSentinel);
    return DrvEscape(&surface_, code, inSize, const_cast<void*>(in), outSize, out);
  }
  // The payload goes without its terminator: size() excludes it. The tests that store text
  // therefore check that the driver adds one.
  ULONG Escape(ULONG code, const std::string& in) { return Escape(code, in.data(), static_cast<ULONG>(in.size())); }

  // An open document whose job header is out, with an output buffer to look into.
  void OpenDocumentWithHeader() {
    // GPTR gives zeroed memory. Both flags together make escapes treat the call as mid-document
    // with the job header already out, so output goes straight to this buffer.
    pdev_->output.buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, kOutputBufferSize));
    pdev_->flags |= kDocOpen | kDocHeaderWritten;
  }
  std::string Written() const {
    // Only the first `filled` bytes count; the rest of the buffer may hold older output.
    return std::string(reinterpret_cast<const char*>(pdev_->output.buffer), pdev_->output.filled);
  }

  // The passthrough layout is a WORD byte count followed by the bytes. The count is passed
  // separately so rows can promise more or fewer bytes than follow; "ABC" with count 3 gives a
  // 5-byte input.
  static std::vector<BYTE> PassthroughInput(const std::string& bytes, WORD count) {
    std::vector<BYTE> input(sizeof(WORD) + bytes.size());
    std::memcpy(input.data(), &count, sizeof count);
    std::memcpy(input.data() + sizeof count, bytes.data(), bytes.size());
    return input;
  }

  zktest::TestPdev pdev_;
  SURFOBJ surface_{};
};

// Each row is asked twice, once through the fixture's surface and once with a null surface. The
// answers must agree, so the supported list must not depend on a PDEV.
TEST_F(EscapeTest, QueryEscSupportAnswersFromTheListWithoutAPdev) {
  struct Row {
    DWORD code;
    ULONG answer;
  };
  const Row rows[] = {{8, 1},     {17, 1},    {19, 1},    {10000, 1}, {10001, 1}, {10100, 1}, {10200, 1},
                      {11000, 1}, {11001, 1}, {11010, 1}, {11012, 1}, {11013, 0}, {11023, 1}, {11031, 0},
                      {11032, 1}, {11044, 1}, {11047, 1}, {11048, 0}, {11049, 0}, {11050, 1}, {11057, 1},
                      {11058, 0}, {11100, 1}, {11200, 1}, {11203, 1}, {11204, 1}, {11205, 0}, {0, 0},
                      {9999, 0},  {20, 0}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (SURFOBJ* surface : {&surface_, static_cast<SURFOBJ*>(nullptr)}) {
      EXPECT_EQ(DrvEscape(surface, QUERYESCSUPPORT, sizeof rows[i].code, const_cast<DWORD*>(&rows[i].code), 0,
                          nullptr),
                rows[i].answer)
          << "row " << i;
    }
  }
  const BYTE oneByte = 8;
  // An input shorter than a DWORD, or a null input claiming four bytes, is refused rather than
  // read.
  EXPECT_EQ(Escape(QUERYESCSUPPORT, &oneByte, 1), 0u);
  EXPECT_EQ(Escape(QUERYESCSUPPORT, nullptr, 4), 0u);
}

TEST_F(EscapeTest, UnlistedCodesAndForeignSurfacesAnswerZero) {
  EXPECT_EQ(Escape(11044, nullptr, 0), 0u);  // listed, but answers 0
  // 11044 and 11203 are answered as supported by QUERYESCSUPPORT, yet each returns 0 when called
  // with no data.
  EXPECT_EQ(Escape(11203, nullptr, 0), 0u);
  EXPECT_EQ(Escape(11031, "x", 1), 0u);
  EXPECT_EQ(Escape(11200, nullptr, 0), 1u);
  EXPECT_EQ(Escape(11202, nullptr, 0), 1u);
  // strangers[0] has a null dhpdev, and strangers[1] points at zeroed PDEV-sized bytes that are
  // not a test PDEV. Both, and a null surface, answer 0 even for 11200, which answered 1 on the
  // fixture.
  BYTE foreign[sizeof(PDEV)] = {};
  SURFOBJ strangers[] = {{}, {}};
  strangers[1].dhpdev = reinterpret_cast<DHPDEV>(foreign);
  for (SURFOBJ& stranger : strangers) EXPECT_EQ(DrvEscape(&stranger, 11200, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(DrvEscape(nullptr, 11200, 0, nullptr, 0, nullptr), 0u);
}

TEST_F(EscapeTest, SetCopyCountClampsAndReportsTheCount) {
  struct Row {
    DWORD asked;
    ULONG outSize;
    DWORD copies;
    bool written;
  };
  // The count is clamped into 1..99: 0 becomes 1, and 100, 150 and 0xFFFFFFFF become 99. The
  // escape answers 1 whatever the output size, and it reports the count only when at least four
  // output bytes are offered.
  const Row rows[] = {{0, 4, 1, true},     {1, 4, 1, true},   {50, 8, 50, true},        {99, 4, 99, true},
                      {100, 4, 99, true},  {150, 4, 99, true}, {0xFFFFFFFF, 4, 99, true}, {150, 3, 99, false},
                      {150, 0, 99, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    BYTE out[8];
    std::memset(out, kPoison, sizeof out);
    // Reset each row so a row that failed to store a count could not pass on the previous row's
    // value.
    pdev_->document.copies = 7;
    EXPECT_EQ(Escape(SETCOPYCOUNT, &rows[i].asked, sizeof rows[i].asked, out, rows[i].outSize), 1u) << "row " << i;
    EXPECT_EQ(pdev_->document.copies, rows[i].copies) << "row " << i;
    DWORD reported;
    std::memcpy(&reported, out, sizeof reported);
    if (rows[i].written)
      EXPECT_EQ(reported, rows[i].copies) << "row " << i;
    else
      EXPECT_EQ(reported, 0xCCCCCCCCu) << "row " << i;
    // Even with eight bytes offered, the fifth byte stays poisoned: only one DWORD is written.
    EXPECT_EQ(out[4], kPoison) << "row " << i;
  }
  pdev_->document.copies = 7;
  // A two-byte input is too short for the DWORD count and is refused. So is a null input, and
  // copies keeps its 7.
  const WORD shortCount = 3;
  EXPECT_EQ(Escape(SETCOPYCOUNT, &shortCount, sizeof shortCount), 0u);
  EXPECT_EQ(Escape(SETCOPYCOUNT, nullptr, 4), 0u);
  EXPECT_EQ(pdev_->document.copies, 7u);
}

TEST_F(EscapeTest, PassthroughWritesOnlyComplete) {
  OpenDocumentWithHeader();
  struct Row {
    std::string bytes;
    WORD count;
    ULONG answer;
    std::string written;
  };
  const Row rows[] = {
      {"ABCDEFGH", 10, 0, ""},        // the count promises more than came
      {"ABC", 3, 1, "ABC"},
      {"ABCDE", 3, 1, "ABC"},         // bytes beyond the count are not sent
      {"", 0, 1, ""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Output is rewound per row so Written shows only this row's bytes.
    pdev_->output.filled = 0;
    const auto input = PassthroughInput(rows[i].bytes, rows[i].count);
    EXPECT_EQ(Escape(PASSTHROUGH, input.data(), static_cast<ULONG>(input.size())), rows[i].answer) << "row " << i;
    EXPECT_EQ(Written(), rows[i].written) << "row " << i;
  }
  const BYTE oneByte = 0;
  // One byte cannot hold the WORD count, so the call answers 0.
  EXPECT_EQ(Escape(PASSTHROUGH, &oneByte, 1), 0u);
}

TEST_F(EscapeTest, PassthroughBeforeTheJobHeaderWaitsForIt) {
  // Before the document: no output buffer yet, the bytes are held.
  const auto first = PassthroughInput("one", 3), second = PassthroughInput("two", 3);
  // No document is open and no buffer exists, yet the call answers 1: the bytes are held, not
  // dropped.
  EXPECT_EQ(Escape(PASSTHROUGH, first.data(), static_cast<ULONG>(first.size())), 1u);
  OpenDocumentWithHeader();
  // The document is open but the header is not out, so the second passthrough must also be held
  // rather than written ahead of the header.
  pdev_->flags &= ~kDocHeaderWritten;
  EXPECT_EQ(Escape(PASSTHROUGH, second.data(), static_cast<ULONG>(second.size())), 1u);
  EXPECT_EQ(Written(), "");
  // The header's writer sends them right after the header, in order.
  WriteOutput(*pdev_, std::string_view("HEADER"));
  pdev_->flags |= kDocHeaderWritten;
  // Held bytes follow the header in the order they arrived. The repeat call writes nothing more,
  // so held bytes are released once sent.
  EXPECT_TRUE(WritePendingPassthrough(*pdev_));
  EXPECT_EQ(Written(), "HEADERonetwo");
  EXPECT_TRUE(WritePendingPassthrough(*pdev_));
  EXPECT_EQ(Written(), "HEADERonetwo");
  // Held bytes the header's writer did not send go out before the next ones.
  pdev_->flags &= ~kDocHeaderWritten;
  // "one" is held while the header flag is clear. The next passthrough, made with the flag set,
  // flushes "one" first and then writes "two" behind it.
  Escape(PASSTHROUGH, first.data(), static_cast<ULONG>(first.size()));
  pdev_->flags |= kDocHeaderWritten;
  Escape(PASSTHROUGH, second.data(), static_cast<ULONG>(second.size()));
  EXPECT_EQ(Written(), "HEADERonetwoonetwo");
  // What is held is bounded.
  pdev_->flags &= ~kDocHeaderWritten;
  // 0xFFFF bytes are the largest a WORD count allows. The first block is held, and a second is
  // refused because the held total would grow past one such block.
  const auto big = PassthroughInput(std::string(0xFFFF, 'x'), 0xFFFF);
  EXPECT_EQ(Escape(PASSTHROUGH, big.data(), static_cast<ULONG>(big.size())), 1u);
  EXPECT_EQ(Escape(PASSTHROUGH, big.data(), static_cast<ULONG>(big.size())), 0u);
  EXPECT_EQ(JobBytes(pdev_->job, kJobPendingPassthrough).size(), 0xFFFFu);
  // 0x8002 bytes are the two count bytes plus 0x8000 data bytes, fewer than the 0xFFFF the count
  // claims.
  EXPECT_EQ(Escape(PASSTHROUGH, big.data(), 0x8002), 0u);  // count larger than the input
}

TEST_F(EscapeTest, TextAndBytePayloadsAreKeptTerminated) {
  struct Row {
    ULONG code;
    JobField field;
  };
  // Each private code stores its payload in one job field; this table pairs them.
  const Row rows[] = {
      {10100, kJobFontSubstitutions}, {11000, kJobSecureName}, {11011, kJobFolvant},       {11012, kJobFolvanv},
      {11024, kJobName},              {11029, kJobInfoBlock},  {11030, kJobPortName},      {11032, kJobRegionList},
      {11033, kJobCustomText0},       {11034, kJobCustomText1}, {11035, kJobCustomText2},  {11036, kJobCustomText3},
      {11039, kJobSubmissionTime},    {11040, kJobClientAddress}, {11041, kJobAdapterAddress},
      {11042, kJobAccessText},        {11043, kJobPassword},   {11050, kJobPostNameBlock}, {11051, kJobFillData},
      {11052, kJobAuthTag},           {11053, kJobAuthUser},   {11054, kJobPreJobBlock},   {11056, kJobDriverVersion},
      {11057, kJobInfoBlock2},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Sent without its terminator, kept with one.
    EXPECT_EQ(Escape(rows[i].code, std::string("first")), 1u) << "row " << i;
    EXPECT_STREQ(JobText(pdev_->job, rows[i].field), "first") << "row " << i;
    // A new payload replaces the old one (LeakSanitizer sees the old block freed).
    EXPECT_EQ(Escape(rows[i].code, std::string("2nd")), 1u) << "row " << i;
    EXPECT_STREQ(JobText(pdev_->job, rows[i].field), "2nd") << "row " << i;
    // The kept length excludes the added terminator: "2nd" keeps 3.
    EXPECT_EQ(pdev_->job.blocks[rows[i].field].length, 3u) << "row " << i;
    // A call without data changes nothing, except for the fields it empties.
    const bool empties = rows[i].code == 11030 || rows[i].code == 11050 || rows[i].code == 11054;
    EXPECT_EQ(Escape(rows[i].code, nullptr, 0), empties ? 1u : 0u) << "row " << i;
    // A non-null pointer with size 0 counts as no data, just like a null pointer.
    EXPECT_EQ(Escape(rows[i].code, "ignored", 0), empties ? 1u : 0u) << "row " << i;
    EXPECT_STREQ(JobText(pdev_->job, rows[i].field), empties ? "" : "2nd") << "row " << i;
  }
}

TEST_F(EscapeTest, PasswordKeepsTwentyBytesAndWideTextWholeCharacters) {
  // The password has 25 characters; only the first 20 bytes are kept.
  EXPECT_EQ(Escape(11043, std::string("0123456789abcdefghijKLMNO")), 1u);
  EXPECT_STREQ(JobText(pdev_->job, kJobPassword), "0123456789abcdefghij");
  const char16_t name[] = u"C:\\out.prn";
  // Seven bytes of UTF-16 hold three and a half characters. Only the 6 bytes of whole characters
  // are kept, terminated, so the half character never reaches the field.
  EXPECT_EQ(Escape(11001, name, 7), 1u);  // three characters and half of one
  const auto bytes = JobBytes(pdev_->job, kJobOutputFile);
  ASSERT_EQ(bytes.size(), 6u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data())), u"C:\\");
}

TEST_F(EscapeTest, OsVersionRecordMustBeWhole) {
  OSVERSIONRECORD sent{};
  sent.size = sizeof sent;
  sent.major = 10;
  sent.minor = 0;
  sent.build = 19045;
  sent.platform = 2;
  std::strcpy(sent.servicePack, "SP9");
  struct Row {
    ULONG size;
    ULONG answer;
    DWORD build;
  };
  // Only an exact size of 148 is accepted; 147, 149 and 0 are refused. The refused rows come
  // first, so the zero build and major they leave show that a refused call stores nothing.
  const Row rows[] = {{147, 0, 0}, {149, 0, 0}, {0, 0, 0}, {148, 1, 19045}};
  // 160 bytes, so the 149-byte row still reads inside the buffer.
  BYTE input[160] = {};
  std::memcpy(input, &sent, sizeof sent);
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Escape(10200, input, rows[i].size), rows[i].answer) << "row " << i;
    const OSVERSIONRECORD kept = ApplicationOsVersion(pdev_->job);
    EXPECT_EQ(kept.build, rows[i].build) << "row " << i;
    EXPECT_EQ(kept.major, rows[i].answer ? 10u : 0u) << "row " << i;
  }
  EXPECT_STREQ(ApplicationOsVersion(pdev_->job).servicePack, "SP9");
}

TEST_F(EscapeTest, FontSubstitutionTableCountsWholeRecords) {
  FONTSUBSTITUTION records[2] = {};
  // 32 characters fill the face field with no terminator. GetFontSubstitution must still hand back
  // a terminated copy, hence got has 33 slots.
  std::u16string face(32, u'F');  // fills the field with no terminator
  std::copy(face.begin(), face.end(), records[0].face);
  records[0].deviceFont = 12;
  std::u16string arial = u"Arial";
  std::copy(arial.begin(), arial.end(), records[1].face);
  records[1].deviceFont = 3;
  // Ten spare bytes after two records do not make a third: the count is of whole records only.
  std::vector<BYTE> input(sizeof records + 10, 0);
  std::memcpy(input.data(), records, sizeof records);
  EXPECT_EQ(Escape(10100, input.data(), static_cast<ULONG>(input.size())), 1u);
  EXPECT_EQ(pdev_->job.fontSubstitutionCount, 2u);
  WCHAR got[33];
  // Pre-filled, so a missing terminator at got[32] would show up as extra characters in the
  // comparison.
  std::fill(std::begin(got), std::end(got), WCHAR{0xCCCC});
  DWORD deviceFont = kSentinel;
  ASSERT_TRUE(GetFontSubstitution(pdev_->job, 0, got, deviceFont));
  EXPECT_EQ(std::u16string(got), face);
  EXPECT_EQ(deviceFont, 12u);
  ASSERT_TRUE(GetFontSubstitution(pdev_->job, 1, got, deviceFont));
  EXPECT_EQ(std::u16string(got), arial);
  EXPECT_EQ(deviceFont, 3u);
  EXPECT_FALSE(GetFontSubstitution(pdev_->job, 2, got, deviceFont));
  EXPECT_EQ(Escape(10100, input.data(), 67), 1u);  // less than one record
  // A table too short for one record replaces the earlier table with an empty one rather than
  // keeping it.
  EXPECT_EQ(pdev_->job.fontSubstitutionCount, 0u);
  EXPECT_FALSE(GetFontSubstitution(pdev_->job, 0, got, deviceFont));
}

// Unused macro slots are set to -1 before the given macros are copied in from the start.
OVERLAYRECORD Overlay(LONG definition, std::initializer_list<SHORT> macros, WORD pages) {
  OVERLAYRECORD record{};
  std::fill(std::begin(record.macros), std::end(record.macros), SHORT{-1});
  std::copy(macros.begin(), macros.end(), record.macros);
  record.definition = definition;
  record.pages = pages;
  return record;
}

TEST_F(EscapeTest, FourOverlaysAreKeptAndAFifthIsRefused) {
  for (LONG n = 1; n <= 5; ++n) {
    // The fifth call is refused. The check after the loop shows the first four are kept in the
    // order sent.
    const OVERLAYRECORD record = Overlay(n, {static_cast<SHORT>(n)}, kOverlayEveryPage);
    EXPECT_EQ(Escape(11010, &record, sizeof record), n <= 4 ? 1u : 0u) << "overlay " << n;
  }
  const auto overlays = Overlays(pdev_->job);
  ASSERT_EQ(overlays.size(), 4u);
  for (LONG n = 0; n < 4; ++n) EXPECT_EQ(overlays[n].definition, n + 1);
  JOBINFO fresh{};
  const OVERLAYRECORD record = Overlay(9, {}, 0);
  // A fresh JOBINFO is swapped in so the short record is tried against an empty list. Swapping
  // back restores the fixture's job before teardown.
  std::swap(fresh, pdev_->job);
  EXPECT_EQ(Escape(11010, &record, sizeof record - 1), 0u);
  EXPECT_TRUE(Overlays(pdev_->job).empty());
  std::swap(fresh, pdev_->job);
}

TEST_F(EscapeTest, OverlayRecordsSelectPagesAndMacros) {
  OVERLAYRECORD masked = Overlay(1, {5, 6, 7}, kOverlayMaskPages);
  // Bit n of word w stands for page 16·w + n, so 0x0006 sets pages 1 and 2. In word 63, bit 15 is
  // page 16·63 + 15 = 1023.
  masked.pageMask[0] = 0x0006;    // pages 1 and 2
  masked.pageMask[63] = 0x8000;   // page 1023
  struct Row {
    OVERLAYRECORD record;
    DWORD page;
    BOOL selected;
  };
  const Row rows[] = {
      {Overlay(1, {}, kOverlayEveryPage), 1, TRUE},   {Overlay(1, {}, kOverlayEveryPage), 1500, TRUE},
      {Overlay(1, {}, kOverlayFirstPage), 1, TRUE},   {Overlay(1, {}, kOverlayFirstPage), 2, FALSE},
      {Overlay(1, {}, kOverlayOddPages), 3, TRUE},    {Overlay(1, {}, kOverlayOddPages), 4, FALSE},
      {Overlay(1, {}, kOverlayEvenPages), 4, TRUE},   {Overlay(1, {}, kOverlayEvenPages), 3, FALSE},
      {masked, 1, TRUE},  {masked, 2, TRUE}, {masked, 3, FALSE}, {masked, 1023, TRUE}, {masked, 1024, FALSE},
      {masked, 1039, FALSE},  {Overlay(1, {}, 5), 1, FALSE},
  };
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(OverlayOnPage(rows[i].record, rows[i].page), rows[i].selected) << "row " << i;
  struct MacroRow {
    OVERLAYRECORD record;
    std::vector<SHORT> macros;
  };
  const MacroRow macroRows[] = {
      {Overlay(1, {5, 6, 7}, 0), {5, 6, 7}},
      {Overlay(1, {5, -1, 7}, 0), {5}},
      {Overlay(1, {}, 0), {}},
      {Overlay(1, {5, -300, 7}, 0), {5}},
  };
  for (size_t i = 0; i < std::size(macroRows); ++i) {
    const auto macros = OverlayMacros(macroRows[i].record);
    EXPECT_EQ(std::vector<SHORT>(macros.begin(), macros.end()), macroRows[i].macros) << "row " << i;
  }
}

TEST_F(EscapeTest, SwitchesAndQueries) {
  struct Row {
    ULONG code;
    DWORD flag;
    bool set;
  };
  // Each pair of codes sets and then clears one document flag, and each call answers 1 with no
  // data.
  const Row rows[] = {{10000, kDocDeviceTextOff, true},
                      {10001, kDocDeviceTextOff, false},
                      {11046, kDocDecorationMerge, true},
                      {11047, kDocDecorationMerge, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Escape(rows[i].code, nullptr, 0), 1u) << "row " << i;
    EXPECT_EQ((pdev_->flags & rows[i].flag) != 0, rows[i].set) << "row " << i;
  }
  // 11037 answers 1 only once a document is open.
  EXPECT_EQ(Escape(11037, nullptr, 0), 0u);
  pdev_->flags |= kDocOpen;
  EXPECT_EQ(Escape(11037, nullptr, 0), 1u);

  const DWORD on = 5, off = 0;
  EXPECT_EQ(Escape(11038, nullptr, 0), 0u);
  // 11038 answers 1 only while the last 11055 carried a nonzero DWORD. A 3-byte input is refused
  // and leaves the setting on, and a zero turns it off.
  EXPECT_EQ(Escape(11055, &on, sizeof on), 1u);
  EXPECT_EQ(Escape(11038, nullptr, 0), 1u);
  EXPECT_EQ(Escape(11055, &on, 3), 0u);
  EXPECT_EQ(Escape(11055, &off, sizeof off), 1u);
  EXPECT_EQ(Escape(11038, nullptr, 0), 0u);

  // After a 4-byte input, inchFlag reads 4; a call with no data sets it back to 0.
  EXPECT_EQ(Escape(11100, "abcd", 4), 1u);
  EXPECT_EQ(pdev_->job.inchFlag, 4u);
  EXPECT_EQ(Escape(11100, nullptr, 0), 1u);
  EXPECT_EQ(pdev_->job.inchFlag, 0u);
}

TEST_F(EscapeTest, JobIdNeedsFourBytesOfOutput) {
  pdev_->job.jobId = 4711;
  struct Row {
    ULONG outSize;
    ULONG answer;
    DWORD written;
  };
  // Output sizes below four bytes, including zero, get nothing written and answer 0.
  const Row rows[] = {{3, 0, 0xCCCCCCCC}, {4, 1, 4711}, {8, 1, 4711}, {0, 0, 0xCCCCCCCC}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    BYTE out[8];
    std::memset(out, kPoison, sizeof out);
    EXPECT_EQ(Escape(11023, nullptr, 0, out, rows[i].outSize), rows[i].answer) << "row " << i;
    DWORD written;
    std::memcpy(&written, out, sizeof written);
    EXPECT_EQ(written, rows[i].written) << "row " << i;
    EXPECT_EQ(out[4], kPoison) << "row " << i;
  }
}

// dmCollate and fCollate differ, 1 against 2, so the collate answer shows which one was read. The
// two sizes mark the record as this driver's.
DRVDEVMODE OurDevmode() {
  DRVDEVMODE record{};
  record.dm.dmSize = kDevmodePublicBytes;
  record.dm.dmDriverExtra = kDevmodePrivateBytes;
  record.dm.dmCollate = 1;
  record.fCollate = 2;
  record.SLP_Margin = 321;
  return record;
}

TEST_F(EscapeTest, CollateAnswersOnlyForThisDriversRecord) {
  struct Row {
    WORD size, extra, detail;
    ULONG inSize, outSize;
    ULONG answer;
    SHORT collate;
  };
  // 156 + 4268 and 220 + 4204 both make 4424, so the check is on the sum of public and private
  // sizes. With a private size of 100, the record is another driver's and is refused.
  const Row rows[] = {
      {220, 4204, 0x10, kDevmodeBytes, 2, 1, 1},          // the application's flag is in force
      {220, 4204, 0x00, kDevmodeBytes, 2, 1, 2},          // the driver's own collate setting
      {220, 4204, 0x10, kDevmodeBytes + 100, 4, 1, 1},
      {220, 100, 0x10, kDevmodeBytes, 2, 0, -13108},      // another driver's record
      {156, 4268, 0x10, kDevmodeBytes, 2, 1, 1},          // sizes that add up are accepted
      {220, 4204, 0x10, kDevmodeBytes - 1, 2, 0, -13108}, // cut short
      {220, 4204, 0x10, kDevmodeBytes, 1, 0, -13108},     // no room for the answer
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<BYTE> input(kDevmodeBytes + 100, 0);
    DRVDEVMODE record = OurDevmode();
    record.dm.dmSize = rows[i].size;
    record.dm.dmDriverExtra = rows[i].extra;
    record.DetailFlags = rows[i].detail;
    std::memcpy(input.data(), &record, sizeof record);
    BYTE out[4];
    std::memset(out, kPoison, sizeof out);
    EXPECT_EQ(Escape(11201, input.data(), rows[i].inSize, out, rows[i].outSize), rows[i].answer) << "row " << i;
    SHORT collate;
    std::memcpy(&collate, out, sizeof collate);
    EXPECT_EQ(collate, rows[i].collate) << "row " << i;
    // Two bytes at most are written, even when four are offered.
    EXPECT_EQ(out[2], kPoison) << "row " << i;
  }
}

TEST_F(EscapeTest, SlpMarginNeedsTheRecordUpToIt) {
  const DRVDEVMODE record = OurDevmode();
  struct Row {
    ULONG inSize, outSize, answer;
    SHORT margin;
  };
  // The margin is answered only when the input reaches at least 1742 bytes; 1741 is refused. A
  // one-byte output is refused too.
  const Row rows[] = {{1741, 2, 0, -13108}, {1742, 2, 1, 321}, {kDevmodeBytes, 2, 1, 321}, {1742, 1, 0, -13108}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    BYTE out[4];
    std::memset(out, kPoison, sizeof out);
    EXPECT_EQ(Escape(11204, &record, rows[i].inSize, out, rows[i].outSize), rows[i].answer) << "row " << i;
    SHORT margin;
    std::memcpy(&margin, out, sizeof margin);
    EXPECT_EQ(margin, rows[i].margin) << "row " << i;
  }
}

// memcpy reads fields at any byte offset without relying on alignment.
template <typename T>
T At(const BYTE* record, size_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

std::u16string TextAt(const BYTE* record, size_t offset) {
  return std::u16string(reinterpret_cast<const char16_t*>(record + offset));
}

TEST_F(EscapeTest, WatermarkTextGoesInAndTheRecordComesOut) {
  DRVDEVMODE& settings = pdev_->devmode;
  settings.WatermarkFlags = 3;
  settings.WatermarkSize = 72;
  settings.WatermarkAngle = 45;
  settings.WatermarkColor = 0x00112233;
  settings.WatermarkOffsetX = -5;
  settings.WatermarkOffsetY = 6;
  settings.WatermarkWeight = 700;
  settings.WatermarkItalic = 1;
  settings.WatermarkCharSet = 128;
  settings.WatermarkBasePos = 2;
  settings.WatermarkTrim = 1;
  settings.WatermarkTextParts = 0xB;
  std::fill(std::begin(settings.WatermarkKey), std::end(settings.WatermarkKey), u'K');  // unterminated
  const std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), settings.WatermarkFace);

  // The text alone, then with a record too small: nothing changes.
  const std::u16string text = u"CONFIDENTIAL";
  // Text with no output record is stored and answers 1.
  EXPECT_EQ(Escape(11045, text.data(), static_cast<ULONG>(text.size() * 2)), 1u);
  EXPECT_EQ(std::u16string(settings.WatermarkText), text);
  std::vector<BYTE> record(504 + 8, kPoison);
  const std::u16string other = u"DRAFT";
  // One byte short of the 504-byte record. The call answers 0, leaves the stored text unchanged
  // and writes nothing, so the input is not applied either.
  EXPECT_EQ(Escape(11045, other.data(), 10, record.data(), 503), 0u);
  EXPECT_EQ(std::u16string(settings.WatermarkText), text);
  EXPECT_EQ(record[0], kPoison);

  // With room for the record, the answer is 3 rather than 1. The new text is stored and the record
  // is filled from the settings.
  EXPECT_EQ(Escape(11045, other.data(), 10, record.data(), 504), 3u);
  EXPECT_EQ(std::u16string(settings.WatermarkText), other);
  const BYTE* r = record.data();
  EXPECT_EQ(At<SHORT>(r, 16), 72);
  EXPECT_EQ(At<SHORT>(r, 18), 45);
  EXPECT_EQ(At<DWORD>(r, 20), 0x00112233u);
  EXPECT_EQ(At<SHORT>(r, 24), -5);
  EXPECT_EQ(At<SHORT>(r, 28), 6);
  // The unterminated key comes back as its 20 characters followed by a terminator.
  EXPECT_EQ(TextAt(r, 32), std::u16string(20, u'K'));
  EXPECT_EQ(TextAt(r, 160), face);
  EXPECT_EQ(TextAt(r, 224), u"");
  EXPECT_EQ(TextAt(r, 288), other);
  EXPECT_EQ(At<LONG>(r, 416), 700);
  EXPECT_EQ(r[420], 1);
  EXPECT_EQ(r[421], 128);
  EXPECT_EQ(At<SHORT>(r, 492), 2);
  EXPECT_EQ(At<SHORT>(r, 494), 1);
  EXPECT_EQ(At<SHORT>(r, 496), 0xB);
  // Nothing past the 504 bytes is written.
  EXPECT_EQ(record[504], kPoison);

  // A text longer than the field is cut, terminated; no input and no output answers 0.
  const std::u16string longText(80, u'W');
  // 80 characters arrive and 63 are kept, leaving room in the field for the terminator.
  EXPECT_EQ(Escape(11045, longText.data(), 160), 1u);
  EXPECT_EQ(std::u16string(settings.WatermarkText), std::u16string(63, u'W'));
  EXPECT_EQ(Escape(11045, nullptr, 0), 0u);
}

TEST_F(EscapeTest, AllocationFailureLeavesTheFieldEmptyAndAnswersOne) {
  EXPECT_EQ(Escape(11024, std::string("old")), 1u);
  // The next allocation fails: the old "old" block is gone, and the field is left empty with a
  // null block rather than keeping stale text.
  zk::SetAllocationFailureCountdown(1);
  EXPECT_EQ(Escape(11024, std::string("new")), 1u);
  // Set back to 0 before any further escape allocates.
  zk::SetAllocationFailureCountdown(0);
  EXPECT_STREQ(JobText(pdev_->job, kJobName), "");
  EXPECT_EQ(pdev_->job.blocks[kJobName].data, nullptr);
}

TEST_F(EscapeTest, MoveHandsEverythingOverAndFreesWhatTheTargetHeld) {
  Escape(11024, std::string("job"));
  Escape(11043, std::string("secret"));
  const OVERLAYRECORD record = Overlay(3, {1}, 0);
  Escape(11010, &record, sizeof record);
  pdev_->job.jobId = 12;
  auto target = zktest::MakeTestPdev();
  // The target already holds a block, so the move has to release it before taking the source's.
  StoreJobBlock(target->job, kJobName, "stale", 5);  // freed by the move
  MoveJobInfo(target->job, pdev_->job);
  EXPECT_STREQ(JobText(target->job, kJobName), "job");
  EXPECT_STREQ(JobText(target->job, kJobPassword), "secret");
  EXPECT_EQ(Overlays(target->job).size(), 1u);
  EXPECT_EQ(target->job.jobId, 12u);
  // Afterwards the source owns nothing, so freeing it cannot free blocks the target now holds.
  for (const JOBBLOCK& block : pdev_->job.blocks) EXPECT_EQ(block.data, nullptr);
  EXPECT_TRUE(Overlays(pdev_->job).empty());
  EXPECT_EQ(pdev_->job.jobId, 0u);
  MoveJobInfo(target->job, target->job);  // onto itself: nothing happens
  EXPECT_STREQ(JobText(target->job, kJobName), "job");
}

}  // namespace
