#include "ClassPatch.h"

#include "LayerRenderer.h"
#include "MapLayer.h"
#include "MapLayers.h"
#include "MapView.h"
#include "PixelBlend.h"
#include "RasterData.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace mapctl {

namespace {

constexpr QRgb kWhite = 0xffffffffu;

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

void ClassPatch::frameDrawn(const MapLayers &layers, const MapView &view, quint64 viewSerial,
                            const MapRectangle &placement)
{
    // Pictures kept with other label fonts, symbol sizes or placement
    // serve no more.
    if (m_font != view.labelFont || m_ratio != view.devicePixelRatio || !(m_placement == placement))
        m_kept = false;
    m_valid = true;
    m_viewSerial = viewSerial;
    m_pixels = view.pixels;
    m_ratio = view.devicePixelRatio;
    m_font = view.labelFont;
    m_placement = placement;
    m_shown = shownOf(layers, placement);
}

void ClassPatch::forget()
{
    m_valid = false;
    m_shown.clear();
}

bool ClassPatch::keptFor(const std::vector<Shown> &now, int image, quint64 viewSerial) const
{
    if (!m_kept || m_keptSerial != viewSerial || m_keptImage != image || m_keptShown.size() != now.size())
        return false;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!now[k].sameDrawing(m_keptShown[k]))
            return false;
        if (int(k) != image && now[k].colours != m_keptShown[k].colours)
            return false;
    }
    return true;
}

void ClassPatch::makeKept(const MapLayers &layers, const std::vector<Shown> &now, int image, const MapView &view,
                          quint64 viewSerial, const MapRectangle &placement)
{
    const LayerState &state = layers.at(image)->state();
    if (state.raster->classified)
        LayerRenderer::renderIndices(state, view, placement, m_indices, m_outside);
    else
        m_indices = QImage();

    // The layers above the image, drawn over each other as the frame draws
    // them over the image, into a transparent picture; what the frame needs
    // of it is kept as spans, and the picture is left transparent again.
    if (m_above.size() != view.pixels || m_above.format() != QImage::Format_ARGB32_Premultiplied) {
        m_above = QImage(view.pixels, QImage::Format_ARGB32_Premultiplied);
        m_above.fill(Qt::transparent);
    }
    m_aboveBounds = QRect();
    for (int i = image - 1; i >= 0; --i)
        if (now[std::size_t(i)].visible)
            m_aboveBounds |= LayerRenderer::renderOver(layers.at(i)->state(), view, placement, m_above);
    m_aboveBounds &= m_above.rect();
    const int H = view.pixels.height();
    m_aboveSpans.clear();
    m_aboveValues.clear();
    m_aboveRows.assign(std::size_t(H) + 1, 0);
    for (int y = 0; y < H; ++y) {
        m_aboveRows[std::size_t(y)] = m_aboveSpans.size();
        if (y < m_aboveBounds.top() || y > m_aboveBounds.bottom())
            continue;
        auto *row = reinterpret_cast<QRgb *>(m_above.scanLine(y));
        for (int x = m_aboveBounds.left(), right = m_aboveBounds.right(); x <= right;) {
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
            m_aboveSpans.push_back(Span{from, x, m_aboveValues.size(), opaque});
            if (!opaque)
                m_aboveValues.insert(m_aboveValues.end(), row + from, row + x);
            std::fill(row + from, row + x, 0u);
        }
    }
    m_aboveRows[std::size_t(H)] = m_aboveSpans.size();

    // Those below it on white, as the frame starts; white alone needs no picture.
    const int count = int(now.size());
    bool below = false;
    for (int i = image + 1; i < count; ++i)
        below = below || now[std::size_t(i)].visible;
    if (below) {
        ensurePicture(m_below, view.pixels);
        m_below.fill(Qt::white);
        for (int i = count - 1; i > image; --i)
            if (now[std::size_t(i)].visible)
                LayerRenderer::renderOver(layers.at(i)->state(), view, placement, m_below);
    } else {
        m_below = QImage();
    }

    m_kept = true;
    m_keptSerial = viewSerial;
    m_keptShown = now;
    m_keptImage = image;
}

