// Shows the setup dialog of the shipped DLL with a help tip for review:
// "setup-help-N-NAME.bmp" for each page with fields, F1 typed in one field
// of it (the port page's baud rate, whose text is mark-up, the line end of
// the transmit and receive pages, the folders page's send folder), the
// dialog and the tip as the screen shows them. Usage: GallerySetupHelp
// <output folder>.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GalleryShot.h"
#include "host/HostSetup.h"
#include "host/PluginHost.h"

namespace {

constexpr UINT kKeyF1 = 0x004D;  // WM_KEYF1: its default handling sends WM_HELP
constexpr int kFields[] = {22717, 22758, 22758, 22743};
constexpr int kPaintTicks = 5;

struct Run {
    const char* folder = nullptr;
    HWND dialog = nullptr;
    int page = 0;
    int phase = 0;  // 0 select the page, 1 F1 in its field, 2 take the picture
    int wait = 0;
    int ticks = 0;
    bool failed = false;
};
Run g_run;

BOOL CALLBACK FindTip(HWND wnd, LPARAM found) {
    char name[32] = {};
    GetClassNameA(wnd, name, sizeof name);
    if (strcmp(name, "WHtmlTip") != 0 || !IsWindowVisible(wnd)) return TRUE;
    *reinterpret_cast<HWND*>(found) = wnd;
    return FALSE;
}

HWND ThreadTip() {
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&tip));
    return tip;
}

HWND FocusWindowOf(HWND field) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(field, &info) && info.hwndItem != nullptr) return info.hwndItem;
    return field;
}

HWND ShownPage(HWND dialog) {
    for (HWND page = GetWindow(GetDlgItem(dialog, 22713), GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
        if (IsWindowVisible(page)) return page;
    return nullptr;
}

// The screen's pixels of the dialog's client area and the tip: the tip is
// a pop-up of its own over the dialog.
bool WriteDialogWithTip(HWND dialog, HWND tip, const std::string& path) {
    RECT area{};
    GetClientRect(dialog, &area);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&area), 2);
    RECT tipRect{};
    if (tip && GetWindowRect(tip, &tipRect)) UnionRect(&area, &area, &tipRect);
    return GalleryWriteScreen(area, path);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Run& run = g_run;
    if (run.dialog == nullptr) {
        run.dialog = FindSetupDialog();
        if (run.dialog == nullptr && ++run.ticks > 300) {
            fprintf(stderr, "GallerySetupHelp: the setup dialog did not appear\n");
            run.failed = true;
            PostQuitMessage(1);
        }
        run.wait = kPaintTicks;
        return;
    }
    if (--run.wait > 0) return;
    run.wait = kPaintTicks;
    HWND tree = GetDlgItem(run.dialog, kSetupTreeId);
    const std::vector<HTREEITEM> items = TreeItems(tree);
    if (run.page >= static_cast<int>(std::size(kFields)) || run.page >= static_cast<int>(items.size())) {
        PostMessageA(run.dialog, WM_COMMAND, IDCANCEL, 0);
        run.dialog = reinterpret_cast<HWND>(-1);  // done: never looked for again
        run.wait = 1 << 30;
        return;
    }
    switch (run.phase++) {
    case 0:
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[run.page]));
        break;
    case 1: {
        HWND field = GetDlgItem(ShownPage(run.dialog), kFields[run.page]);
        SetFocus(field);
        PostMessageA(FocusWindowOf(field), kKeyF1, 0, 0);
        break;
    }
    default: {
        HWND tip = ThreadTip();
        std::string name = PictureName(run.page + 1, TreeItemText(tree, items[run.page]));
        name = "setup-help-" + name.substr(6, name.size() - 6 - 4);  // "setup-" ... ".png"
        if (tip == nullptr) {
            fprintf(stderr, "GallerySetupHelp: no tip on page %d\n", run.page + 1);
            run.failed = true;
        } else if (!WriteDialogWithTip(run.dialog, tip, GalleryFile(run.folder, name.c_str()))) {
            run.failed = true;
        }
        SetFocus(tree);  // the tip loses the focus and closes
        run.phase = 0;
        ++run.page;
        break;
    }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: GallerySetupHelp <output folder>\n");
        return 2;
    }
    g_run.folder = argv[1];
    PluginHost host;
    if (!host.Load() || host.ProtocolSetup == nullptr || host.DllInit(host.catalog.Table()) != 0) {
        fprintf(stderr, "GallerySetupHelp: the plug-in could not be loaded (error %lu)\n", host.LastError());
        return 1;
    }
    // Software flow and parity checking: no field of the pages is greyed.
    const std::string settingsPath = std::string(argv[1]) + "\\setup-help-Settings.ini";
    const std::string generalPath = std::string(argv[1]) + "\\setup-help-General.ini";
    FILE* f = fopen(settingsPath.c_str(), "wb");
    if (f) {
        fputs("[INFO]\r\nDESCRIPTION = Mill 1\r\n[STANDARDSERIAL]\r\nCOMPORT = COM1\r\nFLOWCONTROL = SOFTWARE\r\n"
              "USEPARITY = Yes\r\n",
              f);
        fclose(f);
    }
    f = fopen(generalPath.c_str(), "wb");
    if (f) {
        fputs("[SERIALPORTS]\r\nUSER0 = COM1\r\n", f);
        fclose(f);
    }
    HostOptions options;
    options.command = HostCommand::kSetup;
    options.settings = settingsPath;
    options.general = generalPath;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
    SetupIo io;
    io.print = [](const std::string& line) { printf("%s\n", line.c_str()); };
    const int exit = RunSetup(host, options, io);
    KillTimer(nullptr, timer);
    DeleteFileA(settingsPath.c_str());
    DeleteFileA(generalPath.c_str());
    return g_run.failed || exit != 0 ? 1 : 0;
}
