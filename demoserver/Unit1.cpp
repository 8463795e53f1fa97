/*
 * The window. It builds the count box, opens the control and time listeners, and owns the station
 * table and its lock, which it shares with the worker thread. Each change of the count, under the
 * lock, adds or removes stations at the end of the table and recomputes whether any station tunes.
 * Control connections are read here and passed to the worker, and only the newest is served. Time
 * requests are answered on this thread. StopWorker runs once, on close or destruction, so the
 * worker ends before the table is freed.
 */
#include "Unit1.h"

#include "Simulation.h"
#include "TimePort.h"

#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <sys/socket.h>

TForm1* Form1 = nullptr;

namespace {
constexpr int ClientWidth = 291;
constexpr int ClientHeight = 75;
constexpr int CountFontPixels = 27;
constexpr size_t ReadChunkBytes = 64u * 1024u;
// Reads per socket event; the notifier fires again while bytes remain, so a
// busy client cannot hold the window thread.
constexpr int MaxReadsPerEvent = 16;
// The count box takes any number typed; the handler brings it into range.
constexpr int CountEntryLimit = 99999;
} // namespace

QString DemoWindowTitle()
{
    return QStringLiteral("Демонстрационный Кластер");
}

// Missing clocks and random sources are filled in first. FormCreate runs last, so the worker
// exists before the first count fills the table.
TForm1::TForm1(TDemoConfig config, QWidget* parent)
    : QWidget(parent), Config(std::move(config)), ReadScratch(ReadChunkBytes)
{
    if (!Config.Clock)
        Config.Clock = MakeSystemClock();
    if (!Config.WindowRandom)
        Config.WindowRandom = MakeRandGenerator();
    if (!Config.WorkerRandom)
        Config.WorkerRandom = MakeRandGenerator();

    BuildWindow();
    BuildEditor();
    OpenListeners();
    FormCreate();
}

TForm1::~TForm1()
{
    // The worker reads the table: it ends before the table goes.
    StopWorker();
}

