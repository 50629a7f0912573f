// Jobs through the spooler's functions: documents, pages, job records, pause, resume
// and cancel, output files, and the per-printer and per-user settings records.
#include <functional>

#include "spool_support.h"

namespace {

using namespace spooltest;

constexpr char16_t kOffice[] = u"ZKTM Office";
constexpr char16_t kOfficePort[] = u"C:\\Jobs\\office.prn";
constexpr char kOfficeFile[] = "Jobs/office.prn";

class SpoolJobs : public SpoolTest {
 protected:
  // Base setup runs first, then the Office printer is added on its file port with MakeDevMode(2)
  // as its record; the level 2 job reply and the settings test both expect MakeDevMode(2) back, so
  // the argument here and those expectations must stay in step.
  void SetUp() override {
    SpoolTest::SetUp();
    ASSERT_EQ(AddPrinterOn(kOffice, kOfficePort, MakeDevMode(2)), ERROR_SUCCESS);
  }

  // The reply of GetJobW in a buffer of the size it asks; empty when the job is gone.
  static std::vector<BYTE> JobReply(HANDLE printer, DWORD id, DWORD level) {
    // The sizing call must fail with ERROR_INSUFFICIENT_BUFFER to count as a live job; a success
    // with no buffer, or any other error such as ERROR_INVALID_PARAMETER for a missing job, gives
    // an empty reply, and JobExists and StatusOf rely on that.
    DWORD needed = 0;
    if (GetJobW(printer, id, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    // Filled with kPoison so bytes the second call leaves unwritten keep a known value.
    std::vector<BYTE> reply(needed, kPoison);
    EXPECT_TRUE(GetJobW(printer, id, level, reply.data(), needed, &needed));
    return reply;
  }

  // The numbers of a level 2 reply; its pointers are only good while `reply` lives.
  static JOB_INFO_2W Job2(const std::vector<BYTE>& reply) {
    // Only the fixed part is copied; a short or empty reply leaves every field zero, so StatusOf
    // on a job that is gone returns 0 rather than failing.
    JOB_INFO_2W info{};
    if (reply.size() >= sizeof info) std::memcpy(&info, reply.data(), sizeof info);
    return info;
  }

  static DWORD StatusOf(HANDLE printer, DWORD id) { return Job2(JobReply(printer, id, 2)).Status; }
  static bool JobExists(HANDLE printer, DWORD id) { return !JobReply(printer, id, 1).empty(); }
};

// ---- Documents and job records ----

TEST_F(SpoolJobs, JobRecordDescribesTheOpenDocument) {
  // The document is stopped halfway: one page ended holding the 8 bytes of "page one", and a
  // second page started but empty, so the record must show 2 total pages, 1 printed and size 8.
  const HANDLE printer = Open(kOffice);
  const DWORD id = StartDoc(printer, u"Quarterly report");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(StartPagePrinter(printer));
  ASSERT_TRUE(Write(printer, "page one"));
  ASSERT_TRUE(EndPagePrinter(printer));
  ASSERT_TRUE(StartPagePrinter(printer));

  const std::vector<BYTE> reply2 = JobReply(printer, id, 2);
  ASSERT_FALSE(reply2.empty());
  const auto& info2 = *reinterpret_cast<const JOB_INFO_2W*>(reply2.data());
  EXPECT_EQ(info2.JobId, id);
  struct Row {
    LPWSTR got;
    std::u16string expected;
  };
  // The expected machine name is this computer's name with a leading double backslash.
  WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computerSize = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(computer, &computerSize));
  // Each string field must be present and equal; the empty expectations for notify name and
  // parameters mean an empty string, not a null pointer, unlike pStatus below, which must be null.
  const Row rows[] = {
      {info2.pPrinterName, kOffice},
      {info2.pMachineName, u"\\\\" + std::u16string(computer)},
      {info2.pDocument, u"Quarterly report"},
      {info2.pDatatype, u"RAW"},
      {info2.pPrintProcessor, u"winprint"},
      {info2.pDriverName, kDriver},
      {info2.pNotifyName, u""},
      {info2.pParameters, u""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_NE(rows[i].got, nullptr) << "row " << i;
    EXPECT_EQ(std::u16string(rows[i].got), rows[i].expected) << "row " << i;
  }
  EXPECT_FALSE(std::u16string(info2.pUserName).empty());
  EXPECT_EQ(info2.pStatus, nullptr);
  // An open document reports spooling and printing together.
  EXPECT_EQ(info2.Status, DWORD{JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING});
  EXPECT_EQ(info2.Priority, DWORD{DEF_PRIORITY});
  EXPECT_EQ(info2.Position, 1u);
  EXPECT_EQ(info2.TotalPages, 2u);
  EXPECT_EQ(info2.PagesPrinted, 1u);
  EXPECT_EQ(info2.Size, 8u);
  EXPECT_GE(info2.Submitted.wYear, 2000);
  // The job prints with the printer's record, copied whole into the reply.
  const std::vector<BYTE> devMode = MakeDevMode(2);
  ASSERT_NE(info2.pDevMode, nullptr);
  // The device mode inside the reply must sit on an 8-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(info2.pDevMode) % 8, 0u);
  const BYTE* dm = reinterpret_cast<const BYTE*>(info2.pDevMode);
  // Bounds are checked first so a reply too short for the record fails here instead of reading
  // past the buffer.
  ASSERT_LE(dm + devMode.size(), reply2.data() + reply2.size());
  EXPECT_EQ(std::vector<BYTE>(dm, dm + devMode.size()), devMode);

  const std::vector<BYTE> reply1 = JobReply(printer, id, 1);
  ASSERT_FALSE(reply1.empty());
  const auto& info1 = *reinterpret_cast<const JOB_INFO_1W*>(reply1.data());
  EXPECT_EQ(info1.JobId, id);
  EXPECT_EQ(std::u16string(info1.pDocument), u"Quarterly report");
  EXPECT_EQ(std::u16string(info1.pUserName), std::u16string(info2.pUserName));
  EXPECT_EQ(info1.Status, info2.Status);
  EXPECT_EQ(info1.TotalPages, 2u);
  EXPECT_EQ(info1.PagesPrinted, 1u);
  // The submit time must be identical byte for byte between the two levels.
  EXPECT_EQ(std::memcmp(&info1.Submitted, &info2.Submitted, sizeof(SYSTEMTIME)), 0);

  // Visible from another handle of the printer while open, gone once the document ends.
  const HANDLE other = Open(kOffice);
  // A second handle sees the job while the document is open; after EndDocPrinter, asking for it
  // fails with ERROR_INVALID_PARAMETER and only the written bytes are at the port.
  EXPECT_TRUE(JobExists(other, id));
  ASSERT_TRUE(EndPagePrinter(printer));
  ASSERT_TRUE(EndDocPrinter(printer));
  DWORD needed = 0;
  EXPECT_EQ(ErrorOf([&] { return GetJobW(other, id, 1, nullptr, 0, &needed); }), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(HostFile(kOfficeFile), "page one");
  EXPECT_TRUE(ClosePrinter(other));
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(SpoolJobs, JobsAreNumberedAndQueuedPerPrinter) {
  ASSERT_EQ(AddPrinterOn(u"ZKTM Annex", u"C:\\Jobs\\annex.prn"), ERROR_SUCCESS);
  // Ids must rise in start order across both printers: B after A on the same printer, C on the
  // Annex after B.
  const HANDLE first = Open(kOffice), second = Open(kOffice), annex = Open(u"ZKTM Annex");
  const DWORD a = StartDoc(first, u"A"), b = StartDoc(second, u"B"), c = StartDoc(annex, u"C");
  ASSERT_NE(a, 0u);
  EXPECT_GT(b, a);
  EXPECT_GT(c, b);

  // FirstJob is a 0-based queue index and Position is 1-based, so entry i of a reply starting at
  // firstJob must sit at firstJob + i + 1; for example documents(first, 1, 10) returns B at
  // Position 2. The sizing call's result is not checked, only the needed size it reports.
  const auto documents = [&](HANDLE printer, DWORD firstJob, DWORD count) {
    DWORD needed = 0, returned = kSentinel;
    EnumJobsW(printer, firstJob, count, 1, nullptr, 0, &needed, &returned);
    std::vector<BYTE> reply(needed, kPoison);
    EXPECT_TRUE(EnumJobsW(printer, firstJob, count, 1, reply.data(), needed, &needed, &returned));
    std::vector<std::u16string> names;
    for (DWORD i = 0; i < returned; ++i) {
      const auto& info = reinterpret_cast<const JOB_INFO_1W*>(reply.data())[i];
      EXPECT_EQ(info.Position, firstJob + i + 1) << "job " << i;
      names.emplace_back(info.pDocument);
    }
    return names;
  };
  using Names = std::vector<std::u16string>;
  EXPECT_EQ(documents(first, 0, 10), (Names{u"A", u"B"}));
  EXPECT_EQ(documents(first, 1, 10), (Names{u"B"}));
  EXPECT_EQ(documents(first, 0, 1), (Names{u"A"}));
  // A start beyond the two queued jobs must still succeed, returning no entries.
  EXPECT_EQ(documents(first, 5, 10), Names{});
  EXPECT_EQ(documents(annex, 0, 10), (Names{u"C"}));

  // A job of another printer is not this handle's to see.
  DWORD needed = 0;
  // Job C exists, but a handle on Office may not read a job of the Annex.
  EXPECT_EQ(ErrorOf([&] { return GetJobW(first, c, 1, nullptr, 0, &needed); }), DWORD{ERROR_INVALID_PARAMETER});

  // Moving B to the front.
  JOB_INFO_1W move{};
  // Position 1 moves B ahead of A; Position 3 lies beyond a two-job queue and is refused.
  move.Position = 1;
  ASSERT_TRUE(SetJobW(first, b, 1, reinterpret_cast<LPBYTE>(&move), 0));
  EXPECT_EQ(documents(first, 0, 10), (Names{u"B", u"A"}));
  move.Position = 3;
  EXPECT_EQ(ErrorOf([&] { return SetJobW(first, b, 1, reinterpret_cast<LPBYTE>(&move), 0); }),
            DWORD{ERROR_INVALID_PARAMETER});

  // The printer counts its jobs.
  DWORD size = 0;
  GetPrinterW(first, 2, nullptr, 0, &size);
  std::vector<BYTE> printerReply(size);
  ASSERT_TRUE(GetPrinterW(first, 2, printerReply.data(), size, &size));
  // cJobs counts only the two open documents on Office; the Annex job is not included.
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W*>(printerReply.data())->cJobs, 2u);

  // Each handle holds one open document, ended before the handle closes.
  for (HANDLE printer : {first, second, annex}) {
    EXPECT_TRUE(EndDocPrinter(printer));
    EXPECT_TRUE(ClosePrinter(printer));
  }
}

TEST_F(SpoolJobs, CallsOutOfTurnAreRefused) {
  const HANDLE printer = Open(kOffice);
  // Opened with the administer right alone, so starting a document on it is denied.
  const HANDLE adminOnly = Open(kOffice, PRINTER_ACCESS_ADMINISTER);
  std::u16string emf = u"EMF", name = u"Doc";
  // DOC_INFO_1W holds document name, output file and datatype; with "EMF" as datatype the same
  // struct is used for both the level error and the datatype error.
  DOC_INFO_1W emfDoc{name.data(), nullptr, emf.data()};
  DWORD written = 0, needed = 0;
  BYTE byte = 0;
  struct Row {
    const char* what;
    std::function<BOOL()> call;
    DWORD error;
  };
  // Each row runs on a handle with no document and must fail with exactly its error; "write
  // nowhere" expects ERROR_INVALID_PARAMETER rather than ERROR_SPL_NO_STARTDOC, so a null
  // written-count is rejected before the document state is checked.
  const Row noDocument[] = {
      {"write", [&] { return WritePrinter(printer, &byte, 1, &written); }, ERROR_SPL_NO_STARTDOC},
      {"start page", [&] { return StartPagePrinter(printer); }, ERROR_SPL_NO_STARTDOC},
      {"end page", [&] { return EndPagePrinter(printer); }, ERROR_SPL_NO_STARTDOC},
      {"end", [&] { return EndDocPrinter(printer); }, ERROR_SPL_NO_STARTDOC},
      {"abort", [&] { return AbortPrinter(printer); }, ERROR_SPL_NO_STARTDOC},
      {"start at level 2", [&] { return StartDocPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&emfDoc)) != 0; },
       ERROR_INVALID_LEVEL},
      {"start without info", [&] { return StartDocPrinterW(printer, 1, nullptr) != 0; }, ERROR_INVALID_PARAMETER},
      {"start EMF", [&] { return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&emfDoc)) != 0; },
       ERROR_INVALID_DATATYPE},
      {"start without the right to print", [&] { return StartDoc(adminOnly) != 0; }, ERROR_ACCESS_DENIED},
      {"start on a made-up handle", [&] { return StartDoc(reinterpret_cast<HANDLE>(0x1234)) != 0; },
       ERROR_INVALID_HANDLE},
      {"write nowhere", [&] { return WritePrinter(printer, &byte, 1, nullptr); }, ERROR_INVALID_PARAMETER},
      {"job that is not there", [&] { return GetJobW(printer, 999, 1, nullptr, 0, &needed); },
       ERROR_INVALID_PARAMETER},
      {"set job that is not there", [&] { return SetJobW(printer, 999, 0, nullptr, JOB_CONTROL_PAUSE); },
       ERROR_INVALID_PARAMETER},
  };
  for (size_t i = 0; i < std::size(noDocument); ++i)
    EXPECT_EQ(ErrorOf(noDocument[i].call), noDocument[i].error) << "row " << i << ": " << noDocument[i].what;

