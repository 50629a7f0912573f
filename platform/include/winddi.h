// The graphics engine's device-driver interface: the objects the engine hands a rendering
// library, the tables a library hands back, and the engine's services. Layouts are the
// platform's 64-bit ones, pinned below each structure.
#pragma once

#include "windef.h"
#include "wingdi.h"

// Engine services are exported by the engine library with C linkage.
#define ENGAPI ZK_EXTERN_C __attribute__((visibility("default")))

// ---------------------------------------------------------------------------------------
// Scalar types and handles

typedef ULONG FLONG;
typedef LONG FIX;  // 28.4 fixed point
typedef FIX* PFIX;
typedef FLOAT FLOATL;  // user-mode drivers see real floats
typedef FLOATL* PFLOATL;
typedef LONG LDECI4;  // a fraction with four decimals, 1.0 is 10000
typedef SHORT FWORD;
typedef LONG PTRDIFF;  // byte offset from the start of the structure that holds it
typedef PTRDIFF* PPTRDIFF;
typedef ULONG HGLYPH;
typedef HGLYPH* PHGLYPH;
typedef ULONG ROP4;  // background ternary operation in bits 8-15, foreground in bits 0-7
typedef ULONG MIX;   // background binary mix in bits 8-15, foreground in bits 0-7
typedef ULONG IDENT;

// Which member is valid depends on where the union sits. In LINEATTRS, elWidth holds a float for
// geometric lines (LA_GEOMETRIC) and an integer pixel width otherwise.
typedef union _FLOAT_LONG {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

// DHPDEV is what DrvEnablePDEV returns and HDEV is what it receives. Declaring each as its own
// handle type keeps one from being passed in the other's place.
DECLARE_HANDLE(HSURF);
DECLARE_HANDLE(DHSURF);
DECLARE_HANDLE(DHPDEV);
DECLARE_HANDLE(HDEV);
DECLARE_HANDLE(HDRVOBJ);

// The generic pointer stored in each DRVFN. Before a call it must be cast to the matching PFN_Drv
// type, chosen by the entry's INDEX_ value, since the hooks take different arguments.
typedef LONG_PTR (APIENTRY* PFN)();

// What services that answer a count or a kind return on failure.
#define DDI_ERROR 0xFFFFFFFF

// One FIX unit is 1/16 of a pixel, because FIX_ONE is 1 << FIX_SHIFT. So 2.5 pixels is stored as
// 40.
#define FIX_SHIFT 4
#define FIX_ONE 16
// Shifts left by four, so 3 becomes 48.
#define LTOFX(x) ((FIX)((x) << FIX_SHIFT))
// An arithmetic right shift rounds toward minus infinity, which makes FXTOL the same as
// FXTOLFLOOR. 40 (2.5) gives 2, and -40 gives -3.
#define FXTOL(x) ((LONG)((x) >> FIX_SHIFT))
#define FXTOLFLOOR(x) ((LONG)((x) >> FIX_SHIFT))
// Adding 15 before the shift rounds any fraction up. 33 (2.0625) gives 3, while 32 (exactly 2)
// stays 2.
#define FXTOLCEILING(x) ((LONG)(((x) + 0x0F) >> FIX_SHIFT))
// Shifting by three keeps eighths; adding one and halving then rounds to nearest, with halves
// going up. 40 (2.5) goes 5, 6, then 3. 39 goes 4, 5, then 2. -40 goes -5, -4, then -2.
#define FXTOLROUND(x) ((LONG)((((x) >> 3) + 1) >> 1))

// Both coordinates are in 28.4 fixed point. Paths arrive as arrays of these through PATHDATA.
typedef struct _POINTFIX {
  FIX x;
  FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
} RECTFX, *PRECTFX;

// Each coordinate is a 64-bit LARGE_INTEGER, which is why POINTQF is 16 bytes.
typedef struct _POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
} POINTQF, *PPOINTQF;

typedef struct _POINTE {
  FLOATL x;
  FLOATL y;
} POINTE, *PPOINTE;

// A 2x2 matrix plus a translation. A point (x, y) maps to x*eM11 + y*eM21 + eDx and x*eM12 +
// y*eM22 + eDy.
typedef struct _XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
} XFORML, *PXFORML;

#ifdef __cplusplus
// FLOAT_LONG being four bytes confirms that FLOATL is a 4-byte float sharing storage with a LONG.
// XFORML is six of them, 24 bytes.
static_assert(sizeof(FLOAT_LONG) == 4 && sizeof(POINTFIX) == 8 && sizeof(RECTFX) == 16);
static_assert(sizeof(POINTQF) == 16 && sizeof(XFORML) == 24);
#endif

// ---------------------------------------------------------------------------------------
// Driver versions and the table of hooks

#define DDI_DRIVER_VERSION_NT4 0x00020000
// The values grow with each release, with the major version in the high word and the minor in the
// low, so versions compare with >=. NT5_01_SP1, 0x00030101, is above NT5_01, 0x00030100.
#define DDI_DRIVER_VERSION_SP3 0x00020003
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101

// DrvQueryDriverInfo modes
#define DRVQUERY_USERMODE 0x00000001

// iFunc names the hook by its INDEX_ value. The assert puts four padding bytes after it, so pfn is
// eight-aligned at 8.
typedef struct _DRVFN {
  ULONG iFunc;
  PFN pfn;
} DRVFN, *PDRVFN;

