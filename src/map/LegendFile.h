#pragma once

#include <QString>
#include <array>

// The colour legend of a figure, "abb<key>.leg": at most twelve entries, one a
// line, each "<slot> <red> <green> <blue><label>". The label is the rest of the
// line right after the blue value, blanks included. Reading stops after the
// entry for slot 12 or at the end of the file; a later entry for a slot
// overwrites an earlier one.
//
// Numbers are read as whitespace-separated tokens, line ends included, so blank
// lines before an entry are skipped; reading a number at the end of the file
// gives 0, which is why blanks after the last entry read as an entry with
// index 0 and are rejected.
class LegendFile
{
public:
    struct Slot
    {
        int red = 0;
        int green = 0;
        int blue = 0;
        QString label;

        // Windows colour value: red in the lowest byte, then green, then blue.
        quint32 rgb() const { return quint32(red) + 256u * quint32(green) + 65536u * quint32(blue); }
    };

    static constexpr int kSlots = 12;
    // Larger files are refused unread.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // The twelve slots, black with empty labels unless an entry set them.
    std::array<Slot, kSlots> entries;
    // The index of the last entry read, 0 when the file held none: slots 1 to
    // shownCount are shown.
    int shownCount = 0;
    // Empty when the file was read completely; otherwise a German message
    // naming the file and line. Slots read before the fault are kept.
    QString error;

    bool ok() const { return error.isEmpty(); }

    // Reads the file at `path`.
    static LegendFile read(const QString &path);
    // Reads legend text held in memory; `name` names it in error messages.
    static LegendFile parse(const QByteArray &bytes, const QString &name);
    static LegendFile parse(const char *data, qsizetype size, const QString &name);
};
