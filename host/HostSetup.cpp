// The setup command.
#include "host/HostSetup.h"

#include <commctrl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "config/GIniFile.h"
#include "controls/help/ContextHelp.h"
#include "host/PngFile.h"

namespace {

constexpr char kMainClass[] = "DidoviriHostMain";
// How long a page is given to paint before its picture is taken, and how
// long the dialog may take to appear.
constexpr UINT kPictureTickMs = 100;
constexpr int kPaintTicks = 5;
constexpr int kAppearTicks = 300;

void Error(const SetupIo& io, const std::string& line) {
    if (io.error) io.error(line);
    else if (io.print) io.print(line);
}

// The plug-in's help request: the host prints the topic and answers that it
// showed it.
LRESULT CALLBACK MainProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kHelpRequestMessage) {
        const auto* io = reinterpret_cast<const SetupIo*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        const char* topic = reinterpret_cast<const char*>(wParam);
        char line[600];
        snprintf(line, sizeof line, "help topic: %.512s (command 0x%lX)", topic ? topic : "(none)",
                 static_cast<unsigned long>(lParam));
        if (io != nullptr && io->print) io->print(line);
        return kHelpRequestHandled;
    }
    return DefWindowProcA(wnd, message, wParam, lParam);
}

// The host's main window: the dialog's owner and the receiver of help
// requests. Never shown; destroyed with the object.
class MainWindow {
public:
    explicit MainWindow(const SetupIo& io) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kMainClass;
        RegisterClassA(&wc);  // fails harmlessly when registered already
        wnd_ = CreateWindowExA(0, kMainClass, "didoviri-host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr, wc.hInstance, nullptr);
        if (wnd_) SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&io));
    }
    ~MainWindow() {
        if (wnd_) DestroyWindow(wnd_);
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

private:
    HWND wnd_ = nullptr;
};

// ---- Pictures: a timer of this thread works the dialog from inside its
// modal loop, one step per tick.

struct PictureRun {
    std::string folder;
    const SetupIo* io = nullptr;
    HWND dialog = nullptr;
    std::vector<HTREEITEM> items;
    size_t next = 0;       // the page to select next
    int wait = 0;          // ticks until the shown page is taken
    int ticks = 0;
    int written = 0;
    bool failed = false;
    bool done = false;
};
PictureRun* g_run = nullptr;

// The plug-in's message boxes in front of the dialog (the port page's "no
// serial port"): printed and answered, so the run goes on.
void AnswerBoxes(const PictureRun& run) {
    for (HWND box : FindOtherDialogs()) {
        const std::string text = AnswerBox(box);
        if (run.io->print) run.io->print("message box: " + text);
    }
}

void Finish(PictureRun& run) {
    run.done = true;
    if (run.dialog) PostMessageA(run.dialog, WM_COMMAND, IDCANCEL, 0);
}

void CALLBACK PictureTick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_run == nullptr || g_run->done) return;
    PictureRun& run = *g_run;
    AnswerBoxes(run);
    if (run.dialog == nullptr) {
        run.dialog = FindSetupDialog();
        if (run.dialog == nullptr) {
            if (++run.ticks > kAppearTicks) {
                run.failed = true;
                run.done = true;
                Error(*run.io, "pictures: the setup dialog did not appear");
            }
            return;
        }
        run.items = TreeItems(GetDlgItem(run.dialog, kSetupTreeId));
        run.wait = kPaintTicks;
        return;
    }
    if (--run.wait > 0) return;
    HWND tree = GetDlgItem(run.dialog, kSetupTreeId);
    if (run.next > 0) {
        // The page selected on the last step has painted: take it.
        HTREEITEM shown = run.items[run.next - 1];
        RedrawWindow(run.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::string path =
            run.folder + "\\" + PictureName(static_cast<int>(run.next), TreeItemText(tree, shown));
        if (WriteWindowPng(run.dialog, path)) {
            ++run.written;
            if (run.io->print) run.io->print("picture: " + path);
        } else {
            run.failed = true;
            Error(*run.io, "picture: could not write " + path);
        }
    }
    if (run.next >= run.items.size()) {
        Finish(run);
        return;
    }
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(run.items[run.next]));
    ++run.next;
    run.wait = kPaintTicks;
}

// Whether two paths name one file: their full paths, without case.
bool SameFile(const std::string& a, const std::string& b) {
    char fullA[MAX_PATH] = {}, fullB[MAX_PATH] = {};
    const DWORD na = GetFullPathNameA(a.c_str(), sizeof fullA, fullA, nullptr);
    const DWORD nb = GetFullPathNameA(b.c_str(), sizeof fullB, fullB, nullptr);
    if (na == 0 || nb == 0 || na >= sizeof fullA || nb >= sizeof fullB) return _stricmp(a.c_str(), b.c_str()) == 0;
    return _stricmp(fullA, fullB) == 0;
}

