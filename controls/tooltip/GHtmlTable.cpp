// Tables of the mark-up: "<table>", "<tr>" and "<td>" laid out in the two
// passes. The measuring pass counts the grid, measures every cell and shares
// the cells' sizes out to column widths and row heights; the drawing pass
// reads them back (checked against what was measured), stretches the table
// to its area and paints backgrounds, borders and the cells' content.
#include "controls/tooltip/GHtmlDrawer.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace {

const char kBlanks[] = " ";

// Larger grids are laid out as empty tables: the grid is kept for the whole
// render and a text of a few kilobytes could otherwise ask for gigabytes.
constexpr int64_t kMaxTableCells = 1 << 20;

std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The border of a table or cell in pixels on each side, per unit of width.
int BorderFactor(const HtmlStyle& style) { return style.borderStyle == GDrawEffects::kDouble ? 3 : 1; }

int Sum(const std::vector<int>& sizes, size_t from, size_t to) {
    int sum = 0;
    for (size_t i = from; i < to && i < sizes.size(); ++i) sum += sizes[i];
    return sum;
}

// The first value of attribute name in a tag text; false when it has none.
bool FindAttribute(const std::string& tag, const char* name, std::string& value) {
    size_t pos = 0;
    GHtmlDrawer::ReadWord(tag, pos);  // the tag's name
    while (GHtmlDrawer::FindIdentifier(tag, pos)) {
        const std::string attribute = GHtmlDrawer::ReadAttributeName(tag, pos);
        const std::string v = GHtmlDrawer::ReadValue(tag, pos, '=', kBlanks);
        if (attribute == name) {
            value = v;
            return true;
        }
    }
    return false;
}

}  // namespace

struct GHtmlDrawer::TableLayout {
    size_t header = 0;  // index of the table's header entry in the grid
    int ordinal = 0;
    int columns = 0;
    int rows = 0;
    std::vector<int> widths;
    std::vector<int> heights;
    RECT box{};  // drawing: inside the table's border

    HtmlCellInfo* Cell(std::vector<std::vector<HtmlCellInfo>>& grid, int row, int column) const {
        if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
        const size_t index = header + 1 + static_cast<size_t>(row);
        if (index >= grid.size() || static_cast<size_t>(column) >= grid[index].size()) return nullptr;
        return &grid[index][column];
    }
};

// ---- Scanning -----------------------------------------------------------------------

bool GHtmlDrawer::FindTag(const std::string& text, size_t& pos, const char* name) {
    const size_t found = text.find(std::string("<") + name, std::min(pos, text.size()));
    pos = found == std::string::npos ? text.size() : found;
    return found != std::string::npos;
}

void GHtmlDrawer::SkipTable(const std::string& text, size_t& pos) const {
    std::string run, tag;
    GetNextToken(text, pos, run, tag);  // the table's own tag
    SkipTableFrom(text, pos, 1);
}

void GHtmlDrawer::SkipTableFrom(const std::string& text, size_t& pos, int depth) const {
    std::string run, tag;
    while (depth > 0 && GetNextToken(text, pos, run, tag)) {
        size_t at = 0;
        const std::string name = ReadWord(Lower(tag), at);
        if (name == "table")
            ++depth;
        else if (name == "/table")
            --depth;
    }
}

SIZE GHtmlDrawer::GetTableSize(const std::string& table) {
    int columns = 0, rows = 0, rowColumns = 0;
    size_t pos = 0;
    std::string run, tag;
    GetNextToken(table, pos, run, tag);  // "<table"
    while (GetNextToken(table, pos, run, tag)) {
        const std::string lower = Lower(tag);
        size_t at = 0;
        const std::string name = ReadWord(lower, at);
        if (name == "tr") {
            ++rows;
            rowColumns = 0;
        } else if (name == "td") {
            std::string value;
            if (FindAttribute(lower, "colspan", value))
                rowColumns += std::max(0, ParseLength(value, 0));
            else
                ++rowColumns;
        } else if (name == "/tr") {
            columns = std::max(columns, rowColumns);
        } else if (name == "table") {
            SkipTableFrom(table, pos, 1);
        } else if (name == "/table") {
            break;
        }
    }
    return SIZE{columns, rows};
}

