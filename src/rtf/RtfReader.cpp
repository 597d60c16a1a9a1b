/*
 * Turns the bytes of a Rich Text Format file into the contents of a QTextDocument. Parser::run
 * takes tokens one by one, and the destination of the innermost group decides whether a token is
 * shown text, a font or colour entry, or dropped. Shown text gathers into a run of one character
 * format, runs gather into a paragraph, and a finished paragraph goes to the builder as body text
 * or as part of a table cell. Formatting lives on a stack copied at each followed opening brace,
 * while font, colour and row definitions belong to the whole document. Text, breaks and control
 * tokens are charged against budgets; running past one sets m_cut, which ends the loop, and
 * finishDocument then delivers what was gathered.
 */
#include "RtfReader.h"

#include "Cp1252.h"
#include "RtfCodePages.h"
#include "RtfControlWords.h"
#include "RtfDocumentBuilder.h"
#include "RtfTokenizer.h"

#include <QHash>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <vector>

namespace {

// The reader looks whether it is asked to stop, and tells the progress hook,
// after every this many tokens.
constexpr int kTokensPerStep = 4096;
// Shared by all readers in the process, and atomic so that it can be set while a read is running
// on another thread. The hook is called on the reading thread.
std::atomic<RtfReader::ProgressHook> g_progressHook{nullptr};

// A twip is 1/1440 inch and a pixel here 1/96 inch, so 1440 / 96 = 15; an indent of 720 twips
// becomes 48 pixels.
constexpr qreal kTwipsPerPixel = 15.0;
constexpr int kMaxTwips = 31680;       // 22 inches, the widest page a writer allows
constexpr int kMaxHalfPoints = 3276;   // 1638 points
constexpr int kDefaultHalfPoints = 24; // 12 points
constexpr int kMaxUnicodeSkip = 16;
// Further stops in the same paragraph are dropped.
constexpr int kMaxTabStops = 64;
// Later entries are dropped, which leaves the indexes of the earlier ones as they were.
constexpr int kMaxColors = 65536;
constexpr int kMaxFonts = 65536;
// 255 / 15 makes 17 pixels the widest border.
constexpr int kMaxBorderTwips = 255;

// For lengths that may be negative, such as a first line hanging left of its paragraph. Lengths
// that may not are clamped from 0 where they are read.
int clampTwips(int value)
{
    return std::clamp(value, -kMaxTwips, kMaxTwips);
}

// NestedTableProps: the properties of a nested table row; only its end is
// shown, as a line break, since nested tables are flattened into their cell.
enum class Destination : quint8 { Body, Skip, FontTable, ColorTable, NestedTableProps };

enum class Underline : quint8 { None, Single, Dotted, Dash, Wave };

enum class VerticalPosition : quint8 { Normal, Super, Sub };

// Character formatting in the file's own units and table indexes. It becomes a QTextCharFormat in
// charFormat, when a run or paragraph ends, so changing it costs nothing until text is shown with
// it.
struct CharState
{
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    int foreground = 0; // colour table index, 0 automatic
    int background = 0;
    Underline underline = Underline::None;
    VerticalPosition position = VerticalPosition::Normal;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;

    // Decides both where one run ends and the next begins and which kept format is reused. A new
    // field must be compared here too, or text that differs in it alone would share a run and a
    // format.
    bool operator==(const CharState &o) const
    {
        return font == o.font && halfPoints == o.halfPoints && foreground == o.foreground
               && background == o.background && underline == o.underline
               && position == o.position && bold == o.bold && italic == o.italic
               && strike == o.strike && hidden == o.hidden;
    }
    bool operator!=(const CharState &o) const { return !(*this == o); }
};

enum class Alignment : quint8 { Left, Right, Center, Justify };

// Paragraph formatting is read when the paragraph ends, not when it starts: the values in force at
// the paragraph mark apply to the whole paragraph.
struct ParaState
{
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<QTextOption::Tab> tabs; // shared until changed
    // Set by a tab alignment word and used up by the next tab stop, which puts it back to left.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    Alignment alignment = Alignment::Left;
    bool inTable = false;
    bool pageBreakBefore = false;
};

// What a group inherits from the one around it and gives up at its closing brace. State that must
// outlive a group belongs in Parser instead.
struct GroupState
{
    Destination destination = Destination::Body;
    int unicodeSkip = 1;
    CharState chars;
    ParaState para;
};

// One font of the font table. The name is kept as bytes because the code page that decodes it may
// be known only later.
struct FontEntry
{
    QByteArray nameBytes;
    QString family; // decoded once the name is complete
    bool nameDone = false;
    int codePage = 0; // 0: the document's
    QFont::StyleHint hint = QFont::AnyStyle;
};

// Reads one document, once: run() finishes the builder at the end and does not reset the state it
// gathered.
class Parser
{
public:
    Parser(const QByteArray &rtf, QTextDocument *document, const std::atomic<bool> *stop)
        : m_tokens(rtf)
        , m_document(document)
        , m_builder(document)
    {
        m_stop = stop;
        m_stack.reserve(64);
        // The bottom entry is the state outside any group. closeGroup never pops it, so state()
        // has an entry to return at any time.
        m_stack.emplace_back();
    }

    RtfReader::Result run();

private:
    // The reference lasts until the next group opens or closes, since a push may move the entries
    // and a pop destroys the last one.
    GroupState &state() { return m_stack.back(); }

    void openGroup();
    void closeGroup();
    void controlWord(const RtfToken &token);
    void bodyWord(RtfWord word, const RtfToken &token);
    void tableWord(RtfWord word, const RtfToken &token);
    void controlSymbol(char symbol);
    void text(const char *data, int size);
    void fontTableText(const char *data, int size);
    void colorTableText(const char *data, int size);

    void addBytes(const char *data, int size);
    void addChar(char16_t ch);
    // Budgets: each marks the document cut once it runs past one;
    // countChars returns how many of `count` characters still fit.
    void countControl();
    void countBreak();
    int countChars(int count);
    // Appends `text` to the run, giving a word longer than kMaxWordChars a
    // place to break (an invisible zero-width space) every kMaxWordChars.
    void appendText(QStringView text);
    void addUnicode(int value);
    void prepareRun();
    void flushBytes();
    void finishRun();
    void endParagraph(bool endsCell);
    void endRow();
    void finishDocument();

