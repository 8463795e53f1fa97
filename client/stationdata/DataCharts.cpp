/*
 * Reads recorded samples from a part file piece by piece, reduces them to chart points, and turns
 * mouse input on a chart into zoom, scroll and position signals. ReadDataPieces hands the whole
 * samples of each piece to a callback such as TSampleDecimator::AddSamples. AddSamples decodes
 * each 12-byte record and averages every factor samples into one point, adding extra points where
 * the value jumps. CoarseFactorFor and FineFactorFor pick that factor from a part's size or from
 * the number of visible samples. The view keeps a scrolling flag from the right button's press
 * through its moves to the release.
 */
#include "DataCharts.h"

#include "ByteOrder.h"
#include "Convert.h"

#include <QChart>
#include <QIODevice>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double WheelZoomStep = 1.25;
} // namespace

TDataSample DataSampleAt(const uint8_t* record)
{
    TDataSample s;
    // Little-endian: the time is a double at offset 0 and the value a float at offset 8.
    s.Time = le::Get<double>(record);
    s.Value = le::Get<float>(record + 8);
    return s;
}

void PutDataSample(const TDataSample& sample, uint8_t* record)
{
    le::Put<double>(record, sample.Time);
    le::Put<float>(record + 8, sample.Value);
}

bool ReadDataPieces(QIODevice& device, QByteArray& chunk,
                    const std::function<void(const uint8_t* samples, size_t count)>& piece)
{
    if (!device.seek(0))
        return false;
    // One buffer for every piece, each read asking no more than is left: a
    // fresh piece per read, or a read past the end, costs a whole allocation.
    const qint64 size = device.size();
    // The buffer is the size of one piece or of the whole file, whichever is smaller, and never
    // negative; a 100-byte file gets a 100-byte buffer.
    chunk.resize(static_cast<qsizetype>(std::min(DataPieceBytes, std::max<qint64>(size, 0))));
    for (qint64 at = 0; at < size;) {
        const qint64 got = device.read(chunk.data(), std::min<qint64>(chunk.size(), size - at));
        if (got <= 0)
            break;
        at += got;
        // Only whole samples are counted. DataPieceBytes, 12582912 = 12 × 1048576, holds a whole
        // number of them.
        const size_t count = static_cast<size_t>(got) / DataSampleSize;
        if (count > 0)
            piece(reinterpret_cast<const uint8_t*>(chunk.constData()), count);
    }
    // squeeze frees the buffer's memory after the pass, leaving ChunkStream empty between passes.
    chunk.clear();
    chunk.squeeze();
    return true;
}

int CoarseFactorFor(qint64 lastPartBytes)
{
    // For example, a 12,000,000-byte part gives a factor of 1000, and any part under 12000 bytes
    // gives 1.
    return static_cast<int>(std::clamp<qint64>(lastPartBytes / CoarseBytesPerPoint, 1, INT32_MAX));
}

int FineFactorFor(qint64 visibleSamples)
{
    // For example, 500,000 visible samples give a factor of 500.
    return static_cast<int>(std::clamp<qint64>(visibleSamples / FineSamplesPerPoint, 1, INT32_MAX));
}

void TSampleDecimator::StartRun(int factor)
{
    // A factor below 1 is taken as 1.
    factor_ = std::max(1, factor);
    timeSum_ = 0.0;
    valueSum_ = 0.0f;
    count_ = 0;
}

void TSampleDecimator::Add(double time, float value)
{
    timeSum_ += time;
    valueSum_ += value;
    ++count_;
    // prev_ is not reset between runs, so the first sample of a run is compared with the last
    // sample of the run before, or with 0 at the very start.
    if (std::fabs(static_cast<double>(value) - static_cast<double>(prev_)) > jumpThreshold_)
        points_.append(QPointF(time, value));
    prev_ = value;
    if (count_ == factor_) {
        // For example, with factor 3 and values 1, 2 and 6, one point is added at value 3. Samples
        // of an unfinished group at the end of a run add no mean point.
        points_.append(QPointF(timeSum_ / factor_, static_cast<double>(valueSum_ / factor_)));
        count_ = 0;
        timeSum_ = 0.0;
        valueSum_ = 0.0f;
    }
}


void TSampleDecimator::AddSamples(const uint8_t* samples, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const TDataSample s = DataSampleAt(samples + i * DataSampleSize);
        Add(s.Time, s.Value);
    }
}

double DayCountToChartX(double dayCount)
{
    // The date-time axis labels its values in local time, while day counts are
    // wall-clock times.
    return DayCountToLocalMs(dayCount);
}

double ChartXToDayCount(double x)
{
    return LocalMsToDayCount(x);
}

TDataChartView::TDataChartView(QWidget* parent) : QChartView(parent)
{
    setRubberBand(QChartView::NoRubberBand);
}

QPointF TDataChartView::ValueAt(const QPointF& widgetPosition) const
{
    QChart* c = chart();
    const QPointF scene = mapToScene(widgetPosition.toPoint());
    const QPointF inChart = c->mapFromScene(scene);
    const auto all = c->series();
    // With no series, null is passed as the series.
    return c->mapToValue(inChart, all.isEmpty() ? nullptr : all.first());
}

void TDataChartView::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        event->ignore();
        return;
    }
    // A positive wheel step zooms in by 1.25; a negative one zooms out by 1/1.25 = 0.8.
    chart()->zoom(steps > 0 ? WheelZoomStep : 1.0 / WheelZoomStep);
    event->accept();
    emit Zoomed();
}

void TDataChartView::mousePressEvent(QMouseEvent* event)
{
    // A right press without Shift starts a drag scroll. A Shift+right press, like any other
    // button, is reported as a press.
    if (event->button() == Qt::RightButton && !(event->modifiers() & Qt::ShiftModifier)) {
        scrolling_ = true;
        lastScroll_ = event->position();
        event->accept();
        return;
    }
    emit MousePressed(event->position(), event->modifiers());
    event->accept();
}

void TDataChartView::mouseMoveEvent(QMouseEvent* event)
{
    if (scrolling_) {
        const QPointF delta = event->position() - lastScroll_;
        lastScroll_ = event->position();
        // The chart scrolls by minus the mouse's move, so the content follows the mouse.
        chart()->scroll(-delta.x(), 0);
        emit Scrolled();
        event->accept();
        return;
    }
    emit MouseMoved(event->position(), event->modifiers());
    event->accept();
}

void TDataChartView::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends a drag scroll, whichever button is let go.
    scrolling_ = false;
    emit MouseReleased();
    event->accept();
}
