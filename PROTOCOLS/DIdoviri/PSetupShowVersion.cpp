// The version page: product, version and copyright, the first lines bold.
#include "PROTOCOLS/DIdoviri/PSetupShowVersion.h"

#include <cstring>

#include "controls/help/ContextHelp.h"
#include "serial/plugin/Exports.h"
#include "system/MessageCatalog.h"
#include "text/StrBasics.h"

namespace {

// Fills the version page from catalog texts and kPluginVersion. DoDataExchange ties the five
// static controls to their template ids, and Load needs those windows, since it copies the font of
// one and sets the text of all five. The enlarged font is kept in a member because the controls go
// on drawing with its handle after Load returns.
constexpr int kMsgPageName = 5051;
constexpr int kMsgVersionLabel = 390;
constexpr int kMsgCopyright = 475;
constexpr char kHelpTopic[] = "edit_dnc_comport";
constexpr char kSourceName[] = "PROTOCOLS\\DIdoviri\\PSetupShowVersion";
// The page has no control texts: only the closing pair.
constexpr HelpPair kNoHelpPairs[] = {{0, 0}};
constexpr char kCopyrightNotice[] = " (C) 2025 the makers of DIdoviri. All rights reserved.";

}  // namespace

PSetupShowVersion::PSetupShowVersion() : WConfigBase(kTemplateId) {}

void PSetupShowVersion::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kVersionId, version_);
    DDX_Control(dx, kCopyrightId, copyright_);
    DDX_Control(dx, kBoldBlankId, boldBlank_);
    DDX_Control(dx, kBlankIds[0], blank_[0]);
    DDX_Control(dx, kBlankIds[1], blank_[1]);
}

char* PSetupShowVersion::GetPageName(char* buffer, bool) {
    StrCopyN(buffer, CatalogText(kMsgPageName), 1024);
    return buffer;
}

void PSetupShowVersion::Load() {
    if (!NeedsLoad() || m_hWnd == nullptr) return;

    LOGFONTA font = {};
    // GetObjectA returns the number of bytes it copied, or 0 when the control has no font of its
    // own; in that case the lines keep their plain font and still get their texts.
    if (::GetObjectA(copyright_.GetFont(), sizeof font, &font) == sizeof font) {
        font.lfWeight = FW_BOLD;
        // A negative height asks for a character height, and scaling keeps the sign. The cast cuts
        // toward zero: -11 becomes -13.2, then -13.
        font.lfHeight = static_cast<LONG>(font.lfHeight * 1.2);
        bold_.DeleteObject();
        if (bold_.CreateFontIndirect(&font)) {
            copyright_.SetFont(&bold_, TRUE);
            version_.SetFont(&bold_, TRUE);
            boldBlank_.SetFont(&bold_, TRUE);
        }
    }

    // The version number is kept as YYMMDD-like digits: 250124 is 25.01.24.
    CString text;
    // For 250124 the middle part is 2501 % 100 = 1, so %02d is what makes it 01.
    text.Format("%s, %s %d.%02d.%02d", CatalogText(kMsgProductText), CatalogText(kMsgVersionLabel),
                kPluginVersion / 10000, kPluginVersion / 100 % 100, kPluginVersion % 100);
    version_.SetWindowText(text);
    text = CatalogText(kMsgCopyright);
    text += kCopyrightNotice;
    copyright_.SetWindowText(text);
    boldBlank_.SetWindowText("");
    blank_[0].SetWindowText("");
    blank_[1].SetWindowText("");
}

void PSetupShowVersion::Save() {}

void PSetupShowVersion::ShowPageHelp() { ShowTopicHelp(kHelpTopic); }

BOOL PSetupShowVersion::OnHelpInfo(HELPINFO* info) {
    if (info == nullptr || info->iContextType == HELPINFO_WINDOW) return FALSE;
    return ShowContextHelp(info, kNoHelpPairs, kHelpTopic, kSourceName);
}
