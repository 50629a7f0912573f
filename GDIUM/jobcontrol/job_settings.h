// The job's settings as the header and the page set-up read them: the source and media in
// effect for a page (the cover page's on the pages it covers), the copy count and collation.
#pragma once

#include "windows.h"

struct PDEV;

struct SOURCEMEDIA {
  SHORT source;  // source code, after the paper's own source rule
  SHORT media;   // media code
};

// Whether the cover page's source and media apply to the page (counted from 0).
bool CoverPageInEffect(const PDEV& pdev, DWORD pageCounter);
// The source and media of the page (counted from 0): the cover's where it applies.
SOURCEMEDIA EffectiveSourceAndMedia(const PDEV& pdev, DWORD pageCounter);
