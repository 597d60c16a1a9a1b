#include "MenuMnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

QChar letterFor(const QString &caption, const QSet<QChar> &taken)
{
    auto isFree = [&taken](QChar c) { return c.isLetterOrNumber() && !taken.contains(c.toUpper()); };
    if (caption.isEmpty())
        return {};
    if (isFree(caption.at(0)))
        return caption.at(0).toUpper();
    for (int i = 1; i < caption.size(); ++i) {
        if (caption.at(i - 1).isSpace() && isFree(caption.at(i)))
            return caption.at(i).toUpper();
    }
    for (int i = 1; i < caption.size(); ++i) {
        if (isFree(caption.at(i)))
            return caption.at(i).toUpper();
    }
    return {};
}

} // namespace

MenuMnemonics::MenuMnemonics(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MenuMnemonics"));
}

QList<QChar> MenuMnemonics::letters(const QList<QAction *> &actions)
{
    QSet<QChar> taken;
    // Letters given by an ampersand are taken first.
    for (QAction *action : actions) {
        const QKeySequence own = QKeySequence::mnemonic(action->text());
        if (!own.isEmpty())
            taken.insert(QChar(own[0].key()).toUpper());
    }
    QList<QChar> result;
    for (QAction *action : actions) {
        QChar letter;
        if (!action->isSeparator() && action->isVisible() && QKeySequence::mnemonic(action->text()).isEmpty())
            letter = letterFor(action->text(), taken);
        if (!letter.isNull())
            taken.insert(letter);
        result.append(letter);
    }
    return result;
}

void MenuMnemonics::install(QMenuBar *menuBar)
{
    auto *keys = new MenuMnemonics(menuBar);
    const QList<QAction *> titles = menuBar->actions();
    const QList<QChar> letters = MenuMnemonics::letters(titles);
    for (int i = 0; i < titles.size(); ++i) {
        QAction *title = titles.at(i);
        QMenu *menu = title->menu();
        if (!menu)
            continue;
        menu->installEventFilter(keys);
        if (letters.at(i).isNull())
            continue;
        // The menu bar draws no shortcut beside a title; it names it to
        // screen readers.
        title->setShortcut(QKeySequence(Qt::ALT | Qt::Key(letters.at(i).unicode())));
        title->setShortcutContext(Qt::WindowShortcut);
        connect(title, &QAction::triggered, menuBar, [menuBar, title]() { menuBar->setActiveAction(title); });
    }
}

bool MenuMnemonics::eventFilter(QObject *watched, QEvent *event)
{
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
