// Finding the product's help files and showing their start pages.
#include "system/HelpFiles.h"

#include <htmlhelp.h>

#include <cstring>
#include <string>

#include "system/Languages.h"
#include "system/ProductFolders.h"

namespace {

bool Contains(const std::string& lowerText, const char* lowerPart) { return lowerText.find(lowerPart) != std::string::npos; }

std::string Lower(const char* text) {
    std::string lower = text != nullptr ? text : "";
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// HtmlHelpA, looked up once; the library then stays for the process.
HtmlHelpFn HtmlHelpEntry() {
    static const HtmlHelpFn entry = [] {
        HMODULE library = LoadLibraryA("hhctrl.ocx");
        return library != nullptr
                   ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpA")))
                   : nullptr;
    }();
    return entry;
}

}  // namespace

CString HelpBaseForKey(const char* key, const char* exeName) {
    const std::string k = Lower(key);
    if (k == "revere") return "revere";
    if (k == "quarnel") return "quar-nel";
    if (k == "edit") return "edit";
    if (k == "vorpane") return "vor-pane";
    const std::string exe = Lower(exeName);
    if (Contains(exe, "revere") || Contains(exe, "korbadm")) return "revere";
    if (Contains(exe, "edit")) return "edit";
    if (Contains(exe, "quarnel")) return "quarnel";
    return CString();
}

CString GetHelpBaseName(const char* key) {
    char exePath[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, exePath, MAX_PATH);
    const char* slash = strrchr(exePath, '\\');
    const CString base = HelpBaseForKey(key, slash != nullptr ? slash + 1 : exePath);
    if (base.IsEmpty()) return CString();
    const std::string folder = GetExeFolderString("Help");
    char locale[16] = {};
    GetUserLocaleName(locale, nullptr);
    const std::string own = folder + "\\" + base.GetString() + "_" + locale + ".chm";
    if (IsFile(own)) return own.c_str();
    const std::string us = folder + "\\" + base.GetString() + "_us.chm";
    if (IsFile(us)) return us.c_str();
    return CString();
}

CString FindHelpStartPage(const char* base, const char* folder, const char* locale) {
    if (base == nullptr || folder == nullptr) return CString();
    const std::string stem = std::string(folder) + "\\Help\\" + base;
    std::string expanded = locale != nullptr ? locale : "";
    std::string normalized = expanded;
    ExpandLanguageCode(expanded);
    NormalizeLocaleName(normalized);
    const std::string candidates[] = {
        stem + "_" + (locale != nullptr ? locale : "") + ".chm",
        stem + "_" + expanded + ".chm",
        stem + "_" + normalized + ".chm",
        stem + "_US.chm",
        stem + ".chm",
    };
    for (const std::string& file : candidates) {
        if (!IsFile(file)) continue;
        const bool editBase = _stricmp(base, "edit") == 0 || _stricmp(base, "edit_Zolvak") == 0;
        return (file + "::/" + (editBase ? "index.htm" : "frontpage.html")).c_str();
    }
    return CString();
}

bool OpenHelpFile(const char* base, UINT, DWORD_PTR, const char* folder, const char* locale) {
    const CString page = FindHelpStartPage(base, folder, locale);
    if (page.IsEmpty()) return false;
    HtmlHelpFn htmlHelp = HtmlHelpEntry();
    return htmlHelp != nullptr && htmlHelp(nullptr, page, HH_DISPLAY_TOPIC, 0) != nullptr;
}
