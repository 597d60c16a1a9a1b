// Paper and files of a figure window: the printed text page and window
// picture read back from the PDF, and the map sheet export as PNG, PDF and
// SVG, through the dialog and directly.
#include "MapFixture.h"

#include "BookData.h"
#include "MapLayers.h"
#include "OverlayCheckBox.h"
#include "MapSheet.h"
#include "MapSheetDialog.h"
#include "MapSheetPrint.h"
#include "MapSheetWriter.h"
#include "TMap.h"
#include "TMorvenland.h"
#include "TPictView.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QXmlStreamReader>
#include <QtTest>

#include <unistd.h>

using namespace mapfixture;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pages.match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfPageText(const QString &path, int page)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), path,
                                             QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

// One word of a PDF page with its box, in points from the page's top left.
struct PdfWord
{
    int page;
    QRectF box;
    QString text;
};

struct PdfLayout
{
    QList<QSizeF> pages;
    QList<PdfWord> words;
};

// pdftotext -bbox: every word with its position.
PdfLayout pdfWords(const QString &path)
{
    PdfLayout layout;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            layout.pages.append(QSizeF(a.value("width").toDouble(), a.value("height").toDouble()));
        } else if (xml.name() == QLatin1String("word")) {
            const QPointF from(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF to(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            // Ligatures ("fi") as the letters they stand for.
            layout.words.append({int(layout.pages.size()), QRectF(from, to),
                                 xml.readElementText().normalized(QString::NormalizationForm_KC)});
        }
    }
    return layout;
}

// One image of a PDF as pdfimages -list tells it.
struct PdfImage
{
    int page;
    int width, height;
    int xPpi, yPpi;
};

QList<PdfImage> pdfImages(const QString &path)
{
    QList<PdfImage> images;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() < 14 || f.at(2) != QLatin1String("image"))
            continue;
        images.append({f.at(0).toInt(), f.at(3).toInt(), f.at(4).toInt(), f.at(12).toInt(), f.at(13).toInt()});
    }
    return images;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of every <text> element of an SVG file, whitespace simplified.
QStringList svgTexts(const QByteArray &svg)
{
    QStringList texts;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
    }
    return texts;
}

int pngSide(qreal millimetres, int dpi)
{
    return qRound(millimetres / 25.4 * dpi);
}

const QStringList kLegendLabels{QStringLiteral("Acker"), QStringLiteral("Grünland"), QStringLiteral("Wasser"),
                                QStringLiteral("Wald"), QStringLiteral("Siedlung")};

// Title lines far wider than a printed line at 18 points.
const QStringList kLongTitle{
    QStringLiteral("Landnutzung nach Satellitenbild der klassifizierten Szene 1987 Morvenland Nordwest"),
    QStringLiteral("Ackerbau Grünland Laubwald Nadelwald Siedlung Wasserfläche Obstbau Streuobstwiesen"),
    QStringLiteral("Morvenland"),
    QString(),
    QStringLiteral("Beispieldaten (synthetisch) aus der Erprobung der Auswertung im Sommer"),
};

QByteArray longTitleText()
{
    QStringList lines{QStringLiteral("Abb. CD.777")};
    lines += kLongTitle;
    lines += QStringLiteral("-");
    lines += QStringLiteral("Datengrundlage Landesvermessung und klassifizierte Satellitenszene Morvenland");
    for (int i = 2; i <= 15; ++i)
        lines += QStringLiteral("Info %1").arg(i);
    lines += QStringLiteral("-");
    lines += QStringLiteral("Text");
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

} // namespace

class TestMapSheet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void print_oneFileTextPageThenWindow();
    void print_longLinesWrapInsideThePage();
    void print_mapAtPrinterResolution();
    void print_sheetThroughCtrlShiftP_data();
    void print_sheetThroughCtrlShiftP();

    void export_formats_data();
    void export_formats();
    void export_svgKeepsOverlaysAsVectors();
    void export_failureLeavesNoFile_data();
    void export_failureLeavesNoFile();
    void export_dialogThroughCtrlE_data();
    void export_dialogThroughCtrlE();
    void export_inTheMapsContextMenu();

    void sheet_overlaysSourcesAndCitation_data();
    void sheet_overlaysSourcesAndCitation();
    void sheet_marginAndFilledPage();
    void sheet_sameLabelsAtEveryResolution();
    void export_cancelledLeavesNoFile();
    void menu_ausgabeOffersTheActiveFiguresCommands_data();
    void menu_ausgabeOffersTheActiveFiguresCommands();

private:
    TPictView *openFigure(const QString &key);
    QString printToPdf(TPictView *view, const QString &name);

    std::unique_ptr<Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir; // a fresh output folder for each test
    QString outPath() const { return m_dir->path(); }
    QString outFile(const QString &name) const { return m_dir->filePath(name); }
};

