// Process attach and detach of the rendering library: its one lock guards the model
// store, which it fills from the caches the user-interface library writes.
#include "windows.h"

#include "model_data.h"

ZK_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  try {
    return ModelDataDllMain(instance, reason);
  } catch (...) {
    return FALSE;
  }
}
