/*
 * Turns the operator's selection into the contents of the station-data window. OpenStationData
 * stops the work window's timers, shows the requested page, then either hands op to
 * ChooseStationDataOperation or runs CollectOperationStations, and shows the window only while
 * g_lastCollectionBad stays clear. A collection clears both combo boxes and cuts the status table
 * back to its header. A TCollection then walks the checked Cluster panels or the rows from
 * g_tableSource, tests each station with OperationEligibility and merges its channel data into a
 * TChannelMerge. Finish writes the rows, rebuilds the channel boxes and shows the warning balloon.
 */
#include "OperationChoice.h"

#include "AppState.h"
#include "ChannelSettings.h"
#include "CommonTexts.h"
#include "Prompts.h"
#include "SortedComboBox.h"
#include "StationDataCallbacks.h"
#include "StationDataEntryPoints.h"
#include "Unit_Connection.h"
#include "Unit_StationData.h"
#include "Unit_Work.h"
#include "Unit_container.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Charge at or below this does not start a recording or a test.
constexpr int32_t MinStartCharge = 10;
// Both this and RecordingStartFailed count as idle in Idle, so a station whose last start failed
// is offered again.
constexpr int8_t RecordingIdle = 0;
constexpr int8_t RecordingStartFailed = 4;
// A station with this generator state fails Idle, and it is the only state opStopGeneratorTuning
// takes.
constexpr uint8_t GeneratorTuning = 2;
// The channel boxes offer this many gains of each kind and channel modes.
constexpr int BoxGainCount = 7;
constexpr int BoxModeCount = 4;
// Refused station numbers per line of the balloon after the first one.
constexpr int RefusedPerLine = 10;
// The work window's tab of Cluster panels; any other tab is the station table.
constexpr int ContainerTab = 0;

// Empty until the station table installs it; CollectOperationStations tests it before calling, so
// without it the table view yields no rows.
TableSelectionSource g_tableSource;

// Requires no recording under way (idle or a failed start), no download and no generator tuning;
// the start, erase and power-off operations depend on it.
bool Idle(const TStationState& s)
{
    const int8_t rec = s.RecordingState();
    return (rec == RecordingIdle || rec == RecordingStartFailed) && s.Downloading() == 0 &&
           s.GeneratorState() != GeneratorTuning;
}

bool HasCriticalErrors(const TStationState& s)
{
    return s.SystemErrors() != 0 || (s.InterfaceErrors() & CriticalInterfaceErrorMask) != 0;
}

TEligibility Taken(bool eligible)
{
    return eligible ? TEligibility::Accepted : TEligibility::Skipped;
}

// False when the work window or its pc_ShowMode tab widget is missing, and the collection then
// falls back to the Cluster panels.
bool ShowsStationTable()
{
    const auto* tabs =
        Form_Work ? Form_Work->findChild<QTabWidget*>(QStringLiteral("pc_ShowMode")) : nullptr;
    return tabs && tabs->currentIndex() != ContainerTab;
}

// One collection: the rows of sg_StartStopStatus as they are built.
class TCollection {
public:
    // Charge curves load only when asked for and at developer rights. Channel data is merged only
    // on the start/stop page for a start operation, so other cases leave merge_ at its initial
    // values.
    TCollection(TForm_StationData* window, bool withChargeCurves, int op)
        : w_(window), op_(op),
          curves_(withChargeCurves && CurrentAccessLevel >= lvlDeveloper),
          mergeChannels_(w_->pc_ControlMode->currentIndex() == sdpStartStop &&
                         IsStartOperation(op))
    {
    }

    void FromPanels();
    void FromTable(const std::vector<std::pair<int, int32_t>>& rows);
    void Finish();
    bool BadByte() const { return merge_.BadByte; }

private:
    // Tests one station; true when it is taken.
    bool Test(int rackIndex, int stationIndex);
    int AddRow(const QString& cluster);
    void FinishRows();
    void FinishBoxes();
    void ShowWarning();

