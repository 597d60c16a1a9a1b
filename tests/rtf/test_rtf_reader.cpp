/*
 * Feeds small RTF texts to RtfReader::read and checks the QTextDocument it fills. For structure
 * the document is flattened by describe() into one line of text, while formats are read from the
 * block, cell or character concerned. Most tests are pairs, with a _data function supplying the
 * rows and the function of the same name running once per row. They share no state: each run reads
 * into a new document. doc() wraps a body in a common header, and inputs that need another header
 * or a broken end are written out in full.
 */
#include "RtfReader.h"
#include "TestSupport.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// Joins the cell's paragraphs with "↵", so that a cell with two paragraphs differs from one with a
// space or a line break in it.
QString cellText(const QTextTableCell &cell)
{
    QStringList paragraphs;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        // The iterator stands either on a block or on a child frame; for a frame the block is
        // invalid and is passed over.
        if (it.currentBlock().isValid())
            paragraphs << it.currentBlock().text();
    }
    return paragraphs.join(QStringLiteral("↵"));
}

// The document's structure as text: body paragraphs joined by "¶", a table
// as "[row/row]" with cells joined by "|", cell paragraphs by "↵" and a cell
// spanning more than one grid cell marked "{rows,columns}".
QString describe(const QTextDocument &document)
{
    QStringList parts;
    QTextFrame *root = document.rootFrame();
    // Walks blocks and frames in document order, so a table appears between the paragraphs around
    // it.
    for (QTextFrame::iterator it = root->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            QStringList rows;
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // For a covered position cellAt returns the spanning cell, which reports its
                    // own top left corner. In "[Kopf{1,2}|Wert/...]" position (0, 1) yields a cell
                    // of column 0 and is skipped, so the cell is written once.
                    if (cell.row() != r || cell.column() != c)
                        continue; // covered by a spanning cell
                    QString text = cellText(cell);
                    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                        text += QStringLiteral("{%1,%2}").arg(cell.rowSpan()).arg(cell.columnSpan());
                    cells << text;
                }
                rows << cells.join(QLatin1Char('|'));
            }
            parts << QLatin1Char('[') + rows.join(QLatin1Char('/')) + QLatin1Char(']');
        } else if (it.currentBlock().isValid()) {
            parts << it.currentBlock().text();
        }
    }
    // A document cannot begin with a table; the empty block before it is no
    // paragraph of the input.
    if (parts.size() > 1 && parts.first().isEmpty() && parts.at(1).startsWith(QLatin1Char('['))
        && document.firstBlock().blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight)
        parts.removeFirst();
    // The block a document always keeps after a table is no paragraph of the input.
    if (!parts.isEmpty() && parts.last().isEmpty() && parts.size() > 1
        && parts.at(parts.size() - 2).startsWith(QLatin1Char('[')))
        parts.removeLast();
    return parts.join(QStringLiteral("¶"));
}

// Reads into a document that lives only for this call and returns its description. The reader's
// result is handed out only if the caller passes a place for it.
QString readText(const QByteArray &rtf, RtfReader::Result *result = nullptr)
{
    QTextDocument document;
    const RtfReader::Result r = RtfReader::read(rtf, &document);
    if (result)
        *result = r;
    return describe(document);
}

// The character format at the first occurrence of `needle`.
QTextCharFormat formatAt(const QTextDocument &document, const QString &needle)
{
    const QTextCursor found = document.find(needle);
    // Text that is not found gives an empty format, which looks like text without properties. A
    // test that expects a property to be unset has to check first that the text is there.
    if (found.isNull())
        return QTextCharFormat();
    QTextCursor cursor(found);
    // A cursor reports the format of the character before it. At the start of the match that would
    // be the preceding text, so it moves one character in.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// Looks only at frames directly below the root and returns null when none of them is a table, so
// callers verify the pointer before using it.
QTextTable *firstTable(const QTextDocument &document)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    }
    return nullptr;
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    // The size is known in advance, so the large inputs are built in a single allocation.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Leaves the outer group open for doc() to close. Font 0 is the default and font 2 has charset
// 204. The lone semicolon opening the colour table makes entry 0 the automatic colour, so \cf1 is
// red and \cb2 is blue.
const QByteArray kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                         "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fcharset204 Cyr;}}"
                         "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// Adds exactly one closing brace, so the body must be balanced in itself.
