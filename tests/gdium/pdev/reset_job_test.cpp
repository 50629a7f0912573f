// An application's ResetDC between pages, through the engine's host: the new PDEV goes on
// with the document the old one started, so the job has one header and one trailer.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winspool.h"
#include "zk/driver_host.h"
#include "zk/platform.h"

namespace {

// Path given to the engine host as the driver to load for the PDEV.
constexpr char16_t kRenderingLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UM.DLL";

// Searching again from at + 1 rather than past the whole match counts overlapping matches too,
// e.g. "aa" in "aaa" gives 2.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// For each model, the test installs a printer and then drives one document through the host, with
// a Reset between its two pages. It then reads the port file back and expects exactly one PJL job
// start and one job end.
TEST(ResetJob, ANewPdevContinuesTheDocument) {
  zktest::ScratchRoot root;
  // The vector pipeline's model, then the raster pipeline's.
  const char* const models[] = {"Valmiro ZKTM C3530", "Valmiro ZKTM C2620"};
  // Each model gets its own printer name and port file, so the two jobs never land in one file
  // under the shared scratch root.
  for (size_t i = 0; i < std::size(models); ++i) {
    SCOPED_TRACE(models[i]);
    const std::string printerName = "Reset printer " + std::to_string(i);
    const std::string port = "reset" + std::to_string(i) + ".prn";
    const auto installed = zktest::RunProgram(ZKTM_BINARY, {"--root", root.path(), "install", "--model", models[i],
                                                            "--printer", printerName, "--port", "C:\\" + port});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    // Points the in-process platform at the same scratch root the install program wrote to.
    zk::SetRoot(root.path());
    const std::u16string printerWide = zk::Utf8ToUtf16(printerName);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printerWide.c_str()), &printer, &access));
    std::u16string name = u"Reset job";
    DOC_INFO_1W doc{name.data(), nullptr, nullptr};
    // The spooler document is opened first; the engine device gets the same handle through
    // params.printer and writes into that document.
    ASSERT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);

    zk::engine::DeviceOpenParams params;
    params.driverPath = kRenderingLibrary;
    params.deviceName = printerWide;
    params.port = u"C:\\" + zk::Utf8ToUtf16(port);
    params.printer = printer;
    auto device = zk::engine::PrinterDevice::Open(params);
    ASSERT_NE(device, nullptr) << GetLastError();
    ASSERT_TRUE(device->StartDoc(u"Reset job", 7));
    ASSERT_TRUE(device->StartPage());
    ASSERT_TRUE(device->EndPage());
    // Only orientation is requested: dmFields names it as the one field set.
    DEVMODEW landscape{};
    landscape.dmSize = sizeof landscape;
    landscape.dmFields = DM_ORIENTATION;
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    // Reset replaces the PDEV in mid-document; the second page must continue the same job instead
    // of opening a new one.
    ASSERT_TRUE(device->Reset(&landscape)) << GetLastError();
    ASSERT_TRUE(device->StartPage());
    ASSERT_TRUE(device->EndPage());
    ASSERT_TRUE(device->EndDoc());
    // The device is released before the spooler document is ended and the printer handle closed.
    device.reset();
    ASSERT_TRUE(EndDocPrinter(printer));
    ClosePrinter(printer);

    // The port "C:\\resetN.prn" is read back as drive/c/resetN.prn under the scratch root.
    const std::string job = root.ReadHostFile("drive/c/" + port);
    // A second header or trailer would mean the reset had started a new job inside the document.
    EXPECT_EQ(Occurrences(job, "@PJL JOB"), 1u);
    EXPECT_EQ(Occurrences(job, "@PJL EOJ"), 1u);
  }
}

}  // namespace
