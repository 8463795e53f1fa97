// The station-data window opened for a start of recording on every station of
// the real demo server, at the operator's level. The rows and boxes are made
// here the way the selection will make them; a picture of the window is kept
// in <build>/stationdata/start_boxes.png.
#include "ConnectionFixture.h"

#include "ChannelSettings.h"
#include "RealDemo.h"
#include "SortedComboBox.h"
#include "StartSettingsFile.h"
#include "StationDataEntryPoints.h"

#include <QCheckBox>
#include <QPushButton>
#include <QDir>

#include <algorithm>

namespace {

// The demo fixture's own time bound, used both for reaching the work as operator and for waiting
// on the demo server process to end.
constexpr int BoundMs = TRealDemo::BoundMs;
constexpr int OpStartRecording = 0;

// One row for the Cluster and a box for every channel all its stations have.
void FillStartRows(int rackIndex)
{
    TForm_StationData* w = Form_StationData;
    // `at` throws for an index past the end of RackList, so the caller must pass an existing rack.
    const TOslRack& rack = *RackList.at(static_cast<size_t>(rackIndex));
    std::vector<int32_t> numbers;
    bool lockUse = false;
    for (const TOslStation& s : rack.Stations) {
        numbers.push_back(s.State.StationNumber());
        // One station whose type tag starts with this prefix is enough to lock the use box of
        // every channel box made below.
        lockUse = lockUse || s.State.TypeTag().startsWith("xr5  34");
    }
    // Sorted so the Stations cell lists numbers in ascending order whatever the rack's order, e.g.
    // stations 9, 3, 5 give "3,5,9".
    std::sort(numbers.begin(), numbers.end());
    QStringList texts;
    for (int32_t n : numbers)
        texts << QString::number(n);
    // The Cluster cell and the server combo show the rack index plus one, so rack 0 appears as
    // "1".
    w->SetStatusCell(scCluster, 1, QString::number(rackIndex + 1));
    w->SetStatusCell(scStations, 1, texts.join(QLatin1Char(',')));
    w->cbServer->AddItem(QString::number(rackIndex + 1));

    TPreampGainTable gains;
    // Merge rule per slot: it starts at 0xFE, takes the first station's value, keeps it against
    // later values, and becomes 0xFF for good once any station gives 0xFF. Stations giving 3 then
    // 5 leave 3; 3 then 0xFF leave 0xFF.
    gains.fill(0xFE);
    for (int c = 0; c < ChannelCount; ++c) {
        // Starting from false when the rack has no stations means such a rack gets no channel box
        // at all.
        bool everywhere = !rack.Stations.empty();
        uint8_t preamp = 1;
        for (const TOslStation& s : rack.Stations) {
            everywhere = everywhere && s.State.ChannelEnabled(c) == 1;
            // preamp stays 1 only while every station reports a preamp on channel c; one station
            // without it makes it 0.
            preamp = preamp && s.State.PreampPresent(c) == 1;
            for (int k = 0; k < ChannelCount; ++k) {
                uint8_t& m = gains[static_cast<size_t>(k * ChannelCount + c)];
                const uint8_t g = s.State.PreampGainTable(k, c);
                m = g == 0xFF ? 0xFF : (m == 0xFE ? g : m);
            }
        }
        // A channel not enabled on every station gets no box and its ChannelBoxes slot is left
        // untouched; the test expects those slots to be null.
        if (!everywhere)
            continue;
        auto* box = new TChannelSettings(w->gb_StartSettings, preamp, gains, 7, 7,
                                         w->SavedChannels[static_cast<size_t>(c)], 4, c);
        w->ChannelBoxes[static_cast<size_t>(c)] = box;
        if (lockUse)
            box->LockUseBox();
        else
            box->EnableUseBox();
    }
}

} // namespace

TEST_F(ConnectionTest, AStartOnEveryDemoStationOffersItsFourChannelsAndSavesThemAtTheClose)
{
    TRealDemo demo;
    if (const std::string why = demo.Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(demo.Start());
    ASSERT_TRUE(GoToWorkAsOperator(BoundMs));

    // What opening the window for "Запуск регистрации" does.
    Form_Connection->Timer_NotCriticalMsgs->stop();
    Form_Work->setEnabled(false);
    ChooseStationDataOperation(OpStartRecording);
    FillStartRows(0);
    Form_StationData->CheckSendToServer();
    Form_StationData->show();

    for (int c = 0; c < ChannelCount; ++c) {
        TChannelSettings* box = Form_StationData->ChannelBoxes[static_cast<size_t>(c)];
        // A box must exist exactly for channels 0 to 3; for any higher channel it must be null.
        ASSERT_EQ(box != nullptr, c < 4) << c;
        if (!box)
            continue;
        EXPECT_EQ(box->title(), QStringLiteral("Канал №%1").arg(c));
        EXPECT_TRUE(box->cb_Use->isChecked());
        EXPECT_FALSE(box->cb_Use->isEnabled());
        EXPECT_TRUE(box->isVisible());
    }
    EXPECT_TRUE(Form_StationData->b_StartStop->isEnabled());

    // Gives the shown window time to lay out and paint before it is grabbed into the picture.
    QTest::qWait(500);
    const QString shots = QStringLiteral(OSLAN_BUILD_DIR "/stationdata");
    QDir().mkpath(shots);
    EXPECT_TRUE(Form_StationData->grab().save(shots + QStringLiteral("/start_boxes.png")));

    // Closing must undo what opening did (work window enabled again, polling timer running) and
    // write the start settings file. That file must be 172 bytes, with four 5-byte channel records
    // at offsets 92, 97, 102 and 107, each 01 followed by four zero bytes.
    Form_StationData->close();
    EXPECT_TRUE(Form_Work->isEnabled());
    EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    QFile file(StartSettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 172);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(bytes.mid(92 + 5 * c, 5).toHex(' '), QByteArray("01 00 00 00 00")) << c;

    Form_Work->close();
    // Racks are released from the last one back, popping each after release, so every index handed
    // to ReleaseRack still names an existing rack.
    while (!RackList.empty()) {
        ReleaseRack(static_cast<int>(RackList.size()) - 1);
        RackList.pop_back();
    }
    demo.Process.Terminate();
    // The test only passes once the terminated demo server has really ended within the bound.
    ASSERT_TRUE(demo.Process.WaitFinished(BoundMs));
}
