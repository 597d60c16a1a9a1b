#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFormat>
#include <array>
#include <vector>

class QTextDocument;
class QTextTable;

// A stretch of text with one character format.
struct RtfRun
{
    QString text;
    QTextCharFormat format;
};

// One paragraph as read: its format, the format of its end mark and its runs.
struct RtfParagraph
{
    QTextBlockFormat format;
    QTextCharFormat markFormat;
    QList<RtfRun> runs;
};

struct RtfBorder
{
    bool set = false; // a border was declared for this side
    qreal width = 1.0; // pixels
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    QColor color = Qt::black;
};

// Sides of a cell in the order of the borders arrays.
enum RtfSide { RtfTop, RtfLeft, RtfBottom, RtfRight };

// A cell as the row definition declares it (\clXXX words up to \cellx).
struct RtfCellDef
{
    int right = 0; // right boundary, twips from the page margin
    bool mergeFirst = false;
    bool merged = false;
    bool vMergeFirst = false;
    bool vMerged = false;
    QColor shading; // invalid: none
    Qt::Alignment verticalAlignment = Qt::AlignTop;
    std::array<RtfBorder, 4> borders;
};

// A table row definition (\trowd and what follows it).
struct RtfRowDef
{
    int left = 0; // twips
    int gap = 0;  // half the space between cells, twips
    Qt::Alignment alignment = Qt::AlignLeft;
    std::array<RtfBorder, 4> outerBorders; // top, left, bottom, right
    RtfBorder innerHorizontal;
    RtfBorder innerVertical;
    std::vector<RtfCellDef> cells;
};

// Writes read paragraphs and table rows into a QTextDocument. Rows are kept
// until their table ends so that cells of rows with different boundaries
// line up on one grid.
class RtfDocumentBuilder
{
public:
    // Cells a row can have; further cells' text goes into the last cell.
    static constexpr int kMaxCellsPerRow = 63;
    // Table cells one table and a whole document may create. Rows beyond
    // follow the table as text, after kShortenedNote.
    static constexpr int kMaxTableCells = 4000;
    static constexpr int kMaxDocumentCells = 10000;
    static const QString &shortenedNote();

    // Table cells created so far.
    qint64 cellsCreated() const { return m_cellsCreated; }

    explicit RtfDocumentBuilder(QTextDocument *document);
    ~RtfDocumentBuilder();
    RtfDocumentBuilder(const RtfDocumentBuilder &) = delete;
    RtfDocumentBuilder &operator=(const RtfDocumentBuilder &) = delete;

    // A paragraph of the running text; ends a table that was open.
    void addParagraph(RtfParagraph &&paragraph);
    // A paragraph of the table cell being read.
    void addCellParagraph(RtfParagraph &&paragraph);
    void endCell();
    void endRow(const RtfRowDef &definition);
    // The next paragraph or table starts on a new page.
    void pageBreak() { m_pageBreakNext = true; }
    // True while cells of an unfinished row (or paragraphs of an unfinished cell) wait.
    bool rowPending() const { return !m_cellParagraphs.empty() || !m_rowCells.empty(); }
    // Writes what is still waiting; nothing is added afterwards.
    void finish();

private:
    struct Cell
    {
        std::vector<RtfParagraph> paragraphs;
    };
    struct Row
    {
        RtfRowDef definition;
        std::vector<Cell> cells;
    };

    void closePendingRow();
    void writeTable();
    // Writes rows [from, to) as tables; returns the first row not written
    // because the cell budget ran out.
    std::size_t writeRows(const std::vector<Row> &rows, std::size_t from, std::size_t to);
    // Writes rows [from, to) as one table, fewer rows if the budget runs
    // out; returns the first row not written.
    std::size_t writeGrid(const std::vector<Row> &rows, std::size_t from, std::size_t to);
    void writeRowsAsText(const std::vector<Row> &rows, std::size_t from);
    void writeParagraph(QTextCursor &cursor, const RtfParagraph &paragraph, bool reuseBlock,
                        bool withMark);
    // `first`: the cell is still empty (the first of the cells placed there).
    void writeCell(QTextTable *table, int row, int column, const Cell &cell, bool first);

    QTextDocument *m_document;
    QTextCursor m_cursor;
    bool m_reuseBlock = true; // the cursor stands in an empty block to fill
    bool m_pageBreakNext = false;
    bool m_finished = false;
    std::vector<RtfParagraph> m_cellParagraphs;
    std::vector<Cell> m_rowCells;
    std::vector<Row> m_rows;
    RtfRowDef m_lastDefinition;
    qint64 m_pendingCells = 0;   // cells of m_rows that go into a table
    std::size_t m_tabledRows = 0; // rows of m_rows that go into a table
    qint64 m_cellsCreated = 0;
};