    TForm_StationData* w_;
    int op_;
    bool curves_;
    bool mergeChannels_;
    TChannelMerge merge_;
    // Row 0 is the header kept by CollectOperationStations, so data rows start at 1; rowStations_
    // begins with one empty list so its index equals the table row.
    int nextRow_ = 1;
    // Row of each Cluster in the table source, by Cluster index.
    std::unordered_map<int, int> rowOf_;
    // Clusters already in cbServer, by Cluster index.
    std::unordered_set<int> listed_;
    std::vector<QStringList> rowStations_ = std::vector<QStringList>(1);
};

int TCollection::AddRow(const QString& cluster)
{
    const int row = nextRow_++;
    w_->SetStatusCell(scCluster, row, cluster);
    w_->SetStatusCell(scStations, row, QString());
    w_->SetStatusCell(scState, row, QString());
    rowStations_.emplace_back();
    return row;
}

// A refused station is only recorded for the warning. known is read before merging, so the
// bad-data notice appears once, at the first station that sets BadByte.
bool TCollection::Test(int rackIndex, int stationIndex)
{
    const TStationState& state =
        RackList[static_cast<size_t>(rackIndex)]->Stations[static_cast<size_t>(stationIndex)].State;
    switch (OperationEligibility(op_, state)) {
    case TEligibility::Skipped:
        return false;
    case TEligibility::Refused:
        merge_.Refused.push_back(state.StationNumber());
        return false;
    case TEligibility::Accepted:
        break;
    }
    if (TypeTag::IsXr534Family(state))
        merge_.LockUse = true;
    if (mergeChannels_) {
        const bool known = !merge_.BadByte;
        MergeChannelConfiguration(merge_, state);
        if (known && merge_.BadByte)
            Prompts().Notice(UiTexts::BadChannelDataText);
    }
    return true;
}

// Only Clusters with a checked connect box and a visible panel are walked, and only their checked
// stations. Each Cluster with a taken station gets one row and one cbServer item; charge curves
// load for taken stations only.
void TCollection::FromPanels()
{
    for (size_t k = 0; k < RackList.size(); ++k) {
        TOslRack* r = RackList[k].get();
        if (!r || !r->ConnectBox || !r->ConnectBox->isChecked() || !r->RackPanel ||
            r->RackPanel->isHidden())
            continue;
        QStringList taken;
        for (size_t l = 0; l < r->Stations.size(); ++l) {
            const TOslStation& s = r->Stations[l];
            if (!s.SelectBox || !s.SelectBox->isChecked())
                continue;
            const QString caption = s.SelectBox->text();
            // cbServer stays empty until the first Cluster with a taken station is listed below,
            // so cbStation gathers the checked captions of every Cluster walked up to and
            // including that one, taken or not.
            if (w_->cbServer->count() == 0)
                w_->cbStation->AddItem(caption);
            if (!Test(static_cast<int>(k), static_cast<int>(l)))
                continue;
            taken.append(caption);
            if (curves_)
                LoadChargeCurve(static_cast<int>(k), static_cast<int>(l));
        }
        if (taken.isEmpty())
            continue;
        const QString cluster =
            r->NumberLabel ? r->NumberLabel->text() : ClusterNumberText(static_cast<int>(k));
        w_->cbServer->AddItem(cluster);
        const int row = AddRow(cluster);
        rowStations_[static_cast<size_t>(row)] = taken;
    }
}

