#include "ReplyHandlers.h"

#include "AppState.h"
#include "ByteOrder.h"
#include "ChargeCurve.h"
#include "Convert.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "Prompts.h"
#include "Protocol.h"
#include "ConnectionEntryPoints.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QCheckBox>

namespace {

constexpr uint8_t GeneratorNoPps = 0x03;
constexpr uint8_t GeneratorResultNoPps = 0xA0;
constexpr uint8_t GeneratorResultError2 = 0x70;
constexpr uint8_t GeneratorResultError3 = 0x80;

QString StationLineText(const QString& head, int32_t number, int rackIndex)
{
    return head + QString::number(number) + UiTexts::LinkLogClusterSuffix +
           ClusterNumberText(rackIndex);
}

// The station with this number, looked for first where it was.
int FindAgain(TOslRack& r, int j, int32_t number)
{
    if (j >= 0 && j < static_cast<int>(r.Stations.size()) &&
        r.Stations[static_cast<size_t>(j)].State.StationNumber() == number)
        return j;
    return r.StationIndex(number);
}

void RecordCharge(int32_t stationNumber, int32_t charge)
{
    // A file that cannot be written loses this point and nothing else.
    AppendChargePoint(ChargeFileName(ChargeFolderSetting(), stationNumber),
                      TChargePoint{NowDayCount(), static_cast<double>(charge)});
}

// At most one code per rule.
struct TAlarmCodes {
    TErrorType Codes[5];
    int Count = 0;
    void Add(TErrorType code) { Codes[Count++] = code; }
};

TAlarmCodes AlarmCodes(const TStationState& o, const TStationState& n)
{
    TAlarmCodes codes;
    if (o.RecordingState() == 1 && n.RecordingState() == 1 && n.StationTime() != o.StationTime() &&
        n.SampleCount() == o.SampleCount())
        codes.Add(etSamplesStuck);
    if (n.Charging() == 0 && static_cast<float>(n.ChargeLevel()) <= ChargeFullLevel)
        codes.Add(etNotCharging);
    const uint8_t oldGen = o.GeneratorState();
    const uint8_t newGen = n.GeneratorState();
    if (oldGen == GeneratorTuningState && (newGen == GeneratorNoPps || newGen == GeneratorResultNoPps))
        codes.Add(etNoPps);
    if (oldGen == GeneratorTuningState &&
        (newGen == GeneratorResultError2 || newGen == GeneratorResultError3))
        codes.Add(etTuningFault);
    if (n.SystemErrors() != 0 || (n.InterfaceErrors() & CriticalInterfaceErrorMask) != 0)
        codes.Add(etCriticalErrors);
    else if (n.InterfaceErrors() != 0)
        codes.Add(etMinorErrors);
    return codes;
}

} // namespace

std::vector<TErrorType> StationAlarmCodes(const TStationState& o, const TStationState& n)
{
    const TAlarmCodes codes = AlarmCodes(o, n);
    return std::vector<TErrorType>(codes.Codes, codes.Codes + codes.Count);
}

void OnAccessReply(int rackIndex, int32_t length, const uint8_t* payload)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return;
    // Nobody logged in asks with -1, which a Cluster also answers with -1:
    // that must not grant work. A short answer grants nothing either.
    const bool levelValid = CurrentAccessLevel >= lvlMnemo && CurrentAccessLevel <= lvlDeveloper;
    const bool granted =
        levelValid && length >= 4 && le::GetI32(payload) == CurrentAccessLevel;
    if (r->ConnectBox) {
        r->ConnectBox->setVisible(granted);
        r->ConnectBox->setChecked(granted);
    }
    const QString cluster = ClusterNumberText(rackIndex);
    if (granted) {
        SetClusterConnectionCell(rackIndex, ccAccess, UiTexts::LinkGridGranted);
        SetClusterConnectionCell(rackIndex, ccInWork, UiTexts::LinkGridYes);
        LinkLogLine(UiTexts::LinkLogAccessGranted + cluster, false, LogGreen);
    } else {
        SetClusterConnectionCell(rackIndex, ccAccess, UiTexts::LinkGridDenied);
        SetClusterConnectionCell(rackIndex, ccInWork, QString());
        LinkLogLine(UiTexts::LinkLogAccessRefused + cluster, false, LogRed);
    }
}

