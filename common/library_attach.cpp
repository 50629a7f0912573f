/*
 * Forwards process attach, after recording the module, and process detach to the model store;
 * other notifications do nothing.
 */
#include "data_files.h"
#include "model_data.h"

BOOL ModelDataDllMain(HINSTANCE instance, DWORD reason) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      SetDriverModule(instance);
      ModelDataAttach();
      break;
    case DLL_PROCESS_DETACH:
      ModelDataDetach();
      break;
    default:
      break;
  }
  return TRUE;
}
