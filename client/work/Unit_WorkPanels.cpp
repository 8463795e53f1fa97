// The Cluster panels of the work window and the mnemonic grid: each holds a
// tool bar and its stations' tiles, a picture with a selection box on it.
#include "CategoryButtons.h"
#include "HoverWatch.h"
#include "ImageLists.h"
#include "RackPanel.h"
#include "StationPicture.h"
#include "Unit_Work.h"
#include "WorkEntryPoints.h"

#include "AppState.h"
#include "ClusterSocket.h"
#include "LinkSettings.h"
#include "Unit_Connection.h"
#include "Unit_container.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

// PanelFontSize is used for the Cluster tool bar's controls, and SelectBoxFontSize for each
// station's check box.
constexpr int PanelFontSize = 10;
constexpr int SelectBoxFontSize = 12;
// The tag of a station's selection box while the mouse is over its tile.
const char* const TagProperty = "Tag";
// BindStationTile finds the THoverWatch made in CreatePanels by this name. A tile bound before
// CreatePanels has run gets no hover filter on its box.
const QString TileHoverWatchName = QStringLiteral("TileHoverWatch");
// The station number a tile's controls carry, for finding their station.
const char* const StationNumberProperty = "StationNumber";

// Select-all checks many boxes; the summary is counted once, at the end.
bool SummaryHeld = false;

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
    // Safe on a null pointer. The pointer is cleared at once, so later checks see the widget as
    // gone before its queued deletion has happened.
    if (!w)
        return;
    w->hide();
    w->deleteLater();
    w = nullptr;
}

// Puts the panel into the owner's layout, before a closing stretch.
void AddToOwnerLayout(QWidget* owner, QWidget* panel)
{
    // For example, a box layout of panel, panel, stretch (count 3) gets the new panel at index 2,
    // which pushes the stretch to 3. Any other layout appends the panel. With no layout the panel
    // stays only parented.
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

// A widget on a tool bar is shown and hidden through its action.
QAction* ToolBarAction(QToolBar* bar, QWidget* widget)
{
    if (!bar || !widget)
        return nullptr;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == widget)
            return a;
    return nullptr;
}

// The visibility is flipped rather than set, and nothing happens when the widget is null or not on
// the bar, for example SelectAllBox in mnemonic mode.
void ToggleOnToolBar(QToolBar* bar, QWidget* widget)
{
    if (QAction* a = ToolBarAction(bar, widget))
        a->setVisible(!a->isVisible());
}

// Returns a pointer into the Stations vector, or nullptr when the index is out of range. The
// pointer is only good until that vector changes.
TOslStation* StationAt(int rackIndex, int stationIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return nullptr;
    return &r->Stations[static_cast<size_t>(stationIndex)];
}

bool AnyStationSelected()
{
    for (const auto& r : RackList) {
        if (!r)
            continue;
        for (const TOslStation& s : r->Stations)
            if (s.SelectBox && s.SelectBox->isChecked())
                return true;
    }
    return false;
}

// Right click on a tile: at the mnemonic level nothing opens; with nothing
// selected the clicked station becomes the selection.
bool TileContextPopup(int rackIndex, int stationIndex)
{
    // A true result opens the pop-up. When something is already selected, the menu acts on that
    // selection and the clicked station is not added. Otherwise the station's box is checked, and
    // its toggled handler reruns UpdateSelectionSummary, which sets the captions for a selection
    // of one.
    TOslStation* s = StationAt(rackIndex, stationIndex);
    if (!s || CurrentAccessLevel == lvlMnemo)
        return false;
    if (AnyStationSelected())
        return true;
    if (Form_Work && Form_Work->pm_StationNoSettings)
        Form_Work->pm_StationNoSettings->setText(UiTexts::PanelStationProperties +
                                                 QString::number(s->State.StationNumber()));
    if (s->SelectBox)
        s->SelectBox->setChecked(true);
    return true;
}

// popup() does not block. A menu that has been deleted leaves the QPointer null, and then nothing
// opens.
void OpenStationMenu(QMenu* popup, const QPoint& globalPos)
{
    if (popup)
        popup->popup(globalPos);
}

} // namespace

