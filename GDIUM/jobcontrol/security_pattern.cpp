// The security-pattern resource blocks. A block's payload is composed twice by the same
// code: once only counted, for its SIZE, then written; so the count always equals the
// bytes that follow it, whatever the texts and the region list hold.
#include "jobcontrol/security_pattern.h"

#include <algorithm>
#include <iterator>

#include "core/format_command.h"
#include "core/pdev.h"
#include "jobcontrol/job_secrets.h"
#include "jobcontrol/model_capabilities.h"
#include "jobcontrol/region_file.h"

namespace {

constexpr char kUel[] = "\x1B%-12345X";
constexpr char kFilePort[] = "FILE:";

// ValCode_Type: the trusted-region form; any other value selects fill data or protection.
constexpr SHORT kTrustedRegionType = 1;
// ValCode_off_lev: the password always applies (0), or the escape's password is used (2).
constexpr SHORT kPasswordAlways = 0;
constexpr SHORT kPasswordFromEscape = 2;

// Lines are composed in a work buffer of this size (terminator included). A custom text
// too long for its line is cut so that the line fits: the printer still gets the start of
// the text, and a line never runs into the next one.
constexpr size_t kWorkLine = 256;
constexpr size_t kMaxDocumentName = 255;

// Leading application names removed from the job name, tried in this order.
constexpr std::string_view kApplicationPrefixes[] = {
    "Microsoft PowerPoint - ",
    "Microsoft Excel - ",
    "Microsoft Word - ",
    "Microsoft ",
};

// The custom texts of the trusted-region block: text 0 always when received, texts 1 to 3
// when their switch is set too.
struct CUSTOMLINE {
  JobField field;
  SHORT DRVDEVMODE::*enabled;  // nullptr: no switch
};
constexpr CUSTOMLINE kCustomLines[] = {
    {kJobCustomText0, nullptr},
    {kJobCustomText1, &DRVDEVMODE::ValCode_custom1},
    {kJobCustomText2, &DRVDEVMODE::ValCode_custom2},
    {kJobCustomText3, &DRVDEVMODE::ValCode_custom3},
};
constexpr std::string_view kCustomKey = "Custom";    // then the digit and "="
constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kCustomKeyLength = kCustomKey.size() + 2;  // "Custom0="

// The trusted-region payload: the custom lines follow this marker, then one zero byte.
constexpr BYTE kCustomMarker[] = {0x04, 0x00, 0x00, 0x00};
constexpr BYTE kPayloadEnd = 0x00;
// The two leading numbers of the trusted-region payload, passed as the printer wants them.
constexpr LONG kTrustedRegionHead[] = {4, 2};

constexpr std::string_view kPasswordHead = "@PJL QORAUXJOBINFO DATA=\"noValCodePass=";
constexpr std::string_view kPasswordTail = "\"\n";
constexpr size_t kPasswordDigits = 20;

// Where a payload goes: nowhere (only counted) or the output.
class PayloadSink {
 public:
  explicit PayloadSink(PDEV* pdev) : pdev_(pdev) {}

  void Put(const void* bytes, size_t length) {
    count_ += length;
    if (pdev_ != nullptr && length > 0) ok_ = WriteOutput(*pdev_, bytes, length) && ok_;
  }
  void Put(std::string_view text) { Put(text.data(), text.size()); }
  // A number of the payload: decimal, then a comma.
  void Number(LONG value) {
    char text[16];
    const int length = FormatCommand(text, "%d,", {value});
    if (length > 0) Put(text, static_cast<size_t>(length));
    else ok_ = FALSE;
  }

  size_t Count() const { return count_; }
  BOOL Ok() const { return ok_; }

