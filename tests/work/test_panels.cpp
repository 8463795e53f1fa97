/*
 * Tests the Cluster panels of the work window on the PanelTest fixture, grouped under Layout,
 * Summary, TilePopup and Hover, with stations mostly brought by Reply as a station-state reply
 * would bring them. Layout checks rows of eight tiles by ascending number under the tool bar, two
 * panels side by side giving way when one collapses or hides, and one tile per row on a narrow
 * mnemonic panel. Summary checks selection captions and command images, TilePopup the right-click
 * menu, and Hover the highlight and details of the tile under the mouse, which mnemonic tiles
 * never show.
 */
#include "PanelFixture.h"

#include "ImageLists.h"
#include "StationDetails.h"
#include "Unit_Login.h"
#include "Unit_Mnemo.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <numeric>

namespace {

// Events are sent straight to the widget at its local point (5, 5), so no real pointer has to
// move.
void SendEnter(QWidget* w)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &event);
}

void SendLeave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

void SendContextMenu(QWidget* w)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &event);
}

// A widget on a tool bar is shown or hidden through the action that holds it, so that action's
// visibility is read; a widget not on the bar counts as not shown.
bool ToolBarShows(QToolBar* bar, QWidget* w)
{
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == w)
            return a->isVisible();
    return false;
}

// Tiles in placing order: by top, then left.
std::vector<int> PlacedOrder(TOslRack& r)
{
    // Indices sorted by picture position, top first then left: pictures at (0, 40) and (80, 0)
    // sort as the second, then the first.
    std::vector<int> order(r.Stations.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const QPoint pa = r.Stations[static_cast<size_t>(a)].Picture->pos();
        const QPoint pb = r.Stations[static_cast<size_t>(b)].Picture->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return order;
}

using Layout = PanelTest;

TEST_F(Layout, AnyArrivalOrderPlacesTilesByAscendingNumberWithEqualNumbersInArrivalOrder)
{
    // The third order lists 3 three times, to check that equal numbers keep their arrival order.
    const std::vector<std::vector<int32_t>> arrivals = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
        {5, 3, 9, 3, 1, 10, 3, 2, 8, 7},
    };
    for (const auto& numbers : arrivals) {
        for (size_t k = 0; k < numbers.size(); ++k) {
            // Made directly: a reply cannot list one number twice.
            const QByteArray record = State(numbers[k]).ToByteArray();
            // The record goes through MakeStation, as a reply's would, and is appended in arrival
            // order, so a lower index means an earlier arrival.
            R().AppendStation(MakeStation(Rack, reinterpret_cast<const uint8_t*>(record.constData()),
                                          Form_Work->PopupMenu_Station));
        }
        ArrangeRackStations(Rack);
        const std::vector<int> order = PlacedOrder(R());
        for (size_t k = 1; k < order.size(); ++k) {
            const int a = order[k - 1];
            const int b = order[k];
            const int32_t na = St(a).State.StationNumber();
            const int32_t nb = St(b).State.StationNumber();
            EXPECT_TRUE(na < nb || (na == nb && a < b)) << "after " << na << " comes " << nb;
        }
        // Eight to a row, rows below the tool bar.
        const int top = R().RackToolBar->height();
        for (size_t k = 0; k < order.size(); ++k) {
            const QPoint at = St(order[k]).Picture->pos();
            // Place k goes to column k mod 8 and row k div 8: the tenth tile, k = 9, lands at
            // (TileWidth, top + TileHeight).
            EXPECT_EQ(at, QPoint(static_cast<int>(k % 8) * TileWidth,
                                 top + static_cast<int>(k / 8) * TileHeight));
            EXPECT_EQ(St(order[k]).SelectBox->pos(), at + QPoint(2, TileHeight / 2));
            EXPECT_FALSE(St(order[k]).Picture->isHidden());
        }
        // Removed from the last index down so each index still names a station, leaving the
        // Cluster empty for the next order.
        for (int j = static_cast<int>(R().Stations.size()) - 1; j >= 0; --j)
            RemoveStation(Rack, j);
    }
}