    int codePageOf(int font);
    QTextCharFormat charFormat(const CharState &chars);
    QTextBlockFormat blockFormat(const ParaState &para) const;
    QColor color(int index) const;
    FontEntry *font(int number);

    RtfTokenizer m_tokens;
    QTextDocument *m_document;
    RtfDocumentBuilder m_builder;
    RtfReader::Result m_result;
    // May be null, which means that the read cannot be stopped. It is looked at in run() but never
    // written.
    const std::atomic<bool> *m_stop = nullptr;
    int m_tokensInStep = 0;

    std::vector<GroupState> m_stack;
    int m_overflow = 0;   // groups opened beyond the nesting the reader follows
    int m_skipChars = 0;  // fallback characters still to pass over after \uN
    int m_ignorableGroup = 0; // depth of the group a \* just marked, until its word

    // work done so far, against the budgets of RtfReader
    qint64 m_controls = 0;
    qint64 m_breaks = 0;
    int m_wordChars = 0; // characters since the last place a line may break
    // Estimated height in pixels of the text so far, if laid out in a narrow window; countBreak
    // and countChars add to it.
    double m_layoutHeight = 0.0;
    // Once set it stays set: further text is refused and run() leaves its loop.
    bool m_cut = false;

    int m_ansiCodePage = RtfCodePages::kDefault;
    int m_defaultFont = -1;
    // Half an inch, or 48 pixels, unless the file gives its own distance.
    int m_defaultTab = 720;

    // A hash rather than a list, since font numbers come from the file and may be sparse or out of
    // order.
    QHash<int, FontEntry> m_fonts;
    int m_fontInTable = -1; // entry the font table is filling
    QList<QColor> m_colors;
    // -1 means that the component was not given, which tells the automatic colour from a black
    // written as three zeros.
    int m_red = -1, m_green = -1, m_blue = -1; // colour table entry being read

    // the run being collected
    RtfParagraph m_paragraph;
    QString m_runText;
    QByteArray m_runBytes; // bytes still to decode from m_runCodePage
    // Format the open run began with. The group's state may have moved on by the time the run is
    // finished, so the run keeps its own copy.
    CharState m_runState;
    int m_runCodePage = RtfCodePages::kDefault;
    bool m_runOpen = false;
    // finishRun looks for unpaired halves only when this is set.
    bool m_runHasSurrogates = false;

    // the last converted character format
    // Formats made so far, the most recent last; emptied when the font or
    // colour table changes.
    std::vector<std::pair<CharState, QTextCharFormat>> m_formats;

    // table rows
    RtfRowDef m_rowDef;
    // Properties of the cell being described; they join m_rowDef when its right edge is given.
    RtfCellDef m_cellDef;
    // Border that the style, width and colour words apply to, or null. It points into m_cellDef or
    // m_rowDef itself, not into a cell already stored in the row's list, whose elements move as
    // the list grows.
    RtfBorder *m_borderTarget = nullptr;
};

RtfReader::Result Parser::run()
{
    for (RtfToken token = m_tokens.next(); token.type != RtfToken::End && !m_cut;
         token = m_tokens.next()) {
        if (++m_tokensInStep == kTokensPerStep) {
            m_tokensInStep = 0;
            // Loaded once into a local, so the pointer tested is the pointer called even if the
            // hook is changed in between.
            if (RtfReader::ProgressHook hook = g_progressHook.load())
                hook();
            if (m_stop && m_stop->load()) {
                // Leaves without finishDocument, so the open run and paragraph and a pending row
                // are not delivered. The document is incomplete when stopped is set.
                m_result.stopped = true;
                return m_result;
            }
        }
        // Counted before the fallback check, so controls that are passed over use up the budget as
        // well. Text is charged by its length in countChars instead.
        if (token.type == RtfToken::ControlWord || token.type == RtfToken::ControlSymbol
            || token.type == RtfToken::HexByte)
            countControl();
        if (m_skipChars > 0) {
            // Passing over the characters that stand in for a \uN character.
            switch (token.type) {
            // A fallback does not reach across a brace. The brace itself must still be handled
            // below, or the stack would lose step with the file.
            case RtfToken::GroupOpen:
            case RtfToken::GroupClose:
                m_skipChars = 0;
                break;
            case RtfToken::Text:
                if (token.size <= m_skipChars) {
                    m_skipChars -= token.size;
                    continue;
                }
                token.data += m_skipChars;
                token.size -= m_skipChars;
                m_skipChars = 0;
                break;
            case RtfToken::ControlWord:
                // Binary data has to be passed over even inside a fallback, or its bytes would be
                // read as tokens. The word and its data count as one character.
                if (!token.tooLong && rtfWord(token.data, token.size) == RtfWord::Bin && token.hasParam)
                    m_tokens.skipBinary(token.param);
                --m_skipChars;
                continue;
            // A control symbol or a \'hh byte stands for one character.
            default:
                --m_skipChars;
                continue;
            }
        }
        switch (token.type) {
        case RtfToken::GroupOpen:
            openGroup();
            break;
        case RtfToken::GroupClose:
            closeGroup();
            break;
        case RtfToken::ControlWord:
            controlWord(token);
            break;
        case RtfToken::ControlSymbol:
            controlSymbol(token.symbol);
            break;
        case RtfToken::HexByte:
            // Control bytes written as \'hh are no text, except the tab.
            if (token.byte >= 0x20 || token.byte == '\t')
                text(reinterpret_cast<const char *>(&token.byte), 1);
            break;
        case RtfToken::Text:
            text(token.data, token.size);
            break;
        case RtfToken::End:
            break;
        }
    }
    // A cut read stops in the middle of open groups, so what is still open then says nothing about
    // the file.
    if (!m_cut && (m_stack.size() > 1 || m_overflow > 0 || m_tokens.endedInsideEscape()))
        m_result.balanced = false;
    m_result.cut = m_cut;
    finishDocument();
    return m_result;
}

// Beyond the nesting limit groups are counted but get no state of their own, so their contents
// change the deepest followed group. Two braces too many raise m_overflow to 2, and the next two
// closing braces bring it back to 0 before a real entry is popped.
void Parser::openGroup()
{
    if (m_overflow > 0 || static_cast<int>(m_stack.size()) >= RtfReader::kMaxNesting) {
        ++m_overflow;
        m_result.nestingCapped = true;
        return;
    }
    // The new group starts as a copy of its parent. std::vector allows pushing one of its own
    // elements, even when it has to grow.
    m_stack.push_back(m_stack.back());
}

// Restores the outer state by dropping the inner one. The open run is left alone: prepareRun
// compares formats at the next text, so a group that changed nothing does not split a run.
void Parser::closeGroup()
{
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.size() <= 1) {
        m_result.balanced = false; // a closing brace without its opening one
        return;
    }
    const Destination closing = m_stack.back().destination;
    m_stack.pop_back();
    // Fonts often sit in groups of their own inside the font table. The current entry is forgotten
    // only when the table itself is left, not at the end of such an inner group.
    if (closing == Destination::FontTable && state().destination != Destination::FontTable)
        m_fontInTable = -1;
}

