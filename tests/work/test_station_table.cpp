/*
 * Checks the station table page of the work window. Stations are placed in RackList clusters,
 * FillStationTable builds the rows, and the tests read cells back through the grid's model. The
 * cases cover cell texts, sort order against LiteralSelectionSort, value bands, filter controls,
 * column visibility and widths, and a selection that follows its stations across refills. Menu
 * captions and the resets done on login and on entry to the work are checked as well.
 */
#include "StationFixture.h"

#include "Convert.h"
#include "LiteralSelectionSort.h"
#include "StationBands.h"
#include "StationRank.h"
#include "Unit_Login.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <random>
#include <set>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

// Row numbers here count the header as row 0. So RowCount is model rows plus one, and Cell(c, r)
// reads model row r - 1. Shown lists the column 0 numbers in display order. SelectedNumbers sorts,
// so the order of selection does not matter.
class StationTable : public WorkWindowFixture {
public:
    QAbstractItemModel* Grid() const { return page->sg_StationData->model(); }
    int RowCount() const { return Grid()->rowCount() + 1; }
    QString Cell(int c, int r) const { return Grid()->index(r - 1, c).data().toString(); }
    std::vector<int> Shown() const
    {
        std::vector<int> numbers;
        for (int r = 1; r < RowCount(); ++r)
            numbers.push_back(Cell(0, r).toInt());
        return numbers;
    }
    std::vector<int> SelectedNumbers() const
    {
        std::vector<int> numbers;
        for (const QModelIndex& i : page->sg_StationData->selectionModel()->selectedRows())
            numbers.push_back(i.data().toInt());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    void SelectRows(int first, int last)
    {
        // ClearAndSelect replaces any earlier selection with the rows first..last across columns
        // 0..11.
        page->sg_StationData->selectionModel()->select(
            QItemSelection(Grid()->index(first - 1, 0), Grid()->index(last - 1, 11)),
            QItemSelectionModel::ClearAndSelect);
    }
    void ShowTable()
    {
        auto* tabs = window->findChild<QTabWidget*>("pc_ShowMode");
        // ASSERT_TRUE in a void helper returns only from the helper, and the test then goes on
        // with the table hidden.
        ASSERT_TRUE(tabs);
        tabs->setCurrentIndex(1);
    }
    QAction* MenuItem(const char* name) const { return window->findChild<QAction*>(name); }
    void Uncheck(QListWidget* list, int item) { list->item(item)->setCheckState(Qt::Unchecked); }
};

// One station in the table, its cell read back.
struct CellCase {
    const char* what;
    std::function<void(TStationState&)> set;
    int column;
    const char* text;
};

// Column 9 joins charging, recording and transfer words with " / " and appends the test or
// inclinometer word only while recording. Recording 1 and 6 give рег+, 4 and 5 give рег!, and -1
// gives рег?. Charge current leads the text only while charging. Unknown values read "--" here,
// where the detail panel uses "-".
TEST_F(StationTable, CellsReadAsTheOperatorKnowsThem)
{
    const auto lastState = [](uint16_t code) {
        return [code](TStationState& s) {
            s.SetLastStateStars(true);
            s.SetLastStateCode(code);
            s.SetLastStateExtra(0xDEADBEEF);
            s.SetLastStateTime(1700000000);
            s.SetStateFlags(1);
            s.SetStateErrors(2);
        };
    };
    const CellCase cases[] = {
        {"charging, recording, testing",
         [](TStationState& s) {
             s.SetCharging(1);
             s.SetChargeCurrent(125);
             s.SetRecordingState(1);
             s.SetChannelEnabled(3, 1);
             s.SetChannelMode(3, 2);
         },
         9, "12,5 мА зар+ / рег+ / скач-  / тест"},
        {"a test channel outside recording", [](TStationState& s) {
             s.SetChannelEnabled(3, 1);
             s.SetChannelMode(3, 2);
         }, 9, "зар- / рег- / скач- "},
        {"transfer and inclinometer", [](TStationState& s) {
             s.SetRecordingState(6);
             s.SetDownloading(1);
             s.SetDownloadProgress(50);
             s.SetInclinometerCalibration(1);
         }, 9, "зар- / рег+ / скач: 50% / угл"},
        {"recording 5 is an error word", [](TStationState& s) { s.SetRecordingState(5); }, 9,
         "зар- / рег! / скач- "},
        {"recording 4", [](TStationState& s) { s.SetRecordingState(4); }, 9, "зар- / рег! / скач- "},
        {"recording unknown", [](TStationState& s) { s.SetRecordingState(-1); }, 9,
         "зар- / рег? / скач- "},
        {"pressure in kPa", [](TStationState& s) { s.SetPressure(101500); }, 3, "101,5"},
        {"pressure to five digits", [](TStationState& s) { s.SetPressure(12345678); }, 3, "12346,0"},
        {"pressure beyond five whole digits", [](TStationState& s) { s.SetPressure(123456789); }, 3,
         "1,2346E+5"},
        {"cluster number", {}, 1, "1"},
        {"station time", {}, 4, "14.11.2023 22:13:20"},
        {"system failure", lastState(12), 10,
         "сист. отказ 0хDEADBEEF 14.11.2023 22:13:20 0x00000001 0x00000002"},
        {"unknown code", lastState(20), 10,
         "неизв. код 0х0014 14.11.2023 22:13:20 0x00000001 0x00000002"},
        {"generator with its figures",
         [](TStationState& s) {
             s.SetGeneratorState(0x23);
             s.SetGeneratorFrequency(32768.0);
             s.SetGeneratorQuality(1.2e-6);
             s.SetGeneratorTuneTime(1700000000);
         },
         11, "нет PPSостановлен частота 3,28E+4 погреш. 1,20E-6 время 14.11.2023 22:13:20"},
        {"generator tuning", [](TStationState& s) { s.SetGeneratorState(2); }, 11, "запущен"},
        {"generator unknown", [](TStationState& s) { s.SetGeneratorTuneTime(-1); }, 11,
         "неизвестно"},
        {"charge n/a", [](TStationState& s) { s.SetChargeLevel(-1); }, 2, "--"},
        {"pressure n/a", [](TStationState& s) { s.SetPressure(-1); }, 3, "--"},
        {"time n/a", [](TStationState& s) { s.SetStationTime(-1); }, 4, "--"},
        {"samples n/a", [](TStationState& s) { s.SetSampleCount(-1); }, 6, "--"},
        {"samples", [](TStationState& s) { s.SetSampleCount(5000000000LL); }, 6, "5000000000"},
        {"memory n/a", [](TStationState& s) { s.SetFreeMemory(-1); }, 7, "--"},
        {"files n/a", [](TStationState& s) { s.SetFileCount(-1); }, 8, "--"},
        {"no stars", lastState(12), 10, nullptr},
        {"clock error -1 is a number", [](TStationState& s) { s.SetClockError(-1); }, 5, "-1"},
    };
    for (const CellCase& c : cases) {
        // Clearing RackList gives each case a table with only its own station.
        RackList.clear();
        std::function<void(TStationState&)> set = c.set;
        // A null text marks the case that sets the same last-state block and then removes the
        // stars. The expected cell is then "--".
        if (!c.text) // the same block without its stars
            set = [&c](TStationState& s) {
                c.set(s);
                s.SetLastStateStars(false);
            };
        AddCluster({Station(7, set)});
        page->FillStationTable();
        // One header row plus one data row.
        ASSERT_EQ(RowCount(), 2) << c.what;
        EXPECT_EQ(S(Cell(c.column, 1)), c.text ? c.text : "--") << c.what;
    }
}

TEST(StationCellTimes, ReadAsTheSharedDateTimeForm)
{
    // The fixed seed makes the random times repeat from run to run.
    std::mt19937 random(7);
    std::vector<int32_t> times = {0, 1, 59, 86399, 86400, -2, -86401, INT32_MAX, INT32_MIN,
                                  1700000000};
    for (int i = 0; i < 200; ++i)
        times.push_back(static_cast<int32_t>(random()));
    for (int32_t t : times) {
        // -1 is the unknown time and reads "--", so it is left out of the comparison with the
        // shared date-time text.
        if (t == -1)
            continue;
        TStationState s;
        s.SetStationTime(t);
        EXPECT_EQ(S(StationCells(s, 0)[4]), S(DateTimeText(UnixToDayCount(t)))) << t;
    }
    TStationState s;
    s.SetStationTime(86399);
    // 86399 is the last second of the first day, so the date and a full time show. One second
    // later, at midnight, only the date shows.
    EXPECT_EQ(S(StationCells(s, 0)[4]), "01.01.1970 23:59:59");
    s.SetStationTime(86400);
    EXPECT_EQ(S(StationCells(s, 0)[4]), "02.01.1970");
}

TEST_F(StationTable, ClockErrorNotAvailableShowsDashesWhateverTheFilter)
{
    // With these limits the filter would pass -100001, yet the cell is still "--". The dash comes
    // from the value itself, not from the filter.
    page->se_FilterClockErrMin->setValue(0);
    page->se_FilterClockErrMax->setMinimum(-100000);
    const TStationState s = Station(7, [](TStationState& st) { st.SetClockError(-100001); });
    EXPECT_EQ(S(StationCells(s, 0)[5]), "--");
    // With the default limits the station is filtered out: its magnitude is
    // above the upper limit.
    AddCluster({s, Station(8, [](TStationState& st) { st.SetClockError(-100000); })});
    page->bSetAllClockFilterClick();
    EXPECT_EQ(Shown(), (std::vector<int>{8}));
}

TEST_F(StationTable, HeaderAndDefaultWidthsFollowTheColumnItems)
{
    const char* headers[] = {"№ Станции", "№ кластера", "Заряд, %", "Давление, кПа",
                             "Время, UTC", "Уход част., мкс", "Отсчетов", "Свободно памяти, %",
                             "Кол-во файлов", "Статус", "Последнее состояние",
                             "Настройка генератора"};
    const int widths[] = {70, 70, 60, 100, 130, 100, 100, 120, 100, 230, 400, 400};
    for (int c = 0; c < StationColumnCount; ++c) {
        EXPECT_EQ(S(Grid()->headerData(c, Qt::Horizontal).toString()), headers[c]);
        EXPECT_EQ(StationColumnWidth(c), widths[c]);
        EXPECT_EQ(page->sg_StationData->columnWidth(c), widths[c]);
    }
    // A column index past the last one still returns the width 100.
    EXPECT_EQ(StationColumnWidth(12), 100);
}

TEST_F(StationTable, NoStationLeavesTheHeaderOnlyAndTheGridEnabled)
{
    // An empty cluster yields the header alone, and the grid stays enabled.
    AddCluster({});
    page->FillStationTable();
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(page->sg_StationData->isEnabled());
}

// Each button's expectation comes from SortKeyValue over the flat list, with the cluster index as
// i / 3. LiteralSelectionSort then orders those keys, and its indices are mapped back to station
// numbers.
TEST_F(StationTable, EachSortButtonOrdersAsTheSelectionSortDoes)
{
    // Two Clusters, so the Cluster key has ties; every other key differs in
    // its own way and has ties too.
    const int32_t number[] = {5, 3, 9, 1, 7, 2};
    const int32_t charge[] = {40, -1, 40, 99, 10, 55};
    const int32_t pressure[] = {101000, 99000, -1, 100000, 101000, 98000};
    const int32_t clock[] = {-5, 5, 0, -100, 100, -5};
    const int32_t memory[] = {30, 60, 30, 100, -1, 0};
    const int32_t files[] = {0, 2, 2, 1, 0, 5};
    std::vector<TStationState> first, second;
    for (int i = 0; i < 6; ++i) {
        const TStationState s = Station(number[i], [&](TStationState& st) {
            st.SetChargeLevel(charge[i]);
            st.SetPressure(pressure[i]);
            st.SetClockError(clock[i]);
            st.SetFreeMemory(memory[i]);
            st.SetFileCount(files[i]);
        });
        (i < 3 ? first : second).push_back(s);
    }
    AddCluster(first);
    AddCluster(second);
    for (int button = 0; button < SortButtonCount; ++button) {
        std::vector<int32_t> keys;
        for (int i = 0; i < 6; ++i) {
            const TStationState& s = StationOf(i / 3, i % 3).State;
            keys.push_back(SortKeyValue(s, i / 3, SortButtonKey(button)));
        }
        std::vector<int> expected;
        for (int e : LiteralSelectionSort(keys, SortButtonDescending(button)))
            expected.push_back(number[e]);
        QTest::mouseClick(page->SortButtons[static_cast<size_t>(button)], Qt::LeftButton);
        EXPECT_TRUE(page->SortButtons[static_cast<size_t>(button)]->isChecked());
        EXPECT_EQ(Shown(), expected) << S(page->SortButtons[static_cast<size_t>(button)]->objectName());
    }
    // The down button stays down when pressed again.
    QTest::mouseClick(page->SortButtons[13], Qt::LeftButton);
    EXPECT_TRUE(page->SortButtons[13]->isChecked());
}

// A swapping selection sort explains each expected order. Ascending {2,2,1} swaps station 3 with
// station 1, giving 3, 2, 1. Descending takes the last of equal keys on each pass, so four equal
// charges give 4, 1, 2, 3.
TEST_F(StationTable, EqualKeysComeOutInTheOrderOperatorsKnow)
{
    struct Case {
        std::vector<int32_t> charges; // stations 1, 2, 3, ... in list order
        int button;
        std::vector<int> shown;
    } cases[] = {
        {{50, 50, 50, 50}, 5, {4, 1, 2, 3}},
        {{50, 50, 50, 50}, 4, {1, 2, 3, 4}},
        {{2, 2, 1}, 4, {3, 2, 1}},
        {{1, 3, 3, 2}, 5, {3, 2, 4, 1}},
    };
    for (const Case& c : cases) {
        RackList.clear();
        std::vector<TStationState> states;
        for (size_t i = 0; i < c.charges.size(); ++i)
            states.push_back(Station(static_cast<int32_t>(i + 1), [&](TStationState& s) {
                s.SetChargeLevel(c.charges[i]);
            }));
        AddCluster(states);
        page->SortButtons[static_cast<size_t>(c.button)]->click();
        EXPECT_EQ(Shown(), c.shown) << c.button;
    }
}

TEST(StationOrder, MatchesTheLiteralSortOnRandomLists)
{
    // The fixed seed makes the random lists repeat from run to run.
    std::mt19937 random(20231114);
    for (int list = 0; list < 1000; ++list) {
        // Lengths 0..39 include the empty list. Keys 0..9 make ties common, and ties are where the
        // orders could differ.
        std::vector<int32_t> keys(random() % 40);
        for (int32_t& k : keys)
            k = static_cast<int32_t>(random() % 10);
        for (bool descending : {false, true})
            ASSERT_EQ(SelectionSortOrder(keys, descending), LiteralSelectionSort(keys, descending))
                << "list " << list << (descending ? " descending" : " ascending");
    }
}

TEST_F(StationTable, AfterStationsComeGoAndChangeTheOrderIsTheSelectionSortOfTheFilteredList)
{
    // Few charges, so most keys tie and a row's place in the station list
    // decides its place in the table.
    AddCluster({});
    AddCluster({});
    // Only numbers 5..45 pass the number filter.
    page->se_FilterStationStart->setValue(5);
    page->se_FilterStationEnd->setValue(45);
    std::mt19937 random(20240611);
    std::set<int32_t> used;
    // Charges are only 0, 10 or 20.
    const auto charge = [&] { return static_cast<int32_t>(10 * (random() % 3)); };
    const auto add = [&](size_t rack) {
        int32_t n = 0;
        // Numbers are unique within 1..50.
        do
            n = static_cast<int32_t>(1 + random() % 50);
        while (used.count(n));
        used.insert(n);
        TOslStation s;
        s.State = Station(n, [&](TStationState& st) { st.SetChargeLevel(charge()); });
        RackList[rack]->AppendStation(std::move(s));
    };
    for (int k = 0; k < 16; ++k)
        add(static_cast<size_t>(k % 2));
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // One to three changes between two rebuilds.
        for (int change = 0, n = 1 + static_cast<int>(random() % 3); change < n; ++change) {
            const size_t rack = random() % 2;
            auto& stations = RackList[rack]->Stations;
            const unsigned what = random() % 3;
            // Capping at 40 keeps the do-while in add from searching for a free number among all
            // 50 taken. Past the cap an add turns into a charge change.
            if (what == 0 && used.size() < 40) {
                add(rack);
            } else if (what == 1 && !stations.empty()) {
                const int j = static_cast<int>(random() % stations.size());
                used.erase(stations[static_cast<size_t>(j)].State.StationNumber());
                RackList[rack]->EraseStation(j);
            } else if (!stations.empty()) {
                stations[random() % stations.size()].State.SetChargeLevel(charge());
            }
        }
        const int button = round % 4 == 3 ? 5 : 4; // charge up, now and then down
        // A click only changes a button that is not yet checked, so an already checked button is
        // followed by a plain refill with the same key.
        if (!page->SortButtons[static_cast<size_t>(button)]->isChecked())
            page->SortButtons[static_cast<size_t>(button)]->click();
        else
            FillStationTable();

        std::vector<int32_t> numbers;
        std::vector<int32_t> charges;
        for (const auto& r : RackList)
            for (const TOslStation& s : r->Stations) {
                numbers.push_back(s.State.StationNumber());
                charges.push_back(s.State.ChargeLevel());
            }
        std::vector<int> expected;
        // The expectation sorts every station in list order and then drops numbers outside 5..45.
        for (int e : LiteralSelectionSort(charges, button == 5))
            if (numbers[static_cast<size_t>(e)] >= 5 && numbers[static_cast<size_t>(e)] <= 45)
                expected.push_back(numbers[static_cast<size_t>(e)]);
        ASSERT_EQ(Shown(), expected);
    }
}

