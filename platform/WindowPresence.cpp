#include "WindowPresence.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

QString WindowPresence::ServerName(const QString& title)
{
    // Abstract names are limited to about a hundred bytes, a Cyrillic title in
    // UTF-8 is not; a digest keeps every title the same short length.
    const QByteArray digest =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("oslan-window-%1-%2")
        .arg(static_cast<qulonglong>(::getuid()))
        .arg(QString::fromLatin1(digest));
}

WindowPresence::WindowPresence(const QString& title, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    // A caller only wants to know that the name is there: whoever connects is
    // let go at once, so nothing piles up.
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            s->disconnectFromServer();
            s->deleteLater();
        }
    });
    server_->listen(ServerName(title));
}

WindowPresence::~WindowPresence() = default;

bool WindowPresence::IsHeld() const
{
    return server_->isListening();
}

bool WindowPresence::Exists(const QString& title, int timeoutMs)
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(ServerName(title));
    const bool found = socket.waitForConnected(timeoutMs);
    socket.abort();
    return found;
}
