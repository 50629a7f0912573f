// A scratch machine with the test rendering library in its driver folder, and helpers to
// drive it through the engine's host and read what the driver recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/test_driver.h"
#include "fixtures/fixture_files.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/driver_host.h"

namespace zktest {

// SetUp writes the library to drive/c/drivers/zktest.dll in the scratch root before loading it
// through this path.
inline constexpr const char16_t* kTestDriverPath = u"C:\\Drivers\\ZKTEST.DLL";

class HostTest : public testing::Test {
 protected:
  // Runs per test: the library is written, loaded and its three exports resolved; a failed ASSERT
  // here ends SetUp early.
  void SetUp() override {
    root_.WriteHostFile("drive/c/drivers/zktest.dll", ReadFixture(ZK_TEST_DRIVER));
    module_ = LoadLibraryW(kTestDriverPath);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    configure_ = Export<PFN_TestDriverConfigure>("TestDriverConfigure");
    takeLog_ = Export<PFN_TestDriverTakeLog>("TestDriverTakeLog");
    page_ = Export<PFN_TestDriverPage>("TestDriverPage");
    ASSERT_TRUE(configure_ && takeLog_ && page_);
    // Open passes this devmode, so EnablePDEV logs its 2 copies.
    devmode_.dmSize = sizeof(DEVMODEW);
    devmode_.dmCopies = 2;
  }

  void TearDown() override {
    // Runs even when SetUp stopped before loading, hence the null check.
    if (module_ != nullptr) FreeLibrary(module_);
  }

  template <typename Fn>
  Fn Export(const char* name) {
    // GetProcAddress's result is cast through a plain function pointer type before becoming Fn.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

  // The driver is configured before the device opens, so the settings apply to the enable hooks
  // run during Open; returns null when opening fails.
  std::unique_ptr<zk::engine::PrinterDevice> Open(const TestDriverConfig& config) {
    configure_(&config);
    zk::engine::DeviceOpenParams params;
    params.driverPath = kTestDriverPath;
    params.deviceName = u"Test printer";
    params.port = u"FILE:";
    params.devmode = &devmode_;
    return zk::engine::PrinterDevice::Open(params);
  }

  // The hooks the driver saw since the last call.
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::istringstream in(takeLog_());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::vector<BYTE> Page() {
    ULONG size = 0;
    // Copies size bytes from the driver's page buffer into a vector the test owns.
    const BYTE* bits = page_(&size);
    return std::vector<BYTE>(bits, bits + size);
  }

  ScratchRoot root_;
  HMODULE module_ = nullptr;
  DEVMODEW devmode_{};
  PFN_TestDriverConfigure configure_ = nullptr;
  PFN_TestDriverTakeLog takeLog_ = nullptr;
  PFN_TestDriverPage page_ = nullptr;
};

// A 24-bit top-down bitmap of one colour (blue, green, red bytes).
inline std::shared_ptr<const zk::engine::SurfaceHandle> SolidBitmap(LONG width, LONG height, BYTE blue, BYTE green,
                                                                    BYTE red) {
  // Created, locked only while its rows are written with blue, green, red bytes, then unlocked;
  // shared so a DrawCall can hold it.
  auto bitmap = std::make_shared<zk::engine::SurfaceHandle>(
      reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr)));
  SURFOBJ* so = EngLockSurface(bitmap->Get());
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = static_cast<BYTE*>(so->pvScan0) + y * so->lDelta;
    for (LONG x = 0; x < width; ++x) {
      row[x * 3] = blue;
      row[x * 3 + 1] = green;
      row[x * 3 + 2] = red;
    }
  }
  EngUnlockSurface(so);
  return bitmap;
}

// Without a clip argument, the call gets a default-constructed Clip.
inline zk::engine::DrawCall CopyCall(const RECTL& dest, std::shared_ptr<const zk::engine::SurfaceHandle> source,
                                     const zk::engine::Clip& clip = zk::engine::Clip()) {
  zk::engine::DrawCall call;
  call.kind = zk::engine::DrawKind::CopyBits;
  call.dest = dest;
  call.source = std::move(source);
  call.clip = clip;
  return call;
}

}  // namespace zktest
