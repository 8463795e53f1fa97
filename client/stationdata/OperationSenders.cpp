// The senders of one row of the operations page: each sends its command to
// the row's Cluster, waits for the confirmation and offers a repeat.
#include "OperationDispatch.h"

#include "ChannelSettings.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "DateTimePicker.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "Prompts.h"
#include "ReplyWait.h"
#include "Unit_StationData.h"
#include "Unit_Timeout.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>

#include <algorithm>
#include <functional>

namespace {

int g_timeoutMs = 0;
bool g_ending = false;

// Messages by their number in the message table.
constexpr int MsgStartNotConfirmed = 29;
constexpr int MsgNotAllStarted = 30;
constexpr int MsgStopNotConfirmed = 31;
constexpr int MsgNotAllStopped = 32;
constexpr int MsgNotAllErased = 47;

QString ClusterNumber(int rackIndex)
{
    return QString::number(rackIndex + 1);
}

std::vector<int32_t> RowStations(int row)
{
    std::vector<int32_t> list;
    Form_StationData->ParseStationList(row, list);
    return list;
}

void SetRowStatus(int row, const QString& text)
{
    if (Form_StationData)
        Form_StationData->SetStatusCell(scState, row, text);
}

// The text of a question that frames a list of stations, given with its
// closing "," which the question leaves out.
QString ListQuestion(const TMessageEntry& entry, const QString& failure)
{
    return FramedText(entry, failure.left(failure.size() - 1));
}

bool AskYes(const QString& text, const TMessageEntry& entry)
{
    return Prompts().MessageBox(text, entry.Caption, entry.Flags) == IDYES;
}

// A wait that ended without a confirmation: archived, shown in the row and
// put to the operator. True when the operator wants the command repeated.
bool RepeatAfterNoAnswer(int row, int rackIndex, const TMessageEntry& noAnswer)
{
    LinkArchive(noAnswer.Code + QLatin1Char('|') + ClusterNumber(rackIndex));
    SetRowStatus(row, UiTexts::SdStatusNoAnswer);
    QCoreApplication::processEvents();
    // Entries that frame no value are shown whole.
    return AskYes(noAnswer.Text + noAnswer.TextAfter, noAnswer);
}

// Which listed stations did not follow a confirmed start or stop: a station
// the Cluster no longer lists did not either, but it raises no alarm (there
// is no station to hold it).
std::vector<int32_t> NotFollowed(int rackIndex, const std::vector<int32_t>& list,
                                 bool (*followed)(int8_t recordingState))
{
    std::vector<int32_t> failed;
    for (int32_t number : list) {
        TOslRack* r = RackAt(rackIndex);
        const int index = r ? r->StationIndex(number) : -1;
        if (index < 0) {
            failed.push_back(number);
            continue;
        }
        if (followed(r->Stations[static_cast<size_t>(index)].State.RecordingState()))
            continue;
        failed.push_back(number);
        AddStationAlarm(rackIndex, index, etOperationFailed, true);
    }
    return failed;
}

QString FailureText(const std::vector<int32_t>& stations)
{
    QString text;
    for (int32_t n : stations)
        text += QString::number(n) + QLatin1Char(',');
    return text;
}

// 1 recording, 2 armed for a later begin.
bool Started(int8_t state)
{
    return state == 1 || state == 2;
}

bool Stopped(int8_t state)
{
    return !Started(state);
}

bool SendNumbersCommand(int row, int command, const TMessageEntry& noAnswer, bool download)
{
    QCoreApplication::processEvents();
    if (!Form_StationData)
        return false;
    std::vector<int32_t> list = RowStations(row);
    const int rackIndex = RackIndexOfRow(row);
    for (;;) {
        const QByteArray payload = download
                                       ? EncodeDownloadPayload(DownloadRangeFromWindow(list))
                                       : EncodeStationNumbers(list);
        const TConfirmation c = WaitForConfirmation(rackIndex, command, payload, row, !download);
        if (c == TConfirmation::Answered)
            return true;
        if (c == TConfirmation::ProgramEnding || !RepeatAfterNoAnswer(row, rackIndex, noAnswer))
            return false;
        if (!Form_StationData)
            return false;
        list = RowStations(row);
    }
}

} // namespace

void SetConfirmationTimeoutMs(int ms)
{
    g_timeoutMs = ms;
}

