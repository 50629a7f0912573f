// zktm install: puts the driver on the machine the way a printer installation does.
//
// The driver files are copied into the printer-driver directory, the model's driver and a
// printer are registered with the spooler, and the user-interface library is told that
// the printer was initialised, which leaves the machine-wide folder, ZKTM.INI and the
// model data's caches in place.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command.h"
#include "shlobj.h"
#include "windows.h"
#include "winddiui.h"
#include "zk/platform.h"

namespace zktm {
namespace {

namespace fs = std::filesystem;

// The model a new printer gets: the A3 colour model with finisher, hard disk and duplex.
constexpr char kDefaultModel[] = "Valmiro ZKTM C3530";

const OptionSpec kInstallOptions[] = {
    {"--printer", nullptr, "NAME", false, "the printer's name (default: the model's name)"},
    {"--model", nullptr, "NAME", false, "the driver name of the model (default: Valmiro ZKTM C3530)"},
    {"--port", nullptr, "FILE|HOST:PORT", false, "where the printer's bytes go (default: a file in the spool folder)"},
};

// A family: its index file and its rendering library.
struct Family {
  const char16_t* indexFile;
  const char16_t* renderingLibrary;
};
constexpr Family kFamilies[] = {{u"ZKTM.DAT", u"ZKTM_UM.DLL"}, {u"RNVU.DAT", u"RNVU_UM.DLL"}};
constexpr char16_t kInterfaceLibrary[] = u"ZKTM_UI.DLL";

// The built driver files: $ZKTM_DRIVER_FILES, else "driver" beside the program's folder.
fs::path DriverFilesFolder() {
  if (const char* env = std::getenv("ZKTM_DRIVER_FILES"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return exe.parent_path().parent_path() / "driver";
}

std::u16string DriverDirectory() {
  WCHAR path[MAX_PATH] = {};
  DWORD needed = 0;
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(path), sizeof path, &needed);
  return path;
}

// Copies every driver file into the machine's driver directory; the names, in order.
bool CopyDriverFiles(const fs::path& from, const std::u16string& driverDirectory, std::vector<std::u16string>& names) {
  std::string target;
  if (!zk::MapPath(driverDirectory.c_str(), target)) return false;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (ec || files.empty()) {
    ReportError(from.string(), "no driver files here (build first, or set ZKTM_DRIVER_FILES)");
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::u16string name = zk::Utf8ToUtf16(file.filename().string());
    // A new file renamed over the old one: a process that has the old library loaded
    // keeps its copy intact instead of seeing it rewritten under it.
    const fs::path destination = fs::path(target) / file.filename();
    const fs::path incoming = fs::path(target) / (file.filename().string() + ".new");
    fs::copy_file(file, incoming, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(incoming, destination, ec);
    if (ec) {
      std::error_code ignored;
      fs::remove(incoming, ignored);
      ReportError(file.string(), "cannot copy into the driver directory: " + ec.message());
      return false;
    }
    names.push_back(name);
  }
  return true;
}

// The family whose index lists the model, or none.
const Family* FamilyOf(const std::u16string& driverDirectory, const std::u16string& model) {
  for (const auto& family : kFamilies) {
    const std::u16string index = driverDirectory + u"\\" + family.indexFile;
    WCHAR value[MAX_PATH] = {};
    if (GetPrivateProfileStringW(model.c_str(), u"DefaultFile", u"", value, MAX_PATH, index.c_str()) > 0)
      return &family;
  }
  return nullptr;
}

bool RegisterDriver(const std::u16string& model, const Family& family, const std::vector<std::u16string>& files) {
  // Every file that is not a library is a dependent file: the model data, the
  // capability and version files, the colour data.
  std::u16string dependent;
  for (const auto& name : files) {
    if (name == kInterfaceLibrary || name == kFamilies[0].renderingLibrary || name == kFamilies[1].renderingLibrary)
      continue;
    dependent += name;
    dependent += u'\0';
  }
  dependent += u'\0';
  std::u16string modelName = model, environment = u"Windows x64", driverPath = family.renderingLibrary,
                 configFile = kInterfaceLibrary, dataFile = family.indexFile, dataType = u"RAW";
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = modelName.data();
  info.pEnvironment = environment.data();
  info.pDriverPath = driverPath.data();
  info.pDataFile = dataFile.data();
  info.pConfigFile = configFile.data();
  info.pDependentFiles = dependent.data();
  info.pDefaultDataType = dataType.data();
  if (AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES)) return true;
  ReportError(zk::Utf16ToUtf8(model), "cannot register the driver: " + DescribeError(GetLastError()));
  return false;
}

bool AddPrinter(const std::u16string& printer, const std::u16string& model, const std::u16string& port) {
  std::u16string name = printer, driver = model, portName = port, processor = u"winprint", dataType = u"RAW";
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = portName.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = dataType.data();
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!handle) {
    const DWORD error = GetLastError();
    ReportError(zk::Utf16ToUtf8(printer), error == ERROR_PRINTER_ALREADY_EXISTS
                                              ? "a printer of that name exists (choose another --printer)"
                                              : "cannot add the printer: " + DescribeError(error));
    return false;
  }
  ClosePrinter(handle);
  WCHAR current[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!GetDefaultPrinterW(current, &size)) SetDefaultPrinterW(printer.c_str());
  return true;
}

// What the spooler does once a printer exists: the interface library initialises it.
bool InitializePrinter(const std::u16string& driverDirectory, const std::u16string& printer) {
  const std::u16string library = driverDirectory + u"\\" + kInterfaceLibrary;
  HMODULE module = LoadLibraryW(library.c_str());
  if (!module) {
    ReportError(zk::Utf16ToUtf8(library), "cannot load: " + DescribeError(GetLastError()));
    return false;
  }
  auto event = reinterpret_cast<PFN_DrvPrinterEvent>(reinterpret_cast<void (*)()>(GetProcAddress(module, "DrvPrinterEvent")));
  std::u16string name = printer;
  const bool ok = event && event(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0);
  FreeLibrary(module);
  if (!ok) ReportError(zk::Utf16ToUtf8(library), "the printer could not be initialised");
  return ok;
}

// The model data's caches that the initialisation left in the family's folder.
void PrintCaches(const std::u16string& familyName) {
  WCHAR appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, appData);
  const std::u16string folder = std::u16string(appData) + u"\\Valmiro\\Drv\\" + familyName;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + u"\\*.cah").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::printf("cache    %s\\%s (%u bytes)\n", zk::Utf16ToUtf8(folder).c_str(), zk::Utf16ToUtf8(found.cFileName).c_str(),
                static_cast<unsigned>(found.nFileSizeLow));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

int RunInstall(const ParsedArgs& args) {
  const std::u16string model = zk::Utf8ToUtf16(args.Value("--model").value_or(kDefaultModel));
  const std::u16string printer = args.Value("--printer") ? zk::Utf8ToUtf16(*args.Value("--printer")) : model;
  const std::u16string driverDirectory = DriverDirectory();
  const std::u16string port = args.Value("--port") ? zk::Utf8ToUtf16(*args.Value("--port"))
                                                   : u"C:\\Windows\\System32\\spool\\PRINTERS\\" + printer + u".prn";
  std::vector<std::u16string> files;
  if (!CopyDriverFiles(DriverFilesFolder(), driverDirectory, files)) return kExitFailed;
  const Family* family = FamilyOf(driverDirectory, model);
  if (!family) {
    ReportError(zk::Utf16ToUtf8(model), "no such model in ZKTM.DAT or RNVU.DAT");
    return kExitFailed;
  }
  if (!RegisterDriver(model, *family, files) || !AddPrinter(printer, model, port) ||
      !InitializePrinter(driverDirectory, printer))
    return kExitFailed;
  std::printf("printer  %s\nmodel    %s (%s)\nport     %s\n", zk::Utf16ToUtf8(printer).c_str(),
              zk::Utf16ToUtf8(model).c_str(), zk::Utf16ToUtf8(family->renderingLibrary).c_str(),
              zk::Utf16ToUtf8(port).c_str());
  PrintCaches(family == &kFamilies[0] ? u"ZKTM" : u"RNVU");
  return kExitOk;
}

}  // namespace

const Command kInstallCommand = {"install", "install [--printer NAME] [--model NAME] [--port FILE|HOST:PORT]",
                                 "install the driver and a printer on the machine", kInstallOptions, 0, RunInstall};

}  // namespace zktm
