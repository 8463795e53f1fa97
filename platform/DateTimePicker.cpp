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
    setDateTimeRange(PickerMinimum, PickerMaximum);
    setDisplayFormat(kind == Kind::Date ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("HH:mm:ss"));
    // Wall clock as it is: a local zone would skip or repeat hours at its
    // daylight-saving changes.
    setTimeSpec(Qt::UTC);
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

void TDateTimePicker::SetLatest(double dayCount)
{
    if (!std::isfinite(dayCount) || dayCount < MinDayCount() || dayCount > MaxDayCount())
        return;
    latest_ = dayCount;
    QDateTime last = DayCountToDateTime(dayCount);
    last.setTimeSpec(Qt::UTC);
    showing_ = true;
    setMaximumDateTime(last);
    showing_ = false;
    if (value_ > latest_)
        value_ = latest_;
    Show();
}

void TDateTimePicker::Show()
{
    showing_ = true;
    QDateTime shown = DayCountToDateTime(value_);
    shown.setTimeSpec(Qt::UTC);
    setDateTime(shown);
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
