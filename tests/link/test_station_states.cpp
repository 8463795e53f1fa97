/*
 * Tests how station-states replies change a rack. StationAlarmCodes compares an old and a new
 * state to decide which alarm codes to raise. Dispatching a reply adds, updates in place and
 * removes stations, writes their log lines, and lays out their tiles in station-number order. Each
 * new alarm is held once, logged, archived and colours the station's picture. The remaining tests
 * cover trailing bytes, confirmation replies, a rack without a panel, the mnemonic diagram mode
 * and destroying a panel. StatesTest uses an unconnected rack with a built panel and feeds replies
 * through Dispatch.
 */
#include "LinkFixture.h"

#include "ReplyHandlers.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {

class StatesTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        i = AddOfflineRack();
        BuildRackPanel(i, Form_Work->scrlB);
    }
    // Other reply codes carry the same station list, so the code can be overridden.
    void Reply(const std::vector<TStationState>& stations, uint32_t code = rplStationStates)
    {
        Dispatch(i, code, StatesPayload(stations));
    }
    TOslStation& Station(int32_t number)
    {
        // A missing number gives -1. EXPECT_GE reports it, and at() then throws on the huge index
        // rather than reading out of range.
        const int j = Rack(i).StationIndex(number);
        EXPECT_GE(j, 0);
        return Rack(i).Stations.at(static_cast<size_t>(j));
    }
    int i = -1;
};

TStationState Recording(int32_t number, int32_t time, int64_t samples)
{
    TStationState s = MakeState(number);
    s.SetRecordingState(1);
    s.SetStationTime(time);
    s.SetSampleCount(samples);
    return s;
}

} // namespace

