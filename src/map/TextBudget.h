#pragma once

#include <QString>
#include <QStringList>

// How much of a figure's text files the window lays out: a line of a title,
// caption, information box or legend label longer than any the window can
// show is cut and ends in "…"; a body text longer than the information page
// can hold is cut after its last whole line and ends in the note "[gekürzt]".
// The book's own texts stay far below every budget and are shown whole.
class TextBudget
{
public:
    // Characters of one caption, title, information or legend line.
    static constexpr int kMaxLineChars = 256;
    // Characters of one line of the body text.
    static constexpr int kMaxBodyLineChars = 4096;
    // Lines and characters of the whole body text.
    static constexpr int kMaxBodyLines = 2000;
    static constexpr int kMaxBodyChars = 256 * 1024;

    // The mark that ends a cut line, and the note after a cut body.
    static QString ellipsis() { return QStringLiteral("…"); }
    static QString cutNote() { return QStringLiteral("[gekürzt]"); }

    // `line` if it has at most `maxChars` characters, else its first
    // characters followed by "…" (maxChars characters in all).
    static QString cutLine(const QString &line, int maxChars = kMaxLineChars);

    // The body text made of `lines` (each followed by a line feed), each line
    // cut to kMaxBodyLineChars; when the lines or characters run past their
    // budgets the rest is left out and the note "[gekürzt]" ends the text.
    static QString body(const QStringList &lines, qsizetype first);
};
