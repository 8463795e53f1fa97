/*
 * The work window holds a menu bar and a vertical splitter, with the Cluster and station-table
 * tabs above a log strip. A timer reads received frames from each connected Cluster's control
 * socket. The constructor chains its access-rights handler onto the global ApplyWorkAccessRights,
 * and the destructor restores that handler along with the selection images and the table selection
 * source. Closing runs FormClose, which stops the connection timers and the animation, destroys
 * the Cluster panels from last to first and shows the start window. Minimizing this window
 * minimizes the client's other windows and dialogs too.
 */
#include "Unit_Work.h"

#include "ClusterSocket.h"
#include "CommonTexts.h"
#include "OperationChoice.h"
#include "Prompts.h"
#include "StationDetails.h"
#include "StationTablePage.h"
#include "Unit_Connection.h"
#include "Unit_Login.h"
#include "Unit_Settings.h"
#include "Unit_StationData.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>

TForm_Work* Form_Work = nullptr;

namespace {
constexpr int WorkClientWidth = 1284;
constexpr int WorkClientHeight = 671;
constexpr int WorkMinimumWidth = 1284;
constexpr int WorkMinimumHeight = 420;
constexpr int LogInitialHeight = 160;

const QString MenuWorkCaption = QStringLiteral("Работа");
const QString MenuSettingsCaption = QStringLiteral("Настройки");
const QString MenuExitCaption = QStringLiteral("Завершить");
const QString TabRacksCaption = QStringLiteral("Контейнер");
const QString TabTableCaption = QStringLiteral("Таблица Станций");

bool AnyClusterHasStations()
{
    // Null entries are skipped, and an empty RackList gives false.
    return std::any_of(RackList.begin(), RackList.end(),
                       [](const auto& r) { return r && !r->Stations.empty(); });
}

} // namespace

TForm_Work::TForm_Work(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form_Work"));
    setWindowTitle(QApplication::applicationName());
    resize(WorkClientWidth, WorkClientHeight);
    setMinimumSize(WorkMinimumWidth, WorkMinimumHeight);

    CreateMenus();
    // MainSplitter must exist before CreateTabs, which makes pc_ShowMode its child; only after
    // that can pc_ShowMode be added to it.
    MainSplitter = new QSplitter(Qt::Vertical, this);
    MainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    setCentralWidget(MainSplitter);
    CreateTabs();
    LogPanel = new QWidget(MainSplitter);
    LogPanel->setObjectName(QStringLiteral("LogPanel"));
    MainSplitter->addWidget(pc_ShowMode);
    MainSplitter->addWidget(LogPanel);
    // The tabs take the room; the log keeps a strip at the bottom.
    MainSplitter->setStretchFactor(0, 1);
    MainSplitter->setStretchFactor(1, 0);
    // With the 671-pixel client height, the tabs start at 511 pixels and the log at 160.
    MainSplitter->setSizes({WorkClientHeight - LogInitialHeight, LogInitialHeight});

    CreateLog();
    CreateStationMenus();
    CreateCategoryButtons();
    CreatePictures();
    CreatePanels();
    CreateTable();

    Timer_BufferChecker = new QTimer(this);
    Timer_BufferChecker->setObjectName(QStringLiteral("Timer_BufferChecker"));
    Timer_BufferChecker->setInterval(BufferCheckerIntervalMs);
    connect(Timer_BufferChecker, &QTimer::timeout, this, &TForm_Work::Timer_BufferCheckerTimer);
    Timer_BufferChecker->start();

    // The old handler is kept so the destructor can restore it. The new handler calls it first, so
    // handlers installed by other windows still run before ApplyAccessRights.
    previousAccessRights_ = ApplyWorkAccessRights;
    ApplyWorkAccessRights = [this, previous = previousAccessRights_](bool full) {
        if (previous)
            previous(full);
        ApplyAccessRights(full);
    };
}

TForm_Work::~TForm_Work()
{
    // Restores the globals this window replaced, so later calls do not reach a destroyed window.
    ApplyWorkAccessRights = previousAccessRights_;
    SelectionButtonImages = previousSelectionImages_;
    SetTableSelectionSource({});
    // The global is cleared only while it still points here, so another Form_Work is left in
    // place.
    if (Form_Work == this)
        Form_Work = nullptr;
}

