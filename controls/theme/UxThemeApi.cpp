// The visual-styles functions, looked up on first use.
#include "controls/theme/UxThemeApi.h"

#include <atomic>

#include "system/Owned.h"

namespace {

std::atomic<bool> g_lookedUp{false};

template <typename Fn>
bool Find(HMODULE library, const char* name, Fn& fn) {
    // Fn is deduced from the member passed in, so the name and the member must belong together:
    // nothing checks the signature. The step through void* avoids a compiler warning about casting
    // between unrelated function types.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return fn != nullptr;
}

}  // namespace

bool LoadUxThemeApiFrom(const char* library, UxThemeApi& api) {
    api = UxThemeApi();
    OwnedModule owned(library != nullptr ? LoadLibraryA(library) : nullptr);
    if (!owned) return false;
    HMODULE module = owned.get();
    // The pointers are gathered in a local first, so a library that lacks one of them never leaves
    // api half filled.
    UxThemeApi found;
    found.library = module;
    const bool complete = Find(module, "OpenThemeData", found.OpenThemeData) &&
                          Find(module, "DrawThemeBackground", found.DrawThemeBackground) &&
                          Find(module, "CloseThemeData", found.CloseThemeData) &&
                          Find(module, "DrawThemeText", found.DrawThemeText) &&
                          Find(module, "GetThemeBackgroundContentRect", found.GetThemeBackgroundContentRect);
    if (!complete) return false;
    api = found;
    owned.release();  // the api's now
    return true;
}

const UxThemeApi& LoadUxThemeApi() {
    static const UxThemeApi api = [] {
        // Set before the load is tried, so it reports the attempt and stays true when the library
        // is missing.
        g_lookedUp = true;
        UxThemeApi loaded;
        LoadUxThemeApiFrom("UXTHEME.DLL", loaded);
        return loaded;
    }();
    return api;
}

bool IsUxThemeApiLookedUp() { return g_lookedUp; }
