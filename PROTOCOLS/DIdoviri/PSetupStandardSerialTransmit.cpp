// The transmit page: line end, feeds, triggers, filters, time-outs and
// switches of sending.
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialTransmit.h"

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "config/GIniFile.h"
#include "system/MessageCatalog.h"
#include "text/CharCodes.h"
#include "text/StrBasics.h"

namespace {

// Ties the controls of the transmit page to the keys of one settings section. Load fills them from
// "STANDARDSERIAL", Defaults refills part of them from "DEFAULT STANDARDSERIAL", and Save writes
// them back. The methods share the store from TheSetupState and the section last set on it, so a
// section has to be chosen before a key is read or written. Two boxes also depend on other state:
// tab-to-space on the remove-whitespace box, and waiting for XON on the port page's software flow
// flag.
constexpr int kMsgPageName = 5050;
constexpr char kSection[] = "STANDARDSERIAL";
constexpr char kHelpTopic[] = "edit_dnc_transmit";
constexpr char kSourceName[] = "PROTOCOLS\\DIdoviri\\PSetupStandardSerialTransmit";
constexpr int kCodeListMax = 255;
constexpr int kValueSize = 1024;

// The codes are spelled out as text, with the backslash doubled for C++: the first item reads \13
// \10 in the list, a carriage return followed by a line feed.
const char* const kLineEnds[] = {"\\13 \\10", "\\10", "\\13", "\\13 \\10 \\10", "\\10 \\13 \\13", "\\10 \\13"};

// Asks for the pointer on each use instead of keeping it. It may be null, so callers test it
// before setting a section.
GIniFile* Settings() { return TheSetupState().settings; }

}  // namespace

// Each spin arrow has its field's text: the next window after an arrow is
// the following field's label.
const HelpPair PSetupStandardSerialTransmit::kHelpPairs[] = {
    {0, 5184},     {22708, 5185}, {22703, 5186}, {22741, 5187}, {22742, 5187}, {22769, 5188}, {22771, 5188},
    {22780, 5188}, {22704, 5184}, {22744, 5189}, {22747, 5189}, {22778, 5189}, {22739, 5191}, {22758, 5191},
    {22750, 5190}, {22752, 5190}, {22783, 5190}, {22754, 5192}, {22756, 5192}, {22761, 5193}, {22763, 5193},
    {38001, 5201}, {22776, 5194}, {22777, 5195}, {22767, 5197}, {22787, 5198}, {22790, 5199}, {22791, 5200},
    {22709, 7165}, {0, 0},
};

PSetupStandardSerialTransmit::PSetupStandardSerialTransmit() : WConfigBase(kTemplateId) {}

void PSetupStandardSerialTransmit::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kLineEndId, lineEnd_);
    DDX_Control(dx, kStartTriggerId, startTrigger_);
    DDX_Control(dx, kEndTriggerId, endTrigger_);
    DDX_Control(dx, kFeedStartId, feedStart_);
    DDX_Control(dx, kFeedEndId, feedEnd_);
    DDX_Control(dx, kOmitLinesId, omitLines_);
    DDX_Control(dx, kRemoveCharsId, removeChars_);
    // The three spin values are attached to the arrows' ids, not to the ids of the number fields
    // beside them.
    DDX_Control(dx, kBreakCountSpinId, breakCount_);
    DDX_Control(dx, kTimeoutSpinId, timeout_);
    DDX_Control(dx, kDelaySpinId, delay_);
    DDX_Control(dx, kWaitXonId, waitXon_);
    DDX_Control(dx, kWaitStartId, waitStart_);
    DDX_Control(dx, kStrip0Id, strip0_);
    DDX_Control(dx, kRemoveWsId, removeWs_);
    DDX_Control(dx, kTabToSpaceId, tabToSpace_);
    DDX_Control(dx, kDoubleLfId, doubleLf_);
}

