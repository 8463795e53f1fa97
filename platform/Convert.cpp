#include "Convert.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
const QDate DayZero(1899, 12, 30);
constexpr double MsPerDay = 86400000.0;
constexpr int64_t WholeSecondsPerDay = 86400;
} // namespace

double UnixToDayCount(int64_t unixSeconds)
{
    // Whole days and the seconds into the day, counted forward from midnight
    // even before 1970; the day count then carries the sign of its days.
    int64_t days = unixSeconds / WholeSecondsPerDay;
    int64_t secs = unixSeconds % WholeSecondsPerDay;
    if (secs < 0) {
        secs += WholeSecondsPerDay;
        --days;
    }
    const double whole = static_cast<double>(days) + UnixEpochDayCount;
    const double frac = static_cast<double>(secs) / SecondsPerDay;
    return whole >= 0 ? whole + frac : whole - frac;
}

int64_t DayCountToUnix(double dayCount)
{
    const double whole = std::trunc(dayCount);
    const auto secs = static_cast<int64_t>(std::llround(std::fabs(dayCount - whole) * SecondsPerDay));
    return (static_cast<int64_t>(whole) - static_cast<int64_t>(UnixEpochDayCount)) * WholeSecondsPerDay +
           secs;
}

double DateTimeToDayCount(const QDateTime& dt)
{
    const double days = static_cast<double>(DayZero.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / MsPerDay;
    // Before day zero the fraction still counts forward from midnight, and the
    // day count carries the sign: -1.25 is 29 December 1899, 06:00.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime DayCountToDateTime(double dayCount)
{
    const double whole = std::trunc(dayCount);
    double frac = std::fabs(dayCount - whole);
    qint64 ms = std::llround(frac * MsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(MsPerDay)) {
        // Rounded up to midnight: the next day on the calendar, whatever the
        // sign of the day count.
        ms -= static_cast<qint64>(MsPerDay);
        days += 1;
    }
    // UTC holds every wall-clock time: a local date-time would move one that
    // falls into a daylight-saving gap.
    return QDateTime(DayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)),
                     Qt::UTC);
}

double DayCountToLocalMs(double dayCount)
{
    // The zone's offset is looked up once per hour of wall clock (zones change
    // it on whole local hours): a long curve would otherwise spend most of its
    // loading in the zone rules.
    constexpr double MsPerHour = 3600.0 * 1000.0;
    const double wallMs = (dayCount - UnixEpochDayCount) * MsPerDay;
    const double hour = std::floor(wallMs / MsPerHour);
    thread_local double cachedHour = std::numeric_limits<double>::quiet_NaN();
    thread_local double cachedOffsetMs = 0;
    if (hour != cachedHour) {
        const QDateTime wall =
            DayCountToDateTime(UnixEpochDayCount + hour * MsPerHour / MsPerDay);
        cachedOffsetMs =
            QDateTime(wall.date(), wall.time(), Qt::LocalTime).offsetFromUtc() * 1000.0;
        cachedHour = hour;
    }
    return wallMs - cachedOffsetMs;
}

double LocalMsToDayCount(double ms)
{
    const auto instant = static_cast<qint64>(std::floor(ms));
    const double offsetMs =
        QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc() * 1000.0;
    return (ms + offsetMs) / MsPerDay + UnixEpochDayCount;
}

double NowDayCount()
{
    return DateTimeToDayCount(QDateTime::currentDateTime());
}

QString DateText(double dayCount)
{
    return DayCountToDateTime(dayCount).date().toString(QStringLiteral("dd.MM.yyyy"));
}

QString TimeText(double dayCount)
{
    return DayCountToDateTime(dayCount).time().toString(QStringLiteral("H:mm:ss"));
}

