/*
 * Wraps a QTcpSocket that this object owns and re-emits its connect, disconnect and read signals
 * as the class's own events. Socket errors become Winsock numbers before OnError reports them. The
 * state queries read the socket's state directly, and Open, Close and Send check that state first,
 * so calls made at the wrong time do nothing or return false.
 */
#include "ClusterSocket.h"

#include <QTcpSocket>

ClusterSocket::ClusterSocket(QObject* owner) : QObject(owner), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &ClusterSocket::OnConnect);
    connect(socket_, &QTcpSocket::disconnected, this, &ClusterSocket::OnDisconnect);
    connect(socket_, &QTcpSocket::readyRead, this, &ClusterSocket::OnRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &ClusterSocket::HandleError);
}

ClusterSocket::~ClusterSocket()
{
    // Nobody listens to a socket that is going away.
    socket_->disconnect(this);
    socket_->abort();
}

bool ClusterSocket::Active() const
{
    return socket_->state() != QAbstractSocket::UnconnectedState;
}

bool ClusterSocket::Connected() const
{
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void ClusterSocket::Open()
{
    // Connecting or connected: a repeated Open leaves the attempt under way untouched.
    if (Active())
        return;
    // Bytes left from an earlier connection belong to no frame of the new one.
    if (socket_->bytesAvailable() > 0)
        socket_->readAll();
    socket_->connectToHost(address_, WirePort());
}

void ClusterSocket::Close()
{
    if (!Active())
        return;
    // Abort drops pending output too, so bytes queued by Send before Close may never leave.
    socket_->abort();
}

bool ClusterSocket::Send(const QByteArray& bytes)
{
    if (!Connected())
        return false;
    // A short write counts as a failure, and so does the -1 that write returns on error.
    return socket_->write(bytes) == bytes.size();
}

qint64 ClusterSocket::ReceiveLength() const
{
    return socket_->bytesAvailable();
}

QByteArray ClusterSocket::ReceiveAll()
{
    return socket_->readAll();
}

// Errors without an entry here, such as a proxy or TLS error, are reported as a connection abort.
int ClusterSocket::WinsockError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return WsaConnectionRefused;
    case QAbstractSocket::SocketTimeoutError:
        return WsaTimedOut;
    case QAbstractSocket::HostNotFoundError:
        return WsaHostNotFound;
    case QAbstractSocket::NetworkError:
        return WsaNetworkUnreachable;
    case QAbstractSocket::SocketAccessError:
        return WsaAccessDenied;
    case QAbstractSocket::AddressInUseError:
        return WsaAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return WsaAddressNotAvailable;
    case QAbstractSocket::SocketResourceError:
        return WsaNoBufferSpace;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return WsaOperationNotSupported;
    default:
        return WsaConnectionAborted;
    }
}

void ClusterSocket::HandleError(QAbstractSocket::SocketError error)
{
    // The peer closing its end is a disconnect, which Qt reports separately.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    // The code is held in a variable because the signal passes it by reference for handlers to
    // clear.
    int code = WinsockError(error);
    emit OnError(code);
}