TEST_F(Layout, TwoClustersStandSideBySideFullHeightAndGiveWayWhenOneCollapsesOrHides)
{
    const int second = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
    RackList.at(static_cast<size_t>(second))->ConnectBox->setChecked(true);
    BuildRackPanel(second, Form_Work->scrlB);
    ShowWindow();
    Reply(std::vector<int32_t>{1, 2, 3});
    TOslRack& other = *RackList.at(static_cast<size_t>(second));
    QWidget* one = R().RackPanel;
    QWidget* two = other.RackPanel;
    QWidget* area = Form_Work->RackArea;
    const int open = 8 * TileWidth;

    // The second panel's place is waited for, as it settles only once events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return two->x() >= open; }, 2000));
    // The gap between the panels is measured, not assumed; it only has to be less than one tile.
    const int gap = two->x() - open;
    EXPECT_LT(gap, TileWidth);
    EXPECT_EQ(one->geometry(), QRect(0, 0, open, area->height()));
    EXPECT_EQ(two->geometry(), QRect(open + gap, 0, open, area->height()));
    EXPECT_GE(area->height(), Form_Work->scrlB->viewport()->height());

    // Collapsed, the first holds one tile column and the second moves up to it.
    R().CollapseButton->click();
    // Collapsed to one tile column, the first leaves the second at TileWidth plus the same gap.
    EXPECT_TRUE(QTest::qWaitFor([&] { return two->x() == TileWidth + gap; }, 2000));
    EXPECT_EQ(one->geometry(), QRect(0, 0, TileWidth, area->height()));
    R().CollapseButton->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return two->x() == open + gap; }, 2000));

    // Hidden through its Cluster button, the first leaves its place to the
    // second; shown again, it takes its place back before it.
    QToolButton* firstButton = Bar()->Button(cbClusters, 0);
    QToolButton* secondButton = Bar()->Button(cbClusters, 1);
    ASSERT_EQ(firstButton, R().CategoryButton);
    ASSERT_EQ(secondButton, other.CategoryButton);
    QTest::mouseClick(firstButton, Qt::LeftButton);
    EXPECT_TRUE(one->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return two->x() == 0; }, 2000));
    QTest::mouseClick(firstButton, Qt::LeftButton);
    EXPECT_FALSE(one->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return two->x() == open + gap; }, 2000));
    EXPECT_EQ(one->pos(), QPoint(0, 0));

    QTest::mouseClick(secondButton, Qt::LeftButton);
    EXPECT_TRUE(two->isHidden());
    EXPECT_FALSE(one->isHidden());
    EXPECT_EQ(one->geometry(), QRect(0, 0, open, area->height()));
    QTest::mouseClick(secondButton, Qt::LeftButton);
    EXPECT_FALSE(two->isHidden());
    const QRect secondOpen(open + gap, 0, open, area->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return two->geometry() == secondOpen; }, 2000));
}

TEST_F(Layout, MnemonicPanelNarrowerThanTwoTilesHoldsOneTilePerRow)
{
    // The fixture's work-mode Cluster is dropped so the new one is made after MnemoMode is set, on
    // the mnemonic form's xGP area.
    ReleaseRack(Rack);
    RackList.pop_back();
    MnemoMode = 1;
    TForm_Mnemo mnemo;
    Rack = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
    BuildRackPanel(Rack, mnemo.xGP);
    // One pixel short of two tiles, so each row holds one tile: station 3 arrives first yet stands
    // third, at top + 2 × MnemoTileHeight.
    R().RackPanel->setFixedWidth(2 * MnemoTileWidth - 1);
    Reply(std::vector<int32_t>{3, 1, 2});
    const int top = R().RackToolBar->height();
    for (int32_t n : {1, 2, 3}) {
        EXPECT_EQ(Number(n).Picture->pos(), QPoint(0, top + (n - 1) * MnemoTileHeight));
        // The box sits 2 pixels in and 6 above the middle of its tile.
        EXPECT_EQ(Number(n).SelectBox->pos(),
                  QPoint(2, top + (n - 1) * MnemoTileHeight + MnemoTileHeight / 2 - 6));
    }
}

