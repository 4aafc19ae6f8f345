// Small readers and writers for the setup-page tests: a page's keys as they
// stand in a settings store, and what a dialog control shows.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "config/GIniFile.h"
#include "platform/AfxWnd.h"

using PageValues = std::map<std::string, std::string>;

// Each of keys with its stored text, "<none>" for a key the section lacks.
template <typename Keys>
PageValues StoredKeys(GIniFile& store, const char* section, const Keys& keys) {
    PageValues values;
    for (const char* key : keys) {
        char text[2048] = "<none>";
        if (store.HasKey(section, key)) store.GetString(section, key, text, sizeof text);
        values[key] = text;
    }
    return values;
}

inline void StoreKeys(GIniFile& store, const char* section, const PageValues& values) {
    for (const auto& [key, value] : values) store.SetSingleLineString(section, key.c_str(), value.c_str());
}

// The text of the page's control id.
inline std::string ControlText(CWnd& page, int id) {
    char text[2048] = "";
    GetDlgItemTextA(page.m_hWnd, id, text, sizeof text);
    return text;
}

// The number of items in the page's combo box id.
inline int ComboCount(CWnd& page, int id) {
    return static_cast<int>(SendDlgItemMessageA(page.m_hWnd, id, CB_GETCOUNT, 0, 0));
}