// Nothing called from here runs events: a reply is applied whole before any
// other reader or timer can look at the Cluster. Stations are found again by
// number after each call out all the same.
void OnStationStates(int rackIndex, int32_t length, const uint8_t* payload)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return;
    r->Answered = true;
    // A late reply after the work with the Cluster ended: no panel to put
    // stations on.
    if (!r->RackPanel)
        return;

    for (TOslStation& s : r->Stations)
        s.Seen = false;

    const size_t count = length > 0 ? StationRecordCount(static_cast<size_t>(length)) : 0;
    const bool recordCharge = CurrentAccessLevel >= lvlDeveloper;
    QMenu* popup = StationPopupMenu();
    bool changed = false;

    // A Cluster lists its stations in the same order every time: try the
    // place after the last station before looking the number up.
    size_t next = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* record = payload + k * StationStateSize;
        const int32_t number = le::GetI32(record + TStationState::offStationNumber);
        const int32_t newCharge = le::GetI32(record + TStationState::offChargeLevel);
        int j = FindAgain(*r, static_cast<int>(next), number);
        bool chargeChanged = false;
        if (j >= 0) {
            const TStationState incoming = TStationState::FromBytes(record);
            const TAlarmCodes codes = AlarmCodes(r->Stations[static_cast<size_t>(j)].State, incoming);
            for (int c = 0; c < codes.Count && j >= 0; ++c) {
                AddStationAlarm(rackIndex, j, codes.Codes[c], true);
                j = FindAgain(*r, j, number);
            }
            if (j < 0)
                continue;
            TOslStation& s = r->Stations[static_cast<size_t>(j)];
            chargeChanged = s.State.ChargeLevel() != newCharge;
            // Most records come back unchanged; they are not written again.
            if (s.State != incoming)
                s.State = incoming;
            s.Seen = true;
        } else {
            j = r->AppendStation(MakeStation(rackIndex, record, popup));
            changed = true;
            LinkLogLine(StationLineText(UiTexts::LinkLogStationFound, number, rackIndex), false,
                        LogBlack);
            // A new station's curve starts with its first known charge.
            chargeChanged = newCharge != -1;
        }
        ShowStationDetails(rackIndex, j);
        if (recordCharge && chargeChanged)
            RecordCharge(number, newCharge);
        next = static_cast<size_t>(j) + 1;
    }

    for (int j = static_cast<int>(r->Stations.size()) - 1; j >= 0; --j) {
        if (j >= static_cast<int>(r->Stations.size()) || r->Stations[static_cast<size_t>(j)].Seen)
            continue;
        LinkLogLine(StationLineText(UiTexts::LinkLogStationLost,
                                    r->Stations[static_cast<size_t>(j)].State.StationNumber(),
                                    rackIndex),
                    false, LogBlack);
        RemoveStation(rackIndex, j);
        changed = true;
    }

    if (changed)
        ArrangeRackStations(rackIndex);
    if (MnemoMode == 0)
        FillStationTable();
}

void OnClusterNotice(int rackIndex, int32_t length, const uint8_t* payload)
{
    if (!RackAt(rackIndex) || length <= 0)
        return;
    const std::optional<TClusterNotice> notice =
        DecodeClusterNotice(payload, static_cast<size_t>(length));
    if (!notice)
        return;
    if (notice->ShowFlag() && CurrentAccessLevel > lvlMnemo) {
        const QString title = FramedCaption(Message(QStringLiteral("e060")),
                                            ClusterNumberText(rackIndex));
        Prompts().Balloon(title, notice->Text, BalloonTimeoutMs);
        LinkLogLine(title + QStringLiteral(": ") + notice->Text, true, LogFuchsia);
    }
    if (notice->ArchiveFlag() || CurrentAccessLevel == lvlMnemo)
        LinkArchive(Message(QStringLiteral("e060")).Code + QStringLiteral("|") + notice->Text);
}
