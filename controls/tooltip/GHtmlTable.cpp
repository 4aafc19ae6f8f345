// Tables of the mark-up: "<table>", "<tr>" and "<td>" laid out in the two
// passes. The measuring pass counts the grid, measures every cell and shares
// the cells' sizes out to column widths and row heights; the drawing pass
// reads them back (checked against what was measured), stretches the table
// to its area and paints backgrounds, borders and the cells' content.
#include "controls/tooltip/GHtmlDrawer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>

namespace {

const char kBlanks[] = " ";


// Tag and attribute names are compared with lower-case literals, so callers lower the tag first.
// The values in the tag are lowered along with the names.
std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The border of a table or cell in pixels on each side, per unit of width.
int BorderFactor(const HtmlStyle& style) { return style.borderStyle == GDrawEffects::kDouble ? 3 : 1; }

// Adds sizes[from..to), with "to" cut to the vector's length. The 64-bit sum cannot wrap while
// adding, and only the result is limited to the coordinate range.
int Sum(const std::vector<int>& sizes, size_t from, size_t to) {
    int64_t sum = 0;
    for (size_t i = from; i < to && i < sizes.size(); ++i) sum += sizes[i];
    return static_cast<int>(std::clamp<int64_t>(sum, -GHtmlDrawer::kMaxCoord, GHtmlDrawer::kMaxCoord));
}

// Sums of sizes[0..i) for i = 0..n, each within the layout's coordinates.
std::vector<int> Starts(const std::vector<int>& sizes) {
    // One entry more than there are sizes, so that an index of column + span is valid even for a
    // span that ends at the last column. Widths {30, 50} give {0, 30, 80}: the second column runs
    // from 30 to 80.
    std::vector<int> starts(sizes.size() + 1, 0);
    int64_t sum = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        sum = std::clamp<int64_t>(sum + sizes[i], -GHtmlDrawer::kMaxCoord, GHtmlDrawer::kMaxCoord);
        starts[i + 1] = static_cast<int>(sum);
    }
    return starts;
}

// The next "<" + name in [pos, end), or end; each search remembers where it
// looked, so a level that asks again from further on (as the rows and cells
// do) reads its range once, not once per row or cell.
class TagSearch {
public:
    // The view keeps the caller's pointer, so the needle has to outlive the object; the string
    // literals in TableLayout do.
    explicit TagSearch(const char* needle) : needle_(needle) {}
    // Nothing matches between from_ and found_, so any position in that range has the same answer.
    // After a search from 10 that found 40, asking from 25 returns 40 at once, while 41 or 5
    // searches anew. A miss is remembered as end in the same way. The memory knows neither text
    // nor end, so one object must be used with a single text and a single end.
    size_t Find(const std::string& text, size_t pos, size_t end) {
        if (valid_ && pos >= from_ && pos <= found_) return found_;
        // The view stops at end, so a match has to lie wholly before it; end must not be greater
        // than the text's size.
        const size_t found = std::string_view(text.data(), end).find(needle_, std::min(pos, end));
        from_ = pos;
        found_ = found == std::string_view::npos ? end : found;
        valid_ = true;
        return found_;
    }

private:
    std::string_view needle_;
    bool valid_ = false;
    size_t from_ = 0, found_ = 0;
};

// Past the next ">" in [pos, end), or end.
size_t PastClose(const std::string& text, size_t pos, size_t end) {
    // A pos equal to end gives end back, so the result of a failed TagSearch can be passed in
    // without a check.
    const size_t found = std::string_view(text.data(), end).find('>', std::min(pos, end));
    return found == std::string_view::npos ? end : found + 1;
}

