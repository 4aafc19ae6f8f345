#include "support/BoxCloser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {
thread_local BoxCloser* t_active = nullptr;

// The text of a message box: the first static control with a text (the
// system's own boxes number it differently: 0xFFFF on Windows, 100 in wine).
std::string BoxText(HWND box) {
    for (HWND child = FindWindowExA(box, nullptr, "Static", nullptr); child != nullptr;
         child = FindWindowExA(box, child, "Static", nullptr)) {
        char text[1024] = "";
        if (GetWindowTextA(child, text, sizeof text) > 0) return text;
    }
    return "";
}
}  // namespace

BoxCloser::BoxCloser() : previous_(t_active) {
    t_active = this;
    hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr) << "no CBT hook: " << GetLastError();
}

BoxCloser::~BoxCloser() {
    if (hook_) UnhookWindowsHookEx(hook_);
    t_active = previous_;
}

LRESULT CALLBACK BoxCloser::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && t_active != nullptr) {
        HWND wnd = reinterpret_cast<HWND>(wParam);
        char name[16] = "";
        GetClassNameA(wnd, name, sizeof name);
        const bool topLevelDialog =
            strcmp(name, "#32770") == 0 && (GetWindowLongPtrA(wnd, GWL_STYLE) & WS_CHILD) == 0;
        const auto& allowed = t_active->allowed_;
        if (topLevelDialog && std::find(allowed.begin(), allowed.end(), wnd) == allowed.end()) t_active->Close(wnd);
    }
    HHOOK hook = t_active ? t_active->hook_ : nullptr;
    return CallNextHookEx(hook, code, wParam, lParam);
}

void BoxCloser::Close(HWND box) {
    // The box is activated before its texts are set: read and close it from
    // its own loop, on a thread timer.
    pending_.push_back(box);
    SetTimer(nullptr, 0, 1, Expire);
}

void CALLBACK BoxCloser::Expire(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (t_active == nullptr) return;
    std::vector<HWND> boxes;
    boxes.swap(t_active->pending_);
    for (HWND box : boxes) {
        if (!IsWindow(box)) continue;
        char caption[256] = "";
        GetWindowTextA(box, caption, sizeof caption);
        const std::string seen = std::string(caption) + ": " + BoxText(box);
        t_active->closed_.push_back(seen);
        ADD_FAILURE() << "A box was opened and closed by the test: " << seen;
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    }
}
