// Print jobs through a printer device context: the order of document events, driver hooks
// and spooler calls for documents, pages, resets, aborts and escapes, and the bytes the
// driver writes arriving in the output file.
#include <gtest/gtest.h>

#include "gdi/gdi_support.h"

namespace {

using zktest::GdiTest;
using zktest::kSentinel;
using zktest::Lines;

// Default driver settings, used by the tests that call CreateDCW themselves and so must configure
// the driver before it.
const GdiTestDriverConfig kDefaultConfig;

// Value-initialisation leaves every field but the size, name and output zero. A null output names
// no file, so the job goes to the printer's port, as the WithoutOutputFile test checks.
DOCINFOW Document(LPCWSTR name, LPCWSTR output = nullptr) {
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = name;
  info.lpszOutput = output;
  return info;
}

TEST_F(GdiTest, CreatingAContextSendsTheEventsAroundThePdev) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr) << "error " << GetLastError();
  // Document events are logged by their DOCUMENTEVENT number and driver hooks by name, in the
  // order they ran. Event 1 (CREATEDCPRE) carries the printer and copies before the driver is
  // enabled, and event 2 (CREATEDCPOST) follows once the surface exists.
  EXPECT_EQ(Log(),
            (Lines{"Event 1 - Test Printer copies 2", "EnableDriver", "EnablePDEV copies 2 port C:\\Jobs\\port.prn",
                   "CompletePDEV", "EnableSurface", "Event 2 dc"}));
  EXPECT_TRUE(DeleteDC(dc));
  // DeleteDC sends event 10 (DELETEDC) first, then tears down surface, PDEV and driver in the
  // reverse of their creation order.
  EXPECT_EQ(Log(), (Lines{"Event 10 dc", "DisableSurface", "DisablePDEV", "DisableDriver"}));
}

TEST_F(GdiTest, TwoPageDocumentReachesTheHooksAndTheOutputFile) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  // Log() returns the lines and empties the log, so this call drops the creation lines and the
  // later check sees only the document's calls.
  Log();
  const DOCINFOW info = Document(u"Report", u"C:\\Jobs\\out.prn");
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0) << "error " << GetLastError();
  // The job id from StartDocW reappears in the driver's StartDoc line and in event 13
  // (STARTDOCPOST), so the expected lines are built from it.
  const std::string id = std::to_string(job);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_TRUE(Rectangle(dc, 10, 20, 50, 40));
  const POINT triangle[] = {{100, 10}, {150, 90}, {50, 90}};
  ASSERT_TRUE(Polygon(dc, triangle, 3));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_TRUE(MoveToEx(dc, 0, 0, nullptr));
  ASSERT_TRUE(LineTo(dc, 199, 99));
  // Two 24-bit pixels take 6 bytes; the two zeros pad the row to 8, as DIB rows are aligned to 4
  // bytes.
  const BYTE pixels[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};  // one row of two blue-green-red pixels
  BITMAPINFO bitmap{};
  // Width 2, height 1, one plane, 24 bits per pixel, uncompressed.
  bitmap.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // StretchDIBits returns the number of scan lines it copied, here the single row.
  ASSERT_EQ(StretchDIBits(dc, 5, 6, 2, 1, 0, 0, 2, 1, pixels, &bitmap, DIB_RGB_COLORS, SRCCOPY), 1);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  // Path points are in 28.4 fixed point, 16 units per pixel. Rectangle(10, 20, 50, 40) gives
  // 10*16=160 and 20*16=320, with the inclusive right and bottom 49*16=784 and 39*16=624. The line
  // to (199, 99) becomes 3184,1584. In CopyBits, px 302010 is the first pixel's blue 0x10, green
  // 0x20 and red 0x30 read as red-green-blue.
  EXPECT_EQ(Log(), (Lines{
                       "Event 5 dc Report",
                       "StartDoc Report " + id,
                       "Event 13 dc " + id,
                       "Event 6 dc",
                       "StartPage",
                       "StrokeAndFillPath M 160,320 784,320 784,624 160,624 Z clip 0 9,19,51,41 color 000000 fill "
                       "FFFFFF cosmetic 1 mode 1",
                       "StrokeAndFillPath M 1600,160 2400,1440 800,1440 Z clip 0 49,9,152,92 color 000000 fill "
                       "FFFFFF cosmetic 1 mode 1",
                       "Event 7 dc",
                       "SendPage",
                       "Event 6 dc",
                       "StartPage",
                       "StrokePath M 0,0 3184,1584 clip 1 0,0,200,100 color 000000 cosmetic 1 mix 000D0D",
                       "CopyBits 5,6,7,7 from 0,0 src 2x1 clip 0 5,6,7,7 px 302010",
                       "Event 7 dc",
                       "SendPage",
                       "Event 8 dc",
                       "EndDoc 0",
                       "Event 12 dc",
                   }));
  // The job went to the output file, not to the printer's port.
  EXPECT_EQ(ReadJob("drive/c/jobs/out.prn"), "BEGIN Report\nPAGE\nPAGE\nEND\n");
  // The port file stays empty because the output file named in DOCINFOW took the job.
  EXPECT_EQ(ReadJob("drive/c/jobs/port.prn"), "");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, WithoutOutputFileTheJobGoesToThePort) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  // No output file is named, so the driver writes to the port path that EnablePDEV reported.
  const DOCINFOW info = Document(u"Plain");
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(ReadJob("drive/c/jobs/port.prn"), "BEGIN Plain\nPAGE\nEND\n");
}

