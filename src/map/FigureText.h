#pragma once

#include <QString>
#include <QStringList>

// The text file of a figure, "abb<key>.txt", Windows text lines in
// Windows-1252:
//   line 1        the window caption ("Abb. CD.5.3.2")
//   lines 2-6     the five title lines
//   line 7        separator
//   lines 8-22    the fifteen information lines
//   line 23       separator
//   lines 24-     the body text
// A line missing at the end of the file reads as an empty line. Lines and
// the body longer than the window can show are cut (see TextBudget).
class FigureText
{
public:
    static constexpr int kTitleLines = 5;
    static constexpr int kInfoLines = 15;

    QString caption;
    QStringList title; // always kTitleLines entries
    QStringList info;  // always kInfoLines entries
    QString body;      // every line from 24 on, each followed by a line feed

    // Empty when the file was read; otherwise a German message naming it.
    QString error;
    bool ok() const { return error.isEmpty(); }

    static FigureText read(const QString &path);
    static FigureText parse(const QByteArray &bytes);

    // The lines of a Windows text file: line ends are CR LF, a lone LF or a
    // lone CR; a line end at the very end of the file starts no further line.
    static QStringList splitLines(const QByteArray &bytes);
};

// "Writing over line n" of a text box: the box's text as lines separated by
// line feeds; line n (1-based) is replaced if the box has it, otherwise nothing
// happens. A line is never appended.
namespace BoxLines {
QString writeOverLine(const QString &boxText, int n, const QString &text);
}
