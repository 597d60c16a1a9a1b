/*
 * Reads a figure's image, legend and text in one background job and keeps the results for the
 * window. The work fills the result members without a lock, so they are to be read after
 * finished().
 */
#include "FigureLoader.h"

#include "DataCache.h"
#include "RasterData.h"

FigureLoader::FigureLoader(QObject *parent) : QObject(parent)
{
    connect(&m_work, &BackgroundWork::finished, this, &FigureLoader::finished);
}

void FigureLoader::start(const Files &files)
{
    // `files` is copied into the job, so the caller's object may go at once.
    m_work.start([this, files](const std::atomic<bool> &cancel) { work(files, cancel); });
}

void FigureLoader::cancel()
{
    m_work.cancel();
}

void FigureLoader::work(const Files &files, const std::atomic<bool> &cancel)
{
    if (!files.image.isEmpty()) {
        // The flag goes along so that decoding itself can stop; the two small files are merely
        // skipped.
        const mapctl::DataCache::Result r = mapctl::DataCache::instance().raster(files.image, &cancel);
        m_image = r.raster;
        m_imageError = r.error;
    }
    if (!cancel && !files.legend.isEmpty())
        m_legend = LegendFile::read(files.legend);
    if (!cancel && !files.text.isEmpty())
        m_text = FigureText::read(files.text);
}

bool FigureLoader::wait(QWidget *mapArea)
{
    return m_work.wait(mapArea);
}