// Interprets a word according to the destination of its group, so the same word can mean different
// things: Font starts an entry in the font table but selects a font in the body.
void Parser::controlWord(const RtfToken &token)
{
    const RtfWord word = token.tooLong ? RtfWord::Unknown : rtfWord(token.data, token.size);
    // controlSymbol has already set the group to Skip, and this one destination is brought back.
    // The depth must match: after a \* at depth 3, a word in a further group sees depth 4 and
    // leaves the skipping in place. In overflow the stack size no longer tells the depth.
    if (m_ignorableGroup > 0) {
        // The word right after \* names the ignorable destination.
        if (word == RtfWord::NestedTableProps && m_ignorableGroup == static_cast<int>(m_stack.size())
            && m_overflow == 0)
            state().destination = Destination::NestedTableProps;
        m_ignorableGroup = 0;
    }
    if (word == RtfWord::Bin) {
        // Binary data is never text, whatever destination holds it.
        if (token.hasParam)
            m_tokens.skipBinary(token.param);
        return;
    }
    GroupState &s = state();
    if (s.destination == Destination::FontTable || s.destination == Destination::ColorTable)
        m_formats.clear(); // the tables change what a format looks like
    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::NestedTableProps:
        // U+2028 breaks the line without ending the paragraph, so the flattened row stays inside
        // its cell.
        if (word == RtfWord::NestedRow)
            addChar(u'\x2028');
        return;
    case Destination::FontTable:
        switch (word) {
        case RtfWord::Font:
            // A number seen before starts its entry afresh, even when the table is full; the limit
            // holds back new numbers only.
            if (token.hasParam && token.param >= 0
                && (m_fonts.size() < kMaxFonts || m_fonts.contains(token.param))) {
                m_fontInTable = token.param;
                m_fonts[token.param] = FontEntry();
            }
            return;
        case RtfWord::FontCharset:
            // A charset fills in the code page only while none is known, whereas an explicit code
            // page below overwrites it. The explicit one therefore wins whichever comes first.
            if (FontEntry *f = font(m_fontInTable); f && token.hasParam && f->codePage == 0)
                f->codePage = RtfCodePages::forCharset(token.param);
            return;
        case RtfWord::FontCodePage:
            if (FontEntry *f = font(m_fontInTable);
                f && token.hasParam && RtfCodePages::isSupported(token.param))
                f->codePage = token.param;
            return;
        case RtfWord::FontFamilyRoman:
        case RtfWord::FontFamilySwiss:
        case RtfWord::FontFamilyModern:
        case RtfWord::FontFamilyScript:
        case RtfWord::FontFamilyDecor:
        case RtfWord::FontFamilyTech:
            if (FontEntry *f = font(m_fontInTable)) {
                // Indexed by the distance from FontFamilyRoman, so these six words must stay
                // adjacent and in this order in RtfWord.
                static const QFont::StyleHint hints[] = {QFont::Serif, QFont::SansSerif,
                                                         QFont::TypeWriter, QFont::Cursive,
                                                         QFont::Decorative, QFont::AnyStyle};
                f->hint = hints[static_cast<int>(word) - static_cast<int>(RtfWord::FontFamilyRoman)];
            }
            return;
        case RtfWord::SkippedDestination:
            // Keeps the text of such a group out of the font name; the closing brace brings the
            // font table back.
            s.destination = Destination::Skip;
            return;
        default:
            return;
        }
    case Destination::ColorTable:
        switch (word) {
        case RtfWord::Red:
            // Any component given, even 0, makes the entry a real colour rather than the automatic
            // one.
            m_red = std::clamp(token.param, 0, 255);
            return;
        case RtfWord::Green:
            m_green = std::clamp(token.param, 0, 255);
            return;
        case RtfWord::Blue:
            m_blue = std::clamp(token.param, 0, 255);
            return;
        default:
            return;
        }
    case Destination::Body:
        bodyWord(word, token);
        return;
    }
}

