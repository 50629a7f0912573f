// The window system's own drawing, on the GDI client: filled and framed rectangles, lines,
// arrows, the marks of check boxes and radio buttons, and text through DrawTextW.
#include "painter.h"

#include <string>

#include "fonts.h"
#include "wingdi.h"

namespace zk::user::paint {
namespace {

// A pen and a brush of one colour selected into a context for one drawing call.
class Ink {
 public:
  // Creates a solid one-pixel pen and a solid brush and selects both into the context. It
  // remembers the objects they replace, so the destructor can put those back before deleting its
  // own; a selected object must not be deleted.
  Ink(HDC dc, COLORREF pen, COLORREF brush) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, pen)), brush_(CreateSolidBrush(brush)) {
    oldPen_ = SelectObject(dc_, pen_);
    oldBrush_ = SelectObject(dc_, brush_);
  }
  // Restores the previous pen and brush first, then deletes the two objects this Ink created, in
  // that order.
  ~Ink() {
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }
  // Copying is deleted so that two destructors never deselect and delete the same pen and brush.
  Ink(const Ink&) = delete;
  Ink& operator=(const Ink&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr;
};

// A context for measuring text, made once.
HDC Measurer() {
  // The static local is created on the first call and kept for the rest of the process. TextWidth
  // and LineHeight share it, and each restores its previous font afterwards.
  static const HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  // An empty rectangle draws nothing, so no brush is created for it.
  if (IsRectEmpty(&r)) return;
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour) {
  if (IsRectEmpty(&r)) return;
  const HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  // The Ink supplies the pen for LineTo and stays selected until the end of the function.
  const Ink ink(dc, colour, colour);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // LineTo leaves out the last pixel; these lines include both ends.
  const RECT end{x1, y1, x1 + 1, y1 + 1};
  Fill(dc, end, colour);
}

void Edge(HDC dc, const RECT& r, bool sunken) {
  // Sunken swaps the roles: the top and left get kShadow and the bottom and right get kLight.
  // Right and bottom are exclusive in a RECT, so the lines run to right - 1 and bottom - 1.
  const COLORREF light = sunken ? kShadow : kLight, dark = sunken ? kLight : kDark;
  Line(dc, r.left, r.top, r.right - 1, r.top, light);
  Line(dc, r.left, r.top, r.left, r.bottom - 1, light);
  Line(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
}

void DrawArrow(HDC dc, const RECT& r, Arrow arrow, COLORREF colour) {
  if (IsRectEmpty(&r)) return;
  // Width and height are reduced by one so every corner lies inside r. For r = {0, 0, 9, 5}, w = 8
  // and h = 4, so Up gives (0, 4), (8, 4) and (4, 0).
  const LONG l = r.left, t = r.top, w = r.right - r.left - 1, h = r.bottom - r.top - 1;
  POINT points[3];
  switch (arrow) {
    case Arrow::Up: points[0] = {l, t + h}, points[1] = {l + w, t + h}, points[2] = {l + w / 2, t}; break;
    case Arrow::Down: points[0] = {l, t}, points[1] = {l + w, t}, points[2] = {l + w / 2, t + h}; break;
    case Arrow::Left: points[0] = {l + w, t}, points[1] = {l + w, t + h}, points[2] = {l, t + h / 2}; break;
    case Arrow::Right: points[0] = {l, t}, points[1] = {l, t + h}, points[2] = {l + w, t + h / 2}; break;
  }
  const Ink ink(dc, colour, colour);
  Polygon(dc, points, 3);
}

void Circle(HDC dc, const RECT& r, COLORREF colour) {
  // The pen draws the outline in the colour and the kWindow brush fills the inside, as an empty
  // radio button.
  const Ink ink(dc, colour, kWindow);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
}

void Dot(HDC dc, const RECT& r, COLORREF colour) {
  // The dot is inset by a quarter on each side. A 12 by 12 rectangle gives dx = dy = 3, so the
  // ellipse spans 3 to 9.
  const LONG dx = (r.right - r.left) / 4, dy = (r.bottom - r.top) / 4;
  const Ink ink(dc, colour, colour);
  Ellipse(dc, r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
}

void Check(HDC dc, const RECT& r, COLORREF colour) {
  // The bend sits two fifths across and halfway down. For r = {0, 0, 13, 13}, midX is 5 and midY
  // is 6, so the first stroke runs through (3, 5), (5, 9) and (10, 2).
  const LONG midX = r.left + (r.right - r.left) * 2 / 5, midY = r.top + (r.bottom - r.top) / 2;
  const Ink ink(dc, colour, colour);
  // Two strokes a pixel apart make the mark two pixels thick.
  for (LONG shift = 0; shift < 2; ++shift) {
    const POINT mark[3] = {{r.left + 3, midY + shift - 1}, {midX, r.bottom - 4 + shift}, {r.right - 3, r.top + 2 + shift}};
    Polyline(dc, mark, 3);
  }
}

void Text(HDC dc, const RECT& r, std::u16string_view text, HFONT font, COLORREF colour, UINT align) {
  if (text.empty() || IsRectEmpty(&r)) return;
  // Centre takes precedence over right. kLeft is zero, so an alignment with neither bit set gives
  // DT_LEFT.
  UINT format = (align & kCenter) ? DT_CENTER : (align & kRight) ? DT_RIGHT : DT_LEFT;
  if (align & kWrap) format |= DT_WORDBREAK;
  // With kHidePrefix, "&" is consumed and not shown. Otherwise DT_NOPREFIX prints it as it stands.
  format |= (align & kHidePrefix) ? DT_HIDEPREFIX : DT_NOPREFIX;
  const HGDIOBJ oldFont = SelectObject(dc, font ? font : DefaultFont());
  const COLORREF oldColour = SetTextColor(dc, colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // The view is copied into a string so DrawTextW gets a buffer through c_str(); the length is
  // passed as well.
  const std::u16string owned(text);
  RECT box = r;
  if (align & kMiddle) {
    // DT_CALCRECT measures on a copy, so box keeps its width. For a 20-pixel box and text 13
    // pixels high, the top moves down by 3.
    RECT measured = r;
    const int height = DrawTextW(dc, owned.c_str(), static_cast<int>(owned.size()), &measured, format | DT_CALCRECT);
    box.top = r.top + ((r.bottom - r.top) - height) / 2;
  }
  DrawTextW(dc, owned.c_str(), static_cast<int>(owned.size()), &box, format);
  // The context's mode, colour and font are restored in the reverse order of the changes.
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  SelectObject(dc, oldFont);
}

int TextWidth(std::u16string_view text, HFONT font) {
  const HDC dc = Measurer();
  const HGDIOBJ old = SelectObject(dc, font ? font : DefaultFont());
  RECT box{0, 0, 0, 0};
  const std::u16string owned(text);
  // The box starts zero wide, and DT_CALCRECT with DT_SINGLELINE extends its right edge to the
  // width of the single line.
  DrawTextW(dc, owned.c_str(), static_cast<int>(owned.size()), &box, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  return box.right - box.left;
}

int LineHeight(HFONT font) {
  const HDC dc = Measurer();
  const HGDIOBJ old = SelectObject(dc, font ? font : DefaultFont());
  SIZE size{};
  // The height of the extent of one character in the selected font serves as the line height.
  GetTextExtentPoint32W(dc, u"X", 1, &size);
  SelectObject(dc, old);
  return size.cy;
}

}  // namespace zk::user::paint
