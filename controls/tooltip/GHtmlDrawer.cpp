// The mark-up drawer: the measuring and drawing passes, lines, text items,
// rules, fonts and hyperlinks.
#include "controls/tooltip/GHtmlDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "system/Documents.h"
#include "system/Owned.h"
#include "platform/Afx.h"
#include "text/CodePages.h"

namespace {

// DrawText and the extent calls take at most this many UTF-16 units of a run.
constexpr size_t kMaxWideRun = 4095;

std::wstring ToWide(const std::string& text) {
    std::wstring wide = NarrowToWide(text, CP_ACP);
    if (wide.size() > kMaxWideRun) wide.resize(kMaxWideRun);
    return wide;
}

}  // namespace

GHtmlDrawer::GHtmlDrawer() {
    // The colour names fill themselves on construction.
    LoadHandCursor();
    SetStyleSheet(nullptr);
    SetShadow(4, 4, 50, 1, 7, 7);
}

GHtmlDrawer::~GHtmlDrawer() {
    ReleaseImages();
    SetResourceDll(nullptr);  // only a library the drawer loaded
    SetImageList(nullptr, 0, 0, 0, 0);
    ReleaseLinkCursor();
}

// ---- The passes ---------------------------------------------------------------------

SIZE GHtmlDrawer::MeasureText(HDC dc, const std::string& text) {
    SIZE size = Render(dc, text, RECT{0, 0, 0, 0}, false);
    ++size.cx;
    ++size.cy;
    return size;
}

void GHtmlDrawer::Draw(HDC dc, const std::string& text, const RECT& rect) {
    const auto coord = [](LONG v) { return std::clamp<LONG>(v, -kMaxCoord, kMaxCoord); };
    RECT area{coord(rect.left), coord(rect.top), coord(rect.right), coord(rect.bottom)};
    --area.right;
    --area.bottom;
    Render(dc, text, area, true);
}

void GHtmlDrawer::DrawAtPoint(HDC dc, const std::string& text, POINT point) {
    const SIZE size = MeasureText(dc, text);
    if (size.cx <= 0 || size.cy <= 0) return;
    Draw(dc, text, RECT{point.x, point.y, point.x + size.cx, point.y + size.cy});
}

SIZE GHtmlDrawer::Render(HDC dc, const std::string& text, RECT rect, bool drawing) {
    SIZE result{1, 1};
    if (!dc) return result;
    dc_ = dc;
    if (!drawing) {
        linkAreas_.clear();
        lines_.clear();
        tableCells_.clear();
        columnWidths_.clear();
        rowHeights_.clear();
    }
    lineIndex_ = 0;
    tableIndex_ = 0;
    tableCounter_ = -1;
    tableCellsLeft_ = kMaxTableCells;
    linkCounter_ = -1;
    if (drawing) clip_ = GDrawEffects::ClipBox(dc);
    ReleaseImages();
    styleStack_.clear();
    ResetStyle();
    ApplyStyle("body", style_);

    // The first font; what the DC had is put back at the end.
    memset(&logFont_, 0, sizeof logFont_);
    logFont_.lfCharSet = DEFAULT_CHARSET;
    font_.reset();
    savedFont_ = nullptr;
    savedBkMode_ = GetBkMode(dc);
    savedTextColor_ = GetTextColor(dc);
    savedBkColor_ = GetBkColor(dc);
    SelectFont(dc);

    // Text pieces between tables, and the tables ("<table" up to its
    // matching "</table>"), each a range of the text.
    int width = 0;
    LONG height = 0;
    const auto add = [&](const SIZE& size) {
        width = std::max(width, static_cast<int>(size.cx));
        Advance(height, size.cy);
        if (drawing) Advance(rect.top, size.cy);
    };
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t found = text.find("<table", pos);
        const size_t table = found == std::string::npos ? text.size() : found;
        if (table > pos) add(DrawLine(text, pos, table, rect, drawing));
        if (table == text.size()) break;
        size_t end = table;
        SkipTable(text, end, text.size());
        add(DrawTable(text, table, end, rect, drawing, 1));
        pos = end;
    }

    SetBkMode(dc, savedBkMode_);
    SetBkColor(dc, savedBkColor_);
    SetTextColor(dc, savedTextColor_);
    if (savedFont_) SelectObject(dc, savedFont_);
    styleStack_.clear();
    ReleaseImages();
    font_.reset();  // selected out just above
    savedFont_ = nullptr;
    // The DC is the caller's: nothing of it is kept past the render.
    dc_ = nullptr;
    result.cx = width + 1;
    result.cy = height + 1;
    return result;
}