// Handles words in shown text. Formatting words merely change the group's state, and the run is
// split later, when text arrives under a different state. Words not known here are passed on to
// tableWord.
void Parser::bodyWord(RtfWord word, const RtfToken &token)
{
    GroupState &s = state();
    CharState &c = s.chars;
    ParaState &p = s.para;
    // A switch without a number turns its property on, as does any number but 0: \b and \b1 start
    // bold, \b0 ends it.
    const bool on = !token.hasParam || token.param != 0;
    const int param = token.param;

    switch (word) {
    case RtfWord::Unknown:
        return;
    case RtfWord::FontTable:
        s.destination = Destination::FontTable;
        m_fontInTable = -1;
        return;
    case RtfWord::ColorTable:
        s.destination = Destination::ColorTable;
        m_red = m_green = m_blue = -1;
        return;
    case RtfWord::SkippedDestination:
        s.destination = Destination::Skip;
        return;

    case RtfWord::Ansi:
        m_ansiCodePage = RtfCodePages::kDefault;
        return;
    case RtfWord::Mac:
    case RtfWord::Pc:
    case RtfWord::Pca: {
        const int codePage = word == RtfWord::Mac ? 10000 : word == RtfWord::Pc ? 437 : 850;
        // A page that cannot be decoded leaves the earlier choice in force.
        if (RtfCodePages::isSupported(codePage))
            m_ansiCodePage = codePage;
        return;
    }
    case RtfWord::AnsiCodePage:
        if (token.hasParam && RtfCodePages::isSupported(param)) {
            m_ansiCodePage = param;
            m_formats.clear(); // font names are decoded with it
        }
        return;
    case RtfWord::DefaultFont:
        if (token.hasParam)
            m_defaultFont = param;
        return;
    case RtfWord::DefaultTab:
        if (token.hasParam && param > 0)
            m_defaultTab = std::min(param, kMaxTwips);
        return;
    case RtfWord::UnicodeSkip:
        if (token.hasParam)
            s.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
        return;
    case RtfWord::Unicode:
        if (token.hasParam) {
            addUnicode(param);
            // Set after the character is added, and also when that character is hidden or
            // replaced, since the fallback follows in the file all the same.
            m_skipChars = s.unicodeSkip;
        }
        return;

    case RtfWord::Plain:
        c = CharState();
        return;
    case RtfWord::Bold:
        c.bold = on;
        return;
    case RtfWord::Italic:
        c.italic = on;
        return;
    case RtfWord::Underline:
        c.underline = on ? Underline::Single : Underline::None;
        return;
    case RtfWord::UnderlineDotted:
        c.underline = on ? Underline::Dotted : Underline::None;
        return;
    case RtfWord::UnderlineDash:
        c.underline = on ? Underline::Dash : Underline::None;
        return;
    case RtfWord::UnderlineWave:
        c.underline = on ? Underline::Wave : Underline::None;
        return;
    case RtfWord::UnderlineNone:
        c.underline = Underline::None;
        return;
    case RtfWord::Strike:
        c.strike = on;
        return;
    case RtfWord::Hidden:
        c.hidden = on;
        return;
    case RtfWord::Font:
        // The number need not be in the font table. Lookups that fail leave the family unset and
        // use the document's code page.
        if (token.hasParam)
            c.font = param;
        return;
    case RtfWord::FontSize:
        c.halfPoints = token.hasParam ? std::clamp(param, RtfReader::kMinHalfPoints, kMaxHalfPoints)
                                       : kDefaultHalfPoints;
        return;
    case RtfWord::Foreground:
        c.foreground = token.hasParam ? param : 0;
        return;
    case RtfWord::Background:
        c.background = token.hasParam ? param : 0;
        return;
    case RtfWord::Super:
        c.position = on ? VerticalPosition::Super : VerticalPosition::Normal;
        return;
    case RtfWord::Sub:
        c.position = on ? VerticalPosition::Sub : VerticalPosition::Normal;
        return;
    case RtfWord::NoSuperSub:
        c.position = VerticalPosition::Normal;
        return;

    case RtfWord::Pard:
        // Also clears the table flag, the tab stops and the page break, so a paragraph inside a
        // table has to state again that it is in one.
        p = ParaState();
        return;
    case RtfWord::Par:
    case RtfWord::Section:
        endParagraph(false);
        return;
    case RtfWord::Page:
        // The text before the break must be delivered first, or it would land on the new page.
        endParagraph(false);
        m_builder.pageBreak();
        return;
    case RtfWord::AlignLeft:
        p.alignment = Alignment::Left;
        return;
    case RtfWord::AlignRight:
        p.alignment = Alignment::Right;
        return;
    case RtfWord::AlignCenter:
        p.alignment = Alignment::Center;
        return;
    case RtfWord::AlignJustify:
        p.alignment = Alignment::Justify;
        return;
    case RtfWord::LeftIndent:
        p.leftIndent = clampTwips(param);
        return;
    case RtfWord::RightIndent:
        p.rightIndent = clampTwips(param);
        return;
    case RtfWord::FirstIndent:
        p.firstIndent = clampTwips(param);
        return;
    case RtfWord::SpaceBefore:
        p.spaceBefore = std::clamp(param, 0, kMaxTwips);
        return;
    case RtfWord::SpaceAfter:
        p.spaceAfter = std::clamp(param, 0, kMaxTwips);
        return;
    case RtfWord::InTable:
        p.inTable = on;
        return;
    case RtfWord::PageBreakBefore:
        p.pageBreakBefore = on;
        return;
    case RtfWord::TabRight:
        p.nextTabType = QTextOption::RightTab;
        return;
    case RtfWord::TabCenter:
        p.nextTabType = QTextOption::CenterTab;
        return;
    case RtfWord::TabDecimal:
        p.nextTabType = QTextOption::DelimiterTab;
        return;
    case RtfWord::TabStop:
    case RtfWord::TabBar:
        // A stop at 1440 twips is placed at 96 pixels.
        if (token.hasParam && p.tabs.size() < kMaxTabStops) {
            QTextOption::Tab tab(std::clamp(param, 0, kMaxTwips) / kTwipsPerPixel, p.nextTabType);
            // Numbers line up at a decimal comma.
            if (p.nextTabType == QTextOption::DelimiterTab)
                tab.delimiter = QLatin1Char(',');
            p.tabs.append(tab);
        }
        // Reset even when the stop was dropped, so its type does not pass to the next one.
        p.nextTabType = QTextOption::LeftTab;
        return;

    // A nested table is flattened into its cell: its cells are set apart by tabs and its rows by
    // line breaks.
    case RtfWord::Tab:
    case RtfWord::NestedCell:
        addChar(u'\t');
        return;
    case RtfWord::Line:
    case RtfWord::NestedRow:
        countBreak();
        addChar(u'\x2028');
        return;
    case RtfWord::EmDash:
        addChar(u'\x2014');
        return;
    case RtfWord::EnDash:
        addChar(u'\x2013');
        return;
    case RtfWord::EmSpace:
        addChar(u'\x2003');
        return;
    case RtfWord::EnSpace:
        addChar(u'\x2002');
        return;
    case RtfWord::QmSpace:
        addChar(u'\x2005');
        return;
    case RtfWord::Bullet:
        addChar(u'\x2022');
        return;
    case RtfWord::LQuote:
        addChar(u'\x2018');
        return;
    case RtfWord::RQuote:
        addChar(u'\x2019');
        return;
    case RtfWord::LDblQuote:
        addChar(u'\x201C');
        return;
    case RtfWord::RDblQuote:
        addChar(u'\x201D');
        return;
    case RtfWord::Zwj:
        addChar(u'\x200D');
        return;
    case RtfWord::Zwnj:
        addChar(u'\x200C');
        return;
    case RtfWord::LtrMark:
        addChar(u'\x200E');
        return;
    case RtfWord::RtlMark:
        addChar(u'\x200F');
        return;

    case RtfWord::Cell:
        // Called even when no text was collected, so that an empty cell still gets a paragraph
        // with its format. It must come before endCell, which closes the cell.
        endParagraph(true);
        m_builder.endCell();
        return;
    case RtfWord::Row:
        endRow();
        return;

    default:
        tableWord(word, token);
        return;
    }
}

