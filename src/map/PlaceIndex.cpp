/*
 * Builds a searchable list of named places from map layers and answers typed text with matching
 * ones. forDataSet() reads the source layers through the data cache, placesOf() turns each into
 * places, and the constructor removes duplicates, labels and sorts them. Names and queries both
 * pass through matchKey(), so they compare in one spelling. m_places, m_keys and m_wordStarts run
 * in parallel, with one index meaning the same place in each, and offers() relies on their sorted
 * order.
 */
#include "PlaceIndex.h"

#include "DataCache.h"
#include "OverlayLayers.h"
#include "OverlayTable.h"
#include "VectorData.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

// The order counts: of two places with the same key and spot the earlier source's is kept, and
// equal keys are listed in this order.
const PlaceIndex::Source PlaceIndex::kSources[] = {
    {"ort2", "STADT_Name", "Stadt"},
    {"ort1", "GEMEINDE", "Gemeinde"},
    {"gew", "NAME", "Fließgewässer"},
};
const int PlaceIndex::kSourceCount = int(sizeof(kSources) / sizeof(kSources[0]));

// Lower-cases the text and spells out umlauts and ß, so "Mühl" and "muehl" both give "muehl". A
// key can be longer than its name, so positions in it don't apply to the name.
QString PlaceIndex::matchKey(QStringView text)
{
    QString key;
    key.reserve(text.size() + 4);
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        switch (lower.unicode()) {
        case 0x00E4: key += QLatin1String("ae"); break; // ä
        case 0x00F6: key += QLatin1String("oe"); break; // ö
        case 0x00FC: key += QLatin1String("ue"); break; // ü
        case 0x00DF: key += QLatin1String("ss"); break; // ß
        case 0x1E9E: key += QLatin1String("ss"); break; // capital ß
        default: key += lower; break;
        }
    }
    return key;
}

PlaceIndex::PlaceIndex(std::vector<Place> places)
{
    // One place per name and spot, the first source's.
    std::vector<QString> keys;
    keys.reserve(places.size());
    QHash<QString, std::vector<std::size_t>> byKey;
    for (Place &place : places) {
        place.name = place.name.trimmed();
        if (place.name.isEmpty() || !std::isfinite(place.x) || !std::isfinite(place.y))
            continue;
        const QString key = matchKey(place.name);
        // Holds indices into m_places of the places kept under this key, which stay valid because
        // nothing is removed or reordered until the labels are set.
        std::vector<std::size_t> &same = byKey[key];
        const bool known = std::any_of(same.begin(), same.end(), [&](std::size_t i) {
            return std::hypot(m_places[i].x - place.x, m_places[i].y - place.y) < kSamePlace;
        });
        if (known)
            continue;
        same.push_back(m_places.size());
        m_places.push_back(std::move(place));
        keys.push_back(key);
    }
    for (std::size_t i = 0; i < m_places.size(); ++i) {
        Place &place = m_places[i];
        // A key kept at several spots gets the kind added, as in "Neustadt (Stadt)" and "Neustadt
        // (Gemeinde)". This waits until all places are in, since a later one can make an earlier
        // name ambiguous.
        place.label = byKey.value(keys[i]).size() > 1 ? place.name + QStringLiteral(" (") + place.kind + QLatin1Char(')')
                                                      : place.name;
    }

    // Alphabetical by key, then by source (stable).
    std::vector<std::size_t> order(m_places.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Place> sorted;
    sorted.reserve(order.size());
    m_keys.reserve(order.size());
    m_wordStarts.reserve(order.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(m_places[i]));
        const QString &key = keys[i];
        std::vector<quint16> starts;
        // Position 0 is left out because offers() tests the key's beginning separately; the upper
        // bound keeps each position within quint16. "bad neustadt" yields the single start 4.
        for (qsizetype k = 1; k < key.size() && k < 0xFFFF; ++k)
            if (key.at(k).isLetterOrNumber() && !key.at(k - 1).isLetterOrNumber())
                starts.push_back(quint16(k));
        m_keys.push_back(key);
        m_wordStarts.push_back(std::move(starts));
    }
    m_places = std::move(sorted);
}

// Ranks names that begin with the text first, then those with a later word beginning with it, then
// those containing it elsewhere. The pointers lead into this index and are valid only while it
// lives.
std::vector<const PlaceIndex::Place *> PlaceIndex::offers(const QString &typed, int limit) const
{
    std::vector<const Place *> result;
    const QString query = matchKey(QStringView(typed).trimmed());
    if (query.isEmpty() || limit <= 0)
        return result;
    const std::size_t cap = std::size_t(limit);
    std::vector<const Place *> wordStart, inside;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const QString &key = m_keys[i];
        if (key.size() < query.size())
            continue;
        if (key.startsWith(query)) {
            result.push_back(&m_places[i]);
            if (result.size() == cap)
                return result; // alphabetically later ones would not be shown
            continue;
        }
        // Both lower groups are full, but names beginning with the text may still follow, so the
        // loop goes on.
        if (wordStart.size() == cap && inside.size() == cap)
            continue;
        const qsizetype at = key.indexOf(query, 1);
        if (at < 0)
            continue;
        bool atWord = false;
        for (quint16 start : m_wordStarts[i]) {
            // Starts before the first hit can't match. In "bad neustadt", "neu" is found at 4, a
            // word start; "stadt" is found at 7, past the only start, and counts as inside.
            if (start >= at && QStringView(key).mid(start).startsWith(query)) {
                atWord = true;
                break;
            }
        }
        std::vector<const Place *> &group = atWord ? wordStart : inside;
        if (group.size() < cap)
            group.push_back(&m_places[i]);
    }
    // The lower groups only fill the room left: with a limit of 5 and two names beginning with the
    // text, at most three more follow.
    for (const std::vector<const Place *> *group : {&wordStart, &inside})
        for (const Place *place : *group)
            if (result.size() < cap)
                result.push_back(place);
    return result;
}

