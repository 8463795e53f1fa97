#include "Unit_protocol.h"

#include "AppState.h"
#include "ByteOrder.h"
#include "ClusterSocket.h"
#include "CommonTexts.h"
#include "LinkOutput.h"
#include "Prompts.h"
#include "Protocol.h"
#include "ReplyHandlers.h"
#include "ReplyWait.h"
#include "ConnectionEntryPoints.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QPointer>

#include <algorithm>

namespace {

// Follows the error number in the exchange-error log line.
const QString ErrorNumberMark = QStringLiteral(" №");

void SetLinkColumns(int rackIndex, const QString& link)
{
    SetClusterConnectionCell(rackIndex, ccLink, link);
    SetClusterConnectionCell(rackIndex, ccAccess, QString());
    SetClusterConnectionCell(rackIndex, ccInWork, QString());
}

// Deep enough for a wait begun inside a handler that itself meets a modal box.
constexpr int MaxNestedFrameReaders = 8;

// Counts a reader for its Cluster for as long as it runs, a handler that
// throws included; the Cluster is found again through its socket, since it may
// have gone while the reader ran.
class ReadDepthGuard {
public:
    ReadDepthGuard(const QPointer<ClusterSocket>& socket, TOslRack& r) : socket_(socket)
    {
        ++r.ReadDepth;
    }
    ~ReadDepthGuard()
    {
        if (TOslRack* r = socket_ ? RackAt(RackIndexBySocket(socket_)) : nullptr)
            --r->ReadDepth;
    }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;

private:
    QPointer<ClusterSocket> socket_;
};

} // namespace

void SendServerMessage(int rackIndex, bool sendNow, int command, bool oneShot, int32_t length,
                       const void* payload)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return;
    const size_t size = (length > 0 && payload) ? static_cast<size_t>(length) : 0;
    QByteArray frame = EncodeCommandFrame(command, static_cast<const uint8_t*>(payload), size);

    if (sendNow) {
        QPointer<ClusterSocket> socket = r->ControlSocket;
        if (!socket || !socket->Send(frame)) {
            Prompts().Notice(SendServerMessageFaultText);
            // The notice runs events: find the Cluster again.
            r = RackAt(RackIndexBySocket(socket));
            if (!r)
                return;
        }
        if (oneShot)
            return;
    }

    const uint32_t code = CommandCodeBase + static_cast<uint32_t>(command);
    const bool queued = std::any_of(r->SendQueue.begin(), r->SendQueue.end(),
                                    [code](const TServerMessage& m) {
                                        return DecodeFrameHeader(reinterpret_cast<const uint8_t*>(
                                                                     m.Buffer.constData()))
                                                   .Code == code;
                                    });
    if (queued)
        return;
    TServerMessage m;
    m.Size = static_cast<int32_t>(frame.size());
    m.Buffer = std::move(frame);
    m.OneShot = oneShot;
    r->SendQueue.push_back(std::move(m));
}

void AwaitReply(int rackIndex, int command)
{
    if (TOslRack* r = RackAt(rackIndex)) {
        r->ReplyStatus = rsWaiting;
        r->AwaitedCode = CommandCodeBase + static_cast<uint32_t>(command);
    }
}

void EndAwaitReply(int rackIndex)
{
    if (TOslRack* r = RackAt(rackIndex))
        r->AwaitedCode = 0;
}

void ControlSocketConnect(ClusterSocket* controlSocket)
{
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (!r)
        return;
    r->Rx.Clear();
    r->FileStreamNoticeShown = false;
    LinkLogLine(UiTexts::LinkLogConnected + ClusterNumberText(i), true, LogBlue);
    SetLinkColumns(i, UiTexts::LinkGridPresent);
    uint8_t level[4];
    le::PutI32(level, CurrentAccessLevel);
    SendServerMessage(i, true, cmdRequestAccess, true, sizeof level, level);
}

void ControlSocketDisconnect(ClusterSocket* controlSocket)
{
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (!r)
        return;
    // A frame cut off by the close belongs to no later connection.
    r->Rx.Clear();
    LinkLogLine(UiTexts::LinkLogDisconnected + ClusterNumberText(i), true, LogBlue);
    if (r->ConnectBox) {
        r->ConnectBox->setChecked(false);
        r->ConnectBox->hide();
    }
    SetLinkColumns(i, UiTexts::LinkGridNo);
    DestroyRackPanel(i);
    FillStationTable();
    UpdateSelectionSummary();
}

