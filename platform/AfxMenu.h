// Our stand-in for the framework's menu object: owns a menu handle and
// shows pop-up menus, with the toolkit's menu sounds (see XtpControls.h).
#pragma once

#include <windows.h>

#include "platform/AfxObject.h"

class CWnd;

// Owns the menu it holds: the destructor destroys it unless Detach handed
// it out. Not copyable.
class CMenu : public CObject {
public:
    CMenu() = default;
    ~CMenu() override { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Takes over menu; false when it is null or one is held already.
    BOOL Attach(HMENU menu);
    HMENU Detach();
    // Destroys the held menu (and its submenus); false without one.
    BOOL DestroyMenu();

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    // flags as AppendMenuA (MF_STRING, MF_SEPARATOR, MF_POPUP with the
    // submenu's handle as id, MF_CHECKED, MF_GRAYED, ...).
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
    BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
    // The previous state, or (UINT)-1 when the item does not exist.
    UINT CheckMenuItem(UINT item, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check)); }
    UINT EnableMenuItem(UINT item, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable)); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    int GetMenuString(UINT item, LPSTR text, int size, UINT flags) const {
        return ::GetMenuStringA(m_hMenu, item, text, size, flags);
    }
    HMENU GetSubMenu(int position) const { return ::GetSubMenu(m_hMenu, position); }

    // Shows the pop-up menu at the screen point for wnd (which receives the
    // menu's messages) and tracks it until it closes. With TPM_RETURNCMD the
    // chosen command (0 when the menu was dismissed); otherwise nonzero on
    // success, the command going to wnd as WM_COMMAND. Plays the
    // "MenuPopup" sound when it opens and "MenuCommand" when a command is
    // returned, unless the toolkit's menu sounds are switched off.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);
};
