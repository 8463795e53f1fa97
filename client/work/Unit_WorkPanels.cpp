// The Cluster panels of the work window and the mnemonic grid: each holds a
// tool bar and its stations' tiles, a picture with a selection box on it.
#include "RackPanel.h"
#include "StationPicture.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

#include "AppState.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "Unit_Connection.h"
#include "Unit_container.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <numeric>

namespace {

constexpr int PanelFontSize = 10;

void SetFontSize(QWidget* w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

// Queued deletion: the widget may be the sender of the signal that got us here.
template <typename T>
void FreeWidget(QPointer<T>& w)
{
    if (!w)
        return;
    w->hide();
    w->deleteLater();
    w = nullptr;
}

// Puts the panel into the owner's layout, before a closing stretch.
void AddToOwnerLayout(QWidget* owner, QWidget* panel)
{
    QLayout* layout = owner->layout();
    if (!layout)
        return;
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        const int last = box->count() - 1;
        if (last >= 0 && box->itemAt(last)->spacerItem()) {
            box->insertWidget(last, panel);
            return;
        }
    }
    layout->addWidget(panel);
}

} // namespace

void TForm_Work::CreatePanels() {}

void BuildRackPanel(int rackIndex, QWidget* owner)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || r->RackPanel)
        return;
    QWidget* parent = owner;
    if (!parent && Form_Work)
        parent = Form_Work->scrlB;
    if (auto* area = qobject_cast<QScrollArea*>(parent))
        parent = area->widget();
    // A panel without a parent would be a window of its own.
    if (!parent)
        return;

    const bool work = MnemoMode == 0;
    const QString number = ClusterNumberText(rackIndex);

    auto* panel = new TRackPanel(parent);
    panel->setObjectName(QStringLiteral("RackPanel"));
    if (work)
        panel->setFixedWidth(StationsInRackHoriz() * TileWidth);
    r->RackPanel = panel;

    auto* toolBar = new QToolBar(panel);
    toolBar->setObjectName(QStringLiteral("RackToolBar"));
    r->RackToolBar = toolBar;
    if (work) {
        auto* selectAll = new QCheckBox(UiTexts::PanelSelectAll, toolBar);
        selectAll->setObjectName(QStringLiteral("SelectAllBox"));
        SetFontSize(selectAll, PanelFontSize);
        toolBar->addWidget(selectAll);
        r->SelectAllBox = selectAll;
    }
    auto* timeLabel = new QLabel(QStringLiteral(" []"), toolBar);
    timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    SetFontSize(timeLabel, PanelFontSize);
    toolBar->addWidget(timeLabel);
    r->TimeLabel = timeLabel;
    auto* numberLabel = new QLabel(number, toolBar);
    numberLabel->setObjectName(QStringLiteral("NumberLabel"));
    numberLabel->setProperty("Tag", rackIndex + 1);
    SetFontSize(numberLabel, PanelFontSize);
    toolBar->addWidget(numberLabel);
    r->NumberLabel = numberLabel;
    if (work) {
        auto* collapse = new QToolButton(toolBar);
        collapse->setObjectName(QStringLiteral("CollapseButton"));
        toolBar->addWidget(collapse);
        r->CollapseButton = collapse;
    }
    panel->SetToolBar(toolBar);
    panel->setMinimumHeight(toolBar->sizeHint().height());

    AddToOwnerLayout(parent, panel);
    panel->show();
    r->Answered = true;
}

void DestroyRackPanel(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return;
    for (int j = static_cast<int>(r->Stations.size()) - 1; j >= 0; --j)
        RemoveStation(rackIndex, j);
    FreeWidget(r->CollapseButton);
    FreeWidget(r->SelectAllBox);
    FreeWidget(r->NumberLabel);
    FreeWidget(r->TimeLabel);
    FreeWidget(r->RackToolBar);
    FreeWidget(r->RackPanel);
    FreeWidget(r->CategoryButton);
    UpdateSelectionSummary();
}

void RemoveStation(int rackIndex, int stationIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return;
    TOslStation& s = r->Stations[static_cast<size_t>(stationIndex)];
    FreeWidget(s.SelectBox);
    FreeWidget(s.Picture);
    r->EraseStation(stationIndex);
    UpdateSelectionSummary();
}

void ArrangeRackStations(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || r->Stations.empty() || !r->RackPanel)
        return;
    // Placing order only; equal numbers keep their order of discovery.
    std::vector<size_t> order(r->Stations.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [r](size_t a, size_t b) {
        return r->Stations[a].State.StationNumber() < r->Stations[b].State.StationNumber();
    });

    const bool work = MnemoMode == 0;
    const int tileWidth = work ? TileWidth : MnemoTileWidth;
    const int tileHeight = work ? TileHeight : MnemoTileHeight;
    const int clientWidth = r->RackPanel->width();
    int left = 0;
    const int firstTop = r->RackToolBar ? r->RackToolBar->height() : 0;
    int top = firstTop;
    int bottom = firstTop;
    for (size_t j : order) {
        TOslStation& s = r->Stations[j];
        if (!s.Picture || !s.SelectBox)
            continue;
        if (s.Picture->isHidden())
            s.Picture->show();
        if (s.SelectBox->isHidden())
            s.SelectBox->show();
        if (s.Picture->pos() != QPoint(left, top)) {
            s.Picture->move(left, top);
            if (work) {
                s.SelectBox->setFixedWidth(TileWidth - 6);
                s.SelectBox->move(left + 2, top + TileHeight / 2);
            } else {
                s.SelectBox->setFixedWidth(MnemoTileWidth - 6);
                s.SelectBox->move(left + 2, top + MnemoTileHeight / 2 - 6);
            }
        }
        bottom = std::max(bottom, top + tileHeight);
        left += tileWidth;
        if (clientWidth < left + tileWidth) {
            left = 0;
            top += tileHeight;
        }
    }
    r->RackPanel->setMinimumHeight(bottom);
}

void AddStationAlarm(int rackIndex, int stationIndex, TErrorType code, bool archive)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return;
    TOslStation* s = &r->Stations[static_cast<size_t>(stationIndex)];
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
    // The colour follows the worst alarm upward only.
    if (code > worst) {
        const int j = r->StationIndex(number);
        if (j >= 0 && r->Stations[static_cast<size_t>(j)].Picture)
            r->Stations[static_cast<size_t>(j)].Picture->SetColor(AlarmColour(code));
    }
}

void ConnectBoxClick(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || !Form_Connection)
        return;
    const bool checked = r->ConnectBox && r->ConnectBox->isChecked();
    Form_Connection->SetCell(ccInWork, rackIndex + ConnectionFirstClusterRow,
                             checked ? UiTexts::LinkGridYes : UiTexts::LinkGridNo);
    const bool anyChecked = std::any_of(RackList.begin(), RackList.end(), [](const auto& rack) {
        return rack && rack->ConnectBox && rack->ConnectBox->isChecked();
    });
    Form_Connection->tb_ToWork->setEnabled(anyChecked);
}

// The details panel and the selection summary are not built yet: nothing to
// refresh.
void ShowStationDetails(int, int) {}
void UpdateSelectionSummary() {}
