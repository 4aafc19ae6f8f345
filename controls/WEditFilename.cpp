// The file-name edit: binding, tidying and browsing through a chooser.
#include "controls/WEditFilename.h"

#include <vector>

#include "config/GDll.h"
#include "config/GEnvironment.h"
#include "config/GIniFile.h"
#include "controls/BoundControl.h"
#include "controls/FileChooser.h"
#include "controls/WIcoButton.h"
#include "system/MessageCatalog.h"
#include "text/Paths.h"
#include "text/StrBasics.h"

namespace {

// Browsing and GetPath work within this size, so GetPath cuts a longer edit text at 1024
// characters.
constexpr int kPathSize = 1025;  // the chooser's buffers: 1024 characters and the NUL
// The largest maxLength that SetBrowseButton accepts. Save reads up to this many characters, so it
// can store a longer text than GetPath returns.
constexpr int kSaveText = 16383;

const char* const kFallbackStart = "C:\\";

// TidyPath turns a drive's root into the drive-relative "C:": the root it
// meant keeps its backslash. buffer holds at least 4 bytes.
char* TidyFolderPath(char* buffer) {
    TidyPath(buffer);
    // Example: "C:\" comes back from TidyPath as "C:", which Windows reads as the current
    // directory on that drive, and leaves here as "C:\" again. "C:\parts" has a backslash at index
    // 2 and is not touched. The added characters go to indexes 2 and 3, hence the 4 bytes.
    if (IsCharAlphaA(buffer[0]) && buffer[1] == ':' && buffer[2] == '\0') {
        buffer[2] = '\\';
        buffer[3] = '\0';
    }
    return buffer;
}

}  // namespace

std::string BrowseStartPath(const char* text, GEnvironment* env) {
    // StrTrim works in place, so it gets a copy and the caller's text stays as it was.
    std::vector<char> trimmed(kPathSize, '\0');
    StrCopyN(trimmed.data(), text ? text : "", kPathSize);
    StrTrim(trimmed.data());
    const char* source = trimmed[0] != '\0' ? trimmed.data() : "$DATA";
    // This has to come before Expand. Without an environment "$DATA" cannot be resolved, so a
    // blank text goes straight to the fallback, and other text is returned with its variables
    // unexpanded.
    if (env == nullptr) return trimmed[0] != '\0' ? trimmed.data() : kFallbackStart;
    std::vector<char> expanded(kPathSize, '\0');
    // A negative result counts as failure, and whatever was written to the buffer is dropped.
    if (env->Expand(expanded.data(), kPathSize, source) < 0) return kFallbackStart;
    return expanded.data();
}

std::string BrowseShownPath(const char* chosen, GEnvironment* env, const char* baseText, bool keepAbsolute) {
    if (chosen == nullptr) return "";
    if (keepAbsolute || env == nullptr) return chosen;
    std::vector<char> collapsed(kPathSize, '\0');
    env->CollapseToVariables(baseText ? baseText : "", collapsed.data(), kPathSize, chosen, true);
    return collapsed.data();
}

// key_ has no initializer in the class, so it gets a terminated value here. Until Load binds a
// store, store_ is null and Save does nothing with this key.
WEditFilename::WEditFilename() { StrCopyN(key_, "UNKNOWN", sizeof key_); }

void WEditFilename::SetBrowseButton(bool browseButton, int maxLength, bool link) {
    // A length out of range leaves the earlier one in force. maxLength_ therefore stays between 1
    // and 16383, and Load's buffer has room for at least the NUL.
    if (maxLength >= 1 && maxLength <= 16383) maxLength_ = maxLength;
    browseButton_ = browseButton;
    if (link) LinkBrowseButton();
}

void WEditFilename::LinkBrowseButton() {
    if (!browseButton_ || m_hWnd == nullptr) return;
    // The button is found by position alone: it must directly follow the edit in the sibling
    // order.
    HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT);
    // FromHandlePermanent finds only windows already attached to a C++ object. A folder button
    // that is subclassed later is not linked, so the button has to be attached before this runs.
    if (auto* button = dynamic_cast<WFolderButton*>(CWnd::FromHandlePermanent(next))) button->SetOwnerEdit(this);
}

void WEditFilename::Load(GIniFile* store, const char* key, const char* defaultText, bool browseButton,
                         int maxLength) {
    // Runs first because the buffer below is sized from maxLength_.
    SetBrowseButton(browseButton, maxLength, true);
    store_ = store;
    StrCopyN(key_, key ? key : "", sizeof key_);
    std::vector<char> value(static_cast<size_t>(maxLength_), '\0');
    // With no store the default is ignored too, and the edit is shown empty.
    if (store) {
        if (defaultText) {
            // The default goes in before the read, because GetStringOrKeep works on what the
            // buffer already holds when the key is missing.
            StrCopyN(value.data(), defaultText, maxLength_);
            store->GetStringOrKeep(key_, value.data(), maxLength_);
        } else {
            store->GetString(key_, value.data(), maxLength_);
        }
    }
    SetWindowText(value.data());
}

