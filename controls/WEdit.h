// An edit bound to a text key of a settings store, or to a comma list
// (list mode), and the bounded window-text helpers the bound controls use.
// Its label, the window just before it, follows its enabled and shown state
// once label following is on.
#pragma once

#include <windows.h>

#include <string>

#include "controls/BoundControl.h"
#include "platform/XtpControls.h"

// At most size - 1 characters of window's text into buffer, always
// terminated (nothing is written for size below 1). The length.
int GetWindowTextBounded(HWND window, char* buffer, int size);
// Sets window's text only when it differs from the current one (compared
// over 4095 characters). True when it was set.
bool SetWindowTextIfChanged(HWND window, const char* text);
bool SetWindowTextIfChanged(HWND window, const std::string& text);

class WEdit : public CXTPEdit {
public:
    // Turns label following on or off; binds; takes maximumLength when it
    // lies in 1 to 4095 (else the old one stays). The stored text
    // (GetStringOrKeep, at most 1023 characters, defaultText stored for a
    // missing key; null counts as "") is shown with SetWindowTextIfChanged;
    // in list mode as its non-empty items, trimmed, joined with ", ". The
    // maximum length is no typing limit; it only bounds what Save reads.
    void Load(GIniFile* store, const char* key, const char* defaultText = nullptr, int maximumLength = 255,
              bool labelFollows = false);
    // When bound: the window text (at most maximum length - 1 characters);
    // in list mode its items joined with ", ", the first empty item kept once
    // (nothing when it comes first), later ones dropped; trimmed and written
    // with SetSingleLineString.
    void Save();
    // With a catalog and a previous sibling: label following becomes
    // follows and the sibling gets the catalog text (see SetCatalogText).
    void SetLabelText(int messageNumber, bool follows = true, bool strip = false);
    // Each returns the old value.
    bool SetLabelFollows(bool follows);
    bool SetListMode(bool listMode);

    // atoi of the window text (at most 4095 characters).
    int GetInt() const;
    // The window text, at most 4095 characters; length gets its length.
    std::string GetStdString() const;
    std::string GetStdString(int* length) const;
    // printf-style into 16384 bytes (cut there), then SetWindowTextIfChanged.
    void SetTextFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsBound() const { return binding_.IsBound(); }
    int MaximumLength() const { return maximumLength_; }

    // WM_CREATE: the kit's, then the theme rule; WM_ENABLE, WM_SHOWWINDOW:
    // the label follows when label following is on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    BoundKey binding_;
    bool labelFollows_ = false;
    int maximumLength_ = 255;
    bool listMode_ = false;
};

// The edit's list rules as plain functions: ShownList for Load, SavedList
// for Save (before trimming).
std::string ShownList(const char* text);
std::string SavedList(const char* text);
