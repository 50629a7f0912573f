// Pattern and hatch brushes printed through the GDI client on the colour model: each
// brush's pattern goes out under its own id with its colours as pens, and each fill
// selects the id of its brush.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdium/support/printed_job.h"

namespace {

using zkdecode::Item;
using zkdecode::ItemKind;

constexpr SHORT kColourPrint = 1;
constexpr BYTE kColourPatternFormat = 21;

// Two pattern brushes and the first once more: a red cross hatch and an 8 x 8 checker of
// blue and yellow.
void PatternFills(HDC dc) {
  const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
  DWORD pixels[64];
  for (int i = 0; i < 64; ++i) pixels[i] = ((i % 8) / 4 + (i / 8) / 4) % 2 ? 0x0000FF : 0xFFFF00;  // blue, yellow
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, pixels);
  const HBRUSH checker = CreatePatternBrush(bitmap);
  const HGDIOBJ old = SelectObject(dc, hatch);
  Rectangle(dc, 100, 100, 600, 500);
  SelectObject(dc, checker);
  Rectangle(dc, 700, 100, 1200, 500);
  SelectObject(dc, hatch);
  Rectangle(dc, 100, 600, 600, 1000);
  SelectObject(dc, old);
  DeleteObject(checker);
  DeleteObject(bitmap);
  DeleteObject(hatch);
}

std::vector<std::string> Lines(const std::vector<Item>& items) {
  std::vector<std::string> out;
  for (const Item& item : items) out.push_back(item.kind == ItemKind::Hpgl ? item.text + item.detail : item.text);
  return out;
}

// Whether `wanted` occur in this order (other lines between them).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    ++at;
  }
  return true;
}

class PrintedBrushes : public zktest::PrintedJobTest {};

TEST_F(PrintedBrushes, EachFillSelectsItsBrushsPattern) {
  const zktest::PrintedJob job =
      Print(zktest::kVectorColourModel, [](DRVDEVMODE& record) { record.ColorPrint = kColourPrint; }, {PatternFills});
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_EQ(zkdecode::FirstError(job.items), nullptr);
  const std::vector<std::string> lines = Lines(job.items);
  // The engine realises the brush of every call anew, so the hatch's second fill has an id
  // of its own too.
  EXPECT_TRUE(InOrder(lines, {"FT22,256", "FT22,257", "FT22,258"}));

  const std::vector<const Item*> downloads = zkdecode::FindEscapes(job.items, "*c", 'W');
  ASSERT_GE(downloads.size(), 2u);
  // The hatch: 8 x 8 at 300 dpi, its red lines set.
  const std::vector<std::uint8_t> hatch = {kColourPatternFormat, 0, 1, 0, 0, 8, 0, 8, 0x01, 0x2C, 0x01, 0x2C,
                                           0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08};
  EXPECT_EQ(downloads[0]->payload, hatch);
  // The checker: yellow (colour 1, the smaller) is set.
  const std::vector<std::uint8_t> checker = {kColourPatternFormat, 0, 1, 0, 0, 8, 0, 8, 0x01, 0x2C, 0x01, 0x2C,
                                             0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  EXPECT_EQ(downloads[1]->payload, checker);
}

}  // namespace