char* PSetupStandardSerialTransmit::GetPageName(char* buffer, bool) {
    StrCopyN(buffer, CatalogText(kMsgPageName), 1024);
    return buffer;
}

// Reads from whichever section the store currently has, so Load and Defaults set it first. With a
// null store the value stays empty and the empty text is looked up in the list.
void PSetupStandardSerialTransmit::ShowLineEnd(GIniFile* store) {
    lineEnd_.RemoveAllItems();
    for (const char* item : kLineEnds) lineEnd_.AddString(item);
    char value[kValueSize] = "";
    if (store) store->GetString("TRAN_CRLF", value, sizeof value);
    char text[kValueSize] = "";
    CodesToText(value, text);
    StrTrim(text);
    lineEnd_.SelectString(text, true, false, true);
}

// The engine's values for missing keys (TRAN_STRIP0 is on unless stored off).
void PSetupStandardSerialTransmit::LoadSwitchesAndSpins(GIniFile* store) {
    waitXon_.Load(store, "TRAN_WAITFORXON", false);
    waitStart_.Load(store, "TRAN_WAITSTART", false);
    strip0_.Load(store, "TRAN_STRIP0", true);
    removeWs_.Load(store, "TRAN_REMOVEWS", false);
    tabToSpace_.Load(store, "TRAN_TABTOSPACE", false);
    doubleLf_.Load(store, "TRAN_DOUBLELF", false);
    breakCount_.LoadInt(store, "TRAN_BREAKCOUNT", 0, 0, 1000000, 1);
    timeout_.LoadInt(store, "TRAN_TIMEOUT", 0, 0, 1000, 1);
    delay_.LoadInt(store, "TRAN_DELAYLINES", 0, 0, 1000000, 1000);
}

void PSetupStandardSerialTransmit::ApplyEnableRules() {
    // Reads the check mark of the other box, so this has to run after LoadSwitchesAndSpins. With
    // TRAN_REMOVEWS stored as on, tab-to-space is greyed out.
    tabToSpace_.EnableWindow(removeWs_.GetCheck() == BST_UNCHECKED);
    waitXon_.EnableWindow(TheSetupState().softwareFlow);
}

void PSetupStandardSerialTransmit::Load() {
    // NeedsLoad() stays true while this runs; the base clears it afterwards, when it switches the
    // page. Later calls therefore return here and keep what the user has typed.
    if (!NeedsLoad() || m_hWnd == nullptr) return;
    // The caption of this group is set through its plain window, because no member is attached to
    // it.
    if (HWND group = ::GetDlgItem(m_hWnd, 22704)) ::SetWindowTextA(group, CatalogText(5174));
    lineEnd_.SetLabelText(5176);
    startTrigger_.SetLabelText(5145);
    endTrigger_.SetLabelText(5150);
    feedStart_.SetLabelText(5178);
    feedEnd_.SetLabelText(5179);
    omitLines_.SetLabelText(5172);
    removeChars_.SetLabelText(5144);
    waitXon_.SetLabelText(5180);
    waitStart_.SetLabelText(5183);
    strip0_.SetLabelText(5182);
    removeWs_.SetLabelText(5171);
    tabToSpace_.SetLabelText(5170);
    doubleLf_.SetLabelText(7109);

    GIniFile* store = Settings();
    // The loads below name just their key, so the section must be in place before the first of
    // them.
    if (store) store->SetSectionFormat("%s", kSection);
    ShowLineEnd(store);
    feedEnd_.LoadCodes(store, "TRAN_FEEDEND", false, nullptr, kCodeListMax);
    omitLines_.LoadCodes(store, "TRAN_OMMITLINES", false, nullptr, kCodeListMax);
    feedStart_.LoadCodes(store, "TRAN_FEEDSTART", false, nullptr, kCodeListMax);
    removeChars_.LoadCodes(store, "TRAN_REMCHAR", false, nullptr, kCodeListMax);
    startTrigger_.LoadCodes(store, "TRAN_STARTTRIG", false, nullptr, kCodeListMax);
    endTrigger_.LoadCodes(store, "TRAN_ENDTRIG", false, nullptr, kCodeListMax);
    LoadSwitchesAndSpins(store);
    // The spins' labels follow once they are loaded.
    breakCount_.SetLabelText(5177);
    timeout_.SetLabelText(5173);
    delay_.SetLabelText(5175);
    ApplyEnableRules();
}

