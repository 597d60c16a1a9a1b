#pragma once

#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace mapctl {

// Makes one thing at a time on a thread of its own, the newest asked for
// only: starting a job cancels the one before (queued or running), and
// nothing a cancelled job makes is ever handed over. The thread that starts
// the jobs takes a finished result with take(); it never waits for a job,
// except when the preparation goes (its destructor cancels the job and waits
// for the layer it is drawing).
//
// The job and the taking thread share only the handover slot (behind one
// mutex) and the job's cancel flag; everything else the job reads it gets
// as its own copy, and `Result` belongs to the job until it is handed over.
template <typename Result>
class ClassPreparation
{
public:
    // Fills `result`; looks at `cancelled` now and then and returns false
    // once it is set (what it made is thrown away then).
    using Job = std::function<bool(Result &result, const std::atomic<bool> &cancelled)>;

    ClassPreparation() { m_pool.setMaxThreadCount(1); }
    ~ClassPreparation()
    {
        cancel();
        m_pool.waitForDone();
    }
    ClassPreparation(const ClassPreparation &) = delete;
    ClassPreparation &operator=(const ClassPreparation &) = delete;

    // Cancels the job before and starts `job` on `result`.
    void start(std::unique_ptr<Result> result, Job job)
    {
        cancel();
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        m_cancelled = cancelled;
        ++m_started;
        std::shared_ptr<Slot> slot = m_slot;
        auto owned = std::make_shared<std::unique_ptr<Result>>(std::move(result));
        m_pool.start([slot, cancelled, owned, job = std::move(job)]() {
            if (cancelled->load())
                return;
            if (!job(**owned, *cancelled))
                return;
            const std::lock_guard<std::mutex> lock(slot->mutex);
            if (!cancelled->load()) // checked under the lock cancel() sets it under
                slot->done = std::move(*owned);
        });
    }

    // The job running or queued makes nothing that is handed over, and a
    // result not taken yet is thrown away.
    void cancel()
    {
        std::unique_ptr<Result> dropped;
        {
            const std::lock_guard<std::mutex> lock(m_slot->mutex);
            if (m_cancelled)
                m_cancelled->store(true);
            dropped = std::move(m_slot->done);
        }
        m_cancelled.reset();
    }

    // The result of the last job started, once it is done; else null.
    std::unique_ptr<Result> take()
    {
        const std::lock_guard<std::mutex> lock(m_slot->mutex);
        return std::move(m_slot->done);
    }

    // Whether the result of the last job started waits to be taken.
    bool ready() const
    {
        const std::lock_guard<std::mutex> lock(m_slot->mutex);
        return bool(m_slot->done);
    }

    // How many jobs were started (for tests).
    quint64 started() const { return m_started; }

private:
    struct Slot
    {
        std::mutex mutex;
        std::unique_ptr<Result> done;
    };
    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
    std::shared_ptr<std::atomic<bool>> m_cancelled; // of the last job started
    quint64 m_started = 0;
    QThreadPool m_pool;
};

} // namespace mapctl
