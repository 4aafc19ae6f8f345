// Gallery: the settings-bound controls on the theme's background (a
// labelled combo box, edit, check box and spin, and a disabled combo whose
// label is greyed with it), the page caption, and the logo recoloured to
// the button face and to a blue tint. Usage: GalleryBoundControls <output folder>.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "GalleryBoundControlsIds.h"
#include "GalleryShot.h"
#include "config/GIniFile.h"
#include "controls/WAutoCheckbox.h"
#include "controls/WComboBox.h"
#include "controls/WEdit.h"
#include "controls/WGradientStatic.h"
#include "controls/WLogoPainter.h"
#include "controls/WSpinValue.h"
#include "controls/theme/GThemeColors.h"
#include "platform/AfxDc.h"

namespace {

// A page that paints the theme's background around its controls.
class ThemedPage : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND:
                GetModuleTheme().PaintDialogBackground(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), this, 0);
                return 1;
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
                return reinterpret_cast<LRESULT>(
                    GetModuleTheme().GetBackgroundBrush(CDC::FromHandle(reinterpret_cast<HDC>(wParam))));
            default:
                return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

class TintedLogo : public WLogoPainter {
public:
    void Tint(COLORREF colour) { colour_ = colour; }
};

HWND Plain(CWnd& parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0) {
    HWND wnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return wnd;
}

void Font(CWnd& control) {
    control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

bool Render(const char* folder) {
    char path[MAX_PATH];
    GetTempPathA(sizeof path, path);
    strcat(path, "gallery-bound.ini");
    DeleteFileA(path);
    GIniFile store(path);
    store.SetSection("Port");
    store.SetValue("Port", "Baud", "19200");
    store.SetValue("Port", "Folder", "C:\\Programs, D:\\Backup,, E:\\");
    store.SetValue("Port", "Xon", "Yes");
    store.SetValue("Port", "Timeout", "30");
    store.SetValue("Port", "Parity", "1");

    WNDCLASSA wc = {};
    wc.lpszClassName = "DvtGalleryBound";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    if (!AfxRegisterClass(&wc)) return false;
    ThemedPage page;
    if (!page.CreateEx(WS_EX_TOPMOST, "DvtGalleryBound", "", WS_POPUP, 0, 0, 420, 300, nullptr, nullptr)) return false;

    WGradientStatic caption;
    caption.Create("", WS_VISIBLE, CRect(0, 0, 420, 28), &page);
    caption.SetText("Serial port");

    Plain(page, "Static", "Baud rate", 0, 16, 44, 90, 16);
    WComboBox baud;
    baud.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(110, 40, 230, 160), &page, 100);
    Font(baud);
    for (const char* item : {"4800", "9600", "19200", "38400"}) baud.AddItem(item);
    baud.LoadText(&store, "Baud", "9600");

    Plain(page, "Static", "Folders", 0, 16, 76, 90, 16);
    WEdit folders;
    folders.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(110, 72, 290, 94),
                     &page, 101);
    Font(folders);
    folders.SetListMode(true);
    folders.Load(&store, "Folder", "", 255, true);

    WAutoCheckbox xon;
    xon.Create("Wait for XON", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(16, 104, 200, 124), &page, 102);
    Font(xon);
    xon.Load(&store, "Xon", false);

    Plain(page, "Static", "Time-out (s)", 0, 16, 138, 90, 16);
    Plain(page, "Edit", "", ES_AUTOHSCROLL, 110, 134, 70, 22, 103);
    SetWindowLongPtrA(GetDlgItem(page.m_hWnd, 103), GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    SetWindowPos(GetDlgItem(page.m_hWnd, 103), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    WSpinValue timeout;
    timeout.Create(WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                   CRect(0, 0, 16, 22), &page, 104);
    timeout.LoadInt(&store, "Timeout", 10, 1, 3600);

    Plain(page, "Static", "Parity (off)", 0, 16, 170, 90, 16);
    WComboBox parity;
    parity.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(110, 166, 230, 260), &page, 105);
    Font(parity);
    for (const char* item : {"None", "Odd", "Even"}) parity.AddItem(item);
    parity.LoadIndex(&store, "Parity", 0);
    parity.EnableWindow(FALSE);

    Plain(page, "Static", "Button face", 0, 16, 212, 90, 16);
    WLogoPainter faceLogo;
    faceLogo.Create("", WS_VISIBLE, CRect(16, 230, 112, 278), &page);
    faceLogo.SetLogoBitmap(IDB_GALLERY_LOGO);
    Plain(page, "Static", "Blue tint", 0, 130, 212, 90, 16);
    TintedLogo blueLogo;
    blueLogo.Tint(RGB(60, 110, 200));
    blueLogo.Create("", WS_VISIBLE, CRect(130, 230, 226, 278), &page);
    blueLogo.SetLogoBitmap(IDB_GALLERY_LOGO);
    Plain(page, "Static", "Not recoloured", 0, 244, 212, 100, 16);
    HWND original = Plain(page, "Static", "", SS_BITMAP, 244, 230, 96, 48);
    HBITMAP plain = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_GALLERY_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    SendMessageA(original, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(plain));

    page.ShowWindow(SW_SHOWNOACTIVATE);
    page.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GalleryPump();
    const bool written = GalleryWriteWindow(page.GetSafeHwnd(), GalleryFile(folder, "bound-controls"));
    page.DestroyWindow();
    DeleteObject(plain);
    DeleteFileA(path);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryBoundControls <output folder>\n");
        return 2;
    }
    if (!Render(argv[1])) {
        fprintf(stderr, "bound-controls: not written\n");
        return 1;
    }
    return 0;
}
