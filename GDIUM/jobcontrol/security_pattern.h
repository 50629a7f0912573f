// The security-pattern data of a job: the resource block that describes the pattern over
// the pages and the line that lets a password print without it.
#pragma once

#include "windows.h"

struct PDEV;

// The blocks for a model that prints security patterns, unless the job goes to a file.
BOOL WriteSecurityPatternData(PDEV& pdev);
