/*
 * Plays the Cluster side of the control and time connections on loopback. Each control connection
 * gets its own frame assembler. Each read feeds it, and every whole frame is recorded in received_
 * and passed to Respond, which picks a scripted or default answer and hands it to Deliver; the two
 * of them apply the set fault. Time connections are not framed: each read is kept as one chunk in
 * timeBytes_. Start must run before the ports are read, and the WaitFor helpers spin the event
 * loop, which lets the servers accept and read meanwhile.
 */
#include "FakeCluster.h"

#include "ByteOrder.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

FakeCluster::FakeCluster(QObject* parent) : QObject(parent)
{
    connect(&control_, &QTcpServer::newConnection, this, &FakeCluster::Accept);
    connect(&time_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = time_.nextPendingConnection()) {
            timeClients_.emplace_back(s);
            // One entry per read, so a message may arrive split, or joined with another.
            connect(s, &QTcpSocket::readyRead, this,
                    [this, s] { timeBytes_.push_back(s->readAll()); });
        }
    });
}

FakeCluster::~FakeCluster()
{
    for (auto& c : clients_)
        if (c.Socket)
            c.Socket->abort();
    for (auto& s : timeClients_)
        if (s)
            s->abort();
}

bool FakeCluster::Start()
{
    // Port 0 asks the system for a free port; TimePort and ControlPort report the one chosen.
    if (!time_.listen(QHostAddress::LocalHost, 0))
        return false;
    timePort_ = time_.serverPort();
    if (!control_.listen(QHostAddress::LocalHost, 0))
        return false;
    controlPort_ = control_.serverPort();
    if (fault_ == Fault::Refuses)
        control_.close(); // the port was free a moment ago: a connect is refused
    return true;
}

void FakeCluster::SetAnswer(uint32_t commandCode, FakeCluster::Answer answer)
{
    for (auto& a : answers_) {
        if (a.first == commandCode) {
            a.second = std::move(answer);
            return;
        }
    }
    answers_.emplace_back(commandCode, std::move(answer));
}

QByteArray FakeCluster::StatesPayload(const std::vector<TStationState>& stations)
{
    QByteArray out;
    for (const auto& s : stations)
        out += s.ToByteArray();
    return out;
}

void FakeCluster::Accept()
{
    while (QTcpSocket* s = control_.nextPendingConnection()) {
        // An assembler per client keeps one connection's partial frame from mixing with another's.
        clients_.push_back({s, std::make_unique<FrameAssembler>(FrameDirection::ToCluster)});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { ReadFrom(s); });
    }
}

void FakeCluster::ReadFrom(QTcpSocket* socket)
{
    FrameAssembler* rx = nullptr;
    for (auto& c : clients_)
        if (c.Socket == socket)
            rx = c.Rx.get();
    if (!rx)
        return;
    const QByteArray bytes = socket->readAll();
    rx->Append(bytes.constData(), static_cast<size_t>(bytes.size()));
    FrameView view;
    // Drains every whole frame of this read; a partial frame stays in the assembler for the next
    // read.
    while (rx->Next(view) == FrameAssembler::Result::Frame) {
        Frame f{view.Header, QByteArray(reinterpret_cast<const char*>(view.Payload),
                                        static_cast<qsizetype>(view.Size))};
        received_.push_back(f);
        Respond(socket, f);
    }
}

