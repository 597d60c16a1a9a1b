// Tables that would create far more cells than they hold: the reader lays
// sparse grids row by row and bounds the cells of a table and a document,
// showing the rest as text after a note.

#include "RtfDocumentBuilder.h"
#include "RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

namespace {

struct Cells
{
    qint64 total = 0;
    qint64 largestTable = 0;
    int tables = 0;
};

Cells cellsOf(const QTextDocument &document)
{
    Cells cells;
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            const qint64 n = qint64(table->rows()) * table->columns();
            cells.total += n;
            cells.largestTable = std::max(cells.largestTable, n);
            ++cells.tables;
        }
    }
    return cells;
}

// A row of `count` cells whose right boundaries start at `first` twips and
// step by `step`, each cell holding its text.
QByteArray row(int count, int first, int step, const QByteArray &text)
{
    QByteArray r("\\trowd\\trgaph60");
    for (int i = 0; i < count; ++i)
        r += "\\cellx" + QByteArray::number(first + i * step);
    for (int i = 0; i < count; ++i)
        r += "\\pard\\intbl " + text + QByteArray::number(i) + "\\cell";
    return r + "\\row\n";
}

// The lines of the laid out document, and the most characters one holds.
struct Lines
{
    qint64 count = 0;
    qint64 longest = 0;
};

Lines linesOf(const QTextDocument &document)
{
    Lines lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            ++lines.count;
            lines.longest = std::max<qint64>(lines.longest, layout->lineAt(i).textLength());
        }
    }
    return lines;
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

class TestRtfLimits : public QObject
{
    Q_OBJECT

private slots:
    void sparseGridLaysEachRowsOwnCells();
    void cellsAreBounded_data();
    void cellsAreBounded();
    void ordinaryTableStaysWhole();
    void workIsBudgeted_data();
    void workIsBudgeted();
    void ordinaryDocumentIsNotCut();
    void longParagraphGoesOnInNewOnes_data();
    void longParagraphGoesOnInNewOnes();
};

void TestRtfLimits::sparseGridLaysEachRowsOwnCells()
{
    // Two rows of 63 cells whose boundaries interleave (126 grid columns),
    // then 1000 rows of one cell: on one grid every row would get 126 cells.
    QByteArray rtf("{\\rtf1\\ansi\n");
    rtf += row(63, 100, 100, "a");
    rtf += row(63, 150, 100, "b");
    for (int i = 0; i < 1000; ++i)
        rtf += row(1, 6300, 0, "Zeile" + QByteArray::number(i) + "-");
    rtf += "\\pard Ende\\par}";

    QTextDocument document;
    RtfReader::read(rtf, &document);
    const Cells cells = cellsOf(document);
    QCOMPARE(cells.total, qint64(63 + 63 + 1000));
    const QString text = document.toPlainText();
    QVERIFY(text.contains(QStringLiteral("Zeile999-0")));
    QVERIFY(text.contains(QStringLiteral("a62")));
    QVERIFY(text.contains(QStringLiteral("b62")));
    QVERIFY(text.contains(QStringLiteral("Ende")));
    QVERIFY(!text.contains(RtfDocumentBuilder::shortenedNote()));
}

void TestRtfLimits::cellsAreBounded_data()
{
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    QTest::newRow("one table of 30000 cells") << 1 << 3000 << 10;
    QTest::newRow("four tables of 3000 cells") << 4 << 300 << 10;
    QTest::newRow("rows of 63 cells") << 1 << 400 << 63;
}

void TestRtfLimits::cellsAreBounded()
{
    QFETCH(int, tables);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QByteArray rtf("{\\rtf1\\ansi\n");
    for (int t = 0; t < tables; ++t) {
        for (int r = 0; r < rows; ++r)
            rtf += row(columns, 500, 500, "T" + QByteArray::number(t) + "R" + QByteArray::number(r) + "C");
        rtf += "\\pard Nach Tabelle " + QByteArray::number(t) + "\\par\n";
    }
    rtf += "}";

    QTextDocument document;
    RtfReader::read(rtf, &document);
    const Cells cells = cellsOf(document);
    QVERIFY(cells.largestTable <= RtfDocumentBuilder::kMaxTableCells);
    QVERIFY(cells.total <= RtfDocumentBuilder::kMaxDocumentCells);
    QVERIFY(cells.total > 0);
    // Nothing is lost: the last cell of the last table is there as text,
    // after the note.
    const QString text = document.toPlainText();
    const QString last = QStringLiteral("T%1R%2C%3").arg(tables - 1).arg(rows - 1).arg(columns - 1);
    QVERIFY(text.contains(last));
    const qsizetype note = text.indexOf(RtfDocumentBuilder::shortenedNote());
    QVERIFY(note >= 0);
    QVERIFY(note < text.indexOf(last));
    QVERIFY(text.contains(QStringLiteral("Nach Tabelle %1").arg(tables - 1)));
}

void TestRtfLimits::ordinaryTableStaysWhole()
{
    QByteArray rtf("{\\rtf1\\ansi\n");
    for (int r = 0; r < 40; ++r)
        rtf += row(12, 800, 800, "R" + QByteArray::number(r) + "C");
    rtf += "}";
    QTextDocument document;
    RtfReader::read(rtf, &document);
    const Cells cells = cellsOf(document);
    QCOMPARE(cells.tables, 1);
    QCOMPARE(cells.total, qint64(40 * 12));
    QVERIFY(!document.toPlainText().contains(RtfDocumentBuilder::shortenedNote()));
}

