/*
 * Holds the workbench's controls, menus, result cells and pictures as constant rows, with small
 * lookups over them. The lookups scan from the first row and compare strings or type letters, so
 * the tables are joined by their text: a results item reaches its status-quo counterpart through
 * the caption both menu rows share, and then its cell through the item name. A name or caption
 * changed in one table therefore has to be changed in the others too. What the lookups return is
 * static data, which callers must not free.
 */
#include "WorkbenchTables.h"

#include <cstring>

// clang-format off
const WorkbenchControlRow kWorkbenchControls[] = {
    // name           picture                     left top  w    h    stretch enabled shown  left click            context menu   title
    {"Image1",     ControlPicture::Background,    0,   0,  792, 540, false, true,  true,  "",                   "",            ""},
    {"under3",     ControlPicture::Underline,    -8,  14,   59,  32, true,  true,  false, "",                   "",            ""},
    {"beendbtn",   ControlPicture::None,        498, 332,   84,  27, false, true,  true,  "beendbtnClick",      "StatQuoMenu", "Beenden"},
    {"marker2",    ControlPicture::Marker,      249,  10,   71,  38, true,  true,  false, "",                   "",            ""},
    {"marker1",    ControlPicture::Marker,      140,  11,  130,  36, true,  true,  false, "",                   "",            ""},
    {"VorgaBtn",   ControlPicture::None,        146,  15,  106,  20, false, false, true,  "VorgaBtnClick",      "VorgaMenu",   "Szenario-Vorgaben"},
    {"AusfBtn",    ControlPicture::None,        249,  16,   65,  20, false, false, true,  "AusfBtnClick",       "ErgMenu",     "Ausführen"},
    {"marker3",    ControlPicture::Marker,      263, 326,  103,  36, true,  true,  true,  "marker3Click",       "",            "Neu"},
    {"oeffBtn",    ControlPicture::None,        384, 332,   84,  27, false, true,  true,  "oeffBtnClick",       "StatQuoMenu", "Öffnen"},
    {"under1",     ControlPicture::Underline,    50,  14,   61,  32, true,  true,  false, "",                   "",            ""},
    {"StatQuoBtn", ControlPicture::None,         53,  14,   88,  25, false, false, true,  "StatusQuoBtnClick",  "StatQuoMenu", "Ausgangszustand"},
    {"under2",     ControlPicture::Underline,   315,  14,   59,  32, true,  true,  false, "",                   "",            ""},
    {"ErgBtn",     ControlPicture::None,        309,  15,   69,  25, false, false, true,  "ErgBtnClick",        "ErgMenu",     "Ergebnisse"},
    {"ProjBtn",    ControlPicture::None,          0,  15,   55,  21, false, false, true,  "ProjBtnClick",       "ProjMenu",    "Projekt"},
    {"under4",     ControlPicture::Underline,   113,  14,   32,  32, false, true,  false, "",                   "",            ""},
};
// Has to stand after the array in this file: the header declares the array without a bound, so
// sizeof could not measure it elsewhere.
const int kWorkbenchControlCount = int(sizeof(kWorkbenchControls) / sizeof(kWorkbenchControls[0]));

// The first column of kWorkbenchMenus repeats these strings; a row under a differently spelled
// menu name would belong to none of them.
const char *const kWorkbenchMenuNames[] = {"ProjMenu", "VorgaMenu", "StatQuoMenu", "ErgMenu"};
const int kWorkbenchMenuNameCount = int(sizeof(kWorkbenchMenuNames) / sizeof(kWorkbenchMenuNames[0]));

