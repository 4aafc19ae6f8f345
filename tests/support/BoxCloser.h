// Closes every message box that code under test opens on this thread, so
// that nothing waits for a click, and fails the running test for each one.
// Boxes shown through ShowMessageBox never get this far (the test main
// answers them); this catches the ones that reach the system.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class BoxCloser {
public:
    BoxCloser();
    ~BoxCloser();
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    // Top-level dialog windows that may open without failing the test (the
    // harness's own stand-in of the setup dialog).
    void Allow(HWND wnd) { allowed_.push_back(wnd); }
    // "caption: text" of every box closed so far.
    const std::vector<std::string>& closed() const { return closed_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Expire(HWND, UINT, UINT_PTR timer, DWORD);
    void Close(HWND box);

    HHOOK hook_ = nullptr;
    BoxCloser* previous_ = nullptr;
    std::vector<HWND> allowed_;
    std::vector<HWND> pending_;
    std::vector<std::string> closed_;
};
