#pragma once

#include "FigureComparison.h"

#include <QObject>
#include <QPointer>

class ComparedLegend;
class QAction;
class QToolButton;
class TPictView;

// Wires a comparison into a figure window: the commands "Vergleichen mit...",
// "Vergleich beenden" and, on a workbench result map, "Mit Status quo
// vergleichen" (the map's context menu; the first also a button beside the
// toolbar), the compared legend on the legend tab, and the end of the
// comparison when the compared window closes. The drawing is the map
// control's; what is compared, FigureComparison.
class FigureComparer : public QObject
{
    Q_OBJECT

public:
    explicit FigureComparer(TPictView *view);
    ~FigureComparer() override;

    QAction *CompareWith = nullptr;      // "Vergleichen mit..."
    QAction *CompareEnd = nullptr;       // "Vergleich beenden"
    QAction *CompareStatusQuo = nullptr; // "Mit Status quo vergleichen", on result maps only
    QToolButton *CompareBtn = nullptr;   // beside the toolbar: "Vergleichen mit..."
    ComparedLegend *Legend = nullptr;

    const FigureComparison &comparison() const { return m_comparison; }
    TPictView *comparedWindow() const { return m_other; }

    // The other open figure windows with a figure, in the main window's order.
    QList<TPictView *> candidates() const;
    // Compares the window's figure with `other`'s; false when `other` shows
    // no figure.
    bool compareWith(TPictView *other);
    // Ends the comparison; the map shows its own figure alone again.
    void end();

    // Offers "Mit Status quo vergleichen" for the status-quo figure `key`,
    // opened (when not open already) as a window owned by `owner`.
    void offerStatusQuo(const QString &key, QObject *owner);
    QString statusQuoKey() const { return m_statusQuoKey; }

public slots:
    void CompareWithClick();
    void CompareEndClick();
    void CompareStatusQuoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FigureComparison::Figure figureOf(TPictView *view) const;
    void placeButton();
    void placeLegend();
    void update();

    TPictView *m_view;
    QObject *m_toolBar; // the window's toolbar, compared by address only
    QPointer<TPictView> m_other;
    QObject *m_otherObject = nullptr; // the same, compared by address only
    FigureComparison m_comparison;
    QString m_statusQuoKey;
    QPointer<QObject> m_statusQuoOwner;
};
