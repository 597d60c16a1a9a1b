#pragma once

#include <QString>

// Turns the map control's load errors into messages for the user; the
// message is shown after the running handler (often a paint) has finished.
namespace MapErrors {

// For the base layers every map shares: a file that cannot be read is
// reported once per run, however many maps show it.
void report(const QString &germanMessage);

// For what one window alone shows (a figure's image): reported every time;
// the map itself reports each file once.
void reportForWindow(const QString &germanMessage);

} // namespace MapErrors