TEST_F(GdiTest, ResetBetweenPagesContinuesTheDocumentOnANewPdev) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW info = Document(u"Reset", u"C:\\Jobs\\reset.prn");
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  ASSERT_GT(StartPage(dc), 0);
  Log();
  // Only the copies change, so the new PDEV's line shows 5 where the context was made with 2.
  DEVMODEW changed = devmode_;
  changed.dmCopies = 5;
  // Inside a page nothing is reset.
  SetLastError(kSentinel);
  // A reset is refused while a page is open; the empty log shows nothing reached the driver or
  // sent an event.
  EXPECT_EQ(ResetDCW(dc, &changed), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Log(), Lines{});

  ASSERT_GT(EndPage(dc), 0);
  // A record too short to say its own size is refused before anything happens.
  DEVMODEW truncated = changed;
  // A dmSize of 10 cannot even cover the record's own size fields. The later log shows only one
  // reset, so this call sent no event.
  truncated.dmSize = 10;
  SetLastError(kSentinel);
  EXPECT_EQ(ResetDCW(dc, &truncated), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // On success ResetDCW returns the same context. Event 3 (RESETDCPRE) carries the new copies. A
  // new PDEV is built and handed the old one's state through ResetPDEV, and the old surface and
  // PDEV go. The new surface is enabled and the driver's StartDoc runs again with the same job id
  // before event 4 (RESETDCPOST).
  EXPECT_EQ(ResetDCW(dc, &changed), dc);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  const std::string id = std::to_string(job);
  // The second driver StartDoc is why the file below holds BEGIN Reset twice.
  EXPECT_EQ(Log(), (Lines{"Event 7 dc", "SendPage", "Event 3 dc copies 5",
                          "EnablePDEV copies 5 port C:\\Jobs\\port.prn", "CompletePDEV", "ResetPDEV", "DisableSurface",
                          "DisablePDEV", "EnableSurface", "StartDoc Reset " + id, "Event 4 dc", "Event 6 dc",
                          "StartPage", "Event 7 dc", "SendPage", "Event 8 dc", "EndDoc 0", "Event 12 dc"}));
  // The new PDEV went on writing to the same job.
  EXPECT_EQ(ReadJob("drive/c/jobs/reset.prn"), "BEGIN Reset\nPAGE\nBEGIN Reset\nPAGE\nEND\n");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, InterfaceLibraryMayChooseTheRecordOfTheContext) {
  GdiTestDriverConfig config;
  // The PDEV reports the 9 copies from the config rather than the 2 of the fixture's record. So
  // the record chosen while the create event runs is the one the PDEV receives.
  config.eventCopies = 9;
  const HDC dc = Create(config);
  ASSERT_NE(dc, nullptr);
  const Lines log = Log();
  // Entries 0 and 1 are event 1 and EnableDriver, so the EnablePDEV line is the third.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], "EnablePDEV copies 9 port C:\\Jobs\\port.prn");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, WithoutARecordTheContextTakesTheUsersOwn) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(zktest::kTestPrinter), &printer, nullptr));
  DEVMODEW own = devmode_;
  own.dmCopies = 4;
  // Level 9 of SetPrinterW stores the user's own default DEVMODE; PRINTER_INFO_9W holds only a
  // pointer to it.
  PRINTER_INFO_9W info{&own};
  ASSERT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&info), 0)) << "error " << GetLastError();
  ClosePrinter(printer);
  configure_(&kDefaultConfig);
  // No DEVMODE is passed, so the context takes the stored record with 4 copies, seen both in event
  // 1 and in EnablePDEV.
  const HDC dc = CreateDCW(nullptr, zktest::kTestPrinter, nullptr, nullptr);
  ASSERT_NE(dc, nullptr) << "error " << GetLastError();
  const Lines log = Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "Event 1 - Test Printer copies 4");
  EXPECT_EQ(log[2], "EnablePDEV copies 4 port C:\\Jobs\\port.prn");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, AbortDocEndsTheDocumentAbandonedAndDropsTheJob) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW info = Document(u"Dropped", u"C:\\Jobs\\dropped.prn");
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  Log();
  // AbortDoc sends event 9 (ABORTDOC) and calls the driver's EndDoc with 1, the abort flag. It
  // does not send the open page and does not send event 12.
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_EQ(Log(), (Lines{"Event 9 dc", "EndDoc 1"}));
  // No document is open any more.
  SetLastError(kSentinel);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The context serves the next document; EndDoc sends the page left open.
  const DOCINFOW next = Document(u"Next", u"C:\\Jobs\\next.prn");
  ASSERT_GT(StartDocW(dc, &next), 0);
  ASSERT_GT(StartPage(dc), 0);
  // Empties the log so only the work EndDoc does is compared.
  Log();
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(Log(), (Lines{"Event 7 dc", "SendPage", "Event 8 dc", "EndDoc 0", "Event 12 dc"}));
  EXPECT_EQ(ReadJob("drive/c/jobs/next.prn"), "BEGIN Next\nPAGE\nEND\n");
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, DeletingAContextInsideADocumentAbortsIt) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  const DOCINFOW info = Document(u"Left", u"C:\\Jobs\\left.prn");
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  Log();
  // Deleting a context with a page open runs the same abort as AbortDoc before the deletion
  // events.
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(Log(), (Lines{"Event 9 dc", "EndDoc 1", "Event 10 dc", "DisableSurface", "DisablePDEV", "DisableDriver"}));
  SetLastError(kSentinel);
  // After DeleteDC the handle names no context, so the error is ERROR_INVALID_HANDLE rather than
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(GdiTest, CallsOutOfOrderFailWithoutReachingTheDriver) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  Log();
  // The four calls share the HDC-to-int signature, so the table holds plain function pointers,
  // with a name for each failure message.
  const struct {
    const char* name;
    int (*call)(HDC);
  } outside[] = {{"StartPage", StartPage}, {"EndPage", EndPage}, {"EndDoc", EndDoc}, {"AbortDoc", AbortDoc}};
  // With no document open, each of the four returns SP_ERROR and sets ERROR_INVALID_PARAMETER.
  for (const auto& row : outside) {
    SetLastError(kSentinel);
    EXPECT_EQ(row.call(dc), SP_ERROR) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << row.name;
  }
  const DOCINFOW info = Document(u"Order", u"C:\\Jobs\\order.prn");
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  SetLastError(kSentinel);
  // A second StartDocW while a document is open fails the same way.
  EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Drawing needs a page.
  SetLastError(kSentinel);
  EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const std::string id = std::to_string(job);
  // Only the first StartDocW's events appear; none of the refused calls reached the driver or sent
  // an event.
  EXPECT_EQ(Log(), (Lines{"Event 5 dc Order", "StartDoc Order " + id, "Event 13 dc " + id}));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, FailedCreateEventFailsTheContextBeforeThePdev) {
  GdiTestDriverConfig config;
  config.failEvent = DOCUMENTEVENT_CREATEDCPRE;
  SetLastError(kSentinel);
  EXPECT_EQ(Create(config), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
  // Only event 1 is logged: the driver is never enabled and no CREATEDCPOST follows.
  EXPECT_EQ(Log(), Lines{"Event 1 - Test Printer copies 2"});
}

// A document event answered with FAILURE fails its call before the driver's hook.
TEST_F(GdiTest, FailedEventsFailTheirCall) {
  const struct {
    int event;
    int (*call)(HDC);
    const char* hook;  // the start of the hook's log line, which must not appear
  } rows[] = {
      {DOCUMENTEVENT_STARTDOC,
       [](HDC dc) {
         const DOCINFOW info = Document(u"Failing", u"C:\\Jobs\\failing.prn");
         return StartDocW(dc, &info);
       },
       "StartDoc"},
      {DOCUMENTEVENT_STARTPAGE,
       [](HDC dc) {
         const DOCINFOW info = Document(u"Failing", u"C:\\Jobs\\failing.prn");
         // If StartDocW fails, this returns 0 rather than SP_ERROR, so the row's check catches a
         // failure in the wrong call.
         return StartDocW(dc, &info) > 0 ? StartPage(dc) : 0;
       },
       "StartPage"},
      {DOCUMENTEVENT_ESCAPE,
       [](HDC dc) {
         const char in[] = "ab";
         char out[2];
         // Passes 2 of the 3 bytes of "ab", leaving the terminator out, with a 2-byte output
         // buffer to match.
         return ExtEscape(dc, static_cast<int>(kGdiTestReverseEscape), 2, in, 2, out);
       },
       "Escape"},
  };
  // Each row builds its own context with one event set to fail, so no row's failure carries into
  // the next.
  for (size_t i = 0; i < std::size(rows); ++i) {
    GdiTestDriverConfig config;
    config.failEvent = rows[i].event;
    const HDC dc = Create(config);
    ASSERT_NE(dc, nullptr) << "row " << i;
    SetLastError(kSentinel);
    EXPECT_EQ(rows[i].call(dc), SP_ERROR) << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED)) << "row " << i;
    EXPECT_TRUE(DeleteDC(dc)) << "row " << i;
    // rfind(hook, 0) returns 0 only when the line starts with the hook's name, so any line from
    // the hook fails the row. Event lines start with "Event" and pass.
    for (const std::string& line : Log()) {
      EXPECT_NE(line.rfind(rows[i].hook, 0), 0u) << "row " << i << ": " << line;
    }
  }
}

