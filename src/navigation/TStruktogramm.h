#pragma once

#include <QPointer>
#include <QWidget>

class ChildActivation;
class ClickArea;
class DiagramPicture;

// The model structure diagram "Struktogramm": the model's main cause-and-
// effect relations as a picture. A click on a quantity opens the figure map
// windows that show it.
class TStruktogramm : public QWidget
{
    Q_OBJECT

public:
    explicit TStruktogramm(QWidget *parent = nullptr);
    ~TStruktogramm() override;

    // Creates a diagram as a child window of the main window, centred on the
    // screen and shown at once, and re-centres the figure windows' cascade.
    static TStruktogramm *create();

    QSize sizeHint() const override;

    DiagramPicture *backimage = nullptr;
    ClickArea *lw1 = nullptr;
    ClickArea *lw2 = nullptr;
    ClickArea *lw3 = nullptr;
    ClickArea *lw4 = nullptr;
    ClickArea *ln1 = nullptr;
    ClickArea *ln2 = nullptr;
    ClickArea *ln3 = nullptr;
    ClickArea *re2 = nullptr;
    ClickArea *re3 = nullptr;
    ClickArea *re4 = nullptr;
    ClickArea *bo1 = nullptr;
    ClickArea *bo2 = nullptr;
    ClickArea *bo3 = nullptr;
    ClickArea *bo4 = nullptr;
    ClickArea *bo5 = nullptr;
    ClickArea *bo6 = nullptr;
    ClickArea *bi1 = nullptr;
    ClickArea *bi2 = nullptr;
    ClickArea *bi4 = nullptr;
    ClickArea *kl1 = nullptr;
    ClickArea *kl2 = nullptr;
    ClickArea *gw1 = nullptr;

public slots:
    void ItemClick(QObject *Sender);
    void FormActivate();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ChildActivation *m_activation = nullptr;
    void FormCreate();
    void FormClose();
};

// The program-wide reference to the structure diagram; null once it is gone.
extern QPointer<TStruktogramm> Struktogramm;
