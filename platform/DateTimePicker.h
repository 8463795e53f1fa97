#pragma once
// A date or a time picker that holds a whole day-count date-time. A date
// picker shows and edits the date and keeps its hidden time of day; a time
// picker shows and edits the time and keeps its hidden date. A value set by
// code is held bit for bit and signals nothing; Changed reports the
// operator's edits only.
#include <QDateTimeEdit>

class TDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Time };

    explicit TDateTimePicker(Kind kind, QWidget* parent = nullptr);

    Kind PickerKind() const { return kind_; }
    // The whole value, days since 30 December 1899 with the time of day as
    // the fraction.
    double DateTime() const { return value_; }
    // False, and the value kept, when the value is not finite or lies outside
    // the range a picker can show.
    bool SetDateTime(double dayCount);
    // The whole days (truncated toward zero) and the time of day.
    static double DatePart(double dayCount);
    static double TimePart(double dayCount);
    // The date of one value with the time of day of another.
    static double Combine(double datePart, double timePart);

    static double MinDayCount();
    static double MaxDayCount();
    // The last value this picker takes, from code and from the operator
    // (MaxDayCount unless set); the value held is brought within it.
    void SetLatest(double dayCount);
    double Latest() const { return latest_; }
    // The value brought within what this picker takes: before its first
    // second it becomes that second, after its last the last.
    double Clamped(double dayCount) const;
    // One value to a time and a date picker, each showing its own part; a
    // value out of their range becomes its nearest bound in both, so that
    // the two never disagree.
    static void SetPair(TDateTimePicker* time, TDateTimePicker* date, double dayCount);

signals:
    void Changed();

private:
    void Show();
    void Edited(const QDateTime& shown);

    Kind kind_;
    double value_ = 0.0;
    double latest_ = 0.0;
    bool showing_ = false;
};