  const DWORD id = StartDoc(printer);
  ASSERT_NE(id, 0u);
  JOB_INFO_1W badPriority{};
  // One above MAX_PRIORITY, the first value out of range.
  badPriority.Priority = MAX_PRIORITY + 1;
  JOB_INFO_2W badTime{};
  // Times count minutes after midnight, so 24 * 60 = 1440 is one past the last valid minute, 1439.
  badTime.StartTime = 24 * 60;
  // A document is now open; a second StartDoc on the same handle is a state error, and a null
  // needed pointer, an unknown level or an unknown command are parameter or level errors.
  const Row withDocument[] = {
      {"second document", [&] { return StartDoc(printer) != 0; }, ERROR_INVALID_PRINTER_STATE},
      {"job level 3", [&] { return GetJobW(printer, id, 3, nullptr, 0, &needed); }, ERROR_INVALID_LEVEL},
      {"job without size", [&] { return GetJobW(printer, id, 1, nullptr, 0, nullptr); }, ERROR_INVALID_PARAMETER},
      {"set level 3", [&] { return SetJobW(printer, id, 3, nullptr, 0); }, ERROR_INVALID_LEVEL},
      {"set level 1 without info", [&] { return SetJobW(printer, id, 1, nullptr, 0); }, ERROR_INVALID_PARAMETER},
      {"priority", [&] { return SetJobW(printer, id, 1, reinterpret_cast<LPBYTE>(&badPriority), 0); },
       ERROR_INVALID_PRIORITY},
      {"start time", [&] { return SetJobW(printer, id, 2, reinterpret_cast<LPBYTE>(&badTime), 0); },
       ERROR_INVALID_PARAMETER},
      {"unknown command", [&] { return SetJobW(printer, id, 0, nullptr, 99); }, ERROR_INVALID_PARAMETER},
      {"restart", [&] { return SetJobW(printer, id, 0, nullptr, JOB_CONTROL_RESTART); }, ERROR_NOT_SUPPORTED},
  };
  for (size_t i = 0; i < std::size(withDocument); ++i)
    EXPECT_EQ(ErrorOf(withDocument[i].call), withDocument[i].error) << "row " << i << ": " << withDocument[i].what;
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_TRUE(ClosePrinter(adminOnly));
}

