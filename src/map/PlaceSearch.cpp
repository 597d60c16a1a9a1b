/*
 * Overlays a map with a name search and marks the place chosen. Typing runs updateOffers, which
 * copies the matches into m_offered and lists them row for row, so a list row is also the index
 * into m_offered; choose turns that row into placeChosen and then the pin. The frame is a sibling
 * of the map, so the filter on the map calls follow to move it along. The index comes with open;
 * before that nothing can be offered.
 */
#include "PlaceSearch.h"

#include "MapPin.h"
#include "TMap.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMargin = 6; // from the map's top left corner
constexpr int kShownRows = 8;

} // namespace

PlaceSearch::PlaceSearch(TMap *map)
    : QFrame(map->parentWidget())
    , m_map(map)
    , m_mapObject(map)
    , m_pin(std::make_unique<MapPin>())
{
    setObjectName(QStringLiteral("PlaceSearch"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(2);

    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("PlaceSearchEdit"));
    edit->setPlaceholderText(QStringLiteral("Ort suchen"));
    edit->setAccessibleName(QStringLiteral("Ort suchen"));
    edit->setClearButtonEnabled(true);
    edit->installEventFilter(this);
    layout->addWidget(edit);

    offers = new QListWidget(this);
    offers->setObjectName(QStringLiteral("PlaceOffers"));
    offers->setAccessibleName(QStringLiteral("Gefundene Orte"));
    offers->setFocusPolicy(Qt::NoFocus); // the keyboard stays in the field
    offers->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    offers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    offers->hide();
    layout->addWidget(offers);

    notice = new QLabel(QStringLiteral("Kein Ort gefunden"), this);
    notice->setObjectName(QStringLiteral("PlaceNotice"));
    notice->hide();
    layout->addWidget(notice);

    connect(edit, &QLineEdit::textChanged, this, &PlaceSearch::updateOffers);
    connect(offers, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(offers->row(item)); });

    map->addOverlay(m_pin.get());
    map->installEventFilter(this);
    hide();
}

PlaceSearch::~PlaceSearch()
{
    // Both widgets have the same parent, so the map may be destroyed first; the QPointer is null
    // then.
    if (m_map)
        m_map->removeEventFilter(this);
}

void PlaceSearch::open()
{
    // The data set's names, read when first searched and shared by all windows.
    m_index = PlaceIndex::forDataSet();
    updateOffers();
    follow();
    show();
    raise();
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
}

void PlaceSearch::close()
{
    hide();
    if (m_map)
        m_map->setFocus(Qt::OtherFocusReason);
}

void PlaceSearch::showPin(const PlaceIndex::Place &place)
{
    m_pin->set(place.x, place.y, place.name);
}

void PlaceSearch::hidePin()
{
    m_pin->clear();
}

void PlaceSearch::updateOffers()
{
    // The places are copied, not pointed to, so they outlast a later exchange of m_index in open.
    m_offered.clear();
    offers->clear();
    const QString text = edit->text();
    if (m_index)
        for (const PlaceIndex::Place *place : m_index->offers(text))
            m_offered.push_back(*place);
    for (const PlaceIndex::Place &place : m_offered)
        offers->addItem(place.label);
    if (!m_offered.empty()) {
        offers->setCurrentRow(0);
        // Twelve offers give min(12, 8) = 8 visible rows, the rest scroll. The row height is taken
        // from row 0, which exists only inside this branch.
        const int rows = std::min(int(m_offered.size()), kShownRows);
        offers->setFixedHeight(rows * offers->sizeHintForRow(0) + 2 * offers->frameWidth());
    }
    offers->setVisible(!m_offered.empty());
    notice->setVisible(m_offered.empty() && !text.trimmed().isEmpty());
    // The frame's height depends on which parts are visible, so it is fitted after both have been
    // switched.
    follow();
}

void PlaceSearch::choose(int row)
{
    // Enter without offers arrives as row 0 and ends here, leaving the field open.
    if (row < 0 || row >= int(m_offered.size()))
        return;
    // A copy, since a slot may change m_offered or destroy this field.
    const PlaceIndex::Place place = m_offered[std::size_t(row)];
    const QPointer<PlaceSearch> self(this);
    close();
    emit placeChosen(place);
    // Set after the signal, because the navigation it sets off clears the pin.
    if (self)
        showPin(place);
}

void PlaceSearch::follow()
{
    if (!m_map)
        return;
    // A map 200 pixels wide gives 188, one of 416 the full 260; at 100 the floor of 120 holds and
    // the field overhangs the map.
    const int width = std::max(120, std::min(kWidth, m_map->width() - 2 * kMargin));
    setFixedWidth(width);
    adjustSize();
    move(m_map->pos() + QPoint(kMargin, kMargin));
}

bool PlaceSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mapObject && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        follow();
    } else if (watched == edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(offers->currentRow() >= 0 ? offers->currentRow() : 0);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (!m_offered.empty()) {
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                // The marked row stops at either end of the list and does not wrap round.
                offers->setCurrentRow(std::clamp(offers->currentRow() + step, 0, int(m_offered.size()) - 1));
            }
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
