#pragma once
// The settings box of one recorder channel inside the start settings: used or
// not, mode, programmable gain and, where the channel has one, the
// preamplifier and its gain. Delivers them as a TChannelRecord (index form).
#include "ChannelRecord.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLabel;
class TForm_StationData;

// The two gains together at most 64: index sum at most 6.
constexpr int MaxGainIndexSum = 6;
constexpr int ChannelBoxWidth = 174;
constexpr int ChannelBoxHeight = 150;
constexpr int ChannelBoxTop = 150;

class TChannelSettings : public QGroupBox {
    Q_OBJECT
public:
    // owner: the start-settings group box, also the parent. hasPreamp: 1 when
    // the channel has a preamplifier. gainTable: which preamplifier gains the
    // channel offers.
    TChannelSettings(QWidget* owner, uint8_t hasPreamp, const TPreampGainTable& gainTable,
                     int kpreampCount, int kpgaCount, const TChannelRecord& initial, int modeCount,
                     int channel);
    ~TChannelSettings() override;

    QCheckBox* cb_Use = nullptr;
    QLabel* lbl_Mode = nullptr;
    QComboBox* cb_Mode = nullptr;
    QLabel* lbl_Kpga = nullptr;
    QComboBox* cb_Kpga = nullptr;
    bool HasPreamp = false;
    QCheckBox* cb_Preamp = nullptr;
    QLabel* lbl_Kpreamp = nullptr;
    QComboBox* cb_Kpreamp = nullptr;

    int Channel() const { return channel_; }

    // Refills the preamplifier part; also for a box that stays when the
    // stations are collected again.
    void FillKpreampItems(uint8_t hasPreamp, const TPreampGainTable& gainTable,
                          const TChannelRecord& record, int channel, int kpreampCount);
    TChannelRecord GetChannelRecord() const;
    // mute: the preamplifier's click handler does not run meanwhile.
    void SetChannelRecord(const TChannelRecord& record, bool mute);
    // False while the preamplifier is on without an available gain.
    bool IsChannelComplete() const;
    void EnableUseBox();
    void LockUseBox();

    void UpdateChannelControls();
    void CopyToCommonChannels();
    void KpgaChange();
    void PreampClick();
    void KpreampChange();
    void CheckPreampGain();

private:
    TForm_StationData* Window() const;
    void CheckSendToServer() const;
    bool KpreampItemEmpty() const;

    int channel_ = 0;
};