int GHtmlDrawer::GetTableWidth(const std::string& tag, int available, int needed, bool drawing) {
    std::string value;
    if (!FindAttribute(Lower(tag), "width", value)) return std::max(available, needed);
    if (!IsPercent(value)) return std::max(ParseLength(value, needed), needed);
    const int64_t p = ParseLength(value, 100);
    if (p <= 0) return needed;
    int64_t width;
    if (!drawing)
        width = p <= 100 ? int64_t{needed} * 100 / p : int64_t{needed} * p / 100;
    else
        width = p < 100 ? int64_t{available} * p / 100 : available;
    return static_cast<int>(std::clamp<int64_t>(width, needed, INT32_MAX / 2));
}

SIZE GHtmlDrawer::ParseCellAttributes(const std::string& tagText, HtmlStyle& style) {
    SIZE span{1, 1};
    const std::string tag = Lower(tagText);
    size_t pos = 0;
    ReadWord(tag, pos);
    while (FindIdentifier(tag, pos)) {
        const std::string name = ReadAttributeName(tag, pos);
        const std::string value = ReadValue(tag, pos, '=', kBlanks);
        if (name == "colspan") {
            span.cx = ParseLength(value, 1);
        } else if (name == "rowspan") {
            span.cy = ParseLength(value, 1);
        } else if (name == "border") {
            style.borderWidth = ParseLength(value, style.borderWidth);
            if (style.borderWidth == 0)
                style.borderStyle = GDrawEffects::kNoLine;
            else if (style.borderStyle == GDrawEffects::kNoLine)
                style.borderStyle = GDrawEffects::kSolidLine;
        } else if (name == "borderstyle") {
            style.borderStyle = ParseBorderStyle(value, style.borderStyle);
        } else if (name == "bordercolor") {
            style.borderLight = ParseColor(value, style.borderLight);
            style.borderDark = ParseColor(value, style.borderDark);
        } else if (name == "bordercolorlight") {
            style.borderLight = ParseColor(value, style.borderLight);
        } else if (name == "bordercolordark") {
            style.borderDark = ParseColor(value, style.borderDark);
        } else if (name == "bgcolor") {
            style.backgroundColor = ParseColor(value, style.backgroundColor);
            if (style.backgroundEffect == -1) style.backgroundEffect = 0;
        } else if (name == "bgmidcolor") {
            style.backgroundMiddle = ParseColor(value, style.backgroundMiddle);
        } else if (name == "bgendcolor") {
            style.backgroundEnd = ParseColor(value, style.backgroundEnd);
        } else if (name == "bgeffect") {
            style.backgroundEffect = ParseBackgroundEffect(value, style.backgroundEffect);
        } else if (name == "align") {
            style.horizontalAlign = ParseAlign(value, style.horizontalAlign);
        } else if (name == "valign") {
            style.verticalAlign = ParseVerticalAlign(value, style.verticalAlign);
        } else if (name == "cellpadding") {
            style.marginLeft = ParseLength(value, style.marginLeft);
            style.marginRight = ParseLength(value, style.marginRight);
            style.marginTop = ParseLength(value, style.marginTop);
            style.marginBottom = ParseLength(value, style.marginBottom);
        } else if (name == "cellspacing") {
            style.paddingLeft = ParseLength(value, style.paddingLeft);
            style.paddingRight = ParseLength(value, style.paddingRight);
            style.paddingTop = ParseLength(value, style.paddingTop);
            style.paddingBottom = ParseLength(value, style.paddingBottom);
        } else if (name == "background") {
            style.backgroundImage = value;
        }
    }
    return span;
}

std::vector<int> GHtmlDrawer::GetColumnWidths(int n) const {
    return n >= 0 && static_cast<size_t>(n) < columnWidths_.size() ? columnWidths_[n] : std::vector<int>();
}

std::vector<int> GHtmlDrawer::GetRowHeights(int n) const {
    return n >= 0 && static_cast<size_t>(n) < rowHeights_.size() ? rowHeights_[n] : std::vector<int>();
}

// ---- Layout -------------------------------------------------------------------------

