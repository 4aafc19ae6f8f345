// The settings-bound spin.
#include "controls/WSpinValue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "controls/WEdit.h"
#include "system/MessageCatalog.h"
#include "text/NumberText.h"

// Keeps a number as text in the spin's buddy edit and moves it between there, the settings store
// and the caller. The Load and SetRange methods set the limits and mode flags and subclass the
// buddy; GetInt and Save later parse the buddy's text afresh, as no member holds the current
// value. Arrow clicks come back as reflected notifications and are stepped under the limits and
// flags that Rule collects. Parsing accepts thousands groups: "1,000" gives 1000, while the badly
// grouped "1,00" falls back to atoi, which stops at the comma and gives 1.
int BuddyInteger(const char* text) {
    if (text == nullptr) return 0;
    std::string digits;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-' || *p == '+') digits += *p++;
    size_t group = 0;
    bool grouped = false;
    // The first group may have any length, so "1234,567" gives 1234567; the groups after it need
    // exactly three digits.
    while (std::isdigit(static_cast<unsigned char>(*p)) || *p == ',') {
        if (*p == ',') {
            // A group separator only before exactly three digits.
            if (group == 0 || (grouped && group != 3)) return atoi(text);
            grouped = true;
            group = 0;
        } else {
            digits += *p;
            ++group;
            // A fourth digit after a separator, as in "1,2345", ends the grouped reading, and atoi
            // gives 1.
            if (grouped && group > 3) return atoi(text);
        }
        ++p;
    }
    if (grouped && group != 3) return atoi(text);
    if (*p == '.') return atoi(text);
    return atoi(digits.c_str());
}

std::string FormatSpinDouble(double value) {
    // Large enough for the longest finite double: "%f" writes up to 309 digits before the point,
    // plus sign, point and six decimals.
    char text[512];
    snprintf(text, sizeof text, "%f", value);
    std::string shown = text;
    size_t point = shown.find('.');
    if (point != std::string::npos) {
        size_t last = shown.find_last_not_of('0');
        // The index of the last character kept is at least the one after the point: "2.500000" is
        // cut to "2.5", and "3.000000", whose last non-zero character is the point itself, to
        // "3.0".
        shown.resize(std::max(last, point + 1) + 1);
    }
    return shown;
}

WSpinValue::~WSpinValue() {
    // buddy_ can exist without a window: SubclassBuddy leaves it unattached when the edit already
    // had an object, and the edit may be gone by now.
    if (buddy_ && buddy_->m_hWnd) buddy_->UnsubclassWindow();
}

HWND WSpinValue::BuddyWindow() const {
    return m_hWnd ? reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)) : nullptr;
}

void WSpinValue::SetRangeAndAccel(int minimum, int maximum, int acceleration, bool keepRange) {
    // The 32-bit form is needed because limits such as SetInt's 100000000 do not fit the 16-bit
    // range message.
    SetRange32(minimum, maximum);
    UDACCEL accel{0, static_cast<UINT>(acceleration)};
    SetAccel(1, &accel);
    acceleration_ = acceleration;
    if (keepRange) {
        intMinimum_ = minimum;
        // std::clamp in GetInt and Save needs its lower bound not above its upper one; a range of
        // 10 to 5 is kept as 10 to 10.
        intMaximum_ = std::max(maximum, minimum);
    }
}

void WSpinValue::ShowBuddyText(const char* text) {
    if (HWND buddy = BuddyWindow()) ::SetWindowTextA(buddy, text);
}

int WSpinValue::LoadInt(GIniFile* store, const char* key, int defaultValue, int minimum, int maximum,
                        int acceleration) {
    // Bind must come first, since the look-up below takes its key from binding_.
    binding_.Bind(store, key);
    int value = store ? store->GetIntInRange(binding_.Key(), defaultValue, minimum, maximum) : defaultValue;
    labelFollows_ = true;
    lettersMode_ = false;
    SetRangeAndAccel(minimum, maximum, acceleration, true);
    SubclassBuddy();
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    ShowBuddyText(text);
    return value;
}

double WSpinValue::LoadDouble(GIniFile* store, const char* key, double defaultValue, double minimum, double maximum,
                              double step) {
    binding_.Bind(store, key);
    doubleMode_ = true;
    // This range belongs to the up-down control alone. Passing false keeps 1 to 10000 out of the
    // integer limits; the double limits are set below.
    SetRangeAndAccel(1, 10000, 1, false);
    doubleMinimum_ = minimum;
    doubleMaximum_ = maximum;
    doubleStep_ = step;
    double value = store ? store->GetDouble(binding_.Key(), defaultValue, minimum, maximum) : defaultValue;
    SubclassBuddy();
    ShowBuddyText(FormatSpinDouble(value).c_str());
    return value;
}

void WSpinValue::SetRangeInt(int, int minimum, int maximum, int acceleration, bool labelFollows, bool lettersMode) {
    labelFollows_ = labelFollows;
    lettersMode_ = lettersMode;
    SetRangeAndAccel(minimum, maximum, acceleration, true);
    SubclassBuddy();
}