// What DrvEnableDriver fills in through pded: the version the library was built for and a table of
// c DRVFN entries at pdrvfn.
typedef struct tagDRVENABLEDATA {
  ULONG iDriverVersion;
  // Must match the number of entries pdrvfn points to, since nothing else marks the end of the
  // table.
  ULONG c;
  DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

#ifdef __cplusplus
static_assert(sizeof(DRVFN) == 16 && offsetof(DRVFN, pfn) == 8);
static_assert(sizeof(DRVENABLEDATA) == 16 && offsetof(DRVENABLEDATA, pdrvfn) == 8);
#endif

// Positions of the hooks in the engine's table (DRVFN.iFunc).
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvAssertMode 5L
#define INDEX_DrvOffset 6L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
// The numbering skips 9 here, and later 21, 36, 39 and 63. INDEX_ values are positions in the
// engine's table, not a count of hooks; the highest is 76.
#define INDEX_DrvCreateDeviceBitmap 10L
#define INDEX_DrvDeleteDeviceBitmap 11L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvPaint 17L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvSetPalette 22L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvDrawEscape 25L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvSetPointerShape 29L
#define INDEX_DrvMovePointer 30L
#define INDEX_DrvLineTo 31L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvSynchronize 38L
#define INDEX_DrvSaveScreenBits 40L
#define INDEX_DrvGetModes 41L
#define INDEX_DrvFree 42L
#define INDEX_DrvDestroyFont 43L
#define INDEX_DrvQueryFontCaps 44L
#define INDEX_DrvLoadFontFile 45L
#define INDEX_DrvUnloadFontFile 46L
#define INDEX_DrvFontManagement 47L
#define INDEX_DrvQueryTrueTypeTable 48L
#define INDEX_DrvQueryTrueTypeOutline 49L
#define INDEX_DrvGetTrueTypeFile 50L
#define INDEX_DrvQueryFontFile 51L
#define INDEX_DrvMovePanning 52L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvSetPixelFormat 54L
#define INDEX_DrvDescribePixelFormat 55L
#define INDEX_DrvSwapBuffers 56L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvGetDirectDrawInfo 59L
#define INDEX_DrvEnableDirectDraw 60L
#define INDEX_DrvDisableDirectDraw 61L
#define INDEX_DrvQuerySpoolType 62L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvIcmCheckBitmapBits 66L
#define INDEX_DrvIcmSetDeviceGammaRamp 67L
#define INDEX_DrvGradientFill 68L
#define INDEX_DrvStretchBltROP 69L
#define INDEX_DrvPlgBlt 70L
#define INDEX_DrvAlphaBlend 71L
#define INDEX_DrvSynthesizeFont 72L
#define INDEX_DrvGetSynthesizedFontFiles 73L
#define INDEX_DrvTransparentBlt 74L
#define INDEX_DrvQueryPerBandInfo 75L
#define INDEX_DrvQueryDeviceSupport 76L

// ---------------------------------------------------------------------------------------
// Surfaces

// iBitmapFormat
#define BMF_1BPP 1L
// Formats are consecutive values, not bits, and they overlap the flag values below. BMF_4BPP and
// BMF_NOZEROINIT are both 2, so never test an iBitmapFormat against fjBitmap flags.
#define BMF_4BPP 2L
#define BMF_8BPP 3L
#define BMF_16BPP 4L
#define BMF_24BPP 5L
#define BMF_32BPP 6L
#define BMF_4RLE 7L
#define BMF_8RLE 8L
#define BMF_JPEG 9L
#define BMF_PNG 10L

// fjBitmap and EngCreateBitmap flags
#define BMF_TOPDOWN 0x0001
// These flags are bits that combine with OR, in SURFOBJ.fjBitmap and in the fl argument of
// EngCreateBitmap.
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008
#define BMF_KMSECTION 0x0010
#define BMF_NOTSYSMEM 0x0020
#define BMF_WINDOW_BLT 0x0040
#define BMF_UMPDMEM 0x0080

// iType
#define STYPE_BITMAP 0L
// Plain values for SURFOBJ.iType, compared with ==, not tested as bits.
#define STYPE_DEVICE 1L
#define STYPE_DEVBITMAP 3L

// The engine's view of a surface, passed to every drawing hook. For a bitmap, row y begins at
// (BYTE*)pvScan0 + y * lDelta.
typedef struct _SURFOBJ {
  // The library's own value for the surface, as given to EngCreateDeviceSurface or
  // EngCreateDeviceBitmap. hsurf is the engine's handle for the same surface.
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  // cjBits is the byte size of the buffer at pvBits. Its first byte can differ from pvScan0 when
  // rows run bottom-up.
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  // The signed byte step from one row to the next. A 100-pixel 24bpp bitmap with rows padded to
  // four bytes has 300, or -300 when the rows run bottom-up.
  LONG lDelta;
  ULONG iUniq;  // changes whenever the bits change
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ, *PSURFOBJ;

#ifdef __cplusplus
// The USHORTs iType and fjBitmap pack into the last four bytes, 76 to 80, so the structure needs
// no tail padding.
static_assert(sizeof(SURFOBJ) == 80);
static_assert(offsetof(SURFOBJ, hsurf) == 8 && offsetof(SURFOBJ, dhpdev) == 16 && offsetof(SURFOBJ, hdev) == 24);
static_assert(offsetof(SURFOBJ, sizlBitmap) == 32 && offsetof(SURFOBJ, cjBits) == 40);
static_assert(offsetof(SURFOBJ, pvBits) == 48 && offsetof(SURFOBJ, pvScan0) == 56);
static_assert(offsetof(SURFOBJ, lDelta) == 64 && offsetof(SURFOBJ, iUniq) == 68);
static_assert(offsetof(SURFOBJ, iBitmapFormat) == 72 && offsetof(SURFOBJ, iType) == 76);
static_assert(offsetof(SURFOBJ, fjBitmap) == 78);
#endif

// Drawing calls a surface's driver takes over (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_PLGBLT 0x00000004
#define HOOK_TEXTOUT 0x00000008
#define HOOK_PAINT 0x00000010
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_LINETO 0x00000100
#define HOOK_COPYBITS 0x00000400
#define HOOK_MOVEPANNING 0x00000800
#define HOOK_SYNCHRONIZE 0x00001000
#define HOOK_STRETCHBLTROP 0x00002000
#define HOOK_SYNCHRONIZEACCESS 0x00004000
#define HOOK_TRANSPARENTBLT 0x00008000
#define HOOK_ALPHABLEND 0x00010000
#define HOOK_GRADIENTFILL 0x00020000
// The OR of every HOOK_ bit above would be 0x3FDFF. This mask leaves out HOOK_MOVEPANNING (0x800)
// and HOOK_SYNCHRONIZEACCESS (0x4000), 0x4800 in all.
#define HOOK_FLAGS 0x0003B5FF

// ---------------------------------------------------------------------------------------
// Clipping

typedef struct _CLIPOBJ {
  ULONG iUniq;
  // The bounds of the clip region. With DC_RECT, this rectangle is the whole clip.
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;

#ifdef __cplusplus
// The four BYTE fields fill 20 to 24 exactly, so CLIPOBJ has no padding.
static_assert(sizeof(CLIPOBJ) == 24);
static_assert(offsetof(CLIPOBJ, rclBounds) == 4 && offsetof(CLIPOBJ, iDComplexity) == 20);
static_assert(offsetof(CLIPOBJ, iFComplexity) == 21 && offsetof(CLIPOBJ, iMode) == 22);
static_assert(offsetof(CLIPOBJ, fjOptions) == 23);
#endif

// iDComplexity: the clip as it affects this drawing call
#define DC_TRIVIAL 0
// DC_TRIVIAL means rclBounds can be ignored, and DC_RECT means clipping to rclBounds alone.
// DC_COMPLEX means the rectangles must be fetched with CLIPOBJ_cEnumStart and CLIPOBJ_bEnum.
#define DC_RECT 1
#define DC_COMPLEX 3
// iFComplexity: the clip region as a whole
#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3
// iMode
#define TC_RECTANGLES 0
#define TC_PATHOBJ 2
// fjOptions
#define OC_BANK_CLIP 1

// CLIPOBJ_cEnumStart
#define CT_RECTANGLES 0L
// Bit 0 means leftward and bit 1 means upward. That is why CD_LEFTDOWN equals CD_LEFTWARDS,
// CD_RIGHTUP equals CD_UPWARDS, and CD_LEFTUP, 3, sets both. CD_ANY, 4, leaves the order open.
#define CD_RIGHTDOWN 0x00000000L
#define CD_LEFTDOWN 0x00000001L
#define CD_LEFTWARDS 0x00000001L
#define CD_RIGHTUP 0x00000002L
#define CD_UPWARDS 0x00000002L
#define CD_LEFTUP 0x00000003L
#define CD_ANY 0x00000004L

// Sized for one rectangle but used as a variable-length record. n rectangles need
// offsetof(ENUMRECTS, arcl) + n * sizeof(RECTL), that is 4 + 16n bytes, or 132 for eight. That
// size is passed as cj to CLIPOBJ_bEnum.
typedef struct _ENUMRECTS {
  // How many entries of arcl the last CLIPOBJ_bEnum filled.
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;

#ifdef __cplusplus
static_assert(sizeof(ENUMRECTS) == 20 && offsetof(ENUMRECTS, arcl) == 4);
#endif

// ---------------------------------------------------------------------------------------
// Brushes, colour translation, transforms

typedef struct _BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF for a pattern brush
  // A library's realized form of the brush. It is made with BRUSHOBJ_pvAllocRbrush inside
  // DrvRealizeBrush and read back with BRUSHOBJ_pvGetRbrush.
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ, *PBRUSHOBJ;

#ifdef __cplusplus
// Four padding bytes follow iSolidColor and four more follow flColorType, which makes 24 bytes.
static_assert(sizeof(BRUSHOBJ) == 24 && offsetof(BRUSHOBJ, pvRbrush) == 8 && offsetof(BRUSHOBJ, flColorType) == 16);
#endif

// flColorType
#define BR_DEVICE_ICM 0x01
#define BR_HOST_ICM 0x02
#define BR_CMYKCOLOR 0x04
#define BR_ORIGCOLOR 0x08

// DrvRealizeBrush iHatch: a solid colour the driver is asked to dither
#define RB_DITHERCOLOR 0x80000000L

// Standard hatch patterns a driver may supply (DrvEnablePDEV phsurfPatterns)
#define HS_DDI_MAX 6

// DrvDitherColor
#define DM_DEFAULT 0x00000001
#define DM_MONOCHROME 0x00000002
// DrvDitherColor takes one of the DM_ modes in iMode and returns one of these DCR_ values. They
// are plain numbers, not bits.
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

// Colour translation from source to destination. With XO_TABLE, index i maps to pulXlate[i] for i
// below cEntries. XLATEOBJ_iXlate performs the mapping for any kind of translation.
typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
} XLATEOBJ, *PXLATEOBJ;

#ifdef __cplusplus
// The two USHORT kinds pack at 8 and 10, so cEntries fits at 12 and pulXlate is eight-aligned at
// 16.
static_assert(sizeof(XLATEOBJ) == 24);
static_assert(offsetof(XLATEOBJ, flXlate) == 4 && offsetof(XLATEOBJ, iSrcType) == 8);
static_assert(offsetof(XLATEOBJ, iDstType) == 10 && offsetof(XLATEOBJ, cEntries) == 12);
static_assert(offsetof(XLATEOBJ, pulXlate) == 16);
#endif

// flXlate
#define XO_TRIVIAL 0x00000001
// flXlate bits, combinable with OR. XO_TRIVIAL means a source colour needs no translation at all.
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020
// XLATEOBJ_cGetPalette
#define XO_SRCPALETTE 1
// Plain selectors for the iPal argument of XLATEOBJ_cGetPalette, not bits.
#define XO_DESTPALETTE 2
#define XO_DESTDCPALETTE 3
#define XO_SRCBITFIELDS 4
#define XO_DESTBITFIELDS 5

// Palette kinds (EngCreatePalette, XLATEOBJ.iSrcType and iDstType)
#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004  // red in the low byte
#define PAL_BGR 0x00000008  // blue in the low byte
#define PAL_CMYK 0x00000010

// Opaque to a library, since its single field is reserved. The transform is read into an XFORML
// with XFORMOBJ_iGetXform, or applied to points with XFORMOBJ_bApplyXform.
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;

#ifdef __cplusplus
static_assert(sizeof(XFORMOBJ) == 4);
#endif

// XFORMOBJ_iGetXform
#define GX_IDENTITY 0L
// Results of XFORMOBJ_iGetXform, plain values that grow with the work needed: identity,
// translation only, scaling, then a general matrix.
#define GX_OFFSET 1L
#define GX_SCALE 2L
#define GX_GENERAL 3L
// XFORMOBJ_bApplyXform
#define XF_LTOL 0L
// iMode of XFORMOBJ_bApplyXform. XF_LTOL maps LONG points to LONG points and XF_INV_LTOL does the
// reverse. XF_LTOFX maps LONG points to 28.4 FIX points, and XF_INV_FXTOL maps FIX back to LONG.
#define XF_INV_LTOL 1L
#define XF_LTOFX 2L
#define XF_INV_FXTOL 3L

// ---------------------------------------------------------------------------------------
// Paths and lines

typedef struct _PATHOBJ {
  // fl holds the PO_ flags of the path, and cCurves counts its lines and curves. Points are read
  // with PATHOBJ_vEnumStart and then PATHOBJ_bEnum. A FALSE return marks the last batch, which
  // still holds points.
  FLONG fl;
  ULONG cCurves;
} PATHOBJ, *PPATHOBJ;

// One batch from PATHOBJ_bEnum: count POINTFIX points at pptfx. The PD_ flags tell whether the
// batch begins or ends a subpath.
typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

#ifdef __cplusplus
// PATHDATA has two four-byte fields and then an eight-aligned pointer, 16 bytes in all.
static_assert(sizeof(PATHOBJ) == 8 && offsetof(PATHOBJ, cCurves) == 4);
static_assert(sizeof(PATHDATA) == 16 && offsetof(PATHDATA, count) == 4 && offsetof(PATHDATA, pptfx) == 8);
#endif

// PATHOBJ.fl
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008
#define PO_WIDENED 0x00000010
// PATHDATA.flags
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010
// The OR of all five PD_ bits, 0x1F.
#define PD_ALL (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS)

// DrvFillPath flOptions
#define FP_ALTERNATEMODE 1L
// Fill rules for flOptions of DrvFillPath and EngFillPath. They are plain values: 1 for alternate
// and 2 for winding.
#define FP_WINDINGMODE 2L

// Pen attributes for stroking. The cstyle entries at pstyle give the dash and gap lengths, and
// elStyleState holds the position in that pattern where the next stroke starts.
typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

#ifdef __cplusplus
// cstyle ends at 24, so pstyle needs no padding. elStyleState at 32 is followed by four padding
// bytes, for 40.
static_assert(sizeof(LINEATTRS) == 40);
static_assert(offsetof(LINEATTRS, iJoin) == 4 && offsetof(LINEATTRS, iEndCap) == 8);
static_assert(offsetof(LINEATTRS, elWidth) == 12 && offsetof(LINEATTRS, eMiterLimit) == 16);
static_assert(offsetof(LINEATTRS, cstyle) == 20 && offsetof(LINEATTRS, pstyle) == 24);
static_assert(offsetof(LINEATTRS, elStyleState) == 32);
#endif

// LINEATTRS.fl
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008
// iJoin
#define JOIN_ROUND 0L
// Join and end-cap styles are plain values, one per field, for LINEATTRS.iJoin and iEndCap. They
// are never OR-ed.
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L
// iEndCap
#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L

// ---------------------------------------------------------------------------------------
// Text and fonts

typedef struct _GLYPHBITS {
  // The offset from the character origin to the glyph bitmap's top-left pixel, and the bitmap's
  // size in pixels. The bits start at aj.
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  // Declared with one byte, so sizeof(GLYPHBITS), 20, counts three padding bytes. A glyph's real
  // size is offsetof(GLYPHBITS, aj), 16, plus its bits.
  BYTE aj[1];
} GLYPHBITS;

// Holds a bitmap or a path, depending on whether the glyphs were asked for with FO_GLYPHBITS or
// FO_PATHOBJ.
typedef union _GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
} GLYPHDEF;

// A glyph handle, its definition, and where the glyph is placed on the surface.
typedef struct _GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;

// The FIX fields are 28.4 values, so an fxD of 160 is an advance of 10 pixels. ptqD gives the same
// advance as a vector with 64-bit components.
typedef struct _GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
} GLYPHDATA;

// A run of glyphs to draw. Positions are in pgp; when pgp is null, they are fetched in batches
// with STROBJ_vEnumStart and then STROBJ_bEnum.
typedef struct _STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  // When nonzero, the same increment applies between every glyph. A value of 0 means the positions
  // vary.
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;
} STROBJ;

