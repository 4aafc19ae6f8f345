// Binding, label texts and the theme rule of the settings-bound controls.
#include "controls/BoundControl.h"

#include "platform/AfxDialog.h"
#include "system/MessageCatalog.h"
#include "text/StrBasics.h"

void BoundKey::Bind(GIniFile* store, const char* key) {
    store_ = store;
    StrCopyN(key_, key ? key : "", sizeof key_);
}

bool SetCatalogText(HWND window, int messageNumber, bool strip) {
    if (window == nullptr || GetMessageCatalog() == nullptr) return false;
    char text[4096];
    StrCopyN(text, CatalogText(messageNumber), sizeof text);
    if (strip) StrRemoveChar(text, '&');
    SetWindowTextA(window, text);
    return true;
}

namespace {

bool InToolkitDialog(HWND control) {
    return dynamic_cast<WDialog*>(CWnd::FromHandlePermanent(::GetParent(control))) != nullptr;
}

}  // namespace

void ApplyControlTheme(CXTPComboBox& control) {
    if (control.m_hWnd && !InToolkitDialog(control.m_hWnd)) control.SetTheme(kXtpThemeFlat);
}

void ApplyControlTheme(CXTPEdit& control) {
    if (control.m_hWnd && !InToolkitDialog(control.m_hWnd)) control.SetTheme(kXtpThemeFlat);
}

void LabelFollows(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
    if (label == nullptr) return;
    if (message == WM_ENABLE) {
        EnableWindow(label, wParam != 0);
    } else if (message == WM_SHOWWINDOW && lParam == 0) {
        ShowWindow(label, wParam ? SW_SHOWNA : SW_HIDE);
    }
}
