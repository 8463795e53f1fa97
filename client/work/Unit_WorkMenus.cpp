// The work window's menu items that the Cluster panels and the category buttons
// reach: the selection item of "Станции", the station pop-up's first item, the
// commands and the selection criteria. Their actions are connected by the
// windows that carry them out; here they exist so that captions, images and
// the buttons' dispatch have their items.
#include "OperationChoice.h"
#include "Unit_Work.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

void TForm_Work::CreateStationMenus()
{
    QMenu* stations = MainMenu_Work->addMenu(QStringLiteral("Станции"));
    stations->setObjectName(QStringLiteral("miStations"));
    miStations = stations;

    QMenu* selected = stations->addMenu(QStringLiteral("Выбранные"));
    selected->setObjectName(QStringLiteral("miSelected"));
    miSelected = selected->menuAction();
    miSelected->setObjectName(QStringLiteral("miSelected"));
    miSelected->setEnabled(false);

    QMenu* select = stations->addMenu(QStringLiteral("Выбор"));
    select->setObjectName(QStringLiteral("miSelect"));
    select->menuAction()->setObjectName(QStringLiteral("miSelect"));
    miSelect = select;

    pm_StationNoSettings = new QAction(PopupMenu_Station);
    pm_StationNoSettings->setObjectName(QStringLiteral("pm_StationNoSettings"));
    pm_StationNoSettings->setVisible(false);
    PopupMenu_Station->insertAction(nullptr, pm_StationNoSettings);

    BuildOperationMenus(this, selected, PopupMenu_Station);
}

QAction* TForm_Work::MenuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}
