#include "RtfDocumentBuilder.h"

#include "RtfReader.h"

#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

namespace {

constexpr qreal kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
constexpr int kDefaultCellTwips = 1440;
constexpr int kMinCellTwips = 30;
constexpr int kSnapTwips = 10; // boundaries this close are one grid line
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
    // One edit block for the whole document: cursors then neither lay out
    // the text they insert nor report every single change.
    m_cursor.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder()
{
    if (!m_finished)
        m_cursor.endEditBlock();
}

void RtfDocumentBuilder::addParagraph(RtfParagraph &&paragraph)
{
    closePendingRow();
    if (!m_rows.empty())
        writeTable();
    if (m_pageBreakNext) {
        paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pageBreakNext = false;
    }
    writeParagraph(m_cursor, paragraph, m_reuseBlock, true);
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
    if (!m_cellParagraphs.empty())
        endCell();
    m_lastDefinition = definition;
    if (m_rowCells.empty())
        return;
    Row row;
    const qint64 cells = qint64(m_rowCells.size());
    const bool fits = m_tabledRows == m_rows.size() && m_pendingCells + cells <= kMaxTableCells
                      && m_cellsCreated + m_pendingCells + cells <= kMaxDocumentCells;
    if (fits) {
        // Rows that become text need no definition.
        row.definition = definition;
        m_pendingCells += cells;
        ++m_tabledRows;
    }
    row.cells = std::move(m_rowCells);
    m_rowCells.clear();
    m_rows.push_back(std::move(row));
}

const QString &RtfDocumentBuilder::shortenedNote()
{
    static const QString note = QStringLiteral(
        "[Die Tabelle wurde gekürzt: sie hat mehr Zellen, als angezeigt werden können. "
        "Ihre übrigen Zeilen folgen als Text.]");
    return note;
}

void RtfDocumentBuilder::closePendingRow()
{
    if (rowPending())
        endRow(m_lastDefinition);
}

void RtfDocumentBuilder::finish()
{
    if (m_finished)
        return;
    closePendingRow();
    if (!m_rows.empty())
        writeTable();
    m_cursor.endEditBlock();
    m_finished = true;
}

void RtfDocumentBuilder::writeParagraph(QTextCursor &cursor, const RtfParagraph &paragraph,
                                        bool reuseBlock, bool withMark)
{
    if (reuseBlock) {
        cursor.setBlockFormat(paragraph.format);
        if (withMark)
            cursor.setBlockCharFormat(paragraph.markFormat);
    } else {
        cursor.insertBlock(paragraph.format, paragraph.markFormat);
    }
    // A paragraph goes on in a new one every kMaxParagraphChars characters,
    // without its indent and spacing in between.
    QTextBlockFormat goingOn = paragraph.format;
    goingOn.setTextIndent(0);
    goingOn.setTopMargin(0);
    goingOn.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    qsizetype room = RtfReader::kMaxParagraphChars;
    for (const RtfRun &run : paragraph.runs) {
        qsizetype from = 0;
        while (run.text.size() - from > room) {
            qsizetype cut = from + room;
            if (cut > from && run.text.at(cut - 1).isHighSurrogate())
                --cut;
            if (cut > from)
                cursor.insertText(run.text.mid(from, cut - from), run.format);
            cursor.insertBlock(goingOn, paragraph.markFormat);
            from = cut;
            room = RtfReader::kMaxParagraphChars;
        }
        cursor.insertText(from ? run.text.mid(from) : run.text, run.format);
        room -= run.text.size() - from;
    }
}

void RtfDocumentBuilder::writeCell(QTextTable *table, int row, int column, const Cell &cell,
                                   bool first)
{
    const QTextTableCell target = table->cellAt(row, column);
    QTextCursor cursor = first ? target.firstCursorPosition() : target.lastCursorPosition();
    // The first paragraph fills the cell's own empty block, whose character
    // format is the cell's format (set with the cell's other properties).
    bool reuse = first;
    for (const RtfParagraph &paragraph : cell.paragraphs) {
        writeParagraph(cursor, paragraph, reuse, false);
        reuse = false;
    }
}

namespace {

bool sameBorder(const RtfBorder &a, const RtfBorder &b)
{
    return a.set == b.set && a.style == b.style && a.width == b.width && a.color == b.color;
}

bool drawn(const RtfBorder &border)
{
    return border.set && border.style != QTextFrameFormat::BorderStyle_None;
}

void setBorder(QTextTableCellFormat &format, int side, const RtfBorder &border)
{
    switch (side) {
    case RtfTop:
        format.setTopBorder(border.width);
        format.setTopBorderStyle(border.style);
        format.setTopBorderBrush(border.color);
        break;
    case RtfLeft:
        format.setLeftBorder(border.width);
        format.setLeftBorderStyle(border.style);
        format.setLeftBorderBrush(border.color);
        break;
    case RtfBottom:
        format.setBottomBorder(border.width);
        format.setBottomBorderStyle(border.style);
        format.setBottomBorderBrush(border.color);
        break;
    default:
        format.setRightBorder(border.width);
        format.setRightBorderStyle(border.style);
        format.setRightBorderBrush(border.color);
        break;
    }
}

} // namespace

void RtfDocumentBuilder::writeTable()
{
    const std::vector<Row> rows = std::move(m_rows);
    const std::size_t tabled = m_tabledRows;
    m_rows.clear();
    m_pendingCells = 0;
    m_tabledRows = 0;
    const std::size_t written = writeRows(rows, 0, tabled);
    if (written < rows.size())
        writeRowsAsText(rows, written);
}

std::size_t RtfDocumentBuilder::writeRows(const std::vector<Row> &rows, std::size_t from, std::size_t to)
{
    if (from >= to)
        return from;
    // Rows on a shared grid: each row takes a cell for every grid column.
    // Where that would be mostly empty cells (rows whose boundaries share
    // little), runs of rows with the same boundaries get tables of their own.
    qint64 own = 0;
    std::vector<int> bounds;
    for (std::size_t r = from; r < to; ++r) {
        own += qint64(rows[r].cells.size());
        const RtfRowDef &def = rows[r].definition;
        bounds.push_back(def.left);
        for (std::size_t i = 0; i < rows[r].cells.size() && i < def.cells.size(); ++i)
            bounds.push_back(def.cells[i].right);
    }
    const qint64 columns = std::max<qint64>(1, qint64(gridLines(std::move(bounds)).size()) - 1);
    const bool sparse = qint64(to - from) * columns > 2 * own + 64;
    if (!sparse)
        return writeGrid(rows, from, to);
    auto sameBoundaries = [&rows](std::size_t a, std::size_t b) {
        const RtfRowDef &da = rows[a].definition, &db = rows[b].definition;
        if (da.left != db.left || rows[a].cells.size() != rows[b].cells.size())
            return false;
        for (std::size_t i = 0; i < rows[a].cells.size(); ++i) {
            const int ra = i < da.cells.size() ? da.cells[i].right : -1;
            const int rb = i < db.cells.size() ? db.cells[i].right : -1;
            if (ra != rb)
                return false;
        }
        return true;
    };
    std::size_t start = from;
    while (start < to) {
        std::size_t end = start + 1;
        while (end < to && sameBoundaries(start, end))
            ++end;
        const std::size_t written = writeGrid(rows, start, end);
        if (written < end)
            return written;
        start = end;
    }
    return to;
}

void RtfDocumentBuilder::writeRowsAsText(const std::vector<Row> &rows, std::size_t from)
{
    RtfParagraph note;
    note.runs.append(RtfRun{shortenedNote(), QTextCharFormat()});
    writeParagraph(m_cursor, note, m_reuseBlock, true);
    m_reuseBlock = false;
    for (std::size_t r = from; r < rows.size(); ++r) {
        for (const Cell &cell : rows[r].cells) {
            for (const RtfParagraph &paragraph : cell.paragraphs) {
                if (!paragraph.runs.isEmpty())
                    writeParagraph(m_cursor, paragraph, false, true);
            }
        }
    }
}

std::size_t RtfDocumentBuilder::writeGrid(const std::vector<Row> &allRows, std::size_t from, std::size_t to)
{
    std::vector<const Row *> rows;
    rows.reserve(to - from);
    for (std::size_t r = from; r < to; ++r)
        rows.push_back(&allRows[r]);

    // Left and right boundary of every cell, in twips.
    std::vector<std::vector<std::pair<int, int>>> spans(rows.size());
    std::vector<int> bounds;
    int maxCells = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        const RtfRowDef &def = rows[r]->definition;
        int x = def.left;
        int lastWidth = kDefaultCellTwips;
        bounds.push_back(x);
        for (size_t i = 0; i < rows[r]->cells.size(); ++i) {
            int right = i < def.cells.size() ? def.cells[i].right : x + lastWidth;
            right = std::max(right, x + kMinCellTwips);
            lastWidth = right - x;
            spans[r].emplace_back(x, right);
            bounds.push_back(right);
            x = right;
        }
        maxCells = std::max(maxCells, static_cast<int>(rows[r]->cells.size()));
    }
    std::vector<int> lines = gridLines(std::move(bounds));
    // Rows that share no boundaries would need more grid columns than make
    // sense; then the cells simply stand side by side.
    const bool onGrid = static_cast<int>(lines.size()) - 1 <= kMaxGridColumns
                        && lines.size() >= 2;
    const int columns = onGrid ? static_cast<int>(lines.size()) - 1 : maxCells;
    // As many rows as the cells left to this table and document allow.
    const qint64 allowed = std::min<qint64>(kMaxTableCells, kMaxDocumentCells - m_cellsCreated);
    const qint64 fitting = columns > 0 ? std::max<qint64>(0, allowed / columns) : 0;
    if (fitting < qint64(rows.size())) {
        rows.resize(std::size_t(fitting));
        spans.resize(std::size_t(fitting));
    }
    if (rows.empty())
        return from;
    const int rowCount = static_cast<int>(rows.size());
    m_cellsCreated += qint64(rowCount) * columns;

