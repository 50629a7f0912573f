// A scratch spooler with two printers whose rendering library is the GDI test driver:
// "Test Printer" names the same library as its config file (document events on), "Quiet
// Printer" names the engine's test driver, which exports no DrvDocumentEvent, and "Broken
// Printer" has a rendering library that cannot be loaded.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/fixture_files.h"
#include "gdi/driver/gdi_test_driver.h"
#include "support/scratch_root.h"
#include "windows.h"

namespace zktest {

inline const std::u16string kDriverDirectory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
inline constexpr const char16_t* kTestPrinter = u"Test Printer";
inline constexpr const char16_t* kQuietPrinter = u"Quiet Printer";
inline constexpr const char16_t* kBrokenPrinter = u"Broken Printer";  // its rendering library is no library
inline constexpr const char16_t* kPort = u"C:\\Jobs\\port.prn";
inline constexpr DWORD kSentinel = 0xDEADBEEF;

using Lines = std::vector<std::string>;

class GdiTest : public testing::Test {
 protected:
  void SetUp() override {
    root_.WriteHostFile("drive/c/jobs/.keep", "");
    PutDriverFile(u"ZKGDITEST.DLL", ReadFixture(ZK_GDI_TEST_DRIVER));
    PutDriverFile(u"ZKHOST.DLL", ReadFixture(ZK_TEST_DRIVER));
    module_ = LoadLibraryW((kDriverDirectory + u"\\ZKGDITEST.DLL").c_str());
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    configure_ = Export<PFN_GdiTestDriverConfigure>("GdiTestDriverConfigure");
    takeLog_ = Export<PFN_GdiTestDriverTakeLog>("GdiTestDriverTakeLog");
    ASSERT_TRUE(configure_ && takeLog_);
    PutDriverFile(u"BROKEN.DLL", "not a library");
    AddDriver(u"GDI Test", u"ZKGDITEST.DLL", u"ZKGDITEST.DLL");
    AddDriver(u"GDI Test Quiet", u"ZKGDITEST.DLL", u"ZKHOST.DLL");
    AddDriver(u"GDI Test Broken", u"BROKEN.DLL", u"ZKGDITEST.DLL");
    AddPrinter(kTestPrinter, u"GDI Test");
    AddPrinter(kQuietPrinter, u"GDI Test Quiet");
    AddPrinter(kBrokenPrinter, u"GDI Test Broken");
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmFields = DM_COPIES;
    devmode_.dmCopies = 2;
  }

  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  // A device context on `printer` with the driver set up as `config` says; the log starts
  // empty.
  HDC Create(const GdiTestDriverConfig& config = {}, const char16_t* printer = kTestPrinter) {
    configure_(&config);
    return CreateDCW(u"WINSPOOL", printer, nullptr, &devmode_);
  }

  // A context on the test printer with a document and a page open, its output in
  // C:\Jobs\page.prn; the log starts empty.
  HDC OpenPage(const GdiTestDriverConfig& config = {}) {
    const HDC dc = Create(config);
    EXPECT_NE(dc, nullptr) << "error " << GetLastError();
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = u"Page";
    info.lpszOutput = u"C:\\Jobs\\page.prn";
    EXPECT_GT(StartDocW(dc, &info), 0);
    EXPECT_GT(StartPage(dc), 0);
    Log();
    return dc;
  }

  // Ends the context's document and deletes it.
  void Close(HDC dc) {
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));
  }

  // The hooks and events the driver saw since the last call.
  Lines Log() {
    Lines lines;
    std::istringstream in(takeLog_());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string ReadJob(const std::string& hostPath) const { return root_.ReadHostFile(hostPath); }

 private:
  template <typename Fn>
  Fn Export(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

  static void PutDriverFile(const std::u16string& name, const std::string& bytes) {
    const HANDLE file = CreateFileW((kDriverDirectory + u"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
  }

  // The rendering library `driver` is also the data file; the config file is `config`.
  static void AddDriver(std::u16string name, std::u16string driver, std::u16string config) {
    std::u16string environment = u"Windows x64";
    DRIVER_INFO_2W info{3, name.data(), environment.data(), driver.data(), driver.data(), config.data()};
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 2, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES))
        << "error " << GetLastError();
  }

  static void AddPrinter(std::u16string name, std::u16string driver) {
    std::u16string port = kPort;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pDriverName = driver.data();
    info.pPortName = port.data();
    const HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(printer, nullptr) << "error " << GetLastError();
    ClosePrinter(printer);
  }

 protected:
  ScratchRoot root_;
  HMODULE module_ = nullptr;
  DEVMODEW devmode_{};
  PFN_GdiTestDriverConfigure configure_ = nullptr;
  PFN_GdiTestDriverTakeLog takeLog_ = nullptr;
};

}  // namespace zktest
