/*
 * Builds and runs the settings box of one recorder channel: a use check box, a mode list, a
 * programmable gain list, and a preamplifier check box with its own gain list. The box's record is
 * kept only in its controls; GetChannelRecord reads them into index bytes and SetChannelRecord
 * writes them back. Each gain change clamps the other gain so the two indexes never add up to more
 * than MaxGainIndexSum. In common mode, a change to a used box is copied to every other used box.
 * Every change ends by asking the station-data window to re-check whether the settings can be
 * sent.
 */
#include "ChannelSettings.h"

#include "CommonTexts.h"
#include "RadioGroup.h"
#include "Unit_StationData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace {

const QString BoxCaption = QStringLiteral("Канал №");
const QString UseCaption = QStringLiteral("Использовать");
const QString ModeCaption = QStringLiteral("Режим");
const QString KpgaCaption = QStringLiteral("Kpga");
const QString PreampCaption = QStringLiteral("Предусилитель");
const QString KpreampCaption = QStringLiteral("Kpreamp");

// rg_ChannelSetType: a change of one used channel goes to every used channel.
constexpr int CommonChannelSettings = 0;

// An index byte shows its list item; one outside the list shows none.
int ListIndex(uint8_t byte, const QComboBox* list)
{
    // An index of 0xFF, or any index of at least the item count, gives -1, which leaves the list
    // with no item selected. For example, byte 7 on a list of 7 items gives -1.
    return byte < list->count() ? byte : -1;
}

uint8_t IndexByte(int index)
{
    // This is the inverse of ListIndex: no selection (-1) is stored as NoIndex, so a record read
    // back from the controls gives the same bytes.
    return index < 0 ? NoIndex : static_cast<uint8_t>(index);
}

QLabel* MakeLabel(const QString& text, int left, int top, QWidget* box, const char* name)
{
    auto* label = new QLabel(text, box);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

QComboBox* MakeList(int left, int top, int width, QWidget* box, const char* name)
{
    auto* list = new QComboBox(box);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setGeometry(left, top, width, list->sizeHint().height());
    return list;
}

QCheckBox* MakeCheck(const QString& text, int left, int top, QWidget* box, const char* name)
{
    auto* check = new QCheckBox(text, box);
    check->setObjectName(QString::fromLatin1(name));
    check->setGeometry(left, top, 130, check->sizeHint().height());
    return check;
}

} // namespace

TChannelSettings::TChannelSettings(QWidget* owner, uint8_t hasPreamp,
                                   const TPreampGainTable& gainTable, int kpreampCount,
                                   int kpgaCount, const TChannelRecord& initial, int modeCount,
                                   int channel)
    : QGroupBox(owner), channel_(channel)
{
    setObjectName(QStringLiteral("ChannelBox%1").arg(channel));
    // The boxes sit side by side by channel number; channel 2 starts at 2 * 174 + 3 = 351.
    setGeometry(ChannelBoxWidth * channel + 3, ChannelBoxTop, ChannelBoxWidth, ChannelBoxHeight);
    setTitle(BoxCaption + QString::number(channel));

    cb_Use = MakeCheck(UseCaption, 8, 20, this, "cb_Use");
    // A saved record marked 0xFF (none saved) starts the box as used.
    cb_Use->setChecked(initial.Use != 0);
    connect(cb_Use, &QCheckBox::toggled, this, &TChannelSettings::UpdateChannelControls);

    lbl_Mode = MakeLabel(ModeCaption, 6, 48, this, "lbl_Mode");
    cb_Mode = MakeList(55, 43, 116, this, "cb_Mode");
    // The mode list never holds more than ChannelModeCount names, whatever modeCount asks for.
    for (int m = 0; m < std::min(modeCount, ChannelModeCount); ++m)
        cb_Mode->addItem(ChannelModeName[m]);
    cb_Mode->setCurrentIndex(ListIndex(initial.Mode, cb_Mode));
    connect(cb_Mode, &QComboBox::activated, this, &TChannelSettings::CopyToCommonChannels);

    lbl_Kpga = MakeLabel(KpgaCaption, 6, 78, this, "lbl_Kpga");
    cb_Kpga = MakeList(64, 73, 108, this, "cb_Kpga");
    for (int i = 0; i < kpgaCount; ++i)
        cb_Kpga->addItem(QString::number(1 << i));
    cb_Kpga->setCurrentIndex(ListIndex(initial.Kpga, cb_Kpga));
    connect(cb_Kpga, &QComboBox::activated, this, &TChannelSettings::KpgaChange);

    cb_Preamp = MakeCheck(PreampCaption, 8, 104, this, "cb_Preamp");
    // The preamplifier starts checked only when the channel has one (hasPreamp exactly 1) and the
    // record says it is on.
    cb_Preamp->setChecked(hasPreamp == 1 && initial.PreampOn == 1);
    connect(cb_Preamp, &QCheckBox::toggled, this, &TChannelSettings::PreampClick);

    lbl_Kpreamp = MakeLabel(KpreampCaption, 6, 126, this, "lbl_Kpreamp");
    cb_Kpreamp = MakeList(64, 122, 108, this, "cb_Kpreamp");
    connect(cb_Kpreamp, &QComboBox::activated, this, &TChannelSettings::KpreampChange);

    // This call has to come after the use box and the Kpga list are set up, because it reads both.
    FillKpreampItems(hasPreamp, gainTable, initial, channel, kpreampCount);
    CheckSendToServer();
    UpdateChannelControls();
}

