// The readers of a figure's legend and text files, on the bytes themselves:
// the format's quirks and broken, truncated and hostile input.
#include "FigureText.h"
#include "LegendFile.h"
#include "TextBudget.h"

#include <QTemporaryDir>
#include <QtTest>

// Feeds hand-made bytes and a few temporary files to the legend and text readers and compares what
// comes back with expected fields, or with the German error message. Most checks are table driven:
// a data function fills rows, and the test of the same name fetches one row per run. The parse
// functions take bytes and the read functions take a path; both return a result whose ok() and
// error tell success from refusal. No state is kept in the class, so the tests do not depend on
// their order. Where lengths are limited, the expected sizes come from the readers' own constants.
class TestFigureFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data before the slot of the same name and does not count it
    // as a test, so the two names must stay in step.
    void legend_data();
    void legend();
    void legend_rejects_data();
    void legend_rejects();
    void legend_decodesWindows1252();
    void legend_fromFile();
    void legend_hugeFileWithManyEntries();
    void legend_sizeLimit_data();
    void legend_sizeLimit();

    void text_data();
    void text();
    void text_lineEnds_data();
    void text_lineEnds();
    void text_missingAndUnreadableFile();
    void boxLines_data();
    void boxLines();

    void linesAreCutToTheBudget_data();
    void linesAreCutToTheBudget();
    void bodyIsCutToTheBudget_data();
    void bodyIsCutToTheBudget();
};

// shown: slots 1..k; colours: "r,g,b" per shown slot; labels per shown slot.
void TestFigureFiles::legend_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("labels");

    // The label is everything after the blue number up to the line end, separator included: one
    // blank gives " Acker", two give "  zwei Blanks".
    QTest::newRow("five entries in order")
        << QByteArray("1 255 0 0 Acker\r\n2 0 255 0 Gr\xFC" "nland\r\n3 0 0 255 Wasser\r\n"
                      "4 10 20 30 Wald\r\n5 1 2 3  zwei Blanks\r\n")
        << 5 << QStringList{"255,0,0", "0,255,0", "0,0,255", "10,20,30", "1,2,3"}
        << QStringList{" Acker", " Grünland", " Wasser", " Wald", "  zwei Blanks"};
    QTest::newRow("only slot 3")
        << QByteArray("3 200 100 50 Mitte\r\n") << 3
        << QStringList{"0,0,0", "0,0,0", "200,100,50"} << QStringList{"", "", " Mitte"};
    // An entry for slot 12 ends the reading. The last line would otherwise be refused, since it
    // does not start with a number, and slot 1 would be white instead of the untouched 0,0,0.
    QTest::newRow("slot 12 first, rest unread")
        << QByteArray("12 9 9 9 Letzte\r\n1 255 255 255 nie gelesen\r\nMüll\r\n") << 12
        << (QStringList() << QStringList(11, "0,0,0") << "9,9,9")
        << (QStringList() << QStringList(11, QString()) << " Letzte");
    QTest::newRow("zero bytes") << QByteArray() << 0 << QStringList() << QStringList();
    // Colours keep their low eight bits instead of being refused: 256 leaves 0, 257 leaves 1 and
    // -1 leaves 255.
    QTest::newRow("colour 256 is 0, 257 is 1, -1 is 255")
        << QByteArray("1 256 257 -1 x\r\n") << 1 << QStringList{"0,1,255"} << QStringList{" x"};
    // The count shown is the index of the last entry read, not the highest one seen. Slots come in
    // the order 4, 2, 4, 2, so two are shown although slot 4 was filled.
    QTest::newRow("later entry overwrites, k from the last line")
        << QByteArray("4 1 1 1 erst\r\n2 5 5 5 zwei\r\n4 7 7 7 dann\r\n2 6 6 6 neu\r\n") << 2
        << QStringList{"0,0,0", "6,6,6"} << QStringList{"", " neu"};
    // Blank lines are skipped while looking for the next index, also between entries. The same
    // blanks after the last entry are an error, as the rejecting rows show. The last entry needs
    // no line end.
    QTest::newRow("blank lines before an entry are skipped")
        << QByteArray("\r\n\r\n   \r\n1 1 2 3 a\r\n\r\n2 4 5 6 b") << 2
        << QStringList{"1,2,3", "4,5,6"} << QStringList{" a", " b"};
    QTest::newRow("unix line ends and tabs")
        << QByteArray("1\t10 20 30\tTab\n2 1 1 1 b\n") << 2
        << QStringList{"10,20,30", "1,1,1"} << QStringList{"\tTab", " b"};
    QTest::newRow("label empty when the line ends after blue")
        << QByteArray("1 1 1 1\r\n") << 1 << QStringList{"1,1,1"} << QStringList{""};
}