    std::vector<Placement> placed;
    std::vector<int> ownerAbove(columns, -1);
    for (int r = 0; r < rowCount; ++r) {
        const RtfRowDef &def = rows[r]->definition;
        std::vector<int> owner(columns, -1);
        int previous = -1; // placement of the previous cell of this row
        int end = 0;       // first free grid column
        for (size_t i = 0; i < rows[r]->cells.size(); ++i) {
            const RtfCellDef *cellDef = i < def.cells.size() ? &def.cells[i] : nullptr;
            const void *content = &rows[r]->cells[i];
            int first = static_cast<int>(i);
            int last = first + 1;
            if (onGrid) {
                first = nearestLine(lines, spans[r][i].first);
                last = nearestLine(lines, spans[r][i].second);
            }
            first = std::max(first, end);
            last = std::max(last, first + 1);
            if (first >= columns) {
                // No room left on the grid: the text joins the cell before.
                if (previous >= 0)
                    placed[previous].contents.push_back(content);
                continue;
            }
            last = std::min(last, columns);

            if (cellDef && cellDef->merged && previous >= 0 && placed[previous].row == r) {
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
                if (p.column == first && p.column + p.columnSpan == last) {
                    p.rowSpan = r - p.row + 1;
                    p.contents.push_back(content);
                    std::fill(owner.begin() + first, owner.begin() + last, above);
                    end = last;
                    previous = above;
                    continue;
                }
            }
            Placement p;
            p.row = r;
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

    // The border of each side of each cell: its own, else the row's.
    std::vector<std::array<RtfBorder, 4>> borders(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placement &p = placed[i];
        const RtfRowDef &rowDef = rows[p.row]->definition;
        const bool outer[4] = {p.row == 0, p.column == 0, p.row + p.rowSpan == rowCount,
                               p.column + p.columnSpan == columns};
        for (int side = 0; side < 4; ++side) {
            if (p.definition && p.definition->borders[side].set)
                borders[i][side] = p.definition->borders[side];
            else if (outer[side])
                borders[i][side] = rowDef.outerBorders[side];
            else
                borders[i][side] = (side == RtfTop || side == RtfBottom) ? rowDef.innerHorizontal
                                                                          : rowDef.innerVertical;
        }
    }
    // A full grid of one kind of line is the table's own border; only other
    // tables need borders cell by cell.
    bool grid = !placed.empty() && drawn(borders[0][0]);
    for (size_t i = 0; grid && i < placed.size(); ++i) {
        for (int side = 0; side < 4 && grid; ++side)
            grid = sameBorder(borders[i][side], borders[0][0]);
    }

    const RtfRowDef &firstDef = rows.front()->definition;
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    if (grid) {
        format.setBorder(borders[0][0].width);
        format.setBorderStyle(borders[0][0].style);
        format.setBorderBrush(borders[0][0].color);
    } else {
        format.setBorder(0);
    }
    format.setCellPadding(std::max<qreal>(1.0, firstDef.gap / kTwipsPerPixel));
    format.setAlignment(firstDef.alignment);
    if (onGrid) {
        QList<QTextLength> widths;
        widths.reserve(columns);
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
    QTextTable *table = m_cursor.insertTable(rowCount, columns, format);

    for (size_t i = 0; i < placed.size(); ++i) {
        const Placement &p = placed[i];
        const Cell *firstContent = static_cast<const Cell *>(p.contents.front());
        for (size_t k = 0; k < p.contents.size(); ++k) {
            const Cell &cell = *static_cast<const Cell *>(p.contents[k]);
            // A merged-in cell is normally empty; only text of its own is kept.
            if (k > 0 && cell.paragraphs.size() == 1 && cell.paragraphs.front().runs.isEmpty())
                continue;
            writeCell(table, p.row, p.column, cell, k == 0);
        }

        QTextTableCellFormat cellFormat;
        if (firstContent->paragraphs.front().runs.isEmpty()) {
            // The character format of an empty cell's paragraph mark makes
            // the cell as high as its text would be.
            cellFormat.merge(firstContent->paragraphs.front().markFormat);
        }
        if (p.definition) {
            const RtfCellDef &def = *p.definition;
            if (def.shading.isValid())
                cellFormat.setBackground(def.shading);
            if (def.verticalAlignment & Qt::AlignVCenter)
                cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (def.verticalAlignment & Qt::AlignBottom)
                cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
        }
        if (!grid) {
            for (int side = 0; side < 4; ++side) {
                if (drawn(borders[i][side]))
                    setBorder(cellFormat, side, borders[i][side]);
            }
        }
        if (cellFormat.propertyCount() > 1) // more than the object type
            table->cellAt(p.row, p.column).setFormat(cellFormat);
    }

    const qint64 cells = qint64(rowCount) * columns;
    qint64 spent = 0;
    for (const Placement &p : placed) {
        if (p.rowSpan == 1 && p.columnSpan == 1)
            continue;
        spent += cells;
        if (spent > kMergeBudget)
            break;
        table->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
    }

    m_cursor.movePosition(QTextCursor::End);
    m_reuseBlock = true;
    return from + rows.size();
}
