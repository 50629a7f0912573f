// Queries on the process's user paper lists: which entries an operation takes by the
// range filter and the identifier, the records each operation writes, and that nothing
// is written past the caller's buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/support/model_machine.h"
#include "data_files.h"
#include "user_paper_query.h"
#include "user_papers.h"

namespace {

using zktest::ModelMachine;

// Fill byte for the query buffer; any byte that differs from it after a query was written.
constexpr BYTE kPoison = 0xCC;
// Default number of bytes offered to a query.
constexpr DWORD kBufferBytes = 1024;

// Normal list: 357 inside, 358 outside (1000 x 1000: shorter than the minimum 1270), 359
// inside in inches and of kind 1, 360 inside with a name full of "%".
// Long list: 617 inside, 618 outside (length 126), 619 inside (length 127).
constexpr char kLists[] =
    "[UserDefPaper]\nUpdateNo=1\nnumDefine=4\nPaperEntry=357,358,359,360,\n"
    "Paper357=Photo,1000,1500,0,0\n"
    "Paper358=Square,1000,1000,0,0\n"
    "Paper359=Half Letter,2100,1820,1,1\n"
    "Paper360=%s%n%d a name longer than twenty-five,2100,2970,0,0\n"
    "[UserDefLong]\nUpdateNo=1\nnumDefine=3\nPaperEntry=617,618,619,\n"
    "Paper617=Banner,2100,9000,3,0,2,1,1,-50000,45000,20,-7,8,9,8268,35433,1,2\n"
    "Paper618=Short126,2100,126,0,0,0,0,0,0,0,0,0,0,0,8268,50,0,0\n"
    "Paper619=Long enough 127 in inches!,2100,127,4,1,1,0,0,0,0,0,0,0,5,8268,5,0,1\n";

using QueryFunction = LONG (*)(const MODELVIEW&, UINT, LPVOID, DWORD, WORD, HINSTANCE);

enum List { kNormal, kLong };
// Both query functions share one signature, so each row picks its function by list.
QueryFunction QueryOf(List list) { return list == kLong ? LongPaperQuery : UserPaperQuery; }

// One field of an expected record.
struct Field {
  LONG value;
  int bytes;  // 2 or 4
};
// Lays each value out in native byte order as 2 or 4 bytes. A 2-byte field keeps only the low 16
// bits, so 35433 packs the same as the WORD the query writes.
std::vector<BYTE> Pack(const std::vector<Field>& fields) {
  std::vector<BYTE> bytes;
  for (const Field& field : fields) {
    const WORD word = static_cast<WORD>(field.value);
    const void* value = field.bytes == 2 ? static_cast<const void*>(&word) : &field.value;
    const BYTE* at = static_cast<const BYTE*>(value);
    bytes.insert(bytes.end(), at, at + field.bytes);
  }
  return bytes;
}
std::vector<BYTE> Ids(const std::vector<WORD>& ids) {
  std::vector<Field> fields;
  for (WORD id : ids) fields.push_back({id, 2});
  return Pack(fields);
}
// A text in a zero-filled slot of `slotChars` characters.
std::vector<BYTE> Slot(const std::u16string& text, size_t slotChars) {
  // For example, "Photo" in a 16-character slot gives 5 characters and 11 NULs, 32 bytes in all.
  std::u16string slot = text;
  slot.resize(slotChars, u'\0');
  const BYTE* at = reinterpret_cast<const BYTE*>(slot.data());
  return std::vector<BYTE>(at, at + slotChars * sizeof(char16_t));
}
// Concatenation for building expected records from pieces, such as an identifier followed by a
// slot.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class UserPaperQueryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The lists belong to the process, so they are released before and after each test to keep
    // tests apart.
    ReleaseUserPapers();
    machine_.root().WriteHostFile(std::string(zktest::kZktmFolder) + "/ZKTM.INI", kLists);
    // Fills the free-size range that the range filter reads; the rest of info_ stays zero.
    info_.userSizes[kRangeFreeSizePortrait] = {3280, 12000, 3874, 14173, 762, 1270, 900, 1500};
    view_ = {&info_, &info_.ud, nullptr, &info_.paper, 0};
  }
  void TearDown() override {
    ReleaseUserPapers();
    if (strings_) FreeLibrary(strings_);
  }
  // The lists are read only when reloaded, so a test that skips Load sees none.
  void Load() {
    ReloadUserPapers();
    ReloadLongPapers();
  }
  // Loaded as a data file, only for its string resources; TearDown frees it.
  void LoadStrings() {
    machine_.WriteDriverFile("TESTSTRS.DLL", zktest::ModelFixture("TESTSTRS.DLL"));
    strings_ = LoadLibraryExW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TESTSTRS.DLL", nullptr,
                              LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(strings_, nullptr);
  }
  // Runs a query on a poisoned buffer of which `bufferBytes` are offered.
  LONG Query(List list, UINT operation, WORD id, DWORD bufferBytes = kBufferBytes, HINSTANCE strings = nullptr) {
    // The whole buffer, including the 64 spare bytes, is poisoned before each query.
    std::fill(std::begin(buffer_), std::end(buffer_), kPoison);
    return QueryOf(list)(view_, operation, buffer_, bufferBytes, id, strings);
  }
  // The buffer holds `expected` and nothing was written after it.
  testing::AssertionResult Wrote(const std::vector<BYTE>& expected) const {
    // Fails when the leading bytes differ from expected or when any later byte lost the poison.
    if (!std::equal(expected.begin(), expected.end(), buffer_))
      return testing::AssertionFailure() << "the written bytes differ";
    const auto rest = std::begin(buffer_) + expected.size();
    if (std::any_of(rest, std::end(buffer_), [](BYTE b) { return b != kPoison; }))
      return testing::AssertionFailure() << "written past byte " << expected.size();
    return testing::AssertionSuccess();
  }

  ModelMachine machine_;
  MODELINFO info_{};
  MODELVIEW view_{};
  HMODULE strings_ = nullptr;
  // 64 bytes more than any query is offered, so a write past the offered size lands in poisoned
  // bytes that Wrote can see.
  BYTE buffer_[kBufferBytes + 64];
};