// The first value of attribute name in a tag text; false when it has none.
bool FindAttribute(const std::string& tag, const char* name, std::string& value) {
    // Expects a lowered tag. Values of other attributes are read too, because that moves pos on to
    // the next name. If an attribute is repeated the first one counts here, whereas in
    // ParseCellAttributes the last one wins. On false, value is left as it was.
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

// The state of one table in one pass, shared by DrawTable, the row and cell methods and
// ShareTableSizes. A nested table gets its own, so its searches, which depend on its own end, do
// not disturb those of the table around it. It refers to the text and must not outlive it.
struct GHtmlDrawer::TableLayout {
    TableLayout(const std::string& t, size_t e, int d) : text(t), end(e), depth(d) {}
    const std::string& text;  // the table is [its start, end) of it
    size_t end;
    int depth;
    // Row r of the cells is grid entry header + 1 + r.
    size_t header = 0;  // index of the table's header entry in the grid
    int ordinal = 0;
    int columns = 0;
    int rows = 0;
    // Working copies rather than references into columnWidths_ and rowHeights_: nested tables
    // resize those while this table's rows are being processed, and the drawing pass stretches the
    // widths without touching the measured ones.
    std::vector<int> widths;
    std::vector<int> heights;
    RECT box{};  // drawing: inside the table's border
    // Each has one entry more than there are columns or rows; see Starts.
    std::vector<int> left, top;  // drawing: starts of the columns and rows in box
    TagSearch tr{"<tr"}, tableEnd{"</table"}, td{"<td"}, trEnd{"</tr"}, tdEnd{"</td"}, table{"<table"};

    // Null for a position outside this table's grid. Entries are made before the first cell is
    // read, so positions below rows and columns have one.
    HtmlCellInfo* Cell(std::vector<std::vector<HtmlCellInfo>>& grid, int row, int column) const {
        if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
        const size_t index = header + 1 + static_cast<size_t>(row);
        if (index >= grid.size() || static_cast<size_t>(column) >= grid[index].size()) return nullptr;
        return &grid[index][column];
    }
};

// ---- Scanning -----------------------------------------------------------------------

bool GHtmlDrawer::FindTag(const std::string& text, size_t& pos, const char* name) {
    // On a miss pos becomes the text's size, so a caller that goes on from pos finds nothing left
    // to read.
    const size_t found = text.find(std::string("<") + name, std::min(pos, text.size()));
    pos = found == std::string::npos ? text.size() : found;
    return found != std::string::npos;
}

void GHtmlDrawer::SkipTable(const std::string& text, size_t& pos) const { SkipTable(text, pos, text.size()); }

void GHtmlDrawer::SkipTable(const std::string& text, size_t& pos, size_t end) const {
    std::string run, tag;
    // pos must stand at the "<table" itself. Consuming that tag here is why the count below starts
    // at 1.
    GetNextToken(text, pos, end, run, tag);  // the table's own tag
    SkipTableFrom(text, pos, end, 1);
}

// depth is the number of tables still open at pos. Stops right after the "</table" that closes the
// outermost one, or when the tokens run out. Started at 1 on "<table></table></table>", the count
// goes 2, 1, 0.
void GHtmlDrawer::SkipTableFrom(const std::string& text, size_t& pos, size_t end, int depth) const {
    std::string run, tag;
    while (depth > 0 && GetNextToken(text, pos, end, run, tag)) {
        size_t at = 0;
        const std::string name = ReadWord(Lower(tag), at);
        if (name == "table")
            ++depth;
        else if (name == "/table")
            --depth;
    }
}

SIZE GHtmlDrawer::GetTableSize(const std::string& table) { return GetTableSize(table, 0, table.size()); }

SIZE GHtmlDrawer::GetTableSize(const std::string& table, size_t begin, size_t end) {
    // Counts stop just past what any table may have.
    int columns = 0, rows = 0, rowColumns = 0;
    // Columns are the widest sum of colspans among the rows, taken over when "/tr" is met; rows
    // are counted at "tr". A row with one colspan="2" cell and one plain cell makes three columns.
    size_t pos = begin;
    std::string run, tag;
    GetNextToken(table, pos, end, run, tag);  // "<table"
    while (GetNextToken(table, pos, end, run, tag)) {
        const std::string lower = Lower(tag);
        size_t at = 0;
        const std::string name = ReadWord(lower, at);
        if (name == "tr") {
            // The cap keeps the counters from growing with the length of the text, while one above
            // the limit can still be told from the limit itself.
            rows = std::min(rows + 1, kMaxTableCells + 1);
            rowColumns = 0;
        } else if (name == "td") {
            std::string value;
            // A missing colspan counts as one column, and a negative one as none.
            const int span = FindAttribute(lower, "colspan", value) ? std::max(0, ParseLength(value, 0)) : 1;
            rowColumns = std::min(rowColumns + span, kMaxTableCells + 1);
        } else if (name == "/tr") {
            columns = std::max(columns, rowColumns);
        } else if (name == "table") {
            // Jumps over a nested table so that its rows and cells are not counted for this one.
            // Its opening tag has just been read, hence depth 1.
            SkipTableFrom(table, pos, end, 1);
        } else if (name == "/table") {
            break;
        }
    }
    return SIZE{columns, rows};
}

// needed is the least width of the result in every case. With no width attribute a table fills the
// available space when drawing; the measuring pass gives 0 as available and so gets needed.
int GHtmlDrawer::GetTableWidth(const std::string& tag, int available, int needed, bool drawing) {
    std::string value;
    if (!FindAttribute(Lower(tag), "width", value)) return std::max(available, needed);
    if (!IsPercent(value)) return std::max(std::clamp(ParseLength(value, needed), 0, kMaxLength), needed);
    const int64_t p = std::clamp(ParseLength(value, 100), 0, kMaxLength);
    if (p <= 0) return needed;
    int64_t width;
    // While measuring, the area is not known yet, so the percentage is turned round: a table that
    // needs 200 at 50% asks for an area of 400, and drawing then takes 50% of 400, which is 200
    // again. Above 100% the need is enlarged, 200 at 150% asking for 300, and drawing uses the
    // whole area.
    if (!drawing)
        width = p <= 100 ? int64_t{needed} * 100 / p : int64_t{needed} * p / 100;
    else
        width = p < 100 ? int64_t{available} * p / 100 : available;
    // The upper limit is raised to needed where that is larger, because std::clamp requires its
    // low bound not to exceed the high one.
    return static_cast<int>(std::clamp<int64_t>(width, needed, std::max(needed, kMaxCoord)));
}

// Serves table, row and cell tags alike; only the cell uses the returned span. The style is
// changed in place, so what the tag does not name keeps its inherited value. Attributes act in the
// order they are written, and a later one overrides an earlier one.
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
            // A width of 0 also turns the line off, and another width turns on a solid line where
            // there was none, so border="1" is enough to get a border. A style already chosen,
            // such as a double line, stays.
            style.borderWidth = ParseLength(value, style.borderWidth);
            if (style.borderWidth == 0)
                style.borderStyle = GDrawEffects::kNoLine;
            else if (style.borderStyle == GDrawEffects::kNoLine)
                style.borderStyle = GDrawEffects::kSolidLine;
        } else if (name == "borderstyle") {
            style.borderStyle = ParseBorderStyle(value, style.borderStyle);
        } else if (name == "bordercolor") {
            // Sets both sides, so a separate light or dark colour takes effect only if it is
            // written after this attribute.
            style.borderLight = ParseColor(value, style.borderLight);
            style.borderDark = ParseColor(value, style.borderDark);
        } else if (name == "bordercolorlight") {
            style.borderLight = ParseColor(value, style.borderLight);
        } else if (name == "bordercolordark") {
            style.borderDark = ParseColor(value, style.borderDark);
        } else if (name == "bgcolor") {
            // An effect of -1 means no fill, as the drawing code paints only effects from 0 up.
            // Without the change to 0 a plain colour would not show; an effect that was already
            // set is kept.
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
            // Mind the names: cellpadding goes into the style's margins, which DrawTableCell
            // applies inside the border, and cellspacing into its paddings, applied outside the
            // border.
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
    // Comes after the loop so that it sees the final values, whatever the order of the attributes.
    BoundStyle(style);
    return span;
}