void WSpinValue::SetRangeDouble(double minimum, double maximum, double step) {
    // Unlike LoadDouble this binds no key and leaves the buddy's text as it is.
    SetRangeAndAccel(1, 10000, 1, false);
    doubleMinimum_ = minimum;
    doubleMaximum_ = maximum;
    doubleStep_ = step;
    doubleMode_ = true;
    decimalMode_ = true;
    SubclassBuddy();
}

int WSpinValue::GetInt() const {
    HWND buddy = BuddyWindow();
    if (buddy == nullptr) return 0;
    char text[128];
    GetWindowTextBounded(buddy, text, sizeof text);
    // Text without a number reads as 0 and is then clamped, so with a range of 5 to 50 an empty
    // buddy gives 5. The 0 returned above for a missing buddy is not clamped.
    return std::clamp(BuddyInteger(text), intMinimum_, intMaximum_);
}

int WSpinValue::SetInt(int value) {
    // INT_MIN marks a spin without a range. Setting the minimum to 0 clears that mark, so later
    // calls skip this block; intMaximum_ keeps its value.
    if (intMinimum_ == INT_MIN) {
        SetRangeAndAccel(0, 100000000, 1, false);
        intMinimum_ = 0;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    // The value is shown and returned unclamped; limits apply when GetInt or Save reads the text
    // back.
    ShowBuddyText(text);
    SubclassBuddy();
    return value;
}

void WSpinValue::SubclassBuddy() {
    // Creating buddy_ also marks the work as done. A call made before the control has a buddy
    // returns without creating it, so a later call can still succeed.
    if (buddy_) return;
    HWND buddy = BuddyWindow();
    if (buddy == nullptr) return;
    buddy_ = std::make_unique<CXTPEdit>();
    HWND window = ::GetDlgItem(::GetParent(m_hWnd), ::GetDlgCtrlID(buddy));
    // A window can belong to only one permanent CWnd. If the page has already attached its own
    // object to the edit, that one stays and buddy_ remains without a window.
    if (window && CWnd::FromHandlePermanent(window) == nullptr) buddy_->SubclassWindow(window);
}

void WSpinValue::SetLabelText(int messageNumber) {
    if (!labelFollows_) return;
    HWND buddy = BuddyWindow();
    if (buddy) SetCatalogText(::GetWindow(buddy, GW_HWNDPREV), messageNumber, false);
}

int WSpinValue::Save() {
    HWND buddy = BuddyWindow();
    if (!binding_.IsBound() || buddy == nullptr) return 0;
    char text[32];
    GetWindowTextBounded(buddy, text, sizeof text);
    if (doubleMode_) {
        // The inner maximum keeps the bounds in order for std::clamp, as SetRangeAndAccel does for
        // the integer limits.
        binding_.Store()->SetDouble(binding_.Key(), std::clamp(StrToDouble(text), doubleMinimum_,
                                                               std::max(doubleMinimum_, doubleMaximum_)));
        return 0;
    }
    return binding_.Store()->SetInt(binding_.Key(), std::clamp(BuddyInteger(text), intMinimum_, intMaximum_));
}

SpinStepRule WSpinValue::Rule() const {
    SpinStepRule rule;
    rule.lettersMode = lettersMode_;
    // Either flag is enough: LoadDouble sets doubleMode_ alone, SetRangeDouble sets both.
    rule.decimalMode = decimalMode_ || doubleMode_;
    rule.doubleMinimum = doubleMinimum_;
    rule.doubleMaximum = doubleMaximum_;
    return rule;
}

void WSpinValue::PreSubclassWindow() {
    CXTPSpinButtonCtrl::PreSubclassWindow();
    // A spin from a dialog template exists before this object is attached, so its WM_CREATE does
    // not pass through WindowProc; the style has to be added here too.
    ModifyStyle(0, UDS_NOTHOUSANDS);
}

BOOL WSpinValue::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Answers only for this spin's own arrow clicks; other notifications go on to the base
        // class.
        if (header && header->hwndFrom == m_hWnd && header->code == UDN_DELTAPOS) {
            const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(lParam);
            HWND buddy = BuddyWindow();
            char text[128] = "";
            GetWindowTextBounded(buddy, text, sizeof text);
            SpinStep step = buddy ? StepSpinText(text, change->iDelta, Rule()) : SpinStep{};
            if (step.handled) ::SetWindowTextA(buddy, step.text.c_str());
            *result = step.handled ? 1 : 0;
            return TRUE;
        }
    }
    return CXTPSpinButtonCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT WSpinValue::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class runs first, so the spin has already changed state when its neighbours follow,
    // and its result is what the caller gets.
    LRESULT result = CXTPSpinButtonCtrl::WindowProc(message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            ModifyStyle(0, UDS_NOTHOUSANDS);
            break;
        case WM_ENABLE:
        case WM_SHOWWINDOW:
            if (HWND buddy = BuddyWindow()) {
                LabelFollows(buddy, message, wParam, lParam);
                if (labelFollows_) LabelFollows(::GetWindow(buddy, GW_HWNDPREV), message, wParam, lParam);
            }
            break;
        default:
            break;
    }
    return result;
}
