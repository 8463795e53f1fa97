// Charge curves: the curve files read back, and the chart of the charge page
// with one line per selected station ending at its present charge.
#include "OperationChoiceFixture.h"

#include "ByteOrder.h"
#include "ChargeCurve.h"
#include "Convert.h"
#include "StationDataEntryPoints.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QDir>
#include <QLegend>
#include <QLegendMarker>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QRegularExpression>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace {

// Packs each point as one record of ChargePointSize bytes: the time as a little-endian double at
// offset 0 and the charge as a little-endian double at offset 8. Two points give 2 ×
// ChargePointSize bytes.
QByteArray Records(const std::vector<TChargePoint>& points)
{
    // Zero-filled, so any record bytes past the two doubles stay zero.
    QByteArray bytes(static_cast<qsizetype>(points.size() * ChargePointSize), '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (const TChargePoint& point : points) {
        le::Put<double>(p, point.Time);
        le::Put<double>(p + 8, point.Charge);
        p += ChargePointSize;
    }
    return bytes;
}

// Values that ParseChargePoints must drop whether they sit in the time or in the charge.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

// Whole records are the only ones read. A record with a NaN or infinite time or charge is dropped.
// So is a record whose time lies outside the range 0 to 2958466, where both ends are kept.
TEST(ChargeFile, WholeRecordsWithPlaceableValuesAreThePoints)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<double> charges;
    };
    // Reused twice: once with an 8-byte tail that forms no whole record and is ignored, and once
    // on its own to check the times.
    const QByteArray two = Records({{45000.5, 40}, {45000.75, 41}});
    const Case cases[] = {
        {"empty", {}, {}},
        {"torn only", QByteArray(15, '\x01'), {}},
        {"40 bytes", two + QByteArray(8, '\x07'), {40, 41}},
        {"not a number", Records({{45000.5, NaN}, {NaN, 3}, {45001, 42}}), {42}},
        {"infinite", Records({{Inf, 1}, {45001, -Inf}, {45001, -1}}), {-1}},
        {"calendar ends",
         Records({{-0.001, 1}, {0, 2}, {2958466, 3}, {2958466.01, 4}}),
         {2, 3}},
    };
    // Only the charges are compared here, because the dropped records are told apart by their
    // charge values. The times are checked once, below.
    for (const Case& c : cases) {
        std::vector<double> charges;
        for (const TChargePoint& p : ParseChargePoints(c.bytes))
            charges.push_back(p.Charge);
        EXPECT_EQ(charges, c.charges) << c.what;
    }
    // Shows the time is read from its own field: the second record keeps its own time, not the
    // first one's.
    const std::vector<TChargePoint> points = ParseChargePoints(two);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].Time, 45000.75);
}

