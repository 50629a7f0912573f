// Looking at a dialog: its control tree (ids, kinds, texts, states) and its picture.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "user_test_support.h"

namespace zktest {
namespace {

class PictureTest : public ControlTest {
 protected:
  // Puts every control into a known, non-default state for the tree and picture tests.
  void Fill() {
    SetDlgItemTextW(dialog_, IDC_NAME, u"Report 2026");
    SetDlgItemTextW(dialog_, IDC_PASSWORD, u"1234");
    for (const char16_t* paper : {u"A4", u"Letter"})
      SendDlgItemMessageW(dialog_, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
    SendDlgItemMessageW(dialog_, IDC_PAPER, CB_SETCURSEL, 1, 0);
    CheckDlgButton(dialog_, IDC_COLLATE, BST_CHECKED);
    CheckRadioButton(dialog_, IDC_PORTRAIT, IDC_LANDSCAPE, IDC_LANDSCAPE);
    for (const char16_t* item : {u"Tray 1", u"Tray 2"})
      SendDlgItemMessageW(dialog_, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Range 1 to 99, position 3. The tree later shows "3" in the IDC_COPIES edit.
    SendDlgItemMessageW(dialog_, IDC_SPIN, UDM_SETRANGE32, 1, 99);
    SendDlgItemMessageW(dialog_, IDC_SPIN, UDM_SETPOS32, 0, 3);
    SendDlgItemMessageW(dialog_, IDC_DARKNESS, TBM_SETPOS, TRUE, 40);
    // The tree must report this button as disabled.
    EnableWindow(Item(IDC_MORE), FALSE);
    // Fields in declaration order: mask, format 0, width 120, then the text; the rest are zero.
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<LPWSTR>(u"Watermark"), 0, 0, 0, 0, 0, 0, 0};
    ListView_InsertColumn(Item(IDC_VIEW), 0, &column);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"Confidential");
    ListView_InsertItem(Item(IDC_VIEW), &item);
  }
};

// The tree lists the dialog first at depth 0, then each control in dialog order at depth 1. The
// state column holds a different value per kind, following the rows below: a check or radio state,
// a combo's selected index, the up-down position, the trackbar position, 0 for edits and plain
// buttons, and -1 for the dialog, labels and lists.
TEST_F(PictureTest, TheTreeShowsEveryControlAsAPersonSeesIt) {
  Fill();
  const auto tree = zk::ui::ControlTree(dialog_);
  struct Row {
    int id;
    const char* kind;
    std::u16string text;
    int state;
    bool enabled;
  };
  const Row rows[] = {
      {0, "dialog", u"All controls", -1, true},
      {IDC_LABEL, "static", u"&Name:", -1, true},
      {IDC_NAME, "edit", u"Report 2026", 0, true},
      {IDC_PASSWORD, "password", std::u16string(4, 0x25CF), 0, true},
      {IDC_PAPER, "combobox", u"", 1, true},
      {IDC_TRAY, "combobox ownerdraw", u"", -1, true},
      {IDC_COLLATE, "checkbox", u"C&ollate", 1, true},
      {IDC_GROUP, "group", u"Orientation", 0, true},
      {IDC_PORTRAIT, "radio", u"&Portrait", 0, true},
      {IDC_LANDSCAPE, "radio", u"&Landscape", 1, true},
      {IDC_LIST, "listbox", u"", -1, true},
      {IDC_COPIES, "edit", u"3", 0, true},
      {IDC_SPIN, "updown", u"", 3, true},
      {IDC_DARKNESS, "trackbar", u"", 40, true},
      {IDC_SCROLL, "scrollbar", u"", 0, true},
      {IDC_VIEW, "listview", u"", -1, true},
      {IDC_MORE, "button", u"&More...", 0, false},
      {IDOK, "button", u"OK", 0, true},
      {IDCANCEL, "button", u"Cancel", 0, true},
  };
  ASSERT_EQ(tree.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(tree[i].id, rows[i].id) << "row " << i;
    EXPECT_EQ(tree[i].kind, rows[i].kind) << "row " << i;
    EXPECT_EQ(tree[i].text, rows[i].text) << "row " << i;
    EXPECT_EQ(tree[i].state, rows[i].state) << "row " << i;
    EXPECT_EQ(tree[i].enabled, rows[i].enabled) << "row " << i;
    EXPECT_TRUE(tree[i].visible) << "row " << i;
    EXPECT_EQ(tree[i].depth, i == 0 ? 0 : 1) << "row " << i;
  }
  // Entry 4 is IDC_PAPER and entry 15 IDC_VIEW; both expose their item texts.
  EXPECT_EQ(tree[4].items, (std::vector<std::u16string>{u"A4", u"Letter"}));
  EXPECT_EQ(tree[15].items, (std::vector<std::u16string>{u"Confidential"}));
}

TEST_F(PictureTest, APictureIsWrittenWholeAsPng) {
  Fill();
  const std::string path = root_.path() + "/all.png";
  ASSERT_TRUE(zk::ui::SavePng(dialog_, path));
  // Bytes 1 to 3 of any PNG signature spell "PNG". The 1000-byte floor shows that a whole picture
  // was written.
  const std::string png = root_.ReadHostFile("all.png");
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // No ".part" file may be left next to the picture.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  // When ZK_KEEP_PICTURES names a folder, a copy of the picture is kept there.
  if (const char* keep = std::getenv("ZK_KEEP_PICTURES")) std::filesystem::copy_file(path, std::string(keep) + "/all.png",
                                                                                      std::filesystem::copy_options::overwrite_existing);
  // A folder that does not exist: nothing is written, and the answer says so.
  EXPECT_FALSE(zk::ui::SavePng(dialog_, root_.path() + "/missing/all.png"));
  // A null window also answers false.
  EXPECT_FALSE(zk::ui::SavePng(nullptr, path));
}

// A window that paints itself with the GDI client: a red area larger than its client area
// and a blue triangle.
LRESULT CALLBACK SelfPaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handles only WM_PAINT. The red fill reaches far past the 30-by-20 client area, so the picture
  // must clip it.
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT everything{-50, -50, 500, 500};
  FillRect(dc, &everything, red);
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // The blue brush fills the polygon; the old brush is put back before the blue one is deleted.
  const HGDIOBJ old = SelectObject(dc, blue);
  const POINT triangle[3] = {{2, 2}, {18, 2}, {2, 18}};
  Polygon(dc, triangle, 3);
  SelectObject(dc, old);
  DeleteObject(blue);
  DeleteObject(red);
  EndPaint(window, &paint);
  return 0;
}

// The colour of a pixel of a PNG file.
COLORREF PixelOfPng(const std::string& path, int x, int y) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  cairo_surface_flush(surface);
  // Takes the row at y from the stride, then the 32-bit word at x. Red, green and blue come from
  // bits 16, 8 and 0, the layout of cairo's ARGB32 and RGB24 images.
  const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const auto pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  cairo_surface_destroy(surface);
  return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}

