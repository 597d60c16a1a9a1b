#pragma once

#include "MapRectangle.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class TMap;
class TPictView;

// The overview window "Übersicht": a small map of the whole region on which
// a red rectangle marks the extent last reported to the main window, with its
// width in kilometres beneath. The rectangle is a layer of its own, read from
// the extent file that every paint writes anew into the working directory.
class Tx_View : public QWidget
{
    Q_OBJECT

public:
    // Creates the window as a child of the main window at the top left of
    // its client area and shows it.
    Tx_View();
    ~Tx_View() override;

    // Draws the extent rectangle and its text from the main window's shared
    // extent: rewrites the extent file and replaces the extent layer.
    void xDraw();

    QMdiSubWindow *subWindow() const { return m_subWindow; }
    // The designed client area, 280 by 301 pixels.
    QSize sizeHint() const override;

    TMap *Map1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLineEdit *MaskEdit1 = nullptr;

public slots:
    void FormActivate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormPaint();
    void FormClose();
    bool writeExtentFile(const MapRectangle &extent, QString *error) const;
    // Steering: the active figure window's section follows the mouse.
    void steer(const QPointF &pixel);
    void endSteering();
    void reportFailure(const QString &error);

    QPointer<QMdiSubWindow> m_subWindow;
    bool m_closed = false;
    bool m_failing = false; // the last paint could not write the extent file
    bool m_steering = false;           // the left button went down on the map
    bool m_clickOnRectangle = false;   // ... on the rectangle, and has not moved since
    double m_grabX = 0.0, m_grabY = 0.0; // from the pointer to the section's centre
    QPointer<TPictView> m_steered;     // the figure window the drag moves
};

// The program-wide reference to the overview window; null while it is closed.
extern QPointer<Tx_View> x_View;
