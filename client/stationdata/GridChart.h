#pragma once
// The data charts of the station-data window and what they show.
#include <QString>

#include <memory>

class QChartView;
class QFile;
class QLabel;

// One chart of page 1 with its measurement labels (the window's controls, not
// owned) and the prefixes of its value texts.
struct TGridChart {
    QChartView* Chart = nullptr;
    QLabel* T1Label = nullptr;
    QLabel* T2Label = nullptr;
    QLabel* DtLabel = nullptr;
    QLabel* Value1Label = nullptr;
    QLabel* Value2Label = nullptr;
    QLabel* DeltaLabel = nullptr;
    QLabel* MergeLabel = nullptr;
    QString Value1Prefix;
    QString Value2Prefix;
    QString DeltaPrefix;
};

constexpr int GridChartCount = 4;

// One data part shown on the charts; its samples lie in a scratch file of the
// program folder named by the entry's index and ".tmp".
struct TChLine {
    std::unique_ptr<QFile> DataStream;
};
