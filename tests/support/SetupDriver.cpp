// The setup dialog's driver for tests.
#include "support/SetupDriver.h"

#include <commctrl.h>

#include "host/HostSetup.h"

namespace {

// Control id of the dialog's page frame; ShownPage looks for the visible page among its children.
constexpr int kFrameId = 22713;
constexpr UINT kTickMs = 60;
// Ticks after the last step before the dialog counts as left open.
constexpr int kCloseTicks = 80;

// A timer callback gets no user pointer, so Tick finds the one live driver here.
SetupDriver* g_driver = nullptr;

BOOL CALLBACK FirstVisibleChild(HWND wnd, LPARAM param) {
    if (IsWindowVisible(wnd)) {
        *reinterpret_cast<HWND*>(param) = wnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

SetupDriver::SetupDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    g_driver = this;
    // Without a window SetTimer picks the id itself, and KillTimer needs that returned id.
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
    // Message boxes come first. A tick that answered one runs no step, so the next step starts on
    // a later tick.
    const std::vector<HWND> boxes = FindOtherDialogs();
    for (HWND box : boxes) boxes_.push_back(AnswerBox(box));
    if (!boxes.empty()) return;
    HWND dialog = FindSetupDialog();
    if (dialog == nullptr) return;
    dialog_ = dialog;
    if (next_ < steps_.size()) {
        // next_ moves on before the call, so StepsRun already counts the step while it runs.
        steps_[next_++](dialog_);
        return;
    }
    // The 81st idle tick cancels, about 4.9 s after the last step (81 * 60 ms). The count then
    // restarts, so a dialog that stays is cancelled again.
    if (++afterLast_ > kCloseTicks) {
        leftOpen_ = true;
        PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
        afterLast_ = 0;
    }
}

HWND SetupDriver::Tree(HWND dialog) { return GetDlgItem(dialog, kSetupTreeId); }

std::vector<std::string> SetupDriver::PageNames(HWND dialog) {
    std::vector<std::string> names;
    HWND tree = Tree(dialog);
    for (HTREEITEM item : TreeItems(tree)) names.push_back(TreeItemText(tree, item));
    return names;
}

void SetupDriver::SelectPage(HWND dialog, int index) {
    HWND tree = Tree(dialog);
    const std::vector<HTREEITEM> items = TreeItems(tree);
    // An index out of range gives a null item, which clears the selection.
    HTREEITEM item = index >= 0 && static_cast<size_t>(index) < items.size() ? items[index] : nullptr;
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

HWND SetupDriver::ShownPage(HWND dialog) {
    HWND page = nullptr;
    EnumChildWindows(GetDlgItem(dialog, kFrameId), FirstVisibleChild, reinterpret_cast<LPARAM>(&page));
    // EnumChildWindows also visits deeper descendants, so the parent is checked.
    return page && GetParent(page) == GetDlgItem(dialog, kFrameId) ? page : nullptr;
}

void SetupDriver::Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void SetupDriver::Key(HWND wnd, UINT vk) {
    const UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    // The low word is the repeat count, bits 16 to 23 the scan code. Tab (scan 0x0F) gives
    // 0x000F0001 here and 0xC00F0001 for the release, whose bits 30 and 31 mean "was down" and
    // "going up".
    PostMessageA(wnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageA(wnd, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
}

void SetupDriver::Pump(int rounds, DWORD pauseMs) {
    for (int round = 0; round < rounds; ++round) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == nullptr) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(pauseMs);
    }
}
