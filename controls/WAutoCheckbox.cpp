// The settings-bound check box.
#include "controls/WAutoCheckbox.h"

#include "controls/help/ContextHelp.h"

void WAutoCheckbox::Load(GIniFile* store, const char* key, bool defaultValue) {
    binding_.Bind(store, key);
    SetCheck(store && store->GetBool(binding_.Key(), defaultValue) ? BST_CHECKED : BST_UNCHECKED);
}

void WAutoCheckbox::Save() {
    if (!binding_.IsBound()) return;
    binding_.Store()->SetBool(binding_.Key(), (GetCheck() & 3) != 0);
}

void WAutoCheckbox::SetLabelText(int messageNumber, bool strip) { SetCatalogText(m_hWnd, messageNumber, strip); }

LRESULT WAutoCheckbox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            if (backgroundColour_ == -1) break;
            RECT client;
            GetClientRect(&client);
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(backgroundColour_));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return TRUE;
        }
        case WM_TIMER: {
            POINT cursor{};
            GetCursorPos(&cursor);
            if (cursor.x == rememberedPoint_.x && cursor.y == rememberedPoint_.y) {
                HELPINFO info{};
                info.cbSize = sizeof info;
                info.iContextType = kHelpContextPopup;
                info.iCtrlId = GetDlgCtrlID();
                info.hItemHandle = m_hWnd;
                info.MousePos = cursor;
                ::SendMessageA(::GetParent(m_hWnd), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            }
            KillTimer(wParam);
            return 0;
        }
        default:
            break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
