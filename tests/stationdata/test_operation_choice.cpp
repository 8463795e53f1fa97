// Turning the selection into an operation: which stations each operation
// takes, the rows per Cluster from both sources, the channel configuration
// the stations share, the warning balloon, and opening the window from the
// work window's menus.
#include "OperationChoiceFixture.h"

#include "RadioGroup.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"
#include "StationTablePage.h"

#include <QAction>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

namespace {

// One-letter outcomes keep the case table below compact.
const TEligibility A = TEligibility::Accepted;
const TEligibility R = TEligibility::Refused;
const TEligibility S = TEligibility::Skipped;

// Outcomes are compared as words so a failure prints a readable name.
const char* Name(TEligibility e)
{
    return e == A ? "accepted" : e == R ? "refused" : "skipped";
}

// Only the operation-and-outcome pairs listed in a case are checked, on an idle station changed by
// change.
struct EligibilityCase {
    const char* state;
    std::function<void(TStationState&)> change;
    std::vector<std::pair<int, TEligibility>> expected; // op -> outcome
};

// Starts each case from the idle station number 1.
TStationState Station(const std::function<void(TStationState&)>& change)
{
    TStationState s = IdleStation(1);
    change(s);
    return s;
}

} // namespace

// Idle stations are accepted for every operation listed except 3 and 13. Operations 0, 8, 9, 10
// and 11 skip a charge of 10 or -1 but take 11. System errors and interface bits 9 and 15 refuse
// operation 0, while bit 1 does not. When errors and a charge of 10 meet, operation 0 reports
// skipped, not refused.
TEST(Eligibility, EachOperationTakesTheStationsItsStateAllows)
{
    const EligibilityCase cases[] = {
        {"idle", [](TStationState&) {},
         {{0, A}, {1, A}, {2, A}, {3, S}, {4, A}, {5, A}, {6, A}, {7, A}, {8, A}, {9, A},
          {10, A}, {11, A}, {12, A}, {13, S}, {14, A}, {-1, A}, {15, A}}},
        {"charge 10", [](TStationState& s) { s.SetChargeLevel(10); },
         {{0, S}, {8, S}, {9, S}, {10, S}, {11, S}, {1, A}, {2, A}, {12, A}, {14, A}}},
        {"charge 11", [](TStationState& s) { s.SetChargeLevel(11); }, {{0, A}, {8, A}, {11, A}}},
        {"charge -1", [](TStationState& s) { s.SetChargeLevel(-1); },
         {{0, S}, {8, S}, {11, S}, {2, A}, {4, A}}},
        {"recording -1", [](TStationState& s) { s.SetRecordingState(-1); },
         {{0, S}, {1, A}, {2, S}, {8, S}, {14, S}}},
        {"recording 1", [](TStationState& s) { s.SetRecordingState(1); },
         {{0, S}, {1, A}, {2, S}, {5, S}, {8, S}, {12, S}, {4, A}}},
        {"recording 4", [](TStationState& s) { s.SetRecordingState(4); },
         {{0, A}, {2, A}, {5, A}, {6, A}, {7, A}, {8, A}, {12, A}, {14, A}}},
        {"recording 5", [](TStationState& s) { s.SetRecordingState(5); },
         {{0, S}, {1, A}, {2, S}, {8, S}, {14, S}}},
        {"downloading", [](TStationState& s) { s.SetDownloading(1); },
         {{0, S}, {1, S}, {2, S}, {3, A}, {4, A}, {8, S}, {13, S}, {14, S}, {-1, A}}},
        {"tuning", [](TStationState& s) { s.SetGeneratorState(2); },
         {{0, S}, {1, S}, {2, S}, {3, S}, {4, A}, {12, S}, {13, A}, {14, S}}},
        {"system errors", [](TStationState& s) { s.SetSystemErrors(1); },
         {{0, R}, {8, A}, {11, A}, {2, A}, {1, A}}},
        {"interface bit 9", [](TStationState& s) { s.SetInterfaceErrors(1u << 9); },
         {{0, R}, {8, A}, {2, A}}},
        {"interface bit 15", [](TStationState& s) { s.SetInterfaceErrors(1u << 15); },
         {{0, R}, {9, A}}},
        {"interface bit 1", [](TStationState& s) { s.SetInterfaceErrors(1u << 1); }, {{0, A}}},
        {"errors and charge 10",
         [](TStationState& s) {
             s.SetSystemErrors(1);
             s.SetChargeLevel(10);
         },
         {{0, S}}},
    };
    for (const EligibilityCase& c : cases) {
        const TStationState s = Station(c.change);
        for (const auto& [op, expected] : c.expected)
            EXPECT_STREQ(Name(OperationEligibility(op, s)), Name(expected))
                << c.state << ", op " << op;
    }
}

