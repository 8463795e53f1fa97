#pragma once
// The Cluster and station model: one TOslRack per Cluster in RackList, each
// with its connections, its controls and its stations.
#include "CommonTexts.h"
#include "FrameAssembler.h"
#include "Protocol.h"
#include "StationState.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class ClusterSocket;
class QCheckBox;
class QIODevice;
class QLabel;
class QMenu;
class QObject;
class QToolBar;
class QToolButton;
class QAbstractButton;
class QWidget;

namespace Clicked_Animate {
class TAnimate;
}

// One frame in a Cluster's send queue.
struct TServerMessage {
    QByteArray Buffer; // header and payload
    int32_t Size = 0;  // 12 + payload length
    bool OneShot = false;
};

// One file of the requested station's catalogue.
struct TFileSlot {
    int64_t FirstSample = 0;
    int64_t LastSample = 0;
    uint32_t Rate = 0;
    uint32_t StartTime = 0;
    int32_t Valid = 0;
};
constexpr int FileSlotCount = 16;

struct TOslStation {
    TStationState State;
    bool Seen = false;
    std::vector<TErrorType> Alarms;
    // Owned by the Cluster's panel; freed by RemoveStation.
    QPointer<Clicked_Animate::TAnimate> Picture;
    QPointer<QCheckBox> SelectBox;
};

struct TOslRack {
    // Appends a new Cluster to RackList and returns its index. The sockets are
    // made with the given owner but not opened; the ConnectBox goes on the
    // connection window when it exists.
    static int Create(const QString& host, int controlPort, int timePort, QObject* owner);

    TOslRack() = default;
    TOslRack(const TOslRack&) = delete;
    TOslRack& operator=(const TOslRack&) = delete;
    // Frees whatever ReleaseRack did not, quietly: no handler runs.
    ~TOslRack();

    bool Answered = false;
    int32_t ReplyStatus = rsWaiting;
    // The reply Code a waiting request is waiting for (0: none). Only a reply
    // with this Code changes ReplyStatus, so a late answer to an abandoned
    // request cannot confirm the next one.
    uint32_t AwaitedCode = 0;
    bool TimeValid = false;
    double ClusterTime = -1.0;
    // Monotonic milliseconds (steady clock) of the reply that set ClusterTime,
    // -1 while no time is known: the Cluster's time can be carried forward
    // while no requests go out.
    int64_t ClusterTimeTakenMs = -1;
    std::unique_ptr<QByteArray> CatalogueStream;
    // The blocks of the catalogue answer awaited now, each as it came but with
    // its data length at offset 4 in place of the block count.
    std::vector<QByteArray> CatalogueBlocks;
    // Blocks the answer consists of, by its latest block (at least 1).
    uint32_t CatalogueBlockCount = 0;
    std::array<std::unique_ptr<TFileSlot>, FileSlotCount> FileSlots;
    QIODevice* FileStream = nullptr; // not owned
    // File data came without a FileStream on this connection and was reported.
    bool FileStreamNoticeShown = false;
    QPointer<QCheckBox> ConnectBox;
    QPointer<ClusterSocket> ControlSocket;
    QPointer<QWidget> RackPanel;
    QPointer<QToolBar> RackToolBar;
    QPointer<QLabel> NumberLabel;
    QPointer<QLabel> TimeLabel;
    QPointer<QCheckBox> SelectAllBox;
    QPointer<QToolButton> CollapseButton;
    QPointer<QAbstractButton> CategoryButton;
    // In order of discovery. Read freely; add and remove only through
    // AppendStation and EraseStation, which keep the number index in step.
    std::vector<TOslStation> Stations;
    std::vector<TServerMessage> SendQueue;
    QPointer<ClusterSocket> TimeSocket;

    // Index of the station with this number, -1 when the Cluster has none.
    int StationIndex(int32_t number);
    int AppendStation(TOslStation station);
    void EraseStation(int index);

    // The control connection's bytes that do not yet make a whole frame.
    FrameAssembler Rx{FrameDirection::ToClient};
    // Frame readers running for this Cluster (more than one only when a reply
    // handler runs events).
    int ReadDepth = 0;
    // The time connection's bytes that do not yet make a whole packet.
    QByteArray TimeRx;

private:
    void RebuildStationIndex();

    std::unordered_map<int32_t, int> stationIndex_;
    bool stationIndexValid_ = true;
};

// Index = Cluster number - 1. Records are appended by TOslRack::Create and
// removed only from the end, after ReleaseRack.
extern std::vector<std::unique_ptr<TOslRack>> RackList;

// The Cluster whose control socket this is, -1 when none.
int RackIndexBySocket(const ClusterSocket* controlSocket);

// The number the operator sees for Cluster rackIndex: its index + 1.
QString ClusterNumberText(int rackIndex);
// RackList[index], or nullptr outside the list.
TOslRack* RackAt(int index);

// Closes and frees both sockets (their handlers disconnected first), destroys
// the panel with its stations and frees the ConnectBox. The caller then
// removes the record from RackList.
void ReleaseRack(int rackIndex);

// Frees an object of a Cluster record (a control, a socket) without running
// any handler of it: through the event loop while there is one, so that its
// queued events go with it; without one (program end) at once.
void FreeQuietly(QObject* object);

// Makes the station of Cluster rackIndex for a record of StationStateSize bytes:
// picture and selection box hidden on the Cluster's panel, which must exist.
TOslStation MakeStation(int rackIndex, const uint8_t* record, QMenu* popup);