namespace {

// Runs every test inside an empty temporary folder that holds a Charge subfolder. This lets the
// relative curve paths "Charge/<number>.crg" resolve there. It also sets the developer level and a
// random source that always returns 0, so the colours are fixed.
class ChargeChart : public OperationChoiceTest {
protected:
    void SetUp() override
    {
        OperationChoiceTest::SetUp();
        ASSERT_TRUE(workDir.isValid());
        // The old working folder is kept so TearDown can return to it before workDir removes the
        // temporary one.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("Charge")));
        CurrentAccessLevel = lvlDeveloper;
        // With the source always returning 0, each curve colour is (0x40, 0x40, 0x40), as the
        // colour test traces.
        SetChargeRandom([](uint32_t) { return 0u; });
    }
    void TearDown() override
    {
        // Undone before the folder change and the base TearDown, so no later test draws from this
        // lambda.
        SetChargeRandom({});
        QDir::setCurrent(previous);
        OperationChoiceTest::TearDown();
    }
    // Writes the bytes under the current folder. The QFile closes, and so flushes, when it leaves
    // scope, before any curve is loaded.
    void WriteCurve(int32_t number, const QByteArray& bytes)
    {
        QFile f(QStringLiteral("Charge/%1.crg").arg(number));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QChart* Chart() { return Form_StationData->ChartCharge->chart(); }
    // Points of the k-th series in ChargeSeries, in the order the curve holds them.
    QList<QPointF> Points(size_t k) { return Form_StationData->ChargeSeries.at(k)->points(); }

    // Deleted with its contents when the fixture is destroyed, which happens after TearDown has
    // left the folder.
    QTemporaryDir workDir;
    QString previous;
};

} // namespace

// Each curve is the file's valid points followed by one point with the station's present charge.
// Station 301 gives 40 and 41 from the file, with the 8-byte tail dropped, then 55. Station 302's
// path is a folder, so its curve is only the present -1. Station 303's NaN record is dropped,
// leaving 60 and then 70.
TEST_F(ChargeChart, EachCurveHoldsItsFileThenThePresentCharge)
{
    const int rack = AddCluster();
    AddStation(rack, IdleStation(301, 55));
    AddStation(rack, IdleStation(302, -1));
    AddStation(rack, IdleStation(303, 70));
    WriteCurve(301, Records({{45000.5, 40}, {45000.75, 41}}) + QByteArray(8, '\x01'));
    WriteCurve(303, Records({{45000.5, NaN}, {45000.6, 60}}));
    // A folder where the file should be cannot be read as one.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Charge/302.crg")));

    // Bracketing the loads with the clock pins the last point of every curve to the moment it was
    // loaded.
    const double before = ChargeAxisValue(NowDayCount());
    for (int k = 0; k < 3; ++k)
        LoadChargeCurve(rack, k);
    const double after = ChargeAxisValue(NowDayCount());

    ASSERT_EQ(Form_StationData->ChargeSeries.size(), 3u);
    struct Expected {
        QString title;
        std::vector<double> charges;
    };
    const Expected expected[] = {
        {QStringLiteral("301"), {40, 41, 55}},
        {QStringLiteral("302"), {-1}},
        {QStringLiteral("303"), {60, 70}},
    };
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Form_StationData->ChargeSeries[k]->name(), expected[k].title);
        const QList<QPointF> points = Points(k);
        std::vector<double> charges;
        for (const QPointF& p : points)
            charges.push_back(p.y());
        EXPECT_EQ(charges, expected[k].charges);
        EXPECT_GE(points.last().x(), before);
        EXPECT_LE(points.last().x(), after);
    }
    // The first file point keeps its own time, mapped through ChargeAxisValue.
    EXPECT_EQ(Points(0).first().x(), ChargeAxisValue(45000.5));
    // Each series made is also attached to the chart.
    EXPECT_EQ(Chart()->series().size(), 3);
}

// No curve is needed to check the axis format. The loop then checks that each day count maps to
// the milliseconds of its own wall-clock date and time in local time. The days include some on
// both sides of the zone's offset changes, and each is allowed 1 ms of rounding.
TEST_F(ChargeChart, TheAxesShowTheWallClockAndAFixedChargeScale)
{
    auto* time = qobject_cast<QDateTimeAxis*>(Chart()->axes(Qt::Horizontal).value(0));
    auto* charge = qobject_cast<QValueAxis*>(Chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(time);
    ASSERT_TRUE(charge);
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ChargeAxisValue(45000.75)))
                  .toString(time->format()),
              QStringLiteral("15.03.2023 18:00"));
    // Every point reads its own wall clock, also around a change of the zone's offset.
    for (double day : {45000.75, 45011.99, 45012.01, 45012.1, 45012.2, 45227.04, 45227.1, 36526.5,
                       45000.75}) {
        const QDateTime wall = DayCountToDateTime(day);
        const QDateTime expected(wall.date(), wall.time(), Qt::LocalTime);
        EXPECT_NEAR(ChargeAxisValue(day), static_cast<double>(expected.toMSecsSinceEpoch()), 1.0)
            << day;
    }

    // Charges of 250 and -20 do not stretch the charge axis, which stays 0 to 100 with 11 ticks.
    // The time axis starts at the earliest file point and reaches at least the present moment,
    // less 1 s.
    const int rack = AddCluster();
    AddStation(rack, IdleStation(301, 30));
    AddStation(rack, IdleStation(302, 40));
    WriteCurve(301, Records({{45000.75, 250}, {45001, -20}}));
    LoadChargeCurve(rack, 0);
    LoadChargeCurve(rack, 1);
    EXPECT_EQ(time->min().toMSecsSinceEpoch(), static_cast<qint64>(ChargeAxisValue(45000.75)));
    EXPECT_GE(time->max().toMSecsSinceEpoch(),
              static_cast<qint64>(ChargeAxisValue(NowDayCount())) - 1000);
    EXPECT_EQ(charge->min(), 0);
    EXPECT_EQ(charge->max(), 100);
    EXPECT_EQ(charge->tickCount(), 11);
    EXPECT_EQ(charge->titleText(), QStringLiteral("Заряд, %"));
    // Every series is attached to both the time axis and the charge axis.
    for (QAbstractSeries* s : Chart()->series())
        EXPECT_EQ(s->attachedAxes().size(), 2);
}