// Charge: 20 and below is low, 21..50 middle, above 50 high. Pressure: up to 99000 Pa is low, up
// to 101000 middle, above high. Free memory: up to 30 is low, up to 60 middle, above high. -1
// falls in the lowest band of each.
TEST(StationBands, EdgesBelongToTheLowerBandAndMinusOneToTheLowest)
{
    struct Case {
        int32_t value;
        TBand charge, pressure, memory;
    } cases[] = {
        {-1, bandLow, bandLow, bandLow},
        {20, bandLow, bandLow, bandLow},
        {21, bandMiddle, bandLow, bandLow},
        {30, bandMiddle, bandLow, bandLow},
        {31, bandMiddle, bandLow, bandMiddle},
        {50, bandMiddle, bandLow, bandMiddle},
        {51, bandHigh, bandLow, bandMiddle},
        {60, bandHigh, bandLow, bandMiddle},
        {61, bandHigh, bandLow, bandHigh},
        {99000, bandHigh, bandLow, bandHigh},
        {99001, bandHigh, bandMiddle, bandHigh},
        {101000, bandHigh, bandMiddle, bandHigh},
        {101001, bandHigh, bandHigh, bandHigh},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChargeBand(c.value), c.charge) << c.value;
        EXPECT_EQ(PressureBand(c.value), c.pressure) << c.value;
        EXPECT_EQ(FreeMemBand(c.value), c.memory) << c.value;
    }
}

