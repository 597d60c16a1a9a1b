#pragma once

// The main menu as designed: one row per item, in display order. A row with
// an empty item name starts a new menu.
struct MainMenuRow
{
    const char *menuName;   // the menu the item belongs to
    const char *itemName;   // component name of the item ("" for the menu itself)
    const char *caption;    // caption as shown ("-" is a separator)
    const char *handler;    // slot name, empty for separators and menus
    bool checkable;
    bool checked;
    bool forFigureWindow = false; // enabled only while a figure window is active
};

extern const MainMenuRow kMainMenu[];
extern const int kMainMenuRows;
