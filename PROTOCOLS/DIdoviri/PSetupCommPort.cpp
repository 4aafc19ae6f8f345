// The port page: the serial line settings, shown as the engine reads them.
#include "PROTOCOLS/DIdoviri/PSetupCommPort.h"

#include <cstdlib>
#include <cstring>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "config/GIniFile.h"
#include "controls/help/ContextHelp.h"
#include "system/ErrorMessages.h"
#include "system/MessageCatalog.h"
#include "text/CharCodes.h"
#include "text/StrBasics.h"

namespace {

constexpr char kSection[] = "STANDARDSERIAL";
constexpr char kHelpTopic[] = "edit_dnc_comport";
constexpr int kMsgPageName = 5048;
constexpr int kMsgNoPort = 5137;
constexpr char kSourceName[] = "PROTOCOLS\\DIdoviri\\PSetupCommPort";

// Labels, group boxes, check boxes and the button: (control, message).
constexpr int kTexts[][2] = {
    {22728, 5064}, {22731, 5056}, {22732, 5055}, {22733, 5054}, {22736, 5060}, {22735, 5058},
    {22711, 5067}, {22707, 5065}, {22734, 5059}, {22738, 5062}, {22702, 5061}, {22706, 5066},
    {22737, 5063}, {22726, 5057}, {22722, 5052}, {22724, 5053},
};

const char* const kBaudRates[] = {"110",   "300",   "600",   "1200",   "2400",   "4800",
                                  "9600",  "14400", "19200", "38400",  "56000",  "57600",
                                  "76800", "86400", "115200", "128000", "256000"};
constexpr char kDefaultBaudRate[] = "9600";
constexpr int kFlowMessages[] = {5133, 5134, 5135, 5136};      // none, software, hardware, both
constexpr int kParityMessages[] = {5138, 5139, 5140, 5141, 5142};  // none, even, odd, mark, space
// Stored names and summary letters by list position.
const char* const kParityNames[] = {"NONE", "EVEN", "ODD", "MARK", "SPACE"};
constexpr char kParityLetters[] = "NEOMS";
const char* const kFlowNames[] = {"NONE", "SOFTWARE", "HARDWARE", "BOTH"};
constexpr int kFlowSoftware = 1, kFlowHardware = 2;

// The engine's defaults of the keys it reads as numbers and booleans.
constexpr int kDefaultParityInsert = 35, kDefaultXon = 17, kDefaultXoff = 19;
constexpr bool kDefaultDtr = true, kDefaultRts = true, kDefaultUseParity = false;

// The stored text of key (at most 1023 characters); false when the key is
// missing. Unlike the store's typed readers it never adds the key.
bool ReadStored(GIniFile& ini, const char* section, const char* key, CString& text) {
    text = "";
    if (!ini.HasKey(section, key)) return false;
    std::string value = ini.GetValue(section, key, "");
    if (value.size() > 1023) value.resize(1023);
    text = value.c_str();
    return true;
}

// A number as the engine reads it: atoi of at most 63 characters, and the
// default for a missing key or a text that reads as 0 without a '0' digit.
bool EngineNumber(const CString& text, bool present, int& value) {
    char digits[64];
    StrCopyN(digits, text, sizeof digits);
    value = atoi(digits);
    return present && (value != 0 || strchr(digits, '0') != nullptr);
}

// A boolean as the engine reads it: its first three characters "yes" in
// any case, or exactly "1"; the default when the key is missing.
bool EngineBool(const CString& text, bool present, bool defaultValue) {
    if (!present) return defaultValue;
    char head[4];
    StrCopyN(head, text, sizeof head);
    return EqualNoCase(head, "yes") || strcmp(head, "1") == 0;
}

int PositionOf(const char* text, const char* const* names, int count) {
    for (int i = 1; i < count; ++i)
        if (EqualNoCase(text, names[i])) return i;
    return 0;
}

// The item whose text is exactly text (the combo's own search ignores case).
int FindExact(const CComboBox& combo, const char* text) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString item;
        combo.GetLBText(i, item);
        if (item == text) return i;
    }
    return CB_ERR;
}

// Selects the item text, added at index (-1: at the end) when it is not there.
void SelectAdding(CComboBox& combo, const char* text, int index = -1) {
    int found = FindExact(combo, text);
    if (found == CB_ERR) found = index < 0 ? combo.AddString(text) : combo.InsertString(index, text);
    combo.SetCurSel(found);
}

