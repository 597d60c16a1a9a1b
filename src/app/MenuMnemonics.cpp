#include "MenuMnemonics.h"

#include "MenuUnderlineStyle.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// The position in `caption` of its letter, -1 for none.
int letterAt(const QString &caption, const QSet<QChar> &taken)
{
    auto isFree = [&taken](QChar c) { return c.isLetterOrNumber() && !taken.contains(c.toUpper()); };
    if (caption.isEmpty())
        return -1;
    if (isFree(caption.at(0)))
        return 0;
    for (int i = 1; i < caption.size(); ++i) {
        if (caption.at(i - 1).isSpace() && isFree(caption.at(i)))
            return i;
    }
    for (int i = 1; i < caption.size(); ++i) {
        if (isFree(caption.at(i)))
            return i;
    }
    return -1;
}

} // namespace

MenuMnemonics::MenuMnemonics(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MenuMnemonics"));
}

QList<QChar> MenuMnemonics::letters(const QList<QAction *> &actions)
{
    const QList<int> at = positions(actions);
    QList<QChar> result;
    for (int i = 0; i < actions.size(); ++i)
        result.append(at.at(i) < 0 ? QChar() : actions.at(i)->text().at(at.at(i)).toUpper());
    return result;
}

QList<int> MenuMnemonics::positions(const QList<QAction *> &actions)
{
    QSet<QChar> taken;
    // Letters given by an ampersand are taken first.
    for (QAction *action : actions) {
        const QKeySequence own = QKeySequence::mnemonic(action->text());
        if (!own.isEmpty())
            taken.insert(QChar(own[0].key()).toUpper());
    }
    QList<int> result;
    for (QAction *action : actions) {
        int at = -1;
        if (!action->isSeparator() && action->isVisible() && QKeySequence::mnemonic(action->text()).isEmpty())
            at = letterAt(action->text(), taken);
        if (at >= 0)
            taken.insert(action->text().at(at).toUpper());
        result.append(at);
    }
    return result;
}

void MenuMnemonics::install(QMenuBar *menuBar)
{
    auto *keys = new MenuMnemonics(menuBar);
    keys->m_menuBar = menuBar;
    // The letters are drawn underlined while Alt is held, and in a menu
    // opened by its key until the menus close again.
    keys->m_style = new MenuUnderlineStyle;
    keys->m_style->setParent(keys);
    menuBar->setStyle(keys->m_style);
    qApp->installEventFilter(keys);
    const QList<QAction *> titles = menuBar->actions();
    const QList<QChar> letters = MenuMnemonics::letters(titles);
    for (int i = 0; i < titles.size(); ++i) {
        QAction *title = titles.at(i);
        QMenu *menu = title->menu();
        if (!menu)
            continue;
        menu->installEventFilter(keys);
        menu->setStyle(keys->m_style);
        connect(menu, &QMenu::aboutToHide, keys, [keys]() {
            // Moving from one menu to the next hides one and shows the other.
            QTimer::singleShot(0, keys, [keys]() {
                if (!keys->m_menuBar->activeAction())
                    keys->showUnderlines(false, keys->m_altHeld);
            });
        });
        if (letters.at(i).isNull())
            continue;
        // The menu bar draws no shortcut beside a title; it names it to
        // screen readers.
        title->setShortcut(QKeySequence(Qt::ALT | Qt::Key(letters.at(i).unicode())));
        title->setShortcutContext(Qt::WindowShortcut);
        connect(title, &QAction::triggered, menuBar, [keys, menuBar, title, menu]() {
            keys->showUnderlines(true, keys->m_altHeld);
            menuBar->setActiveAction(title);
            // Opened by its key, the menu shows its first item highlighted,
            // so that Enter chooses it.
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
                    menu->setActiveAction(action);
                    break;
                }
            }
        });
    }
}

void MenuMnemonics::showUnderlines(bool keyboardMenu, bool altHeld)
{
    m_keyboardMenu = keyboardMenu;
    m_altHeld = altHeld;
    const bool shown = m_keyboardMenu || m_altHeld;
    if (shown == m_style->isShown())
        return;
    m_style->setShown(shown);
    m_menuBar->update();
    for (QMenu *menu : m_menuBar->findChildren<QMenu *>()) {
        if (menu->isVisible())
            menu->update();
    }
}

bool MenuMnemonics::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Every window's keys come here first: Alt alone shows the letters.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
            showUnderlines(m_keyboardMenu, event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::ApplicationDeactivate:
        showUnderlines(m_keyboardMenu, false);
        break;
    default:
        break;
    }
    auto *menu = qobject_cast<QMenu *>(watched);
    if (!menu || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((modifiers != Qt::NoModifier && modifiers != Qt::AltModifier && modifiers != Qt::ShiftModifier)
        || key->text().size() != 1)
        return false;
    const QChar typed = key->text().at(0).toUpper();
    const QList<QAction *> actions = menu->actions();
    const QList<QChar> letters = MenuMnemonics::letters(actions);
    for (int i = 0; i < actions.size(); ++i) {
        QAction *action = actions.at(i);
        if (letters.at(i) != typed || !action->isEnabled())
            continue;
        // Chosen as if by the arrow keys and Enter: the menu closes (or the
        // submenu opens) the way it always does.
        menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
        return true;
    }
    return false;
}
