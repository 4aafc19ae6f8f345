// Our stand-in for the framework's dialog: modal dialogs with our own
// message loop, modeless (child) dialogs from templates, and the little data
// exchange between a dialog's controls and its members.
#pragma once

#include <windows.h>

#include "platform/AfxWnd.h"
#include "platform/CString.h"

class CDialog;

// One pass of data exchange: m_bSaveAndValidate is TRUE when the controls'
// values go into the members (UpdateData(TRUE)), FALSE the other way.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control id's window (remembered for DDV_ checks); Fail()s when
    // the dialog has none.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
    // Marks the exchange as failed and gives the last control the focus.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    bool m_bFailed = false;
};

// Subclasses the control id with control, once (nothing when control holds a
// window already); fails the exchange when the dialog has no such control.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Loading sets the control's text (only when it differs); saving reads it.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// After DDX_Text of an edit: loading sets the edit's limit to count
// characters; saving fails the exchange when value is longer (typing cannot
// get there; only a program can). No message box.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);

// A dialog from a template of this library's own module (never the host's:
// see AfxGetResourceHandle), or from a template in memory.
//
// The dialog's object is attached before WM_INITDIALOG (and every earlier
// message) and its WindowProc answers WM_INITDIALOG with OnInitDialog and
// the IDOK / IDCANCEL commands (buttons, Enter, Escape, the close box) with
// OnOK / OnCancel. Derived dialogs handle their own messages in WindowProc
// and pass the rest to CDialog::WindowProc.
class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // Modal: disables the owner (parent's top-level window, else the
    // thread's main window), creates the dialog, shows it and runs our own
    // loop (CWnd::RunModalLoop: PreTranslateMessage of the dialog and of
    // every window under it sees each queued message first), then enables
    // the owner again and destroys the dialog. Returns EndDialog's result,
    // -1 when the dialog could not be made or vanished.
    virtual INT_PTR DoModal();
    // A modal dialog from a template in memory (kept by the caller until
    // DoModal returns); the id-based template is then not used.
    BOOL InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent = nullptr);

    // Modeless, e.g. a child page inside a parent: the template must carry
    // its own styles (WS_CHILD, DS_CONTROL). False when it was not made.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent = nullptr);

    // Ends a modal dialog's loop with result; hides a modeless one
    // (::EndDialog).
    void EndDialog(int result);

    // Runs DoDataExchange; FALSE when a DDX/DDV step failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Default: UpdateData(FALSE), TRUE (the system focuses the first tab stop).
    virtual BOOL OnInitDialog();
    // Default: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    // Default: EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);

    // Keyboard messages for this dialog or its children go to the system's
    // dialog navigation (IsDialogMessage): Tab, arrows, Enter, Escape,
    // mnemonics. Pages that are dialogs themselves navigate inside the page.
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, FALSE); }
    void GotoDlgCtrl(CWnd* control) {
        if (control) ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
    }
    void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

    LPCSTR m_lpszTemplateName = nullptr;  // a MAKEINTRESOURCE id or a name
    UINT m_nIDHelp = 0;                   // the template id, for help
    CWnd* m_pParentWnd = nullptr;         // as given to the constructor or Create
    const DLGTEMPLATE* m_lpDialogTemplate = nullptr;

protected:
    // The template in this library's own module; null when it has none.
    const DLGTEMPLATE* FindTemplate(LPCSTR name) const;
    BOOL CreateFromTemplate(const DLGTEMPLATE* dialogTemplate, HWND parent);

private:
    bool modal_ = false;
};

// Marker base of the kit's own dialogs. The kit's controls leave their
// look alone inside one (the theme rule tests for it by a dynamic cast);
// nothing in this system derives from it but tests.
class WDialog : public CDialog {
public:
    using CDialog::CDialog;
};