TEST_F(SpoolJobs, RepliesFollowTheBufferRule) {
  // The per-user record is set first so the level 9 reply carries a device mode, and the long
  // document name gives the job replies strings to pack.
  const HANDLE printer = Open(kOffice, PRINTER_ALL_ACCESS);
  std::vector<BYTE> own = MakeDevMode(5, 30);
  PRINTER_INFO_9W perUser{reinterpret_cast<LPDEVMODEW>(own.data())};
  ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&perUser), 0));
  const DWORD id = StartDoc(printer, u"A document with a long enough name");
  ASSERT_NE(id, 0u);
  DWORD returned = 0;
  using Call = std::function<BOOL(BYTE*, DWORD, DWORD*)>;
  // Each call takes a buffer, its room and the needed count, so the same size rules can be checked
  // on every reply.
  const Call calls[] = {
      [&](BYTE* b, DWORD n, DWORD* needed) { return GetJobW(printer, id, 1, b, n, needed); },
      [&](BYTE* b, DWORD n, DWORD* needed) { return GetJobW(printer, id, 2, b, n, needed); },
      [&](BYTE* b, DWORD n, DWORD* needed) { return EnumJobsW(printer, 0, 10, 1, b, n, needed, &returned); },
      [&](BYTE* b, DWORD n, DWORD* needed) { return EnumJobsW(printer, 0, 10, 2, b, n, needed, &returned); },
      [&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, 8, b, n, needed); },
      [&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, 9, b, n, needed); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    // needed starts at kSentinel so the test can see that the call wrote it.
    DWORD needed = kSentinel;
    ASSERT_EQ(ErrorOf([&] { return calls[i](nullptr, 0, &needed); }), DWORD{ERROR_INSUFFICIENT_BUFFER}) << "row " << i;
    const DWORD size = needed;
    ASSERT_GT(size, 0u) << "row " << i;
    struct Size {
      DWORD room;
      DWORD error;
    };
    // Four rooms per reply: none, one byte short, exact and 64 spare; for a reply needing 300
    // bytes, rooms 0 and 299 must fail, while 300 and 364 must succeed.
    for (const Size& s : {Size{0, ERROR_INSUFFICIENT_BUFFER}, Size{size - 1, ERROR_INSUFFICIENT_BUFFER},
                          Size{size, ERROR_SUCCESS}, Size{size + 64, ERROR_SUCCESS}}) {
      // The buffer always has 64 poisoned bytes past the needed size, so a write beyond the
      // declared room shows up.
      std::vector<BYTE> buffer(size + 64, kPoison);
      needed = kSentinel;
      EXPECT_EQ(ErrorOf([&] { return calls[i](buffer.data(), s.room, &needed); }), s.error)
          << "row " << i << " room " << s.room;
      // needed must equal the first sized answer on failure and on success alike.
      EXPECT_EQ(needed, size) << "row " << i << " room " << s.room;
      // On failure no byte may change; on success only the first size bytes may change.
      const size_t untouched = s.error == ERROR_SUCCESS ? size : 0;
      EXPECT_EQ(std::vector<BYTE>(buffer.begin() + untouched, buffer.end()),
                std::vector<BYTE>(buffer.size() - untouched, kPoison))
          << "row " << i << " room " << s.room;
    }
  }
  // AbortPrinter both ends the open document and removes its job.
  EXPECT_TRUE(AbortPrinter(printer));
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(SpoolJobs, SetJobChangesAllOrNothing) {
  const HANDLE printer = Open(kOffice);
  const DWORD id = StartDoc(printer, u"Draft");
  ASSERT_NE(id, 0u);
  std::u16string document = u"Final", status = u"Waiting for paper", notify = u"ops";
  // Starting from the current level 2 values leaves every field not set below as it was; the
  // copied pointers stay valid because `before` outlives the SetJobW call.
  const std::vector<BYTE> before = JobReply(printer, id, 2);
  JOB_INFO_2W change = Job2(before);
  change.pDocument = document.data();
  change.pStatus = status.data();
  change.pNotifyName = notify.data();
  change.Priority = 40;
  // 60 and 120 minutes after midnight: a window from 1:00 to 2:00.
  change.StartTime = 60;
  change.UntilTime = 120;
  change.pDevMode = nullptr;
  ASSERT_TRUE(SetJobW(printer, id, 2, reinterpret_cast<LPBYTE>(&change), 0));
  std::vector<BYTE> reply = JobReply(printer, id, 2);
  JOB_INFO_2W info = Job2(reply);
  EXPECT_EQ(std::u16string(info.pDocument), u"Final");
  EXPECT_EQ(std::u16string(info.pStatus), u"Waiting for paper");
  EXPECT_EQ(std::u16string(info.pNotifyName), u"ops");
  EXPECT_EQ(info.Priority, 40u);
  EXPECT_EQ(info.StartTime, 60u);
  EXPECT_EQ(info.UntilTime, 120u);

  // A bad value anywhere changes nothing.
  std::u16string other = u"Other";
  // The name and priority are valid, but Position 7 lies beyond a one-job queue; the whole call
  // must fail, and neither the name nor the priority may change.
  JOB_INFO_1W bad{};
  bad.pDocument = other.data();
  bad.Priority = 10;
  bad.Position = 7;
  EXPECT_EQ(ErrorOf([&] { return SetJobW(printer, id, 1, reinterpret_cast<LPBYTE>(&bad), 0); }),
            DWORD{ERROR_INVALID_PARAMETER});
  reply = JobReply(printer, id, 2);
  info = Job2(reply);
  EXPECT_EQ(std::u16string(info.pDocument), u"Final");
  EXPECT_EQ(info.Priority, 40u);
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_TRUE(ClosePrinter(printer));
}

