#pragma once
// The Clusters' time servers: one TimeSocket per Cluster, a request every
// tick of the connection window's Timer_SynchroQuant, and the answer shown in
// the Cluster's TimeLabel and kept in ClusterTime.
#include <cstdint>

constexpr int SynchroQuantIntervalMs = 5000;

// Sends the fixed time request when the Cluster's time connection is open;
// a send that fails or is short is logged, not retried.
void SendTimeRequest(int rackIndex);

// One tick of Timer_SynchroQuant: each permitted Cluster's label is judged
// and the next request sent.
void SynchroQuantTick();

// The Cluster's time now: ClusterTime carried forward by the monotonic time
// passed since the reply that set it; -1.0 while no time is known.
double ClusterTimeNow(int rackIndex);

// The steady clock in milliseconds.
int64_t MonotonicMs();