TEST(StationAlarmRules, TheChangeFromOldToNewRaisesTheseCodesInOrder)
{
    // Baseline: idle, charging, full, no errors; each case changes what it names.
    using Edit = std::function<void(TStationState& o, TStationState& n)>;
    // The case order shows the fixed order of the codes. The "everything at once" case expects
    // samples stuck, not charging, tuning fault, then minor errors.
    struct Case {
        const char* name;
        Edit edit;
        std::vector<TErrorType> codes;
    } cases[] = {
        {"nothing changed", [](auto&, auto&) {}, {}},
        {"recording, time moves, samples stand",
         [](auto& o, auto& n) {
             // Samples stuck needs recording in both states, a moved station time and an unchanged
             // sample count.
             o.SetRecordingState(1), n.SetRecordingState(1);
             o.SetStationTime(100), n.SetStationTime(105);
             o.SetSampleCount(7), n.SetSampleCount(7);
         },
         {etSamplesStuck}},
        {"recording, time stands",
         [](auto& o, auto& n) { o.SetRecordingState(1), n.SetRecordingState(1); }, {}},
        {"recording, samples move",
         [](auto& o, auto& n) {
             o.SetRecordingState(1), n.SetRecordingState(1);
             n.SetStationTime(5), n.SetSampleCount(9);
         },
         {}},
        {"samples differ in the high 32 bits only",
         [](auto& o, auto& n) {
             o.SetRecordingState(1), n.SetRecordingState(1);
             // Only bit 32 differs, so the rule must compare the full 64-bit count to see that the
             // samples moved.
             n.SetStationTime(5), n.SetSampleCount(int64_t{1} << 32);
         },
         {}},
        {"recording just began",
         [](auto&, auto& n) { n.SetRecordingState(1), n.SetStationTime(5); }, {}},
        {"not charging at 99", [](auto&, auto& n) { n.SetCharging(0), n.SetChargeLevel(99); },
         {etNotCharging}},
        {"not charging, charge unknown",
         [](auto&, auto& n) { n.SetCharging(0), n.SetChargeLevel(-1); }, {etNotCharging}},
        {"not charging when full", [](auto&, auto& n) { n.SetCharging(0), n.SetChargeLevel(100); }, {}},
        {"charging at 10", [](auto&, auto& n) { n.SetChargeLevel(10); }, {}},
        {"tuning ends without PPS",
         [](auto& o, auto& n) { o.SetGeneratorState(2), n.SetGeneratorState(3); }, {etNoPps}},
        {"tuning ends with result no PPS",
         [](auto& o, auto& n) { o.SetGeneratorState(2), n.SetGeneratorState(0xA0); }, {etNoPps}},
        {"no PPS before and after",
         [](auto& o, auto& n) { o.SetGeneratorState(3), n.SetGeneratorState(0xA0); }, {}},
        {"tuning ends in error 2",
         [](auto& o, auto& n) { o.SetGeneratorState(2), n.SetGeneratorState(0x70); }, {etTuningFault}},
        {"tuning ends in error 3",
         [](auto& o, auto& n) { o.SetGeneratorState(2), n.SetGeneratorState(0x80); }, {etTuningFault}},
        {"tuning stopped", [](auto& o, auto& n) { o.SetGeneratorState(2), n.SetGeneratorState(0x24); },
         {}},
        {"recorder errors", [](auto&, auto& n) { n.SetSystemErrors(1u << 20); }, {etCriticalErrors}},
        {"no link with the recorder", [](auto&, auto& n) { n.SetInterfaceErrors(0x0200); },
         {etCriticalErrors}},
        {"interface not initialised", [](auto&, auto& n) { n.SetInterfaceErrors(0x8000); },
         {etCriticalErrors}},
        {"minor interface error", [](auto&, auto& n) { n.SetInterfaceErrors(0x0001); }, {etMinorErrors}},
        {"critical hides minor", [](auto&, auto& n) { n.SetInterfaceErrors(0x0201); },
         {etCriticalErrors}},
        {"old errors do not count", [](auto& o, auto&) { o.SetSystemErrors(1); }, {}},
        {"everything at once",
         [](auto& o, auto& n) {
             o.SetRecordingState(1), n.SetRecordingState(1);
             n.SetStationTime(5);
             n.SetCharging(0), n.SetChargeLevel(50);
             // NoPps and TuningFault come only from a change away from generator state 2. A change
             // from 3 to 0xA0 raises nothing, and neither does ending in 0x24.
             o.SetGeneratorState(2), n.SetGeneratorState(0x80);
             // This minor bit alone gives etMinorErrors. In the 0x0201 case the critical bit
             // suppresses the minor code rather than adding to it.
             n.SetInterfaceErrors(0x0004);
         },
         {etSamplesStuck, etNotCharging, etTuningFault, etMinorErrors}},
    };
    // Each case starts from two identical baseline states for station 1, and the edit changes only
    // what the case names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStationState o = MakeState(1), n = MakeState(1);
        c.edit(o, n);
        // Only the new state's errors count, so errors present only in the old state raise
        // nothing.
        EXPECT_EQ(StationAlarmCodes(o, n), c.codes);
    }
}

TEST_F(StatesTest, StationsAreFoundUpdatedInPlaceAndLostWithTheirLogLines)
{
    // A new station is appended in reply order and marks the rack as answered.
    Reply({MakeState(7), MakeState(3)});
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{7, 3}));
    EXPECT_TRUE(Rack(i).Answered);

    TStationState three = MakeState(3, 80);
    // The log is cleared so that only the second reply's lines are compared.
    Log.clear();
    Reply({three, MakeState(9)});
    // Station 3 is updated in place, 9 is appended and 7 is removed. The log lists the discovery
    // of 9 before the loss of 7.
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(Station(3).State, three);
    const std::vector<LogLine> expected = {
        {QStringLiteral("Обнаружена Станция 9, Кластер 1"), false, 0},
        {QStringLiteral("Отсоединена Станция 7, Кластер 1"), false, 0},
    };
    EXPECT_EQ(Log, expected);
}