void TForm1::BuildWindow()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(DemoWindowTitle());
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(ClientWidth, ClientHeight);

    GroupBox1 = new QGroupBox(QStringLiteral("Настройки"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 0, ClientWidth - 8, ClientHeight - 4);

    QFont big = font();
    big.setPixelSize(CountFontPixels);

    Label1 = new QLabel(QStringLiteral("Станций:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(big);
    Label1->setGeometry(12, 24, 130, 36);

    se_turtles1 = new QSpinBox(GroupBox1);
    se_turtles1->setObjectName(QStringLiteral("se_turtles1"));
    se_turtles1->setFont(big);
    // Negative and oversized entries are accepted here; the change handler brings them into 0..48.
    se_turtles1->setRange(-CountEntryLimit, CountEntryLimit);
    se_turtles1->setValue(0);
    se_turtles1->setGeometry(150, 20, 110, 42);
    connect(se_turtles1, &QSpinBox::valueChanged, this, [this] { se_turtles1Change(); });
}

void TForm1::OpenListeners()
{
    ServerSocket1 = new TControlListener(this);
    ServerSocket1->setObjectName(QStringLiteral("ServerSocket1"));
    ServerSocket1->OnAccepted = [this](int fd) { ServerSocket1ClientConnect(fd); };
    // A failed listen does not stop the window. The errors of both ports are collected into one
    // text.
    if (!ServerSocket1->listen(Config.ListenAddress, Config.ControlPort)) {
        ListenErrorText = QStringLiteral("control port %1: %2")
                              .arg(Config.ControlPort)
                              .arg(ServerSocket1->errorString());
    }

    ServerSocket2 = new QTcpServer(this);
    ServerSocket2->setObjectName(QStringLiteral("ServerSocket2"));
    connect(ServerSocket2, &QTcpServer::newConnection, this, [this] {
        // All pending connections are drained. Each time socket frees itself when its peer
        // disconnects.
        while (QTcpSocket* s = ServerSocket2->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { ServerSocket2ClientRead(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    if (!ServerSocket2->listen(Config.ListenAddress, Config.TimePort)) {
        if (!ListenErrorText.isEmpty())
            ListenErrorText += QStringLiteral("; ");
        ListenErrorText += QStringLiteral("time port %1: %2")
                               .arg(Config.TimePort)
                               .arg(ServerSocket2->errorString());
    }
}

quint16 TForm1::ControlPort() const
{
    return ServerSocket1->serverPort();
}

quint16 TForm1::TimePort() const
{
    return ServerSocket2->serverPort();
}

void TForm1::FormCreate()
{
    if (!ClientThread) {
        ClientThread = std::make_unique<TClientThread>(StationTable, TableLock, Config.Clock,
                                                       Config.WorkerRandom, Config.StationFile);
    }
    // The seed is the local clock's second, so the starting count and the stations drawn after it
    // depend on when the demo starts.
    Config.WindowRandom->Seed(static_cast<unsigned>(Config.Clock->LocalUnixSeconds()));
    // Rand() % 40 + 8 gives 8..47, within the 48 allowed. The value differs from the initial 0, so
    // valueChanged fires and fills the table.
    se_turtles1->setValue(Config.WindowRandom->Rand() % 40 + 8);
}

void TForm1::se_turtles1Change()
{
    // The worker reads the table, so the lock is held for the whole resize.
    std::lock_guard lock(TableLock);
    const int typed = se_turtles1->value();
    const int count = std::clamp(typed, 0, MaxDemoStations);
    if (count != typed) {
        // The blocker keeps the corrected value from running this handler again while the lock is
        // held.
        const QSignalBlocker quiet(se_turtles1);
        se_turtles1->setValue(count);
    }

    // The tab bar reports its own changes of the current tab; the editor is
    // filled once, below.
    const QSignalBlocker quietTabs(TabControl1);
    const bool tuning = ClientThread && ClientThread->TuningActive;
    // Tabs and table grow and shrink together at the end, so tab i always shows station i.
    while (TabControl1->count() < count) {
        const int32_t number = DrawStationNumber(StationTable, *Config.WindowRandom);
        TabControl1->addTab(QString::number(number) + QStringLiteral("x"));
        StationTable.push_back(MakeDemoStation(number, *Config.WindowRandom,
                                               Config.Clock->LocalUnixSeconds(), tuning));
    }
    while (TabControl1->count() > count) {
        StationTable.pop_back();
        TabControl1->removeTab(TabControl1->count() - 1);
    }
    // A removed station may have been the only one tuning, so the flag is recomputed.
    RecomputeTuningActive();
    if (TabControl1->count() > 0)
        TabControl1Change();
}

// Labels are rewritten only when the flag actually changes.
void TForm1::RecomputeTuningActive()
{
    if (!ClientThread)
        return;
    const bool tuning = AnyStationTuning(StationTable);
    if (ClientThread->TuningActive == tuning)
        return;
    ClientThread->TuningActive = tuning;
    RelabelTuningStates(StationTable, tuning);
}

void TForm1::ServerSocket1ClientConnect(int fd)
{
    // The peer is made even while stopping, so its destructor closes the refused descriptor.
    auto peer = std::make_shared<TPeerConnection>(fd);
    if (WorkerStopped) {
        peer->Shutdown();
        return;
    }
    // The newest client is the one served.
    CloseControlPeer();
    ControlPeer = peer;
    ControlNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // The connection holds the peer until the notifier is gone, so the
    // descriptor cannot be closed and reused under it.
    connect(ControlNotifier, &QSocketNotifier::activated, this,
            [this, peer] { ServerSocket1ClientRead(peer); });
    ClientThread->Connect(peer);
}

void TForm1::ServerSocket1ClientRead(const TPeerRef& peer)
{
    // Reads queued for a connection that has since been replaced are ignored.
    if (peer != ControlPeer)
        return;
    // At most 16 reads happen per event. Each chunk goes to the worker in arrival order. EINTR
    // retries, and an empty socket ends the event.
    for (int i = 0; i < MaxReadsPerEvent; ++i) {
        const ssize_t n = ::recv(peer->Fd(), ReadScratch.data(), ReadScratch.size(), MSG_DONTWAIT);
        if (n > 0) {
            ClientThread->AppendReceived(peer, ReadScratch.data(), static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer closed, or the connection failed: both are a disconnect,
        // and an error is never shown.
        ServerSocket1ClientDisconnect(peer);
        return;
    }
}

void TForm1::ServerSocket1ClientDisconnect(const TPeerRef& peer)
{
    if (peer != ControlPeer)
        return;
    CloseControlPeer();
}

// The notifier is disabled first so that no further reads arrive. The peer is shut down before the
// worker is told, so any late reply fails instead of being sent. The descriptor closes only when
// the worker and the notifier's connection have both released the peer.
void TForm1::CloseControlPeer()
{
    if (ControlNotifier) {
        // Possibly inside its own signal: switched off now, freed later.
        ControlNotifier->setEnabled(false);
        ControlNotifier->deleteLater();
        ControlNotifier = nullptr;
    }
    if (ControlPeer) {
        ControlPeer->Shutdown();
        if (ClientThread)
            ClientThread->Disconnect(ControlPeer);
        ControlPeer.reset();
    }
}

void TForm1::ServerSocket2ClientRead(QTcpSocket* socket)
{
    // Whatever arrived is one request: it is not examined, and one read gets
    // one reply.
    if (socket->bytesAvailable() <= 0)
        return;
    socket->readAll();
    const bool tuning = ClientThread && ClientThread->TuningActive;
    // While a station tunes the reply carries -1. Otherwise it carries the low 32 bits of UTC.
    const int32_t t = tuning ? UnknownTime : WireTime(Config.Clock->NowUtc());
    socket->write(EncodeTimeReply(t));
}

// Runs once. It stops the worker, drops the client and closes both listeners. A connection
// accepted after this is shut down at once.
void TForm1::StopWorker()
{
    if (WorkerStopped)
        return;
    WorkerStopped = true;
    if (ClientThread)
        ClientThread->Stop();
    CloseControlPeer();
    if (ServerSocket1)
        ServerSocket1->close();
    if (ServerSocket2)
        ServerSocket2->close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    StopWorker();
    event->accept();
}
