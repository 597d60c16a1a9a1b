/*
 * Finds a help page by context number, and a context number by window caption, through linear
 * searches of one table; no match gives an empty string or 0.
 */
#include "HelpTopics.h"

const HelpTopic kHelpTopics[] = {
    {2, "topics/buchinhalt.html", "Buc"},
    {3, "topics/strukturdiagramm.html", "Str"},
    {4, "topics/szenario.html", "Sze"},
    {5, "topics/kartenfenster.html", "Abb"},
    {6, "topics/uebersicht.html", "Übe"},
    {7, "topics/menueleiste.html", ""},
};

const int kHelpTopicCount = int(sizeof(kHelpTopics) / sizeof(kHelpTopics[0]));

QString HelpTopics::pageFor(int context)
{
    for (const HelpTopic &topic : kHelpTopics) {
        if (topic.context == context)
            return QString::fromLatin1(topic.page);
    }
    return QString();
}

int HelpTopics::contextForCaption(const QString &caption)
{
    if (caption.size() < 3)
        return 0;
    const QString prefix = caption.left(3);
    for (const HelpTopic &topic : kHelpTopics) {
        // Decoded as UTF-8 because "Übe" is four bytes but three characters, the length of the
        // prefix it must equal.
        const QString wanted = QString::fromUtf8(topic.captionPrefix);
        if (!wanted.isEmpty() && prefix == wanted)
            return topic.context;
    }
    return 0;
}
