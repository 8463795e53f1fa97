/*
 * Stores a station's charge curve as a flat file of fixed 16-byte records and reads it back.
 * AppendChargePoint writes each new record at the end of the last whole record, and
 * ReadChargeCurve loads the file and hands the bytes to ParseChargePoints, which cuts them into
 * records and drops those a chart could not place.
 */
#include "ChargeCurve.h"

#include "ByteOrder.h"

#include <QFile>

#include <cmath>

QString ChargeFileName(const QString& folderSetting, int32_t stationNumber)
{
    QString folder = folderSetting;
    // No separator is added between folder and number, so the setting must end with one:
    // "C:\data\" and 12 give "C:/data/12.crg".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + QString::number(stationNumber) + QStringLiteral(".crg");
}

bool AppendChargePoint(const QString& fileName, const TChargePoint& point)
{
    QFile file(fileName);
    // One record at a time: a write buffer would only be allocated and copied.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    // Rounds the size down to whole records: a 37-byte file gives 32, and the 16 bytes written
    // there cover the 5 torn bytes entirely.
    const qint64 at = size - size % static_cast<qint64>(ChargePointSize);
    if (!file.seek(at))
        return false;
    uint8_t record[ChargePointSize];
    le::Put<double>(record, point.Time);
    le::Put<double>(record + 8, point.Charge);
    const bool written =
        file.write(reinterpret_cast<const char*>(record), ChargePointSize) ==
        static_cast<qint64>(ChargePointSize);
    return written && file.flush();
}

std::vector<TChargePoint> ParseChargePoints(const QByteArray& bytes)
{
    std::vector<TChargePoint> points;
    // Integer division leaves out a torn tail: 40 bytes give 2 records and the last 8 bytes are
    // ignored.
    const size_t count = static_cast<size_t>(bytes.size()) / ChargePointSize;
    points.reserve(count);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* record = data + k * ChargePointSize;
        const TChargePoint p{le::Get<double>(record), le::Get<double>(record + 8)};
        // A skipped record does not shift the rest, since each offset comes from k alone.
        if (!std::isfinite(p.Time) || !std::isfinite(p.Charge) || p.Time < ChargeTimeMin ||
            p.Time > ChargeTimeMax)
            continue;
        points.push_back(p);
    }
    return points;
}

bool ReadChargeCurve(const QString& fileName, std::vector<TChargePoint>& points)
{
    points.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    points = ParseChargePoints(bytes);
    return true;
}
