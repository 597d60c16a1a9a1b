#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <array>

class LogoView;
class ChildActivation;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The book contents browser "Buchinhalt": the printed book's table of
// contents as a tree. A figure node opens the figure's map window or shows its
// information text.
class TBuchinhalt : public QWidget
{
    Q_OBJECT

public:
    explicit TBuchinhalt(QWidget *parent = nullptr);
    ~TBuchinhalt() override;

    // Creates a browser as a child window of the main window, centred on the
    // screen and shown at once.
    static TBuchinhalt *create();

    QSize sizeHint() const override;

    // Roles of the tree items: the node's picture index and state index.
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int StateIndexRole = Qt::UserRole + 2;

    QTreeWidget *TreeView1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *TextBtn = nullptr;
    QPushButton *minBtn = nullptr;
    QPushButton *stufe1Btn = nullptr;
    QPushButton *stufe2Btn = nullptr;
    QPushButton *stufe3Btn = nullptr;
    LogoView *Image1 = nullptr;
    std::array<QIcon, 3> ImageList1;

    // The tree's items in pre-order, hidden or not.
    QList<QTreeWidgetItem *> itemsInPreOrder() const;

public slots:
    void TreeView1Click();
    void TreeView1DblClick();
    void viewbtnClick();
    void textbtnClick();
    void minBtnClick();
    void stufe1BtnClick();
    void stufe2BtnClick();
    void stufe3BtnClick();
    void FormActivate();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ChildActivation *m_activation = nullptr;
    void FormCreate();
    void FormClose();
    void buildTree();
    QPushButton *glyphButton(const char *name, const QIcon &glyph, const QString &toolTip);
    void layoutControls();
};

// The program-wide reference to the contents browser; null once it is gone.
extern QPointer<TBuchinhalt> Buchinhalt;

// The state index of the node last clicked or double-clicked in a contents
// browser: a figure key or -1; 0 before the first click. It outlives the
// browser.
extern int currentFigure;