void TestMapSheet::init()
{
    m_messages = std::make_unique<MessageRecorder>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_session = std::make_unique<Session>();
    QVERIFY(Morvenland);
    Morvenland->resize(1600, 1000);
    m_session->writeStandardFigure(QStringLiteral("532"));
    m_session->writeFigure(QStringLiteral("777"), true,
                           QByteArray("1 255 0 0 Acker\r\n2 0 255 0 Gr\xFCnland\r\n3 0 0 255 Wasser\r\n"
                                      "4 10 20 30 Wald\r\n5 1 2 3 Siedlung\r\n"),
                           longTitleText());
}

void TestMapSheet::cleanup()
{
    m_session.reset();
    m_messages.reset();
    if (qEnvironmentVariableIsSet("GELVO_KEEP_OUTPUT")) // to look at the files written
        m_dir->setAutoRemove(false);
    m_dir.reset();
}

TPictView *TestMapSheet::openFigure(const QString &key)
{
    TPictView *view = TPictView::open(Morvenland, key);
    QTest::qWait(10);
    return view;
}

QString TestMapSheet::printToPdf(TPictView *view, const QString &name)
{
    const QString pdf = outFile(name);
    QFile::remove(pdf);
    view->printer()->setOutputFormat(QPrinter::PdfFormat);
    view->printer()->setOutputFileName(pdf);
    answerNextModal([](QWidget *modal) {
        if (qobject_cast<QPrintDialog *>(modal))
            static_cast<QDialog *>(modal)->accept();
    });
    QTest::mouseClick(view->ToolBar->widgetForAction(view->PrintBtn), Qt::LeftButton);
    return pdf;
}

// ----------------------------------------------------------------- printing

void TestMapSheet::print_oneFileTextPageThenWindow()
{
    TPictView *view = openFigure(QStringLiteral("532"));
    const QString pdf = printToPdf(view, QStringLiteral("karte.pdf"));

    // One file, nothing beside it.
    QCOMPARE(QDir(outPath()).entryList(QDir::Files), QStringList{QStringLiteral("karte.pdf")});
    QCOMPARE(pdfPages(pdf), 2);
    // Page 1 the text page, page 2 the window's picture.
    const QString first = pdfPageText(pdf, 1);
    QCOMPARE(first.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).trimmed(),
             QStringLiteral("Abb. CD.532 aus"));
    QVERIFY2(first.contains(QStringLiteral("Vantora")), qPrintable(first));
    const QList<PdfImage> images = pdfImages(pdf);
    QVERIFY(!images.isEmpty());
    for (const PdfImage &image : images)
        QCOMPARE(image.page, 2);
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(view->printer()->outputFileName(), pdf);
}

void TestMapSheet::print_longLinesWrapInsideThePage()
{
    TPictView *view = openFigure(QStringLiteral("777"));
    const QString pdf = printToPdf(view, QStringLiteral("lang.pdf"));
    QCOMPARE(pdfPages(pdf), 2);

    const PdfLayout layout = pdfWords(pdf);
    QVERIFY(!layout.pages.isEmpty());
    const QSizeF page = layout.pages.first();
    QList<PdfWord> onFirst;
    for (const PdfWord &word : layout.words) {
        if (word.page == 1)
            onFirst.append(word);
    }
    // Every word of the page's texts is on it, in the order written, wholly
    // inside the paper.
    QStringList expected{QStringLiteral("Abb."), QStringLiteral("CD.777"), QStringLiteral("aus"),
                         BookData::citationLine(), QStringLiteral("Vantora")};
    for (const QString &line : kLongTitle)
        expected += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString info = view->infotext->toPlainText();
    expected += info.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    int from = 0;
    qreal titleBottom = 0.0;
    qreal lastTitleTop = 0.0;
    for (int i = 0; i < expected.size(); ++i) {
        int found = -1;
        for (int k = from; k < onFirst.size(); ++k) {
            if (onFirst.at(k).text == expected.at(i)) {
                found = k;
                break;
            }
        }
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing or out of order: ") + expected.at(i)));
        const QRectF box = onFirst.at(found).box;
        QVERIFY2(box.left() >= 0.0 && box.top() >= 0.0 && box.right() <= page.width() && box.bottom() <= page.height(),
                 qPrintable(expected.at(i)));
        if (i < expected.size() - info.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size()) {
            titleBottom = std::max(titleBottom, box.bottom());
            lastTitleTop = box.top();
        } else if (i == expected.size() - info.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size()) {
            // The information text starts below the wrapped title.
            QVERIFY2(box.top() >= titleBottom, qPrintable(QStringLiteral("%1 < %2").arg(box.top()).arg(titleBottom)));
        }
        from = found + 1;
    }
    // The title took more than one line.
    const qreal titleTop = [&]() {
        for (const PdfWord &word : onFirst)
            if (word.text == QLatin1String("Landnutzung"))
                return word.box.top();
        return -1.0;
    }();
    QVERIFY(titleTop >= 0.0);
    QVERIFY2(lastTitleTop > titleTop + 40.0, "the long title was not wrapped over several lines");
}

