/*
 * Cuts RTF bytes into tokens by moving one position forward, without copying. next() picks the
 * token by the byte at that position and hands a backslash to readEscape(), which answers with End
 * when the escape means nothing. next() then reads on, so its own End means that the input is used
 * up. Binary data is not recognised here: the caller has to call skipBinary() before it asks for
 * the next token.
 */
#include "RtfTokenizer.h"

#include <limits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes that end a stretch of text: the three special characters and the
// control bytes, of which only the tab belongs to the text.
bool endsText(unsigned char c)
{
    return c == '\\' || c == '{' || c == '}' || (c < 0x20 && c != '\t');
}

} // namespace

// Only pointers into `data` are kept, so the byte array must outlive the tokenizer and its tokens
// and must not be changed meanwhile.
RtfTokenizer::RtfTokenizer(const QByteArray &data)
    : m_begin(data.constData())
    , m_pos(data.constData())
    , m_end(data.constData() + data.size())
{
}

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    while (m_pos < m_end) {
        // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and be
        // dropped as control bytes.
        const auto c = static_cast<unsigned char>(*m_pos);
        if (c == '{') {
            ++m_pos;
            token.type = RtfToken::GroupOpen;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.type = RtfToken::GroupClose;
            return token;
        }
        if (c == '\\') {
            token = readEscape();
            if (token.type != RtfToken::End)
                return token;
            continue; // an escape that means nothing (cut off or invalid)
        }
        if (c < 0x20 && c != '\t') {
            ++m_pos; // line ends and stray control bytes are not text
            continue;
        }
        const char *start = m_pos;
        while (m_pos < m_end && !endsText(static_cast<unsigned char>(*m_pos)))
            ++m_pos;
        token.type = RtfToken::Text;
        token.data = start;
        token.size = static_cast<int>(m_pos - start);
        return token;
    }
    token.type = RtfToken::End;
    return token;
}

RtfToken RtfTokenizer::readEscape()
{
    RtfToken token;
    ++m_pos; // the backslash
    if (m_pos >= m_end) {
        m_cutEscape = true;
        return token;
    }
    const char c = *m_pos;
    // Any non-letter makes a symbol, so an escaped brace comes out as a ControlSymbol and does not
    // open or close a group.
    if (!isLetter(c)) {
        ++m_pos;
        if (c == '\'') {
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_end) {
                const int h = hexValue(*m_pos);
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++digits;
                ++m_pos;
            }
            if (digits == 0) {
                if (m_pos >= m_end)
                    m_cutEscape = true;
                return token; // "\'" without a hex digit means nothing
            }
            // A single digit still gives a byte: \'4 followed by "x" yields 0x04, and the "x" is
            // left for the text.
            if (digits == 1 && m_pos >= m_end)
                m_cutEscape = true;
            token.type = RtfToken::HexByte;
            token.byte = static_cast<unsigned char>(value);
            return token;
        }
        token.type = RtfToken::ControlSymbol;
        token.symbol = c;
        return token;
    }

    const char *start = m_pos;
    while (m_pos < m_end && isLetter(*m_pos))
        ++m_pos;
    token.type = RtfToken::ControlWord;
    token.data = start;
    token.size = static_cast<int>(m_pos - start);
    // All letters have been passed already, so the cut tail of a long word does not turn up as
    // text: 40 letters give size 32 and tooLong.
    if (token.size > kMaxWordLength) {
        token.size = kMaxWordLength;
        token.tooLong = true;
    }
    if (m_pos >= m_end)
        return token;

    bool negative = false;
    // A minus counts only before a digit; otherwise it stays in the input and becomes text.
    if (*m_pos == '-' && m_pos + 1 < m_end && isDigit(m_pos[1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_end && isDigit(*m_pos)) {
        // Every digit is read, but the value saturates: a huge number is
        // the largest one, never an overflow.
        constexpr qint64 limit = std::numeric_limits<int>::max();
        qint64 value = 0;
        while (m_pos < m_end && isDigit(*m_pos)) {
            // Once above the limit the value stops growing, so it stays far inside 64 bits:
            // 99999999999 halts at 9999999999 and is then clamped to 2147483647. Negative values
            // end at -2147483647.
            if (value <= limit)
                value = value * 10 + (*m_pos - '0');
            ++m_pos;
        }
        if (value > limit)
            value = limit;
        token.hasParam = true;
        token.param = static_cast<int>(negative ? -value : value);
    }
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos; // the delimiting space belongs to the word
    return token;
}

void RtfTokenizer::skipBinary(qint64 count)
{
    if (count <= 0)
        return;
    // Compared with the bytes left before moving, so that the pointer never passes the end,
    // however large the count.
    if (count >= m_end - m_pos)
        m_pos = m_end;
    else
        m_pos += count;
}
