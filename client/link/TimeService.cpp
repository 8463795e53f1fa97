#include "TimeService.h"

#include "ClusterSocket.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "LinkOutput.h"
#include "StationDataEntryPoints.h"
#include "TimePacket.h"
#include "Unit_container.h"
#include "Unit_protocol.h"

#include <QCheckBox>
#include <QLabel>

#include <chrono>
#include <cmath>

namespace {

// Aborted, reset and refused need no cause in the log line.
constexpr int WsaConnectionReset = 10054;

// The label exists only while the Cluster has its panel.
void SetTimeLabel(TOslRack& r, const QString& text)
{
    if (r.TimeLabel)
        r.TimeLabel->setText(text);
}

void ForgetTime(TOslRack& r)
{
    r.TimeValid = false;
    r.ClusterTime = -1.0;
    r.ClusterTimeTakenMs = -1;
    r.TimeRx.clear();
}

bool Permitted(const TOslRack& r)
{
    return r.ConnectBox && r.ConnectBox->isChecked();
}

bool StationTunes(const TOslRack& r)
{
    for (const TOslStation& s : r.Stations)
        if (s.State.GeneratorState() == GeneratorTuningState)
            return true;
    return false;
}

QString TimeLabelText(double clusterTime)
{
    return UiTexts::TimeLabelOpen + DateText(clusterTime) + QStringLiteral(" ") +
           TimeText(clusterTime) + QStringLiteral("]");
}

void ApplyTimeReply(int rackIndex, TOslRack& r, const TTimeReply& reply)
{
    if (reply.TimeStatus != 0) {
        SetTimeLabel(r, UiTexts::TimeLabelLinkError);
        r.TimeValid = false;
        LinkLogLine(UiTexts::TimeLogDisconnected + ClusterNumberText(rackIndex) + UiTexts::TimeLogReason +
                        UiTexts::TimeLogReasonLink,
                    false, LogBlue);
        return;
    }
    // -1 is converted like any other value: one second before 1970 is what
    // the station-data window takes as no time known.
    r.ClusterTime = UnixToDayCount(reply.UnixTime);
    if (reply.UnixTime == TimeUnknown) {
        r.ClusterTimeTakenMs = -1;
        SetTimeLabel(r, UiTexts::TimeLabelUnknownGenTuning);
    } else {
        r.ClusterTimeTakenMs = MonotonicMs();
        SetTimeLabel(r, TimeLabelText(r.ClusterTime));
    }
    r.TimeValid = true;
}

} // namespace

int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double ClusterTimeNow(int rackIndex)
{
    const TOslRack* r = RackAt(rackIndex);
    if (!r)
        return -1.0;
    if (r->ClusterTimeTakenMs < 0)
        return r->ClusterTime;
    return r->ClusterTime +
           static_cast<double>(MonotonicMs() - r->ClusterTimeTakenMs) / 1000.0 / SecondsPerDay;
}

void SendTimeRequest(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || !r->TimeSocket || !r->TimeSocket->Connected())
        return;
    if (!r->TimeSocket->Send(MakeTimeRequest()))
        LinkLogLine(UiTexts::TimeLogSendFailed + ClusterNumberText(rackIndex), false, LogRed);
}

void TimeSocketConnect(ClusterSocket* controlSocket)
{
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (!r)
        return;
    r->TimeRx.clear();
    LinkLogLine(UiTexts::TimeLogConnected + ClusterNumberText(i), false, LogBlue);
    r->TimeValid = false;
    SendTimeRequest(i);
}

void TimeSocketDisconnect(ClusterSocket* controlSocket)
{
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (!r)
        return;
    LinkLogLine(UiTexts::TimeLogDisconnected + ClusterNumberText(i), false, LogBlue);
    ForgetTime(*r);
    SetTimeLabel(*r, UiTexts::TimeLabelNotConnected);
}

void TimeSocketError(ClusterSocket* controlSocket, int& errorCode)
{
    const int code = errorCode;
    // The socket layer is told the error was dealt with.
    errorCode = 0;
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (!r)
        return;
    if (r->TimeSocket) {
        // Closing a connection that was up reports its disconnect first; the
        // error's own line follows it.
        r->TimeSocket->Close();
        r = RackAt(RackIndexBySocket(controlSocket));
        if (!r)
            return;
    }
    SetTimeLabel(*r, UiTexts::TimeLabelNotConnected);
    ForgetTime(*r);
    QString line = UiTexts::TimeLogDisconnected + ClusterNumberText(i);
    if (code != WsaConnectionAborted && code != WsaConnectionReset && code != WsaConnectionRefused)
        line += UiTexts::TimeLogReason + QString::number(code);
    LinkLogLine(line, true, LogRed);
}

void ReadTimeReply(ClusterSocket* controlSocket)
{
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (!r || !r->TimeSocket)
        return;
    if (r->TimeSocket->ReceiveLength() > 0)
        r->TimeRx += r->TimeSocket->ReceiveAll();
    // Whole packets only: a part of the next one stays for a later read, so
    // the stream never slips out of step. Of several whole packets the first
    // is used.
    const qsizetype whole = r->TimeRx.size() / static_cast<qsizetype>(TimePacketSize);
    if (whole == 0)
        return;
    const TTimeReply reply = DecodeTimeReply(reinterpret_cast<const uint8_t*>(r->TimeRx.constData()));
    r->TimeRx.remove(0, whole * static_cast<qsizetype>(TimePacketSize));
    ApplyTimeReply(i, *r, reply);
}

void SynchroQuantTick()
{
    // No requests while an operation may be running on the stations.
    if (StationDataWindowShown())
        return;
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r || !Permitted(*r))
            continue;
        if (StationTunes(*r)) {
            SetTimeLabel(*r, UiTexts::TimeLabelGenTuning);
            r->TimeValid = false;
            continue;
        }
        if (!r->TimeValid) {
            SetTimeLabel(*r, UiTexts::TimeLabelNotConnected);
            // A reply that came without a read event is taken now.
            ReadTimeReply(r->ControlSocket.data());
        } else if (std::trunc(r->ClusterTime) == -1.0) {
            SetTimeLabel(*r, UiTexts::TimeLabelUnknown);
        }
        SendTimeRequest(i);
        r->TimeValid = false;
    }
}