// The value starts at rfNoneSeen. A byte of 1 gives rfAllHave, and a byte of 0 or 0xFF gives
// rfSomeLack. The passed bit, 2 here, joins the mask only when stations disagree: {1, 0} and {0,
// 1} set it. {0, 0xFF, 0} does not, because both bytes count as lacking.
TEST(MergeChannelFlag, FollowsWhetherEveryStationSoFarHasIt)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint8_t value;
        int mask;
    };
    const Case cases[] = {
        {{}, rfNoneSeen, 0},
        {{1}, rfAllHave, 0},
        {{0}, rfSomeLack, 0},
        {{0xFF}, rfSomeLack, 0},
        {{1, 1, 1}, rfAllHave, 0},
        {{1, 0}, rfSomeLack, 2},
        {{0, 1}, rfSomeLack, 2},
        {{0, 0xFF, 0}, rfSomeLack, 0},
    };
    for (const Case& c : cases) {
        int mask = 0;
        uint8_t value = rfNoneSeen;
        for (uint8_t b : c.bytes)
            EXPECT_TRUE(MergeChannelFlag(mask, b, value, 2));
        EXPECT_EQ(value, c.value) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(mask, c.mask) << ::testing::PrintToString(c.bytes);
    }
    int mask = 8;
    uint8_t value = rfAllHave;
    // Byte 2 is rejected and leaves both the mask and the value as they were.
    EXPECT_FALSE(MergeChannelFlag(mask, 2, value, 1));
    EXPECT_EQ(mask, 8);
    EXPECT_EQ(value, rfAllHave);
}

// Rows come from Clusters with accepted stations, and their numbers are listed ascending, so 306
// and 304 show as "304,306". Station 305 was added unselected and is left out. For
// opStartDownload, Cluster 3's only station is downloading, so it gives no row.
TEST_F(OperationChoiceTest, PanelsGiveOneRowPerClusterWithItsNumbersAscending)
{
    const int a = AddCluster();
    AddStations(a, {306, 304});
    AddStation(a, IdleStation(305), false);
    const int b = AddCluster();
    AddStations(b, {12, 3});
    const int c = AddCluster();
    TStationState busy = IdleStation(7);
    busy.SetDownloading(1);
    AddStation(c, busy);

    ChooseStationDataOperation(opStartDownload);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(scCluster, 1), QStringLiteral("1"));
    EXPECT_EQ(Cell(scStations, 1), QStringLiteral("304,306"));
    EXPECT_EQ(Cell(scState, 1), QString());
    EXPECT_EQ(Cell(scCluster, 2), QStringLiteral("2"));
    EXPECT_EQ(Cell(scStations, 2), QStringLiteral("3,12"));
    EXPECT_EQ(Items(Form_StationData->cbServer), QStringList({"1", "2"}));
    EXPECT_EQ(Items(Form_StationData->cbStation), QStringList({"304", "306"}));
    EXPECT_EQ(Form_StationData->cbStation->currentIndex(), 0);
    EXPECT_TRUE(Form_StationData->b_StartStop->isEnabled());

    // Until a Cluster gives a row, the stations of every Cluster met are listed.
    ChooseStationDataOperation(opStopDownload);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(scCluster, 1), QStringLiteral("3"));
    EXPECT_EQ(Cell(scStations, 1), QStringLiteral("7"));
    EXPECT_EQ(Items(Form_StationData->cbServer), QStringList({"3"}));
    EXPECT_EQ(Items(Form_StationData->cbStation), QStringList({"12", "3", "304", "306", "7"}));

    // With no row, the server list is empty and start/stop is disabled.
    ChooseStationDataOperation(opStopGeneratorTuning);
    EXPECT_EQ(Rows(), 1);
    EXPECT_TRUE(Items(Form_StationData->cbServer).isEmpty());
    EXPECT_FALSE(Form_StationData->b_StartStop->isEnabled());
}