// A file as it is at one moment: whether it exists, and its bytes.
struct FileState {
    bool exists = false;
    std::optional<std::string> bytes;  // none: missing or not readable
};

FileState TakeFileState(const std::string& path) {
    return {GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, ReadFileBytes(path)};
}

// What became of a file, by its bytes before and after.
const char* FileOutcome(const FileState& before, const FileState& after) {
    if (!before.exists) return after.exists ? "created" : "not created";
    if (!after.exists) return "removed";
    if (!after.bytes) return "not readable";
    return after.bytes == before.bytes ? "unchanged" : "changed";
}

void ReportFile(const SetupIo& io, const char* what, const std::string& path, const FileState& before) {
    if (io.print) io.print(std::string(what) + " " + FileOutcome(before, TakeFileState(path)) + ": " + path);
}

}  // namespace

namespace {

struct ThreadDialogs {
    HWND setup = nullptr;
    std::vector<HWND> others;
};

BOOL CALLBACK SortDialog(HWND wnd, LPARAM param) {
    auto* found = reinterpret_cast<ThreadDialogs*>(param);
    char cls[16] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (!IsWindowVisible(wnd) || strcmp(cls, "#32770") != 0) return TRUE;
    if (GetDlgItem(wnd, kSetupTreeId) != nullptr)
        found->setup = wnd;
    else
        found->others.push_back(wnd);
    return TRUE;
}

ThreadDialogs FindThreadDialogs() {
    ThreadDialogs found;
    EnumThreadWindows(GetCurrentThreadId(), SortDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

HWND FindSetupDialog() { return FindThreadDialogs().setup; }

std::vector<HWND> FindOtherDialogs() { return FindThreadDialogs().others; }

std::string AnswerBox(HWND box) {
    char text[512] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
}

std::vector<HTREEITEM> TreeItems(HWND tree) {
    std::vector<HTREEITEM> items;
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
        items.push_back(item);
    return items;
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
    char text[256] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

std::string DefaultGeneralPath() { return PluginHost::ExeFolder() + "\\General.ini"; }

std::string PictureName(int number, const std::string& pageName) {
    std::string slug;
    for (unsigned char c : pageName) {
        if (isalnum(c)) {
            slug += static_cast<char>(tolower(c));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    if (slug.empty()) slug = "page";
    return "setup-" + std::to_string(number) + "-" + slug + ".png";
}

int RunSetup(PluginHost& host, const HostOptions& options, const SetupIo& io) {
    if (host.ProtocolSetup == nullptr) {
        Error(io, "error: the plug-in has no setup dialog (no ProtocolSetup)");
        return kExitPlugin;
    }
    const std::string generalPath = options.general.empty() ? DefaultGeneralPath() : options.general;
    for (const std::string* path : {&options.settings, &generalPath}) {
        std::string refusal = SettingsRefusal(CheckSettingsFile(path->c_str()), *path);
        if (!refusal.empty()) {
            Error(io, "error: " + refusal);
            return kExitError;
        }
    }
    if (!options.pictures.empty() && !CreateDirectoryA(options.pictures.c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
        Error(io, "error: the folder " + options.pictures + " cannot be made");
        return kExitError;
    }
    const FileState settingsBefore = TakeFileState(options.settings);
    const FileState generalBefore = TakeFileState(generalPath);

    PictureRun run;
    {
        MainWindow main(io);
        GIniFile settings(options.settings.c_str());
        // One file named twice is one store, as a host holds it: two stores
        // on one file would each write their own copy of it.
        const bool oneFile = SameFile(options.settings, generalPath);
        std::optional<GIniFile> general;
        if (!oneFile) general.emplace(generalPath.c_str());
        UINT_PTR timer = 0;
        if (!options.pictures.empty()) {
            run.folder = options.pictures;
            run.io = &io;
            g_run = &run;
            timer = SetTimer(nullptr, 0, kPictureTickMs, PictureTick);
        }
        host.ProtocolSetup(&settings, oneFile ? &settings : &*general);
        if (timer) KillTimer(nullptr, timer);
        g_run = nullptr;
    }
    ReportFile(io, "settings", options.settings, settingsBefore);
    ReportFile(io, "general", generalPath, generalBefore);
    if (!options.pictures.empty() && (run.failed || run.written == 0)) return kExitError;
    return kExitFinished;
}
