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
// except when it goes (its destructor cancels the job and waits for what
// the job does before it looks at its cancel flag again).
//
// The job and the taking thread share only the handover slot (behind one
// mutex) and the job's cancel flag; everything else the job reads it gets
// as its own copy, and `Result` belongs to the job until it is handed over.
template <typename Result>
class NewestJob
{
public:
    // Fills `result`; looks at `cancelled` now and then and returns false
    // once it is set (what it made is thrown away then).
    using Job = std::function<bool(Result &result, const std::atomic<bool> &cancelled)>;

    NewestJob() { m_pool.setMaxThreadCount(1); }
    ~NewestJob()
    {
        cancel();
        m_pool.waitForDone();
    }
    NewestJob(const NewestJob &) = delete;
    NewestJob &operator=(const NewestJob &) = delete;

    // Cancels the job before and starts `job` on `result`. `done`, if given,
    // is called on the job's thread once the result waits to be taken (never
    // for a cancelled job); it must only post to the taking thread.
    void start(std::unique_ptr<Result> result, Job job, std::function<void()> done = {})
    {
        cancel();
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        m_cancelled = cancelled;
        ++m_started;
        std::shared_ptr<Slot> slot = m_slot;
        auto owned = std::make_shared<std::unique_ptr<Result>>(std::move(result));
        m_pool.start([slot, cancelled, owned, job = std::move(job), done = std::move(done)]() {
            if (cancelled->load())
                return;
            if (!job(**owned, *cancelled))
                return;
            {
                const std::lock_guard<std::mutex> lock(slot->mutex);
                if (cancelled->load()) // checked under the lock cancel() sets it under
                    return;
                slot->done = std::move(*owned);
            }
            if (done)
                done();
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
        std::unique_ptr<Result> taken;
        {
            const std::lock_guard<std::mutex> lock(m_slot->mutex);
            taken = std::move(m_slot->done);
        }
        if (taken)
            m_cancelled.reset(); // the job is over
        return taken;
    }

    // Whether the result of the last job started waits to be taken.
    bool ready() const
    {
        const std::lock_guard<std::mutex> lock(m_slot->mutex);
        return bool(m_slot->done);
    }

    // Whether a job was started and neither cancelled nor taken since (a job
    // that gave up on its own stays pending until the next start or cancel).
    bool pending() const
    {
        const std::lock_guard<std::mutex> lock(m_slot->mutex);
        return (m_cancelled && !m_cancelled->load()) || bool(m_slot->done);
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
