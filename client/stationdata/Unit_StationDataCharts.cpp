// The data charts of page 1: four charts of a station's recorded channels
// with time and value cursors, zoom, undo-zoom and scrolling that keep the
// four time axes together, and the drawing passes that average large parts.
#include "Unit_StationData.h"

#include "Convert.h"
#include "DataCharts.h"
#include "DateTimePicker.h"
#include "ProgramFolder.h"

#include <QApplication>
#include <QChart>
#include <QDateTimeAxis>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QSplitter>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The time range the layout gives the charts before any data is drawn.
constexpr double LayoutBottomMin = 42716.81523562601;
constexpr double LayoutBottomMax = 42729.18476437399;
// A press selects a cursor lying within this share of the axis range.
constexpr double CursorGrabShare = 0.05;
// The measure labels' fixed form: six decimals, the values with seven
// significant digits, the time difference with twelve.
constexpr int MeasureDecimals = 6;
constexpr int VoltsPrecision = 7;
constexpr int DtPrecision = 12;
// Share of a part's value span (ValueMax minus ValueMin) that both renders give TSampleDecimator
// as its jump threshold. For example, a part spanning -4 V to 6 V gets a threshold of 10 * 0.2 = 2
// V.
constexpr double JumpShare = 0.2;
// Pen width of the data series. Each cursor series is drawn one pixel wide.
constexpr int DataLineWidth = 2;

// The bottom axis labels show only the time of day, to the millisecond. A range that crosses
// midnight therefore repeats label texts.
const QString BottomAxisFormat = QStringLiteral("hh:mm:ss.zzz");
// Start of each chart's merge label. A zoomed render follows it with "fine / coarse", for example
// "4 / 64". A full render follows it with "coarse / -".
const QString MergePrefix = QStringLiteral("Усред.: ");
// Time of day of the t1 and t2 labels, in 24-hour form, to the millisecond.
const QString MeasureTimeFormat = QStringLiteral("HH:mm:ss.zzz");
// One title per chart, in the order of the views in CreateDataCharts: X, Y, Z, H.
const std::array<QString, GridChartCount> LeftAxisTitles = {
    QStringLiteral("Напр. Х, В"), // Cyrillic Х, as the operators know it
    QStringLiteral("Напр. Y, В"),
    QStringLiteral("Напр. Z, В"),
    QStringLiteral("Напр. H, В"),
};

// 0x00BBGGRR colours of the data line and of the first value cursor.
const QColor DataLineColour(0x44, 0x66, 0xA3);
// The other three cursors get their colours directly in CreateDataCharts.
const QColor ValueCursor1Colour(0xF3, 0x9C, 0x35);

// The order in which CreateDataCharts adds the five series to every chart. Series(view, k) relies
// on chart()->series() keeping that order, so adding a series anywhere else would shift these
// indexes. ActiveCursor holds csValue1 to csTime2, or -1 when no cursor is being dragged.
enum TChartSeries : int { csData = 0, csValue1, csValue2, csTime1, csTime2, csCount };

// Returns the first horizontal axis as a date-time axis, or null when there is none or it is of
// another type. BottomRangeX and SetBottomRangeX use the result directly, so they need the axis
// that CreateDataCharts adds.
QDateTimeAxis* Bottom(QChartView* view)
{
    const auto axes = view->chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis*>(axes.first());
}

// Returns the first vertical axis as a value axis, or null. The mouse handlers and the renders use
// it unchecked.
QValueAxis* Left(QChartView* view)
{
    const auto axes = view->chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Returns the k-th series in insertion order, or null when k is past the end. Indexes follow
// TChartSeries.
QXYSeries* Series(QChartView* view, int k)
{
    const auto all = view->chart()->series();
    return k < all.size() ? qobject_cast<QXYSeries*>(all.at(k)) : nullptr;
}

// Chart X values (ms) of the bottom axis.
std::pair<double, double> BottomRangeX(QChartView* view)
{
    // The axis holds QDateTime values. These are read as milliseconds since the epoch, which is
    // the unit of the series' X values after ToChartX.
    const QDateTimeAxis* a = Bottom(view);
    return {static_cast<double>(a->min().toMSecsSinceEpoch()),
            static_cast<double>(a->max().toMSecsSinceEpoch())};
}

void SetBottomRangeX(QChartView* view, double min, double max)
{
    // QDateTime holds whole milliseconds, so both ends are rounded. For example, 1500.6 becomes
    // 1501.
    Bottom(view)->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(min))),
                           QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(max))));
}