TEST_F(GdiTest, ConfigFileWithoutDocumentEventsGetsNone) {
  // This printer's configuration has no document-event handler, so only driver hooks are logged,
  // with no Event line even around creation and deletion.
  const HDC dc = Create({}, zktest::kQuietPrinter);
  ASSERT_NE(dc, nullptr) << "error " << GetLastError();
  const DOCINFOW info = Document(u"Quiet", u"C:\\Jobs\\quiet.prn");
  const int job = StartDocW(dc, &info);
  ASSERT_GT(job, 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(Log(), (Lines{"EnableDriver", "EnablePDEV copies 2 port C:\\Jobs\\port.prn", "CompletePDEV",
                          "EnableSurface", "StartDoc Quiet " + std::to_string(job), "StartPage", "SendPage", "EndDoc 0",
                          "DisableSurface", "DisablePDEV", "DisableDriver"}));
}

TEST_F(GdiTest, DeviceThatCannotBeBuiltEndsTheEventsWithoutContext) {
  configure_(&kDefaultConfig);
  SetLastError(kSentinel);
  // The device cannot be built. Event 1 still runs, and event 2 follows with "-" where the context
  // would be. The call fails with an error that is neither the sentinel nor success.
  EXPECT_EQ(CreateDCW(nullptr, zktest::kBrokenPrinter, nullptr, &devmode_), nullptr);
  EXPECT_NE(GetLastError(), kSentinel);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(Log(), (Lines{"Event 1 - Broken Printer copies 2", "Event 2 -"}));
}

TEST_F(GdiTest, UnknownPrinterFailsCreation) {
  SetLastError(kSentinel);
  // An unknown printer name fails with ERROR_INVALID_PRINTER_NAME, while a missing name fails as a
  // bad parameter.
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No Such Printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  SetLastError(kSentinel);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
