#include "ClassPatch.h"

#include "DrawingBands.h"
#include "LayerRenderer.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapView.h"
#include "PixelBlend.h"
#include "RasterData.h"

#include <QTimer>
#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace mapctl {

namespace {

constexpr QRgb kWhite = 0xffffffffu;

// How long after a frame of a new view what its class changes need is made:
// the frame is shown first, and frames that follow each other quickly (a
// wheel zoom, a drag) make nothing in between.
constexpr int kPrepareDelayMs = 50;

// A premultiplied picture of the view's size, made anew only when its size
// changes.
void ensurePicture(QImage &picture, const QSize &pixels)
{
    if (picture.size() != pixels || picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
}

// The end of the run of equal indices that starts at `x` in a row of `width`.
int runEnd(const uchar *indices, int x, int width)
{
    const quint64 same = quint64(0x0101010101010101ull) * indices[x];
    int end = x + 1;
    for (; end + 8 <= width; end += 8) {
        quint64 word;
        std::memcpy(&word, indices + end, 8);
        const quint64 differ = qFromLittleEndian(word) ^ same;
        if (differ)
            return end + int(qCountTrailingZeroBits(differ) / 8);
    }
    while (end < width && indices[end] == indices[x])
        ++end;
    return end;
}

// A colour that no entry of `palette` (premultiplied) has, as class rules
// compare colours: lit up, it leaves every class faded. Of 257 candidates
// at least one is free.
QRgb colourOfNoClass(const QVector<QRgb> &palette)
{
    for (QRgb candidate = 0; candidate <= 256; ++candidate) {
        const bool taken = std::any_of(palette.cbegin(), palette.cend(), [candidate](QRgb c) {
            return qAlpha(c) != 0 && (qUnpremultiply(c) & 0xFFFFFFu) == candidate;
        });
        if (!taken)
            return qRgb(qRed(candidate), qGreen(candidate), qBlue(candidate));
    }
    return qRgb(0, 0, 0);
}

// How many entries of the colour table two class rules show differently.
int classesChanged(const QVector<QRgb> &palette, const ClassColours &a, const ClassColours &b)
{
    const QVector<QRgb> x = a.applied(palette), y = b.applied(palette);
    int n = 0;
    for (int k = 0; k < x.size() && k < y.size(); ++k)
        n += x[k] != y[k];
    return n;
}

} // namespace

std::vector<ClassPatch::Shown> ClassPatch::shownOf(const MapLayers &layers, const MapRectangle &placement)
{
    std::vector<Shown> shown;
    const int count = layers.Count();
    shown.reserve(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        const MapLayer *layer = layers.at(i);
        Shown s;
        s.layer = layer;
        if (layer) {
            const LayerState &state = layer->state();
            s.visible = layer->visible();
            s.key.data = state.vector ? static_cast<const void *>(state.vector.get())
                                      : static_cast<const void *>(state.raster.get());
            s.key.symbol = state.symbol;
            s.key.labelField = state.labelField;
            s.key.labelAlignment = state.labelAlignment;
            s.key.placement = state.raster && !state.raster->georeferenced ? placement : MapRectangle{};
            s.colours = state.classColours;
        }
        shown.push_back(s);
    }
    return shown;
}

ClassPatch::ClassPatch() = default;

ClassPatch::~ClassPatch() = default;

void ClassPatch::frameDrawn(const MapLayers &layers, const MapView &view, quint64 viewSerial,
                            const MapRectangle &placement)
{
    m_valid = true;
    m_viewSerial = viewSerial;
    m_view = view;
    m_placement = placement;
    m_shown = shownOf(layers, placement);
    if (m_preparing)
        schedulePreparation(layers);
}

void ClassPatch::forget()
{
    m_valid = false;
    m_shown.clear();
    m_preparation.cancel();
    if (m_prepareTimer)
        m_prepareTimer->stop();
}

bool ClassPatch::patchable(const LayerState &image, uchar *outside)
{
    if (!image.raster || image.raster->levels.empty() || !image.raster->classified)
        return false;
    // An entry of the colour table that stands for "no image here": a
    // transparent one, which no class rule changes.
    const QVector<QRgb> &palette = image.raster->palette;
    const auto none = std::find_if(palette.cbegin(), palette.cend(), [](QRgb c) { return qAlpha(c) == 0; });
    if (palette.size() != 256 || none == palette.cend())
        return false;
    *outside = uchar(none - palette.cbegin());
    return true;
}

bool ClassPatch::Kept::isFor(const std::vector<Shown> &now, int image, quint64 viewSerial, const MapView &view,
                             const MapRectangle &placement, uchar outside) const
{
    if (!valid || this->viewSerial != viewSerial || this->image != image || shown.size() != now.size()
        || above.size() != view.pixels || font != view.labelFont || ratio != view.devicePixelRatio
        || !(this->placement == placement) || this->outside != outside)
        return false;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!now[k].sameDrawing(shown[k]))
            return false;
        if (int(k) != image && now[k].colours != shown[k].colours)
            return false;
    }
    return true;
}

