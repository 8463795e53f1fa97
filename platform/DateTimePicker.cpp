#include "DateTimePicker.h"

#include "Convert.h"

#include <algorithm>
#include <cmath>

namespace {
// What QDateTimeEdit can show.
const QDateTime PickerMinimum(QDate(1752, 9, 14), QTime(0, 0), Qt::UTC);
const QDateTime PickerMaximum(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
} // namespace

TDateTimePicker::TDateTimePicker(Kind kind, QWidget* parent) : QDateTimeEdit(parent), kind_(kind)
{
    // Wall clock as it is: a local zone would skip or repeat hours at its
    // daylight-saving changes. The spec comes first: changing it later moves
    // the range by the zone's offset, and a time-only edit keeps the times of
    // its range's ends as the bounds of every day (in Moscow, 1752's offset
    // of 2:30:17 left it showing 23:30:17 whatever it held).
    setTimeSpec(Qt::UTC);
    setDateTimeRange(PickerMinimum, PickerMaximum);
    setDisplayFormat(kind == Kind::Date ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("HH:mm:ss"));
    latest_ = MaxDayCount();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDateTimePicker::Edited);
    Show();
}

double TDateTimePicker::MinDayCount()
{
    return DateTimeToDayCount(PickerMinimum);
}

double TDateTimePicker::MaxDayCount()
{
    return DateTimeToDayCount(PickerMaximum);
}

double TDateTimePicker::DatePart(double dayCount)
{
    return std::trunc(dayCount);
}

double TDateTimePicker::TimePart(double dayCount)
{
    return std::fabs(dayCount - std::trunc(dayCount));
}

double TDateTimePicker::Combine(double datePart, double timePart)
{
    // Before day zero the time of day still counts forward from midnight and
    // the value carries the sign (-1.25 is 29 December 1899, 06:00).
    const double days = std::trunc(datePart);
    const double time = TimePart(timePart);
    return days < 0 ? days - time : days + time;
}

bool TDateTimePicker::SetDateTime(double dayCount)
{
    if (!std::isfinite(dayCount) || dayCount < MinDayCount() || dayCount > latest_)
        return false;
    value_ = dayCount;
    Show();
    return true;
}

double TDateTimePicker::Clamped(double dayCount) const
{
    if (std::isnan(dayCount))
        return dayCount;
    return std::clamp(dayCount, MinDayCount(), latest_);
}

void TDateTimePicker::SetPair(TDateTimePicker* time, TDateTimePicker* date, double dayCount)
{
    const double value = date->Clamped(time->Clamped(dayCount));
    time->SetDateTime(value);
    date->SetDateTime(value);
}

void TDateTimePicker::SetLatest(double dayCount)
{
    if (!std::isfinite(dayCount) || dayCount < MinDayCount() || dayCount > MaxDayCount())
        return;
    latest_ = dayCount;
    showing_ = true;
    // A time picker's bounds are times of day on every date: only the value
    // held is limited there.
    if (kind_ == Kind::Date)
        setMaximumDateTime(DayCountToDateTime(dayCount));
    showing_ = false;
    if (value_ > latest_)
        value_ = latest_;
    Show();
}

void TDateTimePicker::Show()
{
    showing_ = true;
    setDateTime(DayCountToDateTime(value_));
    showing_ = false;
}

void TDateTimePicker::Edited(const QDateTime& shown)
{
    if (showing_)
        return;
    const double edited = DateTimeToDayCount(shown);
    value_ = std::min(latest_,
                      kind_ == Kind::Date ? Combine(edited, value_) : Combine(value_, edited));
    emit Changed();
}
