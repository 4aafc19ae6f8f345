// The code-and-trigger edit: binding, modes, pictures and menus.
#include "controls/WEditAscii.h"

#include <vector>

#include "config/GIniFile.h"
#include "controls/BoundControl.h"
#include "platform/Afx.h"
#include "platform/AfxMenu.h"
#include "system/MessageCatalog.h"
#include "text/StrBasics.h"

namespace {

constexpr int kTextMax = 16383;  // the most characters read from the window
constexpr int kValueSize = 1024;  // a stored value: at most 1023 characters
constexpr int kRegexBytes = 16384;

void BuildMenu(CMenu& menu, const std::vector<AsciiMenuItem>& items) {
    menu.CreatePopupMenu();
    for (const AsciiMenuItem& item : items) {
        if (item.command == 0) {
            menu.AppendMenu(MF_SEPARATOR);
            continue;
        }
        const char* text = item.message != 0 ? CatalogText(item.message) : item.text.c_str();
        menu.AppendMenu(MF_STRING | (item.checked ? MF_CHECKED : 0), item.command, text);
    }
}

}  // namespace

WEditAscii::WEditAscii() { StrCopyN(key_, "UNKNOWN", sizeof key_); }

void WEditAscii::ResetBinding() {
    maxLength_ = 255;
    regexValidity_ = -1;
    modeSet_ = kModeSetSequence;
    withoutSet_ = false;
    mode_ = kAsciiModeSequence;
    store_ = nullptr;
    StrCopyN(key_, "UNKNOWN", sizeof key_);
    shownBitmap_ = -1;
    codeList_ = false;
    lastCheck_ = true;
    noAsciiMenu_ = false;
}

void WEditAscii::SetMaxLength(int maxLength) {
    if (maxLength >= 1 && maxLength <= 4095) maxLength_ = maxLength;
}

void WEditAscii::LoadCodes(GIniFile* store, const char* key, bool unused, const char* defaultText, int maxLength) {
    (void)unused;
    if (store == nullptr) return;
    store_ = store;
    StrCopyN(key_, key ? key : "", sizeof key_);
    SetMaxLength(maxLength);
    char value[kValueSize] = "";
    if (defaultText) {
        StrCopyN(value, defaultText, sizeof value);
        store->GetStringOrKeep(key_, value, sizeof value);
    } else {
        store->GetString(key_, value, sizeof value);
    }
    SetWindowText(CodeListToEditText(value).c_str());
    codeList_ = true;
}

void WEditAscii::ShowStored(const char* value, int modeSet, bool withoutSet) {
    modeSet_ = modeSet;
    withoutSet_ = withoutSet;
    StoredMode chosen = ModeFromStoredText(modeSet, withoutSet, value);
    mode_ = chosen.mode;
    regexValidity_ = -1;
    SetWindowText(value + chosen.prefixLength);
    if (mode_ == kAsciiModeRegex) {
        Revalidate();
    } else {
        ShowModeBitmap();
    }
}

void WEditAscii::Load(GIniFile* store, const char* key, int modeSet, const char* defaultText, int maxLength,
                      bool withoutSet) {
    withoutSet_ = withoutSet;
    shownBitmap_ = -1;
    store_ = store;
    StrCopyN(key_, key ? key : "", sizeof key_);
    SetMaxLength(maxLength);
    codeList_ = false;
    char value[kValueSize] = "";
    StrCopyN(value, defaultText ? defaultText : "", sizeof value);
    if (store) store->GetStringOrKeep(key_, value, sizeof value);
    ShowStored(value, modeSet, withoutSet);
}

void WEditAscii::SetValue(const char* text, int modeSet, const char* defaultText, int maxLength, bool withoutSet) {
    shownBitmap_ = -1;
    store_ = nullptr;
    StrCopyN(key_, "UNKNOWN", sizeof key_);
    codeList_ = false;
    SetMaxLength(maxLength);
    const char* value = text && *text ? text : defaultText ? defaultText : "";
    char copy[kValueSize];
    StrCopyN(copy, value, sizeof copy);
    ShowStored(copy, modeSet, withoutSet);
}

void WEditAscii::SetModeSet(int modeSet, bool withoutSet) {
    modeSet_ = modeSet;
    withoutSet_ = withoutSet;
    SetMode(DefaultModeForSet(modeSet, withoutSet));
}

void WEditAscii::SetMode(int mode) {
    mode_ = mode;
    if (mode == kAsciiModeRegex) {
        regexValidity_ = -1;
        Revalidate();
    } else {
        ShowModeBitmap();
    }
}

void WEditAscii::SetModeFromPrefix(const char* text) {
    if (text && text[0] >= '0' && text[0] <= '2') SetMode(text[0] - '0');
}

void WEditAscii::ShowModeBitmap() { SetButtonBitmap(ModeBitmapId(mode_, modeSet_, regexValidity_)); }

void WEditAscii::SetButtonBitmap(int bitmapId) {
    if (bitmapId == shownBitmap_) return;
    shownBitmap_ = bitmapId;
    if (bitmapId == kNoBitmap) {
        RemoveBitmap();
        return;
    }
    LPCSTR name = MAKEINTRESOURCEA(bitmapId);
    HINSTANCE module = AfxFindResourceHandle(name, reinterpret_cast<LPCSTR>(RT_BITMAP));
    if (module == nullptr || !SetBitmap(module, static_cast<UINT>(bitmapId))) RemoveBitmap();
}

