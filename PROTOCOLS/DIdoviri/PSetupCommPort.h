// The setup dialog's first page: the serial line settings of section
// "STANDARDSERIAL" (port, baud rate, data and stop bits, parity, flow
// control, the DTR and RTS lines, parity checking and the three special
// characters) and, on save, the one-line summary "PORTINFO".
//
// Showing the page never changes a setting: each key is shown as the
// transfer engine reads it, and saving without an edit writes back what
// was stored (a port, baud rate or 4 data bits outside the lists is added
// to its list; 1.5 stop bits is a third item; the check boxes keep their
// "Yes"/"No" or 1/0 form; a missing key writes the engine's default; a
// character code outside 0 to 255 is shown and written as the byte the
// engine cuts it to).
#pragma once

#include "PROTOCOLS/DIdoviri/GSerialPortList.h"
#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "controls/help/ContextHelp.h"
#include "platform/AfxCtrls.h"
#include "platform/CString.h"

class GIniFile;

class PSetupCommPort : public WConfigBase {
public:
    static constexpr UINT kTemplateId = 5501;
    // Controls of the template.
    static constexpr int kPortId = 22720;
    static constexpr int kBaudRateId = 22717;
    static constexpr int kStopBitsId = 22721;
    static constexpr int kDataBitsId = 22716;
    static constexpr int kParityId = 22719;
    static constexpr int kAutoDetectId = 22711;
    static constexpr int kFlowControlId = 22718;
    static constexpr int kDtrId = 22738;
    static constexpr int kRtsId = 22702;
    static constexpr int kCheckParityId = 22737;
    static constexpr int kParityInsertId = 22727;
    static constexpr int kParityInsertLabelId = 22726;
    static constexpr int kXonId = 22723;
    static constexpr int kXoffId = 22725;

    PSetupCommPort();

    // The catalog's page name.
    char* GetPageName(char* buffer, bool flag) override;
    // First show only: catalog texts, the lists (one box when no port is
    // found), then every key of "STANDARDSERIAL".
    void Load() override;
    // Every key but the port from "DEFAULT STANDARDSERIAL"; the software
    // flow flag stays as the user last chose it.
    void Defaults() override;
    // Once loaded: every key into "STANDARDSERIAL", then "PORTINFO".
    void Save() override;
    void ShowPageHelp() override;
    // Context help: a control's catalog text, else the page's topic.
    BOOL OnHelpInfo(HELPINFO* info) override;
    // Each control's help text; control id 0 is the page's own.
    static const HelpPair kHelpPairs[];

    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The list the port combo is filled from (tests point its registry
    // root elsewhere before the page is shown), and its count at load.
    GSerialPortList& PortList() { return ports_; }
    int PortCount() const { return portCount_; }

private:
    // A stored text and the control state it was shown as: a save that
    // finds the control still in that state writes the text back as it was.
    struct Kept {
        CString text;
        int state = -1;
    };
    // Same for a character edit, by the text it shows.
    struct KeptChar {
        CString text;
        CString shown;
    };

    void FillLists();
    void ReadKeys(GIniFile& ini, const char* section, bool withPort);
    void ReadChar(GIniFile& ini, const char* section, const char* key, int defaultCode, CEdit& edit,
                  CString& exchanged, KeptChar& kept);
    void ReadCheck(GIniFile& ini, const char* section, const char* key, bool defaultValue, CButton& box,
                   Kept& kept);
    void WriteCheck(GIniFile& ini, const char* key, CButton& box, const Kept& kept);
    void WriteChar(GIniFile& ini, const char* key, CEdit& edit, const KeptChar& kept);
    void FlowChanged(bool setFlag);
    void ParityCheckChanged();

    CComboBox port_;
    CComboBox baudRate_;
    CComboBox stopBits_;
    CComboBox dataBits_;
    CComboBox parity_;
    CComboBox flowControl_;
    CButton autoDetect_;
    CButton dtr_;
    CButton rts_;
    CButton checkParity_;
    CEdit parityInsert_;
    CEdit xon_;
    CEdit xoff_;
    // The texts exchanged with the character edits (at most 8 characters).
    CString parityInsertText_;
    CString xonText_;
    CString xoffText_;

    Kept stopBitsKept_;
    Kept dtrKept_;
    Kept rtsKept_;
    Kept useParityKept_;
    KeptChar parityInsertKept_;
    KeptChar xonKept_;
    KeptChar xoffKept_;

    GSerialPortList ports_;
    int portCount_ = 0;
};
