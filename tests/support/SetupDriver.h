// Works the setup dialog of this thread from inside its modal loop: a
// thread timer runs one step per tick once the dialog is shown, so every
// step sees the messages of the one before it delivered. A dialog still
// open a while after the last step is cancelled, and counts as left open.
// Any other dialog window of the thread (a message box) is answered and
// recorded.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class SetupDriver {
public:
    using Step = std::function<void(HWND dialog)>;
    explicit SetupDriver(std::vector<Step> steps);
    ~SetupDriver();
    SetupDriver(const SetupDriver&) = delete;
    SetupDriver& operator=(const SetupDriver&) = delete;

    bool DialogSeen() const { return dialog_ != nullptr; }
    size_t StepsRun() const { return next_; }
    bool LeftOpen() const { return leftOpen_; }
    // The texts of the message boxes that were answered.
    const std::vector<std::string>& Boxes() const { return boxes_; }

    // ---- Helpers for steps --------------------------------------------
    static HWND Tree(HWND dialog);
    // The item texts of the tree, top to bottom.
    static std::vector<std::string> PageNames(HWND dialog);
    static void SelectPage(HWND dialog, int index);
    // The shown page's window (a child of the page frame), or null.
    static HWND ShownPage(HWND dialog);
    // A button clicked as the mouse would.
    static void Click(HWND dialog, int id);
    // A key press posted to wnd, so that it passes the dialog's loop.
    static void Key(HWND wnd, UINT vk);
    // Dispatches what is queued from inside a step, rounds times with
    // pauseMs between. The driver's own thread timer is dropped: its next
    // step would run inside this one.
    static void Pump(int rounds, DWORD pauseMs);

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void OnTick();

    std::vector<Step> steps_;
    size_t next_ = 0;
    HWND dialog_ = nullptr;
    UINT_PTR timer_ = 0;
    int afterLast_ = 0;
    bool leftOpen_ = false;
    std::vector<std::string> boxes_;
};
