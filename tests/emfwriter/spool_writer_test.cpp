// EMF spool files from the writer, read back: the header and its names, settings records,
// and each page's metafile with the record that points back to it.
#include "emfwriter/spool_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "emf_reading.h"
#include "emfwriter/emf_writer.h"

namespace {

using emftest::Bytes;
using emftest::SpoolRecord;
using emftest::U32;

// Reads UTF-16 little-endian code units up to a zero unit or the end of the bytes, and leaves the
// terminator out.
std::u16string StringAt(const Bytes& b, size_t at) {
  std::u16string text;
  for (; at + 2 <= b.size() && (b[at] | b[at + 1]); at += 2)
    text.push_back(static_cast<char16_t>(b[at] | (b[at + 1] << 8)));
  return text;
}

// Each marker moves the rectangle, so pages made with different markers differ in their bytes.
Bytes Page(int marker) {
  zkemf::Writer page;
  page.Rectangle({marker, marker, marker + 10, marker + 10});
  return page.Bytes();
}

TEST(SpoolWriter, HeaderNamesTheDocumentAndTheOutput) {
  const zkemf::SpoolWriter spool(u"Quarterly report", u"C:\\out.prn");
  const Bytes file = spool.Bytes();
  EXPECT_EQ(U32(file, 0), zkemf::kSpoolVersion);
  // Header size sits at 4, and the offsets of the document name and the output name sit at 8 and
  // 12.
  const std::uint32_t headerSize = U32(file, 4);
  EXPECT_EQ(headerSize, file.size()) << "no records yet";
  EXPECT_EQ(headerSize % 4, 0u);
  EXPECT_EQ(StringAt(file, U32(file, 8)), u"Quarterly report");
  EXPECT_EQ(StringAt(file, U32(file, 12)), u"C:\\out.prn");
  EXPECT_LT(U32(file, 12), headerSize);

  const Bytes unnamed = zkemf::SpoolWriter(u"").Bytes();
  // With an empty document name and no output name, the header is just its four 4-byte fields and
  // both name offsets are 0.
  EXPECT_EQ(U32(unnamed, 4), 16u);
  EXPECT_EQ(U32(unnamed, 8), 0u) << "no document name";
  EXPECT_EQ(U32(unnamed, 12), 0u) << "no output name";
}

TEST(SpoolWriter, PagesAndSettingsInOrderEachPagePointedBackTo) {
  const Bytes devmode(221, 0x5A);  // odd length: padded
  const Bytes first = Page(1), second = Page(2);
  zkemf::SpoolWriter spool(u"Doc");
  spool.AddDevmode(devmode);
  spool.AddPage(first);
  spool.AddPage(second);
  const Bytes file = spool.Bytes();

  const auto records = emftest::SpoolRecords(file);
  // One settings record comes first, then a data record and a pointer record for each of the two
  // pages.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].id, zkemf::kSpoolDevmode);
  // The 221 bytes are padded to the next multiple of four, 224, and the data size counts the
  // padding.
  EXPECT_EQ(records[0].dataSize, 224u);
  EXPECT_TRUE(std::equal(devmode.begin(), devmode.end(), file.begin() + static_cast<long>(records[0].offset + 8)));

  const Bytes* pages[] = {&first, &second};
  for (size_t i = 0; i < 2; ++i) {
    const SpoolRecord& data = records[1 + 2 * i];
    const SpoolRecord& pointer = records[2 + 2 * i];
    EXPECT_EQ(data.id, zkemf::kSpoolMetafileData) << "page " << i;
    EXPECT_EQ(data.dataSize, pages[i]->size()) << "page " << i;
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(data.offset + 8),
                    file.begin() + static_cast<long>(data.offset + 8 + data.dataSize)),
              *pages[i])
        << "page " << i;
    EXPECT_EQ(pointer.id, zkemf::kSpoolMetafileExt) << "page " << i;
    EXPECT_EQ(pointer.dataSize, 8u) << "page " << i;
    // The pointer's 8 bytes form a 64-bit value, low word first. Subtracting it from the pointer's
    // own offset lands on the page's data record.
    const std::uint64_t back = U32(file, pointer.offset + 8) | (std::uint64_t{U32(file, pointer.offset + 12)} << 32);
    EXPECT_EQ(pointer.offset - back, data.offset) << "page " << i << ": the offset counts back to its page";
  }
}

TEST(SpoolWriter, RefusesEmptyPagesAndSettings) {
  zkemf::SpoolWriter spool(u"Doc");
  EXPECT_THROW(spool.AddPage({}), std::invalid_argument);
  EXPECT_THROW(spool.AddDevmode({}), std::invalid_argument);
  // After both refusals, the file still equals a fresh writer's with the same name.
  EXPECT_EQ(spool.Bytes(), zkemf::SpoolWriter(u"Doc").Bytes());
}

}  // namespace
