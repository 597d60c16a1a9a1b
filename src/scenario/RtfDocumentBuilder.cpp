/*
 * Writes paragraphs and table rows into a QTextDocument, always at its end. Paragraphs outside
 * tables are written at once, while cell paragraphs are gathered into cells, cells into rows, and
 * rows into m_rows until the next ordinary paragraph or finish() calls writeTable(). The caller
 * must therefore call finish() last, or a table at the end is lost. m_reuseBlock tells whether the
 * cursor stands in an empty block that the next paragraph should fill, and m_pageBreakNext is used
 * up by whichever paragraph or table comes next.
 */
#include "RtfDocumentBuilder.h"

#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace {

constexpr qreal kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
constexpr int kDefaultCellTwips = 1440;
// Wider than two snap distances, so that the two edges of the narrowest cell still land on
// different grid lines.
constexpr int kMinCellTwips = 30;
constexpr int kSnapTwips = 10; // boundaries this close are one grid line
// Rows may set their boundaries at different places, so the grid can need more columns than one
// row has cells.
constexpr int kMaxGridColumns = 2 * RtfDocumentBuilder::kMaxCellsPerRow;
// Each merge re-indexes the whole table; beyond this many (merges x cells)
// further merged cells stay apart instead of slowing the reader down.
constexpr qint64 kMergeBudget = 4000000;

// Where a cell of the read rows lands on the table's grid.
struct Placement
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    const RtfCellDef *definition = nullptr;
    std::vector<const void *> contents; // cells whose paragraphs go here, in order
};

// Grid lines from the boundaries of every row, near ones taken as one.
std::vector<int> gridLines(std::vector<int> bounds)
{
    std::sort(bounds.begin(), bounds.end());
    std::vector<int> lines;
    for (int b : bounds) {
        if (lines.empty() || b - lines.back() > kSnapTwips)
            lines.push_back(b);
    }
    return lines;
}

// The grid line nearest to `x`.
int nearestLine(const std::vector<int> &lines, int x)
{
    const auto it = std::lower_bound(lines.begin(), lines.end(), x);
    if (it == lines.end())
        return static_cast<int>(lines.size()) - 1;
    const int index = static_cast<int>(it - lines.begin());
    if (index > 0 && x - lines[index - 1] < *it - x)
        return index - 1;
    return index;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument *document)
    : m_document(document)
    , m_cursor(document)
{
    m_cursor.movePosition(QTextCursor::End);
}

void RtfDocumentBuilder::addParagraph(RtfParagraph &&paragraph)
{
    // A row left open and the rows gathered so far come before this paragraph, so they are written
    // first.
    closePendingRow();
    if (!m_rows.empty())
        writeTable();
    if (m_pageBreakNext) {
        paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakNext = false;
    }
    writeParagraph(m_cursor, paragraph, m_reuseBlock);
    m_reuseBlock = false;
}

void RtfDocumentBuilder::addCellParagraph(RtfParagraph &&paragraph)
{
    m_cellParagraphs.push_back(std::move(paragraph));
}

void RtfDocumentBuilder::endCell()
{
    Cell cell;
    cell.paragraphs = std::move(m_cellParagraphs);
    m_cellParagraphs.clear();
    // Every cell holds at least one paragraph; writeTable() relies on this when it looks at the
    // front one.
    if (cell.paragraphs.empty())
        cell.paragraphs.emplace_back();
    if (static_cast<int>(m_rowCells.size()) < kMaxCellsPerRow) {
        m_rowCells.push_back(std::move(cell));
        return;
    }
    // A row with more cells than a table can have: keep their text.
    auto &last = m_rowCells.back().paragraphs;
    for (RtfParagraph &paragraph : cell.paragraphs)
        last.push_back(std::move(paragraph));
}

void RtfDocumentBuilder::endRow(const RtfRowDef &definition)
{
    // Text after the last cell end still belongs to the row and becomes a cell of its own.
    if (!m_cellParagraphs.empty())
        endCell();
    // Kept even when the row has no cells, because closePendingRow() ends an unfinished row with
    // the definition seen last.
    m_lastDefinition = definition;
    if (m_rowCells.empty())
        return;
    Row row;
    row.definition = definition;
    row.cells = std::move(m_rowCells);
    m_rowCells.clear();
    m_rows.push_back(std::move(row));
}

void RtfDocumentBuilder::closePendingRow()
{
    if (rowPending())
        endRow(m_lastDefinition);
}

void RtfDocumentBuilder::finish()
{
    closePendingRow();
    if (!m_rows.empty())
        writeTable();
}

void RtfDocumentBuilder::writeParagraph(QTextCursor &cursor, const RtfParagraph &paragraph,
                                        bool reuseBlock)
{
    if (reuseBlock) {
        // The block exists already and is empty, so only its formats are replaced. Inserting a
        // block here would leave a blank line above the paragraph.
        cursor.setBlockFormat(paragraph.format);
        cursor.setBlockCharFormat(paragraph.markFormat);
    } else {
        cursor.insertBlock(paragraph.format, paragraph.markFormat);
    }
    for (const RtfRun &run : paragraph.runs)
        cursor.insertText(run.text, run.format);
}

