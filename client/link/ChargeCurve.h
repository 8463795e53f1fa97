#pragma once
// Charge-curve files: one 16-byte record per point, the local time as a day
// count and the charge in percent, both little-endian f64.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

struct TChargePoint {
    double Time = 0;   // day count
    double Charge = 0; // percent; -1: not available
};
constexpr size_t ChargePointSize = 16;

// The charge folder as typed ("\" counts as a separator) + number + ".crg".
QString ChargeFileName(const QString& folderSetting, int32_t stationNumber);

// Adds the point after the last whole record of the file, which is created
// when missing; a torn record left at the end is overwritten, so the records
// stay aligned. False when the file cannot be opened or written.
bool AppendChargePoint(const QString& fileName, const TChargePoint& point);

// Day counts a point may carry: 30.12.1899 to 31.12.9999.
constexpr double ChargeTimeMin = 0.0;
constexpr double ChargeTimeMax = 2958466.0;

// The whole records of a file's content, oldest first. A torn record at the
// end is not one; a record with a value that is no finite number or a time
// outside the calendar is left out, since a chart cannot place it.
std::vector<TChargePoint> ParseChargePoints(const QByteArray& bytes);

// Reads the file in one piece. False when it is missing or cannot be read;
// points is then empty.
bool ReadChargeCurve(const QString& fileName, std::vector<TChargePoint>& points);