TEST(StationBands, TextsOfListsMenusAndHints)
{
    struct Case {
        TBandGroup group;
        TBand band;
        const char* list;
        const char* menu;
    } cases[] = {
        {TBandGroup::Charge, bandHigh, "50% < x ≤ 100%", "50% < x ≤ 100%"},
        {TBandGroup::Charge, bandMiddle, "20% < x ≤ 50%", "20% < x ≤ 50%"},
        {TBandGroup::Charge, bandLow, "0% < x ≤ 20%", "0% < x ≤ 20%"},
        {TBandGroup::Pressure, bandHigh, "101000 Па < x", "101000 Па < x"},
        {TBandGroup::Pressure, bandMiddle, "99000 Па < x ≤ 101000 Па", "99000 Па < x ≤ 101000 Па"},
        {TBandGroup::Pressure, bandLow, "x ≤ 99000 Па", "x ≤ 99000 Па"},
        {TBandGroup::FreeMem, bandHigh, "60% < x ≤ 100%", "60% < x ≤ 100%"},
        {TBandGroup::FreeMem, bandMiddle, "30% < x ≤ 60%", "30% < x ≤ 60%"},
        {TBandGroup::FreeMem, bandLow, "x ≤ 30%", "0% < x ≤ 30%"},
    };
    // List and hint texts always agree. The menu text differs only for low free memory, which
    // gains a 0% lower bound.
    for (const Case& c : cases) {
        EXPECT_EQ(S(BandText(c.group, c.band, TBandTextUse::List)), c.list);
        EXPECT_EQ(S(BandText(c.group, c.band, TBandTextUse::Hint)), c.list);
        EXPECT_EQ(S(BandText(c.group, c.band, TBandTextUse::Menu)), c.menu);
    }
}

