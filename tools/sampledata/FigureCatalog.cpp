/*
 * Keeps the titles, legend classes, colours and explanatory texts of the sample maps in one
 * constant table and gives read access to it by key, as a key list or as a whole. The lookups
 * share that table and hand out references or pointers into it, so callers work on the same
 * entries. Legends used by several maps are defined once above the table, which keeps maps that
 * are meant to be compared in the same colours. Captions are derived from the digits of the key
 * alone, without a look at the table.
 */
#include "FigureCatalog.h"

namespace {

// Class sets shared by several figures.
const std::vector<FigureClass> kSoilLoss = {
    {"unter 1", 38, 115, 0},
    {"1 bis 2", 112, 168, 0},
    {"2 bis 5", 205, 230, 100},
    {"5 bis 7,5", 255, 255, 115},
    {"7,5 bis 10", 255, 190, 60},
    {"10 bis 20", 240, 105, 20},
    {"über 20", 190, 20, 20},
    {"kein Ackerland", 222, 222, 222},
};

// Nitrate legend for both the worst and the best case, in the initial state and in the cultivation
// scenario (521, 523, 002, 003). One scale for all four makes a colour mean the same concentration
// on each map, so a shift from orange to yellow is a real drop of a class. The limits exist here
// only as label text; editing a label does not move any value into another class. The last entry
// is the grey for cells without a value.
const std::vector<FigureClass> kNitrate = {
    {"unter 25 mg/l", 40, 100, 200},
    {"25 bis 50 mg/l", 120, 185, 235},
    {"50 bis 75 mg/l", 185, 225, 150},
    {"75 bis 100 mg/l", 255, 235, 110},
    {"100 bis 150 mg/l", 250, 155, 55},
    {"über 150 mg/l", 210, 35, 30},
    {"Wald, Siedlung, Wasser", 222, 222, 222},
};

// Nitrogen balance before and after the tax (5311 and 5312), on one scale so that the two maps can
// be laid side by side. The first class covers negative balances, where the harvest removes more
// nitrogen than is supplied; the rest rise in steps of 25 up to 100. A balance of 80 falling to 60
// thus moves from "75 bis 100" to "50 bis 75". Grey marks land without farming, so grassland
// belongs to the coloured classes here, unlike in legends that end in "kein Ackerland".
const std::vector<FigureClass> kNBalance = {
    {"unter 0", 0, 120, 60},
    {"0 bis 25", 120, 195, 110},
    {"25 bis 50", 215, 240, 150},
    {"50 bis 75", 255, 225, 110},
    {"75 bis 100", 250, 150, 60},
    {"über 100", 200, 30, 30},
    {"keine LF", 222, 222, 222},
};

// Decrease in percent against the initial state, for the nitrogen balance (5313) and the nitrate
// concentration (531). The scale starts at zero and has no class for an increase, so it suits only
// measures that lower a value. The steps are not even: three of 10 points, one of 20, then an open
// end. A fall from 80 to 60 is -25 % and belongs to "-20 bis -30 %". The green darkens as the
// reduction grows.
const std::vector<FigureClass> kRelativeChange = {
    {"0 bis -10 %", 235, 245, 220},
    {"-10 bis -20 %", 185, 225, 160},
    {"-20 bis -30 %", 115, 190, 110},
    {"-30 bis -50 %", 40, 145, 70},
    {"mehr als -50 %", 0, 90, 40},
    {"keine LF", 222, 222, 222},
};

// Land use per cell for the initial state (442) and for the scenarios (001). The first nine
// classes are arable uses including set-aside, followed by grassland, forest and finally
// settlement with water. Unlike the legends for measured values, this one has no order from low to
// high, so the colours are chosen to be told apart and not to form a ramp.
const std::vector<FigureClass> kCrops = {
    {"Winterweizen", 230, 195, 70},
    {"Wintergerste", 245, 225, 140},
    {"Sommergerste", 250, 245, 190},
    {"Körnermais", 250, 165, 0},
    {"Silomais", 215, 110, 0},
    {"Winterraps", 255, 255, 0},
    {"Zuckerrüben", 190, 90, 190},
    {"Feldfutter", 160, 210, 90},
    {"Stilllegung, Brache", 205, 185, 150},
    {"Grünland", 70, 160, 60},
    {"Wald", 0, 100, 45},
    {"Siedlung, Gewässer", 165, 165, 165},
};

// Two-way split at the tolerable soil loss, used before (537) and after (538) mulch sowing. A
// value of exactly 7,5 counts as tolerable, as the labels say "über" and "bis". The limit is also
// a class boundary in kSoilLoss, so red here matches its three classes from "7,5 bis 10" upward;
// moving the limit in one legend would break that match.
const std::vector<FigureClass> kCritical = {
    {"über 7,5 t/ha/a", 215, 25, 25},
    {"bis 7,5 t/ha/a", 255, 235, 170},
    {"kein Ackerland", 222, 222, 222},
};

// Risk classes for the initial state (5211) and the cultivation scenario (5314). They are ranks
// without figures, because the risk combines soil loss with the distance to the nearest water and
// has no unit of its own. The order from very low to very high is therefore the only thing the
// labels tell, and it has to be kept along with the colour ramp.
const std::vector<FigureClass> kEutrophication = {
    {"sehr gering", 235, 245, 215},
    {"gering", 170, 215, 130},
    {"mittel", 255, 225, 100},
    {"hoch", 245, 145, 45},
    {"sehr hoch", 195, 20, 20},
    {"kein Ackerland", 222, 222, 222},
};

// Phosphorus carried off with the soil, for the initial state (009) and the cultivation scenario
// (010). The class limits 1, 3, 6 and 12 widen upward, so small losses are told apart more finely
// than large ones: 2 and 4 kg fall into different classes, 7 and 11 kg into the same one.
const std::vector<FigureClass> kNutrientLoss = {
    {"unter 1 kg P/ha", 40, 130, 70},
    {"1 bis 3 kg P/ha", 175, 215, 120},
    {"3 bis 6 kg P/ha", 255, 235, 120},
    {"6 bis 12 kg P/ha", 240, 140, 50},
    {"über 12 kg P/ha", 180, 25, 25},
    {"kein Ackerland", 222, 222, 222},
};

// Marks each map as sample data. It takes the title line directly after the figure's own lines,
// and empty strings fill the remaining ones.
const char *const kSample = "Beispieldaten Morvenland";

// One entry per map: key, five title lines, legend heading, unit, state or scenario, classes and
// explanatory text. The fields are filled by position, so leaving one out shifts those after it.
// The shared class sets must stay above this table, because objects in a source file are
// initialised in the order of their definition and an entry would otherwise read a set not yet
// built. The section headings follow the place where a map is discussed, not its number: 524 and
// 525 stand under 4.4. Keys have to be unique, since a lookup stops at the first match.
const std::vector<FigureEntry> kFigures = {
    // ---- 3.2 Datengrundlage ------------------------------------------------
    {"322",
     {"Landnutzung nach Satellitenbild", "Klassifizierte Szene 1987", kSample, "", ""},
     "Landnutzung 1987", "Nutzungsart", "Ausgangsdaten",
     {{"Acker", 250, 230, 150},
      {"Grünland", 140, 200, 90},
      {"Laubwald", 35, 140, 50},
      {"Nadelwald", 0, 85, 55},
      {"Siedlung", 200, 70, 70},
      {"Wasserfläche", 40, 110, 220},
      {"Obstbau, Streuobst", 200, 120, 200}},
     "Die Karte zeigt die Landnutzung im Morvenland, wie sie aus einer klassifizierten Satellitenszene des "
     "Jahres 1987 abgeleitet wurde. Ackerland prägt die Lösslandschaft im Nordwesten, Grünland die Talauen und "
     "steilen Hänge, Wald die Stufenhänge und die Hochfläche im Südosten. Einzelne falsch klassifizierte "
     "Rasterzellen sind typisch für eine solche Auswertung."},
    {"321",
     {"Bodengesellschaften", "nach der BÜK200", "Maßstab 1 : 200 000", kSample, ""},
     "Bodengesellschaften", "Leitbodentyp", "Ausgangsdaten",
     {{"Parabraunerde aus Löss", 225, 190, 130},
      {"Pseudogley", 150, 170, 200},
      {"Pararendzina", 240, 220, 100},
      {"Rendzina", 200, 200, 200},
      {"Braunerde", 180, 120, 70},
      {"Pelosol", 170, 110, 150},
      {"Kolluvium", 140, 90, 50},
      {"Auenboden, Gley", 90, 150, 200},
      {"Siedlung", 120, 120, 120}},
     "Die Bodengesellschaften folgen den Landschaftsräumen: Parabraunerden aus Löss im Nordwesten, Pelosole "
     "und Braunerden im Hügelland, Rendzinen und Pararendzinen auf der Kalkhochfläche im Südosten. Entlang "
     "der Morva, der Vant und ihrer Zuflüsse liegen Auenböden und Gleye, an Unterhängen Kolluvien."},
    {"323",
     {"Biotope", "aus der Biotopkartierung", kSample, "", ""},
     "Kartierte Biotope", "Biotoptyp", "Ausgangsdaten",
     {{"Feldhecke, Feldgehölz", 0, 120, 40},
      {"Feuchtgebiet, Röhricht", 60, 140, 220},
      {"Magerrasen, Trockenhang", 230, 180, 40},
      {"Streuobstwiese", 190, 90, 180},
      {"Gewässerbegleitgehölz", 20, 170, 150},
      {"Offenland ohne Biotop", 245, 245, 225},
      {"Wald, Siedlung", 205, 205, 205}},
     "Kartiert sind die geschützten Biotope des Offenlandes: Hecken und Feldgehölze an Wegen und "
     "Flurgrenzen, Feuchtgebiete in den Talauen, Magerrasen an südexponierten Steilhängen der Hochfläche, "
     "Streuobstwiesen am Rand der Dörfer und Gehölze entlang der Bäche."},
    {"324",
     {"Biotopausstattung", "Anteil kartierter Biotope", "je Quadratkilometer", kSample, ""},
     "Biotopausstattung", "Flächenanteil je km²", "Ausgangsdaten",
     {{"kein Biotop", 250, 250, 230},
      {"unter 1 %", 215, 235, 190},
      {"1 bis 3 %", 160, 210, 140},
      {"3 bis 6 %", 90, 175, 100},
      {"6 bis 10 %", 30, 130, 70},
      {"über 10 %", 0, 80, 40}},
     "Für jedes Quadrat von einem Kilometer Seitenlänge ist der Anteil der kartierten Biotope an der "
     "Fläche angegeben. Gut ausgestattet sind die Talauen und die Hänge der Hochfläche, arm an Biotopen die "
     "ausgeräumte Ackerlandschaft auf Löss."},
    // ---- 4.2 Disziplinäre Module ---------------------------------------------
    {"421",
     {"Niederschlagsverteilung", "Mittlere Jahressumme", kSample, "", ""},
     "Jahresniederschlag", "mm pro Jahr", "Ausgangsdaten",
     {{"unter 700 mm", 240, 245, 255},
      {"700 bis 750 mm", 200, 220, 250},
      {"750 bis 800 mm", 150, 190, 240},
      {"800 bis 850 mm", 100, 155, 225},
      {"850 bis 900 mm", 55, 115, 200},
      {"900 bis 950 mm", 25, 75, 170},
      {"über 950 mm", 10, 35, 120}},
     "Der Jahresniederschlag nimmt von den Tälern im Westen zur Hochfläche im Südosten zu. Die Werte sind "
     "aus Stationsmessungen und einem Höhenmodell regionalisiert."},
    {"422",
     {"Sickerwassermenge", "Mittlere jährliche Grundwasserneubildung", kSample, "", ""},
     "Sickerwassermenge", "mm pro Jahr", "Ausgangsdaten",
     {{"unter 150 mm", 250, 240, 210},
      {"150 bis 200 mm", 215, 230, 200},
      {"200 bis 250 mm", 165, 215, 205},
      {"250 bis 300 mm", 110, 190, 210},
      {"300 bis 350 mm", 60, 150, 200},
      {"über 350 mm", 20, 90, 170}},
     "Die Sickerwassermenge ergibt sich aus Niederschlag und Verdunstung. Unter Wald und auf Böden mit "
     "hoher Wasserspeicherung versickert weniger, auf der niederschlagsreichen Hochfläche mehr."},
    // ---- 4.4 Übertragung aggregierter Daten ------------------------------------
    {"524",
     {"Bodenabtrag 1987 - 1991", "Mittel über fünf Anbaujahre", "nach der ABAG", kSample, ""},
     "Bodenabtrag (ABAG)", "t / ha / Jahr", "Mittel 1987 - 1991",
     kSoilLoss,
     "Der Bodenabtrag ist mit der Allgemeinen Bodenabtragsgleichung aus Regen-, Boden-, Hang- und "
     "Bedeckungsfaktor berechnet und über die Fruchtfolgen der Jahre 1987 bis 1991 gemittelt. Hohe Werte "
     "treten auf Lössäckern an steileren Hängen auf."},
    {"525",
     {"Bodenabtrag", "Ausgangszustand", "ohne Mulchsaat", kSample, ""},
     "Bodenabtrag (ABAG)", "t / ha / Jahr", "Ausgangszustand, ohne Mulchsaat",
     kSoilLoss,
     "Bodenabtrag des Ausgangszustands unter der Annahme, dass auf keinem Schlag Mulchsaat betrieben wird. "
     "Besonders Mais- und Rübenschläge an Hängen überschreiten den tolerierbaren Abtrag von 7,5 t je Hektar "
     "und Jahr."},
    {"442",
     {"Rasterorientiertes Modell", "der Landnutzung", "Ausgangszustand", kSample, ""},
     "Landwirtschaftliche Nutzung", "Kultur je Rasterzelle", "Ausgangszustand",
     kCrops,
     "Das Modell verteilt die Anbauflächen der Gemeindestatistik auf die Rasterzellen der Acker- und "
     "Grünlandflächen. Zuckerrüben und Weizen stehen auf den Lössböden, Silomais und Feldfutter in den "
     "viehstarken Gemeinden des Hügellandes, Gerste und Raps auf der Hochfläche."},
    {"443",
     {"Viehbesatz der Nahbereiche", "Großvieheinheiten je Hektar", "Landwirtschaftsfläche", kSample, ""},
     "Viehbesatz (Nahbereiche)", "GV / ha LF", "Ausgangszustand",
     {{"unter 0,6 GV/ha", 250, 240, 200},
      {"0,6 bis 0,8 GV/ha", 240, 205, 140},
      {"0,8 bis 1,0 GV/ha", 225, 160, 90},
      {"1,0 bis 1,3 GV/ha", 195, 105, 50},
      {"über 1,3 GV/ha", 140, 55, 20}},
     "Der Viehbesatz ist aus der Agrarstatistik für die Nahbereiche der Gemeinden zusammengefasst. Jeder "
     "Nahbereich erhält einen einzigen Wert, daher die scharfen Grenzen."},
    {"444",
     {"Punkt-Dichte-Schätzung", "des Viehbesatzes", "Kerndichte der Betriebe", kSample, ""},
     "Viehbesatz (Kerndichte)", "GV / ha LF", "Ausgangszustand",
     {{"unter 0,4 GV/ha", 250, 245, 215},
      {"0,4 bis 0,7 GV/ha", 245, 215, 160},
      {"0,7 bis 1,0 GV/ha", 235, 175, 110},
      {"1,0 bis 1,3 GV/ha", 215, 125, 70},
      {"1,3 bis 1,6 GV/ha", 180, 75, 40},
      {"über 1,6 GV/ha", 120, 35, 20}},
     "Statt der Nahbereichsmittel wird der Viehbestand von den Betriebsstandorten aus mit einer "
     "Kerndichteschätzung in die Fläche verteilt. So entstehen fließende Übergänge mit Schwerpunkten um die "
     "viehhaltenden Dörfer."},
    {"445",
     {"Viehbesatz je Hektar", "Landwirtschaftsfläche", "je Rasterzelle", kSample, ""},
     "Viehbesatz je ha LF", "GV / ha LF", "Ausgangszustand",
     {{"unter 0,5 GV/ha", 250, 245, 215},
      {"0,5 bis 1,0 GV/ha", 240, 200, 140},
      {"1,0 bis 1,5 GV/ha", 220, 145, 80},
      {"1,5 bis 2,0 GV/ha", 180, 85, 40},
      {"über 2,0 GV/ha", 115, 35, 15},
      {"keine LF", 222, 222, 222}},
     "Die Kerndichte des Viehbestands ist auf die landwirtschaftlich genutzten Rasterzellen bezogen. "
     "Grünland und Feldfutter tragen mehr Tiere als Ackerflächen mit Marktfrüchten."},
    {"447",
     {"Kulturspezifische Düngung", "mit organischem Stickstoff", "kg N je Hektar und Jahr", kSample, ""},
     "Organische N-Düngung", "kg N / ha / Jahr", "Ausgangszustand",
     {{"keine", 250, 250, 235},
      {"bis 40 kg N/ha", 220, 235, 190},
      {"40 bis 80 kg N/ha", 170, 210, 130},
      {"80 bis 120 kg N/ha", 230, 190, 80},
      {"120 bis 160 kg N/ha", 210, 120, 40},
      {"über 160 kg N/ha", 150, 60, 20},
      {"keine LF", 222, 222, 222}},
     "Wirtschaftsdünger wird je nach Kultur unterschiedlich ausgebracht: viel auf Mais und Grünland, wenig "
     "auf Getreide und Raps, nichts auf stillgelegten Flächen. Die Menge steigt mit dem Viehbesatz."},
    {"446",
     {"Rasterzellen mit Mulchsaat", "Anteile nach InVeKoS", "Ausgangszustand", kSample, ""},
     "Mulchsaat (InVeKoS)", "Bewirtschaftung", "Ausgangszustand",
     {{"Mulchsaat", 200, 60, 40},
      {"keine Mulchsaat", 250, 235, 180},
      {"kein Ackerland", 222, 222, 222}},
     "Nach den Flächenanträgen (InVeKoS) wird auf einem Teil der Mais- und Rübenflächen sowie auf wenigen "
     "Getreideschlägen Mulchsaat betrieben. Die Anteile je Gemeinde sind zufällig auf die Schläge verteilt."},
    // ---- 5.2 Analyse des Ausgangszustands ---------------------------------------
    {"521",
     {"Nitrat im Sickerwasser", "Ausgangszustand", "worst case", kSample, ""},
     "Nitrat im Sickerwasser", "mg Nitrat / l", "Ausgangszustand, worst case",
     kNitrate,
     "Die Nitratkonzentration im Sickerwasser ergibt sich aus dem N-Saldo und der Sickerwassermenge. Im "
     "ungünstigen Fall (worst case) wird der gesamte Überschuss ausgewaschen. Hohe Werte treten auf "
     "intensiv gedüngten Äckern mit geringer Sickerwassermenge auf."},
    {"522",
     {"Organische N-Düngung", "Summe über fünf Jahre", "kg N je Hektar", kSample, ""},
     "Organische N-Düngung", "kg N / ha in 5 Jahren", "Ausgangszustand",
     {{"unter 100 kg N/ha", 250, 250, 225},
      {"100 bis 200 kg N/ha", 215, 235, 175},
      {"200 bis 300 kg N/ha", 165, 210, 120},
      {"300 bis 400 kg N/ha", 225, 180, 70},
      {"400 bis 600 kg N/ha", 200, 110, 35},
      {"über 600 kg N/ha", 135, 50, 15},
      {"keine LF", 222, 222, 222}},
     "Die organische Stickstoffdüngung ist über die fünf Jahre einer Fruchtfolge aufsummiert. Dadurch "
     "gleichen sich die Unterschiede zwischen den Kulturen aus, und der Viehbesatz der Umgebung tritt "
     "deutlicher hervor."},
    {"523",
     {"Nitrat im Sickerwasser", "Ausgangszustand", "best case", kSample, ""},
     "Nitrat im Sickerwasser", "mg Nitrat / l", "Ausgangszustand, best case",
     kNitrate,
     "Im günstigen Fall (best case) wird ein Teil des Stickstoffüberschusses im Boden festgelegt oder "
     "denitrifiziert. Die Konzentrationen liegen deshalb deutlich unter denen des ungünstigen Falls."},
    {"526",
     {"Bodenabtrag", "Ausgangszustand", "mit Mulchsaat nach InVeKoS", kSample, ""},
     "Bodenabtrag (ABAG)", "t / ha / Jahr", "Ausgangszustand, mit Mulchsaat",
     kSoilLoss,
     "Wie der Bodenabtrag ohne Mulchsaat, jedoch mit den Mulchsaatflächen nach InVeKoS. Auf diesen "
     "Schlägen sinkt der Bedeckungsfaktor und mit ihm der Abtrag."},
    {"527",
     {"R-Faktor", "Regen- und Abflussfaktor", "nach der ABAG", kSample, ""},
     "R-Faktor (ABAG)", "N / h", "Ausgangsdaten",
     {{"unter 55", 235, 245, 250},
      {"55 bis 60", 180, 215, 240},
      {"60 bis 65", 120, 175, 225},
      {"65 bis 70", 70, 130, 200},
      {"über 70", 30, 80, 160}},
     "Der R-Faktor beschreibt die erosive Kraft der Niederschläge. Er ist aus dem Sommerniederschlag "
     "abgeleitet und folgt daher der Niederschlagsverteilung."},
    {"528",
     {"K-Faktor", "Bodenerodierbarkeitsfaktor", "nach der ABAG", kSample, ""},
     "K-Faktor (ABAG)", "t h / (ha N)", "Ausgangsdaten",
     {{"unter 0,15", 250, 245, 220},
      {"0,15 bis 0,25", 235, 215, 160},
      {"0,25 bis 0,35", 215, 175, 110},
      {"0,35 bis 0,45", 190, 130, 70},
      {"0,45 bis 0,55", 155, 85, 40},
      {"über 0,55", 110, 50, 20},
      {"Siedlung", 160, 160, 160}},
     "Der K-Faktor gibt an, wie leicht ein Boden abgetragen wird. Schluffreiche Lössböden sind besonders "
     "anfällig, tonige Pelosole und steinige Rendzinen weniger."},
    {"529",
     {"LS-Faktor", "Hanglänge, Hangneigung", "nach der ABAG", kSample, ""},
     "LS-Faktor (ABAG)", "dimensionslos", "Ausgangsdaten",
     {{"unter 0,5", 245, 250, 235},
      {"0,5 bis 1", 210, 230, 180},
      {"1 bis 2", 240, 220, 120},
      {"2 bis 4", 235, 165, 70},
      {"4 bis 8", 205, 95, 40},
      {"über 8", 140, 40, 25}},
     "Der LS-Faktor fasst Hanglänge und Hangneigung zusammen. Er ist aus einem digitalen Höhenmodell mit "
     "50 m Rasterweite berechnet; hohe Werte zeichnen die Stufenhänge und die Talflanken nach."},
    {"5210",
     {"C-Faktor", "Bedeckungsfaktor", "Ausgangszustand", kSample, ""},
     "C-Faktor (ABAG)", "dimensionslos", "Ausgangszustand",
     {{"unter 0,01", 0, 110, 50},
      {"0,01 bis 0,05", 120, 185, 90},
      {"0,05 bis 0,10", 220, 235, 140},
      {"0,10 bis 0,20", 255, 215, 100},
      {"0,20 bis 0,30", 240, 140, 50},
      {"über 0,30", 190, 40, 25},
      {"Wald, Siedlung, Wasser", 222, 222, 222}},
     "Der C-Faktor beschreibt den Schutz des Bodens durch Pflanzenbedeckung und Bearbeitung. Mais und "
     "Zuckerrüben bedecken den Boden spät und haben hohe Werte, Grünland und Feldfutter sehr niedrige."},
    {"5211",
     {"Eutrophierungsgefahr", "der Gewässer", "Ausgangszustand", kSample, ""},
     "Eutrophierungsgefahr", "Gefährdungsklasse", "Ausgangszustand",
     kEutrophication,
     "Die Gefahr, dass Nährstoffe mit abgetragenem Boden in die Gewässer gelangen, hängt vom Bodenabtrag "
     "und von der Entfernung zum nächsten Gewässer ab. Gefährdet sind vor allem gewässernahe Äcker an "
     "Hängen."},
    // ---- 5.3 Szenarien ---------------------------------------------------------
    {"5311",
     {"N-Saldo", "N-Überschuss je Fläche", "Ausgangszustand", kSample, ""},
     "N-Saldo", "kg N / ha / Jahr", "Ausgangszustand",
     kNBalance,
     "Der N-Saldo ist die Differenz aus Stickstoffzufuhr (Mineraldünger, Wirtschaftsdünger, Deposition) "
     "und Entzug mit dem Erntegut. Hohe Überschüsse entstehen bei Mais und in viehstarken Gemeinden."},
    {"5312",
     {"Wirkung einer N-Steuer", "N-Saldo", "Szenario Preise / Kosten", kSample, ""},
     "N-Saldo", "kg N / ha / Jahr", "Szenario Preise/Kosten",
     kNBalance,
     "Eine Steuer auf mineralischen Stickstoffdünger verteuert den Dünger auf 4 DM je kg N. Die Betriebe "
     "düngen weniger, der N-Saldo sinkt vor allem dort, wo er vorher hoch war."},
    {"5313",
     {"Wirkung einer N-Steuer", "rel. Differenz des N-Saldos", "Szenario Preise / Kosten", kSample, ""},
     "Änderung des N-Saldos", "Prozent", "Szenario Preise/Kosten",
     kRelativeChange,
     "Die relative Differenz vergleicht den N-Saldo des Szenarios mit dem Ausgangszustand. Wo schon "
     "vorher wenig gedüngt wurde, ändert die Steuer wenig."},
    {"531",
     {"N-Steuer: relative Differenz", "der Nitratkonzentration", "Szenario Preise / Kosten", kSample, ""},
     "Änderung der Nitratkonzentration", "Prozent", "Szenario Preise/Kosten",
     kRelativeChange,
     "Mit dem geringeren N-Saldo sinkt auch die Nitratkonzentration im Sickerwasser. Die Karte zeigt die "
     "Abnahme gegenüber dem Ausgangszustand in Prozent."},
    {"532",
     {"Biotopentwicklungsflächen", "Szenario \"Flächenentzug\"", "Rendzinen in Südlage", kSample, ""},
     "Biotopentwicklungsflächen", "Flächenkategorie", "Szenario Flächenentzug",
     {{"Biotopentwicklungsfläche", 200, 40, 120},
      {"bestehendes Biotop", 0, 130, 60},
      {"übrige landw. Fläche", 245, 235, 190},
      {"Wald, Siedlung, Wasser", 210, 210, 210}},
     "Für die Biotopentwicklung werden Acker- und Grünlandschläge auf Pararendzina und Rendzina mit "
     "Südost-, Süd- oder Südwestexposition aus der Nutzung genommen, wenn diese Böden mindestens die Hälfte "
     "der Fläche einnehmen."},
    {"537",
     {"Bodenabtrag über 7,5 t/ha/a", "Szenario \"Anbautechnik\"", "Ausgangszustand", kSample, ""},
     "Kritische Standorte", "Bodenabtrag t / ha / Jahr", "Szenario Anbautechnik, Ausgangszustand",
     kCritical,
     "Als kritisch gelten Ackerflächen, deren Bodenabtrag im Ausgangszustand den tolerierbaren Wert von "
     "7,5 t je Hektar und Jahr übersteigt. Auf ihnen setzt das Szenario Mulchsaat ein."},
    {"538",
     {"Bodenabtrag über 7,5 t/ha/a", "Szenario \"Anbautechnik\"", "nach Szenariorechnung", kSample, ""},
     "Kritische Standorte", "Bodenabtrag t / ha / Jahr", "Szenario Anbautechnik",
     kCritical,
     "Nach der Einführung der Mulchsaat auf den kritischen Standorten bleiben nur wenige sehr steile "
     "Maisschläge über dem tolerierbaren Abtrag."},
    {"539",
     {"Relative Differenz", "des Bodenabtrags", "Szenario \"Anbautechnik\"", kSample, ""},
     "Änderung des Bodenabtrags", "Prozent", "Szenario Anbautechnik",
     {{"keine Änderung", 250, 245, 225},
      {"bis -25 %", 200, 225, 170},
      {"-25 bis -50 %", 130, 195, 120},
      {"-50 bis -75 %", 50, 150, 80},
      {"mehr als -75 %", 0, 95, 45},
      {"kein Ackerland", 222, 222, 222}},
     "Die Karte vergleicht den Bodenabtrag nach Einführung der Mulchsaat mit dem Ausgangszustand. Die "
     "größten Minderungen erreichen Mais- und Rübenschläge."},
    {"5310",
     {"Flächen über 7,5 t / ha / Jahr", "Szenario \"Anbautechnik\"", "vor und nach Szenario", kSample, ""},
     "Flächen über 7,5 t/ha/a", "Bodenabtrag t / ha / Jahr", "Szenario Anbautechnik",
     {{"über 7,5 vor und nach", 190, 20, 20},
      {"über 7,5 nur vorher", 250, 160, 50},
      {"bis 7,5 t/ha/a", 245, 240, 200},
      {"kein Ackerland", 222, 222, 222}},
     "Rot sind die Flächen, die auch mit Mulchsaat über dem tolerierbaren Abtrag bleiben, orange die "
     "Flächen, die das Szenario unter diese Schwelle bringt."},
    {"5314",
     {"Eutrophierungsrisiko", "der Gewässer", "Szenario \"Anbautechnik\"", kSample, ""},
     "Eutrophierungsgefahr", "Gefährdungsklasse", "Szenario Anbautechnik",
     kEutrophication,
     "Mit dem geringeren Bodenabtrag gelangen weniger Nährstoffe in die Gewässer. Die Gefährdung geht vor "
     "allem auf den gewässernahen Hangäckern zurück."},
    // ---- figures that only the scenario workbench shows -------------------------
    {"000",
     {"Ergebnis nicht angeboten", "für diesen Szenariotyp", kSample, "", ""},
     "Kein Ergebnis", "-", "nicht angeboten",
     {{"landw. genutzte Fläche", 235, 235, 235},
      {"Wald", 200, 200, 200},
      {"Siedlung, Gewässer", 170, 170, 170}},
     "Im Buch werden für diesen Szenariotyp nur ausgewählte Ergebnisse diskutiert. Die Karte zeigt deshalb "
     "nur die Gliederung des Gebiets in landwirtschaftliche Fläche, Wald und Siedlung."},
    {"001",
     {"Landwirtschaftliche Nutzung", "Szenarien Preise / Kosten", "und Flächenentzug", kSample, ""},
     "Landwirtschaftliche Nutzung", "Kultur je Rasterzelle", "Szenario",
     kCrops,
     "Nach der Szenariorechnung wird auf einem Teil der Maisflächen Getreide oder Feldfutter angebaut; die "
     "Biotopentwicklungsflächen des Flächenentzugs sind stillgelegt."},
    {"002",
     {"Nitrat im Sickerwasser", "Szenario \"Anbautechnik\"", "best case", kSample, ""},
     "Nitrat im Sickerwasser", "mg Nitrat / l", "Szenario Anbautechnik, best case",
     kNitrate,
     "Mulchsaat mit Zwischenfrucht hält im Herbst Stickstoff im Boden fest. Auf den Mulchsaatflächen "
     "sinkt die Nitratkonzentration gegenüber dem Ausgangszustand (best case)."},
    {"003",
     {"Nitrat im Sickerwasser", "Szenario \"Anbautechnik\"", "worst case", kSample, ""},
     "Nitrat im Sickerwasser", "mg Nitrat / l", "Szenario Anbautechnik, worst case",
     kNitrate,
     "Wie die Karte für den günstigen Fall, jedoch unter der Annahme, dass der gesamte Überschuss "
     "ausgewaschen wird (worst case)."},
    {"009",
     {"Phosphorabtrag", "mit Sediment", "Ausgangszustand", kSample, ""},
     "Nährstoffabtrag (Phosphor)", "kg P / ha / Jahr", "Ausgangszustand",
     kNutrientLoss,
     "Mit dem abgetragenen Boden wird an Bodenteilchen gebundener Phosphor verlagert. Der Abtrag folgt dem "
     "Bodenabtrag, angereichert um den feinen, nährstoffreichen Anteil des Sediments."},
    {"010",
     {"Phosphorabtrag", "mit Sediment", "Szenario \"Anbautechnik\"", kSample, ""},
     "Nährstoffabtrag (Phosphor)", "kg P / ha / Jahr", "Szenario Anbautechnik",
     kNutrientLoss,
     "Phosphorabtrag nach Einführung der Mulchsaat auf den kritischen Standorten. Gegenüber dem "
     "Ausgangszustand gehen vor allem die hohen Klassen zurück."},
};

} // namespace

