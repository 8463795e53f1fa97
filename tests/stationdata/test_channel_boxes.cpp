// The channel settings boxes: their lists, the gain rule, the copy to the
// other used channels, and what they deliver.
#include "StationDataFixture.h"

#include "RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

void UserPicks(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

class ChannelBoxes : public StationDataTest {
protected:
    void SetUp() override
    {
        StationDataTest::SetUp();
        Create();
    }
    // The operator's start: one station in row 1, operation 0.
    void StartRows()
    {
        // CheckSendToServer also needs an operation and a station in row 1, besides a complete
        // used channel.
        w()->rg_OpMode->SetItemIndex(0);
        w()->SetStatusCell(scCluster, 1, QStringLiteral("1"));
        w()->SetStatusCell(scStations, 1, QStringLiteral("7"));
    }
    TForm_StationData* w() { return Form_StationData; }
};

} // namespace

TEST_F(ChannelBoxes, AreNamedAndPlacedByTheirChannel)
{
    for (int c : {0, 3, 15}) {
        TChannelSettings* box = Box(c);
        EXPECT_EQ(box->title(), QStringLiteral("Канал №%1").arg(c));
        // Boxes are 174 px wide and placed side by side from x = 3, so channel 3 starts at x =
        // 525.
        EXPECT_EQ(box->geometry(), QRect(174 * c + 3, 150, 174, 150));
        EXPECT_EQ(box->parentWidget(), w()->gb_StartSettings);
        EXPECT_EQ(box->cb_Kpga->count(), 7);
        EXPECT_EQ(box->cb_Kpga->itemText(6), QStringLiteral("64"));
        EXPECT_EQ(box->cb_Mode->itemText(3), QStringLiteral("Тест SNR"));
        EXPECT_EQ(box->cb_Kpreamp->itemText(2), QStringLiteral("4"));
        EXPECT_EQ(box->cb_Use->text(), QStringLiteral("Использовать"));
        EXPECT_EQ(box->cb_Preamp->text(), QStringLiteral("Предусилитель"));
    }
}

TEST_F(ChannelBoxes, StartFromTheSavedRecord)
{
    struct Case {
        const char* name;
        TChannelRecord saved;
        TChannelRecord delivered;
    };
    const Case cases[] = {
        {"as saved", {1, 2, 3, 1, 1}, {1, 2, 3, 1, 1}},
        {"never saved starts used, no list chosen", {0xFF, 0xFF, 0xFF, 0xFF, 0}, {1, 0xFF, 0xFF, 0xFF, 0}},
        {"indexes outside the lists choose nothing", {1, 9, 7, 4, 1}, {1, 0xFF, 0xFF, 0xFF, 0}},
        {"a broken gain rule lowers the preamplifier", {1, 5, 4, 0, 1}, {1, 5, 1, 0, 1}},
        {"all zero: unused", {}, {0, 0, 0, 0, 0}},
    };
    int c = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case uses its own channel, so no box overwrites another's slot.
        w()->SavedChannels[c] = k.saved;
        EXPECT_EQ(Box(c)->GetChannelRecord(), k.delivered);
        ++c;
    }
}