TEST_F(StationTable, FiltersShowOnlyTheStationsThatPass)
{
    // 1: defaults. 2: charge -1, pressure -1, memory -1 (lowest bands).
    // 3: charging, charge 50, pressure 99001. 4: recording 5, transfer,
    // charge 51, pressure 101001, memory 31. 5: recording 4, clock -50.
    // 6: recording -1, testing, tuning, memory 60. 7: in Cluster 2.
    AddCluster({Station(1), Station(2, [](TStationState& s) {
                    s.SetChargeLevel(-1);
                    s.SetPressure(-1);
                    s.SetFreeMemory(-1);
                }),
                Station(3, [](TStationState& s) {
                    s.SetCharging(1);
                    s.SetChargeLevel(50);
                    s.SetPressure(99001);
                }),
                Station(4, [](TStationState& s) {
                    s.SetRecordingState(5);
                    s.SetDownloading(1);
                    s.SetChargeLevel(51);
                    s.SetPressure(101001);
                    s.SetFreeMemory(31);
                }),
                Station(5, [](TStationState& s) {
                    s.SetRecordingState(4);
                    s.SetClockError(-50);
                }),
                Station(6, [](TStationState& s) {
                    s.SetRecordingState(-1);
                    s.SetChannelEnabled(0, 1);
                    s.SetChannelMode(0, 1);
                    s.SetGeneratorState(2);
                    s.SetFreeMemory(60);
                })});
    AddCluster({Station(7)});
    struct Case {
        const char* what;
        int level;
        std::function<void()> change;
        std::vector<int> shown;
    } cases[] = {
        {"nothing changed", 1, [] {}, {1, 2, 3, 4, 5, 6, 7}},
        {"number range", 1, [&] {
             page->se_FilterStationStart->setValue(3);
             page->se_FilterStationEnd->setValue(5);
         }, {3, 4, 5}},
        {"Cluster 2 off", 1, [&] { Uncheck(page->clb_FilterRacks, 1); }, {1, 2, 3, 4, 5, 6}},
        {"upper charge off", 1, [&] { Uncheck(page->clb_FilterCharge, 0); }, {2, 3}},
        {"middle charge off", 1, [&] { Uncheck(page->clb_FilterCharge, 1); }, {1, 2, 4, 5, 6, 7}},
        {"low charge off", 1, [&] { Uncheck(page->clb_FilterCharge, 2); }, {1, 3, 4, 5, 6, 7}},
        {"upper pressure off", 1, [&] { Uncheck(page->clb_FilterPressure, 0); }, {1, 2, 3, 5, 6, 7}},
        {"middle pressure off", 1, [&] { Uncheck(page->clb_FilterPressure, 1); }, {2, 4}},
        {"low pressure off", 1, [&] { Uncheck(page->clb_FilterPressure, 2); }, {1, 3, 4, 5, 6, 7}},
        {"upper memory off", 1, [&] { Uncheck(page->clb_FilterFreeMem, 0); }, {2, 4, 6}},
        {"middle memory off", 1, [&] { Uncheck(page->clb_FilterFreeMem, 1); }, {1, 2, 3, 5, 7}},
        {"low memory off", 1, [&] { Uncheck(page->clb_FilterFreeMem, 2); }, {1, 3, 4, 5, 6, 7}},
        {"clock magnitude 10..100", 1, [&] {
             page->se_FilterClockErrMin->setValue(10);
             page->se_FilterClockErrMax->setValue(100);
         }, {5}},
        {"charging off", 1, [&] { Uncheck(page->clb_FilterState, 0); }, {1, 2, 4, 5, 6, 7}},
        {"not charging off", 1, [&] { Uncheck(page->clb_FilterState, 1); }, {3}},
        {"recording off", 1, [&] { Uncheck(page->clb_FilterState, 2); }, {1, 2, 3, 5, 6, 7}},
        {"not recording off", 1, [&] { Uncheck(page->clb_FilterState, 3); }, {4, 6}},
        {"transfer off", 1, [&] { Uncheck(page->clb_FilterState, 4); }, {1, 2, 3, 5, 6, 7}},
        {"no transfer off", 1, [&] { Uncheck(page->clb_FilterState, 5); }, {4}},
        {"test items below level 3", 1, [&] {
             for (int i = 6; i < 10; ++i)
                 Uncheck(page->clb_FilterState, i);
         }, {1, 2, 3, 4, 5, 6, 7}},
        {"testing off at level 3", 3, [&] { Uncheck(page->clb_FilterState, 6); }, {1, 2, 3, 4, 5, 7}},
        {"not testing off at level 3", 3, [&] { Uncheck(page->clb_FilterState, 7); }, {6}},
        {"tuning off at level 3", 3, [&] { Uncheck(page->clb_FilterState, 8); }, {1, 2, 3, 4, 5, 7}},
        {"not tuning off at level 3", 3, [&] { Uncheck(page->clb_FilterState, 9); }, {6}},
    };
    for (const Case& c : cases) {
        // The access level is set before the reset, and each case starts from cleared filters.
        // State items 6..9, for testing and tuning, filter only at level 3. Station 6 counts as
        // testing through channel 0 enabled in mode 1, with recording -1. It passes neither
        // recording item alone, so "not recording off" keeps stations 4 and 6.
        CurrentAccessLevel = c.level;
        page->tb_FilterClearClick();
        c.change();
        page->FillStationTable();
        EXPECT_EQ(Shown(), c.shown) << c.what;
    }
}

