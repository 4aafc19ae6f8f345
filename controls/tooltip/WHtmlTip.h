// The tooltip window: a pop-up that shows mark-up text (GHtmlDrawer) in a
// rectangle or a balloon, with a background effect, a border, a shadow and
// fading. It either tracks tools (areas of windows that show a tip when the
// mouse rests on them; the owner's PreTranslateMessage hands its messages to
// ours) or shows a tip at a point on request (context help).
//
// The rules live outside the window: where the tip goes and its region in
// TipPlacement.h, the timing in TipTimers.h. The window only feeds them
// messages and paints their result.
//
// What has no counterpart in our window layer:
// - A toolbar's own tooltip style (the framework's CBRS_TOOLTIPS control-bar
//   style): our toolbars are plain common-control windows, so AddToolBar
//   only registers the toolbar; its buttons are found with TB_HITTEST.
// - The scroll position of a scroll view: there are no scroll views here, so
//   tool areas are always in client coordinates of the tool's window.
// - The resource exception of a failed class registration: Create fails
//   (returns FALSE) instead, as nothing throws through this library.
//
// Used on the thread that created the window only.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "controls/tooltip/GHtmlDrawer.h"
#include "controls/tooltip/TipPlacement.h"
#include "controls/tooltip/TipTimers.h"
#include "platform/AfxWnd.h"
#include "platform/CString.h"
#include "system/Owned.h"

// One tool: an area of a window with its text and, where the mask says so,
// settings of its own; the tip's defaults fill the rest when it shows.
struct TooltipToolInfo {
    enum Mask {
        kOwnStyle = 0x01,
        kOwnEffect = 0x02,  // effect and granularity
        kOwnColors = 0x04,
        kOwnDirection = 0x08,
        kOwnBehaviour = 0x10,
        kOwnTransparency = 0x20,
    };
    int id = 0;
    RECT area{};  // client coordinates; empty: the whole window
    CString text;
    int mask = 0;
    int style = 0;
    int direction = 16;  // anchor code (TipPlacement.h)
    int effect = 0;      // background effect (GDrawEffects::Effect)
    int behaviour = 0;   // WHtmlTip::Behaviour flags
    BYTE granularity = 0;
    BYTE transparency = 0;
    COLORREF color1 = 0;
    COLORREF color2 = 0;
    COLORREF color3 = 0;
};

// The need-text notification (WM_NOTIFY, code kNeedTextCode) to the notify
// window: the receiver may change tool->text before it is laid out.
struct HtmlTipNeedText {
    NMHDR header;
    HWND key;               // the tool's window (null for a tip at a point)
    POINT point;            // the cursor point of the request, screen coordinates
    TooltipToolInfo* tool;  // valid during the call
};

class WHtmlTip : public CWnd, private TipTimerHost {
public:
    static constexpr char kClassName[] = "WHtmlTip";
    static constexpr UINT kNeedTextCode = WM_USER + 100;
    static constexpr UINT kLinkChangedMessage = WM_USER + 101;
    enum Behaviour {
        kForgetOnHide = 0x01,  // hiding at once forgets the current tool
        kFollowCursor = 0x02,  // the same tool again moves the tip with the cursor
        kRestartAutoPop = 0x04,
        kNoAutoPop = TipTimers::kNoAutoPop,
    };
    // The delay numbers of SetDelayTime / GetDelayTime.
    enum Delay { kAutoPop = 2, kInitial = 3, kFadeIn = 4, kFadeOut = 5 };
    // Indexes of the size table.
    enum Size {
        kCornerWidth = 0, kCornerHeight, kMarginX, kMarginY, kAnchorWidth, kAnchorHeight, kAnchorOffset,
        kSizeCount = 9,  // 7 and 8 hold values the tip does not use
    };

    // Registers the window class "WHtmlTip" with this module's handle the
    // first time in a process (UnregisterHtmlTipClass undoes it).
    WHtmlTip();
    ~WHtmlTip() override;

    // ---- Creating and showing -------------------------------------------------