void TForm_Work::CreateMenus()
{
    MainMenu_Work = new QMenuBar(this);
    MainMenu_Work->setObjectName(QStringLiteral("MainMenu_Work"));
    setMenuBar(MainMenu_Work);

    miWork = MainMenu_Work->addMenu(MenuWorkCaption);
    miWork->setObjectName(QStringLiteral("miWork"));
    miSettings = miWork->addAction(MenuSettingsCaption);
    miSettings->setObjectName(QStringLiteral("miSettings"));
    // Shown by the access rights only.
    miSettings->setVisible(false);
    connect(miSettings, &QAction::triggered, this, &TForm_Work::miSettingsClick);
    miExit = miWork->addAction(MenuExitCaption);
    miExit->setObjectName(QStringLiteral("miExit"));
    connect(miExit, &QAction::triggered, this, &TForm_Work::miExitClick);

    PopupMenu_Station = new QMenu(this);
    PopupMenu_Station->setObjectName(QStringLiteral("PopupMenu_Station"));
}

void TForm_Work::CreateTabs()
{
    pc_ShowMode = new QTabWidget(MainSplitter);
    pc_ShowMode->setObjectName(QStringLiteral("pc_ShowMode"));

    // The tab pages are made without a parent; addTab gives them to pc_ShowMode.
    ts_Racks = new QWidget;
    ts_Racks->setObjectName(QStringLiteral("ts_Racks"));
    auto* racks = new QVBoxLayout(ts_Racks);
    racks->setContentsMargins(0, 0, 0, 0);
    racks->setSpacing(0);

    MnemoPanel = new QWidget(ts_Racks);
    MnemoPanel->setObjectName(QStringLiteral("MnemoPanel"));
    MnemoPanel->setFixedHeight(MnemoPanelHeightPx);
    MnemoPanelLayout = new QHBoxLayout(MnemoPanel);
    MnemoPanelLayout->setContentsMargins(0, 0, 0, 0);
    // The category buttons go first and take the strip's width.
    GridPanel1 = new TStationDetails(MnemoPanel);
    MnemoPanelLayout->addWidget(GridPanel1, 0, Qt::AlignTop);
    racks->addWidget(MnemoPanel);

    scrlB = new QScrollArea(ts_Racks);
    scrlB->setObjectName(QStringLiteral("scrlB"));
    scrlB->setWidgetResizable(true);
    RackArea = new QWidget;
    RackArea->setObjectName(QStringLiteral("RackArea"));
    // Full-height panels left to right, as panels aligned to the left: a
    // collapsed or hidden one gives its width to those after it.
    RackAreaLayout = new QHBoxLayout(RackArea);
    RackAreaLayout->setContentsMargins(0, 0, 0, 0);
    // The trailing stretch keeps the panels at the left; a panel appended after it would sit at
    // the right edge.
    RackAreaLayout->addStretch(1);
    scrlB->setWidget(RackArea);
    racks->addWidget(scrlB, 1);

    ts_Table = new QWidget;
    ts_Table->setObjectName(QStringLiteral("ts_Table"));

    pc_ShowMode->addTab(ts_Racks, TabRacksCaption);
    pc_ShowMode->addTab(ts_Table, TabTableCaption);
    connect(pc_ShowMode, &QTabWidget::currentChanged, this, &TForm_Work::pc_ShowModeChange);
}

void TForm_Work::Timer_BufferCheckerTimer()
{
    // Goes through RackList by index with RackAt. A Cluster is read only when it exists, its
    // ConnectBox is checked and its control socket has received bytes waiting.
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
    // Each use of Form_Connection is checked first, so this also runs when the connection window
    // is gone.
    if (Form_Connection)
        Form_Connection->Timer_SynchroQuant->stop();
    SetStationAnimation(false);
    if (Form_Connection)
        Form_Connection->Timer_NotCriticalMsgs->stop();
    // No events run meanwhile: nothing touches the panels until they go.
    QThread::msleep(WorkCloseSettleMs);
    // Panels go from the last index down to 0, so removing one never shifts an index that is still
    // to be visited.
    for (int i = static_cast<int>(RackList.size()) - 1; i >= 0; --i)
        DestroyRackPanel(i);
    if (ShowStartWindow)
        ShowStartWindow();
    if (Form_Connection)
        Form_Connection->close();
}

