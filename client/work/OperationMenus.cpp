// The work window's operation items: in "Выбранные" and, as twins bound to
// the same handlers, in the stations' pop-up menu.
#include "OperationChoice.h"
#include "Unit_Work.h"

#include "AppState.h"
#include "Unit_Login.h"
#include "Unit_StationData.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {

// ipTop items go straight into the menu. ipTests and ipTuning items go into submenus made at the
// first such item. One separator comes before the first ipDataPages item.
enum TItemPlace { ipTop, ipTests, ipTuning, ipDataPages };

// MainName names the action in "Выбранные" and PopupName its twin in the pop-up menu; both twins
// trigger the same Handler on the work window.
struct TOperationItem {
    const char* MainName;
    const char* PopupName;
    const char16_t* Caption;
    void (TForm_Work::*Handler)();
    TItemPlace Place;
};

// Array order is menu order, and a submenu appears where its first item falls: the tests submenu
// after the eighth item, the tuning one after calibration. The fifteen operations come first and
// the three data-page items last.
const TOperationItem OperationItems[] = {
    {"mi_RegStart", "pm_RegStart", u"Запуск регистрации", &TForm_Work::mi_RegStartClick, ipTop},
    {"mi_RegStop", "pm_RegStop", u"Остановка регистрации", &TForm_Work::mi_RegStopClick, ipTop},
    {"mi_DataTransfer", "pm_DataTransfer", u"Запуск скачивания",
     &TForm_Work::mi_DataTransferClick, ipTop},
    {"mi_StopDataTransfer", "pm_StopDataTransfer", u"Остановка скачивания",
     &TForm_Work::mi_StopDataTransferClick, ipTop},
    {"mi_StationFind", "pm_StationFind", u"Поиск в кластере", &TForm_Work::mi_StationFindClick,
     ipTop},
    {"mi_DeleteOldestFile", "pm_DeleteOldestFile", u"Стереть самый старый файл",
     &TForm_Work::mi_DeleteOldestFileClick, ipTop},
    {"mi_DeleteAllFiles", "pm_DeleteAllFiles", u"Стереть все файлы",
     &TForm_Work::mi_DeleteAllFilesClick, ipTop},
    {"mi_DeleteInclinData", "pm_DeleteInclinData", u"Стереть данные угломера",
     &TForm_Work::mi_DeleteInclinDataClick, ipTop},
    {"mi_StartTestGen", "N17", u"АЦП", &TForm_Work::mi_StartTestGenClick, ipTests},
    {"mi_StartTestGenSens", "N18", u"датчиков", &TForm_Work::mi_StartTestGenSensClick, ipTests},
    {"mi_StartTestRes", "N19", u"SNR", &TForm_Work::mi_StartTestResClick, ipTests},
    {"mi_StartInclinCalib", "N15", u"Запуск калибровки угломера",
     &TForm_Work::mi_StartInclinCalibClick, ipTop},
    {"mi_StartGenCorr", "N20", u"запустить", &TForm_Work::mi_StartGenCorrClick, ipTuning},
    {"mi_StopGenCorr", "N21", u"остановить", &TForm_Work::mi_StopGenCorrClick, ipTuning},
    {"mi_PowerOff", "pm_PowerOff", u"Выключить питание", &TForm_Work::mi_PowerOffClick, ipTop},
    {"mi_ShowReggedData", "pm_ShowReggedData", u"Просмотр информации",
     &TForm_Work::mi_ShowReggedDataClick, ipDataPages},
    {"mi_ShowChargeCurves", "pm_ShowChargeCurves", u"Просмотр кривых заряда",
     &TForm_Work::mi_ShowChargeCurvesClick, ipDataPages},
    {"mi_Subsystem", "pm_Subsystem", u"Настройка подсистем", &TForm_Work::mi_SubsystemClick,
     ipDataPages},
};

const QString TestsCaption = QStringLiteral("Запуск теста...");
const QString TuningCaption = QStringLiteral("Настройка генератора");

// Items that exist for the operator with the full right only.
const char* const FullRightItems[] = {"mi_ShowChargeCurves", "pm_ShowChargeCurves",
                                      "mi_Subsystem", "pm_Subsystem"};