void TestFigureFiles::legend()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shown);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, labels);

    const LegendFile legend = LegendFile::parse(bytes, QStringLiteral("abb1.leg"));
    QVERIFY2(legend.ok(), qPrintable(legend.error));
    QCOMPARE(legend.shownCount, shown);
    // Slot numbers in the file start at 1, the array at 0. Slots passed over by the file are
    // compared too and must be black with an empty label.
    for (int i = 0; i < shown; ++i) {
        const LegendFile::Slot &slot = legend.entries[size_t(i)];
        QCOMPARE(QStringLiteral("%1,%2,%3").arg(slot.red).arg(slot.green).arg(slot.blue), colours.at(i));
        // A null QString equals an empty one here, so the rows may use either for a slot without a
        // label.
        QCOMPARE(slot.label, labels.at(i));
    }
}

void TestFigureFiles::legend_rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("keptShown"); // entries taken before the fault

    QTest::newRow("lone line break") << QByteArray("\r\n") << 2 << "Eintragsnummer 0" << 0;
    QTest::newRow("blank line after the last entry")
        << QByteArray("1 1 1 1 a\r\n2 2 2 2 b\r\n\r\n") << 4 << "Eintragsnummer 0" << 2;
    QTest::newRow("blanks after the last entry")
        << QByteArray("1 1 1 1 a\r\n   ") << 2 << "Eintragsnummer 0" << 1;
    QTest::newRow("index 13") << QByteArray("1 1 1 1 a\r\n13 0 0 0 b\r\n") << 2 << "13" << 1;
    QTest::newRow("index 0") << QByteArray("0 1 1 1 a\r\n") << 1 << "Eintragsnummer 0" << 0;
    QTest::newRow("negative index") << QByteArray("-2 1 1 1 a\r\n") << 1 << "-2" << 0;
    QTest::newRow("index not an integer") << QByteArray("1.5 1 1 1 a\r\n") << 1 << "„1.5“" << 0;
    QTest::newRow("colour not an integer")
        << QByteArray("1 1 1 1 a\r\n2 rot 0 0 b\r\n") << 2 << "Rotwert „rot“" << 1;
    // A number reaches to the next blank, so "1a" is taken as one word and refused rather than
    // split into blue 1 and label "a".
    QTest::newRow("blue glued to the label") << QByteArray("1 1 1 1a\r\n") << 1 << "Blauwert „1a“" << 0;
    // Wrapping applies to values that fit an integer, such as 256; a number too large to be read
    // as one is an error.
    QTest::newRow("number beyond 32 bits")
        << QByteArray("1 99999999999999999999 0 0 a\r\n") << 1 << "Rotwert" << 0;
    // The length is passed because the first byte is NUL. Without it the QByteArray would be
    // empty, and an empty legend is accepted.
    QTest::newRow("binary garbage") << QByteArray("\x00\x01\xff\xfe", 4) << 1 << "keine ganze Zahl" << 0;
    // The -1 marks the row that is accepted in spite of the table's name; its line and phrase are
    // not looked at.
    QTest::newRow("truncated after the index") << QByteArray("1 2") << 1 << "" << -1;
}