int WEditAscii::GetBytes(unsigned char* buffer, int size, bool keepRegexBlanks) {
    std::vector<char> text(kTextMax + 1, '\0');
    if (m_hWnd) GetWindowText(text.data(), kTextMax + 1);
    return EditTextToBytes(text.data(), mode_, keepRegexBlanks, buffer, size);
}

CString WEditAscii::GetValueText() {
    std::vector<unsigned char> bytes(static_cast<size_t>(maxLength_) + 1);
    // A blank typed into an expression is stored as "\SPC" and so kept.
    int count = GetBytes(bytes.data(), maxLength_, true);
    return CString(BytesToValueText(bytes.data(), count, mode_, modeSet_, codeList_).c_str());
}

void WEditAscii::Save() {
    if (store_ == nullptr) return;
    store_->SetSingleLineString(key_, GetValueText());
}

void WEditAscii::Revalidate() {
    if (mode_ != kAsciiModeRegex) return;
    std::vector<unsigned char> bytes(kRegexBytes + 1);
    int count = GetBytes(bytes.data(), kRegexBytes, true);
    if (count > 0) {
        lastCheck_ = trigger_.Set(bytes.data(), count, TRIGGER_REGEX);
        regexValidity_ = lastCheck_ ? 1 : 0;
    } else {
        // Empty counts as valid, so that an invalid expression typed after
        // it changes the picture again.
        lastCheck_ = true;
        regexValidity_ = 1;
    }
    ShowModeBitmap();
}

void WEditAscii::SetLabelText(int message) {
    if (m_hWnd == nullptr) return;
    if (SetCatalogText(::GetWindow(m_hWnd, GW_HWNDPREV), message, false)) SetLabelFlag(true);
}

void WEditAscii::OnDropButton() {
    CMenu menu;
    BuildMenu(menu, ModeMenuItems(modeSet_, withoutSet_, mode_));
    CRect client;
    GetClientRect(&client);
    POINT corner{client.right, client.bottom};
    ClientToScreen(&corner);
    auto command = static_cast<unsigned>(
        menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_LEFTALIGN, corner.x, corner.y, this));
    OnModeCommand(command);
}

void WEditAscii::OnModeCommand(unsigned command) {
    int mode = -1;
    if (modeSet_ == kModeSetAny) {
        if (command == kModeCommandSet && !withoutSet_) mode = kAsciiModeSet;
        if (command == kModeCommandSequence) mode = kAsciiModeSequence;
        if (command == kModeCommandRegex) mode = kAsciiModeRegex;
    } else if (modeSet_ == kModeSetSetOrSequence) {
        if (command == kModeCommandSet) mode = kAsciiModeSet;
        if (command == kModeCommandSequence) mode = kAsciiModeSequence;
    }
    if (mode < 0) return;
    const bool changed = mode != mode_;
    SetMode(mode);
    if (m_hWnd == nullptr || (modeSet_ == kModeSetSetOrSequence && !changed)) return;
    // Set the text again so that it is shown (and checked) in the new mode.
    int start = 0, end = 0;
    GetSel(start, end);
    CString text;
    GetWindowText(text);
    SetWindowText(text);
    SetFocus();
    SetSel(start, end);
}

void WEditAscii::ShowContextMenu(POINT screen) {
    CMenu menu;
    BuildMenu(menu, ContextMenuItems(!noAsciiMenu_));
    auto command = static_cast<unsigned>(
        menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, this));
    if (command != 0) OnContextCommand(command);
}

void WEditAscii::OnContextCommand(unsigned command) {
    switch (command) {
        case kContextUndo:
            SendMessage(EM_UNDO);
            break;
        case kContextCut:
            SendMessage(WM_CUT);
            break;
        case kContextCopy:
            SendMessage(WM_COPY);
            break;
        case kContextPaste:
            SendMessage(WM_PASTE);
            break;
        case kContextDelete:
            SendMessage(WM_CLEAR);
            break;
        case kContextSelectAll:
            SendMessage(EM_SETSEL, 0, -1);
            SendMessage(EM_SCROLLCARET);
            break;
        default:
            if (command >= kContextCodeBase && command < kContextCodeBase + 128) {
                ReplaceSel(AsciiInsertText(static_cast<int>(command - kContextCodeBase)).c_str(), TRUE);
            }
            break;
    }
    SetFocus();
}

BOOL WEditAscii::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        Revalidate();
        *result = 0;
        return TRUE;
    }
    return SECDropEdit::OnChildNotify(message, wParam, lParam, result);
}

LRESULT WEditAscii::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RBUTTONDOWN: {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(&p);
            SetFocus();
            ShowContextMenu(p);
            return 0;
        }
        case WM_CONTEXTMENU:
            // Ours came with the button press; the keyboard asks with -1.
            if (lParam == -1) {
                POINT p{0, 0};
                ClientToScreen(&p);
                ShowContextMenu(p);
            }
            return 0;
        default:
            return SECDropEdit::WindowProc(message, wParam, lParam);
    }
}
