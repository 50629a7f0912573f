// Colour translation: trivial, by table from an indexed source, or through RGB.
#include <algorithm>

#include "base/guard.h"
#include "engine/ddi_object.h"
#include "zk/engine.h"

namespace zk::engine {

namespace {

// Masks and entries must match as well as the mode; only a full match makes the translation
// trivial.
bool SamePalette(const Palette& a, const Palette& b) {
  return a.mode == b.mode && a.entries == b.entries && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The three masks of a palette whose pixels hold their colour directly; false otherwise.
bool MasksOf(const Palette& palette, ULONG masks[3]) {
  // The masks come as red, green, blue for pixels laid out 0x00BBGGRR (PAL_RGB) or the reverse
  // (PAL_BGR).
  switch (palette.mode) {
    case PAL_BITFIELDS: masks[0] = palette.red, masks[1] = palette.green, masks[2] = palette.blue; return true;
    case PAL_RGB: masks[0] = 0x0000FF, masks[1] = 0x00FF00, masks[2] = 0xFF0000; return true;
    case PAL_BGR: masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF; return true;
    default: return false;
  }
}

}  // namespace

struct Xlate::Impl {
  DdiHeader<XLATEOBJ, Impl> header;
  // This flag stays false for the default Xlate, so GetPalette answers 0 for it.
  bool hasPalettes = false;
  Palette source, destination;
  std::vector<ULONG> table;

  Impl() {
    header.Bind(this);
    header.ddi.flXlate = XO_TRIVIAL;
  }
  Impl(const Impl& other)
      : hasPalettes(other.hasPalettes), source(other.source), destination(other.destination), table(other.table) {
    // The DDI fields are copied first for flXlate and the types; Refresh then points pulXlate at
    // this copy's own table, not the other object's.
    header.ddi = other.header.ddi;
    header.Bind(this);
    Refresh();
  }

  // Call this after any change to the table, because the vector's storage can move. An empty table
  // gives cEntries 0 and a null pulXlate.
  void Refresh() {
    header.ddi.cEntries = static_cast<ULONG>(table.size());
    header.ddi.pulXlate = table.empty() ? nullptr : table.data();
  }

  ULONG Translate(ULONG color) const {
    const FLONG flags = header.ddi.flXlate;
    if (flags & XO_TRIVIAL) return color;
    // An index past the table answers 0: with a 2-entry table, colour 5 gives 0.
    if (flags & XO_TABLE) return color < table.size() ? table[color] : 0;
    // With no flag set, each colour goes through RGB, from the source palette to the destination.
    return destination.FromRgb(source.ToRgb(color));
  }

  ULONG GetPalette(ULONG which, ULONG capacity, ULONG* out) const {
    if (!hasPalettes) return 0;
    const bool fromSource = which == XO_SRCPALETTE || which == XO_SRCBITFIELDS;
    const Palette& palette = fromSource ? source : destination;
    // Mask requests need exactly three slots; a smaller buffer fails with
    // ERROR_INSUFFICIENT_BUFFER.
    if (which == XO_SRCBITFIELDS || which == XO_DESTBITFIELDS) {
      ULONG masks[3];
      if (!MasksOf(palette, masks)) return 0;
      if (out == nullptr) return 3;
      if (capacity < 3) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, 0UL);
      std::copy_n(masks, 3, out);
      return 3;
    }
    if (palette.mode != PAL_INDEXED) return 0;
    const ULONG count = static_cast<ULONG>(palette.entries.size());
    if (out == nullptr) return count;
    // An entry request with a short buffer is truncated silently: 16 entries into capacity 4
    // copies 4 and answers 4.
    const ULONG copied = std::min(capacity, count);
    std::copy_n(palette.entries.begin(), copied, out);
    return copied;
  }
};

Xlate::Xlate() : impl_(std::make_unique<Impl>()) {}

Xlate::Xlate(const Palette& source, const Palette& destination) : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.hasPalettes = true;
  impl.source = source;
  impl.destination = destination;
  XLATEOBJ& object = impl.header.ddi;
  object.iSrcType = static_cast<USHORT>(source.mode);
  object.iDstType = static_cast<USHORT>(destination.mode);
  // The mode is chosen once. A table is built only for an indexed source, with one destination
  // colour per source entry. Any other pair of different palettes leaves flXlate 0 and is
  // translated per colour.
  if (SamePalette(source, destination)) {
    object.flXlate = XO_TRIVIAL;
  } else if (source.mode == PAL_INDEXED) {
    object.flXlate = XO_TABLE;
    // The top byte of each entry is dropped before lookup.
    for (ULONG entry : source.entries) impl.table.push_back(destination.FromRgb(entry & 0xFFFFFF));
  } else {
    object.flXlate = 0;
  }
  // Refresh runs after the table is filled so that cEntries and pulXlate describe it.
  impl.Refresh();
}

Xlate::Xlate(const Xlate& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Xlate& Xlate::operator=(const Xlate& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
Xlate::Xlate(Xlate&&) noexcept = default;
Xlate& Xlate::operator=(Xlate&&) noexcept = default;
Xlate::~Xlate() = default;

XLATEOBJ* Xlate::Get() { return &impl_->header.ddi; }

struct XlateAccess {
  static const Xlate::Impl* From(XLATEOBJ* object) { return DdiHeader<XLATEOBJ, Xlate::Impl>::From(object); }
};

}  // namespace zk::engine

using zk::engine::XlateAccess;

// XLATEOBJ_iXlate: without a translation object colours pass unchanged.
ENGAPI ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  return zk::Guard(ULONG{0}, [&] {
    const auto* impl = XlateAccess::From(pxlo);
    // With no Xlate behind the object, colours pass through untouched and no error is set.
    return impl == nullptr ? iColor : impl->Translate(iColor);
  });
}

// XLATEOBJ_cGetPalette: the entries of an indexed palette, or the three masks of a palette
// of direct colours; with pPal NULL, how many there are.
ENGAPI ULONG APIENTRY XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  return zk::Guard(ULONG{0}, [&] {
    const auto* impl = XlateAccess::From(pxlo);
    // Only values from XO_SRCPALETTE through XO_DESTBITFIELDS are accepted.
    if (impl == nullptr || iPal < XO_SRCPALETTE || iPal > XO_DESTBITFIELDS) return zk::Fail(ERROR_INVALID_PARAMETER, ULONG{0});
    return impl->GetPalette(iPal, cPal, pPal);
  });
}
