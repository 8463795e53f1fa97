// The data charts: averaging, the drawing passes, the measurement labels,
// zoom and undo-zoom.
#include "StationDataFixture.h"

#include "Convert.h"
#include "DataCharts.h"
#include "DateTimePicker.h"

#include <QBuffer>
#include <QWheelEvent>
#include <QChart>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QValueAxis>

namespace {

// 12:00:00 of a day, as a day count.
const double Noon = 45352.5;
// One sample period as a day count: 1 / 86,400,000 of a day, which is 1 ms.
constexpr double SampleDays = 1.0 / 1000.0 / 86400.0; // 1000 Hz

// Sample i gets the time start + i ms and the value value(i), written at offset i ×
// DataSampleSize.
QByteArray Samples(int count, const std::function<float(int)>& value, double start = Noon)
{
    QByteArray bytes(count * static_cast<int>(DataSampleSize), '\0');
    for (int i = 0; i < count; ++i)
        PutDataSample({start + i * SampleDays, value(i)},
                      reinterpret_cast<uint8_t*>(bytes.data()) + i * DataSampleSize);
    return bytes;
}

// Decodes every whole sample and feeds it to a decimator started with the given averaging factor.
// A trailing partial sample is skipped by the integer division.
QList<QPointF> Decimate(const QByteArray& samples, int factor, double threshold)
{
    TSampleDecimator d(threshold);
    d.StartRun(factor);
    const auto* p = reinterpret_cast<const uint8_t*>(samples.constData());
    for (qsizetype i = 0; i < samples.size() / static_cast<qsizetype>(DataSampleSize); ++i) {
        const TDataSample s = DataSampleAt(p + i * DataSampleSize);
        d.Add(s.Time, s.Value);
    }
    return d.Points();
}

// The first horizontal axis as a QDateTimeAxis. The cast gives null if that axis is of another
// type.
QDateTimeAxis* Bottom(QChartView* v)
{
    return qobject_cast<QDateTimeAxis*>(v->chart()->axes(Qt::Horizontal).first());
}

QValueAxis* Left(QChartView* v)
{
    return qobject_cast<QValueAxis*>(v->chart()->axes(Qt::Vertical).first());
}

// Builds the station data window once per test through Create().
class DataCharts : public StationDataTest {
protected:
    void SetUp() override
    {
        StationDataTest::SetUp();
        Create();
    }
    TForm_StationData* w() { return Form_StationData; }

    // Part k in its scratch file, its values between min and max.
    void AddPart(const QByteArray& samples, double min, double max)
    {
        // The part's index names its scratch file, so each part added in a test gets its own
        // "<k>.tmp".
        const size_t k = w()->ChLines.size();
        TChLine part;
        part.DataStream = std::make_unique<QFile>(programDir.filePath(QStringLiteral("%1.tmp").arg(k)));
        // Truncate empties any file left from an earlier test under the same name.
        ASSERT_TRUE(part.DataStream->open(QIODevice::ReadWrite | QIODevice::Truncate));
        ASSERT_EQ(part.DataStream->write(samples), samples.size());
        part.ValueMin = min;
        part.ValueMax = max;
        // The window takes ownership of the open file with the part.
        w()->ChLines.push_back(std::move(part));
    }
};

} // namespace

