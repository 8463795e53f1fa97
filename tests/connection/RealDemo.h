#pragma once
// The real demo server program for the tests that meet it: whether this run
// may start it (built, its fixed ports and window title free, its turn
// taken), and its start until its window is there.
#include "DemoProcess.h"
#include "WindowPresence.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTest>

class TRealDemo {
public:
    static constexpr quint16 ControlPort = 20428;
    static constexpr quint16 TimePort = 13001;
    static constexpr int BoundMs = 10000;

    static QString Program()
    {
        return QStringLiteral(OSLAN_BUILD_DIR "/DemoServer/Oslan DemoServer");
    }
    static QString Title() { return QStringLiteral("Демонстрационный Кластер"); }

    // Why the program cannot be run now; empty when it can, and the turn
    // for the ports is then held until this object goes.
    std::string Unavailable()
    {
        if (!QFileInfo::exists(Program()))
            return "demo server not built";
        if (!turn_.tryLock(BoundMs))
            return "another run holds the demo server's ports";
        if (!PortFree(ControlPort) || !PortFree(TimePort) || WindowPresence::Exists(Title()))
            return "another demo server runs, or its ports are in use";
        return {};
    }

    // Started, and its window there while it still runs.
    bool Start()
    {
        if (!Process.Start())
            return false;
        const bool shown = QTest::qWaitFor(
            [&] { return !Process.Running() || WindowPresence::Exists(Title(), 50); }, BoundMs);
        return shown && Process.Running();
    }

    TDemoProcess Process{Program()};

private:
    static bool PortFree(quint16 port)
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, port);
    }

    TDemoPortsTurn turn_;
};
