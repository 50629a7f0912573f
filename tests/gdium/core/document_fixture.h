// A PDEV built by hand on a scratch machine: its printer writes to a port that records
// every WritePrinter call (and fails on demand), and its engine device is one the engine's
// host opened, so that EngCheckAbort and the surface calls answer as they do in a job.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/document_buffers.h"
#include "core/hooks.h"
#include "core/pdev.h"
#include "decode/job_decoder.h"
#include "engine/driver/test_driver.h"
#include "fixtures/fixture_files.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winspool.h"
#include "zk/driver_host.h"
#include "zk/spool.h"

namespace doctest {

// kPoison fills the unused bytes of a test buffer so that any byte AppendCommand writes beyond its
// room shows up as a changed value.
inline constexpr DWORD kSentinel = 0xDEADBEEF;
inline constexpr BYTE kPoison = 0xCC;
// RecordingPort is reached through this port kind: InstallPrinter registers it and gives the
// printer the port "REC:job", and TearDown unregisters it.
inline constexpr char16_t kPortPrefix[] = u"REC:";

// What the port saw: the size of every write, in order, and all bytes.
struct PortLog {
  std::vector<size_t> writes;
  std::string bytes;
  // Each accepted write lowers a positive count by one, and at zero every later write fails
  // without being logged. With 1, the first write is recorded and the second fails.
  int writesBeforeFailure = -1;  // -1: never fails
};

// It keeps a reference to the fixture's PortLog, so every writer the port factory makes logs into
// the same log_, and that log must outlive the writer.
class RecordingPort final : public zk::PortWriter {
 public:
  explicit RecordingPort(PortLog& log) : log_(log) {}
  // A failing write returns ERROR_WRITE_FAULT before anything is logged and leaves sent unchanged.
  // A successful one always reports the whole span as sent.
  zk::PortStatus Write(std::span<const BYTE> bytes, size_t& sent) override {
    if (log_.writesBeforeFailure == 0) return zk::PortStatus{ERROR_WRITE_FAULT, u"paper jam"};
    if (log_.writesBeforeFailure > 0) --log_.writesBeforeFailure;
    log_.writes.push_back(bytes.size());
    log_.bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    sent = bytes.size();
    return {};
  }
  zk::PortStatus Finish() override { return {}; }
  void Abandon() noexcept override {}

 private:
  PortLog& log_;
};

class DocumentTest : public testing::Test {
 protected:
  // The printer and the engine device must exist before the PDEV, because the PDEV takes their
  // handles. The geometry below is one logical page per sheet (1 by 1 N-up), with the sheet equal
  // to that page.
  void SetUp() override {
    InstallPrinter();
    OpenEngineDevice();
    pdev_ = AllocatePdev();
    ASSERT_NE(pdev_, nullptr);
    pdev_->printer = printer_;
    pdev_->engine = device_->Handle();
    InitOutputState(pdev_->output);
    pdev_->resolution = 300;
    pdev_->geometry.logicalPage = SIZEL{240, 320};
    pdev_->geometry.sheet = pdev_->geometry.logicalPage;
    pdev_->geometry.nupColumns = 1;
    pdev_->geometry.nupRows = 1;
    pdev_->geometry.scaling = 1000;
    pdev_->devmode.dm.dmPaperSize = DMPAPER_A4;
    pdev_->devmode.dm.dmCopies = 1;
    pdev_->devmode.ColorPrint = 8;  // grey
    // DHPDEV is the PDEV pointer itself, so every hook called with Surface() finds this PDEV.
    surface_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
    surface_.hdev = device_->Handle();
  }

  // The PDEV's surface, buffers and GlobalFree'd document name go first, then the engine device.
  // EndDocPrinter closes the spooler document that InstallPrinter opened, before the handle is
  // closed.
  void TearDown() override {
    if (pdev_ != nullptr) {
      DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
      FreeDocumentBuffers(*pdev_);
      if (pdev_->document.documentName != nullptr) GlobalFree(pdev_->document.documentName);
      FreePdev(pdev_);
    }
    device_.reset();
    if (printer_ != nullptr) {
      EndDocPrinter(printer_);
      ClosePrinter(printer_);
    }
    zk::UnregisterPortKind(kPortPrefix);
  }

  PDEV& Pdev() { return *pdev_; }
  SURFOBJ* Surface() { return &surface_; }
  DHPDEV Handle() { return reinterpret_cast<DHPDEV>(pdev_); }
  void UseRasterPipeline() { pdev_->devmode.RasterOutput = 1; }

  // Tests check the job id and the name "Report" against the PDEV after this call.
  BOOL StartDoc(DWORD jobId = 7) { return DrvStartDoc(Surface(), const_cast<LPWSTR>(u"Report"), jobId); }
  // One logical page with nothing drawn.
  BOOL PrintPage() { return DrvStartPage(Surface()) && DrvSendPage(Surface()); }
  // The job the engine runs: the job is cancelled from now on.
  void CancelJob() { device_->CancelJob(); }

