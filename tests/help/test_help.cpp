/*
 * Checks the help window against the built help file: which context number a window caption gives,
 * which page a context opens, and how contents, index, search and page history behave, as well as
 * what happens when the file is missing or damaged. QtTest runs a test once for each row of the
 * slot with the same name and the ending _data. The tests that need a window build their own
 * HelpWindow, so shown pages and history do not carry over. The help engine fills its models and
 * its search index in the background, which is why those tests wait before they look.
 */
#include "ApplicationSetup.h"
#include "HelpTopics.h"
#include "HelpWindow.h"
#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QHelpContentItem>
#include <QHelpContentWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResult>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    // The context numbers are the ones that everyContextOpensItsPage_data pairs with pages; 0
    // means that the caption has no topic.
    void contextForCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("context");
        QTest::newRow("browser") << QStringLiteral("Buchinhalt") << 2;
        QTest::newRow("diagram") << QStringLiteral("Struktogramm") << 3;
        QTest::newRow("workbench") << QStringLiteral("Szenario-Benutzeroberfläche") << 4;
        QTest::newRow("figure") << QStringLiteral("Abb. CD.5.3.2") << 5;
        QTest::newRow("overview") << QStringLiteral("Übersicht") << 6;
        QTest::newRow("figure not loaded") << QStringLiteral("Morvenland-Karte") << 0;
        QTest::newRow("economic table") << QStringLiteral("Ökonomie, Ausgangszustand") << 0;
        // Differs from the figure row in the first letter alone, and the result drops from 5 to 0.
        QTest::newRow("letter case counts") << QStringLiteral("abb. CD.5.3.2") << 0;
        // The first two letters of the figure caption: a start that breaks off early must not
        // count as a match.
        QTest::newRow("too short") << QStringLiteral("Ab") << 0;
    }
    void contextForCaption()
    {
        QFETCH(QString, caption);
        QFETCH(int, context);
        QCOMPARE(HelpTopics::contextForCaption(caption), context);
    }

    void everyContextOpensItsPage_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::newRow("2") << 2 << QStringLiteral("buchinhalt.html");
        QTest::newRow("3") << 3 << QStringLiteral("strukturdiagramm.html");
        QTest::newRow("4") << 4 << QStringLiteral("szenario.html");
        QTest::newRow("5") << 5 << QStringLiteral("kartenfenster.html");
        QTest::newRow("6") << 6 << QStringLiteral("uebersicht.html");
        // No caption in contextForCaption_data leads to 7; the main window's menu bar command
        // shows this page.
        QTest::newRow("7") << 7 << QStringLiteral("menueleiste.html");
    }
    void everyContextOpensItsPage()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        QVERIFY2(help.isUsable(), qPrintable(help.errorText()));
        help.showContext(context);
        QVERIFY(help.isVisible());
        // Compares the last part of the page's URL, so the folder inside the help file does not
        // matter here.
        QCOMPARE(help.currentPage().fileName(), page);
        // The page really comes out of the help file.
        QVERIFY(!help.engine()->fileData(help.currentPage()).isEmpty());
    }

    void finderShowsContentsAndIndex()
    {
        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        QVERIFY(help.isUsable());
        help.showFinder();
        QVERIFY(help.isVisible());
        // The order of the tabs matters to the other tests: contentsClickAndHistory takes the
        // contents from tab 0, and searchFindsSheetExportAndPrint opens the search page as tab 2.
        QCOMPARE(help.finderTabs()->count(), 3);
        QCOMPARE(help.finderTabs()->currentIndex(), 0);
        // The engine builds both models in the background, so they may still be empty right after
        // the window shows.
        QTRY_VERIFY(help.engine()->contentModel()->rowCount() > 0);
        QTRY_VERIFY(help.engine()->indexModel()->rowCount() > 0);
        // The help has to be a window of its own, not a child inside the main window's MDI area.
        QVERIFY(!help.windowFlags().testFlag(Qt::SubWindow));
        QVERIFY(help.isWindow());
    }

    // The figure window's page tells how to find a place and how to measure,
    // and the index leads there.
    void figurePageDescribesSearchAndMeasuring()
    {
        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        QVERIFY(help.isUsable());
        help.showContext(5);
        const QString page = QString::fromUtf8(help.engine()->fileData(help.currentPage()));
        // The search runs over the raw HTML, so each phrase has to stand there in one piece, in
        // UTF-8, with no tag or character entity inside it.
        for (const char *text : {"Ort suchen und messen", "Strg+F", "Kein Ort gefunden", "„ae“",
                                 "Strecke und Fläche messen", "Doppelklick", "Umschalt+Eingabe", "Gauß-Krüger",
                                 "nicht gedruckt"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), text);
        for (const char *keyword : {"Ort suchen", "Messen"}) {
            const QList<QHelpLink> links = help.engine()->documentsForKeyword(QString::fromUtf8(keyword));
            // With exactly one link per keyword, checking the first link checks the whole result.
            QCOMPARE(links.size(), 1);
            QCOMPARE(links.first().url.fileName(), QStringLiteral("kartenfenster.html"));
        }
    }

    // The search page speaks German, as the rest of the window.
    void searchInGerman()
    {
        // Runs before the window is built, so that the query widget takes its button texts with
        // this setup in force.
        ApplicationSetup::configure();
        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        help.showFinder();
        auto *query = help.findChild<QHelpSearchQueryWidget *>();
        QVERIFY(query);
        QStringList texts;
        for (QPushButton *button : query->findChildren<QPushButton *>())
            texts << button->text();
        // The button belongs to Qt's own query widget and its wording comes from Qt's translation,
        // so both German forms are accepted.
        QVERIFY2(texts.contains(QStringLiteral("Suche")) || texts.contains(QStringLiteral("Suchen")),
                 qPrintable(texts.join(QLatin1Char('|'))));
        // The untranslated source text; finding it means that no translation was applied to the
        // button.
        QVERIFY(!texts.contains(QStringLiteral("Search")));
    }

    // The figure window's page tells how to export and print a map sheet: a
    // reader searching the help for either word, typed into the search
    // page, finds that page.
    void searchFindsSheetExportAndPrint_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("exportieren") << QStringLiteral("exportieren");
        QTest::newRow("drucken") << QStringLiteral("drucken");
        QTest::newRow("Kartenblatt") << QStringLiteral("Kartenblatt");
    }
    void searchFindsSheetExportAndPrint()
    {
        QFETCH(QString, word);
        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        QVERIFY(help.isUsable());
        QHelpSearchEngine *search = help.engine()->searchEngine();
        // Set up before the finder shows, since indexing that finished earlier would leave no
        // trace in the spy.
        QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
        help.showFinder();
        // The search page has to be in front, because the input field is chosen below by being
        // visible.
        help.finderTabs()->setCurrentIndex(2);
        // The count is looked at first: wait() reacts to signals that come from now on, and would
        // run into its timeout if indexing had already ended.
        QVERIFY(indexed.count() > 0 || indexed.wait(60000));
        QLineEdit *input = nullptr;
        // The query widget may hold more than one line edit; the keys must go to one that a reader
        // can see.
        for (QLineEdit *edit : help.findChild<QHelpSearchQueryWidget *>()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                input = edit;
        QVERIFY(input);
        // A fresh spy, set before Return is pressed, for the same reason as the one for indexing.
        QSignalSpy found(search, &QHelpSearchEngine::searchingFinished);
        QTest::keyClicks(input, word);
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(found.count() > 0 || found.wait(30000));
        QStringList pages;
        for (const QHelpSearchResult &result : search->searchResults(0, search->searchResultCount()))
            pages << result.url().fileName();
        // The page has to be among the results; its rank is not checked.
        QVERIFY2(pages.contains(QStringLiteral("kartenfenster.html")), qPrintable(pages.join(QLatin1Char('|'))));
        // The page holds the section on both commands.
        const QString page = QString::fromUtf8(help.engine()->fileData(
            QUrl(QStringLiteral("qthelp://org.morvenland.gelvo.1/gelvo/topics/kartenfenster.html"))));
        QVERIFY(page.contains(QStringLiteral("Karte exportieren...")));
        QVERIFY(page.contains(QStringLiteral("Kartenblatt drucken...")));
    }

    // A single click on a contents entry shows its page; back and forward
    // go through the pages shown, by button and by Alt+Left, Alt+Right.
    void contentsClickAndHistory()
    {
        HelpWindow help(builtProgramDir() + QStringLiteral("gelvo.qch"));
        help.showFinder();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        // Keyboard shortcuts work in the active window, and the Alt+Left and Alt+Right steps below
        // depend on that.
        QApplication::setActiveWindow(&help);
        auto *contents = qobject_cast<QHelpContentWidget *>(help.finderTabs()->widget(0));
        QVERIFY(contents);
        QTRY_VERIFY(help.engine()->contentModel()->rowCount() > 0);
        // indexBelow() walks over the rows that are laid out, and a row in a collapsed branch has
        // no rectangle to click.
        contents->expandAll();
        // The page shown at the start is the first step of the history, so there is nothing to go
        // back to yet.
        const QString first = help.currentPage().fileName();
        QVERIFY(!help.backAction()->isEnabled());

        // The first two entries with a page other than the one shown.
        QList<QModelIndex> entries;
        for (QModelIndex index = contents->model()->index(0, 0); index.isValid(); index = contents->indexBelow(index)) {
            QHelpContentItem *item = help.engine()->contentModel()->contentItemAt(index);
            // fileName() leaves out a fragment, so an entry for a section of the page already
            // shown is passed over as well.
            if (item && item->url().fileName() != first && entries.size() < 2)
                entries << index;
        }
        QCOMPARE(entries.size(), 2);
        QStringList pages;
        for (const QModelIndex &index : entries) {
            pages << help.engine()->contentModel()->contentItemAt(index)->url().fileName();
            QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualRect(index).center());
            // Compared at once, without polling: the click has to have shown the page by the time
            // it returns.
            QCOMPARE(help.currentPage().fileName(), pages.last());
        }
        // Two entries may lead to one page, and the history steps below could not be told apart
        // then.
        QVERIFY(pages.at(0) != pages.at(1));

        // Back by the button, then by Alt+Left; forward by Alt+Right.
        auto *backButton = qobject_cast<QToolButton *>(
            help.findChild<QToolBar *>(QStringLiteral("HelpNavigation"))->widgetForAction(help.backAction()));
        QVERIFY(backButton);
        QVERIFY(!backButton->toolTip().isEmpty());
        // With A as the first page and B and C as the clicked ones, the history is A, B, C. The
        // button goes from C to B, Alt+Left to A, and Alt+Right to B again.
        QTest::mouseClick(backButton, Qt::LeftButton);
        QCOMPARE(help.currentPage().fileName(), pages.at(0));
        // The key goes to the contents tree, not to the page view, so the shortcut has to work
        // with the tree as its target.
        QTest::keyClick(contents, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(help.currentPage().fileName(), first);
        QVERIFY(!help.backAction()->isEnabled());
        QTest::keyClick(contents, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(help.currentPage().fileName(), pages.at(0));
        // The last clicked page still lies ahead, so going back must not have cut it off.
        QVERIFY(help.forwardAction()->isEnabled());
    }

    void missingOrBrokenFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // The length is given because the text holds a null byte, at which a plain C string would
        // end: 22 characters and 3 control bytes make 25.
        QTest::newRow("garbage") << QByteArray("not a help file at all\x00\x01\x02", 25) << true;
    }
    void missingOrBrokenFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, create);
        FixtureProgramDir dir;
        // In the row without a file the directory stays empty; the empty row writes a file of 0
        // bytes.
        if (create)
            QVERIFY(dir.write(QStringLiteral("gelvo.qch"), bytes));
        HelpWindow help(dir.path() + QStringLiteral("gelvo.qch"));
        QVERIFY(!help.isUsable());
        QVERIFY(help.errorText().contains(QStringLiteral("gelvo.qch")) || help.errorText().contains(QStringLiteral("Hilfe")));
        // On an unusable window both calls have to return without showing anything.
        help.showContext(5);
        help.showFinder();
        QVERIFY(!help.isVisible());
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
