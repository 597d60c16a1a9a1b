#pragma once

#include "MapRectangle.h"

#include <vector>

// The sections a map window has shown, for Back and Forward: one entry per
// change the user made, the oldest dropped beyond `kLength`.
//
// A gesture that moves the map continuously (a drag in the overview) reports
// many sections on its way; held() between begin() and end(), they are not
// entered one by one: end() enters the section the gesture ended on, so the
// whole gesture is one step back.
class ViewHistory
{
public:
    static constexpr int kLength = 30;

    // A section the map now shows. A new one drops what lay ahead of the
    // current entry; the same section as the current entry adds nothing.
    void record(const MapRectangle &shown);

    // Begins a gesture: sections recorded until end() are held back.
    void begin();
    // Ends the gesture and enters the last section recorded during it.
    void end();
    bool held() const { return m_held; }

    // Moves `step` entries (-1 back, +1 forward); false, and no move, when
    // there is no entry there. `to` gets the entry's section. A gesture
    // still held is ended first.
    bool step(int step, MapRectangle *to);

    int count() const { return int(m_entries.size()); }
    int position() const { return m_at; }

private:
    void enter(const MapRectangle &shown);

    std::vector<MapRectangle> m_entries;
    int m_at = -1;
    bool m_held = false;
    bool m_pending = false;
    MapRectangle m_last;
};
