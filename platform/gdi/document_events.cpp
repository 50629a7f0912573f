/*
 * Loads the driver's config library once and forwards each event to its DrvDocumentEvent export,
 * answering DOCUMENTEVENT_SUCCESS when no export was found; the module stays loaded until
 * destruction, and Load leaves the thread's last error as it found it.
 */
#include "gdi/document_events.h"

#include "errhandlingapi.h"
#include "libloaderapi.h"

namespace zk::gdi {

DocumentEvents::~DocumentEvents() {
  if (module_ != nullptr) FreeLibrary(module_);
}

void DocumentEvents::Load(const std::u16string& configFile) {
  if (configFile.empty()) return;
  // Kept so that the errors set by LoadLibraryW or GetProcAddress can be put back afterwards.
  const DWORD error = GetLastError();
  module_ = LoadLibraryW(configFile.c_str());
  if (module_ != nullptr) {
    entry_ = reinterpret_cast<PFN_DrvDocumentEvent>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "DrvDocumentEvent")));
  }
  // A missing library or entry point is not the caller's failure.
  SetLastError(error);
}

int DocumentEvents::Send(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out) const {
  return entry_ == nullptr ? DOCUMENTEVENT_SUCCESS : entry_(printer, hdc, event, inSize, in, outSize, out);
}

}  // namespace zk::gdi
