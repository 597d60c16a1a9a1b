#pragma once

#include <QByteArray>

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
// linear in the input.
class RtfReader
{
public:
    struct Result
    {
        bool isRtf = true;        // false: the bytes were shown as plain text
        bool balanced = true;     // every group was closed, nothing ran past the end
        bool nestingCapped = false; // groups nested deeper than the reader follows
    };

    // Replaces the content of `document` with the document in `rtf`.
    static Result read(const QByteArray &rtf, QTextDocument *document);

    // Groups nested deeper than this share the formatting of the deepest one.
    static constexpr int kMaxNesting = 4096;
};
