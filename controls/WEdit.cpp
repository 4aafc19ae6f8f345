// The settings-bound edit and the bounded window-text helpers.
#include "controls/WEdit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/MessageCatalog.h"
#include "text/Lists.h"
#include "text/StrBasics.h"

namespace {

constexpr int kTextLimit = 4096;  // 4095 characters and the NUL

// The comma-separated items of text (GetNextToken: trimmed).
std::vector<std::string> Items(const char* text) {
    std::vector<std::string> items;
    std::vector<char> token(strlen(text) + 1);
    const char* rest = text;
    do {
        rest = GetNextToken(token.data(), rest, static_cast<int>(token.size()));
        items.emplace_back(token.data());
    } while (rest != nullptr);
    return items;
}

}  // namespace

int GetWindowTextBounded(HWND window, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (window == nullptr) return 0;
    int length = GetWindowTextA(window, buffer, size);
    if (length < 0) length = 0;
    if (length > size - 1) length = size - 1;
    buffer[length] = '\0';
    return length;
}

bool SetWindowTextIfChanged(HWND window, const char* text) {
    if (window == nullptr) return false;
    if (text == nullptr) text = "";
    char current[kTextLimit];
    GetWindowTextBounded(window, current, sizeof current);
    if (strncmp(current, text, kTextLimit - 1) == 0) return false;
    SetWindowTextA(window, text);
    return true;
}

bool SetWindowTextIfChanged(HWND window, const std::string& text) { return SetWindowTextIfChanged(window, text.c_str()); }

std::string ShownList(const char* text) {
    std::string shown;
    for (const std::string& item : Items(text ? text : "")) {
        if (item.empty()) continue;
        if (!shown.empty()) shown += ", ";
        shown += item;
    }
    return shown;
}

std::string SavedList(const char* text) {
    std::string saved;
    bool emptyKept = false;
    size_t kept = 0;
    std::vector<std::string> items = Items(text ? text : "");
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].empty()) {
            if (emptyKept) continue;
            emptyKept = true;
            if (i == 0) continue;
        }
        if (kept++ > 0) saved += ", ";
        saved += items[i];
    }
    return saved;
}

void WEdit::Load(GIniFile* store, const char* key, const char* defaultText, int maximumLength, bool labelFollows) {
    labelFollows_ = labelFollows;
    binding_.Bind(store, key);
    if (maximumLength >= 1 && maximumLength <= 4095) maximumLength_ = maximumLength;
    if (store == nullptr) return;
    char value[1024];
    StrCopyN(value, defaultText ? defaultText : "", sizeof value);
    store->GetStringOrKeep(binding_.Key(), value, sizeof value);
    SetWindowTextIfChanged(m_hWnd, listMode_ ? ShownList(value) : std::string(value));
}

void WEdit::Save() {
    if (!binding_.IsBound()) return;
    std::vector<char> text(static_cast<size_t>(maximumLength_));
    GetWindowTextBounded(m_hWnd, text.data(), maximumLength_);
    std::string value = listMode_ ? SavedList(text.data()) : std::string(text.data());
    std::vector<char> trimmed(value.begin(), value.end());
    trimmed.push_back('\0');
    binding_.Store()->SetSingleLineString(binding_.Key(), StrTrim(trimmed.data()));
}

void WEdit::SetLabelText(int messageNumber, bool follows, bool strip) {
    HWND label = ::GetWindow(m_hWnd, GW_HWNDPREV);
    if (label == nullptr || GetMessageCatalog() == nullptr) return;
    labelFollows_ = follows;
    SetCatalogText(label, messageNumber, strip);
}

bool WEdit::SetLabelFollows(bool follows) {
    bool old = labelFollows_;
    labelFollows_ = follows;
    return old;
}

bool WEdit::SetListMode(bool listMode) {
    bool old = listMode_;
    listMode_ = listMode;
    return old;
}

int WEdit::GetInt() const { return atoi(GetStdString().c_str()); }

std::string WEdit::GetStdString() const { return GetStdString(nullptr); }

std::string WEdit::GetStdString(int* length) const {
    char text[kTextLimit];
    int got = GetWindowTextBounded(m_hWnd, text, sizeof text);
    if (length) *length = got;
    return std::string(text, static_cast<size_t>(got));
}

void WEdit::SetTextFormat(const char* format, ...) {
    std::vector<char> text(16384);
    va_list args;
    va_start(args, format);
    vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    SetWindowTextIfChanged(m_hWnd, text.data());
}

void WEdit::PreSubclassWindow() {
    CXTPEdit::PreSubclassWindow();
    ApplyControlTheme(*this);
}

LRESULT WEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CXTPEdit::WindowProc(message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            ApplyControlTheme(*this);
            break;
        case WM_ENABLE:
        case WM_SHOWWINDOW:
            if (labelFollows_ && m_hWnd) LabelFollows(::GetWindow(m_hWnd, GW_HWNDPREV), message, wParam, lParam);
            break;
        default:
            break;
    }
    return result;
}
