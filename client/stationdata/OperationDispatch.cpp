// "Выполнить": the chosen operation, its questions and checks, then the rows
// of sg_StartStopStatus one after the other, and a closing notice.
#include "OperationDispatch.h"

#include "ClusterSocket.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "Prompts.h"
#include "RadioGroup.h"
#include "StationDataCallbacks.h"
#include "TimeService.h"
#include "Unit_StationData.h"
#include "Unit_container.h"

#include <QCheckBox>
#include <QTableWidget>

namespace {

// Messages by their number in the message table.
constexpr int MsgBeginAfterEnd = 25;
constexpr int MsgDownloadOfNoAnswer = 42;
constexpr int MsgDownloadBeginAfterEnd = 63;
constexpr int MsgIrreversible = 64;
constexpr int MsgStopDownloadHow = 65;
constexpr int MsgBeginTooSoon = 67;
constexpr int MsgEndTooSoon = 68;
constexpr int MsgNoTimeServerStart = 69;
constexpr int MsgGeneratorTuning = 72;
constexpr int MsgNoClusterTimeStart = 76;
constexpr int MsgNoClusterTimeStop = 77;
constexpr int MsgNoTimeServerStop = 78;

struct TOperationRow {
    int Command;
    int NoAnswer; // the question when the Cluster does not confirm
};

// The operations that send station numbers alone; index = operation.
TOperationRow NumbersOperation(int op)
{
    // An operation not listed here gives command 0 and message 0.
    switch (op) {
    case opStopDownload: return {cmdPauseDownload, 66};
    case opSearchStations: return {cmdSearchStations, 43};
    case opEraseOldestFile: return {cmdEraseOldestFile, 44};
    case opEraseAllFiles: return {cmdEraseAllFiles, 45};
    case opEraseInclinometerData: return {cmdEraseInclinometerData, 46};
    case opStartGeneratorTuning: return {cmdStartGeneratorTuning, 70};
    case opStopGeneratorTuning: return {cmdStopGeneratorTuning, 71};
    case opPowerOff: return {cmdPowerOff, 81};
    default: return {0, 0};
    }
}

int Ask(int message)
{
    const TMessageEntry& e = Message(message);
    return Prompts().MessageBox(e.Text, e.Caption, e.Flags);
}

void ShowError(int message, const QString& after = QString())
{
    const TMessageEntry& e = Message(message);
    Prompts().MessageBox(e.Text + after, e.Caption, e.Flags);
}

bool AnyGeneratorTuning()
{
    // Only racks whose connect box exists and is checked are looked at.
    for (const auto& r : RackList) {
        if (!r->ConnectBox || !r->ConnectBox->isChecked())
            continue;
        for (const TOslStation& s : r->Stations)
            if (s.State.GeneratorState() == 2)
                return true;
    }
    return false;
}

bool TimeServerConnected(const TOslRack* r)
{
    return r && r->TimeSocket && r->TimeSocket->Connected();
}

// Unknown (-1.0), or what the time server sends while it cannot tell.
bool NoClusterTime(const TOslRack* r)
{
    const double t = r ? r->ClusterTime : -1.0;
    // Three values count as no time: -1.0, and the day counts of Unix times -1 and 0.
    return t == -1.0 || t == UnixToDayCount(-1) || t == UnixToDayCount(0);
}

// Questions asked before anything is checked; false ends the run. command
// is the one the stop of a transfer chose.
bool AskedFirst(int op, int& command)
{
    if (op == opStopDownload) {
        const int how = Ask(MsgStopDownloadHow);
        // Yes cancels the transfer, but only after the irreversibility question is confirmed. No
        // pauses it. Any other answer ends the run.
        if (how == IDYES) {
            if (Ask(MsgIrreversible) != IDYES)
                return false;
            command = cmdCancelDownload;
            return true;
        }
        if (how != IDNO)
            return false;
        command = cmdPauseDownload;
        return true;
    }
    if (op == opEraseOldestFile || op == opEraseAllFiles || op == opEraseInclinometerData)
        return Ask(MsgIrreversible) == IDYES;
    return true;
}

// Checks of the whole operation; false (after the message) ends the run.
bool OperationChecks(int op)
{
    const TForm_StationData* w = Form_StationData;
    if ((IsStartOperation(op) || op == opStopRecording) && AnyGeneratorTuning()) {
        ShowError(MsgGeneratorTuning);
        return false;
    }
    // The begin and end are compared only when neither "now" nor "by command" is chosen.
    if (IsStartOperation(op) && !w->cb_Now->isChecked() && !w->cb_ByCommand->isChecked() &&
        RegistrationBegin() > RegistrationEnd()) {
        ShowError(MsgBeginAfterEnd);
        return false;
    }
    if (op == opStartDownload && DownloadBegin() > DownloadEnd()) {
        ShowError(MsgDownloadBeginAfterEnd);
        return false;
    }
    return true;
}

enum class TRowOutcome { Done, Failed, Skipped, LeaveLoop };

TRowOutcome StartRow(int row, int op)
{
    const TForm_StationData* w = Form_StationData;
    const int rackIndex = RackIndexOfRow(row);
    const TOslRack* r = RackAt(rackIndex);
    if (!TimeServerConnected(r)) {
        // Skipped lets the loop go on to the next row; the message adds the row's Cluster cell.
        ShowError(MsgNoTimeServerStart, w->StatusCell(scCluster, row));
        return TRowOutcome::Skipped;
    }
    // The time carried forward: no time requests go out while the window is
    // open.
    const double now = ClusterTimeNow(rackIndex);
    // The registration has to begin at least StartMarginDays after the Cluster time. A begin too
    // soon stops the whole loop, not just this row.
    if (!w->cb_Now->isChecked() && RegistrationBegin() - StartMarginDays < now) {
        ShowError(MsgBeginTooSoon);
        return TRowOutcome::LeaveLoop;
    }
    if (!w->cb_ByCommand->isChecked() && RegistrationEnd() - StartMarginDays < now) {
        ShowError(MsgEndTooSoon);
        return TRowOutcome::LeaveLoop;
    }
    if (NoClusterTime(r)) {
        ShowError(MsgNoClusterTimeStart);
        return TRowOutcome::LeaveLoop;
    }
    return SendStartCommand(row, op) ? TRowOutcome::Done : TRowOutcome::Failed;
}

TRowOutcome StopRow(int row)
{
    const TOslRack* r = RackAt(RackIndexOfRow(row));
    if (!TimeServerConnected(r)) {
        ShowError(MsgNoTimeServerStop, Form_StationData->StatusCell(scCluster, row));
        return TRowOutcome::Skipped;
    }
    if (NoClusterTime(r)) {
        ShowError(MsgNoClusterTimeStop);
        return TRowOutcome::LeaveLoop;
    }
    return SendStopCommand(row) ? TRowOutcome::Done : TRowOutcome::Failed;
}

TRowOutcome EraseAllRow(int row, const TMessageEntry& noAnswer)
{
    // The erase is sent again until the stations are found erased. The loop ends only then, or
    // when a send fails.
    for (;;) {
        // After a wait that found no confirmation the stations' memory says
        // nothing about this erasure.
        if (!SendStationCommand(row, cmdEraseAllFiles, noAnswer))
            return TRowOutcome::Failed;
        if (CheckStationsErased(row))
            break;
    }
    // The operator may have moved on with stations that kept their files.
    return Form_StationData->StatusCell(scState, row) == UiTexts::SdStatusNotAllErased
               ? TRowOutcome::Failed
               : TRowOutcome::Done;
}

TRowOutcome ServeRow(int row, int op, int command)
{
    if (IsStartOperation(op))
        return StartRow(row, op);
    if (op == opStopRecording)
        return StopRow(row);
    if (op == opStartDownload)
        return SendDownloadStart(row, cmdStartDownload, Message(MsgDownloadOfNoAnswer))
                   ? TRowOutcome::Done
                   : TRowOutcome::Failed;
    // An operation missing from NumbersOperation gets message 0.
    const TMessageEntry& noAnswer = Message(NumbersOperation(op).NoAnswer);
    if (op == opEraseAllFiles)
        return EraseAllRow(row, noAnswer);
    if (!SendStationCommand(row, command, noAnswer))
        return TRowOutcome::Failed;
    Form_StationData->SetStatusCell(scState, row, UiTexts::SdStatusFinished);
    return TRowOutcome::Done;
}

void RunOperation(int op)
{
    // An item index outside the operations, such as -1 with no item chosen, does nothing.
    if (op < 0 || op >= StationOperationCount)
        return;
    int command = NumbersOperation(op).Command;
    if (!AskedFirst(op, command) || !OperationChecks(op))
        return;

    bool allDone = true;
    // Row 0 is skipped as the table's header. The form is checked on every pass, so the loop stops
    // if the window is gone.
    for (int row = 1; Form_StationData && row < Form_StationData->sg_StartStopStatus->rowCount();
         ++row) {
        const TRowOutcome outcome = ServeRow(row, op, command);
        // When ending is requested, the run returns with no closing notice.
        if (OperationEnding())
            return;
        // Skipped and Failed rows both turn the notice into "not all stations", and so does a row
        // that leaves the loop.
        allDone = allDone && outcome == TRowOutcome::Done;
        if (outcome == TRowOutcome::LeaveLoop)
            break;
    }
    Prompts().Notice(allDone ? UiTexts::SdStatusOperationDone : UiTexts::SdStatusNotAllStations);
}

} // namespace

int StartCommandOf(int op)
{
    switch (op) {
    case opStartAdcTest: return cmdStartAdcTest;
    case opStartSensorTest: return cmdStartSensorTest;
    case opStartSnrTest: return cmdStartSnrTest;
    case opStartInclinometerCalibration: return cmdStartInclinometerCalibration;
    // Every operation not listed above maps to the recording start.
    default: return cmdStartRecording;
    }
}

void TForm_StationData::b_StartStopClick()
{
    // This guards against a second run while one is under way. The window is also disabled for the
    // whole run.
    if (OperationRunning)
        return;
    OperationRunning = true;
    ResetOperationEnding();
    setEnabled(false);
    const int op = rg_OpMode->ItemIndex();
    RunOperation(op);
    // The stations are collected again after every run, unless ending was requested.
    if (!OperationEnding())
        CollectOperationStations(false, op);
    setEnabled(true);
    OperationRunning = false;
}
