// A plug-in library for the loader's tests: its DllInit accepts a catalog
// whose entry 776 holds the marker and keeps the pointer it was handed.
#include <cstring>

#include "system/CatalogFiles.h"
#include "system/MessageCatalog.h"

namespace {
char** g_catalog = nullptr;
int g_calls = 0;
}  // namespace

extern "C" __declspec(dllexport) int DllInit(char** catalog) {
    ++g_calls;
    g_catalog = catalog;
    const bool ok = catalog != nullptr && catalog[kMsgCatalogMarker] != nullptr &&
                    strncmp(catalog[kMsgCatalogMarker], kCatalogMarker, 4) == 0;
    return ok ? 0 : 12;
}

extern "C" __declspec(dllexport) char** PluginDllCatalog() { return g_catalog; }
extern "C" __declspec(dllexport) int PluginDllInitCalls() { return g_calls; }
