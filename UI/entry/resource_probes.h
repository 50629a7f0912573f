// What the environment check measures on the machine, in megabytes. Exported as well, so
// that tools can show the same figures.
#pragma once

#include "windows.h"

// Free space of the volume that holds the spool directory (the current volume when the
// spooler does not name its directory); FALSE when it cannot be measured.
ZK_EXPORT BOOL WINAPI GetSpoolDiskFreeMB(PDWORD freeMegabytes);

// Available physical memory and available page file; FALSE when they cannot be had.
ZK_EXPORT BOOL WINAPI GetMemoryMB(PDWORD physicalMegabytes, PDWORD pageFileMegabytes);
