// The context help's tip seam and its default, the process's help tip.
#include "controls/help/HelpTip.h"

#include "controls/tooltip/WHtmlTip.h"
#include "platform/AfxDc.h"
#include "text/HelpTextLayout.h"

namespace {

// Passes help tips through one replaceable function pointer. ShowHelpTip calls it without a null
// test, which holds because it starts with the default and SetHelpTipShower turns null back into
// that default.
HelpTipShower currentShower = ShowHelpTipInWindow;

}  // namespace

bool ShowHelpTipInWindow(const HelpTipRequest& request) {
    WHtmlTip& tip = ProcessHelpTip();
    if (!tip.Create(request.parent, TRUE)) return false;
    tip.SetDefaultBehaviour(WHtmlTip::kRestartAutoPop);
    // The wrapping measures on the tip window's own DC, so the window must be created before the
    // text is laid out.
    CDC* dc = tip.GetDC();
    const std::string text = request.markup ? WrapMarkupText(dc, request.text, request.wrapWidth)
                                            : WrapPlainText(dc, request.text, request.wrapWidth);
    tip.SetDefaultBackgroundEffect(GDrawEffects::k3VGradient, 5);
    tip.ShowTipAt(request.position, text.c_str());
    tip.SetFocus();
    // Set after the tip has taken the focus, so closing on focus loss starts from a tip that holds
    // it.
    tip.SetCloseOnKillFocus(true);
    if (dc) tip.ReleaseDC(dc);
    return true;
}

bool ShowHelpTip(const HelpTipRequest& request) { return currentShower(request); }

HelpTipShower SetHelpTipShower(HelpTipShower shower) {
    HelpTipShower old = currentShower;
    currentShower = shower ? shower : ShowHelpTipInWindow;
    return old;
}
