#pragma once

#include <QString>

// The help topics by context number, and the window kind each child window's
// caption prefix stands for.
struct HelpTopic
{
    int context;
    const char *page;          // page inside gelvo.qch
    const char *captionPrefix; // first three characters of the window's caption, "" if none
};

extern const HelpTopic kHelpTopics[];
extern const int kHelpTopicCount;

class HelpTopics
{
public:
    static constexpr int MenuBar = 7;
    // The page of a context number, empty when there is none.
    static QString pageFor(int context);
    // The context number for a child window's caption (compared on its first
    // three characters, letter case counting), 0 when it names no kind.
    static int contextForCaption(const QString &caption);
};
