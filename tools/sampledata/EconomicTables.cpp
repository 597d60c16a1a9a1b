/*
 * Turns totals for area, livestock, nitrogen and soil loss into four German RTF reports: one for
 * the initial state and three that set a scenario beside it. writeEconomicTables sends the totals
 * through economyOf to get money and labour, formats the results as text rows and hands them to
 * document, which builds the complete RTF text in memory before it is written. The initial state
 * is computed once and serves as the "before" side of each comparison. Text stays Unicode until
 * rtfText encodes it, so whatever goes into a report has to pass through that function.
 */
#include "EconomicTables.h"

#include "Cp1252.h"
#include "OutputFiles.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace sampledata {

namespace {

// Text for an RTF document: the RTF specials escaped, every character beyond
// ASCII written as \'hh of its Windows-1252 byte, as word processors do.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    // Encoding first gives one byte per character: "ü" arrives as 0xFC and leaves as \'fc. The
    // header written by document declares code page 1252, which lets a reader turn the escape back
    // into the letter.
    for (const char c : Cp1252::encode(text)) {
        // Plain char may be signed. 0xFC would then be negative, fail the test against 0x80 and go
        // out as a raw byte.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (b >= 0x80) {
            out += "\\'";
            out += QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}

// One line of a table body. document puts label and unit in front of the values, so values must
// hold two entries fewer than the header has columns: one for the initial state, three for a
// comparison.
struct Row
{
    QString label;
    QString unit;
    QStringList values;
    bool bold = false;
};

// Without decimals the value is rounded half away from zero, so 1234.5 gives "1.235"; with two
// decimals the same value gives "1.234,50".
QString number(double v, int decimals)
{
    // A fixed locale keeps the German separators whatever the system setting is; static builds it
    // only once.
    static const QLocale german(QLocale::German, QLocale::Germany);
    if (decimals == 0)
        return german.toString(std::llround(v));
    return german.toString(v, 'f', decimals);
}

// Percentage change with an explicit plus sign for a rise. Dividing by the absolute start value
// keeps the sign tied to the direction: 50 to 40 gives -20,0, and -10 to -5 gives +50,0.
QString change(double before, double after)
{
    // A start value of zero has no percentage. Rows for things that exist only in a scenario pass
    // 0.0 as their start and so show a dash.
    if (std::fabs(before) < 1e-9)
        return QStringLiteral("-");
    const double pct = (after - before) / std::fabs(before) * 100.0;
    const QString s = number(pct, 1);
    // The sign follows the unrounded value, so a rise of 0.04 percent appears as "+0,0".
    return pct > 0.0 ? QStringLiteral("+") + s : s;
}

// One table row as Word writes it: the row definition with cell borders,
// then the cells' paragraphs.
QByteArray tableRow(const QStringList &cells, const std::vector<int> &widths, bool header, bool bold)
{
    QByteArray out = "\\trowd \\trgaph70\\trleft-70\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
                     "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 "
                     "\\trbrdrv\\brdrs\\brdrw10 \r\n";
    // Starts at the row's left offset, \trleft-70, because \cellx wants the absolute right edge of
    // a cell and not its width. Widths of 4600, 1300 and 2000 twips give edges at 4530, 5830 and
    // 7830.
    int right = -70;
    for (int w : widths) {
        right += w;
        out += "\\clvertalc";
        // Index 2 is the light grey in the colour table that document writes; reordering that
        // table changes the header shading.
        if (header)
            out += "\\clcbpat2";
        out += "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
               "\\clbrdrr\\brdrs\\brdrw10 \\cellx" + QByteArray::number(right) + "\r\n";
    }
    // The cell count must equal the number of widths, since each \cell fills one of the cells
    // defined above. Label and unit are aligned left, figures from the third column on right.
    for (int i = 0; i < cells.size(); ++i) {
        out += "\\pard\\plain \\intbl";
        out += i >= 2 ? "\\qr" : "\\ql";
        out += "\\f1\\fs18";
        if (header || bold)
            out += "\\b";
        // The space ends the last control word. Without it a cell starting with "1" would turn
        // \fs18 into \fs181.
        out += ' ';
        out += rtfText(cells[i]);
        out += "\\cell\r\n";
    }
    out += "\\pard\\plain \\intbl \\row\r\n";
    return out;
}

// Assembles the whole document: font and colour tables, title, subheading, header row, body rows
// and note. Column widths follow from the header alone, so each row needs as many cells as the
// header.
QByteArray document(const QString &heading, const QString &subheading, const QStringList &header,
                    const std::vector<Row> &rows, const QString &note)
{
    // The empty first entry of the colour table is index 0, the automatic colour; blue for the
    // heading is therefore 1 and grey for header cells 2. The outer brace opened here is closed
    // after the note.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031"
                     "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
                     "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}}\r\n"
                     "{\\colortbl;\\red0\\green0\\blue128;\\red217\\green217\\blue217;}\r\n"
                     "{\\info{\\title " + rtfText(heading) + "}{\\author Gelvo-Beispieldaten}}\r\n"
                     "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134 "
                     "\\viewkind4\\uc1\r\n";
    out += "\\pard\\plain \\sb120\\sa60\\f1\\fs28\\b\\cf1 " + rtfText(heading) + "\\par\r\n";
    out += "\\pard\\plain \\sa200\\f1\\fs20 " + rtfText(subheading) + "\\par\r\n";
    std::vector<int> widths;
    // Tables with more than three columns get narrower ones. Five columns add up to 3000 + 1300 +
    // 3 * 1750 = 9550 twips, which fits the 9638 left between the margins.
    widths.push_back(header.size() > 3 ? 3000 : 4600);
    widths.push_back(1300);
    for (int i = 2; i < header.size(); ++i)
        widths.push_back(header.size() > 3 ? 1750 : 2000);
    out += tableRow(header, widths, true, true);
    for (const Row &r : rows) {
        QStringList cells = {r.label, r.unit};
        cells += r.values;
        out += tableRow(cells, widths, false, r.bold);
    }
    out += "\\pard\\plain \\sb200\\f1\\fs16\\i " + rtfText(note) + "\\par\r\n}";
    return out;
}

// Gross margins in DM per ha, without premiums.
const double kMarginCereals = 980.0, kMarginMaize = 760.0, kMarginRape = 420.0, kMarginBeet = 2650.0,
             kMarginFodder = 380.0, kMarginGrass = 330.0, kMarginSetAside = -120.0;
// Premiums in DM per ha, as in the price/cost presets.
const double kPremiumCereals = 544.0, kPremiumMaize = 738.0, kPremiumRape = 1064.0, kPremiumMulch = 260.0,
             kPremiumSetAside = 544.0;
const double kNitrogenPrice = 1.10;  // DM per kg N before the tax
const double kNitrogenTaxed = 4.0;   // DM per kg N in the scenario

// Result of one economyOf run. The margin contains neither premiums nor the cost of mineral
// nitrogen; the tables subtract nCost themselves and list premiums separately.
struct Economy
{
    double margin = 0;   // Mio. DM
    double premiums = 0; // Mio. DM
    double nCost = 0;    // Mio. DM
    double labour = 0;   // 1000 AKh
};

// Applies one scenario's changes to the totals and values the resulting areas. Zero for maizeShift
// and setAsideExtra leaves the areas as they are; mineralN is in tonnes, nPrice in DM per kg.
Economy economyOf(const FigureRasters::Totals &t, double maizeShift, double setAsideExtra, double mineralN,
                  double nPrice, double mulchHa)
{
    Economy e;
    // Half of the shifted maize goes to cereals and half to fodder, so the sum of the three crops
    // stays the same.
    const double cereals = t.cerealsHa + maizeShift * 0.5;
    const double maize = t.maizeHa - maizeShift;
    const double fodder = t.fodderHa + maizeShift * 0.5;
    const double setAside = t.setAsideHa + setAsideExtra;
    const double grass = std::max(0.0, t.grasslandHa - setAsideExtra * 0.3);
    const double arableLeft = std::max(0.0, t.arableHa - setAsideExtra * 0.7);
    // Extra set-aside shrinks all crops in proportion: with 1000 ha of arable land and 100 ha
    // extra, 930 ha remain and the factor is 0.93. The other 30 ha come from grassland. Without
    // arable land the factor is 1, which avoids dividing by zero.
    const double scale = t.arableHa > 0 ? arableLeft / t.arableHa : 1.0;
    e.margin = (kMarginCereals * cereals * scale + kMarginMaize * maize * scale + kMarginRape * t.rapeHa * scale
                + kMarginBeet * t.beetHa * scale + kMarginFodder * fodder * scale + kMarginGrass * grass
                + kMarginSetAside * setAside) / 1e6;
    e.premiums = (kPremiumCereals * cereals * scale + kPremiumMaize * maize * scale + kPremiumRape * t.rapeHa * scale
                  + kPremiumSetAside * setAside + kPremiumMulch * mulchHa) / 1e6;
    // Tonnes to kg, then DM to millions: 2000 t at 1.10 DM cost 2.2 Mio. DM.
    e.nCost = mineralN * 1000.0 * nPrice / 1e6;
    e.labour = (14.0 * (t.arableHa - setAside) + 22.0 * grass + 28.0 * t.livestockUnits) / 1000.0;
    return e;
}

const QString kNote = QStringLiteral(
    "Beispieldaten: Die Werte sind aus dem synthetischen Datensatz des Morvenlandes berechnet und keine "
    "Ergebnisse des Buches. Deckungsbeiträge ohne Prämien, Preisbasis 1995, in Deutscher Mark.");

} // namespace

