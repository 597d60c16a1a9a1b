#pragma once

#include <QWidget>

class ChildActivation;
class QLabel;
class QPlainTextEdit;

// The small results info window "Info": says that only the results the book
// discusses are offered. It closes itself as soon as another child window
// becomes active, or when an economic result table is opened.
class TErgInfo : public QWidget
{
    Q_OBJECT

public:
    // Creates the window, owned by the application, and shows it centred.
    static TErgInfo *create();
    ~TErgInfo() override;

    // The memo's lines as shown.
    static QStringList infoLines();

    // Closes the window (it frees itself).
    void closeWindow();

    QLabel *Image1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

public slots:
    void FormDeactivate();

private:
    TErgInfo();

    ChildActivation *m_activation = nullptr;
};

// The newest results info window.
extern TErgInfo *ErgInfo;