// n is the ordinal DrawTable gave the table. These are the measured widths, before any stretching;
// an unknown number or a table laid out as empty gives an empty vector.
std::vector<int> GHtmlDrawer::GetColumnWidths(int n) const {
    return n >= 0 && static_cast<size_t>(n) < columnWidths_.size() ? columnWidths_[n] : std::vector<int>();
}

std::vector<int> GHtmlDrawer::GetRowHeights(int n) const {
    return n >= 0 && static_cast<size_t>(n) < rowHeights_.size() ? rowHeights_[n] : std::vector<int>();
}

// ---- Layout -------------------------------------------------------------------------

SIZE GHtmlDrawer::DrawTable(const std::string& text, size_t begin, size_t end, const RECT& area, bool drawing,
                            int depth) {
    TableLayout layout(text, end, depth);
    // Sizes are stored under this number and read back under it, so both passes must meet the
    // tables in the same order and start counting from the same value. A nested table is numbered
    // after the one that holds it.
    layout.ordinal = ++tableCounter_;
    layout.header = static_cast<size_t>(tableIndex_);
    const size_t ordinal = static_cast<size_t>(layout.ordinal);
    bool grid = false;  // rows of cells follow the header
    if (!drawing) {
        const SIZE size = GetTableSize(text, begin, end);
        layout.columns = size.cx;
        layout.rows = size.cy;
        // The cells of all tables of the text come out of one budget: a
        // grid that would pass it is laid out as an empty table.
        const int64_t cells = int64_t{layout.columns} * layout.rows;
        if (cells > tableCellsLeft_)
            layout.columns = layout.rows = 0;
        else
            tableCellsLeft_ -= cells;
        HtmlCellInfo header;
        // In a header entry the content fields hold the numbers of columns and rows, not pixels.
        header.contentWidth = layout.columns;
        header.contentHeight = layout.rows;
        // Entries are made in document order, so the table index is the end
        // of the grid here; the drawing pass reads them back at the same one.
        layout.header = tableCells_.size();
        tableCells_.push_back(std::vector<HtmlCellInfo>{header});
        grid = layout.columns > 0 && layout.rows > 0;
        if (grid) {
            // All rows are added before any cell is read. Entries of nested tables therefore come
            // after this table's last row, and header + 1 + r stays right.
            tableCells_.insert(tableCells_.end(), static_cast<size_t>(layout.rows),
                               std::vector<HtmlCellInfo>(layout.columns));
            layout.widths.assign(layout.columns, 0);
            layout.heights.assign(layout.rows, 0);
        }
        if (columnWidths_.size() <= ordinal) columnWidths_.resize(ordinal + 1);
        if (rowHeights_.size() <= ordinal) rowHeights_.resize(ordinal + 1);
        // Stored even without a grid, so that an empty table replaces whatever an earlier layout
        // left under this number.
        columnWidths_[ordinal] = layout.widths;
        rowHeights_[ordinal] = layout.heights;
    } else if (layout.header < tableCells_.size() && tableCells_[layout.header].size() == 1) {
        // Only what the measuring pass made for this table is used: a text
        // that was not measured draws its tables as empty ones.
        const HtmlCellInfo& header = tableCells_[layout.header][0];
        const int columns = header.contentWidth, rows = header.contentHeight;
        // Everything indexed later is checked here once: the rows must lie within the grid, and
        // both size lists must match the header. The loop below adds the length of each row, which
        // lets DrawTableCell use its cell pointer without a null test.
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
        // With the index at the end of the grid, the header test above fails for the following
        // tables in this pass as well.
        return SIZE{0, 0};
    }
    // Moved past this table before its content is handled, so that the first nested table finds
    // its own header: with the header at 0 and three rows, the next one is at 4.
    tableIndex_ = static_cast<int>(layout.header + 1 + (grid ? layout.rows : 0));
    // Has to come before the style is pushed, as this exit does not pop it.
    if (!grid) return SIZE{0, 0};

    // A table does not inherit the font or colours around it.
    PushPopStyle("table", false);
    ResetStyle();
    ApplyStyle("table", style_);
    size_t pos = begin;
    std::string run, tag;
    GetNextToken(text, pos, end, run, tag);
    ParseCellAttributes(tag, style_);
    SelectFont(dc_);
    const HtmlStyle tableStyle = style_;
    // A double border of width 2 takes 6 pixels on each side, a solid one 2.
    const int border = tableStyle.borderWidth * BorderFactor(tableStyle);

    if (drawing) {
        const int areaWidth = area.right - area.left;
        const int width = GetTableWidth(tag, areaWidth, Sum(layout.widths, 0, layout.widths.size()), true);
        RECT box{area.left, area.top, area.left + width, area.top + Sum(layout.heights, 0, layout.heights.size()) + 2 * border};
        if (width < areaWidth) {
            // 1 centres and 2 aligns right: a table 200 wide in an area of 300 moves by 50 or by
            // 100. A table that is not narrower than the area stays at its left edge.
            const int shift = tableStyle.horizontalAlign == 1 ? (areaWidth - width) / 2
                              : tableStyle.horizontalAlign == 2 ? areaWidth - width
                                                                : 0;
            OffsetRect(&box, shift, 0);
        }
        // A fill effect takes precedence over an image. Either is painted before the border and
        // the cells, which go on top of it.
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
            // The remainder goes to the first column so that no pixel is lost: 11 extra pixels
            // over three columns add 5, 3 and 3. grid was true, so there is at least one column.
            layout.widths[0] += extra % layout.columns;
            for (int& w : layout.widths) w += extra / layout.columns;
        }
        // Must follow the stretching, since cells are placed by these starts.
        layout.left = Starts(layout.widths);
        layout.top = Starts(layout.heights);
        DrawTableRows(pos, layout, true);
        PushPopStyle("table", true);
        SelectFont(dc_);
        // Reports the full width of the area even for a narrower table. The box was shrunk by the
        // border above, so the border is added back, giving the height that was measured.
        return SIZE{areaWidth, box.bottom - box.top + 2 * border};
    }

    // The order matters: the rows fill in each cell's outer size, ShareTableSizes turns those into
    // widths and heights, and only then are they stored for the drawing pass. Cells holding tables
    // have run DrawTable by now, so the lists are indexed afresh.
    DrawTableRows(pos, layout, false);
    ShareTableSizes(layout);
    columnWidths_[ordinal] = layout.widths;
    rowHeights_[ordinal] = layout.heights;
    const int width = GetTableWidth(tag, 0, Sum(layout.widths, 0, layout.widths.size()) + 2 * border, false);
    const int height = Sum(layout.heights, 0, layout.heights.size()) + 2 * border;
    PushPopStyle("table", true);
    SelectFont(dc_);
    return SIZE{width, height};
}