// A bounding box that starts inverted: minimums at the largest double, maximums at the lowest. The
// first point therefore sets all four fields, and Empty() stays true until a point has been added.
struct TExtent {
    double MinX = std::numeric_limits<double>::max();
    double MaxX = std::numeric_limits<double>::lowest();
    double MinY = std::numeric_limits<double>::max();
    double MaxY = std::numeric_limits<double>::lowest();
    bool Empty() const { return MinX > MaxX; }
};

// Widens e by every point. Passing the previous result back in accumulates several series into one
// box, as FitAxes does.
TExtent ExtentOf(const QList<QPointF>& points, TExtent e = {})
{
    for (const QPointF& p : points) {
        e.MinX = std::min(e.MinX, p.x());
        e.MaxX = std::max(e.MaxX, p.x());
        e.MinY = std::min(e.MinY, p.y());
        e.MaxY = std::max(e.MaxY, p.y());
    }
    return e;
}

// What the charts' automatic scaling shows: every series' points, or the
// layout's range while none are drawn.
void FitAxes(QChartView* view)
{
    // All five series are gathered, so the cursors count towards the ranges as well as the data.
    TExtent e;
    for (int k = 0; k < csCount; ++k)
        if (QXYSeries* s = Series(view, k))
            e = ExtentOf(s->points(), e);
    // When no series has a point, the bottom axis takes the layout range, converted from day
    // counts. The left axis keeps whatever range it had.
    if (e.Empty()) {
        SetBottomRangeX(view, DayCountToChartX(LayoutBottomMin), DayCountToChartX(LayoutBottomMax));
        return;
    }
    // A single point, or points all at one time, would give a zero-width axis. For example, all
    // points at x = 5000 give 5000..5001.
    if (e.MaxX <= e.MinX)
        e.MaxX = e.MinX + 1.0;
    // Flat data is padded by 1 on each side. For example, a constant 3.2 V gives 2.2..4.2.
    if (e.MaxY <= e.MinY) {
        e.MinY -= 1.0;
        e.MaxY += 1.0;
    }
    SetBottomRangeX(view, e.MinX, e.MaxX);
    Left(view)->setRange(e.MinY, e.MaxY);
}

// A cursor is a two-point line. replace() swaps both points in one change.
void SetCursor(QXYSeries* s, QPointF a, QPointF b)
{
    s->replace(QList<QPointF>{a, b});
}

// Smallest X of the series, or 0 for a null or empty series. Both points of a time cursor share
// one X, so this is the cursor's time.
double LeastX(const QXYSeries* s)
{
    return s && s->count() > 0 ? ExtentOf(s->points()).MinX : 0.0;
}

// Smallest Y of the series, or 0 for a null or empty series. For a horizontal value cursor this is
// its value. For the data series it is the lowest sample.
double LeastY(const QXYSeries* s)
{
    return s && s->count() > 0 ? ExtentOf(s->points()).MinY : 0.0;
}

// Converts chart X to a day count, then to a date-time, and keeps only the time of day.
QString MeasureTime(double chartX)
{
    return DayCountToDateTime(ChartXToDayCount(chartX)).time().toString(MeasureTimeFormat);
}

// Builds a measure value as fixed text: seven significant digits, six decimals, followed by the
// volt unit.
QString Volts(double v)
{
    return FloatFixedText(v, VoltsPrecision, MeasureDecimals) + QStringLiteral(" В");
}

// The series is parented to the chart and added to it. The caller attaches the axes afterwards.
QLineSeries* MakeSeries(QChart* chart, const QColor& colour, int width, Qt::PenStyle style)
{
    auto* s = new QLineSeries(chart);
    QPen pen(colour);
    pen.setWidth(width);
    pen.setStyle(style);
    s->setPen(pen);
    chart->addSeries(s);
    return s;
}