void TestMapSheet::print_mapAtPrinterResolution()
{
    TPictView *view = openFigure(QStringLiteral("532"));
    const QString pdf = printToPdf(view, QStringLiteral("scharf.pdf"));
    const QList<PdfImage> images = pdfImages(pdf);
    QVERIFY(!images.isEmpty());
    // The map is the largest picture on the window's page.
    PdfImage map = images.first();
    for (const PdfImage &image : images) {
        if (qint64(image.width) * image.height > qint64(map.width) * map.height)
            map = image;
    }
    QCOMPARE(map.page, 2);
    QVERIFY2(map.xPpi >= 299 && map.yPpi >= 299, qPrintable(QStringLiteral("%1 x %2 ppi").arg(map.xPpi).arg(map.yPpi)));
    // Square like the map control, and not the screen's few hundred pixels.
    QVERIFY2(qAbs(map.width - map.height) <= 1, qPrintable(QStringLiteral("%1 x %2").arg(map.width).arg(map.height)));
    QVERIFY2(map.width > 3 * view->Map->width(), qPrintable(QString::number(map.width)));
}

void TestMapSheet::print_sheetThroughCtrlShiftP_data()
{
    QTest::addColumn<int>("resolution");
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("600 dpi") << 600;
}

// "Kartenblatt drucken..." (Ctrl+Shift+P on the map) asks the print dialog,
// then prints the sheet of the export on the window's printer: one page,
// its texts and the map as one picture at the printer's resolution.
void TestMapSheet::print_sheetThroughCtrlShiftP()
{
    QFETCH(int, resolution);
    TPictView *view = openFigure(QStringLiteral("532"));
    QCOMPARE(view->SheetPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    const QString pdf = outFile(QStringLiteral("kartenblatt.pdf"));
    QPrinter *printer = view->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setResolution(resolution);
    QString dialogName;
    answerNextModal([&dialogName](QWidget *modal) {
        dialogName = modal->objectName();
        if (qobject_cast<QPrintDialog *>(modal))
            static_cast<QDialog *>(modal)->accept();
    });
    view->Map->setFocus();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A key made by QTest carries no X11 key code, from which the xcb
        // platform looks up shortcuts with Shift: there the command is
        // chosen as the key would choose it.
        view->SheetPrint->trigger();
    } else {
        QTest::keyClick(view->Map, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QCOMPARE(dialogName, QString::fromLatin1(MapSheetPrint::kDialogName));
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(QDir(outPath()).entryList(QDir::Files), QStringList{QStringLiteral("kartenblatt.pdf")});
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfPageText(pdf, 1).simplified();
    for (const QString &label : kLegendLabels)
        QVERIFY2(text.contains(label), qPrintable(label + QStringLiteral(" | ") + text));
    QVERIFY2(text.contains(BookData::citationLine() + QStringLiteral(" Vantora, Abb. CD.532")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Gebietsgrenze")), qPrintable(text));
    // The map: one picture at the printer's resolution, as wide as the
    // sheet's map area.
    const QList<PdfImage> images = pdfImages(pdf);
    QCOMPARE(images.size(), 1);
    QVERIFY2(qAbs(images.first().xPpi - resolution) <= 2 && qAbs(images.first().yPpi - resolution) <= 2,
             qPrintable(QStringLiteral("%1 x %2 ppi").arg(images.first().xPpi).arg(images.first().yPpi)));
    QVERIFY(images.first().width > 160.0 / 25.4 * resolution * 0.9);
}

// ----------------------------------------------------------------- export

void TestMapSheet::export_formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("dpi");
    QTest::newRow("png 150") << "blatt150.png" << int(MapSheetWriter::Format::Png) << 150;
    QTest::newRow("png 300") << "blatt300.png" << int(MapSheetWriter::Format::Png) << 300;
    QTest::newRow("png 600") << "blatt600.png" << int(MapSheetWriter::Format::Png) << 600;
    QTest::newRow("pdf") << "blatt.pdf" << int(MapSheetWriter::Format::Pdf) << 300;
    QTest::newRow("svg") << "blatt.svg" << int(MapSheetWriter::Format::Svg) << 300;
}

void TestMapSheet::export_formats()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(int, dpi);
    TPictView *view = openFigure(QStringLiteral("532"));
    // The boundary overlay of the test data is a filled square over the whole
    // figure: off, so that the figure itself shows.
    view->cbGren->setChecked(false);
    view->cbGrenMouseUp();
    // The information tab is open: the sheet's legend does not depend on it.
    QCOMPARE(view->TabPages->currentWidget(), view->Tab3);
    const QString path = outFile(name);
    QVERIFY(MapSheetWriter::write(MapSheet::ofWindow(*view), path, MapSheetWriter::Format(format), dpi));
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(QDir(outPath()).entryList(QDir::Files), QStringList{name});

    switch (MapSheetWriter::Format(format)) {
    case MapSheetWriter::Format::Png: {
        QImageReader reader(path);
        QCOMPARE(reader.size(), QSize(pngSide(210, dpi), pngSide(297, dpi)));
        if (dpi > 300)
            break; // the header is enough; the picture itself is larger than a reader takes by default
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(pngSide(210, dpi), pngSide(297, dpi)));
        QCOMPARE(qRound(image.dotsPerMeterX() * 0.0254), dpi);
        // The figure's colours are on the sheet, drawn without blending.
        const QRectF area = MapSheet::ofWindow(*view).mapArea();
        const qreal f = dpi / MapSheet::kUnitsPerInch;
        const QRect onImage(QPointF(area.topLeft() * f).toPoint(), QPointF(area.bottomRight() * f).toPoint());
        QSet<QRgb> colours;
        for (int y = onImage.top() + 10; y < onImage.bottom() - 10; y += 7)
            for (int x = onImage.left() + 10; x < onImage.right() - 10; x += 7)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
        QVERIFY(colours.contains(qRgb(230, 230, 160) & 0xFFFFFF));
        QVERIFY(colours.contains(qRgb(60, 90, 220) & 0xFFFFFF));
        break;
    }
    case MapSheetWriter::Format::Pdf: {
        QCOMPARE(pdfPages(path), 1);
        const PdfLayout layout = pdfWords(path);
        QCOMPARE(layout.pages.size(), 1);
        QVERIFY(qAbs(layout.pages.first().width() - 595.3) < 1.0 && qAbs(layout.pages.first().height() - 841.9) < 1.0);
        const QString text = pdfPageText(path, 1);
        for (const QString &label : kLegendLabels)
            QVERIFY2(text.contains(label), qPrintable(label + QStringLiteral(" | ") + text));
        QVERIFY2(text.contains(QStringLiteral("Zeile 2")), qPrintable(text)); // the title
        QVERIFY2(text.contains(QStringLiteral("Abb. CD.532")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("M = 1 : ")), qPrintable(text));
        // Every overlay is off: no source note, but the book's citation.
        QVERIFY2(!text.contains(QStringLiteral("Quelle:")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Vantora, Abb. CD.532")), qPrintable(text));
        // The figure's image embedded at its own resolution: 40 by 30 pixels.
        const QList<PdfImage> images = pdfImages(path);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().width, 40);
        QCOMPARE(images.first().height, 30);
        break;
    }
    case MapSheetWriter::Format::Svg: {
        const QByteArray svg = readAll(path);
        const QStringList texts = svgTexts(svg);
        const QString all = texts.join(QLatin1Char('|'));
        for (const QString &label : kLegendLabels)
            QVERIFY2(texts.contains(label), qPrintable(label + QStringLiteral(" | ") + all));
        QVERIFY2(texts.contains(QStringLiteral("Zeile 2")), qPrintable(all));
        QVERIFY2(texts.contains(QStringLiteral("Abb. CD.532")), qPrintable(all));
        QCOMPARE(svg.count("<image"), 1);
        break;
    }
    }
}

void TestMapSheet::export_svgKeepsOverlaysAsVectors()
{
    TPictView *view = openFigure(QStringLiteral("532"));
    // Boundary and forest: the forest overlay is off at first.
    view->cbWald->setChecked(true);
    view->cbWaldMouseUp();
    const QString path = outFile(QStringLiteral("vektor.svg"));
    QVERIFY(MapSheetWriter::write(MapSheet::ofWindow(*view), path, MapSheetWriter::Format::Svg));
    const QByteArray svg = readAll(path);
    // A path in the boundary's colour and one in the forest's.
    QXmlStreamReader xml(svg);
    QSet<QString> colours;
    QString groupFill, groupStroke;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("g")) {
            groupFill = a.value("fill").toString();
            groupStroke = a.value("stroke").toString();
        } else if (xml.name() == QLatin1String("path")) {
            colours.insert(a.hasAttribute("fill") ? a.value("fill").toString() : groupFill);
            colours.insert(a.hasAttribute("stroke") ? a.value("stroke").toString() : groupStroke);
        }
    }
    QVERIFY2(colours.contains(QStringLiteral("#c0dcc0")), qPrintable(QStringList(colours.values()).join(' ')));
    QVERIFY2(colours.contains(QStringLiteral("#008000")), qPrintable(QStringList(colours.values()).join(' ')));
}

