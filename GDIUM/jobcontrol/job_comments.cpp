// The comment lines of the header: the application's system, the driver's product name,
// the model, the driver's version and its build stamp. The product name and the build
// stamp are fixed texts of each family, so that a job never depends on when or where
// the driver was built.
#include "core/pdev.h"
#include "driver_family.h"
#include "jobcontrol/header_steps.h"
#include "jobcontrol/pjl_lines.h"
#include "jobcontrol/pjl_text.h"

namespace {

struct PRODUCTSTAMP {
  LPCSTR productName;
  LPCSTR buildStamp;  // "yyyy/mm/dd (Day) hh:mm:ss"
};
constexpr PRODUCTSTAMP kProductStamps[kFamilyCount] = {
    {"Valmiro ZKTM PCL Colour Driver", "2026/11/30 (Mon) 10:00:00"},
    {"Valmiro RNVU PCL Colour Driver", "2026/11/30 (Mon) 10:30:00"},
};

// The OS version record's service-pack text, bounded by its own array.
constexpr size_t kServicePackChars = sizeof(OSVERSIONRECORD::servicePack);

}  // namespace

BOOL WriteCommentLines(PDEV& pdev) {
  const OSVERSIONRECORD os = ApplicationOsVersion(pdev.job);
  const std::string servicePack =
      PjlText(std::string_view(os.servicePack, kServicePackChars), kServicePackChars);
  const PRODUCTSTAMP& stamp = kProductStamps[kOwnFamily];
  const std::string device = PjlText(pdev.devmode.ModelName, kDevmodeNameChars);
  const std::string version = PjlText(JobText(pdev.job, kJobDriverVersion), kPjlShortTextBytes);
  BOOL ok = WritePjl(pdev, "@PJL COMMENT OS Version   : Windows NT %d.%d Build %d %s",
                     {LONGLONG{os.major}, LONGLONG{os.minor}, LONGLONG{os.build}, servicePack.c_str()});
  ok = WritePjl(pdev, "@PJL COMMENT Product Name : %s", {stamp.productName}) && ok;
  ok = WritePjl(pdev, "@PJL COMMENT Device Name  : %s", {device.c_str()}) && ok;
  ok = WritePjl(pdev, "@PJL COMMENT Version      : %s", {version.c_str()}) && ok;
  return WritePjl(pdev, "@PJL COMMENT Build Date   : %s", {stamp.buildStamp}) && ok;
}