// The hover watch, owned by the window, turns enter and leave events on a select box into the same
// StationHoverEnter and StationHoverLeave calls that a picture's own mouse signals make. Icons 0
// and 1 of il_Icons are the collapse button's opened and collapsed forms.
void TForm_Work::CreatePanels()
{
    il_Icons = MakeRackIcons(this);
    auto* watch = new THoverWatch(
        [](QObject* box) {
            const auto [i, j] = FindStationBySelectBox(box);
            if (i >= 0)
                StationHoverEnter(i, j);
        },
        [](QObject* box) {
            const auto [i, j] = FindStationBySelectBox(box);
            if (i >= 0)
                StationHoverLeave(i, j);
        },
        this);
    watch->setObjectName(TileHoverWatchName);
}

// Walks up from ts_Racks to the tab widget named pc_ShowMode and reports whether index 1, the
// table tab, is current. It gives false when ts_Racks is null or sits in no such widget.
bool TForm_Work::TableTabCurrent() const
{
    // The page control holds the Cluster panels' page: it is found among the
    // page's ancestors without a search through every tile.
    for (QWidget* w = ts_Racks ? ts_Racks->parentWidget() : nullptr; w; w = w->parentWidget())
        if (const auto* tabs = qobject_cast<QTabWidget*>(w);
            tabs && tabs->objectName() == QStringLiteral("pc_ShowMode"))
            return tabs->currentIndex() == 1;
    return false;
}

// Does nothing when the Cluster is missing or already has a panel, so a repeated call adds no
// second panel or button. A scroll area given as parent is replaced by its contents widget.
// MnemoMode 0 is the work window, which adds select-all and collapse. Their handlers look up the
// Cluster's index from its control socket at click time. Using the control as the connection's
// context ends the connection with the widget.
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
    const QPointer<ClusterSocket> control = r->ControlSocket;

    auto* panel = new TRackPanel(parent);
    panel->setObjectName(QStringLiteral("RackPanel"));
    if (work)
        panel->SetOpenWidth(StationsInRackHoriz() * TileWidth);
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
        QObject::connect(selectAll, &QCheckBox::toggled, selectAll,
                         [control] { SelectAllBoxClick(RackIndexBySocket(control)); });
    }
    auto* timeLabel = new QLabel(QStringLiteral(" []"), toolBar);
    timeLabel->setObjectName(QStringLiteral("TimeLabel"));
    SetFontSize(timeLabel, PanelFontSize);
    toolBar->addWidget(timeLabel);
    r->TimeLabel = timeLabel;
    auto* numberLabel = new QLabel(number, toolBar);
    numberLabel->setObjectName(QStringLiteral("NumberLabel"));
    // The tag is one-based: Cluster 0 gets 1.
    numberLabel->setProperty(TagProperty, rackIndex + 1);
    SetFontSize(numberLabel, PanelFontSize);
    toolBar->addWidget(numberLabel);
    r->NumberLabel = numberLabel;
    if (work) {
        auto* collapse = new QToolButton(toolBar);
        collapse->setObjectName(QStringLiteral("CollapseButton"));
        if (Form_Work && Form_Work->il_Icons)
            collapse->setIcon(Form_Work->il_Icons->Icon(0));
        toolBar->addWidget(collapse);
        r->CollapseButton = collapse;
        QObject::connect(collapse, &QToolButton::clicked, collapse,
                         [control] { CollapseButtonClick(RackIndexBySocket(control)); });
    }
    panel->SetToolBar(toolBar);
    panel->setMinimumHeight(toolBar->sizeHint().height());

    AddToOwnerLayout(parent, panel);
    panel->show();

    if (Form_Work && Form_Work->cat_Buttons) {
        // Picture -1 is what routes this button's clicks to ToggleClusterPanel. The caption starts
        // in its "shown" form, because the panel was just shown.
        r->CategoryButton = Form_Work->cat_Buttons->AddButton(cbClusters, QString(), QString(), -1);
        SetCategoryButtonText(rackIndex, UiTexts::PanelButtonShown + number,
                              UiTexts::PanelHintHide + number);
    }
    r->Answered = true;
}

