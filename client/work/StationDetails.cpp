/*
 * Builds and fills the details panel, a fixed grid of caption and value labels for one station.
 * The constructor lays out eleven rows through AddCaption and AddValue and keeps the value labels
 * in public fields. ShowState then writes each value label from a TStationState, handing the
 * generator and last-state rows to ShowGenerator and ShowLastState. ShowStationDetails and
 * ClearStationDetails reach the panel through Form_Work. ShowStationDetails updates it only for
 * the station currently hovered.
 */
#include "StationDetails.h"

#include "CommonTexts.h"
#include "Convert.h"
#include "StationState.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// A single dash here, where the table cells use "--".
const QString NoValue = QStringLiteral("-");
const QString UnitPercent = QStringLiteral(" %");
const QString UnknownRecordingPrefix = QStringLiteral("неизв. ");
const QString HexPrefix = QStringLiteral("0x"); // Latin, as the flag words are written

// The fixed form of pressure and charge current: one decimal, five significant digits.
QString FixedText(double value)
{
    return FloatFixedText(value, 5, 1);
}

// Kept as plain numbers and turned into a QColor by ColorFromTColor only when a label is coloured.
constexpr uint32_t ColourBlack = 0x000000;
constexpr uint32_t ColourGreen = 0x008000;
constexpr uint32_t ColourRed = 0x0000FF;
constexpr uint32_t ColourYellow = 0x00FFFF;

// Font colours of the generator words, by the nibble that names them
// (GeneratorPhaseWords, GeneratorResultWords); unused where there is no word.
constexpr uint32_t PhaseColour[16] = {
    ColourBlack, ColourGreen, ColourBlack, ColourRed,   ColourBlack, ColourGreen,
    ColourBlack, ColourBlack, ColourBlack, ColourBlack, ColourBlack, ColourBlack,
    ColourBlack, ColourBlack, ColourBlack, ColourBlack};
constexpr uint32_t ResultColour[16] = {
    ColourBlack, ColourBlack, ColourGreen, ColourYellow, ColourGreen, ColourYellow,
    ColourRed,   ColourRed,   ColourRed,   ColourBlack, ColourRed,   ColourBlack,
    ColourBlack, ColourBlack, ColourBlack, ColourRed};

// Recording states in which a test or a calibration can be running.
bool RecordingForTests(int8_t state)
{
    // The recording states in which the testing row can show anything.
    switch (state) {
    case 1: case 2: case 3: case 5: case 6: case 7:
        return true;
    default:
        return false;
    }
}

QString UtcDateTimeText(int64_t unixSeconds)
{
    // The seconds are turned into the day count that DateTimeText reads.
    return DateTimeText(UnixToDayCount(unixSeconds));
}

void SetFontColour(QLabel* label, uint32_t colour)
{
    // The palette is copied, changed and set back; QLabel draws its text in the WindowText role.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ColorFromTColor(colour));
    label->setPalette(p);
}

} // namespace

