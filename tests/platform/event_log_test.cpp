/*
 * Checks the event-log functions. RegisterEventSourceW returns a handle, ReportEventW appends a
 * record, and zk::ReadEventLog parses eventlog/Application.log under the scratch root back into
 * records. The first test writes awkward strings and binary data and expects every field to come
 * back unchanged. The second covers refused sources, refused reports and deregistered handles. The
 * third hand-writes the log and expects only well-formed, finished lines to be read as records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;

TEST(EventLog, RecordsReadBackFieldForField) {
  zktest::ScratchRoot root;
  // A null server and an empty one are both accepted as local. A source name may contain a tab.
  const HANDLE driver = RegisterEventSourceW(nullptr, u"ZKTM Driver");
  const HANDLE spooler = RegisterEventSourceW(u"", u"Spooler\tService");
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(spooler, nullptr);

  struct Row {
    HANDLE source;
    WORD type, category;
    DWORD id;
    std::vector<std::u16string> strings;
    std::vector<BYTE> data;
  };
  // The strings hold newlines, tabs, backslashes, quotes, an empty string, text that looks like a
  // field, a lone surrogate and characters outside the BMP, and the data holds a newline byte.
  // Each must survive the file unchanged.
  const Row rows[] = {
      {driver, EVENTLOG_ERROR_TYPE, 3, 1000, {u"plain text", u"second"}, {}},
      {spooler, EVENTLOG_WARNING_TYPE, 0, 0xFFFFFFFF, {u"line one\nline two\r\n", u"tab\there", u"back\\slash \"q\""}, {0x00, 0x0A, 0xFF}},
      {driver, EVENTLOG_INFORMATION_TYPE, 0xFFFF, 7, {u"Grüße 日本語 \U0001F5A8", u"", u"time=not a field", u"lone \xD800"}, {}},
      {spooler, EVENTLOG_SUCCESS, 0, 0, {}, {'\n', '\t', 0}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<LPCWSTR> strings;
    for (const auto& s : rows[i].strings) strings.push_back(s.c_str());
    SetLastError(kSentinel);
    // The const_cast is needed only because ReportEventW takes the raw data as non-const.
    EXPECT_TRUE(ReportEventW(rows[i].source, rows[i].type, rows[i].category, rows[i].id, nullptr,
                             static_cast<WORD>(strings.size()), static_cast<DWORD>(rows[i].data.size()),
                             strings.data(), const_cast<BYTE*>(rows[i].data.data())))
        << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;
  }

  const auto records = zk::ReadEventLog();
  // Records come back in the order reported, one for each row.
  ASSERT_EQ(records.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(records[i].source, rows[i].source == driver ? u"ZKTM Driver" : u"Spooler\tService") << "row " << i;
    EXPECT_EQ(records[i].type, rows[i].type) << "row " << i;
    EXPECT_EQ(records[i].category, rows[i].category) << "row " << i;
    EXPECT_EQ(records[i].eventId, rows[i].id) << "row " << i;
    EXPECT_EQ(records[i].strings, rows[i].strings) << "row " << i;
    EXPECT_EQ(records[i].data, rows[i].data) << "row " << i;
  }
  // One line a record, whatever the strings held.
  const std::string log = root.ReadHostFile("eventlog/Application.log");
  // The newline count equals the record count, so a newline inside a string or in the data must
  // never reach the file as a line break.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(std::size(rows)));
  EXPECT_TRUE(DeregisterEventSource(driver));
  EXPECT_TRUE(DeregisterEventSource(spooler));
}

TEST(EventLog, Errors) {
  zktest::ScratchRoot root;
  struct Row {
    LPCWSTR server, source;
    DWORD error;
  };
  const Row rows[] = {
      {u"\\\\other", u"ZKTM", ERROR_BAD_NETPATH},
      {nullptr, nullptr, ERROR_INVALID_PARAMETER},
      {nullptr, u"", ERROR_INVALID_PARAMETER},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_EQ(RegisterEventSourceW(rows[i].server, rows[i].source), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
  }

  const HANDLE source = RegisterEventSourceW(nullptr, u"ZKTM");
  ASSERT_NE(source, nullptr);
  // A null among the counted strings is refused.
  LPCWSTR withNull[] = {u"fine", nullptr};
  SetLastError(kSentinel);
  EXPECT_FALSE(ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 2, 0, withNull, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A nonzero data size with null data is refused too.
  EXPECT_FALSE(ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 0, 4, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(zk::ReadEventLog().empty());  // a refused report writes nothing

  EXPECT_TRUE(DeregisterEventSource(source));
  SetLastError(kSentinel);
  // Once deregistered, the handle fails both for reporting and for a second deregistration.
  EXPECT_FALSE(ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 0, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeregisterEventSource(source));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(EventLog, ReaderSkipsLinesThatAreNotRecords) {
  zktest::ScratchRoot root;
  root.WriteHostFile("eventlog/Application.log",
                     "time=x\tsource=A\ttype=1\tcategory=2\tid=3\tstring=s\tdata=\n"
                     "hand-written note\n"
                     "source=B\ttype=70000\tcategory=0\tid=1\n"        // type out of range
                     "source=C\ttype=1\tcategory=0\tid=1\tdata=0\n"    // odd hex
                     "source=D\ttype=4\tcategory=0\tid=9\n"
                     "source=E\ttype=4\tcategory=0\tid=10");          // no line end yet
  const auto records = zk::ReadEventLog();
  // Only the A and D lines survive. Line A shows that a time field and an empty data field are
  // accepted.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source, u"A");
  EXPECT_EQ(records[0].strings, std::vector<std::u16string>{u"s"});
  EXPECT_EQ(records[1].source, u"D");
  EXPECT_EQ(records[1].eventId, 9u);
}

}  // namespace
