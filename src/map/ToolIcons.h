#pragma once

#include <QIcon>

// The pictures of a figure map window's image list (16 by 16 pixels):
//   0 map sheet (the window's icon)   4 zoom out
//   1 pan                             5 whole region
//   2 print                           6 save overlay switches
//   3 zoom in                         7 apply saved overlay switches
//   8 find a place                    9 measure
namespace ToolIcons {

constexpr int kCount = 10;
QIcon icon(int index);

} // namespace ToolIcons