void TestFigureFiles::legend_rejects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, phrase);
    QFETCH(int, keptShown);

    // The path names no real file: parse works on the bytes given and uses the name in its
    // message.
    const LegendFile legend = LegendFile::parse(bytes, QStringLiteral("/daten/abb77.leg"));
    if (keptShown < 0) {
        // A line cut short after the index reads its missing numbers as 0,
        // the way the file has always been read: slot 1 with green 2.
        QVERIFY2(legend.ok(), qPrintable(legend.error));
        QCOMPARE(legend.shownCount, 1);
        QCOMPARE(legend.entries[0].red, 2);
        QCOMPARE(legend.entries[0].green, 0);
        return;
    }
    QVERIFY(!legend.ok());
    QVERIFY2(legend.error.contains(QStringLiteral("/daten/abb77.leg")), qPrintable(legend.error));
    QVERIFY2(legend.error.contains(QStringLiteral("Zeile %1").arg(line)), qPrintable(legend.error));
    QVERIFY2(legend.error.contains(phrase), qPrintable(legend.error));
    QVERIFY2(legend.error.startsWith(QStringLiteral("Die Legendendatei")), qPrintable(legend.error));
    // A refused legend still carries the entries read before the fault, so a caller has to ask
    // ok() and not rely on the count.
    QCOMPARE(legend.shownCount, keptShown);
}

void TestFigureFiles::legend_decodesWindows1252()
{
    // The literals are split after \xE4 and \xDF because the following "c" and "e" are hex digits
    // and would be drawn into the escape. Bytes 0x80 and 0x96 tell Windows-1252 from Latin-1,
    // where they are control characters rather than "€" and "–".
    const LegendFile legend = LegendFile::parse(QByteArray("1 0 0 0 Fl\xE4" "che \x80 \x96 Stra\xDF" "e\r\n"),
                                                QStringLiteral("x"));
    QVERIFY(legend.ok());
    QCOMPARE(legend.entries[0].label, QStringLiteral(" Fläche € – Straße"));
}

void TestFigureFiles::legend_fromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("abb5.leg"));
    // Read before the file is created, so this must fail, and the message must name the file.
    const LegendFile missing = LegendFile::read(path);
    QVERIFY(!missing.ok());
    QVERIFY(missing.error.contains(QStringLiteral("abb5.leg")));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("2 0 128 0 Wald\r\n");
    file.close();
    const LegendFile legend = LegendFile::read(path);
    QVERIFY(legend.ok());
    QCOMPARE(legend.shownCount, 2);
    // rgb() packs the colour as 0xRRGGBB: green 128 is 0x80 and lands in the middle byte.
    QCOMPARE(legend.entries[1].rgb(), 0x008000u);

    // Truncating leaves an existing file of zero bytes, which is a valid legend with nothing to
    // show, unlike the missing file above.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    const LegendFile empty = LegendFile::read(path);
    QVERIFY(empty.ok());
    QCOMPARE(empty.shownCount, 0);
}

void TestFigureFiles::legend_hugeFileWithManyEntries()
{
    // Many entries for the same slots: read to the end, the last one counts.
    QByteArray bytes;
    // The index runs from 1 to 11 and must not reach 12, which would end the reading at once. The
    // bytes come to about 2.2 MB, well below the size limit.
    for (int i = 0; i < 200000; ++i)
        bytes += QByteArray::number(i % 11 + 1) + " 1 2 3 L\r\n";
    bytes += "7 4 5 6 Ende\r\n";
    const LegendFile legend = LegendFile::parse(bytes, QStringLiteral("x"));
    QVERIFY(legend.ok());
    // Slots 8 to 11 were filled as well, but the closing entry for slot 7 sets the count.
    QCOMPARE(legend.shownCount, 7);
    QCOMPARE(legend.entries[6].label, QStringLiteral(" Ende"));
}