void TestMapSheet::export_failureLeavesNoFile_data()
{
    QTest::addColumn<QString>("case_");
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("read-only folder") << "readonly";
}

void TestMapSheet::export_failureLeavesNoFile()
{
    QFETCH(QString, case_);
    TPictView *view = openFigure(QStringLiteral("532"));
    QString folder = outFile(QStringLiteral("ziel"));
    if (case_ == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kein Ordner");
    } else if (case_ == QLatin1String("readonly")) {
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder; the other rows cover the failure");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    for (const char *suffix : {"png", "pdf", "svg"}) {
        const QString path = folder + QStringLiteral("/blatt.") + QLatin1String(suffix);
        MapSheetWriter::Format format;
        QVERIFY(MapSheetWriter::formatOfName(path, &format));
        m_messages->clear();
        QVERIFY(!MapSheetWriter::write(MapSheet::ofWindow(*view), path, format));
        QCOMPARE(m_messages->texts().size(), 1);
        QCOMPARE(m_messages->kinds().first(), Messages::Kind::Error);
        QVERIFY2(m_messages->texts().first().startsWith(QStringLiteral("Die Karte konnte nicht in die Datei")),
                 qPrintable(m_messages->texts().first()));
        QVERIFY2(m_messages->texts().first().contains(QStringLiteral("blatt.") + QLatin1String(suffix)),
                 qPrintable(m_messages->texts().first()));
        QVERIFY(!QFileInfo::exists(path));
    }
    if (case_ == QLatin1String("readonly")) {
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void TestMapSheet::export_dialogThroughCtrlE_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("png 150") << "PNG-Bild (*.png)" << 150 << "karte" << "karte.png";
    QTest::newRow("pdf") << "PDF-Dokument (*.pdf)" << 300 << "karte" << "karte.pdf";
    QTest::newRow("svg named") << "PNG-Bild (*.png)" << 300 << "karte.svg" << "karte.svg";
}

void TestMapSheet::export_dialogThroughCtrlE()
{
    QFETCH(QString, filter);
    QFETCH(int, dpi);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TPictView *view = openFigure(QStringLiteral("532"));
    // The window's keys work in the active window (on X11 the window
    // system activates it some time after it is shown).
    Morvenland->activateWindow();
    QApplication::setActiveWindow(Morvenland);
    QTRY_VERIFY(Morvenland->isActiveWindow());
    view->Map->setFocus();

    QString proposed;
    bool answered = false;
    const QString folder = outPath();
    answerNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        answered = dialog->objectName() == QLatin1String(MapSheetDialog::kObjectName);
        proposed = dialog->selectedFiles().value(0);
        dialog->setDirectory(folder);
        dialog->selectNameFilter(filter);
        emit dialog->filterSelected(filter);
        auto *resolution = dialog->findChild<QComboBox *>(QString::fromLatin1(MapSheetDialog::kResolutionName));
        if (resolution)
            resolution->setCurrentIndex(resolution->findData(dpi));
        // The reader types the name into the dialog's name field.
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameEdit)
            return;
        nameEdit->selectAll();
        QTest::keyClicks(nameEdit, typed);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    });
    QTest::keyClick(view->Map, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(answered);
    QVERIFY2(QFileInfo(proposed).fileName() == QLatin1String("Abb. CD.532.png"), qPrintable(proposed));
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    const QString path = QDir(folder).filePath(written);
    if (written.endsWith(QLatin1String(".png"))) {
        QCOMPARE(QImageReader(path).size(), QSize(pngSide(210, dpi), pngSide(297, dpi)));
    } else if (written.endsWith(QLatin1String(".pdf"))) {
        QCOMPARE(pdfPages(path), 1);
    } else {
        QVERIFY(readAll(path).startsWith("<?xml"));
    }
}

