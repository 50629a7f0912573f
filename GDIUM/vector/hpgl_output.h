// HP-GL/2 instructions with their state caches (vector/hpgl_state.h). A cached setter
// sends its instruction only when the value differs from the printer's, or the printer's
// value is unknown. Every function here enters HP-GL/2 as it needs; FALSE once the output
// has failed or an instruction cannot be formatted.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "core/format_command.h"
#include "windows.h"

struct PDEV;

// Enters HP-GL/2, then the formatted instruction text.
BOOL WriteHpgl(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args = {});
// The printer's HP-GL/2 defaults of a page: IN (every cache unknown, no input window),
// pens, pen width and solid lines; back to PCL.
BOOL InitHpgl(PDEV& pdev);
// IP<x1>,<y1>,<x2>,<y2>;
BOOL SetInputPoints(PDEV& pdev, LONG x1, LONG y1, LONG x2, LONG y2);
// SC0,<x>,0,<y>; when either value changed.
BOOL SetScale(PDEV& pdev, LONG x, LONG y);
// RO<degrees modulo 360> when it changed.
BOOL SetRotation(PDEV& pdev, LONG degrees);
// MC1,<rop3> when the merge changed. While text is drawn as graphics (or device text is
// off) the merge is 0xA8, 0xA0 under the decoration merge; in colour with the red-on-black
// setting 1 it is ANDed with 0xAA.
BOOL SetMergeControl(PDEV& pdev, LONG rop3);

// PU<x>,<y> at the plotter point of a device point, which becomes the current point.
BOOL MoveTo(PDEV& pdev, POINTL point);
// The most bytes one number takes in the encoded-polyline form.
inline constexpr size_t kMaxEncodedNumber = 6;
// A number in the base-64 encoded-polyline form: m = 2|n| (+1 when negative), then while
// m >= 64 the byte m mod 64 + 63 and m /= 64, then the last byte m + 191. The bytes
// written (at most kMaxEncodedNumber), or 0 when `out` is too small.
size_t EncodePolylineNumber(LONG number, std::span<BYTE> out);
// The move from the current point to `point` as an encoded relative pair (plotter axes);
// the current point moves. The caller has opened the encoded polyline (PE).
BOOL WriteEncodedPoint(PDEV& pdev, POINTL point);

// LT; for type 0, else LT<type>,<pattern length, 24.8 mm>,<mode>; when changed.
BOOL SetLineType(PDEV& pdev, LONG type, LONG pattern, LONG mode);
// SV; for type 0, else SV<type>,<level>; when changed.
BOOL SetScreenedVectors(PDEV& pdev, LONG type, LONG level);
// FT; for type 0, FT<type> for 1, FT<type>,<p1>,<p2> for 3 and 4, else FT<type>,<p1>;
// when changed.
BOOL SetFillType(PDEV& pdev, LONG type, LONG param1, LONG param2);
// FP<rule>: fills the polygon of polygon mode, 0 even-odd, 1 non-zero winding.
BOOL FillPolygon(PDEV& pdev, LONG rule);
// TR (transparent) or TR0.
BOOL SetTransparency(PDEV& pdev, BOOL on);
// Forgets the listed caches (HpglCache bits), as after an instruction that changes them
// behind the setters' back.
void ForgetHpglCaches(PDEV& pdev, DWORD caches);

// IW with the plotter points of the rectangle's left-bottom and right-top corners (right
// and bottom are exclusive device coordinates).
BOOL SetInputWindow(PDEV& pdev, const RECTL& rectangle);
// When an input window may be in force, an IW that opens it to the page again: simplex,
// the logical page from the cell origin; otherwise the sheet (width and height swapped for
// landscape).
BOOL ClearInputWindow(PDEV& pdev);
