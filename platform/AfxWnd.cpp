// The window object of our framework stand-in: handle map, temporary
// wrappers, subclassing, creation, reflection and the modal loop.
#include "platform/AfxWnd.h"

#include <commctrl.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Afx.h"
#include "platform/AfxDc.h"
#include "platform/AfxGdi.h"

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam);

namespace {

// ---------------------------------------------------------------------------
// The permanent map, shared by all threads. Never destroyed: windows may
// still die while the process ends, after static destructors ran.

struct HandleMap {
    SRWLOCK lock = SRWLOCK_INIT;
    std::unordered_map<HWND, CWnd*> objects;
    // Windows whose object let go while our procedure could not be taken
    // out of the chain (someone subclassed after us): where to pass on.
    std::unordered_map<HWND, WNDPROC> orphans;
};

HandleMap& Map() {
    static HandleMap* map = new HandleMap;
    return *map;
}

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK& lock_;
};

// For look-ups, which every message of every window makes.
class SharedLock {
public:
    explicit SharedLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockShared(&lock_); }
    ~SharedLock() { ReleaseSRWLockShared(&lock_); }

private:
    SRWLOCK& lock_;
};

void AddOrphan(HWND wnd, WNDPROC super) {
    ExclusiveLock guard(Map().lock);
    Map().orphans[wnd] = super;
}

// The orphan's next procedure (null when wnd is none); forgotten when asked.
WNDPROC OrphanProc(HWND wnd, bool forget) {
    ExclusiveLock guard(Map().lock);
    auto it = Map().orphans.find(wnd);
    if (it == Map().orphans.end()) return nullptr;
    WNDPROC super = it->second;
    if (forget) Map().orphans.erase(it);
    return super;
}

// ---------------------------------------------------------------------------
// Per-thread state: the message being handled, the temporary wrappers, and
// the creation hook.

struct TempMarks {
    size_t wnds;
    size_t dcs;
};

struct ThreadState {
    MSG current{};
    std::vector<std::pair<HWND, std::unique_ptr<CWnd>>> tempWnds;
    std::vector<std::unique_ptr<CDC>> tempDcs;
    HHOOK hook = nullptr;
    int hookUsers = 0;
    CWnd* pending = nullptr;  // the object CreateEx is making a window for

    ThreadState() = default;
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
    // Wrappers made outside any message live until the thread ends.
    ~ThreadState() { Trim({0, 0}); }

    void Trim(TempMarks marks) {
        while (tempWnds.size() > marks.wnds) {
            tempWnds.back().second->m_hWnd = nullptr;  // a wrapper never destroys its window
            tempWnds.pop_back();
        }
        while (tempDcs.size() > marks.dcs) {
            tempDcs.back()->Detach();  // nor deletes its DC
            tempDcs.pop_back();
        }
    }
};

// Behind a plain pointer: a thread_local object with a destructor would
// pin a library that holds this layer after FreeLibrary (the runtime ties
// the destructor to the thread's exit), so its DllMain would never see the
// unload. A library ends its threads' states in DllMain (AfxTermThreadState).
thread_local ThreadState* t_statePointer = nullptr;

ThreadState& State() {
    if (t_statePointer == nullptr) t_statePointer = new ThreadState;
    return *t_statePointer;
}

TempMarks MarkTemps() { return {State().tempWnds.size(), State().tempDcs.size()}; }

void TrimTemps(TempMarks marks) { State().Trim(marks); }

// Installs the creation hook for the life of one CreateEx or dialog
// creation; the first window the thread creates meanwhile gets the object.
class CreationHook {
public:
    explicit CreationHook(CWnd* object) : saved_(State().pending) {
        ThreadState& state = State();
        state.pending = object;
        if (state.hookUsers++ == 0) state.hook = SetWindowsHookExA(WH_CBT, AfxCbtHook, nullptr, GetCurrentThreadId());
    }
    ~CreationHook() {
        ThreadState& state = State();
        state.pending = saved_;
        if (--state.hookUsers == 0 && state.hook) {
            UnhookWindowsHookEx(state.hook);
            state.hook = nullptr;
        }
    }
    bool Installed() const { return State().hook != nullptr; }
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;

private:
    CWnd* saved_;
};

// The control a parent's message is about, for reflection; null for none.
HWND ReflectionTarget(HWND parent, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            return reinterpret_cast<HWND>(lParam);  // null for menus and accelerators
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<const NMHDR*>(lParam);
            return header ? header->hwndFrom : nullptr;
        }
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
            return item && item->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(item->CtlID)) : nullptr;
        }
        default:
            return nullptr;
    }
}

bool Reflect(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND child = ReflectionTarget(parent, message, wParam, lParam);
    if (child == nullptr || child == parent) return false;
    CWnd* object = CWnd::FromHandlePermanent(child);
    if (object == nullptr) return false;
    LRESULT answer = 0;
    if (!object->OnChildNotify(message, wParam, lParam, &answer)) return false;
    *result = answer;
    return true;
}

