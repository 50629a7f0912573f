// Data protection: secrets sealed with a key only the signed-in user can read.
//
// The user's key is 32 random bytes in ROOT/protect/<user_name>.key, made on first use:
// the folder is 0700, the file is created 0600 with O_CREAT|O_EXCL under a temporary
// name and linked into place, so it is never readable by others nor half-written. A key
// file that others may read, that another account owns or that is not a plain file is
// refused (ERROR_ACCESS_DENIED); one of the wrong size is ERROR_INVALID_DATA.
//
// A blob, little-endian:
//   "ZKDP"  version (4)  nonce (24)  description size in bytes (4)
//   description (UTF-16LE, no terminator)  sealed data (XSalsa20-Poly1305, 16-byte tag)
// Each blob is sealed with its own key, the user's key hashing (keyed BLAKE2b) the blob's
// header and description followed by the optional entropy. So a changed header or
// description, another user's key or other entropy all fail the tag check: FALSE with
// ERROR_INVALID_DATA. No entropy and empty entropy are the same.
//
// Output buffers come from LocalAlloc; the caller frees them with LocalFree.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/guard.h"
#include "dpapi.h"
#include "heapapi.h"
#include "kernel/host_files.h"
#include "zk/platform.h"

namespace {

constexpr BYTE kMagic[] = {'Z', 'K', 'D', 'P'};
constexpr DWORD kVersion = 1;
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr size_t kNonceSize = crypto_secretbox_NONCEBYTES;
static_assert(kKeySize == 32 && crypto_generichash_BYTES_MAX >= kKeySize);

// A key that is wiped when it goes out of scope.
struct SecretKey {
  unsigned char bytes[kKeySize];
  ~SecretKey() { sodium_memzero(bytes, sizeof bytes); }
};

// Memory from LocalAlloc, wiped and freed unless released to the caller.
class LocalBuffer {
 public:
  explicit LocalBuffer(size_t size)
      : memory_(static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size ? size : 1))), size_(size) {}
  ~LocalBuffer() {
    if (!memory_) return;
    sodium_memzero(memory_, size_);
    LocalFree(memory_);
  }
  LocalBuffer(const LocalBuffer&) = delete;
  LocalBuffer& operator=(const LocalBuffer&) = delete;

  BYTE* get() const { return memory_; }
  BYTE* release() { return std::exchange(memory_, nullptr); }

 private:
  BYTE* memory_;
  size_t size_;
};

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

DWORD ReadKey(int fd, SecretKey& key) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return zk::host::ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return ERROR_ACCESS_DENIED;
  if (st.st_size != static_cast<off_t>(kKeySize)) return ERROR_INVALID_DATA;
  size_t done = 0;
  while (done < kKeySize) {
    const ssize_t n = ::read(fd, key.bytes + done, kKeySize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ERROR_INVALID_DATA;
    done += static_cast<size_t>(n);
  }
  return ERROR_SUCCESS;
}

// Makes a new key file; ERROR_ALREADY_EXISTS when another process made one first.
DWORD CreateKey(const std::string& path, SecretKey& key) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());  // O_CREAT | O_EXCL, mode 0600
  if (fd < 0) return zk::host::ErrorFromErrno(errno);
  randombytes_buf(key.bytes, kKeySize);
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key.bytes, kKeySize) == static_cast<ssize_t>(kKeySize) &&
            ::fsync(fd) == 0;
  int error = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::link(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  ::unlink(temp.c_str());
  if (ok) return ERROR_SUCCESS;
  return error == EEXIST ? ERROR_ALREADY_EXISTS : zk::host::ErrorFromErrno(error);
}

// The signed-in user's key, made on first use.
DWORD UserKey(SecretKey& key) {
  const std::string user = zk::MachineSetting("user_name", "user");
  if (!zk::IsBareFileName(zk::Utf8ToUtf16(user).c_str())) return ERROR_INVALID_NAME;
  const std::string folder = zk::Root() + "/protect", path = folder + "/" + user + ".key";
  if (!zk::host::MakeDirectories(zk::Root()) || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST))
    return zk::host::ErrorFromErrno(errno);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      const DWORD status = ReadKey(fd, key);
      ::close(fd);
      return status;
    }
    if (errno == ELOOP) return ERROR_ACCESS_DENIED;  // a link in place of the key
    if (errno != ENOENT) return zk::host::ErrorFromErrno(errno);
    const DWORD created = CreateKey(path, key);
    if (created != ERROR_ALREADY_EXISTS) return created;
  }
  return ERROR_ACCESS_DENIED;
}