TEST_F(Layout, CollapsedPanelShowsOneColumnAndReopensWithRowsOfEight)
{
    auto* panel = qobject_cast<TRackPanel*>(R().RackPanel.data());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), 8 * TileWidth);
    R().CollapseButton->click();
    // Collapsed, the panel is one tile wide and its tool bar keeps the number label while the
    // select-all box and time label go.
    EXPECT_EQ(panel->width(), TileWidth);
    EXPECT_FALSE(ToolBarShows(R().RackToolBar, R().SelectAllBox));
    EXPECT_FALSE(ToolBarShows(R().RackToolBar, R().TimeLabel));
    EXPECT_TRUE(ToolBarShows(R().RackToolBar, R().NumberLabel));

    // A reply while collapsed lays the tiles out for the open panel.
    std::vector<int32_t> numbers(12);
    std::iota(numbers.begin(), numbers.end(), 1);
    Reply(numbers);

    R().CollapseButton->click();
    EXPECT_EQ(panel->width(), 8 * TileWidth);
    EXPECT_TRUE(ToolBarShows(R().RackToolBar, R().SelectAllBox));
    EXPECT_TRUE(ToolBarShows(R().RackToolBar, R().TimeLabel));
    const int top = R().RackToolBar->height();
    // Station 12 is place 11: column 3, row 1, so (3 × TileWidth, top + TileHeight).
    for (int32_t n = 1; n <= 12; ++n)
        EXPECT_EQ(Number(n).Picture->pos(),
                  QPoint((n - 1) % 8 * TileWidth, top + (n - 1) / 8 * TileHeight))
            << n;
}

TEST_F(Layout, TilesAlreadyInPlaceAreNotTouched)
{
    Reply(std::vector<int32_t>{1, 2, 3});
    // Moved aside by hand: a layout that touched the tile would put it back.
    Number(1).SelectBox->move(30, 30);
    // Station 4 goes after the others, so the first three are already in place and the moved box
    // must stay where it was put.
    Reply(std::vector<int32_t>{1, 2, 3, 4});
    EXPECT_EQ(Number(1).SelectBox->pos(), QPoint(30, 30));
    // A station before the others moves them all one place on.
    Reply(std::vector<int32_t>{0, 1, 2, 3, 4});
    // Now every tile moves on one place, so the box is put back at its offset from the picture.
    EXPECT_EQ(Number(1).SelectBox->pos(),
              Number(1).Picture->pos() + QPoint(2, TileHeight / 2));
}

TEST_F(Layout, StationsThatReturnAfterAnEmptyReplyAreShownInTheirPlaces)
{
    Reply(std::vector<int32_t>{1, 2, 3});
    Reply(std::vector<int32_t>{});
    ASSERT_TRUE(R().Stations.empty());
    // The same numbers coming back must get shown, not hidden, tiles in one row from the left.
    Reply(std::vector<int32_t>{1, 2, 3});
    const int top = R().RackToolBar->height();
    for (int32_t n : {1, 2, 3}) {
        EXPECT_FALSE(Number(n).Picture->isHidden()) << n;
        EXPECT_FALSE(Number(n).SelectBox->isHidden()) << n;
        EXPECT_EQ(Number(n).Picture->pos(), QPoint((n - 1) * TileWidth, top)) << n;
    }
}

using Summary = PanelTest;

TEST_F(Summary, CaptionsAndCommandImagesFollowTheSelection)
{
    Reply(std::vector<int32_t>{7, 12, 40, 12000});
    struct Case {
        std::vector<int32_t> selected;
        QString caption;
        QString properties; // empty: left as it was
        bool enabled;
    };
    // The captions show only the lowest and highest selected number joined by a colon, whatever
    // the checking order: {7, 12000, 12} gives 7:12000. With nothing selected the item is disabled
    // and the properties caption stays as it was.
    const std::vector<Case> cases = {
        {{}, QStringLiteral("Выбранных нет"), {}, false},
        {{7}, QStringLiteral("Выбранная 7"), QStringLiteral("Свойства Станции 7"), true},
        {{12, 40}, QStringLiteral("Выбранные 12:40"), QStringLiteral("Свойства Станций 12:40"), true},
        {{12000}, QStringLiteral("Выбранная 12000"), QStringLiteral("Свойства Станции 12000"), true},
        {{7, 12000, 12}, QStringLiteral("Выбранные 7:12000"),
         QStringLiteral("Свойства Станций 7:12000"), true},
    };
    for (const Case& c : cases) {
        for (auto& s : R().Stations)
            s.SelectBox->setChecked(std::find(c.selected.begin(), c.selected.end(),
                                              s.State.StationNumber()) != c.selected.end());
        const QString before = PropertiesCaption();
        UpdateSelectionSummary();
        EXPECT_EQ(SelectedCaption(), c.caption);
        EXPECT_EQ(Form_Work->miSelected->isEnabled(), c.enabled);
        EXPECT_EQ(PropertiesCaption(), c.properties.isEmpty() ? before : c.properties);
        // Commands 1 to 17 switch image with the selection: 60 + k with none, 43 + k with some, so
        // command 1 shows 61 or 44; command 0 keeps the acknowledge image.
        for (int k = 1; k <= 17; ++k)
            EXPECT_EQ(CommandImage(k), c.selected.empty() ? 60 + k : 43 + k) << k;
        EXPECT_EQ(CommandImage(0), ToolImageAcknowledge);
    }
}