// Rows come in view order, so one Cluster's stations may be scattered; rowOf_ gathers them into
// one status row, made at its first taken station. cbServer lists every Cluster with a valid row,
// and cbStation only the first row's Cluster. Charge curves load before the test, for every valid
// row.
void TCollection::FromTable(const std::vector<std::pair<int, int32_t>>& rows)
{
    if (rows.empty())
        return;
    const int firstCluster = rows.front().first;
    for (const auto& [rackIndex, number] : rows) {
        TOslRack* r = RackAt(rackIndex);
        // A row whose Cluster is gone or whose station left it is no choice.
        const int stationIndex = r ? r->StationIndex(number) : -1;
        if (stationIndex < 0)
            continue;
        const QString cluster = ClusterNumberText(rackIndex);
        const QString station = QString::number(number);
        if (listed_.insert(rackIndex).second)
            w_->cbServer->AddItem(cluster);
        if (rackIndex == firstCluster)
            w_->cbStation->AddItem(station);
        if (curves_)
            LoadChargeCurve(rackIndex, stationIndex);
        if (!Test(rackIndex, stationIndex))
            continue;
        auto found = rowOf_.find(rackIndex);
        if (found == rowOf_.end())
            found = rowOf_.emplace(rackIndex, AddRow(cluster)).first;
        rowStations_[static_cast<size_t>(found->second)].append(station);
    }
}

// The start/stop button is enabled only when a data row exists. Each row's list is written, read
// back through ParseStationList, sorted as numbers and rewritten, so 12,3,7 becomes 3,7,12.
void TCollection::FinishRows()
{
    w_->sg_StartStopStatus->setRowCount(nextRow_);
    w_->b_StartStop->setEnabled(nextRow_ > 1);
    std::vector<int32_t> numbers;
    for (int row = 1; row < nextRow_; ++row) {
        w_->SetStatusCell(scStations, row, rowStations_[static_cast<size_t>(row)].join(u','));
        w_->ParseStationList(row, numbers);
        std::sort(numbers.begin(), numbers.end());
        QStringList texts;
        texts.reserve(static_cast<qsizetype>(numbers.size()));
        for (int32_t n : numbers)
            texts.append(QString::number(n));
        w_->SetStatusCell(scStations, row, texts.join(u','));
    }
    w_->cbServer->setCurrentIndex(0);
    w_->cbStation->setCurrentIndex(0);
}

// Only start operations touch the boxes. A channel keeps its box only when every taken station had
// it enabled; otherwise the box is hidden, deleted later and cleared. With no station merged,
// Enabled stays rfNoneSeen and every box goes. New boxes start from SavedChannels.
void TCollection::FinishBoxes()
{
    if (!IsStartOperation(op_))
        return;
    for (int c = 0; c < ChannelCount; ++c) {
        QPointer<TChannelSettings>& box = w_->ChannelBoxes[static_cast<size_t>(c)];
        const size_t i = static_cast<size_t>(c);
        if (merge_.Enabled[i] != rfAllHave) {
            if (box) {
                box->hide();
                box->deleteLater();
            }
            box = nullptr;
            continue;
        }
        if (box) {
            // The box keeps what the operator set while the operation changes.
            const TChannelRecord record = box->GetChannelRecord();
            box->FillKpreampItems(merge_.Preamp[i], merge_.Gains, record, c, BoxGainCount);
        } else {
            box = new TChannelSettings(w_->gb_StartSettings, merge_.Preamp[i], merge_.Gains,
                                       BoxGainCount, BoxGainCount, w_->SavedChannels[i],
                                       BoxModeCount, c);
            box->show();
        }
        if (merge_.LockUse)
            box->LockUseBox();
        else
            box->EnableUseBox();
    }
    // The inclinometer box stays usable when every merged station has one and also when none was
    // merged; only a lacking station unchecks and disables it. cb_UseInclinClick then applies its
    // state.
    if (merge_.Inclinometer != rfSomeLack) {
        w_->cb_UseInclin->setEnabled(true);
    } else {
        w_->cb_UseInclin->setChecked(false);
        w_->cb_UseInclin->setEnabled(false);
    }
    w_->cb_UseInclinClick();
}

// Nothing appears when the channels agree and none was refused; the caption comes from message
// e082.
void TCollection::ShowWarning()
{
    const QString text = OperationWarningText(merge_.Mask, merge_.Refused);
    if (text.isEmpty())
        return;
    const TMessageEntry& entry = Message(QStringLiteral("e082"));
    Prompts().Balloon(entry.Caption, text, BalloonTimeoutMs);
    if (w_->zTrayIcon1)
        w_->zTrayIcon1->setToolTip(text);
}