// The source is asked for a value below 0xB0B0B0, and 0x40 is added to each byte. For example,
// 0xB0B0AF gives red 0xAF + 0x40 = 0xEF, with green and blue 0xB0 + 0x40 = 0xF0. Each channel
// therefore stays between 0x40 and 0xF0.
TEST_F(ChargeChart, ColoursComeFromTheRandomSourceClearOfBlackAndWhite)
{
    struct Case {
        uint32_t drawn;
        QColor colour;
    };
    // Colour values are 0x00BBGGRR.
    const Case cases[] = {
        {0, QColor(0x40, 0x40, 0x40)},
        {0xB0B0AF, QColor(0xEF, 0xF0, 0xF0)},
        {0x000010, QColor(0x50, 0x40, 0x40)},
        {0x200000, QColor(0x40, 0x40, 0x60)},
    };
    const int rack = AddCluster();
    AddStation(rack, IdleStation(301));
    uint32_t asked = 0;
    for (const Case& c : cases) {
        // The lambda records the range it was asked for, so the bound 0xB0B0B0 can be checked on
        // each load.
        SetChargeRandom([&](uint32_t range) {
            asked = range;
            return c.drawn;
        });
        LoadChargeCurve(rack, 0);
        // The newest series is read from the back of ChargeSeries.
        auto* line = qobject_cast<QLineSeries*>(Form_StationData->ChargeSeries.back().data());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->color(), c.colour) << c.drawn;
        EXPECT_EQ(asked, 0xB0B0B0u);
    }
}

// Clicking a legend entry hides or shows only its own series. The entry stays in the legend with
// its label made more transparent, and a second click restores the first alpha.
TEST_F(ChargeChart, ALegendClickHidesOrShowsItsCurveAndTheEntryStays)
{
    const int rack = AddCluster();
    AddStation(rack, IdleStation(301));
    AddStation(rack, IdleStation(302));
    LoadChargeCurve(rack, 0);
    LoadChargeCurve(rack, 1);
    // The page is shown so the legend has laid out its markers.
    ShowStationDataPage(sdpChargeData);
    Form_StationData->show();
    QAbstractSeries* first = Form_StationData->ChargeSeries[0];
    QList<QLegendMarker*> markers = Chart()->legend()->markers(first);
    ASSERT_EQ(markers.size(), 1);
    QLegendMarker* marker = markers.first();
    const int shownAlpha = marker->labelBrush().color().alpha();
    const bool entryShown = marker->isVisible();
    EXPECT_TRUE(entryShown);

    emit marker->clicked();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(Form_StationData->ChargeSeries[1]->isVisible());
    EXPECT_EQ(marker->isVisible(), entryShown);
    EXPECT_LT(marker->labelBrush().color().alpha(), shownAlpha);
    EXPECT_EQ(Chart()->legend()->markers().size(), 2);

    emit marker->clicked();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(marker->labelBrush().color().alpha(), shownAlpha);
}

