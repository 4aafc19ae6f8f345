// WIcoButton: an owner-drawn push button that shows an icon (and an
// optional caption), takes a hot look while the mouse is over it, shows a
// tracking tooltip after a 500 ms hover and can latch a pushed look.
// WFolderButton: an icon button with the shell's folder icon that asks its
// file-name edit to browse.
//
// Hover: a mouse move over the button makes it hot, asks for WM_MOUSELEAVE
// (TrackMouseEvent) and starts timer 1; the leave ends the hover and hides
// the tooltip. The button never takes the mouse capture for hovering, so a
// click elsewhere always reaches its window.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>

#include "platform/AfxCtrls.h"

class WEditFilename;

// Posted to the notify window after a completed click: wParam 1, lParam
// the button's window.
constexpr UINT kIcoButtonClicked = WM_USER + 87;

// Loads the visual-styles functions for the buttons' themed face, through
// the theme's one loader (LoadUxThemeApi in controls/theme/UxThemeApi.h):
// all five or none. True when they are there. Buttons that take an icon
// afterwards open the "Button" theme data; before (and nothing in this
// system calls it) they draw the classic face.
bool LoadThemeFunctions();
// Whether LoadThemeFunctions found them.
bool ThemeFunctionsLoaded();

class WIcoButton : public CButton {
public:
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverMs = 500;
    static constexpr UINT_PTR kToolId = 1234;

    WIcoButton() = default;
    ~WIcoButton() override;

    // Takes icon (owned from now); opens the "Button" theme data when the
    // theme functions are loaded and themeClass is set; with a tooltip text,
    // makes the tracking tooltip. Clears the caption.
    void SetIcon(HICON icon, const char* tooltip, bool themeClass);
    // The icon id at its natural size from instance (null: this module).
    // False when it is not there.
    bool SetIconResource(UINT id, HINSTANCE instance, const char* tooltip, bool themeClass);
    bool SetIconFromResources(UINT id, const char* tooltip);
    // Square, at 80 % of the button's smaller side.
    bool SetIconResourceScaled(UINT id, HINSTANCE instance, const char* tooltip);
    // The shell's small folder icon (icon 3 of SHELL32.DLL).
    bool SetShellFolderIcon(const char* tooltip, bool themeClass);
    // Latches the pushed look; redraws when it changes.
    virtual void SetPushed(bool pushed);
    void Disable();
    void StopHover();
    void HideTooltip();
    void SetNoFocusRect(bool none) { noFocusRect_ = none; }
    void SetNotifyWindow(HWND wnd) { notify_ = wnd; }
    // Painted into the four corner pixels of the themed face (0: none).
    void SetCornerColor(COLORREF colour) { cornerColour_ = colour; }

    bool IsHot() const { return hot_; }
    bool IsLatched() const { return latched_; }
    bool IsThemed() const { return themed_; }
    HICON GetIconHandle() const { return icon_; }
    SIZE GetIconSize() const { return {iconWidth_, iconHeight_}; }
    HWND GetTooltipWindow() const { return tooltip_; }
    // Whether the tooltip is showing (TTM_TRACKACTIVATE on).
    bool IsTooltipShown() const { return tooltipShown_; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // Frees icon, theme data and tooltip; safe to call twice.
    void Release();

private:
    bool CursorOverButton() const;
    void OnMouseMove();
    void EndHover();
    void ShowTooltip();
    void DrawClassic(CDC& dc, const DRAWITEMSTRUCT& item);
    void DrawThemed(CDC& dc, const DRAWITEMSTRUCT& item);
    void DrawIconAt(CDC& dc, const CRect& area, bool withCaption, bool shifted, bool disabled);

    bool themed_ = false;
    HTHEME theme_ = nullptr;
    HICON icon_ = nullptr;
    int iconWidth_ = 0;
    int iconHeight_ = 0;
    bool hot_ = false;
    bool pressed_ = false;
    bool latched_ = false;
    bool hoverTracking_ = false;
    UINT_PTR hoverTimer_ = 0;
    HWND tooltip_ = nullptr;
    TTTOOLINFOA toolInfo_{};
    char* tooltipText_ = nullptr;
    bool tooltipShown_ = false;
    bool noFocusRect_ = false;
    HWND notify_ = nullptr;
    COLORREF cornerColour_ = 0;
};

class WFolderButton : public WIcoButton {
public:
    void SetOwnerEdit(WEditFilename* edit) { owner_ = edit; }
    WEditFilename* GetOwnerEdit() const { return owner_; }

    // An icon button with the shell's folder icon and catalog text 415.
    void PreSubclassWindow() override;
    // BN_CLICKED: the owner edit browses.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    WEditFilename* owner_ = nullptr;
};