// ---- Pause, resume, cancel ----

TEST_F(SpoolJobs, PausedJobHoldsItsBytesUntilResumed) {
  const HANDLE printer = Open(kOffice);
  const DWORD id = StartDoc(printer);
  // Bytes written before the pause have already reached the port; bytes of the page written while
  // paused stay back, so PagesPrinted is still 0.
  ASSERT_TRUE(Write(printer, "one,"));
  ASSERT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_PAUSE));
  EXPECT_TRUE(StatusOf(printer, id) & JOB_STATUS_PAUSED);
  ASSERT_TRUE(StartPagePrinter(printer));
  ASSERT_TRUE(Write(printer, "two,"));
  ASSERT_TRUE(EndPagePrinter(printer));
  EXPECT_EQ(HostFile(kOfficeFile), "one,");
  EXPECT_EQ(Job2(JobReply(printer, id, 2)).PagesPrinted, 0u) << "the page's bytes are held";
  // Resuming sends the held page in order after the earlier bytes.
  ASSERT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_EQ(HostFile(kOfficeFile), "one,two,");
  EXPECT_EQ(Job2(JobReply(printer, id, 2)).PagesPrinted, 1u);
  EXPECT_FALSE(StatusOf(printer, id) & JOB_STATUS_PAUSED);

  // Paused when the document ends: the job waits in the queue, then prints on resume.
  const std::string rest = PatternBytes(150000);  // more than one block of held bytes
  ASSERT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(WriteInBlocks(printer, rest));
  ASSERT_TRUE(EndDocPrinter(printer));
  // After EndDocPrinter the paused job is no longer spooling but still holds its bytes in the
  // queue.
  EXPECT_EQ(StatusOf(printer, id) & (JOB_STATUS_PAUSED | JOB_STATUS_SPOOLING), DWORD{JOB_STATUS_PAUSED});
  EXPECT_EQ(HostFile(kOfficeFile), "one,two,");
  // The handle is free for the next document meanwhile.
  const DWORD next = StartDoc(printer, u"Next");
  ASSERT_NE(next, 0u);
  ASSERT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_TRUE(HostFile(kOfficeFile) == "one,two," + rest);
  // After the resume the spool directory under the scratch root must be empty.
  EXPECT_TRUE(std::filesystem::is_empty(root_.path() + "/drive/c/Windows/System32/spool/PRINTERS"))
      << "held bytes leave nothing behind";
  EXPECT_FALSE(JobExists(printer, id));
  EXPECT_TRUE(JobExists(printer, next));
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(SpoolJobs, CancelledJobsLeaveNothingAtThePort) {
  // A finished earlier job gives the port a known prefix; each cancel below must roll the port
  // back to exactly this.
  ASSERT_EQ(PrintJob(kOffice, "earlier job|"), ERROR_SUCCESS);
  struct Row {
    const char* how;
    std::function<BOOL(HANDLE printer, DWORD id)> cancel;
    DWORD write, end;  // what a later write and EndDocPrinter answer; 0: the document is gone
  };
  const Row rows[] = {
      {"SetJobW cancel", [](HANDLE p, DWORD id) { return SetJobW(p, id, 0, nullptr, JOB_CONTROL_CANCEL); },
       ERROR_PRINT_CANCELLED, ERROR_PRINT_CANCELLED},
      {"SetJobW delete", [](HANDLE p, DWORD id) { return SetJobW(p, id, 0, nullptr, JOB_CONTROL_DELETE); },
       ERROR_PRINT_CANCELLED, ERROR_PRINT_CANCELLED},
      {"AbortPrinter", [](HANDLE p, DWORD) { return AbortPrinter(p); }, ERROR_SPL_NO_STARTDOC, ERROR_SPL_NO_STARTDOC},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HANDLE printer = Open(kOffice);
    const DWORD id = StartDoc(printer);
    // The half-written bytes reach the port at once, and cancelling must take them back out.
    ASSERT_TRUE(Write(printer, "half a job")) << "row " << i;
    EXPECT_EQ(HostFile(kOfficeFile), "earlier job|half a job") << "row " << i;
    ASSERT_TRUE(rows[i].cancel(printer, id)) << "row " << i << ": " << rows[i].how;
    EXPECT_EQ(HostFile(kOfficeFile), "earlier job|") << "row " << i;
    // After SetJobW cancel or delete the handle still counts as being in a document, so a later
    // write or end fails with ERROR_PRINT_CANCELLED; AbortPrinter ends the document, so both fail
    // with ERROR_SPL_NO_STARTDOC.
    EXPECT_EQ(ErrorOf([&] { return Write(printer, "more"); }), rows[i].write) << "row " << i;
    EXPECT_EQ(ErrorOf([&] { return EndDocPrinter(printer); }), rows[i].end) << "row " << i;
    EXPECT_FALSE(JobExists(printer, id)) << "row " << i;
    EXPECT_TRUE(ClosePrinter(printer));
  }
  // A document left open when its handle closes is cancelled too.
  const HANDLE printer = Open(kOffice);
  const DWORD id = StartDoc(printer);
  ASSERT_TRUE(Write(printer, "left open"));
  EXPECT_TRUE(ClosePrinter(printer));
  const HANDLE other = Open(kOffice);
  EXPECT_FALSE(JobExists(other, id));
  EXPECT_TRUE(ClosePrinter(other));
  EXPECT_EQ(HostFile(kOfficeFile), "earlier job|");
}