// The font being drawn. iFace picks a face within the file iFile. pvConsumer is free for the
// consuming library's own data, and pvProducer for the producer's.
typedef struct _FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
} FONTOBJ;

#ifdef __cplusplus
static_assert(sizeof(GLYPHBITS) == 20 && offsetof(GLYPHBITS, aj) == 16);
static_assert(sizeof(GLYPHDEF) == 8);
static_assert(sizeof(GLYPHPOS) == 24 && offsetof(GLYPHPOS, pgdf) == 8 && offsetof(GLYPHPOS, ptl) == 16);
// GLYPHDEF takes 8 bytes, then HGLYPH and five FIX fields end at 32. rclInk fills 32 to 48, and
// the two 64-bit coordinates of ptqD fill 48 to 64.
static_assert(sizeof(GLYPHDATA) == 64 && offsetof(GLYPHDATA, hg) == 8 && offsetof(GLYPHDATA, fxD) == 12);
static_assert(offsetof(GLYPHDATA, fxInkBottom) == 28 && offsetof(GLYPHDATA, rclInk) == 32);
static_assert(offsetof(GLYPHDATA, ptqD) == 48);
// The RECTL ends at 28, so four padding bytes put pgp at 32.
static_assert(sizeof(STROBJ) == 48 && offsetof(STROBJ, ulCharInc) == 8 && offsetof(STROBJ, rclBkGround) == 12);
static_assert(offsetof(STROBJ, pgp) == 32 && offsetof(STROBJ, pwszOrg) == 40);
static_assert(sizeof(FONTOBJ) == 64 && offsetof(FONTOBJ, flFontType) == 12);
static_assert(offsetof(FONTOBJ, iTTUniq) == 16 && offsetof(FONTOBJ, iFile) == 24);
static_assert(offsetof(FONTOBJ, sizLogResPpi) == 32 && offsetof(FONTOBJ, ulStyleSize) == 40);
static_assert(offsetof(FONTOBJ, pvConsumer) == 48 && offsetof(FONTOBJ, pvProducer) == 56);
#endif

