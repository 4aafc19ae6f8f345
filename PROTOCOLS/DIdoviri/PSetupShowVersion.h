// The setup dialog's last page: the product name with its version and the
// copyright line. It has no settings.
#pragma once

#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxGdi.h"

class PSetupShowVersion : public WConfigBase {
public:
    static constexpr UINT kTemplateId = 5502;
    static constexpr int kVersionId = 22775;    // version line, bold
    static constexpr int kCopyrightId = 22774;  // copyright line, bold
    static constexpr int kBoldBlankId = 22779;
    static constexpr int kBlankIds[2] = {22781, 22784};

    PSetupShowVersion();

    // The catalog's page name.
    char* GetPageName(char* buffer, bool flag) override;
    // First show only: the bold font on the first three lines, the version
    // and copyright texts, the other lines emptied.
    void Load() override;
    void Save() override;  // nothing to save
    void ShowPageHelp() override;
    // A control's F1 (HELPINFO_WINDOW) shows nothing and returns FALSE: the
    // page has no control texts. Other requests go to context help.
    BOOL OnHelpInfo(HELPINFO* info) override;

    void DoDataExchange(CDataExchange* dx) override;

    // The bold font of the first lines (null before the first show).
    HFONT BoldFont() const { return static_cast<HFONT>(bold_.GetSafeHandle()); }

private:
    // Declared first, so it outlives the statics that draw with it.
    CFont bold_;
    CStatic version_;
    CStatic copyright_;
    CStatic boldBlank_;
    CStatic blank_[2];
};