TEST_F(SpoolJobs, FilePortCollectsJobsOneAfterAnother) {
  // Jobs are appended to the port file in order; the empty job adds nothing.
  ASSERT_EQ(PrintJob(kOffice, "first|"), ERROR_SUCCESS);
  ASSERT_EQ(PrintJob(kOffice, "second|"), ERROR_SUCCESS);
  // A job without bytes sends nothing.
  ASSERT_EQ(PrintJob(kOffice, ""), ERROR_SUCCESS);
  EXPECT_EQ(HostFile(kOfficeFile), "first|second|");
}

TEST_F(SpoolJobs, OutputFileTakesTheJobInsteadOfThePort) {
  const std::u16string output = u"C:\\Jobs\\redirected.prn";
  // A first job puts known contents in the output file, so the check below can tell when the file
  // is replaced.
  ASSERT_EQ(PrintJob(kOffice, "old contents", output.c_str()), ERROR_SUCCESS);
  const HANDLE printer = Open(kOffice);
  ASSERT_NE(StartDoc(printer, u"Doc", output.c_str()), 0u);
  ASSERT_TRUE(Write(printer, "new contents"));
  EXPECT_EQ(HostFile("Jobs/redirected.prn"), "old contents") << "replaced only when the job is complete";
  ASSERT_TRUE(EndDocPrinter(printer));
  EXPECT_EQ(HostFile("Jobs/redirected.prn"), "new contents");
  // Every job here went to an output file, so the port file was never created.
  EXPECT_FALSE(HostFileExists(kOfficeFile)) << "the port saw nothing";

  // A job that fails or is aborted leaves the file as it was, and no temporary beside it.
  ASSERT_NE(StartDoc(printer, u"Doc", output.c_str()), 0u);
  ASSERT_TRUE(Write(printer, "aborted"));
  ASSERT_TRUE(AbortPrinter(printer));
  EXPECT_EQ(HostFile("Jobs/redirected.prn"), "new contents");
  // Only redirected.prn is in the directory: the port file does not exist, empty.prn is not made
  // yet, and no temporary is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_.path() + "/drive/c/Jobs"), {}), 1);

  // An empty job still makes its file; a path that is refused fails the document.
  const std::u16string empty = u"C:\\Jobs\\empty.prn";
  ASSERT_EQ(PrintJob(kOffice, "", empty.c_str()), ERROR_SUCCESS);
  EXPECT_TRUE(HostFileExists("Jobs/empty.prn"));
  // A network output path is refused when the document starts, with ERROR_BAD_NETPATH.
  EXPECT_EQ(ErrorOf([&] { return StartDoc(printer, u"Doc", u"\\\\server\\share\\x.prn") != 0; }),
            DWORD{ERROR_BAD_NETPATH});
  EXPECT_TRUE(ClosePrinter(printer));
}

