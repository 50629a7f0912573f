// A machine where `zktm install` put printers of a vector model (resident fonts) and a
// raster model (none), with the installed rendering library loaded and enabled as the
// engine does, and PDEVs made through its hook table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/pdev.h"
#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winddi.h"
#include "zk/platform.h"

namespace zktest {

inline constexpr char16_t kVectorPrinter[] = u"Vector printer";  // Valmiro ZKTM C3530
inline constexpr char16_t kRasterPrinter[] = u"Raster printer";  // Valmiro ZKTM C2620
inline constexpr char16_t kDataPrinter[] = u"Data printer";      // Valmiro ZKTM C3530, printer data set
inline constexpr char16_t kRenderingLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UM.DLL";

// A PDEV and what it reported.
struct EnabledPdev {
  DHPDEV handle = nullptr;
  GDIINFO caps{};
  DEVINFO info{};
  PDEV& pdev() const { return *reinterpret_cast<PDEV*>(handle); }
};

class PdevTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new ScratchRoot;
    for (const auto& [model, printer] : {std::pair{"Valmiro ZKTM C3530", "Vector printer"},
                                         std::pair{"Valmiro ZKTM C2620", "Raster printer"},
                                         std::pair{"Valmiro ZKTM C3530", "Data printer"}}) {
      const auto installed =
          RunProgram(ZKTM_BINARY, {"--root", root_->path(), "install", "--model", model, "--printer", printer});
      ASSERT_EQ(installed.exitCode, 0) << installed.err;
    }
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }

  void SetUp() override {
    zk::SetRoot(root_->path());
    library_ = LoadLibraryW(kRenderingLibrary);
    ASSERT_NE(library_, nullptr) << GetLastError();
    DRVENABLEDATA data{};
    ASSERT_TRUE(Export<PFN_DrvEnableDriver>("DrvEnableDriver")(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof data, &data));
    for (ULONG i = 0; i < data.c; ++i) hooks_[data.pdrvfn[i].iFunc] = data.pdrvfn[i].pfn;
    for (const char16_t* name : {kVectorPrinter, kRasterPrinter, kDataPrinter}) {
      HANDLE printer = nullptr;
      PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
      ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &printer, &access));
      printers_.push_back(printer);
    }
  }

  void TearDown() override {
    for (DHPDEV pdev : enabled_) Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(pdev);
    for (HANDLE printer : printers_) ClosePrinter(printer);
    if (library_) {
      Export<PFN_DrvDisableDriver>("DrvDisableDriver")();
      FreeLibrary(library_);
    }
  }

  template <typename Fn>
  Fn Export(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library_, name)));
  }
  template <typename Fn>
  Fn Hook(ULONG index) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(hooks_[index]));
  }

  HANDLE Printer(const char16_t* name) const {
    return name == kVectorPrinter ? printers_[0] : name == kRasterPrinter ? printers_[1] : printers_[2];
  }

  // The printer's own settings record (the user-interface library's, as applications get it).
  std::vector<BYTE> StoredRecord(const char16_t* name) {
    const LONG size = DocumentPropertiesW(nullptr, Printer(name), const_cast<LPWSTR>(name), nullptr, nullptr, 0);
    std::vector<BYTE> record(size > 0 ? static_cast<size_t>(size) : 0);
    if (size <= 0 || DocumentPropertiesW(nullptr, Printer(name), const_cast<LPWSTR>(name),
                                         reinterpret_cast<DEVMODEW*>(record.data()), nullptr, DM_OUT_BUFFER) != IDOK)
      ADD_FAILURE() << "no settings record for the printer";
    return record;
  }

  // DrvEnablePDEV with `record` (none when empty); the PDEV is disabled after the test.
  EnabledPdev Enable(const char16_t* printer, std::vector<BYTE>* record) {
    EnabledPdev out;
    auto* devmode = record && !record->empty() ? reinterpret_cast<DEVMODEW*>(record->data()) : nullptr;
    HSURF patterns[3] = {reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(1), reinterpret_cast<HSURF>(1)};
    out.handle = Hook<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(devmode, nullptr, 3, patterns, sizeof out.caps,
                                                              reinterpret_cast<ULONG*>(&out.caps), sizeof out.info,
                                                              &out.info, kEngineDevice, const_cast<LPWSTR>(printer),
                                                              Printer(printer));
    if (out.handle) {
      enabled_.push_back(out.handle);
      for (HSURF pattern : patterns) EXPECT_EQ(pattern, nullptr);
    }
    return out;
  }

  // Disables a PDEV before the test ends.
  void Disable(DHPDEV pdev) {
    std::erase(enabled_, pdev);
    Hook<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(pdev);
  }

  static inline const HDEV kEngineDevice = reinterpret_cast<HDEV>(0x1000);
  static inline ScratchRoot* root_ = nullptr;
  HMODULE library_ = nullptr;
  PFN hooks_[INDEX_DrvQueryDeviceSupport + 1] = {};
  std::vector<HANDLE> printers_;
  std::vector<DHPDEV> enabled_;
};

// The private part of a settings record, for changing a field.
inline DRVDEVMODE& Record(std::vector<BYTE>& bytes) {
  EXPECT_GE(bytes.size(), sizeof(DRVDEVMODE));
  return *reinterpret_cast<DRVDEVMODE*>(bytes.data());
}

}  // namespace zktest
