// Counts how often this thread's windows lost the activation to another
// process (WM_ACTIVATEAPP with FALSE). The tests share one display: a focus
// or activation step during which the count changed says nothing about the
// code under test, and is made again.
#pragma once

#include <windows.h>

class ActivationWatch {
public:
    ActivationWatch();
    ~ActivationWatch();
    ActivationWatch(const ActivationWatch&) = delete;
    ActivationWatch& operator=(const ActivationWatch&) = delete;

    bool ok() const { return hook_ != nullptr; }
    int Deactivations() const { return deactivations_; }

private:
    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam);

    HHOOK hook_ = nullptr;
    ActivationWatch* previous_ = nullptr;
    int deactivations_ = 0;
};