TEST_F(Summary, CommandsWithoutImageKeepNone)
{
    ASSERT_TRUE(ApplyWorkAccessRights);
    // ApplyWorkAccessRights is called through a pointer, checked above to be set. With false,
    // commands 9 and 15 keep no image whatever the selection, while command 10 still switches
    // between 53 and 70.
    ApplyWorkAccessRights(false);
    EXPECT_EQ(CommandImage(9), -1);
    EXPECT_EQ(CommandImage(15), -1);
    Reply(std::vector<int32_t>{1});
    St(0).SelectBox->setChecked(true);
    EXPECT_EQ(CommandImage(9), -1);
    EXPECT_EQ(CommandImage(15), -1);
    EXPECT_EQ(CommandImage(10), 53);
    St(0).SelectBox->setChecked(false);
    EXPECT_EQ(CommandImage(9), -1);
    EXPECT_EQ(CommandImage(10), 70);

    // With the rights back, 9 and 15 get images again, and StartRackWork moves each on by one.
    ApplyWorkAccessRights(true);
    EXPECT_EQ(CommandImage(9), 68);
    EXPECT_EQ(CommandImage(15), 74);
    StartRackWork();
    EXPECT_EQ(CommandImage(9), 69);
    EXPECT_EQ(CommandImage(15), 75);
}

TEST_F(Summary, ClickingATilePictureTogglesItsSelection)
{
    ShowWindow();
    Reply(std::vector<int32_t>{5});
    // Left clicks toggle the box; the right click between them leaves it checked.
    QTest::mouseClick(St(0).Picture, Qt::LeftButton);
    EXPECT_TRUE(St(0).SelectBox->isChecked());
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранная 5"));
    QTest::mouseClick(St(0).Picture, Qt::RightButton);
    EXPECT_TRUE(St(0).SelectBox->isChecked());
    QTest::mouseClick(St(0).Picture, Qt::LeftButton);
    EXPECT_FALSE(St(0).SelectBox->isChecked());
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранных нет"));
}

TEST_F(Summary, SelectAllChecksEveryStationOfItsClusterAndCountsOnce)
{
    Reply(std::vector<int32_t>{3, 9, 4});
    // Checking the select-all box checks each station box of the Cluster, and the caption names
    // the range 3:9 once.
    R().SelectAllBox->setChecked(true);
    for (const auto& s : R().Stations)
        EXPECT_TRUE(s.SelectBox->isChecked());
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранные 3:9"));
    R().SelectAllBox->setChecked(false);
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранных нет"));
}

TEST_F(Summary, DestroyedPanelsSelectionNoLongerCounts)
{
    Reply(std::vector<int32_t>{3, 9});
    Number(9).SelectBox->setChecked(true);
    ASSERT_EQ(SelectedCaption(), QStringLiteral("Выбранная 9"));
    // The deferred deletes are run so the panel is really gone; its checked box then counts no
    // more, command 1 is back to its unselected 61 and no Cluster button is left.
    DestroyRackPanel(Rack);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранных нет"));
    EXPECT_EQ(CommandImage(1), 61);
    EXPECT_EQ(Bar()->ButtonCount(cbClusters), 0);
}

TEST_F(Summary, OnTheTableTabTheSelectionItemsAreLeftToTheTable)
{
    // A tab widget under the object name pc_ShowMode, racks page first and a plain table page
    // second, opened on the table.
    auto* tabs = new QTabWidget(Form_Work);
    tabs->setObjectName(QStringLiteral("pc_ShowMode"));
    tabs->addTab(Form_Work->ts_Racks, QStringLiteral("Контейнер"));
    tabs->addTab(new QWidget, QStringLiteral("Таблица Станций"));
    tabs->setCurrentIndex(1);
    Reply(std::vector<int32_t>{3});
    Form_Work->miSelected->setText(QStringLiteral("Выбранная 77"));
    St(0).SelectBox->setChecked(true);
    // While the table tab is open the caption written by hand stays, yet the command image already
    // shows a selection.
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранная 77"));
    EXPECT_EQ(CommandImage(1), 44);
    tabs->setCurrentIndex(0);
    UpdateSelectionSummary();
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранная 3"));
}

