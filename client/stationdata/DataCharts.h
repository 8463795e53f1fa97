#pragma once
// The data charts' parts: the chart view that reports wheel zoom, scrolling
// and the mouse, and the averaging that keeps the drawn points few however
// large a recorded part is.
#include <QChartView>
#include <QList>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>

class QIODevice;

// One recorded sample: a day-count time (f64 at 0) and a value in volts (f32 at 8).
constexpr size_t DataSampleSize = 12;
struct TDataSample {
    double Time = 0.0;
    float Value = 0.0f;
};
TDataSample DataSampleAt(const uint8_t* record);
void PutDataSample(const TDataSample& sample, uint8_t* record);

// A part is read in pieces of this size, a whole number of samples, so that
// one piece at a time is held in memory.
constexpr qint64 DataPieceBytes = 0xC00000;
// Calls piece() for every piece of the device from its start, in order, with
// the whole samples it holds; false when the device cannot be read.
bool ReadDataPieces(QIODevice& device, QByteArray& chunk,
                    const std::function<void(const uint8_t* samples, size_t count)>& piece);

// Bytes of the last part per averaged point and samples of the visible window
// per point: about a thousand points either way.
constexpr qint64 CoarseBytesPerPoint = 12000;
constexpr qint64 FineSamplesPerPoint = 1000;
int CoarseFactorFor(qint64 lastPartBytes);
int FineFactorFor(qint64 visibleSamples);

// Every `factor` samples give one point at their mean time and mean value;
// a sample that steps more than the threshold from the one before is drawn
// as well. Points are day-count times and volts.
class TSampleDecimator {
public:
    explicit TSampleDecimator(double jumpThreshold) : jumpThreshold_(jumpThreshold) {}
    // A new run: the sums and the count start again, the previous value stays.
    void StartRun(int factor);
    void Add(double time, float value);
    // Add for each of `count` TDataSample records.
    void AddSamples(const uint8_t* samples, size_t count);
    QList<QPointF>& Points() { return points_; }

private:
    double jumpThreshold_;
    int factor_ = 1;
    float prev_ = 0.0f;
    double timeSum_ = 0.0;
    // Single precision, as the averaged values were always summed.
    float valueSum_ = 0.0f;
    int count_ = 0;
    QList<QPointF> points_;
};

// Chart X values are milliseconds since the Unix epoch; the window works in
// day counts.
double DayCountToChartX(double dayCount);
double ChartXToDayCount(double x);

// A chart of page 1: zoomed by the wheel (never panned by it), scrolled by
// dragging with the right button, and reporting the mouse in chart values.
class TDataChartView : public QChartView {
    Q_OBJECT
public:
    explicit TDataChartView(QWidget* parent = nullptr);
    // The position in the values of the chart's first series.
    QPointF ValueAt(const QPointF& widgetPosition) const;

signals:
    void Zoomed();
    void Scrolled();
    void MousePressed(const QPointF& position, Qt::KeyboardModifiers modifiers);
    void MouseMoved(const QPointF& position, Qt::KeyboardModifiers modifiers);
    void MouseReleased();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool scrolling_ = false;
    QPointF lastScroll_;
};
