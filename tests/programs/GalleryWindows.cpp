// Gallery: a dialog of the window layer with the standard controls the
// setup pages use, attached to our control objects: once in the system's
// look, once with the toolkit's flat theme on the edits and combo boxes. The
// owner-drawn button is painted by its object through reflected WM_DRAWITEM.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "GalleryShot.h"
#include "GalleryWindowsIds.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxDc.h"
#include "platform/AfxDialog.h"
#include "platform/XtpControls.h"

namespace {

// Fills itself with a two-tone face and centres its caption.
class PaintedButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CDC* dc = CDC::FromHandle(item->hDC);
        CRect r(item->rcItem);
        dc->FillSolidRect(&r, RGB(0x30, 0x60, 0xA0));
        CRect lower(r.left, r.top + r.Height() / 2, r.right, r.bottom);
        dc->FillSolidRect(&lower, RGB(0x20, 0x40, 0x80));
        dc->Draw3dRect(&r, RGB(0x90, 0xB0, 0xE0), RGB(0x10, 0x20, 0x40));
        CString caption;
        GetWindowText(caption);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(caption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

class ControlsDialog : public CDialog {
public:
    explicit ControlsDialog(int theme) : CDialog(IDD_GALLERY_CONTROLS), theme_(theme) {}

    CXTPComboBox port;
    CXTPEdit time, name;
    CSpinButtonCtrl spin;
    CButton dtr;
    CTreeCtrl tree;
    PaintedButton help;

    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_G_PORT, port);
        DDX_Control(dx, IDC_G_TIME, time);
        DDX_Control(dx, IDC_G_NAME, name);
        DDX_Control(dx, IDC_G_SPIN, spin);
        DDX_Control(dx, IDC_G_DTR, dtr);
        DDX_Control(dx, IDC_G_TREE, tree);
        DDX_Control(dx, IDC_G_HELP, help);
    }

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const char* p : {"COM1", "COM2", "COM10"}) port.AddString(p);
        port.SetCurSel(0);
        spin.SetRange32(0, 3600);
        spin.SetPos32(30);
        dtr.SetCheck(BST_CHECKED);
        name.SetWindowText("C:\\NC\\PROGRAM.NC");
        HTREEITEM first = nullptr;
        for (const char* page : {"COM port", "Transmit", "Receive", "Folders", "Version"}) {
            HTREEITEM item = tree.InsertItem(page);
            if (first == nullptr) first = item;
        }
        tree.SelectItem(first);
        port.SetTheme(theme_);
        time.SetTheme(theme_);
        name.SetTheme(theme_);
        return TRUE;
    }

private:
    int theme_;
};

bool Picture(const char* folder, const char* name, int theme) {
    ControlsDialog dialog(theme);
    if (!dialog.Create(IDD_GALLERY_CONTROLS, nullptr)) {
        fprintf(stderr, "GalleryWindows: the dialog could not be made\n");
        return false;
    }
    dialog.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    GalleryPump();
    bool ok = GalleryWriteWindow(dialog.m_hWnd, GalleryFile(folder, name));
    if (!ok) fprintf(stderr, "GalleryWindows: %s could not be written\n", name);
    dialog.DestroyWindow();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryWindows OUTPUT-FOLDER\n");
        return 2;
    }
    bool ok = Picture(argv[1], "window-layer-dialog", kXtpThemeDefault);
    ok = Picture(argv[1], "window-layer-flat", kXtpThemeFlat) && ok;
    return ok ? 0 : 1;
}
