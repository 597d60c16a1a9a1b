#pragma once

// The workbench's tables, declared once as data: its picture controls in
// stacking order, its four popup menus, the cells of the status-quo and
// results menus and the pictures that go with each scenario type.

// --- picture controls -------------------------------------------------------

enum class ControlPicture { Background, None, Marker, Underline };

struct WorkbenchControlRow
{
    const char *name;        // component name
    ControlPicture picture;  // what the control shows
    int left, top, width, height;
    bool stretch;            // picture stretched to the control
    bool enabled;            // as designed
    bool shown;              // as designed
    const char *leftClick;   // slot of TBenutzero run by a left click ("" none)
    const char *contextMenu; // popup menu of a right click ("" none)
    const char *title;       // what the control stands for (tooltip, accessible name)
};

// Bottom first: a later row lies above the earlier ones.
extern const WorkbenchControlRow kWorkbenchControls[];
extern const int kWorkbenchControlCount;

// --- popup menus ------------------------------------------------------------

struct WorkbenchMenuRow
{
    const char *menu;     // the popup menu the row belongs to
    const char *parent;   // the sub-menu it sits in ("" directly in the menu)
    const char *name;     // component name
    const char *caption;  // "-" is a separator
    const char *handler;  // slot of TBenutzero ("" none)
    bool enabled;
    bool radio;           // radio item of its sub-menu
    bool checked;
};

extern const WorkbenchMenuRow kWorkbenchMenus[];
extern const int kWorkbenchMenuCount;
// The popup menus in the order they are made.
extern const char *const kWorkbenchMenuNames[];
extern const int kWorkbenchMenuNameCount;

// --- what the status-quo and results items open -----------------------------

struct ScenarioTarget
{
    enum Kind : char { Nothing, Figure, Table };
    Kind kind;
    const char *first;    // figure key or table name
    const char *second;   // a second figure key, opened after the first ("" none)
    bool offered;         // false: the results command disables the item
};

struct StatusQuoCell
{
    const char *item;     // sq1 .. sq6
    ScenarioTarget target;
};

struct ResultCell
{
    const char *item;     // erg1 .. erg5, erg7
    ScenarioTarget byType[3]; // scenario types "P", "F", "T"
};

extern const StatusQuoCell kStatusQuoCells[];
extern const int kStatusQuoCellCount;
extern const ResultCell kResultCells[];
extern const int kResultCellCount;

// The status-quo cell of the results item `resultItem`: the item of the same
// caption in the status-quo menu; nullptr when there is none.
const StatusQuoCell *statusQuoCellFor(const char *resultItem);

// The status-quo figure to compare with the figure at `position` (0 first,
// 1 second) of a results cell: the status-quo figure at the same position,
// else its first; empty when the cell opens no such figure.
const char *statusQuoFigureFor(const char *resultItem, int position);

// Column of a scenario type in kResultCells and in the picture table; -1 for
// "." (no scenario) and anything else.
int scenarioColumn(char type);

// --- pictures ----------------------------------------------------------------

// Below the program directory; names are matched regardless of letter case.
extern const char *const kSzenGuiFolder;        // "data/SzenGui/"

struct ScenarioPictureRow
{
    char type;              // '.', 'P', 'F', 'T'
    const char *active;     // loaded on activation
    const char *inactive;   // loaded on deactivation
    const char *confirmed;  // loaded when New or Open is confirmed with the type
};

extern const ScenarioPictureRow kScenarioPictures[];
extern const int kScenarioPictureCount;
extern const char *const kCancelledPicture;     // New or Open cancelled

// The row of `type`; the row of "." for an unknown type.
const ScenarioPictureRow &scenarioPictures(char type);