// An unchecked connect box and a hidden panel each keep their Cluster out, leaving the header and
// Cluster 3.
TEST_F(OperationChoiceTest, PanelsOfClustersNotAtWorkOrHiddenGiveNoRow)
{
    const int a = AddCluster();
    AddStations(a, {1});
    const int b = AddCluster();
    AddStations(b, {2});
    const int c = AddCluster();
    AddStations(c, {3});
    Rack(a).ConnectBox->setChecked(false);
    Rack(b).RackPanel->hide();
    ChooseStationDataOperation(opSearchStations);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(scCluster, 1), QStringLiteral("3"));
}

// Rows follow the order in which the table first meets each Cluster, so Cluster 2 comes before
// Cluster 1. Station 999 and Clusters 7 and -1 match nothing and are dropped. The server list is
// still sorted, and the station list holds the first row's stations in text order.
TEST_F(OperationChoiceTest, TableRowsOfTwoClustersInterleavedGiveARowEachInFirstMetOrder)
{
    const int a = AddCluster();
    AddStations(a, {306, 304});
    const int b = AddCluster();
    AddStations(b, {12, 3});
    SelectInTable({{b, 12}, {a, 306}, {b, 3}, {a, 304}, {a, 999}, {7, 1}, {-1, 3}});

    ChooseStationDataOperation(opSearchStations);
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(scCluster, 1), QStringLiteral("2"));
    EXPECT_EQ(Cell(scStations, 1), QStringLiteral("3,12"));
    EXPECT_EQ(Cell(scCluster, 2), QStringLiteral("1"));
    EXPECT_EQ(Cell(scStations, 2), QStringLiteral("304,306"));
    EXPECT_EQ(Items(Form_StationData->cbServer), QStringList({"1", "2"}));
    EXPECT_EQ(Items(Form_StationData->cbStation), QStringList({"12", "3"}));
    EXPECT_TRUE(Form_StationData->b_StartStop->isEnabled());

    // A Cluster met whose stations are all left out still shows in the list.
    Rack(b).Stations[0].State.SetDownloading(1);
    Rack(b).Stations[1].State.SetDownloading(1);
    ChooseStationDataOperation(opStartDownload);
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(scCluster, 1), QStringLiteral("1"));
    EXPECT_EQ(Items(Form_StationData->cbServer), QStringList({"1", "2"}));

    // The panel boxes do not count while the table is in front.
    SelectInTable({});
    ChooseStationDataOperation(opSearchStations);
    EXPECT_EQ(Rows(), 1);
}

