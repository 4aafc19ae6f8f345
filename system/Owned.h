// One owner for whatever the system hands out and wants back: file and
// kernel handles, find handles, registry keys, loaded modules, mapped views,
// C streams, GDI objects and global memory blocks.
//
// Owned<Traits> holds one handle and gives it back in its destructor. Traits
// says what a handle is and how it is given back:
//
//   struct Traits {
//       using Handle = ...;            // HANDLE, HKEY, FILE*, ...
//       static Handle None();          // the API's own "nothing here" value
//       static bool Close(Handle h);   // true when the system took it back
//   };
//
// None is that API's own value (INVALID_HANDLE_VALUE for CreateFile and
// FindFirstFile, null for events, keys and modules), so a handle is never
// tested against the wrong one. Close is only called on a handle that is not
// None. A type of its own may route Close through a seam (the serial port's
// handles close through the comm functions so a simulated port sees it).
//
// Not copyable; moving hands the handle over and leaves None behind.
#pragma once

#include <windows.h>

#include <cstdio>
#include <utility>

template <typename Traits>
class Owned {
public:
    using Handle = typename Traits::Handle;

    Owned() noexcept : h_(Traits::None()) {}
    explicit Owned(Handle h) noexcept : h_(h) {}
    ~Owned() { reset(); }

    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : h_(other.release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    Handle get() const noexcept { return h_; }
    bool valid() const noexcept { return h_ != Traits::None(); }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the handle up without closing it; the caller owns it now.
    Handle release() noexcept {
        Handle h = h_;
        h_ = Traits::None();
        return h;
    }
    // Closes what is held (if anything) and holds h instead.
    void reset(Handle h = Traits::None()) noexcept {
        if (h_ != Traits::None()) Traits::Close(h_);
        h_ = h;
    }
    // Closes what is held now and says whether the system took it back; true
    // when nothing was held. Afterwards None is held either way.
    bool close() noexcept {
        Handle h = release();
        return h == Traits::None() || Traits::Close(h);
    }
    // For a call that hands its handle out through a pointer: closes what is
    // held and returns where the new one goes.
    Handle* receive() noexcept {
        reset();
        return &h_;
    }

private:
    Handle h_;
};

// ---- The kinds in use --------------------------------------------------------

// CreateFile's handles (files, pipes, ports) and tool-help snapshots: none is
// INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) noexcept { return ::CloseHandle(h) != FALSE; }
};
// Events, mutexes, threads, processes, mappings: none is null.
struct KernelHandleTraits : FileHandleTraits {
    static Handle None() noexcept { return nullptr; }
};
// FindFirstFile's handles: none is INVALID_HANDLE_VALUE, closed by FindClose.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) noexcept { return ::FindClose(h) != FALSE; }
};
// Opened registry keys (never the predefined roots): none is null.
struct RegKeyTraits {
    using Handle = HKEY;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::RegCloseKey(h) == ERROR_SUCCESS; }
};
// LoadLibrary's modules: none is null.
struct ModuleTraits {
    using Handle = HMODULE;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::FreeLibrary(h) != FALSE; }
};
// Views from MapViewOfFile: none is null, given back by UnmapViewOfFile.
struct ViewTraits {
    using Handle = void*;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::UnmapViewOfFile(h) != FALSE; }
};
// LocalAlloc's blocks (also those the system allocates for the caller, as
// FormatMessage does): none is null, given back by LocalFree.
struct LocalMemTraits {
    using Handle = HLOCAL;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::LocalFree(h) == nullptr; }
};
// C streams from fopen: none is null; fclose also writes what is buffered,
// so its result says whether the file is whole.
struct CFileTraits {
    using Handle = FILE*;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return std::fclose(h) == 0; }
};

// GDI objects made by the caller (pens, brushes, fonts, bitmaps, regions),
// never stock objects and never one still selected into a DC: none is null.
struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::DeleteObject(h) != FALSE; }
};
// GlobalAlloc's blocks until someone (the clipboard) takes them: none is null.
struct GlobalBlockTraits {
    using Handle = HGLOBAL;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::GlobalFree(h) == nullptr; }
};

using OwnedFile = Owned<FileHandleTraits>;
using OwnedHandle = Owned<KernelHandleTraits>;
using OwnedFind = Owned<FindHandleTraits>;
using OwnedKey = Owned<RegKeyTraits>;
using OwnedModule = Owned<ModuleTraits>;
using OwnedView = Owned<ViewTraits>;
using OwnedCFile = Owned<CFileTraits>;
using OwnedLocal = Owned<LocalMemTraits>;
using OwnedGdiObject = Owned<GdiObjectTraits>;
using OwnedGlobal = Owned<GlobalBlockTraits>;
