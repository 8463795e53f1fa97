// The hidden station editor of the demo window: one tab per station and one
// control per field of the selected station.
#include "Unit1.h"

#include "Convert.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// Creates a spin box parented to the group and puts its caption in column 0 and the spin box in
// column 1 of the given row; the parent owns both.
QSpinBox* MakeSpin(QWidget* parent, QGridLayout* grid, int row, const char* name,
                   const QString& caption, int min, int max)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(spin, row, 1);
    return spin;
}

// Works like MakeSpin, but for a free-text field whose value the handlers parse themselves.
QLineEdit* MakeEdit(QWidget* parent, QGridLayout* grid, int row, const char* name,
                    const QString& caption)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    grid->addWidget(new QLabel(caption, parent), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// A check box carries its own caption, so it spans both grid columns instead of taking a separate
// label.
QCheckBox* MakeCheck(QWidget* parent, QGridLayout* grid, int row, const char* name,
                     const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    grid->addWidget(box, row, 0, 1, 2);
    return box;
}

// These are the int32 limits as int, the type QSpinBox ranges take.
constexpr int Int32Min = std::numeric_limits<int32_t>::min();
constexpr int Int32Max = std::numeric_limits<int32_t>::max();

} // namespace

// Builds the editor as a tab bar above a grid. Each Make call takes row++, so the controls stack
// in the order they are made. Signals are connected last, so no value set while building ever
// reaches a station.
void TForm1::BuildEditor()
{
    GroupBox2 = new QGroupBox(QStringLiteral("Станции стойки 1"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* outer = new QVBoxLayout(GroupBox2);

    TabControl1 = new QTabBar(GroupBox2);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    outer->addWidget(TabControl1);

    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    QWidget* p = GroupBox2;
    int row = 0;
    CheckBox3 = MakeCheck(p, grid, row++, "CheckBox3", QStringLiteral("use"));
    LabeledEdit1 = MakeEdit(p, grid, row++, "LabeledEdit1", QStringLiteral("Номер"));
    // The ranges hold every value the simulation can reach; the editor shows
    // a station, it never clips one.
    SpinEdit2 = MakeSpin(p, grid, row++, "SpinEdit2", QStringLiteral("Заряд"), Int32Min, Int32Max);
    SpinEdit3 = MakeSpin(p, grid, row++, "SpinEdit3", QStringLiteral("Давление"), Int32Min, Int32Max);
    SpinEdit4 = MakeSpin(p, grid, row++, "SpinEdit4", QStringLiteral("Уход"), Int32Min, Int32Max);
    SpinEdit5 = MakeSpin(p, grid, row++, "SpinEdit5", QStringLiteral("Памяти"), Int32Min, Int32Max);
    SpinEdit6 = MakeSpin(p, grid, row++, "SpinEdit6", QStringLiteral("Файлов"), Int32Min, Int32Max);
    // The range matches int16, so the cast in SpinEdit7Change never loses a value.
    SpinEdit7 = MakeSpin(p, grid, row++, "SpinEdit7", QStringLiteral("Ток"),
                         std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    LabeledEdit2 = MakeEdit(p, grid, row++, "LabeledEdit2", QStringLiteral("FS"));
    LabeledEdit3 = MakeEdit(p, grid, row++, "LabeledEdit3", QStringLiteral("Qual"));
    LabeledEdit4 = MakeEdit(p, grid, row++, "LabeledEdit4", QStringLiteral("HBLB"));
    CheckBox4 = MakeCheck(p, grid, row++, "CheckBox4", QStringLiteral("Заряжается"));
    CheckBox5 = MakeCheck(p, grid, row++, "CheckBox5", QStringLiteral("Регистириует"));
    CheckBox6 = MakeCheck(p, grid, row++, "CheckBox6", QStringLiteral("Скачивает"));

    // The radio button ids are the calibration value plus 1: -1 maps to id 0, 0 to id 1, and 1 to
    // id 2. RadioGroup3Click takes the 1 back off.
    RadioGroup3 = new QGroupBox(QStringLiteral("Калиб. угломера"), p);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3Items = new QButtonGroup(RadioGroup3);
    RadioGroup3Items->setObjectName(QStringLiteral("RadioGroup3Items"));
    auto* items = new QVBoxLayout(RadioGroup3);
    const QString itemTexts[] = {QStringLiteral("-1 - не определено"), QStringLiteral("0 - выкл"),
                                 QStringLiteral("1 - вкл")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(itemTexts[i], RadioGroup3);
        RadioGroup3Items->addButton(b, i);
        items->addWidget(b);
    }
    grid->addWidget(RadioGroup3, row++, 0, 1, 2);

    // Offered by the editor with no effect.
    RadioGroup2 = new QGroupBox(QStringLiteral("Тестирование"), p);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    grid->addWidget(RadioGroup2, row++, 0, 1, 2);

    // Hidden after being fully built, so the handlers and TabControl1Change still work on the
    // controls.
    GroupBox2->hide();

    // These are all the controls whose signals lead into WriteBack. TabControl1Change blocks every
    // one of them, so a control missing here would write the shown value back into its station.
    // The tab bar is left out, because its signal must fire.
    EditorControls = {CheckBox3,   LabeledEdit1, SpinEdit2,    SpinEdit3,    SpinEdit4,
                      SpinEdit5,   SpinEdit6,    SpinEdit7,    LabeledEdit2, LabeledEdit3,
                      LabeledEdit4, CheckBox4,   CheckBox5,    CheckBox6,    RadioGroup3Items};

    // The lambda discards the index, because TabControl1Change reads currentIndex itself.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
    connect(CheckBox3, &QCheckBox::toggled, this, &TForm1::CheckBox3Click);
    connect(LabeledEdit1, &QLineEdit::textChanged, this, &TForm1::LabeledEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &TForm1::SpinEdit2Change);
    connect(SpinEdit3, &QSpinBox::valueChanged, this, &TForm1::SpinEdit3Change);
    connect(SpinEdit4, &QSpinBox::valueChanged, this, &TForm1::SpinEdit4Change);
    connect(SpinEdit5, &QSpinBox::valueChanged, this, &TForm1::SpinEdit5Change);
    connect(SpinEdit6, &QSpinBox::valueChanged, this, &TForm1::SpinEdit6Change);
    connect(SpinEdit7, &QSpinBox::valueChanged, this, &TForm1::SpinEdit7Change);
    connect(LabeledEdit2, &QLineEdit::textChanged, this, &TForm1::LabeledEdit2Change);
    connect(LabeledEdit3, &QLineEdit::textChanged, this, &TForm1::LabeledEdit3Change);
    connect(LabeledEdit4, &QLineEdit::textChanged, this, &TForm1::LabeledEdit4Change);
    connect(CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Click);
    connect(CheckBox5, &QCheckBox::toggled, this, &TForm1::CheckBox5Click);
    connect(CheckBox6, &QCheckBox::toggled, this, &TForm1::CheckBox6Click);
    // idClicked fires on clicks only, not on setChecked, so the radio buttons are written back
    // only by the user.
    connect(RadioGroup3Items, &QButtonGroup::idClicked, this, &TForm1::RadioGroup3Click);
}

void TForm1::TabControl1Change()
{
    // TableLock is held for the whole load, so the controls show one consistent snapshot of the
    // station. An index out of range, including -1 when there are no tabs, leaves the controls as
    // they were.
    std::lock_guard lock(TableLock);
    const int index = TabControl1->currentIndex();
    if (index < 0 || index >= static_cast<int>(StationTable.size()))
        return;
    const TDemoStation& s = StationTable[static_cast<size_t>(index)];
    const TStationState& r = s.StateRecord;

    // Showing a station must not change it: no control reports what is set here.
    std::vector<QSignalBlocker> quiet;
    // The blockers are released when the vector is destroyed, which happens after every setter
    // below has run.
    quiet.reserve(EditorControls.size());
    for (QObject* o : EditorControls)
        quiet.emplace_back(o);

    CheckBox3->setChecked(s.InUse != 0);
    LabeledEdit1->setText(QString::number(r.StationNumber()));
    SpinEdit2->setValue(r.ChargeLevel());
    SpinEdit3->setValue(r.Pressure());
    SpinEdit4->setValue(r.ClockError());
    SpinEdit5->setValue(r.FreeMemory());
    SpinEdit6->setValue(r.FileCount());
    SpinEdit7->setValue(r.ChargeCurrent());
    LabeledEdit2->setText(HexText(r.GeneratorState(), 2));
    // The quality is truncated toward zero and printed without decimals, so 87.9 shows as "87",
    // which LabeledEdit3Change reads back as an integer.
    LabeledEdit3->setText(QString::number(std::trunc(r.GeneratorQuality()), 'f', 0));
    LabeledEdit4->setText(FloatText(r.GeneratorFrequency()));
    CheckBox4->setChecked(r.Charging() != 0);
    CheckBox5->setChecked(r.RecordingState() != 0);
    CheckBox6->setChecked(r.Downloading() != 0);
    // A calibration value outside -1..1 has no button; 5, for example, asks for id 6 and gets
    // null. All buttons are then cleared. An exclusive group does not let its checked button be
    // unchecked, so exclusivity is lifted for the clearing and set again after it.
    if (QAbstractButton* item = RadioGroup3Items->button(r.InclinometerCalibration() + 1)) {
        item->setChecked(true);
    } else {
        RadioGroup3Items->setExclusive(false);
        for (QAbstractButton* b : RadioGroup3Items->buttons())
            b->setChecked(false);
        RadioGroup3Items->setExclusive(true);
    }
}

// Runs under TableLock and writes into the station of the current tab; an index out of range
// writes nothing. Any edit may start or end a tuning, so the flag is recomputed before the lock is
// released.
void TForm1::WriteBack(const std::function<void(TDemoStation&)>& write)
{
    std::lock_guard lock(TableLock);
    const int index = TabControl1->currentIndex();
    if (index < 0 || index >= static_cast<int>(StationTable.size()))
        return;
    write(StationTable[static_cast<size_t>(index)]);
    RecomputeTuningActive();
}

void TForm1::CheckBox3Click(bool checked)
{
    WriteBack([&](TDemoStation& s) { s.InUse = checked ? 1 : 0; });
}

void TForm1::LabeledEdit1Change(const QString& text)
{
    // Text that does not parse, such as an empty field or a half-typed number, leaves the station
    // unchanged.
    const auto number = ParseInt(text);
    if (number)
        WriteBack([&](TDemoStation& s) { s.StateRecord.SetStationNumber(*number); });
}

void TForm1::SpinEdit2Change(int value)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetChargeLevel(value); });
}

