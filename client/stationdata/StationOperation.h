#pragma once
// The operations on selected stations, numbered as the items of the
// station-data window's operation list (rg_OpMode).

enum TStationOperation : int {
    opStartRecording = 0,
    opStopRecording = 1,
    opStartDownload = 2,
    opStopDownload = 3,
    opSearchStations = 4,
    opEraseOldestFile = 5,
    opEraseAllFiles = 6,
    opEraseInclinometerData = 7,
    opStartAdcTest = 8,
    opStartSensorTest = 9,
    opStartSnrTest = 10,
    opStartInclinometerCalibration = 11,
    opStartGeneratorTuning = 12,
    opStopGeneratorTuning = 13,
    opPowerOff = 14,
};
constexpr int StationOperationCount = 15;

// Start of recording, the three tests and the inclinometer calibration: the
// operations whose start record carries the channel settings.
inline bool IsStartOperation(int op)
{
    return op == opStartRecording || (op >= opStartAdcTest && op <= opStartInclinometerCalibration);
}
