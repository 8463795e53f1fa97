#pragma once
// The work window: Cluster panels and station pictures, the station table and
// the operation log. Its parts are built by the files of this folder that own
// them (the log, the panels), each through one Create... call.
#include <QMainWindow>

#include <functional>

constexpr int BufferCheckerIntervalMs = 1000;
constexpr int StationAnimIntervalMs = 750;
// The pause between stopping the timers and destroying the panels when the
// work with the Clusters ends.
constexpr int WorkCloseSettleMs = 500;

class QAbstractButton;
class QAction;
class QCloseEvent;
class QMenu;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TCategoryButtons;
class TImageList;
class TLogView;

class TForm_Work : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Work(QWidget* parent = nullptr);
    ~TForm_Work() override;

    // Upper part: the category buttons above the Cluster panels, which live
    // in scrlB (work mode).
    QSplitter* MainSplitter = nullptr;
    QWidget* ts_Racks = nullptr;
    QWidget* MnemoPanel = nullptr;
    TCategoryButtons* cat_Buttons = nullptr;
    QScrollArea* scrlB = nullptr;
    QWidget* RackArea = nullptr; // scrlB's contents; panels stack here
    QVBoxLayout* RackAreaLayout = nullptr;
    QMenu* PopupMenu_Station = nullptr;
    QAction* pm_StationNoSettings = nullptr; // first in PopupMenu_Station, kept hidden
    QAction* miSelected = nullptr;           // the "Станции" menu's selection item
    TImageList* il_Icons = nullptr;
    TImageList* ImageList_MnemoToolButtons = nullptr;

    // StationNumber of the station under the mouse, -1 when none.
    int HoveredStation = -1;
    // Redraws every station picture; the blink phase is kept in its "Tag".
    QTimer* Timer_StationAnim = nullptr;
    int BlinkPhase() const;
    void SetBlinkPhase(int phase);

    // Lower part: the operation log and its tool bar.
    QWidget* LogPanel = nullptr;
    TLogView* m_Msgs = nullptr;
    QToolButton* tb_MemoAutoScroll = nullptr;

    // Runs from program start, also while the window is hidden.
    QTimer* Timer_BufferChecker = nullptr;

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateLog();            // Unit_WorkLog.cpp
    void CreatePanels();         // Unit_WorkPanels.cpp
    void CreateMenus();          // Unit_WorkMenus.cpp
    void CreateCategoryButtons(); // Unit_WorkButtons.cpp
    void CreatePictures();       // Unit_WorkPictures.cpp

    std::function<void(bool)> previousAccessRights_;
};

extern TForm_Work* Form_Work;
