/*
 * Sends both kinds of message through show(), which hands them to the installed handler or,
 * without one, opens a modal message box that blocks until it is closed.
 */
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
Messages::Handler &currentHandler()
{
    // A function-local static is built on first use, so a handler can be set or asked for at any
    // point of the program's start.
    static Messages::Handler handler;
    return handler;
}
}

void Messages::information(const QString &text)
{
    show(Kind::Information, text);
}

void Messages::error(const QString &text)
{
    show(Kind::Error, text);
}

void Messages::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

void Messages::show(Kind kind, const QString &text)
{
    if (currentHandler()) {
        currentHandler()(kind, text);
        return;
    }
    QWidget *parent = QApplication::activeWindow();
    const QString title = QApplication::applicationDisplayName().isEmpty()
                              ? QStringLiteral("Gelvo")
                              : QApplication::applicationDisplayName();
    if (kind == Kind::Information)
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    else
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}
