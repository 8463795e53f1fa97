#include "Unit_Work.h"

#include "ClusterSocket.h"
#include "Unit_Connection.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

TForm_Work* Form_Work = nullptr;

namespace {
constexpr int WorkClientWidth = 1284;
constexpr int WorkClientHeight = 671;
constexpr int WorkMinimumWidth = 1284;
constexpr int WorkMinimumHeight = 420;
constexpr int LogInitialHeight = 160;
} // namespace

TForm_Work::TForm_Work(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Work"));
    setWindowTitle(QApplication::applicationName());
    resize(WorkClientWidth, WorkClientHeight);
    setMinimumSize(WorkMinimumWidth, WorkMinimumHeight);
    MainSplitter = new QSplitter(Qt::Vertical, this);
    MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    setCentralWidget(MainSplitter);

    scrlB = new QScrollArea(MainSplitter);
    scrlB->setObjectName(QStringLiteral("scrlB"));
    scrlB->setWidgetResizable(true);
    RackArea = new QWidget;
    RackArea->setObjectName(QStringLiteral("RackArea"));
    RackAreaLayout = new QVBoxLayout(RackArea);
    RackAreaLayout->setContentsMargins(0, 0, 0, 0);
    RackAreaLayout->addStretch(1);
    scrlB->setWidget(RackArea);
    PopupMenu_Station = new QMenu(this);
    PopupMenu_Station->setObjectName(QStringLiteral("PopupMenu_Station"));
    CreateOperationMenus();

    LogPanel = new QWidget(MainSplitter);
    LogPanel->setObjectName(QStringLiteral("LogPanel"));
    MainSplitter->addWidget(scrlB);
    MainSplitter->addWidget(LogPanel);
    // The Cluster panels take the room; the log keeps a strip at the bottom.
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    MainSplitter->setSizes({WorkClientHeight - LogInitialHeight, LogInitialHeight});

    CreatePanels();
    CreateLog();

    Timer_BufferChecker = new QTimer(this);
    Timer_BufferChecker->setObjectName(QStringLiteral("Timer_BufferChecker"));
    Timer_BufferChecker->setInterval(BufferCheckerIntervalMs);
    connect(Timer_BufferChecker, &QTimer::timeout, this, &TForm_Work::Timer_BufferCheckerTimer);
    Timer_BufferChecker->start();
}

TForm_Work::~TForm_Work()
{
    if (Form_Work == this)
        Form_Work = nullptr;
}

void TForm_Work::Timer_BufferCheckerTimer()
{
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r || !r->ConnectBox || !r->ConnectBox->isChecked() || !r->ControlSocket ||
            r->ControlSocket->ReceiveLength() <= 0)
            continue;
        ReadClusterFrames(r->ControlSocket.data());
    }
}

void TForm_Work::FormClose()
{
    if (Form_Connection) {
        Form_Connection->Timer_SynchroQuant->stop();
        Form_Connection->Timer_NotCriticalMsgs->stop();
    }
    // No events run meanwhile: nothing touches the panels until they go.
    QThread::msleep(WorkCloseSettleMs);
    for (int i = static_cast<int>(RackList.size()) - 1; i >= 0; --i)
        DestroyRackPanel(i);
    if (ShowStartWindow)
        ShowStartWindow();
    if (Form_Connection)
        Form_Connection->close();
}

void TForm_Work::closeEvent(QCloseEvent* event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}
