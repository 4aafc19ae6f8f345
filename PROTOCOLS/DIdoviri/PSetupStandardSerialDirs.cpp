// The folders page: send and receive folders and extensions.
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialDirs.h"

#include <vector>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "config/GDll.h"
#include "config/GIniFile.h"
#include "system/MessageCatalog.h"
#include "system/ModuleResources.h"
#include "system/ProductFolders.h"
#include "text/Lists.h"
#include "text/StrBasics.h"

namespace {

// Carries the six folder and extension fields between their edits and the protocol's settings.
// Load selects the section and gives each edit its key; Save selects the section again and lets
// each edit write itself. The two lists of additional extensions are normalised both after loading
// and before saving. Clicks on the browse buttons arrive in WindowProc and go to BrowseFolder,
// which calls the chooser through a replaceable function pointer.
constexpr int kMsgPageName = 7980;
constexpr int kMsgSendGroup = 5203;
constexpr int kMsgRecvGroup = 5204;
constexpr int kMsgSendPath = 5205;
constexpr int kMsgRecvPath = 5206;
constexpr int kMsgDefaultExt = 1384;
constexpr int kMsgExtraExt = 1387;
constexpr char kSection[] = "DIRECTORIES";
constexpr char kHelpTopic[] = "edit_dnc_dirs";
constexpr char kSourceName[] = "PROTOCOLS\\DIdoviri\\PSetupStandardSerialDirs";
constexpr int kPathSize = 1025;
constexpr int kListText = 4095;

// One pointer for every instance of the page. It is never null, because SetFolderChooser puts the
// library's function in place of null, so BrowseFolder calls it without a test.
PSetupStandardSerialDirs::ChooseFolder g_chooser = SelectDirectoryDialog;

// Looked up anew for each use and possibly null, so callers test it before choosing a section.
GIniFile* Settings() { return TheSetupState().settings; }

}  // namespace

// A path edit and its browse button share one text: 22743 and 22746 both give 5213. The first pair
// also has id 0, so only the pair with both values 0 closes the table.
const HelpPair PSetupStandardSerialDirs::kHelpPairs[] = {
    {0, 5207},     {22786, 5207}, {22757, 5208}, {22759, 5209}, {22705, 5207}, {22753, 5210}, {22755, 5211},
    {22749, 5212}, {22751, 5212}, {22743, 5213}, {22746, 5213}, {38001, 5201}, {0, 0},
};

// Returns the chooser that was in force, so a caller can put it back afterwards.
PSetupStandardSerialDirs::ChooseFolder PSetupStandardSerialDirs::SetFolderChooser(ChooseFolder chooser) {
    ChooseFolder previous = g_chooser;
    g_chooser = chooser ? chooser : SelectDirectoryDialog;
    return previous;
}

PSetupStandardSerialDirs::PSetupStandardSerialDirs() : WConfigBase(kTemplateId) {}

void PSetupStandardSerialDirs::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSendPathId, sendPath_);
    DDX_Control(dx, kSendBrowseId, sendBrowse_);
    DDX_Control(dx, kSendExtId, sendExt_);
    DDX_Control(dx, kSendExtAddId, sendExtAdd_);
    DDX_Control(dx, kRecvPathId, recvPath_);
    DDX_Control(dx, kRecvBrowseId, recvBrowse_);
    DDX_Control(dx, kRecvExtId, recvExt_);
    DDX_Control(dx, kRecvExtAddId, recvExtAdd_);
}

char* PSetupStandardSerialDirs::GetPageName(char* buffer, bool) {
    StrCopyN(buffer, CatalogText(kMsgPageName), 1024);
    return buffer;
}

// Works in a 4096-byte buffer, kListText characters and the terminator, and normalises the text in
// place. The edit must already be filled when this runs.
void PSetupStandardSerialDirs::TidyExtensionList(WEdit& edit) {
    std::vector<char> text(kListText + 1, '\0');
    GetWindowTextBounded(edit.m_hWnd, text.data(), kListText + 1);
    NormalizeList(text.data(), false);
    SetWindowTextIfChanged(edit.m_hWnd, text.data());
}

