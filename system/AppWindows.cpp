// The application's windows, the message pump, placement and fonts.
#include "system/AppWindows.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "platform/Afx.h"

namespace {

bool IsLiveWindow(HWND window) { return window != nullptr && IsWindow(window); }

// A window's bold font copy: kept in a property of the window and deleted
// by a subclass when the window goes.
constexpr UINT_PTR kBoldFontSubclass = 0x424F4C44;
const char kBoldFontProperty[] = "DIdoviriBoldFont";

LRESULT CALLBACK BoldFontOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, BoldFontOwner, id);
        HANDLE font = RemovePropA(window, kBoldFontProperty);
        if (font != nullptr) DeleteObject(font);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Removes messages first to last from the queue while count stays below
// limit; each one removed counts.
void DropMessages(HWND window, UINT first, UINT last, int limit, int& count) {
    MSG msg;
    while (count < limit && PeekMessageA(&msg, window, first, last, PM_REMOVE)) ++count;
}

void DispatchMessages(HWND window, UINT message, int limit, int& count) {
    MSG msg;
    while (count < limit && PeekMessageA(&msg, window, message, message, PM_REMOVE)) {
        DispatchMessageA(&msg);
        ++count;
    }
}

}  // namespace

HWND GetAppMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread != nullptr ? thread->GetMainWnd() : nullptr;
}

bool IsFocusInMainWnd() {
    HWND main = GetAppMainWnd();
    HWND focus = GetFocus();
    if (main == nullptr || focus == nullptr) return false;
    return focus == main || IsChild(main, focus);
}

HWND GetTopMdiChild() {
    HWND main = GetAppMainWnd();
    if (main == nullptr) return nullptr;
    HWND client = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    return client != nullptr ? GetWindow(client, GW_CHILD) : nullptr;
}

bool IsMdiChildMaximized() {
    HWND child = GetTopMdiChild();
    if (child == nullptr || GetWindowTextLengthA(child) == 0) return false;
    return IsWindowMaximized(child);
}

bool IsWindowMaximized(HWND window) {
    if (!IsLiveWindow(window)) return false;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    return GetWindowPlacement(window, &placement) && placement.showCmd == SW_SHOWMAXIMIZED;
}

int PumpPendingMessages(bool keepPaint, HWND window) {
    int count = 0;
    DropMessages(window, 0, WM_PAINT - 1, 100, count);
    DropMessages(window, WM_PAINT + 1, WM_TIMER - 1, 300, count);
    DropMessages(window, WM_TIMER + 1, 0xFFFFFFFF, 300, count);
    if (!keepPaint) {
        DispatchMessages(window, WM_PAINT, 400, count);
        DispatchMessages(window, WM_TIMER, 500, count);
    }
    return count;
}

int FitWindowToText(CWnd* object, int extraWidth, bool keepRight) {
    HWND window = object != nullptr ? object->GetSafeHwnd() : nullptr;
    if (!IsLiveWindow(window)) return 0;
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    text.resize(strlen(text.c_str()));

    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return 0;
    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT measured = {0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    DeleteDC(dc);

    RECT rect;
    GetWindowRect(window, &rect);
    HWND parent = GetParent(window);
    if (parent != nullptr && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    const int width = measured.right - measured.left + extraWidth;
    if (keepRight)
        rect.left = rect.right - width;
    else
        rect.right = rect.left + width;
    MoveWindow(window, rect.left, rect.top, width, rect.bottom - rect.top, TRUE);
    return width;
}

void CenterWindowOnDesktop(HWND window) {
    RECT desktop, rect;
    if (!IsLiveWindow(window) || !GetWindowRect(GetDesktopWindow(), &desktop) || !GetWindowRect(window, &rect))
        return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    const int x = desktop.left + (desktop.right - desktop.left - w) / 2;
    const int y = desktop.top + (desktop.bottom - desktop.top - h) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveWindowOffScreen(HWND window) {
    RECT rect;
    if (!IsLiveWindow(window) || !GetWindowRect(window, &rect)) return;
    HWND parent = GetParent(window);
    if (parent != nullptr && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(window, nullptr, rect.left + 0x4000, rect.top + 0x4000, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ForceForegroundWindow(HWND window) {
    if (!IsLiveWindow(window)) return;
    const DWORD own = GetCurrentThreadId();
    HWND foreground = GetForegroundWindow();
    const DWORD other = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const bool attached = other != 0 && other != own && AttachThreadInput(own, other, TRUE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    SetActiveWindow(window);
    SetFocus(window);
    if (attached) AttachThreadInput(own, other, FALSE);
}

bool SetBoldFont(HWND window) {
    if (!IsLiveWindow(window)) return false;
    auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA logFont = {};
    if (GetObjectA(font, sizeof logFont, &logFont) == 0) return false;
    logFont.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectA(&logFont);
    if (bold == nullptr) return false;
    if (!SetWindowSubclass(window, BoldFontOwner, kBoldFontSubclass, 0)) {
        DeleteObject(bold);
        return false;
    }
    HANDLE previous = GetPropA(window, kBoldFontProperty);
    if (!SetPropA(window, kBoldFontProperty, bold)) {
        DeleteObject(bold);
        return false;
    }
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
    if (previous != nullptr) DeleteObject(previous);
    return true;
}

void TrackCaptureInside(CWnd* object, POINT screenPoint) {
    HWND window = object != nullptr ? object->GetSafeHwnd() : nullptr;
    RECT rect;
    if (!IsLiveWindow(window) || !GetWindowRect(window, &rect)) return;
    if (PtInRect(&rect, screenPoint))
        SetCapture(window);
    else if (GetCapture() == window)
        ReleaseCapture();
}

CString BrowseForFolder() {
    // The program's name: the exe's file name without its extension.
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* slash = strrchr(path, '\\');
    std::string title = slash != nullptr ? slash + 1 : path;
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos) title.resize(dot);
    BROWSEINFOA info = {};
    info.lpszTitle = title.c_str();
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item == nullptr) return CString();
    char chosen[MAX_PATH + 1] = {};
    const bool hasPath = SHGetPathFromIDListA(item, chosen) != FALSE;
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator != nullptr) {
        allocator->Free(item);
        allocator->Release();
    }
    return hasPath ? CString(chosen) : CString();
}

const char* GetUiFontName(bool bold) {
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || version.dwMajorVersion < 5) return "MS Shell Dlg";
    return bold ? "Tahoma Bold" : "Tahoma";
}
