/*
 * Builds the modal start dialog: introduction text on the left, title and logo at the top, and
 * three digit buttons and a quit button on the right. The constructor creates the controls and
 * then calls FormCreate(), which fills and formats the introduction. Each digit button's slot asks
 * the current Workspace to open its window and ends the dialog with Accepted; the quit button
 * closes the host widget, ends with Rejected and stops the application. showNew() runs a fresh
 * instance each time and hands back the modal result.
 */
#include "TGUI_open.h"

#include "BookData.h"
#include "Fonts.h"
#include "IntroText.h"
#include "NavigationArt.h"
#include "RichEditSearch.h"
#include "Workspace.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

// Set by showNew() before the dialog runs, so code called meanwhile can reach it. As a QPointer it
// turns null by itself when the dialog is deleted.
QPointer<TGUI_open> GUI_open;

namespace {

QFont sansSerif(int pixelSize, bool bold)
{
    return Fonts::design(QStringLiteral("MS Sans Serif"), pixelSize, bold);
}

// A borderless text box on the dialog's button-face colour.
void makeFlat(QTextEdit *edit)
{
    edit->setFrameShape(QFrame::NoFrame);
    QPalette palette = edit->palette();
    // A text edit paints its background in the Base colour. Each group takes its own Button
    // colour, so the box also blends in while the window is inactive or disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
    edit->setPalette(palette);
}

} // namespace

