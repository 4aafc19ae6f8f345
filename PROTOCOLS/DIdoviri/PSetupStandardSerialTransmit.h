// The transmit page: the line end sent after each line, the feeds before
// and after the program, the start and end triggers, lines and characters
// dropped, the handshake time-out, the delay between lines, the break count
// and six switches, in section "STANDARDSERIAL".
#pragma once

#include <windows.h>

#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "controls/WAutoCheckbox.h"
#include "controls/WComboBox.h"
#include "controls/WEditAscii.h"
#include "controls/WSpinValue.h"
#include "controls/help/ContextHelp.h"

class PSetupStandardSerialTransmit : public WConfigBase {
public:
    static constexpr UINT kTemplateId = 5503;
    static constexpr int kLineEndId = 22758;
    static constexpr int kStartTriggerId = 22787;
    static constexpr int kEndTriggerId = 22790;
    static constexpr int kFeedStartId = 22756;
    static constexpr int kFeedEndId = 22763;
    static constexpr int kOmitLinesId = 22742;
    static constexpr int kRemoveCharsId = 22767;
    static constexpr int kBreakCountId = 22752;
    static constexpr int kBreakCountSpinId = 22783;
    static constexpr int kTimeoutId = 22771;
    static constexpr int kTimeoutSpinId = 22780;
    static constexpr int kDelayId = 22747;
    static constexpr int kDelaySpinId = 22778;
    static constexpr int kWaitXonId = 22776;
    static constexpr int kWaitStartId = 22791;
    static constexpr int kStrip0Id = 22777;
    static constexpr int kRemoveWsId = 22703;
    static constexpr int kTabToSpaceId = 22708;
    static constexpr int kDoubleLfId = 22709;

    PSetupStandardSerialTransmit();

    char* GetPageName(char* buffer, bool flag) override;
    void Load() override;
    // The values of "DEFAULT STANDARDSERIAL"; the start and end triggers
    // and the removed characters stay.
    void Defaults() override;
    void Save() override;
    // Showing: "Wait for Xon" follows the port page's software flow again.
    void OnShowPage(bool show) override;
    void ShowPageHelp() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static const HelpPair kHelpPairs[];

private:
    // The line-end list filled anew and the stored value shown: a value
    // added at the top goes with the next value shown.
    void ShowLineEnd(GIniFile* store);
    void LoadSwitchesAndSpins(GIniFile* store);
    void ApplyEnableRules();

    WComboBox lineEnd_;
    WEditAscii startTrigger_;
    WEditAscii endTrigger_;
    WEditAscii feedStart_;
    WEditAscii feedEnd_;
    WEditAscii omitLines_;
    WEditAscii removeChars_;
    WSpinValue breakCount_;
    WSpinValue timeout_;
    WSpinValue delay_;
    WAutoCheckbox waitXon_;
    WAutoCheckbox waitStart_;
    WAutoCheckbox strip0_;
    WAutoCheckbox removeWs_;
    WAutoCheckbox tabToSpace_;
    WAutoCheckbox doubleLf_;
};
