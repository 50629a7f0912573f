// Process attach and detach of the user-interface library: the model store, and the
// machine's user paper lists that every settings record of the library is merged with.
#include "windows.h"

#include "model_data.h"
#include "user_papers.h"

ZK_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  try {
    if (!ModelDataDllMain(instance, reason)) return FALSE;
    if (reason == DLL_PROCESS_ATTACH) {
      ReloadUserPapers();
      ReloadLongPapers();
    } else if (reason == DLL_PROCESS_DETACH) {
      ReleaseUserPapers();
    }
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}
