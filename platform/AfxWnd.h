// Our stand-in for the framework's window object: CWnd ties one C++ object to
// one window handle and routes the window's messages to a virtual handler.
//
// How it works:
// - A process-wide permanent map holds handle -> object for every attached
//   object (Attach, SubclassWindow, CreateEx, dialogs). FromHandlePermanent
//   looks there only; FromHandle returns the permanent object or a temporary
//   wrapper (see below).
// - A subclassed window's procedure is ours: each message goes to the
//   object's virtual WindowProc; what it does not handle goes to Default /
//   DefWindowProc, which call the procedure the window had before. One
//   virtual handler per class: override WindowProc, handle what the class
//   answers, and pass the rest to the base class's WindowProc.
// - CreateEx attaches and subclasses the new window before it gets any
//   message (WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE), for every window
//   class, through a thread hook that lives only during the call.
// - Reflection: before a parent's WindowProc sees WM_COMMAND from a control,
//   WM_NOTIFY, WM_DRAWITEM or WM_MEASUREITEM of a control, the control's own
//   object (when it has a permanent one) gets OnChildNotify; when that
//   returns TRUE, its result is the message's result and the parent never
//   sees the message. Both parent and child must be subclassed objects.
// - When a subclassed window dies (WM_NCDESTROY), its object is taken out of
//   the map, the old procedure is put back, m_hWnd becomes null and
//   PostNcDestroy runs (the place for "delete this").
// - Temporary wrappers (FromHandle of a window without an object, GetParent,
//   GetDlgItem, ...) are owned by the calling thread, one per handle, and
//   freed when the message during which they were made has been handled (or
//   by the modal loop between messages); those made outside any message live
//   until the thread ends. Use them at once; never keep one. A wrapper never
//   destroys its window.
//
// Nothing here loads a library or creates a window by itself: creating
// windows (and the first InitCommonControlsEx that goes with it) happens only
// when a caller asks, never from static initialisation or DllMain.
#pragma once

#include <windows.h>

#include "platform/AfxObject.h"
#include "platform/AfxTypes.h"
#include "platform/CString.h"

// A function-like macro of the system headers that would eat the member.
#undef GetNextWindow

class CDC;
class CFont;

class CWnd : public CObject {
public:
    CWnd() = default;
    // Destroys a window that is still attached to this object (Detach first
    // to keep it).
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // --- Handle map -------------------------------------------------------
    // The permanent object of wnd, else a temporary wrapper; null for null.
    static CWnd* FromHandle(HWND wnd);
    // The permanent object of wnd, or null.
    static CWnd* FromHandlePermanent(HWND wnd);
    // Maps wnd to this object without taking its messages. False when wnd
    // is null, this object holds a window, or wnd has an object already.
    BOOL Attach(HWND wnd);
    // Takes the handle out of the map (the window lives on); the handle.
    HWND Detach();
    // Attach, PreSubclassWindow, then our window procedure in front of the
    // window's own. False (nothing changed) on the same conditions as Attach.
    BOOL SubclassWindow(HWND wnd);
    // SubclassWindow of the control id of parent; false when there is none.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Puts the old procedure back (when nobody subclassed the window after
    // us) and detaches; the handle.
    HWND UnsubclassWindow();

    // --- Creation and destruction -----------------------------------------
    // CreateWindowExA with this object attached and subclassed before the
    // first message. False when the window could not be made (this object
    // is then left unattached).
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    // A child window (WS_CHILD is added) with a control id.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id);
    // Destroys the window; the object is detached either way.
    virtual BOOL DestroyWindow();

    // --- Virtual hooks -----------------------------------------------------
    // Every message of a subclassed window. The base passes it to
    // DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's previous procedure (DefWindowProcA when there was none).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed to DefWindowProc.
    LRESULT Default();
    // Messages taken from the queue by our modal loop, before they are
    // translated and dispatched, for this window and every window under it;
    // TRUE consumes the message. The base returns FALSE.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // A reflected notification from this control's parent (see above). Set
    // *result and return TRUE to answer it; FALSE lets the parent have it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called after the handle is attached and before our procedure is
    // installed (SubclassWindow) or the first message arrives (CreateEx).
    virtual void PreSubclassWindow();
    // Called after the window is gone and the object detached. The base does
    // nothing; objects made with new that should die with their window
    // delete themselves here.
    virtual void PostNcDestroy();