QString DateTimeText(double dayCount)
{
    const QDateTime dt = DayCountToDateTime(dayCount);
    QString text = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    if (dt.time().msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
    return text;
}

namespace {

// NAN and infinities in the run-time library's upper-case words.
std::optional<QString> NonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return std::nullopt;
}

// The C library's "1.5E+20" as "1,5E+20" (sign kept) or "1,5E20" (sign only
// when negative), with at least minDigits exponent digits.
QString ReformExponent(const char* text, bool plusSign, int minDigits)
{
    QString s = QString::fromLatin1(text);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        QString exp = s.mid(e + 1);
        const bool neg = exp.startsWith(QLatin1Char('-'));
        if (exp.startsWith(QLatin1Char('+')) || neg)
            exp.remove(0, 1);
        while (exp.size() > minDigits && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        while (exp.size() < minDigits)
            exp.prepend(QLatin1Char('0'));
        const QString sign = neg ? QStringLiteral("-") : plusSign ? QStringLiteral("+") : QString();
        s = s.left(e) + QLatin1Char('E') + sign + exp;
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

} // namespace

QString FloatText(double value)
{
    return FloatToStrGeneral(value, 15);
}

QString FloatToStrGeneral(double value, int precision)
{
    if (const auto word = NonFiniteText(value))
        return *word;
    char buf[64];
    // %G switches to the exponent exactly where the general form does: below
    // 1E-4 or at precision digits before the separator.
    std::snprintf(buf, sizeof buf, "%.*G", std::clamp(precision, 1, 17), value);
    return ReformExponent(buf, false, 1);
}

QString FloatToStrExponent(double value, int digits)
{
    if (const auto word = NonFiniteText(value))
        return *word;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", std::clamp(digits, 1, 17) - 1, value);
    return ReformExponent(buf, true, 1);
}

QString FloatFixedText(double value, int precision, int decimals)
{
    if (const auto word = NonFiniteText(value))
        return *word;
    precision = std::clamp(precision, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    // The value as 0.d1d2...d18 x 10^exponent: the 18 digits the class library
    // rounds from, so a tie such as 101.25 rounds away from zero.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    const QByteArray text(buf);
    const qsizetype e = text.indexOf('e');
    QByteArray digits = text.left(1) + text.mid(2, e - 2);
    int exponent = text.mid(e + 1).toInt() + 1;

    const int keep = std::min(precision, exponent + decimals);
    if (keep < 0) {
        digits.clear();
    } else if (keep < digits.size()) {
        const bool up = digits.at(keep) >= '5';
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0 && digits.at(i) == '9'; --i)
                digits[i] = '0';
            if (i >= 0) {
                digits[i] = static_cast<char>(digits.at(i) + 1);
            } else {
                digits.prepend('1');
                ++exponent;
            }
        }
    }
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c == '0'; });
    if (!zero && exponent > precision)
        return FloatToStrExponent(value, precision);

    auto digitAt = [&](int i) {
        return QLatin1Char(!zero && i >= 0 && i < digits.size() ? digits.at(i) : '0');
    };
    QString s;
    if (value < 0 && !zero)
        s += QLatin1Char('-');
    if (zero || exponent <= 0)
        s += QLatin1Char('0');
    for (int i = 0; !zero && i < exponent; ++i)
        s += digitAt(i);
    if (decimals > 0)
        s += QLatin1Char(',');
    for (int i = 0; i < decimals; ++i)
        s += digitAt(exponent + i);
    return s;
}

std::optional<double> ParseFloat(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

// A sign, then "$" or "0x" for hexadecimal, then digits of that base only;
// surrounding blanks allowed. The magnitude must fit 64 bits.
struct IntegerText {
    bool Negative = false;
    int Base = 10;
    qulonglong Magnitude = 0;
};

std::optional<IntegerText> SplitInteger(const QString& text)
{
    QString t = text.trimmed();
    IntegerText out;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        out.Negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('$'))) {
        out.Base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        out.Base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t) {
        const bool digit = out.Base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                          : std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g');
        if (!digit)
            return std::nullopt;
    }
    bool ok = false;
    out.Magnitude = t.toULongLong(&ok, out.Base);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<int32_t> ParseInt(const QString& text)
{
    const auto n = SplitInteger(text);
    if (!n)
        return std::nullopt;
    const qulonglong magnitude = n->Magnitude;
    const bool neg = n->Negative;
    // Hexadecimal may name the full 32-bit pattern, as the run-time library allows.
    if (n->Base == 16 && !neg && magnitude <= 0xFFFFFFFFull)
        return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    const long long v = neg ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (magnitude > 0x80000000ull || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<uint64_t> ParseInt64Bits(const QString& text)
{
    const auto n = SplitInteger(text);
    if (!n)
        return std::nullopt;
    if (!n->Negative)
        return n->Magnitude;
    if (n->Magnitude > (1ull << 63))
        return std::nullopt;
    return 0ull - n->Magnitude;
}

QString HexText(uint64_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}
