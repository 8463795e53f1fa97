// Station pictures and alarms: the frame each picture shows, the 750 ms tick
// that redraws them all and makes charging and transferring stations blink,
// the raising of alarms and "Квит.".
#include "HoverWatch.h"
#include "RackPanel.h"
#include "StationFrame.h"
#include "StationPicture.h"
#include "StationDetails.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

#include "LinkOutput.h"
#include "Unit_StationData.h"
#include "Unit_container.h"

#include <QCheckBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

TOslStation* StationAt(int rackIndex, int stationIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return nullptr;
    return &r->Stations[static_cast<size_t>(stationIndex)];
}

bool StationDataShown()
{
    return Form_StationData && Form_StationData->isVisible();
}

} // namespace

void TForm_Work::CreatePictures()
{
    Timer_StationAnim = new QTimer(this);
    Timer_StationAnim->setObjectName(QStringLiteral("Timer_StationAnim"));
    Timer_StationAnim->setInterval(StationAnimIntervalMs);
    SetBlinkPhase(0);
    connect(Timer_StationAnim, &QTimer::timeout, this, &TForm_Work::Timer_StationAnimTimer);
    // Reading the log's tool button's hint is no time for blinking pictures.
    tb_MemoAutoScroll->installEventFilter(new THoverWatch(
        [this](QObject*) { Timer_StationAnim->stop(); },
        [this](QObject*) { Timer_StationAnim->start(); }, this));
}

int TForm_Work::BlinkPhase() const
{
    return Timer_StationAnim->property("Tag").toInt();
}

void TForm_Work::SetBlinkPhase(int phase)
{
    Timer_StationAnim->setProperty("Tag", phase);
}

void TForm_Work::Timer_StationAnimTimer()
{
    if (StationDataShown())
        return;
    SetBlinkPhase(1 - BlinkPhase());
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r)
            continue;
        for (int j = 0; j < static_cast<int>(r->Stations.size()); ++j)
            UpdateStationPicture(i, j);
    }
    if (HoveredStation == -1)
        ClearStationDetails();
}

void UpdateStationPicture(int rackIndex, int stationIndex)
{
    TOslStation* s = StationAt(rackIndex, stationIndex);
    if (!s || !s->Picture || !Form_Work)
        return;
    // A lost link freezes the picture as it was.
    if (s->Picture->Color() == PictureGray)
        return;
    // Only the station numbered as the hovered one can carry the hover tag;
    // the others are spared the property lookup on every tick.
    const bool hovered = s->SelectBox && s->State.StationNumber() == Form_Work->HoveredStation &&
                         s->SelectBox->property("Tag").toInt() == 1;
    const bool selected = s->SelectBox && s->SelectBox->isChecked();
    s->Picture->SetStartFrame(
        StationFrameIndex(s->State, s->Alarms, TileMark(hovered, selected), Form_Work->BlinkPhase()));
}

void AddStationAlarm(int rackIndex, int stationIndex, TErrorType code, bool archive)
{
    TOslStation* s = StationAt(rackIndex, stationIndex);
    if (!s)
        return;
    int worst = etNone;
    for (TErrorType held : s->Alarms) {
        if (held == code)
            return;
        worst = std::max<int>(worst, held);
    }
    s->Alarms.push_back(code);
    const int32_t number = s->State.StationNumber();
    const QString cluster = ClusterNumberText(rackIndex);
    if (archive)
        LinkArchive(ActionCodeText(acStationAlarm) + QStringLiteral("|") + cluster +
                    QStringLiteral("|") + QString::number(number) + QStringLiteral("|") +
                    QString::number(static_cast<int>(code)));
    LinkLogLine(UiTexts::AlarmLineStation + QString::number(number) + UiTexts::AlarmLineCluster +
                    cluster + AlarmText(code),
                true, AlarmColour(code));
    // The colour follows the worst alarm upward only. The log may have run
    // events: find the station again by its number.
    if (code > worst) {
        TOslRack* r = RackAt(rackIndex);
        const int j = r ? r->StationIndex(number) : -1;
        if (TOslStation* again = StationAt(rackIndex, j); again && again->Picture)
            again->Picture->SetColor(AlarmColour(code));
    }
}

void AcknowledgeAllAlarms()
{
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r)
            continue;
        for (int j = 0; j < static_cast<int>(r->Stations.size()); ++j) {
            TOslStation& s = r->Stations[static_cast<size_t>(j)];
            s.Alarms.clear();
            if (!s.Picture)
                continue;
            s.Picture->SetColor(PictureWhite);
            s.Picture->lower();
            UpdateStationPicture(i, j);
        }
    }
}