// STROBJ.flAccel
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400
#define SO_CHARACTER_EXTRA 0x00000800
#define SO_BREAK_EXTRA 0x00001000

// FONTOBJ.flFontType
#define FO_TYPE_RASTER 0x00000001
// The low bits give the font's technology. FO_SIM_ and the later bits are independent flags OR-ed
// into the same flFontType.
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_TYPE_OPENTYPE 0x00000008
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000
// FONTOBJ_cGetGlyphs
#define FO_HGLYPHS 0L
// Modes of FONTOBJ_cGetGlyphs, choosing which GLYPHDEF member is filled: pgb for FO_GLYPHBITS, ppo
// for FO_PATHOBJ. Values repeat across groups: FO_GLYPHBITS and FO_DEVICE_FONT are both 1 but go
// to different calls.
#define FO_GLYPHBITS 1L
#define FO_PATHOBJ 2L
// DrvGetGlyphMode
#define FO_DEVICE_FONT 1L
#define FO_OUTLINE_TEXT 2L
// DrvQueryFontData
#define QFD_GLYPHANDBITMAP 1L
// iMode values for DrvQueryFontData, plain numbers rather than bits.
#define QFD_GLYPHANDOUTLINE 2L
#define QFD_MAXEXTENTS 3L
#define QFD_TT_GLYPHANDBITMAP 4L
// DrvQueryFontTree
#define QFT_LIGATURES 1L
// iMode values for DrvQueryFontTree. QFT_GLYPHSET asks for an FD_GLYPHSET.
#define QFT_KERNPAIRS 2L
#define QFT_GLYPHSET 3L
// DrvQueryAdvanceWidths
#define QAW_GETWIDTHS 0
#define QAW_GETEASYWIDTHS 1