BOOL ModifyLong(HWND wnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
    DWORD old = static_cast<DWORD>(GetWindowLongPtrA(wnd, index));
    DWORD next = (old & ~remove) | add;
    if (old == next) return FALSE;
    SetWindowLongPtrA(wnd, index, static_cast<LONG_PTR>(next));
    if (swpFlags != 0) {
        ::SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    }
    return TRUE;
}

}  // namespace

void AfxTermThreadState() {
    delete t_statePointer;
    t_statePointer = nullptr;
}

// ---------------------------------------------------------------------------
// The window procedure and the creation hook.

LRESULT CALLBACK AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = CWnd::FromHandlePermanent(wnd);
    if (object == nullptr) {
        WNDPROC super = OrphanProc(wnd, message == WM_NCDESTROY);
        return super ? CallWindowProcA(super, wnd, message, wParam, lParam)
                     : DefWindowProcA(wnd, message, wParam, lParam);
    }
    ThreadState& state = State();
    MSG saved = state.current;
    state.current = MSG{wnd, message, wParam, lParam, 0, {0, 0}};
    TempMarks marks = MarkTemps();
    LRESULT result = 0;
    if (!Reflect(wnd, message, wParam, lParam, &result)) result = object->WindowProc(message, wParam, lParam);
    // The object may be gone by now for any message but this one, whose
    // handling must not delete it (PostNcDestroy is the place for that).
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(wnd) == object) object->DetachAfterDestroy();
    state.current = saved;
    TrimTemps(marks);
    return result;
}

LRESULT CALLBACK AfxCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    ThreadState& state = State();
    if (code == HCBT_CREATEWND && state.pending != nullptr) {
        CWnd* object = state.pending;
        state.pending = nullptr;
        if (object->Attach(reinterpret_cast<HWND>(wParam))) object->HookInstalledProc();
    }
    return CallNextHookEx(state.hook, code, wParam, lParam);
}

void CWnd::HookInstalledProc() {
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old == &AfxWndProc) old = OrphanProc(m_hWnd, true);  // we were in the chain already
    m_pfnSuper = old ? old : &::DefWindowProcA;
}

void CWnd::DetachAfterDestroy() {
    HWND wnd = m_hWnd;
    if (m_pfnSuper &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(wnd, GWLP_WNDPROC)) == &AfxWndProc) {
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    {
        ExclusiveLock guard(Map().lock);
        Map().objects.erase(wnd);
    }
    m_hWnd = nullptr;
    PostNcDestroy();
}

// ---------------------------------------------------------------------------
// Map, attach and subclassing.

CWnd::~CWnd() {
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        DestroyWindow();
        if (m_hWnd != nullptr) UnsubclassWindow();  // could not destroy (another thread's window)
    }
}

CWnd* CWnd::FromHandlePermanent(HWND wnd) {
    if (wnd == nullptr) return nullptr;
    SharedLock guard(Map().lock);
    auto it = Map().objects.find(wnd);
    return it == Map().objects.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND wnd) {
    if (wnd == nullptr) return nullptr;
    if (CWnd* object = FromHandlePermanent(wnd)) return object;
    auto& temps = State().tempWnds;
    for (auto& temp : temps) {
        if (temp.first == wnd) return temp.second.get();
    }
    auto wrapper = std::make_unique<CWnd>();
    wrapper->m_hWnd = wnd;
    temps.emplace_back(wnd, std::move(wrapper));
    return temps.back().second.get();
}

BOOL CWnd::Attach(HWND wnd) {
    if (wnd == nullptr || m_hWnd != nullptr) return FALSE;
    ExclusiveLock guard(Map().lock);
    if (!Map().objects.emplace(wnd, this).second) return FALSE;
    m_hWnd = wnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND wnd = m_hWnd;
    if (wnd == nullptr) return nullptr;
    if (m_pfnSuper) {
        // Our procedure stays in the chain: it passes messages on from now.
        AddOrphan(wnd, m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    {
        ExclusiveLock guard(Map().lock);
        auto it = Map().objects.find(wnd);
        if (it != Map().objects.end() && it->second == this) Map().objects.erase(it);
    }
    m_hWnd = nullptr;
    return wnd;
}

BOOL CWnd::SubclassWindow(HWND wnd) {
    if (wnd == nullptr || !::IsWindow(wnd) || !Attach(wnd)) return FALSE;
    HookInstalledProc();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr) return FALSE;
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) return nullptr;
    if (m_pfnSuper &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc) {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

size_t AfxPermanentWindowCount() {
    SharedLock guard(Map().lock);
    return Map().objects.size();
}

// ---------------------------------------------------------------------------
// Creation and destruction.

void AfxInitCommonControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)done;
}

