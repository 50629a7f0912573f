// Cache files: read whole with a size check, written whole and replaced in one move, so
// that a reader in another process never sees half a cache.
#pragma once

#include "windows.h"

// Reads the file into `image` when it has exactly `size` bytes and its first 32-bit word
// is `size`. The file is opened for shared reading (and deleting, so that a writer may
// replace it meanwhile).
bool ReadCacheFile(LPCWSTR path, void* image, DWORD size);

// Writes `image` to a new file in the same folder and moves it over `path`. A failure
// leaves the old cache (or none) in place and no temporary file behind; it is not an
// error for the caller, who rebuilds the data next time.
void WriteCacheFile(LPCWSTR path, const void* image, DWORD size);