void TestMapSheet::export_inTheMapsContextMenu()
{
    TPictView *view = openFigure(QStringLiteral("532"));
    QCOMPARE(view->MapExport->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

    // The map's context menu offers "Karte exportieren..."; choosing it
    // opens the export dialog (cancelled here: nothing is written).
    QStringList offered;
    bool dialogShown = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions())
            offered.append(action->text());
        answerNextModal([&dialogShown](QWidget *modal) {
            dialogShown = modal->objectName() == QLatin1String(MapSheetDialog::kObjectName);
            static_cast<QDialog *>(modal)->reject();
        });
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(view->MapExport).center());
    });
    poll.start();
    // The context menu event a right click on the map brings.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(100, 100), view->Map->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(view->Map, &menuEvent);
    QTRY_VERIFY2(dialogShown, qPrintable(offered.join(QLatin1Char('|'))));
    // Then the comparison's commands ("Mit Status quo vergleichen" shown
    // on workbench result maps only).
    QCOMPARE(offered, (QStringList{QStringLiteral("Karte exportieren..."), QStringLiteral("Kartenblatt drucken..."),
                                   QStringLiteral("Vergleichen mit..."), QStringLiteral("Vergleich beenden"),
                                   QStringLiteral("Mit Status quo vergleichen")}));
    QCOMPARE(QDir(outPath()).entryList(QDir::Files), QStringList());
    QCOMPARE(m_messages->texts(), QStringList());
}