TEST_F(StationTable, CheckingAFilterItemRefillsAtOnce)
{
    AddCluster({Station(1), Station(2, [](TStationState& s) { s.SetCharging(1); })});
    page->FillStationTable();
    // Unchecking an item must refill the table without a FillStationTable call: station 2, which
    // is charging, stays and station 1 goes.
    Uncheck(page->clb_FilterState, 0);
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
}

TEST_F(StationTable, LeavingARangeEditNarrowsTheOtherAndEnterRefills)
{
    AddCluster({Station(1), Station(5), Station(9)});
    page->FillStationTable();
    window->show();
    page->se_FilterStationStart->setFocus();
    page->se_FilterStationStart->setValue(4);
    // While the edit has focus, a changed value alone must not refill.
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5, 9})) << "no refill while typing";
    QTest::keyClick(page->se_FilterStationStart, Qt::Key_A);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5, 9})) << "other keys pass";
    QTest::keyClick(page->se_FilterStationStart, Qt::Key_Return);
    EXPECT_EQ(Shown(), (std::vector<int>{5, 9}));

    struct Case {
        QSpinBox* leave;
        int value;
        QSpinBox* other;
        bool minimum;
    } cases[] = {
        {page->se_FilterStationStart, 4, page->se_FilterStationEnd, true},
        {page->se_FilterStationEnd, 6, page->se_FilterStationStart, false},
        {page->se_FilterClockErrMin, -20, page->se_FilterClockErrMax, true},
        {page->se_FilterClockErrMax, 30, page->se_FilterClockErrMin, false},
    };
    for (const Case& c : cases) {
        c.leave->setValue(c.value);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // Losing focus narrows the paired edit: a lower limit becomes the other's minimum, an
        // upper limit its maximum. With the station range 4..6 only station 5 remains.
        QCoreApplication::sendEvent(c.leave, &out);
        EXPECT_EQ(c.minimum ? c.other->minimum() : c.other->maximum(), c.value)
            << S(c.leave->objectName());
    }
    EXPECT_EQ(Shown(), (std::vector<int>{5}));
    window->hide();
}

