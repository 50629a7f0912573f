#include "jobcontrol/job_header.h"

#include "core/escapes.h"
#include "core/pdev.h"
#include "jobcontrol/finishing.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/job_secrets.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/pjl_lines.h"
#include "jobcontrol/pjl_text.h"
#include "jobcontrol/security_pattern.h"

namespace {

constexpr SHORT kProofJob = 1;
constexpr SHORT kSecureJob = 2;
constexpr DWORD kKeepStoredJob = 0x4;    // JobTypeOptions bit 2
constexpr WORD kDetailSpoolAll = 0x40;   // DetailFlags bit 6
constexpr WORD kDetailDrumCleaning = 0x20;
constexpr SHORT kCmyDensityEnable = 17;
constexpr SHORT kCmyDensityDisable = 18;
constexpr SHORT kCompressionOn = 1;

// The printer's source numbers of its trays, the same for every job.
constexpr LPCSTR kSourceMap[] = {
    "@PJL SET MEDIASRCMANUAL=2",     "@PJL SET MEDIASRCINTRAY1=4", "@PJL SET MEDIASRCINTRAY2=1",
    "@PJL SET MEDIASRCINTRAY3=5",    "@PJL SET MEDIASRCINTRAY4=6", "@PJL SET MEDIASRCINTRAY5=20",
    "@PJL SET MEDIASRCINTRAY6=21",   "@PJL SET MEDIASRCINTRAY7=22",
};

struct OUTBINLINES {
  SHORT bin;
  LPCSTR outbin;
  LPCSTR inverter;  // nullptr: no inverter line
};
constexpr OUTBINLINES kOutputBins[] = {
    {0, "UPPER", nullptr},
    {1, "LOWER", nullptr},
    {17, "OPTIONALOUTBIN1", "OFF"},
    {18, "OPTIONALOUTBIN1", "ON"},
};

BOOL WriteSourceMap(PDEV& pdev) {
  BOOL ok = TRUE;
  for (LPCSTR line : kSourceMap) ok = WritePjl(pdev, line) && ok;
  return ok;
}

// QTY and COPIES: a proof prints one copy now and keeps the rest; a secure job prints one.
BOOL WriteCopiesLines(PDEV& pdev, const JOBHEADERCONTEXT& context) {
  const LONG copies = JobCopyCount(pdev);
  if (context.superLong && copies <= 1 && pdev.devmode.reserved406 <= 1) return TRUE;
  LONG qty = 1;
  LONG each = 1;
  switch (pdev.devmode.wJobType) {
    case kProofJob: qty = copies > 1 ? copies - 1 : 1; break;
    case kSecureJob: break;
    default:
      if (JobCollated(pdev) && copies > 1) qty = copies;
      else each = copies;
  }
  return WritePjl(pdev, "@PJL SET QTY=%d", {qty}) && WritePjl(pdev, "@PJL SET COPIES=%d", {each});
}

BOOL WriteProcessModeLine(PDEV& pdev) {
  switch (pdev.devmode.ColorProcessMode) {
    case 1: return WritePjl(pdev, "@PJL SET QORCOLORPROCESSMODE=TYPE1");
    case 2: return WritePjl(pdev, "@PJL SET QORCOLORPROCESSMODE=TYPE2");
    default: return TRUE;
  }
}

BOOL WriteOutputBinLines(PDEV& pdev) {
  for (const OUTBINLINES& row : kOutputBins) {
    if (row.bin != pdev.devmode.OutputBin) continue;
    return WritePjl(pdev, "@PJL SET OUTBIN=%s", {row.outbin}) &&
           (row.inverter == nullptr || WritePjl(pdev, "@PJL SET QORPAPERINVERTER=%s", {row.inverter}));
  }
  return TRUE;
}

BOOL WriteCmyDensityLine(PDEV& pdev) {
  switch (pdev.devmode.CMYDensity) {
    case kCmyDensityEnable: return WritePjl(pdev, "@PJL SET QORCMY100PERCENTDENSITY=ENABLE");
    case kCmyDensityDisable: return WritePjl(pdev, "@PJL SET QORCMY100PERCENTDENSITY=DISABLE");
    default: return TRUE;
  }
}

BOOL WriteCompressionComment(PDEV& pdev) {
  if (pdev.devmode.Compression != kCompressionOn || pdev.devmode.CompressionLevel == 0) return TRUE;
  return WritePjl(pdev, "@PJL COMMENT COMPRESSION:FLATE LEVEL:%d", {pdev.devmode.CompressionLevel});
}

// An application that prints both sides itself: the printer must not turn the sheets.
BOOL WriteManualDuplexLines(PDEV& pdev) {
  if (pdev.devmode.DuplexFromApp == 0 || pdev.devmode.reserved408 <= 1 || pdev.document.logicalPages != 0)
    return TRUE;
  return WritePjl(pdev, "@PJL SET QORMANUALDUPLEX=ON") && WritePjl(pdev, "@PJL SET QORNOTIFYPAPERSIDE=OFF");
}

}  // namespace