// The child sits at 40, 250 in the dialog's client area and is 30 by 20 pixels.
TEST_F(PictureTest, WhatAWindowDrawsWithGdiShowsInsideItsClientArea) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = SelfPaintingProc;
  windowClass.lpszClassName = u"SelfPainting";
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
  const HWND child = CreateWindowExW(0, u"SelfPainting", u"", WS_CHILD | WS_VISIBLE, 40, 250, 30, 20, dialog_, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  const std::string path = root_.path() + "/self.png";
  ASSERT_TRUE(zk::ui::SavePng(dialog_, path));
  // The dialog's client area starts below the caption the picture adds.
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  POINT dialogOrigin{0, 0};
  ClientToScreen(dialog_, &dialogOrigin);
  // The child's top-left corner in picture coordinates.
  const int x = origin.x - dialogOrigin.x, y = origin.y - dialogOrigin.y + 22;
  // Point (4, 4) lies inside the triangle, and (25, 15) lies inside the child but outside the
  // triangle.
  EXPECT_EQ(PixelOfPng(path, x + 4, y + 4), RGB(0, 0, 255));
  EXPECT_EQ(PixelOfPng(path, x + 25, y + 15), RGB(255, 0, 0));
  // Nothing of it outside its 30 by 20 pixels.
  EXPECT_NE(PixelOfPng(path, x - 1, y + 5), RGB(255, 0, 0));
  EXPECT_NE(PixelOfPng(path, x + 30, y + 5), RGB(255, 0, 0));
  EXPECT_NE(PixelOfPng(path, x + 5, y + 20), RGB(255, 0, 0));
  DestroyWindow(child);
  // Frees the class name, so registering it again in a later test does not fail.
  UnregisterClassW(u"SelfPainting", nullptr);
}

}  // namespace
}  // namespace zktest