// Builds the row definition. A cell's properties come before its right edge: CellBorderTop,
// BorderSingle, BorderWidth 15, CellRight 1440 give a cell ending at 1440 twips with a solid top
// border of 1 pixel. Nothing is drawn until endRow hands the definition to the builder.
void Parser::tableWord(RtfWord word, const RtfToken &token)
{
    const int param = token.param;
    // Starts the border afresh and makes it the target of the words that follow. A border named
    // without a style is marked as set but has no line, which differs from one never mentioned.
    auto target = [this](RtfBorder &border) {
        border = RtfBorder();
        border.set = true;
        border.style = QTextFrameFormat::BorderStyle_None; // until a style word follows
        m_borderTarget = &border;
    };
    // Without a target the style is dropped, as happens after a paragraph border.
    auto style = [this](QTextFrameFormat::BorderStyle borderStyle) {
        if (m_borderTarget)
            m_borderTarget->style = borderStyle;
    };

    switch (word) {
    case RtfWord::RowDefaults:
        m_rowDef = RtfRowDef();
        m_cellDef = RtfCellDef();
        m_borderTarget = nullptr;
        return;
    // The right edge completes a cell. The pending definition is cleared even when the row is
    // full, so a dropped cell does not leave its shading or borders to the next.
    case RtfWord::CellRight:
        m_cellDef.right = clampTwips(param);
        if (static_cast<int>(m_rowDef.cells.size()) < RtfDocumentBuilder::kMaxCellsPerRow)
            m_rowDef.cells.push_back(m_cellDef);
        m_cellDef = RtfCellDef();
        m_borderTarget = nullptr;
        return;
    case RtfWord::CellMergeFirst:
        m_cellDef.mergeFirst = true;
        return;
    case RtfWord::CellMerged:
        m_cellDef.merged = true;
        return;
    case RtfWord::CellVMergeFirst:
        m_cellDef.vMergeFirst = true;
        return;
    case RtfWord::CellVMerged:
        m_cellDef.vMerged = true;
        return;
    case RtfWord::CellShading:
        // Looked up at once, unlike the colours of text, so it sees the colour table as read so
        // far.
        m_cellDef.shading = color(param);
        return;
    case RtfWord::CellTop:
        m_cellDef.verticalAlignment = Qt::AlignTop;
        return;
    case RtfWord::CellCenter:
        m_cellDef.verticalAlignment = Qt::AlignVCenter;
        return;
    case RtfWord::CellBottom:
        m_cellDef.verticalAlignment = Qt::AlignBottom;
        return;
    case RtfWord::CellBorderTop:
        target(m_cellDef.borders[RtfTop]);
        return;
    case RtfWord::CellBorderLeft:
        target(m_cellDef.borders[RtfLeft]);
        return;
    case RtfWord::CellBorderBottom:
        target(m_cellDef.borders[RtfBottom]);
        return;
    case RtfWord::CellBorderRight:
        target(m_cellDef.borders[RtfRight]);
        return;
    case RtfWord::RowBorderTop:
        target(m_rowDef.outerBorders[RtfTop]);
        return;
    case RtfWord::RowBorderLeft:
        target(m_rowDef.outerBorders[RtfLeft]);
        return;
    case RtfWord::RowBorderBottom:
        target(m_rowDef.outerBorders[RtfBottom]);
        return;
    case RtfWord::RowBorderRight:
        target(m_rowDef.outerBorders[RtfRight]);
        return;
    case RtfWord::RowBorderInnerH:
        target(m_rowDef.innerHorizontal);
        return;
    case RtfWord::RowBorderInnerV:
        target(m_rowDef.innerVertical);
        return;
    case RtfWord::ParagraphBorder:
        m_borderTarget = nullptr; // paragraph borders are not drawn
        return;
    case RtfWord::BorderSingle:
    case RtfWord::BorderHair:
        style(QTextFrameFormat::BorderStyle_Solid);
        return;
    case RtfWord::BorderThick:
        style(QTextFrameFormat::BorderStyle_Solid);
        // At least 2 pixels, but a greater width given earlier is kept: 45 twips, or 3 pixels,
        // stays 3.
        if (m_borderTarget)
            m_borderTarget->width = std::max<qreal>(2.0, m_borderTarget->width);
        return;
    case RtfWord::BorderDouble:
        style(QTextFrameFormat::BorderStyle_Double);
        if (m_borderTarget)
            m_borderTarget->width = std::max<qreal>(3.0, m_borderTarget->width);
        return;
    case RtfWord::BorderDotted:
        style(QTextFrameFormat::BorderStyle_Dotted);
        return;
    case RtfWord::BorderDashed:
        style(QTextFrameFormat::BorderStyle_Dashed);
        return;
    case RtfWord::BorderNone:
        style(QTextFrameFormat::BorderStyle_None);
        return;
    case RtfWord::BorderWidth:
        if (m_borderTarget)
            m_borderTarget->width
                = std::max<qreal>(1.0, std::clamp(param, 0, kMaxBorderTwips) / kTwipsPerPixel);
        return;
    case RtfWord::BorderColor:
        if (m_borderTarget) {
            const QColor c = color(param);
            // The automatic colour and an unknown index both come back invalid and are drawn
            // black.
            m_borderTarget->color = c.isValid() ? c : QColor(Qt::black);
        }
        return;
    case RtfWord::RowGap:
        m_rowDef.gap = std::clamp(param, 0, kMaxTwips);
        return;
    case RtfWord::RowLeft:
        m_rowDef.left = clampTwips(param);
        return;
    case RtfWord::RowAlignLeft:
        m_rowDef.alignment = Qt::AlignLeft;
        return;
    case RtfWord::RowAlignRight:
        m_rowDef.alignment = Qt::AlignRight;
        return;
    case RtfWord::RowAlignCenter:
        m_rowDef.alignment = Qt::AlignHCenter;
        return;
    default:
        return;
    }
}