bool ClassPatch::Kept::make(const std::vector<const LayerState *> &states, const std::vector<Shown> &now,
                            int image, const MapView &view, quint64 viewSerial, const MapRectangle &placement,
                            uchar outside, const std::atomic<bool> *cancelled, bool withOther)
{
    valid = false;
    otherValid = false;
    auto stop = [cancelled]() { return cancelled && cancelled->load(); };
    const LayerState &state = *states[std::size_t(image)];
    if (state.raster->classified)
        LayerRenderer::renderIndices(state, view, placement, indices, outside);
    else
        indices = QImage();

    // The layers above the image, drawn over each other as the frame draws
    // them over the image, into a transparent picture; what the frame needs
    // of it is kept as spans, and the picture is left transparent again.
    if (above.size() != view.pixels || above.format() != QImage::Format_ARGB32_Premultiplied) {
        above = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
        above.fill(Qt::transparent);
    }
    aboveBounds = QRect();
    for (int i = image - 1; i >= 0; --i) {
        if (stop()) {
            above.fill(Qt::transparent);
            return false;
        }
        if (now[std::size_t(i)].visible)
            aboveBounds |= LayerRenderer::renderOver(*states[std::size_t(i)], view, placement, above);
    }
    aboveBounds &= above.rect();

    // Those below it on white, as the frame starts; white alone needs no picture.
    const int count = int(now.size());
    bool anyBelow = false;
    for (int i = image + 1; i < count; ++i)
        anyBelow = anyBelow || now[std::size_t(i)].visible;
    if (anyBelow) {
        ensurePicture(below, view.pixels);
        below.fill(Qt::white);
        for (int i = count - 1; i > image; --i) {
            if (stop()) {
                above.fill(Qt::transparent);
                return false;
            }
            if (now[std::size_t(i)].visible)
                LayerRenderer::renderOver(*states[std::size_t(i)], view, placement, below);
        }
    } else {
        below = QImage();
    }
    if (stop()) {
        above.fill(Qt::transparent);
        return false;
    }

    otherValid = false;
    if (withOther && state.raster->classified) {
        // Every class faded: the frame of a class lit up, before the class is.
        ClassColours faded = now[std::size_t(image)].colours;
        faded.lit = true;
        faded.litColour = colourOfNoClass(state.raster->palette);
        composeOther(state, faded);
        otherColours = faded;
        otherValid = true;
    }

    const int H = view.pixels.height();
    aboveSpans.clear();
    aboveValues.clear();
    aboveRows.assign(std::size_t(H) + 1, 0);
    for (int y = 0; y < H; ++y) {
        aboveRows[std::size_t(y)] = aboveSpans.size();
        if (y < aboveBounds.top() || y > aboveBounds.bottom())
            continue;
        auto *row = reinterpret_cast<QRgb *>(above.scanLine(y));
        for (int x = aboveBounds.left(), right = aboveBounds.right(); x <= right;) {
            if (row[x] == 0) {
                // Transparent, mostly: passed over two pixels at a time.
                for (++x; x + 1 <= right; x += 2) {
                    quint64 pair;
                    std::memcpy(&pair, row + x, sizeof pair);
                    if (pair)
                        break;
                }
                continue;
            }
            const int from = x;
            const bool opaque = qAlpha(row[x]) == 255;
            while (x <= right && row[x] != 0 && (qAlpha(row[x]) == 255) == opaque)
                ++x;
            aboveSpans.push_back(Span{from, x, aboveValues.size(), opaque});
            if (!opaque)
                aboveValues.insert(aboveValues.end(), row + from, row + x);
            std::fill(row + from, row + x, 0u);
        }
    }
    aboveRows[std::size_t(H)] = aboveSpans.size();

    if (stop())
        return false;

    this->viewSerial = viewSerial;
    shown = now;
    this->image = image;
    font = view.labelFont;
    ratio = view.devicePixelRatio;
    this->placement = placement;
    this->outside = outside;
    valid = true;
    return true;
}

