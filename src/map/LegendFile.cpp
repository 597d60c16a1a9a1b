/*
 * Reads a legend of up to twelve entries, each made of an index, three colour values and a label
 * running to the line's end. read() checks and loads the file, and parse() walks over it with a
 * small cursor that also counts lines for the messages. The first fault stops the parsing; the
 * legend returned then carries the error beside the entries stored before it.
 */
#include "LegendFile.h"

#include "Cp1252.h"
#include "TextBudget.h"

#include <QDir>
#include <QFile>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A cursor over the legend's bytes that knows its line number.
class Reader
{
public:
    Reader(const char *data, qsizetype size)
        : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    int line() const { return m_line; }

    // Reads one integer token. At the end of the file the value is 0.
    // Returns false when the token is not an integer; `token` holds it.
    bool readInt(qint64 &value, QByteArray &token)
    {
        // Line ends are blanks too, so an entry's four numbers may be spread over several lines.
        skipBlanks();
        // At the end of the file the value is 0 and the token empty, which is how the caller tells
        // it from a written 0. A last entry "3 255" thus gets red 255, green 0 and blue 0.
        value = 0;
        token.clear();
        const qsizetype start = m_pos;
        while (m_pos < m_size && !isBlank(m_data[m_pos]))
            ++m_pos;
        if (m_pos == start)
            return true; // end of file
        // Just the copy for the message is cut to 40 bytes; the digits are checked over the full
        // token.
        token = QByteArray(m_data + start, qMin<qsizetype>(m_pos - start, 40));
        qsizetype i = start;
        bool negative = false;
        if (m_data[i] == '+' || m_data[i] == '-') {
            negative = m_data[i] == '-';
            ++i;
        }
        // A sign alone is no number.
        if (i == m_pos)
            return false;
        qint64 magnitude = 0;
        for (; i < m_pos; ++i) {
            const char c = m_data[i];
            if (c < '0' || c > '9')
                return false;
            magnitude = magnitude * 10 + (c - '0');
            // Checking after each digit keeps the 64-bit value from overflowing, however long the
            // token is.
            if (magnitude > qint64(0x80000000LL))
                return false; // beyond a 32-bit integer
        }
        // 2147483648 passes the loop for the sake of -2147483648; without the minus sign it is out
        // of range.
        if (!negative && magnitude > 0x7FFFFFFFLL)
            return false;
        value = negative ? -magnitude : magnitude;
        return true;
    }

    // The rest of the current line, without its line end, which is consumed.
    QByteArray restOfLine()
    {
        // Starts directly behind the last number, so the blank before the label is still part of
        // the result. CR, LF and CR LF each count as one line end; at the end of the file the
        // result is empty.
        const qsizetype start = m_pos;
        while (m_pos < m_size && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
        QByteArray rest(m_data + start, m_pos - start);
        if (m_pos < m_size && m_data[m_pos] == '\r')
            ++m_pos;
        if (m_pos < m_size && m_data[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        return rest;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_size && isBlank(m_data[m_pos])) {
            const char c = m_data[m_pos++];
            // A CR followed by LF is not counted here, as the LF that comes next is; otherwise CR
            // LF would count twice.
            if (c == '\n' || (c == '\r' && (m_pos >= m_size || m_data[m_pos] != '\n')))
                ++m_line;
        }
    }

    // Not owned: the bytes must outlive the reader.
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    int m_line = 1;
};

QString fault(const QString &name, int line, const QString &what)
{
    return QStringLiteral("Die Legendendatei „%1“ ist fehlerhaft (Zeile %2): %3")
        .arg(name)
        .arg(line)
        .arg(what);
}

} // namespace

LegendFile LegendFile::read(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LegendFile legend;
        legend.error = QStringLiteral("Die Legendendatei „%1“ kann nicht gelesen werden: %2")
                           .arg(name, file.errorString());
        return legend;
    }
    // An empty file is no fault; parse() finds no entry and sets no error.
    if (file.size() == 0)
        return parse(nullptr, 0, name);
    // A legend is a few hundred bytes; refuse what cannot be one, as the
    // figure text does.
    if (file.size() > kMaxFileBytes) {
        LegendFile legend;
        legend.error = QStringLiteral("Die Legendendatei „%1“ ist zu groß (mehr als 16 MB) und wird nicht gelesen.")
                           .arg(name);
        return legend;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got when reading breaks off, so the length shows whether a part is
    // missing.
    if (bytes.size() != file.size()) {
        LegendFile legend;
        legend.error = QStringLiteral("Die Legendendatei „%1“ kann nicht gelesen werden: %2")
                           .arg(name, file.errorString());
        return legend;
    }
    return parse(bytes, name);
}

LegendFile LegendFile::parse(const QByteArray &bytes, const QString &name)
{
    return parse(bytes.constData(), bytes.size(), name);
}

LegendFile LegendFile::parse(const char *data, qsizetype size, const QString &name)
{
    LegendFile legend;
    Reader reader(data, size);
    // The line end after the last label is consumed with it. Blanks beyond that start another
    // round, which reads index 0 and ends in the error below.
    while (!reader.atEnd()) {
        static const char *const kParts[] = {"Eintragsnummer", "Rotwert", "Grünwert", "Blauwert"};
        qint64 values[4] = {};
        for (int i = 0; i < 4; ++i) {
            QByteArray token;
            if (!reader.readInt(values[i], token)) {
                legend.error = fault(name, reader.line(),
                                     QStringLiteral("%1 „%2“ ist keine ganze Zahl.")
                                         .arg(QString::fromUtf8(kParts[i]), Cp1252::decode(token)));
                return legend;
            }
            // The index must be valid before anything else of the entry counts.
            if (i == 0 && (values[0] < 1 || values[0] > kSlots)) {
                // An empty token means the file ended where an index was expected; a written 0 or
                // 13 gets the second message.
                legend.error = token.isEmpty()
                                   ? fault(name, reader.line(),
                                           QStringLiteral("Nach dem letzten Eintrag stehen noch Leerzeichen "
                                                          "oder Leerzeilen; sie ergeben die Eintragsnummer 0."))
                                   : fault(name, reader.line(),
                                           QStringLiteral("Eintragsnummer %1 liegt nicht zwischen 1 und 12.")
                                               .arg(values[0]));
                return legend;
            }
        }
        const QByteArray label = reader.restOfLine();
        const int index = int(values[0]);
        // The index was checked to be 1 to 12, so the position is 0 to 11. A repeated index
        // overwrites the earlier entry.
        Slot &slot = legend.entries[size_t(index - 1)];
        // Keeps the low eight bits and reports nothing: 256 becomes 0, 300 becomes 44 and -1
        // becomes 255.
        slot.red = int(values[1] & 0xFF);
        slot.green = int(values[2] & 0xFF);
        slot.blue = int(values[3] & 0xFF);
        // Windows-1252 has one byte per character, so one byte over the limit is enough for
        // cutLine() to notice a line that is too long, without decoding the rest.
        slot.label = TextBudget::cutLine(Cp1252::decode(label.left(TextBudget::kMaxLineChars + 1)));
        // This is the index read last, neither the highest nor a count: entries 1, 5, 3 leave 3.
        legend.shownCount = index;
        // Entry 12 ends the legend, so what follows it is not read and cannot cause an error.
        if (index == kSlots)
            break;
    }
    return legend;
}
