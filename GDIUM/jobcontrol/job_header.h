// The PJL envelope of a vector pipeline job: the header written at the first page, the
// trailer written by DrvEndDoc with its statistics comments, and the block a PDEV writes
// when it continues a document at another resolution.
#pragma once

#include "windows.h"

struct PDEV;

// The whole header, from the pre-job block to the PCL job initialisation, then the
// PASSTHROUGH bytes that came before it. FALSE when a write fails, and, with nothing
// written and ERROR_INVALID_PARAMETER, for a held job whose PIN is not 0 to 9999.
BOOL WriteJobHeader(PDEV& pdev);
// HP-GL/2 closed, ESC E, UEL, the statistics comments, @PJL EOJ, UEL.
BOOL WriteJobTrailer(PDEV& pdev);
// The statistics comments of the trailer (@PJL COMMENT PREPRINTINFO : <key>=<value>).
BOOL WritePrePrintInfo(PDEV& pdev);
// UEL, the new QORRESOLUTION, @PJL ENTER LANGUAGE=PCL and the PCL set-up of the job again.
BOOL WriteResolutionChange(PDEV& pdev);

// The PCL reset ESC E on its own (job start and end, a cancelled job).
BOOL WritePclReset(PDEV& pdev);