void GHtmlDrawer::Advance(LONG& coord, int64_t delta) {
    coord = static_cast<LONG>(std::clamp<int64_t>(int64_t{coord} + delta, -kMaxCoord, kMaxCoord));
}

SIZE GHtmlDrawer::DrawLine(const std::string& whole, size_t begin, size_t end, const RECT& area, bool drawing) {
    // Drawn on dc_, the render's DC.
    area_ = area;
    resultWidth_ = 0;
    resultHeight_ = 0;
    const int firstLine = lineIndex_;
    pos_ = POINT{area.left, area.top};

    // A copy of the piece only: every character of the text is in one piece
    // of each pass at most.
    std::string text = "<body>";
    text.append(whole, begin, end - begin);
    text += "</body>";
    BeginLine(drawing);
    size_t at = 0;
    std::string run, tag;
    while (GetNextToken(text, at, run, tag)) {
        if (!run.empty()) DoText(run, drawing);
        if (!tag.empty()) DoTag(tag, drawing);
    }
    if (!drawing) {
        if (line_.height == 0) line_.height = metrics_.tmHeight;
        line_.width = pos_.x - area_.left;
        resultWidth_ = std::max(resultWidth_, line_.width);
        line_.height += line_.descent;
        if (static_cast<size_t>(lineIndex_) >= lines_.size()) lines_.resize(lineIndex_ + 1);
        lines_[lineIndex_] = line_;
    }
    Advance(pos_.y, line_.height);
    ++lineIndex_;
    BeginLine(drawing);
    resultHeight_ = pos_.y - area_.top;

    // Rules given in percent take their share of the widest line.
    for (int i = firstLine; i < lineIndex_ && static_cast<size_t>(i) < lines_.size(); ++i) {
        const HtmlLineInfo& l = lines_[i];
        if (l.percent)
            resultWidth_ = std::max<int>(
                resultWidth_, std::min<int64_t>(l.width + int64_t{l.percent} * resultWidth_ / 100, kMaxCoord));
    }
    return SIZE{resultWidth_, resultHeight_};
}

void GHtmlDrawer::BeginLine(bool drawing) {
    if (!drawing) {
        line_ = HtmlLineInfo();
        line_.alignment = style_.horizontalAlign;
        if (static_cast<size_t>(lineIndex_) >= lines_.size()) lines_.resize(lineIndex_ + 1);
        lines_[lineIndex_] = line_;
        return;
    }
    // Past the recorded lines (a text that was not measured): the left
    // edge and no height.
    line_ = static_cast<size_t>(lineIndex_) < lines_.size() ? lines_[lineIndex_] : HtmlLineInfo();
    if (line_.percent)
        line_.width = static_cast<int>(
            std::min<int64_t>(line_.width + int64_t{line_.percent} * (area_.right - area_.left) / 100, kMaxCoord));
    pos_.x = GetLineStartX();
}

int GHtmlDrawer::GetLineStartX() const {
    switch (line_.alignment) {
    case 1: return area_.left + (area_.right - area_.left - line_.width) / 2;
    case 2: return area_.right - line_.width;
    default: return area_.left;
    }
}

void GHtmlDrawer::NewLine(int count, bool drawing) {
    if (!drawing) {
        if (line_.height == 0) line_.height = metrics_.tmHeight;
        resultWidth_ = std::max(resultWidth_, static_cast<int>(pos_.x - area_.left));
        line_.width = pos_.x - area_.left;
        line_.height += line_.descent;
        if (static_cast<size_t>(lineIndex_) >= lines_.size()) lines_.resize(lineIndex_ + 1);
        lines_[lineIndex_] = line_;
    }
    Advance(pos_.y, int64_t{count} * line_.height);
    ++lineIndex_;
    pos_.x = area_.left;
    BeginLine(drawing);
}

void GHtmlDrawer::NextTabStop(int count) {
    const int stop = 32;
    int r = (pos_.x - area_.left) % stop;
    if (r < 0) r += stop;
    if (r == 0)
        Advance(pos_.x, int64_t{std::max(count, 1)} * stop);
    else
        Advance(pos_.x, stop - r + int64_t{std::max(count - 1, 0)} * stop);
}

