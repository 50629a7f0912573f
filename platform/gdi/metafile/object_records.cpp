// The object records: pens, brushes and palettes made into slots of the records' object
// table, selected by slot (or as stock objects) and deleted. An object the client cannot
// make leaves its slot empty; selecting an empty slot does nothing.
#include <vector>

#include "gdi/brushes.h"
#include "gdi/metafile/record_players.h"

namespace zk::gdi::emf {

namespace {

// The slot a creating record fills: the word after the type and size.
DWORD SlotOf(const RecordReader& record) {
  // Zero when the record is too short to hold this word. Both ObjectAt and StoreObject refuse slot
  // 0, so such a record stops playback.
  DWORD slot = 0;
  record.Read(8, slot);
  return slot;
}

// The words that locate a bitmap inside a record. Each creating record reads only the ones it
// carries, at its own offsets, and any field it lacks stays zero.
struct DibFields {
  DWORD usage = 0;
  DWORD offBmi = 0;
  DWORD cbBmi = 0;
  DWORD offBits = 0;
  DWORD cbBits = 0;
};

// A monochrome bitmap from a one-bit DIB: its rows top-down, padded to two bytes, as
// CreateBitmap takes them. NULL for a DIB of another depth.
HBITMAP MonochromeBitmap(const PackedDib& dib) {
  const BITMAPINFOHEADER& header = dib.Info()->bmiHeader;
  // Only uncompressed one-bit DIBs are converted. Any other gives NULL, which leaves
  // PlayCreateMonoBrush's slot empty.
  if (header.biBitCount != 1 || header.biCompression != BI_RGB) return nullptr;
  // A negative height marks top-down rows. The negation is done in 64 bits, and ReadDib has
  // already refused the one height that cannot be negated.
  const size_t height = header.biHeight < 0 ? size_t(-int64_t{header.biHeight}) : size_t(header.biHeight);
  // DIB rows pad to four bytes and CreateBitmap rows to two. A width of 10 gives from =
  // (10+31)/32*4 = 4 and to = (10+15)/16*2 = 2, so each copy takes the first two of every four
  // bytes.
  const size_t from = (size_t(header.biWidth) + 31) / 32 * 4;
  const size_t to = (size_t(header.biWidth) + 15) / 16 * 2;
  std::vector<BYTE> rows(to * height);
  for (size_t y = 0; y < height; ++y) {
    // A bottom-up DIB stores its last row first, so output row 0 comes from source row height-1.
    const size_t source = header.biHeight < 0 ? y : height - 1 - y;
    std::memcpy(rows.data() + y * to, dib.Bits() + source * from, to);
  }
  return CreateBitmap(header.biWidth, static_cast<int>(height), 1, 1, rows.data());
}

}  // namespace

// The pen's width is its x extent. The created pen, or NULL if CreatePen fails, goes into the
// record's slot.
bool PlayCreatePen(Playback& playback, const RecordReader& record) {
  LOGPEN pen{};
  record.Read(12, pen);
  const HPEN made = CreatePen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
  return StoreObject(playback, record, SlotOf(record), made);
}

bool PlayExtCreatePen(Playback& playback, const RecordReader& record) {
  // The bitmap words and the pen words follow the slot in a fixed order. A word the record is too
  // short for stays zero.
  DibFields dib;
  record.Read(12, dib.offBmi);
  record.Read(16, dib.cbBmi);
  record.Read(20, dib.offBits);
  record.Read(24, dib.cbBits);
  DWORD style = 0, width = 0, brushStyle = 0, hatch = 0, entries = 0;
  COLORREF colour = 0;
  record.Read(28, style);
  record.Read(32, width);
  record.Read(36, brushStyle);
  record.Read(40, colour);
  record.Read(44, hatch);
  record.Read(48, entries);
  std::vector<DWORD> dashes;
  // ReadArray refuses a count the record cannot hold, so a huge count stops playback instead of
  // allocating.
  if (!record.ReadArray(52, entries, dashes)) {
    return playback.Malformed(record, std::to_string(entries) + " style entries do not fit the record");
  }
  LOGBRUSH brush{brushStyle, colour, hatch};
  PackedDib pattern;
  HBITMAP bitmap = nullptr;
  // Solid and hatched pens pass the brush words as read; only the pattern styles need the record's
  // bitmap.
  if (brushStyle == BS_DIBPATTERN || brushStyle == BS_DIBPATTERNPT || brushStyle == BS_PATTERN) {
    if (!ReadDib(playback, record, dib.offBmi, dib.cbBmi, dib.offBits, dib.cbBits, pattern)) return false;
    if (brushStyle == BS_PATTERN) {
      // For BS_PATTERN the pen takes a bitmap handle in lbHatch, built from the one-bit DIB.
      bitmap = MonochromeBitmap(pattern);
      brush.lbHatch = reinterpret_cast<ULONG_PTR>(bitmap);
    } else {
      // The packed DIB itself; the colour word says how its colours are given.
      brush = LOGBRUSH{BS_DIBPATTERNPT, colour & 0xFFFF, reinterpret_cast<ULONG_PTR>(pattern.bytes.data())};
    }
  }
  // A zero entry count passes no style array. pattern still owns the packed DIB here, so its bytes
  // outlive the call. The bitmap made for BS_PATTERN is deleted right after the call, whether or
  // not the pen was made.
  const HPEN made = ExtCreatePen(style, width, &brush, entries, dashes.empty() ? nullptr : dashes.data());
  if (bitmap != nullptr) DeleteObject(bitmap);
  return StoreObject(playback, record, SlotOf(record), made);
}

bool PlayCreateBrushIndirect(Playback& playback, const RecordReader& record) {
  DWORD style = 0, hatch = 0;
  COLORREF colour = 0;
  record.Read(12, style);
  record.Read(16, colour);
  record.Read(20, hatch);
  HGDIOBJ made = nullptr;
  // Only solid, null and hatched brushes are made here. Any other style leaves made NULL, so
  // StoreObject empties the slot and a later select of it does nothing.
  switch (style) {
    case BS_SOLID: made = CreateSolidBrush(colour); break;
    case BS_NULL: made = GetStockObject(NULL_BRUSH); break;
    case BS_HATCHED: made = CreateHatchBrush(static_cast<int>(hatch), colour); break;
    default: break;  // pattern brushes come with their bitmap in other records
  }
  return StoreObject(playback, record, SlotOf(record), made);
}

bool PlayCreateDibPatternBrush(Playback& playback, const RecordReader& record) {
  DibFields dib;
  // This record carries a colour usage word, which is passed on to DibPatternBrush.
  record.Read(12, dib.usage);
  record.Read(16, dib.offBmi);
  record.Read(20, dib.cbBmi);
  record.Read(24, dib.offBits);
  record.Read(28, dib.cbBits);
  PackedDib pattern;
  if (!ReadDib(playback, record, dib.offBmi, dib.cbBmi, dib.offBits, dib.cbBits, pattern)) return false;
  return StoreObject(playback, record, SlotOf(record),
                     DibPatternBrush(pattern.bytes.data(), pattern.bytes.size(), dib.usage));
}

bool PlayCreateMonoBrush(Playback& playback, const RecordReader& record) {
  DibFields dib;
  // The word at 12 is not read; only the bitmap's location is.
  record.Read(16, dib.offBmi);
  record.Read(20, dib.cbBmi);
  record.Read(24, dib.offBits);
  record.Read(28, dib.cbBits);
  PackedDib pattern;
  if (!ReadDib(playback, record, dib.offBmi, dib.cbBmi, dib.offBits, dib.cbBits, pattern)) return false;
  // A brush is made only when the DIB converts to a bitmap. The bitmap is deleted once the brush
  // is made, and a NULL from either step leaves the slot empty.
  const HBITMAP bitmap = MonochromeBitmap(pattern);
  const HBRUSH made = bitmap != nullptr ? CreatePatternBrush(bitmap) : nullptr;
  if (bitmap != nullptr) DeleteObject(bitmap);
  return StoreObject(playback, record, SlotOf(record), made);
}

bool PlayCreatePalette(Playback& playback, const RecordReader& record) {
  WORD version = 0, count = 0;
  record.Read(12, version);
  // The count is a 16-bit word, so at most 65535 entries are read.
  record.Read(14, count);
  std::vector<PALETTEENTRY> entries;
  if (!record.ReadArray(16, count, entries)) {
    return playback.Malformed(record, std::to_string(count) + " palette entries do not fit the record");
  }
  // LOGPALETTE with its entries following its first.
  std::vector<BYTE> logical(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries.size());
  // LOGPALETTE already counts one entry, so the buffer has room for one spare entry, which keeps
  // it whole even when the count is zero. Only the fields before palPalEntry are copied from head.
  LOGPALETTE head{version, count, {}};
  std::memcpy(logical.data(), &head, offsetof(LOGPALETTE, palPalEntry));
  if (!entries.empty()) {
    std::memcpy(logical.data() + offsetof(LOGPALETTE, palPalEntry), entries.data(),
                entries.size() * sizeof(PALETTEENTRY));
  }
  const HPALETTE made = CreatePalette(reinterpret_cast<const LOGPALETTE*>(logical.data()));
  return StoreObject(playback, record, SlotOf(record), made);
}

bool PlaySelectPalette(Playback& playback, const RecordReader& record) {
  HGDIOBJ palette = nullptr;
  if (!ObjectAt(playback, record, SlotOf(record), palette)) return false;
  // An empty slot is skipped. The palette is selected without forcing it into the background.
  if (palette != nullptr) SelectPalette(playback.hdc, static_cast<HPALETTE>(palette), FALSE);
  return true;
}

// No field of the record is used; whichever palette is selected in hdc is realised.
bool PlayRealizePalette(Playback& playback, const RecordReader&) {
  RealizePalette(playback.hdc);
  return true;
}

bool PlaySelectObject(Playback& playback, const RecordReader& record) {
  HGDIOBJ object = nullptr;
  if (!ObjectAt(playback, record, SlotOf(record), object)) return false;
  // The object replaces the context's current one of its kind. An empty slot, or a stock number
  // this client lacks, gives NULL and is skipped.
  if (object != nullptr) SelectObject(playback.hdc, object);
  return true;
}

bool PlayDeleteObject(Playback& playback, const RecordReader& record) {
  const DWORD slot = SlotOf(record);
  HGDIOBJ object = nullptr;
  // Stock objects are never deleted.
  if ((slot & 0x80000000U) != 0) return true;
  // ObjectAt only checks the slot here. Storing NULL then deletes the object held there and
  // empties the slot, so a later select of it does nothing.
  if (!ObjectAt(playback, record, slot, object)) return false;
  return StoreObject(playback, record, slot, nullptr);
}

}  // namespace zk::gdi::emf
