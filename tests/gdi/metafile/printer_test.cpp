// Metafiles played on a printer page reach the driver as the same DDI calls the drawing
// calls make: paths, fills, region paints and their clips, scaled onto the rectangle.
#include <gtest/gtest.h>

#include "gdi/gdi_support.h"
#include "gdi/metafile/emf_bytes.h"
#include "zk/metafile.h"

namespace {

using zktest::Bytes;
using zktest::EmfBytes;
using zktest::Lines;
using zktest::Point16;

// The pen is blue and the brush red in both the records and the direct calls, so the two driver
// logs can only match if playback keeps each colour with its own object.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// The fixture supplies OpenPage, Log and Close, which the test uses to get a printer context and
// read back the driver calls it received.
class MetafilePrinterTest : public zktest::GdiTest {};

TEST_F(MetafilePrinterTest, RecordsReachTheDriverAsTheirCalls) {
  // A blue pen, a red brush, a clip of two rectangles, figures and a painted region.
  const std::vector<DWORD> clip = {48 + 16, RGN_COPY, 32, RDH_RECTANGLES, 2, 32, 0, 0, 0, 0,
                                   0, 0, 30, 12, 5, 12, 40, 30};
  // The last rectangles in each word list are the ones the direct drawing rebuilds: the clip holds
  // 0,0,30,12 and 5,12,40,30, and the painted region holds 2,2,12,8.
  const std::vector<DWORD> fill = {0, 0, 0, 0, 48, 2, 32, RDH_RECTANGLES, 1, 16, 0, 0, 0, 0, 2, 2, 12, 8};
  EmfBytes emf;
  // Pen and brush are created in handle slots 1 and 2, and the two EMR_SELECTOBJECT records select
  // them by those slot numbers.
  emf.Add(EMR_CREATEPEN, {1, PS_SOLID, 1, 0, static_cast<LONG>(kBlue)})
      .Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, static_cast<LONG>(kRed), 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_SELECTOBJECT, {2})
      .AddWords(EMR_EXTSELECTCLIPRGN, clip)
      .AddWords(EMR_POLYGON16, {0, 0, 0, 0, 3, Point16(2, 2), Point16(30, 5), Point16(10, 25)})
      .Add(EMR_RECTANGLE, {5, 5, 35, 25})
      .AddWords(EMR_FILLRGN, fill);
  // The bytes are built once and turned into a new handle on every row.
  const Bytes bytes = emf.Build();
  // The lambda draws the metafile's figures by hand with the world transform set to scale, so its
  // driver calls can be compared with those from playback.
  const auto direct = [](HDC dc, const XFORM& scale) {
    SetGraphicsMode(dc, GM_ADVANCED);
    const HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    const HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // The region in device pixels, as the records' clip lands on the device.
    const HRGN a = CreateRectRgn(0, 0, static_cast<int>(30 * scale.eM11), static_cast<int>(12 * scale.eM22));
    // The clip is scaled by hand because SelectClipRgn takes device pixels and ignores the world
    // transform. With scale 3, region a becomes 0,0,90,36 and region b becomes 15,36,120,90.
    const HRGN b = CreateRectRgn(static_cast<int>(5 * scale.eM11), static_cast<int>(12 * scale.eM22),
                                 static_cast<int>(40 * scale.eM11), static_cast<int>(30 * scale.eM22));
    CombineRgn(a, a, b, RGN_OR);
    SelectClipRgn(dc, a);
    // The transform is set after the clip, so it applies only to the figures, which stay in
    // logical units.
    SetWorldTransform(dc, &scale);
    const POINT triangle[] = {{2, 2}, {30, 5}, {10, 25}};
    Polygon(dc, triangle, 3);
    Rectangle(dc, 5, 5, 35, 25);
    const HRGN painted = CreateRectRgn(2, 2, 12, 8);
    FillRgn(dc, painted, brush);
    // The transform, graphics mode and clip are put back, so the context is left as it was before
    // the direct calls.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SelectClipRgn(dc, nullptr);
    // The stock pen and brush are selected first, so the created pen and brush are no longer in
    // the context when they are deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(brush), HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(painted)}) DeleteObject(o);
  };
  const struct {
    RECT rect;
    XFORM scale;
  } rows[] = {{{0, 0, 40, 30}, {1, 0, 0, 1, 0, 0}}, {{0, 0, 120, 90}, {3, 0, 0, 3, 0, 0}}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const HDC dc = OpenPage();
    const HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(picture, nullptr) << zk::LastMetafileError();
    EXPECT_TRUE(PlayEnhMetaFile(dc, picture, &rows[i].rect)) << "row " << i << " " << zk::LastMetafileError();
    DeleteEnhMetaFile(picture);
    // played holds the driver calls from playback alone and drawn holds those from the direct
    // calls, so the two can be compared line for line.
    const Lines played = Log();
    direct(dc, rows[i].scale);
    const Lines drawn = Log();
    // The three expected lines are one each for the polygon, the rectangle and the painted region.
    ASSERT_EQ(played.size(), 3u) << "row " << i;
    EXPECT_EQ(played, drawn) << "row " << i;
    Close(dc);
  }
}

}  // namespace
