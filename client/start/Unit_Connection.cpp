/*
 * Implements the connection window. sg_Connection has a header row 0, a client row 1, and Cluster
 * k in row k + ConnectionFirstClusterRow. Each showing queues one FormActivate. FormActivate grows
 * or shrinks RackList to the number of Cluster rows in the settings, points the control and time
 * sockets at the current hosts and ports, opens them, and drives the progress bar.
 * sp_UpdateServerStateClick asks connected Clusters for access at CurrentAccessLevel and reopens
 * the others. The loops call processEvents, and message boxes can run during them, so the window
 * may be destroyed mid-loop; a QPointer self is checked before members are touched again.
 */
#include "Unit_Connection.h"

#include "AppState.h"
#include "ByteOrder.h"
#include "ClusterSocket.h"
#include "CommonTexts.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "Prompts.h"
#include "Protocol.h"
#include "TimeService.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "Unit_protocol.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

TForm_Connection* Form_Connection = nullptr;
// Hooks set from elsewhere. FormClose calls ShowStartWindow only when it has been set.
std::function<void()> StartWindowMnemoClick;
std::function<void()> ShowStartWindow;

namespace {

// Texts of this window that no other window shares.
const QString UpdateServerStateHint = QStringLiteral("Обновить состояние Кластеров");
const QString SelectedLabelText = QStringLiteral("Работать с: ");
const QString ToWorkText = QStringLiteral("К работе");
const QString ToWorkHint = QStringLiteral("Перейти к окну работы");

void ShowMessage(const QString& code)
{
    const TMessageEntry& entry = Message(code);
    Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags);
}

// Host and port joined by a colon, for example host srv1 and port 4000 give srv1:4000.
QString AddressText(int k)
{
    return ClusterHost(k) + QStringLiteral(":") + ClusterPortText(k);
}

int RackCount()
{
    return static_cast<int>(RackList.size());
}

} // namespace