// Hands out the table itself, not a copy. The table is filled during static initialisation, so an
// initialiser of a global object in another source file must not rely on it: the order between
// source files is not fixed. Once main runs, the reference stays valid until the program ends.
const std::vector<FigureEntry> &FigureCatalog::all()
{
    // The entries come in the order of the table, which is not sorted by key: 322 stands before
    // 321, and 5310 comes after 539.
    return kFigures;
}

// Looks an entry up by its exact key and returns null if there is none, so callers must test the
// result before using it. The pointer leads into the constant table; it stays valid while the
// program runs and must not be deleted.
const FigureEntry *FigureCatalog::find(const QString &key)
{
    // A linear search is enough for a few dozen entries. The whole string has to match: "521" does
    // not find "5210" or "5211", and "1" does not find "001". That is why keys are kept as text;
    // as numbers they would lose their leading zeros.
    for (const FigureEntry &e : kFigures)
        if (key == QLatin1String(e.key))
            return &e;
    // Reached for an empty key as well, since no entry has one.
    return nullptr;
}

// Builds a fresh list on each call, so the caller may sort or filter it without affecting the
// table. Each key in it can be passed to find and yields an entry.
QStringList FigureCatalog::keys()
{
    QStringList out;
    // Keys consist of ASCII digits, so reading them as Latin-1 is exact and agrees with the
    // comparison in find. The other strings of an entry contain umlauts, for which this conversion
    // depends on the encoding of the source.
    for (const FigureEntry &e : kFigures)
        out << QString::fromLatin1(e.key);
    return out;
}

// Derives the figure number from the key: the first digit is the chapter, the second the section
// and the rest the number within it. "322" becomes "Abb. CD.3.2.2" and "5210" becomes "Abb.
// CD.5.2.10". The key is not checked against the table, so an unknown one gets a caption too, and
// an empty one leaves just the prefix.
QString FigureCatalog::caption(const QString &key)
{
    QString ref;
    for (int i = 0; i < key.size(); ++i) {
        // A dot goes before the second and third characters only. From the fourth on the digits
        // stay together, because they belong to a figure number of 10 or more: "5314" gives 5.3.14
        // and not 5.3.1.4. The scheme thus relies on chapter and section having a single digit
        // each.
        if (i > 0 && i < 3)
            ref += QLatin1Char('.');
        ref += key.at(i);
    }
    // The prefix ends in its own dot, which is why the loop puts none before the first digit. Keys
    // with leading zeros go the same way, so "009" reads "Abb. CD.0.0.9".
    return QStringLiteral("Abb. CD.") + ref;
}
