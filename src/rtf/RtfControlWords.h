#pragma once

#include <QtGlobal>

// The control words the RTF reader acts on. Every other word is skipped.
enum class RtfWord : quint8 {
    Unknown,
    // destinations
    FontTable, ColorTable, SkippedDestination,
    // document
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, DefaultTab, UnicodeSkip, Unicode, Bin,
    // font table
    FontFamilyNil, FontFamilyRoman, FontFamilySwiss, FontFamilyModern, FontFamilyScript,
    FontFamilyDecor, FontFamilyTech, FontCharset, FontCodePage,
    // colour table
    Red, Green, Blue,
    // character formatting
    Plain, Bold, Italic, Underline, UnderlineDotted, UnderlineDash, UnderlineWave,
    UnderlineNone, Strike, Hidden, Font, FontSize, Foreground, Background,
    Super, Sub, NoSuperSub,
    // paragraph formatting
    Pard, Par, AlignLeft, AlignRight, AlignCenter, AlignJustify, LeftIndent, RightIndent,
    FirstIndent, SpaceBefore, SpaceAfter, InTable, PageBreakBefore, TabStop, TabRight,
    TabCenter, TabDecimal, TabBar,
    // characters
    Tab, Line, Page, Section, EmDash, EnDash, EmSpace, EnSpace, QmSpace, Bullet, LQuote,
    RQuote, LDblQuote, RDblQuote, Zwj, Zwnj, LtrMark, RtlMark,
    // tables
    RowDefaults, CellRight, CellMergeFirst, CellMerged, CellVMergeFirst, CellVMerged,
    CellShading, CellTop, CellCenter, CellBottom, CellBorderTop, CellBorderLeft,
    CellBorderBottom, CellBorderRight, RowBorderTop, RowBorderLeft, RowBorderBottom,
    RowBorderRight, RowBorderInnerH, RowBorderInnerV, ParagraphBorder, BorderSingle,
    BorderThick, BorderDouble, BorderDotted, BorderDashed, BorderHair, BorderNone,
    BorderWidth, BorderColor, RowGap, RowLeft, RowAlignLeft, RowAlignRight, RowAlignCenter,
    Cell, Row, NestedCell, NestedRow, NestedTableProps,
};

// The word for the letters `name[0..size)`; Unknown for any other.
RtfWord rtfWord(const char *name, int size);