// A run of the drawing from a sample index on, with its factor.
struct TRunStart {
    // Index of the first sample of the run, counted across all pieces of the part.
    size_t Index;
    // Factor handed to TSampleDecimator::StartRun.
    int Factor;
};

// Draws every sample of a part; at each run's first sample (in index order)
// the sums and the count start again with the run's factor.
void DrawPart(TChLine& part, TSampleDecimator& d, const std::vector<TRunStart>& runs)
{
    // A part without a data stream draws nothing and leaves the decimator untouched.
    if (!part.DataStream)
        return;
    // index counts the samples seen across all pieces. next is the first run not yet started.
    size_t index = 0;
    size_t next = 0;
    // Runs can begin in the middle of a piece, so each piece is fed in slices that end at run
    // starts.
    ReadDataPieces(*part.DataStream, part.ChunkStream, [&](const uint8_t* samples, size_t count) {
        size_t done = 0;
        while (done < count) {
            // Starts every run whose index has been reached, which needs runs sorted by index.
            // When two runs share an index, both are started in order, so the later one's factor
            // holds.
            while (next < runs.size() && runs[next].Index <= index) {
                d.StartRun(runs[next].Factor);
                ++next;
            }
            // Takes the rest of the piece, cut at the next run's start. For example, with index
            // 100, a 50-sample piece and the next run at 130: first 30 samples, then the run
            // starts, then the other 20.
            size_t n = count - done;
            if (next < runs.size())
                n = std::min(n, runs[next].Index - index);
            d.AddSamples(samples + done * DataSampleSize, n);
            done += n;
            index += n;
        }
    });
    // The chunk stream is emptied once the part is read, as RenderZoomedData also does after its
    // own pass.
    part.ChunkStream.clear();
}

// Converts every X from a day count to chart X in place, then moves the list out. The caller's
// list should not be used afterwards.
QList<QPointF> ToChartX(QList<QPointF>& points)
{
    for (QPointF& p : points)
        p.setX(DayCountToChartX(p.x()));
    return std::move(points);
}

} // namespace

// Builds the four charts in the order X, Y, Z, H. Each chart gets a date-time bottom axis, a value
// left axis and the five series. Its view's signals are routed to the handlers together with the
// view itself.
void TForm_StationData::CreateDataCharts()
{
    const std::array<TDataChartView*, GridChartCount> views = {xChartRegData, yChartRegData,
                                                               zChartRegData, hChartRegData};
    // Addresses of the form's data-line members, so the loop can store each chart's data series in
    // them.
    std::array<QLineSeries**, GridChartCount> dataLines = {&cls_X, &cls_Y, &cls_Z, &cls_H};
    for (int k = 0; k < GridChartCount; ++k) {
        TDataChartView* view = views[static_cast<size_t>(k)];
        auto* chart = new QChart;
        chart->legend()->hide();
        view->setChart(chart);
        auto* bottom = new QDateTimeAxis(chart);
        bottom->setFormat(BottomAxisFormat);
        auto* left = new QValueAxis(chart);
        left->setTitleText(LeftAxisTitles[static_cast<size_t>(k)]);
        chart->addAxis(bottom, Qt::AlignBottom);
        chart->addAxis(left, Qt::AlignLeft);
        // Creation order must match TChartSeries, because Series() finds each series by its index.
        QLineSeries* series[csCount] = {
            MakeSeries(chart, DataLineColour, DataLineWidth, Qt::SolidLine),
            MakeSeries(chart, ValueCursor1Colour, 1, Qt::DashLine),
            MakeSeries(chart, Qt::red, 1, Qt::DashLine),
            MakeSeries(chart, QColor(0, 0x80, 0), 1, Qt::DashLine),
            MakeSeries(chart, Qt::blue, 1, Qt::DashLine),
        };
        // Data and cursors are attached to the same two axes, so they share one set of
        // coordinates.
        for (QLineSeries* s : series) {
            s->attachAxis(bottom);
            s->attachAxis(left);
        }
        *dataLines[static_cast<size_t>(k)] = series[csData];
        // Only the first chart's cursors are kept in slX1 to slY2. Every other cursor is reached
        // through Series().
        if (k == 0) {
            slX1 = series[csValue1];
            slX2 = series[csValue2];
            slY1 = series[csTime1];
            slY2 = series[csTime2];
        }
        // With every series still empty, this sets the layout range.
        FitAxes(view);

        // Each lambda captures its own view, so a handler knows which chart sent the signal.
        connect(view, &TDataChartView::Zoomed, this, [this, view] { xChartRegDataZoom(view); });
        connect(view, &TDataChartView::Scrolled, this, [this, view] { xChartRegDataScroll(view); });
        connect(view, &TDataChartView::MousePressed, this,
                [this, view](const QPointF& p, Qt::KeyboardModifiers m) {
                    xChartRegDataMouseDown(view, p, m);
                });
        connect(view, &TDataChartView::MouseMoved, this,
                [this, view](const QPointF& p, Qt::KeyboardModifiers m) {
                    xChartRegDataMouseMove(view, p, m);
                });
        connect(view, &TDataChartView::MouseReleased, this, [this] { xChartRegDataMouseUp(); });
    }
    // Laid out, but nothing fills the parts the charts would show.
    Panel2->hide();
}

