// The steps of the vector pipeline's job header, each group in its own file, and what
// they share: the job's paper and sources as the header reads them.
#pragma once

#include "jobcontrol/job_settings.h"
#include "jobcontrol/job_tables.h"
#include "windows.h"

struct PDEV;

struct JOBHEADERCONTEXT {
  SOURCEMEDIA main;      // the job's own source and media
  SOURCEMEDIA cover;     // the cover page's, when coverInEffect
  bool coverInEffect;    // for the first page
  SHORT source;          // the source in effect for the first page
  SHORT paperCode;
  const JOBPAPER* paper;
  bool custom;           // a custom size
  bool inches;           // a custom size sent in inches
  bool superLong;
  bool colour;
};
JOBHEADERCONTEXT MakeHeaderContext(const PDEV& pdev);

// Source 4 or 257: the multi-purpose tray.
bool IsMultiPurposeSource(SHORT source);

// The secure, proof or normal job's lines and the job name.
BOOL WriteJobNameLines(PDEV& pdev);
// The super-long paper's print, cut and grouping settings.
BOOL WriteSuperLongLines(PDEV& pdev);
// The comment lines naming the system, the driver and its build.
BOOL WriteCommentLines(PDEV& pdev);
// Size checks, special tray sizes, the paper's dimensions, image shift, tray sizes and
// tray media.
BOOL WritePaperLines(PDEV& pdev, const JOBHEADERCONTEXT& context);
// QORRESOLUTION of the header.
BOOL WriteResolutionLine(PDEV& pdev);
// The toner-save lines.
BOOL WriteTonerSaveLines(PDEV& pdev, const JOBHEADERCONTEXT& context);
// Render mode, screen, colour route and black generation, true black, the job-information
// texts of an EFI-style controller, and the colour appearance blocks.
BOOL WriteColourLines(PDEV& pdev, const JOBHEADERCONTEXT& context);
// The PCL initialisation behind @PJL ENTER LANGUAGE=PCL.
BOOL WritePclJobInit(PDEV& pdev);
