// HP-GL/2 instructions with their state caches.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/format_command.h"
#include "windows.h"

struct PDEV;

// Enters HP-GL/2, then the formatted instruction text.
BOOL WriteHpgl(PDEV& pdev, std::string_view format, std::initializer_list<FormatArg> args = {});
// The printer's HP-GL/2 defaults of a page: IN, pens, pen width and solid lines; back to PCL.
BOOL InitHpgl(PDEV& pdev);
// IP<x1>,<y1>,<x2>,<y2>;
BOOL SetInputPoints(PDEV& pdev, LONG x1, LONG y1, LONG x2, LONG y2);
// SC0,<x>,0,<y>; when either value changed.
BOOL SetScale(PDEV& pdev, LONG x, LONG y);
// RO<degrees modulo 360> when it changed.
BOOL SetRotation(PDEV& pdev, LONG degrees);
