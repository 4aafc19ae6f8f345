// The protocol's setup dialog: a tree of the setup pages on the left, the
// selected page on the right, and OK, Cancel, Default and Help below. It
// only hosts the pages: it switches them, forwards Default and Help to the
// selected one, and lets every page save on OK.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <array>

#include "PROTOCOLS/DIdoviri/PSetupCommPort.h"
#include "PROTOCOLS/DIdoviri/PSetupShowVersion.h"
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialDirs.h"
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialReceive.h"
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialTransmit.h"
#include "controls/WGradientStatic.h"
#include "controls/WLogoPainter.h"
#include "platform/AfxCtrls.h"
#include "platform/AfxDialog.h"

class GIniFile;

class DSetupMain : public CDialog {
public:
    static constexpr UINT kTemplateId = 5506;
    static constexpr int kDefaultId = 22701;
    static constexpr int kHelpId = 22710;
    static constexpr int kTreeId = 22712;
    static constexpr int kFrameId = 22713;
    static constexpr int kCaptionId = 22714;
    static constexpr int kLogoId = 22715;
    static constexpr UINT kLogoBitmap = 5509;
    static constexpr int kPageCount = 5;

    explicit DSetupMain(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // Every page that has a window saves, in tree order; then the dialog closes.
    void OnOK() override;
    // Tab from the tree goes into the selected page.
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The page of the selected tree item, or null.
    WConfigBase* SelectedPage() const;

private:
    // The pages in tree order.
    std::array<WConfigBase*, kPageCount> Pages();
    WConfigBase* PageOf(HTREEITEM item) const;
    void OnSelChanged(const NMTREEVIEWA& change);
    void OnDefaultButton();
    void OnHelpButton();

    // Construction order is the tree's order; each page's template is its
    // help id (WConfigBase::GetTemplateId).
    PSetupCommPort port_;
    PSetupStandardSerialTransmit transmit_;
    PSetupStandardSerialReceive receive_;
    PSetupStandardSerialDirs folders_;
    PSetupShowVersion version_;
    WLogoPainter logo_;
    CButton ok_;
    CButton cancel_;
    CButton help_;
    CButton default_;
    CStatic frame_;
    WGradientStatic caption_;
    CTreeCtrl tree_;
};

// Shows the dialog modally on the two stores of the host: settings (the
// protocol's keys) and general (the port list's "SERIALPORTS" keys, may be
// null, or the settings store itself). Both are held for the call: only OK
// writes, and the stores are left in the mode they had. The stores are the
// caller's again when it returns.
// Returns at once, with a trace line, without a settings store, without the
// host's catalog, or while a dialog of an earlier call is still open.
void RunProtocolSetup(GIniFile* settings, GIniFile* general);
