// Lays out and draws the tooltip mark-up (a small subset of HTML tags with a
// CSS-like style sheet) on a device context, in two passes over one text:
// measuring records the lines and gives the size, drawing paints from them.
//
// The language: text runs end at "<", LF, CR and TAB; "<<" (and a "<" at the
// very end) is a "<"; a tag runs to the next ">". Tag text is turned to lower
// case whole. Nothing is ever an error: unknown tags, attributes, properties
// and values are ignored and leave the style as it was. There is no line
// wrapping: lines end at "br" tags and LF characters.
//
// Texts are 8-bit in the system code page. The drawer is used on the thread
// of its owner window; it never owns the DC it draws on.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/tooltip/GDrawEffects.h"
#include "controls/tooltip/HtmlColorNames.h"
#include "controls/tooltip/HtmlStyle.h"
#include "system/Owned.h"

class GHtmlDrawer {
public:
    // Limits that keep one measure-and-draw within what a tip can show,
    // whatever the text asks for (a text may come from a catalog or a help
    // file the product does not control):
    // - every length, size, percentage and "br"/"t" count is taken into
    //   0..kMaxLength (pixels, as images are held to 4096) and font sizes
    //   into 0..kMaxFontSize; positions and sizes of the layout into
    //   +-kMaxCoord, so no sum or product of them can overflow;
    // - tables nest kMaxTableDepth deep; a table deeper than that is laid
    //   out as text (its cells' texts run on, its table tags ignored);
    // - the tables of one text have kMaxTableCells cells between them; a
    //   table that would pass it is laid out as an empty table;
    // - kMaxStyleDepth tags may be open at once; an opening tag beyond that
    //   is ignored;
    // - a pass loads each image source once and at most kMaxImageLoads of
    //   them; images past that take no room, as images that do not load.
    static constexpr int kMaxLength = 4096;
    static constexpr int kMaxFontSize = 1024;
    static constexpr int kMaxCoord = GDrawEffects::kMaxCoord;
    static constexpr int kMaxTableDepth = 16;
    static constexpr int kMaxTableCells = 1 << 16;
    static constexpr size_t kMaxStyleDepth = 256;
    static constexpr size_t kMaxImageLoads = 64;

    GHtmlDrawer();
    virtual ~GHtmlDrawer();
    GHtmlDrawer(const GHtmlDrawer&) = delete;
    GHtmlDrawer& operator=(const GHtmlDrawer&) = delete;

    // ---- Measuring and drawing --------------------------------------------------

    // Measuring pass over the whole text: the size it needs plus 2 pixels in
    // each direction (an empty text measures 2 x 2).
    SIZE MeasureText(HDC dc, const std::string& text);
    // Drawing pass into rect, its right and bottom edges taken 1 pixel in.
    // Reads the lines of the last MeasureText, which must have been of the
    // same text; lines past the recorded ones are drawn at the left edge
    // with no height.
    void Draw(HDC dc, const std::string& text, const RECT& rect);
    // Measures, then draws into the measured size at point.
    void DrawAtPoint(HDC dc, const std::string& text, POINT point);

    // ---- Links --------------------------------------------------------------------

    // The link area under point (client coordinates of the last drawing)
    // becomes the hot link; a change is sent to the hot-link window (wParam
    // the new hot link index, -2 for none). True when the link cursor was set
    // (the area has a target and there is a cursor).
    bool OnLinkHover(POINT point);
    // A document link under point is opened through OpenDocument (web and
    // mail addresses and local documents only, never a program); a message
    // link sends the callback message with the target text as wParam (valid
    // only during the call).
    void OnLinkClick(POINT point);
    // Performs link area number n as a click would; nothing outside the list.
    void JumpToLink(int n);
    // A null window stores message 0 and lParam 0: nothing is sent.
    void SetHotLinkMessage(HWND window, UINT message, LPARAM lParam);
    void SetCallbackMessage(HWND window, UINT message, LPARAM lParam);
    // The cursor becomes the drawer's and is destroyed when replaced or with
    // the drawer; null goes back to the system's hand cursor, which (being
    // shared) is never destroyed.
    void SetLinkCursor(HCURSOR cursor);
    HCURSOR GetLinkCursor() const { return linkCursor_; }
    int GetHotLink() const { return hotLink_; }
    // The areas recorded by the drawing passes since the last measuring pass.
    const std::vector<HtmlLinkArea>& GetLinkAreas() const { return linkAreas_; }