    // Keeps parent and the balloon flag (which sets the shape sizes) and
    // creates the pop-up window (topmost, tool window, WS_POPUP), after
    // destroying one that exists. False when the class is not registered or
    // the window cannot be made.
    BOOL Create(CWnd* parent, BOOL balloon = FALSE);
    BOOL Create(HWND parent, BOOL balloon = FALSE);
    // Hides the tip, then destroys the window.
    BOOL DestroyWindow() override;
    // Shows text at point (screen) at once, with icon (not owned) before it
    // when given; the tip never pops down by itself.
    void ShowTipAt(POINT point, const char* text, HICON icon = nullptr);
    // The same with a string resource, with an icon resource or an icon.
    void ShowHelpTip(POINT point, UINT textId);
    void ShowHelpTip(POINT point, UINT textId, UINT iconId, int iconWidth = 16, int iconHeight = 16);
    void ShowHelpTip(POINT point, UINT textId, HICON icon);
    // Hides at once (state 0, every timer stopped).
    void HideTip();
    // When true, the next WM_KILLFOCUS destroys the window (once).
    void SetCloseOnKillFocus(bool close) { closeOnKillFocus_ = close; }

    // ---- Tools ----------------------------------------------------------------

    // A record of window with an equal area is replaced, else appended.
    void AddTool(CWnd* window, const char* text, LPCRECT area = nullptr, int id = 0);
    void AddTool(HWND window, const char* text, LPCRECT area = nullptr, int id = 0);
    void AddTool(CWnd* window, UINT textId, LPCRECT area = nullptr, int id = 0);
    void AddTool(CWnd* window, UINT textId, UINT iconId, int iconWidth, int iconHeight, LPCRECT area = nullptr,
                 int id = 0);
    void AddTool(CWnd* window, const char* text, HICON icon, LPCRECT area = nullptr, int id = 0);
    // Adds a full record (its own mask and settings) under window.
    void AddTool(HWND window, const TooltipToolInfo& tool);
    // The record with an equal area, or all records of window (null area).
    void RemoveTool(CWnd* window, LPCRECT area = nullptr);
    void RemoveTool(HWND window, LPCRECT area = nullptr);
    void RemoveAllTools();
    // Registers a toolbar once; its buttons' tips come from the string
    // resource of the button's command (the line after "\n", else the first).
    void AddToolBar(CWnd* toolbar);
    void AddToolBar(HWND toolbar);
    // The records of window (null when it has none).
    const std::vector<TooltipToolInfo>* GetTools(HWND window) const;
    size_t GetToolBarCount() const { return toolbars_.size(); }

    // ---- Settings -------------------------------------------------------------

    void SetDefaultBehaviour(int behaviour) { defaultBehaviour_ = behaviour; }
    int GetDefaultBehaviour() const { return defaultBehaviour_; }
    void SetBehaviour(int behaviour) { defaultBehaviour_ = behaviour; }
    void SetDirection(int code) { defaultDirection_ = code; }
    int GetDirection() const { return defaultDirection_; }
    void SetDefaultBackgroundEffect(int effect, BYTE granularity = 5);
    void SetDelayTime(int which, UINT ms) { timers_.SetDelayTime(which, ms); }
    UINT GetDelayTime(int which) const { return timers_.GetDelayTime(which); }
    void EnableFadeIn(bool on) { timers_.EnableFadeIn(on); }
    void EnableFadeOut(bool on) { timers_.EnableFadeOut(on); }
    void SetColorBk(COLORREF color) { SetColorBk(color, color, color); }
    void SetColorBk(COLORREF color1, COLORREF color2) { SetColorBk(color1, color2, color2); }
    void SetColorBk(COLORREF color1, COLORREF color2, COLORREF color3);
    // A zero width, height or brush removes the border. The brush is the
    // caller's (never deleted here); a colour makes a brush of our own.
    void SetBorder(COLORREF color, int width = 1, int height = 1);
    void SetBorder(HBRUSH brush, int width = 1, int height = 1);
    bool HasBorder() const { return borderBrush_ != nullptr && borderWidth_ != 0 && borderHeight_ != 0; }
    // darkness above 99 becomes 100; offsets of 0 mean no shadow.
    void SetShadow(int offsetX, int offsetY, int darkness = 50, bool gradient = true, int depthX = 7,
                   int depthY = 7);
    // 0 opaque .. 100 invisible; values above 100 are ignored.
    void SetTransparency(int transparency);
    int GetTransparency() const { return defaultTransparency_; }
    void SetNotify(HWND window) { notify_ = window; }
    void SetDebugMode(bool on) { debugMode_ = on; }
    // Switches the shape sizes between balloon and rectangle.
    void SetBalloon(bool balloon);
    bool IsBalloon() const { return balloon_; }
    // Index 0..8 (Size); others are ignored and read as 0.
    void SetSize(int index, int value);
    int GetSize(int index) const;

