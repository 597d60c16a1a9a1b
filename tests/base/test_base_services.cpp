/*
 * Tests the base services on their own: Cp1252 text conversion, the lookup of data files, the
 * replacement of design fonts and the main menu built from its table. The program directory and
 * the working base directory are process-wide settings, so a test that changes one sets it back to
 * an empty string for the tests that follow.
 */
#include "Cp1252.h"
#include "DataPaths.h"
#include "Fonts.h"
#include "MainMenuTable.h"
#include "TMorvenland.h"
#include "TestSupport.h"
#include "WorkingDir.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

class TestShellBasics : public QObject
{
    Q_OBJECT

private slots:
    void cp1252_roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("umlauts") << QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC\xDF") << QStringLiteral("ÄÖÜäöüß");
        QTest::newRow("euro and quotes") << QByteArray("\x80\x84\x93") << QStringLiteral("€„“");
        // Windows-1252 assigns no character to 0x81. It is kept as U+0081, so decoding and
        // encoding again loses no byte.
        QTest::newRow("undefined byte kept") << QByteArray("\x81") << QString(QChar(0x81));
    }
    // Checks both directions against the same pair, so an error in one cannot be cancelled out by
    // the other.
    void cp1252_roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Cp1252::decode(bytes), text);
        QCOMPARE(Cp1252::encode(text), bytes);
    }

    // The request differs from the file on disk in the case of one letter and uses backslashes.
    // The result must carry the name as stored, since a file system may tell upper from lower
    // case.
    void dataPath_matchesRegardlessOfCase()
    {
        FixtureProgramDir dir;
        QVERIFY(dir.write(QStringLiteral("data/SzenGui/SzenGUIp.BMP"), "x"));
        DataPaths::setProgramDir(dir.path());
        QCOMPARE(DataPaths::dataPath(QStringLiteral("data\\SzenGui\\SzenGUIP.BMP")),
                 dir.path() + QStringLiteral("data/SzenGui/SzenGUIp.BMP"));
        // A missing file keeps the name asked for.
        QCOMPARE(DataPaths::dataPath(QStringLiteral("data/tifs/abb999.tif")),
                 dir.path() + QStringLiteral("data/tifs/abb999.tif"));
        DataPaths::setProgramDir(QString());
    }

    // Callers append relative paths directly, so exactly one slash must end the directory: "/"
    // stays as it is, while "/opt/gelvo" gains one.
    void programDir_endsInOneSlash()
    {
        QVERIFY(DataPaths::programDir().endsWith(QLatin1Char('/')));
        QVERIFY(!DataPaths::programDir().endsWith(QStringLiteral("//")));
        QCOMPARE(DataPaths::withTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(DataPaths::withTrailingSlash(QStringLiteral("/opt/gelvo")), QStringLiteral("/opt/gelvo/"));
    }

    // The root directory is the edge case, being nothing but its own trailing slash; adding
    // another would give "//data".
    void programDir_inTheRootDirectory_oneSlashBeforeData()
    {
        DataPaths::setProgramDir(QStringLiteral("/"));
        QCOMPARE(DataPaths::programDir(), QStringLiteral("/"));
        const QString path = DataPaths::dataPath(QStringLiteral("data\\shapes\\mapextnt.shp"));
        QVERIFY2(path.startsWith(QStringLiteral("/")) && !path.startsWith(QStringLiteral("//")), qPrintable(path));
        // Compared without regard to case, because an existing file would be returned under its
        // stored name.
        QVERIFY2(path.endsWith(QStringLiteral("/mapextnt.shp"), Qt::CaseInsensitive), qPrintable(path));
        DataPaths::setProgramDir(QString());
    }

    void designFonts_resolveToPackagedFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("acceptable");
        // Without the substitutions the system would pick its plain default
        // (DejaVu Sans) for the first, second and last.
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << QStringList({"Liberation Sans"});
        QTest::newRow("Arial Narrow") << "Arial Narrow"
                                      << QStringList({"Liberation Sans Narrow", "DejaVu Sans Condensed",
                                                      "Liberation Sans"});
        QTest::newRow("Times New Roman") << "Times New Roman" << QStringList({"Liberation Serif"});
        QTest::newRow("Arriba") << "Arriba" << QStringList({"DejaVu Serif"});
    }
    void designFonts_resolveToPackagedFonts()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, acceptable);
        const QFont font = Fonts::design(family, 16, true);
        // The font keeps the family asked for; only QFontInfo tells which installed family is
        // really used. The substitution therefore has to be checked there.
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), 16);
        const QString shown = QFontInfo(font).family();
        QVERIFY2(acceptable.contains(shown), qPrintable(shown));
    }

    void mainMenu_captionsAsDesigned()
    {
        QTemporaryDir base;
        // Set before the window is constructed, so start-up works in the temporary directory. That
        // directory is declared first and so is removed only after the window is destroyed.
        WorkingDir::setBaseDir(base.path());
        TMorvenland window;
        WorkingDir::setBaseDir(QString());
        QStringList seen;
        for (QAction *menuAction : window.menuBar()->actions()) {
            QMenu *menu = menuAction->menu();
            QVERIFY(menu);
            // Each entry becomes "object name|caption", a menu followed by its items, which makes
            // names, captions and order comparable in one list.
            seen << menu->objectName() + QLatin1Char('|') + menu->title();
            for (QAction *item : menu->actions())
                seen << item->objectName() + QLatin1Char('|') + (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        QStringList expected;
        for (int i = 0; i < kMainMenuRows; ++i) {
            const MainMenuRow &row = kMainMenu[i];
            // A row with an empty item name describes the menu itself, so the menu name is used.
            // Separators have the caption "-" in the table, matching what is collected above.
            expected << QString::fromLatin1(row.itemName[0] ? row.itemName : row.menuName) + QLatin1Char('|')
                            + QString::fromUtf8(row.caption);
        }
        QCOMPARE(seen, expected);
        // The starting check marks are not part of the list comparison, so they are tested
        // separately.
        QVERIFY(window.oView->isChecked());
        QVERIFY(!window.sync->isChecked());
    }
};

QTEST_MAIN(TestShellBasics)
#include "test_base_services.moc"