void ClassPatch::Kept::composeOther(const LayerState &image, const ClassColours &colours)
{
    ensurePicture(other, above.size());
    const QVector<QRgb> table = colours.applied(image.raster->palette);
    const int W = other.width(), H = other.height();
    for (int y = 0; y < H; ++y) {
        const uchar *k = indices.constScanLine(y);
        const auto *over = reinterpret_cast<const QRgb *>(above.constScanLine(y));
        const QRgb *under = below.isNull() ? nullptr : reinterpret_cast<const QRgb *>(below.constScanLine(y));
        auto *row = reinterpret_cast<QRgb *>(other.scanLine(y));
        for (int x = 0; x < W; ++x) {
            // As the patches write a pixel: the image's colour over what lies
            // below, what lies above over that.
            const QRgb c = table[k[x]];
            const quint32 alpha = c >> 24;
            const QRgb base = under ? under[x] : kWhite;
            const QRgb image = alpha == 255 ? c : alpha == 0 ? base : c + byteMul(base, 255 - alpha);
            const QRgb a = over[x];
            row[x] = a == 0 ? image : (a >> 24) == 255 ? a : a + byteMul(image, 255 - (a >> 24));
        }
    }
}

void ClassPatch::setPreparing(bool on, const MapLayers &layers)
{
    if (on == m_preparing)
        return;
    m_preparing = on;
    if (on) {
        schedulePreparation(layers);
    } else {
        m_preparation.cancel();
        if (m_prepareTimer)
            m_prepareTimer->stop();
    }
}

void ClassPatch::schedulePreparation(const MapLayers &layers)
{
    // What a preparation under way or waiting makes is for another frame.
    m_preparation.cancel();
    if (!m_valid)
        return;
    m_layers = &layers;
    if (!m_prepareTimer) {
        m_prepareTimer = std::make_unique<QTimer>();
        m_prepareTimer->setSingleShot(true);
        m_prepareTimer->setInterval(kPrepareDelayMs);
        QObject::connect(m_prepareTimer.get(), &QTimer::timeout, m_prepareTimer.get(), [this]() {
            if (m_layers)
                prepare(*m_layers);
        });
    }
    m_prepareTimer->start();
}

// The image whose class changes are prepared: the lowest visible one that
// can be patched (a figure lies under its overlays).
int ClassPatch::imageToPrepare(const MapLayers &layers, const std::vector<Shown> &now, uchar *outside)
{
    for (int i = int(now.size()) - 1; i >= 0; --i)
        if (now[std::size_t(i)].visible && now[std::size_t(i)].layer && patchable(layers.at(i)->state(), outside))
            return i;
    return -1;
}

