#include "ReplyWait.h"

#include "ClusterSocket.h"
#include "Protocol.h"
#include "Unit_container.h"
#include "Unit_protocol.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

LinkEvents& Link()
{
    static LinkEvents events;
    return events;
}

void LinkEvents::SetProgramEnding(bool ending)
{
    programEnding_ = ending;
    if (ending)
        emit EndAllWaits();
}

namespace {

// The Cluster whose control socket this is, if both are still there: any
// event the wait runs may take them away.
TOslRack* RackOf(const QPointer<ClusterSocket>& socket)
{
    return socket ? RackAt(RackIndexBySocket(socket)) : nullptr;
}

bool StillWaiting(const QPointer<ClusterSocket>& socket)
{
    const TOslRack* r = RackOf(socket);
    return r && r->ReplyStatus == rsWaiting;
}

} // namespace

TWaitResult SendAndAwaitReply(int rackIndex, int command, const void* payload, int32_t length,
                              const TWaitOptions& options)
{
    if (Link().ProgramEnding())
        return TWaitResult::Aborted;
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return TWaitResult::NotAnswered;
    const QPointer<ClusterSocket> socket = r->ControlSocket;
    AwaitReply(rackIndex, command);
    SendServerMessage(rackIndex, true, command, true, length, payload);

    const int rounds = std::max(1, (options.TimeoutMs + WaitRoundMs - 1) / WaitRoundMs);
    const auto abortAsked = [&] { return options.Aborted && options.Aborted(); };
    // The wait is over: no later reply changes ReplyStatus.
    const auto finish = [&](TWaitResult result) {
        if (TOslRack* still = RackOf(socket))
            still->AwaitedCode = 0;
        if (options.Progress && result != TWaitResult::Aborted)
            options.Progress(rounds, rounds);
        return result;
    };
    // A request that never left cannot be answered: a one-shot frame is not
    // sent again after a reconnect, so waiting out the time-out gains nothing.
    if (!socket || !socket->Connected())
        return finish(TWaitResult::NotAnswered);
    QEventLoop loop;
    bool aborted = false;
    int round = 0;

    // A part of an answer that comes in parts only restarts the rounds.
    const auto pending = [&] {
        TOslRack* still = RackOf(socket);
        if (options.UntilComplete && still && still->ReplyStatus == rsDone) {
            still->ReplyStatus = rsWaiting;
            round = 0;
            if (options.Progress)
                options.Progress(0, rounds);
        }
        return StillWaiting(socket);
    };

    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (options.ReadFrames && socket && socket->ReceiveLength() > 0)
            ReadClusterFrames(socket.data());
        if (!pending()) {
            loop.quit();
            return;
        }
        if (abortAsked()) {
            aborted = true;
            loop.quit();
            return;
        }
        ++round;
        if (options.Progress)
            options.Progress(std::min(round, rounds - 1), rounds);
    });
    QObject::connect(&Link(), &LinkEvents::ReplyStatusChanged, &loop, [&](int) {
        if (!pending())
            loop.quit();
    });
    QObject::connect(&Link(), &LinkEvents::EndAllWaits, &loop, [&] {
        aborted = true;
        loop.quit();
    });
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, [&] {
        aborted = true;
        loop.quit();
    });

    if (options.Progress)
        options.Progress(0, rounds);
    // The reply may have come with the events the send ran.
    if (pending() && !abortAsked()) {
        deadline.start(options.TimeoutMs);
        tick.start(WaitRoundMs);
        loop.exec();
    } else if (abortAsked()) {
        aborted = true;
    }
    tick.stop();
    deadline.stop();

    // No events ran since the loop ended: a status that is no longer waiting
    // was set by a reply that came before the end, however late it was noticed.
    if (aborted)
        return finish(TWaitResult::Aborted);
    const bool answered = RackOf(socket) && !StillWaiting(socket);
    return finish(answered ? TWaitResult::Answered : TWaitResult::NotAnswered);
}
