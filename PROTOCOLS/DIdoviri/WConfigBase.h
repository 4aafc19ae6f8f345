// The base of every setup page: a child dialog inside the setup dialog's
// page frame that has a name, is loaded from the settings store the first
// time it is shown, can put defaults into its controls, writes its settings
// on request, and keeps Tab inside the page until the focus would wrap
// around, when it hands the focus to the setup dialog's OK button.
//
// The page protocol the setup dialog relies on: Create (template id,
// parent) once; GetPageName for the tree and the caption; ShowPage to switch
// pages; OnDefault for the Default button; Save on OK, on every page, shown
// or not. A page's Load does nothing unless NeedsLoad(), and an editable
// page's Save does nothing while NeedsLoad() still holds, so a page that
// was never shown leaves the store untouched. Only showing a page loads
// it: hiding a page that was never shown keeps it unloaded.
#pragma once

#include "controls/help/ContextHelp.h"
#include "platform/AfxDialog.h"
#include "platform/CString.h"

class WConfigBase : public CDialog {
public:
    // The page's template, also its help id. No parent: Create gets it.
    explicit WConfigBase(UINT templateId);

    // ---- Replaced dialog slots ----------------------------------------------
    void DoDataExchange(CDataExchange* dx) override;  // nothing to exchange
    // Tab and Shift+Tab: see the file comment; always TRUE for them.
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override;      // Enter does not close a page
    void OnCancel() override;  // nor does Escape

    // ---- The page operations, in this order --------------------------------
    // Copies the page's name into buffer (at least 1024 bytes); returns it.
    virtual char* GetPageName(char* buffer, bool flag) = 0;
    // Default values into the controls; the base has none.
    virtual void Defaults();
    // OnShowPage(show), then true: the page may be switched.
    virtual bool CanShowPage(bool show, bool second);
    // Just before the page is shown or hidden; the base does nothing.
    virtual void OnShowPage(bool show);
    // After the page was shown and after defaults; the base does nothing.
    virtual void RefreshControls();
    virtual void Save() = 0;
    virtual void Load() = 0;
    // Load once the page is loaded (which the pages' Load then ignores).
    virtual void Reload();
    // Create with the template id and the parent held by the dialog.
    virtual BOOL CreatePage();
    // Defaults, then RefreshControls.
    virtual void OnDefault();
    // As ShowPage, but CanShowPage decides instead of OnShowPage being
    // called; false (and nothing switched) when it refuses.
    virtual bool TryShowPage(bool show, bool second);
    // Showing: loads the page the first time, RefreshControls, shows the
    // window. Hiding: hides it. Records the page's size the first time.
    virtual void ShowPage(bool show);
    // Once loaded: OnShowPage(false), then Save.
    virtual void Commit();
    // True when the page name or the text of a direct child window holds
    // text (case-sensitive); false for an empty text.
    virtual bool ContainsText(CString text);
    // Asks the host for the page's help topic (ShowTopicHelp).
    virtual void ShowPageHelp() = 0;

    // ---- State ---------------------------------------------------------------
    bool NeedsLoad() const { return needsLoad_; }
    bool IsShown() const { return shown_; }
    UINT GetTemplateId() const { return templateId_; }
    int GetSavedWidth() const { return savedWidth_; }
    int GetSavedHeight() const { return savedHeight_; }

    // ---- Help -------------------------------------------------------------
    // WM_HELP of the page (a control's F1, or the setup dialog's Help button
    // with context type 0xBEEF). A control's request from a window inside a
    // field (a drop-down combo's inner edit) arrives here as the field's.
    // The base lets the system have it.
    virtual BOOL OnHelpInfo(HELPINFO* info);

    // Asks for a help topic of the host with kHelpTopicCommand; returns 1.
    // The request goes to the function set here: by default ShowHelpTopic
    // (controls/help/ContextHelp.h).
    using TopicHelp = int (*)(const char* topic, int command);
    static TopicHelp SetTopicHelp(TopicHelp help);  // null: the default; returns the previous
    static int ShowTopicHelp(const char* topic);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RecordSize();
    void Switch(bool show);
    // The page's direct child that holds wnd (wnd itself or its ancestor),
    // or null when wnd lies outside the page.
    HWND FieldOf(HWND wnd) const;

    UINT templateId_;
    int savedHeight_ = 0;
    int savedWidth_ = 0;
    bool needsLoad_ = true;
    bool shown_ = false;
};
