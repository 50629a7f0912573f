// Records from outside: read within their own bounds (each input lives in a buffer of
// exactly its size, so a read past it is caught under the sanitizers), recognised as this
// driver's only for the same model, and what every merge takes from them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devmode_input.h"

namespace {

// Recognition compares against this name without regard to case.
constexpr char16_t kModel[] = u"Valmiro ZKTM C3530";

// Darkness lies inside the older 660-byte private part and JobTypeOptions lies after it, so a
// merge of the older size takes the first and not the second.
DRVDEVMODE OurRecord() {
  DRVDEVMODE record;
  std::memset(&record, 0, sizeof record);
  record.dm.dmSize = kDevmodePublicBytes;
  record.dm.dmDriverExtra = kDevmodePrivateBytes;
  record.dm.dmSpecVersion = kDevmodeSpecVersion;
  record.dm.dmDriverVersion = kDevmodeDriverVersion;
  record.dm.dmFields = DM_COPIES;
  lstrcpynW(record.ModelName, kModel, kDevmodeNameChars);
  record.Darkness = 7;            // inside the older 660-byte private part
  record.JobTypeOptions = 0x1F;   // after it
  // These public fields are set so the merge test can show that every merge copies them.
  lstrcpynW(record.dm.dmFormName, u"Letter", CCHFORMNAME);
  record.dm.dmLogPixels = 96;
  record.dm.dmBitsPerPel = 24;
  record.dm.dmDisplayFrequency = 60;
  return record;
}

std::vector<BYTE> Bytes(const DRVDEVMODE& record, size_t size) {
  // The vector holds exactly the input's size, so sanitizers catch any read past the end. The 0xEE
  // bytes fill whatever lies beyond our record.
  std::vector<BYTE> bytes(size, 0xEE);  // bytes after our record: an oversized input
  std::memcpy(bytes.data(), &record, std::min(size, sizeof record));
  return bytes;
}

TEST(DevmodeInputTest, RecognisesOurRecordsAndReadsWithinBounds) {
  struct Row {
    const char* what;
    void (*change)(DRVDEVMODE&);
    size_t bufferBytes;
    bool ours;
    WORD privateBytes;
  };
  // The expected private counts fit min(claimed size, buffer) minus 220, capped at 4204. A
  // 700-byte buffer gives 480, 212 + 4204 claimed gives 4196, and 5000 extra bytes give 4204.
  const Row rows[] = {
      {"ours", [](DRVDEVMODE&) {}, 4424, true, 4204},
      {"older private part", [](DRVDEVMODE& r) { r.dm.dmDriverExtra = 660; }, 880, true, 660},
      {"model name in another case", [](DRVDEVMODE& r) { lstrcpynW(r.ModelName, u"VALMIRO zktm c3530", 32); }, 4424,
       true, 4204},
      {"another model", [](DRVDEVMODE& r) { lstrcpynW(r.ModelName, u"Valmiro ZKTM C5060", 32); }, 4424, false, 4204},
      {"model name without terminator", [](DRVDEVMODE& r) { std::fill(std::begin(r.ModelName), std::end(r.ModelName), u'A'); },
       4424, false, 4204},
      {"another driver version", [](DRVDEVMODE& r) { r.dm.dmDriverVersion = 0x400; }, 4424, false, 4204},
      {"another spec version", [](DRVDEVMODE& r) { r.dm.dmSpecVersion = 0x400; }, 4424, false, 4204},
      {"private part too short", [](DRVDEVMODE& r) { r.dm.dmDriverExtra = 600; }, 820, false, 600},
      {"public part of another size", [](DRVDEVMODE& r) { r.dm.dmSize = 212; }, 4424, false, 4196},
      {"oversized", [](DRVDEVMODE& r) { r.dm.dmDriverExtra = 5000; }, 5220, true, 4204},
      {"buffer shorter than it claims", [](DRVDEVMODE&) {}, 700, false, 480},
      {"buffer without its size words", [](DRVDEVMODE&) {}, 40, false, 0},
      {"garbage sizes", [](DRVDEVMODE& r) { r.dm.dmSize = 0xFFFF; r.dm.dmDriverExtra = 0xFFFF; }, 300, false, 80},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE record = OurRecord();
    rows[i].change(record);
    const std::vector<BYTE> input = Bytes(record, rows[i].bufferBytes);
    DEVMODEINPUT read;
    // The output is filled with 0xCC first, so the zero check below shows that the reader clears
    // the bytes it did not read.
    std::memset(&read, 0xCC, sizeof read);
    ReadDevmodeInput(input.data(), input.size(), kModel, read);
    EXPECT_EQ(read.ours, rows[i].ours) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(read.privateBytes, rows[i].privateBytes) << "row " << i << ": " << rows[i].what;
    // Nothing after the bytes read is taken from the buffer.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&read.record);
    for (size_t at = kDevmodePublicBytes + read.privateBytes; at < sizeof(DRVDEVMODE); ++at)
      ASSERT_EQ(bytes[at], 0) << "row " << i << ": byte " << at;
  }
}

TEST(DevmodeInputTest, NoInput) {
  DEVMODEINPUT read;
  std::memset(&read, 0xCC, sizeof read);
  // A null pointer with a non-zero size gives no record, no fields and no private bytes.
  ReadDevmodeInput(nullptr, 4424, kModel, read);
  EXPECT_FALSE(read.ours);
  EXPECT_EQ(read.fields, 0u);
  EXPECT_EQ(read.privateBytes, 0);
}

TEST(DevmodeInputTest, WhatAMergeTakes) {
  struct Row {
    const char* what;
    WORD driverExtra;
    const char16_t* model;
    SHORT darkness;
    DWORD jobTypeOptions;
  };
  // An older record of our model gives its 660 bytes and the rest stays. Another model gives no
  // private part, so Darkness keeps the working record's 0.
  const Row rows[] = {
      {"ours: the whole private part", 4204, kModel, 7, 0x1F},
      {"older: its 660 bytes, the rest stays", 660, kModel, 7, 0x1A},
      {"another model: no private part", 4204, u"Other", 0, 0x1A},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DRVDEVMODE record = OurRecord();
    record.dm.dmDriverExtra = rows[i].driverExtra;
    lstrcpynW(record.ModelName, rows[i].model, kDevmodeNameChars);
    // The buffer is exactly as large as the record claims to be.
    const std::vector<BYTE> input = Bytes(record, kDevmodePublicBytes + rows[i].driverExtra);
    DEVMODEINPUT read;
    ReadDevmodeInput(input.data(), input.size(), kModel, read);

    DRVDEVMODE working;
    std::memset(&working, 0, sizeof working);
    working.JobTypeOptions = 0x1A;
    working.dm.dmCopies = 5;
    TakeInputParts(working, read);
    EXPECT_EQ(working.Darkness, rows[i].darkness) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(working.JobTypeOptions, rows[i].jobTypeOptions) << "row " << i << ": " << rows[i].what;
    EXPECT_EQ(std::u16string(working.dm.dmFormName), u"Letter") << "row " << i;
    EXPECT_EQ(working.dm.dmLogPixels, 96) << "row " << i;
    EXPECT_EQ(working.dm.dmBitsPerPel, 24u) << "row " << i;
    EXPECT_EQ(working.dm.dmDisplayFrequency, 60u) << "row " << i;
    // dmCopies stays 5 in every row, so the public fields other than these four are left for the
    // merge to check.
    EXPECT_EQ(working.dm.dmCopies, 5) << "row " << i << ": public fields are the merge's to check";
  }
}

}  // namespace
