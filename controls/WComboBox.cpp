// The settings-bound combo box.
#include "controls/WComboBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "controls/WEdit.h"
#include "system/MessageCatalog.h"
#include "text/StrBasics.h"

namespace {

constexpr size_t kSelectedTextLimit = 4095;
constexpr size_t kCompareLimit = 1039;

bool EqualNoCase(const std::string& a, const char* b) { return _stricmp(a.c_str(), b ? b : "") == 0; }

}  // namespace

std::string WComboBox::ItemText(int index, size_t limit) const {
    int length = GetLBTextLen(index);
    if (length < 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    if (GetLBText(index, buffer.data()) < 0) return {};
    std::string text(buffer.data());
    if (text.size() > limit) text.resize(limit);
    return text;
}

int WComboBox::Counted(int index) {
    if (index >= 0) ++counted_;
    return index;
}

const char* WComboBox::AddItem(const char* text) {
    Counted(CXTPComboBox::AddString(text));
    return text;
}

int WComboBox::AddCatalogItem(int messageNumber) {
    if (GetMessageCatalog() == nullptr) return CB_ERR;
    return Counted(CXTPComboBox::AddString(CatalogText(messageNumber)));
}

int WComboBox::AddItemFormat(const char* format, ...) {
    char text[16384];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return Counted(CXTPComboBox::AddString(text));
}

int WComboBox::AddItemWithData(const char* text, uint64_t data) {
    int index = CXTPComboBox::AddString(text);
    if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(data));
    return Counted(index);
}

int WComboBox::AddCatalogItemWithData(int messageNumber, uint64_t data) {
    if (GetMessageCatalog() == nullptr) return CB_ERR;
    return AddItemWithData(CatalogText(messageNumber), data);
}

void WComboBox::RemoveAllItems() {
    for (int count = GetCount(); count > 0; --count) DeleteString(0);
    counted_ = 0;
}

int WComboBox::GetSelectedInt() const { return atoi(GetSelectedText(false)); }

uint64_t WComboBox::GetSelectedData() const {
    int selected = GetCurSel();
    return selected < 0 ? 0 : static_cast<uint64_t>(GetItemData(selected));
}

CString WComboBox::GetSelectedText(bool trim) const {
    int selected = GetCurSel();
    std::string text;
    if (selected >= 0) {
        text = ItemText(selected, kSelectedTextLimit);
    } else {
        char buffer[kSelectedTextLimit + 1];
        GetWindowTextBounded(m_hWnd, buffer, sizeof buffer);
        text = buffer;
    }
    if (trim) {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        return CString(StrTrim(copy.data()));
    }
    return CString(text.c_str());
}

char* WComboBox::GetSelectedTextBuffer(char* buffer, int size, bool trim) const {
    if (buffer == nullptr || size <= 0) return buffer;
    StrCopyN(buffer, GetSelectedText(false), size);
    if (trim) StrTrim(buffer);
    return buffer;
}

void WComboBox::SelectByData(uint64_t data) {
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (static_cast<uint64_t>(GetItemData(i)) == data) {
            SetCurSel(i);
            return;
        }
    }
}

void WComboBox::SelectByStringData(const std::string& text) {
    for (int i = 0, count = GetCount(); i < count; ++i) {
        DWORD_PTR data = GetItemData(i);
        if (data == 0 || data == static_cast<DWORD_PTR>(CB_ERR)) continue;
        if (*reinterpret_cast<const std::string*>(data) == text) {
            SetCurSel(i);
            return;
        }
    }
}

int WComboBox::SelectString(const char* text, bool addIfEmpty, bool append, bool addIfMissing) {
    if (text == nullptr) text = "";
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (EqualNoCase(ItemText(i, kCompareLimit), text)) return SetCurSel(i);
    }
    if (!addIfMissing) return GetCurSel();
    if (*text != '\0' || addIfEmpty) {
        int index = append ? CXTPComboBox::AddString(text) : InsertString(0, text);
        return SetCurSel(index);
    }
    return SetCurSel(0);
}

int WComboBox::SelectStringWithData(const char* text, uint64_t data) {
    if (text == nullptr) text = "";
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (static_cast<uint64_t>(GetItemData(i)) != data) continue;
        if (*text == '\0' || EqualNoCase(ItemText(i, kCompareLimit), text)) return SetCurSel(i);
    }
    if (*text == '\0') return GetCurSel();
    int index = InsertString(0, text);
    if (index >= 0) SetItemData(index, static_cast<DWORD_PTR>(data));
    return SetCurSel(index);
}

bool WComboBox::ReplaceSelectedText(const char* text) {
    int selected = GetCurSel();
    if (selected < 0) return false;
    return ReplaceItemText(selected, text);
}

bool WComboBox::ReplaceItemText(int index, const char* text) {
    if (index < 0 || index >= GetCount()) return false;
    int selected = GetCurSel();
    DWORD_PTR data = GetItemData(index);
    int added = InsertString(index + 1, text ? text : "");
    if (added < 0) return false;
    SetItemData(added, data);
    if (selected == index) SetCurSel(added);
    DeleteString(static_cast<UINT>(index));
    // The list keeps its length: the old index is the new item's, and a
    // selection elsewhere keeps its index.
    if (selected >= 0) SetCurSel(selected);
    return true;
}

int WComboBox::LoadIndex(GIniFile* store, const char* key, int defaultValue) {
    binding_.Bind(store, key);
    textMode_ = false;
    if (store == nullptr) return GetCurSel();
    SetCurSel(store->GetIntInRange(binding_.Key(), defaultValue, 0, counted_));
    return GetCurSel();
}

int WComboBox::LoadText(GIniFile* store, const char* key, const char* defaultText) {
    binding_.Bind(store, key);
    textMode_ = true;
    if (store == nullptr) return GetCurSel();
    char value[1024];
    StrCopyN(value, defaultText ? defaultText : "", sizeof value);
    store->GetStringOrKeep(binding_.Key(), value, sizeof value);
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (EqualNoCase(ItemText(i, kCompareLimit), value)) return SetCurSel(i);
    }
    return SetCurSel(InsertString(0, value));
}

int WComboBox::Save() {
    int selected = GetCurSel();
    if (!binding_.IsBound()) return selected;
    if (textMode_) {
        std::vector<char> text(16384);
        GetWindowTextBounded(m_hWnd, text.data(), static_cast<int>(text.size()));
        binding_.Store()->SetSingleLineString(binding_.Key(), text.data());
    } else {
        binding_.Store()->SetInt(binding_.Key(), selected < 0 ? 0 : selected);
    }
    return selected;
}

void WComboBox::SetLabelText(int messageNumber, bool strip) {
    SetCatalogText(::GetWindow(m_hWnd, GW_HWNDPREV), messageNumber, strip);
}

void WComboBox::PreSubclassWindow() {
    CXTPComboBox::PreSubclassWindow();
    ApplyControlTheme(*this);
}

LRESULT WComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CXTPComboBox::WindowProc(message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            ApplyControlTheme(*this);
            break;
        case WM_ENABLE:
        case WM_SHOWWINDOW:
            if (m_hWnd) LabelFollows(::GetWindow(m_hWnd, GW_HWNDPREV), message, wParam, lParam);
            break;
        default:
            break;
    }
    return result;
}