// Writes a begin and an end day count into the download pickers' time and date pairs.
void TForm_StationData::SetDownloadRange(double begin, double end)
{
    TDateTimePicker::SetPair(dtp_Dwnl_BegTime, dtp_Dwnl_BegDate, begin);
    TDateTimePicker::SetPair(dtp_Dwnl_EndTime, dtp_Dwnl_EndDate, end);
}

// Spreads the sender's new time range to all four charts, copies it into the download pickers and,
// when parts are loaded, redraws them at a finer factor inside the range.
void TForm_StationData::xChartRegDataZoom(TDataChartView* sender)
{
    const auto [min, max] = BottomRangeX(sender);
    for (const TGridChart& g : GridCharts)
        SetBottomRangeX(g.Chart, min, max);
    SetDownloadRange(ChartXToDayCount(min), ChartXToDayCount(max));
    UpdateQuickME();
    // Without parts, the charts keep the zoomed axes and their empty series.
    if (!ChLines.empty())
        RenderZoomedData();
}

// Spreads the sender's range to the other three charts and to the download pickers without
// redrawing. Scrolled charts keep the points of the last render.
void TForm_StationData::xChartRegDataScroll(TDataChartView* sender)
{
    // Pending events are run before the range is read, and again after the other charts have moved
    // and before the pickers are set.
    QCoreApplication::processEvents();
    const auto [min, max] = BottomRangeX(sender);
    for (const TGridChart& g : GridCharts)
        if (g.Chart != sender)
            SetBottomRangeX(g.Chart, min, max);
    QCoreApplication::processEvents();
    SetDownloadRange(ChartXToDayCount(min), ChartXToDayCount(max));
    UpdateQuickME();
}

// Refits every chart to its current series. When parts are loaded, it then redraws them all at the
// coarse factor and copies the resulting range into the download pickers.
void TForm_StationData::xChartRegDataUndoZoom()
{
    for (const TGridChart& g : GridCharts) {
        FitAxes(g.Chart);
        g.Chart->update();
    }
    QCoreApplication::processEvents();
    // Without data the axes show no range of the operator's, and the pickers
    // keep the transfer range the operator set.
    if (ChLines.empty())
        return;
    // RenderAllData refits the axes itself once it has drawn.
    RenderAllData();
    // Taken once the parts are drawn, so that the pickers get the range the
    // axes now show rather than the one before the drawing.
    const auto [min, max] = BottomRangeX(xChartRegData);
    SetDownloadRange(ChartXToDayCount(min), ChartXToDayCount(max));
}

