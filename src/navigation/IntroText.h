#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The start chooser's introduction: its stored lines and the formatting
// steps applied to them when the chooser is created.
namespace IntroText {

// The 57 stored lines, in order; one stored line is one displayed line.
QStringList lines();

// One formatting step: find `word` as a whole word and give the `length`
// characters from its start the attributes below. A `fontFamily` empty and a
// `pointSize` 0 leave font and size unchanged.
struct FormatStep
{
    QString word;
    int length;
    QString fontFamily;
    int pointSize;
    QColor colour;
    bool bold;
    bool underline;
};

// The steps in the order they are applied.
QList<FormatStep> formatSteps();

// The search covers this many characters from position 0.
constexpr int SearchRange = 2056;
// A line break counts as this many characters in searched positions and
// selection lengths (carriage return and line feed).
constexpr int LineBreakLength = 2;

} // namespace IntroText