void TestFigureFiles::legend_sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("16 MB: read") << qint64(LegendFile::kMaxFileBytes) << true;
    QTest::newRow("one byte more: refused") << qint64(LegendFile::kMaxFileBytes) + 1 << false;
    // The size lies past the range of a signed 32-bit integer, so a length narrowed on the way
    // would show up. The cast comes before the shift because 1 << 31 does not fit an int.
    QTest::newRow("a label line beyond 2 GiB: refused") << (qint64(1) << 31) + 16 << false;
}

void TestFigureFiles::legend_sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    // One entry whose label runs to the end of the file; the file is sparse,
    // so that its size costs no disk.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("abb1.leg"));
    {
        // The inner block ends the QFile's life, which flushes and closes it before the legend is
        // read from the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("1 2 3 4") == 7);
        if (read) {
            // Seven bytes of numbers, one blank and size - 8 letters add up to exactly size bytes.
            QVERIFY(file.write(' ' + QByteArray(size - 8, 'x')) == size - 7);
        } else {
            // A short label is written and resize() extends the file to the wanted length, so no
            // buffer of over 2 GiB is needed.
            QVERIFY(file.write(" Etikett") == 8);
            QVERIFY(file.resize(size));
        }
    }
    const LegendFile legend = LegendFile::read(path);
    if (read) {
        QVERIFY2(legend.ok(), qPrintable(legend.error));
        QCOMPARE(legend.shownCount, 1);
        // Read to its end, shown cut to what a legend line can show.
        QCOMPARE(legend.entries[0].label.size(), qsizetype(TextBudget::kMaxLineChars));
        // The ellipsis counts towards the limit: it takes the place of the last character allowed
        // instead of being added to it.
        QVERIFY(legend.entries[0].label.endsWith(TextBudget::ellipsis()));
    } else {
        QCOMPARE(legend.error, QStringLiteral("Die Legendendatei „%1“ ist zu groß (mehr als 16 MB) und wird nicht gelesen.")
                                   .arg(QDir::toNativeSeparators(path)));
        // A refused file leaves no entry behind, although its first line would parse.
        QCOMPARE(legend.shownCount, 0);
    }
}

namespace {
// Numbers the lines from 1, so that a value such as "Z8" in a result tells which line of the file
// it came from.
QByteArray textLines(int count, const QByteArray &prefix = "Z")
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += prefix + QByteArray::number(i) + "\r\n";
    return bytes;
}
}

void TestFigureFiles::text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("title");
    QTest::addColumn<QString>("info1");
    QTest::addColumn<QString>("info15");
    QTest::addColumn<QString>("body");

    QTest::newRow("one line") << QByteArray("Abb. CD.5.3.2\r\n") << "Abb. CD.5.3.2"
                              << QStringList(5, QString()) << "" << "" << "";
    QTest::newRow("one line without line end") << QByteArray("Abb. CD.1") << "Abb. CD.1"
                                               << QStringList(5, QString()) << "" << "" << "";
    QTest::newRow("empty file") << QByteArray() << "" << QStringList(5, QString()) << "" << "" << "";
    QTest::newRow("23 lines") << textLines(23) << "Z1" << QStringList{"Z2", "Z3", "Z4", "Z5", "Z6"}
                              << "Z8" << "Z22" << "";
    QTest::newRow("24 lines") << textLines(24) << "Z1" << QStringList{"Z2", "Z3", "Z4", "Z5", "Z6"}
                              << "Z8" << "Z22" << "Z24\n";
    // Body lines are rejoined with a line feed after each, so "Z26" gains one that the file did
    // not have.
    QTest::newRow("26 lines, last without line end")
        << QByteArray(textLines(25) + "Z26") << "Z1" << QStringList{"Z2", "Z3", "Z4", "Z5", "Z6"} << "Z8"
        << "Z22" << "Z24\nZ25\nZ26\n";
    // A file that ends early is no error: the title keeps its five places, and those not reached
    // stay empty.
    QTest::newRow("ends inside the title") << textLines(3) << "Z1" << QStringList{"Z2", "Z3", "", "", ""}
                                           << "" << "" << "";
    QTest::newRow("empty body lines kept")
        << QByteArray(textLines(23) + "\r\n\r\nText\r\n") << "Z1" << QStringList{"Z2", "Z3", "Z4", "Z5", "Z6"}
        << "Z8" << "Z22" << "\n\nText\n";
}