    // ---- Settings -------------------------------------------------------------------

    // On (the default): LF acts as "br", TAB as "t", CR as an unknown tag.
    // Off: the three are dropped from the text.
    void SetControlCharTags(int on) { controlCharTags_ = on; }
    // Shadow of images: darkness is taken into 0..100; the shadow colour is
    // the grey 255 * (100 - darkness) / 100, rounded.
    void SetShadow(int offsetX, int offsetY, int darkness, int gradient, int blurX, int blurY);
    const ImageShadow& GetShadow() const { return shadow_; }
    GDrawEffects& GetDrawManager() { return drawManager_; }

    // ---- Style sheet --------------------------------------------------------------------

    // Empties the rules and reads text; null installs the built-in sheet, an
    // empty text leaves no rules. A rule is a selector (to the first blank or
    // "{", stored in lower case) and the declarations up to the next "}";
    // empty declarations are not stored; a later rule of a selector replaces
    // the earlier one.
    void SetStyleSheet(const char* text);
    void SetDefaultStyleSheet() { SetStyleSheet(nullptr); }
    // The text last installed.
    const std::string& GetStyleSheet() const { return styleSheet_; }
    static const char* BuiltInStyleSheet();
    void AddStyle(const std::string& selector, const std::string& declarations);
    void RemoveStyle(const std::string& selector);
    // False (and out untouched) when there is no rule for the selector.
    bool GetStyleText(const std::string& selector, std::string* out) const;
    // Applies the selector's rule to style; nothing without a rule.
    void ApplyStyle(const std::string& selector, HtmlStyle& style);
    // Applies a declarations text ("property: value; ...") to style.
    void ParseStyle(const std::string& declarations, HtmlStyle& style);

    // ---- Colour names ---------------------------------------------------------------------

    void InitColorNames() { colorNames_.InitColorNames(); }
    void SetColorName(const std::string& name, COLORREF color) { colorNames_.SetColorName(name, color); }
    COLORREF GetColorByName(const std::string& name, COLORREF fallback) const {
        return colorNames_.GetColorByName(name, fallback);
    }

    // ---- Scanning (positions are indexes into text, moved by the call) ------------------

    // One step of the text: the run up to the next tag or control character
    // and that tag's text (empty when the text ended). False at the end.
    bool GetNextToken(const std::string& text, size_t& pos, std::string& run, std::string& tag) const;
    // Moves to the next character of set and gives it; 0 at the end.
    static char FindOneOf(const std::string& text, size_t& pos, const char* set);
    // Moves past the characters of set and gives the next one; 0 at the end.
    static char SkipAllOf(const std::string& text, size_t& pos, const char* set);
    // Moves to the next letter, digit or "." (with extra also "*", "+", "-",
    // "/"); 1 when one was found, 0 at the end.
    static int FindIdentifier(const std::string& text, size_t& pos, bool extra = false);
    // Skips blanks; when c follows, moves past it and gives 1; else 0.
    static int ExpectChar(const std::string& text, size_t& pos, char c);
    // Skips blanks; the word up to the next blank or "=".
    static std::string ReadWord(const std::string& text, size_t& pos);
    // Moves to the next name character; the name up to the next blank or "=".
    static std::string ReadAttributeName(const std::string& text, size_t& pos);
    // Skips blanks; after separator (and blanks) a text in double quotes
    // (without them; empty when the closing quote is missing) or the
    // characters up to one of terminators. Empty when separator does not
    // follow.
    static std::string ReadValue(const std::string& text, size_t& pos, char separator, const char* terminators);

    // ---- Values -----------------------------------------------------------------------------

