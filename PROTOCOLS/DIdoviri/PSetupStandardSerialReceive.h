// The receive page: how incoming lines are split and filtered, the start
// and end triggers, the feed sent when reception starts, the time-out,
// sending XON and dropping empty lines, in section "STANDARDSERIAL".
#pragma once

#include <windows.h>

#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "controls/WAutoCheckbox.h"
#include "controls/WComboBox.h"
#include "controls/WEditAscii.h"
#include "controls/WSpinValue.h"
#include "controls/help/ContextHelp.h"
#include "platform/AfxCtrls.h"

class PSetupStandardSerialReceive : public WConfigBase {
public:
    static constexpr UINT kTemplateId = 5504;
    static constexpr int kLineEndId = 22758;
    static constexpr int kOmitLinesId = 22742;
    static constexpr int kOmitStringId = 22744;
    static constexpr int kRemoveCharsId = 22764;
    static constexpr int kNoEmptyId = 22792;
    static constexpr int kStartTriggerId = 22762;
    static constexpr int kEndTriggerId = 22768;
    static constexpr int kTimeoutId = 22770;
    static constexpr int kTimeoutSpinId = 22773;
    static constexpr int kSendXonId = 22782;
    static constexpr int kFeedStartId = 22748;
    // The engine's own values for missing keys.
    static constexpr int kDefaultTimeout = 5000;
    static constexpr int kMaxTimeout = 1000000;

    PSetupStandardSerialReceive();

    char* GetPageName(char* buffer, bool flag) override;
    void Load() override;
    // The values of "DEFAULT STANDARDSERIAL"; the empty-lines box stays.
    void Defaults() override;
    void Save() override;
    void ShowPageHelp() override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void DoDataExchange(CDataExchange* dx) override;

    static const HelpPair kHelpPairs[];

private:
    // Both lists filled anew with their fixed items and the value shown:
    // an item a stored value added goes with the next value shown.
    void ShowLineEnd(GIniFile* store);
    void ShowRemoveChars(GIniFile* store);
    void LoadBound(GIniFile* store);

    WComboBox lineEnd_;
    WEditAscii omitLines_;
    WEditAscii omitString_;
    CComboBox removeChars_;
    WAutoCheckbox noEmpty_;
    WEditAscii startTrigger_;
    WEditAscii endTrigger_;
    WSpinValue timeout_;
    WAutoCheckbox sendXon_;
    WEditAscii feedStart_;
};
