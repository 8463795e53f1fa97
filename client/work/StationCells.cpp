#include "StationCells.h"

#include "CommonTexts.h"
#include "Convert.h"
#include "StationBands.h"

#include <cmath>

namespace {

const QString NotAvailable = QStringLiteral("--");
constexpr int DefaultColWidth = 100;
constexpr int FixedPrecision = 5;

QString IntOrDashes(int32_t value)
{
    return value == -1 ? NotAvailable : QString::number(value);
}

// Fixed point with one decimal while the whole part fits the precision, the
// exponent form beyond it.
QString FixedOneDecimal(double value)
{
    if (std::abs(value) >= 1e5)
        return FloatToStrExponent(value, FixedPrecision);
    return FloatFixedText(value, 1);
}

QString UnixDateTimeText(int64_t unixSeconds)
{
    return DateTimeText(UnixToDayCount(unixSeconds));
}

QString HexWord(uint32_t value)
{
    return QStringLiteral("0x") + HexText(value, 8);
}

} // namespace

int StationColumnWidth(int column)
{
    switch (column) {
    case 0:
    case 1: return 70;
    case 2: return 60;
    case 4: return 130;
    case 7: return 120;
    case 9: return 230;
    case 10:
    case 11: return 400;
    default: return DefaultColWidth;
    }
}

QString StationStatusText(const TStationState& s)
{
    QString text;
    if (s.Charging() != 0)
        text = FixedOneDecimal(s.ChargeCurrent() / 10.0) + UiTexts::StateCharging;
    else
        text = UiTexts::StateNotCharging;
    const auto rec = static_cast<uint8_t>(s.RecordingState());
    if (rec == 255)
        text += UiTexts::StateRecordingUnknown;
    else if (rec == 0)
        text += UiTexts::StateNotRecording;
    else if ((rec >= 1 && rec <= 3) || rec == 6 || rec == 7)
        text += UiTexts::StateRecording;
    else
        text += UiTexts::StateRecordingOther;
    if (s.Downloading() != 0)
        text += UiTexts::StateDownloading + FloatToStrGeneral(s.DownloadProgress(), 3) +
                QStringLiteral("%");
    else
        text += UiTexts::StateNotDownloading;
    if (FilterRecording(s.RecordingState())) {
        if (StationTesting(s))
            text += UiTexts::StateTesting;
        if (s.InclinometerCalibration() == 1)
            text += UiTexts::StateInclinometer;
    }
    return text;
}

QString StationLastStateText(const TStationState& s)
{
    if (!s.LastStateValid())
        return NotAvailable;
    const int code = s.LastStateCode();
    QString text;
    if (code < LastStateCount) {
        text = LastStateName(code);
        if (code == 12)
            text += HexText(s.LastStateExtra(), 8);
    } else {
        text = UiTexts::UnknownCodePrefix + HexText(static_cast<uint64_t>(code), 4);
    }
    return text + QLatin1Char(' ') + UnixDateTimeText(s.LastStateTime()) + QLatin1Char(' ') +
           HexWord(s.StateFlags()) + QLatin1Char(' ') + HexWord(s.StateErrors());
}

QString StationGeneratorText(const TStationState& s)
{
    QString text = GeneratorStateText(s.GeneratorState());
    if (s.GeneratorFrequency() != -1.0)
        text += UiTexts::GeneratorFrequencyPrefix + FloatToStrExponent(s.GeneratorFrequency(), 3);
    if (s.GeneratorQuality() != -1.0)
        text += UiTexts::GeneratorQualityPrefix + FloatToStrExponent(s.GeneratorQuality(), 3);
    const int32_t tuned = s.GeneratorTuneTime();
    if (tuned != -1 && tuned != 0)
        text += UiTexts::GeneratorTimePrefix + UnixDateTimeText(tuned);
    return text;
}

TStationCells StationCells(const TStationState& s, int rackIndex)
{
    TStationCells c;
    c[0] = QString::number(s.StationNumber());
    c[1] = QString::number(rackIndex + 1);
    c[2] = IntOrDashes(s.ChargeLevel());
    c[3] = s.Pressure() == -1 ? NotAvailable : FixedOneDecimal(s.Pressure() / 1000.0);
    c[4] = s.StationTime() == -1 ? NotAvailable : UnixDateTimeText(s.StationTime());
    c[5] = s.ClockError() == ClockErrorNotAvailable ? NotAvailable : QString::number(s.ClockError());
    c[6] = s.SampleCount() == -1 ? NotAvailable : Int64ToText(s.SampleCount());
    c[7] = IntOrDashes(s.FreeMemory());
    c[8] = IntOrDashes(s.FileCount());
    c[9] = StationStatusText(s);
    c[10] = StationLastStateText(s);
    c[11] = StationGeneratorText(s);
    return c;
}
