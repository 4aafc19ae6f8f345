// Help requests of the setup pages.
#include "controls/help/ContextHelp.h"

#include <cstring>
#include <string>

#include "controls/help/HelpTip.h"
#include "platform/Afx.h"
#include "system/MessageCatalog.h"

namespace {

// Answers a help request by trying the control's own text first and the host's topic second.
// ContextHelp picks the route from the context type: FindHelpMessage turns a control id into a
// message number, HelpText turns that into catalog text, and the text goes to the help tip or to
// an HTML Help pop-up. ShowHelpTopic asks the host's main window and falls back to WinHelp. For a
// control request the return value tells whether a tip appeared, so opening a topic instead still
// gives 0.
constexpr char kIndexTopic[] = "index";
constexpr int kMarkupWidth = 400;
constexpr int kPlainWidth = 600;

// HTML Help, looked up once; the library then stays for the process.
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
HtmlHelpFn HtmlHelpEntry() {
    // The static's initialiser runs once, so a failed load is remembered as well: later calls
    // return null without trying again.
    static HtmlHelpFn entry = [] {
        HMODULE library = LoadLibraryA("hhctrl.ocx");
        return library ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpA")))
                       : nullptr;
    }();
    return entry;
}

// The catalog text of a message number, or null when it has none.
const char* HelpText(int messageNumber) {
    if (messageNumber == 0) return nullptr;
    const char* text = CatalogEntry(messageNumber);
    return text && *text ? text : nullptr;
}

// Older catalogs name the help folder the other way round. The catalog is
// the host's: the text shown is mended, never the entry.
void MendHelpFolder(std::string& text) {
    static constexpr char kOld[] = "\\Vorpane Help\\";
    static constexpr char kNew[] = "\\Help\\Vorpane\\";
    // The mended text keeps its length. Only the first occurrence is replaced, and the "- 1"
    // leaves the terminating zero out of the count.
    static_assert(sizeof kOld == sizeof kNew);
    const size_t found = text.find(kOld);
    if (found != std::string::npos) text.replace(found, sizeof kOld - 1, kNew);
}

}  // namespace

int ShowHelpTopic(const char* topic, int command) {
    if (topic == nullptr) topic = kIndexTopic;
    // Starting at 0 makes a missing main window count as an unhandled request, so the WinHelp
    // fallback is still tried.
    LRESULT reply = 0;
    if (HWND main = AfxGetMainWnd())
        reply = SendMessageA(main, kHelpRequestMessage, reinterpret_cast<WPARAM>(topic), command);
    if (reply != kHelpRequestHandled) {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(reinterpret_cast<DWORD_PTR>(topic), static_cast<UINT>(command));
    }
    return 1;
}

int FindHelpMessage(const HelpPair* pairs, int controlId) {
    if (pairs == nullptr) return 0;
    // The end test looks at the message number alone, so a pair with number 0 in mid-table hides
    // those after it. When an id occurs twice, the first pair wins.
    for (const HelpPair* pair = pairs; pair->messageNumber != 0; ++pair) {
        if (pair->controlId == controlId) return pair->messageNumber;
    }
    return 0;
}

HH_POPUP MakeHelpPopup(const char* text, int controlId, POINT mouse, const RECT& windowRect) {
    HH_POPUP popup{};
    popup.cbStruct = sizeof popup;
    // Only the pointer is stored, so the text must outlive the use of the returned record.
    popup.pszText = text;
    popup.pt = mouse;
    // Places the pop-up below the control: with a window bottom of 200 it appears at y 215, while
    // x stays that of the mouse.
    if (controlId != 0) popup.pt.y = windowRect.bottom + 15;
    popup.clrForeground = static_cast<COLORREF>(-1);
    popup.clrBackground = static_cast<COLORREF>(-1);
    popup.rcMargins = {10, 10, 10, 10};
    return popup;
}

int ContextHelp(HELPINFO* request, const HelpPair* pairs, const char* topic) {
    if (request == nullptr) return 0;
    const char* shownTopic = topic ? topic : kIndexTopic;
    switch (request->iContextType) {
        case HELPINFO_WINDOW: {
            HWND window = static_cast<HWND>(request->hItemHandle);
            const char* text = HelpText(FindHelpMessage(pairs, request->iCtrlId));
            // A label usually has no pair of its own, so the next window in z-order is tried. Both
            // window and the request are changed only when that window has a text, which keeps the
            // tip anchored to the original control otherwise.
            if (text == nullptr && window) {
                HWND next = GetWindow(window, GW_HWNDNEXT);
                if (next && (text = HelpText(FindHelpMessage(pairs, GetDlgCtrlID(next)))) != nullptr) {
                    window = next;
                    request->hItemHandle = next;
                }
            }
            if (text == nullptr) {
                ShowHelpTopic(shownTopic, kHelpTopicCommand);
                return 0;
            }
            HelpTipRequest tip;
            tip.parent = window ? GetParent(window) : nullptr;
            tip.position = request->MousePos;
            // iCtrlId is still the id first asked for, even when window now names the next
            // control; the tip then sits at that control's corner.
            if (request->iCtrlId != 0 && window) {
                RECT rect{};
                GetWindowRect(window, &rect);
                tip.position = {rect.left, rect.top};
            }
            tip.text = text;
            // Works on the tip's own copy, because text points into the catalog. The mark-up test
            // below can use the original, as mending leaves a leading '<' alone.
            MendHelpFolder(tip.text);
            tip.markup = text[0] == '<';
            tip.wrapWidth = tip.markup ? kMarkupWidth : kPlainWidth;
            return ShowHelpTip(tip) ? 1 : 0;
        }
        case kHelpContextPageTopic:
            ShowHelpTopic(shownTopic, kHelpTopicCommand);
            return 0;
        // Unlike a control request, this one tries neither the next window nor the topic when no
        // text is found.
        case kHelpContextPopup: {
            const char* text = HelpText(FindHelpMessage(pairs, request->iCtrlId));
            if (text == nullptr) return 0;
            HWND window = static_cast<HWND>(request->hItemHandle);
            RECT rect{};
            if (window) GetWindowRect(window, &rect);
            HH_POPUP popup = MakeHelpPopup(text, request->iCtrlId, request->MousePos, rect);
            HtmlHelpFn htmlHelp = HtmlHelpEntry();
            if (htmlHelp == nullptr) return 0;
            // The record lives on this stack frame and is passed by address, so it has to stay in
            // scope until the call returns.
            return htmlHelp(window, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup)) ? 1 : 0;
        }
        default:
            return 0;
    }
}

int ShowContextHelp(HELPINFO* request, const HelpPair* pairs, const char* topic, const char*) {
    return ContextHelp(request, pairs, topic);
}
