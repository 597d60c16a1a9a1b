/*
 * Supplies the book's fixed wording; the composed texts are built from the other functions, so a
 * change to a name or title part reaches them too.
 */
#include "BookData.h"

namespace BookData {

QStringList editors()
{
    return {QStringLiteral("Tjarksen"), QStringLiteral("Holmvik"),
            QStringLiteral("Ambrunner"), QStringLiteral("Veldhagen")};
}

QString citationStart()
{
    // constFirst() requires that the list is not empty.
    return editors().constFirst();
}

QString titleFirstPart()
{
    return QStringLiteral("Vantora – Modell einer");
}

QString titleRest()
{
    return QStringLiteral("Agrarlandschaft");
}

QString title()
{
    return titleFirstPart() + QLatin1Char(' ') + titleRest();
}

QString subjectWord()
{
    return QStringLiteral("Landschaftsmodellierung");
}

QString citationLine()
{
    return editors().join(QLatin1Char('/')) + QLatin1Char(':');
}

} // namespace BookData
