// The product's help files: which compiled help file belongs to a product
// and the user's language, and opening its start page with HTML Help.
#pragma once

#include <windows.h>

#include "platform/CString.h"

// The help base of a product key, compared without case: "revere" gives
// "revere", "quarnel" "quar-nel", "edit" "edit", "vorpane" "vor-pane". Any
// other key (NULL too) goes by exeName, without case: containing "revere" or
// "korbadm" gives "revere", then "edit" gives "edit", then "quarnel" gives
// "quarnel"; else "".
CString HelpBaseForKey(const char* key, const char* exeName);

// The help file of the key's base in <exe folder>\Help: "<base>_<user's
// locale name>.chm" when it exists, else "<base>_us.chm" when it exists;
// else (and for an empty base) "".
CString GetHelpBaseName(const char* key);

// The start page of base's help file in "<folder>\Help" as HTML Help takes
// it ("<file>::/<page>"), or "" when there is no file. The file is the
// first that exists of "<base>_<locale>.chm", the same with the locale
// through ExpandLanguageCode and through NormalizeLocaleName,
// "<base>_US.chm" and "<base>.chm". The page is "index.htm" for the bases
// "edit" and "edit_Zolvak" (any case), else "frontpage.html".
CString FindHelpStartPage(const char* base, const char* folder, const char* locale);

// Shows FindHelpStartPage's page with HtmlHelpA (HH_DISPLAY_TOPIC, looked up
// in hhctrl.ocx on first use). command and ignored change nothing. False
// when there is no file or HTML Help shows nothing.
bool OpenHelpFile(const char* base, UINT command, DWORD_PTR ignored, const char* folder, const char* locale);
