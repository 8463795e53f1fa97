/*
 * Turns one station's state into the twelve texts of its table row, and gives each column its
 * default width. StationCells fills the cells in column order. It hands columns 9 to 11 to the
 * status, last-state and generator helpers, which can also be called on their own. Date-times, hex
 * words and digits are built by local helpers that append straight into a QString. A cell shows
 * "--" where the station reports -1, or the fixed clock-error marker for the clock column.
 */
#include "StationCells.h"

#include "CommonTexts.h"
#include "Convert.h"
#include "StationBands.h"

#include <QDate>

#include <cmath>

namespace {

// The mark for a value the station could not report, shared by every column that tests for it.
const QString NotAvailable = QStringLiteral("--");
constexpr int DefaultColWidth = 100;
constexpr int FixedPrecision = 5;

// Only -1 counts as unknown; any other negative value is printed as a number.
QString IntOrDashes(int32_t value)
{
    return value == -1 ? NotAvailable : QString::number(value);
}

QString FixedOneDecimal(double value)
{
    return FloatFixedText(value, FixedPrecision, 1);
}

// Writes value in decimal, left-padded with zeros to at least width digits. Digits are gathered
// least significant first, then copied out in reverse: value 7 with width 2 fills the buffer "7",
// "0" and appends "07". A value longer than width is written in full; padding never cuts it.
void AppendDigits(QString& text, int value, int width)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    while (n < width)
        digits[n++] = '0';
    while (n > 0)
        text += QLatin1Char(digits[--n]);
}

// The fixed date-time form of the shared helper, "dd.MM.yyyy H:mm:ss" without
// the time at midnight, made from the seconds directly: the table formats
// thousands of these per rebuild, and a date-time on the local clock looks
// up the time zone each time.
QString UnixDateTimeText(int64_t unixSeconds)
{
    constexpr int64_t day = 86400;
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder. Stepping
    // one day back and adding a day of seconds keeps secs in 0..86399: -1 gives days -1 and secs
    // 86399, that is 31.12.1969 23:59:59.
    int64_t days = unixSeconds / day;
    int64_t secs = unixSeconds % day;
    if (secs < 0) {
        secs += day;
        --days;
    }
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    // QDate does the calendar arithmetic from the day count since 1970-01-01, with no time zone
    // involved.
    QDate(1970, 1, 1).addDays(days).getDate(&year, &month, &dayOfMonth);
    QString text;
    // 19 characters hold the longest form, a two-digit hour with date and time.
    text.reserve(19);
    AppendDigits(text, dayOfMonth, 2);
    text += QLatin1Char('.');
    AppendDigits(text, month, 2);
    text += QLatin1Char('.');
    AppendDigits(text, year, 4);
    // A time of exactly midnight shows the date alone.
    if (secs != 0) {
        text += QLatin1Char(' ');
        // The hour takes width 1, so 3723 seconds into the day gives "1:02:03", not "01:02:03".
        AppendDigits(text, static_cast<int>(secs / 3600), 1);
        text += QLatin1Char(':');
        AppendDigits(text, static_cast<int>(secs / 60 % 60), 2);
        text += QLatin1Char(':');
        AppendDigits(text, static_cast<int>(secs % 60), 2);
    }
    return text;
}

// Upper-case hexadecimal, exactly digits wide (the value fits).
void AppendHex(QString& text, uint32_t value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // The shifts start at the highest nibble wanted, 12, 8, 4, 0 for four digits; bits above
    // digits * 4 are dropped.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += QLatin1Char(hex[(value >> shift) & 0xF]);
}

void AppendHexWord(QString& text, uint32_t value)
{
    text += QLatin1String("0x");
    AppendHex(text, value, 8);
}

} // namespace

// Columns not listed, and any out-of-range number, get DefaultColWidth.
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
    // The charge current is divided by 10 and shown with one decimal, so a raw 123 gives 12.3
    // before the charging text.
    if (s.Charging() != 0)
        text = FixedOneDecimal(s.ChargeCurrent() / 10.0) + UiTexts::StateCharging;
    else
        text = UiTexts::StateNotCharging;
    // Read as an unsigned byte, a recording state of -1 becomes 255 and shows as unknown.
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
    // The testing and inclinometer marks are added only while FilterRecording accepts the
    // recording state.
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
    // Without a valid last state the whole cell is one "--".
    if (!s.LastStateValid())
        return NotAvailable;
    const int code = s.LastStateCode();
    QString text;
    text.reserve(64);
    // Codes below LastStateCount index the text table, and code 12 also appends its extra word as
    // 8 hex digits. Other codes show the unknown prefix and 4 hex digits: 300 gives "012C".
    if (code < LastStateCount) {
        text += LastStateText[code];
        if (code == 12)
            AppendHex(text, s.LastStateExtra(), 8);
    } else {
        text += UiTexts::UnknownCodePrefix;
        AppendHex(text, static_cast<uint32_t>(code), 4);
    }
    // Time, flags and errors follow, each after a space, with the flag words written as "0x" and 8
    // upper-case hex digits.
    text += QLatin1Char(' ');
    text += UnixDateTimeText(s.LastStateTime());
    text += QLatin1Char(' ');
    AppendHexWord(text, s.StateFlags());
    text += QLatin1Char(' ');
    AppendHexWord(text, s.StateErrors());
    return text;
}

QString StationGeneratorText(const TStationState& s)
{
    QString text = GeneratorStateText(s.GeneratorState());
    // Only exactly -1.0 leaves out the frequency or the quality.
    if (s.GeneratorFrequency() != -1.0)
        text += UiTexts::GeneratorFrequencyPrefix + FloatToStrExponent(s.GeneratorFrequency(), 3);
    if (s.GeneratorQuality() != -1.0)
        text += UiTexts::GeneratorQualityPrefix + FloatToStrExponent(s.GeneratorQuality(), 3);
    const int32_t tuned = s.GeneratorTuneTime();
    // A tune time of 0 is left out as well as -1.
    if (tuned != -1 && tuned != 0)
        text += UiTexts::GeneratorTimePrefix + UnixDateTimeText(tuned);
    return text;
}

TStationCells StationCells(const TStationState& s, int rackIndex)
{
    TStationCells c;
    c[0] = QString::number(s.StationNumber());
    // The Cluster is shown counted from 1.
    c[1] = QString::number(rackIndex + 1);
    c[2] = IntOrDashes(s.ChargeLevel());
    // A pressure of 101325 becomes 101.325 before it is formatted to one decimal.
    c[3] = s.Pressure() == -1 ? NotAvailable : FixedOneDecimal(s.Pressure() / 1000.0);
    c[4] = s.StationTime() == -1 ? NotAvailable : UnixDateTimeText(s.StationTime());
    // Compared with the fixed marker, not -1, so -1 is shown as a real clock error.
    c[5] = s.ClockError() == ClockErrorNotAvailable ? NotAvailable : QString::number(s.ClockError());
    c[6] = s.SampleCount() == -1 ? NotAvailable : Int64ToText(s.SampleCount());
    c[7] = IntOrDashes(s.FreeMemory());
    c[8] = IntOrDashes(s.FileCount());
    c[9] = StationStatusText(s);
    c[10] = StationLastStateText(s);
    c[11] = StationGeneratorText(s);
    return c;
}
