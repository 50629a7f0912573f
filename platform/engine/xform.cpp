// Transforms: the world-to-device matrix of geometric lines, applied to points.
#include <cmath>

#include "base/guard.h"
#include "engine/ddi_object.h"
#include "zk/engine.h"

namespace zk::engine {

namespace {

// Entries run eM11, eM12, eM21, eM22, eDx, eDy; every new Impl starts as this identity, so Kind
// reports GX_IDENTITY until a matrix is set.
constexpr XFORML kIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Round(double value) { return static_cast<LONG>(std::lround(value)); }

}  // namespace

struct Transform::Impl {
  DdiHeader<XFORMOBJ, Impl> header;
  XFORML matrix = kIdentity;

  Impl() { header.Bind(this); }
  // Only the matrix is copied; the header is rebound to this object instead of taking the other
  // object's binding.
  Impl(const Impl& other) : matrix(other.matrix) { header.Bind(this); }

  // Kind tests the most general case first, so {2, 0, 0, 2, 5, 5} answers GX_SCALE even though it
  // also offsets.
  ULONG Kind() const {
    const XFORML& m = matrix;
    if (m.eM12 != 0.0f || m.eM21 != 0.0f) return GX_GENERAL;
    if (m.eM11 != 1.0f || m.eM22 != 1.0f) return GX_SCALE;
    return m.eDx != 0.0f || m.eDy != 0.0f ? GX_OFFSET : GX_IDENTITY;
  }

  // Maps (x, y) forwards or backwards; false when the matrix has no inverse.
  bool Map(bool inverse, double x, double y, double& outX, double& outY) const {
    const XFORML& m = matrix;
    if (!inverse) {
      // Row vector times matrix: with {2, 0, 0, 3, 10, 20}, the point (1, 1) maps to (12, 23).
      outX = x * m.eM11 + y * m.eM21 + m.eDx;
      outY = x * m.eM12 + y * m.eM22 + m.eDy;
      return true;
    }
    // The determinant is taken in double from the float entries. Tracing back (12, 23) through the
    // same matrix: dx = 2, dy = 3, determinant 6, giving (1, 1).
    const double determinant = static_cast<double>(m.eM11) * m.eM22 - static_cast<double>(m.eM12) * m.eM21;
    // Only an exact zero fails; a nearly singular matrix passes and yields very large coordinates.
    if (determinant == 0.0) return false;
    const double dx = x - m.eDx, dy = y - m.eDy;
    outX = (dx * m.eM22 - dy * m.eM21) / determinant;
    outY = (dy * m.eM11 - dx * m.eM12) / determinant;
    return true;
  }

  bool Apply(ULONG mode, ULONG count, const POINTL* in, POINTL* out) const {
    // The inverse modes undo the matrix. FIX input is divided by FIX_ONE before mapping, and
    // XF_LTOFX output is multiplied by FIX_ONE after it.
    const bool inverse = mode == XF_INV_LTOL || mode == XF_INV_FXTOL;
    const double inScale = mode == XF_INV_FXTOL ? 1.0 / FIX_ONE : 1.0;
    const double outScale = mode == XF_LTOFX ? FIX_ONE : 1.0;
    for (ULONG i = 0; i < count; ++i) {
      double x, y;
      // Each point is read before its slot is written, so in and out may share one buffer. A
      // failure leaves the earlier points already written.
      if (!Map(inverse, in[i].x * inScale, in[i].y * inScale, x, y)) return false;
      out[i] = POINTL{Round(x * outScale), Round(y * outScale)};
    }
    return true;
  }
};

Transform::Transform() : impl_(std::make_unique<Impl>()) {}
Transform::Transform(const XFORML& matrix) : impl_(std::make_unique<Impl>()) { impl_->matrix = matrix; }
Transform::Transform(const Transform& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
// Copy assignment replaces the Impl, so pointers from an earlier Get stop being valid. A move
// keeps the same Impl and its XFORMOBJ.
Transform& Transform::operator=(const Transform& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
Transform::Transform(Transform&&) noexcept = default;
Transform& Transform::operator=(Transform&&) noexcept = default;
Transform::~Transform() = default;

XFORMOBJ* Transform::Get() { return &impl_->header.ddi; }

struct TransformAccess {
  static const Transform::Impl* From(XFORMOBJ* object) { return DdiHeader<XFORMOBJ, Transform::Impl>::From(object); }
};

}  // namespace zk::engine

using zk::engine::TransformAccess;

// XFORMOBJ_iGetXform: the kind of transform, and its matrix when pxform is given.
ENGAPI ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  return zk::Guard(ULONG{DDI_ERROR}, [&] {
    const auto* impl = TransformAccess::From(pxo);
    if (impl == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, ULONG{DDI_ERROR});
    if (pxform != nullptr) *pxform = impl->matrix;
    return impl->Kind();
  });
}

// XFORMOBJ_bApplyXform: points between world (POINTL) and device (POINTL or POINTFIX).
ENGAPI BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  return zk::Guard(FALSE, [&] {
    const auto* impl = TransformAccess::From(pxo);
    // Null buffers pass only when no points are asked for; modes above XF_INV_FXTOL are rejected.
    if (impl == nullptr || iMode > XF_INV_FXTOL || ((pvIn == nullptr || pvOut == nullptr) && cPoints != 0)) {
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    // POINTL and POINTFIX share one layout: two 32-bit numbers.
    static_assert(sizeof(POINTL) == sizeof(POINTFIX));
    // Apply fails only for an inverse mode on a singular matrix.
    if (!impl->Apply(iMode, cPoints, static_cast<const POINTL*>(pvIn), static_cast<POINTL*>(pvOut))) {
      return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    return TRUE;
  });
}