TForm_Connection::TForm_Connection(const QStringList& commandLine, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Connection"));
    setWindowTitle(QCoreApplication::applicationName() + UiTexts::CaptionConnection);
    auto* layout = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1Layout = new QHBoxLayout(Panel1);
    Panel1Layout->setContentsMargins(4, 2, 4, 2);
    sp_UpdateServerState = new QToolButton(Panel1);
    sp_UpdateServerState->setObjectName(QStringLiteral("sp_UpdateServerState"));
    sp_UpdateServerState->setToolTip(UpdateServerStateHint);
    sp_UpdateServerState->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Panel1Layout->addWidget(sp_UpdateServerState);
    Lbl_Selected = new QLabel(SelectedLabelText, Panel1);
    Lbl_Selected->setObjectName(QStringLiteral("Lbl_Selected"));
    Panel1Layout->addWidget(Lbl_Selected);
    Panel1Layout->addStretch(1);
    tb_ToWork = new QToolButton(Panel1);
    tb_ToWork->setObjectName(QStringLiteral("tb_ToWork"));
    tb_ToWork->setText(ToWorkText);
    tb_ToWork->setToolTip(ToWorkHint);
    tb_ToWork->setEnabled(false);
    Panel1Layout->addWidget(tb_ToWork);
    layout->addWidget(Panel1);

    // Starts with only the header and client rows; FormActivate adds one row per Cluster.
    sg_Connection = new QTableWidget(ConnectionFirstClusterRow, ConnectionColumnCount, this);
    sg_Connection->setObjectName(QStringLiteral("sg_Connection"));
    // Row 0 is the grid's fixed header row, so the Cluster rows keep their
    // numbers (Cluster i in row i + 2).
    sg_Connection->horizontalHeader()->hide();
    sg_Connection->verticalHeader()->hide();
    sg_Connection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_Connection->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int c = 0; c < ConnectionColumnCount; ++c)
        sg_Connection->setColumnWidth(c, ConnectionColumnWidth);
    SetCell(ccCluster, 0, UiTexts::ConnHeaderCluster);
    SetCell(ccAddress, 0, UiTexts::ConnHeaderAddress);
    SetCell(ccLink, 0, UiTexts::ConnHeaderLink);
    SetCell(ccAccess, 0, UiTexts::ConnHeaderAccess);
    SetCell(ccInWork, 0, UiTexts::ConnHeaderInWork);
    SetCell(ccCluster, 1, ClientRowCell());
    layout->addWidget(sg_Connection, 1);

    pb_ConnectionProgress = new QProgressBar(this);
    pb_ConnectionProgress->setObjectName(QStringLiteral("pb_ConnectionProgress"));
    pb_ConnectionProgress->setValue(0);
    layout->addWidget(pb_ConnectionProgress);

    Timer_NotCriticalMsgs = new QTimer(this);
    Timer_NotCriticalMsgs->setObjectName(QStringLiteral("Timer_NotCriticalMsgs"));
    // Read again in FormActivate, so a changed query interval takes effect on the next showing.
    Timer_NotCriticalMsgs->setInterval(QueryIntervalSeconds() * 1000);
    TimerMnemoProceed = new QTimer(this);
    TimerMnemoProceed->setObjectName(QStringLiteral("TimerMnemoProceed"));
    TimerMnemoProceed->setInterval(MnemoProceedIntervalMs);
    Timer_SynchroQuant = new QTimer(this);
    Timer_SynchroQuant->setObjectName(QStringLiteral("Timer_SynchroQuant"));
    Timer_SynchroQuant->setInterval(SynchroQuantIntervalMs);
    Timer_MnemoStartPause = new QTimer(this);
    Timer_MnemoStartPause->setObjectName(QStringLiteral("Timer_MnemoStartPause"));
    Timer_MnemoStartPause->setInterval(MnemoStartPauseMs);
    Timer_MnemoStartPause->setSingleShot(true);

    connect(sp_UpdateServerState, &QToolButton::clicked, this,
            &TForm_Connection::sp_UpdateServerStateClick);
    connect(tb_ToWork, &QToolButton::clicked, this, &TForm_Connection::tb_ToWorkClick);
    connect(Timer_NotCriticalMsgs, &QTimer::timeout, this,
            &TForm_Connection::Timer_NotCriticalMsgsTimer);
    connect(TimerMnemoProceed, &QTimer::timeout, this, &TForm_Connection::TimerMnemoProceedTimer);
    connect(Timer_SynchroQuant, &QTimer::timeout, this, &TForm_Connection::Timer_SynchroQuantTimer);
    connect(Timer_MnemoStartPause, &QTimer::timeout, this,
            &TForm_Connection::Timer_MnemoStartPauseTimer);

    ReadCommandLine(commandLine);
}

TForm_Connection::~TForm_Connection()
{
    if (Form_Connection == this)
        Form_Connection = nullptr;
}

QString TForm_Connection::Cell(int column, int row) const
{
    // Gives an empty string for a cell outside the grid or with no item.
    if (row < 0 || column < 0 || column >= ConnectionColumnCount ||
        row >= sg_Connection->rowCount())
        return {};
    const QTableWidgetItem* item = sg_Connection->item(row, column);
    return item ? item->text() : QString();
}

void SetClusterConnectionCell(int rackIndex, int column, const QString& text)
{
    // Converts a rack index to its table row. Does nothing while no connection window exists.
    if (Form_Connection)
        Form_Connection->SetCell(column, rackIndex + ConnectionFirstClusterRow, text);
}

QCheckBox* NewClusterConnectBox()
{
    // Gives nullptr while no connection window exists. Otherwise the box is created hidden and
    // placed on Panel1.
    if (!Form_Connection)
        return nullptr;
    auto* box = new QCheckBox(Form_Connection->Panel1);
    box->hide();
    Form_Connection->AddConnectBox(box);
    return box;
}

void TForm_Connection::SetCell(int column, int row, const QString& text)
{
    if (row < 0 || column < 0 || column >= ConnectionColumnCount)
        return;
    // Grows the grid so that writing below the last row works. A column outside the range is
    // ignored.
    if (row >= sg_Connection->rowCount())
        sg_Connection->setRowCount(row + 1);
    QTableWidgetItem* item = sg_Connection->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        sg_Connection->setItem(row, column, item);
    } else {
        item->setText(text);
    }
}