QByteArray doc(const QByteArray &body)
{
    return kHead + body + "}";
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    // --- text and structure ------------------------------------------------
    void structure_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain paragraphs") << doc("Erste Zeile\\par Zweite Zeile\\par") << "Erste Zeile¶Zweite Zeile";
        QTest::newRow("last paragraph without par") << doc("Eins\\par Zwei") << "Eins¶Zwei";
        // Only \par ends a paragraph; the CR LF between the two words is dropped and does not even
        // leave a space.
        QTest::newRow("line ends in the source are no text") << doc("Ein\r\nWort\\par") << "EinWort";
        QTest::newRow("groups keep their text") << doc("A{\\b B{\\i C}D}E\\par") << "ABCDE";
        QTest::newRow("escaped braces and backslash") << doc("\\{x\\} \\\\ y\\par") << "{x} \\ y";
        // The bytes 80, 84 and 93 tell code page 1252 from Latin-1, where they are control
        // characters.
        QTest::newRow("hex in code page 1252") << doc("Gr\\'f6\\'dfe \\'80 \\'84z\\'93\\par") << "Größe € „z“";
        // The literal is split because a hex escape in C++ takes in all hex digits that follow:
        // written in one piece, the "c" of "che" would become part of the escape.
        QTest::newRow("raw 8-bit bytes in code page 1252") << doc("Fl\xe4" "che\\par") << "Fläche";
        QTest::newRow("ansicpg 1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8\\par}") << "Šč";
        QTest::newRow("ansicpg 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0\\par}") << "Да";
        QTest::newRow("unsupported code page keeps 1252") << QByteArray("{\\rtf1\\ansicpg77777 \\'e4\\par}") << "ä";
        // The same byte c4 is read twice: as Cyrillic inside the group with font 2, and as "Ä"
        // after the group, when the default font applies again.
        QTest::newRow("font charset selects its code page") << doc("{\\f2 \\'c4\\'e0} \\'c4\\par") << "Да Ä";
        QTest::newRow("unicode with default skip of one") << doc("\\u8364?\\u252?ber\\par") << "€über";
        // RTF writes the value as a signed 16-bit number: -4064 + 65536 = 61472, which is 0xF020.
        QTest::newRow("negative unicode value") << doc("\\u-4064?\\par") << QString(QChar(0xF020));
        // The two hex escapes spell "la" for readers without Unicode and count as one fallback
        // character each, so skipping stops before "mbda".
        QTest::newRow("uc2 skips two fallback bytes") << doc("{\\uc2\\u955\\'6c\\'61mbda}\\par") << "λmbda";
        QTest::newRow("uc0 skips nothing") << doc("{\\uc0\\u955 x}\\par") << "λx";
        QTest::newRow("fallback control word counts as one") << doc("\\u955\\'3f!\\par") << "λ!";
        // The count of three ends with its group. Outside, one character is skipped again; had the
        // three leaked out, the "b" would be lost as well.
        QTest::newRow("uc scoped to its group") << doc("{\\uc3 a}\\u955?b\\par") << "aλb";
        // Four characters are to be skipped, but the group ends first. The rest of the count is
        // dropped instead of eating the "x".
        QTest::newRow("brace ends skipping") << doc("{\\uc4\\u955}x\\par") << "λx";
        // -10179 and -8704 are 0xD83D and 0xDE00, the halves of U+1F600. The "?" between them is
        // fallback text and must not keep them apart.
        QTest::newRow("surrogate pair") << doc("\\u-10179?\\u-8704?\\par") << QString::fromUtf8("😀");
        // A first half without its second is no character, so U+FFFD stands in for it and the text
        // goes on.
        QTest::newRow("lone surrogate replaced") << doc("a\\u-10179?b\\par") << QStringLiteral("a\uFFFDb");
        QTest::newRow("tab") << doc("a\\tab b\tc\\par") << "a\tb\tc";
        // A line break stays inside its paragraph as U+2028, unlike \par and \page, which begin a
        // new block.
        QTest::newRow("line break") << doc("a\\line b\\par") << QStringLiteral("a\u2028b");
        QTest::newRow("page break starts a paragraph") << doc("a\\page b\\par") << "a¶b";
        QTest::newRow("special characters")
            << doc("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_\\par")
            << QStringLiteral("—–•‘’“”\u00A0\u2011");
        QTest::newRow("optional hyphen") << doc("Ab\\-satz\\par") << QStringLiteral("Ab\u00ADsatz");
        QTest::newRow("unknown words skipped") << doc("\\foo A\\bar12 B\\zzzzz-3 C\\par") << "ABC";
        // The mark \* lets a reader skip a destination it does not know. The nested group goes
        // with it, and reading resumes only at the brace that matches the outer one.
        QTest::newRow("ignorable destination skipped") << doc("A{\\*\\unknowndest secret {nested} text}B\\par") << "AB";
        QTest::newRow("known destinations skipped")
            << doc("{\\info{\\title Titel}{\\author Wer}}{\\stylesheet{\\s1 Heading;}}"
                   "{\\header Kopf}{\\footer Fuss}{\\pict\\wmetafile8 0102ff}Text\\par")
            << "Text";
        QTest::newRow("field shows its result")
            << doc("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Verweis}}\\par") << "Verweis";
        QTest::newRow("hidden text") << doc("sicht{\\v unsichtbar}bar\\par") << "sichtbar";
        // The four bytes counted are "{", "}" and two backslashes. Read as RTF, they would upset
        // the nesting and the text behind them.
        QTest::newRow("binary data skipped") << doc("A{\\*\\blipuid \\bin4 {}\\\\}B\\bin3 xyzC\\par") << "ABC";
        QTest::newRow("backslash line end is a paragraph") << doc("a\\\nb\\par") << "a¶b";
        // Without the RTF header the bytes are taken as plain text: a line feed starts a paragraph
        // and the byte e4 is still "ä".
        QTest::newRow("not rtf is plain text") << QByteArray("Nur Text\nmit \xe4") << "Nur Text¶mit ä";
        QTest::newRow("empty input") << QByteArray() << "";

        // tables
        QTest::newRow("simple table")
            << doc("\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row"
                   "\\trowd\\cellx1000\\cellx2000\\intbl C\\cell D\\cell\\row\\pard Danach\\par")
            << "[A|B/C|D]¶Danach";
        // The \par after the table leaves an empty last block, which describe() drops.
        QTest::newRow("table after text")
            << doc("Vorher\\par\\trowd\\cellx1000\\pard\\intbl X\\cell\\row\\pard\\par")
            << "Vorher¶[X]";
        // Here the boundaries come only after the cells' text, so a row cannot be laid out before
        // its \row has been read.
        QTest::newRow("row definition repeated before row")
            << doc("\\pard\\intbl A\\cell B\\cell{\\trowd\\cellx900\\cellx1800\\row}\\pard Ende\\par")
            << "[A|B]¶Ende";
        QTest::newRow("cell with two paragraphs")
            << doc("\\trowd\\cellx1000\\cellx2000\\intbl a\\par b\\cell c\\cell\\row") << "[a↵b|c]";
        // Two bars mean three cells. A \cell without text still takes up its place, or the "x"
        // would move to the first column.
        QTest::newRow("empty cells") << doc("\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl\\cell\\cell x\\cell\\row")
                                     << "[||x]";
        // The boundaries of both rows together, 1000, 2000 and 4000, give three columns. "Kopf"
        // reaches up to 2000 and therefore spans the first two.
        QTest::newRow("rows with different boundaries share a grid")
            << doc("\\trowd\\cellx2000\\cellx4000\\intbl Kopf\\cell Wert\\cell\\row"
                   "\\trowd\\cellx1000\\cellx2000\\cellx4000\\intbl a\\cell b\\cell c\\cell\\row")
            << "[Kopf{1,2}|Wert/a|b|c]";
        // The continued cell has no text of its own but still has its \cell. That one has to be
        // used up, or "C" would be put into the wrong column.
        QTest::newRow("horizontal merge")
            << doc("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl AB\\cell\\cell C\\cell\\row"
                   "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl 1\\cell 2\\cell 3\\cell\\row")
            << "[AB{1,2}|C/1|2|3]";
        // In the second row the merged position is covered from above, so only "b" is listed
        // there.
        QTest::newRow("vertical merge")
            << doc("\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl V\\cell a\\cell\\row"
                   "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row")
            << "[V{2,1}|a/b]";
        // One boundary for three cells: those without a definition get columns of their own, so no
        // text is lost.
        QTest::newRow("more cells than definitions")
            << doc("\\trowd\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row") << "[a|b|c]";
        QTest::newRow("cells without any definition")
            << doc("\\intbl a\\cell b\\cell\\row") << "[a|b]";
        // Text left over when \row comes is treated as if a \cell had followed it.
        QTest::newRow("text after last cell keeps a cell")
            << doc("\\trowd\\cellx1000\\intbl a\\cell rest\\row") << "[a|rest]";
        QTest::newRow("two tables apart") << doc("\\trowd\\cellx1000\\intbl a\\cell\\row\\pard Mitte\\par"
                                                  "\\trowd\\cellx1000\\intbl b\\cell\\row\\pard\\par")
                                          << "[a]¶Mitte¶[b]";
        // A table inside a cell becomes text: each \nestcell turns into a tab and \nestrow into a
        // line break. The "x" meant for readers without nested tables is left out.
        QTest::newRow("nested cells flattened")
            << doc("\\trowd\\cellx3000\\intbl a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1\\nestrow}"
                   "{\\nonesttables x}\\cell\\row")
            << QStringLiteral("[a\tb\t\u2028]");
    }
    void structure()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        QCOMPARE(readText(rtf), expected);
    }

    // --- character formats --------------------------------------------------
    void characterFormat_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<int>("property");
        QTest::addColumn<QVariant>("expected");

        // One format per word. The search takes the first match and ignores case, so a new word
        // must not already occur inside an earlier one.
        const QByteArray body = "n {\\b fett} {\\i kursiv} {\\ul unter} {\\uld punkte} {\\ul\\ul0 nicht} "
                                "{\\b\\b0 normal} {\\strike durch} {\\fs18 klein} {\\fs48 gross} "
                                "{\\cf1 rot} {\\cb2 blaugrund} {\\highlight1 markiert} {\\super hoch} "
                                "{\\sub tief} {\\f1 serif} {\\b\\i\\plain schlicht} standard\\par";
        const QByteArray rtf = doc(body);
        QTest::newRow("bold") << rtf << "fett" << int(QTextFormat::FontWeight) << QVariant(int(QFont::Bold));
        // An invalid QVariant as the expected value means that the property is not set.
        QTest::newRow("bold off") << rtf << "normal" << int(QTextFormat::FontWeight) << QVariant();
        QTest::newRow("italic") << rtf << "kursiv" << int(QTextFormat::FontItalic) << QVariant(true);
        QTest::newRow("underline") << rtf << "unter" << int(QTextFormat::TextUnderlineStyle)
                                   << QVariant(int(QTextCharFormat::SingleUnderline));
        QTest::newRow("dotted underline") << rtf << "punkte" << int(QTextFormat::TextUnderlineStyle)
                                          << QVariant(int(QTextCharFormat::DotLine));
        QTest::newRow("underline off") << rtf << "nicht" << int(QTextFormat::TextUnderlineStyle) << QVariant();
        QTest::newRow("strike") << rtf << "durch" << int(QTextFormat::FontStrikeOut) << QVariant(true);
        // \fs counts half points, so 18 is 9 pt and 48 is 24 pt. Text without \fs has 24 half
        // points, the 12 pt expected further down.
        QTest::newRow("size 9pt") << rtf << "klein" << int(QTextFormat::FontPointSize) << QVariant(9.0);
        QTest::newRow("size 24pt") << rtf << "gross" << int(QTextFormat::FontPointSize) << QVariant(24.0);
        QTest::newRow("default size 12pt") << rtf << "standard" << int(QTextFormat::FontPointSize) << QVariant(12.0);
        QTest::newRow("colour") << rtf << "rot" << int(QTextFormat::ForegroundBrush) << QVariant(QColor(255, 0, 0));
        // Colour 0 sets no brush at all, which leaves the choice to the palette; an explicit black
        // would fail here.
        QTest::newRow("automatic colour") << rtf << "standard" << int(QTextFormat::ForegroundBrush) << QVariant();
        QTest::newRow("background") << rtf << "blaugrund" << int(QTextFormat::BackgroundBrush)
                                    << QVariant(QColor(0, 0, 255));
        QTest::newRow("highlight") << rtf << "markiert" << int(QTextFormat::BackgroundBrush)
                                   << QVariant(QColor(255, 0, 0));
        QTest::newRow("superscript") << rtf << "hoch" << int(QTextFormat::TextVerticalAlignment)
                                     << QVariant(int(QTextCharFormat::AlignSuperScript));
        QTest::newRow("subscript") << rtf << "tief" << int(QTextFormat::TextVerticalAlignment)
                                   << QVariant(int(QTextCharFormat::AlignSubScript));
        QTest::newRow("font from table") << rtf << "serif" << int(QTextFormat::FontFamilies)
                                         << QVariant(QStringList{QStringLiteral("Times New Roman")});
        QTest::newRow("default font") << rtf << "standard" << int(QTextFormat::FontFamilies)
                                      << QVariant(QStringList{QStringLiteral("Arial")});
        // \plain clears bold and italic although the group that set them is still open.
        QTest::newRow("plain resets") << rtf << "schlicht" << int(QTextFormat::FontWeight) << QVariant();
        QTest::newRow("group restores") << rtf << "standard" << int(QTextFormat::FontItalic) << QVariant();
        // Older style of font table, with the entries parted by semicolons alone instead of groups
        // of their own.
        QTest::newRow("font table without groups")
            << QByteArray("{\\rtf1{\\fonttbl\\f0\\fnil Alpha;\\f3\\fmodern Courier New;}\\f3 mono\\par}")
            << "mono" << int(QTextFormat::FontFamilies) << QVariant(QStringList{QStringLiteral("Courier New")});
        // The table has entries 0 to 2. An index beyond it leaves the colour unset, as with the
        // automatic one.
        QTest::newRow("colour index out of range")
            << doc("{\\cf99 x}\\par") << "x" << int(QTextFormat::ForegroundBrush) << QVariant();
    }
    void characterFormat()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, needle);
        QFETCH(int, property);
        QFETCH(QVariant, expected);

        QTextDocument document;
        RtfReader::read(rtf, &document);
        // Must come before formatAt, whose empty format for missing text would satisfy the rows
        // that expect an unset property.
        QVERIFY2(!document.find(needle).isNull(), qPrintable(describe(document)));
        const QTextCharFormat format = formatAt(document, needle);
        QVariant actual = format.property(property);
        // Colours are stored as brushes while the rows expect plain colours. An unset property is
        // no brush and stays invalid.
        if (actual.userType() == QMetaType::QBrush)
            actual = actual.value<QBrush>().color();
        // Weight set explicitly to normal and weight not set look the same, so both count as
        // unset.
        if (property == QTextFormat::FontWeight && actual.isValid() && actual.toInt() == QFont::Normal)
            actual = QVariant();
        QCOMPARE(actual, expected);
    }

    // --- paragraph formats --------------------------------------------------
    void paragraphFormat_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("property");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("centred") << doc("\\qc Mitte\\par") << int(QTextFormat::BlockAlignment)
                                 << QVariant(int(Qt::AlignHCenter));
        QTest::newRow("right") << doc("\\qr Rechts\\par") << int(QTextFormat::BlockAlignment)
                               << QVariant(int(Qt::AlignRight));
        QTest::newRow("justified") << doc("\\qj Block\\par") << int(QTextFormat::BlockAlignment)
                                   << QVariant(int(Qt::AlignJustify));
        QTest::newRow("pard resets alignment") << doc("\\qc\\pard Links\\par") << int(QTextFormat::BlockAlignment)
                                               << QVariant(int(Qt::AlignLeft));
        // Lengths come in twips, 1440 to the inch, and are shown at 96 pixels to the inch, so they
        // are divided by 15: 1440 gives 96.
        QTest::newRow("left indent 1 inch") << doc("\\li1440 x\\par") << int(QTextFormat::BlockLeftMargin)
                                            << QVariant(96.0);
        QTest::newRow("right indent") << doc("\\ri720 x\\par") << int(QTextFormat::BlockRightMargin) << QVariant(48.0);
        // A negative first line reaches back into the left indent: -360 / 15 = -24 pixels, against
        // an indent of 48.
        QTest::newRow("hanging first line") << doc("\\fi-360\\li720 x\\par") << int(QTextFormat::TextIndent)
                                            << QVariant(-24.0);
        QTest::newRow("space before") << doc("\\sb240 x\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
        QTest::newRow("space after") << doc("\\sa120 x\\par") << int(QTextFormat::BlockBottomMargin) << QVariant(8.0);
        // The number does not fit into 32 bits. It has to end at the upper limit of 31680 twips,
        // or 2112 pixels, and must not wrap round to a negative margin.
        QTest::newRow("huge indent capped") << doc("\\li99999999999 x\\par") << int(QTextFormat::BlockLeftMargin)
                                            << QVariant(31680 / 15.0);
        // The alignment is set after the text but before \par. A paragraph takes the format in
        // force at its end, so it applies to the whole of it.
        QTest::newRow("format at paragraph end counts") << doc("x\\qr\\par") << int(QTextFormat::BlockAlignment)
                                                        << QVariant(int(Qt::AlignRight));
    }
    void paragraphFormat()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, property);
        QFETCH(QVariant, expected);

        QTextDocument document;
        RtfReader::read(rtf, &document);
        const QTextBlockFormat format = document.firstBlock().blockFormat();
        QVariant actual = format.property(property);
        // Rounds to two decimals, so that the division by 15 does not fail a row over the last
        // binary digits.
        if (actual.userType() == QMetaType::Double)
            actual = QVariant(qRound(actual.toDouble() * 100) / 100.0);
        QCOMPARE(actual, expected);
    }

    void tabStops()
    {
        QTextDocument document;
        // \tqr and \tqc each apply only to the next \tx, and the first stop has neither and is a
        // left one. \deftab comes after the text on purpose: it holds for the whole document, 360
        // / 15 = 24 pixels.
        RtfReader::read(doc("\\tx1440\\tqr\\tx4320\\tqc\\tx5760 a\\tab b\\par\\deftab360"), &document);
        const QList<QTextOption::Tab> tabs = document.firstBlock().blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 3);
        QCOMPARE(tabs.at(0).position, 96.0);
        QCOMPARE(tabs.at(0).type, QTextOption::LeftTab);
        QCOMPARE(tabs.at(1).position, 288.0);
        QCOMPARE(tabs.at(1).type, QTextOption::RightTab);
        QCOMPARE(tabs.at(2).type, QTextOption::CenterTab);
        QCOMPARE(document.defaultTextOption().tabStopDistance(), 24.0);
    }

    void pageBreakBeforeNextParagraph()
    {
        QTextDocument document;
        RtfReader::read(doc("Seite 1\\page Seite 2\\par"), &document);
        // The page break ends the first paragraph by itself and leaves no empty one between the
        // pages.
        QCOMPARE(document.blockCount(), 2);
        QCOMPARE(document.firstBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
        QCOMPARE(document.lastBlock().text(), QStringLiteral("Seite 2"));
        // The break is kept as a property of the paragraph that follows it, not of the one before.
        QCOMPARE(document.lastBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    }

    // --- tables ---------------------------------------------------------------
    void tableIsARealTableWithWidthsAndCellFormats()
    {
        QTextDocument document;
        // Borders, shading and alignment are gathered until \cellx closes the definition of a
        // cell, so what stands before \cellx1500 belongs to the first column only.
        RtfReader::read(doc("\\trowd\\trgaph108\\trleft0"
                            "\\clcbpat2\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clvertalc\\cellx1500"
                            "\\clbrdrb\\brdrdb\\cellx4500"
                            "\\pard\\intbl\\qr{\\b Kopf}\\cell 12,5\\cell\\row\\pard\\par"),
                        &document);
        QTextTable *table = firstTable(document);
        QVERIFY(table);
        QCOMPARE(table->rows(), 1);
        QCOMPARE(table->columns(), 2);
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        // \cellx gives the right boundary of a cell, not its width: 1500 / 15 = 100 pixels for the
        // first, (4500 - 1500) / 15 = 200 for the second.
        QCOMPARE(widths.at(0).rawValue(), 100.0);
        QCOMPARE(widths.at(1).rawValue(), 200.0);
        QCOMPARE(table->format().cellPadding(), 108 / 15.0);

        const QTextTableCell head = table->cellAt(0, 0);
        QCOMPARE(cellText(head), QStringLiteral("Kopf"));
        const QTextTableCellFormat headFormat = head.format().toTableCellFormat();
        QCOMPARE(headFormat.background().color(), QColor(0, 0, 255));
        // \brdrw30 is in twips too and gives 2 pixels.
        QCOMPARE(headFormat.topBorder(), 2.0);
        QCOMPARE(headFormat.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        QCOMPARE(headFormat.topBorderBrush().color(), QColor(255, 0, 0));
        QCOMPARE(headFormat.verticalAlignment(), QTextCharFormat::AlignMiddle);
        QCOMPARE(head.begin().currentBlock().blockFormat().alignment(), Qt::Alignment(Qt::AlignRight));
        QCOMPARE(formatAt(document, QStringLiteral("Kopf")).fontWeight(), int(QFont::Bold));

        const QTextTableCellFormat valueFormat = table->cellAt(0, 1).format().toTableCellFormat();
        QCOMPARE(valueFormat.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
        // The top border belongs to the first cell and must not carry over to the second.
        QVERIFY(!valueFormat.hasProperty(QTextFormat::TableCellTopBorder));
    }

    void tableRowBordersApplyToEveryCell()
    {
        QTextDocument document;
        // \trbrdrh and \trbrdrv describe the lines between cells, \trbrdrt the upper outer edge.
        // The second row has no \trowd, so it goes by the definition of the first.
        RtfReader::read(doc("\\trowd\\trbrdrt\\brdrs\\trbrdrh\\brdrs\\trbrdrv\\brdrdot\\cellx1000\\cellx2000"
                            "\\intbl a\\cell b\\cell\\row\\intbl c\\cell d\\cell\\row"),
                        &document);
        QTextTable *table = firstTable(document);
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        const QTextTableCellFormat a = table->cellAt(0, 0).format().toTableCellFormat();
        QCOMPARE(a.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        // The lower edge of a cell in the first row lies inside the table, so it takes the line
        // between rows and not an outer border.
        QCOMPARE(a.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        QCOMPARE(a.rightBorderStyle(), QTextFrameFormat::BorderStyle_Dotted);
        const QTextTableCellFormat d = table->cellAt(1, 1).format().toTableCellFormat();
        QCOMPARE(d.leftBorderStyle(), QTextFrameFormat::BorderStyle_Dotted);
        QVERIFY(!d.hasProperty(QTextFormat::TableCellBottomBorder)); // no outer bottom border declared
    }

    void fullGridBecomesTheTableBorder()
    {
        QTextDocument document;
        const QByteArray side = "\\brdrs\\brdrw15\\brdrcf1";
        // The same line on all four sides. Only because the cells agree in it can the border move
        // from the cells to the table.
        const QByteArray cell = "\\clbrdrt" + side + "\\clbrdrl" + side + "\\clbrdrb" + side + "\\clbrdrr" + side;
        // The shading stands between the first and the second \cellx, so it colours the second
        // column alone, in both rows.
        RtfReader::read(doc("\\trowd" + cell + "\\cellx1000" + cell + "\\clcbpat2\\cellx2000"
                            "\\intbl a\\cell b\\cell\\row\\intbl c\\cell\\cell\\row"),
                        &document);
        QTextTable *table = firstTable(document);
        QVERIFY(table);
        QCOMPARE(table->format().border(), 1.0);
        QCOMPARE(table->format().borderStyle(), QTextFrameFormat::BorderStyle_Solid);
        QCOMPARE(table->format().borderBrush().color(), QColor(255, 0, 0));
        // Neighbouring cells share one line. Without collapsing, each would draw its own and the
        // inner lines would be doubled.
        QVERIFY(table->format().borderCollapse());
        const QTextTableCellFormat shaded = table->cellAt(0, 1).format().toTableCellFormat();
        // The border is now the table's, so the cell keeps its shading but no border of its own.
        QVERIFY(!shaded.hasProperty(QTextFormat::TableCellTopBorder));
        QCOMPARE(shaded.background().color(), QColor(0, 0, 255));
        // An empty cell keeps the size of the text its paragraph mark was given.
        QCOMPARE(table->cellAt(1, 1).format().fontPointSize(), 12.0);
    }

    // --- broken and hostile input ---------------------------------------------
    void brokenInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        // Only has to occur somewhere in the description. An empty string is contained in any
        // text, so such a row checks the flags alone.
        QTest::addColumn<QString>("shown");    // text that must be visible
        QTest::addColumn<bool>("balanced");

        QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 Anfang{\\b fett") << "Anfangfett" << false;
        // The first of the three braces already closes the document, yet the text behind it is
        // still shown.
        QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}} b}") << "a b" << false;
        QTest::newRow("cut inside a control word") << QByteArray("{\\rtf1 Text\\pa") << "Text" << false;
        QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 Text\\") << "Text" << false;
        QTest::newRow("cut inside hex") << QByteArray("{\\rtf1 Text\\'e") << "Text" << false;
        // "zz" is no hex number and stays as text. In "4g" the lone digit is lost, and reading
        // goes on with the "g".
        QTest::newRow("bad hex digits") << QByteArray("{\\rtf1 a\\'zzb\\'4g}") << "azzbg" << true;
        QTest::newRow("cut inside the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << "" << false;
        // The input ends in the middle of the second cell. The row begun is still laid out, with
        // the unfinished text as its last cell.
        QTest::newRow("cut inside a table row")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl eins\\cell zw") << "[eins|zw]" << false;
        QTest::newRow("cut inside a skipped destination") << QByteArray("{\\rtf1 vor{\\*\\x nicht") << "vor" << false;
        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs99999999999999999999 a\\u99999999999?\\uc-5 b\\li-99999999999 "
                          "\\cellx99999999999\\sb-5 c\\f-7 d\\cf2147483648 e\\par}")
            << QStringLiteral("a\uFFFD") << true;
        QTest::newRow("thousands of digits")
            << QByteArray("{\\rtf1\\fs") + QByteArray(5000, '9') + QByteArray(" x\\par}") << "x" << true;
        QTest::newRow("overlong control word")
            << QByteArray("{\\rtf1\\") + QByteArray(5000, 'q') + QByteArray(" y\\par}") << "y" << true;
        // A reader that called itself for each group could exhaust the stack here. Balanced stays
        // true, so braces beyond the nesting limit are still counted.
        QTest::newRow("nesting 100000 deep")
            << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "tief" + QByteArray(100000, '}') + " oben}"
            << "tief oben" << true;
        QTest::newRow("nesting never closed")
            << QByteArray("{\\rtf1 ") + repeated("{\\b x", 50000) << "xxxx" << false;
        // The length reaches past the end of the input, so the rest is taken as data, closing
        // brace included, and the document counts as unbalanced.
        QTest::newRow("bin longer than the data") << QByteArray("{\\rtf1 sichtbar\\bin999999999 abc}") << "sichtbar" << false;
        // A negative length skips nothing; in particular it does not step back in the input.
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab" << true;
        // The length 6 has to be given, as the data begins with a zero byte and would otherwise
        // end there. The control characters are dropped, while 7f and ff come through.
        QTest::newRow("binary garbage")
            << QByteArray("{\\rtf1 vorn ") + QByteArray("\x00\x01\x02\xff\x7f\x1b", 6) + QByteArray(" hinten}")
            << QStringLiteral("vorn ÿ\u007F hinten") << true;
        // All 3000 boundaries are equal, so the cells have no width to tell them apart and must
        // still follow one another in order.
        QTest::newRow("thousands of cells in a row")
            << QByteArray("{\\rtf1\\trowd") + repeated("\\cellx100", 3000) + "\\intbl " + repeated("z\\cell ", 3000)
                   + "\\row}"
            << "z|z|z" << true;
        // Boundaries should grow from left to right. Where they do not, each cell still gets a
        // column of its own in the order of the text.
        QTest::newRow("decreasing cell boundaries")
            << QByteArray("{\\rtf1\\trowd\\cellx3000\\cellx1000\\cellx-500\\intbl a\\cell b\\cell c\\cell\\row}")
            << "[a|b|c]" << true;
        // The only cell claims to continue one to its left and one above, and neither exists. It
        // is then treated as an ordinary cell.
        QTest::newRow("merge flags without anything to merge")
            << QByteArray("{\\rtf1\\trowd\\clmrg\\clvmrg\\cellx1000\\intbl a\\cell\\row}") << "[a]" << true;
        QTest::newRow("rows and cells without tables")
            << QByteArray("{\\rtf1 \\row\\row\\cell x\\par}") << "[]¶x" << true;
        QTest::newRow("colour table without semicolons")
            << QByteArray("{\\rtf1{\\colortbl\\red300\\green-4\\blue9}{\\cf0 t}}") << "t" << true;
    }
    void brokenInput()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, shown);
        QFETCH(bool, balanced);

        QTextDocument document;
        const RtfReader::Result result = RtfReader::read(rtf, &document);
        // Damage further on does not turn the input into plain text: the header alone decides.
        QVERIFY(result.isRtf);
        QCOMPARE(result.balanced, balanced);
        const QString text = describe(document);
        // The message is cut to 300 characters, as some of these rows yield very long texts.
        QVERIFY2(text.contains(shown), qPrintable(text.left(300)));
    }

    void deepNestingIsCappedNotFollowed()
    {
        RtfReader::Result result;
        // Ten levels more than the reader follows. The groups beyond the limit are only counted,
        // so the closing braces match up again and "y" and "z" are read as usual.
        const QByteArray rtf = QByteArray("{\\rtf1 ") + QByteArray(RtfReader::kMaxNesting + 10, '{')
                               + "x" + QByteArray(RtfReader::kMaxNesting + 10, '}') + "{\\b y}z}";
        const QString text = readText(rtf, &result);
        QCOMPARE(text, QStringLiteral("xyz"));
        QVERIFY(result.nestingCapped);
        QVERIFY(result.balanced);
    }

    void formattingAfterCappedNestingIsRestored()
    {
        QTextDocument document;
        // The \i lies below the limit and the \b beyond it. Neither may reach "normal", although
        // groups beyond the limit are only capped and not followed one by one.
        const QByteArray rtf = QByteArray("{\\rtf1 {\\i ") + QByteArray(RtfReader::kMaxNesting + 5, '{')
                               + "\\b tief" + QByteArray(RtfReader::kMaxNesting + 5, '}') + "} normal}";
        RtfReader::read(rtf, &document);
        QVERIFY(formatAt(document, QStringLiteral("tief")).fontItalic());
        QVERIFY(!formatAt(document, QStringLiteral("normal")).fontItalic());
        QVERIFY(formatAt(document, QStringLiteral("normal")).fontWeight() != QFont::Bold);
    }

    void readingReplacesTheContent()
    {
        QTextDocument document;
        // Earlier content has to vanish completely; text merely added to it would show in the
        // comparison.
        document.setPlainText(QStringLiteral("alter Inhalt"));
        RtfReader::read(doc("neu\\par"), &document);
        QCOMPARE(document.toPlainText(), QStringLiteral("neu"));
    }

    // --- the data set's tables ------------------------------------------------
    void dataSetTables_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"gamsAusg", "gamsPerg", "gamsFerg", "gamsTerg"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dataSetTables()
    {
        QFETCH(QString, name);
        const QString path = builtProgramDir() + QStringLiteral("data/gams/") + name + QStringLiteral(".rtf");
        QFile file(path);
        // The tables are produced by the build, so a build without them skips these rows instead
        // of failing.
        if (!file.exists())
            QSKIP("the data set's tables have not been generated in this build");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        QTextDocument document;
        const RtfReader::Result result = RtfReader::read(bytes, &document);
        QVERIFY(result.isRtf);
        QVERIFY(result.balanced);
        // The real tables have to stay below the nesting limit; reaching it would mean that some
        // of their groups were not followed.
        QVERIFY(!result.nestingCapped);
        QTextTable *table = firstTable(document);
        QVERIFY2(table, qPrintable(describe(document).left(300)));
        // A table read as a single row or column would point to lost \row or \cell marks, even
        // with its text complete.
        QVERIFY(table->rows() >= 2);
        QVERIFY(table->columns() >= 2);
        // Every cell's text comes through as text, not as RTF syntax.
        const QString text = document.toPlainText();
        QVERIFY(!text.trimmed().isEmpty());
        // A backslash or an opening brace in the visible text would be a control word or group
        // that was shown instead of read.
        QVERIFY2(!text.contains(QLatin1Char('\\')) && !text.contains(QLatin1Char('{')),
                 qPrintable(text.left(300)));
    }
};

QTEST_MAIN(TestRtfReader)
#include "test_rtf_reader.moc"
