/*
 * Shows the book's contents as a tree and opens the picture or the text of the figure chosen in
 * it. The constructor builds the tree from BookContents and stores a state index in each item. A
 * click copies that index into the global currentFigure, and the view and text buttons work from
 * this number alone, not from the tree's selection. Both check it with BookContents::isFigure()
 * first, since a click on a heading stores its index too. The remaining buttons just fold and
 * unfold the tree.
 */
#include "TBuchinhalt.h"

#include "BookContents.h"
#include "ChildActivation.h"
#include "Cp1252.h"
#include "DataPaths.h"
#include "Emblem.h"
#include "Fonts.h"
#include "Messages.h"
#include "NavigationArt.h"
#include "SingleWindow.h"
#include "Workspace.h"
#include "TPictView.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

// A QPointer turns null by itself when the form it points to is deleted.
QPointer<TBuchinhalt> Buchinhalt;
// Written by the tree's click handlers and read by the view and text buttons. Being global, it
// keeps its value when a form is destroyed.
int currentFigure = 0;

namespace {

// Lines of the information text that the text command skips before the text
// it shows.
constexpr int kSkippedTextLines = 17;

// The design's client size and the space right of the tree.
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 453;

// Splits a Windows text file into lines; a carriage return, a line feed or
// both end a line, and a last line without an ending still counts.
QStringList textLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            // Skips the second half of a CR LF pair, so the pair ends one line and not two.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line.append(c);
        }
    }
    // A text that ends with a line break gets no extra empty line: "a" plus a break gives one
    // line.
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace

TBuchinhalt::TBuchinhalt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Buchinhalt"));
    setWindowTitle(QStringLiteral("Buchinhalt"));
    setFont(Fonts::design(QStringLiteral("MS Sans Serif"), 11));
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::WindowText, QColor(128, 0, 0)); // maroon
    setPalette(formPalette);
    // The form is still hidden, so Qt holds the resize event back until it is shown. That matters
    // because resizeEvent() lays out controls that do not exist yet.
    resize(kClientWidth, kClientHeight);

    // buildTree() uses a node's image number as an index into this list, so the list has to be
    // filled first and keep the order of NodePicture.
    ImageList1 = {NavigationArt::nodeIcon(NavigationArt::NodePicture::ClosedBook),
                  NavigationArt::nodeIcon(NavigationArt::NodePicture::OpenBook),
                  NavigationArt::nodeIcon(NavigationArt::NodePicture::FigureMap)};

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(19);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column grows with its widest visible caption, so a long one is reached by scrolling
    // sideways instead of being cut off.
    TreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->setAccessibleName(QStringLiteral("Inhaltsverzeichnis"));
    TreeView1->setFont(Fonts::design(QStringLiteral("Arial"), 13));
    QPalette treePalette = TreeView1->palette();
    // Sets the colours explicitly because the tree would otherwise take over the form's maroon
    // text colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        treePalette.setColor(group, QPalette::Base, Qt::white);
        treePalette.setColor(group, QPalette::Text, Qt::black);
        treePalette.setColor(group, QPalette::WindowText, Qt::black);
    }
    // The selection stays visible when the tree loses the focus.
    treePalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         treePalette.color(QPalette::Active, QPalette::Highlight));
    treePalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         treePalette.color(QPalette::Active, QPalette::HighlightedText));
    TreeView1->setPalette(treePalette);
    buildTree();

    // The view button shows the program's emblem, as the about box does.
    BitBtn1 = glyphButton("BitBtn1", QIcon(Emblem::pixmap()), QStringLiteral("Abbildung anzeigen"));
    TextBtn = glyphButton("TextBtn", NavigationArt::buttonIcon(NavigationArt::ButtonGlyph::FigureText),
                          QStringLiteral("Textinformation zur Abbildung"));
    minBtn = glyphButton("minBtn", NavigationArt::buttonIcon(NavigationArt::ButtonGlyph::Collapse),
                         QStringLiteral("Alles zuklappen"));
    stufe1Btn = glyphButton("stufe1Btn", NavigationArt::buttonIcon(NavigationArt::ButtonGlyph::Level1),
                            QStringLiteral("Gliederung bis Stufe 1: Kapitel"));
    stufe2Btn = glyphButton("stufe2Btn", NavigationArt::buttonIcon(NavigationArt::ButtonGlyph::Level2),
                            QStringLiteral("Gliederung bis Stufe 2: Abschnitte"));
    stufe3Btn = glyphButton("stufe3Btn", NavigationArt::buttonIcon(NavigationArt::ButtonGlyph::Level3),
                            QStringLiteral("Gliederung vollständig: alle Abbildungen"));

    Image1 = new LogoView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Puts the logo beneath its siblings. It keeps its distance from the lower edge, so in a
    // window less than 323 high it slides under the buttons.
    Image1->lower();

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TBuchinhalt::TreeView1Click);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TBuchinhalt::TreeView1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TBuchinhalt::viewbtnClick);
    connect(TextBtn, &QPushButton::clicked, this, &TBuchinhalt::textbtnClick);
    connect(minBtn, &QPushButton::clicked, this, &TBuchinhalt::minBtnClick);
    connect(stufe1Btn, &QPushButton::clicked, this, &TBuchinhalt::stufe1BtnClick);
    connect(stufe2Btn, &QPushButton::clicked, this, &TBuchinhalt::stufe2BtnClick);
    connect(stufe3Btn, &QPushButton::clicked, this, &TBuchinhalt::stufe3BtnClick);

    // Each call continues the chain from the button the previous one ended with, so the order of
    // the calls matters.
    setTabOrder(BitBtn1, TextBtn);
    setTabOrder(TextBtn, stufe2Btn);
    setTabOrder(stufe2Btn, minBtn);
    setTabOrder(minBtn, stufe1Btn);
    setTabOrder(stufe1Btn, stufe3Btn);

    // Needs all the controls, so it comes after the last one is created.
    layoutControls();
    m_activation = new ChildActivation(this, [this]() { FormActivate(); }, {});
    FormCreate();
}