// A sub-menu's parent row comes before its children, as v1 does before v1a to v1c, and just one of
// those radio rows starts checked. The captions of the StatQuoMenu and ErgMenu rows must agree
// pair by pair, umlauts included, because statusQuoCellFor compares them byte by byte.
const WorkbenchMenuRow kWorkbenchMenus[] = {
    // menu          sub-menu  name                  caption                          handler          enabled radio  checked
    {"ProjMenu",    "",   "Neu1",               "Neu",                          "Neu1Click",     true,  false, false},
    {"ProjMenu",    "",   "N1",                 "-",                            "",              true,  false, false},
    {"ProjMenu",    "",   "oeffnen1",           "Öffnen",                       "oeffnen1Click", true,  false, false},
    {"ProjMenu",    "",   "N2",                 "-",                            "",              true,  false, false},
    {"ProjMenu",    "",   "Speichern1",         "Speichern",                    "",              false, false, false},
    {"ProjMenu",    "",   "Speichernals1",      "Speichern als...",             "",              false, false, false},
    {"ProjMenu",    "",   "N3",                 "-",                            "",              true,  false, false},
    {"ProjMenu",    "",   "Schlieen1",          "Schließen",                    "",              false, false, false},
    {"ProjMenu",    "",   "AllesSchlieen1",     "Alles Schließen",              "",              false, false, false},
    {"ProjMenu",    "",   "N4",                 "-",                            "",              true,  false, false},
    {"ProjMenu",    "",   "Exportieren1",       "Exportieren...",               "",              false, false, false},
    {"ProjMenu",    "",   "Drucken1",           "Drucken...",                   "",              false, false, false},
    {"ProjMenu",    "",   "Druckereinrichten1", "Drucker einrichten",           "",              false, false, false},
    {"ProjMenu",    "",   "N5",                 "-",                            "",              true,  false, false},
    {"ProjMenu",    "",   "Exit1",              "Exit",                         "Exit1Click",    true,  false, false},

    {"VorgaMenu",   "",   "v1",                 "Variante org. N",              "",              true,  false, false},
    {"VorgaMenu",   "v1", "v1a",                "Best case",                    "v1aClick",      true,  true,  false},
    {"VorgaMenu",   "v1", "v1b",                "Worst case",                   "v1bClick",      true,  true,  false},
    {"VorgaMenu",   "v1", "v1c",                "Beides",                       "v1cClick",      true,  true,  true},
    {"VorgaMenu",   "",   "v2",                 "Auswahl Nahbereich ...",       "v2Click",       true,  false, false},
    {"VorgaMenu",   "",   "MenuItem3",          "-",                            "",              true,  false, false},
    {"VorgaMenu",   "",   "v3",                 "Parameter ...",                "v3Click",       true,  false, false},

    {"StatQuoMenu", "",   "sq1",                "Nutzung",                      "loadsq",        true,  false, false},
    {"StatQuoMenu", "",   "sq2",                "Ökonomische Kenngrößen",       "loadsq",        true,  false, false},
    {"StatQuoMenu", "",   "sq3",                "Nitratauswaschung",            "loadsq",        true,  false, false},
    {"StatQuoMenu", "",   "sq4",                "Bodenabtrag",                  "loadsq",        true,  false, false},
    {"StatQuoMenu", "",   "sq5",                "Nährstoffabtrag mit Sediment", "loadsq",        true,  false, false},
    {"StatQuoMenu", "",   "sq6",                "Eutrophierungsgefahr",         "loadsq",        true,  false, false},

    {"ErgMenu",     "",   "erg1",               "Nutzung",                      "loaderg",       true,  false, false},
    {"ErgMenu",     "",   "erg2",               "Ökonomische Kenngrößen",       "loaderg",       true,  false, false},
    {"ErgMenu",     "",   "erg3",               "Nitratauswaschung",            "loaderg",       true,  false, false},
    {"ErgMenu",     "",   "erg4",               "Bodenabtrag",                  "loaderg",       true,  false, false},
    {"ErgMenu",     "",   "erg5",               "Nährstoffabtrag mit Sediment", "loaderg",       true,  false, false},
    {"ErgMenu",     "",   "erg7",               "Eutrophierungsgefahr",         "loaderg",       true,  false, false},
};
const int kWorkbenchMenuCount = int(sizeof(kWorkbenchMenus) / sizeof(kWorkbenchMenus[0]));

namespace {
// `second` defaults to an empty string, not nullptr, so that statusQuoFigureFor can read its first
// character without a null test.
constexpr ScenarioTarget figure(const char *key, const char *second = "")
{
    return {ScenarioTarget::Figure, key, second, true};
}
// The kind Table keeps statusQuoFigureFor from handing out `name` as if it were a figure key.
constexpr ScenarioTarget table(const char *name)
{
    return {ScenarioTarget::Table, name, "", true};
}
// Results a scenario type does not offer all show the one figure "000".
constexpr ScenarioTarget notOffered()
{
    // The kind stays Figure and the key is filled in, so only `offered` tells this cell from one
    // with a result.
    return {ScenarioTarget::Figure, "000", "", false};
}
} // namespace

// Items must be names of StatQuoMenu rows, since statusQuoCellFor looks them up by the name it
// finds there.
const StatusQuoCell kStatusQuoCells[] = {
    {"sq1", figure("442")},
    {"sq2", table("gamsAusg")},
    {"sq3", figure("523", "521")},
    {"sq4", figure("525", "526")},
    {"sq5", figure("009")},
    {"sq6", figure("5211")},
};
const int kStatusQuoCellCount = int(sizeof(kStatusQuoCells) / sizeof(kStatusQuoCells[0]));

