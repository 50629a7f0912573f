#include "jobcontrol/security_pattern.h"

#include "core/pdev.h"

BOOL WriteSecurityPatternData(PDEV&) { return TRUE; }