TGUI_open::TGUI_open(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("GUI_open"));
    setWindowTitle(QStringLiteral("Sie können wählen ... !"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    // The controls sit at fixed pixel positions without layouts, so nothing would adapt to another
    // window size.
    setFixedSize(621, 345);
    setFont(sansSerif(10, false));

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 22, 335, 313);
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setAccessibleName(QStringLiteral("Einführung"));
    makeFlat(RichEdit1);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(337, 22, 224, 61);
    Memo1->setReadOnly(true);
    // The title can be neither clicked into nor reached by Tab; only the introduction box takes
    // the keyboard for scrolling.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setFont(sansSerif(16, true));
    makeFlat(Memo1);
    // Read the palette after makeFlat(), so that the new background is kept and only the text
    // colour changes.
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Text, QColor(0, 0, 255));
    Memo1->setPalette(memoPalette);
    Memo1->setPlainText(BookData::titleFirstPart() + QLatin1Char('\n') + BookData::titleRest());
    // Alignment belongs to a text block, and setPlainText() makes one block per line, so each
    // block is set in turn. This must follow setPlainText(), which replaces the blocks.
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = cursor.blockFormat();
        format.setAlignment(Qt::AlignRight);
        cursor.setBlockFormat(format);
    }
    Memo1->setAccessibleName(QStringLiteral("Titel"));

    Image1 = new LogoView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(576, 8, 117, 70);

    // The names run against the digits: BitBtn3 shows 1, BitBtn2 shows 2 and BitBtn1 shows 3. The
    // slots go by the button name, so BitBtn3Click() belongs to digit 1.
    BitBtn3 = digitButton("BitBtn3", 1, QRect(357, 101, 66, 64), QStringLiteral("Buchinhalt"));
    StaticText1 = choiceLabel("StaticText1", QStringLiteral("Buchinhalt"), QRect(436, 120, 89, 24), 16);
    BitBtn2 = digitButton("BitBtn2", 2, QRect(357, 164, 66, 64), QStringLiteral("Strukturdiagramm"));
    StaticText2 = choiceLabel("StaticText2", QStringLiteral("Strukturdiagramm"), QRect(436, 182, 147, 24), 16);
    BitBtn1 = digitButton("BitBtn1", 3, QRect(357, 225, 66, 64), QStringLiteral("Benutzeroberfläche"));
    StaticText3 = choiceLabel("StaticText3", QStringLiteral("Benutzeroberfläche"), QRect(436, 244, 162, 24), 17);

    BitBtn4 = new QPushButton(QStringLiteral("Gelvo beenden"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setGeometry(357, 299, 253, 36);
    BitBtn4->setFont(sansSerif(17, true));

    connect(BitBtn3, &QPushButton::clicked, this, &TGUI_open::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TGUI_open::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TGUI_open::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TGUI_open::BitBtn4Click);

    // Without this chain Tab would follow the order of creation and start in the introduction box.
    // Now it runs through digits 1, 2 and 3, the quit button and last the text.
    setTabOrder(BitBtn3, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn4);
    setTabOrder(BitBtn4, RichEdit1);
    BitBtn3->setFocus();

    // Needs RichEdit1, so it can't run before the controls exist.
    FormCreate();

    // Centred on the screen.
    if (QScreen *screen = this->screen()) {
        // On a 1920 x 1080 screen at the origin the centre is (959, 539); less half of 621 x 345,
        // that is (310, 172), the dialog goes to (649, 367).
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TGUI_open::~TGUI_open() = default;

int TGUI_open::showNew()
{
    // exec() deletes a dialog that has Qt::WA_DeleteOnClose before it returns, so afterwards
    // GUI_open is null and the result is known only from the return value.
    GUI_open = new TGUI_open;
    return GUI_open->exec();
}

QColor TGUI_open::digitColour(int digit)
{
    switch (digit) {
    case 1:
        return QColor(128, 128, 0); // olive
    case 2:
        return QColor(0, 128, 0); // green
    default:
        return QColor(0, 128, 128); // teal
    }
}

QPushButton *TGUI_open::digitButton(const char *name, int digit, const QRect &geometry,
                                    const QString &toolTip)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIcon(NavigationArt::digitIcon(digit, digitColour(digit)));
    button->setIconSize(QSize(NavigationArt::DigitWidth, NavigationArt::DigitHeight));
    button->setToolTip(toolTip);
    // The button has an icon but no text, so a screen reader gets its name from here.
    button->setAccessibleName(toolTip);
    return button;
}

QLabel *TGUI_open::choiceLabel(const char *name, const QString &text, const QRect &geometry,
                               int pixelSize)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFont(sansSerif(pixelSize, true));
    return label;
}

// Loads the plain text first, then applies the format steps in list order. Where two runs overlap,
// the later step wins for the properties it sets.
void TGUI_open::FormCreate()
{
    RichEdit1->setPlainText(IntroText::lines().join(QLatin1Char('\n')));
    QTextDocument *document = RichEdit1->document();
    for (const IntroText::FormatStep &step : IntroText::formatSteps()) {
        QTextCursor run = RichEditSearch::findWholeWord(document, step.word, 0, IntroText::SearchRange,
                                                        step.length);
        if (run.isNull())
            continue; // a word that is not in the text formats nothing
        QTextCharFormat format;
        // An empty family or a size of 0 or less stays unset, and merging then keeps what the run
        // already has. Colour, weight and underline are written by each step, so a step that is
        // not bold resets the weight to normal.
        if (!step.fontFamily.isEmpty())
            format.setFontFamilies({step.fontFamily});
        if (step.pointSize > 0)
            format.setFontPointSize(step.pointSize);
        format.setForeground(step.colour);
        format.setFontWeight(step.bold ? QFont::Bold : QFont::Normal);
        format.setFontUnderline(step.underline);
        run.mergeCharFormat(format);
    }
    // Open at the top, nothing selected.
    QTextCursor start(document);
    start.setPosition(0);
    RichEdit1->setTextCursor(start);
    RichEdit1->verticalScrollBar()->setValue(0);
}

void TGUI_open::FormClose()
{
    // The dialog frees itself (Qt::WA_DeleteOnClose).
}

// QDialog::closeEvent() rejects a visible dialog, so closing it from the title bar gives Rejected
// but, unlike the quit button, doesn't end the program.
void TGUI_open::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TGUI_open::BitBtn3Click()
{
    // The window is requested while the dialog is still open. With no workspace the choice opens
    // nothing, yet the dialog still ends with Accepted.
    Workspace *workspace = Workspace::current();
    if (workspace)
        workspace->Buchinhalt1Click();
    done(QDialog::Accepted);
}

void TGUI_open::BitBtn2Click()
{
    Workspace *workspace = Workspace::current();
    if (workspace)
        workspace->Struktogramm1Click();
    done(QDialog::Accepted);
}

void TGUI_open::BitBtn1Click()
{
    Workspace *workspace = Workspace::current();
    if (workspace)
        workspace->Szenarios1Click();
    done(QDialog::Accepted);
}

void TGUI_open::BitBtn4Click()
{
    Workspace *workspace = Workspace::current();
    if (workspace)
        workspace->hostWidget()->close();
    // done() only ends the dialog's own event loop. quit() is a separate request to end the
    // application, made even when there is no workspace to close.
    done(QDialog::Rejected);
    QCoreApplication::quit();
}
