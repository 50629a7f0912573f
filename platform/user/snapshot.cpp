// Pictures of windows as PNG files: every visible window of the tree erased and painted by
// its own WM_PAINT onto one 32-bit bitmap of the GDI client, which cairo encodes.
#include <cairo.h>

#include <cstdio>
#include <fstream>

#include "base/guard.h"
#include "bitmap_section.h"
#include "painter.h"
#include "fonts.h"
#include "window.h"
#include "window_dc.h"
#include "wingdi.h"
#include "zk/ui.h"

namespace zk::user {
namespace {

constexpr int kCaptionHeight = 22;
constexpr COLORREF kCaption = RGB(0, 84, 153);

// A memory context over a top-down 32-bit bitmap, freed with it.
class PictureBitmap {
 public:
  PictureBitmap(LONG width, LONG height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateTopDownSection(width, height, &bits_);
    if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
  }
  ~PictureBitmap() {
    if (previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  PictureBitmap(const PictureBitmap&) = delete;
  PictureBitmap& operator=(const PictureBitmap&) = delete;

  bool Ready() const { return previous_ != nullptr && bits_ != nullptr; }
  HDC Dc() const { return dc_; }

  // The pixels as a PNG file's bytes; blue in the low byte, as cairo's RGB24 has them.
  bool EncodePng(std::string& png) const {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bits_), CAIRO_FORMAT_RGB24,
                                                                   width_, height_, width_ * 4);
    const bool done = cairo_surface_write_to_png_stream(surface, AppendBytes, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return done;
  }

 private:
  static cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  }

  LONG width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

// The class background a window is erased with (a dialog's is the face colour, after
// WM_CTLCOLORDLG); windows of classes without a background are not erased.
void EraseBackground(HWND window, const Window& w) {
  COLORREF colour;
  const auto brush = reinterpret_cast<ULONG_PTR>(w.windowClass->background);
  if (w.dialog) colour = paint::kFace;
  else if (brush > 0 && brush <= 31) colour = GetSysColor(static_cast<int>(brush - 1));
  else if (brush >= 0xB0000000 && brush < 0xB0000020) colour = GetSysColor(static_cast<int>(brush - 0xB0000000));
  else return;
  const HDC dc = OpenCanvas(window);
  if (!dc) return;
  if (w.dialog) SendMessageW(window, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window));
  paint::Fill(dc, RECT{0, 0, ClientSize(w).cx, ClientSize(w).cy}, colour);
  CloseCanvas(dc);
}

void PaintTree(HWND window) {
  const Window* w = Find(window);
  if (!w || !(w->style & WS_VISIBLE)) return;
  EraseBackground(window, *w);
  SendMessageW(window, WM_PAINT, 0, 0);
  const Window* again = Find(window);
  if (!again) return;
  const std::vector<HWND> children = again->children;
  for (HWND child : children) PaintTree(child);
}

// Writes the file whole or not at all.
bool WriteWhole(const std::string& hostPath, const std::string& bytes) {
  const std::string temporary = hostPath + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool gTakingPicture = false;

}  // namespace
}  // namespace zk::user

using namespace zk::user;

// zk::ui::SavePng
// The window's client area with every visible descendant painted by its own WM_PAINT;
// a top-level window with a caption gets a title bar above it.
bool zk::ui::SavePng(HWND window, const std::string& hostPath) {
  return zk::Guard<bool>(false, [&]() -> bool {
    const Window* w = FindOrFail(window);
    if (!w || gTakingPicture) return false;
    const SIZE size = ClientSize(*w);
    const bool caption = !w->parent && (w->style & WS_CAPTION) == WS_CAPTION;
    const int top = caption ? kCaptionHeight : 0;
    const LONG width = std::max<LONG>(size.cx, 1), height = std::max<LONG>(size.cy + top, 1);
    PictureBitmap bitmap(width, height);
    if (!bitmap.Ready()) return false;
    paint::Fill(bitmap.Dc(), RECT{0, 0, width, height}, paint::kFace);
    if (caption) {
      paint::Fill(bitmap.Dc(), RECT{0, 0, width, top}, kCaption);
      paint::Text(bitmap.Dc(), RECT{6, 0, width, top}, w->text, DefaultFont(), RGB(255, 255, 255), paint::kMiddle);
    }
    const POINT origin = ClientOrigin(*w);
    const Picture picture{bitmap.Dc(), {origin.x, origin.y - top}};
    SetPicture(&picture);
    gTakingPicture = true;
    try {
      PaintTree(window);
    } catch (...) {
      SetPicture(nullptr);
      gTakingPicture = false;
      throw;
    }
    SetPicture(nullptr);
    gTakingPicture = false;
    std::string png;
    return bitmap.EncodePng(png) && WriteWhole(hostPath, png);
  });
}
