// The context help's tip seam; the default shows nothing yet (see the header).
#include "controls/help/HelpTip.h"

namespace {

bool ShowNothing(const HelpTipRequest&) { return false; }

HelpTipShower currentShower = ShowNothing;

}  // namespace

bool ShowHelpTip(const HelpTipRequest& request) { return currentShower(request); }

HelpTipShower SetHelpTipShower(HelpTipShower shower) {
    HelpTipShower old = currentShower;
    currentShower = shower ? shower : ShowNothing;
    return old;
}
