// Reading metafiles: the header and record checks of SetEnhMetaFileBits and
// GetEnhMetaFileW, the bytes and header read back, and handles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi/metafile/emf_bytes.h"
#include "support/scratch_root.h"
#include "zk/metafile.h"

namespace {

using zktest::Bytes;
using zktest::EmfBytes;

// Setting the last error to this value before a call shows whether the call changed it. Rows that
// expect kSentinel require the error to be left untouched.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Writes a DWORD at any byte offset with no alignment needed. The caller must keep at + 4 within
// the buffer.
void PutWord(Bytes& bytes, size_t at, DWORD value) { std::memcpy(bytes.data() + at, &value, sizeof value); }

// The picture has four records: header, rectangle (24 bytes), line (16 bytes) and end of file, 168
// bytes in all.
Bytes Picture() {
  return EmfBytes().Add(EMR_RECTANGLE, {1, 2, 10, 12}).Add(EMR_LINETO, {5, 5}).Build();
}

TEST(MetafileReaderTest, BadBytesFailNamingTheRecordAndOffset) {
  const Bytes good = Picture();
  // The records start at 108 (0x6c), the line at 132 (0x84) and the end record at 148 (0x94).
  // These are the offsets the expected messages report.
  const size_t rectangleAt = zktest::kFirstRecordAt;
  const size_t lineAt = rectangleAt + 24;
  const size_t eofAt = lineAt + 16;
  const struct {
    const char* what;
    std::function<void(Bytes&)> spoil;
    const char* message;
  } rows[] = {
      {"too short", [](Bytes& b) { b.resize(87); },
       "record 0 (EMR_HEADER) at offset 0x0: 87 bytes, a metafile header needs 88"},
      {"not a header", [](Bytes& b) { PutWord(b, 0, EMR_EOF); },
       "record 0 (EMR_HEADER) at offset 0x0: the first record is not a header"},
      {"signature", [](Bytes& b) { PutWord(b, zktest::kSignatureAt, 0x20464D46); },
       "record 0 (EMR_HEADER) at offset 0x0: the signature is not that of a metafile"},
      {"header below 88", [](Bytes& b) { PutWord(b, zktest::kHeaderSizeAt, 84); },
       "record 0 (EMR_HEADER) at offset 0x0: header size 84 is not within the file"},
      {"header past the file", [](Bytes& b) { PutWord(b, zktest::kHeaderSizeAt, 0x10000); },
       "record 0 (EMR_HEADER) at offset 0x0: header size 65536 is not within the file"},
      {"metafile past the bytes", [&](Bytes& b) { PutWord(b, zktest::kBytesAt, static_cast<DWORD>(b.size() + 4)); },
       "record 0 (EMR_HEADER) at offset 0x0: the metafile's size 172 is not within the 168 bytes given"},
      {"description outside", [](Bytes& b) {
         // Twenty UTF-16 characters at offset 88 end at byte 128, which is past the header; the
         // header ends where the first record starts, at 108.
         PutWord(b, zktest::kDescriptionAt, 20);
         PutWord(b, zktest::kDescriptionAt + 4, 88);
       },
       "record 0 (EMR_HEADER) at offset 0x0: the description lies outside the header"},
      {"description offset wraps", [](Bytes& b) {
         // An offset this far past the header must give the same message as the row above.
         PutWord(b, zktest::kDescriptionAt, 0x80000000);
         PutWord(b, zktest::kDescriptionAt + 4, 100);
       },
       "record 0 (EMR_HEADER) at offset 0x0: the description lies outside the header"},
      {"pixel format outside", [](Bytes& b) {
         // In ENHMETAHEADER's layout, bytes 88 and 92 hold the pixel format's size and offset. A
         // size of 64 at offset 100 would end at 164, past the 108-byte header.
         PutWord(b, 88, 64);
         PutWord(b, 92, 100);
       },
       "record 0 (EMR_HEADER) at offset 0x0: the pixel format lies outside the header"},
      {"no reference device", [](Bytes& b) { PutWord(b, 80, 0); },
       "record 0 (EMR_HEADER) at offset 0x0: the reference device has no size"},
      {"record below 8", [&](Bytes& b) { PutWord(b, lineAt + 4, 4); },
       "record 2 (EMR_LINETO) at offset 0x84: size 4 is not a multiple of 4 within the metafile"},
      {"record not aligned", [&](Bytes& b) { PutWord(b, rectangleAt + 4, 26); },
       "record 1 (EMR_RECTANGLE) at offset 0x6c: size 26 is not a multiple of 4 within the metafile"},
      {"record past the end", [&](Bytes& b) { PutWord(b, lineAt + 4, 0x1000); },
       "record 2 (EMR_LINETO) at offset 0x84: size 4096 is not a multiple of 4 within the metafile"},
      {"no end record", [&](Bytes& b) { PutWord(b, eofAt, EMR_GDICOMMENT); },
       "record 4 at offset 0xa8: the records end without EMR_EOF"},
      {"a partial record head", [&](Bytes& b) {
         // Cutting the last 16 bytes leaves 152. nBytes is set to match so the header checks pass,
         // and the record walk then reaches offset 148 with only 4 bytes left, short of a record
         // head.
         b.resize(b.size() - 16);
         PutWord(b, zktest::kBytesAt, static_cast<DWORD>(b.size()));
       },
       "record 3 at offset 0x94: only 4 bytes are left for a record"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Each row spoils a fresh copy of the good bytes, so no damage carries over from one row to
    // the next.
    Bytes bytes = good;
    rows[i].spoil(bytes);
    SetLastError(kSentinel);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data()), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA}) << "row " << i << " " << rows[i].what;
    EXPECT_EQ(zk::LastMetafileError(), rows[i].message) << "row " << i << " " << rows[i].what;
  }
  // A successful read after the failures must clear the message to empty, so the message always
  // describes the last read.
  const HENHMETAFILE good_ = SetEnhMetaFileBits(static_cast<UINT>(good.size()), good.data());
  ASSERT_NE(good_, nullptr);
  EXPECT_EQ(zk::LastMetafileError(), "");
  DeleteEnhMetaFile(good_);
}