// With factor 100 and threshold 0.2, each 100 samples give one averaged point. A sample that jumps
// more than the threshold from the previous value adds a point of its own. The ramp grows by only
// 1e-5 per sample, so it gives 100000 / 100 = 1000 averages and no jumps. The step gives 10
// averages plus 1 jump point. A first value of 1 counts as a jump from 0. The last 50 of 1050
// samples make no point.
TEST(SampleDecimator, AveragesEveryFactorSamplesAndDrawsEveryJump)
{
    struct Case {
        const char* name;
        int count;
        std::function<float(int)> value;
        int factor;
        qsizetype points;
    } cases[] = {
        {"a slow ramp from 0: averages only", 100000, [](int i) { return i * 1e-5f; }, 100, 1000},
        {"a step adds the sample that makes it", 1000, [](int i) { return i < 500 ? 0.0f : 1.0f; }, 100, 11},
        {"a first sample far from 0 is a jump", 1000, [](int) { return 1.0f; }, 100, 11},
        {"no partial last group", 1050, [](int) { return 0.0f; }, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPointF> points = Decimate(Samples(c.count, c.value), c.factor, 0.2);
        EXPECT_EQ(points.size(), c.points);
    }
    // The step's own point lies at the sample that makes it.
    const QList<QPointF> step = Decimate(Samples(1000, [](int i) { return i < 500 ? 0.0f : 1.0f; }), 100, 0.2);
    // Groups 0 to 4 cover samples 0 to 499 and give points 0 to 4. The jump at sample 500 comes
    // next, before group 5's average.
    EXPECT_DOUBLE_EQ(step[5].x(), Noon + 500 * SampleDays);
    EXPECT_EQ(step[5].y(), 1.0);
    // An average is the mean of its group.
    EXPECT_NEAR(step[0].x(), Noon + 49.5 * SampleDays, 1e-9);
}

// Pins both factor functions at sample counts near their bounds. Zero and small counts give a
// factor of 1, never 0.
TEST(DataFactors, AboutAThousandPointsAndNeverBelowOne)
{
    EXPECT_EQ(CoarseFactorFor(1200000), 100);
    EXPECT_EQ(CoarseFactorFor(11999), 1);
    EXPECT_EQ(CoarseFactorFor(0), 1);
    EXPECT_EQ(FineFactorFor(50000), 50);
    EXPECT_EQ(FineFactorFor(999), 1);
}

// The device starts in the middle, yet the first time read is 0, so ReadDataPieces reads the part
// from its start. The 2 × 1048576 + 10 samples come back as two full pieces and the 10 left over.
// The shared buffer never grows past DataPieceBytes.
TEST(DataPieces, APartIsReadOnceInOrderInPiecesOfAtMostTwelveMebibytes)
{
    const int samples = 2 * 1048576 + 10;
    QByteArray bytes(samples * static_cast<int>(DataSampleSize), '\0');
    for (int i = 0; i < samples; ++i)
        PutDataSample({static_cast<double>(i), 0.0f},
                      reinterpret_cast<uint8_t*>(bytes.data()) + i * DataSampleSize);
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    device.seek(bytes.size() / 2);
    std::vector<size_t> pieces;
    double next = 0.0;
    bool inOrder = true;
    QByteArray chunk;
    // next counts the samples seen. Any sample whose time differs from its running index clears
    // inOrder.
    ASSERT_TRUE(ReadDataPieces(device, chunk, [&](const uint8_t* p, size_t count) {
        pieces.push_back(count);
        EXPECT_LE(chunk.size(), DataPieceBytes);
        for (size_t i = 0; i < count; ++i, next += 1.0)
            inOrder = inOrder && DataSampleAt(p + i * DataSampleSize).Time == next;
    }));
    EXPECT_EQ(pieces, (std::vector<size_t>{1048576, 1048576, 10}));
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(chunk.isEmpty()) << "no piece is kept after the part";
}

// Each of the four charts has a time axis with millisecond labels and its own value title. Its
// first series is a solid data line and the four after it are dashed cursor lines.
TEST_F(DataCharts, FourChartsWithTheirAxesAndFiveLinesEachAreLaidOutHidden)
{
    const QStringList titles = {QStringLiteral("Напр. Х, В"), QStringLiteral("Напр. Y, В"),
                                QStringLiteral("Напр. Z, В"), QStringLiteral("Напр. H, В")};
    ASSERT_EQ(w()->GridCharts.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        QChartView* v = w()->GridCharts[static_cast<size_t>(k)].Chart;
        EXPECT_EQ(Bottom(v)->format(), QStringLiteral("hh:mm:ss.zzz"));
        EXPECT_EQ(Left(v)->titleText(), titles[k]);
        EXPECT_FALSE(v->chart()->legend()->isVisible());
        const auto series = v->chart()->series();
        ASSERT_EQ(series.size(), 5);
        const auto* data = qobject_cast<QLineSeries*>(series[0]);
        EXPECT_EQ(data->pen().color(), QColor(0x44, 0x66, 0xA3));
        EXPECT_EQ(data->pen().width(), 2);
        EXPECT_EQ(qobject_cast<QLineSeries*>(series[1])->pen().color(), QColor(0xF3, 0x9C, 0x35));
        for (int s = 1; s < 5; ++s)
            EXPECT_EQ(qobject_cast<QLineSeries*>(series[s])->pen().style(), Qt::DashLine);
    }
    // In the X chart the data series is cls_X and the fifth series is slY2, the cursor that
    // ActiveCursor 4 picks in the drag test.
    EXPECT_EQ(w()->xChartRegData->chart()->series()[0], w()->cls_X);
    EXPECT_EQ(w()->xChartRegData->chart()->series()[4], w()->slY2);
    EXPECT_TRUE(w()->Panel2->isHidden());
    EXPECT_TRUE(w()->tb_ShowStationFileData->isHidden());
}

// With no parts, undoing the zoom draws nothing and leaves the pickers and the label as they were.
TEST_F(DataCharts, UndoZoomWithoutPartsKeepsTheTransferRangeAndTheLabels)
{
    w()->dtp_Dwnl_BegTime->SetDateTime(Noon);
    w()->dtp_Dwnl_EndTime->SetDateTime(Noon + 0.5);
    w()->lbl_MergX->setText(QStringLiteral("kept"));
    w()->xChartRegDataUndoZoom();
    EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_BegTime->DateTime(), Noon);
    EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_EndTime->DateTime(), Noon + 0.5);
    EXPECT_EQ(w()->lbl_MergX->text(), QStringLiteral("kept"));
    EXPECT_EQ(w()->cls_X->count(), 0);
}

