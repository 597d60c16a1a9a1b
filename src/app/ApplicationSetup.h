#pragma once

// What the program sets on the application before it makes a window: its
// name, icon and desktop entry, the font substitutions, and Qt's German
// translations for the toolkit's own dialogs and the help window.
namespace ApplicationSetup {

// Call once, after the QApplication exists. The window titles stay exactly
// the captions of the windows: no application name is added to them.
void configure();

} // namespace ApplicationSetup