ClassPatch::Result ClassPatch::patch(QImage &back, const MapLayers &layers, const MapView &view,
                                     quint64 viewSerial, const MapRectangle &placement, const Raise &raise)
{
    if (!m_valid || viewSerial != m_viewSerial || view.pixels != m_pixels || back.size() != view.pixels
        || back.format() != QImage::Format_ARGB32_Premultiplied || view.devicePixelRatio != m_ratio
        || view.labelFont != m_font || !(placement == m_placement))
        return Result::NotPatched;
    const std::vector<Shown> now = shownOf(layers, placement);
    if (now.size() != m_shown.size())
        return Result::NotPatched;
    // Exactly one layer may differ, and only in its class colours.
    int image = -1;
    for (std::size_t k = 0; k < now.size(); ++k) {
        if (!now[k].layer || !now[k].sameDrawing(m_shown[k]))
            return Result::NotPatched;
        if (now[k].colours != m_shown[k].colours) {
            if (image >= 0)
                return Result::NotPatched;
            image = int(k);
        }
    }
    if (image < 0 || !now[std::size_t(image)].visible)
        return Result::NotPatched;
    const LayerState &state = layers.at(image)->state();
    if (!state.raster || state.raster->levels.empty())
        return Result::NotPatched;
    const bool classified = state.raster->classified;
    if (classified) {
        // An entry of the colour table that stands for "no image here": a
        // transparent one, which no class rule changes.
        const QVector<QRgb> &palette = state.raster->palette;
        const auto none = std::find_if(palette.cbegin(), palette.cend(), [](QRgb c) { return qAlpha(c) == 0; });
        if (palette.size() != 256 || none == palette.cend())
            return Result::NotPatched;
        const uchar outside = uchar(none - palette.cbegin());
        if (outside != m_outside)
            m_kept = false;
        m_outside = outside;
    }
    if (!keptFor(now, image, viewSerial))
        makeKept(layers, now, image, view, viewSerial, placement);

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
    const std::size_t last = m_aboveRows[std::size_t(y) + 1];
    while (next < last && m_aboveSpans[next].to <= x)
        ++next;
    int i = x;
    for (std::size_t j = next; i < end; ++j) {
        // Nothing above up to the next span: the image's pixels show.
        const int free = j < last ? std::clamp(m_aboveSpans[j].from, i, end) : end;
        for (; i < free; ++i)
            row[i] = baseAt(i);
        if (i >= end)
            break;
        const int covered = std::min(m_aboveSpans[j].to, end);
        if (m_aboveSpans[j].opaque) {
            i = covered; // what lies above alone shows
            continue;
        }
        // Partly covered: what lies above over the image.
        const QRgb *above = m_aboveValues.data() + m_aboveSpans[j].values + (i - m_aboveSpans[j].from);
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
    for (int y = 0; y < H; ++y) {
        const uchar *indices = m_indices.constScanLine(y);
        auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride);
        const QRgb *below = m_below.isNull() ? nullptr : reinterpret_cast<const QRgb *>(m_below.constScanLine(y));
        std::size_t next = m_aboveRows[std::size_t(y)];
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
}

void ClassPatch::patchColour(QImage &back, const LayerState &image, const MapView &view,
                             const MapRectangle &placement)
{
    ensurePicture(m_scratch, view.pixels);
    if (m_below.isNull())
        m_scratch.fill(Qt::white);
    else
        std::copy_n(m_below.constBits(), m_below.sizeInBytes(), m_scratch.bits());
    const QRect drawn = LayerRenderer::renderOver(image, view, placement, m_scratch) & back.rect();
    uchar *bits = back.bits();
    const qsizetype stride = back.bytesPerLine();
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + qsizetype(y) * stride);
        const auto *drawnRow = reinterpret_cast<const QRgb *>(m_scratch.constScanLine(y));
        std::size_t next = m_aboveRows[std::size_t(y)];
        writeRun(row, y, next, drawn.left(), drawn.right() + 1, [drawnRow](int i) { return drawnRow[i]; });
    }
}

} // namespace mapctl
