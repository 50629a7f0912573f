/*
 * Checks CryptProtectData and CryptUnprotectData through two helpers. Each helper sets the last
 * error to a sentinel, makes the call, copies out and frees the LocalAlloc'd output, and checks
 * that a failed call returns no buffer. The tests cover round trips with and without entropy and
 * descriptions. They check that any flipped, cut or added byte is refused with ERROR_INVALID_DATA,
 * and that a wrong entropy or a different user_name setting is refused too. They also check that
 * the per-user key file under protect/ is created owner-only and 32 bytes long, and is refused
 * when its mode is loosened, when a link stands in its place or when it has the wrong size.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dpapi.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;

// Copies the characters as bytes, without a terminator.
std::vector<BYTE> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The blob points into bytes, so the vector must stay alive and unchanged while the blob is in
// use.
DATA_BLOB BlobOf(std::vector<BYTE>& bytes) { return {static_cast<DWORD>(bytes.size()), bytes.data()}; }

// A protected blob, copied out of its LocalAlloc buffer.
struct Result {
  BOOL ok;
  DWORD error;
  std::vector<BYTE> data;
  std::u16string description;
};

// plain is taken by value so the blob points into the local copy. out starts with a junk size and
// null data, so a failed call that writes nothing leaves pbData null. The error is read on success
// too, so callers can check it still equals kSentinel.
Result Protect(std::vector<BYTE> plain, const char16_t* description, std::vector<BYTE>* entropy, DWORD flags = 0) {
  DATA_BLOB in = BlobOf(plain), out{0xCCCCCCCC, nullptr};
  // With no entropy the empty blob goes unused, and null is passed instead.
  DATA_BLOB salt = entropy ? BlobOf(*entropy) : DATA_BLOB{};
  SetLastError(kSentinel);
  // ok holds the call's return value. The other members are filled in below.
  Result result{CryptProtectData(&in, description, entropy ? &salt : nullptr, nullptr, nullptr, flags, &out), 0, {}, {}};
  result.error = GetLastError();
  if (result.ok) {
    result.data.assign(out.pbData, out.pbData + out.cbData);
    // LocalFree returns null when it succeeds.
    EXPECT_EQ(LocalFree(out.pbData), nullptr);
  } else {
    EXPECT_EQ(out.pbData, nullptr);
  }
  return result;
}

// Always passes CRYPTPROTECT_UI_FORBIDDEN and asks for the description. On success the description
// is copied and freed like the data. On failure both outputs must still be null.
Result Unprotect(std::vector<BYTE> blob, std::vector<BYTE>* entropy) {
  DATA_BLOB in = BlobOf(blob), out{0xCCCCCCCC, nullptr};
  DATA_BLOB salt = entropy ? BlobOf(*entropy) : DATA_BLOB{};
  LPWSTR description = nullptr;
  SetLastError(kSentinel);
  Result result{CryptUnprotectData(&in, &description, entropy ? &salt : nullptr, nullptr, nullptr,
                                   CRYPTPROTECT_UI_FORBIDDEN, &out),
                0, {}, {}};
  result.error = GetLastError();
  if (result.ok) {
    result.data.assign(out.pbData, out.pbData + out.cbData);
    result.description = description;
    EXPECT_EQ(LocalFree(out.pbData), nullptr);
    EXPECT_EQ(LocalFree(description), nullptr);
  } else {
    EXPECT_EQ(out.pbData, nullptr);
    EXPECT_EQ(description, nullptr);
  }
  return result;
}

// The key file for user, which defaults to "user", the user_name the wrong-user test sets back.
std::string KeyPath(const zktest::ScratchRoot& root, const char* user = "user") {
  return root.path() + "/protect/" + user + ".key";
}

TEST(DataProtection, RoundTrips) {
  zktest::ScratchRoot root;
  std::vector<BYTE> salt = Bytes("per-printer salt"), emptySalt;
  struct Row {
    std::vector<BYTE> plain;
    const char16_t* description;
    std::vector<BYTE>* entropy;
  };
  // The rows cover an empty secret, binary data with NULs, 100000 bytes, an empty description, a
  // description outside the BMP, and an empty entropy blob.
  const Row rows[] = {
      {Bytes("secure print PIN 4711"), nullptr, nullptr},
      {{}, u"nothing at all", nullptr},
      {{0x00, 0xFF, 0x00, 0x0A}, u"Grüße 日本語 \U0001F5A8", &salt},
      {std::vector<BYTE>(100000, 0x5A), u"", &salt},
      {Bytes("empty entropy is no entropy"), nullptr, &emptySalt},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Result sealed = Protect(rows[i].plain, rows[i].description, rows[i].entropy);
    ASSERT_TRUE(sealed.ok) << "row " << i;
    EXPECT_EQ(sealed.error, kSentinel) << "row " << i;
    // Only longer secrets are searched for, since a short sequence could occur in the sealed bytes
    // by chance.
    if (rows[i].plain.size() > 4) {  // the secret does not show through
      EXPECT_EQ(std::search(sealed.data.begin(), sealed.data.end(), rows[i].plain.begin(), rows[i].plain.end()),
                sealed.data.end())
          << "row " << i;
    }
    const Result opened = Unprotect(sealed.data, rows[i].entropy);
    ASSERT_TRUE(opened.ok) << "row " << i;
    EXPECT_EQ(opened.data, rows[i].plain) << "row " << i;
    // A null description reads back as an empty string.
    EXPECT_EQ(opened.description, rows[i].description ? rows[i].description : u"") << "row " << i;
  }
  // Two blobs of the same secret differ (a fresh nonce each time).
  EXPECT_NE(Protect(rows[0].plain, nullptr, nullptr).data, Protect(rows[0].plain, nullptr, nullptr).data);
  // A blob sealed with no entropy opens with an empty entropy blob, so the two are treated the
  // same.
  EXPECT_TRUE(Unprotect(Protect(Bytes("x"), nullptr, nullptr).data, &emptySalt).ok);
}

TEST(DataProtection, AnyChangeToTheBlobIsRefused) {
  zktest::ScratchRoot root;
  std::vector<BYTE> salt = Bytes("salt");
  const Result sealed = Protect(Bytes("the secret"), u"label", &salt);
  ASSERT_TRUE(sealed.ok);
  // Every byte in turn: magic, version, nonce, description size, description, tag, data.
  for (size_t i = 0; i < sealed.data.size(); ++i) {
    std::vector<BYTE> tampered = sealed.data;
    tampered[i] ^= 0x01;
    const Result opened = Unprotect(tampered, &salt);
    EXPECT_FALSE(opened.ok) << "byte " << i;
    EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA)) << "byte " << i;
  }
  // Every truncation is refused, down to the empty blob.
  for (size_t size = 0; size < sealed.data.size(); ++size) {
    const Result opened = Unprotect(std::vector<BYTE>(sealed.data.begin(), sealed.data.begin() + size), &salt);
    EXPECT_EQ(opened.error, static_cast<DWORD>(ERROR_INVALID_DATA)) << "cut to " << size;
  }
  std::vector<BYTE> longer = sealed.data;
  longer.push_back(0);
  EXPECT_EQ(Unprotect(longer, &salt).error, static_cast<DWORD>(ERROR_INVALID_DATA));
  // The unmodified blob still opens, so each refusal above came from the change alone.
  EXPECT_TRUE(Unprotect(sealed.data, &salt).ok);
}

TEST(DataProtection, WrongEntropyOrUserIsRefused) {
  zktest::ScratchRoot root;
  std::vector<BYTE> salt = Bytes("right"), other = Bytes("wrong");
  const Result sealed = Protect(Bytes("the secret"), nullptr, &salt);
  ASSERT_TRUE(sealed.ok);
  EXPECT_EQ(Unprotect(sealed.data, &other).error, static_cast<DWORD>(ERROR_INVALID_DATA));
  // Leaving the entropy out entirely is refused just like a wrong one.
  EXPECT_EQ(Unprotect(sealed.data, nullptr).error, static_cast<DWORD>(ERROR_INVALID_DATA));

  // Under another user_name the blob is checked against that user's key, so it fails.
  ASSERT_TRUE(zk::SetMachineSetting("user_name", "bob"));
  EXPECT_EQ(Unprotect(sealed.data, &salt).error, static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_TRUE(std::filesystem::exists(KeyPath(root, "bob")));  // bob got a key of his own
  ASSERT_TRUE(zk::SetMachineSetting("user_name", "user"));
  EXPECT_TRUE(Unprotect(sealed.data, &salt).ok);
}

TEST(DataProtection, KeyFileIsTheOwnersAlone) {
  zktest::ScratchRoot root;
  const Result sealed = Protect(Bytes("the secret"), nullptr, nullptr);
  ASSERT_TRUE(sealed.ok);
  struct stat st{};
  ASSERT_EQ(::stat(KeyPath(root).c_str(), &st), 0);
  // The key file must have mode 0600, be exactly 32 bytes and belong to the effective user. Its
  // directory must have mode 0700.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::stat((root.path() + "/protect").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  const std::string key = root.ReadHostFile("protect/user.key");
  // Any group or other permission bit makes both sealing and opening fail with
  // ERROR_ACCESS_DENIED.
  for (const mode_t mode : {0644, 0640, 0604, 0660}) {
    ASSERT_EQ(::chmod(KeyPath(root).c_str(), mode), 0);
    EXPECT_EQ(Protect(Bytes("x"), nullptr, nullptr).error, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "mode " << mode;
    EXPECT_EQ(Unprotect(sealed.data, nullptr).error, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "mode " << mode;
  }
  ASSERT_EQ(::chmod(KeyPath(root).c_str(), 0600), 0);
  EXPECT_TRUE(Unprotect(sealed.data, nullptr).ok);

  // A link in place of the key, and a key of the wrong size, are refused and kept.
  ASSERT_EQ(::rename(KeyPath(root).c_str(), (KeyPath(root) + ".saved").c_str()), 0);
  ASSERT_EQ(::symlink((KeyPath(root) + ".saved").c_str(), KeyPath(root).c_str()), 0);
  EXPECT_EQ(Unprotect(sealed.data, nullptr).error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_EQ(::unlink(KeyPath(root).c_str()), 0);
  // A 31-byte key gives ERROR_INVALID_DATA, not ERROR_ACCESS_DENIED, and the next check shows the
  // file is not replaced.
  root.WriteHostFile("protect/user.key", key.substr(0, 31));
  ASSERT_EQ(::chmod(KeyPath(root).c_str(), 0600), 0);
  EXPECT_EQ(Unprotect(sealed.data, nullptr).error, static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(root.ReadHostFile("protect/user.key"), key.substr(0, 31));
}

TEST(DataProtection, BadParameters) {
  zktest::ScratchRoot root;
  DATA_BLOB out{};
  DATA_BLOB holey{4, nullptr};
  struct Row {
    DATA_BLOB* in;
    DATA_BLOB* entropy;
    DWORD flags;
    DWORD error;
  };
  std::vector<BYTE> plain = Bytes("x");
  DATA_BLOB in = BlobOf(plain);
  // The rows are a null input, data and entropy blobs with a size but a null pointer, and the
  // CRYPTPROTECT_LOCAL_MACHINE flag, which is not supported.
  const Row rows[] = {
      {nullptr, nullptr, 0, ERROR_INVALID_PARAMETER},
      {&holey, nullptr, 0, ERROR_INVALID_PARAMETER},
      {&in, &holey, 0, ERROR_INVALID_PARAMETER},
      {&in, nullptr, CRYPTPROTECT_LOCAL_MACHINE, ERROR_NOT_SUPPORTED},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetLastError(kSentinel);
    EXPECT_FALSE(CryptProtectData(rows[i].in, nullptr, rows[i].entropy, nullptr, nullptr, rows[i].flags, &out))
        << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
  }
  // Unprotecting with no output blob is a parameter error.
  EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