BOOL AfxRegisterClass(WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr) return FALSE;
    if (windowClass->hInstance == nullptr) windowClass->hInstance = AfxGetInstanceHandle();
    WNDCLASSA existing{};
    if (GetClassInfoA(windowClass->hInstance, windowClass->lpszClassName, &existing)) return TRUE;
    windowClass->lpfnWndProc = &::DefWindowProcA;
    return RegisterClassA(windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param) {
    if (m_hWnd != nullptr) return FALSE;
    AfxInitCommonControls();
    HWND wnd = nullptr;
    {
        CreationHook hook(this);
        if (!hook.Installed()) return FALSE;
        wnd = CreateWindowExA(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId,
                              AfxGetInstanceHandle(), param);
    }
    if (wnd == nullptr) return FALSE;
    if (m_hWnd == nullptr) return SubclassWindow(wnd);  // not seen by the hook: late, but ours
    return m_hWnd == wnd;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

namespace {

// Dialogs need a dialog procedure; ours leaves everything to DefDlgProc,
// since the object's WindowProc sees every message first.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

HWND AfxCreateDialogIndirect(CWnd* object, const DLGTEMPLATE* dialogTemplate, HWND parent, HINSTANCE instance) {
    if (object == nullptr || object->m_hWnd != nullptr || dialogTemplate == nullptr) return nullptr;
    AfxInitCommonControls();
    HWND wnd = nullptr;
    {
        CreationHook hook(object);
        if (!hook.Installed()) return nullptr;
        wnd = CreateDialogIndirectParamA(instance, dialogTemplate, parent, &AfxDlgProc, 0);
    }
    if (wnd == nullptr) return nullptr;
    if (object->m_hWnd == nullptr && !object->SubclassWindow(wnd)) return nullptr;
    return wnd;
}

BOOL CWnd::DestroyWindow() {
    HWND wnd = m_hWnd;
    if (wnd == nullptr) return FALSE;
    // With our procedure in place, WM_NCDESTROY detaches the object (and
    // PostNcDestroy may delete it): this must not be touched after.
    bool detachedByProc = m_pfnSuper != nullptr;
    BOOL ok = ::DestroyWindow(wnd);
    if (!detachedByProc && m_hWnd == wnd) Detach();
    return ok;
}

// ---------------------------------------------------------------------------
// Virtual hooks and the current message.

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& msg = State().current;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

const MSG* CWnd::GetCurrentMessage() { return &State().current; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND wnd = msg->hwnd; wnd != nullptr; wnd = ::GetParent(wnd)) {
        CWnd* object = FromHandlePermanent(wnd);
        if (object && object->PreTranslateMessage(msg)) return TRUE;
        if (wnd == stop) break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Modal loop.

int CWnd::RunModalLoop() {
    inModalLoop_ = true;
    TempMarks marks = MarkTemps();
    while (!modalEnded_ && m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the caller's loop ends too
            break;
        }
        if (!WalkPreTranslateTree(m_hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        TrimTemps(marks);
    }
    inModalLoop_ = false;
    int result = modalEnded_ ? modalResult_ : -1;
    ResetModalState();
    return result;
}

void CWnd::EndModalLoop(int result) {
    modalResult_ = result;
    modalEnded_ = true;
    if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes GetMessage
}

// ---------------------------------------------------------------------------
// Relatives, state and geometry.

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::ChildWindowFromPoint(POINT p, UINT flags) const {
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, p, flags));
}
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }

int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id)));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

void CWnd::GetWindowText(CString& text) const {
    int length = ::GetWindowTextLengthA(m_hWnd);
    int got = ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer(got);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (item == nullptr) return 0;
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) { SetFont(font ? static_cast<HFONT>(*font) : nullptr, redraw); }

void CWnd::SetFont(HFONT font, BOOL redraw) {
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }

void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }

void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2); }

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    // HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST may come cast to
    // a CWnd*: they are the values 0, 1, -1 and -2.
    auto value = reinterpret_cast<intptr_t>(after);
    HWND insertAfter = value >= -2 && value <= 1 ? reinterpret_cast<HWND>(value) : after->m_hWnd;
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

CDC* CWnd::GetDC() {
    auto dc = std::make_unique<CDC>();
    if (!dc->Attach(::GetDC(m_hWnd))) return nullptr;
    return dc.release();
}

CDC* CWnd::GetWindowDC() {
    auto dc = std::make_unique<CDC>();
    if (!dc->Attach(::GetWindowDC(m_hWnd))) return nullptr;
    return dc.release();
}

int CWnd::ReleaseDC(CDC* dc) {
    if (dc == nullptr) return 0;
    int released = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return released;
}

// ---------------------------------------------------------------------------
// Temporary DC objects.

CDC* CDC::FromHandle(HDC dc) {
    if (dc == nullptr) return nullptr;
    auto& temps = State().tempDcs;
    for (auto& temp : temps) {
        if (temp->m_hDC == dc) return temp.get();
    }
    auto wrapper = std::make_unique<CDC>();
    wrapper->Attach(dc);
    temps.push_back(std::move(wrapper));
    return temps.back().get();
}