// Every prefix from 0 to 167 bytes must fail. Each prefix is tried once with nBytes still saying
// 168 and once with nBytes cut to match, so failures are caught both by the size check and by the
// record walk.
TEST(MetafileReaderTest, EveryTruncationFailsCleanly) {
  const Bytes whole = Picture();
  for (size_t size = 0; size < whole.size(); ++size) {
    // As cut, and with the header's own size cut to match.
    for (const bool claimed : {false, true}) {
      Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
      // nBytes is written only when the cut bytes reach past its field; shorter prefixes are left
      // as cut.
      if (claimed && size >= zktest::kBytesAt + 4) PutWord(cut, zktest::kBytesAt, static_cast<DWORD>(size));
      SetLastError(kSentinel);
      EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(cut.size()), cut.data()), nullptr) << size;
      EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA}) << size;
      // rfind with position 0 checks for a prefix: every failure must name a record, whatever its
      // cause.
      EXPECT_EQ(zk::LastMetafileError().rfind("record ", 0), 0u) << size;
    }
  }
}

TEST(MetafileReaderTest, BitsAndHeaderReadBack) {
  const Bytes bytes = Picture();
  const HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(emf, nullptr);
  const auto size = static_cast<UINT>(bytes.size());
  // A null buffer with size 0 asks only for the metafile's length.
  EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), size);
  const struct {
    UINT buffer;
    UINT answer;
    DWORD error;
  } bits[] = {{size - 4, 0, ERROR_INSUFFICIENT_BUFFER}, {size, size, kSentinel}, {size + 16, size, kSentinel}};
  for (size_t i = 0; i < std::size(bits); ++i) {
    // Sixteen spare 0xCC bytes show whether anything was written past the metafile.
    Bytes out(size + 16, 0xCC);
    SetLastError(kSentinel);
    EXPECT_EQ(GetEnhMetaFileBits(emf, bits[i].buffer, out.data()), bits[i].answer) << "row " << i;
    EXPECT_EQ(GetLastError(), bits[i].error) << "row " << i;
    const Bytes head(out.begin(), out.begin() + size);
    // The copy must match the metafile exactly when the call succeeds. On failure the 0xCC filler
    // is left, so the comparison must fail.
    EXPECT_EQ(head == bytes, bits[i].answer != 0) << "row " << i;
    EXPECT_EQ(out[size], 0xCC) << "row " << i;
  }

  EXPECT_EQ(GetEnhMetaFileHeader(emf, 0, nullptr), sizeof(ENHMETAHEADER));
  const struct {
    UINT buffer;
    UINT answer;
    DWORD error;
  } headers[] = {{87, 0, ERROR_INVALID_PARAMETER}, {88, 88, kSentinel}, {108, 108, kSentinel}, {200, 108, kSentinel}};
  for (size_t i = 0; i < std::size(headers); ++i) {
    Bytes out(200, 0xCC);
    SetLastError(kSentinel);
    EXPECT_EQ(GetEnhMetaFileHeader(emf, headers[i].buffer, reinterpret_cast<ENHMETAHEADER*>(out.data())),
              headers[i].answer)
        << "row " << i;
    EXPECT_EQ(GetLastError(), headers[i].error) << "row " << i;
    const UINT copied = headers[i].answer;
    // The header read back is the first bytes of the metafile itself, so it is compared against
    // the source bytes, and the byte after it must still be filler.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + copied, bytes.begin())) << "row " << i;
    EXPECT_EQ(out[copied], 0xCC) << "row " << i;
  }
  ENHMETAHEADER header{};
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof header, &header), sizeof header);
  EXPECT_EQ(header.nBytes, size);
  EXPECT_EQ(header.nRecords, 4u);
  EXPECT_EQ(header.rclFrame.right, 40);

  // After a successful delete the handle is dead: a second delete fails with ERROR_INVALID_HANDLE,
  // and the length query returns 0.
  EXPECT_TRUE(DeleteEnhMetaFile(emf));
  SetLastError(kSentinel);
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
  EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), 0u);
}

