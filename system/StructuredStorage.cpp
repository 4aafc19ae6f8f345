// Structured storage.
#include "system/StructuredStorage.h"

#include <windows.h>

#include <objbase.h>
#include <propidl.h>

#include <cstdio>
#include <string>

#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "text/CodePages.h"

namespace {

constexpr ULONGLONG kMaxStreamSize = 16ull * 1024 * 1024;

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_ != nullptr) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** out() { return &p_; }
    void** outVoid() { return reinterpret_cast<void**>(&p_); }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

using StgOpenStorageExFn = HRESULT(WINAPI*)(const WCHAR*, DWORD, DWORD, DWORD, STGOPTIONS*,
                                            PSECURITY_DESCRIPTOR, REFIID, void**);

// From the system folder only, so that no other library of that name is used.
StgOpenStorageExFn FindStgOpenStorageEx() {
    char folder[MAX_PATH];
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    const std::string path = std::string(folder) + "\\ole32.dll";
    HMODULE ole = GetModuleHandleA(path.c_str());
    if (ole == nullptr) ole = LoadLibraryA(path.c_str());  // kept for the process
    if (ole == nullptr) return nullptr;
    return reinterpret_cast<StgOpenStorageExFn>(reinterpret_cast<void*>(GetProcAddress(ole, "StgOpenStorageEx")));
}

bool BeginsWithCompoundSignature(const char* path) {
    static const unsigned char kSignature[4] = {0xD0, 0xCF, 0x11, 0xE0};
    OwnedCFile f(fopen(path, "rb"));
    if (!f) return false;
    unsigned char head[4] = {};
    return fread(head, 1, 4, f.get()) == 4 && memcmp(head, kSignature, 4) == 0;
}

bool CopyStream(IStream* stream, const char* target) {
    OwnedCFile f(fopen(target, "wb"));
    if (!f) return false;
    bool ok = true;
    unsigned char block[1024];
    for (;;) {
        ULONG read = 0;
        const HRESULT hr = stream->Read(block, sizeof block, &read);
        if (FAILED(hr)) {
            ok = false;
            break;
        }
        if (read == 0) break;
        if (fwrite(block, 1, read, f.get()) != read) {
            ok = false;
            break;
        }
    }
    return f.close() && ok;
}

}  // namespace

bool SetFileSummaryProperty(const char* path, const char* title) {
    if (path == nullptr || *path == '\0' || title == nullptr) return false;
    StgOpenStorageExFn open = FindStgOpenStorageEx();
    if (open == nullptr) return false;
    // The ANSI code page, not byte by byte: a byte above 0x7F is not the
    // UTF-16 unit of the same value in most code pages.
    const std::wstring widePath = NarrowToWide(path, CP_ACP);
    const std::wstring wideTitle = NarrowToWide(title, CP_ACP);
    ComRef<IPropertySetStorage> sets;
    if (FAILED(open(widePath.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, STGFMT_FILE, 0, nullptr, nullptr,
                    IID_IPropertySetStorage, sets.outVoid())))
        return false;
    ComRef<IPropertyStorage> summary;
    if (FAILED(sets->Create(FMTID_SummaryInformation, nullptr, PROPSETFLAG_DEFAULT,
                            STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, summary.out())))
        return false;
    PROPSPEC prop = {};
    prop.ulKind = PRSPEC_PROPID;
    prop.propid = PIDSI_TITLE;
    PROPVARIANT value;
    PropVariantInit(&value);
    value.vt = VT_LPWSTR;
    value.pwszVal = const_cast<LPWSTR>(wideTitle.c_str());
    return SUCCEEDED(summary->WriteMultiple(1, &prop, &value, PID_FIRST_USABLE));
}

bool ExtractStorageStream(const char* path, char* outName, bool checkSignature) {
    if (outName == nullptr) return false;
    *outName = '\0';
    if (path == nullptr || *path == '\0') return false;
    if (checkSignature && !BeginsWithCompoundSignature(path)) return false;
    const std::wstring widePath = NarrowToWide(path, CP_THREAD_ACP);
    ComRef<IStorage> root, documents;
    ComRef<IStream> stream;
    if (FAILED(StgOpenStorage(widePath.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.out())))
        return false;
    if (FAILED(root->OpenStorage(L"MorvaneDocs", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 documents.out())))
        return false;
    if (FAILED(documents->OpenStream(L"Tesmar", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.out())))
        return false;
    STATSTG stat = {};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    if (stat.cbSize.QuadPart < 1 || stat.cbSize.QuadPart > kMaxStreamSize) return false;
    if (MakeTempFileName(outName, nullptr) == nullptr) {
        *outName = '\0';
        return false;
    }
    if (!CopyStream(stream.operator->(), outName)) {
        DeleteFileA(outName);
        *outName = '\0';
        return false;
    }
    return true;
}