void TCollection::Finish()
{
    FinishRows();
    FinishBoxes();
    ShowWarning();
}

// Set by each collection: its stations sent channel data that cannot be true.
bool g_lastCollectionBad = false;

// A running operation defers the close to the event loop; with w as context, the queued close is
// dropped if the window is destroyed first.
void CloseForBadChannelData(TForm_StationData* w)
{
    if (w->isHidden()) {
        // Not shown yet: give back what the opening stopped, as the close does.
        w->FormClose();
        return;
    }
    if (w->OperationRunning)
        QTimer::singleShot(0, w, [w] { w->close(); });
    else
        w->close();
}

} // namespace

// Only opStartRecording refuses: low charge or not idle skips, and critical errors then refuse. A
// charge of 10 skips; 11 with a system error refuses. Tests need the same charge and idleness but
// ignore errors; unlisted ops, opSearchStations among them, accept every station.
TEligibility OperationEligibility(int op, const TStationState& s)
{
    switch (op) {
    case opStartRecording:
        if (s.ChargeLevel() <= MinStartCharge || !Idle(s))
            return TEligibility::Skipped;
        return HasCriticalErrors(s) ? TEligibility::Refused : TEligibility::Accepted;
    case opStopRecording:
        return Taken(s.Downloading() == 0 && s.GeneratorState() != GeneratorTuning);
    case opStartDownload:
    case opEraseOldestFile:
    case opEraseAllFiles:
    case opEraseInclinometerData:
    case opStartGeneratorTuning:
    case opPowerOff:
        return Taken(Idle(s));
    case opStopDownload:
        return Taken(s.Downloading() != 0);
    case opStartAdcTest:
    case opStartSensorTest:
    case opStartSnrTest:
    case opStartInclinometerCalibration:
        return Taken(s.ChargeLevel() > MinStartCharge && Idle(s));
    case opStopGeneratorTuning:
        return Taken(s.GeneratorState() == GeneratorTuning);
    default:
        return TEligibility::Accepted;
    }
}

// The first station merged sets every value without marking a difference.
TChannelMerge::TChannelMerge()
{
    Enabled.fill(rfNoneSeen);
    Preamp.fill(rfNoneSeen);
    Gains.fill(GainNotSeen);
}

// Off then on: rfNoneSeen, rfSomeLack, then the bit with the value kept at rfSomeLack. On then
// off: rfAllHave, then the bit and rfSomeLack. rfSomeLack never returns to rfAllHave.
bool MergeChannelFlag(int& mask, uint8_t byte, uint8_t& value, int bit)
{
    if (byte == 0 || byte == 0xFF) {
        if (value == rfAllHave)
            mask |= bit;
        value = rfSomeLack;
        return true;
    }
    if (byte == 1) {
        if (value == rfNoneSeen)
            value = rfAllHave;
        if (value == rfSomeLack)
            mask |= bit;
        return true;
    }
    return false;
}

void MergeChannelConfiguration(TChannelMerge& m, const TStationState& s)
{
    // A bad byte marks BadByte, but the merge goes on with the other flags and gains.
    auto flag = [&m](uint8_t byte, uint8_t& value, int bit) {
        if (!MergeChannelFlag(m.Mask, byte, value, bit))
            m.BadByte = true;
    };
    flag(s.InclinometerPresent(), m.Inclinometer, cdInclinometer);
    for (int c = 0; c < ChannelCount; ++c) {
        const size_t i = static_cast<size_t>(c);
        flag(s.ChannelEnabled(c), m.Enabled[i], cdChannels);
        flag(s.PreampPresent(c), m.Preamp[i], cdPreamps);
        // Gains sit at k * ChannelCount + c. Only availability sets cdPreampGains: 5, then 0xFF,
        // then 7 set it twice and leave 0xFF; 5 then 7 keep 5 and set nothing.
        for (int k = 0; k < ChannelCount; ++k) {
            const uint8_t g = s.PreampGainTable(k, c);
            uint8_t& merged = m.Gains[static_cast<size_t>(k * ChannelCount + c)];
            if (g == 0xFF) {
                if (merged != 0xFF && merged != GainNotSeen)
                    m.Mask |= cdPreampGains;
                merged = 0xFF;
            } else {
                // Gains are merged by availability only: the first value given stays.
                if (merged == GainNotSeen)
                    merged = g;
                if (merged == 0xFF)
                    m.Mask |= cdPreampGains;
            }
        }
    }
}

