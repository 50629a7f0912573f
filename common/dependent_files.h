// The capability file and the version file of an installed driver: the first of the
// driver's dependent files whose name ends in ".CAP", and in ".VER" (letters in any
// case), in the driver directory. The capability file's [Capability] section names, for
// each driver name, the section that holds that model's capability values; the version
// file has one section, [Version].
#pragma once

#include "windows.h"

// The first dependent file of the driver whose name ends in `extension` ("." included),
// as a full path (MAX_PATH characters); found through the spooler's record of the driver,
// since model loading knows only the driver name. False when there is none.
bool FindDependentFile(LPCWSTR driverName, LPCWSTR extension, LPWSTR path);

// A value of the model's section of the capability file; answers its length, 0 (and an
// empty `out`) when absent.
DWORD ReadCapabilityValue(LPCWSTR driverName, LPCWSTR key, LPWSTR out, DWORD capacity);

// "Compression": its low byte and its second byte; both 0 without a value.
void ReadCompression(LPCWSTR driverName, WORD& compression, WORD& level);

// A value of [Version] of the version file ("OptionVer", "DriverVer", "InternalVer");
// answers its length, 0 (and an empty `out`) when absent.
DWORD ReadVersionFileValue(LPCWSTR driverName, LPCWSTR key, LPWSTR out, DWORD capacity);
