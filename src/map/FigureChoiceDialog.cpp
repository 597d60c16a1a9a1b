/*
 * Asks the user for one entry of a caption list and gives back its row. The list is filled in the
 * order of the captions and not sorted, so the row is also the index into the caller's list.
 * Callers normally need just the static function, which builds the dialog, runs it and reads the
 * row after it was accepted.
 */
#include "FigureChoiceDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FigureChoiceDialog::FigureChoiceDialog(const QStringList &captions, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FigureChoiceDialog"));
    setWindowTitle(QStringLiteral("Vergleichen mit"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Karte, die rechts des Teilers gezeigt wird:"), this);
    layout->addWidget(label);
    FigureList = new QListWidget(this);
    FigureList->setObjectName(QStringLiteral("FigureList"));
    FigureList->addItems(captions);
    FigureList->setAccessibleName(QStringLiteral("Karten zum Vergleichen"));
    // Preselecting the first row lets OK work at once. With no captions the current row stays -1,
    // so even OK then yields -1.
    if (!captions.isEmpty())
        FigureList->setCurrentRow(0);
    label->setBuddy(FigureList);
    layout->addWidget(FigureList);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FigureList, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(360, 220);
}

int FigureChoiceDialog::chosen() const
{
    return FigureList->currentRow();
}

int FigureChoiceDialog::choose(const QStringList &captions, QWidget *parent)
{
    FigureChoiceDialog dialog(captions, parent);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return dialog.chosen();
}