// Without Load no list exists, so every operation, including ones given a real identifier, answers
// -1 and writes nothing.
TEST_F(UserPaperQueryTest, AbsentListAnswersMinusOne) {
  const struct {
    UINT operation;
    WORD id;
  } rows[] = {{1, 0}, {11, 0}, {2, 0}, {2 | 0x100, 0}, {3, 0}, {15, 0}, {2, 357}, {2, 617}, {29, 617}};
  for (size_t i = 0; i < std::size(rows); ++i)
    for (List list : {kNormal, kLong}) {
      EXPECT_EQ(Query(list, rows[i].operation, rows[i].id), -1) << "row " << i << " list " << list;
      EXPECT_TRUE(Wrote({})) << "row " << i << " list " << list;
    }
}

// Operations 1 and 11 answer the entry count and the highest identifier while offered zero bytes,
// and the 0x100 and 0x200 bits do not change them.
TEST_F(UserPaperQueryTest, CountsAndHighestIdentifier) {
  Load();
  const struct {
    List list;
    UINT operation;
    LONG answer;
  } rows[] = {
      {kNormal, 1, 4},     {kNormal, 1 | 0x200, 4}, {kNormal, 11, 360}, {kNormal, 11 | 0x100, 360},
      {kLong, 1, 3},       {kLong, 11, 619},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Query(rows[i].list, rows[i].operation, 0, 0), rows[i].answer) << "row " << i;
    EXPECT_TRUE(Wrote({})) << "row " << i;
  }
}