// Font metrics, with the strings stored after the record. Each dpwsz field is a byte offset from
// the start of the IFIMETRICS, so the family name is at (BYTE*)pifi + dpwszFamilyName. An offset
// of 192 puts it right after the fixed part.
typedef struct _IFIMETRICS {
  // The total size in bytes, including the strings and any data the offsets point to.
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  // The FWORD metrics below are in design units, fwdUnitsPerEm of them per em. With 2048 units, an
  // ascender of 1638 is about 0.8 em.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  // The first, last, default and break characters, given once as single bytes and once as WCHARs.
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
  PVOID Align;  // 64-bit builds only: rounds the record to eight bytes
} IFIMETRICS, *PIFIMETRICS;

#ifdef __cplusplus
// PANOSE's ten bytes run from 172 to 182, and two padding bytes bring Align to 184. Align's eight
// bytes end the record at 192.
static_assert(sizeof(IFIMETRICS) == 192);
static_assert(offsetof(IFIMETRICS, dpwszFamilyName) == 8 && offsetof(IFIMETRICS, dpFontSim) == 24);
static_assert(offsetof(IFIMETRICS, lEmbedId) == 28 && offsetof(IFIMETRICS, dpCharSets) == 40);
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44 && offsetof(IFIMETRICS, usWinWeight) == 46);
static_assert(offsetof(IFIMETRICS, flInfo) == 48 && offsetof(IFIMETRICS, fsSelection) == 52);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56 && offsetof(IFIMETRICS, fwdAveCharWidth) == 76);
static_assert(offsetof(IFIMETRICS, fwdStrikeoutPosition) == 106 && offsetof(IFIMETRICS, chFirstChar) == 108);
static_assert(offsetof(IFIMETRICS, wcFirstChar) == 112 && offsetof(IFIMETRICS, ptlBaseline) == 120);
static_assert(offsetof(IFIMETRICS, rclFontBox) == 144 && offsetof(IFIMETRICS, achVendId) == 160);
static_assert(offsetof(IFIMETRICS, cKerningPairs) == 164 && offsetof(IFIMETRICS, panose) == 172);
static_assert(offsetof(IFIMETRICS, Align) == 184);
#endif

// IFIMETRICS.flInfo
#define FM_INFO_TECH_TRUETYPE 0x00000001
// flInfo bits, combinable with OR. Each of the 32 bits has a name here.
#define FM_INFO_TECH_BITMAP 0x00000002
#define FM_INFO_TECH_STROKE 0x00000004
#define FM_INFO_TECH_OUTLINE_NOT_TRUETYPE 0x00000008
#define FM_INFO_ARB_XFORMS 0x00000010
#define FM_INFO_1BPP 0x00000020
#define FM_INFO_4BPP 0x00000040
#define FM_INFO_8BPP 0x00000080
#define FM_INFO_16BPP 0x00000100
#define FM_INFO_24BPP 0x00000200
#define FM_INFO_32BPP 0x00000400
#define FM_INFO_INTEGER_WIDTH 0x00000800
#define FM_INFO_CONSTANT_WIDTH 0x00001000
#define FM_INFO_NOT_CONTIGUOUS 0x00002000
#define FM_INFO_TECH_MM 0x00004000
#define FM_INFO_RETURNS_OUTLINES 0x00008000
#define FM_INFO_RETURNS_STROKES 0x00010000
#define FM_INFO_RETURNS_BITMAPS 0x00020000
#define FM_INFO_DSIG 0x00040000
#define FM_INFO_RIGHT_HANDED 0x00080000
#define FM_INFO_INTEGRAL_SCALING 0x00100000
#define FM_INFO_90DEGREE_ROTATIONS 0x00200000
#define FM_INFO_OPTICALLY_FIXED_PITCH 0x00400000
#define FM_INFO_DO_NOT_ENUMERATE 0x00800000
#define FM_INFO_ISOTROPIC_SCALING_ONLY 0x01000000
#define FM_INFO_ANISOTROPIC_SCALING_ONLY 0x02000000
#define FM_INFO_TECH_CFF 0x04000000
#define FM_INFO_FAMILY_EQUIV 0x08000000
#define FM_INFO_DBCS_FIXED_PITCH 0x10000000
#define FM_INFO_NONNEGATIVE_AC 0x20000000
#define FM_INFO_IGNORE_TC_RA_ABLE 0x40000000
#define FM_INFO_TECH_TYPE1 0x80000000
// IFIMETRICS.fsSelection
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINED 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020
#define FM_SEL_REGULAR 0x0040

