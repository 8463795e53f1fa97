// The date and time pickers hold the whole date-time: what code sets comes
// back bit for bit, and the operator's edit changes only the shown part.
#include "DateTimePicker.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Kind = TDateTimePicker::Kind;

TEST(DateTimePicker, ValuesSetByCodeComeBackBitForBitAndSignalNothing)
{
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
    EXPECT_EQ(date.text(), QStringLiteral("15.03.2023"));
    EXPECT_EQ(time.text(), QStringLiteral("18:00:00"));
}

TEST(DateTimePicker, RefusesWhatItCannotShow)
{
    TDateTimePicker p(Kind::Date);
    p.SetDateTime(45000.75);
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
    EXPECT_EQ(TDateTimePicker::Combine(45000.0, 0.75), 45000.75);
    EXPECT_EQ(TDateTimePicker::Combine(45000.9, 42507.25), 45000.25);
    EXPECT_EQ(TDateTimePicker::Combine(-1.5, 0.25), -1.25) << "before day zero";
    const double v = 42507.27430671296;
    EXPECT_EQ(TDateTimePicker::Combine(v, v), v);
}
