// The charge-curve page.
#include "Unit_StationData.h"

#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QXYSeries>

void TForm_StationData::CreateChargeDataPage()
{
    ts_ChargeData = new QWidget;
    ts_ChargeData->setObjectName(QStringLiteral("ts_ChargeData"));
    auto* page = new QVBoxLayout(ts_ChargeData);
    page->setContentsMargins(4, 4, 4, 4);
    ChartCharge = new QChartView(ts_ChargeData);
    ChartCharge->setObjectName(QStringLiteral("ChartCharge"));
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
