// The charge-curve page: one line per station, from its curve file and its
// present charge.
#include "Unit_StationData.h"

#include "ChargeCurve.h"
#include "Convert.h"
#include "LinkSettings.h"
#include "StationDataEntryPoints.h"
#include "Unit_container.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRandomGenerator>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString ChargeAxisTitle = QStringLiteral("Заряд, %");
const QString ChargeTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");
constexpr double ChargeAxisMin = 0;
constexpr double ChargeAxisMax = 100;
constexpr int ChargeAxisTicks = 11; // a tick every 10 %
// Colours stay clear of black and white: 0x404040 .. 0xF0F0EF.
constexpr uint32_t ChargeColourRange = 0xB0B0B0;
constexpr uint32_t ChargeColourBase = 0x404040;
// Where every curve is one instant, the time axis still needs a span.
constexpr double LoneInstantSpanMs = 30 * 60 * 1000.0;
// A hidden curve's legend entry.
constexpr qreal DimmedAlpha = 0.35;

ChargeRandom g_chargeRandom;

uint32_t DrawChargeColourValue()
{
    if (g_chargeRandom)
        return g_chargeRandom(ChargeColourRange);
    return QRandomGenerator::global()->bounded(ChargeColourRange);
}

QColor ColourFromValue(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QDateTimeAxis* TimeAxis(QChart* chart)
{
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis*>(axes.first());
}

QValueAxis* ChargeAxis(QChart* chart)
{
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

void DimMarker(QLegendMarker* marker, bool dimmed)
{
    const qreal alpha = dimmed ? DimmedAlpha : 1.0;
    QColor label = marker->labelBrush().color();
    label.setAlphaF(alpha);
    marker->setLabelBrush(label);
    QColor fill = marker->brush().color();
    fill.setAlphaF(alpha);
    marker->setBrush(fill);
    QPen pen = marker->pen();
    QColor line = pen.color();
    line.setAlphaF(alpha);
    pen.setColor(line);
    marker->setPen(pen);
}

// The entry stays in the legend, dimmed, while its curve is hidden.
void ToggleCurve(QLegendMarker* marker)
{
    QAbstractSeries* series = marker->series();
    if (!series)
        return;
    series->setVisible(!series->isVisible());
    marker->setVisible(true);
    DimMarker(marker, !series->isVisible());
}

// The time axis covers every curve on the chart; the charge scale stays fixed,
// though adding a series widens the domain to its values.
void FitChargeAxes(QChart* chart, bool firstCurve, double first, double last)
{
    if (QDateTimeAxis* time = TimeAxis(chart)) {
        if (!firstCurve) {
            first = std::min(first, static_cast<double>(time->min().toMSecsSinceEpoch()));
            last = std::max(last, static_cast<double>(time->max().toMSecsSinceEpoch()));
        } else if (first == last) {
            first -= LoneInstantSpanMs;
            last += LoneInstantSpanMs;
        }
        time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                       QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
    }
    if (QValueAxis* charge = ChargeAxis(chart))
        charge->setRange(ChargeAxisMin, ChargeAxisMax);
}

// The time labels are made when the range or the format changes and are not
// made again when the chart gets its size: made while the page was still
// hidden, they stay empty. So each change of size makes them again.
class TTimeLabelRefresh : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto* view = qobject_cast<QChartView*>(watched))
                if (QDateTimeAxis* time = TimeAxis(view->chart())) {
                    time->setFormat(QString());
                    time->setFormat(ChargeTimeFormat);
                }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

double ChargeAxisValue(double dayCount)
{
    // The axis shows local time, so the wall clock of the day count is placed
    // at the instant that reads so locally.
    return DayCountToLocalMs(dayCount);
}

void SetChargeRandom(ChargeRandom random)
{
    g_chargeRandom = std::move(random);
}

uint32_t DrawChargeColour()
{
    return DrawChargeColourValue() % ChargeColourRange + ChargeColourBase;
}

void TForm_StationData::CreateChargeDataPage()
{
    ts_ChargeData = new QWidget;
    ts_ChargeData->setObjectName(QStringLiteral("ts_ChargeData"));
    auto* page = new QVBoxLayout(ts_ChargeData);
    page->setContentsMargins(4, 4, 4, 4);

    auto* chart = new QChart;
    chart->setObjectName(QStringLiteral("ChartChargeChart"));
    auto* time = new QDateTimeAxis(chart);
    time->setFormat(ChargeTimeFormat);
    chart->addAxis(time, Qt::AlignBottom);
    auto* charge = new QValueAxis(chart);
    charge->setRange(ChargeAxisMin, ChargeAxisMax);
    charge->setTickCount(ChargeAxisTicks);
    charge->setLabelFormat(QStringLiteral("%i"));
    charge->setTitleText(ChargeAxisTitle);
    chart->addAxis(charge, Qt::AlignLeft);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);

    ChartCharge = new QChartView(chart, ts_ChargeData);
    ChartCharge->setObjectName(QStringLiteral("ChartCharge"));
    ChartCharge->setRenderHint(QPainter::Antialiasing);
    ChartCharge->installEventFilter(new TTimeLabelRefresh(ChartCharge));
    page->addWidget(ChartCharge);
}

void TForm_StationData::FreeChargeSeries()
{
    for (QPointer<QXYSeries>& series : ChargeSeries) {
        if (series && series->chart())
            series->chart()->removeSeries(series);
        delete series.data();
    }
    ChargeSeries.clear();
}

void LoadChargeCurve(int rackIndex, int stationIndex)
{
    TOslRack* r = RackAt(rackIndex);
    TForm_StationData* w = Form_StationData;
    if (!r || !w || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return;
    const TStationState& state = r->Stations[static_cast<size_t>(stationIndex)].State;
    const int32_t number = state.StationNumber();
    QChart* chart = w->ChartCharge->chart();

    auto* series = new QLineSeries(chart);
    series->setColor(ColourFromValue(DrawChargeColour()));
    series->setName(QString::number(number));

    // A file that cannot be read leaves the present point alone.
    std::vector<TChargePoint> file;
    ReadChargeCurve(ChargeFileName(ChargeFolderSetting(), number), file);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(file.size()) + 1);
    for (const TChargePoint& p : file)
        points.append(QPointF(ChargeAxisValue(p.Time), p.Charge));
    points.append(QPointF(ChargeAxisValue(NowDayCount()), static_cast<double>(state.ChargeLevel())));
    double first = points.first().x();
    double last = first;
    for (const QPointF& p : points) {
        first = std::min(first, p.x());
        last = std::max(last, p.x());
    }
    // All at once: point by point the chart would redraw for each.
    series->replace(points);

    chart->addSeries(series);
    for (QAbstractAxis* axis : chart->axes())
        series->attachAxis(axis);
    for (QLegendMarker* marker : chart->legend()->markers(series))
        QObject::connect(marker, &QLegendMarker::clicked, marker,
                         [marker] { ToggleCurve(marker); });
    FitChargeAxes(chart, w->ChargeSeries.empty(), first, last);
    w->ChargeSeries.push_back(series);
}
