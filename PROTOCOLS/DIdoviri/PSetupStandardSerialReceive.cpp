// The receive page: line ends, filters, triggers, feed and time-out.
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialReceive.h"

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "config/GIniFile.h"
#include "system/MessageCatalog.h"
#include "text/CharCodes.h"
#include "text/StrBasics.h"

namespace {

// Shows the receive settings and writes them back. The line end and remove-characters combos are
// converted by hand: ShowLineEnd and ShowRemoveChars turn stored codes into text, and Save turns
// the text into codes again. The other fields are bound to a store and key when loaded and later
// save themselves. Load and Defaults run the same helpers and differ in the section they select
// first, so the section must be set before a helper is called.
constexpr int kMsgPageName = 5049;
constexpr int kMsgGroup = 5149;
constexpr int kMsgAdvancedGroup = 5157;
constexpr int kMsgLineEnd = 5151;
constexpr int kMsgOmitLines = 5147;
constexpr int kMsgOmitString = 5148;
constexpr int kMsgRemoveChars = 5144;
constexpr int kMsgNoEmpty = 7104;
constexpr int kMsgStartTrigger = 5143;
constexpr int kMsgEndTrigger = 5150;
constexpr int kMsgTimeout = 5146;
constexpr int kMsgSendXon = 5156;
constexpr int kMsgFeedStart = 5158;
constexpr int kMsgAutoLineEnd = 5155;
constexpr int kMsgRemoveNone = 5152;
constexpr int kMsgRemoveNul = 5154;
constexpr int kMsgRemoveControls = 5153;
constexpr char kSection[] = "STANDARDSERIAL";
constexpr char kHelpTopic[] = "edit_dnc_recv";
constexpr char kSourceName[] = "PROTOCOLS\\DIdoviri\\PSetupStandardSerialReceive";
constexpr int kCodeListMax = 255;
constexpr int kValueSize = 1024;

// These are literal texts of backslashes and decimal codes, not control characters: the first item
// reads \13 \10 on screen, carriage return then line feed. Save turns such a text into a code
// list.
const char* const kLineEnds[] = {"\\13 \\10", "\\10", "\\13", "\\13 \\10 \\10", "\\10 \\13 \\13", "\\10 \\13"};
// The position is also the combo row: ShowRemoveChars selects row i for entry i, and Save uses the
// row as index. Reordering this table means reordering the AddString calls as well.
const char* const kRemoveValues[] = {"NONE", "ASCII0", "ASCII0TO31"};

GIniFile* Settings() { return TheSetupState().settings; }

void SetItemText(CWnd& page, int id, int message) {
    if (HWND item = ::GetDlgItem(page.m_hWnd, id)) ::SetWindowTextA(item, CatalogText(message));
}

// Finds the label as the window just before the control in sibling order, so the template must
// place each such label directly ahead of its control. If either window is missing, nothing is
// set.
void SetLabelBefore(CWnd& page, int id, int message) {
    HWND item = ::GetDlgItem(page.m_hWnd, id);
    if (HWND label = item ? ::GetWindow(item, GW_HWNDPREV) : nullptr) ::SetWindowTextA(label, CatalogText(message));
}

}  // namespace

const HelpPair PSetupStandardSerialReceive::kHelpPairs[] = {
    {0, 5159},     {22760, 5160}, {22762, 5160}, {22740, 5161}, {22764, 5161}, {22772, 5162}, {22770, 5162},
    {22773, 5162}, {22741, 5163}, {22742, 5163}, {22744, 5164}, {22743, 5164}, {22704, 5159}, {22766, 5165},
    {22768, 5165}, {22739, 5166}, {22758, 5166}, {38001, 5167}, {22782, 5168}, {22706, 5159}, {22748, 5169},
    {22792, 7456}, {0, 0},
};

PSetupStandardSerialReceive::PSetupStandardSerialReceive() : WConfigBase(kTemplateId) {}

