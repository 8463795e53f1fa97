/*
 * Tests the conversions between day counts, Unix seconds and QDateTime, where a day count is the
 * number of days since 30.12.1899 with the time of day as its fraction. It also covers the
 * day.month.year date and time text, and number text with a comma as the decimal mark in fixed,
 * exponent and general forms. The rest covers strict integer parsing and the Cyrillic code page.
 * Each test runs a table of inputs and expected results in a loop, with the input streamed into
 * the failure message so a failing case can be told apart.
 */
#include "Convert.h"
#include "Cp1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Day 25569 is 1.1.1970, so a day count is 25569 + seconds / 86400; 43200 s is half a day, giving
// 25569.5. Checking both directions also shows DayCountToUnix returns the exact whole second for
// these values, with no time zone shift either way.
TEST(DayCount, UnixSecondsConvertWithoutZoneShift)
{
    struct Case {
        int64_t unix;
        double days;
    } cases[] = {
        {0, 25569.0},
        {86400, 25570.0},
        {43200, 25569.5},
        {-86400, 25568.0},
        {1700000000, 25569.0 + 1700000000.0 / 86400.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(UnixToDayCount(c.unix), c.days) << c.unix;
        EXPECT_EQ(DayCountToUnix(c.days), c.unix) << c.unix;
    }
}

// Day count, wall clock and Unix seconds of one moment agree every way round,
// before day zero too, where the time of day still counts forward.
TEST(DayCount, OneMomentInEveryForm)
{
    // Before day zero, the whole part picks the day and the size of the fraction counts forward
    // from that day's midnight. So -1.25 is day -1 (29.12.1899) plus 6 hours, and its Unix time is
    // (-25569 - 1) × 86400 + 21600 = -2209226400. Likewise, -2.75 is 28.12.1899 plus 18 hours.
    struct Case {
        double days;
        QDateTime wall;
        int64_t unix;
    } cases[] = {
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -2209226400},
        {-2.75, QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2209269600},
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), -2209161600},
        {45000.75, QDateTime(QDate(2023, 3, 15), QTime(18, 0)), 1678903200},
        {-53797.0, QDateTime(QDate(1752, 9, 14), QTime(0, 0)), -6857222400},
        {50423.99998842592, QDateTime(QDate(2038, 1, 18), QTime(23, 59, 59)), 2147471999},
        {2958465.999988426, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)), 253402300799},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DayCountToUnix(c.days), c.unix);
        EXPECT_DOUBLE_EQ(UnixToDayCount(c.unix), c.days);
        EXPECT_DOUBLE_EQ(DateTimeToDayCount(c.wall), c.days);
        EXPECT_EQ(DayCountToDateTime(c.days).date(), c.wall.date());
        EXPECT_EQ(DayCountToDateTime(c.days).time(), c.wall.time());
    }
    // Rounded up to midnight, a day before day zero ends on the next day.
    EXPECT_EQ(DayCountToDateTime(-1.9999999999).date(), QDate(1899, 12, 30));
    // The rounded moment is day zero's midnight, so the Unix seconds are -25569 × 86400.
    EXPECT_EQ(DayCountToUnix(-1.9999999999), -2209161600);
}

// Dates are written dd.MM.yyyy, and the hour has no leading zero, as in 7:05:03. A moment exactly
// at midnight shows the date alone. Noon of day zero is 0.5.
TEST(DayCount, WallClockRoundTrip)
{
    const QDateTime dt(QDate(2026, 12, 15), QTime(23, 59, 59));
    const double d = DateTimeToDayCount(dt);
    EXPECT_EQ(DayCountToDateTime(d).date(), dt.date());
    EXPECT_EQ(DayCountToDateTime(d).time(), dt.time());
    EXPECT_EQ(DateText(d), QStringLiteral("15.12.2026"));
    EXPECT_EQ(TimeText(d), QStringLiteral("23:59:59"));
    EXPECT_EQ(DateTimeText(d), QStringLiteral("15.12.2026 23:59:59"));
    EXPECT_EQ(TimeText(DateTimeToDayCount(QDateTime(QDate(2026, 1, 2), QTime(7, 5, 3)))),
              QStringLiteral("7:05:03"));
    // Midnight shows the date alone.
    EXPECT_EQ(DateTimeText(DateTimeToDayCount(QDateTime(QDate(2026, 1, 2), QTime(0, 0)))),
              QStringLiteral("02.01.2026"));
    EXPECT_DOUBLE_EQ(DateTimeToDayCount(QDateTime(QDate(1899, 12, 30), QTime(12, 0))), 0.5);
}

