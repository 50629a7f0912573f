// The record table: every type the player knows, the size of its fixed fields and its
// player. Sizes count the type and size words.
#include "gdi/metafile/record_table.h"

#include <array>
#include <cstdio>

#include "gdi/metafile/record_players.h"

namespace zk::gdi::emf {

namespace {

// The reason given for text-drawing and font records. PlayRecord adds it to the warning, which
// then reads "skipped: text is not played yet".
constexpr const char* kText = "text is not played yet";
// The reason given for the other types that have no player. It is kept apart from kText so that
// the warning shows which of the two cases applies.
constexpr const char* kNotPlayed = "not played by this client";

// A row with a player, or with nullptr and no reason, which PlayRecord then passes over silently.
// #type turns the constant into the row's name, and RecordName answers that name.
#define ROW(type, size, play) RecordKind{type, #type, size, play, nullptr}
// A row with no player but with a reason, so PlayRecord warns instead of staying silent. The size
// is still checked first, so a SKIP record that is too short is reported as malformed, not as
// skipped.
#define SKIP(type, size, why) RecordKind{type, #type, size, nullptr, why}

// Row order does not matter, because lookup goes through kByType. For example, 12 for a mode
// record is the 8 bytes of type and size plus the one DWORD its player reads at offset 8.
constexpr RecordKind kRecords[] = {
    ROW(EMR_HEADER, 88, nullptr),
    ROW(EMR_POLYBEZIER, 28, PlayPoints),
    ROW(EMR_POLYGON, 28, PlayPoints),
    ROW(EMR_POLYLINE, 28, PlayPoints),
    ROW(EMR_POLYBEZIERTO, 28, PlayPoints),
    ROW(EMR_POLYLINETO, 28, PlayPoints),
    ROW(EMR_POLYPOLYLINE, 32, PlayPolyPoints),
    ROW(EMR_POLYPOLYGON, 32, PlayPolyPoints),
    ROW(EMR_SETWINDOWEXTEX, 16, PlayExtent),
    ROW(EMR_SETWINDOWORGEX, 16, PlayOrigin),
    ROW(EMR_SETVIEWPORTEXTEX, 16, PlayExtent),
    ROW(EMR_SETVIEWPORTORGEX, 16, PlayOrigin),
    ROW(EMR_SETBRUSHORGEX, 16, PlaySetBrushOrg),
    ROW(EMR_EOF, 8, nullptr),
    ROW(EMR_SETPIXELV, 20, PlayBitmapRecord),
    ROW(EMR_SETMAPPERFLAGS, 12, nullptr),
    ROW(EMR_SETMAPMODE, 12, PlaySetMapMode),
    ROW(EMR_SETBKMODE, 12, PlayMode),
    ROW(EMR_SETPOLYFILLMODE, 12, PlayMode),
    ROW(EMR_SETROP2, 12, PlayMode),
    ROW(EMR_SETSTRETCHBLTMODE, 12, PlayMode),
    ROW(EMR_SETTEXTALIGN, 12, PlaySetTextAlign),
    ROW(EMR_SETCOLORADJUSTMENT, 8, nullptr),
    ROW(EMR_SETTEXTCOLOR, 12, PlayColour),
    ROW(EMR_SETBKCOLOR, 12, PlayColour),
    ROW(EMR_OFFSETCLIPRGN, 16, PlayOffsetClipRgn),
    ROW(EMR_MOVETOEX, 16, PlayMoveTo),
    ROW(EMR_SETMETARGN, 8, PlaySetMetaRgn),
    ROW(EMR_EXCLUDECLIPRECT, 24, PlayClipRect),
    ROW(EMR_INTERSECTCLIPRECT, 24, PlayClipRect),
    ROW(EMR_SCALEVIEWPORTEXTEX, 24, PlayScaleExtent),
    ROW(EMR_SCALEWINDOWEXTEX, 24, PlayScaleExtent),
    ROW(EMR_SAVEDC, 8, PlaySaveDC),
    ROW(EMR_RESTOREDC, 12, PlayRestoreDC),
    ROW(EMR_SETWORLDTRANSFORM, 32, PlaySetWorldTransform),
    ROW(EMR_MODIFYWORLDTRANSFORM, 36, PlayModifyWorldTransform),
    ROW(EMR_SELECTOBJECT, 12, PlaySelectObject),
    ROW(EMR_CREATEPEN, 28, PlayCreatePen),
    ROW(EMR_CREATEBRUSHINDIRECT, 24, PlayCreateBrushIndirect),
    ROW(EMR_DELETEOBJECT, 12, PlayDeleteObject),
    ROW(EMR_ANGLEARC, 28, PlayAngleArc),
    ROW(EMR_ELLIPSE, 24, PlayBox),
    ROW(EMR_RECTANGLE, 24, PlayBox),
    ROW(EMR_ROUNDRECT, 32, PlayRoundRect),
    ROW(EMR_ARC, 40, PlayArc),
    ROW(EMR_CHORD, 40, PlayArc),
    ROW(EMR_PIE, 40, PlayArc),
    ROW(EMR_SELECTPALETTE, 12, PlaySelectPalette),
    ROW(EMR_CREATEPALETTE, 16, PlayCreatePalette),
    SKIP(EMR_SETPALETTEENTRIES, 20, kNotPlayed),
    SKIP(EMR_RESIZEPALETTE, 16, kNotPlayed),
    ROW(EMR_REALIZEPALETTE, 8, PlayRealizePalette),
    SKIP(EMR_EXTFLOODFILL, 24, kNotPlayed),
    ROW(EMR_LINETO, 16, PlayLineTo),
    ROW(EMR_ARCTO, 40, PlayArc),
    ROW(EMR_POLYDRAW, 28, PlayPolyDraw),
    ROW(EMR_SETARCDIRECTION, 12, PlayMode),
    ROW(EMR_SETMITERLIMIT, 12, PlaySetMiterLimit),
    ROW(EMR_BEGINPATH, 8, PlayPathCall),
    ROW(EMR_ENDPATH, 8, PlayPathCall),
    ROW(EMR_CLOSEFIGURE, 8, PlayPathCall),
    ROW(EMR_FILLPATH, 8, PlayPathCall),
    ROW(EMR_STROKEANDFILLPATH, 8, PlayPathCall),
    ROW(EMR_STROKEPATH, 8, PlayPathCall),
    ROW(EMR_FLATTENPATH, 8, PlayPathCall),
    ROW(EMR_WIDENPATH, 8, PlayPathCall),
    ROW(EMR_SELECTCLIPPATH, 12, PlaySelectClipPath),
    ROW(EMR_ABORTPATH, 8, PlayPathCall),
    ROW(EMR_GDICOMMENT, 12, nullptr),
    ROW(EMR_FILLRGN, 32, PlayRegionPaint),
    ROW(EMR_FRAMERGN, 40, PlayRegionPaint),
    ROW(EMR_INVERTRGN, 28, PlayRegionPaint),
    ROW(EMR_PAINTRGN, 28, PlayRegionPaint),
    ROW(EMR_EXTSELECTCLIPRGN, 16, PlayExtSelectClipRgn),
    ROW(EMR_BITBLT, 100, PlayBitmapRecord),
    ROW(EMR_STRETCHBLT, 108, PlayBitmapRecord),
    ROW(EMR_MASKBLT, 128, PlayBitmapRecord),
    ROW(EMR_PLGBLT, 140, PlayBitmapRecord),
    ROW(EMR_SETDIBITSTODEVICE, 76, PlayBitmapRecord),
    ROW(EMR_STRETCHDIBITS, 80, PlayBitmapRecord),
    SKIP(EMR_EXTCREATEFONTINDIRECTW, 12, kText),
    SKIP(EMR_EXTTEXTOUTA, 8, kText),
    SKIP(EMR_EXTTEXTOUTW, 8, kText),
    ROW(EMR_POLYBEZIER16, 28, PlayPoints),
    ROW(EMR_POLYGON16, 28, PlayPoints),
    ROW(EMR_POLYLINE16, 28, PlayPoints),
    ROW(EMR_POLYBEZIERTO16, 28, PlayPoints),
    ROW(EMR_POLYLINETO16, 28, PlayPoints),
    ROW(EMR_POLYPOLYLINE16, 32, PlayPolyPoints),
    ROW(EMR_POLYPOLYGON16, 32, PlayPolyPoints),
    ROW(EMR_POLYDRAW16, 28, PlayPolyDraw),
    ROW(EMR_CREATEMONOBRUSH, 32, PlayCreateMonoBrush),
    ROW(EMR_CREATEDIBPATTERNBRUSHPT, 32, PlayCreateDibPatternBrush),
    ROW(EMR_EXTCREATEPEN, 52, PlayExtCreatePen),
    SKIP(EMR_POLYTEXTOUTA, 8, kText),
    SKIP(EMR_POLYTEXTOUTW, 8, kText),
    ROW(EMR_SETICMMODE, 12, nullptr),
    ROW(EMR_CREATECOLORSPACE, 8, nullptr),
    ROW(EMR_SETCOLORSPACE, 12, nullptr),
    ROW(EMR_DELETECOLORSPACE, 12, nullptr),
    SKIP(EMR_GLSRECORD, 8, kNotPlayed),
    SKIP(EMR_GLSBOUNDEDRECORD, 8, kNotPlayed),
    ROW(EMR_PIXELFORMAT, 8, nullptr),
    SKIP(EMR_DRAWESCAPE, 8, kNotPlayed),
    SKIP(EMR_EXTESCAPE, 8, kNotPlayed),
    SKIP(EMR_SMALLTEXTOUT, 8, kText),
    ROW(EMR_FORCEUFIMAPPING, 8, nullptr),
    SKIP(EMR_NAMEDESCAPE, 8, kNotPlayed),
    ROW(EMR_COLORCORRECTPALETTE, 8, nullptr),
    ROW(EMR_SETICMPROFILEA, 8, nullptr),
    ROW(EMR_SETICMPROFILEW, 8, nullptr),
    ROW(EMR_ALPHABLEND, 108, PlayBitmapRecord),
    SKIP(EMR_SETLAYOUT, 12, kNotPlayed),
    ROW(EMR_TRANSPARENTBLT, 108, PlayBitmapRecord),
    SKIP(EMR_GRADIENTFILL, 8, kNotPlayed),
    ROW(EMR_SETLINKEDUFIS, 8, nullptr),
    SKIP(EMR_SETTEXTJUSTIFICATION, 8, kText),
    ROW(EMR_COLORMATCHTOTARGETW, 8, nullptr),
    ROW(EMR_CREATECOLORSPACEW, 8, nullptr),
};

#undef ROW
#undef SKIP

// The table by type, checked once: each type at most once.
constexpr DWORD kLastType = EMR_CREATECOLORSPACEW;
// Built at compile time as a direct index with kLastType + 1 slots. Slots for types with no row
// stay nullptr, and every row's type must be at most kLastType to get a slot.
constexpr std::array<const RecordKind*, kLastType + 1> kByType = [] {
  std::array<const RecordKind*, kLastType + 1> byType{};
  // A type listed twice overwrites its earlier slot, which leaves one fewer filled slot than there
  // are rows. The check below relies on this.
  for (const RecordKind& kind : kRecords) byType[kind.type] = &kind;
  return byType;
}();
// Counts the filled slots. This equals the row count only when no two rows share a type, so N rows
// with one type repeated give N-1 slots and the build fails.
static_assert([] {
  size_t rows = 0;
  for (const RecordKind* kind : kByType) rows += kind != nullptr ? 1 : 0;
  return rows == std::size(kRecords);
}(), "a record type is listed twice");

}  // namespace

// The bounds check comes before indexing, so a large type read from a file answers nullptr instead
// of reaching past the array. Gaps in the table answer nullptr as well.
const RecordKind* FindRecordKind(DWORD type) { return type < kByType.size() ? kByType[type] : nullptr; }

// A known type answers its row's name. An unknown one is formatted in hex, so type 200 gives
// "record type 0xc8".
std::string RecordName(DWORD type) {
  if (const RecordKind* kind = FindRecordKind(type)) return kind->name;
  // 32 bytes hold the 14-character prefix, up to 8 hex digits of a 32-bit type and the terminator.
  char name[32];
  std::snprintf(name, sizeof name, "record type 0x%x", static_cast<unsigned>(type));
  return name;
}

// The order of the steps is lookup, then size check, then player or skip. No player therefore sees
// a record shorter than its row's minimumSize.
bool PlayRecord(Playback& playback, const RecordReader& record) {
  const RecordKind* kind = FindRecordKind(record.type());
  // An unknown type is not treated as malformed. It is warned about and answers true, so playback
  // goes on with the next record.
  if (kind == nullptr) {
    playback.Warn(record, "skipped: unknown record type");
    return true;
  }
  // For example, an EMR_SETMAPMODE record of 10 bytes is reported as "10 bytes, its fields need
  // 12", and its player never runs.
  if (record.size() < kind->minimumSize) {
    return playback.Malformed(record, std::to_string(record.size()) + " bytes, its fields need " +
                                          std::to_string(kind->minimumSize));
  }
  // The player's own result is passed back unchanged.
  if (kind->play != nullptr) return kind->play(playback, record);
  // Rows with neither a player nor a reason, such as EMR_HEADER and EMR_EOF, end here with true
  // and no warning.
  if (kind->skipped != nullptr) playback.Warn(record, std::string("skipped: ") + kind->skipped);
  return true;
}

}  // namespace zk::gdi::emf
