// EMF documents from any bytes: read as a single metafile or an EMF spool file, each page
// loaded and played onto a memory context over a small 32-bit bitmap. Nothing may crash
// or read outside the bytes; reading the document must hand out pages inside them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "emf_document.h"
#include "windows.h"
#include "zk/metafile.h"

namespace {

constexpr int kSide = 32;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_emf: %s\n", what);
  std::abort();
}

bool Inside(std::span<const BYTE> part, std::span<const BYTE> whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// A memory context over a small white bitmap, released at the end of the input.
class Target {
 public:
  Target() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    Check(dc_ != nullptr && bitmap_ != nullptr, "no memory context");
    old_ = SelectObject(dc_, bitmap_);
    std::memset(bits, 0xFF, kSide * kSide * 4);
  }
  ~Target() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  HDC dc() const { return dc_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that a read past the end is one the sanitizer sees.
  const auto bytes = std::make_unique<BYTE[]>(size == 0 ? 1 : size);
  if (size != 0) std::memcpy(bytes.get(), data, size);
  const std::span<const BYTE> file(bytes.get(), size);
  zktm::EmfDocument document;
  std::string error;
  if (!zktm::ReadEmfDocument(file, document, error)) {
    Check(!error.empty(), "a refused document without a reason");
    return 0;
  }
  Check(!document.pages.empty(), "a document without pages");
  zk::SetMetafileWarnings({});
  const Target target;
  const RECT frame{0, 0, kSide, kSide};
  for (const zktm::EmfPage& page : document.pages) {
    Check(Inside(page.metafile, file) && Inside(page.settings, file), "a page outside the file");
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(page.metafile.size()), page.metafile.data());
    if (!metafile) continue;
    if (!PlayEnhMetaFile(target.dc(), metafile, &frame))
      Check(!zk::LastMetafileError().empty(), "a failed playback without a reason");
    DeleteEnhMetaFile(metafile);
  }
  return 0;
}