TBuchinhalt::~TBuchinhalt() = default;

TBuchinhalt *TBuchinhalt::create()
{
    auto *form = new TBuchinhalt;
    // The form is shown before its activation is synchronised. The global Buchinhalt is not set
    // here; the caller receives the pointer.
    SingleWindow::showCentred(form, true);
    form->m_activation->sync();
    return form;
}

QSize TBuchinhalt::sizeHint() const
{
    return QSize(kClientWidth, kClientHeight);
}

QPushButton *TBuchinhalt::glyphButton(const char *name, const QIcon &glyph, const QString &toolTip)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(glyph);
    button->setIconSize(QSize(32, 32));
    button->setToolTip(toolTip);
    // The button has no text, so the tool tip also serves as its name for screen readers.
    button->setAccessibleName(toolTip);
    button->setAutoDefault(true); // Enter presses the focused button, as the space bar does
    return button;
}

void TBuchinhalt::buildTree()
{
    // Parents by level while walking the pre-order list.
    QList<QTreeWidgetItem *> parents;
    for (const BookContents::Node &node : BookContents::nodes()) {
        QTreeWidgetItem *item = nullptr;
        // parents holds the path to the last item. For levels 0, 1, 2, 1 the fourth node finds
        // three entries, takes entry 0 as its parent, and the path is then cut to one entry before
        // the node is added. A node whose level skips one has no parent in the path and becomes a
        // top-level item.
        if (node.level == 0 || parents.size() < node.level) {
            item = new QTreeWidgetItem(TreeView1);
        } else {
            item = new QTreeWidgetItem(parents.at(node.level - 1));
        }
        item->setText(0, node.caption);
        item->setIcon(0, ImageList1.at(node.image));
        item->setData(0, ImageRole, node.image);
        // This is the number the click handlers later copy into currentFigure.
        item->setData(0, StateIndexRole, node.stateIndex);
        parents = parents.mid(0, node.level);
        parents.append(item);
    }
}

QList<QTreeWidgetItem *> TBuchinhalt::itemsInPreOrder() const
{
    QList<QTreeWidgetItem *> items;
    // A std::function, because the lambda has to call itself by name. If no level is skipped, the
    // result has the order of BookContents::nodes(), so positions in that list also work here.
    std::function<void(QTreeWidgetItem *)> visit = [&](QTreeWidgetItem *item) {
        items.append(item);
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i));
    };
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        visit(TreeView1->topLevelItem(i));
    return items;
}

