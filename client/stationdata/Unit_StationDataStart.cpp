// The operations page: operation choice, start settings with the channel
// boxes, download period with its quick entry, and the status grid.
#include "Unit_StationData.h"

#include "ChannelSettings.h"
#include "Convert.h"
#include "DateTimePicker.h"
#include "FontColour.h"
#include "RadioGroup.h"
#include "StationDataCallbacks.h"
#include "StationOperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// Fifteen captions laid out in three columns, so the radio group shows five rows.
const QStringList OperationItems = {
    QStringLiteral("Запуск Станций"),
    QStringLiteral("Остановка Станций"),
    QStringLiteral("Запуск скачивания"),
    QStringLiteral("Остановка скачивания"),
    QStringLiteral("Поиск Станций в Кластере"),
    QStringLiteral("Стереть самый старый файл"),
    QStringLiteral("Стереть все файлы"),
    QStringLiteral("Стереть данные угломера"),
    QStringLiteral("Запуск теста АЦП"),
    QStringLiteral("Запуск теста датчиков"),
    QStringLiteral("Запуск теста SNR"),
    QStringLiteral("Запуск калибровки угломера"),
    QStringLiteral("Запуск настройки генератора"),
    QStringLiteral("Остановка настройки генератора"),
    QStringLiteral("Выключение питания Станций"),
};
constexpr int OperationColumns = 3;

// The channel mode each start operation forces (-1: the boxes keep theirs).
int ForcedChannelMode(int op)
{
    switch (op) {
    case opStartRecording:
        return 0;
    case opStartAdcTest:
        return 1;
    case opStartSensorTest:
        return 2;
    case opStartSnrTest:
        return 3;
    default:
        return -1;
    }
}

const QString ExecuteCaption = QStringLiteral("Выполнить");
const QString StartSettingsCaption = QStringLiteral("Настройки запуска");
const QString FreqCaption = QStringLiteral("Частота дискретизации, Гц");
// Sampling rates offered in Hz. Index 0 is selected when the page is built.
const QStringList FreqItems = {QStringLiteral("250"), QStringLiteral("500"), QStringLiteral("1000"),
                               QStringLiteral("2000"), QStringLiteral("4000")};
const QString NowCaption = QStringLiteral("Сразу");
const QString NowHint = QStringLiteral("Запустить Станции сразу по переходу в режим регистрации");
const QString BeginRegCaption = QStringLiteral("Начало регистрации");
const QString ByCommandCaption = QStringLiteral("По команде");
const QString ByCommandHint =
    QStringLiteral("Остановка регистрации не по времени, а по команде на остановку");
const QString EndRegCaption = QStringLiteral("Окончание регистрации");
const QString UseInclinCaption = QStringLiteral("Использовать угломер");
const QString InclinSettingsCaption = QStringLiteral("Настройки угломера");
const QString InclinBeginCaption = QStringLiteral("Начало работы");
const QString IncNowHint = QStringLiteral("Запустить угломер сразу по отключению от стойки");
const QString InclinStepCaption = QStringLiteral("Период, с");
const QString InclinOnceCaption = QStringLiteral("Однократно");
const QString InclinOnceHint = QStringLiteral("Угол фиксируется один раз в указанное время");
const QString ChannelSetTypeCaption = QStringLiteral("Настройки каналов");
const QStringList ChannelSetTypeItems = {QStringLiteral("Общие"), QStringLiteral("Раздельные")};
const QString DownloadTimeCaption = QStringLiteral("Скачиваемый участок");
const QString SpeedDTCaption = QStringLiteral("Быстрый ввод");
const QString SpeedDTHint =
    QStringLiteral("Поле для быстрого ввода даты и времени периода скачивания");
// Blanks may stay in any part: a part that does not convert is left alone.
const QString SpeedDTMask = QStringLiteral("с 99:99:99  99.99.9999 по 99:99:99  99.99.9999;_");

// The inclinometer period is in seconds: at least 5 and at most 43200, which is 12 hours.
constexpr int InclinStepMin = 5;
constexpr int InclinStepMax = 43200;
// The pickers' value in the window layout: 17 May 2016 06:35:00.
constexpr double LayoutDateTime = 42507.27430671296;

