// The start chooser: its introduction line for line, the formatting of the
// headings and the citation, its buttons and their effects, the end button,
// and a new chooser on every click into the main window's background.
#include "NavigationFixture.h"

#include "BookData.h"
#include "NavigationArt.h"
#include "RichEditSearch.h"
#include "TBuchinhalt.h"
#include "TGUI_open.h"
#include "TStruktogramm.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace navfixture;

namespace {

const QString kIndent = QString(18, QLatin1Char(' '));

// One entry per paragraph, 57 in all, empty paragraphs included. The comparison is exact, so
// trailing blanks such as the one after "dreistellige Referenz," are part of the expectation. The
// formatting tests address lines by their 1-based place in this list: 5 to 8 for the citation, 13,
// 20 and 29 for the headings, 52 and 55 for the closing notes.
QStringList expectedIntroduction()
{
    return {
        QStringLiteral("Mit diesem Programm können Sie sich "),
        QStringLiteral("auf dreierlei Weise ein (Karten-)Bild"),
        QStringLiteral("der im Band "),
        QString(),
        QStringLiteral("Tjarksen/Holmvik/"),
        kIndent + QStringLiteral("Ambrunner/Veldhagen [Hrsg.]:"),
        QStringLiteral(" \"Vantora – Modell einer "),
        kIndent + QStringLiteral("Agrarlandschaft\""),
        QString(),
        QStringLiteral("nicht abgedruckten mehrfarbigen Karten-"),
        QStringLiteral("darstellungen verschaffen. "),
        QString(),
        QStringLiteral("1."),
        QStringLiteral("Den ersten Zugang zu den Abbildungen ermög-"),
        QStringLiteral("licht eine Suche über die im Buch eingearbeiteten "),
        QStringLiteral("Verweise (\"Abb. CD.\" + dreistellige Referenz, "),
        QStringLiteral("wobei die ersten beiden Ziffern das Buchkapitel "),
        QStringLiteral("angeben)."),
        QString(),
        QStringLiteral("2."),
        QStringLiteral("Eine interaktive Übersicht über die wich-"),
        QStringLiteral("tigsten Wirkungszusammenhänge des im Buch "),
        QStringLiteral("dokumentierten Modells ermöglicht einen "),
        QStringLiteral("thematischen Zugang zu den Kartenabbildungen"),
        QStringLiteral("auf der CD. Ein CLICK auf das gewünschte "),
        QStringLiteral("Thema veranlasst die Darstellung von Karten-"),
        QStringLiteral("abbildungen."),
        QString(),
        QStringLiteral("3."),
        QStringLiteral("Hier bekommen Sie einen Eindruck von der in "),
        QStringLiteral("Kap. 5.3.1 beschriebenen Benutzeroberfläche "),
        QStringLiteral("zur Durchführung von Szenariorechnungen. "),
        QStringLiteral("Sie werden dort über eine rote Markierung "),
        QStringLiteral("durch die Benutzeroberfläche geführt, um "),
        QStringLiteral("zuguterletzt die Szenarioergebnisse am "),
        QStringLiteral("Bildschirm dargestellt zu bekommen."),
        QString(),
        QStringLiteral("Zur Auswahl des gewünschten Zugangs zu den "),
        QStringLiteral("Karten können Sie die Schaltflächen in diesem"),
        QStringLiteral("Dialog benutzen oder das Menü 'Auswahl' . "),
        QString(),
        QStringLiteral("Das Menü 'Karte' ermöglicht Ihnen ein "),
        QStringLiteral("schnelles Auffinden eines zur Darstellung "),
        QStringLiteral("gebrachten Kartenfensters. Das Menü 'Hilfe' "),
        QStringLiteral("gibt Ihnen nützliche Hinweise für das gerade "),
        QStringLiteral("aktivierte Fenster.  Und das Menü 'Ausgabe' "),
        QStringLiteral("bietet Ihnen die Möglichkeit zu drucken oder "),
        QStringLiteral("das Programm zu beenden."),
        QString(),
        QStringLiteral("Und noch zwei Hinweise:"),
        QString(),
        QStringLiteral("1. Zu diesem Eröffnungsdialog kommen Sie mit ei-"),
        QStringLiteral("nem CLICK in den olivgefärbten Hintergrund."),
        QString(),
        QStringLiteral("2. Die eingearbeitete Hilfe kann als Ersatz für "),
        QStringLiteral("ein Tutorial benutzt werden."),
        QString(),
    };
}

// Walks the text blocks, so an entry is a paragraph and not a visual line: wrapping in a narrow
// box does not change the result. An empty paragraph gives an empty string, and text ending in a
// line break gives a last empty entry.
QStringList documentLines(const QTextDocument *document)
{
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// The character format at document position `position` (the character after it).
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor has to
    // step over the wanted character first. On a paragraph separator this step lands in the next
    // block, where the format of that block's first character may be returned instead; callers
    // should pass the position of a visible character.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

int positionOf(const QTextDocument *document, int line, int column)
{
    return document->findBlockByNumber(line - 1).position() + column;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and again for every data row, so
// each row starts with its own session and main window. Tests that call showNew() or click the
// background register their reaction with answerNextModal() first, because the modal dialog holds
// up the calling code until it is closed.
class TestStartChooser : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<mapfixture::Session> m_session;
    std::unique_ptr<MessageRecorder> m_messages;

private slots:
    void init()
    {
        // The recorder is created before the session and, in cleanup(), released after it, so it
        // exists during the whole life of the session, including its construction and destruction.
        m_messages = std::make_unique<MessageRecorder>();
        m_session = std::make_unique<mapfixture::Session>();
        QApplication::setActiveWindow(m_session->mainWindow());
    }

    void cleanup()
    {
        m_session.reset();
        // Handles what is still pending after the session has gone, while the recorder is still
        // there.
        settle();
        m_messages.reset();
    }

    void introduction_hasTheStoredLinesExactly()
    {
        TGUI_open chooser;
        const QStringList lines = documentLines(chooser.RichEdit1->document());
        const QStringList expected = expectedIntroduction();
        // Checked before the loop, because lines.at(i) needs a valid index: a shorter text fails
        // here with a clear count instead of running past the end of the list.
        QCOMPARE(lines.size(), 57);
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(lines.at(i) == expected.at(i),
                     qPrintable(QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(lines.at(i))));
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Sie können wählen ... !"));
    }

    void citation_sharedWithThePrintedLine()
    {
        QCOMPARE(BookData::citationLine(), QStringLiteral("Tjarksen/Holmvik/Ambrunner/Veldhagen:"));
        QCOMPARE(BookData::citationStart(), QStringLiteral("Tjarksen"));
    }

    // The lines are 1-based places in expectedIntroduction() that hold nothing but "1.", "2." and
    // "3.". The three colours return on the buttons with the same digits in
    // glyphButtons_iconOnlyWithTips().
    void headings_formatted_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("1. olive") << 13 << QColor(128, 128, 0);
        QTest::newRow("2. green") << 20 << QColor(0, 128, 0);
        QTest::newRow("3. teal") << 29 << QColor(0, 128, 128);
    }
    void headings_formatted()
    {
        QFETCH(int, line);
        QFETCH(QColor, colour);
        TGUI_open chooser;
        QTextDocument *document = chooser.RichEdit1->document();
        // Columns 0 and 1 are the digit and the full stop. Both are checked, so a format applied
        // to the digit alone does not pass.
        for (int column = 0; column < 2; ++column) {
            const QTextCharFormat format = formatAt(document, positionOf(document, line, column));
            QVERIFY(format.fontFamilies().toStringList().contains(QStringLiteral("Arriba")));
            QCOMPARE(format.fontPointSize(), 24.0);
            QCOMPARE(format.foreground().color(), colour);
            QCOMPARE(format.fontWeight(), int(QFont::Bold));
            QVERIFY(format.fontUnderline());
        }
        // The heading is the first occurrence only: the notes at the end
        // ("1. Zu diesem ...", "2. Die eingearbeitete ...") stay plain.
        for (const int plainLine : {52, 55}) {
            const QTextCharFormat plain = formatAt(document, positionOf(document, plainLine, 0));
            QVERIFY(!plain.fontUnderline());
            QVERIFY(plain.fontWeight() != int(QFont::Bold));
        }
        // Nothing after the two characters of the heading.
        const QTextCharFormat after = formatAt(document, positionOf(document, line + 1, 0));
        QVERIFY(!after.fontUnderline());
    }

    void citation_boldRunOf127EndsAtTheTitlesLastWord()
    {
        TGUI_open chooser;
        QTextDocument *document = chooser.RichEdit1->document();
        const int start = positionOf(document, 5, 0);
        const QString line8 = document->findBlockByNumber(7).text();
        const int quote = line8.lastIndexOf(QLatin1Char('"'));
        QCOMPARE(quote, line8.size() - 1);
        const int end = positionOf(document, 8, quote); // the closing quote
        // Counted as a rich edit counts, with two characters per line break.
        QCOMPARE(RichEditSearch::editPosition(document, end) - RichEditSearch::editPosition(document, start), 127);

        for (int position = start; position < end; ++position) {
            // For a separator formatAt() would step into the next block and could report the wrong
            // character's format, so only the visible characters are compared.
            if (document->characterAt(position) == QChar::ParagraphSeparator)
                continue;
            const QTextCharFormat format = formatAt(document, position);
            QVERIFY2(format.fontWeight() == int(QFont::Bold), qPrintable(QString::number(position)));
            QCOMPARE(format.foreground().color(), QColor(0, 0, 0));
            QVERIFY(!format.fontUnderline());
        }
        // The run includes the final "t" but not the quote after it: the next check looks at the
        // quote itself and catches a run that is one character too long.
        QCOMPARE(document->characterAt(end - 1), QLatin1Char('t')); // "...Agrarlandschaft"
        QVERIFY(formatAt(document, end).fontWeight() != int(QFont::Bold));
        QVERIFY(formatAt(document, positionOf(document, 3, 0)).fontWeight() != int(QFont::Bold));
        // Font and size stay those of the text box.
        QVERIFY(!formatAt(document, start).fontFamilies().toStringList().contains(QStringLiteral("Arriba")));
    }

    void opensAtTheTopWithoutSelection()
    {
        TGUI_open chooser;
        chooser.show();
        // The checks wait until the window is exposed, so cursor and scroll bar are read in the
        // state in which the dialog appears, after anything that showing it may have moved.
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(chooser.RichEdit1->textCursor().position(), 0);
        QVERIFY(!chooser.RichEdit1->textCursor().hasSelection());
        QCOMPARE(chooser.RichEdit1->verticalScrollBar()->value(), 0);
    }

    // rangeLength and selectionLength count a line break as two characters, whereas start is a
    // QTextDocument position, where it counts as one. A start of -1 stands for a null cursor,
    // meaning no match.
    void richEditPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("rangeLength");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("selected");
        // Counted with two per break, "cd" begins at 4 and five characters reach 9, the end of the
        // text. As a document position the same start is 3, because the break before it counts
        // once.
        QTest::newRow("across a line break") << "ab\ncd ef" << "cd" << 100 << 5 << 3 << "cd ef";
        // "ab" takes two of the four characters and the line break the other two. selectedText()
        // shows that break as the single character U+2029. In the next row a fifth character adds
        // the "c".
        QTest::newRow("break counts two") << "x\nab\ncd" << "ab" << 100 << 4 << 2 << "ab\u2029";
        QTest::newRow("break counts two, into the next line") << "x\nab\ncd" << "ab" << 100 << 5 << 2 << "ab\u2029c";
        // The "1." at position 0 is followed by a "5" and is passed over, so the match is the one
        // at position 4. This matters for the headings, which are themselves searched-for words
        // with a full stop.
        QTest::newRow("whole words only") << "1.5 1." << "1." << 100 << 2 << 4 << "1.";
        QTest::newRow("not inside a word") << "Bandbreite Band" << "band" << 100 << 4 << 11 << "Band";
        QTest::newRow("letter case ignored") << "Wort" << "wORT" << 100 << 4 << 0 << "Wort";
        QTest::newRow("missing word") << "abc" << "xyz" << 100 << 3 << -1 << QString();
        QTest::newRow("empty word") << "abc" << "" << 100 << 3 << -1 << QString();
        // Here "cc" covers 8 and 9 when breaks count two, so it ends at 10. A range of 9 cuts it
        // off and gives no match, while the 10 of the next row just holds it. The whole word has
        // to lie in the range, not only its start.
        QTest::newRow("beyond the range") << "aa\nbb\ncc" << "cc" << 9 << 2 << -1 << QString();
        QTest::newRow("just inside the range") << "aa\nbb\ncc" << "cc" << 10 << 2 << 6 << "cc";
        // A run of 50 on a text of two characters stops at the end of the text and still gives a
        // valid selection.
        QTest::newRow("run longer than the text") << "ab" << "ab" << 100 << 50 << 0 << "ab";
    }
    void richEditPositions()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(int, rangeLength);
        QFETCH(int, selectionLength);
        QFETCH(int, start);
        QFETCH(QString, selected);
        QTextDocument document;
        document.setPlainText(text);
        const QTextCursor found = RichEditSearch::findWholeWord(&document, word, 0, rangeLength, selectionLength);
        // A missing word must yield a null cursor. An empty selection at some position would not
        // be enough, since a caller could then format or scroll there.
        if (start < 0) {
            QVERIFY(found.isNull());
            return;
        }
        QVERIFY(!found.isNull());
        QCOMPARE(found.selectionStart(), start);
        QCOMPARE(found.selectedText(), selected);
    }

    void editPositionsRoundTrip()
    {
        QTextDocument document;
        // Two breaks in a row put an empty paragraph in the middle. Document positions 3 and 4 are
        // the two separators and map to 3 and 5, so "d" at 5 maps to 7.
        document.setPlainText(QStringLiteral("abc\n\nde"));
        // a b c CR LF CR LF d e
        const int expected[] = {0, 1, 2, 3, 5, 7, 8, 9};
        // characterCount() includes the final paragraph separator, so the loop also covers the
        // position at the end of the text: 7 in the document, 9 in the other count. That makes
        // eight positions, matching the eight entries of the table.
        for (int position = 0; position < document.characterCount(); ++position) {
            QCOMPARE(RichEditSearch::editPosition(&document, position), expected[position]);
            QCOMPARE(RichEditSearch::documentPosition(&document, expected[position]), position);
        }
        // Inside a line break: the next paragraph.
        QCOMPARE(RichEditSearch::documentPosition(&document, 4), 4);
    }

    void titleMemo_twoLinesRightAligned()
    {
        TGUI_open chooser;
        QTextDocument *document = chooser.Memo1->document();
        QCOMPARE(documentLines(document),
                 QStringList({QStringLiteral("Vantora – Modell einer"), QStringLiteral("Agrarlandschaft")}));
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY(block.blockFormat().alignment() & Qt::AlignRight);
        // Colour and font are read from the widget, not from character formats, so they have to be
        // set on the memo as a whole.
        QCOMPARE(chooser.Memo1->palette().color(QPalette::Text), QColor(0, 0, 255));
        QVERIFY(chooser.Memo1->font().bold());
        QCOMPARE(chooser.Memo1->font().pixelSize(), 16);
        // Both lines fit the box without scrolling.
        QVERIFY(document->idealWidth() <= chooser.Memo1->viewport()->width());
    }

    // Each row holds x, y, width and height in pixels, relative to the control's parent. The
    // controls are looked up by object name, so the names in the first column must match what the
    // chooser assigns.
    void layout_asDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("RichEdit1") << "RichEdit1" << QRect(8, 22, 335, 313);
        QTest::newRow("Memo1") << "Memo1" << QRect(337, 22, 224, 61);
        QTest::newRow("Image1") << "Image1" << QRect(576, 8, 117, 70);
        QTest::newRow("BitBtn3") << "BitBtn3" << QRect(357, 101, 66, 64);
        QTest::newRow("StaticText1") << "StaticText1" << QRect(436, 120, 89, 24);
        QTest::newRow("BitBtn2") << "BitBtn2" << QRect(357, 164, 66, 64);
        QTest::newRow("StaticText2") << "StaticText2" << QRect(436, 182, 147, 24);
        QTest::newRow("BitBtn1") << "BitBtn1" << QRect(357, 225, 66, 64);
        QTest::newRow("StaticText3") << "StaticText3" << QRect(436, 244, 162, 24);
        QTest::newRow("BitBtn4") << "BitBtn4" << QRect(357, 299, 253, 36);
    }
    void layout_asDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TGUI_open chooser;
        QCOMPARE(chooser.size(), QSize(621, 345));
        QWidget *control = chooser.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
    }

    // The digits run against the numbers in the control names: digit 1 sits on BitBtn3 and digit 3
    // on BitBtn1.
    void glyphButtons_iconOnlyWithTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("digit");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("tip");
        QTest::newRow("BitBtn3") << "BitBtn3" << 1 << QColor(128, 128, 0) << "Buchinhalt";
        QTest::newRow("BitBtn2") << "BitBtn2" << 2 << QColor(0, 128, 0) << "Strukturdiagramm";
        QTest::newRow("BitBtn1") << "BitBtn1" << 3 << QColor(0, 128, 128) << "Benutzeroberfläche";
    }
    void glyphButtons_iconOnlyWithTips()
    {
        QFETCH(QString, name);
        QFETCH(int, digit);
        QFETCH(QColor, colour);
        QFETCH(QString, tip);
        TGUI_open chooser;
        auto *button = chooser.findChild<QPushButton *>(name);
        QVERIFY(button);
        QVERIFY(button->text().isEmpty());
        QCOMPARE(button->toolTip(), tip);
        // With no text on the button, the accessible name is what a screen reader can announce, so
        // it has to carry the same words as the tip.
        QCOMPARE(button->accessibleName(), tip);
        QCOMPARE(button->iconSize(), QSize(63, 60));

        // The glyph is drawn anew by NavigationArt and not taken from the button's icon. The pixel
        // checks below therefore cover the drawing, and the icon size above covers the button.
        const QImage glyph = NavigationArt::digitGlyph(digit, colour).toImage();
        QCOMPARE(glyph.size(), QSize(63, 60));
        // The ground is transparent, the digit has the button's colour.
        QCOMPARE(qAlpha(glyph.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(glyph.pixel(62, 59)), 0);
        // Counts the pixels that match the opaque colour exactly; blended edge pixels do not
        // count. More than 100 of the 63 x 60 = 3780 pixels must match, which shows that a digit
        // is there without fixing its shape.
        int inColour = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                if (glyph.pixel(x, y) == colour.rgba())
                    ++inColour;
        QVERIFY2(inColour > 100, qPrintable(QString::number(inColour)));
    }

    void firstButtonHasTheFocus_tabOrder()
    {
        TGUI_open chooser;
        chooser.show();
        QApplication::setActiveWindow(&chooser);
        QVERIFY(QTest::qWaitForWindowActive(&chooser));
        QCOMPARE(QApplication::focusWidget(), chooser.BitBtn3);
        const QList<QWidget *> order = {chooser.BitBtn2, chooser.BitBtn1, chooser.BitBtn4};
        for (QWidget *next : order) {
            // The key goes to whichever widget has the focus at that moment, so each step starts
            // where the previous one ended: BitBtn3, then 2, 1 and 4. A text box that took the
            // focus in between would break the chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void enterOpensTheBookContents()
    {
        QPointer<QWidget> shown;
        // Registered before showNew(), which does not return until the dialog has closed. Return
        // is sent to the focus widget, so the test relies on BitBtn3 having the focus when the
        // dialog opens.
        answerNextModal([&shown](QWidget *modal) {
            shown = modal;
            QApplication::setActiveWindow(modal);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        const int result = TGUI_open::showNew();
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(Buchinhalt);
        QCOMPARE(countChildren<TBuchinhalt>(), 1);
        // The result is already back, but the dialog object may still await its deferred deletion.
        // After settle() the QPointer must have become null.
        settle();
        QVERIFY(!shown); // the dialog freed itself
    }

    void buttons_openTheirWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1 Buchinhalt") << "BitBtn3" << "Buchinhalt";
        QTest::newRow("2 Struktogramm") << "BitBtn2" << "Struktogramm";
        QTest::newRow("3 Szenario") << "BitBtn1" << "Szenario-Benutzeroberfläche";
    }
    void buttons_openTheirWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QStringList seenAtClose;
        // The titles are collected inside the callback, right after the click and before showNew()
        // returns. A window opened only by code that runs after the dialog would therefore be
        // missing from the list.
        answerNextModal([&](QWidget *modal) {
            QTest::mouseClick(modal->findChild<QPushButton *>(button), Qt::LeftButton);
            // The chosen window is there before the dialog has gone.
            for (QMdiSubWindow *window : Morvenland->childWindows())
                seenAtClose << window->windowTitle();
        });
        QCOMPARE(TGUI_open::showNew(), int(QDialog::Accepted));
        QVERIFY2(seenAtClose.contains(caption), qPrintable(seenAtClose.join(QLatin1Char('|'))));
        QVERIFY(Morvenland->isVisible());
    }

    void bookContents_existingBrowserComesForward()
    {
        Morvenland->Buchinhalt1Click();
        QPointer<TBuchinhalt> first = Buchinhalt;
        // Opening the second window puts the book contents behind it, and the check of the active
        // child confirms this starting position. Without it the later check for the topmost window
        // would prove nothing.
        Morvenland->Struktogramm1Click();
        QCOMPARE(Morvenland->activeChild()->widget(), static_cast<QWidget *>(Struktogramm.data()));

        answerNextModal([](QWidget *modal) {
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        });
        TGUI_open::showNew();
        // The same pointer together with a count of one shows that the existing browser was used
        // again, neither replaced nor joined by a second one.
        QCOMPARE(Buchinhalt.data(), first.data());
        QCOMPARE(countChildren<TBuchinhalt>(), 1);
        QCOMPARE(Morvenland->childWindows().first()->widget(), static_cast<QWidget *>(first.data()));
        const QList<QMdiSubWindow *> stacking = Morvenland->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        // In StackingOrder QMdiArea lists the topmost window last, so the last entry is the one in
        // front.
        QCOMPARE(stacking.last()->widget(), static_cast<QWidget *>(first.data()));
    }

    void endButton_closesGelvo()
    {
        // Kept as a copy because the path is needed after the program has shut down: the
        // disappearance of this directory is the sign that the shutdown code ran.
        const QString workingDir = m_session->workingDir();
        QVERIFY(QFileInfo::exists(workingDir));
        // Created on the heap because the chooser frees itself on closing; the QPointer lets the
        // last check see that it has gone.
        QPointer<TGUI_open> chooser = new TGUI_open;
        chooser->show();
        // Closing the last window must not be what ends the loop here.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // Inside a running event loop, as in the program: the end button must
        // end it. A stuck loop is ended with another code after five seconds.
        QTimer::singleShot(0, chooser, [chooser]() { chooser->BitBtn4->click(); });
        QTimer guard;
        guard.setSingleShot(true);
        // The code 99 differs from the 0 of a normal end, so a loop ended by the guard fails the
        // comparison of the exit code instead of hanging the whole test run.
        connect(&guard, &QTimer::timeout, qApp, []() { QCoreApplication::exit(99); });
        guard.start(5000);
        const int code = QCoreApplication::exec();
        // Restored before the first comparison, because a failing QCOMPARE returns from the
        // function at once and would leave the application-wide setting changed for the tests that
        // follow.
        QGuiApplication::setQuitOnLastWindowClosed(true);
        const bool ranShutdown = !QFileInfo::exists(workingDir);
        QCOMPARE(code, 0);
        QVERIFY(!m_session->mainWindow()->isVisible());
        QVERIFY(ranShutdown);
        settle();
        QVERIFY(!chooser);
    }

    void backgroundClick_opensAFreshChooserEachTime()
    {
        QList<QPointer<QWidget>> dialogs;
        QList<bool> modal;
        QList<int> lines;
        for (int i = 0; i < 2; ++i) {
            // Registered anew in each round, before the click that opens the dialog. The callback
            // has to close the chooser itself, otherwise the modal dialog would stay open.
            answerNextModal([&](QWidget *dialog) {
                dialogs << dialog;
                modal << (qobject_cast<TGUI_open *>(dialog) && dialog->isModal());
                if (auto *chooser = qobject_cast<TGUI_open *>(dialog)) {
                    lines << chooser->RichEdit1->document()->blockCount();
                    chooser->reject();
                }
            });
            // The click goes to the viewport, the widget that receives the mouse events of a
            // scroll area such as QMdiArea. No child window has been opened in this test.
            QTest::mouseClick(Morvenland->mdiArea()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
            // Lets the closed chooser be deleted before the next click, so the second round starts
            // without the first dialog.
            settle();
        }
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(modal, QList<bool>({true, true}));
        // Both choosers must show the full 57 lines; text added a second time to a kept document
        // would give a larger count.
        QCOMPARE(lines, QList<int>({57, 57}));
        // Each closed chooser has freed itself.
        QVERIFY(!dialogs.at(0));
        QVERIFY(!dialogs.at(1));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStartChooser)
#include "test_start_chooser.moc"