    // The drawer's settings.
    void SetStyleSheet(const char* text) { drawer_.SetStyleSheet(text); }
    void SetLinkCursor(HCURSOR cursor) { drawer_.SetLinkCursor(cursor); }
    void SetCallbackMessage(HWND window, UINT message, LPARAM lParam) {
        drawer_.SetCallbackMessage(window, message, lParam);
    }
    void SetControlCharTags(int on) { drawer_.SetControlCharTags(on); }
    void SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask) {
        drawer_.SetImageList(bitmap, width, height, count, mask);
    }
    void SetImageListFromResource(UINT id, int width, int height, int count, COLORREF mask) {
        drawer_.SetImageListFromResource(id, width, height, count, mask);
    }
    // The drawer itself, for its other settings.
    GHtmlDrawer& GetDrawer() { return drawer_; }

    // ---- State (for the owner and tests) ---------------------------------------

    int GetState() const { return timers_.State(); }
    int GetCurrentTransparency() const { return timers_.Transparency(); }
    // The layout of the tip shown last (window coordinates) and its region.
    const TipLayout& GetLayout() const { return layout_; }
    const TooltipToolInfo& GetCurrentTool() const { return tool_; }
    bool HasCurrentTool() const { return hasTool_; }

    // Frames the tip's region with the border brush.
    virtual void DrawBorder(HDC dc);

    // Mouse and key messages of the owner's windows: the relay to the tip.
    // Never consumes the message (FALSE). A click on the tip is left to its
    // window procedure, which passes it to the links once and then hides
    // the tip; a click elsewhere hides it.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // TipTimerHost
    void StartTimer(UINT id, UINT ms) override;
    void StopTimer(UINT id) override;
    bool CursorMoved() override;
    void PrepareTip() override;
    void ShowTipWindow() override;
    void Redraw() override;
    void HideTipWindow() override;
    void HideTipNow() override;

    void ShowTip(HWND key, const TooltipToolInfo& tool, bool delayed, bool atPoint);
    TipShape Shape() const;
    void Paint(HDC target);
    void BuildBackground(HDC reference);
    void RelayMouseMove(POINT screenPoint);
    bool FindTool(POINT screenPoint, HWND* key, TooltipToolInfo* tool) const;
    bool FindToolBarButton(POINT screenPoint, HWND* key, TooltipToolInfo* tool) const;
    std::string DebugText(POINT screenPoint) const;

    HWND parent_ = nullptr;
    bool balloon_ = false;
    HWND notify_ = nullptr;
    bool debugMode_ = false;
    bool closeOnKillFocus_ = false;
    GHtmlDrawer drawer_;
    TipTimers timers_{*this};

    std::map<HWND, std::vector<TooltipToolInfo>> tools_;
    std::vector<HWND> toolbars_;

    // The current tip.
    TooltipToolInfo tool_;
    bool hasTool_ = false;
    HWND key_ = nullptr;
    POINT point_{};      // the cursor point of the request
    POINT lastMouse_{-1000000, -1000000};  // the relay's last WM_MOUSEMOVE point
    std::string text_;   // what is laid out and drawn
    TipLayout layout_;

    // Defaults for what a record does not set itself.
    int defaultBehaviour_ = 0;
    int defaultDirection_ = 16;
    int defaultEffect_ = 0;
    BYTE defaultGranularity_ = 5;
    COLORREF defaultColors_[3];
    int defaultTransparency_ = 0;

    HBRUSH borderBrush_ = nullptr;  // ours (ownBorder_) or the caller's
    OwnedGdiObject ownBorder_;
    int borderWidth_ = 1;
    int borderHeight_ = 1;

    int sizes_[kSizeCount] = {};
    int shadowX_ = 0;
    int shadowY_ = 0;
    int shadowDepthX_ = 7;
    int shadowDepthY_ = 7;
    int shadowDarkness_ = 50;
    bool shadowGradient_ = true;

    // Rebuilt at each show; each replaces (and frees) the one before.
    OwnedGdiObject region_;      // the tip's shape, window coordinates
    OwnedGdiObject background_;  // the effect in the body and the anchor strip
    OwnedGdiObject shadowMask_;  // white inside the region
    OwnedGdiObject screen_;      // what lay under the window before it showed
};

// Takes the class off again (at library unload, once no tip window is left);
// the next WHtmlTip registers it anew.
void UnregisterHtmlTipClass();

// The one tip of the process for context help: made on first use, its
// window created anew for each text. CloseProcessHelpTip destroys the window
// (when the setup dialog closes and before the library unloads), so no
// window outlives the code it points into.
WHtmlTip& ProcessHelpTip();
void CloseProcessHelpTip();

// For the library's unload (FreeLibrary, on the thread that made the tip):
// CloseProcessHelpTip, then UnregisterHtmlTipClass.
void ReleaseHtmlTipsAtUnload();
