// DrvEscape: the standard escapes applications use, and the private escapes through which
// the user-interface library hands a PDEV the job information the settings record does not
// carry. Every input comes from an application: sizes are checked before a byte is read,
// and no output buffer is written beyond the size it was given.
//
// Each code of the supported list has one row in kEscapes; the codes that only keep a
// copy of their input share one handler and are described by kStoredPayloads.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "core/escapes.h"
#include "core/fault_guard.h"
#include "core/hooks.h"
#include "core/job_info.h"
#include "core/output_stream.h"
#include "core/pdev.h"
#include "devmode_layout.h"

namespace {

// One call as the application made it.
struct ESCAPECALL {
  ULONG code;
  ULONG inSize;
  const BYTE* in;
  ULONG outSize;
  BYTE* out;

  bool HasInput() const { return in && inSize > 0; }
  bool InputHolds(ULONG bytes) const { return in && inSize >= bytes; }
  bool OutputHolds(ULONG bytes) const { return out && outSize >= bytes; }
};

constexpr ULONG kMaxCopies = 99;
// No single payload is kept beyond this size; larger ones are refused.
constexpr ULONG kMaxPayloadBytes = 16u << 20;
// PASSTHROUGH bytes held back for the job header: enough for any job preamble.
constexpr DWORD kMaxPendingPassthrough = 64u << 10;
constexpr ULONG kPasswordBytes = 20;  // escape 11043
// WatermarkText of the settings record, in characters, with its terminator.
constexpr size_t kWatermarkTextChars = sizeof(DRVDEVMODE::WatermarkText) / sizeof(WCHAR);

// The watermark record that escape 11045 answers, filled from the working settings record.
struct WATERMARKRECORD {
  BYTE unused0[16];
  SHORT size;         // points
  SHORT angle;        // degrees
  DWORD colour;       // 0x00BBGGRR
  SHORT offsetX;      // points
  BYTE unused26[2];
  SHORT offsetY;
  BYTE unused30[2];
  WCHAR key[64];
  WCHAR face[32];
  WCHAR secondName[32];
  WCHAR text[64];
  LONG weight;
  BYTE italic;
  BYTE charSet;
  BYTE unused422[70];
  SHORT basePos;
  SHORT trim;
  SHORT textParts;
  BYTE unused498[6];
};
static_assert(sizeof(WATERMARKRECORD) == 504);
static_assert(offsetof(WATERMARKRECORD, size) == 16 && offsetof(WATERMARKRECORD, colour) == 20 &&
              offsetof(WATERMARKRECORD, offsetX) == 24 && offsetof(WATERMARKRECORD, offsetY) == 28);
static_assert(offsetof(WATERMARKRECORD, key) == 32 && offsetof(WATERMARKRECORD, face) == 160 &&
              offsetof(WATERMARKRECORD, secondName) == 224 && offsetof(WATERMARKRECORD, text) == 288);
static_assert(offsetof(WATERMARKRECORD, weight) == 416 && offsetof(WATERMARKRECORD, italic) == 420 &&
              offsetof(WATERMARKRECORD, charSet) == 421);
static_assert(offsetof(WATERMARKRECORD, basePos) == 492 && offsetof(WATERMARKRECORD, trim) == 494 &&
              offsetof(WATERMARKRECORD, textParts) == 496);

// The settings record of escape 11204 needs to reach as far as SLP_Margin.
constexpr ULONG kSlpMarginEnd = offsetof(DRVDEVMODE, SLP_Margin) + sizeof(DRVDEVMODE::SLP_Margin);
static_assert(kSlpMarginEnd == 1742);

// Copies a wide text of at most `fromChars` characters (it may lack a terminator) into
// `to`, cut to leave room for the terminator; the rest of `to` is zeroed.
template <size_t toChars>
void CopyWideText(WCHAR (&to)[toChars], const WCHAR* from, size_t fromChars) {
  const WCHAR* end = std::find(from, from + std::min(fromChars, toChars - 1), WCHAR{0});
  std::fill(std::copy(from, end, to), to + toChars, WCHAR{0});
}

template <typename T>
void WriteValue(const ESCAPECALL& call, T value) {
  std::memcpy(call.out, &value, sizeof value);
}

template <typename T>
T ReadValue(const ESCAPECALL& call, ULONG offset = 0) {
  T value;
  std::memcpy(&value, call.in + offset, sizeof value);
  return value;
}

// --- payloads kept as copies -------------------------------------------------------------

enum class Payload { Bytes, WideText };

struct STOREDPAYLOAD {
  ULONG code;
  JobField field;
  Payload kind;
  ULONG exactSize;      // 0: any size
  ULONG keepAtMost;     // 0: the whole input (up to kMaxPayloadBytes)
  bool emptyClears;     // a call without data empties the field (and answers 1)
};

constexpr STOREDPAYLOAD kStoredPayloads[] = {
    {10100, kJobFontSubstitutions, Payload::Bytes, 0, 0, false},
    {10200, kJobOsVersion, Payload::Bytes, sizeof(OSVERSIONRECORD), 0, false},
    {11000, kJobSecureName, Payload::Bytes, 0, 0, false},
    {11001, kJobOutputFile, Payload::WideText, 0, 0, false},
    {11011, kJobFolvant, Payload::Bytes, 0, 0, false},
    {11012, kJobFolvanv, Payload::Bytes, 0, 0, false},
    {11024, kJobName, Payload::Bytes, 0, 0, false},
    {11029, kJobInfoBlock, Payload::Bytes, 0, 0, false},
    {11030, kJobPortName, Payload::Bytes, 0, 0, true},
    {11032, kJobRegionList, Payload::Bytes, 0, 0, false},
    {11033, kJobCustomText0, Payload::Bytes, 0, 0, false},
    {11034, kJobCustomText1, Payload::Bytes, 0, 0, false},
    {11035, kJobCustomText2, Payload::Bytes, 0, 0, false},
    {11036, kJobCustomText3, Payload::Bytes, 0, 0, false},
    {11039, kJobSubmissionTime, Payload::Bytes, 0, 0, false},
    {11040, kJobClientAddress, Payload::Bytes, 0, 0, false},
    {11041, kJobAdapterAddress, Payload::Bytes, 0, 0, false},
    {11042, kJobAccessText, Payload::Bytes, 0, 0, false},
    {11043, kJobPassword, Payload::Bytes, 0, kPasswordBytes, false},
    {11050, kJobPostNameBlock, Payload::Bytes, 0, 0, true},
    {11051, kJobFillData, Payload::Bytes, 0, 0, false},
    {11052, kJobAuthTag, Payload::Bytes, 0, 0, false},
    {11053, kJobAuthUser, Payload::Bytes, 0, 0, false},
    {11054, kJobPreJobBlock, Payload::Bytes, 0, 0, true},
    {11056, kJobDriverVersion, Payload::Bytes, 0, 0, false},
    {11057, kJobInfoBlock2, Payload::Bytes, 0, 0, false},
};

// Replaces the field by a copy of the input. A copy that cannot be allocated leaves the
// field empty and still answers 1: the job prints without that information.
ULONG StorePayload(PDEV& pdev, const ESCAPECALL& call) {
  const auto rule = std::find_if(std::begin(kStoredPayloads), std::end(kStoredPayloads),
                                 [&](const STOREDPAYLOAD& row) { return row.code == call.code; });
  if (!call.HasInput()) {
    if (!rule->emptyClears) return 0;
    ClearJobBlock(pdev.job, rule->field);
    return 1;
  }
  if ((rule->exactSize != 0 && call.inSize != rule->exactSize) || call.inSize > kMaxPayloadBytes) return 0;
  ULONG length = rule->keepAtMost != 0 ? std::min(call.inSize, rule->keepAtMost) : call.inSize;
  if (rule->kind == Payload::WideText) length -= length % sizeof(WCHAR);
  StoreJobBlock(pdev.job, rule->field, call.in, length);
  return 1;
}

// --- the other escapes ---------------------------------------------------------------------

// SETCOPYCOUNT: the count is unsigned, so a negative one is taken as too large.
ULONG SetCopyCount(PDEV& pdev, const ESCAPECALL& call) {
  if (!call.InputHolds(sizeof(DWORD))) return 0;
  const DWORD asked = ReadValue<DWORD>(call);
  const DWORD copies = asked == 0 ? 1 : std::min<DWORD>(asked, kMaxCopies);
  pdev.document.copies = copies;
  if (call.OutputHolds(sizeof(DWORD))) WriteValue(call, copies);
  return 1;
}

// Holds bytes back for the job header. FALSE when they would exceed what is kept or
// cannot be kept.
BOOL HoldPassthrough(PDEV& pdev, const BYTE* bytes, DWORD length) {
  if (JobBytes(pdev.job, kJobPendingPassthrough).size() + length > kMaxPendingPassthrough) return FALSE;
  return AppendJobBlock(pdev.job, kJobPendingPassthrough, bytes, length);
}

// PASSTHROUGH: a 16-bit count and that many bytes, written into the stream here. Bytes that
// come before the job header (or before the document) wait for it, so that nothing lands
// ahead of the header.
ULONG Passthrough(PDEV& pdev, const ESCAPECALL& call) {
  if (!call.InputHolds(sizeof(WORD))) return 0;
  const WORD count = ReadValue<WORD>(call);
  if (call.inSize - sizeof(WORD) < count) return 0;
  const BYTE* bytes = call.in + sizeof(WORD);
  if (!(pdev.flags & kDocHeaderWritten) || !pdev.output.buffer) return HoldPassthrough(pdev, bytes, count);
  return WritePendingPassthrough(pdev) && WriteOutput(pdev, bytes, count);
}

// 11010: one more overlay record, four at most.
ULONG AddOverlay(PDEV& pdev, const ESCAPECALL& call) {
  JOBINFO& job = pdev.job;
  if (!call.InputHolds(sizeof(OVERLAYRECORD)) || job.overlayCount >= kMaxOverlays) return 0;
  std::memcpy(&job.overlays[job.overlayCount++], call.in, sizeof(OVERLAYRECORD));
  return 1;
}

// 11023: the job identifier DrvStartDoc remembered.
ULONG AnswerJobId(PDEV& pdev, const ESCAPECALL& call) {
  if (!call.OutputHolds(sizeof(DWORD))) return 0;
  WriteValue(call, pdev.job.jobId);
  return 1;
}

// 11037: whether a document is open.
ULONG AnswerDocumentOpen(PDEV& pdev, const ESCAPECALL&) { return (pdev.flags & kDocOpen) ? 1 : 0; }

// 11038: the job-information flag word.
ULONG AnswerInfoFlags(PDEV& pdev, const ESCAPECALL&) { return pdev.job.infoFlags; }

// 11055: bit 0 of the job-information flag word follows a 32-bit value.
ULONG SetInfoFlag(PDEV& pdev, const ESCAPECALL& call) {
  if (!call.InputHolds(sizeof(DWORD))) return 0;
  if (ReadValue<DWORD>(call) != 0)
    pdev.job.infoFlags |= 1;
  else
    pdev.job.infoFlags &= static_cast<WORD>(~1);
  return 1;
}

// 11100: the input size is the inch flag.
ULONG SetInchFlag(PDEV& pdev, const ESCAPECALL& call) {
  pdev.job.inchFlag = call.inSize;
  return 1;
}

void FillWatermarkRecord(const DRVDEVMODE& settings, WATERMARKRECORD& record) {
  record = WATERMARKRECORD{};
  record.size = settings.WatermarkSize;
  record.angle = settings.WatermarkAngle;
  record.colour = settings.WatermarkColor;
  record.offsetX = settings.WatermarkOffsetX;
  record.offsetY = settings.WatermarkOffsetY;
  CopyWideText(record.key, settings.WatermarkKey, std::size(settings.WatermarkKey));
  CopyWideText(record.face, settings.WatermarkFace, std::size(settings.WatermarkFace));
  CopyWideText(record.secondName, settings.reserved706, std::size(settings.reserved706));
  CopyWideText(record.text, settings.WatermarkText, std::size(settings.WatermarkText));
  record.weight = settings.WatermarkWeight;
  record.italic = static_cast<BYTE>(settings.WatermarkItalic);
  record.charSet = static_cast<BYTE>(settings.WatermarkCharSet);
  record.basePos = settings.WatermarkBasePos;
  record.trim = settings.WatermarkTrim;
  record.textParts = settings.WatermarkTextParts;
}

// 11045: the generated watermark text goes into the working settings record; an output
// buffer receives the watermark record, and the answer is then the watermark flags. An
// output buffer too small for the record fails the call before anything changes.
ULONG ExchangeWatermark(PDEV& pdev, const ESCAPECALL& call) {
  const bool wantsRecord = call.out && call.outSize > 0;
  if (wantsRecord && !call.OutputHolds(sizeof(WATERMARKRECORD))) return 0;
  DRVDEVMODE& settings = pdev.devmode;
  if (call.InputHolds(sizeof(WCHAR))) {
    WCHAR text[kWatermarkTextChars] = {};
    const size_t chars = std::min<size_t>(call.inSize / sizeof(WCHAR), kWatermarkTextChars);
    std::memcpy(text, call.in, chars * sizeof(WCHAR));
    CopyWideText(settings.WatermarkText, text, chars);
  } else if (!wantsRecord) {
    return 0;
  }
  if (!wantsRecord) return 1;
  WATERMARKRECORD record;
  FillWatermarkRecord(settings, record);
  WriteValue(call, record);
  return static_cast<WORD>(settings.WatermarkFlags);
}

// 11201: the collate setting in force in an application's settings record of this driver.
ULONG AnswerCollate(PDEV&, const ESCAPECALL& call) {
  if (!call.InputHolds(kDevmodeBytes) || !call.OutputHolds(sizeof(SHORT))) return 0;
  DRVDEVMODE record;
  std::memcpy(&record, call.in, sizeof record);
  if (DWORD{record.dm.dmSize} + record.dm.dmDriverExtra != kDevmodeBytes) return 0;
  WriteValue(call, (record.DetailFlags & kDetailAppCollate) ? record.dm.dmCollate : record.fCollate);
  return 1;
}

// 11204: SLP_Margin of an application's settings record.
ULONG AnswerSlpMargin(PDEV&, const ESCAPECALL& call) {
  if (!call.InputHolds(kSlpMarginEnd) || !call.OutputHolds(sizeof(SHORT))) return 0;
  WriteValue(call, ReadValue<SHORT>(call, offsetof(DRVDEVMODE, SLP_Margin)));
  return 1;
}

template <DWORD flag, bool on>
ULONG SwitchFlag(PDEV& pdev, const ESCAPECALL&) {
  if (on)
    pdev.flags |= flag;
  else
    pdev.flags &= ~flag;
  return 1;
}

template <ULONG answer>
ULONG Answer(PDEV&, const ESCAPECALL&) {
  return answer;
}

// --- the supported list ----------------------------------------------------------------------

using EscapeHandler = ULONG (*)(PDEV& pdev, const ESCAPECALL& call);

struct ESCAPEROW {
  ULONG code;
  EscapeHandler handler;  // nullptr: QUERYESCSUPPORT, answered without a PDEV
};

constexpr ESCAPEROW kEscapes[] = {
    {QUERYESCSUPPORT, nullptr},
    {SETCOPYCOUNT, SetCopyCount},
    {PASSTHROUGH, Passthrough},
    {10000, SwitchFlag<kDocDeviceTextOff, true>},
    {10001, SwitchFlag<kDocDeviceTextOff, false>},
    {10100, StorePayload},
    {10200, StorePayload},
    {11000, StorePayload},
    {11001, StorePayload},
    {11010, AddOverlay},
    {11011, StorePayload},
    {11012, StorePayload},
    {11023, AnswerJobId},
    {11024, StorePayload},
    {11029, StorePayload},
    {11030, StorePayload},
    {11032, StorePayload},
    {11033, StorePayload},
    {11034, StorePayload},
    {11035, StorePayload},
    {11036, StorePayload},
    {11037, AnswerDocumentOpen},
    {11038, AnswerInfoFlags},
    {11039, StorePayload},
    {11040, StorePayload},
    {11041, StorePayload},
    {11042, StorePayload},
    {11043, StorePayload},
    {11044, Answer<0>},  // listed as supported, does nothing
    {11045, ExchangeWatermark},
    {11046, SwitchFlag<kDocDecorationMerge, true>},
    {11047, SwitchFlag<kDocDecorationMerge, false>},
    {11050, StorePayload},
    {11051, StorePayload},
    {11052, StorePayload},
    {11053, StorePayload},
    {11054, StorePayload},
    {11055, SetInfoFlag},
    {11056, StorePayload},
    {11057, StorePayload},
    {11100, SetInchFlag},
    {11200, Answer<1>},
    {11201, AnswerCollate},
    {11202, Answer<1>},
    {11203, Answer<0>},  // listed as supported, does nothing
    {11204, AnswerSlpMargin},
};

// The rows that store a copy and the payload rules name the same codes.
constexpr bool StoringRowsMatchPayloads() {
  size_t storingRows = 0;
  for (const auto& row : kEscapes) {
    if (row.handler != StorePayload) continue;
    ++storingRows;
    bool described = false;
    for (const auto& payload : kStoredPayloads) described = described || payload.code == row.code;
    if (!described) return false;
  }
  return storingRows == std::size(kStoredPayloads);
}
static_assert(StoringRowsMatchPayloads());

const ESCAPEROW* FindEscape(ULONG code) {
  const auto row = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                [&](const ESCAPEROW& entry) { return entry.code == code; });
  return row == std::end(kEscapes) ? nullptr : row;
}

// QUERYESCSUPPORT: the 16-bit code to test.
ULONG QuerySupport(const ESCAPECALL& call) {
  if (!call.InputHolds(sizeof(WORD))) return 0;
  return FindEscape(ReadValue<WORD>(call)) ? 1 : 0;
}

}  // namespace

BOOL WritePendingPassthrough(PDEV& pdev) {
  const auto held = JobBytes(pdev.job, kJobPendingPassthrough);
  if (held.empty()) return TRUE;
  const BOOL written = WriteOutput(pdev, held.data(), held.size());
  ClearJobBlock(pdev.job, kJobPendingPassthrough);
  return written;
}

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  return Guarded(kFaultEscape, HookAddress(&DrvEscape), ULONG{0}, [&]() -> ULONG {
    const ESCAPEROW* row = FindEscape(iEsc);
    if (!row) return 0;
    const ESCAPECALL call{iEsc, cjIn, static_cast<const BYTE*>(pvIn), cjOut, static_cast<BYTE*>(pvOut)};
    if (!row->handler) return QuerySupport(call);
    PDEV* pdev = CheckedPdev(pso);
    return pdev ? row->handler(*pdev, call) : 0;
  });
}
