// The about box "Info".

#include "TInfo.h"
#include "TestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QtTest>

// Checks the TInfo dialog from outside: the credits text, the fixed layout, the emblem and two
// runs of one object. The memo must show exactly TInfo::credits joined by line feeds. exec blocks,
// so the last test hands answerNextModal its action before each call.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    // Eight lines are filled, and 4, 5, 8, 9 and 12 must be blank.
    void credits_thirteenLinesInThreeBlocks()
    {
        const QStringList lines = TInfo::credits();
        QCOMPARE(lines.size(), 13);
        // Rights: heading, holder, place, year; author: heading, name;
        // funding: lead-in, sponsor. Two empty lines after each of the
        // first two blocks, one at the end.
        const QList<int> filled = {0, 1, 2, 3, 6, 7, 10, 11};
        // Trimming makes a line of spaces count as empty.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i).trimmed().isEmpty(), !filled.contains(i));
        bool yearOk = false;
        // toInt fails on any extra text, so the line must hold the bare year.
        const int year = lines.at(3).toInt(&yearOk);
        QVERIFY(yearOk && year > 1900 && year < 2100);
    }

    void design_controlsWhereDesigned()
    {
        TInfo about;
        QCOMPARE(about.objectName(), QStringLiteral("Info"));
        QCOMPARE(about.windowTitle(), QStringLiteral("Info"));
        QCOMPARE(about.size(), QSize(271, 297));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QCOMPARE(about.Panel1->geometry(), QRect(7, 9, 258, 252));
        QCOMPARE(about.Memo1->parentWidget(), about.Panel1);
        // Relative to Panel1, the parent, and not to the dialog.
        QCOMPARE(about.Memo1->geometry(), QRect(15, 10, 219, 164));
        QVERIFY(about.Memo1->isReadOnly());
        QCOMPARE(about.Memo1->font().pixelSize(), 11);
        QVERIFY(about.Memo1->font().bold());
        QCOMPARE(about.Image1->parentWidget(), about.Panel1);
        QCOMPARE(about.Image1->geometry(), QRect(15, 193, 41, 37));
        QCOMPARE(about.Button1->text(), QStringLiteral("OK"));
        QCOMPARE(about.Button1->geometry(), QRect(112, 269, 52, 21));
        QCOMPARE(about.Memo1->toPlainText(), TInfo::credits().join(QLatin1Char('\n')));
    }

    void emblem_isADrawnPicture()
    {
        TInfo about;
        const QImage emblem = about.Image1->pixmap().toImage();
        QCOMPARE(emblem.size(), QSize(32, 32));
        // A set keeps distinct colours, so a blank or two-coloured pixmap fails.
        QSet<QRgb> colours;
        for (int y = 0; y < emblem.height(); ++y)
            for (int x = 0; x < emblem.width(); ++x)
                colours.insert(emblem.pixel(x, y));
        QVERIFY2(colours.size() > 10, "the emblem is more than a flat area");
        QVERIFY(!about.Image1->accessibleName().isEmpty());
    }

    // Reuses one dialog object, so closing must hide it and leave its text intact for the next
    // exec.
    void shownTwice_sameTextAndOnlyHiddenBetween()
    {
        TInfo about;
        QStringList texts;
        QList<int> results;
        // First closed with OK, then with the close box.
        answerNextModal([&](QWidget *modal) {
            texts << modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        results << about.exec();
        QVERIFY(!about.isVisible());
        answerNextModal([&](QWidget *modal) {
            texts << modal->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText();
            modal->close();
        });
        results << about.exec();

        // OK must end exec with Accepted and the close box with Rejected, in that order.
        QCOMPARE(results, QList<int>({QDialog::Accepted, QDialog::Rejected}));
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), texts.at(1));
        QCOMPARE(texts.at(0), TInfo::credits().join(QLatin1Char('\n')));
        QVERIFY(!about.isVisible());
    }
};

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
