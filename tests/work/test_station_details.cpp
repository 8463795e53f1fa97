/*
 * Checks how the station detail panel shows a station's state. Most tests build a TStationState
 * through its setters, pass it to ShowState and read each QLabel back by object name. The tables
 * of cases reuse one panel, so every case also checks that a later ShowState overwrites what the
 * earlier one left. The DetailsByReply fixture reaches the panel through a dispatched
 * rplStationStates reply instead. It checks that only the station named by
 * Form_Work->HoveredStation fills the panel.
 */
#include "../link/LinkFixture.h"

#include "CommonTexts.h"
#include "StationDetails.h"

#include <QLabel>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Converts to a UTF-8 std::string so EXPECT_EQ can compare with the UTF-8 literals below and print
// both sides on failure.
std::string S(const QString& text)
{
    return text.toStdString();
}

// A missing label yields a marker text that carries the name, so a renamed label fails the
// comparison with a readable message instead of dereferencing null.
QString LabelText(const TStationDetails& panel, const char* name)
{
    const auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// The last-state block is shown only when its star bytes are present, so tests of that block start
// from this state of station 7.
TStationState WithStars()
{
    TStationState s;
    s.SetStationNumber(7);
    s.SetLastStateStars(true);
    return s;
}

// These are the twenty-one value labels the panel owns. lbl_GenCor is the generator state word.
// Every one of them must read "-" both on a new panel and after Clear.
const char* const ValueLabels[] = {
    "lbl_StatNo",      "lbl_ChargeLvl",   "lbl_StatPressure",   "lbl_StatTime",   "lbl_StatFreqErr",
    "lbl_StatFreeMem", "lbl_GenCor",      "lbl_GenCorrTime",    "lbl_LastState",  "lbl_StateFlags",
    "lbl_StatSamples", "lbl_Charge",      "lbl_Reg",            "lbl_Dwnl",       "lbl_Test1",
    "lbl_Test2",       "lbl_StatFiles",   "lbl_GenCorrFreq",    "lbl_GenCorrQuality",
    "lbl_StateTime",   "lbl_StateErrors"};

} // namespace

