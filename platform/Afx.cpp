// Thread objects, locking and extension-module bookkeeping of our stand-in.
#include "platform/Afx.h"

#include <process.h>

#include <atomic>
#include <mutex>

namespace {

thread_local CWinThread* t_currentThread = nullptr;

// Extension libraries registered in this module; guarded by g_libsLock.
std::mutex g_libsLock;
CDynLinkLibrary* g_firstLib = nullptr;

struct FindWindowState {
    HWND found = nullptr;
};

BOOL CALLBACK FindUnownedTopLevel(HWND wnd, LPARAM param) {
    auto* state = reinterpret_cast<FindWindowState*>(param);
    if (GetWindow(wnd, GW_OWNER) == nullptr && (GetWindowLongPtrA(wnd, GWL_STYLE) & WS_CHILD) == 0) {
        state->found = wnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

CSingleLock::CSingleLock(CSyncObject* object, bool initialLock) : object_(object) {
    if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

bool CSingleLock::Lock(DWORD timeoutMs) {
    if (locked_) return true;
    if (object_ == nullptr || object_->m_hObject == nullptr) return false;
    DWORD r = WaitForSingleObject(object_->m_hObject, timeoutMs);
    locked_ = (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED);
    return locked_;
}

bool CSingleLock::Unlock() {
    if (!locked_) return true;
    locked_ = false;
    HANDLE h = object_->m_hObject;
    // The host's object may be a mutex, a semaphore or an event used as a
    // lock; release it the way its kind wants.
    if (ReleaseMutex(h)) return true;
    if (ReleaseSemaphore(h, 1, nullptr)) return true;
    return SetEvent(h) != FALSE;
}

HWND CWinThread::GetMainWnd() {
    if (mainWnd_ != nullptr && !IsWindow(mainWnd_)) mainWnd_ = nullptr;
    if (mainWnd_ == nullptr && lookUpMainWnd_) {
        FindWindowState state;
        EnumThreadWindows(m_nThreadID, FindUnownedTopLevel, reinterpret_cast<LPARAM>(&state));
        return state.found;
    }
    return mainWnd_;
}

CWinThread* AfxGetThread() { return t_currentThread; }

HWND AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

CWinThread* AfxAttachCurrentThread() {
    if (t_currentThread == nullptr) {
        // Lives as long as the thread; never freed, like the framework's own.
        auto* thread = new CWinThread;
        thread->m_bAutoDelete = false;
        thread->m_nThreadID = GetCurrentThreadId();
        thread->lookUpMainWnd_ = true;
        t_currentThread = thread;
    }
    return t_currentThread;
}

namespace {

unsigned __stdcall RunThread(void* param) {
    auto* thread = static_cast<CWinThread*>(param);
    t_currentThread = thread;
    unsigned result = thread->proc_(thread->param_);
    t_currentThread = nullptr;
    if (thread->m_bAutoDelete) delete thread;
    return result;
}

}  // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC proc, void* param, int priority, unsigned stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES security) {
    auto* thread = new (std::nothrow) CWinThread;
    if (thread == nullptr) return nullptr;
    thread->proc_ = proc;
    thread->param_ = param;
    thread->mainWnd_ = AfxGetMainWnd();
    unsigned id = 0;
    // Created suspended so that the handle and id are stored before the
    // thread can run (and delete the object).
    uintptr_t h = _beginthreadex(security, stackSize, RunThread, thread,
                                 CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
    if (h == 0) {
        delete thread;
        return nullptr;
    }
    thread->handle_.reset(reinterpret_cast<HANDLE>(h));
    thread->m_hThread = thread->handle_.get();
    thread->m_nThreadID = id;
    SetThreadPriority(thread->m_hThread, priority);
    if ((createFlags & CREATE_SUSPENDED) == 0) ResumeThread(thread->m_hThread);
    return thread;
}

bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& module, HMODULE instance) {
    if (instance == nullptr) return false;
    module.hModule = instance;
    module.bInitialized = true;
    return true;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& module) {
    std::lock_guard<std::mutex> guard(g_libsLock);
    for (CDynLinkLibrary** p = &g_firstLib; *p != nullptr;) {
        if ((*p)->m_hModule == module.hModule) {
            CDynLinkLibrary* lib = *p;
            *p = lib->next;
            lib->next = nullptr;
            lib->m_hModule = nullptr;
        } else {
            p = &(*p)->next;
        }
    }
    module.bInitialized = false;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& module) : m_hModule(module.hModule) {
    std::lock_guard<std::mutex> guard(g_libsLock);
    next = g_firstLib;
    g_firstLib = this;
}

CDynLinkLibrary::~CDynLinkLibrary() {
    std::lock_guard<std::mutex> guard(g_libsLock);
    for (CDynLinkLibrary** p = &g_firstLib; *p != nullptr; p = &(*p)->next) {
        if (*p == this) {
            *p = next;
            break;
        }
    }
}

CDynLinkLibrary* AfxFirstDynLinkLibrary() {
    std::lock_guard<std::mutex> guard(g_libsLock);
    return g_firstLib;
}

HINSTANCE AfxGetInstanceHandle() {
    // Found from an address inside this module; no library is loaded.
    static HINSTANCE self = [] {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&AfxGetInstanceHandle), &module);
        return module;
    }();
    return self;
}

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
    HMODULE host = GetModuleHandleA(nullptr);
    if (host && FindResourceA(host, name, type)) return host;
    {
        std::lock_guard<std::mutex> guard(g_libsLock);
        for (CDynLinkLibrary* lib = g_firstLib; lib != nullptr; lib = lib->next) {
            if (lib->m_hModule && FindResourceA(lib->m_hModule, name, type)) return lib->m_hModule;
        }
    }
    HINSTANCE self = AfxGetInstanceHandle();
    if (self && FindResourceA(self, name, type)) return self;
    return nullptr;
}

namespace {

std::atomic<CWinApp*> g_app{nullptr};

}  // namespace

CWinApp::CWinApp() {
    CWinApp* none = nullptr;
    g_app.compare_exchange_strong(none, this);
}

CWinApp::~CWinApp() {
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

CWinApp* AfxGetApp() { return g_app.load(); }
