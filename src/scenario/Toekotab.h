#pragma once

#include <QString>
#include <QWidget>

class BackgroundWork;
class QCloseEvent;
class QTextEdit;

// The economic table window "Ökonomie": shows one of the study's prepared
// economic result tables (Rich Text Format below data/gams) in the rich-text
// box ErgRtf. Opened by the workbench's "Ökonomische Kenngrößen" items; the
// window belongs to its opener and goes when the opener goes.
class Toekotab : public QWidget
{
    Q_OBJECT

public:
    // Creates the window and shows it at once as a child window of the main
    // window; it is destroyed together with `owner` (when given).
    explicit Toekotab(QObject *owner);
    ~Toekotab() override;

    // Sets the caption for the table `name` (without folder and extension)
    // and shows data/gams/<name>.rtf. A missing file is reported; the window
    // stays open without a table. The file is read off the user-interface
    // thread; a table that takes long shows "Wird geladen..." meanwhile, and
    // closing the window or "Abbrechen" stops the reading (the window then
    // shows no table).
    void loadTable(const QString &name);

    // The caption for a table name; a name outside the four known tables
    // keeps the design caption "Ökonomie".
    static QString captionFor(const QString &name);

    QTextEdit *ErgRtf = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormClose(QCloseEvent *event);
    void setCaption(const QString &caption);

    BackgroundWork *m_work = nullptr; // reading the table, while it does
};

// The most recently created economic table window.
extern Toekotab *oekotab;