void TForm_Connection::AddConnectBox(QCheckBox* box)
{
    // The boxes stand left-aligned before the stretch that pushes "К работе"
    // to the right; Clusters are only ever added after the last one.
    int at = Panel1Layout->count();
    for (int k = 0; k < Panel1Layout->count(); ++k) {
        if (Panel1Layout->itemAt(k)->spacerItem()) {
            at = k;
            break;
        }
    }
    box->setParent(Panel1);
    Panel1Layout->insertWidget(at, box);
}

void TForm_Connection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the window is up, and once per showing: Qt activates a window
    // again after every message box, which must not re-run the set-up.
    if (activationQueued_)
        return;
    activationQueued_ = true;
    // Deferred until the show has finished. Nothing happens if the window is hidden again before
    // the call.
    QTimer::singleShot(0, this, [this] {
        activationQueued_ = false;
        if (!isHidden())
            FormActivate();
    });
}

void TForm_Connection::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TForm_Connection::FormClose()
{
    TimerMnemoProceed->stop();
    if (ShowStartWindow)
        ShowStartWindow();
}

bool TForm_Connection::CreateMissingClusters(int wanted)
{
    // RackCount() is read again on each pass, so the loop ends only when TOslRack::Create has
    // added the rack to RackList.
    while (RackCount() < wanted) {
        const int k = RackCount();
        try {
            // A port cell that is no number makes its Cluster all the same, so
            // that Cluster numbers stay those of the settings; its sockets are
            // never opened.
            TOslRack::Create(ClusterHost(k), PortFromCell(ClusterPortText(k)).value_or(0),
                             PortFromCell(TimePortText()).value_or(0), Form_Work);
        } catch (const std::exception&) {
            // A failed creation logs and shows e018 and stops. Clusters created earlier remain in
            // RackList.
            LinkArchive(Message(QStringLiteral("e018")).Code);
            ShowMessage(QStringLiteral("e018"));
            return false;
        }
        // Fills the first half of the bar: Cluster k sets k.
        pb_ConnectionProgress->setValue(k);
        QCoreApplication::processEvents();
    }
    return true;
}

void TForm_Connection::ReleaseSurplusClusters(int wanted)
{
    while (RackCount() > wanted) {
        // Removes from the end, releasing each rack before its entry is dropped.
        ReleaseRack(RackCount() - 1);
        RackList.pop_back();
        QCoreApplication::processEvents();
    }
}

void TForm_Connection::RetargetSockets()
{
    // One time port serves every Cluster; only the host differs per Cluster.
    const std::optional<int> timePort = PortFromCell(TimePortText());
    for (int k = 0; k < RackCount(); ++k) {
        const QString host = ClusterHost(k);
        const std::optional<int> port = PortFromCell(ClusterPortText(k));
        // Only a socket whose host or port differs is closed and redirected. An invalid port is
        // stored as 0 and always counts as different. Only a control socket change refreshes the
        // address cell.
        if (ClusterSocket* c = RackAt(k)->ControlSocket.data();
            c && (c->Address() != host || !port || c->Port() != *port)) {
            // A live connection reports its disconnect here.
            c->Close();
            c->SetAddress(host);
            c->SetPort(port.value_or(0));
            SetCell(ccAddress, k + ConnectionFirstClusterRow, AddressText(k));
        }
        TOslRack* r = RackAt(k);
        if (ClusterSocket* t = r ? r->TimeSocket.data() : nullptr;
            t && (t->Address() != host || !timePort || t->Port() != *timePort)) {
            t->Close();
            t->SetAddress(host);
            t->SetPort(timePort.value_or(0));
        }
    }
}

