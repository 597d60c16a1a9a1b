/*
 * Builds a small fixed-size notice from a picture and a text field and ends it once it loses
 * activation. The constructor hooks FormDeactivate into a ChildActivation, and that slot passes on
 * to closeWindow, which can also be called directly. create shows the form first and calls sync on
 * the activation object afterwards.
 */
#include "TErgInfo.h"

#include "ChildActivation.h"
#include "Fonts.h"
#include "ScenarioPictures.h"
#include "SingleWindow.h"
#include "Workspace.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

TErgInfo *ErgInfo = nullptr;

QStringList TErgInfo::infoLines()
{
    return {QStringLiteral("Hier werden nur die Ergebnisse der im "),
            QStringLiteral("Buch diskutierten Szenariorechnungen zur "),
            QStringLiteral("Darstellung angeboten. Prinzipiell ist es "),
            QStringLiteral("aber bei jedem Szenariotyp möglich, alle "),
            QStringLiteral("Berechnungen  durchzuführen!")};
}

TErgInfo *TErgInfo::create()
{
    auto *form = new TErgInfo;
    SingleWindow::showCentred(form, false);
    form->m_activation->sync();
    return form;
}

TErgInfo::TErgInfo()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("ErgInfo"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(363, 97);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(7, 7, 32, 37);
    Image1->setPixmap(ScenarioPictures::magnifierPicture());
    Image1->setAccessibleName(QStringLiteral("Info"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(69, 4, 292, 88);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 11, true));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Edits a copy, as palette() returns a const reference; the memo's background then takes the
    // button colour instead of the usual input-field colour.
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Memo1->setPalette(palette);
    Memo1->setPlainText(infoLines().join(QLatin1Char('\n')));

    m_activation = new ChildActivation(this, nullptr, [this]() { FormDeactivate(); });
}

TErgInfo::~TErgInfo()
{
    // A newer window may have taken over the pointer, which must then survive this one's end.
    if (ErgInfo == this)
        ErgInfo = nullptr;
}

void TErgInfo::FormDeactivate()
{
    closeWindow();
}

void TErgInfo::closeWindow()
{
    // Inside the workspace the form sits in a frame, which has to go along with it.
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->close();
    else
        close();
}
