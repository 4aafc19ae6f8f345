// What the settings-bound controls (WAutoCheckbox, WComboBox, WEdit,
// WSpinValue) share: the binding to one key of a settings store, label
// texts from the message catalog, and the look they take outside the
// toolkit's own dialogs.
//
// A bound control reads and writes its key in the store's current section:
// the page makes the right section current before it loads or saves.
#pragma once

#include <windows.h>

#include "config/GIniFile.h"
#include "platform/XtpControls.h"

// The store (not owned; none until loaded) and the key (at most 128
// characters; "UNKNOWN" until loaded).
class BoundKey {
public:
    void Bind(GIniFile* store, const char* key);
    bool IsBound() const { return store_ != nullptr; }
    GIniFile* Store() const { return store_; }
    const char* Key() const { return key_; }

private:
    GIniFile* store_ = nullptr;
    char key_[129] = "UNKNOWN";
};

// Sets window's text to catalog text messageNumber; with strip, every '&'
// is removed first (on a 4096-byte copy). Nothing while no catalog is set or
// without a window. True when the text was set.
bool SetCatalogText(HWND window, int messageNumber, bool strip);

// The theme rule: a control whose parent is not one of the toolkit's own
// dialogs (WDialog) takes the toolkit's flat control theme.
void ApplyControlTheme(CXTPComboBox& control);
void ApplyControlTheme(CXTPEdit& control);

// A label follows its control: WM_ENABLE's state or WM_SHOWWINDOW's show
// command (only when the control itself was shown or hidden, not with its
// parent) goes to label (nothing without one).
void LabelFollows(HWND label, UINT message, WPARAM wParam, LPARAM lParam);
