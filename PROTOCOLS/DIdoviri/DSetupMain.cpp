// The setup dialog and the entry that shows it.
#include "PROTOCOLS/DIdoviri/DSetupMain.h"

#include <atomic>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "config/GIniFile.h"
#include "controls/tooltip/WHtmlTip.h"
#include "system/MessageCatalog.h"
#include "system/Trace.h"
#include "text/StrBasics.h"

namespace {

constexpr int kMsgTitlePrefix = 354;
constexpr int kMsgDefault = 336;
constexpr int kMsgOk = 349;
constexpr int kMsgCancel = 345;
constexpr int kMsgHelp = 353;
constexpr int kNameCapacity = 1024;
// The Help button's request: the page answers with its help topic.
constexpr UINT kHelpRequestSize = 40;

// One dialog per process at a time: the pages share one state.
std::atomic<bool> g_dialogOpen{false};

}  // namespace

DSetupMain::DSetupMain(CWnd* parent) : CDialog(kTemplateId, parent) {}

void DSetupMain::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kLogoId, logo_);
    DDX_Control(dx, IDOK, ok_);
    DDX_Control(dx, IDCANCEL, cancel_);
    DDX_Control(dx, kHelpId, help_);
    DDX_Control(dx, kDefaultId, default_);
    DDX_Control(dx, kFrameId, frame_);
    DDX_Control(dx, kCaptionId, caption_);
    DDX_Control(dx, kTreeId, tree_);
}

BOOL DSetupMain::OnInitDialog() {
    CDialog::OnInitDialog();

    char description[kNameCapacity] = {};
    if (GIniFile* settings = TheSetupState().settings)
        settings->GetString("INFO", "DESCRIPTION", description, sizeof description);
    CString title;
    title.Format("%s: ", CatalogText(kMsgTitlePrefix));
    title += description;
    SetWindowText(title);

    logo_.SetLogoBitmap(kLogoBitmap);
    logo_.ShowWindow(SW_HIDE);

    default_.SetWindowText(CatalogText(kMsgDefault));
    ok_.SetWindowText(CatalogText(kMsgOk));
    cancel_.SetWindowText(CatalogText(kMsgCancel));
    help_.SetWindowText(CatalogText(kMsgHelp));

    for (WConfigBase* page : Pages()) {
        page->m_pParentWnd = &frame_;
        // A page without a window is left out: neither shown nor saved.
        if (!page->CreatePage() || page->m_hWnd == nullptr) {
            TraceLine("SETUP: page %u could not be created", page->GetTemplateId());
            continue;
        }
        char name[kNameCapacity] = {};
        HTREEITEM item = tree_.InsertItem(page->GetPageName(name, true));
        if (item != nullptr) tree_.SetItemData(item, reinterpret_cast<DWORD_PTR>(page));
    }
    // Showing the first page loads it.
    tree_.SelectItem(tree_.GetRootItem());
    return TRUE;
}

std::array<WConfigBase*, DSetupMain::kPageCount> DSetupMain::Pages() {
    return {&port_, &transmit_, &receive_, &folders_, &version_};
}

WConfigBase* DSetupMain::PageOf(HTREEITEM item) const {
    return item ? reinterpret_cast<WConfigBase*>(tree_.GetItemData(item)) : nullptr;
}

WConfigBase* DSetupMain::SelectedPage() const {
    return tree_.m_hWnd ? PageOf(tree_.GetSelectedItem()) : nullptr;
}

void DSetupMain::OnSelChanged(const NMTREEVIEWA& change) {
    if (WConfigBase* old = PageOf(change.itemOld.hItem)) old->ShowPage(false);
    if (WConfigBase* page = PageOf(change.itemNew.hItem)) {
        page->ShowPage(true);
        char name[kNameCapacity] = {};
        caption_.SetText(page->GetPageName(name, false));
    }
}

void DSetupMain::OnDefaultButton() {
    if (WConfigBase* page = SelectedPage()) page->OnDefault();
}

void DSetupMain::OnHelpButton() {
    WConfigBase* page = SelectedPage();
    if (page == nullptr || page->m_hWnd == nullptr) return;
    HELPINFO info{};
    info.cbSize = kHelpRequestSize;
    info.iContextType = kHelpContextPageTopic;
    info.iCtrlId = 0;
    info.hItemHandle = nullptr;
    page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

void DSetupMain::OnOK() {
    for (WConfigBase* page : Pages())
        if (page->m_hWnd != nullptr) page->Save();
    CDialog::OnOK();
}

BOOL DSetupMain::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && tree_.m_hWnd != nullptr &&
        ::GetFocus() == tree_.m_hWnd) {
        if (WConfigBase* page = SelectedPage(); page != nullptr && page->m_hWnd != nullptr) {
            // Through OK, so that it is the default button again, into the page.
            ok_.SetFocus();
            page->SetFocus();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT DSetupMain::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_HELP:
        // F1 on the dialog itself shows nothing; the pages answer their own.
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kHelpId) {
            OnHelpButton();
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kDefaultId) {
            OnDefaultButton();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == static_cast<UINT_PTR>(kTreeId) &&
            header->code == TVN_SELCHANGEDA) {
            OnSelChanged(*reinterpret_cast<const NMTREEVIEWA*>(lParam));
            return 0;
        }
        break;
    }
    case WM_DESTROY:
        // A help tip of a page must not outlive the dialog.
        CloseProcessHelpTip();
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void RunProtocolSetup(GIniFile* settings, GIniFile* general) {
    if (settings == nullptr) {
        TraceLine("SETUP: ProtocolSetup without a settings store");
        return;
    }
    if (GetMessageCatalog() == nullptr) {
        TraceLine("SETUP: ProtocolSetup before DllInit");
        return;
    }
    if (g_dialogOpen.exchange(true)) {
        TraceLine("SETUP: ProtocolSetup while the setup dialog is open");
        return;
    }

    // Pages store defaults while they load: nothing may reach the files
    // unless the user presses OK.
    const GIniFile::Held heldSettings = settings->Hold();
    // One store passed as both is held once: a second hold would record
    // the first one's deferred mode as the store's own.
    const bool holdGeneral = general != nullptr && general != settings;
    GIniFile::Held heldGeneral;
    if (holdGeneral) heldGeneral = general->Hold();
    SetupState& state = TheSetupState();
    state.settings = settings;
    state.general = general;
    state.softwareFlow = false;

    INT_PTR result = -1;
    {
        DSetupMain dialog(nullptr);
        result = dialog.DoModal();
    }

    state.settings = nullptr;
    state.general = nullptr;
    // In the reverse order of holding.
    if (holdGeneral) general->Release(heldGeneral, result == IDOK);
    settings->Release(heldSettings, result == IDOK);
    g_dialogOpen = false;
}
