// The fields of a dialog page as the user meets them: the tab stops he can
// reach, and the window that holds a field's focus (where F1 goes).
#pragma once

#include <windows.h>

#include <vector>

// The visible, enabled tab stops of page, in window order.
inline std::vector<HWND> Fields(HWND page) {
    std::vector<HWND> fields;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child))
            fields.push_back(child);
    return fields;
}

// The window of field that has the focus while the field has it: a
// drop-down combo's inner edit, else the field.
inline HWND FocusWindowOf(HWND field) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(field, &info) && info.hwndItem != nullptr) return info.hwndItem;
    return field;
}