// ------------------------------------------------------------------ sheet

void TestMapSheet::sheet_overlaysSourcesAndCitation_data()
{
    QTest::addColumn<QStringList>("clicked"); // switches the reader clicks
    QTest::addColumn<QStringList>("entries"); // overlay legend entries
    QTest::addColumn<QStringList>("notes");   // source notes printed
    QTest::addColumn<QStringList>("absent");
    const QString base = QStringLiteral("Quelle: Geobasisdaten Morvenland");
    const QString landsat = QStringLiteral("Quelle: klassifizierte LANDSAT-5-TM-Szene 1992");
    QTest::newRow("boundary as opened") << QStringList() << QStringList{"Gebietsgrenze"} << QStringList{base}
                                        << QStringList{"LANDSAT", "Siedlungsfläche", "Ortsnamen"};
    QTest::newRow("settlement instead") << QStringList{"cbGren", "cbSifl"} << QStringList{"Siedlungsfläche"}
                                    << QStringList{landsat} << QStringList{"Geobasisdaten", "Gebietsgrenze"};
    QTest::newRow("all six") << QStringList{"cbOrte", "cbStra", "cbFlue", "cbSifl", "cbWald"}
                             << QStringList{"Gebietsgrenze", "Ortsnamen", "Fernverkehrsstraßen", "große Fließgewässer",
                                            "Siedlungsfläche", "Wald"}
                             << QStringList{base, landsat} << QStringList();
    QTest::newRow("none") << QStringList{"cbGren"} << QStringList() << QStringList()
                          << QStringList{"Quelle", "Orientierung", "Gebietsgrenze"};
}

// The sheet's legend names the overlays switched on (with their symbols
// beside them), its source notes are those of the overlays shown, without
// the stray mark of the tab's notes, and its foot cites the book.
void TestMapSheet::sheet_overlaysSourcesAndCitation()
{
    QFETCH(QStringList, clicked);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, absent);
    TPictView *view = openFigure(QStringLiteral("532"));
    view->TabPages->setCurrentWidget(view->Tab2);
    for (const QString &name : clicked) {
        auto *box = view->findChild<OverlayCheckBox *>(name);
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }
    const MapSheet sheet = MapSheet::ofWindow(*view);
    QStringList labels;
    for (const MapSheet::OverlayEntry &entry : sheet.overlays)
        labels << entry.label;
    QCOMPARE(labels, entries);

    const QString pdf = outFile(QStringLiteral("blatt.pdf"));
    QVERIFY(MapSheetWriter::write(sheet, pdf, MapSheetWriter::Format::Pdf));
    const QString text = pdfPageText(pdf, 1).simplified();
    for (const QString &entry : entries)
        QVERIFY2(text.contains(entry), qPrintable(entry + QStringLiteral(" | ") + text));
    for (const QString &note : notes)
        QVERIFY2(text.contains(note), qPrintable(note + QStringLiteral(" | ") + text));
    for (const QString &word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word + QStringLiteral(" | ") + text));
    QVERIFY2(!text.contains(QChar(0x00B0)), qPrintable(text));
    QVERIFY2(text.contains(BookData::citationLine() + QStringLiteral(" Vantora, Abb. CD.532")), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("Orientierung")), !entries.isEmpty());

    // The same entries are texts of the SVG file.
    const QString svg = outFile(QStringLiteral("blatt.svg"));
    QVERIFY(MapSheetWriter::write(sheet, svg, MapSheetWriter::Format::Svg));
    const QStringList texts = svgTexts(readAll(svg));
    for (const QString &entry : entries)
        QVERIFY2(texts.contains(entry), qPrintable(entry + QStringLiteral(" | ") + texts.join(QLatin1Char('|'))));
    QCOMPARE(m_messages->texts(), QStringList());
}

namespace {
bool white(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}
} // namespace