void ClassPatch::prepare(const MapLayers &layers)
{
    if (!m_valid || !m_preparing)
        return;
    const std::vector<Shown> now = shownOf(layers, m_placement);
    if (now.size() != m_shown.size())
        return; // the layers changed since the frame: its next frame prepares
    for (std::size_t k = 0; k < now.size(); ++k)
        if (!now[k].layer || !now[k].sameDrawing(m_shown[k]) || now[k].colours != m_shown[k].colours)
            return;
    uchar outside = 0;
    const int image = imageToPrepare(layers, now, &outside);
    if (image < 0 || m_kept.isFor(now, image, m_viewSerial, m_view, m_placement, outside))
        return;

    // The job's own copies of the layers it draws; their data is shared and
    // never changes, their kept pictures are left out (the map draws into
    // those).
    auto states = std::make_shared<std::vector<LayerState>>(now.size());
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!now[k].visible)
            continue;
        (*states)[k] = layers.at(int(k))->state().drawingCopy();
    }
    std::unique_ptr<Kept> into = m_spare ? std::move(m_spare) : std::make_unique<Kept>();
    m_preparation.start(std::move(into), [states, now, image, view = m_view, serial = m_viewSerial,
                                          placement = m_placement, outside](Kept &kept, const std::atomic<bool> &cancelled) {
        const DrawingBands::Cancellable stopsEarly(cancelled);
        std::vector<const LayerState *> pointers(states->size(), nullptr);
        for (std::size_t k = 0; k < states->size(); ++k)
            if (now[k].visible)
                pointers[k] = &(*states)[k];
        return kept.make(pointers, now, image, view, serial, placement, outside, &cancelled, true);
    });
}

void ClassPatch::adoptPrepared(const std::vector<Shown> &now, int image, quint64 viewSerial, const MapView &view,
                               const MapRectangle &placement, uchar outside)
{
    std::unique_ptr<Kept> ready = m_preparation.take();
    if (!ready || !ready->isFor(now, image, viewSerial, view, placement, outside)) {
        if (ready)
            m_spare = std::move(ready);
        return;
    }
    std::swap(m_kept, *ready);
    m_spare = std::move(ready);
}

bool ClassPatch::prepared(const MapLayers &layers)
{
    if (!m_valid)
        return false;
    const std::vector<Shown> now = shownOf(layers, m_placement);
    uchar outside = 0;
    const int image = imageToPrepare(layers, now, &outside);
    if (image < 0)
        return false;
    if (!m_kept.isFor(now, image, m_viewSerial, m_view, m_placement, outside))
        adoptPrepared(now, image, m_viewSerial, m_view, m_placement, outside);
    return m_kept.isFor(now, image, m_viewSerial, m_view, m_placement, outside);
}

int ClassPatch::changedImage(const QImage &back, const MapLayers &layers, const MapView &view,
                             quint64 viewSerial, const MapRectangle &placement, std::vector<Shown> &now,
                             bool *unchanged) const
{
    if (unchanged)
        *unchanged = false;
    if (!m_valid || viewSerial != m_viewSerial || view.pixels != m_view.pixels || back.size() != view.pixels
        || back.format() != QImage::Format_ARGB32_Premultiplied || view.devicePixelRatio != m_view.devicePixelRatio
        || view.labelFont != m_view.labelFont || !(placement == m_placement))
        return -1;
    now = shownOf(layers, placement);
    if (now.size() != m_shown.size())
        return -1;
    // Exactly one layer may differ, and only in its class colours.
    int image = -1;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!now[k].layer || !now[k].sameDrawing(m_shown[k]))
            return -1;
        if (now[k].colours != m_shown[k].colours) {
            if (image >= 0)
                return -1;
            image = int(k);
        }
    }
    if (image < 0) {
        if (unchanged)
            *unchanged = true;
        return -1;
    }
    if (!now[std::size_t(image)].visible)
        return -1;
    const LayerState &state = layers.at(image)->state();
    if (!state.raster || state.raster->levels.empty())
        return -1;
    return image;
}