TChannelSettings::~TChannelSettings() = default;

TForm_StationData* TChannelSettings::Window() const
{
    // Null while the box's top-level window is not the station-data form; the callers then skip
    // the form's work.
    return qobject_cast<TForm_StationData*>(window());
}

void TChannelSettings::CheckSendToServer() const
{
    if (TForm_StationData* w = Window())
        w->CheckSendToServer();
}

bool TChannelSettings::KpreampItemEmpty() const
{
    // A gain the channel lacks still has an item, but its text is empty, so it counts as no gain.
    return cb_Kpreamp->currentIndex() < 0 || cb_Kpreamp->currentText().isEmpty();
}

void TChannelSettings::FillKpreampItems(uint8_t hasPreamp, const TPreampGainTable& gainTable,
                                        const TChannelRecord& record, int channel,
                                        int kpreampCount)
{
    // HasPreamp is kept here so that SetChannelRecord and UpdateChannelControls can later block
    // the preamplifier on a channel without one.
    HasPreamp = hasPreamp == 1;
    const bool preampOffered = HasPreamp && cb_Use->isChecked();
    cb_Preamp->setEnabled(preampOffered);
    cb_Kpreamp->clear();
    // Clamping keeps the table index inside the 16 × 16 table, even for a bad channel number.
    const int c = std::clamp(channel, 0, ChannelCount - 1);
    for (int k = 0; k < std::min(kpreampCount, ChannelCount); ++k)
        cb_Kpreamp->addItem(gainTable[static_cast<size_t>(k * ChannelCount + c)] == NoIndex
                                ? QString()
                                : QString::number(1 << k));
    cb_Kpreamp->setCurrentIndex(ListIndex(record.Kpreamp, cb_Kpreamp));
    // A saved record may break the gain rule (written by hand, or by a
    // version with other lists): the preamplifier gives way, as a change of
    // the programmable gain would make it.
    const int kpga = cb_Kpga->currentIndex();
    if (kpga >= 0 && cb_Kpreamp->currentIndex() > MaxGainIndexSum - kpga)
        cb_Kpreamp->setCurrentIndex(MaxGainIndexSum - kpga);
    // If the gain left selected is empty, this unchecks the preamplifier. Through the toggled
    // connection, that also runs PreampClick.
    CheckPreampGain();
    const bool on = preampOffered && cb_Preamp->isChecked();
    lbl_Kpreamp->setEnabled(on);
    cb_Kpreamp->setEnabled(on);
}

TChannelRecord TChannelSettings::GetChannelRecord() const
{
    TChannelRecord r;
    // Use is written as 1 or 0, never NoIndex.
    r.Use = cb_Use->isChecked() ? 1 : 0;
    r.Kpga = IndexByte(cb_Kpga->currentIndex());
    r.Kpreamp = IndexByte(cb_Kpreamp->currentIndex());
    r.Mode = IndexByte(cb_Mode->currentIndex());
    r.PreampOn = cb_Preamp->isChecked() ? 1 : 0;
    return r;
}