// The last days the date pickers offer, so that every time they send fits
// the wire's signed 32 bits: the begin travels 123 days later.
const QDateTime LatestBeginDate(QDate(2037, 9, 17), QTime(23, 59, 59), Qt::UTC);
const QDateTime LatestOtherDate(QDate(2038, 1, 18), QTime(23, 59, 59), Qt::UTC);

// Positions (1-based) and lengths of the four parts of the quick entry.
constexpr int QuickBegTime = 3;
constexpr int QuickBegDate = 13;
constexpr int QuickEndTime = 27;
constexpr int QuickEndDate = 37;
constexpr int QuickTimeLength = 8;
constexpr int QuickDateLength = 10;

// Fixed group heights in pixels. Inside the groups, controls are placed at absolute coordinates.
constexpr int StartSettingsHeight = 305;
constexpr int DownloadTimeHeight = 84;

// A control's own Enabled flag, whatever its ancestors say.
bool OwnEnabled(const QWidget* w)
{
    // setEnabled(false) on the widget itself sets WA_ForceDisabled, while a disabled parent does
    // not. The test therefore reads the widget's own setting.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

QLabel* PlaceLabel(const QString& text, QWidget* parent, const char* name, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

QCheckBox* PlaceCheck(const QString& text, const QString& hint, QWidget* parent, const char* name,
                      int left, int top)
{
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setToolTip(hint);
    check->adjustSize();
    check->move(left, top);
    return check;
}

TDateTimePicker* PlacePicker(TDateTimePicker::Kind kind, QWidget* parent, const char* name,
                             int left, int top)
{
    auto* picker = new TDateTimePicker(kind, parent);
    picker->setObjectName(QString::fromLatin1(name));
    // Every picker starts at the layout value and gets a fixed width: 80 for a time, 96 for a
    // date.
    picker->SetDateTime(LayoutDateTime);
    picker->setGeometry(left, top, kind == TDateTimePicker::Kind::Time ? 80 : 96,
                        picker->sizeHint().height());
    return picker;
}

// Dependent controls are enabled while the box is unchecked; the label and
// the controls are black while the first of them is enabled, else grey.
void ApplyCheckDependents(const QCheckBox* box, std::initializer_list<QWidget*> dependents,
                          QLabel* label)
{
    for (QWidget* w : dependents)
        w->setEnabled(!box->isChecked());
    // The colour follows the first dependent's own flag, so it is black inside a disabled group
    // too. cb_UseInclinClick greys those controls itself. The list must not be empty.
    const uint32_t colour = OwnEnabled(*dependents.begin()) ? clBlack : clGray;
    SetFontColour(label, colour);
    for (QWidget* w : dependents)
        SetFontColour(w, colour);
}

// Format the time or the date of a day-count value the way the quick-entry mask expects.
QString QuickTimeText(double dayCount)
{
    return DayCountToDateTime(dayCount).time().toString(QStringLiteral("HH:mm:ss"));
}

QString QuickDateText(double dayCount)
{
    return DayCountToDateTime(dayCount).date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

void TForm_StationData::CreateStartStopPage()
{
    // Builds the operations page: the operation choice and Execute button, the start settings
    // group, the download period group and the status grid.
    ts_StartStop = new QWidget;
    ts_StartStop->setObjectName(QStringLiteral("ts_StartStop"));
    auto* page = new QVBoxLayout(ts_StartStop);
    page->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    rg_OpMode = new TRadioGroup(QString(), ts_StartStop);
    rg_OpMode->setObjectName(QStringLiteral("rg_OpMode"));
    rg_OpMode->SetItems(OperationItems, OperationColumns);
    connect(rg_OpMode, &TRadioGroup::Clicked, this, &TForm_StationData::rg_OpModeClick);
    top->addWidget(rg_OpMode, 1);
    b_StartStop = new QPushButton(ExecuteCaption, ts_StartStop);
    b_StartStop->setObjectName(QStringLiteral("b_StartStop"));
    // Execute stays disabled until CheckSendToServer finds the operation and stations ready.
    b_StartStop->setEnabled(false);
    connect(b_StartStop, &QPushButton::clicked, this, &TForm_StationData::b_StartStopClick);
    top->addWidget(b_StartStop, 0, Qt::AlignTop);
    page->addLayout(top);

    gb_StartSettings = new QGroupBox(StartSettingsCaption, ts_StartStop);
    gb_StartSettings->setObjectName(QStringLiteral("gb_StartSettings"));
    gb_StartSettings->setFixedHeight(StartSettingsHeight);
    QWidget* g = gb_StartSettings;
    lbl_Freq = PlaceLabel(FreqCaption, g, "lbl_Freq", 8, 24);
    cb_Freq = new QComboBox(g);
    cb_Freq->setObjectName(QStringLiteral("cb_Freq"));
    cb_Freq->addItems(FreqItems);
    cb_Freq->setCurrentIndex(0);
    cb_Freq->setGeometry(190, 19, 80, cb_Freq->sizeHint().height());

    cb_Now = PlaceCheck(NowCaption, NowHint, g, "cb_Now", 8, 52);
    cb_Now->setChecked(true);
    Label8 = PlaceLabel(BeginRegCaption, g, "Label8", 110, 54);
    dtp_BeginRegTime = PlacePicker(TDateTimePicker::Kind::Time, g, "dtp_BeginRegTime", 272, 49);
    dtp_BeginRegDate = PlacePicker(TDateTimePicker::Kind::Date, g, "dtp_BeginRegDate", 356, 49);
    cb_ByCommand = PlaceCheck(ByCommandCaption, ByCommandHint, g, "cb_ByCommand", 8, 82);
    cb_ByCommand->setChecked(true);
    Label9 = PlaceLabel(EndRegCaption, g, "Label9", 110, 84);
    dtp_EndRegTime = PlacePicker(TDateTimePicker::Kind::Time, g, "dtp_EndRegTime", 272, 79);
    dtp_EndRegDate = PlacePicker(TDateTimePicker::Kind::Date, g, "dtp_EndRegDate", 356, 79);
    cb_UseInclin = PlaceCheck(UseInclinCaption, QString(), g, "cb_UseInclin", 8, 116);
    cb_UseInclin->setChecked(true);

    gb_InclinSettings = new QGroupBox(InclinSettingsCaption, g);
    gb_InclinSettings->setObjectName(QStringLiteral("gb_InclinSettings"));
    gb_InclinSettings->setGeometry(462, 12, 196, 134);
    QWidget* i = gb_InclinSettings;
    Label4 = PlaceLabel(InclinBeginCaption, i, "Label4", 8, 22);
    cb_IncNow = PlaceCheck(NowCaption, IncNowHint, i, "cb_IncNow", 118, 20);
    cb_IncNow->setChecked(true);
    dtp_BegInclinTime = PlacePicker(TDateTimePicker::Kind::Time, i, "dtp_BegInclinTime", 8, 44);
    dtp_BegInclinDate = PlacePicker(TDateTimePicker::Kind::Date, i, "dtp_BegInclinDate", 92, 44);
    Label5 = PlaceLabel(InclinStepCaption, i, "Label5", 8, 80);
    se_InclinStep = new QSpinBox(i);
    se_InclinStep->setObjectName(QStringLiteral("se_InclinStep"));
    se_InclinStep->setRange(InclinStepMin, InclinStepMax);
    se_InclinStep->setValue(InclinStepMin);
    se_InclinStep->setGeometry(92, 75, 96, se_InclinStep->sizeHint().height());
    cb_InclinOnce = PlaceCheck(InclinOnceCaption, InclinOnceHint, i, "cb_InclinOnce", 8, 106);

    rg_ChannelSetType = new TRadioGroup(ChannelSetTypeCaption, g);
    rg_ChannelSetType->setObjectName(QStringLiteral("rg_ChannelSetType"));
    rg_ChannelSetType->SetItems(ChannelSetTypeItems, 2);
    rg_ChannelSetType->SetItemIndex(0);
    rg_ChannelSetType->setGeometry(240, 104, 212, 44);
    page->addWidget(gb_StartSettings);

    gb_DownloadTime = new QGroupBox(DownloadTimeCaption, ts_StartStop);
    gb_DownloadTime->setObjectName(QStringLiteral("gb_DownloadTime"));
    gb_DownloadTime->setFixedHeight(DownloadTimeHeight);
    QWidget* d = gb_DownloadTime;
    dtp_Dwnl_BegTime = PlacePicker(TDateTimePicker::Kind::Time, d, "dtp_Dwnl_BegTime", 8, 20);
    dtp_Dwnl_BegDate = PlacePicker(TDateTimePicker::Kind::Date, d, "dtp_Dwnl_BegDate", 92, 20);
    dtp_Dwnl_EndTime = PlacePicker(TDateTimePicker::Kind::Time, d, "dtp_Dwnl_EndTime", 220, 20);
    dtp_Dwnl_EndDate = PlacePicker(TDateTimePicker::Kind::Date, d, "dtp_Dwnl_EndDate", 304, 20);
    lbl_SpeedDT = PlaceLabel(SpeedDTCaption, d, "lbl_SpeedDT", 8, 56);
    me_SpeedDT = new QLineEdit(d);
    me_SpeedDT->setObjectName(QStringLiteral("me_SpeedDT"));
    me_SpeedDT->setToolTip(SpeedDTHint);
    me_SpeedDT->setInputMask(SpeedDTMask);
    me_SpeedDT->setGeometry(110, 52, 330, me_SpeedDT->sizeHint().height());
    // The form filters the quick-entry field's key releases and focus loss; see eventFilter.
    me_SpeedDT->installEventFilter(this);
    page->addWidget(gb_DownloadTime);

    // A single header row at first, with three columns.
    sg_StartStopStatus = new QTableWidget(1, 3, ts_StartStop);
    sg_StartStopStatus->setObjectName(QStringLiteral("sg_StartStopStatus"));
    // Row 0 is the grid's fixed header row, so a Cluster's row r counts from 1.
    sg_StartStopStatus->horizontalHeader()->hide();
    sg_StartStopStatus->verticalHeader()->hide();
    sg_StartStopStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    page->addWidget(sg_StartStopStatus, 1);

    // The begin-registration picker gets its own, earlier limit; the other date pickers share the
    // later one.
    dtp_BeginRegDate->SetLatest(DateTimeToDayCount(LatestBeginDate));
    for (TDateTimePicker* p : {dtp_EndRegDate, dtp_BegInclinDate, dtp_Dwnl_BegDate, dtp_Dwnl_EndDate})
        p->SetLatest(DateTimeToDayCount(LatestOtherDate));

    // OnClick of a check box is its toggled signal; OnChange of a picker its
    // operator's edit.
    connect(cb_Now, &QCheckBox::toggled, this, &TForm_StationData::cb_NowClick);
    connect(cb_ByCommand, &QCheckBox::toggled, this, &TForm_StationData::cb_ByCommandClick);
    connect(cb_UseInclin, &QCheckBox::toggled, this, &TForm_StationData::cb_UseInclinClick);
    connect(cb_IncNow, &QCheckBox::toggled, this, &TForm_StationData::cb_IncNowClick);
    connect(cb_InclinOnce, &QCheckBox::toggled, this, &TForm_StationData::cb_InclinOnceClick);
    connect(dtp_BegInclinTime, &TDateTimePicker::Changed, this,
            &TForm_StationData::dtp_BegInclinTimeChange);
    connect(dtp_BegInclinDate, &TDateTimePicker::Changed, this,
            &TForm_StationData::dtp_BegInclinTimeChange);
    connect(dtp_Dwnl_BegTime, &TDateTimePicker::Changed, this,
            &TForm_StationData::dtp_Dwnl_BegTimeChange);
    connect(dtp_Dwnl_BegDate, &TDateTimePicker::Changed, this,
            &TForm_StationData::dtp_Dwnl_BegDateChange);
    connect(dtp_Dwnl_EndTime, &TDateTimePicker::Changed, this,
            &TForm_StationData::dtp_Dwnl_EndTimeChange);
    connect(dtp_Dwnl_EndDate, &TDateTimePicker::Changed, this,
            &TForm_StationData::dtp_Dwnl_EndDateChange);

    // The layout's state: "Сразу" and "По команде" checked grey their pickers.
    cb_NowClick();
    cb_ByCommandClick();
    cb_IncNowClick();
    cb_InclinOnceClick();
}

void TForm_StationData::cb_NowClick()
{
    ApplyCheckDependents(cb_Now, {dtp_BeginRegTime, dtp_BeginRegDate}, Label8);
}

void TForm_StationData::cb_ByCommandClick()
{
    ApplyCheckDependents(cb_ByCommand, {dtp_EndRegTime, dtp_EndRegDate}, Label9);
}

void TForm_StationData::cb_IncNowClick()
{
    ApplyCheckDependents(cb_IncNow, {dtp_BegInclinTime, dtp_BegInclinDate}, Label4);
}

void TForm_StationData::cb_InclinOnceClick()
{
    ApplyCheckDependents(cb_InclinOnce, {se_InclinStep}, Label5);
}

void TForm_StationData::cb_UseInclinClick()
{
    // When the group is enabled, its own checks are re-run and their boxes shown black. When it is
    // disabled, ApplyCheckDependents would still show black, so every control is greyed
    // explicitly.
    gb_InclinSettings->setEnabled(cb_UseInclin->isChecked());
    if (OwnEnabled(gb_InclinSettings)) {
        cb_IncNowClick();
        cb_InclinOnceClick();
        SetFontColour(cb_IncNow, clBlack);
        SetFontColour(cb_InclinOnce, clBlack);
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, Label5, cb_IncNow, cb_InclinOnce,
                                                      dtp_BegInclinTime, dtp_BegInclinDate,
                                                      se_InclinStep})
        SetFontColour(w, clGray);
}

void TForm_StationData::dtp_BegInclinTimeChange() {}

void TForm_StationData::rg_OpModeClick()
{
    const int op = rg_OpMode->ItemIndex();
    // Start operations show the start settings and only the download operation shows the period.
    // The stations for the choice are gathered before readiness is checked.
    gb_StartSettings->setVisible(IsStartOperation(op));
    gb_DownloadTime->setVisible(op == opStartDownload);
    CollectOperationStations(false, op);
    // isHidden reads the group's own flag, so this works even while the page itself is not shown.
    if (!gb_StartSettings->isHidden()) {
        const int mode = ForcedChannelMode(op);
        for (const QPointer<TChannelSettings>& box : ChannelBoxes) {
            if (!box)
                continue;
            TChannelRecord record = box->GetChannelRecord();
            if (mode >= 0)
                record.Mode = static_cast<uint8_t>(mode);
            box->SetChannelRecord(record, true);
        }
    }
    CheckSendToServer();
    // The calibration operation unchecks and disables the box; the other operations check and
    // enable it. This is done only while the box's own Enabled flag is set.
    if (OwnEnabled(cb_UseInclin)) {
        const bool offered = op != opStartInclinometerCalibration;
        cb_UseInclin->setChecked(offered);
        cb_UseInclin->setEnabled(offered);
    }
}

void TForm_StationData::CheckSendToServer()
{
    bool ready = true;
    // For a start operation, every channel box reached must be complete and at least one must be
    // in use (Use == 1). With no boxes, the button stays disabled. Other operations need no
    // channels.
    if (IsStartOperation(rg_OpMode->ItemIndex())) {
        ready = false;
        for (const QPointer<TChannelSettings>& box : ChannelBoxes) {
            if (!box)
                continue;
            if (!box->IsChannelComplete()) {
                ready = false;
                break;
            }
            if (box->GetChannelRecord().Use == 1)
                ready = true;
        }
    }
    // The first row must name a station: the rows list their numbers without
    // a closing ",", so a length test would refuse a lone station 1..9.
    std::vector<int32_t> first;
    ParseStationList(1, first);
    b_StartStop->setEnabled(ready && sg_StartStopStatus->rowCount() > 1 && !first.empty());
}

void TForm_StationData::ParseStationList(int row, std::vector<int32_t>& list) const
{
    list.clear();
    // Splits the Cluster's station cell on ',' and keeps each piece that parses. For example,
    // "3,5,7" gives {3,5,7} and "12" gives {12}. When no piece parses, the list stays empty.
    const QStringList pieces = StatusCell(scStations, row).split(QLatin1Char(','));
    for (const QString& piece : pieces)
        if (const std::optional<int32_t> number = ParseInt(piece))
            list.push_back(*number);
}

bool TForm_StationData::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == me_SpeedDT) {
        if (event->type() == QEvent::KeyRelease)
            me_SpeedDTKeyUp();
        else if (event->type() == QEvent::FocusOut)
            me_SpeedDTExit();
    }
    // The event is always passed on, so the field still edits and loses focus normally.
    return QWidget::eventFilter(watched, event);
}

