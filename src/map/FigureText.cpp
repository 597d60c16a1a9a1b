/*
 * Turns a figure's text file into caption, title, information lines and body. Bytes are split at
 * line ends, decoded line by line, then handed out by fixed line numbers and cut to the text
 * budget. A file that cannot be read takes the same path with no bytes, so the result keeps its
 * shape.
 */
#include "FigureText.h"

#include "Cp1252.h"
#include "TextBudget.h"

#include <QDir>
#include <QFile>

QStringList FigureText::splitLines(const QByteArray &bytes)
{
    QStringList lines;
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.append(Cp1252::decode(QByteArray(data + start, i - start)));
            ++i;
            // CR LF counts as one line end: "a", CR LF, CR LF, "b" gives "a", an empty line and
            // "b".
            if (c == '\r' && i < size && data[i] == '\n')
                ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Keeps a last line without a line end; after a final line end start equals size, and no line
    // is added.
    if (start < size)
        lines.append(Cp1252::decode(QByteArray(data + start, size - start)));
    return lines;
}

FigureText FigureText::parse(const QByteArray &bytes)
{
    const QStringList lines = splitLines(bytes);
    // Takes line numbers from 1, as the file layout counts them, and gives an empty string past
    // the end.
    auto line = [&lines](int n) { return n <= lines.size() ? lines.at(n - 1) : QString(); };

    FigureText text;
    text.caption = TextBudget::cutLine(line(1));
    for (int i = 0; i < kTitleLines; ++i)
        text.title.append(TextBudget::cutLine(line(2 + i)));
    for (int i = 0; i < kInfoLines; ++i)
        text.info.append(TextBudget::cutLine(line(8 + i)));
    text.body = TextBudget::body(lines, 23);
    return text;
}

FigureText FigureText::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Parsing no bytes still fills title and info with 5 and 15 empty entries, so callers may
        // index them despite the error.
        FigureText text = parse(QByteArray());
        text.error = QStringLiteral("Die Textdatei „%1“ kann nicht gelesen werden: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return text;
    }
    // A figure text is a few kilobytes; refuse what cannot be one rather
    // than load it into the window.
    constexpr qint64 kLimit = 16 * 1024 * 1024;
    if (file.size() > kLimit) {
        FigureText text = parse(QByteArray());
        text.error = QStringLiteral("Die Textdatei „%1“ ist zu groß (mehr als 16 MB) und wird nicht angezeigt.")
                         .arg(QDir::toNativeSeparators(path));
        return text;
    }
    return parse(file.readAll());
}

namespace BoxLines {

// With "a" and "b" in the box, n = 2 replaces "b" and n = 3 changes nothing. An empty box still
// splits into one empty line, so n = 1 fills it.
QString writeOverLine(const QString &boxText, int n, const QString &text)
{
    QStringList lines = boxText.split(QLatin1Char('\n'));
    if (n < 1 || n > lines.size())
        return boxText;
    lines[n - 1] = text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace BoxLines