CString SelectedText(const CComboBox& combo) {
    CString text;
    const int selected = combo.GetCurSel();
    if (selected != CB_ERR) combo.GetLBText(selected, text);
    return text;
}

CString Code3(int code) {
    CString text;
    text.Format("%03d", code);
    return text;
}

bool IsChecked(const CButton& box) { return box.GetCheck() != BST_UNCHECKED; }

}  // namespace

// Each control's help text; control id 0 is the page's own.
const HelpPair PSetupCommPort::kHelpPairs[] = {
    {0, 5068},     {22735, 5069}, {22722, 5070}, {22723, 5070}, {22724, 5071}, {22725, 5071}, {22733, 5072},
    {22721, 5072}, {22702, 5073}, {22732, 5074}, {22717, 5074}, {22728, 5068}, {22731, 5075}, {22720, 5075},
    {22726, 5076}, {22727, 5076}, {22719, 5069}, {22707, 5068}, {22734, 5077}, {22718, 5077}, {22738, 5078},
    {22736, 5079}, {22716, 5079}, {22737, 5080}, {22711, 5081}, {22706, 5068}, {38001, 5082}, {0, 0},
};

PSetupCommPort::PSetupCommPort() : WConfigBase(kTemplateId) {}

void PSetupCommPort::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPortId, port_);
    DDX_Control(dx, kBaudRateId, baudRate_);
    DDX_Control(dx, kStopBitsId, stopBits_);
    DDX_Control(dx, kDataBitsId, dataBits_);
    DDX_Control(dx, kParityId, parity_);
    DDX_Control(dx, kFlowControlId, flowControl_);
    DDX_Control(dx, kAutoDetectId, autoDetect_);
    DDX_Control(dx, kDtrId, dtr_);
    DDX_Control(dx, kRtsId, rts_);
    DDX_Control(dx, kCheckParityId, checkParity_);
    DDX_Control(dx, kParityInsertId, parityInsert_);
    DDX_Control(dx, kXonId, xon_);
    DDX_Control(dx, kXoffId, xoff_);
    DDX_Text(dx, kParityInsertId, parityInsertText_);
    DDV_MaxChars(dx, parityInsertText_, 8);
    DDX_Text(dx, kXonId, xonText_);
    DDV_MaxChars(dx, xonText_, 8);
    DDX_Text(dx, kXoffId, xoffText_);
    DDV_MaxChars(dx, xoffText_, 8);
}

char* PSetupCommPort::GetPageName(char* buffer, bool) {
    StrCopyN(buffer, CatalogText(kMsgPageName), 1024);
    return buffer;
}

