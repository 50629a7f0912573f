// Process attach and detach of the user-interface library.
#include "windows.h"

#include "model_data.h"

ZK_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  try {
    return ModelDataDllMain(instance, reason);
  } catch (...) {
    return FALSE;
  }
}
