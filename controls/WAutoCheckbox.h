// A check box bound to a boolean key of a settings store. Its label is its
// own caption.
#pragma once

#include <windows.h>

#include "controls/BoundControl.h"
#include "platform/AfxCtrls.h"

class WAutoCheckbox : public CButton {
public:
    // Binds and checks the box when the key is true (GIniFile::GetBool).
    void Load(GIniFile* store, const char* key, bool defaultValue);
    // When bound: SetBool of the key, checked or indeterminate giving true.
    void Save();
    // The caption from the catalog (see SetCatalogText).
    void SetLabelText(int messageNumber, bool strip = false);
    // Colour (a COLORREF) WM_ERASEBKGND fills the client area with; -1 leaves
    // the erasing to the system.
    void SetBackgroundColor(int colour) { backgroundColour_ = colour; }

    bool IsBound() const { return binding_.IsBound(); }
    const char* Key() const { return binding_.Key(); }

    // WM_ERASEBKGND as above. WM_TIMER: when the cursor is still at the
    // remembered point, the parent gets WM_HELP with a HELPINFO (context type
    // 0xBABE, this control's id, window and the cursor position); the timer
    // is killed either way. The box starts no timer and never moves the
    // remembered point by itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    POINT rememberedPoint_{-1, -1};

private:
    BoundKey binding_;
    int backgroundColour_ = -1;
};