void TForm1::SpinEdit3Change(int value)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetPressure(value); });
}

void TForm1::SpinEdit4Change(int value)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetClockError(value); });
}

void TForm1::SpinEdit5Change(int value)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetFreeMemory(value); });
}

void TForm1::SpinEdit6Change(int value)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetFileCount(value); });
}

void TForm1::SpinEdit7Change(int value)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetChargeCurrent(static_cast<int16_t>(value)); });
}

void TForm1::LabeledEdit2Change(const QString& text)
{
    // Shown as two hexadecimal digits, read back the same way.
    const auto value = ParseInt(QStringLiteral("0x") + text.trimmed());
    if (value)
        WriteBack([&](TDemoStation& s) {
            s.StateRecord.SetGeneratorState(static_cast<uint8_t>(*value & 0xFF));
        });
}

void TForm1::LabeledEdit3Change(const QString& text)
{
    const auto value = ParseInt(text);
    if (value)
        WriteBack([&](TDemoStation& s) { s.StateRecord.SetGeneratorQuality(*value); });
}

void TForm1::LabeledEdit4Change(const QString& text)
{
    // As with the other text fields, text that does not parse as a float writes nothing.
    const auto value = ParseFloat(text);
    if (value)
        WriteBack([&](TDemoStation& s) { s.StateRecord.SetGeneratorFrequency(*value); });
}

void TForm1::CheckBox4Click(bool checked)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetCharging(checked ? 1 : 0); });
}

void TForm1::CheckBox5Click(bool checked)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetRecordingState(checked ? 1 : 0); });
}

void TForm1::CheckBox6Click(bool checked)
{
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetDownloading(checked ? 1 : 0); });
}

void TForm1::RadioGroup3Click(int item)
{
    // The id is turned back into the calibration value: id 0 stores -1, and id 2 stores 1.
    WriteBack([&](TDemoStation& s) { s.StateRecord.SetInclinometerCalibration(item - 1); });
}