// One ramp part of 100000 samples is drawn whole at factor 100. The label shows 100 and "-" for no
// fine factor, with 1000 points. Each cursor pair is placed at the drawn extremes.
TEST_F(DataCharts, TheWholeDrawingAveragesByTheLastPartAndPutsTheCursorsOnTheExtremes)
{
    AddPart(Samples(100000, [](int i) { return i * 1e-5f; }), 0.0, 1.0);
    w()->xChartRegDataUndoZoom();
    EXPECT_EQ(w()->lbl_MergX->text(), QStringLiteral("Усред.: 100 / -\n1000"));
    EXPECT_EQ(w()->cls_X->count(), 1000);
    EXPECT_TRUE(w()->isEnabled());
    // The pickers take the drawn range.
    EXPECT_NEAR(w()->dtp_Dwnl_BegTime->DateTime(), Noon + 49.5 * SampleDays, 1e-6);
    EXPECT_EQ(w()->slY1->count(), 2);
    // slY1 is a vertical line, so its two points share x. slX2 is horizontal, so its two points
    // share y.
    EXPECT_DOUBLE_EQ(w()->slY1->at(0).x(), w()->slY1->at(1).x());
    EXPECT_DOUBLE_EQ(w()->slX2->at(0).y(), w()->slX2->at(1).y());
    EXPECT_LT(w()->slX1->at(0).y(), w()->slX2->at(0).y());
    // The value label uses a decimal comma and ends in the unit.
    EXPECT_TRUE(w()->lbl_X1->text().startsWith(QStringLiteral("X1= 0,000")));
    EXPECT_TRUE(w()->lbl_X1->text().endsWith(QStringLiteral(" В")));
}

