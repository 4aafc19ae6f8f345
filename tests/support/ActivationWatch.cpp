#include "support/ActivationWatch.h"

namespace {

// The innermost watch of this thread; an outer one counts again when the
// inner ends.
thread_local ActivationWatch* t_watch = nullptr;

}  // namespace

ActivationWatch::ActivationWatch() : previous_(t_watch) {
    t_watch = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Watch, nullptr, GetCurrentThreadId());
}

ActivationWatch::~ActivationWatch() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    t_watch = previous_;
}

LRESULT CALLBACK ActivationWatch::Watch(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // One message per top-level window of the thread: any rise counts.
    if (code == HC_ACTION && t_watch != nullptr && call->message == WM_ACTIVATEAPP && call->wParam == FALSE)
        ++t_watch->deactivations_;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