void PSetupCommPort::FillLists() {
    stopBits_.ResetContent();
    stopBits_.AddString("1");
    stopBits_.AddString("2");
    baudRate_.ResetContent();
    for (const char* rate : kBaudRates) baudRate_.AddString(rate);
    flowControl_.ResetContent();
    for (int message : kFlowMessages) flowControl_.AddString(CatalogText(message));
    dataBits_.ResetContent();
    for (const char* bits : {"5", "6", "7", "8"}) dataBits_.AddString(bits);

    port_.ResetContent();
    ports_.RemoveAll();
    portCount_ = TheSetupState().general ? ports_.Build(*TheSetupState().general) : 0;
    if (portCount_ < 1)
        ShowMessageBox(m_hWnd, CatalogText(kMsgNoPort), CatalogText(kMsgErrorCaption),
                       MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    for (int i = 0; i < portCount_; ++i) port_.AddString(ports_.GetAt(i)->name);

    parity_.ResetContent();
    for (int message : kParityMessages) parity_.AddString(CatalogText(message));
}

void PSetupCommPort::Load() {
    if (!NeedsLoad() || m_hWnd == nullptr) return;
    for (const auto& [id, message] : kTexts) SetDlgItemText(id, CatalogText(message));
    FillLists();
    GIniFile* ini = TheSetupState().settings;
    if (ini == nullptr) return;
    ini->SetSectionFormat("%s", kSection);
    ReadKeys(*ini, kSection, true);
    FlowChanged(true);
    ParityCheckChanged();
}

void PSetupCommPort::Defaults() {
    GIniFile* ini = TheSetupState().settings;
    if (ini == nullptr || m_hWnd == nullptr) return;
    CString section;
    section.Format("DEFAULT %s", kSection);
    ini->SetSectionFormat("%s", section.GetString());
    ReadKeys(*ini, section, false);
    // The software flow flag (the transmit page's XON wait) follows only
    // the user's own choice of flow control, not the defaults.
    FlowChanged(false);
    ParityCheckChanged();
}

void PSetupCommPort::ReadKeys(GIniFile& ini, const char* section, bool withPort) {
    CString text;
    int value = 0;
    bool present = false;

    if (withPort) {
        // A port the list lacks (unplugged, or not registered) is kept.
        if (ReadStored(ini, section, "COMPORT", text) && !text.IsEmpty())
            SelectAdding(port_, text);
        else
            port_.SetCurSel(-1);
    }

    // A rate the table lacks is kept; no usable number is the engine's 9600.
    present = ReadStored(ini, section, "BAUDRATE", text);
    if (FindExact(baudRate_, text) != CB_ERR || EngineNumber(text, present, value))
        SelectAdding(baudRate_, text);
    else
        SelectAdding(baudRate_, kDefaultBaudRate);

    // The engine takes 4 to 8 data bits; 4 gets an item of its own, any
    // other value outside 5 to 7 is 8 (as the engine reads most of them).
    present = ReadStored(ini, section, "DATABITS", text);
    EngineNumber(text, present, value);
    if (present && value >= 4 && value <= 7)
        SelectAdding(dataBits_, CString(std::to_string(value).c_str()), 0);
    else
        SelectAdding(dataBits_, "8");

    parity_.SetCurSel(ReadStored(ini, section, "PARITY", text) ? PositionOf(text, kParityNames, 5) : 0);

    // One stop bit for "" and every value the engine does not know.
    present = ReadStored(ini, section, "STOPBITS", text);
    if (text == "2")
        stopBits_.SetCurSel(1);
    else if (EqualNoCase(text.GetString(), "1.5"))
        SelectAdding(stopBits_, "1.5");
    else
        stopBits_.SetCurSel(0);
    stopBitsKept_.text = present ? text : CString("");
    stopBitsKept_.state = stopBits_.GetCurSel();

    flowControl_.SetCurSel(ReadStored(ini, section, "FLOWCONTROL", text) ? PositionOf(text, kFlowNames, 4) : 0);

    ReadCheck(ini, section, "DTR_ENABLED", kDefaultDtr, dtr_, dtrKept_);
    ReadCheck(ini, section, "RTS_ENABLED", kDefaultRts, rts_, rtsKept_);
    ReadCheck(ini, section, "USEPARITY", kDefaultUseParity, checkParity_, useParityKept_);

    ReadChar(ini, section, "PARITYINSERT", kDefaultParityInsert, parityInsert_, parityInsertText_, parityInsertKept_);
    ReadChar(ini, section, "XONCHAR", kDefaultXon, xon_, xonText_, xonKept_);
    ReadChar(ini, section, "XOFFCHAR", kDefaultXoff, xoff_, xoffText_, xoffKept_);
}

void PSetupCommPort::ReadCheck(GIniFile& ini, const char* section, const char* key, bool defaultValue, CButton& box,
                               Kept& kept) {
    CString text;
    const bool present = ReadStored(ini, section, key, text);
    const bool on = EngineBool(text, present, defaultValue);
    box.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    // A missing key is written as the engine completes it.
    kept.text = present ? text : CString(defaultValue ? "Yes" : "No");
    kept.state = on ? BST_CHECKED : BST_UNCHECKED;
}

void PSetupCommPort::ReadChar(GIniFile& ini, const char* section, const char* key, int defaultCode, CEdit& edit,
                              CString& exchanged, KeptChar& kept) {
    CString text;
    const bool present = ReadStored(ini, section, key, text);
    text.Trim();
    int code = 0;
    char shown[16] = "";
    if (!EngineNumber(text, present, code)) {
        // Missing or no number: the engine's default, which it writes too.
        code = defaultCode;
        text = Code3(code);
    } else if (code < 0 || code > 255) {
        // The engine cuts the number to a byte (300 is ',', -1 is 255):
        // shown and written as that byte, so a save keeps what it sends.
        code = static_cast<unsigned char>(code);
        text = Code3(code);
    }
    FormatCharCode(shown, code);
    edit.SetWindowText(shown);
    exchanged = shown;
    kept.text = text;
    kept.shown = shown;
}

void PSetupCommPort::FlowChanged(bool setFlag) {
    const int position = flowControl_.GetCurSel();
    const bool linesFree = position < kFlowHardware;
    dtr_.EnableWindow(linesFree);
    rts_.EnableWindow(linesFree);
    if (setFlag) TheSetupState().softwareFlow = position >= 0 && (position & kFlowSoftware) != 0;
}

void PSetupCommPort::ParityCheckChanged() {
    const BOOL on = IsChecked(checkParity_);
    parityInsert_.EnableWindow(on);
    if (CWnd* label = GetDlgItem(kParityInsertLabelId)) label->EnableWindow(on);
}

void PSetupCommPort::WriteCheck(GIniFile& ini, const char* key, CButton& box, const Kept& kept) {
    const int state = IsChecked(box) ? BST_CHECKED : BST_UNCHECKED;
    if (state == kept.state) {
        ini.SetSingleLineString(key, kept.text);
        return;
    }
    // Changed: in the form the key was stored in.
    const bool digits = !kept.text.IsEmpty() && kept.text[0] >= '0' && kept.text[0] <= '9';
    const bool on = state == BST_CHECKED;
    ini.SetSingleLineString(key, digits ? (on ? "1" : "0") : (on ? "Yes" : "No"));
}

void PSetupCommPort::WriteChar(GIniFile& ini, const char* key, CEdit& edit, const KeptChar& kept) {
    char buffer[1024] = "";
    edit.GetWindowText(buffer, sizeof buffer);
    StrTrim(buffer);
    if (kept.shown == buffer) {
        ini.SetSingleLineString(key, kept.text);
        return;
    }
    if (buffer[0] == '\0') {
        ini.SetSingleLineString(key, "");
        return;
    }
    const int code = ParseCharCode(buffer);
    // Not one character code: the stored value stays, never "-01" or a
    // value the engine would wrap.
    ini.SetSingleLineString(key, code >= 0 && code <= 255 ? Code3(code).GetString() : kept.text.GetString());
}

void PSetupCommPort::Save() {
    GIniFile* ini = TheSetupState().settings;
    if (NeedsLoad() || ini == nullptr || m_hWnd == nullptr) return;
    ini->SetSectionFormat("%s", kSection);

    const CString port = SelectedText(port_);
    ini->SetSingleLineString("COMPORT", port);
    CString summary = port;

    const CString baudRate = SelectedText(baudRate_);
    ini->SetSingleLineString("BAUDRATE", baudRate);
    if (baudRate.IsEmpty())
        summary = "";
    else if (!summary.IsEmpty())
        summary += ", " + baudRate + ", ";

    CString dataBits = SelectedText(dataBits_);
    if (dataBits.IsEmpty()) dataBits = "8";
    ini->SetSingleLineString("DATABITS", dataBits);
    if (!summary.IsEmpty()) summary += dataBits;

    int parity = parity_.GetCurSel();
    if (parity < 0 || parity > 4) parity = 0;
    ini->SetSingleLineString("PARITY", kParityNames[parity]);
    if (!summary.IsEmpty()) summary += kParityLetters[parity];

    CString stopBits = SelectedText(stopBits_);
    if (stopBits.IsEmpty()) stopBits = "1";
    ini->SetSingleLineString("STOPBITS", stopBits_.GetCurSel() == stopBitsKept_.state ? stopBitsKept_.text : stopBits);
    if (!summary.IsEmpty()) summary += stopBits;

    int flow = flowControl_.GetCurSel();
    if (flow < 0 || flow > 3) flow = 0;
    ini->SetSingleLineString("FLOWCONTROL", kFlowNames[flow]);

    WriteCheck(*ini, "DTR_ENABLED", dtr_, dtrKept_);
    WriteCheck(*ini, "RTS_ENABLED", rts_, rtsKept_);
    WriteCheck(*ini, "USEPARITY", checkParity_, useParityKept_);

    WriteChar(*ini, "PARITYINSERT", parityInsert_, parityInsertKept_);
    WriteChar(*ini, "XONCHAR", xon_, xonKept_);
    WriteChar(*ini, "XOFFCHAR", xoff_, xoffKept_);

    ini->SetSingleLineString("PORTINFO", summary);
}

void PSetupCommPort::ShowPageHelp() { ShowTopicHelp(kHelpTopic); }

BOOL PSetupCommPort::OnHelpInfo(HELPINFO* info) {
    if (info == nullptr) return FALSE;
    return ShowContextHelp(info, kHelpPairs, kHelpTopic, kSourceName);
}

LRESULT PSetupCommPort::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == kCheckParityId && code == BN_CLICKED) ParityCheckChanged();
        if (id == kFlowControlId && code == CBN_SELCHANGE) FlowChanged(true);
    }
    return WConfigBase::WindowProc(message, wParam, lParam);
}