// Redraws every loaded part over its whole length at one coarse factor. It then sets the cursors
// to the data's bounding box and refits each chart.
void TForm_StationData::RenderAllData()
{
    if (ChLines.empty())
        return;
    // The form stays disabled for the whole drawing and is enabled again at the end.
    setEnabled(false);
    const std::array<QLineSeries*, GridChartCount> lines = {cls_X, cls_Y, cls_Z, cls_H};
    for (QLineSeries* l : lines)
        l->clear();
    // The coarse factor comes from the byte size of the last part's stream, or 0 when that part
    // has no stream.
    const qint64 lastBytes = ChLines.back().DataStream ? ChLines.back().DataStream->size() : 0;
    const int coarse = CoarseFactorFor(lastBytes);
    for (TChLine& part : ChLines)
        part.JumpThreshold = (part.ValueMax - part.ValueMin) * JumpShare;
    // Only the first four parts are drawn: part k goes to chart k. Charts with no part keep empty
    // series.
    const size_t parts = std::min<size_t>(ChLines.size(), GridChartCount);
    for (size_t k = 0; k < parts; ++k)
        GridCharts[k].MergeLabel->setText(MergePrefix + QString::number(coarse) + QStringLiteral(" / -"));

    pb_StartStop->setValue(0);
    for (size_t k = 0; k < parts; ++k) {
        TSampleDecimator d(ChLines[k].JumpThreshold);
        // A single run from sample 0 means the whole part is averaged at the coarse factor.
        DrawPart(ChLines[k], d, {{0, coarse}});
        lines[k]->replace(ToChartX(d.Points()));
        // Adds the number of drawn points on a second line of the merge label.
        GridCharts[k].MergeLabel->setText(GridCharts[k].MergeLabel->text() + QStringLiteral("\n") +
                                          QString::number(lines[k]->count()));
    }

    for (const TGridChart& g : GridCharts) {
        // The cursors are cleared first, so the extent comes from the data series alone.
        for (int s = csValue1; s < csCount; ++s)
            Series(g.Chart, s)->clear();
        const TExtent e = ExtentOf(Series(g.Chart, csData)->points());
        if (!e.Empty()) {
            // Value cursors are horizontal lines at the lowest and highest data value, across the
            // full time span. Time cursors are vertical lines at the first and last time. For
            // example, data over 1000..5000 ms and -2..3 V puts Value1 from (1000,-2) to
            // (5000,-2).
            SetCursor(Series(g.Chart, csValue1), {e.MinX, e.MinY}, {e.MaxX, e.MinY});
            SetCursor(Series(g.Chart, csValue2), {e.MinX, e.MaxY}, {e.MaxX, e.MaxY});
            SetCursor(Series(g.Chart, csTime1), {e.MinX, e.MinY}, {e.MinX, e.MaxY});
            SetCursor(Series(g.Chart, csTime2), {e.MaxX, e.MinY}, {e.MaxX, e.MaxY});
        }
        // The cursors lie inside the data box, so the fitted range equals the data extent.
        FitAxes(g.Chart);
        UpdateMeasureLabels(g);
    }
    setEnabled(true);
}

