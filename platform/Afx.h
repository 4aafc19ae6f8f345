// Our own small stand-in for the parts of the application framework that the
// plug-in relies on: extension-module start-up, thread objects with a main
// window, and locking the host's synchronisation object.
#pragma once

#include <windows.h>

#include "system/Owned.h"

// Layout of a host synchronisation object as it sits in the run record: a
// vtable pointer followed by its Win32 handle. We never call through the
// vtable (it belongs to the host); we lock through the handle.
struct CSyncObject {
    void* vtable;
    HANDLE m_hObject;
};
static_assert(sizeof(CSyncObject) == 16);

// Locks a CSyncObject through its handle for the lifetime of the lock.
class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, bool initialLock = false);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // Waits for the object; INFINITE waits for good. True when held.
    bool Lock(DWORD timeoutMs = INFINITE);
    bool Unlock();
    bool IsLocked() const { return locked_; }

private:
    CSyncObject* object_;
    bool locked_ = false;
};

// A thread as the framework sees it: its handle, id and main window.
class CWinThread {
public:
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    bool m_bAutoDelete = true;

    // The thread's main window: set explicitly, else (for the thread that
    // initialised the plug-in) its first top-level window without an owner.
    HWND GetMainWnd();
    void SetMainWnd(HWND wnd) { mainWnd_ = wnd; }

    // Set by AfxBeginThread / AfxAttachCurrentThread only.
    HWND mainWnd_ = nullptr;
    bool lookUpMainWnd_ = false;
    unsigned (*proc_)(void*) = nullptr;
    void* param_ = nullptr;
    OwnedHandle handle_;  // m_hThread is its copy; closed with the object
};

using AFX_THREADPROC = unsigned (*)(void*);

// Starts a thread that inherits the caller's main window; the object deletes
// itself when the thread ends. Null when the thread could not be created.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param,
                           int priority = THREAD_PRIORITY_NORMAL, unsigned stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);

// The calling thread's object: one started by AfxBeginThread or attached with
// AfxAttachCurrentThread; null for any other thread.
CWinThread* AfxGetThread();

// Gives the calling thread a thread object (kept for the thread's life) whose
// main window is looked up among the thread's own windows. Idempotent.
CWinThread* AfxAttachCurrentThread();

// The calling thread's main window, or null (no thread object, no window).
HWND AfxGetMainWnd();

// Extension-module bookkeeping of a library loaded into a host.
struct AFX_EXTENSION_MODULE {
    bool bInitialized = false;
    HMODULE hModule = nullptr;
};

bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module);

// Registers a module in the process's list of extension libraries, so that
// resources are found in it too.
class CDynLinkLibrary {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& module);
    ~CDynLinkLibrary();
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

    HMODULE m_hModule;
    CDynLinkLibrary* next = nullptr;
};

// The registered libraries, newest first (for resource look-ups).
CDynLinkLibrary* AfxFirstDynLinkLibrary();

// The module that holds this code: the library when it is built as one, the
// program when the code is linked into a program. Its own dialog templates,
// bitmaps and icons are always loaded from here, so that a resource of the
// host with the same id never replaces one of ours.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// The resource chain for resources that belong to the host: the host
// program first, then the registered extension libraries (newest first),
// then this module. The first module that holds the resource, or null.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);

// The application object as the framework's code sees it: the target of
// the help fallback (the topic text's address as data, a help command). The
// host's own object lies beyond this library (another compiler's object), so
// it is never reached from here; a program built with this layer may make
// one. The first object made registers itself until it is destroyed.
class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Help for data with command. The base does nothing.
    virtual void WinHelp(DWORD_PTR data, UINT command);
};

// The registered application object, or null (as in a plug-in library).
CWinApp* AfxGetApp();
