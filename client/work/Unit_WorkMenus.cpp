// The work window's menu items that the Cluster panels and the category buttons
// reach: the selection item of "Станции", the station pop-up's first item, the
// commands and the selection criteria. Their actions are connected by the
// windows that carry them out; here they exist so that captions, images and
// the buttons' dispatch have their items.
#include "Unit_Work.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

struct TItem {
    const char* name;
    const char* caption;
};

// In the order of the command buttons 1 to 17.
const TItem CommandItems[] = {
    {"mi_RegStart", "Запуск регистрации"},
    {"mi_DataTransfer", "Запуск скачивания"},
    {"mi_StartTestGen", "Запуск теста АЦП"},
    {"mi_StartTestGenSens", "Запуск теста датчиков"},
    {"mi_StartGenCorr", "Запуск настройки генератора"},
    {"mi_ShowReggedData", "Просмотр информации"},
    {"mi_DeleteOldestFile", "Стереть самый старый файл"},
    {"mi_DeleteInclinData", "Стереть данные угломера"},
    {"mi_StationFind", "Поиск в кластере"},
    {"mi_RegStop", "Остановка регистрации"},
    {"mi_StopDataTransfer", "Остановка скачивания"},
    {"mi_StartTestRes", "Запуск теста SNR"},
    {"mi_StartInclinCalib", "Запуск калибровки угломера"},
    {"mi_StopGenCorr", "Остановка настройки генератора"},
    {"mi_ShowChargeCurves", "Просмотр кривых заряда"},
    {"mi_DeleteAllFiles", "Стереть все файлы"},
    {"mi_PowerOff", "Выключить питание"},
};

void AddItems(QMenu* menu, const TItem* items, size_t count)
{
    for (size_t k = 0; k < count; ++k) {
        QAction* item = menu->addAction(QString::fromUtf8(items[k].caption));
        item->setObjectName(QString::fromLatin1(items[k].name));
    }
}

} // namespace

void TForm_Work::CreateStationMenus()
{
    QMenu* stations = MainMenu_Work->addMenu(QStringLiteral("Станции"));
    stations->setObjectName(QStringLiteral("miStations"));
    miStations = stations;

    QMenu* selected = stations->addMenu(QStringLiteral("Выбранные"));
    selected->setObjectName(QStringLiteral("miSelectedMenu"));
    miSelected = selected->menuAction();
    miSelected->setObjectName(QStringLiteral("miSelected"));
    miSelected->setEnabled(false);
    AddItems(selected, CommandItems, std::size(CommandItems));

    QMenu* select = stations->addMenu(QStringLiteral("Выбор"));
    select->setObjectName(QStringLiteral("miSelect"));
    select->menuAction()->setObjectName(QStringLiteral("miSelect"));
    miSelect = select;

    pm_StationNoSettings = new QAction(PopupMenu_Station);
    pm_StationNoSettings->setObjectName(QStringLiteral("pm_StationNoSettings"));
    pm_StationNoSettings->setVisible(false);
    PopupMenu_Station->insertAction(nullptr, pm_StationNoSettings);
}

QAction* TForm_Work::MenuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}