// pos starts after the table's own tag and ends after its "</table>", or at layout.end. Cells that
// lie in the grid consume nested tables whole, so the next "<tr" after them is looked for beyond
// the nested rows.
void GHtmlDrawer::DrawTableRows(size_t& pos, TableLayout& layout, bool drawing) {
    const std::string& text = layout.text;
    std::string run, tag;
    for (int row = 0;; ++row) {
        const size_t tr = layout.tr.Find(text, pos, layout.end), end = layout.tableEnd.Find(text, pos, layout.end);
        // Also true when neither tag is left, because both searches then return layout.end.
        if (tr >= end) {
            pos = PastClose(text, end, layout.end);
            return;
        }
        pos = tr;
        // Pushed on top of the table's style and popped after the row's last cell: a cell inherits
        // from its row and a row from its table, but nothing carries over to the next row.
        PushPopStyle("tr", false);
        ApplyStyle("tr", style_);
        GetNextToken(text, pos, layout.end, run, tag);
        ParseCellAttributes(tag, style_);
        SelectFont(dc_);

        int column = 0;
        for (;;) {
            const size_t close = layout.trEnd.Find(text, pos, layout.end), td = layout.td.Find(text, pos, layout.end);
            // Without a "</tr" close is layout.end, and all cells that follow are handed to this
            // row until none is left.
            if (td >= close) {
                pos = PastClose(text, close, layout.end);
                break;
            }
            pos = td;
            // Moves pos past the cell and column on by its span.
            DrawTableCell(pos, layout, row, column, drawing);
        }
        if (PushPopStyle("tr", true)) SelectFont(dc_);
    }
}