char* WEditFilename::GetPath(char* buffer) {
    buffer[0] = '\0';
    if (m_hWnd) GetWindowText(buffer, kPathSize);
    return TidyFolderPath(buffer);
}

void WEditFilename::Save() {
    if (store_ == nullptr || m_hWnd == nullptr) return;
    std::vector<char> text(kSaveText + 1, '\0');
    GetWindowText(text.data(), kSaveText + 1);
    // Only this copy is tidied; the text shown in the edit does not change.
    TidyFolderPath(text.data());
    store_->SetSingleLineString(key_, text.data());
}

void WEditFilename::SetLabelText(int message) {
    // The label is the sibling just before the edit, so the control order in the dialog matters
    // here as well.
    if (m_hWnd) SetCatalogText(::GetWindow(m_hWnd, GW_HWNDPREV), message, false);
}

void WEditFilename::SetBaseText(const char* text) { StrCopyN(baseText_, text ? text : "", sizeof baseText_); }

bool WEditFilename::SetDialogDll(GDll* chooser, GEnvironment* env, intptr_t owner, bool directoryMode,
                                 bool keepAbsolute) {
    // The pointers are kept, not copied, so chooser and env must outlive any later Browse. The
    // other settings are stored even when chooser is null and the result is false.
    chooser_ = chooser;
    env_ = env;
    owner_ = owner;
    directoryMode_ = directoryMode;
    keepAbsolute_ = keepAbsolute;
    return chooser != nullptr;
}

std::string WEditFilename::TrimmedText(int size) {
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    if (m_hWnd) GetWindowText(text.data(), size + 1);
    return text.data();
}

void WEditFilename::Browse() {
    if (chooser_ == nullptr) return;
    const std::string start = BrowseStartPath(TrimmedText(kPathSize - 1).c_str(), env_);
    if (directoryMode_) {
        auto select = reinterpret_cast<SelectDirectoryFunction>(
            reinterpret_cast<void*>(chooser_->GetFunction("SelectDirectory")));
        if (select == nullptr) return;
        char path[kPathSize];
        StrCopyN(path, start.c_str(), sizeof path);
        // path is both the start folder and the result. Any return value but 1 leaves the edit's
        // text alone.
        if (select(path, reinterpret_cast<HWND>(owner_), 1, 0) != 1) return;
        path[kPathSize - 1] = '\0';
        SetWindowText(BrowseShownPath(path, env_, baseText_, keepAbsolute_).c_str());
        return;
    }
    auto select =
        reinterpret_cast<SelectFilesFunction>(reinterpret_cast<void*>(chooser_->GetFunction("SelectFiles")));
    if (select == nullptr) return;
    SelectFilesRecord record;
    // A folder starts there; anything else is taken as folder and name.
    DWORD attributes = ::GetFileAttributesA(start.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included. Without the first test
    // a path that does not exist would pass as a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        StrCopyN(record.folder, start.c_str(), sizeof record.folder);
    } else {
        SplitPath(start.c_str(), record.fileName, record.folder, false);
    }
    record.defaultExtension = "nc";
    record.title = CatalogText(578);
    record.owner = owner_;
    // One file only, which is why files is read below as a single name.
    record.multiple = 0;
    const int chosen = select(&record);
    if (chosen == 1 && record.files != nullptr && record.files[0] != '\0') {
        record.folder[sizeof record.folder - 1] = '\0';
        std::string path = std::string(record.folder) + "\\" + record.files;
        SetWindowText(BrowseShownPath(path.c_str(), env_, baseText_, keepAbsolute_).c_str());
    }
    // Only the chooser's own release: its list may live on another heap.
    if (record.files != nullptr && record.freeFiles != nullptr) record.freeFiles(record.files);
}

LRESULT WEditFilename::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ENABLE:
        case WM_SHOWWINDOW: {
            // The edit changes first, then its neighbours follow, and the caller gets the edit's
            // own result.
            LRESULT result = CEdit::WindowProc(message, wParam, lParam);
            LabelFollows(::GetWindow(m_hWnd, GW_HWNDPREV), message, wParam, lParam);
            // Without a browse button the next sibling is some other control, which must not be
            // hidden or disabled along with the edit.
            if (browseButton_) LabelFollows(::GetWindow(m_hWnd, GW_HWNDNEXT), message, wParam, lParam);
            return result;
        }
        default:
            return CEdit::WindowProc(message, wParam, lParam);
    }
}