// A run of cGlyphs consecutive characters starting at wcLow, with one glyph handle each in phg.
// wcLow 0x20 and cGlyphs 95 cover 0x20 to 0x7E.
typedef struct _WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
} WCRUN, *PWCRUN;

// Variable-length: cRuns WCRUN entries follow from awcrun, taking 16 + 16 * cRuns bytes for the
// header and runs. cGlyphsSupported is the sum of the runs' cGlyphs.
typedef struct _FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
} FD_GLYPHSET, *PFD_GLYPHSET;

#ifdef __cplusplus
// The WCHAR and the USHORT fill four bytes, then four padding bytes put phg at 8.
static_assert(sizeof(WCRUN) == 16 && offsetof(WCRUN, cGlyphs) == 2 && offsetof(WCRUN, phg) == 8);
static_assert(sizeof(FD_GLYPHSET) == 32 && offsetof(FD_GLYPHSET, cRuns) == 12);
static_assert(offsetof(FD_GLYPHSET, awcrun) == 16);
#endif

// FD_GLYPHSET.flAccel
#define GS_UNICODE_HANDLES 0x00000001
#define GS_8BIT_HANDLES 0x00000002
#define GS_16BIT_HANDLES 0x00000004

// ---------------------------------------------------------------------------------------
// What a device reports about itself (DrvEnablePDEV)

typedef struct _CIECHROMA {
  // Chromaticity x and y and luminance Y, each in LDECI4, so an x of 0.64 is stored as 6400.
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
} CIECHROMA;

// Each CIECHROMA is 12 bytes. Seven of them fill 84 bytes, then nine LDECI4 values end at 120.
typedef struct _COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;

// The device's capabilities, which DrvEnablePDEV writes into pdevcaps. Only the cjCaps bytes the
// engine offers may be written, so cjCaps is checked against sizeof(GDIINFO), 320.
typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  // ciDevice sits at 108, a four-byte boundary, since COLORINFO holds only four-byte values.
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  // cyHTPat ends at 280, which is already eight-aligned. The three pattern pointers follow without
  // padding, at 280, 288 and 296.
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

#ifdef __cplusplus
static_assert(sizeof(CIECHROMA) == 12 && sizeof(COLORINFO) == 120);
static_assert(offsetof(COLORINFO, AlignmentWhite) == 72 && offsetof(COLORINFO, RedGamma) == 84);
static_assert(offsetof(COLORINFO, MagentaInYellowDye) == 116);
// ulPhysicalPixelGamma at 312 ends at 316. Four tail bytes round the size to 320 because of the
// pointers.
static_assert(sizeof(GDIINFO) == 320);
static_assert(offsetof(GDIINFO, ulHorzRes) == 16 && offsetof(GDIINFO, cBitsPixel) == 24);
static_assert(offsetof(GDIINFO, ulLogPixelsX) == 40 && offsetof(GDIINFO, ulAspectX) == 64);
static_assert(offsetof(GDIINFO, xStyleStep) == 76 && offsetof(GDIINFO, denStyleStep) == 84);
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88 && offsetof(GDIINFO, szlPhysSize) == 96);
static_assert(offsetof(GDIINFO, ulNumPalReg) == 104 && offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228 && offsetof(GDIINFO, ulPrimaryOrder) == 232);
static_assert(offsetof(GDIINFO, ulHTPatternSize) == 236 && offsetof(GDIINFO, ulHTOutputFormat) == 240);
static_assert(offsetof(GDIINFO, flHTFlags) == 244 && offsetof(GDIINFO, cxHTPat) == 272);
static_assert(offsetof(GDIINFO, pHTPatA) == 280 && offsetof(GDIINFO, pHTPatC) == 296);
static_assert(offsetof(GDIINFO, flShadeBlend) == 304 && offsetof(GDIINFO, ulPhysicalPixelGamma) == 312);
#endif

// GDIINFO.ulPrimaryOrder
#define PRIMARY_ORDER_ABC 0
#define PRIMARY_ORDER_ACB 1
#define PRIMARY_ORDER_BAC 2
#define PRIMARY_ORDER_BCA 3
#define PRIMARY_ORDER_CBA 4
#define PRIMARY_ORDER_CAB 5
// GDIINFO.ulHTPatternSize
#define HT_PATSIZE_2x2 0
// Each pattern size comes in a pair, with the _M form one above the plain one. HT_PATSIZE_DEFAULT
// is the _M form of the supercell, 17.
#define HT_PATSIZE_2x2_M 1
#define HT_PATSIZE_4x4 2
#define HT_PATSIZE_4x4_M 3
#define HT_PATSIZE_6x6 4
#define HT_PATSIZE_6x6_M 5
#define HT_PATSIZE_8x8 6
#define HT_PATSIZE_8x8_M 7
#define HT_PATSIZE_10x10 8
#define HT_PATSIZE_10x10_M 9
#define HT_PATSIZE_12x12 10
#define HT_PATSIZE_12x12_M 11
#define HT_PATSIZE_14x14 12
#define HT_PATSIZE_14x14_M 13
#define HT_PATSIZE_16x16 14
#define HT_PATSIZE_16x16_M 15
#define HT_PATSIZE_SUPERCELL 16
#define HT_PATSIZE_SUPERCELL_M 17
#define HT_PATSIZE_USER 18
#define HT_PATSIZE_DEFAULT HT_PATSIZE_SUPERCELL_M
// GDIINFO.ulHTOutputFormat
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7
// GDIINFO.flHTFlags
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FLAG_ADDITIVE_PRIMS 0x00000004
#define HT_FLAG_OUTPUT_CMY 0x00000100

