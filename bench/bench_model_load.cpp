// Loading a model: from its INI files (the parse), from the caches (a new process), and
// from memory (a model already loaded, which only checks the version stamps). The cache
// load is measured against the simplest correct implementation, reading the two cache
// files; the load from memory against the bare lookup of the entry. Aim: a cache load
// well under a millisecond.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "model_data.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

constexpr char16_t kModel[] = u"Valmiro Bench Model";
constexpr int kPaperRows = 40;
constexpr char kDriverDirectory[] = "drive/c/Windows/System32/spool/drivers/x64/3/";
constexpr char kCacheFolder[] = "drive/c/ProgramData/Valmiro/Drv/ZKTM";

// A machine with one model of the size the shipped ones have: 40 paper rows, every list,
// a hundred UD keys, a mask per paper row and media row.
struct BenchMachine {
  zktest::ScratchRoot root;

  explicit BenchMachine(bool withCacheFolder) {
    const std::string dir = kDriverDirectory;
    root.WriteHostFile(dir + "ZKTM.DAT",
                       "[Common]\nInitDataFile1=BENCHGRY.DLL\nInitDataFile2=BENCHPPR.INI\nInitDataFile3=BENCHPST.INI\n"
                       "[Valmiro Bench Model]\nDefaultFile=BENCHMDL.INI\nCustomFile=BENCHCST.INI\n");
    std::string papers = "[VERSION]\nVer=1\n[AllPaper]\n";
    for (int row = 1; row <= kPaperRows; ++row) {
      const std::string n = std::to_string(row);
      papers += "AllPaper" + n + "=" + std::to_string(row + 300) + ",\"Paper " + n + "\",0,0,2480,3508\n";
      papers += "AllPaper_port" + n + "=2380,3408,50,50,6,\"\\x1B&l26A\"\n";
      papers += "AllPaper_land" + n + "=3408,2380,50,50,6,\"\\x1B&l26A\"\n";
      papers += "AllPaper_mmSize" + n + "=2100,2970\n";
    }
    root.WriteHostFile(dir + "BENCHPPR.INI", papers);
    root.WriteHostFile(dir + "BENCHPST.INI", "[VERSION]\nVer=1\n");
    std::string model =
        "[VERSION]\nVer=1\n[PRINTERINFO]\nPaperSize=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19\n"
        "PaperSize_inch=1,2,3\nPaperSize_mm=0,4,5\nSource=0,1,2,3,4,5,7\nPaperType=0,1,2,3\n"
        "MediaType=0,1,2,3,4,5,6\nwFinisherType=PUNCH.22___ + TRAY.12_45\nIntrayType=TRAY.1234_ME_\n"
        "Japan=No\nDuplex=Yes\nFinisher=Yes\n[DITHER]\nUDlpgrayEntryMesh=1,2,3,1,2,3\n[ETC]\n";
    for (int i = 0; i < 100; ++i) model += "UDUnknown" + std::to_string(i) + "=1\n";
    model += "[COPIES]\nUDCopies=1\n[WATERMARK]\nUDszFont=\"Arial\"\n[SUBSTTABLE]\n1=\"Arial\",\"Helvetica\",4\n";
    model += "[PaperSourceType]\n";
    for (int row = 1; row <= kPaperRows; ++row)
      model += std::to_string(row) + "=TRAY.12345AMD_ + STK.UD + FIN.UD + EJS22344L22344SD\n";
    model += "[AllMediatype]\n";
    for (int row = 1; row <= 27; ++row) model += std::to_string(row) + "=TRAY.12345AMD_ + STK.UD\n";
    root.WriteHostFile(dir + "BENCHMDL.INI", model);
    root.WriteHostFile(dir + "BENCHCST.INI", "[VERSION]\nVer=1\n[COPIES]\nUDCopies=2\n");
    if (withCacheFolder) std::filesystem::create_directories(root.path() + "/" + kCacheFolder);
    zk::SetMachineSetting("program_path", "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\bench.exe");
    ModelDataAttach();
  }
  ~BenchMachine() { ModelDataDetach(); }
};

// Starts a new process's store.
void Restart() {
  ModelDataDetach();
  ModelDataAttach();
}

void BM_LoadFromModelFiles(benchmark::State& state) {
  BenchMachine machine(false);  // no cache folder: nothing is written
  for (auto _ : state) {
    Restart();
    benchmark::DoNotOptimize(LoadModelData(kModel, nullptr, FALSE));
  }
}
BENCHMARK(BM_LoadFromModelFiles)->Unit(benchmark::kMillisecond);

void BM_LoadFromCaches(benchmark::State& state) {
  BenchMachine machine(true);
  LoadModelData(kModel, nullptr, FALSE);
  for (auto _ : state) {
    Restart();
    benchmark::DoNotOptimize(LoadModelData(kModel, nullptr, FALSE));
  }
}
BENCHMARK(BM_LoadFromCaches)->Unit(benchmark::kMicrosecond);

void BM_LoadFromCachesRenderingSide(benchmark::State& state) {
  BenchMachine machine(true);
  LoadModelData(kModel, nullptr, FALSE);
  for (auto _ : state) {
    Restart();
    benchmark::DoNotOptimize(LoadModelDataFromCaches(kModel, nullptr));
  }
}
BENCHMARK(BM_LoadFromCachesRenderingSide)->Unit(benchmark::kMicrosecond);

// The floor of a cache load: reading the two files whole.
void BM_ReadTheCacheFilesOnly(benchmark::State& state) {
  BenchMachine machine(true);
  LoadModelData(kModel, nullptr, FALSE);
  static BYTE buffer[32768];
  for (auto _ : state) {
    for (const char16_t* path : {u"C:\\ProgramData\\Valmiro\\Drv\\ZKTM\\BENCHGRY.cah",
                                 u"C:\\ProgramData\\Valmiro\\Drv\\ZKTM\\BENCHMDL.cah"}) {
      const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      DWORD read = 0;
      ReadFile(file, buffer, sizeof buffer, &read, nullptr);
      CloseHandle(file);
      benchmark::DoNotOptimize(read);
    }
  }
}
BENCHMARK(BM_ReadTheCacheFilesOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadFromMemory(benchmark::State& state) {
  BenchMachine machine(true);
  DATAVERSION stamps = {};
  LoadModelData(kModel, &stamps, FALSE);
  for (auto _ : state) benchmark::DoNotOptimize(LoadModelData(kModel, &stamps, FALSE));
}
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMicrosecond);

// The floor of a load from memory: finding the entry, without checking its stamps.
void BM_FindModelInfoOnly(benchmark::State& state) {
  BenchMachine machine(true);
  LoadModelData(kModel, nullptr, FALSE);
  for (auto _ : state) benchmark::DoNotOptimize(FindModelInfo(kModel));
}
BENCHMARK(BM_FindModelInfoOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