TEST_F(StationTable, ResetFiltersShowsEveryStationAndColumnAgain)
{
    AddCluster({Station(1), Station(2, [](TStationState& s) { s.SetChargeLevel(10); })});
    Uncheck(page->clb_FilterCharge, 2);
    // Column item 2 hides column 3, and item 10 hides column 11. Item k controls column k + 1.
    Uncheck(page->clb_FilterColumns, 2);
    page->sg_StationData->setColumnWidth(5, 33);
    page->se_FilterStationStart->setValue(2);
    page->se_FilterClockErrMin->setValue(5);
    page->FillStationTable();
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(page->sg_StationData->isColumnHidden(3));

    // One click resets the number range, the clock limits, band items, hidden columns and changed
    // widths.
    QTest::mouseClick(page->tb_FilterClear, Qt::LeftButton);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2}));
    for (int c = 0; c < StationColumnCount; ++c) {
        EXPECT_FALSE(page->sg_StationData->isColumnHidden(c)) << c;
        EXPECT_EQ(page->sg_StationData->columnWidth(c), StationColumnWidth(c)) << c;
    }
    EXPECT_EQ(page->se_FilterStationStart->value(), 1);
    EXPECT_EQ(page->se_FilterClockErrMin->value(), -100000);
}

TEST_F(StationTable, ColumnItemsHideColumnsAndGiveShownOnesTheirWidth)
{
    page->sg_StationData->setColumnWidth(4, 33);
    Uncheck(page->clb_FilterColumns, 10);
    EXPECT_TRUE(page->sg_StationData->isColumnHidden(11));
    // Toggling any column item gives every shown column its default width back.
    EXPECT_EQ(page->sg_StationData->columnWidth(4), 130) << "shown widths are reset as well";
    page->clb_FilterColumns->item(10)->setCheckState(Qt::Checked);
    EXPECT_FALSE(page->sg_StationData->isColumnHidden(11));
    EXPECT_EQ(page->sg_StationData->columnWidth(11), 400);
}

