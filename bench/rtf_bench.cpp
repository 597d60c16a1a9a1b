// How fast the RTF reader opens economic tables: a 1 MB document of mixed
// text and tables, one of text only, one big table, and hostile input.
#include "RtfReader.h"

#include <QApplication>
#include <QByteArray>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// Builds RTF documents in memory and times how RtfReader::read() turns them into a QTextDocument.
// paragraph() and tableRow() supply the pieces, and the document functions string them together
// until the target size is reached. Each benchmark keeps its document in a static and passes it to
// readInto(), except the layout one, which has a loop of its own. The text depends only on running
// numbers, so every run measures the same bytes.
constexpr int kTargetBytes = 1024 * 1024;

const QByteArray kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab709"
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}"
    "{\\f2\\fmodern\\fcharset0 Courier New;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red217\\green217\\blue217;}"
    "{\\*\\generator Morvenland Beispieldaten;}\\viewkind4\\uc1\\pard\\lang1031\\f0\\fs20\n";

QByteArray paragraph(int i)
{
    QByteArray p = "\\pard\\sa120\\qj\\li360\\fi-360 ";
    p += "{\\b Betrieb " + QByteArray::number(i) + ":} Der Deckungsbeitrag der Fruchtfolge ";
    // The remainder keeps the figure between 0,5 and 96,5 however long the document grows.
    p += "ver\\'e4ndert sich um {\\i " + QByteArray::number(i % 97) + ",5 \\'80/ha} gegen\\'fcber dem ";
    p += "Ausgangszustand; Fl\\'e4chenentzug {\\ul und} Anbautechnik \\u8211?\\u8212? siehe Tabelle"
         "\\tab{\\cf2 " + QByteArray::number(i * 7) + "}\\par\n";
    return p;
}

QByteArray tableRow(int i, bool header)
{
    // \trowd drops the previous row's settings, so each row states its borders and edges in full.
    QByteArray row = "\\trowd\\trgaph70\\trleft-70";
    for (int c = 0; c < 6; ++c) {
        row += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
               "\\clbrdrr\\brdrs\\brdrw10";
        if (header)
            row += "\\clcbpat3";
        // \cellx gives a cell's right edge, not its width: 1500 for the first column, 9000 for the
        // sixth.
        row += "\\cellx" + QByteArray::number(1500 * (c + 1));
    }
    row += "\\pard\\intbl";
    const char *const heads[6] = {"Kennzahl", "Einheit", "Ackerbau", "Futterbau", "Gemischt", "Region"};
    // Six \cell must follow the six \cellx above; change both loops together.
    for (int c = 0; c < 6; ++c) {
        if (header) {
            row += "{\\b ";
            row += heads[c];
            row += "}\\cell ";
        } else if (c == 0) {
            row += "Gewinn " + QByteArray::number(i) + "\\cell ";
        } else if (c == 1) {
            row += "\\'80/ha\\cell ";
        } else {
            // Row 1, column 2 gives 131 + 34 = 165, written as "165,4".
            row += "\\qr " + QByteArray::number((i * 131 + c * 17) % 9000) + ",4\\cell ";
        }
    }
    row += "\\row\n";
    return row;
}

QByteArray mixedDocument()
{
    QByteArray rtf = kHeader;
    int i = 0;
    // The size is tested before a whole round of 25 numbers is added, so the document ends a
    // little above the target and never inside a table.
    while (rtf.size() < kTargetBytes) {
        for (int p = 0; p < 5; ++p)
            rtf += paragraph(i++);
        rtf += tableRow(i, true);
        for (int r = 0; r < 20; ++r)
            rtf += tableRow(i++, false);
        rtf += "\\pard\\par\n";
    }
    return rtf + "}";
}

QByteArray textDocument()
{
    QByteArray rtf = kHeader;
    for (int i = 0; rtf.size() < kTargetBytes; ++i)
        rtf += paragraph(i);
    return rtf + "}";
}

QByteArray tableDocument()
{
    QByteArray rtf = kHeader + tableRow(0, true);
    for (int i = 1; rtf.size() < kTargetBytes; ++i)
        rtf += tableRow(i, false);
    return rtf + "\\pard\\par}";
}

// Merged cells on every row of one table, groups nested far beyond what the
// reader follows, and a document cut off in the middle.
QByteArray hostileDocument()
{
    QByteArray rtf = "{\\rtf1 ";
    // Three edges and three \cell a row; each row opens a vertical merge that no later row
    // continues.
    while (rtf.size() < kTargetBytes / 2)
        rtf += "\\trowd\\clmgf\\cellx100\\clmrg\\cellx200\\clvmgf\\cellx300\\intbl a\\cell\\cell b\\cell\\row";
    rtf += QByteArray(kTargetBytes / 4, '{');
    // -10179 is 55357 as an unsigned 16-bit value, the first half of a surrogate pair; \'ff comes
    // where the second half would be.
    while (rtf.size() < kTargetBytes)
        rtf += "\\b x\\u-10179\\'ff";
    return rtf;
}

void readInto(benchmark::State &state, const QByteArray &rtf)
{
    // A fresh document each time keeps earlier content out of the measurement; creating and
    // destroying it is timed too.
    for (auto _ : state) {
        QTextDocument document;
        const RtfReader::Result result = RtfReader::read(rtf, &document);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["bytes"] = rtf.size();
}

void BM_ReadRtf_Mixed1MB(benchmark::State &state)
{
    // The library may call this function several times while it settles the iteration count; the
    // static builds the text once.
    static const QByteArray rtf = mixedDocument();
    readInto(state, rtf);
}

void BM_ReadRtf_Text1MB(benchmark::State &state)
{
    static const QByteArray rtf = textDocument();
    readInto(state, rtf);
}

void BM_ReadRtf_Table1MB(benchmark::State &state)
{
    static const QByteArray rtf = tableDocument();
    readInto(state, rtf);
}

void BM_ReadRtf_Hostile1MB(benchmark::State &state)
{
    static const QByteArray rtf = hostileDocument();
    readInto(state, rtf);
}

// Reading plus laying the whole document out at the window's width, as the
// first full scroll through it would.
void BM_ReadAndLayOut_Mixed1MB(benchmark::State &state)
{
    static const QByteArray rtf = mixedDocument();
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::read(rtf, &document);
        document.setTextWidth(660);
        // Asking for the size forces the layout to be finished, which Qt otherwise does piece by
        // piece.
        benchmark::DoNotOptimize(document.size());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

} // namespace

BENCHMARK(BM_ReadRtf_Mixed1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtf_Text1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtf_Table1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRtf_Hostile1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLayOut_Mixed1MB)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must be set before the application is created; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the documents
    // Takes the benchmark options out of argv, so that the check after it sees only what nobody
    // recognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