TEST_F(Summary, BackOnTheContainerTabTheBoxesCheckedMeanwhileAreCounted)
{
    Reply(std::vector<int32_t>{3, 9, 4});
    Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);
    // What the table's own selection wrote there.
    Form_Work->miSelected->setText(QStringLiteral("Выбранная 77"));
    Number(9).SelectBox->setChecked(true);
    Number(4).SelectBox->setChecked(true);
    ASSERT_EQ(SelectedCaption(), QStringLiteral("Выбранная 77"));

    // Switching back to the panel tab recounts by itself, with no explicit call, and names 4:9
    // though 9 was checked first.
    Form_Work->pc_ShowMode->setCurrentIndex(RacksTabIndex);
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранные 4:9"));
    EXPECT_TRUE(Form_Work->miSelected->isEnabled());
    EXPECT_EQ(PropertiesCaption(), QStringLiteral("Свойства Станций 4:9"));
    EXPECT_EQ(CommandImage(1), 44);
}

using TilePopup = PanelTest;

TEST_F(TilePopup, RightClickSelectsTheStationOnlyWhenNothingIsSelected)
{
    ShowWindow();
    Reply(std::vector<int32_t>{4, 8});
    QMenu* menu = Form_Work->PopupMenu_Station;
    // The properties item is the menu's first action and starts hidden.
    ASSERT_EQ(menu->actions().value(0), Form_Work->pm_StationNoSettings);
    EXPECT_FALSE(Form_Work->pm_StationNoSettings->isVisible());

    struct Case {
        const char* name;
        int level;
        bool onBox; // the selection box rather than the picture
        std::vector<int32_t> selectedBefore;
        bool opens;
        std::vector<int32_t> selectedAfter;
        QString properties;
    };
    // At the mnemonic level no menu opens and nothing changes; with nothing selected the clicked
    // station 8 becomes selected and named in the properties item; with 4 already selected the
    // menu opens but 4 stays the only one and is the one named.
    const std::vector<Case> cases = {
        {"mnemonic level", lvlMnemo, false, {}, false, {}, QString()},
        {"mnemonic level on the box", lvlMnemo, true, {}, false, {}, QString()},
        {"nothing selected", lvlOperator, false, {}, true, {8}, QStringLiteral("Свойства Станции 8")},
        {"nothing selected, on the box", lvlOperator, true, {}, true, {8},
         QStringLiteral("Свойства Станции 8")},
        {"selection elsewhere", lvlOperator, false, {4}, true, {4}, QStringLiteral("Свойства Станции 4")},
    };
    for (const Case& c : cases) {
        CurrentAccessLevel = c.level;
        // Cleared each case, so an empty expected caption proves nothing wrote it.
        Form_Work->pm_StationNoSettings->setText(QString());
        for (auto& s : R().Stations)
            s.SelectBox->setChecked(std::find(c.selectedBefore.begin(), c.selectedBefore.end(),
                                              s.State.StationNumber()) != c.selectedBefore.end());
        if (c.onBox)
            SendContextMenu(Number(8).SelectBox);
        else
            SendContextMenu(Number(8).Picture);
        EXPECT_EQ(menu->isVisible(), c.opens) << c.name;
        menu->hide();
        for (auto& s : R().Stations) {
            const bool expected = std::find(c.selectedAfter.begin(), c.selectedAfter.end(),
                                            s.State.StationNumber()) != c.selectedAfter.end();
            EXPECT_EQ(s.SelectBox->isChecked(), expected) << c.name << " " << s.State.StationNumber();
        }
        EXPECT_EQ(PropertiesCaption(), c.properties) << c.name;
    }
}

using Hover = PanelTest;

TEST_F(Hover, EnteringATileMarksItAndLeavingClearsIt)
{
    Reply(std::vector<int32_t>{6});
    TOslStation& s = St(0);
    for (QWidget* w : {static_cast<QWidget*>(s.Picture.data()), static_cast<QWidget*>(s.SelectBox.data())}) {
        SendEnter(w);
        EXPECT_EQ(Form_Work->HoveredStation, 6);
        // Tag 1 and a bold font mark the hovered box; leaving sets them back.
        EXPECT_EQ(s.SelectBox->property("Tag").toInt(), 1);
        EXPECT_TRUE(s.SelectBox->font().bold());
        EXPECT_EQ(s.Picture->StartFrame(), 18); // full, idle, under the mouse
        SendLeave(w);
        EXPECT_EQ(Form_Work->HoveredStation, -1);
        EXPECT_EQ(s.SelectBox->property("Tag").toInt(), 0);
        EXPECT_FALSE(s.SelectBox->font().bold());
        EXPECT_EQ(s.Picture->StartFrame(), 4);
    }
}