// ---- Settings records ----

TEST_F(SpoolJobs, SettingsRecordsPerPrinterAndPerUser) {
  // The level 8 and level 9 structs both hold a single device mode pointer, so the level 8 cast
  // serves level 9 too; the copy spans dmSize plus dmDriverExtra, and a null pointer gives an
  // empty vector.
  const auto devModeAt = [](HANDLE printer, DWORD level) -> std::vector<BYTE> {
    DWORD needed = 0;
    GetPrinterW(printer, level, nullptr, 0, &needed);
    std::vector<BYTE> reply(needed);
    EXPECT_TRUE(GetPrinterW(printer, level, reply.data(), needed, &needed)) << "level " << level;
    const DEVMODEW* dm = level == 2 ? reinterpret_cast<const PRINTER_INFO_2W*>(reply.data())->pDevMode
                                    : reinterpret_cast<const PRINTER_INFO_8W*>(reply.data())->pDevMode;
    if (!dm) return {};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(dm);
    return {bytes, bytes + dm->dmSize + dm->dmDriverExtra};
  };
  // global matches the record SetUp gave the printer; own and newGlobal differ from it and from
  // each other.
  const std::vector<BYTE> global = MakeDevMode(2), own = MakeDevMode(7, 20), newGlobal = MakeDevMode(3);

  HANDLE user = Open(kOffice);
  // A fresh user sees the printer's record at level 8, none at level 9, and the printer's at level
  // 2 as fallback.
  EXPECT_EQ(devModeAt(user, 8), global);
  EXPECT_EQ(devModeAt(user, 9), std::vector<BYTE>{});
  EXPECT_EQ(devModeAt(user, 2), global);

  // The user's own record needs no right beyond printing, and wins at level 2.
  PRINTER_INFO_9W perUser{reinterpret_cast<LPDEVMODEW>(const_cast<BYTE*>(own.data()))};
  // A print-only handle may set level 9 but not level 8; an all-access handle sets level 8.
  ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&perUser), 0));
  PRINTER_INFO_8W perPrinter{reinterpret_cast<LPDEVMODEW>(const_cast<BYTE*>(newGlobal.data()))};
  EXPECT_EQ(ErrorOf([&] { return SetPrinterW(user, 8, reinterpret_cast<LPBYTE>(&perPrinter), 0); }),
            DWORD{ERROR_ACCESS_DENIED});
  const HANDLE admin = Open(kOffice, PRINTER_ALL_ACCESS);
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<LPBYTE>(&perPrinter), 0));
  EXPECT_TRUE(ClosePrinter(admin));
  EXPECT_TRUE(ClosePrinter(user));

  // Both persist across handles, each in its place in the registry.
  user = Open(kOffice);
  // After reopening, level 2 shows the user's own record ahead of the new printer record.
  EXPECT_EQ(devModeAt(user, 8), newGlobal);
  EXPECT_EQ(devModeAt(user, 9), own);
  EXPECT_EQ(devModeAt(user, 2), own);
  DWORD type = 0, size = 0;
  HKEY key = nullptr;
  // The per-user record is a REG_BINARY value named after the printer under the current user's
  // DevModePerUser key, holding the whole record.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Printers\\DevModePerUser", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, kOffice, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD{REG_BINARY});
  EXPECT_EQ(size, own.size());
  RegCloseKey(key);

  // A job prints with the handle's default record, else the user's own.
  const DWORD id = StartDoc(user);
  std::vector<BYTE> reply = JobReply(user, id, 2);
  const DEVMODEW* jobDevMode = Job2(reply).pDevMode;
  ASSERT_NE(jobDevMode, nullptr);
  EXPECT_EQ(jobDevMode->dmCopies, 7);
  EXPECT_TRUE(EndDocPrinter(user));
  std::vector<BYTE> handleDefault = MakeDevMode(9);
  // A record passed when opening the handle wins over the user's own: 9 copies.
  const HANDLE withDefault = Open(kOffice, PRINTER_ACCESS_USE, reinterpret_cast<LPDEVMODEW>(handleDefault.data()));
  const DWORD id2 = StartDoc(withDefault);
  reply = JobReply(withDefault, id2, 2);
  ASSERT_NE(Job2(reply).pDevMode, nullptr);
  EXPECT_EQ(Job2(reply).pDevMode->dmCopies, 9);
  EXPECT_TRUE(EndDocPrinter(withDefault));
  EXPECT_TRUE(ClosePrinter(withDefault));

  // NULL removes the user's record; the printer's shows again.
  PRINTER_INFO_9W none{nullptr};
  // A level 9 struct whose device mode is null deletes the user's record; level 2 then falls back
  // to the printer's.
  ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&none), 0));
  EXPECT_EQ(devModeAt(user, 9), std::vector<BYTE>{});
  EXPECT_EQ(devModeAt(user, 2), newGlobal);

  // A record that is not a whole device mode is refused, and one damaged in the
  // registry reads as none.
  std::vector<BYTE> broken = own;
  // Sets dmSize, low byte first, to 10, far too small for a whole device mode.
  broken[offsetof(DEVMODEW, dmSize)] = 10;
  broken[offsetof(DEVMODEW, dmSize) + 1] = 0;
  PRINTER_INFO_9W bad{reinterpret_cast<LPDEVMODEW>(broken.data())};
  EXPECT_EQ(ErrorOf([&] { return SetPrinterW(user, 9, reinterpret_cast<LPBYTE>(&bad), 0); }),
            DWORD{ERROR_INVALID_PARAMETER});
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Printers\\DevModePerUser", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  // Only the first 100 bytes of a valid record are stored, so the value in the registry is cut
  // short; it must read as no record, with level 2 falling back.
  ASSERT_EQ(RegSetValueExW(key, kOffice, 0, REG_BINARY, own.data(), 100), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(devModeAt(user, 9), std::vector<BYTE>{});
  EXPECT_EQ(devModeAt(user, 2), newGlobal);
  // A null info pointer is refused, unlike a struct whose device mode is null.
  EXPECT_EQ(ErrorOf([&] { return SetPrinterW(user, 9, nullptr, 0); }), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_TRUE(ClosePrinter(user));
}

}  // namespace
