#pragma once
// The command sender, the frame reader with its dispatch of replies, and the
// events of each Cluster's sockets.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

class ClusterSocket;

// Frames command number `command` with `length` payload bytes; sends it at
// once when sendNow (a failed send shows the fault notice and changes
// nothing else); keeps it in the Cluster's SendQueue unless it was sent at
// once as a one-shot frame, and never twice with the same Code.
void SendServerMessage(int rackIndex, bool sendNow, int command, bool oneShot, int32_t length,
                       const void* payload);

// A waiting request calls this before it sends: ReplyStatus := rsWaiting and
// only a reply to this command may change it from then on.
void AwaitReply(int rackIndex, int command);
// The wait is over; no reply changes ReplyStatus any more.
void EndAwaitReply(int rackIndex);

void ControlSocketConnect(ClusterSocket* controlSocket);
void ControlSocketDisconnect(ClusterSocket* controlSocket);
void ControlSocketError(ClusterSocket* controlSocket, int& errorCode);

// Takes what waits on the Cluster's control connection and handles every
// whole frame in the Cluster's buffer, then returns; it runs no events
// itself, so a nested event loop anywhere never holds a Cluster's replies
// back. Runs from the socket's read event and from the timers that look for
// waiting bytes, also inside a reply handler that runs events.
void ReadClusterFrames(ClusterSocket* controlSocket);
void ReadClusterFrames(int rackIndex);

// One whole reply of Cluster rackIndex, as the dispatch table hands it on.
void DispatchReply(int rackIndex, uint32_t code, const uint8_t* payload, size_t size);

// The time connection's events (TimeService.cpp); each gets the Cluster's
// control socket to find its Cluster with. ReadTimeReply also runs from the
// time tick.
void TimeSocketConnect(ClusterSocket* controlSocket);
void TimeSocketDisconnect(ClusterSocket* controlSocket);
void TimeSocketError(ClusterSocket* controlSocket, int& errorCode);
void ReadTimeReply(ClusterSocket* controlSocket);
