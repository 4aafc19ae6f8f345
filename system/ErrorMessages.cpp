// Error boxes and texts for the host's main window.
#include "system/ErrorMessages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Afx.h"
#include "system/MessageCatalog.h"
#include "text/StrBasics.h"

namespace {

constexpr size_t kBoxTextSize = 8192;
constexpr size_t kFormatTextSize = 16384;

int DefaultPresenter(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

MessageBoxPresenter g_presenter = DefaultPresenter;

// Composes into a fixed buffer as the host expects; anything beyond is cut.
class BoundedText {
public:
    explicit BoundedText(size_t capacity) : capacity_(capacity - 1) {}
    BoundedText& operator<<(const char* part) {
        if (part != nullptr) text_.append(part, std::min(strlen(part), capacity_ - std::min(capacity_, text_.size())));
        return *this;
    }
    std::string& str() { return text_; }

private:
    size_t capacity_;
    std::string text_;
};

std::string ComposeError(const char* text, int errorNumber, const char* detail) {
    BoundedText out(kBoxTextSize);
    out << text;
    if (detail != nullptr && *detail != '\0') {
        std::string& s = out.str();
        if (!s.empty() && (s.back() == '!' || s.back() == '.')) s.pop_back();
        out << ": " << detail;
    }
    if (errorNumber != 0) out << "\n\n" << CatalogText(kMsgReason) << ": " << CatalogText(errorNumber);
    return out.str();
}

}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    MessageBoxPresenter previous = g_presenter;
    g_presenter = presenter ? presenter : DefaultPresenter;
    return previous;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return g_presenter(owner, text, caption, type);
}

bool ShowErrorBox(const char* text, int errorNumber, const char* detail, bool ask) {
    BoundedText out(kBoxTextSize);
    out << ComposeError(text, errorNumber, detail).c_str();
    if (ask) {
        out << "\n\n" << CatalogText(kMsgContinueQuestion) << "?\n\n\n\n\n\n";
        return g_presenter(nullptr, out.str().c_str(), CatalogText(kMsgErrorCaption),
                           MB_YESNO | MB_ICONERROR | MB_TASKMODAL) == IDYES;
    }
    out << "\n\n\n\n";
    g_presenter(nullptr, out.str().c_str(), CatalogText(kMsgErrorCaption), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return false;
}

bool ShowCatalogErrorBox(int messageNumber, int errorNumber, const char* detail, bool ask) {
    return ShowErrorBox(CatalogText(messageNumber), errorNumber, detail, ask);
}

int MessageBoxFormat(HWND owner, UINT type, const char* format, ...) {
    char text[kFormatTextSize];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) text[0] = '\0';
    int caption;
    switch (type) {
    case 0x2010: case 0x2014: caption = kMsgErrorCaption; break;
    case 0x2023: case 0x2024: caption = kMsgQuestionCaption; break;
    case 0x2040: case 0x2044: caption = kMsgInformationCaption; break;
    default: caption = kMsgWarningCaption; break;
    }
    return g_presenter(owner, text, CatalogText(caption), type);
}

bool PostErrorToMainWnd(const char* text, int errorNumber) {
    if (static_cast<unsigned>(errorNumber) > 324) errorNumber = 1;
    BoundedText out(kBoxTextSize);
    out << text << "\n\n" << CatalogText(kMsgReason) << ": " << CatalogText(errorNumber);
    HWND wnd = AfxGetMainWnd();
    if (wnd != nullptr) {
        char* copy = StrDupNew(out.str().c_str());
        if (copy != nullptr && !PostMessageA(wnd, kWmHostText, reinterpret_cast<WPARAM>(copy),
                                             MB_ICONERROR | MB_TASKMODAL))
            delete[] copy;
    }
    return false;
}

LRESULT SendTextToMainWnd(const char* text, UINT flags) {
    HWND wnd = AfxGetMainWnd();
    if (wnd == nullptr) return 2;
    return SendMessageA(wnd, kWmHostText, reinterpret_cast<WPARAM>(StrDupNew(text)), flags);
}

LRESULT PostTextToMainWnd(const char* text, UINT flags) {
    HWND wnd = AfxGetMainWnd();
    if (wnd == nullptr) return 2;
    char* copy = StrDupNew(text);
    BOOL posted = PostMessageA(wnd, kWmHostText, reinterpret_cast<WPARAM>(copy), flags);
    // A message that was never posted has no receiver to free its copy.
    if (!posted) delete[] copy;
    return posted;
}