  const PortLog& Port() const { return log_; }
  // Takes a count of writes to accept before failing; -1 lifts the failure.
  void FailWritesAfter(int writes) { log_.writesBeforeFailure = writes; }

  // What reached the port, decoded.
  std::vector<zkdecode::Item> Items() const {
    // Decodes the whole log again on each call; bytes still waiting in the PDEV's output buffer
    // are not part of it.
    return zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(log_.bytes.data()), log_.bytes.size()));
  }
  // The decoded items as their texts ("ESC&l1O", "@PJL JOB", "FF", ...), for comparisons
  // that name the command.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const zkdecode::Item& item : Items())
      texts.push_back(item.kind == zkdecode::ItemKind::FormFeed ? std::string("FF") : item.text);
    return texts;
  }
  // Matches whole item texts only, so a text counts just when an item equals it exactly.
  size_t Count(const std::string& text) const {
    size_t count = 0;
    for (const std::string& each : Texts()) count += each == text;
    return count;
  }

 private:
  // Creates empty driver files where AddPrinterDriverExW with APD_COPY_NEW_FILES looks for them,
  // registers the recording port kind, adds a printer on "REC:job", then opens it for use and
  // starts a spooler document.
  void InstallPrinter() {
    const std::u16string directory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    for (const char16_t* file : {u"ZKTM_UM.DLL", u"ZKTM_UI.DLL", u"ZKTM.DAT"}) {
      const HANDLE handle = CreateFileW((directory + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(handle, INVALID_HANDLE_VALUE);
      CloseHandle(handle);
    }
    std::u16string name = u"ZKTM Document Test", environment = u"Windows x64", driver = u"ZKTM_UM.DLL",
                   data = u"ZKTM.DAT", config = u"ZKTM_UI.DLL", empty, raw = u"RAW";
    // The fields in DRIVER_INFO_3W order are: version 3, name, environment, driver path, data
    // file, config file, empty help file, dependent files and monitor, and "RAW" as the default
    // datatype. Each empty string's data() points at a terminating zero.
    DRIVER_INFO_3W info{3,           name.data(), environment.data(), driver.data(), data.data(),
                        config.data(), empty.data(), empty.data(),       empty.data(),  raw.data()};
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES));
    // The factory ignores the port name and always answers a new RecordingPort on log_.
    ASSERT_TRUE(zk::RegisterPortKind(kPortPrefix, [this](std::u16string_view, std::unique_ptr<zk::PortWriter>& writer) {
      writer = std::make_unique<RecordingPort>(log_);
      return zk::PortStatus{};
    }));
    std::u16string printerName = u"Recorder", port = u"REC:job";
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = printerName.data();
    printer.pDriverName = name.data();
    printer.pPortName = port.data();
    const HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    ASSERT_NE(added, nullptr);
    // The handle from AddPrinterW is dropped at once; the fixture opens its own with
    // PRINTER_ACCESS_USE.
    ClosePrinter(added);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW(printerName.data(), &printer_, &defaults));
    std::u16string document = u"Report";
    DOC_INFO_1W doc{document.data(), nullptr, nullptr};
    // StartDocPrinterW returns the job id, and 0 on failure.
    ASSERT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  }

  // Any rendering library gives the engine a device; the engine's test library will do.
  void OpenEngineDevice() {
    // The host path drive/c/drivers inside the scratch root is the one loaded below as
    // C:\Drivers\ZKTEST.DLL.
    root_.WriteHostFile("drive/c/drivers/zktest.dll", zktest::ReadFixture(ZK_TEST_DRIVER));
    HMODULE module = LoadLibraryW(u"C:\\Drivers\\ZKTEST.DLL");
    ASSERT_NE(module, nullptr);
    // The cast goes through a plain function pointer type to turn GetProcAddress's result into the
    // configure function type.
    const auto configure = reinterpret_cast<PFN_TestDriverConfigure>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "TestDriverConfigure")));
    ASSERT_NE(configure, nullptr);
    const TestDriverConfig config;
    configure(&config);
    zk::engine::DeviceOpenParams params;
    params.driverPath = u"C:\\Drivers\\ZKTEST.DLL";
    params.deviceName = u"Engine device";
    params.port = u"FILE:";
    DEVMODEW devmode{};
    devmode.dmSize = sizeof devmode;
    params.devmode = &devmode;
    device_ = zk::engine::PrinterDevice::Open(params);
    FreeLibrary(module);
    ASSERT_NE(device_, nullptr);
  }

  // Members are destroyed in reverse order, so the scratch root outlives the device, the printer
  // handle and the log.
  zktest::ScratchRoot root_;
  PortLog log_;
  HANDLE printer_ = nullptr;
  std::unique_ptr<zk::engine::PrinterDevice> device_;
  PDEV* pdev_ = nullptr;
  SURFOBJ surface_{};
};

}  // namespace doctest