// FloatText writes the shortest form with a comma and no ",0" on whole numbers. Very large or very
// small magnitudes get a plain E exponent with no plus sign. ParseFloat takes either a comma or a
// point, with spaces around the number, and gives an empty optional for trailing characters or
// empty text.
TEST(Numbers, FloatTextUsesCommaWhateverTheLocale)
{
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {1.5, "1,5"},   {-0.25, "-0,25"}, {100.0, "100"},   {0.0, "0"},
        {1e20, "1E20"}, {1.5e-5, "1,5E-5"}, {46000.125, "46000,125"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatText(c.v), QString::fromLatin1(c.text)) << c.v;
    EXPECT_EQ(ParseFloat(QStringLiteral("2,5")), 2.5);
    EXPECT_EQ(ParseFloat(QStringLiteral(" 2.5 ")), 2.5);
    EXPECT_FALSE(ParseFloat(QStringLiteral("2,5x")));
    EXPECT_FALSE(ParseFloat(QString()));
}

// The value is first rounded to precision significant digits. If its whole part then fits, it is
// written fixed with decimals places, padded with zeros: 12345.678 at 5 digits is 12346, so
// "12346,0". Otherwise it goes to exponent form with precision - 1 decimals and a signed exponent:
// 123456.789 becomes "1,2346E+5". Decimals may cut further after the precision: -0.000123456 at 7
// digits with 6 places gives "-0,000123". A result that rounds to zero loses its minus sign.
TEST(Numbers, FixedFormRoundsToItsPrecisionFirstAndTakesTheExponentBeyondIt)
{
    struct Case {
        double v;
        int precision;
        int decimals;
        const char* text;
    } cases[] = {
        {12345.678, 5, 1, "12346,0"},
        {1234.567, 5, 1, "1234,6"},
        {99999.4, 5, 1, "99999,0"},
        {123456.789, 5, 1, "1,2346E+5"},
        {-123456.789, 5, 1, "-1,2346E+5"},
        // Rounding to five digits carries into a sixth whole digit.
        {99999.5, 5, 1, "1,0000E+5"},
        {101.0, 5, 1, "101,0"},
        {101.5, 5, 1, "101,5"},
        // Exact ties in binary round away from zero.
        {101.25, 5, 1, "101,3"},
        {-101.25, 5, 1, "-101,3"},
        {0.05, 5, 1, "0,1"},
        {0.04, 5, 1, "0,0"},
        {-0.04, 5, 1, "0,0"},
        {0.0, 5, 1, "0,0"},
        {12.5, 5, 1, "12,5"},
        {2.5, 5, 0, "3"},
        {3.14159, 15, 2, "3,14"},
        {12.3456789, 7, 6, "12,345680"},
        {-0.000123456, 7, 6, "-0,000123"},
        {1234567.891, 7, 6, "1234568,000000"},
        {12345678.9, 7, 6, "1,234568E+7"},
        {1.5, 12, 6, "1,500000"},
        {1500.0, 12, 6, "1500,000000"},
        {std::nan(""), 5, 1, "NAN"},
        {HUGE_VAL, 5, 1, "INF"},
        {-HUGE_VAL, 7, 6, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatFixedText(c.v, c.precision, c.decimals), QString::fromLatin1(c.text))
            << c.v << " precision " << c.precision << " decimals " << c.decimals;
}

// The mantissa keeps digits significant digits, and a count of 0 acts like 1. The exponent always
// has a sign and no leading zeros, from one digit up to three. 9.999 at three digits rounds to
// 10,0 and is renormalised to "1,00E+1".
TEST(Numbers, ExponentFormKeepsItsDigitsAndASignedShortExponent)
{
    struct Case {
        double v;
        int digits;
        const char* text;
    } cases[] = {
        {8192000.0, 3, "8,19E+6"},
        {2.5e-9, 3, "2,50E-9"},
        {32768.0, 3, "3,28E+4"},
        {-8192000.0, 3, "-8,19E+6"},
        {0.0, 3, "0,00E+0"},
        {1.0, 3, "1,00E+0"},
        {9.999, 3, "1,00E+1"},
        {1e-300, 3, "1,00E-300"},
        {1e300, 3, "1,00E+300"},
        {123456.0, 1, "1E+5"},
        {123456.0, 0, "1E+5"},
        {std::nan(""), 3, "NAN"},
        {HUGE_VAL, 3, "INF"},
        {-HUGE_VAL, 3, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrExponent(c.v, c.digits), QString::fromLatin1(c.text)) << c.v;
}

// The general form keeps at most three significant digits and drops trailing zeros. It stays fixed
// while the whole part fits in those digits: 100 gives "100", but 1234 needs four digits and gives
// "1,23E3". -999.6 rounds to -1000, so it also turns to exponent form as "-1E3". In the general
// form the exponent has no plus sign, unlike the exponent form.
TEST(Numbers, GeneralAndExponentFormsRoundToTheirDigits)
{
    struct Case {
        double v;
        const char* general3;
        const char* exponent3;
    } cases[] = {
        {1234.0, "1,23E3", "1,23E+3"},
        {32768.0, "3,28E4", "3,28E+4"},
        {100.0, "100", "1,00E+2"},
        {12.5, "12,5", "1,25E+1"},
        {0.0, "0", "0,00E+0"},
        {1.2e-6, "1,2E-6", "1,20E-6"},
        {0.0001, "0,0001", "1,00E-4"},
        {-999.6, "-1E3", "-1,00E+3"},
        {8192000.0, "8,19E6", "8,19E+6"},
        {2.5e-9, "2,5E-9", "2,50E-9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStrGeneral(c.v, 3), QString::fromLatin1(c.general3)) << c.v;
        EXPECT_EQ(FloatToStrExponent(c.v, 3), QString::fromLatin1(c.exponent3)) << c.v;
    }
    EXPECT_EQ(FloatToStrExponent(std::numeric_limits<double>::quiet_NaN(), 3), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStrGeneral(-std::numeric_limits<double>::infinity(), 3), QStringLiteral("-INF"));
}

// Spaces around the number are trimmed and one sign is allowed. Hex is taken after 0x or $ as a
// 32-bit pattern, so 0xFFFFFFFF is -1. Decimal text must fit in int32, so 2147483648 is refused. A
// lone sign or prefix and digits of other scripts give an empty optional. HexText pads with zeros
// to the given width in upper case.
TEST(Numbers, ParseIntIsStrict)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+3", 3},
        {"0x1F", 31},
        {"$ff", 255},
        {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"151500", 151500},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"١٢", std::nullopt}, // digits of another script are not ours
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(HexText(0xAB, 8), QStringLiteral("000000AB"));
}

// The result is the raw 64-bit pattern. Decimal text is accepted from -2^63 up to 2^64 - 1, and
// negatives come back as two's complement, so -1 is all ones. Hex is accepted up to 16 digits; a
// 17th digit is refused.
TEST(Numbers, ParseInt64BitsTakesTheWhole64BitRange)
{
    struct Case {
        const char* text;
        std::optional<uint64_t> bits;
    } cases[] = {
        {"-1", ~0ull},
        {"18446744073709551615", ~0ull},
        {"18446744073709551616", std::nullopt},
        {"-9223372036854775808", 1ull << 63},
        {"-9223372036854775809", std::nullopt},
        {"0xFFFFFFFF", 0xFFFFFFFFull},
        {"$FFFFFFFFFFFFFFFF", ~0ull},
        {"0x10000000000000000", std::nullopt},
        {" 42 ", 42},
        {"4x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt64Bits(QString::fromUtf8(c.text)), c.bits) << c.text;
}

TEST(Cp1251, RoundTripsCyrillic)
{
    // Each Cyrillic letter becomes one byte, and ASCII text passes through unchanged.
    const QByteArray bytes = EncodeCp1251(QStringLiteral("Кластер"));
    EXPECT_EQ(bytes, QByteArray::fromHex("CAEBE0F1F2E5F0"));
    EXPECT_EQ(DecodeCp1251(bytes), QStringLiteral("Кластер"));
    EXPECT_EQ(EncodeCp1251(QStringLiteral("127.0.0.1")), QByteArray("127.0.0.1"));
}
