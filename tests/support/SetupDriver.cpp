// The setup dialog's driver for tests.
#include "support/SetupDriver.h"

#include <commctrl.h>

#include <cstring>

#include "host/HostSetup.h"

namespace {

constexpr int kTreeId = 22712;
constexpr int kFrameId = 22713;
constexpr UINT kTickMs = 60;
// Ticks after the last step before the dialog counts as left open.
constexpr int kCloseTicks = 80;

SetupDriver* g_driver = nullptr;

struct Found {
    HWND dialog = nullptr;
    std::vector<HWND> boxes;
};

BOOL CALLBACK Look(HWND wnd, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    if (!IsWindowVisible(wnd)) return TRUE;
    char cls[16] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    if (strcmp(cls, "#32770") != 0) return TRUE;
    if (GetDlgItem(wnd, kTreeId) != nullptr)
        found->dialog = wnd;
    else if ((GetWindowLongPtrA(wnd, GWL_STYLE) & WS_CHILD) == 0)
        found->boxes.push_back(wnd);
    return TRUE;
}

BOOL CALLBACK FirstVisibleChild(HWND wnd, LPARAM param) {
    if (IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(param) = wnd;
        return FALSE;
    }
    return TRUE;
}

HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

SetupDriver::SetupDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    g_driver = this;
    timer_ = SetTimer(nullptr, 0, kTickMs, Tick);
}

SetupDriver::~SetupDriver() {
    if (timer_) KillTimer(nullptr, timer_);
    g_driver = nullptr;
}

void CALLBACK SetupDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_driver) g_driver->OnTick();
}

void SetupDriver::OnTick() {
    Found found;
    EnumThreadWindows(GetCurrentThreadId(), Look, reinterpret_cast<LPARAM>(&found));
    for (HWND box : found.boxes) {
        char text[512] = {};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        boxes_.push_back(text);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    if (!found.boxes.empty()) return;
    if (found.dialog == nullptr) return;
    dialog_ = found.dialog;
    if (next_ < steps_.size()) {
        steps_[next_++](dialog_);
        return;
    }
    if (++afterLast_ > kCloseTicks) {
        leftOpen_ = true;
        PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
        afterLast_ = 0;
    }
}

HWND SetupDriver::Tree(HWND dialog) { return GetDlgItem(dialog, kTreeId); }

std::vector<std::string> SetupDriver::PageNames(HWND dialog) {
    std::vector<std::string> names;
    HWND tree = Tree(dialog);
    for (HTREEITEM item = Next(tree, nullptr, TVGN_ROOT); item; item = Next(tree, item, TVGN_NEXT))
        names.push_back(TreeItemText(tree, item));
    return names;
}

void SetupDriver::SelectPage(HWND dialog, int index) {
    HWND tree = Tree(dialog);
    HTREEITEM item = Next(tree, nullptr, TVGN_ROOT);
    for (int i = 0; i < index && item; ++i) item = Next(tree, item, TVGN_NEXT);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

HWND SetupDriver::ShownPage(HWND dialog) {
    HWND page = nullptr;
    EnumChildWindows(GetDlgItem(dialog, kFrameId), FirstVisibleChild, reinterpret_cast<LPARAM>(&page));
    return page && GetParent(page) == GetDlgItem(dialog, kFrameId) ? page : nullptr;
}

void SetupDriver::Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void SetupDriver::Key(HWND wnd, UINT vk) {
    const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    PostMessageA(wnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageA(wnd, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
}
