// What the job and port tests share: a machine with one driver installed, printers on
// chosen ports, and jobs written through the spooler.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"
#include "zk/spool.h"

namespace spooltest {

// Set as the last error before calls, so a failing call that leaves the error unset shows this
// value rather than an older code, and preset in counts a call should overwrite.
inline constexpr DWORD kSentinel = 0xDEADBEEF;
inline constexpr BYTE kPoison = 0xCC;

// The last error a failed call left, or ERROR_SUCCESS when it succeeded.
template <typename Call>
DWORD ErrorOf(Call&& call) {
  SetLastError(kSentinel);
  // The error is read only on failure; success answers ERROR_SUCCESS regardless of the last error.
  return call() ? ERROR_SUCCESS : GetLastError();
}

// A device mode with `copies` and a few private bytes, as a driver would keep.
inline std::vector<BYTE> MakeDevMode(short copies, WORD extra = 12) {
  DEVMODEW dm{};
  // Copying at most CCHDEVICENAME - 1 characters keeps the zeroed terminator in place.
  std::u16string(u"ZKTM Job Test").copy(dm.dmDeviceName, CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x500;
  dm.dmSize = sizeof(DEVMODEW);
  // dmSize covers the public part only; dmDriverExtra counts the private bytes appended after it.
  dm.dmDriverExtra = extra;
  dm.dmFields = DM_COPIES;
  dm.dmCopies = copies;
  std::vector<BYTE> bytes(sizeof dm + extra);
  std::memcpy(bytes.data(), &dm, sizeof dm);
  // With the default 12 extra bytes the private part holds 0xA0 through 0xAB.
  for (WORD i = 0; i < extra; ++i) bytes[sizeof dm + i] = static_cast<BYTE>(0xA0 + i);
  return bytes;
}

// Bytes that show any reordering, loss or duplication.
inline std::string PatternBytes(size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  unsigned state = seed;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    // Each byte takes bits 16 to 23 of the state, so the same size and seed always give the same
    // bytes.
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

class SpoolTest : public ::testing::Test {
 protected:
  static constexpr char16_t kDriver[] = u"ZKTM Job Test";

  void SetUp() override {
    const std::u16string directory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    // Empty driver files are created where AddPrinterDriverExW expects to find them.
    for (const char16_t* file : {u"ZKTM_UM.DLL", u"ZKTM_UI.DLL", u"ZKTM.DAT"}) {
      const HANDLE handle = CreateFileW((directory + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(handle, INVALID_HANDLE_VALUE);
      CloseHandle(handle);
    }
    std::u16string name = kDriver, environment = u"Windows x64", driver = u"ZKTM_UM.DLL", data = u"ZKTM.DAT",
                   config = u"ZKTM_UI.DLL", empty, raw = u"RAW";
    // Level 3 driver info with no help or dependent files or monitor, and RAW as the default data
    // type.
    DRIVER_INFO_3W info{3,           name.data(), environment.data(), driver.data(), data.data(),
                        config.data(), empty.data(), empty.data(),       empty.data(),  raw.data()};
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES));
    // File ports in the tests write into C:\Jobs; it is asserted so a leftover folder fails here.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Jobs", nullptr));
  }

  // Adds a printer on `port`; ERROR_SUCCESS or the error AddPrinterW answered.
  static DWORD AddPrinterOn(std::u16string name, std::u16string port, std::vector<BYTE> devMode = {}) {
    std::u16string driver = kDriver;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pDriverName = driver.data();
    info.pPortName = port.data();
    // An empty vector means the printer gets no device mode of its own.
    info.pDevMode = devMode.empty() ? nullptr : reinterpret_cast<LPDEVMODEW>(devMode.data());
    SetLastError(kSentinel);
    const HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    // No handle means the add failed, and the last error holds the reason or the sentinel.
    if (!printer) return GetLastError();
    EXPECT_TRUE(ClosePrinter(printer));
    return ERROR_SUCCESS;
  }

  static HANDLE Open(std::u16string name, ACCESS_MASK access = PRINTER_ACCESS_USE, LPDEVMODEW devMode = nullptr) {
    PRINTER_DEFAULTSW defaults{nullptr, devMode, access};
    HANDLE printer = nullptr;
    // EXPECT rather than ASSERT because the function returns a value; on failure it returns a null
    // handle.
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, &defaults)) << zk::Utf16ToUtf8(name);
    return printer;
  }

  static DWORD StartDoc(HANDLE printer, std::u16string document = u"Quarterly report", LPCWSTR outputFile = nullptr) {
    DOC_INFO_1W doc{document.data(), const_cast<LPWSTR>(outputFile), nullptr};
    // Answers the job id, or 0 when the document could not start.
    return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
  }

  static BOOL Write(HANDLE printer, std::string_view bytes) {
    DWORD written = kSentinel;
    const BOOL ok = WritePrinter(printer, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written);
    // A successful write must report every byte and a failed one zero, never the sentinel.
    EXPECT_EQ(written, ok ? bytes.size() : 0u);
    return ok;
  }

  // Writes `bytes` in blocks of `block` as a driver does; false at the first failure.
  static BOOL WriteInBlocks(HANDLE printer, std::string_view bytes, size_t block = 4096) {
    // The last slice may be shorter than `block`.
    for (size_t at = 0; at < bytes.size(); at += block)
      if (!Write(printer, bytes.substr(at, block))) return FALSE;
    return TRUE;
  }

  // A whole job of one page holding `bytes`; ERROR_SUCCESS or the first error.
  static DWORD PrintJob(std::u16string printerName, std::string_view bytes, LPCWSTR outputFile = nullptr) {
    const HANDLE printer = Open(std::move(printerName));
    DWORD error = ERROR_SUCCESS;
    SetLastError(kSentinel);
    if (!StartDoc(printer, u"Job", outputFile)) error = GetLastError();
    if (error == ERROR_SUCCESS) {
      // The steps short-circuit in order, so the error is that of the first step that failed.
      error = ErrorOf([&] { return StartPagePrinter(printer) && WriteInBlocks(printer, bytes) && EndPagePrinter(printer); });
      // The document is ended whenever it started, even after a failed page; its error counts only
      // when nothing failed before.
      const DWORD ended = ErrorOf([&] { return EndDocPrinter(printer); });
      if (error == ERROR_SUCCESS) error = ended;
    }
    EXPECT_TRUE(ClosePrinter(printer));
    return error;
  }

  // The guest's C: drive is kept under "drive/c/" in the scratch root on the host.
  std::string HostFile(const std::string& drivePath) const { return root_.ReadHostFile("drive/c/" + drivePath); }
  bool HostFileExists(const std::string& drivePath) const {
    return std::filesystem::exists(std::filesystem::path(root_.path()) / "drive/c" / drivePath);
  }

  zktest::ScratchRoot root_;
};

}  // namespace spooltest
