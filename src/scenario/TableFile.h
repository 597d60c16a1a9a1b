#pragma once

#include <QString>

#include <atomic>
#include <memory>

class QFont;
class QTextDocument;
class QThread;

// An economic table file (Rich Text Format) read into a document of its
// own, on any thread.
class TableFile
{
public:
    // Tables larger than this are refused instead of filling the memory; the
    // study's tables are a few kilobytes.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    struct Result
    {
        // The table in `font`, handed to the thread `home`; null when it
        // could not be read, or when the reading was asked to stop.
        std::unique_ptr<QTextDocument> document;
        QString error; // German, naming the file; empty when read or stopped
    };

    // Reads the file at `path`; looks at `stop` (when given) while it works.
    static Result read(const QString &path, const QFont &font, QThread *home,
                       const std::atomic<bool> *stop = nullptr);
};
