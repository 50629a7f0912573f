// The model store: a list of separately allocated entries, so that an entry never moves
// while callers hold it; new entries are published at the end with release stores, so
// that lookups without the lock see whole nodes.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "cache_file.h"
#include "data_files.h"
#include "model_data.h"
#include "model_files.h"
#include "model_parse.h"
#include "model_validate.h"
#include "paper_table.h"
#include "preset_merge.h"
#include "shlobj.h"

namespace {

// Who is loading: the user-interface library parses and writes caches, the rendering
// library reads caches only.
enum class Role { UserInterface, Rendering };

struct ModelNode {
  // Atomic so that lookups without the lock can walk the list while a loader appends under the
  // lock.
  std::atomic<ModelNode*> next;
  DriverFamilyIndex family;
  WCHAR driverName[kDriverNameChars];
  MODELENTRY entry;
};

CRITICAL_SECTION g_lock;
bool g_lockReady = false;
std::atomic<ModelNode*> g_first{nullptr};
ModelNode* g_last = nullptr;  // under the lock
// One per family, written under the lock and read by FindModelCommonData without it.
COMMONDATA g_common[kFamilyCount];

class StoreLock {
 public:
  StoreLock() { EnterCriticalSection(&g_lock); }
  ~StoreLock() { LeaveCriticalSection(&g_lock); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
};

// Only A-Z are folded; every other character must match exactly.
WCHAR FoldAsciiLetter(WCHAR c) { return c >= TEXT('A') && c <= TEXT('Z') ? static_cast<WCHAR>(c + 0x20) : c; }

// Driver names are equal when only the case of the letters a-z differs.
bool SameDriverName(LPCWSTR a, LPCWSTR b) {
  for (; *a && *b; ++a, ++b)
    if (FoldAsciiLetter(*a) != FoldAsciiLetter(*b)) return false;
  // Equal only when both names end together: "ab" against "abc" stops with 0 against 'c' and
  // answers false.
  return *a == *b;
}

bool IsUsableDriverName(LPCWSTR driverName) {
  // Names of kDriverNameChars characters or more are rejected, so a node's copy is never cut and a
  // lookup cannot match a truncated name.
  return driverName && driverName[0] && lstrlenW(driverName) < kDriverNameChars;
}

ModelNode* FindNode(LPCWSTR driverName) {
  if (!IsUsableDriverName(driverName)) return nullptr;
  // Acquire on each link pairs with the release that appended the node, so the node's name and
  // family are seen whole.
  for (ModelNode* node = g_first.load(std::memory_order_acquire); node;
       node = node->next.load(std::memory_order_acquire))
    if (SameDriverName(node->driverName, driverName)) return node;
  return nullptr;
}

DriverFamilyIndex ChooseFamily(LPCWSTR driverName, Role role) {
  // The rendering library always uses its own family; the user-interface library prefers its own,
  // then the first other family that lists the name, and otherwise its own.
  if (role == Role::Rendering || FamilyListsDriver(kOwnFamily, driverName)) return kOwnFamily;
  for (int family = 0; family < kFamilyCount; ++family)
    if (family != kOwnFamily && FamilyListsDriver(static_cast<DriverFamilyIndex>(family), driverName))
      return static_cast<DriverFamilyIndex>(family);
  return kOwnFamily;
}

// The driver name's node, appended when it is new; none when memory runs out.
ModelNode* FindOrAddNode(LPCWSTR driverName, Role role) {
  if (ModelNode* node = FindNode(driverName)) return node;
  ModelNode* node = new (std::nothrow) ModelNode();
  if (!node) return nullptr;
  // The entry starts zeroed with loaded 0, so lookups answer none until PublishEntry runs.
  std::memset(&node->entry, 0, sizeof node->entry);
  node->family = ChooseFamily(driverName, role);
  lstrcpynW(node->driverName, driverName, kDriverNameChars);
  if (g_last) {
    // Every field is set before this release store makes the node reachable to lookups.
    g_last->next.store(node, std::memory_order_release);
  } else {
    g_first.store(node, std::memory_order_release);
  }
  g_last = node;
  return node;
}

// Writes a cache of a family. The installer makes the library's own folder; another
// family's folder is made here, since nothing else would.
void WriteFamilyCache(DriverFamilyIndex family, LPCWSTR path, const void* image, DWORD size) {
  WCHAR folder[MAX_PATH];
  if (family != kOwnFamily && GetCacheFolder(family, folder)) SHCreateDirectoryExW(nullptr, folder, nullptr);
  WriteCacheFile(path, image, size);
}

void TakeCommonImage(const COMMONCACHE& image, int paperRows, COMMONDATA& common) {
  common.initData2Ver = image.initData2Ver;
  common.initData3Ver = image.initData3Ver;
  // paperRows comes from the caller: either counted from the cache's papers or as ReadPaperTable
  // answered it.
  common.paperRows = paperRows;
  std::memcpy(common.papers, image.papers, sizeof common.papers);
  std::memcpy(common.grayTables, image.grayTables, sizeof common.grayTables);
  common.loaded = TRUE;
}

bool ReadCommonCache(LPCWSTR path, COMMONCACHE& image) {
  return ReadCacheFile(path, &image, sizeof image) && IsValidCommonImage(image);
}

bool CommonIsCurrent(const COMMONDATA& common, const MODELFILES& files) {
  return common.loaded && common.initData2Ver == files.stamps[kStampInitData2] &&
         common.initData3Ver == files.stamps[kStampInitData3];
}

// `force` rebuilds from the files without looking at the cache.
void LoadCommonData(const MODELFILES& files, Role role, bool force, COMMONDATA& common) {
  WCHAR cachePath[MAX_PATH];
  const bool hasCache = GetCacheFilePath(files.family, files.initData1Name, cachePath);
  COMMONCACHE image;
  // The rendering library takes any valid cache whatever its stamps; the user-interface library
  // takes only one stamped like InitDataFile2 and InitDataFile3.
  if (hasCache && !force && ReadCommonCache(cachePath, image) &&
      (role == Role::Rendering || (image.initData2Ver == files.stamps[kStampInitData2] &&
                                   image.initData3Ver == files.stamps[kStampInitData3]))) {
    TakeCommonImage(image, CountPaperRows(image.papers), common);
    return;
  }
  if (role == Role::Rendering) return;
  image.size = kCommonCacheBytes;
  image.initData2Ver = files.stamps[kStampInitData2];
  image.initData3Ver = files.stamps[kStampInitData3];
  // Seeded with the tables already held, so any table LoadGrayTables does not set keeps its
  // earlier value, which is zero on a first load.
  std::memcpy(image.grayTables, common.grayTables, sizeof image.grayTables);
  LoadGrayTables(files.initData1, image.grayTables);
  const int paperRows = ReadPaperTable(files.initData2, image.papers);
  WCHAR settingsFile[MAX_PATH];
  if (files.initData3[0] && GetSettingsFilePath(settingsFile)) MergePresetPapers(files.initData3, settingsFile);
  if (hasCache) WriteFamilyCache(files.family, cachePath, &image, sizeof image);
  TakeCommonImage(image, paperRows, common);
}

// A cache image the entry may take: whole, of this driver, every index in range, and the
// image's tail beyond MODELINFO zero as this layout writes it.
bool IsUsableModelImage(const MODELENTRY& entry, LPCWSTR driverName, int paperRows) {
  // Every byte of the image past MODELINFO must be zero, as a rebuild leaves them.
  for (size_t i = sizeof(MODELINFO); i < kModelInfoImageBytes; ++i)
    if (entry.infoImage[i] != 0) return false;
  // loaded must equal TRUE exactly, and the indexes are judged against the common data's paper row
  // count.
  return entry.loaded == TRUE && entry.zero[0] == 0 && entry.zero[1] == 0 &&
         IsValidModelInfo(entry.info, paperRows) && SameDriverName(entry.info.driverName, driverName);
}

// Puts a built entry in place, its loaded flag last: a lookup without the lock sees the
// flag of a first load only once the entry is whole.
void PublishEntry(const MODELENTRY& built, MODELENTRY& entry) {
  constexpr size_t kAfterFlag = offsetof(MODELENTRY, stamps);
  // Copies everything from stamps onward; loaded is stored afterwards with release, pairing with
  // the acquire in IsLoaded.
  std::memcpy(reinterpret_cast<BYTE*>(&entry) + kAfterFlag, reinterpret_cast<const BYTE*>(&built) + kAfterFlag,
              sizeof entry - kAfterFlag);
  std::atomic_ref<DWORD>(entry.loaded).store(built.loaded, std::memory_order_release);
}

bool IsLoaded(MODELENTRY& entry) { return std::atomic_ref<DWORD>(entry.loaded).load(std::memory_order_acquire) != 0; }

bool HasStamps(const MODELENTRY& entry, const WORD (&stamps)[kStampCount]) {
  return std::memcmp(entry.stamps, stamps, sizeof entry.stamps) == 0;
}

// The user-interface library's side effects of a model rebuild on ZKTM.INI.
void MergeModelPresets(const MODELFILES& files, const MODELINFO& info) {
  WCHAR settingsFile[MAX_PATH];
  if (!GetSettingsFilePath(settingsFile)) return;
  MergePresetWatermarks(files.initData3, settingsFile);
  if (info.capFlags & CAP_VALCODE) WriteValCodePath(files.initData3, settingsFile);
}

void LoadModelEntry(const MODELFILES& files, Role role, bool force, const COMMONDATA& common, ModelNode& node) {
  WCHAR cachePath[MAX_PATH];
  const bool hasCache = GetCacheFilePath(files.family, files.defaultFileName, cachePath);
  MODELCACHE cache;
  // The image is checked against common.paperRows, which is why Load brings the common data up to
  // date before the entry.
  if (hasCache && !force && ReadCacheFile(cachePath, &cache, sizeof cache) &&
      IsUsableModelImage(cache.entry, node.driverName, common.paperRows) &&
      (role == Role::Rendering || HasStamps(cache.entry, files.stamps))) {
    PublishEntry(cache.entry, node.entry);
    return;
  }
  if (role == Role::Rendering) return;
  // Zeroing the whole cache leaves the tail and the zero words as IsUsableModelImage demands when
  // the cache is read back.
  std::memset(&cache, 0, sizeof cache);
  cache.size = kModelCacheBytes;
  std::memcpy(cache.entry.stamps, files.stamps, sizeof cache.entry.stamps);
  ParseModelInfo(files, node.driverName, common.paperRows, cache.entry.info);
  MergeModelPresets(files, cache.entry.info);
  // Set before writing so that the cache on disk counts as loaded when it is read back.
  cache.entry.loaded = TRUE;
  if (hasCache) WriteFamilyCache(files.family, cachePath, &cache, sizeof cache);
  PublishEntry(cache.entry, node.entry);
}

BOOL ReportStamps(const MODELENTRY& entry, DATAVERSION* stamps) {
  if (!stamps) return FALSE;
  // Compared before the copy: a caller holding 1,1,1,1 against an entry stamped 1,2,1,1 gets TRUE
  // and then holds 1,2,1,1.
  const bool changed = std::memcmp(stamps->stamps, entry.stamps, sizeof entry.stamps) != 0;
  std::memcpy(stamps->stamps, entry.stamps, sizeof entry.stamps);
  stamps->zero[0] = stamps->zero[1] = 0;
  return changed;
}

BOOL Load(LPCWSTR driverName, DATAVERSION* stamps, bool force, Role role) {
  // Before attach, or for an unusable name, nothing is loaded and the stamps are left untouched.
  if (!g_lockReady || !IsUsableDriverName(driverName)) return FALSE;
  StoreLock lock;
  ModelNode* node = FindOrAddNode(driverName, role);
  if (!node) return FALSE;
  MODELFILES files;
  LocateModelFiles(node->family, node->driverName, files);
  COMMONDATA& common = g_common[node->family];
  if (force || !CommonIsCurrent(common, files)) LoadCommonData(files, role, force, common);
  // For the rendering library, a cached entry whose stamps differ from the files is taken again
  // from the cache on every call.
  if (force || !IsLoaded(node->entry) || !HasStamps(node->entry, files.stamps))
    LoadModelEntry(files, role, force, common, *node);
  return ReportStamps(node->entry, stamps);
}

const MODELENTRY* FindLoadedEntry(LPCWSTR driverName) {
  ModelNode* node = FindNode(driverName);
  // A node whose load found nothing usable answers none until an entry is published.
  return node && IsLoaded(node->entry) ? &node->entry : nullptr;
}

}  // namespace

void ModelDataAttach() {
  if (g_lockReady) return;
  InitializeCriticalSection(&g_lock);
  g_lockReady = true;
}

CRITICAL_SECTION* ModelStoreLock() { return g_lockReady ? &g_lock : nullptr; }

void ModelDataDetach() {
  if (!g_lockReady) return;
  // The list is cut from g_first before the nodes are freed; pointers handed out earlier are no
  // longer valid afterwards.
  for (ModelNode* node = g_first.exchange(nullptr); node;) {
    ModelNode* next = node->next.load();
    delete node;
    node = next;
  }
  g_last = nullptr;
  // Zeroed so that a later attach starts with no common data loaded.
  std::memset(g_common, 0, sizeof g_common);
  DeleteCriticalSection(&g_lock);
  g_lockReady = false;
}

BOOL LoadModelData(LPCWSTR driverName, DATAVERSION* stamps, BOOL force) {
  return Load(driverName, stamps, force != FALSE, Role::UserInterface);
}

BOOL LoadModelDataFromCaches(LPCWSTR driverName, DATAVERSION* stamps) {
  return Load(driverName, stamps, false, Role::Rendering);
}

const MODELINFO* FindModelInfo(LPCWSTR driverName) {
  const MODELENTRY* entry = FindLoadedEntry(driverName);
  return entry ? &entry->info : nullptr;
}

const UDSETTINGS* FindModelDefaults(LPCWSTR driverName) {
  const MODELENTRY* entry = FindLoadedEntry(driverName);
  return entry ? &entry->info.ud : nullptr;
}

const COMMONDATA* FindModelCommonData(LPCWSTR driverName) {
  ModelNode* node = FindNode(driverName);
  // The family's common data are answered only once the entry itself is loaded.
  return node && IsLoaded(node->entry) ? &g_common[node->family] : nullptr;
}