// The difference part begins with message e082's text, then one phrase per mask bit. Each refused
// number ends in a comma, with a line break after the first and after every tenth one thereafter.
QString OperationWarningText(int mask, const std::vector<int32_t>& refused)
{
    QString text;
    if (mask != 0) {
        text = Message(QStringLiteral("e082")).Text;
        if (mask & cdChannels)
            text += UiTexts::DiffChannelCount;
        if (mask & cdPreamps)
            text += UiTexts::DiffPreamps;
        if (mask & cdPreampGains)
            text += UiTexts::DiffPreampGains;
        if (mask & cdInclinometer)
            text += UiTexts::DiffInclinometer;
    }
    if (!refused.empty()) {
        text += UiTexts::RefusedStationsHeader;
        for (size_t p = 0; p < refused.size(); ++p) {
            text += QString::number(refused[p]) + QLatin1Char(',');
            if (p % RefusedPerLine == 0)
                text += QLatin1Char('\n');
        }
        text.chop(1);
    }
    return text;
}

void SetTableSelectionSource(TableSelectionSource source)
{
    g_tableSource = std::move(source);
}

// The flag is reset before anything else, so a missing window leaves it clear for OpenStationData.
void CollectOperationStations(bool withChargeCurves, int op)
{
    TForm_StationData* w = Form_StationData;
    g_lastCollectionBad = false;
    if (!w)
        return;
    w->cbServer->clear();
    w->cbStation->clear();
    w->sg_StartStopStatus->setRowCount(1);

    TCollection collection(w, withChargeCurves, op);
    if (ShowsStationTable()) {
        if (g_tableSource)
            collection.FromTable(g_tableSource());
    } else {
        collection.FromPanels();
    }
    collection.Finish();

    // The rows and boxes would rest on channel data that cannot be true: the
    // window does not stay open with them.
    if (collection.BadByte()) {
        g_lastCollectionBad = true;
        CloseForBadChannelData(w);
    }
}

// Pages other than start/stop run as opSearchStations, which accepts every selected station. Each
// processEvents may destroy the window, which the QPointer reports as null, so w is tested after
// each. A set g_lastCollectionBad leaves the window unshown.
void OpenStationData(int page, int op)
{
    if (page != sdpStartStop)
        op = opSearchStations;
    if (QTimer* pictures = (Form_Work ? Form_Work->Timer_StationAnim : nullptr))
        pictures->stop();
    if (Form_Connection && Form_Connection->Timer_NotCriticalMsgs)
        Form_Connection->Timer_NotCriticalMsgs->stop();
    QPointer<TForm_StationData> w = Form_StationData;
    if (!w)
        return;
    // Developers get charge curves, so the old series are freed before a collection can load new
    // ones.
    if (CurrentAccessLevel >= lvlDeveloper)
        w->FreeChargeSeries();
    if (Form_Work)
        Form_Work->setEnabled(false);
    w->cbStation->clear();
    QCoreApplication::processEvents();
    if (!w)
        return;

    ShowStationDataPage(page);
    QCoreApplication::processEvents();
    if (!w)
        return;

    if (page == sdpStartStop)
        ChooseStationDataOperation(op);
    else
        CollectOperationStations(true, op);
    if (!w || g_lastCollectionBad)
        return;

    w->show();
    w->raise();
    w->activateWindow();
    if (page != sdpStartStop)
        w->pc_ControlModeChange();
}
