#pragma once

#include <QString>
#include <QStringList>

// The printed book that the program accompanies: its editors, its title and
// the citation line built from them. The start chooser's introduction and the
// printed page of a map window both take their wording from here.
namespace BookData {

// The four editors' surnames, in the order of the title page.
QStringList editors();

// The surname that begins the citation in the start chooser's introduction.
QString citationStart();

// The book's title, split where the introduction breaks it over two lines.
QString titleFirstPart();
QString titleRest();
// The whole title on one line.
QString title();

// The subject word in the caption of chapter 2 of the contents.
QString subjectWord();

// The citation line of a printed map: the editors separated by "/", then ":".
QString citationLine();

} // namespace BookData
