// An up-down control bound to a numeric key of a settings store. Its buddy
// is the edit just before it; the label is the window before the buddy. In
// integer mode the up-down control steps plain integers itself; fractions,
// decimal numbers (and everything in double mode) are stepped here
// (StepSpinText).
#pragma once

#include <windows.h>

#include <climits>
#include <memory>

#include "controls/BoundControl.h"
#include "controls/SpinStepping.h"
#include "platform/XtpControls.h"

class WSpinValue : public CXTPSpinButtonCtrl {
public:
    WSpinValue() = default;
    // Gives a buddy that this spin subclassed back to its old procedure.
    ~WSpinValue() override;

    // Binds in integer mode: the stored value clamped to minimum..maximum
    // (GetIntInRange, written back when clamped), label following on,
    // letters mode off, the range and one acceleration entry (0 s,
    // acceleration), the buddy subclassed and showing "%d". The value.
    int LoadInt(GIniFile* store, const char* key, int defaultValue, int minimum, int maximum, int acceleration = 1);
    // Binds in double mode: up-down range 1 to 10000 (acceleration 1), the
    // double range and step kept; GetDouble(key, default, minimum, maximum)
    // shown with "%f" less its trailing zeros (one digit stays after the
    // point). The value.
    double LoadDouble(GIniFile* store, const char* key, double defaultValue, double minimum, double maximum,
                      double step);
    // unused has no effect. Sets the flags, the range (maximum raised to
    // minimum when below it) and acceleration, subclasses the buddy.
    void SetRangeInt(int unused, int minimum, int maximum, int acceleration, bool labelFollows = true,
                     bool lettersMode = false);
    // Range 1 to 10000, double range and step kept, double and decimal mode
    // on, the buddy subclassed.
    void SetRangeDouble(double minimum, double maximum, double step);
    // The buddy's integer (BuddyInteger of at most 127 characters) clamped
    // to the integer range; 0 without a buddy.
    int GetInt() const;
    // Shows value with "%d" (without a range set: minimum 0, up-down range
    // 0 to 100000000); subclasses the buddy. Returns value.
    int SetInt(int value);
    // Once, when the up-down control has a buddy: a kit edit object
    // subclasses the buddy unless the buddy has a window object already.
    void SubclassBuddy();
    // With label following: the window before the buddy gets the catalog text.
    void SetLabelText(int messageNumber);
    // When bound and with a buddy: its text (at most 31 characters), clamped
    // to the range the spin was given, with SetInt (integer mode; returned)
    // or SetDouble (double mode; 0 returned). 0 otherwise.
    int Save();

    bool IsBound() const { return binding_.IsBound(); }
    HWND BuddyWindow() const;

    // WM_CREATE and subclassing add UDS_NOTHOUSANDS (else the control writes
    // "1,000", which reads back as 1); WM_ENABLE, WM_SHOWWINDOW: the buddy
    // follows, and with label following the window before it.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    // UDN_DELTAPOS: StepSpinText; a text stepped here is set in the buddy and
    // the notification answered non-zero, as the control then keeps that text
    // (with 0 it overwrites the buddy with its integer).
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The up-down control's range and acceleration; with keepRange also
    // the integer range GetInt and Save clamp to.
    void SetRangeAndAccel(int minimum, int maximum, int acceleration, bool keepRange);
    void ShowBuddyText(const char* text);
    SpinStepRule Rule() const;

    int intMaximum_ = INT_MAX;
    int intMinimum_ = INT_MIN;  // INT_MIN: no range set yet
    double doubleMinimum_ = -1e100;
    double doubleMaximum_ = 1e100;
    double doubleStep_ = 0;
    bool labelFollows_ = true;
    bool lettersMode_ = false;
    int acceleration_ = 1;
    BoundKey binding_;
    bool doubleMode_ = false;
    bool decimalMode_ = false;
    std::unique_ptr<CXTPEdit> buddy_;
};

// The buddy's text as an integer: atoi, except that a number grouped in
// thousands ("1,000", "-12,345,678") counts whole.
int BuddyInteger(const char* text);
// "%f" of value without its trailing zeros, one digit kept after the point.
std::string FormatSpinDouble(double value);