// Changes the controls but writes nothing to the store; the values become settings when Save runs.
void PSetupStandardSerialTransmit::Defaults() {
    if (m_hWnd == nullptr) return;
    GIniFile* store = Settings();
    if (store) store->SetSectionFormat("DEFAULT %s", kSection);
    ShowLineEnd(store);
    feedEnd_.LoadCodes(store, "TRAN_FEEDEND", false, nullptr, kCodeListMax);
    omitLines_.LoadCodes(store, "TRAN_OMMITLINES", false, nullptr, kCodeListMax);
    feedStart_.LoadCodes(store, "TRAN_FEEDSTART", false, nullptr, kCodeListMax);
    LoadSwitchesAndSpins(store);
    ApplyEnableRules();
    // Other code uses the same store, and a read or write left on the default section would hit
    // the wrong keys.
    if (store) store->SetSectionFormat("%s", kSection);
}

void PSetupStandardSerialTransmit::Save() {
    // A page that was never loaded still has blank controls, and saving them would overwrite the
    // stored settings.
    if (NeedsLoad() || m_hWnd == nullptr) return;
    GIniFile* store = Settings();
    if (store == nullptr) return;
    // Set again because the store is shared and may have been left on another section since Load.
    store->SetSectionFormat("%s", kSection);
    char text[kValueSize] = "";
    char codes[kValueSize] = "";
    ::GetWindowTextA(lineEnd_.m_hWnd, text, sizeof text);
    // The target comes first here, while CodesToText in ShowLineEnd takes its source first.
    TextToCodeList(codes, text);
    store->SetSingleLineString("TRAN_CRLF", codes);
    // The list holds pointers, so the members themselves are saved. These calls pass neither store
    // nor key; Load gave both to each control.
    for (WEditAscii* edit : {&startTrigger_, &endTrigger_, &feedStart_, &feedEnd_, &omitLines_, &removeChars_})
        edit->Save();
    for (WSpinValue* spin : {&breakCount_, &timeout_, &delay_}) spin->Save();
    for (WAutoCheckbox* box : {&waitXon_, &waitStart_, &strip0_, &removeWs_, &tabToSpace_, &doubleLf_}) box->Save();
}

void PSetupStandardSerialTransmit::OnShowPage(bool show) {
    // Load fills the page once, but the flow control may be changed on the port page afterwards,
    // so the flag is read again at each showing.
    if (show && m_hWnd != nullptr) waitXon_.EnableWindow(TheSetupState().softwareFlow);
}

LRESULT PSetupStandardSerialTransmit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRemoveWsId) {
        LRESULT result = WConfigBase::WindowProc(message, wParam, lParam);
        // Repeats the rule of ApplyEnableRules after the base has handled the click. The XON box
        // is left alone, since this click cannot change the software flow flag.
        tabToSpace_.EnableWindow(removeWs_.GetCheck() == BST_UNCHECKED);
        return result;
    }
    return WConfigBase::WindowProc(message, wParam, lParam);
}

void PSetupStandardSerialTransmit::ShowPageHelp() { ShowTopicHelp(kHelpTopic); }

BOOL PSetupStandardSerialTransmit::OnHelpInfo(HELPINFO* info) {
    // The base passes on the message's lParam as it came, so a WM_HELP sent without data arrives
    // here as null.
    if (info == nullptr) return FALSE;
    return ShowContextHelp(info, kHelpPairs, kHelpTopic, kSourceName);
}
