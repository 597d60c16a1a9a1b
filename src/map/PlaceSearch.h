#pragma once

#include "PlaceIndex.h"

#include <QFrame>
#include <QPointer>
#include <memory>
#include <vector>

class MapPin;
class QLabel;
class QLineEdit;
class QListWidget;
class TMap;

// The search field "Ort suchen" over a map: typing offers the matching
// place names after every key; Enter (the marked offer, else the first) or a
// click on an offer chooses a place, Escape closes the field. Both give the
// keyboard back to the map. When nothing matches, the field says
// "Kein Ort gefunden". A chosen place is marked on the map with a pin and
// its name until hidePin().
class PlaceSearch : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 260;

    // Lies over `map`, a child of the map's parent, and follows it.
    explicit PlaceSearch(TMap *map);
    ~PlaceSearch() override;

    // Shows the field with its text selected and gives it the keyboard.
    void open();
    // Hides the field and gives the keyboard back to the map.
    void close();

    void showPin(const PlaceIndex::Place &place);
    void hidePin();
    const MapPin &pin() const { return *m_pin; }

    // What the field offers now.
    const std::vector<PlaceIndex::Place> &offered() const { return m_offered; }

    QLineEdit *edit = nullptr;     // "PlaceSearchEdit"
    QListWidget *offers = nullptr; // "PlaceOffers"
    QLabel *notice = nullptr;      // "PlaceNotice": "Kein Ort gefunden"

signals:
    // The section should now show `place`; the pin follows once handled.
    void placeChosen(const PlaceIndex::Place &place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateOffers();
    void choose(int row);
    void follow();

    QPointer<TMap> m_map;
    QObject *m_mapObject; // the same, compared by address only (also while it is destroyed)
    std::shared_ptr<const PlaceIndex> m_index;
    std::vector<PlaceIndex::Place> m_offered;
    std::unique_ptr<MapPin> m_pin;
};