    // The calling thread's message being handled by one of our windows, or
    // a message with a null window outside any.
    static const MSG* GetCurrentMessage();
    // Offers msg to PreTranslateMessage of each permanent object from
    // msg->hwnd up through its parents (owners for pop-ups) to stop
    // (inclusive); TRUE as soon as one consumes it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    // --- Relatives (temporary or permanent objects, null for none) --------
    CWnd* GetParent() const;
    CWnd* GetWindow(UINT command) const;
    CWnd* GetNextWindow(UINT command = GW_HWNDNEXT) const { return GetWindow(command); }
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* wnd) const { *wnd = ::GetDlgItem(m_hWnd, id); }
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
    CWnd* ChildWindowFromPoint(POINT p, UINT flags = CWP_ALL) const;
    static CWnd* GetFocus();
    static CWnd* GetCapture();
    static CWnd* GetActiveWindow();
    static CWnd* GetDesktopWindow();
    static CWnd* WindowFromPoint(POINT p);
    CWnd* SetFocus();
    CWnd* SetCapture();
    CWnd* SetActiveWindow();
    CWnd* SetParent(CWnd* parent);

    // --- State and text ----------------------------------------------------
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id);
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    // Removes, then adds style bits; with swpFlags, SetWindowPos applies
    // them (e.g. SWP_FRAMECHANGED). False when nothing changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    int GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    int GetDlgItemText(int id, LPSTR buffer, int size) const { return ::GetDlgItemTextA(m_hWnd, id, buffer, size); }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
    }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    // The font the window draws with (WM_GETFONT); not owned by the caller.
    HFONT GetFont() const;

    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
    void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
        return ::RedrawWindow(m_hWnd, rect, region, flags);
    }
    void SetRedraw(BOOL redraw = TRUE) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }

    // --- Geometry ----------------------------------------------------------
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT r) const;
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT r) const;
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
        ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
    }
    void MapWindowPoints(CWnd* to, LPRECT r) const { MapWindowPoints(to, reinterpret_cast<LPPOINT>(r), 2); }
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    // after may be a CWnd* or one of the HWND_* values cast to one.
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
    // The system owns region after a successful call (Detach it from its CRgn).
    int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }

    // --- Messages, timers, DCs ---------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapseMs, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    // The client-area DC as an object that the caller must hand back to
    // ReleaseDC (which frees it); null on failure.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK) {
        return ::MessageBoxA(m_hWnd, text, caption, type);
    }

    // --- Modal loop ---------------------------------------------------------
    // Our own message loop for this window (a modal dialog's): each message
    // from the thread's queue is offered to WalkPreTranslateTree up to this
    // window, then translated and dispatched. Runs until EndModalLoop (also
    // one called before the loop started, e.g. during WM_INITDIALOG), until
    // the window is gone (-1) or until WM_QUIT, which is posted again for the
    // caller's loop. Returns EndModalLoop's result.
    int RunModalLoop();
    void EndModalLoop(int result);
    // True from the start of a RunModalLoop until EndModalLoop.
    BOOL ContinueModal() const { return inModalLoop_ && !modalEnded_; }

protected:
    WNDPROC m_pfnSuper = nullptr;  // the procedure in front of which ours sits
    void ResetModalState() { modalEnded_ = false; modalResult_ = -1; }
    bool ModalEndRequested() const { return modalEnded_; }

private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCbtHook(int, WPARAM, LPARAM);
    void HookInstalledProc();
    void DetachAfterDestroy();
    bool inModalLoop_ = false;
    bool modalEnded_ = false;
    int modalResult_ = -1;
};

// The window procedure of every subclassed window.
LRESULT CALLBACK AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the common control classes (up-down, tree view, tool tips, ...)
// available; called by CreateEx and the dialogs before they make windows.
// Idempotent; never call it from DllMain.
void AfxInitCommonControls();

// Registers a window class with DefWindowProcA as its procedure and this
// module as its instance (the objects' own procedure comes by subclassing,
// so a class outlives nothing of ours). TRUE when it is registered now or
// already was; with no hInstance in the record, ours is used.
BOOL AfxRegisterClass(WNDCLASSA* windowClass);

// Creates a dialog from a template (CreateDialogIndirectParamA with
// instance for the resources the template names) with object attached and
// subclassed before its first message. The dialog's window, or null.
HWND AfxCreateDialogIndirect(CWnd* object, const DLGTEMPLATE* dialogTemplate, HWND parent, HINSTANCE instance);

// The number of objects in the permanent map (for tests of the layer).
size_t AfxPermanentWindowCount();

// Frees the calling thread's window-layer state (its temporary wrappers and
// creation hook). A library calls it from DllMain for each thread that
// ends and for the unloading one; the state is made again on next use.
void AfxTermThreadState();
