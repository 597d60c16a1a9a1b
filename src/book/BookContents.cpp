/*
 * Turns a constant table of rows into the list of tree nodes and supplies the positions to expand
 * for the second level. The tree is not stored as such: it follows from the order of the rows and
 * their levels. Positions are plain row numbers counted from 0, so the list of positions has to
 * change whenever a row is added, removed or moved ahead of one of them.
 */
#include "BookContents.h"

#include "BookData.h"

namespace BookContents {

namespace {

// Has the columns of Node in the same order, with the caption as UTF-8 text still holding its
// placeholder. A row with image 2 carries a figure key; the others, "keine Abb." among them, carry
// -1 and so fail isFigure().
struct Row
{
    // A row's parent is the nearest row above it that is one level lower: "3.2.1" (position 9,
    // level 3) belongs to "3.2" (position 8, level 2). A level may therefore rise by only one from
    // row to row.
    int level;
    const char *caption;
    int image;
    // Cannot be derived from the section number in the caption: 4.4.3 has key 442, but 4.4.1 has
    // 524 and 4.4.8 has 446.
    int stateIndex;
};

// "%1" in a caption stands for the book's subject word.
const Row kRows[] = {
    {0, "Vantora", 1, -1},
    {1, "1 Einleitung", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "2 %1 zwischen Forschung und Anwendung", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "3 Untersuchungsgebiet und Datengrundlage", 1, -1},
    {2, "3.1 Agrarlandschaft Morvenland", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "3.2 Datengrundlage", 1, -1},
    {3, "3.2.1 Landnutzung nach Satellitenbild 1987", 2, 322},
    {3, "3.2.2 Bodengesellschaften nach BÜK200", 2, 321},
    {3, "3.2.3 Biotope aus der Biotopkartierung Baden- Württemberg", 2, 323},
    {3, "3.2.4 Biotopausstattung", 2, 324},
    {1, "4 Entwicklung des Landschaftsmodells", 1, -1},
    {2, "4.1 Überblick über die Modellstruktur und die Module", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "4.2 Disziplinäre Module", 1, -1},
    {3, "4.2.1 Niederschlagsverteilung", 2, 421},
    {3, "4.2.2 Sickerwassermenge", 2, 422},
    {2, "4.3 Interdisziplinäre Module", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "4.4 Modul zur Übertragung aggregierter Daten in räumlich konkrete Daten", 1, -1},
    {3, "4.4.1 Bodenabtrag 1987-91", 2, 524},
    {3, "4.4.2 Bodenabtrag Ausgangszustand, ohne Mulchsaat", 2, 525},
    {3, "4.4.3 Rasterorientiertes Modell der landwirtschaftlichen Nutzung, Ausgangszustand", 2, 442},
    {3, "4.4.4 Viehbesatz der Nahbereiche", 2, 443},
    {3, "4.4.5 Punkt-Dichte Schätzung des Viehbesatzes", 2, 444},
    {3, "4.4.6 Viehbesatz je ha landwirtschaftlich genutzter Fläche", 2, 445},
    {3, "4.4.7 Kulturspezifische Düngung mit organischem Stickstoff", 2, 447},
    {3, "4.4.8 Rasterzellen mit Mulchsaat (Anteile nach InVeKoS)", 2, 446},
    {2, "4.5 Integration ökonomischer und ökologischer Module in einem GIS-gestützten Landschaftsmodell", 0, -1},
    {3, "keine Abb.", 0, -1},
    {1, "5 Anwendung des Landschaftsmodells am Beispiel des Morvenland", 1, -1},
    {2, "5.1 Ausgangszustand und Szenariotypen", 0, -1},
    {3, "keine Abb.", 0, -1},
    {2, "5.2 Analyse des Ausgangszustands", 1, -1},
    {3, "5.2.1 Nitratkonzentration, Ausgangszustand, worst case", 2, 521},
    {3, "5.2.2 Organische Stickstoffdüngung (Summe über 5 Jahre)", 2, 522},
    {3, "5.2.3 Nitratkonzentration, Ausgangszustand, best case", 2, 523},
    {3, "5.2.4 Bodenabtrag Ausgangszustand, mit Mulchsaat nach InVeKoS", 2, 526},
    {3, "5.2.5 R-Faktor", 2, 527},
    {3, "5.2.6 K-Faktor", 2, 528},
    {3, "5.2.7 LS-Faktor", 2, 529},
    {3, "5.2.8 C-Faktor, Ausgangszustand", 2, 5210},
    {3, "5.2.9 Potentielle Eutrophierungsgefahr, Ausgangszustand", 2, 5211},
    {2, "5.3 Szenarien", 1, -1},
    {3, "5.3.1 N-Saldo, Ausgangszustand", 2, 5311},
    {3, "5.3.2 Wirkung N-Steuer: N-Saldo", 2, 5312},
    {3, "5.3.3 Wirkung N-Steuer: rel Differenz N-Saldo", 2, 5313},
    {3, "5.3.4 Wirkung N-Steuer: rel Differenz Nitrat-Konzentraton", 2, 531},
    {3, "5.3.5 Biotopentwicklungsflächen im Szenario \"Flächenentzug\"", 2, 532},
    {3, "5.3.6 Kritische Standorte beim Szenario \"Anbautechnik\", Ausgangszustand", 2, 537},
    {3, "5.3.7 Kritische Standorte beim Szenario \"Anbautechnik\" nach Szenariorechnung", 2, 538},
    {3, "5.3.8 Relative Differenz Bodenabtrag beim Szenario \"Anbautechnik\"", 2, 539},
    {3, "5.3.9 Flächen über 7.5 t / ha /Jahr beim Szenario \"Anbautechnik\"", 2, 5310},
    {3, "5.3.10 Eutrophierungsrisiko Szenario \"Anbautechnik\"", 2, 5314},
    {1, "6 Übertragbarkeit des Ansatzes auf andere Landschaften: Möglichkeiten und Grenzen", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "7 Integrative Ergebnisse und Schlußfolgerungen", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "8 Summary", 0, -1},
    {2, "keine Abb.", 0, -1},
    {1, "9 Anhang", 0, -1},
    {2, "keine Abb.", 0, -1},
};

// Level two shows every chapter's sections: the root and the nine chapters.
const int kLevelTwo[] = {0, 1, 3, 5, 13, 32, 56, 58, 60, 62};

} // namespace

// Builds a new list at each call, in table order, so an index into the result is the position that
// levelTwoPositions() means.
QList<Node> nodes()
{
    QList<Node> result;
    for (const Row &row : kRows) {
        QString caption = QString::fromUtf8(row.caption);
        // replace() leaves a caption without "%1" as it is, where arg() would warn of a missing
        // placeholder. Only chapter 2 has one and becomes "2 Landschaftsmodellierung zwischen
        // Forschung und Anwendung".
        caption.replace(QStringLiteral("%1"), BookData::subjectWord());
        result.append({row.level, caption, row.image, row.stateIndex});
    }
    return result;
}

// Chapter 4, for example, is at 13: the book takes one row, chapters 1 and 2 two each and chapter
// 3 eight, which fills positions 0 to 12.
QList<int> levelTwoPositions()
{
    return QList<int>(std::begin(kLevelTwo), std::end(kLevelTwo));
}

} // namespace BookContents