TEST_F(Hover, EnteringFillsTheDetailsAndThePictureTickAfterLeavingBlanksThem)
{
    Reply(std::vector<TStationState>{State(6, 80), State(7, 30)});
    // Reads a detail label by name; a missing label yields a text that fails the comparison
    // readably.
    const auto value = [](const char* name) {
        const auto* label = Form_Work->GridPanel1->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("no label");
    };
    TOslStation& s = Number(7);
    for (QWidget* w : {static_cast<QWidget*>(s.Picture.data()), static_cast<QWidget*>(s.SelectBox.data())}) {
        SCOPED_TRACE(w->metaObject()->className());
        // No reply comes in between: the entry alone fills the panel.
        SendEnter(w);
        EXPECT_EQ(value("lbl_StatNo"), QStringLiteral("7"));
        EXPECT_EQ(value("lbl_ChargeLvl"), QStringLiteral("30 %"));
        // The animation tick is called directly; while hovered it keeps the details, and only the
        // tick after leaving blanks them to "-".
        Form_Work->Timer_StationAnimTimer();
        EXPECT_EQ(value("lbl_StatNo"), QStringLiteral("7")) << "a tick while hovered keeps the details";
        SendLeave(w);
        Form_Work->Timer_StationAnimTimer();
        EXPECT_EQ(value("lbl_StatNo"), QStringLiteral("-"));
        EXPECT_EQ(value("lbl_ChargeLvl"), QStringLiteral("-"));
    }
}

TEST_F(Hover, RemovingTheHoveredStationForgetsIt)
{
    Reply(std::vector<int32_t>{6, 7});
    SendEnter(Number(7).Picture);
    ASSERT_EQ(Form_Work->HoveredStation, 7);
    // Station 7 is gone from the reply, so the hover mark goes with it even though no leave event
    // came.
    Reply(std::vector<int32_t>{6, 8});
    EXPECT_EQ(Form_Work->HoveredStation, -1);

    SendEnter(Number(8).Picture);
    Reply(std::vector<int32_t>{6});
    EXPECT_EQ(Form_Work->HoveredStation, -1);
    // Removing another station leaves the hovered one.
    Reply(std::vector<int32_t>{6, 9});
    SendEnter(Number(6).Picture);
    Reply(std::vector<int32_t>{6});
    EXPECT_EQ(Form_Work->HoveredStation, 6);
}

TEST_F(Hover, MnemonicTilesReactToNothing)
{
    // As in the narrow mnemonic test, the fixture's Cluster is replaced by one built on the
    // mnemonic form, here also at the mnemonic access level and with that form shown.
    ReleaseRack(Rack);
    RackList.pop_back();
    MnemoMode = 1;
    CurrentAccessLevel = lvlMnemo;
    TForm_Mnemo mnemo;
    mnemo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mnemo));
    Rack = TOslRack::Create(QStringLiteral("127.0.0.1"), 1, 1, Form_Work);
    BuildRackPanel(Rack, mnemo.xGP);
    Reply(std::vector<int32_t>{6});
    TOslStation& s = St(0);
    // Mnemonic tiles use the mnemonic picture bank and their panel has no select-all box or
    // collapse button.
    EXPECT_EQ(s.Picture->ResName(), MnemoPictureBank);
    EXPECT_EQ(R().SelectAllBox, nullptr);
    EXPECT_EQ(R().CollapseButton, nullptr);
    const QString caption = SelectedCaption();
    // Enter, click and context menu must all be ignored, and a box checked by code must leave the
    // selection caption unchanged.
    SendEnter(s.Picture);
    SendEnter(s.SelectBox);
    EXPECT_EQ(Form_Work->HoveredStation, -1);
    QTest::mouseClick(s.Picture, Qt::LeftButton);
    EXPECT_FALSE(s.SelectBox->isChecked());
    SendContextMenu(s.Picture);
    EXPECT_FALSE(Form_Work->PopupMenu_Station->isVisible());
    s.SelectBox->setChecked(true);
    EXPECT_EQ(SelectedCaption(), caption);
}

} // namespace
