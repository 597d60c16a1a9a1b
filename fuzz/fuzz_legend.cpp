// The figure legend, "abb<key>.leg".
#include "LegendFile.h"

#include <cstdint>
#include <cstdlib>

// Parses the input as a legend held in memory and aborts when a result leaves its range, which the
// fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const LegendFile legend =
        LegendFile::parse(reinterpret_cast<const char *>(data), qsizetype(size), QStringLiteral("abb1.leg"));
    if (legend.shownCount < 0 || legend.shownCount > LegendFile::kSlots)
        std::abort();
    // Holds for every slot, also those beyond shownCount.
    for (const LegendFile::Slot &slot : legend.entries) {
        if (slot.red < 0 || slot.red > 255 || slot.green < 0 || slot.green > 255 || slot.blue < 0
            || slot.blue > 255 || slot.label.size() > qsizetype(size))
            std::abort();
    }
    return 0;
}
