#pragma once
// The details panel at the top right of the "Контейнер" tab: every value of
// the one station under the mouse.
#include "StationCells.h"

#include <QFrame>

#include <cstdint>

class QLabel;
class TStationState;

constexpr int DetailsRowHeightPx = 13;
constexpr int DetailsRowCount = 11;
inline constexpr int DetailsColumnWidthPx[4] = {80, 120, 80, 100};

class TStationDetails : public QFrame {
    Q_OBJECT
public:
    explicit TStationDetails(QWidget* parent = nullptr);

    QLabel* lbl_StatNo = nullptr;
    QLabel* lbl_ChargeLvl = nullptr;
    QLabel* lbl_StatPressure = nullptr;
    QLabel* lbl_StatTime = nullptr;
    QLabel* lbl_StatFreqErr = nullptr;
    QLabel* lbl_StatFreeMem = nullptr;
    QLabel* lbl_GenCor = nullptr;
    QLabel* lbl_GenCorrTime = nullptr;
    QLabel* lbl_LastState = nullptr;
    QLabel* lbl_StateFlags = nullptr;
    QLabel* lbl_StatSamples = nullptr;
    QLabel* lbl_Charge = nullptr;
    QLabel* lbl_Reg = nullptr;
    QLabel* lbl_Dwnl = nullptr;
    QLabel* lbl_Test1 = nullptr;
    QLabel* lbl_Test2 = nullptr;
    QLabel* lbl_StatFiles = nullptr;
    QLabel* lbl_GenCorrFreq = nullptr;
    QLabel* lbl_GenCorrQuality = nullptr;
    QLabel* lbl_StateTime = nullptr;
    QLabel* lbl_StateErrors = nullptr;
    // Captions of the last-state rows, shown with them.
    QLabel* Label_LastState = nullptr;
    QLabel* Label_Flags = nullptr;
    QLabel* Label_Errors = nullptr;

    // Every value of the station, whatever it holds: a value the station
    // cannot tell shows "-".
    void ShowState(const TStationState& state);
    // Every value label back to "-".
    void Clear();
    // The last-state rows are meant for developers; they are filled always.
    void SetLastStateRowsVisible(bool visible);

private:
    void ShowGenerator(uint8_t generatorState);
    void ShowLastState(const TStationState& state);
    QLabel* AddCaption(const QString& text, int row, int column, const char* name = nullptr);
    QLabel* AddValue(const char* name, int row, int column, int columnSpan = 1);
};

// The picture tick calls this while no station is hovered.
void ClearStationDetails();