// Pressure is given in pascals and shown in kPa with one decimal and a comma. For example, 101000
// gives 101,0 and 12345678 rounds to 12346,0. At 123456789 there are six whole digits, so the text
// switches to the 1,2346E+5 form. Charge current counts tenths of a milliampere, so 125 shows as
// 12,5 мА, but only while charging. Frequency and quality keep three significant figures, so
// 8192000 gives 8,19E+6.
TEST(StationDetails, EveryValueHasItsFixedRussianForm)
{
    using Edit = std::function<void(TStationState&)>;
    // Times are seconds since the epoch. Station time prints the time before the date, while tune
    // time prints the date first and drops the time at midnight. For example, 86400 prints only a
    // date, and 90061 = 86400 + 3661 adds 1:01:01. A tune time of 0 reads as unknown, like -1.
    struct Case {
        const char* what;
        // Each sentinel is checked against its neighbours. Only ClockErrorNotAvailable hides the
        // clock error, so -1, -501 and -100000 are printed. Sample count -1 is unknown but -2 is
        // printed, and counts wider than 32 bits survive. A quality of -1.0000001 is not exactly
        // -1, so it still prints.
        Edit edit;
        const char* label;
        // The expected text is compared exactly, including the leading space of " откл" and the
        // words for recording states outside 0..15.
        const char* text;
    } cases[] = {
        {"number", [](auto& s) { s.SetStationNumber(1234); }, "lbl_StatNo", "1234"},
        {"charge unknown", [](auto& s) { s.SetChargeLevel(-1); }, "lbl_ChargeLvl", "-"},
        {"charge empty", [](auto& s) { s.SetChargeLevel(0); }, "lbl_ChargeLvl", "0 %"},
        {"pressure", [](auto& s) { s.SetPressure(101000); }, "lbl_StatPressure", "101,0 кПа"},
        {"pressure to five digits", [](auto& s) { s.SetPressure(12345678); }, "lbl_StatPressure",
         "12346,0 кПа"},
        {"pressure beyond five whole digits", [](auto& s) { s.SetPressure(123456789); },
         "lbl_StatPressure", "1,2346E+5 кПа"},
        {"pressure unknown", [](auto& s) { s.SetPressure(-1); }, "lbl_StatPressure", "-"},
        {"station time at the epoch", [](auto& s) { s.SetStationTime(0); }, "lbl_StatTime",
         "0:00:00 01.01.1970"},
        {"station time, time before date", [](auto& s) { s.SetStationTime(1700000000); },
         "lbl_StatTime", "22:13:20 14.11.2023"},
        {"station time unknown", [](auto& s) { s.SetStationTime(-1); }, "lbl_StatTime", "-"},
        {"clock error unknown", [](auto& s) { s.SetClockError(ClockErrorNotAvailable); },
         "lbl_StatFreqErr", "-"},
        {"clock error -1 is a real value", [](auto& s) { s.SetClockError(-1); }, "lbl_StatFreqErr",
         "-1 мкс"},
        {"clock error below a moved filter", [](auto& s) { s.SetClockError(-501); },
         "lbl_StatFreqErr", "-501 мкс"},
        {"clock error at the old default limit", [](auto& s) { s.SetClockError(-100000); },
         "lbl_StatFreqErr", "-100000 мкс"},
        {"samples unknown", [](auto& s) { s.SetSampleCount(-1); }, "lbl_StatSamples", "-"},
        {"samples -2", [](auto& s) { s.SetSampleCount(-2); }, "lbl_StatSamples", "-2"},
        {"samples past 32 bits", [](auto& s) { s.SetSampleCount(1234567890123LL); },
         "lbl_StatSamples", "1234567890123"},
        {"free memory", [](auto& s) { s.SetFreeMemory(45); }, "lbl_StatFreeMem", "45 %"},
        {"free memory unknown", [](auto& s) { s.SetFreeMemory(-1); }, "lbl_StatFreeMem", "-"},
        {"files", [](auto& s) { s.SetFileCount(3); }, "lbl_StatFiles", "3"},
        {"files unknown", [](auto& s) { s.SetFileCount(-1); }, "lbl_StatFiles", "-"},
        {"current while charging",
         [](auto& s) { s.SetCharging(1), s.SetChargeCurrent(125); }, "lbl_Charge", "12,5 мА"},
        {"current while not charging",
         [](auto& s) { s.SetCharging(0), s.SetChargeCurrent(125); }, "lbl_Charge", " откл"},
        {"recording unknown", [](auto& s) { s.SetRecordingState(-1); }, "lbl_Reg", "?"},
        {"recording stopped", [](auto& s) { s.SetRecordingState(0); }, "lbl_Reg", "стоп"},
        {"recording", [](auto& s) { s.SetRecordingState(1); }, "lbl_Reg", "идет"},
        {"recording, last named state", [](auto& s) { s.SetRecordingState(15); }, "lbl_Reg",
         "стоп сбой ФС"},
        {"recording state without a name", [](auto& s) { s.SetRecordingState(16); }, "lbl_Reg",
         "неизв. 16"},
        {"recording state below the names", [](auto& s) { s.SetRecordingState(-2); }, "lbl_Reg",
         "неизв. -2"},
        {"transfer", [](auto& s) { s.SetDownloading(1), s.SetDownloadProgress(30); }, "lbl_Dwnl",
         "30%"},
        {"no transfer", [](auto& s) { s.SetDownloading(0), s.SetDownloadProgress(30); },
         "lbl_Dwnl", " откл"},
        {"frequency", [](auto& s) { s.SetGeneratorFrequency(8192000.0); }, "lbl_GenCorrFreq",
         "8,19E+6"},
        {"frequency unknown", [](auto& s) { s.SetGeneratorFrequency(-1.0); }, "lbl_GenCorrFreq",
         "-"},
        {"frequency not a number",
         [](auto& s) { s.SetGeneratorFrequency(std::numeric_limits<double>::quiet_NaN()); },
         "lbl_GenCorrFreq", "NAN"},
        {"frequency infinite",
         [](auto& s) { s.SetGeneratorFrequency(std::numeric_limits<double>::infinity()); },
         "lbl_GenCorrFreq", "INF"},
        {"quality", [](auto& s) { s.SetGeneratorQuality(2.5e-9); }, "lbl_GenCorrQuality",
         "2,50E-9"},
        {"quality near -1 is a value", [](auto& s) { s.SetGeneratorQuality(-1.0000001); },
         "lbl_GenCorrQuality", "-1,00E+0"},
        {"quality unknown", [](auto& s) { s.SetGeneratorQuality(-1.0); }, "lbl_GenCorrQuality",
         "-"},
        {"tune time zero", [](auto& s) { s.SetGeneratorTuneTime(0); }, "lbl_GenCorrTime", "-"},
        {"tune time unknown", [](auto& s) { s.SetGeneratorTuneTime(-1); }, "lbl_GenCorrTime", "-"},
        {"tune time at midnight", [](auto& s) { s.SetGeneratorTuneTime(86400); },
         "lbl_GenCorrTime", "02.01.1970"},
        {"tune time, date before time", [](auto& s) { s.SetGeneratorTuneTime(90061); },
         "lbl_GenCorrTime", "02.01.1970 1:01:01"},
    };
    // One panel serves every case, so a value left over from an earlier case would show up as a
    // wrong text here.
    TStationDetails panel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state per case keeps the edits of one case from leaking into the next.
        TStationState s;
        s.SetStationNumber(7);
        c.edit(s);
        panel.ShowState(s);
        EXPECT_EQ(S(LabelText(panel, c.label)), c.text);
    }
}

