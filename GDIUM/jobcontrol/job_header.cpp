#include "jobcontrol/job_header.h"

#include "core/escapes.h"
#include "core/pdev.h"

namespace {

// Universal exit language: ESC%-12345X leaves whatever language the printer is in.
BOOL WriteUel(PDEV& pdev) { return WritePclCommand(pdev, "\x1B%", 'x', LONG{-12345}, TRUE); }

}  // namespace

BOOL WritePclReset(PDEV& pdev) { return WritePclCommand(pdev, "\x1B", 0, "E", TRUE); }

BOOL WriteJobHeader(PDEV& pdev) {
  return WriteUel(pdev) && WritePjlLine(pdev, "@PJL JOB", "\n", nullptr) &&
         WritePjlLine(pdev, "@PJL ENTER LANGUAGE=", "\n", "PCL") && WritePclReset(pdev) &&
         WritePendingPassthrough(pdev);
}

BOOL WriteJobTrailer(PDEV& pdev) {
  return SetHpglMode(pdev, FALSE) && WritePclReset(pdev) && WriteUel(pdev) &&
         WritePjlLine(pdev, "@PJL EOJ", "\n", nullptr) && WriteUel(pdev);
}