// Read back from the 150-dpi picture: a white margin all round between the
// frame and the region (whose boundary fills the whole figure here), and the
// page used down to its lower margin.
void TestMapSheet::sheet_marginAndFilledPage()
{
    TPictView *view = openFigure(QStringLiteral("532"));
    const MapSheet sheet = MapSheet::ofWindow(*view);
    const QString path = outFile(QStringLiteral("blatt.png"));
    QVERIFY(MapSheetWriter::write(sheet, path, MapSheetWriter::Format::Png, 150));
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());
    const qreal f = 150 / MapSheet::kUnitsPerInch;
    const QRect frame = QRectF(sheet.frameArea().topLeft() * f, sheet.frameArea().bottomRight() * f).toRect();
    const int mm2 = qRound(2.0 / 25.4 * 150);

    // The frame's line is there.
    QVERIFY(!white(image.pixel(frame.center().x(), frame.top())));
    QVERIFY(!white(image.pixel(frame.left(), frame.center().y())));
    // Inside it a white band of at least 2 mm on every side; the region
    // comes no closer.
    int regionPixels = 0;
    for (int y = frame.top() + 3; y < frame.bottom() - 2; ++y) {
        for (int x = frame.left() + 3; x < frame.right() - 2; ++x) {
            const bool band = x < frame.left() + mm2 || x > frame.right() - mm2 || y < frame.top() + mm2
                              || y > frame.bottom() - mm2;
            if (band)
                QVERIFY2(white(image.pixel(x, y)), qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
            else if (image.pixel(x, y) == qRgb(0xc0, 0xdc, 0xc0))
                ++regionPixels;
        }
    }
    // The region fills the map's width: its pixels reach within 5 mm of the
    // frame's sides.
    QVERIFY(regionPixels > 1000);
    const int mm5 = qRound(5.0 / 25.4 * 150);
    QVERIFY(image.pixel(frame.left() + mm5, frame.center().y()) == qRgb(0xc0, 0xdc, 0xc0)
            || image.pixel(frame.center().x(), frame.top() + mm5) == qRgb(0xc0, 0xdc, 0xc0));

    // The page is filled: the frame spans the text width, and ink reaches
    // down to the lower margin (15 mm), the last 20 mm above it included.
    QCOMPARE(frame.width(), qRound(180.0 / 25.4 * 150));
    int lowest = 0;
    for (int y = image.height() - 1; y >= 0 && lowest == 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (!white(image.pixel(x, y))) {
                lowest = y;
                break;
            }
    const int lowerMargin = image.height() - qRound(15.0 / 25.4 * 150);
    QVERIFY2(lowest <= lowerMargin && lowest > lowerMargin - qRound(4.0 / 25.4 * 150),
             qPrintable(QStringLiteral("lowest ink at %1, margin at %2").arg(lowest).arg(lowerMargin)));
    const int legendTop = qRound(sheet.frameArea().bottom() * f);
    QVERIFY2(lowerMargin - legendTop < qRound(90.0 / 25.4 * 150), "the map leaves the page's lower part empty");
}

namespace {
// The cells of a grid (cell side `cell` pixels) that hold dark ink (label
// text) in `area` of `image`.
QSet<int> inkedCells(const QImage &image, const QRect &area, int cell, int threshold)
{
    QSet<int> cells;
    const int columns = area.width() / cell;
    for (int cy = 0; cy < area.height() / cell; ++cy)
        for (int cx = 0; cx < columns; ++cx) {
            int dark = 0;
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const QRgb p = image.pixel(area.left() + cx * cell + x, area.top() + cy * cell + y);
                    dark += qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
                }
            if (dark >= threshold)
                cells.insert(cy * columns + cx);
        }
    return cells;
}
} // namespace

