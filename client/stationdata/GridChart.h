#pragma once
// The data charts of the station-data window and what they show.
#include <QByteArray>
#include <QString>

#include <memory>

class QFile;
class QLabel;
class TDataChartView;

// One chart of page 1 with its measurement labels (the window's controls, not
// owned) and the prefixes of its value texts.
struct TGridChart {
    TDataChartView* Chart = nullptr;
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

// One data part shown on the charts; its samples (TDataSample records) lie in
// a scratch file of the program folder named by the entry's index and ".tmp".
struct TChLine {
    std::unique_ptr<QFile> DataStream;
    // The piece of DataStream being drawn; empty between drawing passes.
    QByteArray ChunkStream;
    // The range of the part's values, set by whoever fills the entry.
    double ValueMax = 0.0;
    double ValueMin = 0.0;
    // A step of the value larger than this is drawn as its own point.
    double JumpThreshold = 0.0;
};
