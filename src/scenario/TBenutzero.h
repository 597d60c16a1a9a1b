#pragma once

#include <QSet>
#include <QWidget>

class ChildActivation;
class ImageControl;
class QAction;
class QActionGroup;
class QMenu;
class QProgressBar;
struct ScenarioTarget;

// The scenario workbench "Szenario-Benutzeroberfläche": a picture of a model
// application whose painted menu titles and start buttons are click areas.
// The reader replays the book's scenario calculations: choose a scenario
// (New, Open), confirm its presets, run the calculation, open result maps and
// economic tables. Red markers circle the next step; red underlines mark menu
// titles that have become usable.
class TBenutzero : public QWidget
{
    Q_OBJECT

public:
    // Creates the workbench, shows it centred as a child window of the main
    // window (owned by the application) and lets the first activation load
    // the no-scenario picture.
    static TBenutzero *create();
    ~TBenutzero() override;

    // --- state; the scenario dialogs write some of it directly ---------------
    char scenarioType = '.';        // '.', 'P', 'F' or 'T'
    bool variantBest = true;
    bool variantWorst = true;
    bool localAreaOnly = false;
    bool presetsSet = false;
    bool calculationDone = false;
    double nFertiliserPrice = 0;
    QString scenarioText = QStringLiteral(".");
    QString programDir;             // refreshed on every picture change

    // Length of the calculation's animation in milliseconds: the 100000
    // steps are paced so that the progress bar visibly runs for about this
    // long. Tests shorten it.
    static int calculationMilliseconds;

    // --- components ------------------------------------------------------------
    ImageControl *Image1 = nullptr;
    ImageControl *ProjBtn = nullptr;
    ImageControl *StatQuoBtn = nullptr;
    ImageControl *VorgaBtn = nullptr;
    ImageControl *AusfBtn = nullptr;
    ImageControl *ErgBtn = nullptr;
    ImageControl *marker3 = nullptr;
    ImageControl *oeffBtn = nullptr;
    ImageControl *beendbtn = nullptr;
    ImageControl *marker1 = nullptr;
    ImageControl *marker2 = nullptr;
    ImageControl *under3 = nullptr;
    ImageControl *under1 = nullptr;
    ImageControl *under4 = nullptr;
    ImageControl *under2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    QMenu *ProjMenu = nullptr;
    QAction *Neu1 = nullptr;
    QAction *N1 = nullptr;
    QAction *oeffnen1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Speichern1 = nullptr;
    QAction *Speichernals1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Schlieen1 = nullptr;
    QAction *AllesSchlieen1 = nullptr;
    QAction *N4 = nullptr;
    QAction *Exportieren1 = nullptr;
    QAction *Drucken1 = nullptr;
    QAction *Druckereinrichten1 = nullptr;
    QAction *N5 = nullptr;
    QAction *Exit1 = nullptr;

    QMenu *VorgaMenu = nullptr;
    QMenu *v1 = nullptr;            // "Variante org. N"
    QActionGroup *v1Group = nullptr;
    QAction *v1a = nullptr;
    QAction *v1b = nullptr;
    QAction *v1c = nullptr;
    QAction *v2 = nullptr;
    QAction *MenuItem3 = nullptr;
    QAction *v3 = nullptr;

    QMenu *StatQuoMenu = nullptr;
    QAction *sq1 = nullptr;
    QAction *sq2 = nullptr;
    QAction *sq3 = nullptr;
    QAction *sq4 = nullptr;
    QAction *sq5 = nullptr;
    QAction *sq6 = nullptr;

    QMenu *ErgMenu = nullptr;
    QAction *erg1 = nullptr;
    QAction *erg2 = nullptr;
    QAction *erg3 = nullptr;
    QAction *erg4 = nullptr;
    QAction *erg5 = nullptr;
    QAction *erg7 = nullptr;

    // Where a left click pops up the menu of `area`: below its bottom-left
    // corner, in screen coordinates.
    QPoint menuPosition(const ImageControl *area) const;

public slots:
    void FormActivate();
    void FormDeactivate();

    // New and Open; false when a picture could not be loaded, which ends the
    // command there.
    bool NeubtnClick();
    void oeffBtnClick();
    void marker3Click();
    void Neu1Click();
    void oeffnen1Click();

    void ProjBtnClick();
    void StatusQuoBtnClick();
    void VorgaBtnClick();
    void AusfBtnClick();
    void ErgBtnClick();
    void beendbtnClick();
    void Exit1Click();

    void v1aClick();
    void v1bClick();
    void v1cClick();
    void v2Click();
    void v3Click();

    // The status-quo and results items; the chosen item is the sender.
    void loadsq();
    void loaderg();
    void loadsq(QAction *item);
    void loaderg(QAction *item);

private:
    TBenutzero();
    void buildMenus();
    void buildControls();
    void FormCreate();
    bool openScenario(bool open);
    template<class Dialog> bool runDialog(Dialog *&reference);
    bool loadPicture(const char *name);
    void release();
    void runCalculation();
    void openFigure(const QString &key);
    // A result map, offering the comparison with the status-quo figure `statusQuoKey`.
    void openResultFigure(const char *key, const char *statusQuoKey);
    void openTable(const QString &name);
    void openResultTable(const QString &name);
    void openTarget(const ScenarioTarget &target, bool resultTable);

    ChildActivation *m_activation = nullptr;
    // Picture files already reported as unreadable by this window.
    QSet<QString> m_reportedPictures;
};

// The program-wide reference to the workbench; there is at most one.
extern TBenutzero *Benutzero;
