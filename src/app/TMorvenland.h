#pragma once

#include "Workspace.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

class ActivationReturn;
class QAction;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QPrintDialog;
class QPrinter;
class TMap;
class WorkingDir;
class HelpWindow;

// The main window "Vantora": an MDI frame whose children are every other
// window of the program. It is the windows' Workspace: it keeps the values
// that all map windows share and hosts every child window.
class TMorvenland : public QMainWindow, public Workspace
{
    Q_OBJECT

public:
    explicit TMorvenland(QWidget *parent = nullptr);
    ~TMorvenland() override;

    // --- Workspace ----------------------------------------------------------
    QWidget *hostWidget() override { return this; }
    QMdiArea *mdiArea() const override { return m_mdi; }
    QMdiSubWindow *addChild(QWidget *form, QObject *owner = nullptr) override;
    QList<QMdiSubWindow *> childWindows() const override;
    QMdiSubWindow *activeChild() const override;
    using Workspace::subWindowOf;

    // The help window (top-level, created on first use); nullptr when the
    // help file is missing or broken, which has then been reported.
    HelpWindow *helpWindow();

    // Extent hub: every map window reports its extent here.
    void syncExt(const MapRectangle &extent) override;

    // The printer that "Drucker einrichten..." sets up (printer, paper and
    // orientation); every print of the program is made on it.
    QPrinter *printer() const override { return m_printer.get(); }
    // The help file set at creation: gelvo.qch beside the program.
    QString helpFile() const { return m_helpFile; }

    // --- components --------------------------------------------------------
    QPrintDialog *PrinterSetupDialog1 = nullptr; // made on first use; sets up, prints nothing
    TMap *Map1 = nullptr; // never shown, no layers: supplies the first sharedExtent

    // --- menu items (members named as the menu design) -------------------
    QMenu *Ausgabe1 = nullptr;
    QAction *Druckereinrichten1 = nullptr;
    QAction *Drucken1 = nullptr;
    QAction *KarteExportieren1 = nullptr;   // the active figure window's "Karte exportieren..."
    QAction *KartenblattDrucken1 = nullptr; // the active figure window's "Kartenblatt drucken..."
    QAction *b = nullptr;
    QAction *Beenden = nullptr;
    QMenu *Gehezu1 = nullptr;
    QAction *Szenarios1 = nullptr;
    QAction *Struktogramm1 = nullptr;
    QAction *Buchinhalt1 = nullptr;
    QMenu *Karten = nullptr;
    QAction *K_anordnen = nullptr;
    QAction *N1 = nullptr;
    // sync ("Ausschnitt synchron") and oView ("Übersicht anzeigen") are the
    // Workspace's.
    QMenu *Fenster = nullptr;
    QAction *F_anordnen = nullptr;
    QAction *F_nebeneinander = nullptr; // "Karten nebeneinander"
    QMenu *Hilfe1 = nullptr;
    QAction *HilfeThemen1 = nullptr;
    QAction *AktivesFenster1 = nullptr;
    QAction *Menleiste1 = nullptr;
    QAction *N2 = nullptr;
    QAction *info1 = nullptr;

public slots:
    void Druckereinrichten1Click();
    void Drucken1Click();
    void KarteExportieren1Click();
    void KartenblattDrucken1Click();
    void BeendenClick();
    void Szenarios1Click() override;
    void Struktogramm1Click() override;
    void Buchinhalt1Click() override;
    void K_anordnenClick();
    void F_anordnenClick();
    void F_nebeneinanderClick();
    void syncClick();
    void oViewClick();
    void HilfeThemen1Click();
    void AktivesFenster1Click();
    void Menleiste1Click();
    void info1Click();
    void FormClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void buildMenus();
    void buildKeys();
    void helpKeyPressed();
    void rebuildWindowMenu();
    // The command `name` of the active child window (a figure window's
    // export and sheet print), nullptr when it has none.
    QAction *activeFigureCommand(const char *name) const;
    void updateFigureCommands();

    QMdiArea *m_mdi = nullptr;
    ActivationReturn *m_return = nullptr; // where the activation goes when a child closes
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<WorkingDir> m_workingDir;
    QPointer<HelpWindow> m_help;
    QString m_helpFile; // set at creation: gelvo.qch beside the program
    bool m_shutDown = false;
};

// The program-wide reference to the main window.
extern TMorvenland *Morvenland;
