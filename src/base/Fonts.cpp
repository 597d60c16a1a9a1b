#include "Fonts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Substitution
{
    const char *family;
    const char *replacements[3];
};

// First the font with the same metrics, then the nearest of its kind.
const Substitution kSubstitutions[] = {
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr}},
    {"Arial Narrow", {"Liberation Sans Narrow", "DejaVu Sans Condensed", "Liberation Sans"}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr}},
    {"Arriba", {"DejaVu Serif", "Liberation Serif", nullptr}},
};

} // namespace

void Fonts::installSubstitutions()
{
    for (const Substitution &s : kSubstitutions) {
        const QString family = QString::fromLatin1(s.family);
        QStringList replacements;
        for (const char *r : s.replacements) {
            if (r)
                replacements << QString::fromLatin1(r);
        }
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, replacements);
    }
}

QFont Fonts::design(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

namespace {
void installAtStart()
{
    Fonts::installSubstitutions();
}
} // namespace

// Every window of the program gets the substitutions, the tests' windows too.
Q_COREAPP_STARTUP_FUNCTION(installAtStart)