SIZE GHtmlDrawer::DrawTable(HDC dc, const std::string& table, const RECT& area, bool drawing) {
    TableLayout layout;
    layout.ordinal = ++tableCounter_;
    layout.header = static_cast<size_t>(tableIndex_);
    const size_t ordinal = static_cast<size_t>(layout.ordinal);
    bool grid = false;  // rows of cells follow the header
    if (!drawing) {
        const SIZE size = GetTableSize(table);
        layout.columns = size.cx;
        layout.rows = size.cy;
        if (int64_t{layout.columns} * layout.rows > kMaxTableCells) layout.columns = layout.rows = 0;
        HtmlCellInfo header;
        header.contentWidth = layout.columns;
        header.contentHeight = layout.rows;
        // Entries are made in document order, so the table index is the end
        // of the grid here; the drawing pass reads them back at the same one.
        layout.header = tableCells_.size();
        tableCells_.push_back(std::vector<HtmlCellInfo>{header});
        grid = layout.columns > 0 && layout.rows > 0;
        if (grid) {
            tableCells_.insert(tableCells_.end(), static_cast<size_t>(layout.rows),
                               std::vector<HtmlCellInfo>(layout.columns));
            layout.widths.assign(layout.columns, 0);
            layout.heights.assign(layout.rows, 0);
        }
        if (columnWidths_.size() <= ordinal) columnWidths_.resize(ordinal + 1);
        if (rowHeights_.size() <= ordinal) rowHeights_.resize(ordinal + 1);
        columnWidths_[ordinal] = layout.widths;
        rowHeights_[ordinal] = layout.heights;
    } else if (layout.header < tableCells_.size() && tableCells_[layout.header].size() == 1) {
        // Only what the measuring pass made for this table is used: a text
        // that was not measured draws its tables as empty ones.
        const HtmlCellInfo& header = tableCells_[layout.header][0];
        const int columns = header.contentWidth, rows = header.contentHeight;
        grid = columns > 0 && rows > 0 && layout.header + static_cast<size_t>(rows) < tableCells_.size() &&
               ordinal < columnWidths_.size() && ordinal < rowHeights_.size() &&
               columnWidths_[ordinal].size() == static_cast<size_t>(columns) &&
               rowHeights_[ordinal].size() == static_cast<size_t>(rows);
        for (int r = 0; grid && r < rows; ++r)
            grid = tableCells_[layout.header + 1 + r].size() == static_cast<size_t>(columns);
        if (grid) {
            layout.columns = columns;
            layout.rows = rows;
            layout.widths = columnWidths_[ordinal];
            layout.heights = rowHeights_[ordinal];
        }
    } else {
        // No header here: nothing for this table, nor for those after it.
        tableIndex_ = static_cast<int>(tableCells_.size());
        return SIZE{0, 0};
    }
    tableIndex_ = static_cast<int>(layout.header + 1 + (grid ? layout.rows : 0));
    if (!grid) return SIZE{0, 0};

    // A table does not inherit the font or colours around it.
    PushPopStyle("table", false);
    ResetStyle();
    ApplyStyle("table", style_);
    size_t pos = 0;
    std::string run, tag;
    GetNextToken(table, pos, run, tag);
    ParseCellAttributes(tag, style_);
    SelectFont(dc_);
    const HtmlStyle tableStyle = style_;
    const int border = tableStyle.borderWidth * BorderFactor(tableStyle);

    if (drawing) {
        const int areaWidth = area.right - area.left;
        const int width = GetTableWidth(tag, areaWidth, Sum(layout.widths, 0, layout.widths.size()), true);
        RECT box{area.left, area.top, area.left + width, area.top + Sum(layout.heights, 0, layout.heights.size()) + 2 * border};
        if (width < areaWidth) {
            const int shift = tableStyle.horizontalAlign == 1 ? (areaWidth - width) / 2
                              : tableStyle.horizontalAlign == 2 ? areaWidth - width
                                                                : 0;
            OffsetRect(&box, shift, 0);
        }
        if (tableStyle.backgroundEffect >= 0)
            drawManager_.FillEffect(dc_, tableStyle.backgroundEffect, box, tableStyle.backgroundColor,
                                    tableStyle.backgroundMiddle, tableStyle.backgroundEnd, 5, 0);
        else if (!tableStyle.backgroundImage.empty())
            DrawTableBackground(dc_, tableStyle.backgroundImage, box);
        drawManager_.DrawRectangle(dc_, box, tableStyle.borderLight, tableStyle.borderDark, tableStyle.borderStyle,
                                   tableStyle.borderWidth);
        InflateRect(&box, -border, -border);
        layout.box = box;
        const int inner = box.right - box.left;
        const int needed = Sum(layout.widths, 0, layout.widths.size());
        if (inner > needed) {
            const int extra = inner - needed;
            layout.widths[0] += extra % layout.columns;
            for (int& w : layout.widths) w += extra / layout.columns;
        }
        pos = std::min(pos, table.size());
        DrawTableRows(dc, table, pos, layout, true);
        PushPopStyle("table", true);
        SelectFont(dc_);
        return SIZE{areaWidth, box.bottom - box.top + 2 * border};
    }

    DrawTableRows(dc, table, pos, layout, false);
    ShareTableSizes(layout);
    columnWidths_[ordinal] = layout.widths;
    rowHeights_[ordinal] = layout.heights;
    const int width = GetTableWidth(tag, 0, Sum(layout.widths, 0, layout.widths.size()) + 2 * border, false);
    const int height = Sum(layout.heights, 0, layout.heights.size()) + 2 * border;
    PushPopStyle("table", true);
    SelectFont(dc_);
    return SIZE{width, height};
}