    // Pixels: empty gives fallback; "n%" fallback * n / 100 rounded; a sign is
    // dropped; units px, ex, em, in, cm, mm, pt, pc (the device's pixels per
    // inch, the current font); else an unsigned number in C notation ("010"
    // is 8), which with htmlSizes from 1 to 7 means 8, 10, 12, 14, 18, 24, 36.
    int ParseLength(const std::string& value, int fallback, bool htmlSizes = false);
    // "#rrggbb", a number in C notation taken as a COLORREF, or a colour name.
    COLORREF ParseColor(const std::string& value, COLORREF fallback) const;
    // An effect keyword, else a length with fallback as default.
    int ParseBackgroundEffect(const std::string& value, int fallback);
    static int ParseFontWeight(const std::string& value);
    static int ParseFontStyle(const std::string& value, int fallback);
    // The letters b, i, u, s, o of the "style" attribute of "font", each
    // switched on, or off after a "-".
    static void ParseFontStyleFlags(const std::string& value, HtmlStyle& style);
    static int ParseAlign(const std::string& value, int fallback);
    static int ParseVerticalAlign(const std::string& value, int fallback);
    static int ParseTextTransform(const std::string& value, int fallback);
    static void ParseTextDecoration(const std::string& value, HtmlStyle& style);
    static int ParseBorderStyle(const std::string& value, int fallback);
    int ParseBorderWidth(const std::string& value, int fallback);
    static std::string ValueOrDefault(const std::string& value, const std::string& fallback) {
        return value.empty() ? fallback : value;
    }
    static bool IsPercent(const std::string& value) { return !value.empty() && value.back() == '%'; }

    // ---- The current style -------------------------------------------------------------

    // Opening: pushes a copy of the current style named styleName. Closing:
    // restores and pops the top when it carries styleName, else nothing.
    // The current style's name is empty afterwards. True when the current
    // style was restored.
    bool PushPopStyle(const std::string& styleName, bool closing);
    void ResetStyle() { style_ = HtmlStyle(); }
    HtmlStyle& CurrentStyle() { return style_; }

    // ---- Other ----------------------------------------------------------------------------

    // Line n (from 0; lines end at LF) of string resource id, found along the
    // resource chain (the host, the extension libraries, this module);
    // empty for id 0, an empty string or a missing line.
    static std::string LoadResourceString(UINT id, int line);
    // The system's status-bar font, in one record for the process (each
    // call overwrites it); null when the system call fails.
    static const LOGFONTA* GetStatusFont();
    // The default value of root\path (at most 259 characters) into buffer
    // (at least 260 bytes); the error of opening the key, else 0.
    static LONG ReadRegistryString(HKEY root, const char* path, char* buffer);
    // Hands target to the system's OpenDocument; 0.
    int OpenDocument(const std::string& target, int show);

    // ---- Tables --------------------------------------------------------------------------

    // Column and row counts of a table text (from its "<table"): the rows
    // are its "tr" tags, the columns the largest sum of colspans of a row
    // closed with "</tr>". Nested tables are skipped.
    SIZE GetTableSize(const std::string& table);
    // The width rule of a table's opening tag text: no "width" the larger of
    // available and needed; pixels at least needed; a percentage p, measuring
    // needed * 100 / p (needed * p / 100 above 100), drawing available * p /
    // 100 (below 100), at least needed. A percentage of 0 gives needed.
    int GetTableWidth(const std::string& tag, int available, int needed, bool drawing);
    // Applies the attributes of a "table", "tr" or "td" tag text to style;
    // the colspan (cx) and rowspan (cy), 1 unless given.
    SIZE ParseCellAttributes(const std::string& tag, HtmlStyle& style);
    // From the "<" of a "<table" tag: moves pos past the "</table>" that
    // matches it (nested tables counted), or to the end of the text.
    void SkipTable(const std::string& text, size_t& pos) const;
    // Moves pos to the next "<" followed by name (exact, case-sensitive);
    // false, with pos at the end of the text, when there is none.
    static bool FindTag(const std::string& text, size_t& pos, const char* name);
    // What the last measuring pass recorded: the grid (a header entry per
    // table, then its rows) and the column widths and row heights of table
    // ordinal n (empty lists outside).
    const std::vector<std::vector<HtmlCellInfo>>& GetTableCells() const { return tableCells_; }
    std::vector<int> GetColumnWidths(int n) const;
    std::vector<int> GetRowHeights(int n) const;

    // ---- Images, strings and resource libraries -------------------------------------