// Stations are removed from last to first, so each RemoveStation erases the tail and the indices
// not yet visited stay valid. While SummaryHeld is set, each RemoveStation's own summary call
// returns at once, and one count follows at the end.
void DestroyRackPanel(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r)
        return;
    // Counted once, below, rather than after every station.
    SummaryHeld = true;
    for (int j = static_cast<int>(r->Stations.size()) - 1; j >= 0; --j)
        RemoveStation(rackIndex, j);
    SummaryHeld = false;
    FreeWidget(r->CollapseButton);
    FreeWidget(r->SelectAllBox);
    FreeWidget(r->NumberLabel);
    FreeWidget(r->TimeLabel);
    FreeWidget(r->RackToolBar);
    FreeWidget(r->RackPanel);
    FreeWidget(r->CategoryButton);
    UpdateSelectionSummary();
}

// A tile whose box carries Tag 1 is the hovered one. Deleting it sends no leave event, so
// HoveredStation is cleared here.
void RemoveStation(int rackIndex, int stationIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return;
    TOslStation& s = r->Stations[static_cast<size_t>(stationIndex)];
    // A deleted tile gets no leave event.
    if (Form_Work && s.SelectBox && s.SelectBox->property(TagProperty).toInt() == 1)
        Form_Work->HoveredStation = -1;
    FreeWidget(s.SelectBox);
    FreeWidget(s.Picture);
    r->EraseStation(stationIndex);
    // Later stations moved down one place, and a new station may take a
    // removed one's number: the next layout looks at every tile again.
    if (auto* panel = qobject_cast<TRackPanel*>(r->RackPanel.data()))
        panel->PlacedTiles.clear();
    UpdateSelectionSummary();
}

// Tiles go left to right in station-number order and wrap when the next tile would not fit. For
// example, with a client width of 3 tile widths, left reaches 3W after the third tile, 3W < 4W
// holds, and the row wraps. Slots that match the previous layout (same number, index and position)
// are skipped.
void ArrangeRackStations(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || r->Stations.empty() || !r->RackPanel)
        return;
    // Placing order only; equal numbers keep their order of discovery. The
    // keys are sorted apart from the records, which are large.
    std::vector<std::pair<int32_t, uint32_t>> order;
    order.reserve(r->Stations.size());
    for (size_t j = 0; j < r->Stations.size(); ++j)
        order.emplace_back(r->Stations[j].State.StationNumber(), static_cast<uint32_t>(j));
    // The pairs sort by number and then by index. For example, numbers [5, 3, 5] give (3,1),
    // (5,0), (5,2).
    std::sort(order.begin(), order.end());

    const bool work = MnemoMode == 0;
    const int tileWidth = work ? TileWidth : MnemoTileWidth;
    const int tileHeight = work ? TileHeight : MnemoTileHeight;
    // A work-window panel is laid out for its open width even while collapsed,
    // so reopening it shows whole rows.
    auto* rackPanel = qobject_cast<TRackPanel*>(r->RackPanel.data());
    const int clientWidth =
        work && rackPanel ? StationsInRackHoriz() * TileWidth : r->RackPanel->width();
    int left = 0;
    const int firstTop = r->RackToolBar ? r->RackToolBar->height() : 0;
    int top = firstTop;
    int bottom = firstTop;
    std::vector<TRackPanel::TTileSlot> placed;
    placed.reserve(order.size());
    const std::vector<TRackPanel::TTileSlot> none;
    const std::vector<TRackPanel::TTileSlot>& before = rackPanel ? rackPanel->PlacedTiles : none;
    for (const auto& [number, j] : order) {
        const size_t slot = placed.size();
        placed.push_back({number, j, QPoint(left, top)});
        const bool inPlace = slot < before.size() && before[slot] == placed.back();
        if (!inPlace) {
            TOslStation& s = r->Stations[j];
            Clicked_Animate::TAnimate* picture = s.Picture.data();
            QCheckBox* box = s.SelectBox.data();
            if (!picture || !box) {
                // A station without both controls is left out and does not move left. The slots
                // after it then no longer line up with the previous layout, so those tiles are
                // checked again.
                placed.pop_back();
                continue;
            }
            // A tile's two controls are created hidden and shown together
            // here, so only a hidden picture needs a look at its box.
            if (picture->isHidden()) {
                picture->show();
                if (box->isHidden())
                    box->show();
            }
            // Only a tile whose position changed is moved. Its box moves with it, 2 px in from the
            // left, at half the tile's height (6 px higher in mnemonic mode).
            if (picture->pos() != QPoint(left, top)) {
                picture->move(left, top);
                if (work) {
                    box->setFixedWidth(TileWidth - 6);
                    box->move(left + 2, top + TileHeight / 2);
                } else {
                    box->setFixedWidth(MnemoTileWidth - 6);
                    box->move(left + 2, top + MnemoTileHeight / 2 - 6);
                }
            }
        }
        bottom = std::max(bottom, top + tileHeight);
        left += tileWidth;
        if (clientWidth < left + tileWidth) {
            left = 0;
            top += tileHeight;
        }
    }
    // bottom is the lower edge of the last row, measured below the tool bar, so the panel grows to
    // fit every row.
    r->RackPanel->setMinimumHeight(bottom);
    if (rackPanel)
        rackPanel->PlacedTiles = std::move(placed);
}