void PSetupStandardSerialReceive::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kLineEndId, lineEnd_);
    DDX_Control(dx, kOmitLinesId, omitLines_);
    DDX_Control(dx, kOmitStringId, omitString_);
    DDX_Control(dx, kRemoveCharsId, removeChars_);
    DDX_Control(dx, kNoEmptyId, noEmpty_);
    DDX_Control(dx, kStartTriggerId, startTrigger_);
    DDX_Control(dx, kEndTriggerId, endTrigger_);
    DDX_Control(dx, kTimeoutSpinId, timeout_);
    DDX_Control(dx, kSendXonId, sendXon_);
    DDX_Control(dx, kFeedStartId, feedStart_);
}

char* PSetupStandardSerialReceive::GetPageName(char* buffer, bool) {
    StrCopyN(buffer, CatalogText(kMsgPageName), 1024);
    return buffer;
}

void PSetupStandardSerialReceive::ShowLineEnd(GIniFile* store) {
    // Load and Defaults both come through here, so the old items are removed first or the list
    // would hold each one twice.
    lineEnd_.RemoveAllItems();
    lineEnd_.AddString(CatalogText(kMsgAutoLineEnd));
    for (const char* item : kLineEnds) lineEnd_.AddString(item);
    char value[kValueSize] = "";
    if (store) store->GetString("RECV_CRLF", value, sizeof value);
    // The store holds the fixed word AUTO while row 0 shows a catalog text, so the setting does
    // not depend on the display language.
    if (EqualNoCase(value, "AUTO")) {
        lineEnd_.SetCurSel(0);
        return;
    }
    char text[kValueSize] = "";
    CodesToText(value, text);
    StrTrim(text);
    lineEnd_.SelectString(text, true, false, true);
}

void PSetupStandardSerialReceive::ShowRemoveChars(GIniFile* store) {
    removeChars_.ResetContent();
    removeChars_.AddString(CatalogText(kMsgRemoveNone));
    removeChars_.AddString(CatalogText(kMsgRemoveNul));
    removeChars_.AddString(CatalogText(kMsgRemoveControls));
    char value[kValueSize] = "";
    if (store) store->GetString("RECV_REMOVECHAR", value, sizeof value);
    for (int i = 0; i < 3; ++i) {
        if (EqualNoCase(value, kRemoveValues[i])) {
            removeChars_.SetCurSel(i);
            return;
        }
    }
    // A value that is none of the three words becomes an extra row of its own and is selected.
    // Save finds a row beyond 2 and converts its text back to codes, so a custom list is not
    // replaced by a standard choice.
    char text[kValueSize] = "";
    CodesToText(value, text);
    removeChars_.SetCurSel(removeChars_.AddString(text));
}

// Gives each control its key in whatever section the store has selected at this moment; the caller
// chooses it.
void PSetupStandardSerialReceive::LoadBound(GIniFile* store) {
    startTrigger_.LoadCodes(store, "RECV_STARTTRIG", false, nullptr, kCodeListMax);
    endTrigger_.LoadCodes(store, "RECV_ENDTRIG", false, nullptr, kCodeListMax);
    omitLines_.LoadCodes(store, "RECV_OMMITLINES", false, nullptr, kCodeListMax);
    omitString_.LoadCodes(store, "RECV_OMMITSTRING", false, nullptr, kCodeListMax);
    feedStart_.LoadCodes(store, "RECV_FEEDSTART", false, nullptr, kCodeListMax);
    sendXon_.Load(store, "RECV_SENDXON", false);
    // The engine's time-out for a missing key, so that showing the page
    // never changes the next transfer.
    timeout_.LoadInt(store, "RECV_TIMEOUT", kDefaultTimeout, 0, kMaxTimeout, 1);
}

