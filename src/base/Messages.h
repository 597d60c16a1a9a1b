#pragma once

#include <QString>
#include <functional>

// The program's one way to tell the user something: an information box with a
// single OK button. Tests install a handler that records the texts instead of
// opening a blocking box.
class Messages
{
public:
    enum class Kind { Information, Error };
    using Handler = std::function<void(Kind kind, const QString &text)>;

    // An expected condition, reported with a fixed German text.
    static void information(const QString &text);
    // A failure raised inside a handler (file, input/output, range errors).
    static void error(const QString &text);

    // Replaces the handler; an empty handler restores the message box.
    static void setHandler(Handler handler);

private:
    static void show(Kind kind, const QString &text);
};