void FakeCluster::Respond(QTcpSocket* socket, const Frame& command)
{
    std::vector<QByteArray> frames;
    bool scripted = false;
    // SetAnswer keeps one entry per code, so at most one answer matches. A scripted answer that
    // returns an empty list also suppresses the default.
    for (const auto& a : answers_) {
        if (a.first == command.Header.Code) {
            frames = a.second(command);
            scripted = true;
        }
    }
    if (!scripted) {
        if (command.Header.Code == CommandCodeBase + cmdRequestAccess) {
            // The default access reply echoes the level asked for, read little-endian from the
            // payload's first four bytes (02 00 00 00 gives 2), or -1 when the payload is shorter;
            // GrantedLevel, when set, wins over both.
            int32_t level = command.Payload.size() >= 4
                                ? le::GetI32(reinterpret_cast<const uint8_t*>(command.Payload.constData()))
                                : -1;
            if (GrantedLevel)
                level = *GrantedLevel;
            QByteArray payload(4, '\0');
            le::PutI32(reinterpret_cast<uint8_t*>(payload.data()), level);
            frames.push_back(EncodeReplyFrame(rplAccessReply, payload));
        } else if (command.Header.Code == CommandCodeBase + cmdGetStationStates) {
            frames.push_back(EncodeReplyFrame(rplStationStates, StatesPayload(Stations)));
        }
    }
    // A Silent cluster has already recorded the command in ReadFrom.
    if (frames.empty() || fault_ == Fault::Silent)
        return;
    if (fault_ == Fault::Late) {
        // The frames are copied into the timer's lambda, and the guarded pointer drops the answer
        // if the socket is gone before LateMs passes.
        QPointer<QTcpSocket> target = socket;
        QTimer::singleShot(LateMs, this, [this, target, frames] {
            if (target)
                Deliver(target, frames);
        });
        return;
    }
    Deliver(socket, std::move(frames));
}

void FakeCluster::Deliver(QTcpSocket* socket, std::vector<QByteArray> frames)
{
    for (QByteArray& f : frames) {
        // Writes CommandMagic, little-endian, over the frame's first two bytes, so the reply
        // carries a command's magic.
        if (fault_ == Fault::Malformed && f.size() >= 2)
            le::PutU16(reinterpret_cast<uint8_t*>(f.data()), CommandMagic);
        if (fault_ == Fault::ClosesMidFrame) {
            // Sends the header and half the payload, rounded down (a 7-byte payload sends 3), then
            // closes; any later frames of the answer are never sent.
            const qsizetype payload = f.size() - static_cast<qsizetype>(FrameHeaderSize);
            socket->write(f.left(static_cast<qsizetype>(FrameHeaderSize) + payload / 2));
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        socket->write(f);
    }
    socket->flush();
}

void FakeCluster::SendRaw(const QByteArray& bytes)
{
    // Walks back from the newest client and writes to the first one still connected; with none
    // connected, the bytes are dropped.
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) {
        if (it->Socket && it->Socket->state() == QAbstractSocket::ConnectedState) {
            it->Socket->write(bytes);
            it->Socket->flush();
            return;
        }
    }
}

void FakeCluster::SendReply(uint32_t code, const QByteArray& payload)
{
    SendRaw(EncodeReplyFrame(code, payload));
}

void FakeCluster::CloseClients()
{
    for (auto& c : clients_)
        if (c.Socket)
            c.Socket->disconnectFromHost();
}

void FakeCluster::SendTime(const QByteArray& bytes)
{
    for (auto it = timeClients_.rbegin(); it != timeClients_.rend(); ++it) {
        if (*it && (*it)->state() == QAbstractSocket::ConnectedState) {
            (*it)->write(bytes);
            (*it)->flush();
            return;
        }
    }
}

void FakeCluster::CloseTimeClients()
{
    for (auto& s : timeClients_)
        if (s)
            s->disconnectFromHost();
}

int FakeCluster::TimeClientCount() const
{
    int n = 0;
    // Counts only connected sockets; closed ones stay in the list.
    for (const auto& s : timeClients_)
        n += s && s->state() == QAbstractSocket::ConnectedState;
    return n;
}

int FakeCluster::ClientCount() const
{
    int n = 0;
    for (const auto& c : clients_)
        n += c.Socket && c.Socket->state() == QAbstractSocket::ConnectedState;
    return n;
}

int FakeCluster::CountReceived(uint32_t code) const
{
    int n = 0;
    // Compares with the header code as received, which for commands includes CommandCodeBase.
    for (const auto& f : received_)
        n += f.Header.Code == code;
    return n;
}

bool FakeCluster::WaitForClient(int ms)
{
    return QTest::qWaitFor([this] { return ClientCount() > 0; }, ms);
}

bool FakeCluster::WaitForReceived(uint32_t code, int count, int ms)
{
    return QTest::qWaitFor([this, code, count] { return CountReceived(code) >= count; }, ms);
}