// Filled by DrvEnablePDEV through pdi, within the cjDevInfo bytes offered. The three LOGFONTW
// fields give the default fonts, and hpalDefault the device's default palette.
typedef struct tagDEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

#ifdef __cplusplus
// Each LOGFONTW is 92 bytes, running from 4 to 96 to 188 to 280. After cyDither ends at 292,
// padding puts hpalDefault at 296. flGraphicsCaps2 at 304 gets four tail bytes, for 312.
static_assert(sizeof(DEVINFO) == 312);
static_assert(offsetof(DEVINFO, lfDefaultFont) == 4 && offsetof(DEVINFO, lfAnsiVarFont) == 96);
static_assert(offsetof(DEVINFO, lfAnsiFixFont) == 188 && offsetof(DEVINFO, cFonts) == 280);
static_assert(offsetof(DEVINFO, iDitherFormat) == 284 && offsetof(DEVINFO, cxDither) == 288);
static_assert(offsetof(DEVINFO, cyDither) == 290 && offsetof(DEVINFO, hpalDefault) == 296);
static_assert(offsetof(DEVINFO, flGraphicsCaps2) == 304);
#endif

// DEVINFO.flGraphicsCaps
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_HORIZSTRIKE 0x00000040
#define GCAPS_VERTSTRIKE 0x00000080
#define GCAPS_OPAQUERECT 0x00000100
#define GCAPS_VECTORFONT 0x00000200
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_ASYNCCHANGE 0x00000800
#define GCAPS_ASYNCMOVE 0x00001000
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_DIRECTDRAW 0x00004000
#define GCAPS_ARBRUSHOPAQUE 0x00008000
#define GCAPS_PANNING 0x00010000
#define GCAPS_HIGHRESTEXT 0x00040000
#define GCAPS_PALMANAGED 0x00080000
#define GCAPS_DITHERONREALIZE 0x00200000
#define GCAPS_NO64BITMEMACCESS 0x00400000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_GRAY16 0x01000000
#define GCAPS_ICM 0x02000000
#define GCAPS_CMYKCOLOR 0x04000000
#define GCAPS_LAYERED 0x08000000
#define GCAPS_ARBRUSHTEXT 0x10000000
#define GCAPS_SCREENPRECISION 0x20000000
#define GCAPS_FONT_RASTERIZER 0x40000000
#define GCAPS_NUP 0x80000000

// DrvEndDoc fl
#define ED_ABORTDOC 0x00000001

// EngAllocMem Flags
#define FL_ZERO_MEMORY 0x00000001
// Bits for EngAllocMem's Flags, combined with OR; for example, 0x3 asks for zeroed nonpaged
// memory.
#define FL_NONPAGED_MEMORY 0x00000002

// ---------------------------------------------------------------------------------------
// The hooks a rendering library offers, as the engine calls them

