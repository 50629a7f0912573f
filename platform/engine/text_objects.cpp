// Text objects: STROBJ and FONTOBJ come with the engine's text support; until then their
// services answer "not yet" (ERROR_CALL_NOT_IMPLEMENTED), so that a driver using them loads.
#include "base/guard.h"
#include "winddi.h"

// STROBJ_vEnumStart
ENGAPI VOID APIENTRY STROBJ_vEnumStart(STROBJ*) { SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

// STROBJ_bEnum
ENGAPI BOOL APIENTRY STROBJ_bEnum(STROBJ*, ULONG* pc, PGLYPHPOS* ppgpos) {
  if (pc != nullptr) *pc = 0;
  if (ppgpos != nullptr) *ppgpos = nullptr;
  return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE);
}

// STROBJ_dwGetCodePage
ENGAPI DWORD APIENTRY STROBJ_dwGetCodePage(STROBJ*) { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, DWORD{0}); }

// FONTOBJ_cGetAllGlyphHandles
ENGAPI ULONG APIENTRY FONTOBJ_cGetAllGlyphHandles(FONTOBJ*, HGLYPH*) {
  return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, ULONG{0});
}

// FONTOBJ_cGetGlyphs
ENGAPI ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ*, ULONG, ULONG, HGLYPH*, PVOID*) {
  return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, ULONG{0});
}

// FONTOBJ_pxoGetXform
ENGAPI XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ*) {
  return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, static_cast<XFORMOBJ*>(nullptr));
}

// FONTOBJ_pifi
ENGAPI IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ*) {
  return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, static_cast<IFIMETRICS*>(nullptr));
}

// FONTOBJ_pvTrueTypeFontFile
ENGAPI PVOID APIENTRY FONTOBJ_pvTrueTypeFontFile(FONTOBJ*, ULONG* pcjFile) {
  if (pcjFile != nullptr) *pcjFile = 0;
  return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, PVOID{});
}