TEST_F(StationTable, ExpandAndCollapseActOnEveryPanel)
{
    page->tb_CollapseAllClick();
    for (TFilterPanel* p : page->FilterPanels)
        EXPECT_FALSE(p->Expanded());
    page->tb_ExpandAllClick();
    for (TFilterPanel* p : page->FilterPanels)
        EXPECT_TRUE(p->Expanded());
}

// Between two fills neither the filter controls nor the order of the list
// change, yet the rows do: the table still follows the stations.
TEST_F(StationTable, AStationThatFallsIntoAnUncheckedBandLeavesTheTable)
{
    const auto charged = [](int32_t number, int32_t level) {
        return Station(number, [level](TStationState& s) { s.SetChargeLevel(level); });
    };
    AddCluster({charged(1, 80), charged(2, 80)});
    Uncheck(page->clb_FilterCharge, 2);
    FillStationTable();
    ASSERT_EQ(Shown(), (std::vector<int>{1, 2}));

    // SetState takes the cluster index and the station index within it.
    SetState(0, 1, charged(2, 10));
    FillStationTable();
    EXPECT_EQ(Shown(), (std::vector<int>{1}));
    SetState(0, 1, charged(2, 70));
    FillStationTable();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2}));
}

TEST_F(StationTable, AStationArrivingAsAnotherLeavesTakesItsSortedPlace)
{
    // The list 9, 5 becomes 5, 3: the same count and, by number, the same
    // ranks (the first entry last), but the newcomer belongs first.
    AddCluster({Station(9), Station(5)});
    FillStationTable();
    ASSERT_EQ(Shown(), (std::vector<int>{5, 9}));

    RackList[0]->EraseStation(0);
    TOslStation newcomer;
    newcomer.State = Station(3);
    RackList[0]->AppendStation(std::move(newcomer));
    FillStationTable();
    EXPECT_EQ(Shown(), (std::vector<int>{3, 5}));
}

TEST_F(StationTable, SelectionFollowsItsStationsThroughAReSortingReply)
{
    AddCluster({Station(1, [](TStationState& s) { s.SetChargeLevel(10); }),
                Station(2, [](TStationState& s) { s.SetChargeLevel(20); }),
                Station(3, [](TStationState& s) { s.SetChargeLevel(30); }),
                Station(4, [](TStationState& s) { s.SetChargeLevel(40); })});
    // The first fill after the click selects row 1.
    page->SortButtons[4]->click(); // charge ascending
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{1})) << "the first fill selects row 1";
    SelectRows(2, 3);
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{2, 3}));

    // The next reply turns the order round: the same stations stay selected.
    for (int j = 0; j < 4; ++j)
        SetState(0, j, Station(j + 1, [j](TStationState& s) { s.SetChargeLevel(90 - 10 * j); }));
    FillStationTable();
    EXPECT_EQ(Shown(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{2, 3}));

    // A station that goes, or is filtered out, leaves the selection.
    RackList[0]->EraseStation(1);
    FillStationTable();
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{3}));
    page->se_FilterStationEnd->setValue(2);
    FillStationTable();
    EXPECT_TRUE(SelectedNumbers().empty());
}

