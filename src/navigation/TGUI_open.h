#pragma once

#include <QDialog>
#include <QPointer>

class LogoView;
class QLabel;
class QPushButton;
class QTextEdit;

// The start chooser "Sie können wählen ... !": a modal dialog that introduces
// the program and leads to the book contents, the structure diagram or the
// scenario workbench. Every showing uses a fresh dialog that frees itself when
// it closes.
class TGUI_open : public QDialog
{
    Q_OBJECT

public:
    explicit TGUI_open(QWidget *parent = nullptr);
    ~TGUI_open() override;

    // Creates a new chooser, stores it in GUI_open and shows it modally; it
    // frees itself when it closes. Returns the modal result.
    static int showNew();

    QTextEdit *RichEdit1 = nullptr;
    QTextEdit *Memo1 = nullptr;
    LogoView *Image1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *StaticText1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *StaticText2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *StaticText3 = nullptr;
    QPushButton *BitBtn4 = nullptr;

    // Colours of the three digit glyphs; the headings of the introduction
    // repeat them.
    static QColor digitColour(int digit);

public slots:
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn1Click();
    void BitBtn4Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    QPushButton *digitButton(const char *name, int digit, const QRect &geometry,
                             const QString &toolTip);
    QLabel *choiceLabel(const char *name, const QString &text, const QRect &geometry,
                        int pixelSize);
};

// The program-wide reference to the most recently created start chooser.
extern QPointer<TGUI_open> GUI_open;
