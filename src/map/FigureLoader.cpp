#include "FigureLoader.h"

#include "DataCache.h"
#include "RasterData.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FigureLoader::FigureLoader(QObject *parent) : QObject(parent) {}

FigureLoader::~FigureLoader()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void FigureLoader::start(const Files &files)
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this, files] { work(files); });
}

void FigureLoader::cancel()
{
    m_cancel = true;
}

void FigureLoader::work(const Files &files)
{
    if (!files.image.isEmpty()) {
        const mapctl::DataCache::Result r = mapctl::DataCache::instance().raster(files.image, &m_cancel);
        m_image = r.raster;
        m_imageError = r.error;
    }
    if (!m_cancel && !files.legend.isEmpty())
        m_legend = LegendFile::read(files.legend);
    if (!m_cancel && !files.text.isEmpty())
        m_text = FigureText::read(files.text);
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_workDone = true;
    }
    m_workEnded.notify_all();
    // Told on the thread the loader lives in.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_finished = true;
            emit finished();
        },
        Qt::QueuedConnection);
}

bool FigureLoader::wait(QWidget *mapArea)
{
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (m_workEnded.wait_for(guard, kQuietWait, [this] { return m_workDone; }))
            m_finished = true;
    }
    if (!m_finished) {
        QPointer<QWidget> note = new QWidget(mapArea);
        note->setObjectName(QStringLiteral("LoadingNote"));
        note->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(note);
        auto *label = new QLabel(QStringLiteral("Wird geladen..."), note);
        label->setObjectName(QStringLiteral("LoadingText"));
        label->setAlignment(Qt::AlignCenter);
        auto *button = new QPushButton(QStringLiteral("Abbrechen"), note);
        button->setObjectName(QStringLiteral("CancelLoading"));
        button->hide();
        layout->addStretch();
        layout->addWidget(label);
        layout->addWidget(button, 0, Qt::AlignHCenter);
        layout->addStretch();
        note->setGeometry(mapArea->rect());
        note->show();
        note->raise();
        connect(button, &QPushButton::clicked, this, &FigureLoader::cancel);

        QTimer showButton;
        showButton.setSingleShot(true);
        connect(&showButton, &QTimer::timeout, button, [button] {
            button->show();
            button->setFocus();
        });
        showButton.start(kCancelButtonDelay);

        QEventLoop loop;
        connect(this, &FigureLoader::finished, &loop, &QEventLoop::quit);
        if (!m_finished)
            loop.exec();
        delete note.data();
    }
    if (m_thread.joinable())
        m_thread.join();
    return !m_cancel;
}
