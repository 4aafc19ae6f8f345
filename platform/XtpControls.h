// Our stand-in for the control toolkit's bases of the settings-bound
// controls: a combo box, an edit and an up-down control with a selectable
// look (the toolkit's "control theme"), and the toolkit's menu sounds.
#pragma once

#include <windows.h>

#include <atomic>

#include "platform/AfxCtrls.h"

// Control themes: 0 is the system's own look; the flat theme (2, the one the
// settings-bound controls switch to outside the toolkit's own dialogs)
// draws a one-pixel frame in the shadow colour where the system draws a
// sunken 3D edge. Other values draw as the flat theme.
constexpr int kXtpThemeDefault = 0;
constexpr int kXtpThemeFlat = 2;

class CXTPComboBox : public CComboBox {
public:
    // Records the theme and redraws when it changes.
    void SetTheme(int theme);
    int GetTheme() const { return theme_; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int theme_ = kXtpThemeDefault;
};

class CXTPEdit : public CEdit {
public:
    // Records the theme and redraws the frame when it changes.
    void SetTheme(int theme);
    int GetTheme() const { return theme_; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int theme_ = kXtpThemeDefault;
};

// The theme is only recorded: the up-down control keeps the system's look.
class CXTPSpinButtonCtrl : public CSpinButtonCtrl {
public:
    void SetTheme(int theme) { theme_ = theme; }
    int GetTheme() const { return theme_; }

private:
    int theme_ = kXtpThemeDefault;
};

// The toolkit's process-wide sound manager (one per module here). Menus
// shown through CMenu::TrackPopupMenu play the system sounds "MenuPopup"
// and "MenuCommand" through it while its switch is on (the default).
class CXTPSoundManager {
public:
    void EnableSystemSounds(BOOL enable) { enabled_ = enable != FALSE; }
    BOOL IsSystemSoundsEnabled() const { return enabled_; }
    // Plays a system sound by its alias without waiting, when the switch is
    // on; true when it was asked to play (whether the system has a sound
    // for the alias or not).
    bool PlaySystemSound(const char* alias);
    // How many sounds it was asked to play while switched on.
    int PlayedCount() const { return played_; }

private:
    std::atomic<bool> enabled_{true};
    std::atomic<int> played_{0};
};

// Never null; constant-initialised, so usable from static initialisation.
CXTPSoundManager* XTPSoundManager();
