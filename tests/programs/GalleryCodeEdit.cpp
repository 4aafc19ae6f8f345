// Gallery pictures of the code-and-trigger edit and the icon button:
// "code-edit-modes" (the edit in each mode with its button picture, and
// disabled) and "icon-button-states" (normal, hovered, pressed, disabled,
// without and with a caption, and with a caption in the themed face).
#include <windows.h>

#include <cstdio>

#include "GalleryShot.h"
#include "controls/WEditAscii.h"
#include "controls/WIcoButton.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxDc.h"

namespace {

const char* WindowClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpszClassName = "GalleryCodeEdit";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        AfxRegisterClass(&wc);
        return "GalleryCodeEdit";
    }();
    return name;
}

HFONT GuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

bool CodeEditModes(const char* folder) {
    struct Row {
        const char* label;
        const char* value;
        int modeSet;
        bool enabled;
    } rows[] = {
        {"Set (0:)", "0:\\CR\\LF;", 4, true},
        {"Sequence (1:)", "1:%\\CR\\LF", 4, true},
        {"Regex valid", "2:^N[0-9]+", 4, true},
        {"Regex invalid", "2:^N[0-9", 4, true},
        {"Plain text", "plain text", 5, true},
        {"Sequence only", "\\ETX", 1, true},
        {"Disabled", "1:\\DC3", 4, false},
    };
    const int rowHeight = 28;
    CWnd parent;
    const int count = static_cast<int>(sizeof rows / sizeof rows[0]);
    if (!parent.CreateEx(0, WindowClass(), "code edit", WS_POPUP, 0, 0, 330, 10 + count * rowHeight, nullptr,
                         nullptr)) {
        return false;
    }
    ShowWindow(parent.m_hWnd, SW_SHOWNOACTIVATE);
    CStatic labels[count];
    WEditAscii edits[count];
    for (int i = 0; i < count; ++i) {
        int y = 6 + i * rowHeight;
        labels[i].Create(rows[i].label, WS_VISIBLE, CRect(8, y + 4, 108, y + 20), &parent, 100 + i);
        labels[i].SetFont(GuiFont());
        edits[i].CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                          CRect(110, y, 320, y + 23), &parent, 200 + i);
        edits[i].SetFont(GuiFont());
        edits[i].SetLabelFlag(true);
        edits[i].SetValue(rows[i].value, rows[i].modeSet, "", 255, false);
        if (!rows[i].enabled) edits[i].EnableWindow(FALSE);
    }
    GalleryPump();
    return GalleryWriteWindow(parent.m_hWnd, GalleryFile(folder, "code-edit-modes"));
}

// Draws one face of the button into dc at x, y.
void DrawFace(WIcoButton& button, CDC& dc, int x, int y, UINT state) {
    CRect client;
    button.GetClientRect(&client);
    int saved = dc.SaveDC();
    dc.SetViewportOrg(x, y);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = button.m_hWnd;
    item.hDC = dc;
    item.rcItem = client;
    HGDIOBJ oldFont = dc.SelectObject(GuiFont());
    button.DrawItem(&item);
    dc.SelectObject(oldFont);
    dc.RestoreDC(saved);
}

void MoveCursor(POINT p) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = (p.x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = (p.y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

bool IconButtonStates(const char* folder) {
    CWnd parent;
    if (!parent.CreateEx(0, WindowClass(), "icon buttons", WS_POPUP, 400, 300, 200, 100, nullptr, nullptr)) {
        return false;
    }
    ShowWindow(parent.m_hWnd, SW_SHOWNOACTIVATE);
    WIcoButton plain, captioned, themed;
    plain.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 50, 42), &parent, 1);
    captioned.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(60, 10, 160, 42), &parent, 2);
    themed.Create("", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 50, 110, 82), &parent, 3);
    plain.SetShellFolderIcon("Choose a folder", false);
    captioned.SetShellFolderIcon(nullptr, false);
    captioned.SetWindowText("Browse");
    captioned.SetFont(GuiFont());
    // The third row through the visual-styles functions.
    LoadThemeFunctions();
    themed.SetShellFolderIcon(nullptr, true);
    themed.SetWindowText("Themed");
    themed.SetFont(GuiFont());
    GalleryPump(100);

    const int tileW = 110, tileH = 40;
    const int columns = 4;
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&screen, columns * tileW, 3 * tileH);
    HGDIOBJ old = dc.SelectObject(&picture);
    CRect all(0, 0, columns * tileW, 3 * tileH);
    dc.FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
    WIcoButton* buttons[3] = {&plain, &captioned, &themed};
    for (int row = 0; row < 3; ++row) {
        WIcoButton& button = *buttons[row];
        int y = row * tileH + 4;
        DrawFace(button, dc, 4, y, 0);
        CRect window;
        button.GetWindowRect(&window);
        MoveCursor({window.left + 5, window.top + 5});
        for (int i = 0; i < 50 && !button.IsHot(); ++i) GalleryPump(20);
        DrawFace(button, dc, 4 + tileW, y, 0);
        MoveCursor({900, 700});
        for (int i = 0; i < 100 && button.IsHot(); ++i) GalleryPump(20);
        DrawFace(button, dc, 4 + 2 * tileW, y, ODS_SELECTED);
        DrawFace(button, dc, 4 + 3 * tileW, y, ODS_DISABLED);
    }
    dc.SelectObject(old);
    return GalleryWriteBitmap(picture, GalleryFile(folder, "icon-button-states"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: GalleryCodeEdit <folder>\n");
        return 2;
    }
    bool ok = CodeEditModes(argv[1]);
    ok = IconButtonStates(argv[1]) && ok;
    return ok ? 0 : 1;
}
