// The platform's interfaces that the driver calls, as one header.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "errhandlingapi.h"
#include "heapapi.h"
#include "synchapi.h"
#include "fileapi.h"
#include "sysinfoapi.h"
#include "libloaderapi.h"
#include "winbase.h"
#include "winnls.h"
#include "winreg.h"
#include "winver.h"
#include "winuser.h"
#include "wingdi.h"
#include "winspool.h"