// The three targets stand in the order of scenarioColumn: erg3 under type "T" is byType[2], figure
// 002 and then 003. The items jump from erg5 to erg7, so an item's number does not give its row.
const ResultCell kResultCells[] = {
    //           type "P"             type "F"             type "T"
    {"erg1", {figure("001"),      figure("001"),      figure("442")}},
    {"erg2", {table("gamsPerg"),  table("gamsFerg"),  table("gamsTerg")}},
    {"erg3", {figure("531"),      notOffered(),       figure("002", "003")}},
    {"erg4", {notOffered(),       notOffered(),       figure("539", "5310")}},
    {"erg5", {notOffered(),       notOffered(),       figure("010")}},
    {"erg7", {notOffered(),       notOffered(),       figure("5314")}},
};
const int kResultCellCount = int(sizeof(kResultCells) / sizeof(kResultCells[0]));

// Goes from results item to caption, from caption to status-quo item, and from that to the cell.
// For example erg7 has the caption "Eutrophierungsgefahr", which is sq6 in StatQuoMenu, whose cell
// opens figure 5211; going by the numbers would look for an sq7 that has no row. `resultItem` must
// not be null, as it goes straight into strcmp.
const StatusQuoCell *statusQuoCellFor(const char *resultItem)
{
    const char *caption = nullptr;
    for (int i = 0; i < kWorkbenchMenuCount && !caption; ++i) {
        if (std::strcmp(kWorkbenchMenus[i].menu, "ErgMenu") == 0 && std::strcmp(kWorkbenchMenus[i].name, resultItem) == 0)
            caption = kWorkbenchMenus[i].caption;
    }
    // Reached with a name that ErgMenu does not have, such as "sq1"; it also keeps a null caption
    // out of the strcmp below.
    if (!caption)
        return nullptr;
    for (int i = 0; i < kWorkbenchMenuCount; ++i) {
        const WorkbenchMenuRow &row = kWorkbenchMenus[i];
        // Both menus carry the caption, so the menu test is what limits the match to status-quo
        // rows.
        if (std::strcmp(row.menu, "StatQuoMenu") != 0 || std::strcmp(row.caption, caption) != 0)
            continue;
        // If the menu row has no cell, the outer loop simply goes on, and the function ends with
        // nullptr unless a later row fits.
        for (int k = 0; k < kStatusQuoCellCount; ++k) {
            if (std::strcmp(kStatusQuoCells[k].item, row.name) == 0)
                return &kStatusQuoCells[k];
        }
    }
    return nullptr;
}

// With erg4, position 0 gives 525 and position 1 gives 526. With erg5, both positions give 009,
// because sq5 has a single figure. The result is never null, so a caller tests for an empty
// string.
const char *statusQuoFigureFor(const char *resultItem, int position)
{
    const StatusQuoCell *cell = statusQuoCellFor(resultItem);
    // erg2 ends here as well: its counterpart sq2 opens the table gamsAusg, and a table has no
    // figure to compare with.
    if (!cell || cell->target.kind != ScenarioTarget::Figure)
        return "";
    // Any position other than 1 counts as the first.
    return position == 1 && cell->target.second[0] ? cell->target.second : cell->target.first;
}

const char *const kSzenGuiFolder = "data/SzenGui/";

// The "." row must stay first, because scenarioPictures falls back to row 0. This puts each type
// one row below its scenarioColumn: "P" is column 0 but row 1. In the rows of the three types, the
// active and confirmed names differ only in letter case.
const ScenarioPictureRow kScenarioPictures[] = {
    // type  active            inactive           confirmed
    {'.', "SzenGUI2.BMP", "SzenGUI1.BMP",  "SzenGUI2.BMP"},
    {'P', "SzenGUIp.BMP", "SzenGUIpx.BMP", "SzenGUIP.BMP"},
    {'F', "SzenGUIf.BMP", "SzenGUIfx.BMP", "SzenGUIF.BMP"},
    {'T', "SzenGUIt.BMP", "SzenGUItx.BMP", "SzenGUIT.BMP"},
};
const int kScenarioPictureCount = int(sizeof(kScenarioPictures) / sizeof(kScenarioPictures[0]));
const char *const kCancelledPicture = "SzenGUI2.BMP";
// clang-format on

int scenarioColumn(char type)
{
    // These numbers index byType in kResultCells, so they must change together with the order of
    // its columns. The letters are matched in upper case only: 'p' gives -1. A caller has to rule
    // out -1 before using the result as an index.
    switch (type) {
    case 'P': return 0;
    case 'F': return 1;
    case 'T': return 2;
    default: return -1;
    }
}

// Returns a reference to a table row in every case, so callers need no test for an unknown type.
const ScenarioPictureRow &scenarioPictures(char type)
{
    for (int i = 0; i < kScenarioPictureCount; ++i) {
        if (kScenarioPictures[i].type == type)
            return kScenarioPictures[i];
    }
    // Serves '.' and unknown letters alike: 'X' gets the same pictures as no scenario.
    return kScenarioPictures[0];
}
