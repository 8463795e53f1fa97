#pragma once
// Charge-curve files: one 16-byte record per point, the local time as a day
// count and the charge in percent, both little-endian f64.
#include <QString>

#include <cstddef>
#include <cstdint>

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
