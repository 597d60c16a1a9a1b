#pragma once

#include <QByteArray>

// One piece of Rich Text Format: a brace, a control word or symbol, a byte
// written as \'hh, or a stretch of plain text bytes. Pointers refer into the
// tokenizer's input.
struct RtfToken
{
    enum Type { End, GroupOpen, GroupClose, ControlWord, ControlSymbol, HexByte, Text };

    Type type = End;
    const char *data = nullptr; // the word's letters, or the text bytes
    int size = 0;               // their count (a word longer than kMaxWordLength is cut)
    bool tooLong = false;       // the word had more letters than are kept
    bool hasParam = false;
    int param = 0;              // clamped to the range of a 32-bit integer
    char symbol = 0;            // ControlSymbol
    unsigned char byte = 0;     // HexByte
};

// Splits RTF bytes into tokens in one pass. Line ends and other control
// bytes outside words are dropped; every call consumes at least one byte
// until the end, so a reader built on it cannot hang.
class RtfTokenizer
{
public:
    static constexpr int kMaxWordLength = 32;

    explicit RtfTokenizer(const QByteArray &data);

    RtfToken next();
    // Passes over `count` bytes of binary data (\binN); fewer at the end.
    void skipBinary(qint64 count);
    bool atEnd() const { return m_pos >= m_end; }
    // True when the input ended inside a control word or a \'hh escape.
    bool endedInsideEscape() const { return m_cutEscape; }
    qint64 position() const { return m_pos - m_begin; }

private:
    RtfToken readEscape();

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    bool m_cutEscape = false;
};
