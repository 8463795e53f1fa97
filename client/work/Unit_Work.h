#pragma once
// The work window: Cluster panels and station pictures, the station table and
// the operation log. Its parts are built by the files of this folder that own
// them (the log, the panels), each through one Create... call.
#include <QMainWindow>

class QMenu;
class QScrollArea;
class QSplitter;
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

private:
    void CreateLog();    // Unit_WorkLog.cpp
    void CreatePanels(); // Unit_WorkPanels.cpp
};

extern TForm_Work* Form_Work;
