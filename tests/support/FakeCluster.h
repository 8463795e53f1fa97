#pragma once
// An in-process Cluster on 127.0.0.1 for the client's tests: control and time
// listeners on free ports, a record of every frame received, scripted answers
// and named faults.
#include "FrameAssembler.h"
#include "Protocol.h"
#include "StationState.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

class FakeCluster : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        Silent,         // records commands, answers nothing
        Late,           // answers after LateMs
        Malformed,      // answers with the command magic, which the client must drop
        ClosesMidFrame, // sends the header and half the payload, then closes
        Refuses,        // nothing listens on the control port
    };

    struct Frame {
        TFrameHeader Header;
        QByteArray Payload;
    };
    // The whole frames to send for a command; an empty list answers nothing.
    using Answer = std::function<std::vector<QByteArray>(const Frame& command)>;

    explicit FakeCluster(QObject* parent = nullptr);
    ~FakeCluster() override;

    bool Start();
    quint16 ControlPort() const { return controlPort_; }
    quint16 TimePort() const { return timePort_; }

    void SetFault(Fault fault) { fault_ = fault; }
    int LateMs = 300;

    // Replaces the default answer to a command Code (101 and 102 have one).
    void SetAnswer(uint32_t commandCode, Answer answer);
    // The default access answer: this level, or the level asked for when empty.
    std::optional<int32_t> GrantedLevel;
    // The default station-state answer.
    std::vector<TStationState> Stations;

    // Towards the client that connected last, untouched by the fault.
    void SendRaw(const QByteArray& bytes);
    void SendReply(uint32_t code, const QByteArray& payload = {});
    // The Cluster closes its end of every connection.
    void CloseClients();
    // On the time connection that was made last.
    void SendTime(const QByteArray& bytes);
    void CloseTimeClients();
    int TimeClientCount() const;

    int ClientCount() const;
    const std::vector<Frame>& Received() const { return received_; }
    int CountReceived(uint32_t code) const;
    const std::vector<QByteArray>& TimeBytes() const { return timeBytes_; }

    bool WaitForClient(int ms = 3000);
    bool WaitForReceived(uint32_t code, int count = 1, int ms = 3000);

    static QByteArray StatesPayload(const std::vector<TStationState>& stations);

private:
    struct Client {
        QPointer<QTcpSocket> Socket;
        std::unique_ptr<FrameAssembler> Rx;
    };
    void Accept();
    void ReadFrom(QTcpSocket* socket);
    void Respond(QTcpSocket* socket, const Frame& command);
    void Deliver(QTcpSocket* socket, std::vector<QByteArray> frames);

    QTcpServer control_;
    QTcpServer time_;
    quint16 controlPort_ = 0;
    quint16 timePort_ = 0;
    Fault fault_ = Fault::None;
    std::vector<Client> clients_;
    std::vector<QPointer<QTcpSocket>> timeClients_;
    std::vector<Frame> received_;
    std::vector<QByteArray> timeBytes_;
    std::vector<std::pair<uint32_t, Answer>> answers_;
};