// Writes Yes or No in the ccInWork cell at row rackIndex + ConnectionFirstClusterRow. tb_ToWork
// stays enabled only while at least one Cluster's box is checked.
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

// Icon 0 is shown while the panel is open and icon 1 while it is collapsed. Select-all and the
// time label are flipped rather than set, so they stay right only while they remain in step with
// Opened.
void CollapseButtonClick(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    auto* panel = r ? qobject_cast<TRackPanel*>(r->RackPanel.data()) : nullptr;
    if (!panel)
        return;
    panel->SetOpened(!panel->Opened());
    if (r->CollapseButton && Form_Work && Form_Work->il_Icons)
        r->CollapseButton->setIcon(Form_Work->il_Icons->Icon(panel->Opened() ? 0 : 1));
    ToggleOnToolBar(r->RackToolBar, r->SelectAllBox);
    ToggleOnToolBar(r->RackToolBar, r->TimeLabel);
}

void SelectAllBoxClick(int rackIndex)
{
    TOslRack* r = RackAt(rackIndex);
    if (!r || !r->SelectAllBox)
        return;
    // Every box takes select-all's state. Boxes already in that state emit nothing, and the
    // others' toggled handlers return early while SummaryHeld is set.
    const bool checked = r->SelectAllBox->isChecked();
    SummaryHeld = true;
    for (TOslStation& s : r->Stations)
        if (s.SelectBox)
            s.SelectBox->setChecked(checked);
    SummaryHeld = false;
    UpdateSelectionSummary();
}

void SelectBoxClick(int, int)
{
    UpdateSelectionSummary();
}

// The toggle fires the box's toggled signal, which updates the selection summary.
void PictureClick(int rackIndex, int stationIndex)
{
    TOslStation* s = StationAt(rackIndex, stationIndex);
    if (s && s->SelectBox)
        s->SelectBox->toggle();
}

bool PictureContextPopup(int rackIndex, int stationIndex)
{
    return TileContextPopup(rackIndex, stationIndex);
}

bool SelectBoxContextPopup(int rackIndex, int stationIndex)
{
    return TileContextPopup(rackIndex, stationIndex);
}

// The Stations vector may change during ShowStationDetails, so the station is fetched again
// afterwards. The bold font and Tag 1 mark the hovered tile, and RemoveStation reads that tag.
void StationHoverEnter(int rackIndex, int stationIndex)
{
    TOslStation* s = StationAt(rackIndex, stationIndex);
    if (!s || !Form_Work)
        return;
    Form_Work->HoveredStation = s->State.StationNumber();
    ShowStationDetails(rackIndex, stationIndex);
    s = StationAt(rackIndex, stationIndex);
    if (!s || !s->SelectBox)
        return;
    QFont font = s->SelectBox->font();
    font.setBold(true);
    s->SelectBox->setFont(font);
    s->SelectBox->setProperty(TagProperty, 1);
    UpdateStationPicture(rackIndex, stationIndex);
}

// The leave handler clears HoveredStation and turns off bold, italic, underline and strike-out,
// then sets Tag 0.
void StationHoverLeave(int rackIndex, int stationIndex)
{
    TOslStation* s = StationAt(rackIndex, stationIndex);
    if (!s || !Form_Work)
        return;
    Form_Work->HoveredStation = -1;
    if (!s->SelectBox)
        return;
    QFont font = s->SelectBox->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    s->SelectBox->setFont(font);
    s->SelectBox->setProperty(TagProperty, 0);
    UpdateStationPicture(rackIndex, stationIndex);
}