void PSetupStandardSerialReceive::Load() {
    // Later shows stop here, so they do not overwrite edits that have not been saved.
    if (!NeedsLoad() || m_hWnd == nullptr) return;
    SetItemText(*this, 22704, kMsgGroup);
    SetItemText(*this, 22706, kMsgAdvancedGroup);
    lineEnd_.SetLabelText(kMsgLineEnd);
    omitLines_.SetLabelText(kMsgOmitLines);
    omitString_.SetLabelText(kMsgOmitString);
    SetLabelBefore(*this, kRemoveCharsId, kMsgRemoveChars);
    noEmpty_.SetLabelText(kMsgNoEmpty);
    SetLabelBefore(*this, kStartTriggerId, kMsgStartTrigger);
    endTrigger_.SetLabelText(kMsgEndTrigger);
    sendXon_.SetLabelText(kMsgSendXon);
    feedStart_.SetLabelText(kMsgFeedStart);

    GIniFile* store = Settings();
    if (store) store->SetSectionFormat("%s", kSection);
    ShowLineEnd(store);
    ShowRemoveChars(store);
    LoadBound(store);
    noEmpty_.Load(store, "RECV_NOSAVEEMPTY", false);
    timeout_.SetLabelText(kMsgTimeout);
}

void PSetupStandardSerialReceive::Defaults() {
    if (m_hWnd == nullptr) return;
    GIniFile* store = Settings();
    // Selects "DEFAULT STANDARDSERIAL", so the helpers below read their usual keys from the
    // defaults section.
    if (store) store->SetSectionFormat("DEFAULT %s", kSection);
    ShowLineEnd(store);
    ShowRemoveChars(store);
    LoadBound(store);
    // The bound controls now write the defaults section; a save goes to
    // the page's own.
    if (store) store->SetSectionFormat("%s", kSection);
}

void PSetupStandardSerialReceive::Save() {
    // Without a load the controls hold no settings, and writing them would replace the stored
    // values with blanks.
    if (NeedsLoad() || m_hWnd == nullptr) return;
    GIniFile* store = Settings();
    if (store == nullptr) return;
    // Another page may have left the shared store on a different section, such as "DIRECTORIES";
    // this applies to the direct writes and must come before them.
    store->SetSectionFormat("%s", kSection);
    char text[kValueSize] = "";
    char codes[kValueSize] = "";
    ::GetWindowTextA(lineEnd_.m_hWnd, text, sizeof text);
    StrTrim(text);
    // Compares with the same catalog text that ShowLineEnd put in row 0. The box's own text is
    // used, not the selected row, so the trim keeps blanks at the ends from hiding a match.
    if (EqualNoCase(text, CatalogText(kMsgAutoLineEnd))) {
        store->SetSingleLineString("RECV_CRLF", "AUTO");
    } else {
        TextToCodeList(codes, text);
        store->SetSingleLineString("RECV_CRLF", codes);
    }
    const int removeChoice = removeChars_.GetCurSel();
    // Rows 0 to 2 are stored as words: row 1 gives ASCII0. A higher row is a custom list whose
    // text is converted, and -1 means no row is selected, so the text of the box itself is taken.
    if (removeChoice >= 0 && removeChoice < 3) {
        store->SetSingleLineString("RECV_REMOVECHAR", kRemoveValues[removeChoice]);
    } else {
        // The buffer still holds the line end from above; emptying it keeps that text out of this
        // key if the read below delivers nothing.
        text[0] = '\0';
        if (removeChoice >= 0)
            removeChars_.GetLBText(removeChoice, text);
        else
            ::GetWindowTextA(removeChars_.m_hWnd, text, sizeof text);
        codes[0] = '\0';
        TextToCodeList(codes, text);
        store->SetSingleLineString("RECV_REMOVECHAR", codes);
    }
    // The bound controls take no arguments here, because they were given their store and key when
    // loaded.
    startTrigger_.Save();
    endTrigger_.Save();
    omitLines_.Save();
    omitString_.Save();
    sendXon_.Save();
    timeout_.Save();
    feedStart_.Save();
    noEmpty_.Save();
}

void PSetupStandardSerialReceive::ShowPageHelp() { ShowTopicHelp(kHelpTopic); }

BOOL PSetupStandardSerialReceive::OnHelpInfo(HELPINFO* info) {
    if (info == nullptr) return FALSE;
    return ShowContextHelp(info, kHelpPairs, kHelpTopic, kSourceName);
}