void GHtmlDrawer::DrawTableCell(size_t& pos, TableLayout& layout, int row, int& column, bool drawing) {
    const std::string& text = layout.text;
    std::string run, tag;
    // Covered cells are passed over, but never past the last column.
    while (column < layout.columns - 1 && row < layout.rows) {
        // A colspan of -1 marks a cell covered by an earlier span. The marks stay in the grid, so
        // drawing skips the same cells and arrives at the same column as measuring.
        const HtmlCellInfo* cell = layout.Cell(tableCells_, row, column);
        if (!cell || cell->colspan >= 0) break;
        ++column;
    }
    if (row >= layout.rows || column >= layout.columns) {
        // Outside the grid (a row not closed with "</tr>" can hold more
        // cells than the table has columns): skipped in both passes alike.
        const size_t end = layout.tdEnd.Find(text, pos, layout.end);
        pos = end < layout.end ? PastClose(text, end, layout.end) : layout.end;
        return;
    }

    PushPopStyle("td", false);
    ApplyStyle("td", style_);
    GetNextToken(text, pos, layout.end, run, tag);
    // While drawing, the span from the tag is replaced below by the one stored when measuring.
    SIZE span = ParseCellAttributes(tag, style_);
    SelectFont(dc_);
    const HtmlStyle cellStyle = style_;
    // Depends on the line style only, 1 or 3 pixels, because cell borders are drawn with width 1
    // whatever the border attribute says; it merely switches the space on or off.
    const int cellBorder = cellStyle.borderWidth ? BorderFactor(cellStyle) : 0;

    RECT content{0, 0, 0, 0};
    int contentHeight = 0;
    if (!drawing) {
        // Cut to what is left of the grid: a colspan of 3 in the last of four columns becomes 1. A
        // span of 0 stays 0, in line with the column count of GetTableSize.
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
        // Limited again so that column + span.cx and row + span.cy stay valid indexes into the
        // starts; a stored -1 becomes 0.
        span.cx = std::clamp<int>(cell->colspan, 0, layout.columns - column);
        span.cy = std::clamp<int>(cell->rowspan, 0, layout.rows - row);
        contentHeight = cell->contentHeight;
        RECT box;
        box.left = layout.box.left + layout.left[column];
        box.right = layout.box.left + layout.left[column + span.cx];
        box.top = layout.box.top + layout.top[row];
        box.bottom = layout.box.top + layout.top[row + span.cy];
        // The paddings lie between the grid lines and the cell's border, so the background and
        // border drawn next leave them free.
        box.left += cellStyle.paddingLeft;
        box.right -= cellStyle.paddingRight;
        box.top += cellStyle.paddingTop;
        box.bottom -= cellStyle.paddingBottom;
        if (cellStyle.backgroundEffect >= 0)
            drawManager_.FillEffect(dc_, cellStyle.backgroundEffect, box, cellStyle.backgroundColor,
                                    cellStyle.backgroundMiddle, cellStyle.backgroundEnd, 5, 0);
        drawManager_.DrawRectangle(dc_, box, cellStyle.borderLight, cellStyle.borderDark, cellStyle.borderStyle, 1);
        content = box;
        // Border and margins are taken off inside the box. Together with the paddings they are the
        // same amounts the measuring pass adds to the outer size; a change to one side needs the
        // same change to the other.
        InflateRect(&content, -cellBorder, -cellBorder);
        content.left += cellStyle.marginLeft;
        content.right -= cellStyle.marginRight;
        content.top += cellStyle.marginTop;
        content.bottom -= cellStyle.marginBottom;
        // 1 centres and 2 aligns to the bottom, using the height from the measuring pass: content
        // 20 high in a space of 60 moves down by 20 or by 40.
        if (cellStyle.verticalAlign == 1)
            content.top += (content.bottom - content.top - contentHeight) / 2;
        else if (cellStyle.verticalAlign == 2)
            content.top = content.bottom - contentHeight;
    }

    // The content: text pieces and nested tables up to "</td".
    int width = 0;
    LONG height = 0;
    // Pieces are stacked: the widest sets the width and the heights add up. While drawing, the top
    // edge moves down too, so the next piece starts below this one.
    const auto add = [&](const SIZE& size) {
        width = std::max(width, static_cast<int>(size.cx));
        Advance(height, size.cy);
        if (drawing) Advance(content.top, size.cy);
    };
    for (;;) {
        const size_t end = layout.tdEnd.Find(text, pos, layout.end);
        // Whichever tag comes first decides. A nested table that opens before "</td" is skipped as
        // a whole, so the "</td" tags of its own cells are not taken for the end of this one.
        const size_t nested = layout.table.Find(text, pos, layout.end);
        const size_t stop = std::min(end, nested);
        if (stop > pos) add(DrawLine(text, pos, stop, content, drawing));
        pos = stop;
        if (nested < end) {
            // Done first because it yields the nested table's end: the table is then laid out as
            // the range from nested to pos. The depth test after it bounds the recursion, and it
            // decides alike in both passes, so table numbers and grid entries stay in step.
            SkipTable(text, pos, layout.end);
            // Deeper than the limit, a table is text: no level is added.
            if (layout.depth >= kMaxTableDepth)
                add(DrawLine(text, nested, pos, content, drawing));
            else
                add(DrawTable(text, nested, pos, content, drawing, layout.depth + 1));
            continue;
        }
        // With no "</td" left, pos is already at layout.end and the cell simply ends there.
        if (end < layout.end) pos = PastClose(text, pos, layout.end);
        break;
    }

    if (!drawing) {
        // Looked up anew, as nested tables may have added entries to the grid since the span was
        // stored.
        HtmlCellInfo* cell = layout.Cell(tableCells_, row, column);
        cell->contentWidth = width;
        cell->contentHeight = height;
        // Content 50 wide with paddings of 1, margins of 3 and a double border gives 50 + 2 + 6 +
        // 6 = 64.
        cell->outerWidth = width + cellStyle.paddingLeft + cellStyle.paddingRight + cellStyle.marginLeft +
                           cellStyle.marginRight + 2 * cellBorder;
        cell->outerHeight = height + cellStyle.paddingTop + cellStyle.paddingBottom + cellStyle.marginTop +
                            cellStyle.marginBottom + 2 * cellBorder;
    }
    // Uses the limited span, which is the same in both passes, so the next cell starts at the same
    // column in each.
    column += span.cx;
    if (PushPopStyle("td", true)) SelectFont(dc_);
}

// Runs after all cells are measured, on widths and heights that start at 0. Sizes only grow here,
// so a cell that has been satisfied stays so.
void GHtmlDrawer::ShareTableSizes(TableLayout& layout) {
    // Cells by span, then row, then column: single cells set the sizes
    // first, wider ones add only what they still lack.
    std::vector<std::tuple<int, int, int>> byColspan, byRowspan;
    for (int r = 0; r < layout.rows; ++r)
        for (int c = 0; c < layout.columns; ++c) {
            const HtmlCellInfo* cell = layout.Cell(tableCells_, r, c);
            // Leaves out covered cells, marked -1, and spans of 0, which would otherwise be
            // divisors below.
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
        // Only the shortfall is shared out, with the remainder going to the last column. For
        // widths {20, 30} and a two-column cell of 61, d is 11: the last column gets 1, then both
        // get 5, giving {25, 36}. Spans were limited to the grid when stored, so last - c equals s
        // and the sum comes out exactly.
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
        // Rows work like columns, except that the remainder goes to the first row: heights {10,
        // 10} under a two-row cell of 25 become {13, 12}.
        layout.heights[r] += d % s;
        for (int i = r; i < last; ++i) layout.heights[i] += d / s;
    }
}