int GHtmlDrawer::PlaceText(int height, bool drawing) {
    if (!drawing) {
        line_.height = std::max(line_.height, static_cast<int>(metrics_.tmAscent));
        line_.descent = std::max(line_.descent, height - static_cast<int>(metrics_.tmAscent));
        return pos_.y;
    }
    const int h = line_.height;
    switch (style_.verticalAlign) {
    case 0: return pos_.y;
    case 1: return pos_.y + (h - metrics_.tmHeight) / 2;
    case 2: return pos_.y + h - metrics_.tmAscent;
    default: return pos_.y + h - line_.descent - metrics_.tmAscent;
    }
}

int GHtmlDrawer::PlaceImage(int height, bool drawing) {
    if (!drawing) {
        line_.alignment = style_.horizontalAlign;
        line_.height = std::max(line_.height, height);
        return pos_.y;
    }
    const int h = line_.height;
    switch (style_.verticalAlign) {
    case 0: return pos_.y;
    case 1: return pos_.y + (h - height) / 2;
    case 2: return pos_.y + h - height;
    default: return pos_.y + h - line_.descent - height;
    }
}

void GHtmlDrawer::DoText(const std::string& original, bool drawing) {
    std::string run = original;
    switch (style_.textTransform) {
    case 1: CharUpperBuffA(run.data(), static_cast<DWORD>(run.size())); break;
    case 2: CharLowerBuffA(run.data(), static_cast<DWORD>(run.size())); break;
    case 3:
        CharLowerBuffA(run.data(), static_cast<DWORD>(run.size()));
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i] >= 'a' && run[i] <= 'z' && (i == 0 || run[i - 1] == ' ')) run[i] = static_cast<char>(run[i] - 'a' + 'A');
        break;
    default: break;
    }
    const SIZE size = MeasureWideText(dc_, run);
    if (!drawing) {
        line_.alignment = style_.horizontalAlign;
        PlaceText(size.cy, false);
        if (recorder_) recorder_(run, style_);
    } else {
        const int y = PlaceText(size.cy, true);
        RECT rect{pos_.x, y, pos_.x + size.cx, y + size.cy};
        if (style_.linkKind) AddLinkArea(rect);
        RECT shown{};
        // What the DC does not show is not drawn at all.
        if (!IntersectRect(&shown, &rect, &clip_)) {
            Advance(pos_.x, size.cx);
            return;
        }
        DrawWideText(dc_, run, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        if (style_.overline) {
            const int thickness = style_.fontWeight >= 700 ? 2 : 1;
            OwnedGdiObject pen(CreatePen(PS_SOLID, thickness, style_.textColor));
            if (pen) {
                HGDIOBJ old = SelectObject(dc_, pen.get());
                POINT previous;
                MoveToEx(dc_, pos_.x, pos_.y, &previous);
                LineTo(dc_, pos_.x + size.cx, pos_.y);
                MoveToEx(dc_, previous.x, previous.y, nullptr);
                SelectObject(dc_, old);
            }
        }
    }
    Advance(pos_.x, size.cx);
}

void GHtmlDrawer::DoRule(const std::string& tag, size_t pos, bool drawing) {
    HtmlStyle rule = style_;
    rule.borderWidth = 1;
    ApplyStyle("hr", rule);
    int thickness = std::clamp(rule.borderWidth, 0, kMaxLength);
    COLORREF color = rule.textColor;
    int width = 100;
    bool percent = true;
    while (FindIdentifier(tag, pos)) {
        const std::string name = ReadAttributeName(tag, pos);
        const std::string value = ReadValue(tag, pos, '=', " ");
        if (name == "width") {
            width = std::clamp(ParseLength(value, 100), 0, kMaxLength);
            percent = IsPercent(value) || value.empty();
        } else if (name == "size") {
            thickness = std::clamp(ParseLength(value, thickness), 0, kMaxLength);
        } else if (name == "color") {
            color = ParseColor(value, color);
        }
    }
    if (!drawing) {
        line_.height = std::max(line_.height, thickness + 8);
        line_.alignment = style_.horizontalAlign;
        if (percent)
            line_.percent = std::min(line_.percent + width, kMaxCoord);
        else
            Advance(pos_.x, width);
        return;
    }
    if (percent) width = static_cast<int>(std::min<int64_t>(int64_t{width} * (area_.right - area_.left) / 100, kMaxCoord));
    const int y = pos_.y + line_.height / 2;
    drawManager_.DrawLine(dc_, POINT{pos_.x, y}, POINT{pos_.x + width, y}, color, GDrawEffects::kSolidLine, thickness);
    Advance(pos_.x, width);
}