void ClassPatch::takeNearerFrame(QImage &back, const MapLayers &layers, const MapView &view, quint64 viewSerial,
                                 const MapRectangle &placement)
{
    m_swapped = -1;
    std::vector<Shown> now;
    const int image = changedImage(back, layers, view, viewSerial, placement, now, nullptr);
    uchar outside = 0;
    if (image < 0 || !patchable(layers.at(image)->state(), &outside))
        return;
    if (!m_kept.isFor(now, image, viewSerial, view, placement, outside))
        adoptPrepared(now, image, viewSerial, view, placement, outside);
    if (!m_kept.isFor(now, image, viewSerial, view, placement, outside) || !m_kept.otherValid
        || m_kept.other.size() != back.size() || m_kept.other.format() != back.format())
        return;
    const QVector<QRgb> &palette = layers.at(image)->state().raster->palette;
    const ClassColours &wanted = now[std::size_t(image)].colours;
    ClassColours &shown = m_shown[std::size_t(image)].colours;
    if (classesChanged(palette, m_kept.otherColours, wanted) >= classesChanged(palette, shown, wanted))
        return;
    std::swap(back, m_kept.other);
    std::swap(shown, m_kept.otherColours);
    m_swapped = image;
}

ClassPatch::Result ClassPatch::patch(QImage &back, const MapLayers &layers, const MapView &view,
                                     quint64 viewSerial, const MapRectangle &placement, const Raise &raise)
{
    std::vector<Shown> now;
    bool unchanged = false;
    int image = changedImage(back, layers, view, viewSerial, placement, now, &unchanged);
    // The frame swapped in may show the classes as asked already: nothing
    // to write, but the frame is made all the same.
    if (image < 0 && unchanged && m_swapped >= 0 && m_swapped < int(now.size()) && now[std::size_t(m_swapped)].visible)
        image = m_swapped;
    m_swapped = -1;
    if (image < 0)
        return Result::NotPatched;
    const LayerState &state = layers.at(image)->state();
    const bool classified = state.raster->classified;
    uchar outside = 0;
    if (classified && !patchable(state, &outside))
        return Result::NotPatched;
    if (!m_kept.isFor(now, image, viewSerial, view, placement, outside))
        adoptPrepared(now, image, viewSerial, view, placement, outside);
    if (!m_kept.isFor(now, image, viewSerial, view, placement, outside)) {
        // Not prepared (yet): made here, and what is under way is of no use.
        m_preparation.cancel();
        std::vector<const LayerState *> states(now.size(), nullptr);
        for (std::size_t k = 0; k < now.size(); ++k)
            if (now[k].visible)
                states[k] = &layers.at(int(k))->state();
        m_kept.make(states, now, image, view, viewSerial, placement, outside, nullptr);
    }

    const ClassColours before = m_shown[std::size_t(image)].colours;
    const int count = int(now.size());
    for (int i = count - 1; i >= 0; --i) {
        if (!raise(i, true))
            return Result::MapGone;
        // A handler may change a layer before it is drawn: then this frame
        // is not a recolouring of the one before.
        if (layers.Count() != count)
            return Result::NotPatched;
        const Shown s = shownOf(layers, placement)[std::size_t(i)];
        if (!s.sameDrawing(now[std::size_t(i)]) || s.colours != now[std::size_t(i)].colours)
            return Result::NotPatched;
        if (i == image) {
            if (classified)
                patchClassified(back, state, before);
            else
                patchColour(back, state, view, placement);
        }
        if (!raise(i, false))
            return Result::MapGone;
    }
    return Result::Patched;
}

