// The printer interface library's DrvDocumentEvent, as GDI calls it around each step of a
// print job: only when the library (the driver's config file) exports it.
#pragma once

#include <string>

#include "wingdi.h"

namespace zk::gdi {

class DocumentEvents {
 public:
  DocumentEvents() = default;
  ~DocumentEvents();
  DocumentEvents(const DocumentEvents&) = delete;
  DocumentEvents& operator=(const DocumentEvents&) = delete;

  // Loads the library; one that cannot be loaded or has no DrvDocumentEvent sends none.
  void Load(const std::u16string& configFile);

  // DOCUMENTEVENT_SUCCESS when no library takes events.
  int Send(HANDLE printer, HDC hdc, int event, ULONG inSize, PVOID in, ULONG outSize, PVOID out) const;
  int Send(HANDLE printer, HDC hdc, int event) const { return Send(printer, hdc, event, 0, nullptr, 0, nullptr); }

 private:
  HMODULE module_ = nullptr;
  PFN_DrvDocumentEvent entry_ = nullptr;
};

}  // namespace zk::gdi