// Operation 2 writes identifiers: with neither bit it takes the entries inside the range, with
// 0x200 those outside, and with 0x100 all of them.
TEST_F(UserPaperQueryTest, RangeFilterAndIdentifierWalk) {
  Load();
  constexpr LONG kOutside = kQueryOutsideRange;
  const struct {
    List list;
    UINT operation;
    WORD id;
    LONG answer;
    std::vector<WORD> written;
  } rows[] = {
      // Every entry: the answer is the entry count.
      {kNormal, 2, 0, 4, {357, 359, 360}},
      {kNormal, 2 | 0x200, 0, 4, {358}},  // only the 1000 x 1000 entry
      {kNormal, 2 | 0x100, 0, 4, {357, 358, 359, 360}},
      {kNormal, 2 | 0x300, 0, 4, {357, 358, 359, 360}},  // 0x100 wins
      {kLong, 2, 0, 3, {617, 619}},
      {kLong, 2 | 0x200, 0, 3, {618}},  // length 126 is outside, 127 inside
      // One entry: the answer is the next identifier, with bit 15 for an entry outside.
      {kNormal, 2, 357, 358, {357}},
      {kNormal, 2, 358, 359 | kOutside, {}},
      {kNormal, 2 | 0x100, 358, 359 | kOutside, {358}},
      {kNormal, 2 | 0x200, 358, 359 | kOutside, {358}},
      {kNormal, 2 | 0x200, 357, 358, {}},
      {kNormal, 2, 360, 0, {360}},
      {kNormal, 2, 400, -1, {}},
      {kNormal, 2, 617, -1, {}},
      {kLong, 2, 617, 618, {617}},
      {kLong, 2, 618, 619 | kOutside, {}},
      {kLong, 2, 619, 0, {619}},
      {kLong, 2, 357, -1, {}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Query(rows[i].list, rows[i].operation, rows[i].id), rows[i].answer) << "row " << i;
    EXPECT_TRUE(Wrote(Ids(rows[i].written))) << "row " << i;
  }

  // Walking the list by the answers visits every entry once, in order.
  const struct {
    List list;
    WORD first;
    std::vector<WORD> visited;
  } walks[] = {{kNormal, 357, {357, 358, 359, 360}}, {kLong, 617, {617, 618, 619}}};
  for (size_t i = 0; i < std::size(walks); ++i) {
    std::vector<WORD> visited;
    // The walk ends on an answer of 0 after the last entry or -1 for an unknown one, and after 10
    // steps if it loops. Bit 15 is masked off so that the entry after an outside one is still
    // followed.
    for (LONG id = walks[i].first; id > 0 && visited.size() < 10;) {
      visited.push_back(static_cast<WORD>(id));
      id = Query(walks[i].list, 2 | 0x100, static_cast<WORD>(id)) & ~kOutside;
    }
    EXPECT_EQ(visited, walks[i].visited) << "walk " << i;
  }
}