TStationDetails::TStationDetails(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("GridPanel1"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The columns widen where this font's captions need more room.
    for (int c = 0; c < 4; ++c)
        grid->setColumnMinimumWidth(c, DetailsColumnWidthPx[c]);
    // The fixed height is 11 rows of 13 px, 143 px, so the panel never grows with its texts.
    for (int r = 0; r < DetailsRowCount; ++r)
        grid->setRowMinimumHeight(r, DetailsRowHeightPx);
    setFixedHeight(DetailsRowCount * DetailsRowHeightPx);

    QLabel* number = AddCaption(QStringLiteral("№ Станции:"), 0, 0);
    lbl_StatNo = AddValue("lbl_StatNo", 0, 1);
    // The station number's caption and value share the caption's font made bold.
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    lbl_StatNo->setFont(bold);
    AddCaption(QStringLiteral("Зарядка:"), 0, 2);
    lbl_Charge = AddValue("lbl_Charge", 0, 3);

    AddCaption(QStringLiteral("Заряд:"), 1, 0);
    lbl_ChargeLvl = AddValue("lbl_ChargeLvl", 1, 1);
    AddCaption(QStringLiteral("Регистрация:"), 1, 2);
    lbl_Reg = AddValue("lbl_Reg", 1, 3);

    AddCaption(QStringLiteral("Давление:"), 2, 0);
    lbl_StatPressure = AddValue("lbl_StatPressure", 2, 1);
    AddCaption(QStringLiteral("Скачивание:"), 2, 2);
    lbl_Dwnl = AddValue("lbl_Dwnl", 2, 3);

    AddCaption(QStringLiteral("Время:"), 3, 0);
    lbl_StatTime = AddValue("lbl_StatTime", 3, 1);
    AddCaption(QStringLiteral("Тестирование:"), 3, 2);
    lbl_Test1 = AddValue("lbl_Test1", 3, 3);

    AddCaption(QStringLiteral("Уход частоты:"), 4, 0);
    lbl_StatFreqErr = AddValue("lbl_StatFreqErr", 4, 1);
    // Row 4 has no caption in column 2: lbl_Test2 carries on the testing row above it.
    lbl_Test2 = AddValue("lbl_Test2", 4, 3);

    AddCaption(QStringLiteral("Памяти своб.:"), 5, 0);
    lbl_StatFreeMem = AddValue("lbl_StatFreeMem", 5, 1);
    AddCaption(QStringLiteral("Файлов:"), 5, 2);
    lbl_StatFiles = AddValue("lbl_StatFiles", 5, 3);

    AddCaption(QStringLiteral("Настр. генер.:"), 6, 0);
    lbl_GenCor = AddValue("lbl_GenCor", 6, 1);
    AddCaption(QStringLiteral("частота:"), 6, 2);
    lbl_GenCorrFreq = AddValue("lbl_GenCorrFreq", 6, 3);

    // The tune time sits under the generator state with no caption of its own.
    lbl_GenCorrTime = AddValue("lbl_GenCorrTime", 7, 1);
    AddCaption(QStringLiteral("погрешность:"), 7, 2);
    lbl_GenCorrQuality = AddValue("lbl_GenCorrQuality", 7, 3);

    // The last-state captions are named and kept in fields so SetLastStateRowsVisible can hide
    // them with their values.
    Label_LastState = AddCaption(QStringLiteral("Последн сост.:"), 8, 0, "Label_LastState");
    lbl_LastState = AddValue("lbl_LastState", 8, 1);
    // A date and time is wider than its caption column: it takes the row's end.
    lbl_StateTime = AddValue("lbl_StateTime", 8, 2, 2);

    Label_Flags = AddCaption(QStringLiteral("флаги сост.:"), 9, 0, "Label_Flags");
    lbl_StateFlags = AddValue("lbl_StateFlags", 9, 1);
    Label_Errors = AddCaption(QStringLiteral("флаги ошибок:"), 9, 2, "Label_Errors");
    lbl_StateErrors = AddValue("lbl_StateErrors", 9, 3);

    AddCaption(QStringLiteral("Отсчетов:"), 10, 0);
    lbl_StatSamples = AddValue("lbl_StatSamples", 10, 1);
}

QLabel* TStationDetails::AddCaption(const QString& text, int row, int column, const char* name)
{
    auto* label = new QLabel(text, this);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    // Needs the QGridLayout made in the constructor to be in place; it is reached by casting
    // layout().
    static_cast<QGridLayout*>(layout())->addWidget(label, row, column);
    return label;
}

QLabel* TStationDetails::AddValue(const char* name, int row, int column, int columnSpan)
{
    // Every value starts as "-", so the panel reads as empty until the first ShowState.
    auto* label = new QLabel(NoValue, this);
    label->setObjectName(QString::fromLatin1(name));
    static_cast<QGridLayout*>(layout())->addWidget(label, row, column, 1, columnSpan);
    return label;
}

void TStationDetails::ShowState(const TStationState& s)
{
    lbl_StatNo->setText(QString::number(s.StationNumber()));
    lbl_ChargeLvl->setText(s.ChargeLevel() == -1 ? NoValue
                                                 : QString::number(s.ChargeLevel()) + UnitPercent);
    lbl_StatPressure->setText(s.Pressure() == -1
                                  ? NoValue
                                  : FixedText(s.Pressure() / 1000.0) + UiTexts::UnitKPa);
    if (s.StationTime() == -1) {
        lbl_StatTime->setText(NoValue);
    } else {
        // The station time shows time before date, unlike the table's date-first form.
        const double day = UnixToDayCount(s.StationTime());
        lbl_StatTime->setText(TimeText(day) + QLatin1Char(' ') + DateText(day));
    }
    // The same fixed marker as the table, so -1 is a real clock error here too.
    lbl_StatFreqErr->setText(s.ClockError() == ClockErrorNotAvailable
                                 ? NoValue
                                 : QString::number(s.ClockError()) + UiTexts::UnitMicrosecond);
    lbl_StatSamples->setText(s.SampleCount() == -1 ? NoValue : Int64ToText(s.SampleCount()));
    lbl_StatFreeMem->setText(s.FreeMemory() == -1 ? NoValue
                                                  : QString::number(s.FreeMemory()) + UnitPercent);
    lbl_StatFiles->setText(s.FileCount() == -1 ? NoValue : QString::number(s.FileCount()));
    lbl_Charge->setText(s.Charging() != 0
                            ? FixedText(s.ChargeCurrent() / 10.0) + UiTexts::UnitMilliAmp
                            : UiTexts::MarkOff);

    const int8_t recording = s.RecordingState();
    // States from -1 up to RecordingStateCount - 2 have names; any other state is written as the
    // unknown prefix and its number.
    if (recording >= -1 && recording < RecordingStateCount - 1)
        lbl_Reg->setText(RecordingStateName(recording));
    else
        lbl_Reg->setText(UnknownRecordingPrefix + QString::number(recording));

    lbl_Dwnl->setText(s.Downloading() != 0 ? QString::number(s.DownloadProgress()) +
                                                 QLatin1Char('%')
                                           : UiTexts::MarkOff);

    // Off and an empty second row unless the state allows tests. Then a running inclinometer
    // calibration fills both rows; otherwise one enabled channel with a non-zero mode among the 16
    // is enough for "on".
    QString test1 = UiTexts::MarkOff;
    QString test2;
    if (RecordingForTests(recording)) {
        if (s.InclinometerCalibration() == 1) {
            test1 = UiTexts::MarkCalibration;
            test2 = UiTexts::MarkInclinometer;
        } else {
            for (int c = 0; c < 16; ++c)
                if (s.ChannelEnabled(c) == 1 && s.ChannelMode(c) != 0) {
                    test1 = UiTexts::MarkOn;
                    break;
                }
        }
    }
    lbl_Test1->setText(test1);
    lbl_Test2->setText(test2);

    ShowGenerator(s.GeneratorState());
    // Only exactly -1 stands for "not available"; any other value, NaN
    // included, is written as it is.
    lbl_GenCorrFreq->setText(s.GeneratorFrequency() == -1.0
                                 ? NoValue
                                 : FloatToStrExponent(s.GeneratorFrequency(), 3));
    lbl_GenCorrQuality->setText(s.GeneratorQuality() == -1.0
                                    ? NoValue
                                    : FloatToStrExponent(s.GeneratorQuality(), 3));
    const int32_t tuned = s.GeneratorTuneTime();
    // As in the table, both 0 and -1 mean no tune time.
    lbl_GenCorrTime->setText(tuned != -1 && tuned != 0 ? UtcDateTimeText(tuned) : NoValue);

    ShowLastState(s);
}

// Each word that applies replaces the one before it: the whole value 2,
// then the low nibble's phase, then the high nibble's result.
void TStationDetails::ShowGenerator(uint8_t g)
{
    QString text;
    uint32_t colour = ColourBlack;
    if (g == GeneratorTuningState)
        text = GeneratorRunningText;
    // The low nibble picks the phase word and the high nibble the result word, each 0..15, inside
    // the 16-entry tables. For 0x32, phase word 2 is replaced by result word 3 and its colour
    // whenever result word 3 is not empty.
    const QString& phase = GeneratorPhaseWords[g & 0x0F];
    if (!phase.isEmpty()) {
        text = phase;
        colour = PhaseColour[g & 0x0F];
    }
    const QString& result = GeneratorResultWords[g >> 4];
    if (!result.isEmpty()) {
        text = result;
        colour = ResultColour[g >> 4];
    }
    // Set after the phase and result tests so a state naming no word still gets text.
    if (text.isEmpty()) {
        // Black, not the colour of the station shown before.
        text = GeneratorUnknownText;
        colour = ColourBlack;
    }
    lbl_GenCor->setText(text);
    SetFontColour(lbl_GenCor, colour);
}

void TStationDetails::ShowLastState(const TStationState& s)
{
    // All four labels are reset, so a station with no last state does not keep the last station's
    // values.
    if (!s.LastStateValid()) {
        lbl_LastState->setText(NoValue);
        lbl_StateTime->setText(NoValue);
        lbl_StateFlags->setText(NoValue);
        lbl_StateErrors->setText(NoValue);
        return;
    }
    lbl_StateTime->setText(UtcDateTimeText(static_cast<int64_t>(s.LastStateTime())));
    const int code = s.LastStateCode();
    // The same code rules as the table cell: code 12 adds its extra word, codes past the table
    // show 4 hex digits.
    if (code < LastStateCount) {
        QString text = LastStateName(code);
        if (code == 12)
            text += HexText(s.LastStateExtra(), 8);
        lbl_LastState->setText(text);
    } else {
        lbl_LastState->setText(UiTexts::UnknownCodePrefix + HexText(static_cast<uint64_t>(code), 4));
    }
    lbl_StateFlags->setText(HexPrefix + HexText(s.StateFlags(), 8));
    lbl_StateErrors->setText(HexPrefix + HexText(s.StateErrors(), 8));
}

void TStationDetails::Clear()
{
    // Only value labels are reset; the captions keep their texts.
    for (QLabel* label :
         {lbl_StatNo, lbl_ChargeLvl, lbl_StatPressure, lbl_StatTime, lbl_StatFreqErr,
          lbl_StatFreeMem, lbl_GenCor, lbl_GenCorrTime, lbl_LastState, lbl_StateFlags,
          lbl_StatSamples, lbl_Charge, lbl_Reg, lbl_Dwnl, lbl_Test1, lbl_Test2, lbl_StatFiles,
          lbl_GenCorrFreq, lbl_GenCorrQuality, lbl_StateTime, lbl_StateErrors})
        label->setText(NoValue);
}

void TStationDetails::SetLastStateRowsVisible(bool visible)
{
    // Captions and values are hidden together, so no caption stays without its value;
    // ShowLastState keeps filling them either way.
    for (QLabel* label : {Label_LastState, Label_Flags, Label_Errors, lbl_LastState,
                          lbl_StateTime, lbl_StateFlags, lbl_StateErrors})
        label->setVisible(visible);
}

void ShowStationDetails(int rackIndex, int stationIndex)
{
    // Nothing happens without the panel or while no station is hovered (-1).
    if (!Form_Work || !Form_Work->GridPanel1 || Form_Work->HoveredStation == -1)
        return;
    TOslRack* r = RackAt(rackIndex);
    // A missing Cluster or an index outside its stations is ignored.
    if (!r || stationIndex < 0 || stationIndex >= static_cast<int>(r->Stations.size()))
        return;
    const TStationState& state = r->Stations[static_cast<size_t>(stationIndex)].State;
    // An update for any other station of the Cluster leaves the panel as it is.
    if (state.StationNumber() == Form_Work->HoveredStation)
        Form_Work->GridPanel1->ShowState(state);
}

void ClearStationDetails()
{
    if (Form_Work && Form_Work->GridPanel1)
        Form_Work->GridPanel1->Clear();
}
