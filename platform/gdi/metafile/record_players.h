// The players of each group of records, as the record table calls them. Each answers
// false (playback stopped, the reason in playback.error) for a malformed record only; a
// drawing call that fails leaves playback going.
#pragma once

#include "gdi/metafile/playback.h"

namespace zk::gdi::emf {

// State: state_records.cpp.
bool PlaySaveDC(Playback&, const RecordReader&);
bool PlayRestoreDC(Playback&, const RecordReader&);
bool PlaySetMapMode(Playback&, const RecordReader&);
bool PlayExtent(Playback&, const RecordReader&);  // window and viewport extents
bool PlayOrigin(Playback&, const RecordReader&);  // window and viewport origins
bool PlayScaleExtent(Playback&, const RecordReader&);
bool PlaySetWorldTransform(Playback&, const RecordReader&);
bool PlayModifyWorldTransform(Playback&, const RecordReader&);
bool PlayMode(Playback&, const RecordReader&);  // background, fill, mix, stretch, arcs
bool PlaySetTextAlign(Playback&, const RecordReader&);
bool PlayColour(Playback&, const RecordReader&);  // text and background colours
bool PlaySetMiterLimit(Playback&, const RecordReader&);
bool PlaySetBrushOrg(Playback&, const RecordReader&);
bool PlayMoveTo(Playback&, const RecordReader&);

// Clipping: clip_records.cpp.
bool PlayExtSelectClipRgn(Playback&, const RecordReader&);
bool PlayClipRect(Playback&, const RecordReader&);  // intersect and exclude
bool PlayOffsetClipRgn(Playback&, const RecordReader&);
bool PlaySetMetaRgn(Playback&, const RecordReader&);
bool PlaySelectClipPath(Playback&, const RecordReader&);

// Objects: object_records.cpp.
bool PlayCreatePen(Playback&, const RecordReader&);
bool PlayExtCreatePen(Playback&, const RecordReader&);
bool PlayCreateBrushIndirect(Playback&, const RecordReader&);
bool PlayCreateDibPatternBrush(Playback&, const RecordReader&);
bool PlayCreateMonoBrush(Playback&, const RecordReader&);
bool PlayCreatePalette(Playback&, const RecordReader&);
bool PlaySelectPalette(Playback&, const RecordReader&);
bool PlayRealizePalette(Playback&, const RecordReader&);
bool PlaySelectObject(Playback&, const RecordReader&);
bool PlayDeleteObject(Playback&, const RecordReader&);

// Figures and paths: figure_records.cpp.
bool PlayPoints(Playback&, const RecordReader&);  // poly-figures of one list, both sizes
bool PlayPolyPoints(Playback&, const RecordReader&);  // poly-polylines and poly-polygons
bool PlayPolyDraw(Playback&, const RecordReader&);
bool PlayLineTo(Playback&, const RecordReader&);
bool PlayBox(Playback&, const RecordReader&);  // ellipses and rectangles
bool PlayRoundRect(Playback&, const RecordReader&);
bool PlayArc(Playback&, const RecordReader&);  // arcs, chords and pies
bool PlayAngleArc(Playback&, const RecordReader&);
bool PlayPathCall(Playback&, const RecordReader&);  // the path bracket and its uses

// Regions painted: region_records.cpp.
bool PlayRegionPaint(Playback&, const RecordReader&);

}  // namespace zk::gdi::emf