void TForm_Work::miExitClick()
{
    close();
}

void TForm_Work::miSettingsClick()
{
    const TMessageEntry& entry = Message(QStringLiteral("e023"));
    // Any answer but IDYES leaves the work window as it is.
    if (Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags) != IDYES)
        return;
    // close() returns false when closeEvent ignores the event, as it does while Form_StationData
    // is shown, and then the settings do not open. Otherwise FormClose has already ended the work
    // before the dialog runs.
    if (!close())
        return;
    if (Form_Settings)
        Form_Settings->exec();
}

void TForm_Work::pc_ShowModeChange(int index)
{
    // The station animation runs, and the selection menu is enabled, only on the racks tab.
    SetStationAnimation(index == RacksTabIndex);
    miSelect->menuAction()->setEnabled(index == RacksTabIndex);
    if (index == TableTabIndex) {
        // The table is found by its object name; with no table, no model or no rows, the captions
        // and focus stay as they were.
        auto* table = ts_Table->findChild<QAbstractItemView*>(QStringLiteral("sg_StationData"));
        if (table && table->model() && table->model()->rowCount() > 0) {
            if (TableTabSelectionCaptions)
                TableTabSelectionCaptions();
            table->setFocus();
        }
    } else if (index == RacksTabIndex) {
        miSelected->setEnabled(false);
        // Enables the item again when stations are selected.
        if (AnyClusterHasStations())
            UpdateSelectionSummary();
    }
}

void TForm_Work::ApplyAccessRights(bool full)
{
    // full shows the settings item and is passed on to the command buttons and the operations.
    miSettings->setVisible(full);
    ApplyCommandButtonRights(full);
    ApplyOperationAccessRights(full);
    // Every login puts the state filter's items back, whatever its level.
    if (StationTable)
        StationTable->RestoreStateFilterItems();
}

void TForm_Work::ShowFirstTab()
{
    {
        // The blocker keeps currentChanged from firing, so pc_ShowModeChange and its animation
        // start do not run here.
        const QSignalBlocker block(pc_ShowMode);
        pc_ShowMode->setCurrentIndex(RacksTabIndex);
    }
    // The tab change ran no handler: a work that ended on the table tab left
    // "Выбор" disabled. The pictures are started with the work.
    miSelect->menuAction()->setEnabled(true);
}

void TForm_Work::closeEvent(QCloseEvent* event)
{
    // A window manager closes a disabled window too: while an operation runs
    // the panels and stations it works on must stay.
    if (Form_StationData && !Form_StationData->isHidden()) {
        // When the event is ignored, the window stays and FormClose is skipped.
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TForm_Work::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Only the change into the minimized state counts; state changes while the window is
        // already minimized do not repeat the minimize.
        if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
            MinimizeApplication();
    }
    QMainWindow::changeEvent(event);
}

// A minimize from this window's title bar takes the whole client down to the
// task bar, as one program.
void TForm_Work::MinimizeApplication()
{
    // minimizing_ stops a nested call while the loop is minimizing the other windows.
    if (minimizing_)
        return;
    minimizing_ = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w->isHidden() || w->isMinimized())
            continue;
        // Only plain windows and dialogs are minimized; tool windows, pop-ups and others keep
        // their state.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog)
            w->showMinimized();
    }
    minimizing_ = false;
}

void SetStationAnimation(bool on)
{
    // Does nothing until Form_Work and its Timer_StationAnim exist, so callers need no check of
    // their own.
    if (!Form_Work)
        return;
    QTimer* timer = Form_Work->Timer_StationAnim;
    if (!timer)
        return;
    if (on)
        timer->start();
    else
        timer->stop();
}
