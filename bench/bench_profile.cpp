// Reading a model file key by key, as the model loader does: the profile functions
// against the simplest correct reader, which opens and scans the file for every key.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

// Writes a scratch model file holding 300 keys in one section, then times looking up every key two
// ways: opening and scanning the file afresh for each key, and GetPrivateProfileStringW on the
// same file by its drive path. ModelFile must be built first, since both readers open the file it
// writes. Both report items as keys looked up.
constexpr int kKeys = 300;

struct ModelFile {
  zktest::ScratchRoot root;
  std::string host;
  ModelFile() {
    std::string text = "[VERSION]\r\nVer=3\r\n[PRINTERINFO]\r\n";
    // Spaces around '=' force readers to trim; key 3 is written as "UDKey3 = 21".
    for (int i = 0; i < kKeys; ++i) text += "UDKey" + std::to_string(i) + " = " + std::to_string(i * 7) + "\r\n";
    root.WriteHostFile("drive/c/data/model.ini", text);
    host = root.path() + "/drive/c/data/model.ini";
  }
};

// Opens the file and finds the key by a case-insensitive scan of the section.
std::string ScanForKey(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  bool inSection = false;
  const auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string want = lower(key);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Every header resets the flag, so only lines under [PRINTERINFO], in any case, are
      // searched.
      inSection = lower(line) == "[printerinfo]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The value starts at the first non-space after '=', so "UDKey3 = 21" yields "21".
    if (lower(name) == want) return line.substr(line.find_first_not_of(' ', eq + 1));
  }
  // Reached when the key is absent or the file failed to open.
  return {};
}

void BM_ScanEveryKey(benchmark::State& state) {
  ModelFile file;
  for (auto _ : state)
    for (int i = 0; i < kKeys; ++i) benchmark::DoNotOptimize(ScanForKey(file.host, "udkey" + std::to_string(i)));
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_ScanEveryKey);

void BM_GetPrivateProfileString(benchmark::State& state) {
  ModelFile file;
  WCHAR value[64];
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      // The key and section differ in case from the file, so each lookup relies on
      // case-insensitive matching; the UTF-16 conversion is inside the timed loop.
      const std::u16string key = zk::Utf8ToUtf16("udkey" + std::to_string(i));
      benchmark::DoNotOptimize(GetPrivateProfileStringW(u"PrinterInfo", key.c_str(), u"", value, 64,
                                                        u"C:\\data\\model.ini"));
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_GetPrivateProfileString);

}  // namespace
