#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The about box "Info": the program's credits and its emblem. Made once at
// start-up and shown modally from "Hilfe" > "Info", always the same instance;
// closing only hides it.
class TInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TInfo(QWidget *parent = nullptr);

    // The credits, thirteen lines: a rights block (heading, rights holder,
    // place, year), two empty lines, an author block (heading, name), two
    // empty lines, a funding block (lead-in, sponsor) and a final empty line.
    static QStringList credits();

    QFrame *Panel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *Button1 = nullptr;

public slots:
    void Button1Click();
};

// The program-wide reference to the about box.
extern TInfo *Info;