void RtfDocumentBuilder::writeCell(QTextTable *table, int row, int column, const Cell &cell)
{
    QTextCursor cursor = table->cellAt(row, column).lastCursorPosition();
    // The first paragraph of a cell fills the cell's own empty block; a
    // cell already holding merged-in text gets further paragraphs after it.
    bool reuse = cursor.block().length() <= 1 && cursor.atBlockStart();
    for (const RtfParagraph &paragraph : cell.paragraphs) {
        writeParagraph(cursor, paragraph, reuse);
        reuse = false;
    }
}

void RtfDocumentBuilder::writeTable()
{
    // The placements below point at cells and definitions inside `rows`, so it must not be changed
    // before the table is finished.
    std::vector<Row> rows = std::move(m_rows);
    m_rows.clear();

    // Left and right boundary of every cell, in twips.
    std::vector<std::vector<std::pair<int, int>>> spans(rows.size());
    std::vector<int> bounds;
    int maxCells = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const RtfRowDef &def = rows[r].definition;
        int x = def.left;
        int lastWidth = kDefaultCellTwips;
        bounds.push_back(x);
        for (size_t i = 0; i < rows[r].cells.size(); ++i) {
            // A cell without a definition gets the width of the cell before it. With left 0 and a
            // single right boundary at 2000, three cells span 0 to 2000, 2000 to 4000 and 4000 to
            // 6000. A boundary that runs backwards is moved to 30 twips right of the cell's start.
            int right = i < def.cells.size() ? def.cells[i].right : x + lastWidth;
            right = std::max(right, x + kMinCellTwips);
            lastWidth = right - x;
            spans[r].emplace_back(x, right);
            bounds.push_back(right);
            x = right;
        }
        maxCells = std::max(maxCells, static_cast<int>(rows[r].cells.size()));
    }
    std::vector<int> lines = gridLines(std::move(bounds));
    // Rows that share no boundaries would need more grid columns than make
    // sense; then the cells simply stand side by side.
    const bool onGrid = static_cast<int>(lines.size()) - 1 <= kMaxGridColumns
                        && lines.size() >= 2;
    const int columns = onGrid ? static_cast<int>(lines.size()) - 1 : maxCells;

    std::vector<Placement> placed;
    // For each grid column, the index in `placed` of the cell covering it in the row directly
    // above, or -1. Indices stay valid while `placed` grows; pointers would not.
    std::vector<int> ownerAbove(columns, -1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const RtfRowDef &def = rows[r].definition;
        std::vector<int> owner(columns, -1);
        int previous = -1; // placement of the previous cell of this row
        int end = 0;       // first free grid column
        for (size_t i = 0; i < rows[r].cells.size(); ++i) {
            const RtfCellDef *cellDef = i < def.cells.size() ? &def.cells[i] : nullptr;
            const void *content = &rows[r].cells[i];
            int first = static_cast<int>(i);
            int last = first + 1;
            if (onGrid) {
                first = nearestLine(lines, spans[r][i].first);
                last = nearestLine(lines, spans[r][i].second);
            }
            // Snapping may put a cell onto columns already taken in this row. It is then pushed
            // right and given at least one column, so that cells never overlap.
            first = std::max(first, end);
            last = std::max(last, first + 1);
            if (first >= columns) {
                // No room left on the grid: the text joins the cell before.
                if (previous >= 0)
                    placed[previous].contents.push_back(content);
                continue;
            }
            last = std::min(last, columns);

            // The cell to the left is widened only if it starts in this row. One that reaches down
            // from above would otherwise grow in the earlier rows too.
            if (cellDef && cellDef->merged && previous >= 0 && placed[previous].row == int(r)) {
                Placement &p = placed[previous];
                p.columnSpan = last - p.column;
                p.contents.push_back(content);
                std::fill(owner.begin() + first, owner.begin() + last, previous);
                end = last;
                continue;
            }
            if (cellDef && cellDef->vMerged && ownerAbove[first] >= 0) {
                const int above = ownerAbove[first];
                Placement &p = placed[above];
                // A merged area must be a rectangle, so the cell joins the one above only if both
                // cover the same columns. Otherwise it becomes a cell of its own below.
                if (p.column == first && p.column + p.columnSpan == last) {
                    // A cell that starts in row 1 and is continued in row 3 spans 3 - 1 + 1 = 3
                    // rows. Entering it as owner again lets the next row carry on the chain.
                    p.rowSpan = int(r) - p.row + 1;
                    p.contents.push_back(content);
                    std::fill(owner.begin() + first, owner.begin() + last, above);
                    end = last;
                    previous = above;
                    continue;
                }
            }
            Placement p;
            p.row = int(r);
            p.column = first;
            p.columnSpan = last - first;
            p.definition = cellDef;
            p.contents.push_back(content);
            placed.push_back(std::move(p));
            previous = static_cast<int>(placed.size()) - 1;
            std::fill(owner.begin() + first, owner.begin() + last, previous);
            end = last;
        }
        ownerAbove = std::move(owner);
    }

    // Padding, alignment and left margin exist once for the whole table, so the first row decides
    // them.
    const RtfRowDef &firstDef = rows.front().definition;
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    // A gap of 108 twips becomes 7.2 pixels; a gap of 0 still leaves 1 pixel.
    format.setCellPadding(std::max<qreal>(1.0, firstDef.gap / kTwipsPerPixel));
    format.setAlignment(firstDef.alignment);
    if (onGrid) {
        QList<QTextLength> widths;
        // The distance between neighbouring lines becomes a fixed width: 1440 twips are 96 pixels.
        // Off the grid no widths are set and Qt's layout chooses them.
        for (int c = 0; c < columns; ++c)
            widths.append(QTextLength(QTextLength::FixedLength,
                                      (lines[c + 1] - lines[c]) / kTwipsPerPixel));
        format.setColumnWidthConstraints(widths);
        if (lines.front() > 0 && firstDef.alignment == Qt::AlignLeft)
            format.setLeftMargin(lines.front() / kTwipsPerPixel);
    }
    if (m_pageBreakNext) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakNext = false;
    }

    if (m_reuseBlock && m_cursor.block() == m_document->firstBlock() && m_cursor.block().length() <= 1) {
        // A document cannot begin with a table: the empty paragraph that
        // must stand before it takes no room.
        QTextBlockFormat collapsed;
        collapsed.setLineHeight(0, QTextBlockFormat::FixedHeight);
        m_cursor.setBlockFormat(collapsed);
    }
    // The table starts with every grid cell separate. Texts and formats go into the top-left cell
    // of each placement first, and merging comes last, so row and column numbers keep their plain
    // meaning while cells are filled.
    QTextTable *table = m_cursor.insertTable(static_cast<int>(rows.size()), columns, format);
    for (const Placement &p : placed) {
        for (size_t i = 0; i < p.contents.size(); ++i) {
            const Cell &cell = *static_cast<const Cell *>(p.contents[i]);
            // A merged-in cell is normally empty; only text of its own is kept.
            if (i > 0 && cell.paragraphs.size() == 1 && cell.paragraphs.front().runs.isEmpty())
                continue;
            writeCell(table, p.row, p.column, cell);
        }

        QTextTableCellFormat cellFormat;
        if (p.definition) {
            const RtfCellDef &def = *p.definition;
            if (def.shading.isValid())
                cellFormat.setBackground(def.shading);
            if (def.verticalAlignment & Qt::AlignVCenter)
                cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (def.verticalAlignment & Qt::AlignBottom)
                cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
        }
        const RtfRowDef &rowDef = rows[p.row].definition;
        // Indexed by side in the order top, left, bottom, right. The spans count, so a cell
        // covering rows 0 and 1 of a two-row table touches both the top and the bottom edge.
        const bool outer[4] = {p.row == 0, p.column == 0,
                               p.row + p.rowSpan == static_cast<int>(rows.size()),
                               p.column + p.columnSpan == columns};
        for (int side = 0; side < 4; ++side) {
            RtfBorder border;
            // The cell's own border wins, then the row's outer or inner one. A border that is set
            // with style None also wins, and so switches the row's border off for that side.
            if (p.definition && p.definition->borders[side].set)
                border = p.definition->borders[side];
            else if (outer[side])
                border = rowDef.outerBorders[side];
            else
                border = (side == RtfTop || side == RtfBottom) ? rowDef.innerHorizontal
                                                                : rowDef.innerVertical;
            if (!border.set || border.style == QTextFrameFormat::BorderStyle_None)
                continue;
            switch (side) {
            case RtfTop:
                cellFormat.setTopBorder(border.width);
                cellFormat.setTopBorderStyle(border.style);
                cellFormat.setTopBorderBrush(border.color);
                break;
            case RtfLeft:
                cellFormat.setLeftBorder(border.width);
                cellFormat.setLeftBorderStyle(border.style);
                cellFormat.setLeftBorderBrush(border.color);
                break;
            case RtfBottom:
                cellFormat.setBottomBorder(border.width);
                cellFormat.setBottomBorderStyle(border.style);
                cellFormat.setBottomBorderBrush(border.color);
                break;
            default:
                cellFormat.setRightBorder(border.width);
                cellFormat.setRightBorderStyle(border.style);
                cellFormat.setRightBorderBrush(border.color);
                break;
            }
        }
        if (cellFormat.propertyCount() > 0)
            table->cellAt(p.row, p.column).setFormat(cellFormat);
    }

    const qint64 cells = qint64(rows.size()) * columns;
    qint64 spent = 0;
    for (const Placement &p : placed) {
        if (p.rowSpan == 1 && p.columnSpan == 1)
            continue;
        spent += cells;
        // For 1000 rows of 20 columns each merge costs 20000, so 200 merges fit and the next one
        // ends the loop. No text is lost, since the contents were gathered in the first cell
        // above.
        if (spent > kMergeBudget)
            break;
        table->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
    }

    // Qt keeps an empty block after a table. The next paragraph fills it, so no blank line appears
    // between the two.
    m_cursor.movePosition(QTextCursor::End);
    m_reuseBlock = true;
}