void TestFigureFiles::text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, caption);
    QFETCH(QStringList, title);
    QFETCH(QString, info1);
    QFETCH(QString, info15);
    QFETCH(QString, body);

    const FigureText text = FigureText::parse(bytes);
    QVERIFY(text.ok());
    QCOMPARE(text.caption, caption);
    QCOMPARE(text.title, title);
    // The list has its full length even for an empty file, which is what makes first() and last()
    // valid below.
    QCOMPARE(text.info.size(), FigureText::kInfoLines);
    QCOMPARE(text.info.first(), info1);
    QCOMPARE(text.info.last(), info15);
    QCOMPARE(text.body, body);
}

void TestFigureFiles::text_lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // A line end closes a line and does not open another, so "b\r\n" at the end adds no empty
    // third line.
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // The first CR stands alone and ends "a"; the second belongs to the CR LF pair and ends an
    // empty line.
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\n") << QStringList{"", ""};
    // The explicit length keeps the leading NUL from ending the array. The NUL has to survive as a
    // character, and 0x93 becomes an opening quotation mark.
    QTest::newRow("nul and 1252 bytes") << QByteArray("\x00\xE4\x93", 3)
                                        << QStringList{QString(QChar(0)) + QStringLiteral("ä“")};
}

void TestFigureFiles::text_lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(FigureText::splitLines(bytes), lines);
}

void TestFigureFiles::text_missingAndUnreadableFile()
{
    QTemporaryDir dir;
    const FigureText missing = FigureText::read(dir.filePath(QStringLiteral("abb9.txt")));
    QVERIFY(!missing.ok());
    QVERIFY(missing.error.startsWith(QStringLiteral("Die Textdatei")));
    QVERIFY(missing.error.contains(QStringLiteral("abb9.txt")));

    // A directory where the file should be.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("abb8.txt")));
    // The path exists here, so a check for existence alone would not catch it; the failure has to
    // come from reading.
    const FigureText directory = FigureText::read(dir.filePath(QStringLiteral("abb8.txt")));
    QVERIFY(!directory.ok());
}

void TestFigureFiles::boxLines_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    // Lines are counted from 1, and the replaced line keeps its own line feed.
    QTest::newRow("replaces line 2") << "1\n2\n3\n" << 2 << "neu" << "1\nneu\n3\n";
    QTest::newRow("design box has an empty last line") << "1\n2\n3\n" << 4 << "vier" << "1\n2\n3\nvier";
    QTest::newRow("beyond the last line nothing") << "1\n2\n3\n" << 5 << "fünf" << "1\n2\n3\n";
    QTest::newRow("line 0 nothing") << "1\n" << 0 << "x" << "1\n";
    // Just "memo1" is replaced: the text brings its own final feed and the old one stays, which
    // gives two at the end.
    QTest::newRow("multi-line text over line 1") << "memo1\n" << 1 << "a\nb\n" << "a\nb\n\n";
}

void TestFigureFiles::boxLines()
{
    QFETCH(QString, box);
    QFETCH(int, n);
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(BoxLines::writeOverLine(box, n, text), result);
}

// Caption, title, information and legend lines longer than the window can
// show end in "…" after the budget's characters; shorter ones stay whole.
void TestFigureFiles::linesAreCutToTheBudget_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("cut");
    QTest::newRow("a line of 80") << 80 << false;
    QTest::newRow("exactly the budget") << TextBudget::kMaxLineChars << false;
    QTest::newRow("one more") << TextBudget::kMaxLineChars + 1 << true;
    QTest::newRow("a megabyte without blanks") << 1000000 << true;
}

