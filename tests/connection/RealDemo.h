#pragma once
// The real demo program on its fixed ports, for the tests that meet it. Runs
// on one machine take turns for the ports through DemoPortsLockFile().
#include "DemoProcess.h"
#include "WindowPresence.h"

#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QTcpServer>
#include <QTest>

inline constexpr quint16 DemoControlPort = 20428;
inline constexpr quint16 DemoTimePort = 13001;
inline constexpr int BoundMs = 10000;
inline const QString Program = QStringLiteral(OSLAN_BUILD_DIR "/DemoServer/Oslan DemoServer");
inline const QString DemoTitle = QStringLiteral("Демонстрационный Кластер");

inline bool PortFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// Why the real demo cannot be run now, or an empty text once `turn` holds the
// ports' turn and they are free.
inline QString RealDemoUnavailable(QLockFile& turn)
{
    if (!QFileInfo::exists(Program))
        return QStringLiteral("demo server not built");
    if (!turn.tryLock(BoundMs))
        return QStringLiteral("another run holds the demo server's ports");
    if (!PortFree(DemoControlPort) || !PortFree(DemoTimePort) || WindowPresence::Exists(DemoTitle))
        return QStringLiteral("another demo server runs, or its ports are in use");
    return {};
}

// Starts the program and waits for its window.
inline bool StartRealDemo(TDemoProcess& demo)
{
    if (!demo.Start())
        return false;
    return QTest::qWaitFor(
               [&] { return !demo.Running() || WindowPresence::Exists(DemoTitle, 50); }, BoundMs) &&
           demo.Running();
}