// ---- Fonts and text -------------------------------------------------------------------

void GHtmlDrawer::SelectFont(HDC dc) {
    if (!dc) return;
    LOGFONTA lf = logFont_;
    lf.lfHeight = style_.fontSize;
    lf.lfWeight = style_.fontWeight;
    lf.lfItalic = static_cast<BYTE>(style_.italic != 0);
    lf.lfUnderline = static_cast<BYTE>(style_.underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(style_.strikeout != 0);
    lstrcpynA(lf.lfFaceName, style_.fontFace.c_str(), 32);  // 31 characters and the end
    OwnedGdiObject font(CreateFontIndirectA(&lf));
    if (font) {
        HGDIOBJ previous = SelectObject(dc, font.get());
        if (!savedFont_) savedFont_ = previous;
        font_ = std::move(font);  // the one before is no longer selected
        logFont_ = lf;
    }
    GetTextMetricsA(dc, &metrics_);
    SetDcColors(dc);
}

void GHtmlDrawer::SetDcColors(HDC dc) {
    SetBkMode(dc, style_.backgroundMode);
    SetTextColor(dc, style_.textColor);
    SetBkColor(dc, style_.backgroundColor);
}

int GHtmlDrawer::DrawWideText(HDC dc, const std::string& text, RECT* rect, UINT format) {
    const std::wstring wide = ToWide(text);
    return DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), rect, format);
}

SIZE GHtmlDrawer::MeasureWideText(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    const std::wstring wide = ToWide(text);
    if (dc) GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size;
}

int GHtmlDrawer::PixelsPerInch() const {
    if (dc_) return GetDeviceCaps(dc_, LOGPIXELSY);
    HDC screen = CreateCompatibleDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) DeleteDC(screen);
    return dpi;
}

