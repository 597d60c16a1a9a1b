/*
 * Underlines menu letters by handing the base style a changed copy of the text at paint time.
 * setShown stores a flag that both overrides read: drawControl finds the action behind the item
 * being painted, asks MenuMnemonics for its letter and marks it, while styleHint lets the mark
 * appear. With the flag off, both pass straight through to the base style.
 */
#include "MenuUnderlineStyle.h"

#include "MenuMnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

MenuUnderlineStyle::MenuUnderlineStyle()
    // A proxy takes ownership of its base: it gets a copy of the
    // application's style, never the application's own instance.
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
    setObjectName(QStringLiteral("MenuUnderlineStyle"));
}

void MenuUnderlineStyle::setShown(bool shown)
{
    // Nothing is repainted here; the change shows at the next paint.
    m_shown = shown;
}

// For example, "A&B" with position 2 gives "A&&&B": a literal ampersand, then an underlined B.
QString MenuUnderlineStyle::marked(const QString &text, int position)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        if (i == position)
            result += QLatin1Char('&');
        else if (text.at(i) == QLatin1Char('&'))
            result += QLatin1Char('&');
        result += text.at(i);
    }
    return result;
}

void MenuUnderlineStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!m_shown || !item || !widget || (element != CE_MenuBarItem && element != CE_MenuItem)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The option carries the caption (in a menu followed by a tab and the
    // shortcut); the action is the widget's one of that caption.
    const int tab = item->text.indexOf(QLatin1Char('\t'));
    const QString caption = tab < 0 ? item->text : item->text.left(tab);
    const QList<QAction *> actions = widget->actions();
    const QList<int> positions = MenuMnemonics::positions(actions);
    int position = -1;
    // Among equal captions, the first one that has a letter wins.
    for (int i = 0; i < actions.size() && position < 0; ++i) {
        if (!actions.at(i)->isSeparator() && actions.at(i)->text() == caption)
            position = positions.at(i);
    }
    // Without a letter the text stays untouched, so an ampersand of its own is not doubled.
    if (position < 0) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem underlined = *item;
    // Position 0 in "Open\tCtrl+O" gives "&Open\tCtrl+O"; the shortcut part is never marked.
    underlined.text = marked(caption, position) + (tab < 0 ? QString() : item->text.mid(tab));
    QProxyStyle::drawControl(element, &underlined, painter, widget);
}

int MenuUnderlineStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                  QStyleHintReturn *returnData) const
{
    // Otherwise the base style could hide the underline despite the mark.
    if (hint == SH_UnderlineShortcut && m_shown)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
