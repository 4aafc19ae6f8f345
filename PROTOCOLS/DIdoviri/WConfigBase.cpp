// The setup pages' common protocol: loading on first show, switching, saving,
// help requests and the Tab rule.
#include "PROTOCOLS/DIdoviri/WConfigBase.h"

#include <cstring>
#include <vector>

#include "platform/Afx.h"

namespace {

WConfigBase::TopicHelp g_topicHelp = ShowHelpTopic;

bool IsTabStop(HWND wnd) {
    return IsWindowVisible(wnd) && IsWindowEnabled(wnd) && (GetWindowLongPtrA(wnd, GWL_STYLE) & WS_TABSTOP) != 0;
}

// The first sibling after (or before) wnd that Tab can reach, or null.
HWND NextTabStopSibling(HWND wnd, bool backwards) {
    for (HWND sibling = GetWindow(wnd, backwards ? GW_HWNDPREV : GW_HWNDNEXT); sibling != nullptr;
         sibling = GetWindow(sibling, backwards ? GW_HWNDPREV : GW_HWNDNEXT))
        if (IsTabStop(sibling)) return sibling;
    return nullptr;
}

}  // namespace

WConfigBase::WConfigBase(UINT templateId) : CDialog(templateId, nullptr), templateId_(templateId) {
    m_nIDHelp = templateId;
}

void WConfigBase::DoDataExchange(CDataExchange*) {}
void WConfigBase::OnOK() {}
void WConfigBase::OnCancel() {}
void WConfigBase::Defaults() {}

bool WConfigBase::CanShowPage(bool show, bool) {
    OnShowPage(show);
    return true;
}

void WConfigBase::OnShowPage(bool) {}
void WConfigBase::RefreshControls() {}

void WConfigBase::Reload() {
    if (!needsLoad_) Load();
}

BOOL WConfigBase::CreatePage() { return Create(templateId_, m_pParentWnd); }

void WConfigBase::OnDefault() {
    Defaults();
    RefreshControls();
}

void WConfigBase::RecordSize() {
    if (savedHeight_ != 0 || m_hWnd == nullptr) return;
    RECT rect;
    ::GetWindowRect(m_hWnd, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    savedHeight_ = rect.bottom - rect.top;
    savedWidth_ = rect.right - rect.left;
}

void WConfigBase::Switch(bool show) {
    shown_ = show;
    // Only a shown page has been loaded: a page hidden before it was ever
    // shown must still load (and, until then, never save).
    if (show) needsLoad_ = false;
    if (m_hWnd == nullptr) return;
    // The style bit, not IsWindowVisible: inside a hidden frame the page is
    // never "visible", yet must still be hidden or shown itself.
    const bool visible = (GetStyle() & WS_VISIBLE) != 0;
    if (show) {
        RefreshControls();
        if (!visible) ShowWindow(SW_SHOW);
    } else if (visible) {
        ShowWindow(SW_HIDE);
    }
}

void WConfigBase::ShowPage(bool show) {
    if (show && needsLoad_) Load();
    RecordSize();
    OnShowPage(show);
    Switch(show);
}

bool WConfigBase::TryShowPage(bool show, bool second) {
    if (show && needsLoad_) Load();
    RecordSize();
    if (!CanShowPage(show, second)) return false;
    Switch(show);
    return true;
}

void WConfigBase::Commit() {
    if (needsLoad_) return;
    OnShowPage(false);
    Save();
}

bool WConfigBase::ContainsText(CString text) {
    if (text.IsEmpty()) return false;
    char name[1024] = "";
    if (strstr(GetPageName(name, false), text) != nullptr) return true;
    if (m_hWnd == nullptr) return false;
    std::vector<char> buffer(16384 + 1);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        buffer[0] = '\0';
        ::GetWindowTextA(child, buffer.data(), static_cast<int>(buffer.size()));
        if (strstr(buffer.data(), text) != nullptr) return true;
    }
    return false;
}

HWND WConfigBase::FieldOf(HWND wnd) const {
    while (wnd != nullptr && ::GetParent(wnd) != m_hWnd) wnd = ::GetParent(wnd);
    return wnd;
}

BOOL WConfigBase::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_TAB) return CDialog::PreTranslateMessage(msg);
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    // Fields, not focus windows: a drop-down combo gives the focus to its
    // inner edit, which has no siblings of its own.
    HWND from = FieldOf(::GetFocus());
    HWND expected = from ? NextTabStopSibling(from, backwards) : nullptr;
    CDialog::PreTranslateMessage(msg);
    if (FieldOf(::GetFocus()) != expected) {
        // The page's navigation wrapped (or had nowhere to go): the focus
        // leaves the page for the setup dialog's OK button.
        HWND frame = ::GetParent(m_hWnd);
        HWND dialog = frame ? ::GetParent(frame) : nullptr;
        if (frame && dialog) {
            ::SetFocus(dialog);
            ::SetFocus(::GetDlgItem(dialog, IDOK));
        }
    }
    return TRUE;
}

BOOL WConfigBase::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

LRESULT WConfigBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HELP) {
        HELPINFO* info = reinterpret_cast<HELPINFO*>(lParam);
        // F1 in a drop-down combo names its inner edit (id 1001), which no
        // page's help table knows: the request is the field's.
        if (info != nullptr && info->iContextType == HELPINFO_WINDOW) {
            HWND item = static_cast<HWND>(info->hItemHandle);
            HWND field = item ? FieldOf(item) : nullptr;
            if (field != nullptr && field != item) {
                info->hItemHandle = field;
                info->iCtrlId = ::GetDlgCtrlID(field);
            }
        }
        return OnHelpInfo(info);
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

WConfigBase::TopicHelp WConfigBase::SetTopicHelp(TopicHelp help) {
    TopicHelp previous = g_topicHelp;
    g_topicHelp = help ? help : ShowHelpTopic;
    return previous;
}

int WConfigBase::ShowTopicHelp(const char* topic) {
    g_topicHelp(topic, kHelpTopicCommand);
    return 1;
}
