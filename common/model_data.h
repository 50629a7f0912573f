// The process's model store: the model descriptions loaded by driver name, and the
// common data (paper table, grey-level tables) of each family.
//
// Both driver libraries carry this code. The user-interface library loads with
// LoadModelData: it parses the model files and writes the caches. The rendering library
// loads with LoadModelDataFromCaches: it never parses the model files and takes the
// caches as they are. Model data are found through the family's index file in the
// directory of the running module (SetDriverModule, data_files.h).
//
// A driver name that the library's own index does not list but another family's index
// does is loaded from that family's index and its caches go to that family's folder
// (made when missing): the user-interface library, built for ZKTM only, so also keeps
// the caches that the RNVU rendering library reads.
//
// Entries stay at one address from their first load to ModelDataDetach: callers may keep
// the pointers FindModelInfo and FindModelDefaults answer. Lookups take no lock.
#pragma once

#include "model_types.h"

// Called by the library's DllMain: attach creates the store's lock; detach frees the
// store and the lock.
void ModelDataAttach();
void ModelDataDetach();
// The store's lock, for settings that reload under it (the user paper lists); none
// before attach.
CRITICAL_SECTION* ModelStoreLock();
// What a driver library's DllMain does for the model data: remembers the module whose
// directory holds the data files, and attaches or detaches the store.
BOOL ModelDataDllMain(HINSTANCE instance, DWORD reason);

// Makes sure the common data and the entry of the driver name are loaded and current
// (their stamps equal the data files' "Ver"); `force` rebuilds both from the files.
// With `stamps`, it receives the entry's four stamps and two zero words, and the answer
// is TRUE when the stamps passed in differed from them; otherwise FALSE.
BOOL LoadModelData(LPCWSTR driverName, DATAVERSION* stamps, BOOL force);

// The rendering library's load: a missing or outdated entry (or common data) is taken
// from its cache when the cache has the right size, names the driver and holds only
// valid indexes, whatever its stamps; without such a cache the data stay as they were.
// `stamps` as for LoadModelData.
BOOL LoadModelDataFromCaches(LPCWSTR driverName, DATAVERSION* stamps);

// The loaded entry of a driver name (names equal when only the case of a-z differs), or
// none. Neither loads anything.
const MODELINFO* FindModelInfo(LPCWSTR driverName);
const UDSETTINGS* FindModelDefaults(LPCWSTR driverName);
// The common data the model's entry belongs with (its family's), or none.
const COMMONDATA* FindModelCommonData(LPCWSTR driverName);