void TForm_Connection::FormActivate()
{
    // Blocks a second run started from processEvents or a message box during this one.
    if (activating_)
        return;
    activating_ = true;
    // If the window is destroyed during a nested event loop, self becomes null, and no member is
    // used after that.
    QPointer<TForm_Connection> self = this;

    Timer_NotCriticalMsgs->setInterval(QueryIntervalSeconds() * 1000);
    const int wanted = ClusterRowCount();
    pb_ConnectionProgress->setValue(0);
    // The first half counts Cluster creation and the second half counts opening. With 3 Clusters,
    // creation sets 0, 1 and 2, and opening sets 4, 5 and 6.
    pb_ConnectionProgress->setMaximum(2 * wanted);

    const int have = RackCount();
    if (wanted != have) {
        // Rows of removed Clusters disappear here. New rows get their number and address cells
        // before the Clusters are created.
        sg_Connection->setRowCount(wanted + ConnectionFirstClusterRow);
        for (int k = have; k < wanted; ++k) {
            SetCell(ccCluster, k + ConnectionFirstClusterRow, ClusterNumberCell(k));
            SetCell(ccAddress, k + ConnectionFirstClusterRow, AddressText(k));
        }
        if (wanted > have && !CreateMissingClusters(wanted)) {
            // Reset only while the window still exists.
            if (self)
                activating_ = false;
            return;
        }
        if (wanted < have)
            ReleaseSurplusClusters(wanted);
        if (!self)
            return;
    }

    RetargetSockets();

    const bool timePortValid = PortFromCell(TimePortText()).has_value();
    bool anyOpen = false;
    for (int k = 0; k < RackCount(); ++k) {
        TOslRack* r = RackAt(k);
        if (!PortFromCell(ClusterPortText(k))) {
            // Shows e020 once for each Cluster whose port cell is not a number; its sockets are
            // not opened.
            ShowMessage(QStringLiteral("e020"));
            if (!self)
                return;
        } else {
            // An inactive control socket is opened. An active one counts as open, so access is
            // requested again after the loop.
            if (r->ControlSocket && !r->ControlSocket->Active())
                r->ControlSocket->Open();
            else
                anyOpen = true;
            LinkLogLine(UiTexts::ConnLogAccessRequest + ClusterNumberText(k), false, LogBlue);
            // A time connection that cannot be opened is only not there.
            if (timePortValid && r->TimeSocket)
                r->TimeSocket->Open();
        }
        pb_ConnectionProgress->setValue(wanted + k + 1);
        QCoreApplication::processEvents();
        if (!self)
            return;
    }

    // Clusters connected before are asked for access again.
    if (anyOpen)
        sp_UpdateServerStateClick();
    if (self)
        activating_ = false;
}

void TForm_Connection::sp_UpdateServerStateClick()
{
    TimerMnemoProceed->stop();
    QPointer<TForm_Connection> self = this;
    // One bar step per Cluster.
    pb_ConnectionProgress->setMaximum(RackCount());
    pb_ConnectionProgress->setValue(0);
    const bool timePortValid = PortFromCell(TimePortText()).has_value();
    for (int k = 0; k < RackCount(); ++k) {
        TOslRack* r = RackAt(k);
        // A Cluster whose port setting is no number stays closed.
        const bool portValid = PortFromCell(ClusterPortText(k)).has_value();
        // A connected Cluster is asked for access. Any other Cluster with a valid port has its
        // control socket opened instead.
        if (r->ControlSocket && r->ControlSocket->Connected()) {
            uint8_t level[4];
            // The level is sent as a 4-byte little-endian integer: level 2 gives bytes 02 00 00
            // 00.
            le::PutI32(level, CurrentAccessLevel);
            SendServerMessage(k, true, cmdRequestAccess, true, sizeof level, level);
        } else if (portValid && r->ControlSocket) {
            r->ControlSocket->Open();
        }
        // The rack is looked up again and null-checked before its time socket is used.
        r = RackAt(k);
        if (r && portValid && timePortValid && r->TimeSocket && !r->TimeSocket->Connected())
            r->TimeSocket->Open();
        pb_ConnectionProgress->setValue(k + 1);
        QCoreApplication::processEvents();
        // Stops if the window was destroyed while events were processed.
        if (!self)
            return;
    }
}

void TForm_Connection::Timer_SynchroQuantTimer()
{
    // Each quantum of Timer_SynchroQuant is passed on to SynchroQuantTick.
    SynchroQuantTick();
}