// The row order follows what the table shows, not the order of picking. In ascending sort, station
// 1 of Cluster 2 is on top, so Cluster 2 gives the first row.
TEST_F(OperationChoiceTest, TheStationTableGivesItsSelectedRowsInTheOrderItShowsThem)
{
    const int a = AddCluster();
    AddStations(a, {2, 3});
    const int b = AddCluster();
    AddStations(b, {1});
    TStationTablePage* table = Form_Work->StationTable;
    table->PrepareForWork(static_cast<int>(RackList.size()), 9999);
    struct Case {
        const char* sort;
        int button;
        QStringList clusters; // column 0 of the rows, first met first
    } cases[] = {
        {"numbers up: 1 of Cluster 2 on top", 0, {"2", "1"}},
        {"numbers down: 3 of Cluster 1 on top", 1, {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        table->SortButtons[static_cast<size_t>(c.button)]->click();
        ASSERT_EQ(table->sg_StationData->model()->rowCount(), 3);
        // Picked from the bottom up, so the order picked is not the order shown.
        QItemSelectionModel* picked = table->sg_StationData->selectionModel();
        picked->clearSelection();
        for (int row = 2; row >= 0; --row)
            picked->select(table->sg_StationData->model()->index(row, 0),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);

        ChooseStationDataOperation(opSearchStations);
        ASSERT_EQ(Rows(), 3);
        EXPECT_EQ((QStringList{Cell(scCluster, 1), Cell(scCluster, 2)}), c.clusters);
        EXPECT_EQ(Cell(scStations, c.clusters[0] == "1" ? 1 : 2), QStringLiteral("2,3"));
        Form_Work->pc_ShowMode->setCurrentIndex(RacksTabIndex);
    }
}

namespace {

// For each case: the expected difference bits, the channels that should get boxes, and whether the
// use box and the inclinometer box are locked.
struct MergeCase {
    const char* what;
    std::vector<std::function<void(TStationState&)>> stations;
    int mask;
    std::vector<int> boxes;
    bool useLocked;
    bool inclinEnabled;
};

} // namespace

// Each case starts from a single new Cluster. The station numbers keep rising across cases, so no
// number repeats. A balloon appears only when the expected mask is non-zero, and it names exactly
// the flagged differences. Box channels are those every station has. The type tag in one case
// locks each use box checked.
TEST_F(OperationChoiceTest, TheChannelsEveryStationHasGetBoxesAndDifferencesAreNamed)
{
    auto same = [](TStationState&) {};
    const MergeCase cases[] = {
        {"alike", {same, same}, 0, {0, 1}, false, true},
        {"channel 3 on one",
         {[](TStationState& s) { s.SetChannelEnabled(3, 1); }, same},
         cdChannels,
         {0, 1},
         false,
         true},
        {"channel 3 on both",
         {[](TStationState& s) { s.SetChannelEnabled(3, 0xFF); }, same},
         0,
         {0, 1},
         false,
         true},
        {"preamp of channel 1 on one",
         {[](TStationState& s) { s.SetPreampPresent(1, 0); }, same},
         cdPreamps,
         {0, 1},
         false,
         true},
        {"gain 2 of channel 0 missing on one",
         {same, [](TStationState& s) { s.SetPreampGainTable(2, 0, 0xFF); }},
         cdPreampGains,
         {0, 1},
         false,
         true},
        {"gain missing on the first",
         {[](TStationState& s) { s.SetPreampGainTable(2, 0, 0xFF); }, same},
         cdPreampGains,
         {0, 1},
         false,
         true},
        {"no inclinometer anywhere",
         {[](TStationState& s) { s.SetInclinometerPresent(0); },
          [](TStationState& s) { s.SetInclinometerPresent(0xFF); }},
         0,
         {0, 1},
         false,
         false},
        {"inclinometer on one",
         {[](TStationState& s) { s.SetInclinometerPresent(0); }, same},
         cdInclinometer,
         {0, 1},
         false,
         false},
        {"kind that keeps its channels",
         {[](TStationState& s) { s.SetTypeTag(QByteArrayLiteral("xr5  349")); }, same},
         0,
         {0, 1},
         true,
         true},
        {"channel 0 off on one",
         {[](TStationState& s) { s.SetChannelEnabled(0, 0); }, same},
         cdChannels,
         {1},
         false,
         true},
    };
    int number = 100;
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Releasing every rack before popping it clears what the previous case built.
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        const int rack = AddCluster();
        for (const auto& change : c.stations) {
            TStationState s = IdleStation(++number);
            change(s);
            AddStation(rack, s);
        }
        Prompted.AllowBalloons();
        const size_t before = Prompted.Count(PromptKind::Balloon);
        ChooseStationDataOperation(opStartAdcTest);

        std::vector<int> boxes;
        for (int ch = 0; ch < ChannelCount; ++ch)
            if (TChannelSettings* box = Form_StationData->ChannelBoxes[static_cast<size_t>(ch)]) {
                boxes.push_back(ch);
                EXPECT_EQ(box->parentWidget(), Form_StationData->gb_StartSettings);
                EXPECT_EQ(!box->cb_Use->isEnabled(), c.useLocked) << ch;
                if (c.useLocked) {
                    EXPECT_TRUE(box->cb_Use->isChecked());
                }
            }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(Form_StationData->cb_UseInclin->isEnabled(), c.inclinEnabled);
        if (!c.inclinEnabled) {
            EXPECT_FALSE(Form_StationData->cb_UseInclin->isChecked());
        }
        EXPECT_EQ(Prompted.Count(PromptKind::Balloon) - before, c.mask != 0 ? 1u : 0u);
        if (c.mask != 0) {
            const QString text = Prompted.Records().back().Text;
            EXPECT_EQ(text.contains(UiTexts::DiffChannelCount), (c.mask & cdChannels) != 0);
            EXPECT_EQ(text.contains(UiTexts::DiffPreamps), (c.mask & cdPreamps) != 0);
            EXPECT_EQ(text.contains(UiTexts::DiffPreampGains), (c.mask & cdPreampGains) != 0);
            EXPECT_EQ(text.contains(UiTexts::DiffInclinometer), (c.mask & cdInclinometer) != 0);
        }
        // Boxes are made and dropped whole, not piled up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Form_StationData->gb_StartSettings->findChildren<TChannelSettings*>().size(),
                  static_cast<qsizetype>(c.boxes.size()));
    }
}

