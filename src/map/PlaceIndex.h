#pragma once

#include "MapRectangle.h"

#include <QSizeF>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace mapctl {
struct VectorData;
}

// The names of the region's places and named features, for finding a place
// by typing part of its name ("Ort suchen").
//
// Matching ignores letter case and takes "ae", "oe", "ue" and "ss" for "ä",
// "ö", "ü" and "ß" (either way round); names whose beginning matches come
// first, then names with a later word that begins with the typed text, then
// names that contain it anywhere; alphabetically within each group.
//
// The index of the data set is built once and shared by every window
// (forDataSet), as the decoded files are.
class PlaceIndex
{
public:
    struct Place
    {
        QString name;
        QString kind;  // German: "Stadt", "Gemeinde", "Fließgewässer"
        QString label; // the name, with the kind in brackets when another place shares the name
        double x = 0.0, y = 0.0;
    };

    // Where the names come from: layer, name field and what its features are.
    struct Source
    {
        const char *layer;
        const char *field;
        const char *kind;
    };
    static const Source kSources[];
    static const int kSourceCount;

    // At most this many offers.
    static constexpr int kMaxOffers = 12;
    // Places of one name closer than this (metres) are one place found in
    // two layers (a town in both place-name layers).
    static constexpr double kSamePlace = 1000.0;
    // The width of the section shown around a place found (metres).
    static constexpr double kSectionWidth = 10000.0;

    PlaceIndex() = default;
    // Places in the order of their sources; places of one name close to each
    // other are taken once, as the first of them.
    explicit PlaceIndex(std::vector<Place> places);

    // The names of one layer's features in `field`: points where they lie,
    // lines and areas at their label anchor (one place per name: the largest
    // feature of that name, so that a river cut into parts is found once).
    static std::vector<Place> placesOf(const mapctl::VectorData &data, const QString &field, const QString &kind);

    // The data set's index, from the place-name layers and the named base
    // layers as they are on disk now: built when first asked for, then
    // shared until one of those files changes.
    static std::shared_ptr<const PlaceIndex> forDataSet();

    // The offers for what has been typed, best first (none for empty text).
    std::vector<const Place *> offers(const QString &typed, int limit = kMaxOffers) const;

    const std::vector<Place> &places() const { return m_places; }
    int size() const { return int(m_places.size()); }

    // The text as it is compared: lower case, umlauts and ß spelt out.
    static QString matchKey(QStringView text);

    // The section to show for a place on a map of `viewSize` pixels: about
    // kSectionWidth wide, centred on the place; the region itself when the
    // region is smaller than that either way.
    static MapRectangle section(const Place &place, const MapRectangle &region, const QSizeF &viewSize);

private:
    std::vector<Place> m_places;       // sorted by key
    std::vector<QString> m_keys;       // matchKey of each name
    std::vector<std::vector<quint16>> m_wordStarts; // positions in the key after the first where a word starts
};
