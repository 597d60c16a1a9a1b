#pragma once

#include <QString>

// Turns the map control's load errors into messages for the user. A file that
// cannot be read is reported once per run, however many maps show it; the
// message is shown after the running handler (often a paint) has finished.
namespace MapErrors {

void report(const QString &germanMessage);

} // namespace MapErrors
