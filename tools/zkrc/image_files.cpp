/*
 * Converts the contents of .bmp and .ico files into resource bytes, after checking that their
 * headers and directory fit inside the contents. A bitmap keeps everything after its file header.
 * An icon file is split into its images plus a group directory whose entries carry resource ids
 * numbered from firstId.
 */
#include "image_files.h"

#include <cstring>

#include "byte_writer.h"

namespace zkrc {
namespace {

constexpr std::size_t kBitmapFileHeader = 14;  // "BM", file size, reserved, offset of the bits
constexpr std::uint32_t kSmallestDibHeader = 12;  // BITMAPCOREHEADER
constexpr std::uint16_t kIconType = 1;          // ICONDIR.idType of an icon (2 is a cursor)
constexpr std::size_t kIconDirectory = 6;       // idReserved, idType, idCount
constexpr std::size_t kIconDirectoryEntry = 16; // ICONDIRENTRY

// Reads host-order bytes through memcpy, so unaligned offsets are fine. Callers check beforehand
// that offset plus sizeof(T) lies within bytes.
template <typename T>
T ReadLittle(std::string_view bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::vector<std::uint8_t> PackedDibFromBmp(std::string_view contents, const Location& where) {
  if (contents.size() < kBitmapFileHeader + kSmallestDibHeader || contents.substr(0, 2) != "BM")
    throw CompileError(where, "not a .bmp file");
  const auto headerSize = ReadLittle<std::uint32_t>(contents, kBitmapFileHeader);
  // The DIB header size must be at least that of a BITMAPCOREHEADER and must fit in what follows
  // the file header.
  if (headerSize < kSmallestDibHeader || headerSize > contents.size() - kBitmapFileHeader)
    throw CompileError(where, "the .bmp file's header is damaged");
  return std::vector<std::uint8_t>(contents.begin() + kBitmapFileHeader, contents.end());
}

IconSet IconsFromIco(std::string_view contents, std::uint16_t firstId, const Location& where) {
  if (contents.size() < kIconDirectory || ReadLittle<std::uint16_t>(contents, 0) != 0 ||
      ReadLittle<std::uint16_t>(contents, 2) != kIconType)
    throw CompileError(where, "not an .ico file");
  const auto count = ReadLittle<std::uint16_t>(contents, 4);
  if (count == 0 || contents.size() < kIconDirectory + count * kIconDirectoryEntry)
    throw CompileError(where, "the .ico file's directory is damaged");
  // This is computed in int, so it cannot wrap: firstId 65530 with 7 images gives 65536 and is
  // rejected.
  if (firstId + count - 1 > 0xFFFF) throw CompileError(where, "too many icon images");

  IconSet set;
  ByteWriter group;
  group.U16(0);          // idReserved
  group.U16(kIconType);  // idType
  group.U16(count);      // idCount
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t entry = kIconDirectory + i * kIconDirectoryEntry;
    const auto size = ReadLittle<std::uint32_t>(contents, entry + 8);
    const auto offset = ReadLittle<std::uint32_t>(contents, entry + 12);
    // The offset is checked first, so size is compared with the room left rather than added to
    // offset, a sum which could wrap.
    if (offset > contents.size() || size > contents.size() - offset)
      throw CompileError(where, "an image of the .ico file lies outside it");
    set.images.emplace_back(contents.begin() + offset, contents.begin() + offset + size);
    // GRPICONDIRENTRY: the ICONDIRENTRY's width, height, colour count, reserved, planes,
    // bit count and size (12 bytes), then the image's resource id instead of its offset.
    group.Raw(contents.data() + entry, 12);
    group.U16(static_cast<std::uint16_t>(firstId + i));
  }
  // The group is 6 header bytes plus 14 per image, so two images make 34 bytes.
  set.group = group.Take();
  return set;
}

}  // namespace zkrc
