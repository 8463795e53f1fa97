#include "ChargeCurve.h"

#include "ByteOrder.h"

#include <QFile>

QString ChargeFileName(const QString& folderSetting, int32_t stationNumber)
{
    QString folder = folderSetting;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder + QString::number(stationNumber) + QStringLiteral(".crg");
}

bool AppendChargePoint(const QString& fileName, const TChargePoint& point)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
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