int GHtmlDrawer::XHeight() const {
    if (!dc_) return 0;
    GLYPHMETRICS glyph{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (GetGlyphOutlineA(dc_, 'x', GGO_METRICS, &glyph, 0, nullptr, &identity) != GDI_ERROR && glyph.gmBlackBoxY)
        return static_cast<int>(glyph.gmBlackBoxY);
    return metrics_.tmHeight / 2;
}

// ---- Links ------------------------------------------------------------------------------

void GHtmlDrawer::AddLinkArea(const RECT& rect) {
    HtmlLinkArea area;
    area.rect = rect;
    area.kind = style_.linkKind;
    area.linkIndex = linkCounter_;
    area.target = style_.linkTarget;
    linkAreas_.push_back(area);
}

int GHtmlDrawer::FindLinkAt(POINT point) const {
    for (size_t i = 0; i < linkAreas_.size(); ++i)
        if (PtInRect(&linkAreas_[i].rect, point)) return static_cast<int>(i);
    return -1;
}

void GHtmlDrawer::SendHotLinkMessage(WPARAM wParam) {
    if (hotLinkWindow_ && hotLinkMessage_) SendMessageA(hotLinkWindow_, hotLinkMessage_, wParam, hotLinkParam_);
}

void GHtmlDrawer::SendLinkMessage(WPARAM wParam) {
    if (callbackWindow_ && callbackMessage_) SendMessageA(callbackWindow_, callbackMessage_, wParam, callbackParam_);
}

bool GHtmlDrawer::OnLinkHover(POINT point) {
    const int found = FindLinkAt(point);
    if (found >= 0) {
        const HtmlLinkArea& area = linkAreas_[found];
        if (area.linkIndex != hotLink_) {
            hotLink_ = area.linkIndex;
            SendHotLinkMessage(static_cast<WPARAM>(hotLink_));
        }
        if (!area.target.empty() && linkCursor_) {
            SetCursor(linkCursor_);
            return true;
        }
        return false;
    }
    if (hotLink_ != -2) {
        hotLink_ = -2;
        SendHotLinkMessage(static_cast<WPARAM>(-2));
    }
    return false;
}

void GHtmlDrawer::OnLinkClick(POINT point) { JumpToLink(FindLinkAt(point)); }

void GHtmlDrawer::JumpToLink(int n) {
    if (n < 0 || static_cast<size_t>(n) >= linkAreas_.size()) return;
    // A copy: the receiver of the message may draw again and change the areas.
    const HtmlLinkArea area = linkAreas_[n];
    if (area.target.empty()) return;
    if (area.kind == 1)
        OpenDocument(area.target, SW_SHOW);
    else if (area.kind == 2)
        SendLinkMessage(reinterpret_cast<WPARAM>(area.target.c_str()));
}

int GHtmlDrawer::OpenDocument(const std::string& target, int show) {
    // Only documents and web or mail addresses: a catalog's mark-up must
    // never be able to start a program.
    ::OpenDocument(target.c_str(), show);
    return 0;
}

void GHtmlDrawer::SetHotLinkMessage(HWND window, UINT message, LPARAM lParam) {
    hotLinkWindow_ = window;
    hotLinkMessage_ = window ? message : 0;
    hotLinkParam_ = window ? lParam : 0;
}

void GHtmlDrawer::SetCallbackMessage(HWND window, UINT message, LPARAM lParam) {
    callbackWindow_ = window;
    callbackMessage_ = window ? message : 0;
    callbackParam_ = window ? lParam : 0;
}

void GHtmlDrawer::ReleaseLinkCursor() {
    if (linkCursor_ && ownsLinkCursor_) DestroyCursor(linkCursor_);
    linkCursor_ = nullptr;
    ownsLinkCursor_ = false;
}

void GHtmlDrawer::LoadHandCursor() {
    ReleaseLinkCursor();
    // The system's hand is shared: it is used, never destroyed.
    linkCursor_ = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
    if (linkCursor_) return;
    char path[MAX_PATH + 32];
    const UINT n = GetWindowsDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    lstrcatA(path, "\\winhlp32.exe");
    OwnedModule module(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return;
    if (HCURSOR cursor = LoadCursorA(module.get(), MAKEINTRESOURCEA(106))) {
        // A copy, so that it outlives the module; ours to destroy.
        linkCursor_ = reinterpret_cast<HCURSOR>(CopyIcon(reinterpret_cast<HICON>(cursor)));
        ownsLinkCursor_ = linkCursor_ != nullptr;
    }
}

void GHtmlDrawer::SetLinkCursor(HCURSOR cursor) {
    if (cursor && cursor == linkCursor_) return;
    if (!cursor) {
        LoadHandCursor();
        return;
    }
    ReleaseLinkCursor();
    linkCursor_ = cursor;
    // Handed the shared hand itself: still never destroyed.
    ownsLinkCursor_ = cursor != LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
}

// ---- Settings and other -------------------------------------------------------------------

void GHtmlDrawer::SetShadow(int offsetX, int offsetY, int darkness, int gradient, int blurX, int blurY) {
    shadowDarkness_ = std::clamp(darkness, 0, 100);
    shadowGradient_ = gradient;
    shadow_.offsetX = std::clamp(offsetX, -kMaxLength, kMaxLength);
    shadow_.offsetY = std::clamp(offsetY, -kMaxLength, kMaxLength);
    shadow_.depthX = std::clamp(blurX, 0, kMaxLength);
    shadow_.depthY = std::clamp(blurY, 0, kMaxLength);
    const int grey = (255 * (100 - shadowDarkness_) + 50) / 100;
    shadow_.color = RGB(grey, grey, grey);
}

std::string GHtmlDrawer::LoadResourceString(UINT id, int line) {
    if (id == 0 || line < 0) return std::string();
    // Strings live in blocks of 16; the chain finds the module that has it.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING);
    if (!module) return std::string();
    // The buffer grows until the string fits with room to spare.
    std::string all;
    for (size_t size = 256; size <= 65536; size *= 2) {
        std::string buffer(size, '\0');
        const int n = LoadStringA(module, id, buffer.data(), static_cast<int>(size));
        if (n <= 0) return std::string();
        if (static_cast<size_t>(n) + 2 < size) {
            all.assign(buffer.data(), static_cast<size_t>(n));
            break;
        }
    }
    size_t start = 0;
    for (int i = 0; i < line; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos) return std::string();
        ++start;
    }
    const size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const LOGFONTA* GHtmlDrawer::GetStatusFont() {
    static LOGFONTA statusFont;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
    statusFont = metrics.lfStatusFont;
    return &statusFont;
}

LONG GHtmlDrawer::ReadRegistryString(HKEY root, const char* path, char* buffer) {
    OwnedKey key;
    const LONG opened = RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, key.receive());
    if (buffer) buffer[0] = '\0';
    if (opened != ERROR_SUCCESS) return opened;
    if (buffer) {
        DWORD type = 0, size = 259;
        if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            buffer[std::min<DWORD>(size, 259)] = '\0';
        } else {
            buffer[0] = '\0';
        }
    }
    return 0;
}
