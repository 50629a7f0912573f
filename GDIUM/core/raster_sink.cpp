#include "core/raster_sink.h"

#include <cstring>

#include "core/pdev.h"

bool PdevRasterSink::EnterPclMode() { return SetHpglMode(pdev_, FALSE) != FALSE; }

bool PdevRasterSink::WritePclCommand(std::string_view prefix, char letter, std::int32_t value, bool final) {
  // The output primitive remembers prefixes of up to 7 characters; a longer one is refused.
  CHAR text[sizeof(OUTPUTSTATE::lastPrefix)];
  if (prefix.size() >= sizeof(text)) return false;
  std::memcpy(text, prefix.data(), prefix.size());
  text[prefix.size()] = '\0';
  return ::WritePclCommand(pdev_, text, letter, static_cast<LONG>(value), final ? TRUE : FALSE) != FALSE;
}

bool PdevRasterSink::WriteOutput(std::span<const std::uint8_t> bytes) {
  return ::WriteOutput(pdev_, bytes.data(), bytes.size()) != FALSE;
}