// Every selected station gets a curve, including station 305, which is downloading. Station 306 is
// added unselected and gets none. Opening the page twice still gives five series, not ten, so each
// opening rebuilds the curves. Closing the window drops them all from the list and the chart.
TEST_F(ChargeChart, TheChargePageShowsOneCurvePerSelectedStationEachTimeItOpens)
{
    const int rack = AddCluster();
    AddStations(rack, {301, 302, 303, 304});
    TStationState busy = IdleStation(305);
    busy.SetDownloading(1);
    AddStation(rack, busy);
    AddStation(rack, IdleStation(306), false);
    // Only station 303 has a file, so its curve alone has three points.
    WriteCurve(303, Records({{45000.5, 40}, {45000.75, 41}}));

    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        const double before = ChargeAxisValue(NowDayCount());
        OpenStationData(sdpChargeData, opStartRecording);
        const double after = ChargeAxisValue(NowDayCount());
        EXPECT_FALSE(Form_StationData->isHidden());
        EXPECT_EQ(Form_StationData->pc_ControlMode->currentIndex(), sdpChargeData);
        ASSERT_EQ(Form_StationData->ChargeSeries.size(), 5u);
        EXPECT_EQ(Chart()->series().size(), 5);
        QStringList titles;
        for (size_t k = 0; k < 5; ++k) {
            titles.append(Form_StationData->ChargeSeries[k]->name());
            EXPECT_GE(Points(k).last().x(), before);
            EXPECT_LE(Points(k).last().x(), after);
        }
        EXPECT_EQ(titles, QStringList({"301", "302", "303", "304", "305"}));
        EXPECT_EQ(Points(2).size(), 3);
        // The station table has one header row and one row for the single Cluster.
        EXPECT_EQ(Rows(), 2);
    }
    Form_StationData->close();
    EXPECT_TRUE(Form_StationData->ChargeSeries.empty());
    EXPECT_TRUE(Chart()->series().isEmpty());
}

// Stations chosen in the table get curves in the table's order, so 302 comes first. Number 777
// matches no station and gets no curve.
TEST_F(ChargeChart, TableRowsGetTheirCurvesToo)
{
    const int rack = AddCluster();
    AddStations(rack, {301, 302});
    SelectInTable({{rack, 302}, {rack, 301}, {rack, 777}});
    // The information page asks the unconnected Cluster for the catalogue.
    Prompted.ExpectNotice().ExpectBox(QStringLiteral("Кластер не отвечает"), IDNO);
    OpenStationData(sdpRegData, opStartRecording);
    ASSERT_EQ(Form_StationData->ChargeSeries.size(), 2u);
    EXPECT_EQ(Form_StationData->ChargeSeries[0]->name(), QStringLiteral("302"));
}

// The administrator level opens the window but builds no curves.
TEST_F(ChargeChart, BelowTheDeveloperLevelNoCurveIsMade)
{
    CurrentAccessLevel = lvlAdministrator;
    AddStations(AddCluster(), {301, 302});
    // The information page asks the unconnected Cluster for the catalogue.
    Prompted.ExpectNotice().ExpectBox(QStringLiteral("Кластер не отвечает"), IDNO);
    OpenStationData(sdpRegData, opSearchStations);
    EXPECT_TRUE(Form_StationData->ChargeSeries.empty());
    EXPECT_FALSE(Form_StationData->isHidden());
}

// The axis labels appear only after the page has been laid out. The test therefore waits up to 2 s
// for at least two visible scene texts shaped like the axis's date-time format.
TEST_F(ChargeChart, TheTimeAxisIsLabelledOnceThePageIsShown)
{
    AddStations(AddCluster(), {301, 302});
    OpenStationData(sdpChargeData, opSearchStations);
    const QRegularExpression dateTime(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
    auto labels = [&] {
        int count = 0;
        for (QGraphicsItem* item : Form_StationData->ChartCharge->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
                text && text->isVisible() && dateTime.match(text->toPlainText()).hasMatch())
                ++count;
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return labels() >= 2; }, 2000)) << labels();
}
