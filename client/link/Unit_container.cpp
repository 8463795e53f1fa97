/*
 * Owns the list of Cluster records and their lifetime. Create builds a record with a control
 * socket, a time socket and, when possible, a connect box. Each socket's events are wired to
 * handlers that look the Cluster up again by its control socket. ReleaseRack and the destructor
 * free these objects with their signals cut first, so no handler sees a half-freed record. Each
 * record also keeps a lazily rebuilt map from station number to position in Stations.
 */
#include "Unit_container.h"

#include "AppState.h"
#include "ClusterSocket.h"
#include "ConnectionEntryPoints.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

std::vector<std::unique_ptr<TOslRack>> RackList;

void FreeQuietly(QObject* object)
{
    if (!object)
        return;
    object->disconnect();
    // deleteLater needs an application instance to carry out the deferred delete; once the
    // instance is gone, the object is deleted at once.
    if (QCoreApplication::instance())
        object->deleteLater();
    else
        delete object;
}

namespace {

constexpr int ConnectBoxWidth = 30;

void FreeSocket(QPointer<ClusterSocket>& socket)
{
    if (!socket)
        return;
    // Disconnected first: closing a live connection reports a disconnect, and
    // the handler must not run on a Cluster that is half released.
    socket->disconnect();
    socket->Close();
    FreeQuietly(socket);
    // The pointer is cleared so that a later call finds nothing to free; both ReleaseRack and the
    // destructor call this.
    socket = nullptr;
}

} // namespace

int TOslRack::Create(const QString& host, int controlPort, int timePort, QObject* owner)
{
    auto rack = std::make_unique<TOslRack>();

    auto* control = new ClusterSocket(owner);
    control->SetAddress(host);
    control->SetPort(controlPort);
    // Every handler finds its Cluster through the control socket when it runs.
    QObject::connect(control, &ClusterSocket::OnConnect, control,
                     [control] { ControlSocketConnect(control); });
    QObject::connect(control, &ClusterSocket::OnDisconnect, control,
                     [control] { ControlSocketDisconnect(control); });
    QObject::connect(control, &ClusterSocket::OnError, control,
                     [control](int& code) { ControlSocketError(control, code); });
    QObject::connect(control, &ClusterSocket::OnRead, control,
                     [control] { ReadClusterFrames(control); });
    rack->ControlSocket = control;

    auto* time = new ClusterSocket(owner);
    time->SetAddress(host);
    time->SetPort(timePort);
    // The time socket's handlers also capture the control socket, because RackIndexBySocket
    // searches by control socket only.
    QObject::connect(time, &ClusterSocket::OnConnect, time, [control] { TimeSocketConnect(control); });
    QObject::connect(time, &ClusterSocket::OnDisconnect, time,
                     [control] { TimeSocketDisconnect(control); });
    QObject::connect(time, &ClusterSocket::OnError, time,
                     [control](int& code) { TimeSocketError(control, code); });
    QObject::connect(time, &ClusterSocket::OnRead, time, [control] { ReadTimeReply(control); });
    rack->TimeSocket = time;

    if (QCheckBox* box = NewClusterConnectBox()) {
        box->setObjectName(QStringLiteral("ConnectBox"));
        box->setFixedWidth(ConnectBoxWidth);
        // The Cluster is looked up at each toggle, so the lambda holds no index or record pointer.
        QObject::connect(box, &QCheckBox::toggled, box,
                         [control] { ConnectBoxClick(RackIndexBySocket(control)); });
        rack->ConnectBox = box;
    }

    RackList.push_back(std::move(rack));
    // Found by socket; it is the last position, because the record was just appended.
    const int i = RackIndexBySocket(control);
    // The caption is the Cluster number; for example, index 0 shows 1.
    if (TOslRack* r = RackAt(i); r && r->ConnectBox) {
        const QString caption = ClusterNumberText(i);
        r->ConnectBox->setText(caption);
        r->ConnectBox->setToolTip(UiTexts::LinkConnectBoxCaption + caption);
    }
    return i;
}

TOslRack::~TOslRack()
{
    // Time socket first, as in ReleaseRack; for a released record both pointers are already null,
    // so nothing is freed twice.
    FreeSocket(TimeSocket);
    FreeSocket(ControlSocket);
    for (TOslStation& s : Stations)
        FreeStationTile(s);
    FreeQuietly(CategoryButton);
    FreeQuietly(RackPanel);
    FreeQuietly(ConnectBox);
}

void TOslRack::RebuildStationIndex()
{
    stationIndex_.clear();
    stationIndex_.reserve(Stations.size());
    for (int j = 0; j < static_cast<int>(Stations.size()); ++j)
        stationIndex_.try_emplace(Stations[static_cast<size_t>(j)].State.StationNumber(), j);
    stationIndexValid_ = true;
}

int TOslRack::StationIndex(int32_t number)
{
    // The size check also catches Stations changed outside AppendStation and EraseStation, but
    // only when the count differs.
    if (!stationIndexValid_ || stationIndex_.size() != Stations.size())
        RebuildStationIndex();
    const auto it = stationIndex_.find(number);
    if (it == stationIndex_.end())
        return -1;
    return it->second;
}

int TOslRack::AppendStation(TOslStation station)
{
    const int32_t number = station.State.StationNumber();
    const int j = static_cast<int>(Stations.size());
    Stations.push_back(std::move(station));
    // While the map is invalid nothing is added; the next lookup rebuilds it, this station
    // included.
    if (stationIndexValid_)
        stationIndex_.try_emplace(number, j);
    return j;
}

void TOslRack::EraseStation(int index)
{
    if (index < 0 || index >= static_cast<int>(Stations.size()))
        return;
    Stations.erase(Stations.begin() + index);
    // Later stations moved down one place; rebuilt at the next lookup, so
    // removing many stations in a row costs one rebuild.
    stationIndexValid_ = false;
}

int RackIndexBySocket(const ClusterSocket* controlSocket)
{
    if (!controlSocket)
        return -1;
    // Linear search; a released record has a null ControlSocket and matches no socket.
    for (size_t i = 0; i < RackList.size(); ++i) {
        if (RackList[i] && RackList[i]->ControlSocket == controlSocket)
            return static_cast<int>(i);
    }
    return -1;
}

TOslRack* RackAt(int index)
{
    if (index < 0 || index >= static_cast<int>(RackList.size()))
        return nullptr;
    return RackList[static_cast<size_t>(index)].get();
}

void ReleaseRack(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return;
    FreeSocket(r->TimeSocket);
    FreeSocket(r->ControlSocket);
    // Drops the closed connection's partial frame bytes.
    r->Rx.Clear();
    DestroyRackPanel(rackIndex);
    if (r->ConnectBox) {
        // Hidden before the deferred delete, so it leaves the window at once.
        r->ConnectBox->hide();
        FreeQuietly(r->ConnectBox);
        r->ConnectBox = nullptr;
    }
}

TOslStation MakeStation(int rackIndex, const uint8_t* record, QMenu* popup)
{
    TOslStation s;
    s.State = TStationState::FromBytes(record);
    s.Seen = true;
    TOslRack* r = RackAt(rackIndex);
    QWidget* panel = r ? r->RackPanel.data() : nullptr;
    if (!panel)
        return s; // never parentless: a widget without a parent is a window

    MakeStationTile(s, panel, popup);
    return s;
}

QString ClusterNumberText(int rackIndex)
{
    return QString::number(rackIndex + 1);
}