void TChannelSettings::SetChannelRecord(const TChannelRecord& record, bool mute)
{
    // Unlike the constructor, a Use of NoIndex here leaves the box unchecked.
    cb_Use->setChecked(record.Use == 1);
    cb_Mode->setCurrentIndex(ListIndex(record.Mode, cb_Mode));
    cb_Kpga->setCurrentIndex(ListIndex(record.Kpga, cb_Kpga));
    // The Kpreamp selection must be set before the preamplifier check below, because
    // KpreampItemEmpty reads it.
    cb_Kpreamp->setCurrentIndex(ListIndex(record.Kpreamp, cb_Kpreamp));
    {
        // The blocker lives only until the closing brace. While it does, the toggled signal cannot
        // reach PreampClick, so a record copied in by CopyToCommonChannels does not start another
        // round of copies.
        std::optional<QSignalBlocker> muted;
        if (mute)
            muted.emplace(cb_Preamp);
        // A channel without a preamplifier never switches one on, whatever a
        // copied record says.
        cb_Preamp->setChecked(HasPreamp && record.PreampOn == 1 && !KpreampItemEmpty());
        lbl_Kpreamp->setEnabled(cb_Preamp->isChecked());
        cb_Kpreamp->setEnabled(cb_Preamp->isChecked());
    }
    CheckSendToServer();
}

bool TChannelSettings::IsChannelComplete() const
{
    // A box with the preamplifier unchecked is always complete.
    return !(cb_Preamp->isChecked() && KpreampItemEmpty());
}

void TChannelSettings::EnableUseBox()
{
    cb_Use->setEnabled(true);
}

void TChannelSettings::LockUseBox()
{
    // Checking the box fires toggled, so UpdateChannelControls runs before the box is disabled.
    cb_Use->setChecked(true);
    cb_Use->setEnabled(false);
}

void TChannelSettings::UpdateChannelControls()
{
    const bool used = cb_Use->isChecked();
    lbl_Mode->setEnabled(used);
    cb_Mode->setEnabled(used);
    lbl_Kpga->setEnabled(used);
    cb_Kpga->setEnabled(used);
    cb_Preamp->setEnabled(HasPreamp && used);
    // The Kpreamp list is enabled only when the channel is used and its preamplifier is checked.
    const bool gainOffered = cb_Preamp->isChecked() && used;
    lbl_Kpreamp->setEnabled(gainOffered);
    cb_Kpreamp->setEnabled(gainOffered);
    CheckSendToServer();
}

void TChannelSettings::CopyToCommonChannels()
{
    TForm_StationData* w = Window();
    // Nothing is copied unless the window and its set-type group exist and item 0 (common
    // settings) is chosen.
    if (!w || !w->rg_ChannelSetType || w->rg_ChannelSetType->ItemIndex() != CommonChannelSettings)
        return;
    const TChannelRecord record = GetChannelRecord();
    // The settings of an unused channel are never spread to the others.
    if (record.Use == 0)
        return;
    // Deleted boxes (null QPointer), this box and unused boxes are skipped. The copy is muted so
    // the receiving boxes do not copy again.
    for (const QPointer<TChannelSettings>& box : w->ChannelBoxes)
        if (box && box != this && box->cb_Use->isChecked())
            box->SetChannelRecord(record, true);
}

void TChannelSettings::KpgaChange()
{
    const int kpga = cb_Kpga->currentIndex();
    // For example, Kpga index 5 with Kpreamp index 3 lowers Kpreamp to 1, making the sum 6.
    if (kpga >= 0 && cb_Kpreamp->currentIndex() > MaxGainIndexSum - kpga)
        cb_Kpreamp->setCurrentIndex(MaxGainIndexSum - kpga);
    // After the clamp above, the reverse check in KpreampChange changes nothing; it is called for
    // the preamplifier check, the copy and the send check.
    KpreampChange();
}

void TChannelSettings::KpreampChange()
{
    const int kpreamp = cb_Kpreamp->currentIndex();
    // This mirrors KpgaChange: a larger Kpreamp index lowers Kpga, so the two indexes still add up
    // to at most 6.
    if (kpreamp >= 0 && cb_Kpga->currentIndex() > MaxGainIndexSum - kpreamp)
        cb_Kpga->setCurrentIndex(MaxGainIndexSum - kpreamp);
    CheckPreampGain();
    CopyToCommonChannels();
    CheckSendToServer();
}

void TChannelSettings::PreampClick()
{
    lbl_Kpreamp->setEnabled(cb_Preamp->isChecked());
    cb_Kpreamp->setEnabled(cb_Preamp->isChecked());
    CopyToCommonChannels();
    CheckSendToServer();
}

void TChannelSettings::CheckPreampGain()
{
    // This can only uncheck the preamplifier, never check it.
    cb_Preamp->setChecked(cb_Preamp->isChecked() && !KpreampItemEmpty());
}