void AppendU32(std::vector<BYTE>& out, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

// The blob's header and description: everything before the sealed data.
std::vector<BYTE> Header(const BYTE (&nonce)[kNonceSize], std::u16string_view description) {
  std::vector<BYTE> header(std::begin(kMagic), std::end(kMagic));
  AppendU32(header, kVersion);
  header.insert(header.end(), std::begin(nonce), std::end(nonce));
  AppendU32(header, static_cast<DWORD>(description.size() * sizeof(WCHAR)));
  for (const char16_t c : description) {
    header.push_back(static_cast<BYTE>(c & 0xFF));
    header.push_back(static_cast<BYTE>(c >> 8));
  }
  return header;
}

// Reads a blob's parts, every length checked against what is there.
class BlobReader {
 public:
  BlobReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool Take(size_t n, const BYTE*& out) {
    if (size_ - pos_ < n) return false;
    out = data_ + pos_;
    pos_ += n;
    return true;
  }
  bool TakeU32(DWORD& value) {
    const BYTE* p = nullptr;
    if (!Take(4, p)) return false;
    value = static_cast<DWORD>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24);
    return true;
  }
  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

void BlobKey(const SecretKey& user, const BYTE* header, size_t headerSize, const DATA_BLOB* entropy, SecretKey& key) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, user.bytes, kKeySize, kKeySize);
  crypto_generichash_update(&state, header, headerSize);
  if (entropy && entropy->cbData) crypto_generichash_update(&state, entropy->pbData, entropy->cbData);
  crypto_generichash_final(&state, key.bytes, kKeySize);
  sodium_memzero(&state, sizeof state);
}

bool IsValid(const DATA_BLOB* blob) { return !blob || blob->pbData || blob->cbData == 0; }

}  // namespace

// CryptProtectData
BOOL WINAPI CryptProtectData(DATA_BLOB* dataIn, LPCWSTR description, DATA_BLOB* entropy, PVOID, PVOID,
                             DWORD flags, DATA_BLOB* dataOut) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!dataIn || !dataOut || !IsValid(dataIn) || !IsValid(entropy)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (flags & CRYPTPROTECT_LOCAL_MACHINE) return zk::Fail(ERROR_NOT_SUPPORTED, FALSE);
    if (!SodiumReady()) return zk::Fail(ERROR_INTERNAL_ERROR, FALSE);
    SecretKey user, key;
    if (const DWORD status = UserKey(user); status != ERROR_SUCCESS) return zk::Fail(status, FALSE);

    BYTE nonce[kNonceSize];
    randombytes_buf(nonce, sizeof nonce);
    const std::vector<BYTE> header = Header(nonce, description ? description : u"");
    BlobKey(user, header.data(), header.size(), entropy, key);
    const size_t size = header.size() + crypto_secretbox_MACBYTES + dataIn->cbData;
    if (size > 0xFFFFFFFFu) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    LocalBuffer blob(size);
    if (!blob.get()) return zk::Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    std::memcpy(blob.get(), header.data(), header.size());
    crypto_secretbox_easy(blob.get() + header.size(), dataIn->pbData, dataIn->cbData, nonce, key.bytes);
    dataOut->cbData = static_cast<DWORD>(size);
    dataOut->pbData = blob.release();
    return TRUE;
  });
}

// CryptUnprotectData
BOOL WINAPI CryptUnprotectData(DATA_BLOB* dataIn, LPWSTR* description, DATA_BLOB* entropy, PVOID, PVOID, DWORD,
                               DATA_BLOB* dataOut) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!dataIn || !dataOut || !IsValid(dataIn) || !IsValid(entropy)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!SodiumReady()) return zk::Fail(ERROR_INTERNAL_ERROR, FALSE);

    BlobReader reader(dataIn->pbData, dataIn->cbData);
    const BYTE *magic = nullptr, *nonce = nullptr, *text = nullptr;
    DWORD version = 0, textSize = 0;
    if (!reader.Take(sizeof kMagic, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !reader.TakeU32(version) || version != kVersion || !reader.Take(kNonceSize, nonce) ||
        !reader.TakeU32(textSize) || textSize % sizeof(WCHAR) != 0 || !reader.Take(textSize, text) ||
        reader.remaining() < crypto_secretbox_MACBYTES)
      return zk::Fail(ERROR_INVALID_DATA, FALSE);

    SecretKey user, key;
    if (const DWORD status = UserKey(user); status != ERROR_SUCCESS) return zk::Fail(status, FALSE);
    const size_t headerSize = reader.position();
    BlobKey(user, dataIn->pbData, headerSize, entropy, key);
    const size_t plainSize = reader.remaining() - crypto_secretbox_MACBYTES;
    LocalBuffer plain(plainSize);
    if (!plain.get()) return zk::Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
    if (crypto_secretbox_open_easy(plain.get(), dataIn->pbData + headerSize, reader.remaining(), nonce, key.bytes) != 0)
      return zk::Fail(ERROR_INVALID_DATA, FALSE);
    if (description) {
      LocalBuffer copy(textSize + sizeof(WCHAR));
      if (!copy.get()) return zk::Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
      std::memcpy(copy.get(), text, textSize);
      std::memset(copy.get() + textSize, 0, sizeof(WCHAR));
      *description = reinterpret_cast<LPWSTR>(copy.release());
    }
    dataOut->cbData = static_cast<DWORD>(plainSize);
    dataOut->pbData = plain.release();
    return TRUE;
  });
}
