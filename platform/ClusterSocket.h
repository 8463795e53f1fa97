#pragma once
// A non-blocking client connection with the events of the class library's
// client socket: connect, disconnect, error (with a Winsock error number the
// handler may clear) and read. Lives on the window thread.
#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// Winsock numbers the operator's texts show.
constexpr int WsaConnectionRefused = 10061;
constexpr int WsaTimedOut = 10060;
constexpr int WsaHostNotFound = 11001;
constexpr int WsaNetworkUnreachable = 10051;
constexpr int WsaAccessDenied = 10013;
constexpr int WsaAddressInUse = 10048;
constexpr int WsaAddressNotAvailable = 10049;
constexpr int WsaNoBufferSpace = 10055;
constexpr int WsaOperationNotSupported = 10045;
constexpr int WsaConnectionAborted = 10053;

class ClusterSocket : public QObject {
    Q_OBJECT
public:
    explicit ClusterSocket(QObject* owner = nullptr);
    ~ClusterSocket() override;

    QString Address() const { return address_; }
    void SetAddress(const QString& address) { address_ = address; }
    // The port as configured; the connection uses its low 16 bits, as the
    // socket layer always did (151500 connects to 20428).
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    quint16 WirePort() const { return static_cast<quint16>(port_ & 0xFFFF); }

    // Connecting or connected.
    bool Active() const;
    bool Connected() const;
    // Starts connecting; nothing happens while already active.
    void Open();
    // Drops the connection at once, unsent bytes included. A connection that
    // was up reports its disconnect.
    void Close();

    // Hands the whole buffer to the connection; false when it is not
    // connected or the bytes could not all be taken.
    bool Send(const QByteArray& bytes);
    qint64 ReceiveLength() const;
    QByteArray ReceiveAll();

    static int WinsockError(QAbstractSocket::SocketError error);

signals:
    void OnConnect();
    void OnDisconnect();
    // A handler that wants the error forgotten sets the code to 0.
    void OnError(int& errorCode);
    void OnRead();

private:
    void HandleError(QAbstractSocket::SocketError error);

    QTcpSocket* socket_ = nullptr;
    QString address_;
    int port_ = 0;
};