TEST(MetafileReaderTest, FilesAreReadThroughTheDrivePaths) {
  const zktest::ScratchRoot root;
  const Bytes bytes = Picture();
  // Files written under drive/c on the host are reached through C: paths.
  root.WriteHostFile("drive/c/docs/page.emf", std::string(bytes.begin(), bytes.end()));
  root.WriteHostFile("drive/c/docs/notes.txt", std::string(200, 'w'));

  // The mixed-case path still finds page.emf, so the lookup ignores case.
  const HENHMETAFILE emf = GetEnhMetaFileW(u"C:\\Docs\\PAGE.EMF");
  ASSERT_NE(emf, nullptr) << GetLastError();
  EXPECT_EQ(GetEnhMetaFileBits(emf, 0, nullptr), bytes.size());
  DeleteEnhMetaFile(emf);

  SetLastError(kSentinel);
  EXPECT_EQ(GetEnhMetaFileW(u"C:\\Docs\\missing.emf"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});
  SetLastError(kSentinel);
  // The text file is 200 bytes, long enough for the 88-byte size check, but its first word is not
  // EMR_HEADER, so it fails as bad data, not as a missing file.
  EXPECT_EQ(GetEnhMetaFileW(u"C:\\Docs\\notes.txt"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA});
  EXPECT_EQ(zk::LastMetafileError(), "record 0 (EMR_HEADER) at offset 0x0: the first record is not a header");
}

TEST(MetafileReaderTest, EnumerationHandsOverEveryRecordUntilTold) {
  const Bytes bytes = Picture();
  const HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  ASSERT_NE(emf, nullptr);
  struct Seen {
    std::vector<DWORD> types;
    size_t stopAfter;
  };
  // The callback returns 1 to go on and 0 to stop. It stops once it has seen stopAfter records.
  const auto collect = [](HDC hdc, HANDLETABLE*, const ENHMETARECORD* record, int handles, LPARAM data) {
    auto* seen = reinterpret_cast<Seen*>(data);
    EXPECT_EQ(hdc, nullptr);
    EXPECT_EQ(handles, 4);
    seen->types.push_back(record->iType);
    return seen->types.size() < seen->stopAfter ? 1 : 0;
  };
  // Without a context nothing is played and no rectangle is needed.
  Seen all{{}, 99};
  // A limit of 99 is above the four records, so the walk runs to the end and returns TRUE.
  EXPECT_TRUE(EnumEnhMetaFile(nullptr, emf, collect, &all, nullptr));
  EXPECT_EQ(all.types, (std::vector<DWORD>{EMR_HEADER, EMR_RECTANGLE, EMR_LINETO, EMR_EOF}));
  Seen two{{}, 2};
  // The callback returns 0 on the second record, which ends the walk early, and EnumEnhMetaFile
  // returns FALSE.
  EXPECT_FALSE(EnumEnhMetaFile(nullptr, emf, collect, &two, nullptr));
  EXPECT_EQ(two.types.size(), 2u);
  // Playing a record needs a context.
  const auto play = [](HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM) {
    SetLastError(kSentinel);
    EXPECT_FALSE(PlayEnhMetaFileRecord(hdc, table, record, static_cast<UINT>(handles)));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    return 1;
  };
  // Although every play fails, the callback still returns 1, so the enumeration itself succeeds.
  EXPECT_TRUE(EnumEnhMetaFile(nullptr, emf, play, nullptr, nullptr));
  SetLastError(kSentinel);
  // A null callback is refused before any record is handed over.
  EXPECT_FALSE(EnumEnhMetaFile(nullptr, emf, nullptr, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  DeleteEnhMetaFile(emf);
}

}  // namespace