// The visible window, from sample 20000 to 70000, is drawn at the fine factor 50, giving 1000
// points. The rest is drawn at the coarse factor 100: 20000 / 100 = 200 points before and 30000 /
// 100 = 300 after.
TEST_F(DataCharts, AZoomDrawsTheVisibleWindowFinerAndMovesEveryTimeAxis)
{
    AddPart(Samples(100000, [](int i) { return i * 1e-5f; }), 0.0, 1.0);
    w()->xChartRegDataUndoZoom();
    // A window of 50 seconds: 50,000 samples.
    const QDateTime from = Bottom(w()->yChartRegData)->min();
    const double x0 = DayCountToChartX(Noon + 20000 * SampleDays);
    const double x1 = DayCountToChartX(Noon + 70000 * SampleDays);
    Bottom(w()->xChartRegData)->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x0)),
                                         QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x1)));
    // Zooming the X chart also moves the time axes of the Y and H charts.
    w()->xChartRegDataZoom(w()->xChartRegData);
    EXPECT_NE(Bottom(w()->yChartRegData)->min(), from);
    EXPECT_EQ(Bottom(w()->hChartRegData)->max(), Bottom(w()->xChartRegData)->max());
    EXPECT_EQ(w()->lbl_MergX->text(), QStringLiteral("Усред.: 50 / 100"));
    // 200 coarse points before, 1000 fine inside, 300 coarse after.
    EXPECT_NEAR(w()->cls_X->count(), 1500, 2);
    // The pickers take the bounds of the visible window.
    EXPECT_NEAR(w()->dtp_Dwnl_BegTime->DateTime(), Noon + 20000 * SampleDays, 1e-6);
    EXPECT_NEAR(w()->dtp_Dwnl_EndDate->DateTime(), Noon + 70000 * SampleDays, 1e-6);
    // The cursors lie on the visible window.
    EXPECT_DOUBLE_EQ(w()->slY1->at(0).x(), x0);
}

// Chart x is milliseconds, so t2 - t1 = 1.5 s is shown as dt = 1500 ms. dX is the distance between
// the two value cursors: 1.0 - 0.25 = 0.75.
TEST_F(DataCharts, TheTimeCursorsShowTheirTimesAndTheirDistanceInMilliseconds)
{
    const double t1 = DayCountToChartX(Noon);
    const double t2 = DayCountToChartX(Noon + 1.5 / 86400.0);
    w()->slY1->replace(QList<QPointF>{{t1, 0.0}, {t1, 1.0}});
    w()->slY2->replace(QList<QPointF>{{t2, 0.0}, {t2, 1.0}});
    w()->slX1->replace(QList<QPointF>{{t1, 0.25}, {t2, 0.25}});
    w()->slX2->replace(QList<QPointF>{{t1, 1.0}, {t2, 1.0}});
    w()->UpdateMeasureLabels(w()->GridCharts[0]);
    EXPECT_EQ(w()->lbl_Xt1->text(), QStringLiteral("t1= 12:00:00.000"));
    EXPECT_EQ(w()->lbl_Xt2->text(), QStringLiteral("t2= 12:00:01.500"));
    EXPECT_EQ(w()->lbl_Xdt->text(), QStringLiteral("dt= 1500,000000 мс"));
    EXPECT_EQ(w()->lbl_X1->text(), QStringLiteral("X1= 0,250000 В"));
    EXPECT_EQ(w()->lbl_dX->text(), QStringLiteral("dX= 0,750000 В"));

    // Values keep seven significant digits, the distance twelve.
    const double t3 = t1 + 12345.625;
    // Here t3 - t1 = 12345.625 ms. X1 = 12.3456789 is rounded to the seven digits 12.34568. dX =
    // |-1 - 12.3456789| = 13.3456789, which is shown as 13.34568.
    w()->slY2->replace(QList<QPointF>{{t3, 0.0}, {t3, 1.0}});
    w()->slX1->replace(QList<QPointF>{{t1, 12.3456789}, {t3, 12.3456789}});
    w()->slX2->replace(QList<QPointF>{{t1, -1.0}, {t3, -1.0}});
    w()->UpdateMeasureLabels(w()->GridCharts[0]);
    EXPECT_EQ(w()->lbl_Xdt->text(), QStringLiteral("dt= 12345,625000 мс"));
    EXPECT_EQ(w()->lbl_X1->text(), QStringLiteral("X1= 12,345680 В"));
    EXPECT_EQ(w()->lbl_dX->text(), QStringLiteral("dX= 13,345680 В"));
}