// With more place names than there is room for, the 150- and the 600-dpi
// pictures choose the same names at the same places: the dark ink of the
// labels covers the same cells of a 1.5 mm grid in both.
void TestMapSheet::sheet_sameLabelsAtEveryResolution()
{
    // Crowded place names: a grid of 14 by 14 places with names of
    // differing lengths.
    const QString base = m_session->programDir() + QStringLiteral("data/shapes/ort1");
    for (const char *ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        QFile::remove(base + QLatin1String(ext));
    QList<QPointF> points;
    QStringList names;
    const MapRectangle r = region();
    for (int i = 0; i < 14; ++i)
        for (int k = 0; k < 14; ++k) {
            points << QPointF(r.left + 1500 + k * 3300 + (i % 3) * 700, r.top - 1500 - i * 3300 - (k % 4) * 500);
            names << QStringLiteral("Ort") + QString(QLatin1Char("abcdefghij"[(i * 7 + k) % 10])).repeated(1 + (i + k) % 6)
                         + QString::number(i * 14 + k);
        }
    QVERIFY(writePoints(base, QStringLiteral("GEMEINDE"), points, names));

    TPictView *view = openFigure(QStringLiteral("532"));
    view->TabPages->setCurrentWidget(view->Tab2);
    QTest::mouseClick(view->cbGren, Qt::LeftButton, Qt::NoModifier, QPoint(8, view->cbGren->height() / 2));
    QTest::mouseClick(view->cbOrte, Qt::LeftButton, Qt::NoModifier, QPoint(8, view->cbOrte->height() / 2));
    const MapSheet sheet = MapSheet::ofWindow(*view);

    QList<QImage> images;
    for (int dpi : {150, 600}) {
        const QString path = outFile(QStringLiteral("blatt%1.png").arg(dpi));
        QVERIFY(MapSheetWriter::write(sheet, path, MapSheetWriter::Format::Png, dpi));
        QImageReader reader(path);
        reader.setAllocationLimit(0);
        QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        if (dpi == 600)
            image = image.scaled(image.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        images << image;
    }
    const qreal f = 150 / MapSheet::kUnitsPerInch;
    const QRect area = QRectF(sheet.mapArea().topLeft() * f, sheet.mapArea().bottomRight() * f).toRect();
    const int cell = qRound(1.5 / 25.4 * 150);
    const QSet<int> low = inkedCells(images.at(0), area, cell, 3);
    const QSet<int> high = inkedCells(images.at(1), area, cell, 3);
    QVERIFY2(low.size() > 200, qPrintable(QString::number(low.size())));
    const QSet<int> both = QSet<int>(low).intersect(high);
    const int differing = int(low.size() + high.size() - 2 * both.size());
    QVERIFY2(differing * 10 < int(both.size()),
             qPrintable(QStringLiteral("%1 cells differ, %2 alike").arg(differing).arg(both.size())));
}

// A 600-dpi picture takes longer than half a second to write: the progress
// dialog shows with "Abbrechen", and cancelling leaves no file (and no
// message: the reader chose it).
void TestMapSheet::export_cancelledLeavesNoFile()
{
    TPictView *view = openFigure(QStringLiteral("532"));
    const MapSheet sheet = MapSheet::ofWindow(*view);
    const QString path = outFile(QStringLiteral("abbruch.png"));
    QString cancelText;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<QProgressDialog *>(w);
            if (!progress || !progress->isVisible()
                || progress->objectName() != QLatin1String(MapSheetWriter::kProgressName))
                continue;
            poll.stop();
            auto *cancel = progress->findChild<QPushButton *>();
            QVERIFY(cancel);
            cancelText = cancel->text();
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    poll.start();
    QVERIFY(!MapSheetWriter::write(sheet, path, MapSheetWriter::Format::Png, 600, view));
    QCOMPARE(cancelText, QStringLiteral("Abbrechen"));
    QCOMPARE(QDir(outPath()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(m_messages->texts(), QStringList());

    // Not cancelled, the same write gives the whole picture.
    poll.stop();
    QVERIFY(MapSheetWriter::write(sheet, path, MapSheetWriter::Format::Png, 600, view));
    QCOMPARE(QImageReader(path).size(), QSize(pngSide(210, 600), pngSide(297, 600)));
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestMapSheet::menu_ausgabeOffersTheActiveFiguresCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("export") << "KarteExportieren1" << QString::fromLatin1(MapSheetDialog::kObjectName);
    QTest::newRow("sheet print") << "KartenblattDrucken1" << QString::fromLatin1(MapSheetPrint::kDialogName);
}

// The main menu "Ausgabe" holds both commands; they are enabled while a
// figure window is the active window and act on that window.
void TestMapSheet::menu_ausgabeOffersTheActiveFiguresCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, dialog);
    auto *action = Morvenland->findChild<QAction *>(item);
    QVERIFY(action);
    QVERIFY(Morvenland->Ausgabe1->actions().contains(action));
    emit Morvenland->Ausgabe1->aboutToShow();
    QVERIFY(!action->isEnabled()); // no window open

    TPictView *view = openFigure(QStringLiteral("532"));
    Morvenland->mdiArea()->setActiveSubWindow(view->subWindow());
    QTRY_VERIFY(action->isEnabled());

    // Chosen from the open menu with the mouse: the figure's dialog opens
    // (cancelled here: nothing is written or printed).
    QString shown;
    answerNextModal([&shown](QWidget *modal) {
        shown = modal->objectName();
        static_cast<QDialog *>(modal)->reject();
    });
    Morvenland->Ausgabe1->popup(Morvenland->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(Morvenland->Ausgabe1->isVisible());
    QTest::mouseClick(Morvenland->Ausgabe1, Qt::LeftButton, Qt::NoModifier,
                      Morvenland->Ausgabe1->actionGeometry(action).center());
    QTRY_COMPARE(shown, dialog);
    QCOMPARE(QDir(outPath()).entryList(QDir::Files), QStringList());

    // No figure window active any more: disabled.
    view->subWindow()->close();
    QTRY_VERIFY(!action->isEnabled());
}

QTEST_MAIN(TestMapSheet)
#include "test_mapsheet.moc"
