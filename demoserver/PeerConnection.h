#pragma once
// A control connection as both threads see it. The window thread reads it; the
// worker writes replies to it. The descriptor is closed only when the last
// holder lets go, so a reply that is late for a connection that has gone can
// never land on a newer connection that reused the number.
#include <QTcpServer>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TPeerConnection {
public:
    // Takes ownership of an accepted descriptor and makes it non-blocking.
    explicit TPeerConnection(int fd);
    ~TPeerConnection();
    TPeerConnection(const TPeerConnection&) = delete;
    TPeerConnection& operator=(const TPeerConnection&) = delete;

    int Fd() const { return fd_; }

    // Sends the whole buffer at once or not at all: a send that fails or is
    // short shuts the connection down, and the peer sees it closed.
    bool Send(const uint8_t* data, size_t size);
    // Ends the connection in both directions; safe from any thread, repeatable.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

private:
    int fd_;
    std::atomic<bool> shutDown_{false};
};

using TPeerRef = std::shared_ptr<TPeerConnection>;

// Hands every accepted descriptor to its owner instead of wrapping it in a
// QTcpSocket: the worker writes to it with plain send().
class TControlListener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;
    std::function<void(int fd)> OnAccepted;

protected:
    void incomingConnection(qintptr fd) override;
};
