#pragma once

#include <QTextCursor>

class QTextDocument;

// Text positions as a Windows rich edit counts them, where every line break
// is two characters (carriage return, line feed), translated to and from the
// positions of a QTextDocument, where a paragraph break is one.
namespace RichEditSearch {

// The rich-edit position of document position `position`.
int editPosition(const QTextDocument *document, int position);
// The document position of rich-edit position `editPos` (a position inside a
// line break maps to the start of the next paragraph; past the end, the end).
int documentPosition(const QTextDocument *document, int editPos);

// Finds `word` as a whole word, ignoring letter case, in the rich-edit range
// [rangeStart, rangeStart + rangeLength). Returns a cursor whose selection
// starts at the match and spans `selectionLength` rich-edit characters, or a
// null cursor when the word is not in the range.
QTextCursor findWholeWord(QTextDocument *document, const QString &word, int rangeStart,
                          int rangeLength, int selectionLength);

} // namespace RichEditSearch
