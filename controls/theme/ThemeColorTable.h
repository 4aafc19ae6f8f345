// The theme's built-in table of named colours: 221 rows, each with a dark
// and a light colour, followed by one row whose name is empty.
//
// A colour is a 32-bit value whose low three bytes are a COLORREF. The top
// byte is 0 except in "minmaxclose", the dark "gm_plain" and every row from
// "toolpath rapid" on; the table keeps all 32 bits, and only what is handed
// to GDI is cut to 24. Names differ also when case is ignored.
#pragma once

#include <cstdint>

struct ThemeColorEntry {
    char name[64];      // at most 63 characters; "" ends the table
    int32_t colour[4];  // 0 dark, 1 light; 2 and 3 hold 0
};

constexpr int kThemeColorRows = 221;

// The table. Its derived colours (shades of other colours and of the system
// colours COLOR_HIGHLIGHT and COLOR_BTNFACE) are computed once, on the first
// call; the module's theme makes that call while the module loads, so later
// changes of the system colours do not reach the table.
const ThemeColorEntry* GetThemeColorTable();

// The built-in colour of key, found in the table ignoring ASCII case: the
// dark column when dark is set, else the light one; 0 for a key that is not
// there (or NULL). Needs no theme object and ignores every mode.
int32_t GetThemeDefaultColor(const char* key, bool dark);
