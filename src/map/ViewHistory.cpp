/*
 * Keeps one list of sections and a cursor into it. Outside a gesture record() enters a section at
 * once; during one it overwrites a single pending section, which end() enters.
 */
#include "ViewHistory.h"

void ViewHistory::record(const MapRectangle &shown)
{
    if (m_held) {
        m_last = shown;
        m_pending = true;
        return;
    }
    enter(shown);
}

void ViewHistory::begin()
{
    m_held = true;
    m_pending = false;
}

void ViewHistory::end()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_pending)
        enter(m_last);
    m_pending = false;
}

bool ViewHistory::step(int step, MapRectangle *to)
{
    // Stepping ends a gesture still held (its end never came).
    end();
    const int target = m_at + step;
    if (target < 0 || target >= count())
        return false;
    m_at = target;
    *to = m_entries[std::size_t(target)];
    return true;
}

void ViewHistory::enter(const MapRectangle &shown)
{
    if (m_at >= 0 && m_entries[std::size_t(m_at)] == shown)
        return;
    // With the cursor at index 2 of 5 entries, indices 3 and 4 go and the new section becomes
    // index 3.
    m_entries.resize(std::size_t(m_at + 1));
    m_entries.push_back(shown);
    if (count() > kLength)
        m_entries.erase(m_entries.begin());
    m_at = count() - 1;
}