void TBuchinhalt::layoutControls()
{
    const int w = width();
    const int h = height();
    // Subtracting from the design width keeps distances to the right edge constant: the tree ends
    // 95 before it, so it is 537 wide at 632 and 705 at 800. qMax() prevents a negative size in a
    // tiny window.
    TreeView1->setGeometry(0, 3, qMax(0, w - (kClientWidth - 537)), qMax(0, h - 3));
    const int left = w - (kClientWidth - 539);
    const int right = w - (kClientWidth - 585);
    BitBtn1->setGeometry(left, 3, 47, 52);
    TextBtn->setGeometry(right, 3, 46, 52);
    minBtn->setGeometry(left, 54, 47, 52);
    stufe1Btn->setGeometry(right, 54, 46, 52);
    stufe2Btn->setGeometry(left, 105, 47, 52);
    stufe3Btn->setGeometry(right, 105, 46, 52);
    // The logo reaches past the right edge, as designed.
    Image1->setGeometry(w - (kClientWidth - 544), h - (kClientHeight - 287), 285, 162);
}

void TBuchinhalt::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void TBuchinhalt::FormCreate()
{
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0))
        root->setExpanded(true);
}

void TBuchinhalt::FormActivate()
{
    // Does nothing while the form has no MDI window around it.
    if (QMdiSubWindow *window = Workspace::subWindowOf(this))
        window->raise();
}

void TBuchinhalt::FormClose()
{
    // The window frees itself; the figure windows it opened go with it.
}

void TBuchinhalt::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TBuchinhalt::TreeView1Click()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    // With the focus on the view button, Enter opens the figure just clicked.
    BitBtn1->setFocus();
    if (node)
        currentFigure = node->data(0, StateIndexRole).toInt();
}

void TBuchinhalt::TreeView1DblClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    currentFigure = node->data(0, StateIndexRole).toInt();
    // A double click on an item with children folds or unfolds it, which is the tree's own
    // behaviour, so only leaves open a picture.
    if (BookContents::isFigure(currentFigure) && node->childCount() == 0)
        viewbtnClick();
}

void TBuchinhalt::viewbtnClick()
{
    if (!BookContents::isFigure(currentFigure))
        return;
    TPictView::open(this, QString::number(currentFigure));
}

void TBuchinhalt::textbtnClick()
{
    if (!BookContents::isFigure(currentFigure))
        return;
    const QString path = DataPaths::dataPath(QStringLiteral("data/tifs/abb")
                                             + QString::number(currentFigure) + QStringLiteral(".txt"));
    // A missing text is an expected case and gets a plain notice; the failures below are reported
    // as errors.
    if (!QFileInfo::exists(path)) {
        Messages::information(QStringLiteral("Textinformation noch nicht erstellt!"));
        return;
    }
    QFile file(path);
    // exists() is also true for a directory, hence the additional isFile().
    if (!file.open(QIODevice::ReadOnly) || !QFileInfo(path).isFile()) {
        Messages::error(QStringLiteral("Die Textinformation „%1“ kann nicht gelesen werden.")
                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it could read even after a failure, so only the file's error state
    // reveals an incomplete text.
    if (file.error() != QFileDevice::NoError) {
        Messages::error(QStringLiteral("Beim Lesen der Textinformation „%1“ ist ein Fehler aufgetreten.")
                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QStringList lines = textLines(Cp1252::decode(bytes));
    // From 20 lines the last three are shown; with 17 or fewer, mid() returns an empty list and
    // the message has no text.
    Messages::information(lines.mid(kSkippedTextLines).join(QString()));
}

void TBuchinhalt::minBtnClick()
{
    TreeView1->collapseAll();
}

void TBuchinhalt::stufe1BtnClick()
{
    // Collapses everything first, because deeper branches opened earlier would otherwise stay
    // open.
    minBtnClick();
    if (QTreeWidgetItem *root = TreeView1->topLevelItem(0))
        root->setExpanded(true);
}

void TBuchinhalt::stufe2BtnClick()
{
    minBtnClick();
    const QList<QTreeWidgetItem *> items = itemsInPreOrder();
    for (const int position : BookContents::levelTwoPositions()) {
        // Positions outside the tree are ignored. After the collapse an item is only seen if its
        // ancestors are expanded too, so the list has to name those as well.
        if (position >= 0 && position < items.size())
            items.at(position)->setExpanded(true);
    }
}

void TBuchinhalt::stufe3BtnClick()
{
    TreeView1->expandAll();
}