// Handles a backslash followed by a single character that is not a letter. Except for the \* mark,
// its meaning depends on the destination, as with words.
void Parser::controlSymbol(char symbol)
{
    GroupState &s = state();
    if (symbol == '*') {
        // An ignorable destination: none of them is shown.
        if (s.destination != Destination::Skip) {
            // The depth is noted only on entering Skip. Inside a group that is skipped already,
            // the word after \* cannot bring anything back.
            s.destination = Destination::Skip;
            m_ignorableGroup = static_cast<int>(m_stack.size());
        }
        return;
    }
    switch (s.destination) {
    case Destination::Body:
        break;
    case Destination::FontTable:
    case Destination::ColorTable:
        // An escaped backslash or brace can be part of a font name.
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            text(&symbol, 1);
        return;
    case Destination::Skip:
    case Destination::NestedTableProps:
        return;
    }
    // The symbols become a no-break space for ~, a soft hyphen for -, which shows only where a
    // line breaks, and a non-breaking hyphen for _.
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        addChar(static_cast<char16_t>(symbol));
        return;
    case '~':
        addChar(u'\x00A0');
        return;
    case '-':
        addChar(u'\x00AD');
        return;
    case '_':
        addChar(u'\x2011');
        return;
    case '\t':
        addChar(u'\t');
        return;
    // A backslash at the end of a line means the same as \par.
    case '\n':
    case '\r':
        endParagraph(false);
        return;
    default:
        return; // \: \| and others mean nothing to the shown text
    }
}

void Parser::text(const char *data, int size)
{
    switch (state().destination) {
    case Destination::Body:
        addBytes(data, size);
        return;
    case Destination::FontTable:
        fontTableText(data, size);
        return;
    case Destination::ColorTable:
        colorTableText(data, size);
        return;
    case Destination::Skip:
    case Destination::NestedTableProps:
        return;
    }
}

// Collects the name of the current font up to its semicolon. A name can arrive in several pieces,
// since \'hh bytes are tokens of their own, so the entry keeps its state between calls.
void Parser::fontTableText(const char *data, int size)
{
    m_formats.clear();
    FontEntry *entry = font(m_fontInTable);
    // Text before the first font number has no entry to go to, and text after the semicolon is no
    // longer part of the name.
    if (!entry || entry->nameDone)
        return;
    for (int i = 0; i < size; ++i) {
        if (data[i] == ';') {
            entry->nameDone = true;
            return;
        }
        // Surplus bytes are dropped, but the loop goes on to find the semicolon.
        if (entry->nameBytes.size() < 256)
            entry->nameBytes.append(data[i]);
    }
}

