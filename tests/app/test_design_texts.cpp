// Every designed text of the fixed-size windows shows whole in the fonts that
// stand in for the design's Windows fonts: the text of each label, button,
// radio button, check box and frame is compared with the room its rectangle
// gives it, and the name on the logo with the part of the logo that is seen.
#include "Fonts.h"
#include "NavigationArt.h"
#include "TAuswDlg.h"
#include "TBuchinhalt.h"
#include "TErgInfo.h"
#include "TGUI_open.h"
#include "TInfo.h"
#include "TNeuDlg.h"
#include "TStruktogramm.h"
#include "TestSupport.h"
#include "TfDlg.h"
#include "Toeffdlg.h"
#include "TpDlg.h"
#include "TtDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Drops every ampersand, since a mnemonic marker takes no width when drawn: "&Neu" is measured as
// the three letters "Neu".
QString shownText(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The text of `widget` that does not fit its rectangle, with the widths, or
// an empty text.
QString cutText(QWidget *widget)
{
    // The widget's own font is measured, so the result depends on the font substitutions installed
    // in initTestCase.
    const QFontMetrics metrics(widget->font());
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // Rich text is passed over because plain font metrics would count its markup as visible
        // letters.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return {};
        // contentsRect() leaves out the frame but not the label's margin(), so that is taken off
        // each side by hand. A contents rectangle of 100 x 20 with a margin of 2 leaves 96 x 16.
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        if (label->wordWrap()) {
            // The text is wrapped at the width of the room, so extra lines show up as height. The
            // width can still be exceeded by a single word that is longer than a line.
            const QRect needed = metrics.boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
            if (needed.height() <= room.height() && needed.width() <= room.width())
                return {};
            return QStringLiteral("\"%1\" needs %2 x %3 of %4 x %5")
                .arg(label->text()).arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height());
        }
        const int needed = metrics.horizontalAdvance(shownText(label->text()));
        // The height is that of a full line in this font, not of the letters in the text, so a
        // label that is too low is reported whatever letters it holds.
        if (needed <= room.width() && metrics.height() <= room.height())
            return {};
        return QStringLiteral("\"%1\" needs %2 x %3 of %4 x %5")
            .arg(label->text()).arg(needed).arg(metrics.height()).arg(room.width()).arg(room.height());
    }
    if (auto *logo = qobject_cast<LogoView *>(widget)) {
        // The logo may reach past the window's edge; its name stays in sight.
        const QRectF area = logo->nameArea();
        // The parent's rectangle is moved into the logo's coordinates and cut with the logo's own.
        // A logo 200 wide at x = 300 in a parent 400 wide gives 0 to 100 as the seen part.
        const QRectF seen = QRectF(logo->rect()) & QRectF(QRect(logo->mapFrom(logo->parentWidget(), QPoint(0, 0)),
                                                               logo->parentWidget()->size()));
        const QFont font = NavigationArt::logoNameFont(area);
        const QFontMetricsF logoMetrics(font);
        const qreal needed = logoMetrics.horizontalAdvance(NavigationArt::logoName());
        // The name must lie wholly in the seen part and fit its area. The lower limit of 9 pixels
        // keeps a font shrunk merely to fit from passing.
        if (seen.contains(area) && needed <= area.width() && logoMetrics.height() <= area.height()
            && font.pixelSize() >= 9)
            return {};
        return QStringLiteral("logo name needs %1 x %2 at %3 px in %4,%5 %6 x %7 of the seen %8 x %9")
            .arg(needed).arg(logoMetrics.height()).arg(font.pixelSize()).arg(area.x()).arg(area.y())
            .arg(area.width()).arg(area.height()).arg(seen.width()).arg(seen.height());
    }
    if (auto *box = qobject_cast<QGroupBox *>(widget)) {
        if (box->title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        // initFrom() fills in the state, rectangle and palette common to all widgets; the title
        // and the parts to lay out have to be added before the style is asked where the title
        // goes.
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect room = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const int needed = metrics.horizontalAdvance(shownText(box->title()));
        // The second condition catches a title rectangle that is wide enough but runs past the
        // right edge of the box.
        if (needed <= room.width() && room.right() <= box->width())
            return {};
        return QStringLiteral("\"%1\" needs %2 of %3").arg(box->title()).arg(needed).arg(room.width());
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style keeps a separate contents rectangle for each kind of button. Those of radio
        // buttons and check boxes leave out the indicator, which the text cannot use.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        const QRect room = button->style()->subElementRect(contents, &option, button);
        int needed = metrics.horizontalAdvance(shownText(button->text()));
        // An icon shares the contents of a push button with the text, so its width and a gap of 4
        // count too: a 16 pixel icon adds 20.
        if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
            needed += button->iconSize().width() + 4;
        if (needed <= room.width() && metrics.height() <= room.height() + 2)
            return {};
        return QStringLiteral("\"%1\" needs %2 x %3 of %4 x %5")
            .arg(button->text()).arg(needed).arg(metrics.height()).arg(room.width()).arg(room.height());
    }
    return {};
}

using Maker = std::function<QWidget *()>;

} // namespace

// Needed for a Maker to travel through a test data column. The macro specialises a Qt template, so
// it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Maker)

class TestDesignTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Fonts::installSubstitutions();
    }

    void textsShowWhole_data()
    {
        // The rows hold factories instead of windows, because all rows are made before the first
        // one runs. Each window is thus built within its own row, after the fonts are installed.
        QTest::addColumn<Maker>("make");
        QTest::newRow("start chooser") << Maker([]() -> QWidget * { return new TGUI_open; });
        QTest::newRow("contents") << Maker([]() -> QWidget * { return new TBuchinhalt; });
        QTest::newRow("structure diagram") << Maker([]() -> QWidget * { return new TStruktogramm; });
        QTest::newRow("about box") << Maker([]() -> QWidget * { return new TInfo; });
        QTest::newRow("New") << Maker([]() -> QWidget * { return new TNeuDlg; });
        QTest::newRow("Open") << Maker([]() -> QWidget * { return new Toeffdlg; });
        QTest::newRow("presets P") << Maker([]() -> QWidget * { return new TpDlg; });
        QTest::newRow("presets F") << Maker([]() -> QWidget * { return new TfDlg; });
        QTest::newRow("presets T") << Maker([]() -> QWidget * { return new TtDlg; });
        QTest::newRow("local area") << Maker([]() -> QWidget * { return new TAuswDlg; });
        QTest::newRow("results info") << Maker([]() -> QWidget * { return TErgInfo::create(); });
    }

    void textsShowWhole()
    {
        QFETCH(Maker, make);
        // The row owns the window and deletes it on every way out, a failed check included.
        std::unique_ptr<QWidget> window(make());
        QVERIFY(window);
        window->show();
        // Events are processed before measuring so that pending layout work has reached the
        // widgets' rectangles.
        QCoreApplication::processEvents();
        QStringList cut;
        int checked = 0;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Asks whether the widget would show with the window, so controls that are hidden by
            // design are not measured.
            if (!widget->isVisibleTo(window.get()))
                continue;
            if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget)
                && !qobject_cast<QGroupBox *>(widget) && !qobject_cast<LogoView *>(widget))
                continue;
            ++checked;
            const QString problem = cutText(widget);
            if (!problem.isEmpty())
                cut << widget->objectName() + QStringLiteral(": ") + problem;
        }
        // Without this count, a window in which no text widget was found would pass without having
        // been measured.
        QVERIFY(checked > 0);
        // Problems are gathered over the whole window, so one failure names every cut text with
        // its sizes.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestDesignTexts)
#include "test_design_texts.moc"
