// A combo box bound to a key of a settings store, either to the position
// of the selected item (position mode) or to its text (text mode). Its
// label, the window just before it, follows its enabled and shown state.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/BoundControl.h"
#include "platform/CString.h"
#include "platform/XtpControls.h"

class WComboBox : public CXTPComboBox {
public:
    // --- Filling. The "item" forms count their items (the range LoadIndex
    // accepts); AddString does not.
    int AddString(const char* text) { return CXTPComboBox::AddString(text); }
    // Returns text.
    const char* AddItem(const char* text);
    // The catalog text; nothing (-1) without a catalog. The new item's index.
    int AddCatalogItem(int messageNumber);
    // printf-style into 16384 bytes (cut there). Returns the added text's index.
    int AddItemFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int AddItemWithData(const char* text, uint64_t data);
    int AddItemWithData(const std::string& text, uint64_t data) { return AddItemWithData(text.c_str(), data); }
    int AddCatalogItemWithData(int messageNumber, uint64_t data);
    // Deletes every item and forgets the counted ones, so that a refilled
    // combo never accepts a position it no longer holds.
    void RemoveAllItems();
    int CountedItems() const { return counted_; }

    // --- The selection. Item texts are read at their own length, whatever
    // it is. Without a selection the edit text stands in for the item text.
    int GetSelectedInt() const;
    // The selection's item data; 0 without a selection.
    uint64_t GetSelectedData() const;
    // At most 4095 characters, trimmed (StrTrim) when asked.
    CString GetSelectedText(bool trim = false) const;
    // The same copied into buffer (size bytes, StrCopyN); returns buffer.
    char* GetSelectedTextBuffer(char* buffer, int size, bool trim = false) const;
    // Selects the first item with data; nothing when none has it.
    void SelectByData(uint64_t data);
    // Selects the first item whose data points to a std::string equal to text.
    void SelectByStringData(const std::string& text);
    // The first item equal to text (no case; item texts up to 1039
    // characters) is selected. None: with addIfMissing, a non-empty text (or
    // an empty one with addIfEmpty) is added at the end (append) or at the
    // top and selected; an empty text without addIfEmpty selects item 0.
    // Returns the selection.
    int SelectString(const char* text, bool addIfEmpty = false, bool append = false, bool addIfMissing = true);
    // Non-empty text: the first item equal to it (no case) with data, else
    // text inserted at the top with data. Empty text: the first item with
    // data. Returns the selection.
    int SelectStringWithData(const char* text, uint64_t data);
    // Puts text with the selected item's data in place of the selected item,
    // selected. False without a selection.
    bool ReplaceSelectedText(const char* text);
    // The same for item index; the selection stays where it was. False for
    // an index outside the list.
    bool ReplaceItemText(int index, const char* text);

    // --- Binding
    // Position mode: selects GetIntInRange(key, default, 0, counted items),
    // which may be one past the items (then nothing is selected). Returns the
    // selection.
    int LoadIndex(GIniFile* store, const char* key, int defaultValue);
    // Text mode: the stored text (GetStringOrKeep, at most 1023 characters;
    // the default is stored for a missing key) is selected, inserted at the
    // top when no item equals it. Returns the selection.
    int LoadText(GIniFile* store, const char* key, const char* defaultText);
    // When bound: text mode writes the window text (at most 16383
    // characters, SetSingleLineString), position mode the selection (none
    // counts as 0, SetInt). Returns the selection.
    int Save();
    bool IsBound() const { return binding_.IsBound(); }
    bool IsTextMode() const { return textMode_; }

    // The previous sibling's text from the catalog (see SetCatalogText).
    void SetLabelText(int messageNumber, bool strip = false);

    // WM_CREATE: the kit's, then the theme rule; WM_ENABLE, WM_SHOWWINDOW:
    // the label follows.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    // Item index's text, read at its full length, then cut to limit characters.
    std::string ItemText(int index, size_t limit) const;
    int Counted(int index);

    BoundKey binding_;
    int counted_ = 0;
    bool textMode_ = false;
};
