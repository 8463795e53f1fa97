// The start pickers edited the way an operator does, with typed digits and
// arrow keys, and what reaches the Cluster and settings_StD.ini afterwards.
// The zone matters here: run under TZ=Europe/Moscow as well as UTC.
#include "OperationFixture.h"

#include <QFile>
#include <QLineEdit>

namespace {

// Drives the start pickers the way an operator does, each helper first focusing a picker and
// selecting the section the keys go to, then checks the pickers' text and the quick entry. The
// same edits are then followed through a start-recording run against a FakeCluster, whose single
// payload's begin-time bytes are checked, and through the close, after which settings_StD.ini is
// read back. Every picker starts at StartingValue, so any part an edit leaves alone, such as the
// date under a time picker, has a known value to check against.
constexpr double StartingValue = 42507.25; // 17.05.2016 06:00:00

// Selecting the section before typing puts the digits into that section only, whatever section the
// picker had selected before.
void TypeSection(TDateTimePicker* p, QDateTimeEdit::Section section, const char* digits)
{
    p->setFocus();
    p->setSelectedSection(section);
    QTest::keyClicks(p, QString::fromLatin1(digits));
}

// One key click steps only the selected section, by one unit of that section.
void Arrow(TDateTimePicker* p, QDateTimeEdit::Section section, Qt::Key key)
{
    p->setFocus();
    p->setSelectedSection(section);
    QTest::keyClick(p, key);
}

void TypeDate(TDateTimePicker* p, const char* day, const char* month, const char* year)
{
    TypeSection(p, QDateTimeEdit::DaySection, day);
    TypeSection(p, QDateTimeEdit::MonthSection, month);
    TypeSection(p, QDateTimeEdit::YearSection, year);
}

void TypeTime(TDateTimePicker* p, const char* hours, const char* minutes, const char* seconds)
{
    TypeSection(p, QDateTimeEdit::HourSection, hours);
    TypeSection(p, QDateTimeEdit::MinuteSection, minutes);
    TypeSection(p, QDateTimeEdit::SecondSection, seconds);
}

// QByteArray::mid returns fewer bytes when the data ends early, so a field cut short gives a
// shorter string and fails the comparison instead of reading past the end.
QString Hex(const QByteArray& bytes, int offset, int size)
{
    return QString::fromLatin1(bytes.mid(offset, size).toHex());
}

} // namespace

TEST_F(OperationTest, TypedAndSteppedPickersReachTheWireAndTheSettingsFile)
{
    FakeCluster fake;
    AddCluster(fake, {Station(3)}, QStringLiteral("3,"));
    Script(fake, cmdStartRecording, {{{Station(3, 2)}}});
    ExampleStartSettings();
    TForm_StationData* w = Form_StationData;
    // Shown so that setFocus takes effect and the key events reach the pickers.
    w->show();
    for (TDateTimePicker* p : {w->dtp_BeginRegDate, w->dtp_BeginRegTime, w->dtp_EndRegDate,
                               w->dtp_EndRegTime, w->dtp_Dwnl_BegTime})
        p->SetDateTime(StartingValue);

    // Begin 10.03.2027 12:00:00: the hours typed one below and stepped up.
    TypeDate(w->dtp_BeginRegDate, "10", "03", "2027");
    TypeTime(w->dtp_BeginRegTime, "11", "00", "00");
    Arrow(w->dtp_BeginRegTime, QDateTimeEdit::HourSection, Qt::Key_Up);
    EXPECT_EQ(w->dtp_BeginRegDate->text(), QStringLiteral("10.03.2027"));
    EXPECT_EQ(w->dtp_BeginRegTime->text(), QStringLiteral("12:00:00"));
    // End 20.03.2027 18:30:00: the day stepped down from 21.
    TypeDate(w->dtp_EndRegDate, "21", "03", "2027");
    Arrow(w->dtp_EndRegDate, QDateTimeEdit::DaySection, Qt::Key_Down);
    TypeTime(w->dtp_EndRegTime, "18", "30", "00");
    EXPECT_EQ(w->dtp_EndRegDate->text(), QStringLiteral("20.03.2027"));
    EXPECT_EQ(w->dtp_EndRegTime->text(), QStringLiteral("18:30:00"));
    // A download time stepped by a minute from 06:00:00.
    Arrow(w->dtp_Dwnl_BegTime, QDateTimeEdit::MinuteSection, Qt::Key_Up);
    EXPECT_EQ(w->dtp_Dwnl_BegTime->text(), QStringLiteral("06:01:00"));
    // Characters 2 to 9 of the quick entry are its begin time, after the leading letter and space,
    // so the picker's arrow step has already rewritten that part of it.
    EXPECT_EQ(w->me_SpeedDT->displayText().mid(2, 8), QStringLiteral("06:01:00"));

    Prompted.ExpectNotice();
    Run(opStartRecording);
    // Exactly one start-recording payload must have reached the fake cluster; it arrives as hex
    // text and is turned back into bytes so srBeginTime can index it.
    const QStringList starts = PayloadsOf(fake, cmdStartRecording);
    ASSERT_EQ(starts.size(), 1);
    const QByteArray start = QByteArray::fromHex(starts.first().toLatin1());
    EXPECT_EQ(Hex(start, srBeginTime, 4), QStringLiteral("c063336c"));

    // Closing the window is what writes settings_StD.ini.
    w->close();
    QFile file(programDir.filePath(QStringLiteral("settings_StD.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // 172 bytes is the 92-byte field block followed by 80 bytes of channel records.
    ASSERT_EQ(saved.size(), 172);
    // Doubles are day counts: 46456 days is 10.03.2027, and the .5 is 12:00.
    EXPECT_EQ(Hex(saved, ssRegBegin, 8), QStringLiteral("0000000010afe640")) << "46456.5";
    // 46466 days is 20.03.2027 and .7708333 is 18.5 / 24 for 18:30; in the download check below,
    // 21660000 ms is 6 h 1 min added to day 42507.
    EXPECT_EQ(Hex(saved, ssRegEnd, 8), QStringLiteral("abaaaaaa58b0e640")) << "46466.7708333";
    // 17.05.2016 06:01:00, the picker's hidden date kept.
    EXPECT_EQ(le::Get<double>(reinterpret_cast<const uint8_t*>(saved.constData()) + ssDwnlBegTime),
              42507.0 + 21660000.0 / 86400000.0);
}