TEST_F(StatesTest, TilesLieInStationNumberOrderOnTheirPanel)
{
    Reply({MakeState(30), MakeState(10), MakeState(20)});
    const int top = Rack(i).RackToolBar->height();
    // The reply order is 30, 10, 20, but the tiles are placed by number: 10 at x 0, 20 at
    // TileWidth and 30 at 2 * TileWidth, all just below the toolbar.
    for (auto [number, left] : {std::pair{10, 0}, {20, TileWidth}, {30, 2 * TileWidth}}) {
        SCOPED_TRACE(number);
        TOslStation& s = Station(number);
        ASSERT_TRUE(s.Picture && s.SelectBox);
        EXPECT_EQ(s.Picture->parentWidget(), Rack(i).RackPanel.data());
        EXPECT_FALSE(s.Picture->isHidden());
        EXPECT_FALSE(s.SelectBox->isHidden());
        EXPECT_EQ(s.Picture->pos(), QPoint(left, top));
        EXPECT_EQ(s.Picture->size(), QSize(TileWidth, TileHeight));
        EXPECT_EQ(s.Picture->ResName(), QStringLiteral("ZARN_AVI"));
        EXPECT_EQ(s.SelectBox->text(), QString::number(number));
        // Each check box sits 2 px in from its tile, halfway down it, and is 6 px narrower.
        EXPECT_EQ(s.SelectBox->pos(), QPoint(left + 2, top + TileHeight / 2));
        EXPECT_EQ(s.SelectBox->width(), TileWidth - 6);
    }
}

TEST_F(StatesTest, TheSameNumberTwiceUpdatesOneStationWithTheFirstAsTheOldState)
{
    Reply({Recording(4, 100, 10)});
    // Against the stored state the samples moved; against the first record
    // of this reply they stood still while the time moved.
    Reply({Recording(4, 200, 20), Recording(4, 300, 20)});
    EXPECT_EQ(StationNumbers(i), std::vector<int32_t>{4});
    EXPECT_EQ(Station(4).Alarms, std::vector<TErrorType>{etSamplesStuck});
    // The last record with the number becomes the stored state.
    EXPECT_EQ(Station(4).State, Recording(4, 300, 20));
}

TEST_F(StatesTest, AlarmsAreRaisedOnceLoggedArchivedAndColourTheirPicture)
{
    Reply({MakeState(5, 40, 0)});
    EXPECT_TRUE(Station(5).Alarms.empty()); // no rule for a new station
    Log.clear();

    // The first repeat raises NotCharging. The second finds the alarm already held, so it is
    // logged and archived only once.
    Reply({MakeState(5, 40, 0)});
    Reply({MakeState(5, 40, 0)});
    EXPECT_EQ(Station(5).Alarms, std::vector<TErrorType>{etNotCharging});
    const std::vector<LogLine> once = {
        {QStringLiteral("Станция 5 (Кластер 1) не заряжается!"), true, 0xFF00FF}};
    EXPECT_EQ(Log, once);
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("w009|1|5|2")});
    EXPECT_EQ(Station(5).Picture->Color(), 0xFF00FFu);

    TStationState critical = MakeState(5, 40, 0);
    critical.SetSystemErrors(1);
    // A critical alarm gives the picture its own colour in place of the earlier one.
    Reply({critical});
    EXPECT_EQ(Station(5).Picture->Color(), 0x0000FFu);

    // A milder alarm is held and logged but leaves the colour of the worst.
    TStationState minor = MakeState(5, 40, 0);
    minor.SetInterfaceErrors(1);
    Reply({minor});
    // Alarms are kept in the order they were raised, and the critical one stays held although this
    // state has no system errors.
    EXPECT_EQ(Station(5).Alarms,
              (std::vector<TErrorType>{etNotCharging, etCriticalErrors, etMinorErrors}));
    EXPECT_EQ(Log.back(),
              (LogLine{QStringLiteral("Станция 5 (Кластер 1) имеет некритические ошибки в работе!"),
                       true, 0x00FFFF}));
    EXPECT_EQ(Station(5).Picture->Color(), 0x0000FFu);
}

TEST_F(StatesTest, RemovingAStationKeepsTheOthersAndTheirAlarms)
{
    TStationState faulty = MakeState(3);
    faulty.SetSystemErrors(1);
    Reply({MakeState(1), MakeState(2), MakeState(3)});
    Reply({MakeState(1), MakeState(2), faulty});
    // Removing station 2 moves station 3 to index 1, and its alarm raised by the second reply
    // stays with it.
    Reply({MakeState(1), faulty});
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(Rack(i).StationIndex(3), 1);
    EXPECT_EQ(Rack(i).StationIndex(2), -1);
    EXPECT_EQ(Station(3).Alarms, std::vector<TErrorType>{etCriticalErrors});
}