// prefix names the submenus, as in mi_Tests or pm_GenCorr, and main picks which of the two names
// each action gets. With work as the receiver, each connection ends when the work window is
// destroyed.
void FillMenu(TForm_Work* work, QMenu* menu, const char* prefix, bool main)
{
    QMenu* tests = nullptr;
    QMenu* tuning = nullptr;
    bool dataPages = false;
    for (const TOperationItem& item : OperationItems) {
        QMenu* into = menu;
        if (item.Place == ipTests) {
            if (!tests) {
                tests = menu->addMenu(TestsCaption);
                tests->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("_Tests"));
            }
            into = tests;
        } else if (item.Place == ipTuning) {
            if (!tuning) {
                tuning = menu->addMenu(TuningCaption);
                tuning->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("_GenCorr"));
            }
            into = tuning;
        } else if (item.Place == ipDataPages && !dataPages) {
            dataPages = true;
            menu->addSeparator();
        }
        // Captions are UTF-16 literals and object names Latin-1, hence the two conversions.
        QAction* action = into->addAction(QString::fromUtf16(item.Caption));
        action->setObjectName(QString::fromLatin1(main ? item.MainName : item.PopupName));
        QObject::connect(action, &QAction::triggered, work, item.Handler);
    }
}

} // namespace

// A null menu is left alone. Rights are applied last, so the full-right actions just made are
// hidden at once for an operator below developer level.
void BuildOperationMenus(TForm_Work* work, QMenu* miSelected, QMenu* popup)
{
    if (!work)
        return;
    if (miSelected)
        FillMenu(work, miSelected, "mi", true);
    if (popup)
        FillMenu(work, popup, "pm", false);
    ApplyOperationAccessRights(CurrentAccessLevel >= lvlDeveloper);
}

// Actions are found by object name in a recursive search of Form_Work's children, so an action is
// reached only if its menu descends from Form_Work. Both twins of a name change together, and the
// station-data window's charge-data and station-parameter tabs follow the same right.
void ApplyOperationAccessRights(bool full)
{
    if (Form_Work)
        for (const char* name : FullRightItems)
            for (QAction* action : Form_Work->findChildren<QAction*>(QString::fromLatin1(name)))
                action->setVisible(full);
    if (Form_StationData) {
        Form_StationData->pc_ControlMode->setTabVisible(sdpChargeData, full);
        Form_StationData->pc_ControlMode->setTabVisible(sdpStationParam, full);
    }
}

// Each operation item opens the start/stop page with its own operation.
void TForm_Work::mi_RegStartClick() { OpenStationData(sdpStartStop, opStartRecording); }
void TForm_Work::mi_RegStopClick() { OpenStationData(sdpStartStop, opStopRecording); }
void TForm_Work::mi_DataTransferClick() { OpenStationData(sdpStartStop, opStartDownload); }
void TForm_Work::mi_StopDataTransferClick() { OpenStationData(sdpStartStop, opStopDownload); }
// On the start/stop page opSearchStations puts no condition on the stations, so every selected one
// is taken.
void TForm_Work::mi_StationFindClick() { OpenStationData(sdpStartStop, opSearchStations); }
void TForm_Work::mi_DeleteOldestFileClick() { OpenStationData(sdpStartStop, opEraseOldestFile); }
void TForm_Work::mi_DeleteAllFilesClick() { OpenStationData(sdpStartStop, opEraseAllFiles); }
void TForm_Work::mi_DeleteInclinDataClick()
{
    OpenStationData(sdpStartStop, opEraseInclinometerData);
}
void TForm_Work::mi_StartTestGenClick() { OpenStationData(sdpStartStop, opStartAdcTest); }
void TForm_Work::mi_StartTestGenSensClick() { OpenStationData(sdpStartStop, opStartSensorTest); }
void TForm_Work::mi_StartTestResClick() { OpenStationData(sdpStartStop, opStartSnrTest); }
void TForm_Work::mi_StartInclinCalibClick()
{
    OpenStationData(sdpStartStop, opStartInclinometerCalibration);
}
void TForm_Work::mi_StartGenCorrClick() { OpenStationData(sdpStartStop, opStartGeneratorTuning); }
void TForm_Work::mi_StopGenCorrClick() { OpenStationData(sdpStartStop, opStopGeneratorTuning); }
void TForm_Work::mi_PowerOffClick() { OpenStationData(sdpStartStop, opPowerOff); }
// The data-page items pass opSearchStations, which OpenStationData uses for every page but
// start/stop anyway.
void TForm_Work::mi_ShowReggedDataClick() { OpenStationData(sdpRegData, opSearchStations); }
void TForm_Work::mi_ShowChargeCurvesClick() { OpenStationData(sdpChargeData, opSearchStations); }
void TForm_Work::mi_SubsystemClick() { OpenStationData(sdpStationParam, opSearchStations); }
