// Manual duplex: the application prints the job's sides in two passes itself and the
// printer is told which side each section of the job goes on.
#pragma once

#include "windows.h"

struct PDEV;

// DuplexFromApp with a page count above 1.
bool IsManualDuplex(const PDEV& pdev);
// The job's page count as the application announced it.
DWORD ManualDuplexPageCount(const PDEV& pdev);
// The source the passes are counted for: the job's, after the paper's own source rule.
SHORT ManualDuplexSource(const PDEV& pdev);
// Whether the page (counted from 1) goes through the printer in the first pass: every page
// when dmDuplex is 2; else the first half from sources 1 and 259, the even pages from 4.
bool IsFirstPassPage(const PDEV& pdev, DWORD page);