TEST_F(StatesTest, BytesBeyondTheLastWholeRecordAreIgnored)
{
    QByteArray payload = StatesPayload({MakeState(1), MakeState(2)});
    // These extra bytes follow the two whole records, and no third station may be read from them.
    payload += QByteArray(455, '\x07');
    Dispatch(i, rplStationStates, payload);
    EXPECT_EQ(StationNumbers(i), (std::vector<int32_t>{1, 2}));
}

TEST_F(StatesTest, AConfirmationCarriesTheCompleteStationList)
{
    Reply({MakeState(1), MakeState(2)});
    // A stop-recording confirmation replaces the list, so station 1 is dropped.
    Reply({MakeState(2)}, rplStopRecording);
    EXPECT_EQ(StationNumbers(i), std::vector<int32_t>{2});
}

TEST_F(LinkTest, AClusterWithoutAPanelAnswersButGetsNoStations)
{
    const int i = AddOfflineRack();
    // Without a panel the reply still marks the rack as answered, but it stores no stations,
    // writes no log lines and creates no animation widgets.
    Dispatch(i, rplStationStates, StatesPayload({MakeState(1)}));
    EXPECT_TRUE(Rack(i).Answered);
    EXPECT_TRUE(Rack(i).Stations.empty());
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Form_Work->findChildren<Clicked_Animate::TAnimate*>().isEmpty());
}

TEST_F(LinkTest, InTheMnemonicDiagramStationsUseTheSmallBank)
{
    // In this mode the panel goes into the given cell and has no select-all box or collapse
    // button.
    MnemoMode = 1;
    QWidget cell(Form_Work);
    const int i = AddOfflineRack();
    BuildRackPanel(i, &cell);
    ASSERT_TRUE(Rack(i).RackPanel);
    EXPECT_EQ(Rack(i).RackPanel->parentWidget(), &cell);
    EXPECT_FALSE(Rack(i).SelectAllBox);
    EXPECT_FALSE(Rack(i).CollapseButton);
    EXPECT_EQ(Rack(i).NumberLabel->text(), QStringLiteral("1"));
    // The panel is sized to three small tiles before the reply lays out its station.
    Rack(i).RackPanel->resize(3 * MnemoTileWidth, 400);
    Dispatch(i, rplStationStates, StatesPayload({MakeState(2)}));
    ASSERT_EQ(Rack(i).Stations.size(), 1u);
    const TOslStation& s = Rack(i).Stations[0];
    EXPECT_EQ(s.Picture->ResName(), QStringLiteral("ZARNMNEMO_AVI"));
    EXPECT_EQ(s.Picture->size(), QSize(MnemoTileWidth, MnemoTileHeight));
    EXPECT_EQ(s.SelectBox->width(), MnemoTileWidth - 6);
    // In this mode the check box sits 6 px higher than half the tile height.
    EXPECT_EQ(s.SelectBox->y(), s.Picture->y() + MnemoTileHeight / 2 - 6);
}

TEST_F(LinkTest, DestroyingAPanelFreesItsStationsAndControls)
{
    const int i = AddOfflineRack();
    BuildRackPanel(i, Form_Work->scrlB);
    // In the normal mode the panel ends up under RackArea rather than under the scroll box passed
    // in.
    EXPECT_EQ(Rack(i).RackPanel->parentWidget(), Form_Work->RackArea);
    Dispatch(i, rplStationStates, StatesPayload({MakeState(1), MakeState(2)}));
    QPointer<QWidget> panel = Rack(i).RackPanel;
    QPointer<QWidget> picture = Rack(i).Stations[1].Picture.data();
    // All station entries and control pointers are cleared at once.
    DestroyRackPanel(i);
    EXPECT_TRUE(Rack(i).Stations.empty());
    EXPECT_FALSE(Rack(i).RackPanel || Rack(i).RackToolBar || Rack(i).NumberLabel ||
                 Rack(i).TimeLabel || Rack(i).SelectAllBox || Rack(i).CollapseButton);
    // The widgets are deleted later, so the guarded pointers turn null only after the pending
    // deletions run.
    FlushDeletes();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(picture);
}
