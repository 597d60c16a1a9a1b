/*
 * Supplies the text of an introduction and the recipe for formatting it. lines() merges a fixed
 * German text with citation lines built from BookData on the call. formatSteps() names words to be
 * searched for in that merged text, so its words have to go on matching what lines() returns. The
 * two functions share no state and build their lists anew on each call.
 */
#include "IntroText.h"

#include "BookData.h"

namespace IntroText {

namespace {

// The lines of the introduction; the four citation lines (5 to 8) come from
// the book data and are marked by an empty entry here.
const char *const kLines[] = {
    "Mit diesem Programm können Sie sich ",
    "auf dreierlei Weise ein (Karten-)Bild",
    "der im Band ",
    "",
    nullptr, // citation, first line
    nullptr, // citation, second line
    nullptr, // title, first part
    nullptr, // title, rest
    "",
    "nicht abgedruckten mehrfarbigen Karten-",
    "darstellungen verschaffen. ",
    "",
    "1.",
    "Den ersten Zugang zu den Abbildungen ermög-",
    "licht eine Suche über die im Buch eingearbeiteten ",
    "Verweise (\"Abb. CD.\" + dreistellige Referenz, ",
    "wobei die ersten beiden Ziffern das Buchkapitel ",
    "angeben).",
    "",
    "2.",
    "Eine interaktive Übersicht über die wich-",
    "tigsten Wirkungszusammenhänge des im Buch ",
    "dokumentierten Modells ermöglicht einen ",
    "thematischen Zugang zu den Kartenabbildungen",
    "auf der CD. Ein CLICK auf das gewünschte ",
    "Thema veranlasst die Darstellung von Karten-",
    "abbildungen.",
    "",
    "3.",
    "Hier bekommen Sie einen Eindruck von der in ",
    "Kap. 5.3.1 beschriebenen Benutzeroberfläche ",
    "zur Durchführung von Szenariorechnungen. ",
    "Sie werden dort über eine rote Markierung ",
    "durch die Benutzeroberfläche geführt, um ",
    "zuguterletzt die Szenarioergebnisse am ",
    "Bildschirm dargestellt zu bekommen.",
    "",
    "Zur Auswahl des gewünschten Zugangs zu den ",
    "Karten können Sie die Schaltflächen in diesem",
    "Dialog benutzen oder das Menü 'Auswahl' . ",
    "",
    "Das Menü 'Karte' ermöglicht Ihnen ein ",
    "schnelles Auffinden eines zur Darstellung ",
    "gebrachten Kartenfensters. Das Menü 'Hilfe' ",
    "gibt Ihnen nützliche Hinweise für das gerade ",
    "aktivierte Fenster.  Und das Menü 'Ausgabe' ",
    "bietet Ihnen die Möglichkeit zu drucken oder ",
    "das Programm zu beenden.",
    "",
    "Und noch zwei Hinweise:",
    "",
    "1. Zu diesem Eröffnungsdialog kommen Sie mit ei-",
    "nem CLICK in den olivgefärbten Hintergrund.",
    "",
    "2. Die eingearbeitete Hilfe kann als Ersatz für ",
    "ein Tutorial benutzt werden.",
    "",
};

const QString kIndent = QString(18, QLatin1Char(' '));

} // namespace

QStringList lines()
{
    const QStringList editors = BookData::editors();
    // Needs at least four editors: at() does not accept an index past the end of the list.
    const QStringList citation = {
        editors.at(0) + QLatin1Char('/') + editors.at(1) + QLatin1Char('/'),
        kIndent + editors.at(2) + QLatin1Char('/') + editors.at(3) + QStringLiteral(" [Hrsg.]:"),
        QStringLiteral(" \"") + BookData::titleFirstPart() + QLatin1Char(' '),
        kIndent + BookData::titleRest() + QLatin1Char('"'),
    };
    QStringList result;
    int next = 0;
    // A null entry takes the next citation line, while an empty string stays a blank line. The
    // table holds four nulls and the citation four strings; a fifth null would send at() past the
    // end.
    for (const char *line : kLines)
        result.append(line ? QString::fromUtf8(line) : citation.at(next++));
    return result;
}

QList<FormatStep> formatSteps()
{
    const QString arriba = QStringLiteral("Arriba");
    // The search runs from position 0, so "1." meets the section number before the later hint "1.
    // Zu diesem ...", and length 2 covers just the digit and its dot. The 127 characters of the
    // last step count every line break they cross as two.
    return {
        {QStringLiteral("1."), 2, arriba, 24, QColor(128, 128, 0), true, true},
        {QStringLiteral("2."), 2, arriba, 24, QColor(0, 128, 0), true, true},
        {QStringLiteral("3."), 2, arriba, 24, QColor(0, 128, 128), true, true},
        {BookData::citationStart(), 127, QString(), 0, QColor(0, 0, 0), true, false},
    };
}

} // namespace IntroText