// Each semicolon completes one entry, and its position is the index that colour words use. A table
// starting with a lone ";" puts the automatic colour at index 0; red 255 followed by ";" then
// gives index 1 as 255, 0, 0, with missing components counted as 0.
void Parser::colorTableText(const char *data, int size)
{
    m_formats.clear();
    for (int i = 0; i < size; ++i) {
        if (data[i] != ';')
            continue;
        if (m_colors.size() < kMaxColors) {
            if (m_red < 0 && m_green < 0 && m_blue < 0)
                m_colors.append(QColor()); // the automatic colour
            else
                m_colors.append(QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
        }
        m_red = m_green = m_blue = -1;
    }
}

// Null for -1, meaning no current entry, and for numbers not in the table. The pointer is for
// immediate use, as adding fonts can move the entries.
FontEntry *Parser::font(int number)
{
    if (number < 0)
        return nullptr;
    const auto it = m_fonts.find(number);
    return it == m_fonts.end() ? nullptr : &it.value();
}

// An index outside the table gives the same invalid colour as the automatic entry, so callers need
// one isValid test for both.
QColor Parser::color(int index) const
{
    if (index < 0 || index >= m_colors.size())
        return QColor();
    return m_colors.at(index);
}

// Looks first at the font given, or the default font for -1, and then at the document's code page.
// A font whose entry states no code page also ends up with the document's.
int Parser::codePageOf(int fontNumber)
{
    const int number = fontNumber >= 0 ? fontNumber : m_defaultFont;
    if (number >= 0) {
        const auto it = m_fonts.constFind(number);
        if (it != m_fonts.constEnd() && it->codePage != 0 && RtfCodePages::isSupported(it->codePage))
            return it->codePage;
    }
    return m_ansiCodePage;
}

// --- text and runs -------------------------------------------------------

void Parser::prepareRun()
{
    // Opens a run for the current format, first closing one of another format. It has to be called
    // before text is added, since afterwards the text would already sit in the wrong run.
    const CharState &chars = state().chars;
    if (m_runOpen && chars == m_runState)
        return;
    finishRun();
    m_runState = chars;
    // Fixed for the length of the run: bytes already collected must be decoded with the page they
    // were written in.
    m_runCodePage = codePageOf(chars.font);
    m_runOpen = true;
}

// Adds encoded text to the run. Hidden text is dropped before it is counted, so it uses up no
// layout budget.
void Parser::addBytes(const char *data, int size)
{
    if (state().chars.hidden || m_cut)
        return;
    // May come back smaller when the budget runs out; the part that still fits is shown.
    size = countChars(size);
    if (size <= 0)
        return;
    prepareRun();
    // Other code pages may spread a character over two tokens, so their bytes wait until the run
    // is flushed and are decoded together.
    if (m_runCodePage != RtfCodePages::kDefault || !m_runBytes.isEmpty()) {
        m_runBytes.append(data, size);
        return;
    }
    // Windows-1252 straight into the run; stretches of ASCII, the bulk of
    // any document, are taken over as they are.
    int start = 0;
    // Takes turns between ASCII and other bytes: "caf", the byte E9 and " au" are appended as
    // three pieces, the middle one decoded.
    while (start < size) {
        int end = start;
        while (end < size && static_cast<unsigned char>(data[end]) < 0x80)
            ++end;
        if (end > start)
            appendText(QString(QLatin1StringView(data + start, end - start)));
        start = end;
        while (end < size && static_cast<unsigned char>(data[end]) >= 0x80)
            ++end;
        if (end > start)
            appendText(Cp1252::decode(QByteArray::fromRawData(data + start, end - start)));
        start = end;
    }
}

void Parser::addChar(char16_t ch)
{
    if (state().chars.hidden || m_cut)
        return;
    if (countChars(1) < 1)
        return;
    prepareRun();
    // Bytes waiting to be decoded come before this character in the text and must be appended
    // first.
    flushBytes();
    const QChar c(ch);
    appendText(QStringView(&c, 1));
}

void Parser::addUnicode(int value)
{
    if (value < 0)
        value += 65536; // written as a signed 16-bit number
    if (value <= 0 || value > 0x10FFFF || (value > 0xFFFF && value < 0x10000)) {
        if (value != 0)
            addChar(u'\xFFFD');
        return;
    }
    // QString holds UTF-16, so such a character is added as two halves, each counted as one.
    if (value > 0xFFFF) {
        const char32_t ucs4 = static_cast<char32_t>(value);
        const QString pair = QString::fromUcs4(&ucs4, 1);
        for (QChar ch : pair)
            addChar(ch.unicode());
        return;
    }
    if (value >= 0xD800 && value <= 0xDFFF)
        m_runHasSurrogates = true;
    addChar(static_cast<char16_t>(value));
}

// A character takes about half its size across and 1.2 times its size
// down; a window of 300 pixels is the narrowest a table is read in.
constexpr double kPixelsPerHalfPoint = 2.0 / 3.0;
constexpr double kNarrowWindow = 300.0;

// Bounds the work done for files made of controls that show little or no text. The token that
// passes the limit is still handled.
void Parser::countControl()
{
    if (++m_controls > RtfReader::kMaxControls)
        m_cut = true;
}

// Charges one line at the current size: 24 half-points are 16 pixels, which adds 19.2 pixels of
// height.
void Parser::countBreak()
{
    const double pixels = state().chars.halfPoints * kPixelsPerHalfPoint;
    m_layoutHeight += 1.2 * pixels;
    if (++m_breaks > RtfReader::kMaxBreaks || m_layoutHeight > RtfReader::kMaxLayoutHeight)
        m_cut = true;
}

// Charges text by the area it covers, spread over the narrow window. At 24 half-points a character
// takes 8 by 19.2 pixels, or 153.6 / 300 = 0.512 pixels of height, so 1000 characters add 512. The
// size must not be zero, since the room left is divided by this share.
int Parser::countChars(int count)
{
    const double pixels = state().chars.halfPoints * kPixelsPerHalfPoint;
    const double each = 0.5 * pixels * 1.2 * pixels / kNarrowWindow;
    const double room = (RtfReader::kMaxLayoutHeight - m_layoutHeight) / each;
    if (double(count) > room) {
        // The room is smaller than count here, so it does not exceed the range of int.
        count = std::max(0, int(room));
        m_cut = true;
    }
    m_layoutHeight += count * each;
    return count;
}

// Decodes the waiting bytes in one go, so that characters split between tokens are whole again.
// Called before a decoded character is added and when the run ends.
void Parser::flushBytes()
{
    if (m_runBytes.isEmpty())
        return;
    appendText(RtfCodePages::decode(m_runBytes, m_runCodePage));
    m_runBytes.clear();
}

// The count of m_wordChars carries over from call to call and from run to run, because a change of
// format inside a word gives the line no place to break. endParagraph resets it.
void Parser::appendText(QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c == u'-' || c == u'\x200B') {
            m_wordChars = 0;
        } else if (++m_wordChars > RtfReader::kMaxWordChars && !c.isLowSurrogate()) {
            m_runText.append(text.mid(from, i - from));
            m_runText.append(QChar(0x200B));
            from = i;
            // The character at i is the first after the new break, so it already counts as one.
            m_wordChars = 1;
        }
    }
    m_runText.append(text.mid(from));
}

// Surrogate halves written as \uN must pair up; a lone half is no character.
QString withValidSurrogates(const QString &text)
{
    // D83D DE00 is kept as a pair, while D83D followed by "a" becomes U+FFFD and "a". The length
    // does not change, so the reserved size is exact.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(ch);
            out.append(text.at(++i));
        } else if (ch.isSurrogate()) {
            out.append(QChar(0xFFFD));
        } else {
            out.append(ch);
        }
    }
    return out;
}

// Moves the collected text into the paragraph with its format. Without an open run it does
// nothing, so callers need not check first. A run that got no text is dropped.
void Parser::finishRun()
{
    if (!m_runOpen)
        return;
    flushBytes();
    if (!m_runText.isEmpty()) {
        RtfRun run;
        run.text = m_runHasSurrogates ? withValidSurrogates(m_runText) : std::move(m_runText);
        // Uses the state the run began with, since the group's state may already be that of the
        // following text.
        run.format = charFormat(m_runState);
        m_paragraph.runs.append(std::move(run));
    }
    // The string may have been moved from above, so it is given a known value again.
    m_runText = QString();
    m_runHasSurrogates = false;
    m_runOpen = false;
}

