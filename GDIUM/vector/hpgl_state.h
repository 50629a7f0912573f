// The HP-GL/2 state the printer is in, as the PDEV remembers it: every cached instruction
// is compared with it before it is sent and recorded after.
#pragma once

#include "windows.h"

// One bit per cached instruction; a clear bit means the printer's value is unknown and the
// next use sends the instruction whatever the value.
enum HpglCache : DWORD {
  kCacheMerge = 0x1,           // MC
  kCacheFillType = 0x2,        // FT
  kCacheScreenedVectors = 0x4, // SV
  kCacheLineType = 0x8,        // LT
  kCachePenWidth = 0x10,       // PW and its kind
  kCacheLineAttributes = 0x20, // LA: line ends, joins, miter limit
  kCacheStyle = 0x40,          // UL
  kCacheRotation = 0x80,       // RO
  kCacheScale = 0x100,         // SC
};

// What a path emission has open; lives for one path, except kPathPolygonMode, which the
// caller sets before and clears after the emission.
enum HpglPathState : DWORD {
  kPathPolygonMode = 0x2,      // polygon mode requested
  kPathBezierStart = 0x4,      // the next Bézier coordinates start a new BZ (no comma)
  kPathPolylinePending = 0x8,  // an encoded polyline must be opened before the next line point
  kPathPolylineOpen = 0x10,    // an encoded polyline is open
};

enum PenWidthKind : LONG { kPenGeometric = 1, kPenCosmetic = 2 };

// Room for the style values of the last UL pattern; no longer pattern is ever sent.
inline constexpr ULONG kCachedStyleValues = 32;

struct HPGLSTATE {
  DWORD known;             // HpglCache bits whose value below is what the printer holds
  BOOL resend;             // the printer's state is in doubt: every cached instruction
                           // goes out once more
  POINTL current;          // the last PU point or polyline end, in device dots
  LONG merge;              // MC1,<merge>
  LONG fillType;           // FT<type>,<p1>,<p2>
  LONG fillParam1;
  LONG fillParam2;
  LONG screenType;         // SV<type>,<level>
  LONG screenLevel;
  LONG lineType;           // LT<type>,<pattern length, 24.8>,<mode>
  LONG linePattern;
  LONG lineMode;
  LONG penWidth;           // PW in 24.8 millimetres
  LONG penKind;            // PenWidthKind
  BOOL thinPen;            // that pen is at most one dot wide (before the driver's scaling)
  LONG lineEnd;            // LA codes and the miter limit
  LONG lineJoin;
  LONG miterLimit;
  ULONG styleCount;        // the gaps of the last UL pattern, as sent
  LONG style[kCachedStyleValues];
  LONG rotation;           // RO
  LONG scaleX;             // SC0,<x>,0,<y>
  LONG scaleY;
  BOOL inputWindow;        // an IW narrower than the page may be in force
  DWORD pathState;         // HpglPathState
  POINTL pageOrigin;       // the page origin offsets every point is moved by: the position
                           // offsets turned with the cell, less the poster tile's start
};

// The merge that draws the page decoration (watermark, protection text) between its
// escapes: pattern AND destination.
inline constexpr LONG kDecorationMerge = 0xA0;

// Whether the printer is known to hold `cache`; a pending resend forgets every cache first.
inline bool HpglCacheKnown(HPGLSTATE& state, DWORD cache) {
  if (state.resend) {
    state.known = 0;
    state.resend = FALSE;
  }
  return (state.known & cache) != 0;
}

// Every cache unknown; an input window may be in force.
inline void ResetHpglState(HPGLSTATE& state) {
  state.known = 0;
  state.resend = FALSE;
  state.inputWindow = TRUE;
  state.pathState = 0;
}
