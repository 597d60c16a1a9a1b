/*
 * Translates the name of an RTF control word into an RtfWord value. Two constant tables feed one
 * hash map: the names of destinations to skip share the value SkippedDestination, and the other
 * table gives each name its value. wordMap() builds the map on first use and rtfWord() looks names
 * up in it. The match is exact and case-sensitive, and a name in neither table gives Unknown, so
 * leaving a word out is how it stays unrecognised.
 */
#include "RtfControlWords.h"

#include <string_view>
#include <unordered_map>

namespace {

// One recognised name and its value. The name must be a string literal or live as long as the
// program, because the map's keys point to it rather than copy it.
struct WordEntry
{
    const char *name;
    RtfWord word;
};

// Destinations whose content is not part of the shown text, even where the
// writer did not mark them ignorable with \*.
const char *const kSkippedDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnid",
    "atnparent", "atnref", "atntime", "atrfend", "atrfstart", "author", "bkmkend",
    "bkmkstart", "buptim", "category", "colorschememapping", "comment", "company",
    "creatim", "datafield", "datastore", "do", "doccomm", "docvar", "dptxbxtext",
    "falt", "fchars", "ffdeftext", "ffentrymcr", "ffexitmcr", "ffformat", "ffhelptext",
    "ffl", "ffname", "ffstattext", "fldinst", "filetbl", "footer", "footerf", "footerl",
    "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator", "header", "headerf",
    "headerl", "headerr", "hlinkbase", "info", "keycode", "keywords", "latentstyles",
    "lchars", "listoverridetable", "listtable", "manager", "mmathPr", "nextfile",
    "nonesttables", "nonshppict", "object", "objdata", "objclass", "objname", "operator",
    "panose", "pict", "pn", "pnseclvl", "pntxta", "pntxtb", "printim", "private", "result",
    "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpinst", "shppict", "stylesheet",
    "subject", "tc", "template", "themedata", "title", "txe", "userprops", "xe", "xmlnstbl",
};