// Searches the kept formats from the newest, as text tends to switch between a few, and builds one
// only when none matches. The result depends on the font and colour tables, which is why changes
// to them empty the list.
QTextCharFormat Parser::charFormat(const CharState &chars)
{
    for (auto it = m_formats.rbegin(); it != m_formats.rend(); ++it) {
        if (it->first == chars)
            return it->second;
    }
    QTextCharFormat format;
    const int number = chars.font >= 0 ? chars.font : m_defaultFont;
    if (number >= 0) {
        const auto it = m_fonts.find(number);
        if (it != m_fonts.end()) {
            // The name is decoded at its first use, with the font's own code page or else the
            // document's.
            if (it->family.isEmpty() && !it->nameBytes.isEmpty()) {
                const int codePage = it->codePage != 0 ? it->codePage : m_ansiCodePage;
                it->family = RtfCodePages::decode(it->nameBytes.trimmed(), codePage);
            }
            if (!it->family.isEmpty())
                format.setFontFamilies(QStringList{it->family});
            if (it->hint != QFont::AnyStyle)
                format.setFontStyleHint(it->hint);
        }
    }
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    switch (chars.underline) {
    case Underline::None:
        break;
    case Underline::Single:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        break;
    case Underline::Dotted:
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case Underline::Dash:
        format.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case Underline::Wave:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    }
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (chars.position == VerticalPosition::Super)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (chars.position == VerticalPosition::Sub)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const QColor foreground = color(chars.foreground);
    // The automatic colour is left unset, so the text takes the default colour of wherever it is
    // shown.
    if (foreground.isValid())
        format.setForeground(foreground);
    const QColor background = color(chars.background);
    if (background.isValid())
        format.setBackground(background);

    constexpr size_t kKeptFormats = 32;
    // The oldest made goes first, which also keeps the search above short.
    if (m_formats.size() >= kKeptFormats)
        m_formats.erase(m_formats.begin());
    m_formats.emplace_back(chars, format);
    return format;
}

// Values of zero are left unset because that is what Qt assumes for them. An indent of 720 twips
// becomes a margin of 48 pixels.
QTextBlockFormat Parser::blockFormat(const ParaState &para) const
{
    QTextBlockFormat format;
    switch (para.alignment) {
    case Alignment::Left:
        format.setAlignment(Qt::AlignLeft);
        break;
    case Alignment::Right:
        format.setAlignment(Qt::AlignRight);
        break;
    case Alignment::Center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case Alignment::Justify:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    if (para.leftIndent != 0)
        format.setLeftMargin(para.leftIndent / kTwipsPerPixel);
    if (para.rightIndent != 0)
        format.setRightMargin(para.rightIndent / kTwipsPerPixel);
    if (para.firstIndent != 0)
        format.setTextIndent(para.firstIndent / kTwipsPerPixel);
    if (para.spaceBefore != 0)
        format.setTopMargin(para.spaceBefore / kTwipsPerPixel);
    if (para.spaceAfter != 0)
        format.setBottomMargin(para.spaceAfter / kTwipsPerPixel);
    if (!para.tabs.isEmpty())
        format.setTabPositions(para.tabs);
    if (para.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

// --- paragraphs, cells and rows -------------------------------------------

void Parser::endParagraph(bool endsCell)
{
    // Ends the paragraph and sends it to the cell or to the body. The run must be finished before
    // the paragraph is moved away, or its text would open the next one.
    countBreak();
    m_wordChars = 0;
    finishRun();
    const GroupState &s = state();
    m_paragraph.format = blockFormat(s.para);
    // Format at the paragraph mark, which may differ from that of the last run and is there even
    // when the paragraph has no text.
    m_paragraph.markFormat = charFormat(s.chars);
    RtfParagraph paragraph = std::move(m_paragraph);
    // Gives the member a fresh value after the move, so that the next paragraph starts without
    // runs.
    m_paragraph = RtfParagraph();
    if (endsCell || s.para.inTable) {
        m_builder.addCellParagraph(std::move(paragraph));
        return;
    }
    if (m_builder.rowPending())
        m_builder.endRow(m_rowDef); // a row that was never ended with \row
    m_builder.addParagraph(std::move(paragraph));
}

void Parser::endRow()
{
    // Text may still sit in the open run, so it has to be moved into the paragraph before the test
    // for leftovers.
    finishRun();
    if (!m_paragraph.runs.isEmpty()) {
        // Text after the last \cell of the row: keep it in a cell of its own.
        endParagraph(true);
        m_builder.endCell();
    }
    m_builder.endRow(m_rowDef);
}

// Delivers what the end of the input left open, from the inside out: run, paragraph, then row.
// Called after a normal end and after a cut, but not after a stop.
void Parser::finishDocument()
{
    finishRun();
    if (!m_paragraph.runs.isEmpty()) {
        // The last paragraph had no \par: it is shown all the same.
        const bool inTable = state().para.inTable || m_builder.rowPending();
        // With a row pending the text belongs to that row. Passing false would close the row first
        // and put the text below the table.
        endParagraph(inTable);
    }
    if (m_builder.rowPending())
        m_builder.endRow(m_rowDef);
    // Added after the pending row is closed, so the note stands as a paragraph of its own below
    // any table.
    if (m_cut) {
        RtfParagraph note;
        note.runs.append(RtfRun{RtfReader::cutNote(), QTextCharFormat()});
        m_builder.addParagraph(std::move(note));
    }
    m_builder.finish();

    QTextOption option = m_document->defaultTextOption();
    option.setTabStopDistance(m_defaultTab / kTwipsPerPixel);
    m_document->setDefaultTextOption(option);
}

// Passes over a UTF-8 byte order mark and white space, then compares five bytes. Input shorter
// than that gives a shorter piece, which does not match.
bool looksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

} // namespace

// Null switches the calls off. A read already running picks up the change at its next step.
void RtfReader::setProgressHook(ProgressHook hook)
{
    g_progressHook = hook;
}

RtfReader::Result RtfReader::read(const QByteArray &rtf, QTextDocument *document, const std::atomic<bool> *stop)
{
    // Building the document with undo enabled would record each insertion. The caller's setting is
    // put back at the end, also when the read was stopped or the input was plain text.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();

    Result result;
    if (!looksLikeRtf(rtf)) {
        // Not Rich Text Format: shown as the plain text it is.
        result.isRtf = false;
        // The mark shows that the text is UTF-8 and is not shown itself; other plain text is read
        // as Windows-1252.
        if (rtf.startsWith("\xEF\xBB\xBF"))
            document->setPlainText(QString::fromUtf8(rtf.mid(3)));
        else
            document->setPlainText(Cp1252::decode(rtf));
    } else {
        // The parser and its builder live in this block, so they are gone before undo is switched
        // on again.
        Parser parser(rtf, document, stop);
        result = parser.run();
    }

    document->setUndoRedoEnabled(undo);
    return result;
}