// Test words show only for recording states 1, 2, 3, 5, 6 and 7. Inclinometer calibration equal to
// 1 wins over a test channel. Calibration 2 does not count, so the case with recording 5 falls
// back to " вкл". A channel enabled in mode 0 is not a test, and states 0, 4, 8 and -1 give "
// откл" whatever the channels hold.
TEST(StationDetails, TestsShowOnlyWhileRecordingCalibrationFirst)
{
    struct Case {
        int8_t recording;
        int32_t calibration;
        bool testChannel; // channel 3 enabled in a test mode
        bool enabledNormal; // channel 5 enabled in the normal mode
        const char* test1;
        const char* test2;
    } cases[] = {
        {1, 1, false, false, " калибр.", " угломера"},
        {7, 1, true, false, " калибр.", " угломера"},
        {2, 0, true, false, " вкл", ""},
        {5, 2, true, false, " вкл", ""},
        {1, 0, false, true, " откл", ""},
        {1, 0, false, false, " откл", ""},
        {4, 1, true, false, " откл", ""},
        {0, 1, true, false, " откл", ""},
        {8, 1, true, false, " откл", ""},
        {-1, 1, true, false, " откл", ""},
    };
    TStationDetails panel;
    for (const Case& c : cases) {
        // The trace prints the recording byte as an int so it is not printed as a character.
        SCOPED_TRACE(testing::Message() << int(c.recording) << " calibration " << c.calibration
                                        << " test channel " << c.testChannel);
        TStationState s;
        s.SetRecordingState(c.recording);
        s.SetInclinometerCalibration(c.calibration);
        // Channel 3 enabled in mode 2 is the test channel these cases count.
        if (c.testChannel)
            s.SetChannelEnabled(3, 1), s.SetChannelMode(3, 2);
        if (c.enabledNormal)
            s.SetChannelEnabled(5, 1), s.SetChannelMode(5, 0);
        panel.ShowState(s);
        EXPECT_EQ(S(LabelText(panel, "lbl_Test1")), c.test1);
        EXPECT_EQ(S(LabelText(panel, "lbl_Test2")), c.test2);
    }
}