// Redraws each part with the samples inside its chart's visible window averaged at a fine factor
// and the rest at the coarse factor. The cursors are then placed at the edges of the zoomed axes.
void TForm_StationData::RenderZoomedData()
{
    if (ChLines.empty())
        return;
    const std::array<QLineSeries*, GridChartCount> lines = {cls_X, cls_Y, cls_Z, cls_H};
    for (QLineSeries* l : lines)
        l->clear();
    const qint64 lastBytes = ChLines.back().DataStream ? ChLines.back().DataStream->size() : 0;
    const int coarse = CoarseFactorFor(lastBytes);
    for (TChLine& part : ChLines)
        part.JumpThreshold = (part.ValueMax - part.ValueMin) * JumpShare;
    // Pending events run after the lines are cleared and before the long reads.
    QCoreApplication::processEvents();

    const size_t parts = std::min<size_t>(ChLines.size(), GridChartCount);
    for (size_t k = 0; k < parts; ++k) {
        TChLine& part = ChLines[k];
        // A part without a stream leaves its chart's line empty, since the lines were cleared
        // above.
        if (!part.DataStream)
            continue;
        // The window comes from this part's own chart. A zoom has already made all four bottom
        // axes equal.
        const auto [x0, x1] = BottomRangeX(GridCharts[k].Chart);
        const double m0 = ChartXToDayCount(x0);
        const double m1 = ChartXToDayCount(x1);
        // The window's samples: from the one after the first sample later
        // than m0 up to and including the first later than m1.
        const size_t none = std::numeric_limits<size_t>::max();
        size_t fineFrom = none;
        size_t fineTo = none;
        size_t total = 0;
        // This first pass reads the whole part only to find the window's indexes. Samples after
        // fineTo are still counted, so that total ends as the part's sample count.
        ReadDataPieces(*part.DataStream, part.ChunkStream, [&](const uint8_t* samples, size_t count) {
            for (size_t i = 0; i < count; ++i, ++total) {
                if (fineTo != none)
                    continue;
                const double t = DataSampleAt(samples + i * DataSampleSize).Time;
                if (fineFrom == none) {
                    if (t > m0)
                        fineFrom = total + 1;
                } else if (t > m1) {
                    fineTo = total + 1;
                }
            }
        });
        part.ChunkStream.clear();
        // An index not found becomes total. For example, m1 past the last sample gives fineTo =
        // total, and the window runs to the end. m0 past the last sample makes both ends total, so
        // no fine run is added.
        fineFrom = std::min(fineFrom, total);
        fineTo = std::min(fineTo, total);
        // The fine factor is chosen from the number of samples in the window.
        const int fine = FineFactorFor(static_cast<qint64>(fineTo - fineFrom));
        for (size_t j = 0; j < parts; ++j)
            GridCharts[j].MergeLabel->setText(MergePrefix + QString::number(fine) +
                                              QStringLiteral(" / ") + QString::number(coarse));

        TSampleDecimator d(part.JumpThreshold);
        // For example, with fineFrom = 1000 and fineTo = 3000: samples 0 to 999 are drawn at the
        // coarse factor, 1000 to 2999 at the fine factor, and 3000 onwards at the coarse factor
        // again. The last run restarts the sums at fineTo even when the window is empty.
        std::vector<TRunStart> runs{{0, coarse}};
        if (fineFrom < fineTo)
            runs.push_back({fineFrom, fine});
        runs.push_back({fineTo, coarse});
        DrawPart(part, d, runs);
        lines[k]->replace(ToChartX(d.Points()));
    }

    // No FitAxes is called here, so the axes keep the zoomed range, and the cursors are put on
    // that range's edges rather than on the data's.
    for (const TGridChart& g : GridCharts) {
        for (int s = csValue1; s < csCount; ++s)
            Series(g.Chart, s)->clear();
        const auto [b0, b1] = BottomRangeX(g.Chart);
        const double l0 = Left(g.Chart)->min();
        const double l1 = Left(g.Chart)->max();
        // Time cursors run up from the lowest drawn value to the top of the left axis. Without
        // points they start at 0.
        const double y0 = LeastY(Series(g.Chart, csData));
        SetCursor(Series(g.Chart, csValue1), {b0, l0}, {b1, l0});
        SetCursor(Series(g.Chart, csValue2), {b0, l1}, {b1, l1});
        SetCursor(Series(g.Chart, csTime1), {b0, y0}, {b0, l1});
        SetCursor(Series(g.Chart, csTime2), {b1, y0}, {b1, l1});
        UpdateMeasureLabels(g);
    }
}

// Reads the cursors back from their series: t1 and t2 from the time cursors' X, v1 and v2 from the
// value cursors' Y. An empty cursor counts as 0. For example, t1 = 1000 and t2 = 1250.5 give dt =
// 250.5.
void TForm_StationData::UpdateMeasureLabels(const TGridChart& entry)
{
    const double t1 = LeastX(Series(entry.Chart, csTime1));
    const double t2 = LeastX(Series(entry.Chart, csTime2));
    const double v1 = LeastY(Series(entry.Chart, csValue1));
    const double v2 = LeastY(Series(entry.Chart, csValue2));
    entry.T1Label->setText(QStringLiteral("t1= ") + MeasureTime(t1));
    entry.T2Label->setText(QStringLiteral("t2= ") + MeasureTime(t2));
    // Chart X values are milliseconds already.
    entry.DtLabel->setText(QStringLiteral("dt= ") +
                           FloatFixedText(std::fabs(t1 - t2), DtPrecision, MeasureDecimals) +
                           QStringLiteral(" мс"));
    entry.Value1Label->setText(entry.Value1Prefix + Volts(v1));
    entry.Value2Label->setText(entry.Value2Prefix + Volts(v2));
    entry.DeltaLabel->setText(entry.DeltaPrefix + Volts(std::fabs(v1 - v2)));
}