TEST_F(StationTable, CaptionsFollowTheTableSelectionWhileTheTableIsShown)
{
    QAction* miSelected = MenuItem("miSelected");
    QAction* pmSettings = MenuItem("pm_StationNoSettings");
    ASSERT_TRUE(miSelected);
    ASSERT_TRUE(pmSettings);
    AddCluster({Station(3), Station(5), Station(7)});
    miSelected->setText(QStringLiteral("untouched"));
    FillStationTable();
    // Captions change only while the table tab, index 1, is current.
    EXPECT_EQ(S(miSelected->text()), "untouched") << "the racks tab is current";

    ShowTable();
    FillStationTable();
    EXPECT_TRUE(miSelected->isEnabled());
    EXPECT_EQ(S(miSelected->text()), "Выбранная 3");
    EXPECT_EQ(S(pmSettings->text()), "Свойства Станции 3");

    SelectRows(2, 3);
    // The mouse release is what updates the captions to the selected range.
    QTest::mouseRelease(page->sg_StationData->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(S(miSelected->text()), "Выбранные 5:7");
    EXPECT_EQ(S(pmSettings->text()), "Свойства Станций 5:7");

    page->sg_StationData->selectionModel()->clearSelection();
    // With nothing selected, the caption reads that none is selected and the item is disabled.
    page->UpdateTableSelectionCaption();
    EXPECT_FALSE(miSelected->isEnabled());
    EXPECT_EQ(S(miSelected->text()), "Выбранных нет");

    RackList[0]->Stations.clear();
    RackList.clear();
    FillStationTable();
    EXPECT_EQ(RowCount(), 1);
    EXPECT_FALSE(miSelected->isEnabled());
}

TEST_F(StationTable, SelectFirstStaysWithinTheRows)
{
    ShowTable();
    QAction* miSelected = MenuItem("miSelected");
    FillStationTable();
    // On an empty table nothing can be selected.
    page->se_SelectFirst->setValue(3);
    EXPECT_TRUE(SelectedNumbers().empty()) << "empty table";
    EXPECT_FALSE(miSelected->isEnabled());

    AddCluster({Station(1), Station(2), Station(3), Station(4), Station(5)});
    FillStationTable();
    // The spin box already holds 3 and emits valueChanged only on a change, so 2 comes first.
    page->se_SelectFirst->setValue(2);
    page->se_SelectFirst->setValue(3);
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(S(miSelected->text()), "Выбранные 1:3");
    // 999 selects every row there is, five here.
    page->se_SelectFirst->setValue(999);
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(S(miSelected->text()), "Выбранные 1:5");
}

TEST_F(StationTable, RightPressLeavesTheSelection)
{
    AddCluster({Station(1), Station(2), Station(3)});
    FillStationTable();
    window->resize(1200, 600);
    window->show();
    ShowTable();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    SelectRows(1, 2);
    const QRect third = page->sg_StationData->visualRect(Grid()->index(2, 0));
    // A right press and release must keep rows 1 and 2 selected. A left click afterwards selects
    // only row 3.
    QTest::mousePress(page->sg_StationData->viewport(), Qt::RightButton, {}, third.center());
    QTest::mouseRelease(page->sg_StationData->viewport(), Qt::RightButton, {}, third.center());
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{1, 2}));
    QTest::mouseClick(page->sg_StationData->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(SelectedNumbers(), (std::vector<int>{3}));
    // Hiding the popup that the right button opened keeps it from outliving the test.
    window->PopupMenu_Station->hide();
    window->hide();
}

TEST_F(StationTable, EveryLoginPutsTheStateItemsBackAllChecked)
{
    page->clb_FilterState->clear();
    page->clb_FilterState->addItem(QStringLiteral("stray"));
    ASSERT_TRUE(ApplyWorkAccessRights);
    // A login refills the ten state items and checks them all, whatever the list held before.
    ApplyWorkAccessRights(false);
    ASSERT_EQ(page->clb_FilterState->count(), 10);
    EXPECT_EQ(S(page->clb_FilterState->item(0)->text()), "ЗАРЯЖАЮЩИЕСЯ");
    EXPECT_EQ(S(page->clb_FilterState->item(9)->text()), "ПОДСТРОЙКА ГЕН. не запущена");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page->clb_FilterState->item(i)->checkState(), Qt::Checked);
}

TEST_F(StationTable, EntryToTheWorkListsEveryClusterAndTheFullNumberRange)
{
    AddCluster({});
    AddCluster({});
    page->se_FilterStationStart->setValue(50);
    // Three clusters are listed though only two were added: the count comes from the first
    // argument. The number range becomes 1..250.
    page->PrepareForWork(3, 250);
    ASSERT_EQ(page->clb_FilterRacks->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page->clb_FilterRacks->item(i)->text(), QString::number(i + 1));
        EXPECT_EQ(page->clb_FilterRacks->item(i)->checkState(), Qt::Checked);
    }
    EXPECT_EQ(page->se_FilterStationStart->value(), 1);
    EXPECT_EQ(page->se_FilterStationEnd->maximum(), 250);
    EXPECT_EQ(page->se_FilterStationEnd->value(), 250);
}

} // namespace