// Creates the folder before the first write. The four blocks share only the base values, the
// comparison header and the compare helper, so one can change without touching the others.
void writeEconomicTables(const FigureRasters::Totals &t, const QString &dir)
{
    ensureDir(dir);
    const Economy base = economyOf(t, 0.0, 0.0, t.mineralN, kNitrogenPrice, t.mulchHa);
    const double lf = t.farmlandHa;

    // Initial state.
    {
        // Rows without a trailing true keep the default bold = false. The leading blanks in the
        // "davon" labels are the only indentation those rows get.
        std::vector<Row> rows = {
            {QStringLiteral("Landwirtschaftlich genutzte Fläche"), QStringLiteral("ha"), {number(lf, 0)}, true},
            {QStringLiteral("   davon Ackerland"), QStringLiteral("ha"), {number(t.arableHa, 0)}},
            {QStringLiteral("   davon Grünland"), QStringLiteral("ha"), {number(t.grasslandHa, 0)}},
            {QStringLiteral("Getreide"), QStringLiteral("ha"), {number(t.cerealsHa, 0)}},
            {QStringLiteral("Mais"), QStringLiteral("ha"), {number(t.maizeHa, 0)}},
            {QStringLiteral("Winterraps"), QStringLiteral("ha"), {number(t.rapeHa, 0)}},
            {QStringLiteral("Zuckerrüben"), QStringLiteral("ha"), {number(t.beetHa, 0)}},
            {QStringLiteral("Feldfutter"), QStringLiteral("ha"), {number(t.fodderHa, 0)}},
            {QStringLiteral("Stilllegung"), QStringLiteral("ha"), {number(t.setAsideHa, 0)}},
            {QStringLiteral("Viehbestand"), QStringLiteral("GV"), {number(t.livestockUnits, 0)}},
            {QStringLiteral("Mineralischer Stickstoff"), QStringLiteral("t N"), {number(t.mineralN, 0)}},
            {QStringLiteral("Stickstoff aus Wirtschaftsdünger"), QStringLiteral("t N"), {number(t.organicN, 0)}},
            {QStringLiteral("N-Saldo"), QStringLiteral("kg N/ha LF"), {number(t.surplus, 1)}},
            {QStringLiteral("Bodenabtrag auf Ackerland"), QStringLiteral("t/ha"), {number(t.soilLoss, 2)}},
            {QStringLiteral("Mulchsaatfläche"), QStringLiteral("ha"), {number(t.mulchHa, 0)}},
            {QStringLiteral("Gesamtdeckungsbeitrag"), QStringLiteral("Mio. DM"), {number(base.margin - base.nCost, 2)}, true},
            {QStringLiteral("Deckungsbeitrag je Hektar"), QStringLiteral("DM/ha LF"),
             {number((base.margin - base.nCost) * 1e6 / lf, 0)}},
            {QStringLiteral("Prämien und Ausgleichszahlungen"), QStringLiteral("Mio. DM"), {number(base.premiums, 2)}},
            {QStringLiteral("Aufwand für Mineraldünger-N"), QStringLiteral("Mio. DM"), {number(base.nCost, 2)}},
            {QStringLiteral("Arbeitszeitbedarf"), QStringLiteral("1000 AKh"), {number(base.labour, 1)}},
        };
        writeBytes(dir + QStringLiteral("/gamsAusg.rtf"),
                   document(QStringLiteral("Ökonomische Kenngrößen"),
                            QStringLiteral("Ausgangszustand der Landwirtschaft im Morvenland (Beispieldaten)"),
                            {QStringLiteral("Kenngröße"), QStringLiteral("Einheit"), QStringLiteral("Wert")}, rows,
                            kNote));
    }

    const QStringList compareHeader = {QStringLiteral("Kenngröße"), QStringLiteral("Einheit"),
                                       QStringLiteral("Ausgangszustand"), QStringLiteral("Szenario"),
                                       QStringLiteral("Änderung in %")};
    // Fills the last three columns of compareHeader. The percentage comes from the unrounded
    // values, so it can differ slightly from one worked out from the printed figures.
    auto compare = [](const QString &label, const QString &unit, double before, double after, int decimals,
                      bool bold = false) {
        return Row{label, unit, {number(before, decimals), number(after, decimals), change(before, after)}, bold};
    };

    // Prices and costs: a tax on mineral nitrogen.
    {
        // With 1000 ha of maize, 300 ha move: 700 ha remain, and cereals and fodder gain 150 ha
        // each. The halves in the rows below repeat the split inside economyOf and must change
        // with it.
        const double maizeShift = 0.3 * t.maizeHa;
        const Economy p = economyOf(t, maizeShift, 0.0, t.mineralNTax, kNitrogenTaxed, t.mulchHa);
        // Only the price rise counts as tax: 1000 t at 4.00 instead of 1.10 DM per kg yield 2.9
        // Mio. DM.
        const double taxIncome = t.mineralNTax * 1000.0 * (kNitrogenTaxed - kNitrogenPrice) / 1e6;
        std::vector<Row> rows = {
            compare(QStringLiteral("Preis für Mineraldünger-N"), QStringLiteral("DM/kg N"), kNitrogenPrice, kNitrogenTaxed, 2),
            compare(QStringLiteral("Mineralischer Stickstoff"), QStringLiteral("t N"), t.mineralN, t.mineralNTax, 0),
            compare(QStringLiteral("N-Saldo"), QStringLiteral("kg N/ha LF"), t.surplus, t.surplusTax, 1, true),
            compare(QStringLiteral("Mais"), QStringLiteral("ha"), t.maizeHa, t.maizeHa - maizeShift, 0),
            compare(QStringLiteral("Getreide"), QStringLiteral("ha"), t.cerealsHa, t.cerealsHa + maizeShift / 2, 0),
            compare(QStringLiteral("Feldfutter"), QStringLiteral("ha"), t.fodderHa, t.fodderHa + maizeShift / 2, 0),
            compare(QStringLiteral("Aufwand für Mineraldünger-N"), QStringLiteral("Mio. DM"), base.nCost, p.nCost, 2),
            compare(QStringLiteral("   davon N-Steuer"), QStringLiteral("Mio. DM"), 0.0, taxIncome, 2),
            compare(QStringLiteral("Gesamtdeckungsbeitrag"), QStringLiteral("Mio. DM"), base.margin - base.nCost,
                    p.margin - p.nCost, 2, true),
            compare(QStringLiteral("Deckungsbeitrag je Hektar"), QStringLiteral("DM/ha LF"),
                    (base.margin - base.nCost) * 1e6 / lf, (p.margin - p.nCost) * 1e6 / lf, 0),
            compare(QStringLiteral("Prämien und Ausgleichszahlungen"), QStringLiteral("Mio. DM"), base.premiums, p.premiums, 2),
            compare(QStringLiteral("Arbeitszeitbedarf"), QStringLiteral("1000 AKh"), base.labour, p.labour, 1),
        };
        writeBytes(dir + QStringLiteral("/gamsPerg.rtf"),
                   document(QStringLiteral("Ökonomische Kenngrößen"),
                            QStringLiteral("Szenario \"Kosten/Erlöse\": Steuer auf mineralischen Stickstoff, "
                                           "Düngerpreis 4 DM/kg N (Beispieldaten)"),
                            compareHeader, rows, kNote));
    }

    // Land withdrawal: biotope development on rendzina fields facing south.
    {
        const double dev = t.developmentHa;
        // Mineral nitrogen falls in step with the farmland: withdrawing 100 of 2000 ha cuts it by
        // 5 percent. The lower bound of 1 ha keeps the division defined without farmland. The
        // nitrogen row below repeats this formula and has to stay equal to it.
        const Economy f = economyOf(t, 0.0, dev, t.mineralN * (1.0 - dev / std::max(1.0, lf)), kNitrogenPrice, t.mulchHa);
        // 700 DM per withdrawn hectare. The sum enters its own row and the income row, not the
        // total margin.
        const double compensation = dev * 700.0 / 1e6;
        std::vector<Row> rows = {
            compare(QStringLiteral("Landwirtschaftlich genutzte Fläche"), QStringLiteral("ha"), lf, lf - dev, 0, true),
            compare(QStringLiteral("Biotopentwicklungsfläche"), QStringLiteral("ha"), 0.0, dev, 0),
            compare(QStringLiteral("Stilllegung"), QStringLiteral("ha"), t.setAsideHa, t.setAsideHa + dev, 0),
            compare(QStringLiteral("Mineralischer Stickstoff"), QStringLiteral("t N"), t.mineralN,
                    t.mineralN * (1.0 - dev / std::max(1.0, lf)), 0),
            compare(QStringLiteral("Gesamtdeckungsbeitrag"), QStringLiteral("Mio. DM"), base.margin - base.nCost,
                    f.margin - f.nCost, 2, true),
            compare(QStringLiteral("Ausgleichszahlung Flächenentzug"), QStringLiteral("Mio. DM"), 0.0, compensation, 2),
            compare(QStringLiteral("Einkommen einschl. Ausgleich"), QStringLiteral("Mio. DM"),
                    base.margin - base.nCost + base.premiums, f.margin - f.nCost + f.premiums + compensation, 2),
            compare(QStringLiteral("Arbeitszeitbedarf"), QStringLiteral("1000 AKh"), base.labour, f.labour, 1),
        };
        writeBytes(dir + QStringLiteral("/gamsFerg.rtf"),
                   document(QStringLiteral("Ökonomische Kenngrößen"),
                            QStringLiteral("Szenario \"Flächenentzug\": Biotopentwicklung auf Pararendzina und "
                                           "Rendzina in Südlage (Beispieldaten)"),
                            compareHeader, rows, kNote));
    }

    // Cultivation technique: mulch sowing on the critical sites.
    {
        // Only the mulch area differs from the base run, so economyOf changes just the premiums.
        const Economy tt = economyOf(t, 0.0, 0.0, t.mineralN, kNitrogenPrice, t.mulchHaT);
        // 85 DM for each additional hectare: 2000 ha more cost 0.17 Mio. DM. This is taken off the
        // margin below and is the whole difference between its two columns.
        const double extraCost = (t.mulchHaT - t.mulchHa) * 85.0 / 1e6;
        // Total soil loss is the rate times the arable area: 6 t/ha on 10000 ha gives 60 thousand
        // tonnes. The area is the same in both columns, so rate and total show the same
        // percentage.
        std::vector<Row> rows = {
            compare(QStringLiteral("Mulchsaatfläche"), QStringLiteral("ha"), t.mulchHa, t.mulchHaT, 0, true),
            compare(QStringLiteral("Bodenabtrag auf Ackerland"), QStringLiteral("t/ha"), t.soilLoss, t.soilLossT, 2, true),
            compare(QStringLiteral("Bodenabtrag gesamt"), QStringLiteral("1000 t"), t.soilLoss * t.arableHa / 1000.0,
                    t.soilLossT * t.arableHa / 1000.0, 1),
            compare(QStringLiteral("Mehrkosten Mulchsaat"), QStringLiteral("Mio. DM"), 0.0, extraCost, 2),
            compare(QStringLiteral("MEKA-Prämie Mulchsaat"), QStringLiteral("Mio. DM"), t.mulchHa * kPremiumMulch / 1e6,
                    t.mulchHaT * kPremiumMulch / 1e6, 2),
            compare(QStringLiteral("Gesamtdeckungsbeitrag"), QStringLiteral("Mio. DM"), base.margin - base.nCost,
                    tt.margin - tt.nCost - extraCost, 2, true),
            compare(QStringLiteral("Prämien und Ausgleichszahlungen"), QStringLiteral("Mio. DM"), base.premiums,
                    tt.premiums, 2),
        };
        writeBytes(dir + QStringLiteral("/gamsTerg.rtf"),
                   document(QStringLiteral("Ökonomische Kenngrößen"),
                            QStringLiteral("Szenario \"Anbautechnik\": Mulchsaat auf Standorten mit Bodenabtrag über "
                                           "7,5 t/ha/a (Beispieldaten)"),
                            compareHeader, rows, kNote));
    }
}

} // namespace sampledata
