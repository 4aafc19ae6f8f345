// Our stand-in for the toolkit's drop edit: an edit with a push button in
// its non-client frame, at the right of the client area, showing a bitmap
// (or a drop arrow without one). A click on the button calls OnDropButton.
//
// The button is part of the frame, not a child window: WM_NCCALCSIZE takes
// its width off the client area, WM_NCPAINT draws it, WM_NCHITTEST answers
// kDropButtonHit over it, and a left press there captures the mouse until
// the release (the button looks pressed while the cursor stays over it; a
// release over it is the click).
#pragma once

#include <windows.h>

#include "platform/AfxCtrls.h"
#include "platform/AfxGdi.h"

class SECDropEdit : public CEdit {
public:
    // The hit-test code of the button (one the system gives no meaning in an
    // edit's frame, so its own handling leaves the button alone).
    static constexpr LRESULT kDropButtonHit = HTOBJECT;

    SECDropEdit() = default;

    // Takes bitmap (owned from now, null removes the picture) and resizes
    // the frame for it. A bitmap that is selected nowhere else.
    void SetBitmap(HBITMAP bitmap);
    // Loads bitmap id from module (null: this module) and shows it; false
    // (and no picture) when it is not there.
    BOOL SetBitmap(HINSTANCE module, UINT id);
    // Back to the drop arrow.
    void RemoveBitmap() { SetBitmap(nullptr); }
    HBITMAP GetBitmap() const { return static_cast<HBITMAP>(bitmap_.GetSafeHandle()); }

    // With the label flag, the window before the edit (its label) is enabled
    // and disabled with it.
    void SetLabelFlag(bool follows) { labelFollows_ = follows; }
    bool GetLabelFlag() const { return labelFollows_; }

    // The button's rectangle in screen coordinates (empty without a window).
    CRect GetButtonRect() const;
    bool IsButtonPressed() const { return pressed_; }
    // The button's width for a bitmap of the given width (0: none).
    static int ButtonWidth(int bitmapWidth);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

protected:
    // A completed click on the button. The base does nothing.
    virtual void OnDropButton();
    // Draws the button into the window DC at rect (window coordinates).
    virtual void DrawButton(CDC& dc, CRect rect, bool pressed);

private:
    void RedrawButton();
    void ApplyFrame();
    CBitmap bitmap_;
    bool pressed_ = false;
    bool tracking_ = false;  // a press on the button holds the capture
    bool labelFollows_ = false;
};