 private:
  PDEV* pdev_;
  size_t count_ = 0;
  BOOL ok_ = TRUE;
};

// The longest start of `text` within `limit` bytes that does not split a double-byte
// character.
std::string_view CutText(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return text.substr(0, end);
}

std::string_view Text(const PDEV& pdev, JobField field) { return JobText(pdev.job, field); }

bool IsFilePort(std::string_view port) { return !port.empty() && lstrcmpiA(port.data(), kFilePort) == 0; }

bool GoesToFile(const PDEV& pdev) {
  return IsFilePort(Text(pdev, kJobPortName)) || IsFilePort(Text(pdev, kJobClientAddress));
}

bool IsHexDigit(BYTE c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

LONG DeciMillimetresTo600(SHORT value) { return static_cast<LONG>(value) * 600 / 254; }

void PutCustomLines(const PDEV& pdev, PayloadSink& sink) {
  for (size_t i = 0; i < std::size(kCustomLines); ++i) {
    const CUSTOMLINE& line = kCustomLines[i];
    if (line.enabled != nullptr && pdev.devmode.*line.enabled == 0) continue;
    const std::string_view text = Text(pdev, line.field);
    if (text.empty()) continue;
    const char digit = static_cast<char>('0' + i);
    sink.Put(kCustomKey);
    sink.Put(&digit, 1);
    sink.Put("=");
    sink.Put(CutText(text, kWorkLine - 1 - kCustomKeyLength - kLineEnd.size()));
    sink.Put(kLineEnd);
  }
}

void PutTrustedRegions(const PDEV& pdev, PayloadSink& sink) {
  for (LONG number : kTrustedRegionHead) sink.Number(number);
  sink.Number(DeciMillimetresTo600(pdev.devmode.dm.dmPaperWidth));
  sink.Number(DeciMillimetresTo600(pdev.devmode.dm.dmPaperLength));
  const std::span<const BYTE> list =
      pdev.devmode.ValCode_regions != 0 ? JobBytes(pdev.job, kJobRegionList) : std::span<const BYTE>();
  sink.Number(static_cast<LONG>(CountRegions(list)));
  RegionReader reader(list);
  VALREGION region;
  while (reader.Next(region)) {
    for (LONG number : {LONG{region.a}, LONG{region.b}, region.x, region.y, region.width, region.height})
      sink.Number(number);
  }
  PayloadSink customLines(nullptr);
  PutCustomLines(pdev, customLines);
  sink.Number(static_cast<LONG>(sizeof(kCustomMarker) + customLines.Count() + sizeof(kPayloadEnd)));
  sink.Put(kCustomMarker, sizeof(kCustomMarker));
  PutCustomLines(pdev, sink);
  sink.Put(&kPayloadEnd, sizeof(kPayloadEnd));
}

void PutProtection(const PDEV& pdev, PayloadSink& sink) {
  const std::string_view time = Text(pdev, kJobSubmissionTime);
  if (!time.empty()) {
    sink.Put(time);
    sink.Put(",");
  }
  const std::string_view name = ProtectedDocumentName(Text(pdev, kJobName));
  sink.Number(static_cast<LONG>(name.size()));
  sink.Put(name);
}

// @PJL QORRESOURCEWRITE with the payload's size, the payload, then UEL.
template <typename Compose>
BOOL WriteResourceBlock(PDEV& pdev, LPCSTR location, Compose compose) {
  PayloadSink counter(nullptr);
  compose(counter);
  char line[96];
  const int length =
      FormatCommand(line, "@PJL QORRESOURCEWRITE LOCATION=\"%s\" SIZE=%u\n", {location, counter.Count()});
  if (length < 0) return FALSE;
  BOOL ok = WriteOutput(pdev, line, static_cast<size_t>(length));
  PayloadSink payload(&pdev);
  compose(payload);
  ok = payload.Ok() && ok;
  return WriteOutput(pdev, std::string_view(kUel)) && ok;
}

BOOL WriteLightLine(PDEV& pdev) {
  return WriteOutput(pdev, pdev.devmode.ValCode_Lite != 0 ? std::string_view("@PJL SET QORVALLIGHT=ON\n")
                                                          : std::string_view("@PJL SET QORVALLIGHT=OFF\n"));
}

BOOL WritePatternBlock(PDEV& pdev) {
  if (pdev.devmode.ValCode_Type == kTrustedRegionType) {
    if (pdev.devmode.ValCode == 0) return TRUE;
    return WriteResourceBlock(pdev, "VALCODETRUST", [&](PayloadSink& sink) { PutTrustedRegions(pdev, sink); });
  }
  BOOL ok = WriteLightLine(pdev);
  const std::span<const BYTE> fill = JobBytes(pdev.job, kJobFillData);
  if (!fill.empty()) {
    return WriteResourceBlock(pdev, "VALCODEFILLDATA", [&](PayloadSink& sink) { sink.Put(fill.data(), fill.size()); }) &&
           ok;
  }
  return WriteResourceBlock(pdev, "VALCODEPROTEC", [&](PayloadSink& sink) { PutProtection(pdev, sink); }) && ok;
}

bool PasswordLineAllowed(const PDEV& pdev) {
  if (pdev.devmode.ValCode_del == 0) return false;
  return pdev.devmode.ValCode_off_lev == kPasswordAlways || Text(pdev, kJobAccessText).starts_with('1');
}

std::span<const BYTE> PasswordBytes(const PDEV& pdev) {
  const std::span<const BYTE> fromEscape = JobBytes(pdev.job, kJobPassword);
  if (pdev.devmode.ValCode_off_lev == kPasswordFromEscape && !fromEscape.empty()) return fromEscape;
  return std::span<const BYTE>(pdev.devmode.ValCode_SendData);
}

// The password goes out as the printer expects it, and only whole: a password that is not
// in its transmitted form sends no line at all.
BOOL WritePasswordLine(PDEV& pdev) {
  const std::span<const BYTE> password = PasswordBytes(pdev);
  if (!IsWirePassword(password)) return TRUE;
  char line[kPasswordHead.size() + kPasswordDigits + kPasswordTail.size()];
  std::copy(kPasswordHead.begin(), kPasswordHead.end(), line);
  std::copy_n(password.begin(), kPasswordDigits, line + kPasswordHead.size());
  std::copy(kPasswordTail.begin(), kPasswordTail.end(), line + kPasswordHead.size() + kPasswordDigits);
  const BOOL ok = WriteOutput(pdev, line, sizeof(line));
  WipeBytes(line, sizeof(line));
  return ok;
}

}  // namespace

bool IsWirePassword(std::span<const BYTE> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), BYTE{0});
  return static_cast<size_t>(end - bytes.begin()) == kPasswordDigits && std::all_of(bytes.begin(), end, IsHexDigit);
}

std::string_view ProtectedDocumentName(std::string_view jobName) {
  for (std::string_view prefix : kApplicationPrefixes) {
    if (jobName.size() > prefix.size() && jobName.starts_with(prefix)) {
      jobName.remove_prefix(prefix.size());
      break;
    }
  }
  return CutText(jobName, kMaxDocumentName);
}

BOOL WriteSecurityPatternData(PDEV& pdev) {
  if (!HasCapability(pdev, CAP_VALCODE) || GoesToFile(pdev)) return TRUE;
  const BOOL ok = WritePatternBlock(pdev);
  if (!PasswordLineAllowed(pdev)) return ok;
  return WritePasswordLine(pdev) && ok;
}