// Channel 1 stays present under both operations. The same box object is kept, along with the gain
// index the operator chose.
TEST_F(OperationChoiceTest, ABoxThatStaysKeepsWhatTheOperatorSetThroughAChangeOfOperation)
{
    AddStations(AddCluster(), {301, 302});
    ChooseStationDataOperation(opStartRecording);
    TChannelSettings* box = Form_StationData->ChannelBoxes[1];
    ASSERT_TRUE(box);
    box->cb_Kpga->setCurrentIndex(3);
    ChooseStationDataOperation(opStartAdcTest);
    EXPECT_EQ(Form_StationData->ChannelBoxes[1].data(), box);
    EXPECT_EQ(box->GetChannelRecord().Kpga, 3);
}

// The tray icon tooltip holds the same text as the balloon.
TEST_F(OperationChoiceTest, TheBalloonNamesTheDifferenceExactly)
{
    const int rack = AddCluster();
    AddStation(rack, IdleStation(301));
    TStationState without = IdleStation(302);
    without.SetInclinometerPresent(0);
    AddStation(rack, without);
    Prompted.ExpectBalloon();
    ChooseStationDataOperation(opStartRecording);
    ASSERT_EQ(Prompted.Count(PromptKind::Balloon), 1u);
    const PromptRecord& shown = Prompted.Records().back();
    const QString text = QStringLiteral(
        "Станции имеют различную конфигурацию каналов! Различаются:\n - наличие угломера\n");
    EXPECT_EQ(shown.Caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(shown.Text, text);
    EXPECT_EQ(Form_StationData->zTrayIcon1->toolTip(), text);
}

// One balloon shows the channel difference first, then the refused stations. Refused stations are
// left out of the row.
TEST_F(OperationChoiceTest, TheBalloonNamesTheDifferenceAndThenTheRefusedStations)
{
    const int rack = AddCluster();
    for (int32_t n : {301, 302}) {
        TStationState refused = IdleStation(n);
        refused.SetSystemErrors(1);
        AddStation(rack, refused);
    }
    AddStation(rack, IdleStation(303));
    TStationState without = IdleStation(304);
    without.SetInclinometerPresent(0);
    AddStation(rack, without);
    Prompted.ExpectBalloon();
    ChooseStationDataOperation(opStartRecording);
    ASSERT_EQ(Prompted.Count(PromptKind::Balloon), 1u);
    const QString text = QStringLiteral(
        "Станции имеют различную конфигурацию каналов! Различаются:\n - наличие угломера\n"
        "\nСледующие Станции не допущены к запуску, т.к. имеют критические ошибки в работе:\n"
        "301,\n302");
    EXPECT_EQ(Prompted.Records().back().Caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(Prompted.Records().back().Text, text);
    EXPECT_EQ(Form_StationData->zTrayIcon1->toolTip(), text);
    EXPECT_EQ(Cell(scStations, 1), QStringLiteral("303,304"));
}

// The refused list breaks the line after the first number and then after every tenth. With 12
// refused stations, that gives "301," and then 302 to 311 on one line and 312 on the last. A
// single refused station keeps its trailing comma.
TEST_F(OperationChoiceTest, RefusedStationsAreLeftOutAndListedTenALine)
{
    const QString header = QStringLiteral(
        "\nСледующие Станции не допущены к запуску, т.к. имеют критические ошибки в работе:\n");
    struct Case {
        int refused;
        QString list;
    };
    const Case cases[] = {
        {1, QStringLiteral("301,")},
        {12, QStringLiteral("301,\n302,303,304,305,306,307,308,309,310,311,\n312")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        const int rack = AddCluster();
        for (int k = 0; k < c.refused; ++k) {
            TStationState s = IdleStation(301 + k);
            s.SetInterfaceErrors(1u << 9);
            AddStation(rack, s);
        }
        AddStation(rack, IdleStation(400));
        Prompted.ExpectBalloon();
        ChooseStationDataOperation(opStartRecording);
        ASSERT_EQ(Rows(), 2);
        EXPECT_EQ(Cell(scStations, 1), QStringLiteral("400"));
        EXPECT_EQ(Prompted.Records().back().Text, header + c.list);

        // The tests take the same stations without a word.
        const size_t shown = Prompted.Records().size();
        // Interface bit 9 refuses only operation 0, so the ADC test takes all the stations without
        // a new prompt.
        ChooseStationDataOperation(opStartAdcTest);
        EXPECT_EQ(Prompted.Records().size(), shown);
        EXPECT_EQ(Cell(scStations, 1).split(u',').size(), c.refused + 1);
    }
}

// Agreeing idle stations give no prompt for any of these operations and leave the tooltip as it
// was.
TEST_F(OperationChoiceTest, NoBalloonWhenTheStationsAgreeAndNoneIsRefused)
{
    AddStations(AddCluster(), {301, 302, 303});
    Form_StationData->zTrayIcon1->setToolTip(QStringLiteral("before"));
    for (int op : {0, 8, 9, 10, 11, 2})
        ChooseStationDataOperation(op);
    EXPECT_TRUE(Prompted.Records().empty());
    EXPECT_EQ(Form_StationData->zTrayIcon1->toolTip(), QStringLiteral("before"));
}

// Starts the animation timer and the notice timer, so a test can see opening the window stop both
// and closing it restart both.
class OpeningTest : public OperationChoiceTest {
protected:
    void SetUp() override
    {
        OperationChoiceTest::SetUp();
        pictures = Form_Work->Timer_StationAnim;
        pictures->start();
        Form_Connection->Timer_NotCriticalMsgs->start(5000);
    }
    bool TimersRun() const
    {
        return pictures->isActive() && Form_Connection->Timer_NotCriticalMsgs->isActive();
    }
    bool TimersStopped() const
    {
        return !pictures->isActive() && !Form_Connection->Timer_NotCriticalMsgs->isActive();
    }
    QTimer* pictures = nullptr;
};

// Opening disables the work window and stops both timers, and closing undoes both. On the
// information page, the operation item shown is opStopGeneratorTuning even though opStopDownload
// was asked for.
TEST_F(OpeningTest, OpeningStopsTheWorkWindowAndShowsThePageAndOperation)
{
    AddStations(AddCluster(), {301, 302});
    struct Case {
        int page, op;
        int shownPage, item;
        int rows;
    };
    const Case cases[] = {
        {sdpStartStop, opStartDownload, sdpStartStop, opStartDownload, 2},
        {sdpStartStop, opStopGeneratorTuning, sdpStartStop, opStopGeneratorTuning, 1},
        {sdpRegData, opStopDownload, sdpRegData, opStopGeneratorTuning, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page * 100 + c.op);
        // The information page asks the unconnected Cluster for the catalogue.
        if (c.page == sdpRegData)
            Prompted.ExpectNotice().ExpectBox(QStringLiteral("Кластер не отвечает"), IDNO);
        OpenStationData(c.page, c.op);
        EXPECT_FALSE(Form_StationData->isHidden());
        EXPECT_FALSE(Form_Work->isEnabled());
        EXPECT_TRUE(TimersStopped());
        EXPECT_EQ(Form_StationData->pc_ControlMode->currentIndex(), c.shownPage);
        EXPECT_EQ(Form_StationData->rg_OpMode->ItemIndex(), c.item);
        EXPECT_EQ(Rows(), c.rows);

        Form_StationData->close();
        EXPECT_TRUE(Form_StationData->isHidden());
        EXPECT_TRUE(Form_Work->isEnabled());
        EXPECT_TRUE(TimersRun());
    }
}

// Channel flag 7, preamp flag 2 and inclinometer flag 0x10 are outside the values the merge
// accepts. Together they give one notice for both stations and leave the window closed, with the
// work window and timers running again.
TEST_F(OpeningTest, ChannelDataThatCannotBeTrueGivesOneNoticeAndLeavesTheWindowClosed)
{
    const int rack = AddCluster();
    TStationState bad = IdleStation(301);
    bad.SetChannelEnabled(5, 7);
    bad.SetPreampPresent(9, 2);
    AddStation(rack, bad);
    TStationState worse = IdleStation(302);
    worse.SetInclinometerPresent(0x10);
    AddStation(rack, worse);

    Prompted.ExpectNotice();
    OpenStationData(sdpStartStop, opStartRecording);
    EXPECT_TRUE(Prompted.AllExpectedShown());
    ASSERT_EQ(Prompted.Count(PromptKind::Notice), 1u);
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Ошибка в содержимом настроек каналов - Сервер прислал "
                             "недостоверную информацию. Сообщите разработчикам."));
    EXPECT_TRUE(Form_StationData->isHidden());
    EXPECT_TRUE(Form_Work->isEnabled());
    EXPECT_TRUE(TimersRun());

    // From inside the window: a change of operation closes it.
    OpenStationData(sdpStartStop, opStopRecording);
    ASSERT_FALSE(Form_StationData->isHidden());
    Prompted.ExpectNotice();
    ChooseStationDataOperation(opStartSensorTest);
    EXPECT_EQ(Prompted.Count(PromptKind::Notice), 2u);
    EXPECT_TRUE(Form_StationData->isHidden());
    EXPECT_TRUE(Form_Work->isEnabled());
    EXPECT_TRUE(TimersRun());

    // Operations that take no channel settings do not read the flags.
    OpenStationData(sdpStartStop, opPowerOff);
    EXPECT_FALSE(Form_StationData->isHidden());
    EXPECT_EQ(Prompted.Count(PromptKind::Notice), 2u);
}

// Each operation has a main menu item under miSelected and a twin in the station popup, with the
// same caption, page and operation. Items with a submenu title sit in a submenu of that menu.
TEST_F(OpeningTest, EveryOperationItemAndItsTwinOpenTheirOperation)
{
    QMenu* selected = Form_Work->findChild<QMenu*>(QStringLiteral("miSelected"));
    ASSERT_TRUE(selected);
    ASSERT_TRUE(Form_Work->PopupMenu_Station);
    struct Item {
        const char* main;
        const char* popup;
        const char* caption;
        int page, op;
        const char* under;
    };
    const Item items[] = {
        {"mi_RegStart", "pm_RegStart", "Запуск регистрации", 0, 0, nullptr},
        {"mi_RegStop", "pm_RegStop", "Остановка регистрации", 0, 1, nullptr},
        {"mi_DataTransfer", "pm_DataTransfer", "Запуск скачивания", 0, 2, nullptr},
        {"mi_StopDataTransfer", "pm_StopDataTransfer", "Остановка скачивания", 0, 3, nullptr},
        {"mi_StationFind", "pm_StationFind", "Поиск в кластере", 0, 4, nullptr},
        {"mi_DeleteOldestFile", "pm_DeleteOldestFile", "Стереть самый старый файл", 0, 5,
         nullptr},
        {"mi_DeleteAllFiles", "pm_DeleteAllFiles", "Стереть все файлы", 0, 6, nullptr},
        {"mi_DeleteInclinData", "pm_DeleteInclinData", "Стереть данные угломера", 0, 7, nullptr},
        {"mi_StartTestGen", "N17", "АЦП", 0, 8, "Запуск теста..."},
        {"mi_StartTestGenSens", "N18", "датчиков", 0, 9, "Запуск теста..."},
        {"mi_StartTestRes", "N19", "SNR", 0, 10, "Запуск теста..."},
        {"mi_StartInclinCalib", "N15", "Запуск калибровки угломера", 0, 11, nullptr},
        {"mi_StartGenCorr", "N20", "запустить", 0, 12, "Настройка генератора"},
        {"mi_StopGenCorr", "N21", "остановить", 0, 13, "Настройка генератора"},
        {"mi_PowerOff", "pm_PowerOff", "Выключить питание", 0, 14, nullptr},
        {"mi_ShowReggedData", "pm_ShowReggedData", "Просмотр информации", 1, 4, nullptr},
        {"mi_ShowChargeCurves", "pm_ShowChargeCurves", "Просмотр кривых заряда", 2, 4, nullptr},
        {"mi_Subsystem", "pm_Subsystem", "Настройка подсистем", 3, 4, nullptr},
    };
    // Set once before the loop, so the developer-only items are used with their full right.
    CurrentAccessLevel = lvlDeveloper;
    for (const Item& item : items) {
        for (auto [menu, name] : {std::pair{selected, item.main},
                                  std::pair{Form_Work->PopupMenu_Station, item.popup}}) {
            SCOPED_TRACE(name);
            auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
            ASSERT_TRUE(action);
            EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
            auto* holder = qobject_cast<QMenu*>(action->parent());
            ASSERT_TRUE(holder);
            EXPECT_EQ(holder == menu, item.under == nullptr);
            if (item.under) {
                EXPECT_EQ(holder->title(), QString::fromUtf8(item.under));
                EXPECT_EQ(holder->parent(), menu);
            }
            // A pre-set operation that would be left over if the item did not set its own.
            Form_StationData->rg_OpMode->SetItemIndex(item.op == 3 ? 2 : 3);
            action->trigger();
            EXPECT_FALSE(Form_StationData->isHidden());
            EXPECT_EQ(Form_StationData->pc_ControlMode->currentIndex(), item.page);
            if (item.page == 0) {
                EXPECT_EQ(Form_StationData->rg_OpMode->ItemIndex(), item.op);
            }
            Form_StationData->close();
        }
    }
}

// Cycling false, true, false checks both hiding and showing. Only the charge-curve and subsystem
// items and tabs follow the right. The information item stays visible.
TEST_F(OpeningTest, ChargeCurvesAndSubsystemsNeedTheFullRight)
{
    const char* full[] = {"mi_ShowChargeCurves", "pm_ShowChargeCurves", "mi_Subsystem",
                          "pm_Subsystem"};
    for (bool right : {false, true, false}) {
        SCOPED_TRACE(right);
        ApplyOperationAccessRights(right);
        for (const char* name : full)
            EXPECT_EQ(Form_Work->findChild<QAction*>(QString::fromLatin1(name))->isVisible(),
                      right)
                << name;
        EXPECT_TRUE(Form_Work->findChild<QAction*>(QStringLiteral("pm_ShowReggedData"))->isVisible());
        EXPECT_EQ(Form_StationData->pc_ControlMode->isTabVisible(sdpChargeData), right);
        EXPECT_EQ(Form_StationData->pc_ControlMode->isTabVisible(sdpStationParam), right);
    }
}
// Each operation shows only its own settings group and forces one mode on every channel box. The
// ADC test forces mode 1, the sensor test and operation 11 mode 2, operation 10 mode 3, and
// operations 0, 2 and 4 mode 0. Operation 11 unchecks and disables the inclinometer box.
TEST_F(OperationChoiceTest, TheOperationChoosesItsSettingsAndForcesTheChannelMode)
{
    // A station with channels 0 and 1, so their boxes stay through every collection.
    AddStation(AddCluster(), IdleStation(301));
    for (int c = 0; c < 2; ++c) {
        // Channels 0 and 1 get saved records and boxes before any operation is chosen.
        Form_StationData->SavedChannels[c] = {1, 0, 0, 3, 0};
        Box(c);
    }
    struct Case {
        int op;
        bool start, download;
        uint8_t mode;
        bool inclinOffered;
    };
    const Case cases[] = {
        {8, true, false, 1, true},  {9, true, false, 2, true}, {11, true, false, 2, false},
        {10, true, false, 3, true}, {0, true, false, 0, true}, {2, false, true, 0, true},
        {4, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        ChooseStationDataOperation(c.op);
        EXPECT_EQ(Form_StationData->gb_StartSettings->isHidden(), !c.start);
        EXPECT_EQ(Form_StationData->gb_DownloadTime->isHidden(), !c.download);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(Form_StationData->ChannelBoxes[ch]->GetChannelRecord().Mode, c.mode);
        if (c.start) {
            EXPECT_EQ(Form_StationData->cb_UseInclin->isChecked(), c.inclinOffered);
            EXPECT_EQ(Form_StationData->cb_UseInclin->isEnabled(), c.inclinOffered);
        }
        // Re-enabled so each following case starts with the inclinometer box enabled.
        if (!c.inclinOffered)
            Form_StationData->cb_UseInclin->setEnabled(true);
    }
}

