/*
 * Searches a text document on behalf of callers that count positions the rich-edit way.
 * findWholeWord() turns the start of its range into a document position, lets Qt search from
 * there, and converts the match back to check it against the range. The two counts differ by one
 * for each paragraph break before a position.
 */
#include "RichEditSearch.h"

#include "IntroText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace RichEditSearch {

int editPosition(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const int breaksBefore = block.isValid() ? block.blockNumber() : document->blockCount() - 1;
    return position + breaksBefore * (IntroText::LineBreakLength - 1);
}

int documentPosition(const QTextDocument *document, int editPos)
{
    const int extra = IntroText::LineBreakLength - 1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int editStart = block.position() + block.blockNumber() * extra;
        const int textLength = block.length() - 1;
        // With the paragraphs "ab" and "cd", position 2 is the end of "ab", 3 lies inside the
        // break and 4 is the start of "cd"; 3 and 4 both give document position 3.
        if (editPos <= editStart + textLength)
            return block.position() + qMax(0, editPos - editStart);
        if (editPos < editStart + textLength + IntroText::LineBreakLength && block.next().isValid())
            return block.next().position();
    }
    return document->characterCount() - 1;
}

QTextCursor findWholeWord(QTextDocument *document, const QString &word, int rangeStart,
                          int rangeLength, int selectionLength)
{
    if (word.isEmpty())
        return QTextCursor();
    const int from = documentPosition(document, rangeStart);
    const QTextCursor match = document->find(word, from, QTextDocument::FindWholeWords);
    if (match.isNull())
        return QTextCursor();
    const int start = editPosition(document, match.selectionStart());
    const int end = editPosition(document, match.selectionEnd());
    if (start < rangeStart || end > rangeStart + rangeLength)
        return QTextCursor();
    QTextCursor selection(document);
    selection.setPosition(match.selectionStart());
    // The length counts from the start of the match, whatever the word's own length, so the
    // selection can run on into following paragraphs.
    selection.setPosition(documentPosition(document, start + selectionLength), QTextCursor::KeepAnchor);
    return selection;
}

} // namespace RichEditSearch
