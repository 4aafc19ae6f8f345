// Gallery: a dialog of the window layer with the standard controls the
// setup pages use, as the system draws them.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>

#include "GalleryShot.h"
#include "GalleryWindowsIds.h"
#include "platform/AfxDialog.h"

namespace {

class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(IDD_GALLERY_CONTROLS) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const char* port : {"COM1", "COM2", "COM10"}) {
            SendDlgItemMessage(IDC_G_PORT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(port));
        }
        SendDlgItemMessage(IDC_G_PORT, CB_SETCURSEL, 0);
        SendDlgItemMessage(IDC_G_SPIN, UDM_SETRANGE32, 0, 3600);
        SendDlgItemMessage(IDC_G_SPIN, UDM_SETPOS32, 0, 30);
        CheckDlgButton(IDC_G_DTR, BST_CHECKED);
        SetDlgItemText(IDC_G_NAME, "C:\\NC\\PROGRAM.NC");
        HWND tree = ::GetDlgItem(m_hWnd, IDC_G_TREE);
        HTREEITEM first = nullptr;
        for (const char* page : {"COM port", "Transmit", "Receive", "Folders", "Version"}) {
            TVINSERTSTRUCTA item{};
            item.hParent = TVI_ROOT;
            item.hInsertAfter = TVI_LAST;
            item.item.mask = TVIF_TEXT;
            item.item.pszText = const_cast<char*>(page);
            auto inserted = reinterpret_cast<HTREEITEM>(
                ::SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
            if (first == nullptr) first = inserted;
        }
        ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        return TRUE;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GalleryWindows OUTPUT-FOLDER\n");
        return 2;
    }
    ControlsDialog dialog;
    if (!dialog.Create(IDD_GALLERY_CONTROLS, nullptr)) {
        fprintf(stderr, "GalleryWindows: the dialog could not be made\n");
        return 1;
    }
    dialog.SetWindowPos(nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    GalleryPump();
    bool ok = GalleryWriteWindow(dialog.m_hWnd, GalleryFile(argv[1], "window-layer-dialog"));
    dialog.DestroyWindow();
    if (!ok) fprintf(stderr, "GalleryWindows: the picture could not be written\n");
    return ok ? 0 : 1;
}
