// The station information page: the file catalogue, the range pickers and the
// four data charts with their measurement labels.
#include "Unit_StationData.h"

#include "DateTimePicker.h"
#include "RadioGroup.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

const QString CatalogueCaption = QStringLiteral("Каталог");

QLabel* ChartLabel(QWidget* parent, QHBoxLayout* row, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    row->addWidget(label);
    return label;
}

QWidget* ChartPanel(QSplitter* owner, const char* name, QChartView*& chart, const char* chartName,
                    std::array<QLabel**, 7> labels, std::array<const char*, 7> names)
{
    auto* panel = new QWidget(owner);
    panel->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < labels.size(); ++i)
        *labels[i] = ChartLabel(panel, row, names[i]);
    row->addStretch(1);
    column->addLayout(row);
    chart = new QChartView(panel);
    chart->setObjectName(QString::fromLatin1(chartName));
    column->addWidget(chart, 1);
    owner->addWidget(panel);
    return panel;
}

} // namespace

void TForm_StationData::CreateRegDataPage()
{
    ts_RegData = new QWidget;
    ts_RegData->setObjectName(QStringLiteral("ts_RegData"));
    auto* page = new QHBoxLayout(ts_RegData);
    page->setContentsMargins(4, 4, 4, 4);

    auto* side = new QVBoxLayout;
    rg_SelectedFile = new TRadioGroup(CatalogueCaption, ts_RegData);
    rg_SelectedFile->setObjectName(QStringLiteral("rg_SelectedFile"));
    side->addWidget(rg_SelectedFile, 1);
    auto picker = [&](TDateTimePicker::Kind kind, const char* name) {
        auto* p = new TDateTimePicker(kind, ts_RegData);
        p->setObjectName(QString::fromLatin1(name));
        return p;
    };
    dtp_BegTime = picker(TDateTimePicker::Kind::Time, "dtp_BegTime");
    dtp_BegDate = picker(TDateTimePicker::Kind::Date, "dtp_BegDate");
    dtp_EndTime = picker(TDateTimePicker::Kind::Time, "dtp_EndTime");
    dtp_EndDate = picker(TDateTimePicker::Kind::Date, "dtp_EndDate");
    auto* begin = new QHBoxLayout;
    begin->addWidget(dtp_BegTime);
    begin->addWidget(dtp_BegDate);
    auto* end = new QHBoxLayout;
    end->addWidget(dtp_EndTime);
    end->addWidget(dtp_EndDate);
    side->addLayout(begin);
    side->addLayout(end);
    tb_ShowStationFileData = new QToolButton(ts_RegData);
    tb_ShowStationFileData->setObjectName(QStringLiteral("tb_ShowStationFileData"));
    tb_ShowStationFileData->setArrowType(Qt::RightArrow);
    side->addWidget(tb_ShowStationFileData, 0, Qt::AlignLeft);
    page->addLayout(side);

    Panel2 = new QSplitter(Qt::Vertical, ts_RegData);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setChildrenCollapsible(false);
    PanelX = ChartPanel(Panel2, "PanelX", xChartRegData, "xChartRegData",
                        {&lbl_Xt1, &lbl_Xt2, &lbl_Xdt, &lbl_X1, &lbl_X2, &lbl_dX, &lbl_MergX},
                        {"lbl_Xt1", "lbl_Xt2", "lbl_Xdt", "lbl_X1", "lbl_X2", "lbl_dX", "lbl_MergX"});
    PanelY = ChartPanel(Panel2, "PanelY", yChartRegData, "yChartRegData",
                        {&Label100, &Label101, &Label102, &Label103, &Label104, &Label105, &lbl_MergY},
                        {"Label100", "Label101", "Label102", "Label103", "Label104", "Label105",
                         "lbl_MergY"});
    PanelZ = ChartPanel(Panel2, "PanelZ", zChartRegData, "zChartRegData",
                        {&Label106, &Label107, &Label108, &Label109, &Label110, &Label111, &lbl_MergZ},
                        {"Label106", "Label107", "Label108", "Label109", "Label110", "Label111",
                         "lbl_MergZ"});
    PanelH = ChartPanel(Panel2, "PanelH", hChartRegData, "hChartRegData",
                        {&Label112, &Label113, &Label114, &Label115, &Label116, &Label117, &lbl_MergH},
                        {"Label112", "Label113", "Label114", "Label115", "Label116", "Label117",
                         "lbl_MergH"});
    // The splitters between the panels, top to bottom.
    Panel2->handle(1)->setObjectName(QStringLiteral("SplitterX"));
    Panel2->handle(2)->setObjectName(QStringLiteral("SplitterY"));
    Panel2->handle(3)->setObjectName(QStringLiteral("SplitterZ"));
    page->addWidget(Panel2, 1);
}

void TForm_StationData::ResetFileView()
{
    // The catalogue view holds nothing yet that a page change would clear.
}