template <typename BaseAt>
void ClassPatch::writeRun(QRgb *row, int y, std::size_t &next, int x, int end, BaseAt baseAt) const
{
    const std::size_t last = m_kept.aboveRows[std::size_t(y) + 1];
    while (next < last && m_kept.aboveSpans[next].to <= x)
        ++next;
    int i = x;
    for (std::size_t j = next; i < end; ++j) {
        // Nothing above up to the next span: the image's pixels show.
        const int free = j < last ? std::clamp(m_kept.aboveSpans[j].from, i, end) : end;
        for (; i < free; ++i)
            row[i] = baseAt(i);
        if (i >= end)
            break;
        const int covered = std::min(m_kept.aboveSpans[j].to, end);
        if (m_kept.aboveSpans[j].opaque) {
            i = covered; // what lies above alone shows
            continue;
        }
        // Partly covered: what lies above over the image.
        const QRgb *above = m_kept.aboveValues.data() + m_kept.aboveSpans[j].values + (i - m_kept.aboveSpans[j].from);
        for (; i < covered; ++i, ++above)
            row[i] = *above + byteMul(baseAt(i), 255 - (*above >> 24));
    }
}

void ClassPatch::patchClassified(QImage &back, const LayerState &image, const ClassColours &before) const
{
    const QVector<QRgb> &palette = image.raster->palette;
    const QVector<QRgb> was = before.applied(palette);
    const QVector<QRgb> colours = image.classColours.applied(palette);
    std::array<bool, 256> changed{};
    bool any = false;
    for (int k = 0; k < 256; ++k) {
        changed[std::size_t(k)] = was[k] != colours[k];
        any = any || changed[std::size_t(k)];
    }
    if (!any)
        return;
    const QRgb *table = colours.constData();
    // The painter on `back` holds it unshared: writing its pixels does not
    // copy it.
    uchar *bits = back.bits();
    const qsizetype stride = back.bytesPerLine();
    const int W = back.width(), H = back.height();
    // Rows are patched each on its own: in bands of rows on all cores, as a
    // frame is drawn.
    DrawingBands::run(DrawingBands::bandsFor(back.size()), H, [&](int, int top, int bottom) {
        for (int y = top; y <= bottom; ++y) {
            const uchar *indices = m_kept.indices.constScanLine(y);
            auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride);
            const QRgb *below = m_kept.below.isNull() ? nullptr : reinterpret_cast<const QRgb *>(m_kept.below.constScanLine(y));
            std::size_t next = m_kept.aboveRows[std::size_t(y)];
            // Classes lie in runs along a row: a run whose class kept its
            // colour is passed over as a whole, eight indices at a time.
            int x = 0;
            while (x < W) {
                const uchar k = indices[x];
                const int end = runEnd(indices, x, W);
                if (changed[k]) {
                    const QRgb c = table[k];
                    const quint32 alpha = c >> 24;
                    if (!below && alpha == 255) {
                        writeRun(row, y, next, x, end, [c](int) { return c; });
                    } else {
                        // The image's colour over what lies below, as drawn over it.
                        writeRun(row, y, next, x, end, [c, alpha, below](int i) {
                            const QRgb under = below ? below[i] : kWhite;
                            return alpha == 255 ? c : alpha == 0 ? under : c + byteMul(under, 255 - alpha);
                        });
                    }
                }
                x = end;
            }
        }
    });
}

void ClassPatch::patchColour(QImage &back, const LayerState &image, const MapView &view,
                             const MapRectangle &placement)
{
    ensurePicture(m_scratch, view.pixels);
    if (m_kept.below.isNull())
        m_scratch.fill(Qt::white);
    else
        std::copy_n(m_kept.below.constBits(), m_kept.below.sizeInBytes(), m_scratch.bits());
    const QRect drawn = LayerRenderer::renderOver(image, view, placement, m_scratch) & back.rect();
    uchar *bits = back.bits();
    const qsizetype stride = back.bytesPerLine();
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride);
        const auto *drawnRow = reinterpret_cast<const QRgb *>(m_scratch.constScanLine(y));
        std::size_t next = m_kept.aboveRows[std::size_t(y)];
        writeRun(row, y, next, drawn.left(), drawn.right() + 1, [drawnRow](int i) { return drawnRow[i]; });
    }
}

} // namespace mapctl