int ConfirmationTimeoutMs()
{
    return g_timeoutMs > 0 ? g_timeoutMs : ServerTimeOutSeconds() * 1000;
}

bool OperationEnding()
{
    // A stop of the program that came while no wait ran (a question was
    // open) ends the operation as well.
    return g_ending || Link().ProgramEnding();
}

void ResetOperationEnding()
{
    g_ending = false;
}

int RackIndexOfRow(int row)
{
    if (!Form_StationData)
        return -1;
    const std::optional<int32_t> cluster = ParseInt(Form_StationData->StatusCell(scCluster, row));
    return cluster && *cluster >= 1 ? *cluster - 1 : -1;
}

TConfirmation WaitForConfirmation(int rackIndex, int command, const QByteArray& payload, int row,
                                  bool readFrames)
{
    SetRowStatus(row, UiTexts::SdStatusWaiting);
    QPointer<QProgressBar> bar = Form_StationData ? Form_StationData->pb_StartStop : nullptr;
    TWaitOptions options;
    options.TimeoutMs = ConfirmationTimeoutMs();
    options.ReadFrames = readFrames;
    options.Progress = [bar](int round, int rounds) {
        if (!bar)
            return;
        bar->setMaximum(rounds);
        bar->setValue(round);
    };
    bool byOperator = false;
    QPointer<TForm_Timeout> waiting = Form_Timeout;
    options.Aborted = [&] {
        byOperator = waiting && waiting->WaitAborted;
        return byOperator;
    };
    if (waiting) {
        waiting->WaitAborted = false;
        waiting->show();
    }
    const TWaitResult result = SendAndAwaitReply(rackIndex, command, payload.constData(),
                                                 static_cast<int32_t>(payload.size()), options);
    if (waiting)
        waiting->EndWait();
    if (result == TWaitResult::Answered)
        return TConfirmation::Answered;
    if (result == TWaitResult::Aborted && !byOperator) {
        g_ending = true;
        return TConfirmation::ProgramEnding;
    }
    return TConfirmation::NotAnswered;
}

bool SendStationCommand(int row, int command, const TMessageEntry& noAnswer)
{
    return SendNumbersCommand(row, command, noAnswer, false);
}

bool SendDownloadStart(int row, int command, const TMessageEntry& noAnswer)
{
    return SendNumbersCommand(row, command, noAnswer, true);
}

bool CheckStationsErased(int row)
{
    const std::vector<int32_t> list = RowStations(row);
    const int rackIndex = RackIndexOfRow(row);
    std::vector<int32_t> failed;
    for (int32_t number : list) {
        if (std::find(failed.begin(), failed.end(), number) != failed.end())
            continue;
        TOslRack* r = RackAt(rackIndex);
        const int index = r ? r->StationIndex(number) : -1;
        // 100 % free: every file is gone. A station the Cluster no longer
        // lists has not shown that it erased anything.
        if (index < 0 || r->Stations[static_cast<size_t>(index)].State.FreeMemory() < 100)
            failed.push_back(number);
    }
    if (failed.empty()) {
        SetRowStatus(row, UiTexts::SdStatusFinished);
        return true;
    }
    const QString failure = FailureText(failed);
    const TMessageEntry& entry = Message(MsgNotAllErased);
    LinkArchive(entry.Code + QLatin1Char('|') + ClusterNumber(rackIndex) + QLatin1Char('|') +
                failure);
    SetRowStatus(row, UiTexts::SdStatusNotAllErased);
    return !AskYes(ListQuestion(entry, failure), entry);
}

namespace {

// The start and the stop share their course: confirmed, then judged station
// by station; a missing confirmation repeats the attempt's own list, a partial
// result the stations that did not follow.
bool SendAndJudge(int row, int command, const TMessageEntry& noAnswer,
                  const TMessageEntry& partial, const QString& partialStatus,
                  bool (*followed)(int8_t),
                  const std::function<QByteArray(const std::vector<int32_t>&, int)>& payloadOf)
{
    if (!Form_StationData)
        return false;
    std::vector<int32_t> list = RowStations(row);
    const int rackIndex = RackIndexOfRow(row);
    for (;;) {
        const TConfirmation c =
            WaitForConfirmation(rackIndex, command, payloadOf(list, rackIndex), row, false);
        if (c == TConfirmation::ProgramEnding)
            return false;
        if (c == TConfirmation::NotAnswered) {
            if (!RepeatAfterNoAnswer(row, rackIndex, noAnswer))
                return false;
            continue;
        }
        const std::vector<int32_t> failed = NotFollowed(rackIndex, list, followed);
        if (failed.empty()) {
            SetRowStatus(row, UiTexts::SdStatusFinished);
            QCoreApplication::processEvents();
            return true;
        }
        const QString failure = FailureText(failed);
        LinkArchive(partial.Code + QLatin1Char('|') + ClusterNumber(rackIndex) +
                    QLatin1Char('|') + failure);
        SetRowStatus(row, partialStatus);
        if (!AskYes(ListQuestion(partial, failure), partial))
            return false;
        list = failed;
    }
}

} // namespace

