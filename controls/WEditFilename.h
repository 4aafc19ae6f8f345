// WEditFilename: an edit bound to a path key. It tidies the path when it is
// read back and saved, and browses for a folder or a file through a chooser
// library that its owner hands it (a GDll with "SelectDirectory" and
// "SelectFiles", see FileChooser.h), with "$" variables expanded before and
// put back after through a GEnvironment.
#pragma once

#include <cstdint>
#include <string>

#include "platform/AfxCtrls.h"

class GDll;
class GEnvironment;
class GIniFile;

// The folder the chooser starts in for the edit's text: the trimmed text
// expanded through env (as it is without one); "" gives "$DATA" expanded,
// or "C:\" without env; a failed expansion gives "C:\".
std::string BrowseStartPath(const char* text, GEnvironment* env);
// How a chosen path is shown: as chosen with keepAbsolute or without env,
// else with variable references put back (the variable named baseText
// excluded).
std::string BrowseShownPath(const char* chosen, GEnvironment* env, const char* baseText, bool keepAbsolute);

class WEditFilename : public CEdit {
public:
    WEditFilename();

    // Sets the browse-button flag and links the button; binds; reads the
    // key (with a default: stored for a missing key) at most maxLength - 1
    // characters (maxLength kept unless 1..16383) and shows it.
    void Load(GIniFile* store, const char* key, const char* defaultText, bool browseButton, int maxLength);
    // Load's first steps; links the next sibling only with link.
    void SetBrowseButton(bool browseButton, int maxLength, bool link);
    // The text, tidied (TidyPath; a drive root keeps its backslash), into buffer
    // of 1025 bytes.
    char* GetPath(char* buffer);
    // The tidied text (as GetPath) to the bound key; nothing when unbound.
    void Save();
    void SetLabelText(int message);
    void SetBaseText(const char* text);
    // Browsing through chooser (not owned); false when there is none.
    bool SetDialogDll(GDll* chooser, GEnvironment* env, intptr_t owner, bool directoryMode, bool keepAbsolute);
    // Shows the chooser and the chosen path.
    void Browse();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LinkBrowseButton();
    std::string TrimmedText(int size);

    bool directoryMode_ = false;
    char baseText_[1024] = "";
    GIniFile* store_ = nullptr;
    char key_[129];
    int maxLength_ = 1024;
    bool browseButton_ = false;
    bool keepAbsolute_ = false;
    GDll* chooser_ = nullptr;
    GEnvironment* env_ = nullptr;
    intptr_t owner_ = 0;
};