void TestFigureFiles::linesAreCutToTheBudget()
{
    QFETCH(int, length);
    QFETCH(bool, cut);
    const QByteArray line(length, 'x');
    const QString whole(length, QLatin1Char('x'));
    const int max = TextBudget::kMaxLineChars;
    // Works out the expected text: a cut line has max - 1 characters of the original plus the
    // ellipsis, max in all.
    auto shown = [max](const QString &full) {
        return full.size() <= max ? full : full.left(max - 1) + QStringLiteral("…");
    };
    // Checks the table against the lambda, so that a row cannot claim a cut that the rule would
    // not make.
    QCOMPARE(shown(whole) != whole, cut);

    const FigureText text = FigureText::parse("Abb. " + line + "\r\n" + line + "\r\n\r\n\r\n\r\n\r\n-\r\n" + line);
    QCOMPARE(text.caption, shown(QStringLiteral("Abb. ") + whole));
    QCOMPARE(text.title.at(0), shown(whole));
    QCOMPARE(text.info.at(0), shown(whole));

    const LegendFile legend = LegendFile::parse("1 255 0 0 " + line + "\r\n2 0 0 0 zwei\r\n", QStringLiteral("l"));
    QVERIFY(legend.ok());
    QCOMPARE(legend.shownCount, 2);
    // The leading blank counts as part of the label. With exactly the budget in letters the label
    // is one character over and is cut, though the title is not.
    QCOMPARE(legend.entries[0].label, shown(QStringLiteral(" ") + whole));
    // The entry after an overlong label must still be read: cutting shortens what is kept, not how
    // far the reader goes.
    QCOMPARE(legend.entries[1].label, QStringLiteral(" zwei"));
}

// A body longer than the information page can hold is cut after its last
// whole line and ends in "[gekürzt]"; its lines are cut like titles.
void TestFigureFiles::bodyIsCutToTheBudget_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("lines"); // lines of the body shown, the note not counted
    QTest::addColumn<bool>("noted");
    QTest::addColumn<int>("longest");

    QTest::newRow("ordinary") << QByteArray("eins\r\nzwei\r\n") << 2 << false << 4;
    QTest::newRow("a million empty lines") << QByteArray(1000000, '\n') << TextBudget::kMaxBodyLines << true << 0;
    // Shortening a single line does not earn the note; that is for lines left out altogether.
    QTest::newRow("15 MB on one line") << QByteArray(15000000, 'y') << 1 << false << TextBudget::kMaxBodyLineChars;
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += QByteArray(2000, 'z') + "\r\n";
    // A line takes 2000 letters and one line feed, 2001 characters, and the integer division drops
    // the line that would not fit whole.
    QTest::newRow("400 KB in long lines") << many << TextBudget::kMaxBodyChars / 2001 << true << 2000;
}

void TestFigureFiles::bodyIsCutToTheBudget()
{
    QFETCH(QByteArray, body);
    QFETCH(int, lines);
    QFETCH(bool, noted);
    QFETCH(int, longest);
    QByteArray file("Abb. 1\r\n");
    for (int i = 2; i <= 23; ++i)
        file += "Zeile\r\n";
    const FigureText text = FigureText::parse(file + body);
    // The note and its line feed may come on top of the character budget, hence the + 1.
    QVERIFY(text.body.size() <= TextBudget::kMaxBodyChars + TextBudget::cutNote().size() + 1);
    QStringList shown = text.body.split(QLatin1Char('\n'));
    QCOMPARE(shown.takeLast(), QString()); // every line ends in a line feed
    // The final empty piece left by split() is gone by now, so last() is the last real line, and
    // the note must be there exactly when the row expects it.
    QCOMPARE(shown.last() == TextBudget::cutNote(), noted);
    if (noted)
        shown.removeLast();
    QCOMPARE(shown.size(), lines);
    int widest = 0;
    for (const QString &line : shown)
        widest = std::max(widest, int(line.size()));
    QCOMPARE(widest, longest);
}

// Runs under a QCoreApplication without a window system, so the readers tested here must not come
// to need widgets or fonts.
QTEST_GUILESS_MAIN(TestFigureFiles)
#include "test_figure_files.moc"
