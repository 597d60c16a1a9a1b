/*
 * Runs one job on a std::thread and reports its end by two routes. The worker sets m_workDone
 * under m_lock and wakes the condition variable, which lets wait() block briefly without handling
 * events. It also queues a call to this object's own thread, which sets m_finished and emits
 * finished(), and that ends the nested event loop wait() falls back to.
 */
#include "BackgroundWork.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

BackgroundWork::BackgroundWork(QObject *parent) : QObject(parent) {}

BackgroundWork::~BackgroundWork()
{
    // A joinable std::thread must not be destroyed, and the job still reads m_cancel, so the join
    // comes before the members go.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWork::start(Job job)
{
    // The thread stays joinable until it is joined, even after the job has ended; until then
    // another start() drops its job.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this, job = std::move(job)] {
        job(m_cancel);
        {
            // Set under the lock so that the change cannot fall between wait()'s test and its
            // sleep, which would lose the wake-up.
            const std::lock_guard<std::mutex> guard(m_lock);
            m_workDone = true;
        }
        m_workEnded.notify_all();
        // Told on the thread this object lives in.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_finished = true;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void BackgroundWork::cancel()
{
    m_cancel = true;
}

bool BackgroundWork::wait(QWidget *area)
{
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // Here m_finished turns true before the queued call has run, so finished() may still be
        // emitted after wait() has returned.
        if (m_workEnded.wait_for(guard, kQuietWait, [this] { return m_workDone; }))
            m_finished = true;
    }
    if (!m_finished) {
        QPointer<QWidget> note = new QWidget(area);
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
        note->setGeometry(area->rect());
        note->show();
        note->raise();
        connect(button, &QPushButton::clicked, this, &BackgroundWork::cancel);

        QTimer showButton;
        showButton.setSingleShot(true);
        connect(&showButton, &QTimer::timeout, button, [button] {
            button->show();
            button->setFocus();
        });
        showButton.start(kCancelButtonDelay);

        QEventLoop loop;
        // The button only sets the flag; the loop goes on until the job has returned and
        // finished() arrives.
        connect(this, &BackgroundWork::finished, &loop, &QEventLoop::quit);
        if (!m_finished)
            loop.exec();
        // If `area` was destroyed during the loop it took the note with it; the QPointer is then
        // null and the delete does nothing.
        delete note.data();
    }
    if (m_thread.joinable())
        m_thread.join();
    return !m_cancel;
}
