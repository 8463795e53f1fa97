// The work window's station table page and its "Выбор" criteria, placed on
// the table tab and in the "Станции" menu when the window has them, and on
// minimal ones of their own otherwise.
#include "SelectionCriteria.h"
#include "StationTableModel.h"
#include "StationTablePage.h"
#include "Unit_Work.h"

#include "Unit_Login.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

namespace {

QWidget* EnsureTablePage(TForm_Work* w)
{
    if (auto* page = w->findChild<QWidget*>(QStringLiteral("ts_Table")))
        return page;
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("pc_ShowMode"));
    w->MainSplitter->replaceWidget(0, tabs);
    tabs->addTab(w->scrlB, QStringLiteral("Контейнер"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_Table"));
    tabs->addTab(page, QStringLiteral("Таблица Станций"));
    QObject::connect(tabs, &QTabWidget::currentChanged, w, [w](int index) {
        if (index == 1 && w->StationTable &&
            w->StationTable->Proxy()->rowCount() > 0)
            w->StationTable->UpdateTableSelectionCaption();
    });
    return page;
}

QMenu* EnsureSelectMenu(TForm_Work* w)
{
    if (auto* menu = w->findChild<QMenu*>(QStringLiteral("miSelect")))
        return menu;
    QMenu* stations = w->menuBar()->addMenu(QStringLiteral("Станции"));
    if (!w->findChild<QAction*>(QStringLiteral("miSelected"))) {
        QAction* selected = stations->addAction(QStringLiteral("Выбранные"));
        selected->setObjectName(QStringLiteral("miSelected"));
        selected->setEnabled(false);
    }
    auto* menu = new QMenu(QStringLiteral("Выбор"), stations);
    menu->setObjectName(QStringLiteral("miSelect"));
    stations->addMenu(menu);
    return menu;
}

void EnsureStationSettingsItem(TForm_Work* w)
{
    if (w->findChild<QAction*>(QStringLiteral("pm_StationNoSettings")) || !w->PopupMenu_Station)
        return;
    auto* item = new QAction(w->PopupMenu_Station);
    item->setObjectName(QStringLiteral("pm_StationNoSettings"));
    item->setVisible(false);
    const QList<QAction*> items = w->PopupMenu_Station->actions();
    w->PopupMenu_Station->insertAction(items.isEmpty() ? nullptr : items.first(), item);
}

} // namespace

void TForm_Work::CreateTable()
{
    StationTable = new TStationTablePage(EnsureTablePage(this), PopupMenu_Station);
    Criteria = new TSelectionCriteria(EnsureSelectMenu(this), this);
    EnsureStationSettingsItem(this);
    // Every login puts the state filter's items back, whatever its level.
    std::function<void(bool)> before = ApplyWorkAccessRights;
    ApplyWorkAccessRights = [before](bool full) {
        if (before)
            before(full);
        if (StationTablePage())
            StationTablePage()->RestoreStateFilterItems();
    };
}
