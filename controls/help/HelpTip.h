// The one seam between context help and the tooltip window: context help
// hands over a control's help text with where and how to show it, and the
// tip shows it.
//
// The default shower is the process's help tip (ProcessHelpTip): its window
// is created anew with parent as its parent and the balloon shape, default
// behaviour 4; the text is laid out on a DC of the tip's window (mark-up
// with WrapMarkupText, plain text with WrapPlainText, at wrapWidth) and
// shown at position without an icon on background effect 6 with parameter
// 5; the tip takes the focus and destroys its window when it loses it.
#pragma once

#include <windows.h>

#include <string>

struct HelpTipRequest {
    HWND parent = nullptr;  // the parent of the control the help is for
    POINT position{};       // screen coordinates of the tip
    std::string text;       // the catalog text, as it is
    bool markup = false;    // the text starts with '<'
    int wrapWidth = 0;      // 400 for mark-up, 600 for plain text
};

// Shows the text through the current shower; true when a tip was shown.
bool ShowHelpTip(const HelpTipRequest& request);

using HelpTipShower = bool (*)(const HelpTipRequest& request);
// The default shower; false when the tip's window cannot be made.
bool ShowHelpTipInWindow(const HelpTipRequest& request);

// Puts shower in place of the current one (null: the default) and returns
// the one it replaced. For the tooltip to plug itself in, and for tests.
HelpTipShower SetHelpTipShower(HelpTipShower shower);