// Several names may share a value, and the caller can't tell them apart afterwards: "ul", "uldb",
// "ulth" and "ulw" all give Underline, while "cb", "highlight" and "chcbpat" all give Background.
// To treat one of them differently, give it an RtfWord value of its own. Numeric parameters play
// no part here: "\b" and "\b0" both give Bold, so whoever handles the word must look at the number
// to tell on from off. The order of the entries matters only if a name appears twice.
const WordEntry kWords[] = {
    {"fonttbl", RtfWord::FontTable},
    {"colortbl", RtfWord::ColorTable},

    {"ansi", RtfWord::Ansi},
    {"mac", RtfWord::Mac},
    {"pc", RtfWord::Pc},
    {"pca", RtfWord::Pca},
    {"ansicpg", RtfWord::AnsiCodePage},
    {"deff", RtfWord::DefaultFont},
    {"deftab", RtfWord::DefaultTab},
    {"uc", RtfWord::UnicodeSkip},
    {"u", RtfWord::Unicode},
    {"bin", RtfWord::Bin},

    {"fnil", RtfWord::FontFamilyNil},
    {"froman", RtfWord::FontFamilyRoman},
    {"fswiss", RtfWord::FontFamilySwiss},
    {"fmodern", RtfWord::FontFamilyModern},
    {"fscript", RtfWord::FontFamilyScript},
    {"fdecor", RtfWord::FontFamilyDecor},
    {"ftech", RtfWord::FontFamilyTech},
    {"fbidi", RtfWord::FontFamilyNil},
    {"fcharset", RtfWord::FontCharset},
    {"cpg", RtfWord::FontCodePage},

    {"red", RtfWord::Red},
    {"green", RtfWord::Green},
    {"blue", RtfWord::Blue},

    {"plain", RtfWord::Plain},
    {"b", RtfWord::Bold},
    {"i", RtfWord::Italic},
    {"ul", RtfWord::Underline},
    {"uldb", RtfWord::Underline},
    {"ulth", RtfWord::Underline},
    {"ulw", RtfWord::Underline},
    {"uld", RtfWord::UnderlineDotted},
    {"ulthd", RtfWord::UnderlineDotted},
    {"uldash", RtfWord::UnderlineDash},
    {"uldashd", RtfWord::UnderlineDash},
    {"uldashdd", RtfWord::UnderlineDash},
    {"ulldash", RtfWord::UnderlineDash},
    {"ulthdash", RtfWord::UnderlineDash},
    {"ulthldash", RtfWord::UnderlineDash},
    {"ulwave", RtfWord::UnderlineWave},
    {"ulhwave", RtfWord::UnderlineWave},
    {"ululdbwave", RtfWord::UnderlineWave},
    {"ulnone", RtfWord::UnderlineNone},
    {"strike", RtfWord::Strike},
    {"striked", RtfWord::Strike},
    {"v", RtfWord::Hidden},
    {"f", RtfWord::Font},
    {"fs", RtfWord::FontSize},
    {"cf", RtfWord::Foreground},
    {"cb", RtfWord::Background},
    {"highlight", RtfWord::Background},
    {"chcbpat", RtfWord::Background},
    {"super", RtfWord::Super},
    {"sub", RtfWord::Sub},
    {"nosupersub", RtfWord::NoSuperSub},

    {"pard", RtfWord::Pard},
    {"par", RtfWord::Par},
    {"ql", RtfWord::AlignLeft},
    {"qr", RtfWord::AlignRight},
    {"qc", RtfWord::AlignCenter},
    {"qj", RtfWord::AlignJustify},
    {"qd", RtfWord::AlignJustify},
    {"li", RtfWord::LeftIndent},
    {"lin", RtfWord::LeftIndent},
    {"ri", RtfWord::RightIndent},
    {"rin", RtfWord::RightIndent},
    {"fi", RtfWord::FirstIndent},
    {"sb", RtfWord::SpaceBefore},
    {"sa", RtfWord::SpaceAfter},
    {"intbl", RtfWord::InTable},
    {"pagebb", RtfWord::PageBreakBefore},
    {"tx", RtfWord::TabStop},
    {"tqr", RtfWord::TabRight},
    {"tqc", RtfWord::TabCenter},
    {"tqdec", RtfWord::TabDecimal},
    {"tb", RtfWord::TabBar},

    {"tab", RtfWord::Tab},
    {"line", RtfWord::Line},
    {"lbr", RtfWord::Line},
    {"page", RtfWord::Page},
    {"sect", RtfWord::Section},
    {"emdash", RtfWord::EmDash},
    {"endash", RtfWord::EnDash},
    {"emspace", RtfWord::EmSpace},
    {"enspace", RtfWord::EnSpace},
    {"qmspace", RtfWord::QmSpace},
    {"bullet", RtfWord::Bullet},
    {"lquote", RtfWord::LQuote},
    {"rquote", RtfWord::RQuote},
    {"ldblquote", RtfWord::LDblQuote},
    {"rdblquote", RtfWord::RDblQuote},
    {"zwj", RtfWord::Zwj},
    {"zwnj", RtfWord::Zwnj},
    {"ltrmark", RtfWord::LtrMark},
    {"rtlmark", RtfWord::RtlMark},

    {"trowd", RtfWord::RowDefaults},
    {"cellx", RtfWord::CellRight},
    {"clmgf", RtfWord::CellMergeFirst},
    {"clmrg", RtfWord::CellMerged},
    {"clvmgf", RtfWord::CellVMergeFirst},
    {"clvmrg", RtfWord::CellVMerged},
    {"clcbpat", RtfWord::CellShading},
    {"clvertalt", RtfWord::CellTop},
    {"clvertalc", RtfWord::CellCenter},
    {"clvertalb", RtfWord::CellBottom},
    {"clbrdrt", RtfWord::CellBorderTop},
    {"clbrdrl", RtfWord::CellBorderLeft},
    {"clbrdrb", RtfWord::CellBorderBottom},
    {"clbrdrr", RtfWord::CellBorderRight},
    {"trbrdrt", RtfWord::RowBorderTop},
    {"trbrdrl", RtfWord::RowBorderLeft},
    {"trbrdrb", RtfWord::RowBorderBottom},
    {"trbrdrr", RtfWord::RowBorderRight},
    {"trbrdrh", RtfWord::RowBorderInnerH},
    {"trbrdrv", RtfWord::RowBorderInnerV},
    {"brdrt", RtfWord::ParagraphBorder},
    {"brdrb", RtfWord::ParagraphBorder},
    {"brdrl", RtfWord::ParagraphBorder},
    {"brdrr", RtfWord::ParagraphBorder},
    {"brdrbtw", RtfWord::ParagraphBorder},
    {"brdrbar", RtfWord::ParagraphBorder},
    {"box", RtfWord::ParagraphBorder},
    {"brdrs", RtfWord::BorderSingle},
    {"brdrsh", RtfWord::BorderSingle},
    {"brdrth", RtfWord::BorderThick},
    {"brdrdb", RtfWord::BorderDouble},
    {"brdrdot", RtfWord::BorderDotted},
    {"brdrdash", RtfWord::BorderDashed},
    {"brdrdashsm", RtfWord::BorderDashed},
    {"brdrhair", RtfWord::BorderHair},
    {"brdrnone", RtfWord::BorderNone},
    {"brdrnil", RtfWord::BorderNone},
    {"brdrtbl", RtfWord::BorderNone},
    {"brdrw", RtfWord::BorderWidth},
    {"brdrcf", RtfWord::BorderColor},
    {"trgaph", RtfWord::RowGap},
    {"trleft", RtfWord::RowLeft},
    {"trql", RtfWord::RowAlignLeft},
    {"trqr", RtfWord::RowAlignRight},
    {"trqc", RtfWord::RowAlignCenter},
    {"cell", RtfWord::Cell},
    {"row", RtfWord::Row},
    {"nestcell", RtfWord::NestedCell},
    {"nestrow", RtfWord::NestedRow},
    {"nesttableprops", RtfWord::NestedTableProps},
};

// Returns the one map that all lookups share. As a local static it is built by the first call,
// which C++ guarantees to happen once even with several threads, and it is only read after that.
const std::unordered_map<std::string_view, RtfWord> &wordMap()
{
    static const std::unordered_map<std::string_view, RtfWord> map = [] {
        std::unordered_map<std::string_view, RtfWord> m;
        // Inserted first, and emplace() never replaces an existing key. A name listed in both
        // tables would therefore stay a skipped destination, and its entry in kWords would have no
        // effect.
        for (const char *name : kSkippedDestinations)
            m.emplace(name, RtfWord::SkippedDestination);
        // Within this table, too, the first entry for a repeated name wins.
        for (const WordEntry &entry : kWords)
            m.emplace(entry.name, entry.word);
        return m;
    }();
    return map;
}

} // namespace

// Takes the bare name without the backslash or the number. For "\fs24" the caller passes "fs" with
// size 2 and gets FontSize; "fs24" with size 4 would be Unknown. The name needs no terminating
// null, so it may point straight into a larger buffer, but size must not be negative, as the cast
// would turn it into a huge length. Size 0 gives an empty name, which is in neither table, and so
// Unknown.
RtfWord rtfWord(const char *name, int size)
{
    const auto &map = wordMap();
    const auto it = map.find(std::string_view(name, static_cast<size_t>(size)));
    return it == map.end() ? RtfWord::Unknown : it->second;
}
