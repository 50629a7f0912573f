// The driver families this code is built for. The common code is compiled once per
// family: ZK_DRIVER_FAMILY_RNVU selects the RNVU build, anything else the ZKTM build.
// Each family has its own index file next to the module and its own cache folder under
// the all-users application-data folder.
#pragma once

#include "windows.h"

struct DRIVERFAMILY {
  LPCWSTR indexFile;    // model description index, in the module's directory
  LPCWSTR cacheFolder;  // below the all-users application-data folder
};

enum DriverFamilyIndex { kFamilyZktm, kFamilyRnvu, kFamilyCount };

inline constexpr DRIVERFAMILY kDriverFamilies[kFamilyCount] = {
    {TEXT("ZKTM.DAT"), TEXT("\\Valmiro\\Drv\\ZKTM")},
    {TEXT("RNVU.DAT"), TEXT("\\Valmiro\\Drv\\RNVU")},
};

#if defined(ZK_DRIVER_FAMILY_RNVU)
inline constexpr DriverFamilyIndex kOwnFamily = kFamilyRnvu;
#else
inline constexpr DriverFamilyIndex kOwnFamily = kFamilyZktm;
#endif

// The machine-wide settings file belongs to the user-interface library, which is built
// for the ZKTM family only: every family's model data merges its presets into it.
inline constexpr LPCWSTR kSettingsFileName = TEXT("ZKTM.INI");
inline constexpr DriverFamilyIndex kSettingsFamily = kFamilyZktm;
