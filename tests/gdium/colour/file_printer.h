// A printer on a scratch machine whose port is a file, for output longer than the PDEV's
// 4096-byte buffer: the PDEV writes through WritePrinter as in a job, and the test reads
// the file back when the job is finished.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_root.h"
#include "windows.h"
#include "winspool.h"

namespace zktest {

class FilePrinter {
 public:
  // Installs the printer and starts a job on it; Handle() is null when that failed.
  FilePrinter() {
    const std::u16string directory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    for (const char16_t* file : {u"ZKTM_UM.DLL", u"ZKTM_UI.DLL", u"ZKTM.DAT"}) {
      const HANDLE handle = CreateFileW((directory + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return;
      CloseHandle(handle);
    }
    std::u16string driver = u"ZKTM Palette Test", environment = u"Windows x64", library = u"ZKTM_UM.DLL",
                   data = u"ZKTM.DAT", config = u"ZKTM_UI.DLL", empty, raw = u"RAW";
    DRIVER_INFO_3W info{3,           driver.data(), environment.data(), library.data(), data.data(),
                        config.data(), empty.data(),  empty.data(),       empty.data(),   raw.data()};
    if (!AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES)) return;
    std::u16string name = u"Palette file", port = u"C:\\palettes.prn";
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = name.data();
    printer.pDriverName = driver.data();
    printer.pPortName = port.data();
    const HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    if (!added) return;
    ClosePrinter(added);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(name.data(), &handle_, &defaults)) return;
    std::u16string document = u"Patterns";
    DOC_INFO_1W doc{document.data(), nullptr, nullptr};
    if (StartDocPrinterW(handle_, 1, reinterpret_cast<LPBYTE>(&doc)) == 0) Close();
  }
  ~FilePrinter() { Close(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  HANDLE Handle() const { return handle_; }

  // Ends the job and answers the bytes that reached the port.
  std::string Finish() {
    Close();
    return root_.ReadHostFile("drive/c/palettes.prn");
  }

 private:
  void Close() {
    if (!handle_) return;
    EndDocPrinter(handle_);
    ClosePrinter(handle_);
    handle_ = nullptr;
  }

  ScratchRoot root_;
  HANDLE handle_ = nullptr;
};

}  // namespace zktest