bool SendStartCommand(int row, int op)
{
    return SendAndJudge(row, StartCommandOf(op), Message(MsgStartNotConfirmed),
                        Message(MsgNotAllStarted), UiTexts::SdStatusNotAllStarted, Started,
                        [](const std::vector<int32_t>& list, int rackIndex) {
                            const TOslRack* r = RackAt(rackIndex);
                            return EncodeStartPayload(
                                StartRecordFromWindow(list, r ? r->ClusterTime : -1.0));
                        });
}

bool SendStopCommand(int row)
{
    return SendAndJudge(row, cmdStopRecording, Message(MsgStopNotConfirmed),
                        Message(MsgNotAllStopped), UiTexts::SdStatusNotAllStopped, Stopped,
                        [](const std::vector<int32_t>& list, int) {
                            return EncodeStationNumbers(list);
                        });
}

double RegistrationBegin()
{
    const TForm_StationData* w = Form_StationData;
    return TDateTimePicker::Combine(w->dtp_BeginRegDate->DateTime(),
                                    w->dtp_BeginRegTime->DateTime());
}

double RegistrationEnd()
{
    const TForm_StationData* w = Form_StationData;
    return TDateTimePicker::Combine(w->dtp_EndRegDate->DateTime(), w->dtp_EndRegTime->DateTime());
}

double DownloadBegin()
{
    const TForm_StationData* w = Form_StationData;
    return TDateTimePicker::Combine(w->dtp_Dwnl_BegDate->DateTime(),
                                    w->dtp_Dwnl_BegTime->DateTime());
}

double DownloadEnd()
{
    const TForm_StationData* w = Form_StationData;
    return TDateTimePicker::Combine(w->dtp_Dwnl_EndDate->DateTime(),
                                    w->dtp_Dwnl_EndTime->DateTime());
}

TStartRecord StartRecordFromWindow(const std::vector<int32_t>& stations, double clusterTime)
{
    const TForm_StationData* w = Form_StationData;
    TStartRecord record;
    record.SampleRate = ParseInt(w->cb_Freq->currentText()).value_or(0);
    for (int c = 0; c < StartRecordChannels; ++c)
        if (const TChannelSettings* box = w->ChannelBoxes[static_cast<size_t>(c)])
            record.Channels[static_cast<size_t>(c)] = StartChannel(box->GetChannelRecord());
    record.InclinometerPeriod = w->cb_InclinOnce->isChecked() ? 0 : w->se_InclinStep->value();
    // The Cluster takes off exactly the offset it expects; "Сразу" asks for a
    // begin at the Cluster's own time, so it starts at once whatever the
    // greyed pickers still hold.
    const double begin = w->cb_Now->isChecked() ? clusterTime : RegistrationBegin();
    record.BeginTime = WireBeginTime(DayCountToUnix(begin));
    record.EndTime = w->cb_ByCommand->isChecked() ? -1 : WireTime(DayCountToUnix(RegistrationEnd()));
    record.InclinometerStart =
        w->cb_IncNow->isChecked()
            ? 0
            : WireTime(DayCountToUnix(TDateTimePicker::Combine(w->dtp_BegInclinDate->DateTime(),
                                                       w->dtp_BegInclinTime->DateTime())));
    record.UseInclinometer = w->cb_UseInclin->isChecked() ? 1 : 0;
    record.Stations = stations;
    return record;
}

TDownloadRange DownloadRangeFromWindow(const std::vector<int32_t>& stations)
{
    TDownloadRange range;
    range.RangeBegin = WireTime(DayCountToUnix(DownloadBegin()));
    range.RangeEnd = WireTime(DayCountToUnix(DownloadEnd()));
    range.Stations = stations;
    return range;
}
