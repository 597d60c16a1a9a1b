#include "TPictView.h"

#include "DataPaths.h"
#include "Messages.h"
#include "TMorvenland.h"

#include <QFileInfo>
#include <QMdiSubWindow>

TPictView::TPictView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PictView"));
    setWindowTitle(QStringLiteral("Morvenland-Karte"));
    resize(633, 452);
}

TPictView::~TPictView() = default;

TPictView *TPictView::open(QObject *owner, const QString &key)
{
    auto *view = new TPictView;
    if (Morvenland) {
        QMdiSubWindow *window = Morvenland->addChild(view, owner);
        window->show();
    } else {
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->show();
    }
    view->LoadFigure(key);
    return view;
}

void TPictView::LoadFigure(const QString &key)
{
    const QString image = DataPaths::dataPath(QStringLiteral("data/tifs/abb") + key + QStringLiteral(".tif"));
    if (!QFileInfo::exists(image)) {
        Messages::information(QStringLiteral("Abbildung noch nicht eingefügt!"));
        return;
    }
}
