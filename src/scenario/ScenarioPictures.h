#pragma once

#include <QPixmap>

// The pictures built into the workbench and its companions: the start
// picture shown until the workbench is first activated, the red marker
// ellipse and the red wavy underline (black is transparent in both), and the
// magnifier of the results info window.
namespace ScenarioPictures {

// A painted application window of 1024 x 744 pixels in 256 colours: menu
// titles under the workbench's title areas, a start dialog with the buttons
// Neu, Öffnen and Beenden under their click areas.
QPixmap startPicture();

// A red hand-drawn ellipse on black, 64 x 32, 16 colours; black transparent.
QPixmap markerPicture();

// A red wavy line on black, 64 x 32, 16 colours; black transparent.
QPixmap underlinePicture();

// A magnifier, 32 x 37.
QPixmap magnifierPicture();

} // namespace ScenarioPictures
