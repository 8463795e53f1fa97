#pragma once
// The work window: Cluster panels and station pictures, the station table and
// the operation log. Its parts are built by the files of this folder that own
// them (the log, the panels), each through one Create... call.
#include <QMainWindow>

constexpr int BufferCheckerIntervalMs = 1000;
// The pause between stopping the timers and destroying the panels when the
// work with the Clusters ends.
constexpr int WorkCloseSettleMs = 500;

class QCloseEvent;
class QMenu;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TLogView;

class TForm_Work : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Work(QWidget* parent = nullptr);
    ~TForm_Work() override;

    // Upper part: the Cluster panels live in scrlB (work mode).
    QSplitter* MainSplitter = nullptr;
    QScrollArea* scrlB = nullptr;
    QWidget* RackArea = nullptr; // scrlB's contents; panels stack here
    QVBoxLayout* RackAreaLayout = nullptr;
    QMenu* PopupMenu_Station = nullptr;

    // Lower part: the operation log and its tool bar.
    QWidget* LogPanel = nullptr;
    TLogView* m_Msgs = nullptr;
    QToolButton* tb_MemoAutoScroll = nullptr;

    // Runs from program start, also while the window is hidden.
    QTimer* Timer_BufferChecker = nullptr;

    // Reads what waits on every permitted Cluster's control connection.
    void Timer_BufferCheckerTimer();
    // The end of the work with the Clusters, from this window or the
    // mnemonic one: timers off, panels destroyed, the start window shown and
    // the connection window closed. Clusters and sockets stay.
    void FormClose();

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

private:
    void CreateLog();    // Unit_WorkLog.cpp
    void CreatePanels(); // Unit_WorkPanels.cpp
    void CreateOperationMenus(); // OperationMenus.cpp
};

extern TForm_Work* Form_Work;
