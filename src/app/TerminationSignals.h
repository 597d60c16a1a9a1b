#pragma once

class QWidget;

// The system asks the program to end (SIGTERM, SIGHUP at logout, SIGINT from
// a terminal): the main window is closed as if by its close box, so its
// shutdown runs and the working directory goes.
class TerminationSignals
{
public:
    // Installs the handlers (once); a signal then closes `window`, or ends
    // the event loop when no such window is left.
    static void closeOnSignal(QWidget *window);
};