// 6, 10 and 13 put the identifier in front of what 5, 9 and 12 write, and 12 and 13 use 4-byte
// sizes. Only a failure answer is rejected here; the records are what is checked.
TEST_F(UserPaperQueryTest, NumericRecords) {
  Load();
  const struct {
    List list;
    UINT operation;
    WORD id;
    std::vector<Field> record;
  } rows[] = {
      // Normal entry 359: 2100 x 1820, kind 1, inches.
      {kNormal, 5, 359, {{2100, 2}, {1820, 2}}},
      {kNormal, 6, 359, {{359, 2}, {2100, 2}, {1820, 2}}},
      {kNormal, 9, 359, {{1, 2}}},
      {kNormal, 10, 359, {{359, 2}, {1, 2}}},
      {kNormal, 12, 359, {{2100, 4}, {1820, 4}}},
      {kNormal, 13, 359, {{359, 2}, {2100, 4}, {1820, 4}}},
      {kNormal, 16, 359, {{1, 2}}},
      // Every entry inside, one record after the other.
      {kNormal, 5, 0, {{1000, 2}, {1500, 2}, {2100, 2}, {1820, 2}, {2100, 2}, {2970, 2}}},
      {kNormal, 10 | 0x200, 0, {{358, 2}, {0, 2}}},
      // Long entry 617 and its super-long fields.
      {kLong, 5, 617, {{2100, 2}, {9000, 2}}},
      {kLong, 9, 617, {{3, 2}}},  // longEditorValue1
      {kLong, 10, 617, {{617, 2}, {3, 2}}},
      {kLong, 13, 617, {{617, 2}, {2100, 4}, {9000, 4}}},
      {kLong, 16, 617, {{0, 2}}},
      {kLong, 17, 617, {{2, 2}}},
      {kLong, 18, 617, {{1, 2}}},
      {kLong, 19, 617, {{1, 4}}},  // PaperCut as 32-bit
      {kLong, 20, 617, {{-50000, 4}}},
      {kLong, 21, 617, {{45000, 4}}},
      {kLong, 22, 617, {{20, 2}}},
      {kLong, 23, 617, {{-7, 4}}},
      {kLong, 24, 617, {{8, 4}}},
      {kLong, 25, 617, {{9, 2}}},
      {kLong, 26, 617, {{8268, 2}}},
      {kLong, 27, 617, {{35433, 2}}},
      {kLong, 28, 617, {{1, 2}}},
      {kLong, 29, 617, {{2, 2}}},
      {kLong, 26 | 0x100, 0, {{8268, 2}, {8268, 2}, {8268, 2}}},
      // 27 to 29 write each entry to the first place: the last one's value remains.
      {kLong, 27 | 0x100, 0, {{5, 2}}},
      {kLong, 27, 0, {{5, 2}}},
      {kLong, 29 | 0x100, 0, {{1, 2}}},
      {kLong, 28 | 0x200, 0, {{0, 2}}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_NE(Query(rows[i].list, rows[i].operation, rows[i].id), -1) << "row " << i;
    EXPECT_TRUE(Wrote(Pack(rows[i].record))) << "row " << i;
  }
}

// Operation 7 copies the whole entry structure and 8 puts its identifier first; both answer the
// next identifier, 358 or 618.
TEST_F(UserPaperQueryTest, WholeEntries) {
  Load();
  const UserPaperList normal = CurrentUserPapers();
  const LongPaperList longPapers = CurrentLongPapers();
  const USERPAPER* photo = FindUserPaper(normal, 357);
  const LONGPAPER* banner = FindLongPaper(longPapers, 617);
  const auto bytesOf = [](const auto* entry) {
    const BYTE* at = reinterpret_cast<const BYTE*>(entry);
    return std::vector<BYTE>(at, at + sizeof *entry);
  };
  const struct {
    List list;
    UINT operation;
    WORD id;
    std::vector<BYTE> written;
  } rows[] = {
      {kNormal, 7, 357, bytesOf(photo)},
      {kNormal, 8, 357, Ids({357}) + bytesOf(photo)},
      {kLong, 7, 617, bytesOf(banner)},
      {kLong, 8, 617, Ids({617}) + bytesOf(banner)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Query(rows[i].list, rows[i].operation, rows[i].id), rows[i].list == kNormal ? 358 : 618) << "row " << i;
    EXPECT_TRUE(Wrote(rows[i].written)) << "row " << i;
  }
  // The copy reads back as the entry.
  Query(kNormal, 7, 359);
  USERPAPER copy;
  std::memcpy(&copy, buffer_, sizeof copy);
  EXPECT_EQ(std::u16string(copy.name), u"Half Letter");
  EXPECT_EQ(copy.length, 1820);
  EXPECT_EQ(copy.unit, 1);
}

// Operation 3 writes the name and size into a 64-character slot and 4 puts the identifier first.
// Operation 14 writes only the name, in 16 characters for the normal list and 32 for the long one.
// The module column decides whether the unit words come from the string module.
TEST_F(UserPaperQueryTest, Texts) {
  Load();
  LoadStrings();
  const struct {
    List list;
    UINT operation;
    WORD id;
    bool module;  // the string module gives the unit strings
    std::vector<BYTE> written;
  } rows[] = {
      {kNormal, 3, 357, false, Slot(u"Photo 100.0 x 150.0mm", 64)},
      {kNormal, 3, 357, true, Slot(u"Photo 100.0 x 150.0 millimetres", 64)},
      {kNormal, 3, 359, false, Slot(u"Half Letter 8.27 x 7.16in", 64)},
      {kNormal, 3, 359, true, Slot(u"Half Letter 8.27 x 7.16 inches", 64)},
      // The name is data: copied, cut to 25 characters, never read as a format.
      {kNormal, 3, 360, true, Slot(u"%s%n%d a name longer than 210.0 x 297.0 millimetres", 64)},
      {kNormal, 4, 359, true, Ids({359}) + Slot(u"Half Letter 8.27 x 7.16 inches", 64)},
      {kNormal, 14, 360, false, Slot(u"%s%n%d a nam", 16)},
      {kNormal, 14, 357, false, Slot(u"Photo", 16)},
      {kLong, 3, 617, true, Slot(u"Banner 210.0 x 900.0mm", 64)},
      {kLong, 3, 619, true, Slot(u"Long enough 127 in inches 8.268 x 0.005in", 64)},
      {kLong, 4, 617, false, Ids({617}) + Slot(u"Banner 210.0 x 900.0mm", 64)},
      {kLong, 14, 619, false, Slot(u"Long enough 127 in inches", 32)},
      {kNormal, 3, 0, false,
       Slot(u"Photo 100.0 x 150.0mm", 64) + Slot(u"Half Letter 8.27 x 7.16in", 64) +
           Slot(u"%s%n%d a name longer than 210.0 x 297.0mm", 64)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HINSTANCE strings = rows[i].module ? strings_ : nullptr;
    EXPECT_NE(Query(rows[i].list, rows[i].operation, rows[i].id, kBufferBytes, strings), -1) << "row " << i;
    EXPECT_TRUE(Wrote(rows[i].written)) << "row " << i;
  }
}

// Operation 15 writes one 2-byte count of the entries taken. Over the whole list it answers the
// first identifier taken.
TEST_F(UserPaperQueryTest, CountOfEntriesTaken) {
  Load();
  const struct {
    List list;
    UINT operation;
    WORD id;
    LONG answer;
    WORD count;
  } rows[] = {
      {kNormal, 15, 0, 357, 3},
      {kNormal, 15 | 0x200, 0, 358, 1},
      {kNormal, 15 | 0x100, 0, 357, 4},
      {kNormal, 15, 359, 359, 1},
      {kNormal, 15, 358, 359 | kQueryOutsideRange, 0},  // none taken: the answer stays
      {kLong, 15, 0, 617, 2},
      {kLong, 15 | 0x200, 617, 618, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Query(rows[i].list, rows[i].operation, rows[i].id), rows[i].answer) << "row " << i;
    EXPECT_TRUE(Wrote(Pack({{rows[i].count, 2}}))) << "row " << i;
  }
  // An empty list.
  machine_.root().WriteHostFile(std::string(zktest::kZktmFolder) + "/ZKTM.INI", "[UserDefPaper]\nUpdateNo=2\n");
  ReloadUserPapers();
  EXPECT_EQ(Query(kNormal, 15, 0), 0);
  EXPECT_TRUE(Wrote(Pack({{0, 2}})));
}

// An operation number outside a list's set answers -1 without writing, whatever the flag bits; 29
// works for the long list only.
TEST_F(UserPaperQueryTest, OperationsTheListLacks) {
  Load();
  const struct {
    List list;
    UINT operation;
  } rows[] = {{kNormal, 0}, {kNormal, 17}, {kNormal, 29}, {kNormal, 30}, {kNormal, 0xFF},
              {kLong, 0},   {kLong, 30},   {kLong, 0x1FF}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Query(rows[i].list, rows[i].operation, 0), -1) << "row " << i;
    EXPECT_TRUE(Wrote({})) << "row " << i;
  }
}

// A query that cannot fit its whole output writes nothing and answers -1. Three identifiers need 6
// bytes, one 64-character text needs 128, and two long records of 2 + 4 + 4 bytes need 20.
TEST_F(UserPaperQueryTest, BufferSizes) {
  Load();
  const struct {
    List list;
    UINT operation;
    WORD id;
    DWORD bufferBytes;
    LONG answer;
    std::vector<BYTE> written;
  } rows[] = {
      {kNormal, 2, 0, 0, -1, {}},
      {kNormal, 2, 0, 5, -1, {}},  // one byte short of three identifiers
      {kNormal, 2, 0, 6, 4, Ids({357, 359, 360})},
      {kNormal, 2, 0, 7, 4, Ids({357, 359, 360})},
      {kNormal, 3, 357, 127, -1, {}},
      {kNormal, 3, 357, 128, 358, Slot(u"Photo 100.0 x 150.0mm", 64)},
      {kNormal, 15, 0, 1, -1, {}},
      {kNormal, 15, 0, 2, 357, Pack({{3, 2}})},
      {kNormal, 2, 358, 0, 359 | kQueryOutsideRange, {}},  // nothing to write
      {kLong, 13, 0, 19, -1, {}},
      {kLong, 13, 0, 20, 3, Pack({{617, 2}, {2100, 4}, {9000, 4}, {619, 2}, {2100, 4}, {127, 4}})},
      {kLong, 27, 0, 1, -1, {}},
      {kLong, 27, 0, 2, 3, Pack({{5, 2}})},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(Query(rows[i].list, rows[i].operation, rows[i].id, rows[i].bufferBytes), rows[i].answer) << "row " << i;
    EXPECT_TRUE(Wrote(rows[i].written)) << "row " << i;
  }
  // No buffer at all: only answers that write nothing.
  EXPECT_EQ(UserPaperQuery(view_, 2, nullptr, 64, 0, nullptr), -1);
  EXPECT_EQ(UserPaperQuery(view_, 1, nullptr, 0, 0, nullptr), 4);
  EXPECT_EQ(UserPaperQuery(view_, 2, nullptr, 0, 358, nullptr), 359 | kQueryOutsideRange);
}

}  // namespace