// The whole byte decides the word, not only the low nibble. For example, 0x02 and 0x12 read
// differently. Each expected colour is a TColor turned into a QColor by ColorFromTColor, so it can
// be compared with the label's WindowText palette entry.
TEST(StationDetails, GeneratorWordsAndColoursFollowTheLaterNibble)
{
    // In this order: an unknown state after a green one must turn black again.
    struct Case {
        uint8_t state;
        const char* text;
        uint32_t colour;
    } cases[] = {
        {0x02, "запущен", 0x000000},    {0x12, "завершен", 0x000000},
        {0x21, "остановлен", 0x008000}, {0x00, "неизвестно", 0x000000},
        {0x35, "остановлен", 0x00FFFF}, {0x03, "нет PPS", 0x0000FF},
        {0xF4, "недопустимо", 0x0000FF}, {0x01, "готов", 0x008000},
        {0xB0, "неизвестно", 0x000000}, {0x05, "завершен", 0x008000},
        {0x04, "остановлен", 0x000000}, {0x45, "таймаут", 0x008000},
        {0x50, "таймаут", 0x00FFFF},    {0x60, "ошибка 1", 0x0000FF},
        {0x90, "ручной", 0x000000},     {0xA1, "нет PPS", 0x0000FF},
        {0x22, "остановлен", 0x008000}, {0xC2, "неизвестно", 0x000000},
    };
    TStationDetails panel;
    // The label is looked up once; ASSERT_TRUE stops the test before the loop would dereference
    // null.
    const auto* label = panel.findChild<QLabel*>(QStringLiteral("lbl_GenCor"));
    ASSERT_TRUE(label);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "0x" << std::hex << int(c.state));
        TStationState s;
        s.SetGeneratorState(c.state);
        panel.ShowState(s);
        EXPECT_EQ(S(label->text()), c.text);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), ColorFromTColor(c.colour));
    }
}

// Code 12 prints its extra word as eight upper-case hex digits. The hex prefix of the code text
// uses the Cyrillic letter, unlike the Latin one in the flag and error texts. Flags 42 become
// 0x0000002A. A last-state time of 0 falls at midnight, so only a date shows.
TEST(StationDetails, LastStateNeedsAllFiveStars)
{
    TStationDetails panel;
    TStationState s = WithStars();
    s.SetLastStateCode(12);
    s.SetLastStateExtra(0xABC);
    s.SetLastStateTime(0);
    s.SetStateFlags(42);
    s.SetStateErrors(0xDEADBEEF);
    panel.ShowState(s);
    EXPECT_EQ(S(LabelText(panel, "lbl_LastState")), "сист. отказ 0х00000ABC");
    EXPECT_EQ(S(LabelText(panel, "lbl_StateTime")), "01.01.1970");
    EXPECT_EQ(S(LabelText(panel, "lbl_StateFlags")), "0x0000002A");
    EXPECT_EQ(S(LabelText(panel, "lbl_StateErrors")), "0xDEADBEEF");

    // The time is unsigned: past 2038 it is still a date.
    s.SetLastStateTime(0xFFFFFFFFu);
    panel.ShowState(s);
    EXPECT_EQ(S(LabelText(panel, "lbl_StateTime")), "07.02.2106 6:28:15");

    // Four stars and then another byte.
    s.Data()[TStationState::offLastStateStars + 4] = '+';
    panel.ShowState(s);
    for (const char* name : {"lbl_LastState", "lbl_StateTime", "lbl_StateFlags", "lbl_StateErrors"})
        EXPECT_EQ(S(LabelText(panel, name)), "-") << name;
}