void TestRtfLimits::workIsBudgeted_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("cut");

    const QByteArray head("{\\rtf1\\ansi ");
    QTest::newRow("size 1 and 350 KB of text")
        << head + "\\fs1 " + repeated("Ackerbau ", 350000 / 9) + "}" << false;
    QTest::newRow("3500 line breaks at the largest size")
        << head + "\\fs3276 " + repeated("x\\line ", 3500) + "}" << true;
    QTest::newRow("a million hex escapes") << head + repeated("\\'e4", 1000000) + "}" << true;
    QTest::newRow("a million nested groups with text")
        << head + repeated("{a", 1000000) + repeated("}", 1000000) + "}" << false;
    QTest::newRow("400000 line breaks") << head + repeated("\\line", 400000) + "}" << true;
    QTest::newRow("400000 paragraphs") << head + repeated("\\par", 400000) + "}" << true;
    QTest::newRow("400000 pages") << head + repeated("\\page", 400000) + "}" << true;
    QTest::newRow("400000 sections") << head + repeated("\\sect", 400000) + "}" << true;
}

// Each document is shown up to a budget: the lines Qt lays out, the
// characters of a line and the height stay bounded, and a cut document
// ends in the note.
void TestRtfLimits::workIsBudgeted()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, cut);

    QTextDocument document;
    const RtfReader::Result result = RtfReader::read(rtf, &document);
    QCOMPARE(result.cut, cut);
    QCOMPARE(document.lastBlock().text() == RtfReader::cutNote(), cut);
    QVERIFY(document.blockCount() <= RtfReader::kMaxBreaks + 2);

    document.setTextWidth(640);
    const QSizeF size = document.documentLayout()->documentSize();
    QVERIFY2(size.height() < 2 * RtfReader::kMaxLayoutHeight, qPrintable(QString::number(size.height())));
    const Lines lines = linesOf(document);
    QVERIFY2(lines.count <= RtfReader::kMaxBreaks + document.characterCount() / 8,
             qPrintable(QString::number(lines.count)));
    // No line is wider than a window can show at the smallest size drawn.
    QVERIFY2(lines.longest <= 640, qPrintable(QString::number(lines.longest)));

    // Sizes below the floor are drawn at the floor.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(QTextFormat::FontPointSize))
                QVERIFY(format.fontPointSize() >= RtfReader::kMinHalfPoints / 2.0);
        }
    }
}

// A long document of the kind the tables are, in every size they use, is
// shown whole.
void TestRtfLimits::ordinaryDocumentIsNotCut()
{
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n");
    for (int i = 0; i < 3000; ++i)
        rtf += "\\pard\\fs" + QByteArray::number(16 + 4 * (i % 4)) + " Zeile " + QByteArray::number(i)
               + " mit Text \\'e4\\'f6\\'fc\\line zweite Zeile\\par\n";
    rtf += "}";
    QTextDocument document;
    const RtfReader::Result result = RtfReader::read(rtf, &document);
    QVERIFY(!result.cut);
    const QString text = document.toPlainText();
    QVERIFY(!text.contains(RtfReader::cutNote()));
    QVERIFY(text.contains(QStringLiteral("Zeile 2999 mit Text äöü")));
}

void TestRtfLimits::longParagraphGoesOnInNewOnes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const int limit = RtfReader::kMaxParagraphChars;
    const QString words = QStringLiteral("Feld ").repeated(12000);
    QTest::newRow("words") << QByteArray("Feld ").repeated(12000) << words;
    QTest::newRow("runs of changing style")
        << QByteArray("{\\b Feld }{\\i Feld }").repeated(6000) << words;
    // A character outside the basic plane (two UTF-16 halves) stays whole
    // where the paragraph goes on.
    QTest::newRow("pair of halves at the edge")
        << QByteArray("abc ").repeated(limit / 4 - 1) + "abc\\u-10187?\\u-9216?" + QByteArray("y").repeated(10)
        << QStringLiteral("abc ").repeated(limit / 4 - 1) + QStringLiteral("abc") + QString::fromUcs4(U"\U0001D400")
               + QString(10, u'y');
    QTest::newRow("just at the budget") << QByteArray("a b ").repeated(limit / 4) << QStringLiteral("a b ").repeated(limit / 4);
}

// A paragraph far longer than any table has goes on in new paragraphs of at
// most kMaxParagraphChars characters, with all its text.
void TestRtfLimits::longParagraphGoesOnInNewOnes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QTextDocument document;
    const RtfReader::Result result = RtfReader::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fi300\\sb120 " + body + "\\par}", &document);
    QVERIFY(!result.cut);
    QString joined;
    int blocks = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.length() - 1 <= RtfReader::kMaxParagraphChars);
        QVERIFY(!block.text().isEmpty() && !block.text().front().isLowSurrogate());
        if (blocks > 0) {
            QCOMPARE(block.blockFormat().textIndent(), 0.0);
            QCOMPARE(block.blockFormat().topMargin(), 0.0);
        }
        joined += block.text();
        ++blocks;
    }
    joined.remove(QChar(0x200B));
    QCOMPARE(joined, text);
    QCOMPARE(blocks, int((text.size() + RtfReader::kMaxParagraphChars - 1) / RtfReader::kMaxParagraphChars));
    QVERIFY(document.begin().blockFormat().textIndent() > 0.0);
}

QTEST_MAIN(TestRtfLimits)
#include "test_rtf_limits.moc"
