#pragma once
// The operations page at work: the operation of rg_OpMode sent to the rows of
// sg_StartStopStatus one Cluster after the other, each command waited for
// until its Cluster confirms, and the payloads made from the window's
// start settings and download pickers.
#include "StationOperation.h"
#include "OperationPayloads.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct TMessageEntry;

// The command a start operation sends.
int StartCommandOf(int op);

// How far ahead of the Cluster's time a begin or an end must lie, in days
// (59.96 s: the operators know it as "1 minute").
constexpr double StartMarginDays = 0.000694;

// The milliseconds a confirmation is waited for: 0 takes the settings'
// server time-out. Tests shorten it.
void SetConfirmationTimeoutMs(int ms);
int ConfirmationTimeoutMs();

enum class TConfirmation { Answered, NotAnswered, ProgramEnding };

// Sends `command` with `payload` to Cluster rackIndex once and waits, with the
// waiting window up, until its confirmation comes, the time-out passes, the
// operator gives up the wait or the program ends. Row `row` shows the wait and
// pb_StartStop its rounds. readFrames: the Cluster's waiting bytes are read
// every round as well.
TConfirmation WaitForConfirmation(int rackIndex, int command, const QByteArray& payload, int row,
                                  bool readFrames);
// True from the moment a wait was ended by the program's end until the next
// operation begins, and while the program is ending: nothing more is sent or
// asked then.
bool OperationEnding();
void ResetOperationEnding();

// The Cluster index of a row: the number of column 0 minus 1, -1 when none.
int RackIndexOfRow(int row);

// One command with the row's station numbers. True when the Cluster confirmed;
// false when it did not and the operator declined to repeat (noAnswer is the
// operation's question then).
bool SendStationCommand(int row, int command, const TMessageEntry& noAnswer);
// The same with the download range before the numbers; the row's frames are
// left to the socket's own read events.
bool SendDownloadStart(int row, int command, const TMessageEntry& noAnswer);
// After an erasure of every file: true when the row is done, false when the
// operator wants the erasure sent again.
bool CheckStationsErased(int row);
// Start of recording or of a test, and stop of recording: confirmed, then
// every listed station's new state looked at, with a repeat offered for those
// that did not follow.
bool SendStartCommand(int row, int op);
bool SendStopCommand(int row);

// The start record the window's settings make for these stations.
// clusterTime: the Cluster's time as last received, the begin of "Сразу".
TStartRecord StartRecordFromWindow(const std::vector<int32_t>& stations, double clusterTime);
TDownloadRange DownloadRangeFromWindow(const std::vector<int32_t>& stations);

// The begin and end of the registration and of the download range as the
// pickers hold them (the date of one picker with the time of the other).
double RegistrationBegin();
double RegistrationEnd();
double DownloadBegin();
double DownloadEnd();
