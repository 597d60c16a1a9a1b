#pragma once

#include <QList>
#include <QString>

// The printed book's table of contents as the contents browser shows it.
namespace BookContents {

// One node of the tree, in pre-order.
struct Node
{
    int level;      // 0 the book, 1 chapters, 2 sections, 3 subsections
    QString caption;
    int image;      // 0 no figures, 1 contains figures, 2 figure
    int stateIndex; // the figure's key for a figure node, -1 otherwise
};

// The 64 nodes in pre-order (parent before its children).
QList<Node> nodes();

// A node whose state index is greater than this is a figure, and the state
// index is its key.
constexpr int FigureKeyFloor = 9;
inline bool isFigure(int stateIndex) { return stateIndex > FigureKeyFloor; }

// Pre-order positions that the second level button expands, one level each.
QList<int> levelTwoPositions();

} // namespace BookContents
