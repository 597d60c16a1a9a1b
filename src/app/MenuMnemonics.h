#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class MenuUnderlineStyle;

// Alt+letter for the menus of the menu bar, and a letter for the items of an
// open menu, without an ampersand in any caption: the captions stay exactly
// as designed, for the eye and for screen readers alike. Each menu gets the
// first letter of its caption, or, when an earlier menu has taken it, the
// first free letter that begins a later word, else any later free letter of
// the caption. The menus' keys are their actions' shortcuts, so the menu bar
// reports them to screen readers as key bindings; the items' letters follow
// the same rule within each menu (items that carry an ampersand of their own,
// as the window list's numbers, keep theirs). The letters are drawn
// underlined while Alt is held and in a menu opened by its key.
class MenuMnemonics : public QObject
{
    Q_OBJECT

public:
    // Installs the keys on every menu of `menuBar`.
    static void install(QMenuBar *menuBar);

    // The letter (upper case) for each action, in order; a null QChar for an
    // action that gets none (separators, empty captions, no free letter).
    static QList<QChar> letters(const QList<QAction *> &actions);
    // Where each action's letter stands in its text; -1 for none.
    static QList<int> positions(const QList<QAction *> &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuMnemonics(QObject *parent);
    void showUnderlines(bool keyboardMenu, bool altHeld);

    QMenuBar *m_menuBar = nullptr;
    MenuUnderlineStyle *m_style = nullptr;
    bool m_keyboardMenu = false; // a menu opened by its key is open
    bool m_altHeld = false;
};