// Code 0 gives an empty text, and codes 1 to 13 have names. From 14 on, the text is the
// unknown-code word plus four hex digits, for example 20 to 0014 and 55 to 0037.
TEST(StationDetails, LastStateCodesWithAndWithoutAName)
{
    struct Case {
        uint16_t code;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "выкл. U=6В"},
        {13, "нет связи"},
        {14, "неизв. код 0х000E"},
        {20, "неизв. код 0х0014"},
        {55, "неизв. код 0х0037"},
        {0xFFFF, "неизв. код 0хFFFF"},
    };
    TStationDetails panel;
    for (const Case& c : cases) {
        TStationState s = WithStars();
        s.SetLastStateCode(c.code);
        s.SetLastStateExtra(0x12345678); // read for code 12 only
        panel.ShowState(s);
        EXPECT_EQ(S(LabelText(panel, "lbl_LastState")), c.text) << c.code;
    }
}

// Clear must restore the same dashes a new panel starts with, after a ShowState has written real
// values.
TEST(StationDetails, ClearingPutsADashInEveryValueLabel)
{
    TStationDetails panel;
    for (const char* name : ValueLabels)
        EXPECT_EQ(S(LabelText(panel, name)), "-") << "at start: " << name;
    TStationState s = WithStars();
    s.SetStationNumber(12);
    s.SetChargeLevel(80);
    panel.ShowState(s);
    EXPECT_EQ(S(LabelText(panel, "lbl_StatNo")), "12");
    panel.Clear();
    for (const char* name : ValueLabels)
        EXPECT_EQ(S(LabelText(panel, name)), "-") << name;
}

// SetUp adds one offline rack and builds its panel into Form_Work->scrlB. It then takes the detail
// panel from Form_Work->GridPanel1, and the ASSERT there ends the test before a null panel is
// used. Reply sends a station-states reply for that rack.
class DetailsByReply : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        i = AddOfflineRack();
        BuildRackPanel(i, Form_Work->scrlB);
        details = Form_Work->GridPanel1;
        ASSERT_TRUE(details);
    }
    void Reply(const std::vector<TStationState>& stations)
    {
        Dispatch(i, rplStationStates, StatesPayload(stations));
    }
    int i = -1;
    TStationDetails* details = nullptr;
};

// MakeState's second argument appears in the panel as the charge level, so 80 reads back as "80
// %".
TEST_F(DetailsByReply, OnlyTheHoveredStationFillsThePanel)
{
    Form_Work->HoveredStation = 12;
    Reply({MakeState(11, 40), MakeState(12, 80), MakeState(13, 20)});
    EXPECT_EQ(S(LabelText(*details, "lbl_StatNo")), "12");
    EXPECT_EQ(S(LabelText(*details, "lbl_ChargeLvl")), "80 %");

    // The next reply changes another station only.
    Reply({MakeState(11, 10), MakeState(12, 80), MakeState(13, 5)});
    Form_Work->HoveredStation = 11;
    // After station 11 becomes the hovered one and the panel is cleared, a reply without station
    // 11 must leave the panel empty. Stations stored from earlier replies are not used to fill it.
    details->Clear();
    Reply({MakeState(13, 1)});
    EXPECT_EQ(S(LabelText(*details, "lbl_StatNo")), "-");

    Form_Work->HoveredStation = 12;
    Reply({MakeState(12, 55)});
    EXPECT_EQ(S(LabelText(*details, "lbl_ChargeLvl")), "55 %");
    // ClearStationDetails empties the panel that the reply filled.
    ClearStationDetails();
    EXPECT_EQ(S(LabelText(*details, "lbl_ChargeLvl")), "-");
}

TEST_F(DetailsByReply, NoStationHoveredLeavesThePanelAlone)
{
    Form_Work->HoveredStation = -1;
    // With no hovered station, even a state numbered -1 must not match.
    Reply({MakeState(-1, 40), MakeState(5, 80)});
    EXPECT_EQ(S(LabelText(*details, "lbl_StatNo")), "-");
    // A station index the Cluster does not have.
    Form_Work->HoveredStation = 5;
    // Station index 99 does not exist in the rack, and i + 1 is a rack that was never added. Both
    // calls must leave the panel untouched.
    ShowStationDetails(i, 99);
    ShowStationDetails(i + 1, 0);
    EXPECT_EQ(S(LabelText(*details, "lbl_StatNo")), "-");
}
