/*
 * Keeps overlong text within fixed limits: body() passes each line through cutLine() and stops
 * before the line that would break a budget.
 */
#include "TextBudget.h"

#include <algorithm>

QString TextBudget::cutLine(const QString &line, int maxChars)
{
    if (line.size() <= maxChars)
        return line;
    const QString mark = ellipsis();
    // With 256 allowed, 255 characters stay and "…" is the last.
    qsizetype keep = std::max<qsizetype>(0, maxChars - mark.size());
    // Never split a character written as a surrogate pair.
    if (keep > 0 && line.at(keep - 1).isHighSurrogate())
        --keep;
    return line.left(keep) + mark;
}

QString TextBudget::body(const QStringList &lines, qsizetype first)
{
    QString text;
    qsizetype shown = 0;
    for (qsizetype n = first; n < lines.size(); ++n) {
        const QString line = cutLine(lines.at(n), kMaxBodyLineChars);
        // The 1 is the line feed; the closing note is not counted.
        if (shown == kMaxBodyLines || text.size() + line.size() + 1 > kMaxBodyChars) {
            text += cutNote();
            text += QLatin1Char('\n');
            return text;
        }
        text += line;
        text += QLatin1Char('\n');
        ++shown;
    }
    return text;
}
