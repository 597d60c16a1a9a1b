/*
 * Holds the main menu as constant data, with its row count for code that walks it. Row order
 * matters: a row with an empty item name opens a menu, and the rows after it with the same menu
 * name are its items.
 */
#include "MainMenuTable.h"

// The first two flags are checkable and checked: "sync" starts unchecked, "oView" checked. The
// third may be left out and is then false, so only the two map output rows give it. Handlers are
// plain strings, so the compiler does not notice a renamed slot.
const MainMenuRow kMainMenu[] = {
    {"Ausgabe1", "", "Ausgabe", "", false, false},
    {"Ausgabe1", "Druckereinrichten1", "Drucker einrichten...", "Druckereinrichten1Click", false, false},
    {"Ausgabe1", "Drucken1", "Drucken...", "Drucken1Click", false, false},
    {"Ausgabe1", "KarteExportieren1", "Karte exportieren...", "KarteExportieren1Click", false, false, true},
    {"Ausgabe1", "KartenblattDrucken1", "Kartenblatt drucken...", "KartenblattDrucken1Click", false, false, true},
    {"Ausgabe1", "b", "-", "", false, false},
    {"Ausgabe1", "Beenden", "Beenden", "BeendenClick", false, false},
    {"Gehezu1", "", "Auswahl", "", false, false},
    {"Gehezu1", "Szenarios1", "Szenario-Benutzeroberfläche", "Szenarios1Click", false, false},
    {"Gehezu1", "Struktogramm1", "Modell-Strukturdiagramm", "Struktogramm1Click", false, false},
    {"Gehezu1", "Buchinhalt1", "Buchinhalt mit Abbildungsverweis", "Buchinhalt1Click", false, false},
    {"Karten", "", "Karten", "", false, false},
    {"Karten", "K_anordnen", "Anordnen", "K_anordnenClick", false, false},
    {"Karten", "N1", "-", "", false, false},
    {"Karten", "sync", "Ausschnitt synchron", "syncClick", true, false},
    {"Karten", "oView", "Übersicht anzeigen", "oViewClick", true, true},
    {"Fenster", "", "Fenster", "", false, false},
    {"Fenster", "F_anordnen", "Anordnen", "F_anordnenClick", false, false},
    {"Fenster", "F_nebeneinander", "Karten nebeneinander", "F_nebeneinanderClick", false, false},
    {"Hilfe1", "", "Hilfe", "", false, false},
    {"Hilfe1", "HilfeThemen1", "Hilfe-Themen", "HilfeThemen1Click", false, false},
    {"Hilfe1", "AktivesFenster1", "Aktives Fenster", "AktivesFenster1Click", false, false},
    {"Hilfe1", "Menleiste1", "Menüleiste", "Menleiste1Click", false, false},
    {"Hilfe1", "N2", "-", "", false, false},
    {"Hilfe1", "info1", "Info", "info1Click", false, false},
};

// Computed here because the header declares the array without a size; it follows when rows are
// added.
const int kMainMenuRows = int(sizeof(kMainMenu) / sizeof(kMainMenu[0]));