void GHtmlDrawer::DrawTableRows(HDC dc, const std::string& table, size_t& pos, TableLayout& layout, bool drawing) {
    std::string run, tag;
    for (int row = 0;; ++row) {
        size_t tr = pos, end = pos;
        FindTag(table, tr, "tr");
        FindTag(table, end, "/table");
        if (tr >= end) {
            pos = table.find('>', end);
            pos = pos == std::string::npos ? table.size() : pos + 1;
            return;
        }
        pos = tr;
        PushPopStyle("tr", false);
        ApplyStyle("tr", style_);
        GetNextToken(table, pos, run, tag);
        ParseCellAttributes(tag, style_);
        SelectFont(dc_);

        int column = 0;
        for (;;) {
            size_t td = pos, close = pos;
            FindTag(table, close, "/tr");
            FindTag(table, td, "td");
            if (td >= close) {
                pos = table.find('>', close);
                pos = pos == std::string::npos ? table.size() : pos + 1;
                break;
            }
            pos = td;
            DrawTableCell(dc, table, pos, layout, row, column, drawing);
        }
        if (PushPopStyle("tr", true)) SelectFont(dc_);
    }
}

void GHtmlDrawer::DrawTableCell(HDC dc, const std::string& table, size_t& pos, TableLayout& layout, int row,
                                int& column, bool drawing) {
    std::string run, tag;
    // Covered cells are passed over, but never past the last column.
    while (column < layout.columns - 1 && row < layout.rows) {
        const HtmlCellInfo* cell = layout.Cell(tableCells_, row, column);
        if (!cell || cell->colspan >= 0) break;
        ++column;
    }
    if (row >= layout.rows || column >= layout.columns) {
        // Outside the grid (a row not closed with "</tr>" can hold more
        // cells than the table has columns): skipped in both passes alike.
        size_t end = pos;
        if (FindTag(table, end, "/td")) {
            end = table.find('>', end);
            pos = end == std::string::npos ? table.size() : end + 1;
        } else {
            pos = table.size();
        }
        return;
    }

    PushPopStyle("td", false);
    ApplyStyle("td", style_);
    GetNextToken(table, pos, run, tag);
    SIZE span = ParseCellAttributes(tag, style_);
    SelectFont(dc_);
    const HtmlStyle cellStyle = style_;
    const int cellBorder = cellStyle.borderWidth ? BorderFactor(cellStyle) : 0;

    RECT content{0, 0, 0, 0};
    int contentHeight = 0;
    if (!drawing) {
        span.cx = std::clamp<int>(span.cx, 0, layout.columns - column);
        span.cy = std::clamp<int>(span.cy, 0, layout.rows - row);
        HtmlCellInfo* cell = layout.Cell(tableCells_, row, column);
        cell->colspan = span.cx;
        cell->rowspan = span.cy;
        // The whole block under the span is covered, so that no later cell
        // is placed inside it.
        for (int r = row; r < row + std::max<int>(span.cy, 1); ++r)
            for (int c = column; c < column + std::max<int>(span.cx, 1); ++c)
                if ((r != row || c != column) && (span.cx > 1 || span.cy > 1))
                    if (HtmlCellInfo* covered = layout.Cell(tableCells_, r, c)) covered->colspan = covered->rowspan = -1;
    } else {
        const HtmlCellInfo* cell = layout.Cell(tableCells_, row, column);
        span.cx = std::clamp<int>(cell->colspan, 0, layout.columns - column);
        span.cy = std::clamp<int>(cell->rowspan, 0, layout.rows - row);
        contentHeight = cell->contentHeight;
        RECT box;
        box.left = layout.box.left + Sum(layout.widths, 0, column);
        box.right = box.left + Sum(layout.widths, column, column + span.cx);
        box.top = layout.box.top + Sum(layout.heights, 0, row);
        box.bottom = box.top + Sum(layout.heights, row, row + span.cy);
        box.left += cellStyle.paddingLeft;
        box.right -= cellStyle.paddingRight;
        box.top += cellStyle.paddingTop;
        box.bottom -= cellStyle.paddingBottom;
        if (cellStyle.backgroundEffect >= 0)
            drawManager_.FillEffect(dc_, cellStyle.backgroundEffect, box, cellStyle.backgroundColor,
                                    cellStyle.backgroundMiddle, cellStyle.backgroundEnd, 5, 0);
        drawManager_.DrawRectangle(dc_, box, cellStyle.borderLight, cellStyle.borderDark, cellStyle.borderStyle, 1);
        content = box;
        InflateRect(&content, -cellBorder, -cellBorder);
        content.left += cellStyle.marginLeft;
        content.right -= cellStyle.marginRight;
        content.top += cellStyle.marginTop;
        content.bottom -= cellStyle.marginBottom;
        if (cellStyle.verticalAlign == 1)
            content.top += (content.bottom - content.top - contentHeight) / 2;
        else if (cellStyle.verticalAlign == 2)
            content.top = content.bottom - contentHeight;
    }

    // The content: text pieces and nested tables up to "</td".
    int width = 0, height = 0;
    for (;;) {
        size_t end = pos, nested = pos;
        const bool closed = FindTag(table, end, "/td");
        FindTag(table, nested, "table");
        const size_t stop = std::min(end, nested);
        if (stop > pos) {
            const SIZE size = DrawLine(dc, table.substr(pos, stop - pos), content, drawing);
            width = std::max(width, static_cast<int>(size.cx));
            height += size.cy;
            if (drawing) content.top += size.cy;
        }
        pos = stop;
        if (nested < end) {
            SkipTable(table, pos);
            const SIZE size = DrawTable(dc, table.substr(nested, pos - nested), content, drawing);
            width = std::max(width, static_cast<int>(size.cx));
            height += size.cy;
            if (drawing) content.top += size.cy;
            continue;
        }
        if (closed) {
            end = table.find('>', pos);
            pos = end == std::string::npos ? table.size() : end + 1;
        }
        break;
    }

    if (!drawing) {
        HtmlCellInfo* cell = layout.Cell(tableCells_, row, column);
        cell->contentWidth = width;
        cell->contentHeight = height;
        cell->outerWidth = width + cellStyle.paddingLeft + cellStyle.paddingRight + cellStyle.marginLeft +
                           cellStyle.marginRight + 2 * cellBorder;
        cell->outerHeight = height + cellStyle.paddingTop + cellStyle.paddingBottom + cellStyle.marginTop +
                            cellStyle.marginBottom + 2 * cellBorder;
    }
    column += span.cx;
    if (PushPopStyle("td", true)) SelectFont(dc_);
}

