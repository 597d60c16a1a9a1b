/*
 * Holds the structure diagram as three constant tables: framed groups, the named areas with their
 * labels and figure keys, and the arrows between areas. Each table is built at the first call that
 * needs it and is not changed afterwards. Arrows refer to areas by name, and area() resolves such
 * a name, so renaming an area means changing its arrows as well.
 */
#include "DiagramTable.h"

namespace DiagramTable {

namespace {

// Takes edges, not a size. A QRect made from two corner points includes both, so frame(69, 30,
// 316, 138) is 316 - 69 + 1 = 248 wide and 109 high.
QRect frame(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The point is the start of the text's baseline, not the top left corner of the text. A label on
// two lines, as in "bo6", is two such entries with their own baselines.
LabelLine line(const char *text, int left, int baseline)
{
    return {QString::fromUtf8(text), QPoint(left, baseline)};
}

QStringList keys(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *key : list)
        result.append(QString::fromLatin1(key));
    return result;
}

const QList<Group> &groupTable()
{
    static const QList<Group> table = {
        {QStringLiteral("Landwirtschaft"), frame(69, 30, 316, 138), {74, 34}},
        {QStringLiteral("Landnutzung"), frame(364, 25, 564, 117), {464, 29}},
        {QStringLiteral("Relief"), frame(369, 153, 564, 255), {374, 157}},
        {QStringLiteral("Boden"), frame(74, 196, 318, 316), {248, 202}},
        {QStringLiteral("Biotope"), frame(369, 276, 580, 360), {374, 280}},
        {QStringLiteral("Klima"), frame(227, 355, 364, 409), {232, 359}},
        {QStringLiteral("Grundwasser"), frame(47, 355, 206, 409), {105, 359}},
    };
    return table;
}

// Names have to be unique, because area() stops at the first match. Apart from "000", the keys are
// the state indexes of figure rows in BookContents, written as text: "322" belongs to 3.2.1. "000"
// matches no row there and stands alone in its list.
const QList<Area> &areaTable()
{
    static const QList<Area> table = {
        {"lw1", {80, 43, 112, 20}, {line("Kosten / Erlöse", 84, 59)}, keys({"000"})},
        {"lw2", {163, 74, 137, 19}, {line("Kulturartenverhältnis", 163, 88)}, keys({"000"})},
        {"lw3", {82, 106, 64, 21}, {line("N-Bilanz", 84, 123)}, keys({"000"})},
        {"lw4", {176, 106, 97, 21}, {line("Anbautechnik", 179, 123)}, keys({"000"})},
        {"ln1", {378, 46, 140, 21}, {line("Landnutzungsmuster", 380, 59)}, keys({"322", "442"})},
        {"ln2", {460, 71, 97, 22}, {line("Schlagstruktur", 464, 88)}, keys({"000"})},
        {"ln3", {377, 93, 62, 26}, {line("C-Faktor", 380, 112)}, keys({"5210"})},
        {"re2", {377, 227, 89, 20}, {line("Hangneigung", 380, 241)}, keys({"000"})},
        {"re3", {378, 192, 72, 22}, {line("LS-Faktor", 380, 207)}, keys({"529"})},
        {"re4", {457, 165, 103, 25}, {line("Morphographie", 459, 182)}, keys({"000"})},
        {"bo1", {75, 212, 79, 22}, {line("N-Saldo", 88, 228)}, keys({"5311", "5312", "5313"})},
        {"bo2", {213, 211, 88, 23}, {line("Bodenklasse", 216, 226)}, keys({"321"})},
        {"bo3", {211, 277, 90, 26}, {line("Bodenabtrag", 216, 295)}, keys({"524", "525", "526", "539"})},
        {"bo4", {214, 245, 69, 21}, {line("K-Faktor", 216, 261)}, keys({"528"})},
        {"bo5", {154, 234, 35, 17}, {line("nFK", 158, 246)}, keys({"000"})},
        {"bo6", {78, 271, 115, 40}, {line("N-Konzentration", 84, 285), line("im Unterboden", 84, 303)},
         keys({"521", "523", "531"})},
        {"bi1", {375, 295, 115, 26}, {line("Nährstoffeintrag", 380, 310)}, keys({"000"})},
        {"bi2", {491, 320, 88, 41}, {line("Gefährdungs", 496, 335), line("potential", 496, 352)},
         keys({"5211", "5314"})},
        {"bi4", {375, 330, 52, 25}, {line("Größe", 380, 345)}, keys({"000"})},
        {"kl1", {291, 357, 69, 26}, {line("R-Faktor", 301, 374)}, keys({"527"})},
        {"kl2", {229, 380, 134, 27}, {line("Gebietsniederschlag", 232, 399)}, keys({"421"})},
        {"gw1", {49, 379, 145, 22}, {line("Gefährdungspotential", 53, 394)}, keys({"000"})},
    };
    return table;
}

// Both names of a pair have to occur in areaTable(). The arrows form a loop over "ln1", "lw1" and
// "lw2", so code that follows them from area to area needs its own way to stop.
const QList<Arrow> &arrowTable()
{
    static const QList<Arrow> table = {
        {"ln1", "lw1"}, {"lw1", "lw2"}, {"lw1", "lw3"}, {"lw2", "ln1"}, {"lw3", "bo1"},
        {"lw4", "ln3"}, {"ln1", "bo1"}, {"ln1", "ln3"}, {"ln2", "ln3"}, {"ln2", "re3"},
        {"re4", "ln2"}, {"re4", "bi2"}, {"re2", "re3"}, {"ln3", "bo3"}, {"re3", "bo3"},
        {"bo4", "bo3"}, {"kl1", "bo3"}, {"bo2", "bo4"}, {"bo2", "bo5"}, {"bo1", "bo6"},
        {"bo5", "bo6"}, {"kl2", "bo6"}, {"kl2", "kl1"}, {"bo6", "gw1"}, {"bo3", "bi1"},
        {"bi1", "bi2"}, {"bi4", "bi2"},
    };
    return table;
}

} // namespace

// The copy returned shares its data with the table until the caller changes it, so the table
// itself stays as it is.
QList<Group> groups()
{
    return groupTable();
}

QList<Area> areas()
{
    return areaTable();
}

QList<Arrow> arrows()
{
    return arrowTable();
}

// The comparison is case-sensitive, and an unknown name gives nullptr. The pointer leads into the
// static table, so it stays valid while the program runs and must not be deleted.
const Area *area(const QString &name)
{
    for (const Area &candidate : areaTable()) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

} // namespace DiagramTable
