// WEditAscii: the code-and-trigger edit. It edits a short byte sequence or a
// trigger definition in the escape notation, bound to a settings key, either
// as a "%03d" code list or as the escaped text after a mode prefix. The drop
// button in its frame chooses the input mode (set, sequence, regular
// expression) and shows the mode's picture; for a regular expression the
// picture says whether it compiles. The rules live in EditAsciiRules.h.
//
// The pictures are the host's bitmaps 7901 to 7904, found through the
// resource chain (the host program, the extension libraries, this module,
// which carries stand-ins).
#pragma once

#include "config/GTrigger.h"
#include "controls/EditAsciiRules.h"
#include "platform/CString.h"
#include "platform/SecDropEdit.h"

class GIniFile;

class WEditAscii : public SECDropEdit {
public:
    WEditAscii();

    // Binds to key as a code list and shows it (nothing without a store).
    // unused has no effect; a default (or null) as GIniFile's fallback;
    // maxLength is kept unless it lies in 1..4095. The mode stays as it is.
    void LoadCodes(GIniFile* store, const char* key, bool unused, const char* defaultText, int maxLength);
    // Binds to key as an escaped text with a mode prefix: the mode from the
    // mode set and the prefix, the text without it, the mode's picture.
    void Load(GIniFile* store, const char* key, int modeSet, const char* defaultText, int maxLength,
              bool withoutSet);
    // As Load from text (defaultText when it is empty), unbound.
    void SetValue(const char* text, int modeSet, const char* defaultText, int maxLength, bool withoutSet);
    void SetModeSet(int modeSet, bool withoutSet);
    // The mode and its picture (for 2 after checking the text).
    void SetMode(int mode);
    // '0', '1' or '2' at the start of text selects that mode.
    void SetModeFromPrefix(const char* text);
    int GetMode() const { return mode_; }
    int GetModeSet() const { return modeSet_; }
    // The text as bytes by the mode: at most size bytes and a 0 (buffer of
    // size + 1). keepRegexBlanks: blanks in a regular expression stay. The
    // count.
    int GetBytes(unsigned char* buffer, int size, bool keepRegexBlanks);
    // The value as Save writes it.
    CString GetValueText();
    // Writes the value to the bound key; nothing when unbound.
    void Save();
    bool IsRegexValid() const { return lastCheck_; }
    // -1 unknown, 0 invalid, 1 valid.
    int GetRegexValidity() const { return regexValidity_; }
    // In the regular-expression mode: checks the text and shows 7903 or 7904.
    virtual void Revalidate();
    // Back to the state after construction.
    void ResetBinding();
    // Shows the host's bitmap id (kNoBitmap: none) unless it is shown now.
    void SetButtonBitmap(int bitmapId);
    int GetShownBitmap() const { return shownBitmap_; }
    // The label's text from the catalog; the label follows the enabled state
    // from now on.
    void SetLabelText(int message);
    void SetNoAsciiMenu(bool none) { noAsciiMenu_ = none; }

    // What a command of the drop button's menu does (kModeCommand*).
    void OnModeCommand(unsigned command);
    // What a command of the context menu does (kContext*).
    void OnContextCommand(unsigned command);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnDropButton() override;

private:
    void ShowModeBitmap();
    void SetMaxLength(int maxLength);
    void ShowStored(const char* value, int modeSet, bool withoutSet);
    void ShowContextMenu(POINT screen);

    int maxLength_ = 255;
    int regexValidity_ = -1;
    int modeSet_ = kModeSetSequence;
    bool withoutSet_ = false;
    int mode_ = kAsciiModeSequence;
    GIniFile* store_ = nullptr;
    char key_[129];
    GTrigger trigger_;
    int shownBitmap_ = -1;  // -1: none set yet
    bool codeList_ = false;
    bool lastCheck_ = true;
    bool noAsciiMenu_ = false;
};