void TForm_StationData::me_SpeedDTKeyUp()
{
    // The parts stand at fixed places of what the field shows: text() would
    // drop the blanks and move them.
    const QString shown = me_SpeedDT->displayText();
    // Positions are 1-based, as in the constants, hence from - 1.
    auto part = [&](int from, int length) { return shown.mid(from - 1, length); };
    // Keeps the picker's date and replaces its day fraction: for example, 12:00:00 becomes half a
    // day. A part that does not parse leaves the picker unchanged.
    auto takeTime = [&](TDateTimePicker* picker, int from) {
        const QTime t = QTime::fromString(part(from, QuickTimeLength), QStringLiteral("HH:mm:ss"));
        if (t.isValid())
            picker->SetDateTime(TDateTimePicker::Combine(
                picker->DateTime(), t.msecsSinceStartOfDay() / (SecondsPerDay * 1000.0)));
    };
    // Keeps the picker's time of day and replaces its date. An invalid or incomplete date is
    // ignored.
    auto takeDate = [&](TDateTimePicker* picker, int from) {
        const QDate d =
            QDate::fromString(part(from, QuickDateLength), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            picker->SetDateTime(TDateTimePicker::Combine(
                DateTimeToDayCount(QDateTime(d, QTime(0, 0))), picker->DateTime()));
    };
    takeTime(dtp_Dwnl_BegTime, QuickBegTime);
    takeDate(dtp_Dwnl_BegDate, QuickBegDate);
    takeTime(dtp_Dwnl_EndTime, QuickEndTime);
    takeDate(dtp_Dwnl_EndDate, QuickEndDate);
}

void TForm_StationData::me_SpeedDTExit()
{
    // On leaving the field, all four parts are rewritten from the pickers, so parts that did not
    // parse show the pickers' values again.
    UpdateQuickME();
}

void TForm_StationData::ReplaceQuickPart(int from, int length, const QString& text)
{
    // Splices text into the shown string at a 1-based place. For example, from 13 with length 10
    // replaces positions 13-22, the begin date. The cursor is saved first because setText moves it
    // to the end.
    const QString shown = me_SpeedDT->displayText();
    const int cursor = me_SpeedDT->cursorPosition();
    me_SpeedDT->setText(shown.left(from - 1) + text + shown.mid(from - 1 + length));
    me_SpeedDT->setCursorPosition(cursor);
}

void TForm_StationData::dtp_Dwnl_BegTimeChange()
{
    ReplaceQuickPart(QuickBegTime, QuickTimeLength, QuickTimeText(dtp_Dwnl_BegTime->DateTime()));
}

void TForm_StationData::dtp_Dwnl_BegDateChange()
{
    ReplaceQuickPart(QuickBegDate, QuickDateLength, QuickDateText(dtp_Dwnl_BegDate->DateTime()));
}

void TForm_StationData::dtp_Dwnl_EndTimeChange()
{
    ReplaceQuickPart(QuickEndTime, QuickTimeLength, QuickTimeText(dtp_Dwnl_EndTime->DateTime()));
}

void TForm_StationData::dtp_Dwnl_EndDateChange()
{
    ReplaceQuickPart(QuickEndDate, QuickDateLength, QuickDateText(dtp_Dwnl_EndDate->DateTime()));
}

void TForm_StationData::UpdateQuickME()
{
    dtp_Dwnl_BegTimeChange();
    dtp_Dwnl_BegDateChange();
    dtp_Dwnl_EndTimeChange();
    dtp_Dwnl_EndDateChange();
}