BOOL WritePclReset(PDEV& pdev) { return WritePclCommand(pdev, "\x1B", 0, "E", TRUE); }

// A job the user did not make secure or proof sends no PIN and no secure job name, on any
// paper: super-long paper is announced by its own settings lines, and the printer keeps
// no stored job for it (the stored-job line would only carry a stale PIN to the printer).
BOOL WriteJobNameLines(PDEV& pdev) {
  const DRVDEVMODE& dm = pdev.devmode;
  if (JobNeedsPin(pdev)) {
    const LPCSTR keyword = dm.wJobType == kSecureJob ? "QORSECURE" : "QORPROOF";
    const LPCSTR keep = (dm.JobTypeOptions & kKeepStoredJob) ? "ON" : "ONCE";
    return WritePjl(pdev, "@PJL %s PASSWORD=%4d PERMANENT=%s", {keyword, LONGLONG{dm.HoldJobPin}, keep}) &&
           WritePjl(pdev, "@PJL JOB NAME = \"%s\"",
                    {PjlText(JobText(pdev.job, kJobSecureName), kPjlJobNameBytes).c_str()});
  }
  const bool spoolAll = (dm.InstalledOptions & kOptionHdd) && (dm.DetailFlags & kDetailSpoolAll);
  return (!spoolAll || WritePjl(pdev, "@PJL QORSPOOL MODE=ALL")) &&
         WritePjl(pdev, "@PJL JOB NAME = \"%s\"", {PjlText(JobText(pdev.job, kJobName), kPjlJobNameBytes).c_str()});
}

BOOL WriteJobHeader(PDEV& pdev) {
  if (JobNeedsPin(pdev) && !HoldJobPinInRange(pdev)) {
    // A held job with a PIN the printer cannot take would be stored under another PIN.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const JOBHEADERCONTEXT context = MakeHeaderContext(pdev);
  const DRVDEVMODE& dm = pdev.devmode;
  // Every step is composed even after a write failed; nothing more reaches the printer then.
  BOOL ok = WriteRawBlock(pdev, JobBytes(pdev.job, kJobPreJobBlock));
  ok = WriteUel(pdev) && ok;
  ok = WriteJobNameLines(pdev) && ok;
  ok = WriteRawBlock(pdev, JobBytes(pdev.job, kJobPostNameBlock)) && ok;
  const LPCSTR address = JobText(pdev.job, kJobAdapterAddress);
  if (HasCapability(pdev, CAP_VALCODE) && address[0] != 0)
    ok = WritePjlText(pdev, "@PJL QORAUXJOBINFO DATA=\"NetAddress=%s\"\r\n",
                      {PjlText(address, kPjlShortTextBytes).c_str()}) && ok;
  ok = WritePjl(pdev, "@PJL RDYMSG DISPLAY = \"\"") && ok;
  if (context.superLong) ok = WriteSuperLongLines(pdev) && ok;
  ok = WriteCommentLines(pdev) && ok;
  ok = WritePaperLines(pdev, context) && ok;
  ok = WriteSourceMap(pdev) && ok;
  ok = WriteCopiesLines(pdev, context) && ok;
  ok = WriteResolutionLine(pdev) && ok;
  ok = WritePjl(pdev, context.superLong ? "@PJL SET LPARM:PCL QORPRINTMARGIN=INCH1D8"
                                        : "@PJL SET LPARM:PCL QORPRINTMARGIN=INCH1D6") && ok;
  ok = WriteProcessModeLine(pdev) && ok;
  ok = WriteTonerSaveLines(pdev, context) && ok;
  ok = WriteOutputBinLines(pdev) && ok;
  ok = WriteFinishingLines(pdev) && ok;
  ok = WritePjlSwitch(pdev, "@PJL SET QORAUTOTRAYSWITCH=", dm.AutoTray != 0) && ok;
  if (!context.colour) ok = WritePjl(pdev, "@PJL SET QORMONOPRINTSPEED=FASTMONO") && ok;
  ok = WriteColourLines(pdev, context) && ok;
  ok = WritePjlSwitch(pdev, "@PJL SET QORDRUMCLEANINGMODE=", (dm.DetailFlags & kDetailDrumCleaning) != 0) && ok;
  ok = WriteCmyDensityLine(pdev) && ok;
  ok = WriteSecurityPatternData(pdev) && ok;
  ok = WriteCompressionComment(pdev) && ok;
  ok = WriteManualDuplexLines(pdev) && ok;
  ok = WritePjl(pdev, "@PJL ENTER LANGUAGE=PCL") && ok;
  ok = WritePclJobInit(pdev) && ok;
  return WritePendingPassthrough(pdev) && ok;
}
