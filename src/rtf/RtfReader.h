#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

class QTextDocument;

// Reads Rich Text Format into a QTextDocument (Qt itself reads no RTF).
//
// Understood: groups, font and colour tables, bold, italic, underline,
// strike-out, super- and subscript, hidden text, font sizes and colours,
// paragraph alignment, indents and spacing, tab stops, \'hh in the document's
// code page (\ansicpg, a font's \fcharset or \cpg), \uN with \ucN, ignorable
// destinations, tabs, line and page breaks, and tables (\trowd, \cellx,
// \cell, \row) as QTextTables. Other words are skipped.
//
// Broken input never fails: what can be read is shown. The reader works
// without recursion, bounds group nesting and every number, and takes time
// linear in the input; what a document may make it and the layout do is
// bounded by budgets (below).
class RtfReader
{
public:
    struct Result
    {
        bool isRtf = true;        // false: the bytes were shown as plain text
        bool balanced = true;     // every group was closed, nothing ran past the end
        bool nestingCapped = false; // groups nested deeper than the reader follows
        bool cut = false;         // the document ran past a budget: the rest is left out
        bool stopped = false;     // asked to stop: the document is incomplete
    };

    // Replaces the content of `document` with the document in `rtf`. The
    // reader looks at `stop` (when given) every few thousand tokens and
    // stops reading when it is set.
    static Result read(const QByteArray &rtf, QTextDocument *document, const std::atomic<bool> *stop = nullptr);

    // Called on the reading thread every few thousand tokens (none by
    // default); a check can hold a read in its middle with it.
    using ProgressHook = void (*)();
    static void setProgressHook(ProgressHook hook);

    // Groups nested deeper than this share the formatting of the deepest one.
    static constexpr int kMaxNesting = 4096;

    // What a document may make the reader and Qt's layout do. A document
    // that runs past one of these budgets is shown up to that point and ends
    // in the note cutNote(); an economic table stays far below all of them.
    //   font sizes below kMinHalfPoints are drawn at that size (4 points);
    //   control words, symbols and \'hh escapes;
    //   line, paragraph, page, section and cell ends;
    //   the height the text would take at its font sizes in a narrow window,
    //   in pixels, well below what Qt's layout can reach.
    static constexpr int kMinHalfPoints = 8;
    static constexpr qint64 kMaxControls = 500000;
    static constexpr qint64 kMaxBreaks = 50000;
    static constexpr double kMaxLayoutHeight = 4.0 * 1024 * 1024;
    // A word longer than this many characters may break after every
    // kMaxWordChars of them, as if it held a zero-width space there (Qt
    // lays out a line with an unbreakable word again for every line).
    static constexpr int kMaxWordChars = 256;
    // A paragraph goes on in a new paragraph after this many characters (Qt
    // lays out and measures a paragraph whole, for every move of the
    // cursor in it).
    static constexpr int kMaxParagraphChars = 16384;
    static QString cutNote() { return QStringLiteral("[gekürzt]"); }
};
