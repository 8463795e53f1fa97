// The date and time pickers hold the whole date-time: what code sets comes
// back bit for bit, and the operator's edit changes only the shown part.
#include "DateTimePicker.h"

#include "Convert.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <time.h>

using Kind = TDateTimePicker::Kind;

TEST(DateTimePicker, ValuesSetByCodeComeBackBitForBitAndSignalNothing)
{
    // Each kind keeps the whole day count, not only the part it shows, so DateTime returns exactly
    // what SetDateTime took; a Time picker set to 45000.75 still returns the date part. The spy is
    // made before the sets and must count zero, since Changed is meant only for the operator's
    // edits.
    for (Kind kind : {Kind::Date, Kind::Time}) {
        TDateTimePicker p(kind);
        QSignalSpy changed(&p, &TDateTimePicker::Changed);
        for (double v : {42507.27430671296, 45000.75, 0.0, -1.25, 2958465.999988426}) {
            EXPECT_TRUE(p.SetDateTime(v));
            EXPECT_EQ(p.DateTime(), v);
        }
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST(DateTimePicker, ShowsItsOwnPartOnly)
{
    TDateTimePicker date(Kind::Date);
    TDateTimePicker time(Kind::Time);
    date.SetDateTime(45000.75);
    time.SetDateTime(45000.75);
    // 45000.75 is 15.03.2023 at 18:00. The date picker shows only the day, and the time picker
    // shows only hh:mm:ss with a two-digit hour.
    EXPECT_EQ(date.text(), QStringLiteral("15.03.2023"));
    EXPECT_EQ(time.text(), QStringLiteral("18:00:00"));
}

TEST(DateTimePicker, RefusesWhatItCannotShow)
{
    TDateTimePicker p(Kind::Date);
    p.SetDateTime(45000.75);
    // Each refused value must leave the held 45000.75 in place. The last value is one day past the
    // upper end of the range, and -1e9 lies below its lower end.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     1e300, -1e9, TDateTimePicker::MaxDayCount() + 1}) {
        EXPECT_FALSE(p.SetDateTime(v)) << v;
        EXPECT_EQ(p.DateTime(), 45000.75);
    }
}

TEST(DateTimePicker, AnEditKeepsTheHiddenPart)
{
    struct Case {
        Kind kind;
        QDateTimeEdit::Section section;
        double before, after;
    };
    const Case cases[] = {
        {Kind::Date, QDateTimeEdit::DaySection, 42507.27430671296, 42508.27430671296},
        {Kind::Time, QDateTimeEdit::HourSection, 42507.25, 42507.25 + 1.0 / 24},
    };
    for (const Case& c : cases) {
        TDateTimePicker p(c.kind);
        p.SetDateTime(c.before);
        // The spy is made after SetDateTime so only the key press is counted. Up on the day
        // section adds a whole day and keeps the fraction; on the hour section it adds 1/24 and
        // keeps the date. The TimePart comparison is true exactly for the Date picker, whose edit
        // leaves the time of day alone.
        QSignalSpy changed(&p, &TDateTimePicker::Changed);
        p.setFocus();
        p.setSelectedSection(c.section);
        QTest::keyClick(&p, Qt::Key_Up);
        EXPECT_DOUBLE_EQ(p.DateTime(), c.after);
        EXPECT_EQ(TDateTimePicker::TimePart(p.DateTime()) == TDateTimePicker::TimePart(c.before),
                  c.kind == Kind::Date);
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(DateTimePicker, JoinsADateAndATimeOfDay)
{
    // The whole days come from the first value and the time of day from the second, so 45000.9
    // with 42507.25 gives 45000 + 0.25. Before day zero the time still counts forward: -1.5 is day
    // -1, and adding 0.25 gives -1.25, which is 29.12.1899 at 06:00.
    EXPECT_EQ(TDateTimePicker::Combine(45000.0, 0.75), 45000.75);
    EXPECT_EQ(TDateTimePicker::Combine(45000.9, 42507.25), 45000.25);
    EXPECT_EQ(TDateTimePicker::Combine(-1.5, 0.25), -1.25) << "before day zero";
    const double v = 42507.27430671296;
    EXPECT_EQ(TDateTimePicker::Combine(v, v), v);
}

namespace {

// The process's zone for one scope; the local clock follows TZ at the next
// conversion once tzset has read it.
class ZoneScope {
public:
    // Whether TZ was set, and to what, is saved before it is overwritten, so the destructor can
    // restore it or unset it. tzset makes the C library read TZ again at once, so the very next
    // conversion uses the new zone.
    explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

double Day(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    // Built in UTC, the day count depends only on the numbers given and not on the zone the test
    // has set. The pickers must then show these same numbers in every zone.
    return DateTimeToDayCount(QDateTime(QDate(y, m, d), QTime(hh, mm, ss), Qt::UTC));
}

void Step(TDateTimePicker& p, QDateTimeEdit::Section section, Qt::Key key)
{
    // The key only acts on the selected section of the focused editor, so focus and the section
    // are set before each press.
    p.setFocus();
    p.setSelectedSection(section);
    QTest::keyClick(&p, key);
}

} // namespace

// Zones whose offset in 1752 was no whole hour, zones with daylight saving on
// either side of the equator, and the plain ones: each picker shows and takes
// exactly its wall clock, and so do the days the zone skips or repeats an hour.
TEST(DateTimePicker, ShowsAndTakesTheWallClockInEveryZone)
{
    const char* zones[] = {"UTC",           "Europe/Moscow",    "Europe/Berlin",
                           "Europe/London", "Asia/Yekaterinburg", "Pacific/Auckland",
                           "America/New_York", "Asia/Tokyo"};
    struct Case {
        const char* name;
        double value;
        const char* time;
        const char* date;
    } cases[] = {
        {"an ordinary day", Day(2027, 3, 10, 12), "12:00:00", "10.03.2027"},
        {"the hour Berlin skips", Day(2027, 3, 28, 2, 30), "02:30:00", "28.03.2027"},
        {"the hour Berlin repeats", Day(2027, 10, 31, 2, 30), "02:30:00", "31.10.2027"},
        {"the hour Auckland skips", Day(2027, 9, 26, 2, 30), "02:30:00", "26.09.2027"},
        {"the pickers' first second", Day(1752, 9, 14), "00:00:00", "14.09.1752"},
        {"the download pickers' last second", Day(2038, 1, 18, 23, 59, 59), "23:59:59",
         "18.01.2038"},
        {"before day zero", -1.25, "06:00:00", "29.12.1899"},
    };
    for (const char* zone : zones) {
        // The scope sets TZ for this pass alone and restores it when the pass ends, before the
        // next zone is set.
        const ZoneScope scope(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.name);
            // Fresh pickers for each case keep any state from one case or zone out of the next.
            TDateTimePicker time(Kind::Time);
            TDateTimePicker date(Kind::Date);
            ASSERT_TRUE(time.SetDateTime(c.value));
            ASSERT_TRUE(date.SetDateTime(c.value));
            EXPECT_EQ(time.text(), QString::fromLatin1(c.time));
            EXPECT_EQ(date.text(), QString::fromLatin1(c.date));
            EXPECT_EQ(time.DateTime(), c.value);
        }
        SCOPED_TRACE(zone);
        // Typed hours and an arrow key across the hour Berlin skips.
        TDateTimePicker time(Kind::Time);
        // The hour is typed as 01 and then stepped up through the hour Berlin skips. The picker
        // must hold 02:00 as a wall-clock time and not jump to 03:00, and the next step must reach
        // 3:00.
        time.SetDateTime(Day(2027, 3, 28, 6));
        time.setFocus();
        time.setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(&time, QStringLiteral("01"));
        EXPECT_EQ(time.text(), QStringLiteral("01:00:00"));
        Step(time, QDateTimeEdit::HourSection, Qt::Key_Up);
        EXPECT_EQ(time.text(), QStringLiteral("02:00:00"));
        EXPECT_EQ(time.DateTime(), Day(2027, 3, 28, 2));
        Step(time, QDateTimeEdit::HourSection, Qt::Key_Up);
        EXPECT_EQ(time.DateTime(), Day(2027, 3, 28, 3));
        // And the repeated hour is passed once.
        time.SetDateTime(Day(2027, 10, 31, 1, 30));
        Step(time, QDateTimeEdit::HourSection, Qt::Key_Up);
        Step(time, QDateTimeEdit::HourSection, Qt::Key_Up);
        EXPECT_EQ(time.DateTime(), Day(2027, 10, 31, 3, 30));
        // A date stepped onto the day Berlin skips an hour keeps its time of day.
        TDateTimePicker date(Kind::Date);
        date.SetDateTime(Day(2027, 3, 27, 2, 30));
        Step(date, QDateTimeEdit::DaySection, Qt::Key_Up);
        EXPECT_EQ(date.DateTime(), Day(2027, 3, 28, 2, 30));
    }
}

TEST(DateTimePicker, ClampsWhatIsCopiedIntoItsRange)
{
    TDateTimePicker time(Kind::Time);
    TDateTimePicker date(Kind::Date);
    const double last = Day(2038, 1, 18, 23, 59, 59);
    // SetLatest lowers the date picker's upper end to the last second of 18.01.2038. SetPair
    // clamps the value into the range and gives both pickers the same day count, so every later
    // value shows that last second.
    date.SetLatest(last);
    for (double v : {Day(9999, 12, 31, 23, 59, 59), Day(2040, 5, 1, 10)}) {
        TDateTimePicker::SetPair(&time, &date, v);
        EXPECT_EQ(time.DateTime(), last);
        EXPECT_EQ(date.DateTime(), last);
        EXPECT_EQ(date.text(), QStringLiteral("18.01.2038"));
        EXPECT_EQ(time.text(), QStringLiteral("23:59:59"));
    }
    // Far below the range, the value clamps up to MinDayCount. A value inside the range splits
    // across the pair, and Combine joins the parts back to it exactly.
    TDateTimePicker::SetPair(&time, &date, -1e9);
    EXPECT_EQ(date.DateTime(), TDateTimePicker::MinDayCount());
    TDateTimePicker::SetPair(&time, &date, Day(2030, 1, 2, 3));
    EXPECT_EQ(TDateTimePicker::Combine(date.DateTime(), time.DateTime()), Day(2030, 1, 2, 3));
}
