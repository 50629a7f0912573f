// The drawing the window system's own controls need, on a device context of BeginPaint
// or GetDC, made of the GDI client's calls.
#pragma once

#include <string_view>

#include "winuser.h"

namespace zk::user::paint {

// System colours as the platform's classic scheme gives them.
inline constexpr COLORREF kFace = RGB(240, 240, 240);
inline constexpr COLORREF kWindow = RGB(255, 255, 255);
inline constexpr COLORREF kText = RGB(0, 0, 0);
inline constexpr COLORREF kGrayText = RGB(109, 109, 109);
inline constexpr COLORREF kShadow = RGB(160, 160, 160);
inline constexpr COLORREF kHighlight = RGB(0, 120, 215);
inline constexpr COLORREF kHighlightText = RGB(255, 255, 255);
inline constexpr COLORREF kLight = RGB(255, 255, 255);
inline constexpr COLORREF kDark = RGB(105, 105, 105);

enum Align : UINT {
  kLeft = 0,
  kCenter = 1,
  kRight = 2,
  kTop = 0,
  kMiddle = 4,
  kWrap = 8,
  kHidePrefix = 16,  // "&x" shows as x
};

void Fill(HDC dc, const RECT& r, COLORREF colour);
void Frame(HDC dc, const RECT& r, COLORREF colour);
// A 3-D edge: raised (light top-left) or sunken (dark top-left), two pixels.
void Edge(HDC dc, const RECT& r, bool sunken);
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour);
// A filled triangle pointing up, down, left or right inside r.
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC dc, const RECT& r, Arrow arrow, COLORREF colour);
void Dot(HDC dc, const RECT& r, COLORREF colour);
void Circle(HDC dc, const RECT& r, COLORREF colour);
void Check(HDC dc, const RECT& r, COLORREF colour);
void Text(HDC dc, const RECT& r, std::u16string_view text, HFONT font, COLORREF colour, UINT align);
// Pixels of text in the font (width of one line).
int TextWidth(std::u16string_view text, HFONT font);
int LineHeight(HFONT font);

}  // namespace zk::user::paint