void GHtmlDrawer::ShareTableSizes(TableLayout& layout) {
    // Cells by span, then row, then column: single cells set the sizes
    // first, wider ones add only what they still lack.
    std::vector<std::tuple<int, int, int>> byColspan, byRowspan;
    for (int r = 0; r < layout.rows; ++r)
        for (int c = 0; c < layout.columns; ++c) {
            const HtmlCellInfo* cell = layout.Cell(tableCells_, r, c);
            if (cell->colspan > 0) byColspan.emplace_back(cell->colspan, r, c);
            if (cell->rowspan > 0) byRowspan.emplace_back(cell->rowspan, r, c);
        }
    std::sort(byColspan.begin(), byColspan.end());
    std::sort(byRowspan.begin(), byRowspan.end());
    for (const auto& [s, r, c] : byColspan) {
        const int outer = layout.Cell(tableCells_, r, c)->outerWidth;
        const int last = std::min(c + s, layout.columns);
        if (s == 1) {
            layout.widths[c] = std::max(layout.widths[c], outer);
            continue;
        }
        const int sum = Sum(layout.widths, c, last);
        if (sum >= outer) continue;
        const int d = outer - sum;
        layout.widths[last - 1] += d % s;
        for (int i = c; i < last; ++i) layout.widths[i] += d / s;
    }
    for (const auto& [s, r, c] : byRowspan) {
        const int outer = layout.Cell(tableCells_, r, c)->outerHeight;
        const int last = std::min(r + s, layout.rows);
        if (s == 1) {
            layout.heights[r] = std::max(layout.heights[r], outer);
            continue;
        }
        const int sum = Sum(layout.heights, r, last);
        if (sum >= outer) continue;
        const int d = outer - sum;
        layout.heights[r] += d % s;
        for (int i = r; i < last; ++i) layout.heights[i] += d / s;
    }
}
