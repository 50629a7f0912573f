// Names of the signed-in user in the forms of the directory service.
#pragma once

#include "windef.h"

typedef enum {
  NameUnknown = 0,
  NameFullyQualifiedDN = 1,
  NameSamCompatible = 2,
  NameDisplay = 3,
  NameUniqueId = 6,
  NameCanonical = 7,
  NameUserPrincipal = 8,
  NameDnsDomain = 12
} EXTENDED_NAME_FORMAT;

WINBASEAPI BOOLEAN WINAPI GetUserNameExW(EXTENDED_NAME_FORMAT format, LPWSTR buffer, PULONG size);
