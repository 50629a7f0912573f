// The PJL envelope of a job. For now the smallest envelope the printer accepts: the full
// header with its settings and comment lines comes with the job-control work.
#pragma once

#include "windows.h"

struct PDEV;

// UEL, @PJL JOB, @PJL ENTER LANGUAGE=PCL, then the PCL reset ESC E.
BOOL WriteJobHeader(PDEV& pdev);
// ESC E, UEL, @PJL EOJ, UEL.
BOOL WriteJobTrailer(PDEV& pdev);

// The PCL reset ESC E on its own (job start and end, a cancelled job).
BOOL WritePclReset(PDEV& pdev);