namespace {

// The Cluster whose panel is the control's parent, and the station whose
// control it is: found through the number index, or by a scan where two
// stations share a number.
template <typename Member>
std::pair<int, int> FindStationByControl(const QObject* sender, Member member)
{
    // Only the Cluster whose panel is the control's parent is searched. StationIndex maps the
    // stored StationNumber to an index. When that index holds another station with the same
    // number, a linear scan compares each station's member with the sender.
    if (!sender)
        return {-1, -1};
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        TOslRack* r = RackAt(i);
        if (!r || !r->RackPanel || r->RackPanel != sender->parent())
            continue;
        const QVariant number = sender->property(StationNumberProperty);
        const int guess = number.isValid() ? r->StationIndex(number.toInt()) : -1;
        if (guess >= 0 && r->Stations[static_cast<size_t>(guess)].*member == sender)
            return {i, guess};
        for (int j = 0; j < static_cast<int>(r->Stations.size()); ++j)
            if (r->Stations[static_cast<size_t>(j)].*member == sender)
                return {i, j};
    }
    return {-1, -1};
}

} // namespace

std::pair<int, int> FindStationByPicture(const QObject* sender)
{
    return FindStationByControl(sender, &TOslStation::Picture);
}

std::pair<int, int> FindStationBySelectBox(const QObject* sender)
{
    return FindStationByControl(sender, &TOslStation::SelectBox);
}

namespace {

// The station number is read back from the box's caption, which MakeStationTile set, and stored on
// both controls for FindStationByControl. Every handler finds its indices at event time, so it
// stays correct after RemoveStation moves later stations down. The global position is taken before
// the lookup, and the menu opens only when the popup check returns true.
void BindStationTile(Clicked_Animate::TAnimate* picture, QCheckBox* selectBox, QMenu* popup)
{
    if (!picture || !selectBox)
        return;
    const QPointer<QMenu> menu = popup;
    const int number = selectBox->text().toInt();
    picture->setProperty(StationNumberProperty, number);
    selectBox->setProperty(StationNumberProperty, number);
    QObject::connect(picture, &Clicked_Animate::TAnimate::Click, picture, [picture] {
        const auto [i, j] = FindStationByPicture(picture);
        if (i >= 0)
            PictureClick(i, j);
    });
    QObject::connect(picture, &Clicked_Animate::TAnimate::ContextPopup, picture,
                     [picture, menu](const QPoint& pos) {
                         const QPoint global = picture->mapToGlobal(pos);
                         const auto [i, j] = FindStationByPicture(picture);
                         if (i >= 0 && PictureContextPopup(i, j))
                             OpenStationMenu(menu, global);
                     });
    QObject::connect(picture, &Clicked_Animate::TAnimate::MouseEnter, picture, [picture] {
        const auto [i, j] = FindStationByPicture(picture);
        if (i >= 0)
            StationHoverEnter(i, j);
    });
    QObject::connect(picture, &Clicked_Animate::TAnimate::MouseLeave, picture, [picture] {
        const auto [i, j] = FindStationByPicture(picture);
        if (i >= 0)
            StationHoverLeave(i, j);
    });

    // Toggles made by select-all and by DestroyRackPanel's removals are skipped here, and the
    // summary is counted once by their caller.
    QObject::connect(selectBox, &QCheckBox::toggled, selectBox, [selectBox] {
        // Select-all counts once at its end.
        if (SummaryHeld)
            return;
        const auto [i, j] = FindStationBySelectBox(selectBox);
        if (i >= 0)
            SelectBoxClick(i, j);
    });
    selectBox->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(selectBox, &QWidget::customContextMenuRequested, selectBox,
                     [selectBox, menu](const QPoint& pos) {
                         const QPoint global = selectBox->mapToGlobal(pos);
                         const auto [i, j] = FindStationBySelectBox(selectBox);
                         if (i >= 0 && SelectBoxContextPopup(i, j))
                             OpenStationMenu(menu, global);
                     });
    if (Form_Work)
        if (auto* watch = Form_Work->findChild<THoverWatch*>(TileHoverWatchName))
            selectBox->installEventFilter(watch);
}

} // namespace

