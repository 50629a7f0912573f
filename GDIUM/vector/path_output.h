// GDI paths as HP-GL/2: encoded polylines, absolute Béziers, polygon mode, the one-dot
// rectangle shortcut, the edge-only polygon of clipped strokes and the ellipse shortcut.
#pragma once

#include "windows.h"
#include "winddi.h"

struct PDEV;

// The path as HP-GL/2 (polygon mode when the caller set kPathPolygonMode); with
// `rectangleShortcut` a one-dot solid rectangle outline becomes four one-dot RR fills.
// FALSE when the path cannot be expressed (a Bézier batch not a multiple of 3, memory);
// an open polygon is then closed with PM2.
BOOL WritePath(PDEV& pdev, PATHOBJ* path, BOOL rectangleShortcut);
// The path's outline as a polygon without area (each sub-path forward and back), for a
// stroke under a complex clip. FALSE for a path with Béziers.
BOOL WriteClipPolygon(PDEV& pdev, PATHOBJ* path);
// A PO_ELLIPSE path: IP on its bounding box, SC0,2,0,2, PU1,1, PM0 in polygon mode, CI1.
// The caller restores IP0,0,1016,1016 and the scale.
BOOL WriteEllipse(PDEV& pdev, PATHOBJ* path);
// PU at the rectangle's first corner, then RR with the transformed extents.
BOOL FillRectCorners(PDEV& pdev, const RECTL& rectangle);