    // The image list of "ilst" tags without a source, made from the caller's
    // bitmap (which stays the caller's) with mask as the transparent colour;
    // no bitmap deletes the list.
    void SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask);
    // The same from a bitmap resource of the application; an id of 0 or a
    // resource that does not load deletes the list.
    void SetImageListFromResource(UINT id, int width, int height, int count, COLORREF mask);
    HIMAGELIST GetImageList() const { return imageList_; }
    // Loads the drawer's own resource library (as data unless flags say
    // otherwise), freeing an own one first; null frees an own library. A
    // library set by handle is never freed: a new one takes its place.
    bool SetResourceDll(const char* fileName, DWORD flags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // Frees an own library and uses module, which stays the caller's;
    // nothing changes while a library set by handle is in place.
    void SetResourceDllHandle(HMODULE module);
    HMODULE GetResourceDll() const { return resourceDll_; }
    // String id of the library named (a bare file name looked up in the
    // product's Dll folder, loaded as data for the call) or, with none, of
    // the resource library; whole, however long. Empty for id 0 or no library.
    std::string LoadStringFromDll(UINT id, const char* library);
    // String id of the application's resources, whole; empty for id 0.
    static std::string LoadStringFromResource(UINT id);
    // Installs the style sheet in string id of the library named, or of the
    // application with none.
    void SetStyleSheetFromResource(UINT id, const char* library);

    // The loaders of the image sources; the caller owns what they return
    // (DeleteObject, DestroyIcon); null for id 0, a library that does not
    // load or an image that does not. Files named by UNC or device paths
    // (a leading "\\" or "//", or a device name) are refused.
    static HBITMAP LoadBitmapFromResource(UINT id);
    static HBITMAP LoadBitmapFromFile(const std::string& path);
    HBITMAP LoadBitmapFromDll(UINT id, const std::string& library);
    static HICON LoadIconFromResource(UINT id, int width, int height);
    static HICON LoadIconFromFile(const std::string& path, int width, int height);
    HICON LoadIconFromDll(UINT id, const std::string& library, int width, int height);
    // The attributes of an image tag read from pos over the defaults in attrs.
    void ReadImageAttributes(const std::string& tag, size_t pos, HtmlImageAttrs& attrs);
    // Image effect flags from the letters g, d, l and s of a style value.
    int ParseImageStyle(const std::string& value) const;

    // Tests only: called for each text item of a measuring pass with its
    // text (transformed) and its style.
    using ItemRecorder = std::function<void(const std::string& text, const HtmlStyle& style)>;
    void SetItemRecorder(ItemRecorder recorder) { recorder_ = std::move(recorder); }

private:
    // ---- The passes ----
    // Every level works on a range [begin, end) of the one text.
    SIZE Render(HDC dc, const std::string& text, RECT rect, bool drawing);
    // A text piece in area.
    SIZE DrawLine(const std::string& text, size_t begin, size_t end, const RECT& area, bool drawing);
    // A table ("<table" up to its matching end) in area, nested depth deep
    // (1 for a table outside any other).
    SIZE DrawTable(const std::string& text, size_t begin, size_t end, const RECT& area, bool drawing, int depth);
    // The rows of a table from pos; cells of each row by DrawTableCell.
    struct TableLayout;
    void DrawTableRows(size_t& pos, TableLayout& layout, bool drawing);
    void DrawTableCell(size_t& pos, TableLayout& layout, int row, int& column, bool drawing);
    void ShareTableSizes(TableLayout& layout);
    bool GetNextToken(const std::string& text, size_t& pos, size_t end, std::string& run, std::string& tag) const;
    void SkipTable(const std::string& text, size_t& pos, size_t end) const;
    void SkipTableFrom(const std::string& text, size_t& pos, size_t end, int depth) const;
    SIZE GetTableSize(const std::string& text, size_t begin, size_t end);
    // Moves coord by delta, within +-kMaxCoord.
    static void Advance(LONG& coord, int64_t delta);
    // Takes the lengths of a style into their limits.
    static void BoundStyle(HtmlStyle& style);
    // "bmp", "icon", "ilst" and "string" at the current position.
    void DrawImageTag(const std::string& name, const std::string& tag, size_t pos, bool drawing);
    // Places an item of w x h (grown by the shadow offsets when it has a
    // shadow) and, drawing, paints it through draw(x, y, flags).
    void PlaceImageItem(int w, int h, const HtmlImageAttrs& attrs, bool drawing,
                        const std::function<void(int x, int y, int flags)>& draw);
    void DrawTableBackground(HDC dc, const std::string& value, const RECT& rect);
    // The image of key, loaded by load the first time a pass asks for it
    // (null when it does not load, or when the pass has loaded
    // kMaxImageLoads sources); destroyed by ReleaseImages at the end of the
    // pass.
    HANDLE LoadImageOnce(const std::string& key, bool icon, const std::function<HANDLE()>& load);
    void ReleaseImages();
    HMODULE LoadDataLibrary(const std::string& name) const;
    void DoTag(const std::string& tagText, bool drawing);
    void DoRule(const std::string& tag, size_t pos, bool drawing);
    void DoText(const std::string& run, bool drawing);
    void ReadFontAttributes(const std::string& tag, size_t pos);
    void BeginLine(bool drawing);
    void NewLine(int count, bool drawing);
    void NextTabStop(int count);
    int GetLineStartX() const;
    int PlaceText(int height, bool drawing);
    int PlaceImage(int height, bool drawing);
    void SelectFont(HDC dc);
    void SetDcColors(HDC dc);
    int DrawWideText(HDC dc, const std::string& text, RECT* rect, UINT format);
    SIZE MeasureWideText(HDC dc, const std::string& text);
    void AddLinkArea(const RECT& rect);
    int FindLinkAt(POINT point) const;
    void SendHotLinkMessage(WPARAM wParam);
    void SendLinkMessage(WPARAM wParam);
    void LoadHandCursor();
    void ReleaseLinkCursor();
    int PixelsPerInch() const;
    int XHeight() const;

    // ---- State ----
    HWND hotLinkWindow_ = nullptr;
    UINT hotLinkMessage_ = 0;
    LPARAM hotLinkParam_ = 0;
    HWND callbackWindow_ = nullptr;
    UINT callbackMessage_ = 0;
    LPARAM callbackParam_ = 0;

    HtmlStyle style_;
    HtmlLineInfo line_;
    GDrawEffects drawManager_;
    HCURSOR linkCursor_ = nullptr;
    bool ownsLinkCursor_ = false;
    HIMAGELIST imageList_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    HMODULE resourceDll_ = nullptr;
    bool ownsResourceDll_ = false;

    // What the DC had before a render; put back at its end.
    HGDIOBJ savedFont_ = nullptr;
    int savedBkMode_ = 0;
    COLORREF savedTextColor_ = 0;
    COLORREF savedBkColor_ = 0;

    int resultWidth_ = 0;
    int resultHeight_ = 0;
    int lineIndex_ = 0;
    int tableIndex_ = 0;
    int tableCounter_ = -1;
    int64_t tableCellsLeft_ = kMaxTableCells;  // of this text's tables
    RECT clip_{};  // drawing: what the DC shows
    RECT area_{};
    POINT pos_{};
    int hotLink_ = -2;
    int linkCounter_ = -1;
    int controlCharTags_ = 1;
    ImageShadow shadow_;
    int shadowGradient_ = 1;
    int shadowDarkness_ = 50;

    TEXTMETRICA metrics_{};
    LOGFONTA logFont_{};
    OwnedGdiObject font_;  // selected into dc_ during a render
    HDC dc_ = nullptr;  // only during a render

    std::string styleSheet_;
    std::vector<HtmlLineInfo> lines_;
    std::vector<HtmlStyle> styleStack_;
    std::vector<HtmlLinkArea> linkAreas_;
    std::vector<std::vector<HtmlCellInfo>> tableCells_;
    std::vector<std::vector<int>> columnWidths_;  // by table ordinal
    std::vector<std::vector<int>> rowHeights_;
    struct LoadedImage {
        HANDLE handle;
        bool icon;  // DestroyIcon, else DeleteObject
    };
    std::map<std::string, LoadedImage> images_;  // of the pass, by source
    HtmlColorNames colorNames_;
    std::map<std::string, std::string> styleRules_;
    ItemRecorder recorder_;
};