// With Shift held, selects the first cursor within 5% of the axis span, tested in the order
// Value1, Value2, Time1, Time2. A value cursor therefore wins when both kinds are near. With no
// match, ActiveCursor keeps its value.
void TForm_StationData::xChartRegDataMouseDown(TDataChartView* sender, const QPointF& position,
                                               Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ShiftModifier))
        return;
    const QPointF at = sender->ValueAt(position);
    const QValueAxis* left = Left(sender);
    const auto [b0, b1] = BottomRangeX(sender);
    // For example, a left axis of -2..3 gives a grab distance of 0.25 V.
    const double ySpan = CursorGrabShare * (left->max() - left->min());
    const double xSpan = CursorGrabShare * (b1 - b0);
    const auto first = [&](int s) {
        const QXYSeries* series = Series(sender, s);
        // A missing or empty cursor yields NaN. Every comparison with NaN is false, so that cursor
        // is never chosen.
        return series && series->count() > 0 ? series->at(0) : QPointF(qQNaN(), qQNaN());
    };
    if (std::fabs(at.y() - first(csValue1).y()) < ySpan)
        ActiveCursor = csValue1;
    else if (std::fabs(at.y() - first(csValue2).y()) < ySpan)
        ActiveCursor = csValue2;
    else if (std::fabs(at.x() - first(csTime1).x()) < xSpan)
        ActiveCursor = csTime1;
    else if (std::fabs(at.x() - first(csTime2).x()) < xSpan)
        ActiveCursor = csTime2;
}

void TForm_StationData::xChartRegDataMouseMove(TDataChartView* sender, const QPointF& position,
                                               Qt::KeyboardModifiers modifiers)
{
    // Dragging needs Shift and a cursor chosen by a press. The value -1 (none) and csData (0) are
    // both rejected.
    if (!(modifiers & Qt::ShiftModifier) || ActiveCursor <= 0)
        return;
    QXYSeries* s = Series(sender, ActiveCursor);
    if (!s || s->count() < 2)
        return;
    const QPointF at = sender->ValueAt(position);
    QPointF a = s->at(0);
    QPointF b = s->at(1);
    // A time cursor moves only in X and a value cursor only in Y. Each keeps its other
    // coordinates, so the line keeps its length.
    if (ActiveCursor >= csTime1) {
        a.setX(at.x());
        b.setX(at.x());
    } else {
        a.setY(at.y());
        b.setY(at.y());
    }
    SetCursor(s, a, b);
    sender->update();
    // Only the labels of the sender's chart change.
    for (const TGridChart& g : GridCharts)
        if (g.Chart == sender)
            UpdateMeasureLabels(g);
}

// With -1, moves do nothing until a press selects a cursor again.
void TForm_StationData::xChartRegDataMouseUp()
{
    ActiveCursor = -1;
}

void TForm_StationData::tb_ShowStationFileDataClick()
{
    // Showing a file's data waits for a way to fetch it: nothing fills the parts.
}

// Drops each part's stream and deletes the scratch file named after the part's index in the
// program folder. Emptying ChLines then makes both renders return at once.
void TForm_StationData::FreeChLines()
{
    for (size_t i = 0; i < ChLines.size(); ++i) {
        ChLines[i].DataStream.reset();
        const QString scratch = ProgramFolder() + QStringLiteral("/%1.tmp").arg(i);
        if (QFile::exists(scratch))
            QFile::remove(scratch);
    }
    ChLines.clear();
}
