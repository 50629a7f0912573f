// A whole job through the raster pipeline as the engine runs it: `zktm install` puts a
// model without resident fonts on a machine, the engine's host loads the installed
// rendering library, and what the engine paints comes out of the printer's port as PCL
// raster.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "winspool.h"
#include "zk/driver_host.h"
#include "zk/platform.h"

namespace {

// The printer name and port given to the install command below; the tests open the printer and the
// device under them.
constexpr char16_t kPrinter[] = u"Raster printer";
constexpr char16_t kRenderingLibrary[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZKTM_UM.DLL";

class RasterJob : public testing::Test {
 protected:
  void SetUp() override {
    // The command line installs into the scratch root, and SetRoot points the platform calls at
    // that same root, so OpenPrinterW finds the installed printer.
    const auto installed = zktest::RunProgram(ZKTM_BINARY, {"--root", root_.path(), "install", "--model",
                                                            "Valmiro ZKTM C2620", "--printer", "Raster printer",
                                                            "--port", "C:\\raster.prn"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    zk::SetRoot(root_.path());
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer_, &access));
    std::u16string name = u"Raster job";
    DOC_INFO_1W doc{name.data(), nullptr, nullptr};
    ASSERT_NE(StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  }

  void TearDown() override {
    if (printer_ != nullptr) ClosePrinter(printer_);
  }

  std::unique_ptr<zk::engine::PrinterDevice> OpenDevice() {
    zk::engine::DeviceOpenParams params;
    params.driverPath = kRenderingLibrary;
    params.deviceName = kPrinter;
    params.port = u"C:\\raster.prn";
    params.printer = printer_;
    return zk::engine::PrinterDevice::Open(params);
  }

  // The job the port received, once the spooler has it all.
  std::vector<zkdecode::Item> Job() {
    // Ending the spooler document lets the whole job reach the port file. The port C:\raster.prn
    // is read from the scratch root's drive/c.
    EXPECT_TRUE(EndDocPrinter(printer_));
    const std::string bytes = root_.ReadHostFile("drive/c/raster.prn");
    return zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }

  zktest::ScratchRoot root_;
  HANDLE printer_ = nullptr;
};

TEST_F(RasterJob, WhatTheEnginePaintsLeavesAsRasterRows) {
  auto device = OpenDevice();
  ASSERT_NE(device, nullptr) << GetLastError();
  const GDIINFO caps = device->Caps();
  const LONG width = static_cast<LONG>(caps.ulHorzRes);
  ASSERT_GT(width, 64);
  ASSERT_TRUE(device->StartDoc(u"Raster job", 1));
  ASSERT_TRUE(device->StartPage());
  zk::engine::DrawCall paint;
  paint.kind = zk::engine::DrawKind::Paint;
  // The clip covers x 8 to 39 and y 100 to 109.
  paint.clip = zk::engine::Clip(RECTL{8, 100, 40, 110});  // black: the default brush
  ASSERT_TRUE(device->Draw(std::move(paint)));
  ASSERT_TRUE(device->EndPage());
  ASSERT_TRUE(device->EndDoc());
  device.reset();

  const std::vector<zkdecode::Item> items = Job();
  const zkdecode::Item* error = zkdecode::FirstError(items);
  // The message with error->text is built only when the assertion fails, that is when error is not
  // null.
  ASSERT_EQ(error, nullptr) << error->text;
  ASSERT_NE(zkdecode::FindPjl(items, "JOB NAME = \"\""), nullptr);
  EXPECT_EQ(zkdecode::FindKind(items, zkdecode::ItemKind::FormFeed).size(), 1u);
  const zkdecode::RasterImage image = zkdecode::CollectRaster(items);
  ASSERT_TRUE(image.error.empty()) << image.error;
  const size_t rows = caps.ulVertRes;
  // One plane row per device row means one plane, and three per device row means three colour
  // planes.
  ASSERT_TRUE(image.rows.size() == rows || image.rows.size() == 3 * rows) << image.rows.size() << " plane rows";
  const bool colour = image.rows.size() == 3 * rows;
  // Colour rows are width / 8 bytes long and single-plane rows (width + 7) / 8 bytes long; with a
  // width of 2400, both give 300.
  const size_t rowBytes = colour ? static_cast<size_t>(width) / 8 : static_cast<size_t>(width + 7) / 8;
  for (const zkdecode::RasterRow& row : image.rows) {
    const bool painted = row.row >= 100 && row.row < 110;
    ASSERT_EQ(row.bytes.size(), rowBytes) << "row " << row.row << " plane " << row.plane;
    // Pixels 8 to 39 are bytes 1 to 4; black takes every ink.
    for (size_t at = 0; at < row.bytes.size(); ++at)
      ASSERT_EQ(row.bytes[at], painted && at >= 1 && at < 5 ? 0xFF : 0x00)
          << "row " << row.row << " plane " << row.plane << " byte " << at;
  }
}

}  // namespace