void PSetupStandardSerialDirs::Load() {
    // Once the page is loaded, showing it again leaves the fields alone, so edits not yet saved
    // are kept.
    if (!NeedsLoad() || m_hWnd == nullptr) return;
    if (HWND group = ::GetDlgItem(m_hWnd, kSendGroupId)) ::SetWindowTextA(group, CatalogText(kMsgSendGroup));
    if (HWND group = ::GetDlgItem(m_hWnd, kRecvGroupId)) ::SetWindowTextA(group, CatalogText(kMsgRecvGroup));
    sendPath_.SetBrowseButton(true, 256, false);
    sendPath_.SetLabelText(kMsgSendPath);
    recvPath_.SetBrowseButton(true, 256, false);
    recvPath_.SetLabelText(kMsgRecvPath);
    sendExt_.SetLabelText(kMsgDefaultExt);
    sendExtAdd_.SetLabelText(kMsgExtraExt);
    recvExt_.SetLabelText(kMsgDefaultExt);
    recvExtAdd_.SetLabelText(kMsgExtraExt);

    GIniFile* store = Settings();
    // The field loads below pass only a key, so the section has to be chosen on the store first.
    if (store) store->SetSectionFormat("%s", kSection);
    HINSTANCE module = ThisModule();
    sendPath_.Load(store, "SENDPATH", "", false, 1024);
    sendExt_.Load(store, "SENDEXT", nullptr, 255, true);
    sendExtAdd_.Load(store, "SENDEXTADD", nullptr, 255, true);
    sendBrowse_.SetIconResource(kIconId, module, nullptr, true);
    recvPath_.Load(store, "RECVPATH", "", false, 1024);
    recvExt_.Load(store, "RECVEXT", nullptr, 255, true);
    recvExtAdd_.Load(store, "RECVEXTADD", nullptr, 255, true);
    recvBrowse_.SetIconResource(kIconId, module, nullptr, true);

    TidyExtensionList(sendExtAdd_);
    TidyExtensionList(recvExtAdd_);
}

void PSetupStandardSerialDirs::Defaults() {
    if (m_hWnd == nullptr) return;
    sendPath_.SetWindowText("");
    recvPath_.SetWindowText("");
    for (WEdit* edit : {&sendExt_, &sendExtAdd_, &recvExt_, &recvExtAdd_}) SetWindowTextIfChanged(edit->m_hWnd, "");
}

void PSetupStandardSerialDirs::Save() {
    // A page that was never loaded has empty edits; saving them would overwrite the stored folders
    // and extensions.
    if (NeedsLoad() || m_hWnd == nullptr) return;
    // The settings object is shared with the other pages, and the receive page switches it to its
    // own section, so the section chosen in Load may no longer be in force.
    if (GIniFile* store = Settings()) store->SetSectionFormat("%s", kSection);
    sendPath_.Save();
    recvPath_.Save();
    // Tidied before the edits save, so that the stored lists have the normalised form even after
    // the user has typed in them.
    TidyExtensionList(sendExtAdd_);
    TidyExtensionList(recvExtAdd_);
    sendExt_.Save();
    sendExtAdd_.Save();
    recvExt_.Save();
    recvExtAdd_.Save();
}

void PSetupStandardSerialDirs::BrowseFolder(WEditFilename& edit) {
    char path[kPathSize];
    edit.GetPath(path);
    char folder[1024];
    FindDllFolder(folder);
    // The setup dialog owns the chooser, so it cannot be closed or used
    // while the chooser is open.
    HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
    // The same buffer carries the starting path in and the chosen folder out. When the chooser
    // returns false the edit is not touched.
    if (g_chooser(folder, path, 1, owner)) {
        // Ends the text within the 1025 bytes even if a chooser filled the whole buffer.
        path[kPathSize - 1] = '\0';
        edit.SetWindowText(path);
    }
}

LRESULT PSetupStandardSerialDirs::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only clicks on the two browse buttons are consumed here; their other notifications and all
    // other messages go on to the base class.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == kSendBrowseId) {
            BrowseFolder(sendPath_);
            return 0;
        }
        if (LOWORD(wParam) == kRecvBrowseId) {
            BrowseFolder(recvPath_);
            return 0;
        }
    }
    return WConfigBase::WindowProc(message, wParam, lParam);
}

void PSetupStandardSerialDirs::ShowPageHelp() { ShowTopicHelp(kHelpTopic); }

BOOL PSetupStandardSerialDirs::OnHelpInfo(HELPINFO* info) {
    if (info == nullptr) return FALSE;
    return ShowContextHelp(info, kHelpPairs, kHelpTopic, kSourceName);
}
