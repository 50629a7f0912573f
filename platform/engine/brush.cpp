// Brushes: a solid colour or a pattern, realized by the target's driver on demand.
#include "base/guard.h"
#include "engine/brush_pattern.h"
#include "engine/ddi_object.h"
#include "engine/devices.h"
#include "engine/surfaces.h"
#include "heapapi.h"
#include "zk/engine.h"

namespace zk::engine {

namespace {

constexpr ULONG kPatternBrush = 0xFFFFFFFF;  // iSolidColor of a brush that is not solid

using Block = std::unique_ptr<BYTE, HeapFree>;

}  // namespace

struct Brush::Impl {
  DdiHeader<BRUSHOBJ, Impl> header;
  COLORREF rgb = 0;
  std::shared_ptr<const SurfaceHandle> pattern;  // shared by copies, never changed
  Xlate xlate;
  SURFOBJ* target = nullptr;     // of the call the brush was prepared for
  HDEV realizedFor = nullptr;
  Block realization;             // the driver's realization, once DrvRealizeBrush succeeded
  Block pending;                 // allocated during DrvRealizeBrush

  Impl() { header.Bind(this); }
  // A copy describes the same brush; the realization stays with the original.
  Impl(const Impl& other) : rgb(other.rgb), pattern(other.pattern), xlate(other.xlate) {
    header.ddi.iSolidColor = other.header.ddi.iSolidColor;
    header.ddi.flColorType = other.header.ddi.flColorType;
    header.Bind(this);
  }

  PVOID Allocate(ULONG bytes) {
    pending.reset(static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes)));
    if (!pending) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return pending.get();
  }

  PVOID Realize() {
    BRUSHOBJ& object = header.ddi;
    if (object.pvRbrush != nullptr || target == nullptr) return object.pvRbrush;
    const auto device = FindDevice(target->hdev);
    const auto realize = device ? device->Hook<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush) : nullptr;
    if (realize == nullptr) return nullptr;
    SURFOBJ* patternObject = nullptr;
    ULONG hatch = HS_DDI_MAX;  // not one of the driver's hatch patterns
    if (object.iSolidColor != kPatternBrush) {
      // A solid colour goes to the driver only when it dithers colours as brushes.
      if ((device->graphicsCaps & GCAPS_DITHERONREALIZE) == 0) return nullptr;
      hatch = RB_DITHERCOLOR | (rgb & 0xFFFFFF);
    } else {
      patternObject = EngLockSurface(pattern->Get());
    }
    const BOOL realized = realize(&object, target, patternObject, nullptr, xlate.Get(), hatch);
    if (patternObject != nullptr) EngUnlockSurface(patternObject);
    if (realized && pending) {
      realization = std::move(pending);
      object.pvRbrush = realization.get();
      realizedFor = target->hdev;
    }
    pending.reset();
    return object.pvRbrush;
  }
};

Brush::Brush() : impl_(std::make_unique<Impl>()) {}

Brush Brush::Solid(ULONG deviceColor, COLORREF rgb) {
  Brush brush;
  brush.impl_->header.ddi.iSolidColor = deviceColor;
  brush.impl_->rgb = rgb;
  return brush;
}

std::optional<Brush> Brush::Pattern(HSURF pattern, const Xlate& xlate) {
  auto copy = std::make_shared<SurfaceHandle>(CopyBitmap(pattern));
  if (!*copy) return std::nullopt;
  Brush brush;
  brush.impl_->header.ddi.iSolidColor = kPatternBrush;
  brush.impl_->pattern = std::move(copy);
  brush.impl_->xlate = xlate;
  return brush;
}

Brush::Brush(const Brush& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Brush& Brush::operator=(const Brush& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
Brush::Brush(Brush&&) noexcept = default;
Brush& Brush::operator=(Brush&&) noexcept = default;
Brush::~Brush() = default;

BRUSHOBJ* Brush::Prepare(SURFOBJ* target) {
  Impl& impl = *impl_;
  if (target == nullptr || target->hdev != impl.realizedFor) {
    impl.realization.reset();
    impl.header.ddi.pvRbrush = nullptr;
    impl.realizedFor = nullptr;
  }
  impl.target = target;
  return &impl.header.ddi;
}

struct BrushAccess {
  static Brush::Impl* From(BRUSHOBJ* object) { return DdiHeader<BRUSHOBJ, Brush::Impl>::From(object); }
};

bool PatternOf(BRUSHOBJ* object, EnginePattern& out) {
  auto* impl = BrushAccess::From(object);
  if (impl == nullptr || !impl->pattern) return false;
  out.bitmap = impl->pattern->Get();
  out.xlate = impl->xlate.Get();
  return true;
}

}  // namespace zk::engine

using zk::engine::BrushAccess;

// BRUSHOBJ_pvAllocRbrush: memory for the realization DrvRealizeBrush is building; the
// engine frees it with the brush.
ENGAPI PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  return zk::Guard(PVOID{}, [&] {
    auto* impl = BrushAccess::From(pbo);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, PVOID{});
    return impl->Allocate(cj);
  });
}

// BRUSHOBJ_pvGetRbrush: the driver's realization, asking the driver for it the first time.
ENGAPI PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  return zk::Guard(PVOID{}, [&] {
    auto* impl = BrushAccess::From(pbo);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, PVOID{});
    return impl->Realize();
  });
}

// BRUSHOBJ_ulGetBrushColor: the RGB colour of a solid brush, 0xFFFFFFFF for a pattern.
ENGAPI ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  return zk::Guard(ULONG{DDI_ERROR}, [&] {
    auto* impl = BrushAccess::From(pbo);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, ULONG{DDI_ERROR});
    return pbo->iSolidColor == zk::engine::kPatternBrush ? ULONG{DDI_ERROR} : ULONG{impl->rgb & 0xFFFFFF};
  });
}
