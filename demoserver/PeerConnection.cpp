/*
 * Wraps an accepted control socket. The constructor makes it non-blocking with the TCP delay off.
 * Send writes each reply in one non-blocking call. Shutdown ends the connection through an atomic
 * flag, and only the destructor closes the descriptor. The listener hands on raw descriptors and
 * closes any that nobody takes.
 */
#include "PeerConnection.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

TPeerConnection::TPeerConnection(int fd) : fd_(fd)
{
    const int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    // Every reply goes out in one send; waiting to merge it with the next one
    // only delays the client.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TPeerConnection::~TPeerConnection()
{
    ::close(fd_);
}

bool TPeerConnection::Send(const uint8_t* data, size_t size)
{
    if (shutDown_)
        return false;
    ssize_t n;
    do {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A partial send counts as failure,
        // just like an error.
        n = ::send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(size))
        return true;
    Shutdown();
    return false;
}

void TPeerConnection::Shutdown()
{
    if (!shutDown_.exchange(true))
        ::shutdown(fd_, SHUT_RDWR);
}

void TControlListener::incomingConnection(qintptr fd)
{
    if (OnAccepted)
        OnAccepted(static_cast<int>(fd));
    else
        ::close(static_cast<int>(fd));
}
