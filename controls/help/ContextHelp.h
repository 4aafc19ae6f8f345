// Answers to the Help key on a setup page: a control's own help text from
// the message catalog (shown in a tip next to the control, see HelpTip.h),
// else the host's help topic, asked for through the host's main window.
//
// Only the thread that runs the dialog calls these.
#pragma once

#include <windows.h>

#include <htmlhelp.h>

// One control id with the message number of its help text. A table of them
// ends at the first pair whose message number is 0; pages put {0, default
// message} first for requests that name control id 0.
struct HelpPair {
    int controlId;
    int messageNumber;
};

// The help request message to the host's main window: wParam the topic text
// (valid during the call), lParam the help command; the host answers
// kHelpRequestHandled when it showed the topic.
constexpr UINT kHelpRequestMessage = WM_USER + 42;
constexpr LRESULT kHelpRequestHandled = 717;
constexpr int kHelpTopicCommand = 0xF001;
// Context types besides HELPINFO_WINDOW (1, a control).
constexpr int kHelpContextPageTopic = 0xBEEF;  // the host asks for the page's topic
constexpr int kHelpContextPopup = 0xBABE;      // a plain pop-up text through HTML Help

// Sends kHelpRequestMessage with topic (NULL: "index") and command to the
// calling thread's main window (AfxGetMainWnd). When the reply is not
// kHelpRequestHandled, the application object's WinHelp gets the topic's
// address and the command; this library has no application object
// (AfxGetApp is null in the plug-in), so there the fallback does nothing.
// Always 1.
int ShowHelpTopic(const char* topic, int command);

// The message number of controlId in pairs (up to the end pair), or 0.
int FindHelpMessage(const HelpPair* pairs, int controlId);

// By request->iContextType:
// - HELPINFO_WINDOW: the text of the request's control id in pairs; else the
//   text of the window after the request's window (GW_HWNDNEXT), which then
//   becomes request->hItemHandle (a label's help is its control's). With a
//   text, a copy of the catalog entry with "\Vorpane Help\" rewritten to
//   "\Help\Vorpane\" (the catalog is the host's and never written) goes
//   to ShowHelpTip: parent the request window's parent, at the window's
//   top-left corner (the mouse position for control id 0), mark-up (a text starting with '<') wrapped at 400,
//   other text at 600; 1 when the tip was shown, else 0. Without a text:
//   ShowHelpTopic-like topic help with kHelpTopicCommand, 0.
// - kHelpContextPageTopic: ShowHelpTopic(topic, kHelpTopicCommand), 0.
// - kHelpContextPopup: with a text for the control id, HTML Help's text
//   pop-up (MakeHelpPopup) anchored at the request window; 1 when HTML Help
//   returned a window (never under wine 8, which has no text pop-up).
//   0 without a text (an empty table, an id not found).
// - Any other type: 0.
// topic may be NULL ("index").
int ContextHelp(HELPINFO* request, const HelpPair* pairs, const char* topic);
// The same; sourceFile is not used.
int ShowContextHelp(HELPINFO* request, const HelpPair* pairs, const char* topic, const char* sourceFile);

// The pop-up record for text: size 72, no instance or string id, default
// colours (-1), margins 10, no font; at the mouse position's x and the
// window rectangle's bottom + 15 for a control id other than 0, else at the
// mouse position.
HH_POPUP MakeHelpPopup(const char* text, int controlId, POINT mouse, const RECT& windowRect);
