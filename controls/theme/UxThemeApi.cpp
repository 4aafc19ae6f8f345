// The visual-styles functions, looked up on first use.
#include "controls/theme/UxThemeApi.h"

#include <atomic>

#include "system/Owned.h"

namespace {

std::atomic<bool> g_lookedUp{false};

template <typename Fn>
bool Find(HMODULE library, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return fn != nullptr;
}

}  // namespace

bool LoadUxThemeApiFrom(const char* library, UxThemeApi& api) {
    api = UxThemeApi();
    // Freed again unless all five are there.
    OwnedModule module(library != nullptr ? LoadLibraryA(library) : nullptr);
    if (!module) return false;
    UxThemeApi found;
    const HMODULE m = module.get();
    const bool complete = Find(m, "OpenThemeData", found.OpenThemeData) &&
                          Find(m, "DrawThemeBackground", found.DrawThemeBackground) &&
                          Find(m, "CloseThemeData", found.CloseThemeData) &&
                          Find(m, "DrawThemeText", found.DrawThemeText) &&
                          Find(m, "GetThemeBackgroundContentRect", found.GetThemeBackgroundContentRect);
    if (!complete) return false;
    found.library = module.release();
    api = found;
    return true;
}

const UxThemeApi& LoadUxThemeApi() {
    static const UxThemeApi api = [] {
        g_lookedUp = true;
        UxThemeApi loaded;
        LoadUxThemeApiFrom("UXTHEME.DLL", loaded);
        return loaded;
    }();
    return api;
}

bool IsUxThemeApiLookedUp() { return g_lookedUp; }
