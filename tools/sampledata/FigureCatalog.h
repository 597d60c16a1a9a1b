#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Every figure of the bundled Morvenland data set: its key (the name of the
// files data/tifs/abb<key>.tif, .leg and .txt), its titles, its legend
// classes with their colours and the text that describes it. The generator
// writes the figures from this table; tests compare it with the keys that the
// program's windows open.
struct FigureClass
{
    const char *label; // UTF-8, without the blank that the legend file puts before it
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct FigureEntry
{
    const char *key;
    const char *title[5];     // the five title lines
    const char *theme;        // first information line
    const char *unit;         // unit of the classes
    const char *state;        // initial state or scenario
    std::vector<FigureClass> classes; // slot 1 first; at most twelve
    const char *description;  // the body text, before the note on sample data
};

class FigureCatalog
{
public:
    static const std::vector<FigureEntry> &all();
    static const FigureEntry *find(const QString &key);
    static QStringList keys();

    // "Abb. CD." followed by the key's digits set off by points: the first and
    // the second digit each on their own, the rest together ("532" gives
    // "Abb. CD.5.3.2", "5211" gives "Abb. CD.5.2.11").
    static QString caption(const QString &key);
};
