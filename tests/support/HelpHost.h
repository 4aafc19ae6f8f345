// The host's main window as far as help goes: made the thread's main window
// while it lives, it records every help-topic request (WM_USER+42) and
// answers it as handled, as the host does.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Afx.h"
#include "platform/AfxWnd.h"

class HelpHost : public CWnd {
public:
    HelpHost() {
        CreateEx(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
        thread_ = AfxAttachCurrentThread();
        if (thread_ != nullptr) {
            mainBefore_ = thread_->mainWnd_;
            thread_->SetMainWnd(m_hWnd);
        }
    }
    ~HelpHost() override {
        if (thread_ != nullptr) thread_->SetMainWnd(mainBefore_);
    }
    bool ok() const { return m_hWnd != nullptr && thread_ != nullptr; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 42) {
            requests.push_back({reinterpret_cast<const char*>(wParam), static_cast<int>(lParam)});
            return 717;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // (topic, command) of every request, in order.
    std::vector<std::pair<std::string, int>> requests;

private:
    CWinThread* thread_ = nullptr;
    HWND mainBefore_ = nullptr;
};