void ControlSocketError(ClusterSocket* controlSocket, int& errorCode)
{
    const int i = RackIndexBySocket(controlSocket);
    TOslRack* r = RackAt(i);
    if (r) {
        if (errorCode == WsaConnectionRefused) {
            SetLinkColumns(i, UiTexts::LinkGridNo);
            if (r->ConnectBox)
                r->ConnectBox->setChecked(false);
            LinkLogLine(UiTexts::LinkLogNotConnecting + ClusterNumberText(i), true, LogRed);
        } else {
            LinkLogLine(UiTexts::LinkLogExchangeError + ClusterNumberText(i) + ErrorNumberMark +
                            QString::number(errorCode),
                        true, LogRed);
        }
    }
    errorCode = 0;
}

void ReadClusterFrames(int rackIndex)
{
    if (TOslRack* r = RackAt(rackIndex))
        ReadClusterFrames(r->ControlSocket.data());
}

void ReadClusterFrames(ClusterSocket* controlSocket)
{
    QPointer<ClusterSocket> socket = controlSocket;
    TOslRack* r = RackAt(RackIndexBySocket(controlSocket));
    if (!r)
        return;
    // The bytes are taken whatever happens next: a reader further up the
    // stack, or the next read event, applies them.
    if (socket->ReceiveLength() > 0) {
        const QByteArray bytes = socket->ReceiveAll();
        r->Rx.Append(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // Readers nest only through a handler that runs events (a modal box, a
    // wait for a reply); each applies whole frames, so nesting is safe, and
    // the bound only stops a handler that would recurse without end.
    if (r->ReadDepth >= MaxNestedFrameReaders)
        return;
    ReadDepthGuard guard(socket, *r);
    for (;;) {
        FrameView frame;
        FrameAssembler::Result result = r->Rx.Next(frame);
        while (result == FrameAssembler::Result::Oversize)
            result = r->Rx.Next(frame);
        if (result != FrameAssembler::Result::Frame)
            return;
        // The handler gets a copy: the assembler's view ends with its next call,
        // and a reader nested in the handler makes that call.
        const uint32_t code = frame.Header.Code;
        const QByteArray payload(reinterpret_cast<const char*>(frame.Payload),
                                 static_cast<qsizetype>(frame.Size));
        DispatchReply(RackIndexBySocket(socket), code,
                      reinterpret_cast<const uint8_t*>(payload.constData()),
                      static_cast<size_t>(payload.size()));
        // The handler may have run events: the Cluster may be gone, and bytes
        // may have come in meanwhile.
        if (!socket)
            return;
        r = RackAt(RackIndexBySocket(socket));
        if (!r)
            return;
        if (socket->ReceiveLength() > 0) {
            const QByteArray bytes = socket->ReceiveAll();
            r->Rx.Append(bytes.constData(), static_cast<size_t>(bytes.size()));
        }
    }
}

void DispatchReply(int rackIndex, uint32_t code, const uint8_t* payload, size_t size)
{
    const auto length = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
    std::optional<int32_t> status;
    switch (code) {
    case rplNull:
    case rplReserved:
        return;
    case rplAccessReply:
        OnAccessReply(rackIndex, length, payload);
        return;
    case rplStationStates:
        OnStationStates(rackIndex, length, payload);
        return;
    case rplClusterNotice:
        OnClusterNotice(rackIndex, length, payload);
        return;
    case rplCatalogueBlock:
        status = OnCatalogueBlock(rackIndex, length, payload);
        break;
    case rplFileChunk:
        status = OnFileChunk(rackIndex, length, payload);
        break;
    case rplParamValues:
        status = OnParamValues(rackIndex, length, payload);
        break;
    case rplParamWriteAck:
        status = OnParamWriteAck(rackIndex, length, payload);
        break;
    default:
        if (!IsConfirmationCode(code))
            return;
        // The station list of every confirmation is applied, awaited or not.
        OnStationStates(rackIndex, length, payload);
        status = rsDone;
        break;
    }
    TOslRack* r = RackAt(rackIndex);
    if (r && status && r->AwaitedCode == code) {
        r->ReplyStatus = *status;
        emit Link().ReplyStatusChanged(rackIndex);
    }
}