std::vector<PlaceIndex::Place> PlaceIndex::placesOf(const mapctl::VectorData &data, const QString &field,
                                                    const QString &kind)
{
    std::vector<Place> places;
    const int column = data.fieldIndex(field);
    if (column < 0 || column >= int(data.columns.size()))
        return places;
    const QStringList &names = data.columns[std::size_t(column)];
    const bool points = data.kind == mapctl::GeometryKind::Point;
    // Lines and areas can be split into several features of one name; such a name yields one
    // place, at the anchor of its largest feature. Points are all kept here.
    QHash<QString, std::pair<std::size_t, double>> largest; // name: place, size of its feature
    // Stops at the shorter of the two lists, so that no feature is read without its name.
    for (std::size_t f = 0; f < data.features.size() && f < std::size_t(names.size()); ++f) {
        const QString name = names.at(qsizetype(f)).trimmed();
        if (name.isEmpty())
            continue;
        const mapctl::VectorData::Feature &feature = data.features[f];
        Place place{name, kind, QString(), feature.anchor.x(), feature.anchor.y()};
        if (points) {
            places.push_back(std::move(place));
            continue;
        }
        // Size is the diagonal of the bounding box: 3000 by 4000 counts as 5000.
        const double size = std::hypot(feature.maxX - feature.minX, feature.maxY - feature.minY);
        const auto it = largest.find(name);
        if (it == largest.end()) {
            largest.insert(name, {places.size(), size});
            places.push_back(std::move(place));
        } else if (size > it->second) {
            // Overwriting in place keeps the stored indices of the other names valid.
            places[it->first] = std::move(place);
            it->second = size;
        }
    }
    return places;
}

std::shared_ptr<const PlaceIndex> PlaceIndex::forDataSet()
{
    // The decoded files the shared index was built from: the cache hands out
    // the same data while a file stays unchanged.
    static std::vector<std::weak_ptr<const mapctl::VectorData>> builtFrom;
    static std::shared_ptr<const PlaceIndex> shared;

    std::vector<std::shared_ptr<const mapctl::VectorData>> data;
    for (int s = 0; s < kSourceCount; ++s) {
        std::shared_ptr<const mapctl::VectorData> layer;
        for (int i = 0; i < kOverlayLayerCount; ++i)
            if (qstrcmp(kOverlayLayers[i].name, kSources[s].layer) == 0) {
                const QString file = OverlayLayers::fileOf(kOverlayLayers[i]);
                if (!file.isEmpty())
                    layer = mapctl::DataCache::instance().vector(file).vector;
            }
        // A source without a file or data still adds a null entry, so that positions match
        // kSources.
        data.push_back(std::move(layer));
    }
    bool same = shared && builtFrom.size() == data.size();
    // The weak pointers don't keep decoded data alive. An expired one locks to null, which differs
    // from newly loaded data and leads to a rebuild.
    for (std::size_t s = 0; same && s < data.size(); ++s)
        same = builtFrom[s].lock() == data[s];
    if (same)
        return shared;

    std::vector<Place> places;
    builtFrom.clear();
    for (int s = 0; s < kSourceCount; ++s) {
        builtFrom.push_back(data[std::size_t(s)]);
        if (!data[std::size_t(s)])
            continue;
        std::vector<Place> some = placesOf(*data[std::size_t(s)], QString::fromLatin1(kSources[s].field),
                                           QString::fromUtf8(kSources[s].kind));
        std::move(some.begin(), some.end(), std::back_inserter(places));
    }
    // Callers still holding the previous index keep it alive through their own pointer.
    shared = std::make_shared<const PlaceIndex>(std::move(places));
    return shared;
}

MapRectangle PlaceIndex::section(const Place &place, const MapRectangle &region, const QSizeF &viewSize)
{
    // The section takes the view's proportions: a view of 800 by 400 makes it half as high as
    // wide. A view without size gives a square.
    const double aspect = viewSize.width() > 0 && viewSize.height() > 0 ? viewSize.height() / viewSize.width() : 1.0;
    const double width = kSectionWidth;
    const double height = width * aspect;
    // A region smaller than the section in either direction is shown whole instead; an empty
    // region sets no such limit.
    if (!region.isEmpty() && (region.width < width || region.height < height))
        return region;
    // The rectangle starts at its upper left corner with y growing upwards, so half the height is
    // added to centre the place.
    return MapRectangle{place.x - width / 2.0, place.y + height / 2.0, width, height};
}
