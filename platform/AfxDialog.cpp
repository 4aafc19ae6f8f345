// Dialogs and data exchange of our framework stand-in.
#include "platform/AfxDialog.h"

#include "platform/Afx.h"

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (control == nullptr) {
        Fail();
        return nullptr;
    }
    m_hWndLastControl = control;
    return control;
}

void CDataExchange::Fail() {
    m_bFailed = true;
    if (m_bSaveAndValidate && m_hWndLastControl) ::SetFocus(m_hWndLastControl);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd != nullptr) return;
    HWND wnd = dx->PrepareCtrl(id);
    if (wnd && !control.SubclassWindow(wnd)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND wnd = dx->PrepareEditCtrl(id);
    if (wnd == nullptr) return;
    CWnd* control = CWnd::FromHandle(wnd);
    CString current;
    control->GetWindowText(current);
    if (dx->m_bSaveAndValidate) {
        value = current;
    } else if (!(current == value)) {
        control->SetWindowText(value);
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
    if (dx->m_hWndLastControl == nullptr) return;
    if (!dx->m_bSaveAndValidate) {
        ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    } else if (value.GetLength() > count) {
        dx->Fail();
    }
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

const DLGTEMPLATE* CDialog::FindTemplate(LPCSTR name) const {
    if (name == nullptr) return nullptr;
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = FindResourceA(module, name, reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    return loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
}

BOOL CDialog::CreateFromTemplate(const DLGTEMPLATE* dialogTemplate, HWND parent) {
    return AfxCreateDialogIndirect(this, dialogTemplate, parent, AfxGetResourceHandle()) != nullptr;
}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
    if (dialogTemplate == nullptr) return FALSE;
    m_lpDialogTemplate = dialogTemplate;
    if (parent) m_pParentWnd = parent;
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr) return -1;
    const DLGTEMPLATE* dialogTemplate = m_lpDialogTemplate ? m_lpDialogTemplate : FindTemplate(m_lpszTemplateName);
    if (dialogTemplate == nullptr) return -1;

    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : AfxGetMainWnd();
    if (owner) {
        if (HWND top = ::GetAncestor(owner, GA_ROOT)) owner = top;
    }
    bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner) ::EnableWindow(owner, FALSE);

    modal_ = true;
    ResetModalState();
    INT_PTR result = -1;
    if (CreateFromTemplate(dialogTemplate, owner)) {
        if (!ModalEndRequested() && !IsWindowVisible()) ShowWindow(SW_SHOWNORMAL);
        result = RunModalLoop();
    }

    // Hide first and give the owner back its input before the dialog dies,
    // so that activation returns to the owner and not to another program.
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
        DestroyWindow();
    }
    modal_ = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDHelp = templateId;
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
    m_lpszTemplateName = templateName;
    return CreateIndirect(FindTemplate(templateName), parent);
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent) {
    if (dialogTemplate == nullptr || m_hWnd != nullptr) return FALSE;
    if (parent) m_pParentWnd = parent;
    modal_ = false;
    return CreateFromTemplate(dialogTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

void CDialog::EndDialog(int result) {
    if (modal_) {
        EndModalLoop(result);
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (m_hWnd == nullptr) return FALSE;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || m_hWnd == nullptr) return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
    return ::IsDialogMessageA(m_hWnd, msg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_COMMAND:
            // Buttons, Enter, Escape and the close box all come as BN_CLICKED.
            if (HIWORD(wParam) == BN_CLICKED) {
                if (LOWORD(wParam) == IDOK) {
                    OnOK();
                    return 0;
                }
                if (LOWORD(wParam) == IDCANCEL) {
                    OnCancel();
                    return 0;
                }
            }
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
