#pragma once
// The work window: the "Контейнер" tab with the details panel and the Cluster
// panels, the "Таблица Станций" tab, the operation log and the menus. The log
// and the panels are built by the files of this folder that own them, each
// through one Create... call; the details panel is a widget of its own.
#include "SelectionCriteria.h"

#include <QMainWindow>

#include <functional>

constexpr int BufferCheckerIntervalMs = 1000;
constexpr int StationAnimIntervalMs = 750;
// The pause between stopping the timers and destroying the panels when the
// work with the Clusters ends.
constexpr int WorkCloseSettleMs = 500;
constexpr int MnemoPanelHeightPx = 150;

class QAbstractButton;
// Tabs of pc_ShowMode.
constexpr int RacksTabIndex = 0;
constexpr int TableTabIndex = 1;

class QAction;
class QCloseEvent;
class QHBoxLayout;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TCategoryButtons;
class TImageList;
class TLogView;
class TStationDetails;
class TSelectionCriteria;
class TStationTablePage;

class TForm_Work : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Work(QWidget* parent = nullptr);
    ~TForm_Work() override;

    QMenuBar* MainMenu_Work = nullptr;
    QMenu* miWork = nullptr; // "Работа"
    QAction* miSettings = nullptr;
    QAction* miExit = nullptr;
    QMenu* miStations = nullptr; // "Станции": miSelected with the operations, then miSelect
    QMenu* miSelect = nullptr;
    QAction* miSelected = nullptr;           // the "Станции" menu's selection item
    QMenu* PopupMenu_Station = nullptr;
    QAction* pm_StationNoSettings = nullptr; // first in PopupMenu_Station, kept hidden

    // Upper part: the two tabs; lower part: the log.
    QSplitter* MainSplitter = nullptr;
    QTabWidget* pc_ShowMode = nullptr;
    QWidget* ts_Racks = nullptr;
    QWidget* ts_Table = nullptr;
    // The strip above the Cluster panels: the category buttons, then the
    // details panel at its right.
    QWidget* MnemoPanel = nullptr;
    QHBoxLayout* MnemoPanelLayout = nullptr;
    TCategoryButtons* cat_Buttons = nullptr;
    TStationDetails* GridPanel1 = nullptr;
    // The Cluster panels live in scrlB (work mode).
    QScrollArea* scrlB = nullptr;
    QWidget* RackArea = nullptr; // scrlB's contents; panels stand side by side here
    QHBoxLayout* RackAreaLayout = nullptr;
    TImageList* il_Icons = nullptr;
    TImageList* ImageList_MnemoToolButtons = nullptr;

    // Redraws every station picture; the blink phase is kept in its "Tag".
    QTimer* Timer_StationAnim = nullptr;
    int BlinkPhase() const;
    void SetBlinkPhase(int phase);

    // The station table page and the selection criteria of the "Выбор" menu.
    TStationTablePage* StationTable = nullptr;
    TSelectionCriteria* Criteria = nullptr;

    QWidget* LogPanel = nullptr;
    TLogView* m_Msgs = nullptr;
    QToolButton* tb_MemoAutoScroll = nullptr;

    // Runs from program start, also while the window is hidden.
    QTimer* Timer_BufferChecker = nullptr;

    // StationNumber of the station under the mouse, -1 when none.
    int HoveredStation = -1;

    // The station table's share of a switch to its tab while it has rows:
    // the selection captions follow the table's selection.
    std::function<void()> TableTabSelectionCaptions;

    // Reads what waits on every permitted Cluster's control connection.
    void Timer_BufferCheckerTimer();
    void Timer_StationAnimTimer();
    void cat_ButtonsMouseEnter();
    void cat_ButtonsMouseLeave();
    // A completed left click on one of cat_Buttons' buttons.
    void cat_ButtonsClick(QAbstractButton* button);
    // The menu item of this name, wherever the menus put it; nullptr if none.
    QAction* MenuItem(const QString& name) const;
    // The station table is the page in view: the selection items then follow
    // the table's selection.
    bool TableTabCurrent() const;
    // The end of the work with the Clusters, from this window or the
    // mnemonic one: timers off, panels destroyed, the start window shown and
    // the connection window closed. Clusters and sockets stay.
    void FormClose();
    void miExitClick();
    void miSettingsClick();
    void pc_ShowModeChange(int index);
    // The full right's share of this window.
    void ApplyAccessRights(bool full);
    // Items 9 and 15 of the commands follow the full right.
    void ApplyCommandButtonRights(bool full);
    // The first tab, as code sets it: no tab-change handling runs, so it
    // enables "Выбор" itself.
    void ShowFirstTab();

    // The operation items of "Выбранные" and of the stations' pop-up menu, each
    // pair bound to one handler (OperationMenus.cpp).
    void mi_RegStartClick();
    void mi_RegStopClick();
    void mi_DataTransferClick();
    void mi_StopDataTransferClick();
    void mi_StationFindClick();
    void mi_DeleteOldestFileClick();
    void mi_DeleteAllFilesClick();
    void mi_DeleteInclinDataClick();
    void mi_StartTestGenClick();
    void mi_StartTestGenSensClick();
    void mi_StartTestResClick();
    void mi_StartInclinCalibClick();
    void mi_StartGenCorrClick();
    void mi_StopGenCorrClick();
    void mi_PowerOffClick();
    void mi_ShowReggedDataClick();
    void mi_ShowChargeCurvesClick();
    void mi_SubsystemClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateMenus();
    void CreateTabs();
    void CreateLog();             // Unit_WorkLog.cpp
    void CreatePanels();          // Unit_WorkPanels.cpp
    void CreateStationMenus();    // Unit_WorkMenus.cpp
    void CreateCategoryButtons(); // Unit_WorkButtons.cpp
    void CreatePictures();        // Unit_WorkPictures.cpp
    void MinimizeApplication();
    bool minimizing_ = false;

    std::function<void(bool)> previousAccessRights_;
    TSelectionButtonImages previousSelectionImages_;
    void CreateTable();           // Unit_WorkTable.cpp
};

extern TForm_Work* Form_Work;

// The station pictures' timer on or off (a no-op while no such timer exists).
void SetStationAnimation(bool on);