// Both controls are created hidden, and ArrangeRackStations shows and places them. Until then the
// box sits relative to the picture's starting position. In mnemonic mode no handlers,
// StationNumber properties or hover filter are attached.
void MakeStationTile(TOslStation& station, QWidget* panel, QMenu* popup)
{
    const bool work = MnemoMode == 0;
    auto* picture = new Clicked_Animate::TAnimate(panel);
    picture->hide();
    picture->SetResName(work ? WorkPictureBank : MnemoPictureBank);
    picture->SetColor(PictureWhite);
    picture->SetTransparent(true);
    station.Picture = picture;

    auto* box = new QCheckBox(panel);
    box->hide();
    box->setText(QString::number(station.State.StationNumber()));
    QFont font = box->font();
    font.setPointSize(SelectBoxFontSize);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    box->setPalette(palette);
    if (work) {
        box->setFixedWidth(TileWidth - 6);
        box->move(picture->x() + 2, picture->y() + TileHeight / 2);
    } else {
        box->setFixedWidth(MnemoTileWidth - 6);
        box->move(picture->x() + 2, picture->y() + MnemoTileHeight / 2 - 6);
    }
    // A check box outside a group looks through every sibling whenever it is
    // unchecked; in a group of its own it looks at nothing else, so clearing a
    // selection stays cheap on a panel of thousands of tiles.
    auto* group = new QButtonGroup(box);
    group->setExclusive(false);
    group->addButton(box);
    station.SelectBox = box;
    // In the mnemonic diagram the tiles react to nothing.
    if (work)
        BindStationTile(picture, box, popup);
}

void FreeStationTile(TOslStation& station)
{
    FreeQuietly(station.SelectBox);
    FreeQuietly(station.Picture);
}

QWidget* WorkWindow()
{
    return Form_Work;
}

QMenu* StationPopupMenu()
{
    return Form_Work ? Form_Work->PopupMenu_Station : nullptr;
}

// Returns at once while SummaryHeld is set. For example, selecting stations 7, 3 and 12 gives
// count 3 and the range "3:12". With count 0 the properties caption is left as it was. The
// function needs miSelected, pm_StationNoSettings and cat_Buttons to exist.
void UpdateSelectionSummary()
{
    if (SummaryHeld || !Form_Work)
        return;
    int count = 0;
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (const auto& r : RackList) {
        if (!r)
            continue;
        for (const TOslStation& s : r->Stations) {
            if (!s.SelectBox || !s.SelectBox->isChecked())
                continue;
            ++count;
            const int32_t n = s.State.StationNumber();
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
    }

    // On the table tab these two follow the table's selection.
    if (!Form_Work->TableTabCurrent()) {
        QAction* selected = Form_Work->miSelected;
        QAction* properties = Form_Work->pm_StationNoSettings;
        const QString low = QString::number(lowest);
        const QString range = low + QStringLiteral(":") + QString::number(highest);
        if (count == 0) {
            selected->setEnabled(false);
            selected->setText(UiTexts::PanelNoneSelected);
        } else if (count == 1) {
            selected->setEnabled(true);
            selected->setText(UiTexts::PanelSelectedOne + low);
            properties->setText(UiTexts::PanelStationProperties + low);
        } else {
            selected->setEnabled(true);
            selected->setText(UiTexts::PanelSelectedMany + range);
            properties->setText(UiTexts::PanelStationsProperties + range);
        }
    }

    TCategoryButtons* bar = Form_Work->cat_Buttons;
    const std::vector<QToolButton*> commands = bar->Buttons(cbCommands);
    // Goes through positions 1 to last, which is bounded both by CommandButtonCount and by the
    // buttons actually present after "Квит.". For example, with k = 2 and a selection the button
    // gets ToolImageCommandFirst + 1, and with none it gets ToolImageCommandGreyFirst + 1.
    const int last = std::min(CommandButtonCount, static_cast<int>(commands.size()) - 1);
    for (int k = 1; k <= last; ++k) {
        QToolButton* b = commands[static_cast<size_t>(k)];
        const int shown = TCategoryButtons::ImageIndex(b);
        if (shown == -1)
            continue;
        // Set only on a change: this runs on every reply and every tick of a
        // box, and each new picture repaints the button.
        const int image =
            count > 0 ? ToolImageCommandFirst + k - 1 : ToolImageCommandGreyFirst + k - 1;
        if (shown != image)
            bar->SetImageIndex(b, image);
    }
}