typedef BOOL (APIENTRY* PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
typedef BOOL (APIENTRY* PFN_DrvQueryDriverInfo)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
typedef VOID (APIENTRY* PFN_DrvDisableDriver)(VOID);
// Creates the library's device state and returns it as the DHPDEV that later hooks receive. The
// engine then calls DrvCompletePDEV with its own HDEV, then DrvEnableSurface. Teardown runs
// DrvDisableSurface and then DrvDisablePDEV.
typedef DHPDEV (APIENTRY* PFN_DrvEnablePDEV)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                             HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                             ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                             LPWSTR pwszDeviceName, HANDLE hDriver);
typedef VOID (APIENTRY* PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
// Receives the old and the new device state, so settings can carry over before the old one is
// disabled.
typedef BOOL (APIENTRY* PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
typedef VOID (APIENTRY* PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef HSURF (APIENTRY* PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef VOID (APIENTRY* PFN_DrvDisableSurface)(DHPDEV dhpdev);
// Print hooks run in order: DrvStartDoc, then DrvStartPage and DrvSendPage for each page, then
// DrvEndDoc. DrvEndDoc's fl carries ED_ABORTDOC when the job was cancelled.
typedef BOOL (APIENTRY* PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL (APIENTRY* PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL (APIENTRY* PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL (APIENTRY* PFN_DrvSendPage)(SURFOBJ* pso);
// For banding, DrvStartBanding returns the origin of the first band in pptl, and each DrvNextBand
// call returns the next one.
typedef BOOL (APIENTRY* PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL (APIENTRY* PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef ULONG (APIENTRY* PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                        PVOID pvOut);
typedef ULONG (APIENTRY* PFN_DrvDrawEscape)(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn,
                                            PVOID pvIn);
// iHatch is either a hatch index or RB_DITHERCOLOR OR-ed with a colour to dither. The realized
// brush goes into the block from BRUSHOBJ_pvAllocRbrush.
typedef BOOL (APIENTRY* PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                             SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
typedef ULONG (APIENTRY* PFN_DrvDitherColor)(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
// When both bytes of rop4 are equal, the operation does not depend on psoMask.
typedef BOOL (APIENTRY* PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
                                       BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
typedef BOOL (APIENTRY* PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                         RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL (APIENTRY* PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                           XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                           RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
typedef BOOL (APIENTRY* PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                              CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                              POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                              POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
typedef BOOL (APIENTRY* PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                           BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                           MIX mix);
typedef BOOL (APIENTRY* PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                         POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
typedef BOOL (APIENTRY* PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                                  BRUSHOBJ* pboStroke, LINEATTRS* plineattrs,
                                                  BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                                  FLONG flOptions);
typedef BOOL (APIENTRY* PFN_DrvPaint)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
typedef BOOL (APIENTRY* PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                        RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                        BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// Returns the metrics of face iFace in file iFile. pid is a value of the library's choosing that
// the engine hands back when it frees the result through DrvFree.
typedef PIFIMETRICS (APIENTRY* PFN_DrvQueryFont)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
typedef PVOID (APIENTRY* PFN_DrvQueryFontTree)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode,
                                               ULONG_PTR* pid);
// A null pv asks only for the size needed. Otherwise the glyph's data is written into pv, up to
// cjSize bytes.
typedef LONG (APIENTRY* PFN_DrvQueryFontData)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg,
                                              GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
typedef ULONG (APIENTRY* PFN_DrvGetGlyphMode)(DHPDEV dhpdev, FONTOBJ* pfo);
typedef BOOL (APIENTRY* PFN_DrvQueryAdvanceWidths)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg,
                                                   PVOID pvWidths, ULONG cGlyphs);

// ---------------------------------------------------------------------------------------
// Engine services

// Surfaces
ENGAPI HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// EngCreateDeviceSurface makes an engine handle for a surface the library draws itself, keyed by
// its DHSURF. EngCreateBitmap makes one whose bits the engine holds.
ENGAPI HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
ENGAPI HBITMAP APIENTRY EngCreateDeviceBitmap(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// flHooks lists the HOOK_ bits for the drawing calls the library takes over on this surface. Each
// hooked call must also appear in the DRVFN table.
ENGAPI BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Each successful EngLockSurface is paired with one EngUnlockSurface on the returned SURFOBJ.
ENGAPI SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf);
ENGAPI VOID APIENTRY EngUnlockSurface(SURFOBJ* pso);
ENGAPI BOOL APIENTRY EngDeleteSurface(HSURF hsurf);
ENGAPI BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf);

// Palettes, glyph sets, memory, jobs
ENGAPI HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                          FLONG flGreen, FLONG flBlue);
ENGAPI BOOL APIENTRY EngDeletePalette(HPALETTE hpal);
// Builds a glyph set for cChars characters, starting at nFirstChar, in code page nCodePage.
ENGAPI FD_GLYPHSET* APIENTRY EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);
// Blocks from EngAllocMem go back through EngFreeMem, and EngAllocUserMem blocks go back through
// EngFreeUserMem. The two pairs are not mixed.
ENGAPI PVOID APIENTRY EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag);
ENGAPI VOID APIENTRY EngFreeMem(PVOID Mem);
ENGAPI PVOID APIENTRY EngAllocUserMem(SIZE_T cj, ULONG tag);
ENGAPI VOID APIENTRY EngFreeUserMem(PVOID pv);
// Returns TRUE once the job has been cancelled, so a long drawing call can stop early.
ENGAPI BOOL APIENTRY EngCheckAbort(SURFOBJ* pso);
ENGAPI BOOL APIENTRY EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);

// Clip objects
ENGAPI ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Called only after CLIPOBJ_cEnumStart. Each call fills an ENUMRECTS of cj bytes, and a FALSE
// return marks the last batch, which can still hold rectangles.
ENGAPI BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
ENGAPI PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// Paths
ENGAPI PATHOBJ* APIENTRY EngCreatePath(VOID);
ENGAPI VOID APIENTRY EngDeletePath(PATHOBJ* ppo);
// Resets enumeration. Call it before the first PATHOBJ_bEnum, and again to walk the path a second
// time.
ENGAPI VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo);
ENGAPI BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
ENGAPI VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
// To build a path, start a figure with PATHOBJ_bMoveTo and extend it with the PolyLineTo and
// PolyBezierTo calls in FIX coordinates. End it with PATHOBJ_bCloseFigure if it should be closed.
// Paths from EngCreatePath are freed with EngDeletePath.
ENGAPI BOOL APIENTRY PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
ENGAPI BOOL APIENTRY PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
ENGAPI BOOL APIENTRY PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
ENGAPI BOOL APIENTRY PATHOBJ_bCloseFigure(PATHOBJ* ppo);

// Colour translation and transforms
ENGAPI ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
ENGAPI ULONG APIENTRY XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
ENGAPI ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
ENGAPI BOOL APIENTRY XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

// Brushes
ENGAPI PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// Returns the realized brush, realizing it first through DrvRealizeBrush when needed, or null if
// that fails.
ENGAPI PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
ENGAPI ULONG APIENTRY BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

// Text and fonts
ENGAPI VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro);
// Called after STROBJ_vEnumStart. Each call returns a batch of *pc positions in *ppgpos, and a
// FALSE return marks the last batch, which still holds glyphs.
ENGAPI BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);
ENGAPI DWORD APIENTRY STROBJ_dwGetCodePage(STROBJ* pstro);
ENGAPI ULONG APIENTRY FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg);
// Fetches glyph definitions in the form iMode selects, FO_GLYPHBITS or FO_PATHOBJ.
ENGAPI ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
ENGAPI XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo);
ENGAPI IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo);
ENGAPI PVOID APIENTRY FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);

// Drawing on engine-managed surfaces: what a driver calls for what it does not draw itself.
ENGAPI BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                               POINTL* pptlBrush, ROP4 rop4);
ENGAPI BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 RECTL* prclDest, POINTL* pptlSrc);
ENGAPI BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
ENGAPI BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                      RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                      BRUSHOBJ* pbo, DWORD rop4);
ENGAPI BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
ENGAPI BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                 MIX mix, FLONG flOptions);
ENGAPI BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
ENGAPI BOOL APIENTRY EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
// Draws the line from (x1, y1) to (x2, y2) in whole pixels, unlike the FIX coordinates of paths.
// prclBounds encloses the line.
ENGAPI BOOL APIENTRY EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                               RECTL* prclBounds, MIX mix);
ENGAPI BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                MIX mix);
