#pragma once
// Conversions with fixed forms: day-count date-times, Russian number and date
// texts whatever the machine's locale, and strict integer parsing.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// Day count: days since 30 December 1899, the time of day as the fraction.
constexpr double UnixEpochDayCount = 25569.0;
constexpr double SecondsPerDay = 86400.0;

// No time-zone shift either way: Unix seconds are taken as wall-clock seconds.
// Before 30 December 1899 the time of day still counts forward from midnight
// (-1.25 is 29 December 1899, 06:00), so the conversion is not linear there.
double UnixToDayCount(int64_t unixSeconds);
int64_t DayCountToUnix(double dayCount); // rounded to the nearest second

// The wall clock of a date-time as a day count and back. The date-time made
// from a day count is in UTC, so that no zone moves its wall clock; its date()
// and time() are the day count's.
double DateTimeToDayCount(const QDateTime& dt);
QDateTime DayCountToDateTime(double dayCount);
// The instant, in ms since 1970, at which the local clock reads the wall
// clock of a day count, and back: for chart axes, which label instants in
// local time. A wall-clock time that the zone skips has no such instant: it
// is placed by one of the two offsets around the change.
double DayCountToLocalMs(double dayCount);
double LocalMsToDayCount(double ms);
// The local clock, read once.
double NowDayCount();

// "dd.MM.yyyy", "H:mm:ss", and both: the time is left out at midnight.
QString DateText(double dayCount);
QString TimeText(double dayCount);
QString DateTimeText(double dayCount);

// Shortest general form with up to 15 significant digits, "," as the decimal
// separator, no group separator ("1,5", "-0,25", "1E20").
QString FloatText(double value);
// The same with precision significant digits: 1234 with 3 gives "1,23E3".
QString FloatToStrGeneral(double value, int precision);
// Always the exponent form, digits significant digits, the exponent signed
// with as few digits as it needs: 32768 with 3 gives "3,28E+4".
QString FloatToStrExponent(double value, int digits);
// Fixed point with the class library's rounding: first to precision
// significant digits, at most decimals of them after the separator (half away
// from zero), then padded to decimals; "," as the separator. A whole part of
// more than precision digits gives the exponent form of FloatToStrExponent
// instead: 12345.678 with 5 and 1 gives "12346,0", 123456.789 "1,2346E+5".
QString FloatFixedText(double value, int precision, int decimals);
// Accepts "," or "." as the separator; nullopt for anything that is no number.
std::optional<double> ParseFloat(const QString& text);

// Decimal with an optional sign, or hexadecimal after "$" or "0x"; surrounding
// blanks are allowed, nothing else. nullopt when the text does not convert or
// does not fit 32 bits.
std::optional<int32_t> ParseInt(const QString& text);
// The same forms as a 64-bit pattern: signed or unsigned decimal, or
// hexadecimal of up to 16 digits.
std::optional<uint64_t> ParseInt64Bits(const QString& text);

// Upper-case hexadecimal with at least the given number of digits.
QString HexText(uint64_t value, int digits);