// The window is shown at a set size so the chart has geometry that a press can map to. The press
// is at slY2's x with value 0.5, which is mid-ramp and so away from the value cursors at the
// extremes.
TEST_F(DataCharts, ShiftDragMovesTheCursorNearThePressAndReleaseLetsGo)
{
    w()->resize(1000, 800);
    w()->Panel2->show();
    w()->pc_ControlMode->setCurrentIndex(sdpRegData);
    w()->show();
    AddPart(Samples(10000, [](int i) { return i * 1e-4f; }), 0.0, 1.0);
    w()->xChartRegDataUndoZoom();
    TDataChartView* v = w()->xChartRegData;
    QChart* c = v->chart();
    // Press on time cursor 2 (the right edge), away from both value cursors.
    const QPointF onCursor = c->mapToPosition(QPointF(w()->slY2->at(0).x(), 0.5), w()->cls_X);
    const QPointF press = v->mapFromScene(c->mapToScene(onCursor));
    w()->xChartRegDataMouseDown(v, press, Qt::NoModifier);
    EXPECT_EQ(w()->ActiveCursor, -1) << "without Shift nothing is picked";
    w()->xChartRegDataMouseDown(v, press, Qt::ShiftModifier);
    // Index 4 is slY2's place among the chart's series.
    EXPECT_EQ(w()->ActiveCursor, 4);
    const double target = DayCountToChartX(Noon + 5000 * SampleDays);
    const QPointF to = v->mapFromScene(c->mapToScene(c->mapToPosition(QPointF(target, 0.5), w()->cls_X)));
    w()->xChartRegDataMouseMove(v, to, Qt::ShiftModifier);
    // A tolerance of 20 ms allows for the pixel rounding of the mapped mouse position. Both points
    // of the vertical line move together.
    EXPECT_NEAR(w()->slY2->at(0).x(), target, 20.0);
    EXPECT_DOUBLE_EQ(w()->slY2->at(1).x(), w()->slY2->at(0).x());
    // The label follows the drag: it reads the time the cursor was dragged to,
    // 5 s after the first sample.
    const QString label = w()->lbl_Xt2->text();
    ASSERT_TRUE(label.startsWith(QStringLiteral("t2= 12:00:0"))) << label.toStdString();
    const QTime at = QTime::fromString(label.mid(4), QStringLiteral("hh:mm:ss.zzz"));
    ASSERT_TRUE(at.isValid()) << label.toStdString();
    // The target is sample 5000, which is 5 s after the first sample at noon.
    EXPECT_NEAR(QTime(12, 0, 5).msecsTo(at), 0, 20) << label.toStdString();
    w()->xChartRegDataMouseUp();
    EXPECT_EQ(w()->ActiveCursor, -1);
    w()->close();
}

// One wheel notch of 120 units upward at the centre zooms the Z chart in, which lowers its axis
// maximum. Every chart takes the same maximum, and the end picker takes it as a day count within
// 1e-8 of a day.
TEST_F(DataCharts, TheWheelZoomsOneChartAndTheOthersFollowWithTheTransferRange)
{
    w()->resize(1000, 800);
    w()->Panel2->show();
    w()->pc_ControlMode->setCurrentIndex(sdpRegData);
    w()->show();
    AddPart(Samples(10000, [](int i) { return i * 1e-4f; }), 0.0, 1.0);
    w()->xChartRegDataUndoZoom();
    const QDateTime before = Bottom(w()->zChartRegData)->max();
    TDataChartView* v = w()->zChartRegData;
    const QPointF centre(v->width() / 2.0, v->height() / 2.0);
    QWheelEvent wheel(centre, v->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(v->viewport(), &wheel);
    const QDateTime after = Bottom(v)->max();
    EXPECT_LT(after, before) << "zoomed in";
    for (const TGridChart& g : w()->GridCharts)
        EXPECT_EQ(Bottom(g.Chart)->max(), after);
    EXPECT_NEAR(w()->dtp_Dwnl_EndTime->DateTime(),
                ChartXToDayCount(static_cast<double>(after.toMSecsSinceEpoch())), 1e-8);
    // A zoomed redraw has a fine factor in place of "-".
    EXPECT_TRUE(w()->lbl_MergX->text().startsWith(QStringLiteral("Усред.: "))) << "redrawn zoomed";
    EXPECT_FALSE(w()->lbl_MergX->text().contains(QStringLiteral(" / -")));
    w()->close();
}