TEST_F(ChannelBoxes, KeepBothGainsTogetherAtMost64)
{
    struct Case {
        const char* name;
        int kpga, kpreamp;
        bool changeKpga;
        int to;
        int kpgaAfter, kpreampAfter;
    };
    const Case cases[] = {
        {"Kpga 16, Kpreamp to 8: Kpga drops to 8", 4, 0, false, 3, 3, 3},
        {"Kpreamp 32, Kpga to 8: Kpreamp drops to 8", 0, 5, true, 3, 3, 3},
        {"within the rule nothing moves", 2, 2, true, 4, 4, 2},
        {"Kpga 64 takes the preamplifier to 1", 0, 6, true, 6, 6, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        w()->SavedChannels[0] = {1, static_cast<uint8_t>(k.kpga), static_cast<uint8_t>(k.kpreamp), 0, 1};
        TChannelSettings* box = Box(0);
        UserPicks(k.changeKpga ? box->cb_Kpga : box->cb_Kpreamp, k.to);
        EXPECT_EQ(box->cb_Kpga->currentIndex(), k.kpgaAfter);
        EXPECT_EQ(box->cb_Kpreamp->currentIndex(), k.kpreampAfter);
        // Deleted because the next case builds a new box in slot 0.
        delete box;
    }
}

TEST_F(ChannelBoxes, CommonSettingsCopyAChangeToEveryUsedChannel)
{
    // Type 0 copies a change to the other used channels; type 1 keeps channels separate.
    for (int type : {0, 1}) {
        SCOPED_TRACE(type == 0 ? "Общие" : "Раздельные");
        w()->rg_ChannelSetType->SetItemIndex(type);
        for (int c = 0; c < 4; ++c) {
            // Channels 0 to 2 are used, and channel 3 is not.
            w()->SavedChannels[c] = {static_cast<uint8_t>(c < 3), 1, 1, 0, 0};
            delete w()->ChannelBoxes[c];
            Box(c);
        }
        UserPicks(w()->ChannelBoxes[0]->cb_Mode, 2);
        UserPicks(w()->ChannelBoxes[0]->cb_Kpga, 5);
        const TChannelRecord changed{1, 5, 1, 2, 0};
        EXPECT_EQ(w()->ChannelBoxes[0]->GetChannelRecord(), changed);
        const TChannelRecord expected = type == 0 ? changed : TChannelRecord{1, 1, 1, 0, 0};
        for (int c = 1; c < 3; ++c)
            EXPECT_EQ(w()->ChannelBoxes[c]->GetChannelRecord(), expected) << c;
        EXPECT_EQ(w()->ChannelBoxes[3]->GetChannelRecord(), (TChannelRecord{0, 1, 1, 0, 0}))
            << "a channel not in use is left as it was";
    }
}

TEST_F(ChannelBoxes, AnUnavailableGainSwitchesThePreamplifierOff)
{
    TPreampGainTable gains = AllGains();
    gains[3 * 16 + 1] = 0xFF; // gain 8 missing on channel 1
    w()->SavedChannels[0] = {1, 0, 0, 0, 1};
    w()->SavedChannels[1] = {1, 0, 0, 0, 1};
    Box(0, 1, gains);
    TChannelSettings* target = Box(1, 1, gains);
    // A missing gain shows as an empty item.
    EXPECT_EQ(target->cb_Kpreamp->itemText(3), QString());
    UserPicks(w()->ChannelBoxes[0]->cb_Kpreamp, 3);
    EXPECT_TRUE(w()->ChannelBoxes[0]->cb_Preamp->isChecked());
    EXPECT_EQ(target->cb_Kpreamp->currentIndex(), 3);
    // The copy still sets index 3, but since that gain is missing on channel 1, its preamplifier
    // is switched off and the gain list disabled.
    EXPECT_FALSE(target->cb_Preamp->isChecked());
    EXPECT_FALSE(target->cb_Kpreamp->isEnabled());
}

TEST_F(ChannelBoxes, AChannelWithoutAnyPreamplifierGainIsIncompleteWhileItsPreamplifierIsOn)
{
    StartRows();
    TPreampGainTable gains = AllGains();
    for (int k = 0; k < 16; ++k)
        gains[k * 16 + 2] = 0xFF;
    w()->SavedChannels[2] = {1, 0, 0, 0, 1};
    TChannelSettings* box = Box(2, 1, gains);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(box->cb_Kpreamp->itemText(k), QString());
    EXPECT_FALSE(box->cb_Preamp->isChecked());
    w()->CheckSendToServer();
    // With the preamplifier off, a channel with no gains still counts as complete.
    EXPECT_TRUE(w()->b_StartStop->isEnabled());

    box->cb_Preamp->setChecked(true);
    EXPECT_FALSE(box->IsChannelComplete());
    EXPECT_FALSE(w()->b_StartStop->isEnabled());
    box->cb_Preamp->setChecked(false);
    EXPECT_TRUE(box->IsChannelComplete());
    EXPECT_TRUE(w()->b_StartStop->isEnabled());
}

TEST_F(ChannelBoxes, AChannelWithoutAPreamplifierNeverSwitchesOneOn)
{
    w()->rg_ChannelSetType->SetItemIndex(0);
    w()->SavedChannels[0] = {1, 0, 2, 0, 1};
    w()->SavedChannels[1] = {1, 0, 2, 0, 1};
    TChannelSettings* source = Box(0, 1);
    // Any value other than 1, whether 0, 3 or 0xFF, means no preamplifier here.
    for (uint8_t hasPreamp : {0, 3, 0xFF}) {
        SCOPED_TRACE(hasPreamp);
        delete w()->ChannelBoxes[1];
        TChannelSettings* box = Box(1, hasPreamp);
        EXPECT_FALSE(box->cb_Preamp->isChecked());
        EXPECT_FALSE(box->cb_Preamp->isEnabled());
        UserPicks(source->cb_Kpreamp, 1);
        EXPECT_EQ(box->cb_Kpreamp->currentIndex(), 1) << "the copy reached it";
        EXPECT_FALSE(box->cb_Preamp->isChecked());
        // Even a record asking for the preamplifier leaves it off.
        box->SetChannelRecord({1, 0, 1, 0, 1}, false);
        EXPECT_EQ(box->GetChannelRecord().PreampOn, 0);
    }
}

TEST_F(ChannelBoxes, ALockedUseBoxIsCheckedAndCannotBeChanged)
{
    TChannelSettings* box = Box(0);
    ASSERT_FALSE(box->cb_Use->isChecked());
    EXPECT_FALSE(box->cb_Mode->isEnabled());
    // Locking checks the use box and runs its handler, which enables the mode and preamplifier
    // controls.
    box->LockUseBox();
    EXPECT_TRUE(box->cb_Use->isChecked());
    EXPECT_FALSE(box->cb_Use->isEnabled());
    EXPECT_TRUE(box->cb_Mode->isEnabled()) << "the use box's handler ran";
    EXPECT_TRUE(box->cb_Preamp->isEnabled());
    box->EnableUseBox();
    EXPECT_TRUE(box->cb_Use->isEnabled());
}

TEST_F(ChannelBoxes, OnlyAUsedCompleteChannelLetsAStartGo)
{
    StartRows();
    w()->CheckSendToServer();
    EXPECT_FALSE(w()->b_StartStop->isEnabled()) << "no box";
    TChannelSettings* box = Box(0);
    EXPECT_FALSE(w()->b_StartStop->isEnabled()) << "the box is not used";
    box->cb_Use->setChecked(true);
    EXPECT_TRUE(w()->b_StartStop->isEnabled());
    // With the station cell empty there is no station, so the start is disabled again.
    w()->SetStatusCell(scStations, 1, QString());
    w()->CheckSendToServer();
    EXPECT_FALSE(w()->b_StartStop->isEnabled()) << "no station";
}
