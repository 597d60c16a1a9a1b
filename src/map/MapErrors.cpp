/*
 * Defers error messages to the event loop, with a filter against repeats for shared files.
 */
#include "MapErrors.h"

#include "Messages.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

namespace MapErrors {

void report(const QString &germanMessage)
{
    static QSet<QString> reported;
    if (germanMessage.isEmpty() || reported.contains(germanMessage))
        return;
    // Recorded before the message appears, so a repeat arriving while it waits is dropped too.
    reported.insert(germanMessage);
    reportForWindow(germanMessage);
}

void reportForWindow(const QString &germanMessage)
{
    if (germanMessage.isEmpty())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [germanMessage]() { Messages::error(germanMessage); });
}

} // namespace MapErrors
