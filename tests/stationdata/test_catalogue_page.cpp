// The station information page against a fake Cluster: the catalogue request
// and its wait, the listed files, the error list and the range pickers.
#include "StationDataFixture.h"

#include "ByteOrder.h"
#include "CatalogueData.h"
#include "CatalogueRecords.h"
#include "ClusterSocket.h"
#include "Convert.h"
#include "DateTimePicker.h"
#include "FakeCluster.h"
#include "RadioGroup.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"
#include "Unit_Connection.h"
#include "Unit_Settings.h"
#include "Unit_container.h"
#include "Unit_protocol.h"
#include "WorkEntryPoints.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// The code the fake sees for a catalogue request. It is used both to answer such requests and to
// count them.
constexpr uint32_t CatalogueCode = CommandCodeBase + cmdGetCatalogue;
// The station number used in the rack, in the status row and in the expected archive records, e.g.
// "e033|1|256" for Cluster 1.
constexpr int32_t Number = 256;
constexpr uint32_t March2024 = 1709251200; // 01.03.2024 00:00:00

const QString InterfaceHead = QStringLiteral("Ошибки работы Станции (передает Интерфейс):");
const QString SystemHead = QStringLiteral("Системные ошибки (передает Регистратор):");
const QString NoErrors = QStringLiteral(" - отсутствуют");

TStationState Station(int32_t number, const QByteArray& kind = "xr5  341")
{
    // Full charge, charging, and 16 files. The kind tag is passed through as given.
    TStationState s;
    s.SetStationNumber(number);
    s.SetChargeLevel(100);
    s.SetCharging(1);
    s.SetTypeTag(kind);
    s.SetFileCount(16);
    return s;
}

// `count` layout A entries: 5,000,000 samples at 1000 Hz from `start`.
QByteArray Entries(int count, uint32_t start = March2024)
{
    // Zero-filled, so any field not written below stays zero.
    QByteArray data(count * static_cast<int>(CatalogueEntrySize), '\0');
    for (int j = 0; j < count; ++j) {
        auto* e = reinterpret_cast<uint8_t*>(data.data()) + j * CatalogueEntrySize;
        le::Put<int64_t>(e + caFirstSample, 0);
        // 5,000,000 samples at 1000 Hz last 5000 s, which is 1:23:20. That is the end time every
        // listed item shows.
        le::Put<int64_t>(e + caLastSample, 5000000);
        le::PutU32(e + caRate, 1000);
        // Each entry starts one day after the one before it, so item 15 starts 15 days after
        // March2024, on 16.03.2024.
        le::PutU32(e + caStartTime, start + static_cast<uint32_t>(j) * 86400u);
        le::PutI32(e + caValid, 1);
    }
    return data;
}

QByteArray Block(int32_t station, int32_t count, int32_t index, const QByteArray& data)
{
    QByteArray payload(static_cast<int>(BlockHeaderSize), '\0');
    // The header carries the station, the total block count and this block's index; the entries
    // follow it in the same payload.
    EncodeBlockHeader({station, count, index}, reinterpret_cast<uint8_t*>(payload.data()));
    return EncodeReplyFrame(rplCatalogueBlock, payload + data);
}

class CataloguePage : public StationDataTest {
protected:
    void SetUp() override
    {
        StationDataTest::SetUp();
        // Collects each archive record the link writes, so tests can compare whole records.
        SetLinkArchiveObserver([this](const QString& r) { Archive.push_back(r); });
        Form_Settings = new TForm_Settings;
        // The minimum is lowered before the value is set so that 2 is not raised to a higher
        // minimum. The tests treat this time-out as 2000 ms.
        Form_Settings->se_ServerTimeOut->setMinimum(1);
        Form_Settings->se_ServerTimeOut->setValue(2);
        Form_Connection = new TForm_Connection;
        // The fake must be listening before the rack is created, because the rack is given the
        // fake's ports.
        ASSERT_TRUE(fake.Start());
        rack = TOslRack::Create(QStringLiteral("127.0.0.1"), fake.ControlPort(), fake.TimePort(),
                                Form_Work);
        RackList[0]->ControlSocket->Open();
        // Waiting for the access request makes sure the rack is connected before any test sends a
        // catalogue request.
        ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdRequestAccess));
        BuildRackPanel(rack, Form_Work->scrlB);
        // The rack must know station 256 before the window reads the status rows in
        // cbServerChange.
        SetStations({Station(Number)});
        Create();
        w()->cbServer->AddItem(QStringLiteral("1"));
        w()->SetStatusCell(scCluster, 1, QStringLiteral("1"));
        w()->SetStatusCell(scStations, 1, QString::number(Number));
        // Fills the station list from the row whose Cluster cell matches the chosen server.
        w()->cbServerChange();
    }
    void TearDown() override
    {
        // The window goes before the racks it may refer to.
        delete Form_StationData;
        Form_StationData = nullptr;
        while (!RackList.empty()) {
            // Racks are released from last to first, and the list entry is popped only after its
            // release, so the index passed is always valid.
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        delete Form_Connection;
        Form_Connection = nullptr;
        delete Form_Settings;
        Form_Settings = nullptr;
        SetLinkArchiveObserver({});
        StationDataTest::TearDown();
    }

    TForm_StationData* w() { return Form_StationData; }
    TOslRack& Rack() { return *RackList.at(0); }

    void SetStations(const std::vector<TStationState>& stations)
    {
        // The states go through the same reply dispatch as a frame from the Cluster. The rack must
        // then hold exactly these stations.
        DispatchReply(rack, rplStationStates,
                      reinterpret_cast<const uint8_t*>(FakeCluster::StatesPayload(stations).constData()),
                      static_cast<size_t>(FakeCluster::StatesPayload(stations).size()));
        ASSERT_EQ(Rack().Stations.size(), stations.size());
    }

    // The Cluster answers the catalogue request with these frames, each
    // after its delay in ms from the request.
    void AnswerWith(std::vector<std::pair<int, QByteArray>> frames)
    {
        // The frames are captured by value, so the handler still holds them after AnswerWith
        // returns. A zero delay sends the frame inside the handler. Other delays use a single-shot
        // timer parented to the fake, so the timer goes away with the fake.
        fake.SetAnswer(CatalogueCode, [this, frames](const FakeCluster::Frame&) {
            for (const auto& entry : frames) {
                const int ms = entry.first;
                const QByteArray frame = entry.second;
                if (ms == 0)
                    fake.SendRaw(frame);
                else
                    QTimer::singleShot(ms, &fake, [this, frame] { fake.SendRaw(frame); });
            }
            // No reply of its own: the frames above go out raw instead.
            return std::vector<QByteArray>{};
        });
    }

    // Page 1 shown: the chosen station is asked for at once.
    void ShowPage() { ShowStationDataPage(sdpRegData); }

    QString ItemText(int j) const { return Form_StationData->rg_SelectedFile->Item(j)->text(); }
    QStringList MemoLines() const
    {
        return Form_StationData->Memo_StationErrors->toPlainText().split(QLatin1Char('\n'));
    }
    // Counts only catalogue commands, so other traffic does not affect the result.
    int Requests() const { return fake.CountReceived(CatalogueCode); }

    FakeCluster fake;
    int rack = -1;
    std::vector<QString> Archive;
};

} // namespace

TEST_F(CataloguePage, TheDemoAnswerOfOneBlockListsItsFilesAtOnce)
{
    // A block with count 1 and index 0 is the whole catalogue.
    AnswerWith({{0, Block(Number, 1, 0, Entries(16))}});
    QElapsedTimer clock;
    clock.start();
    ShowPage();
    // The time-out is 2 s, so finishing under 1 s means the block ended the wait.
    EXPECT_LT(clock.elapsed(), 1000) << "the block ends the wait, not the time-out";

    ASSERT_EQ(Requests(), 1);
    const FakeCluster::Frame& sent = fake.Received().back();
    // Re-encoding the received payload rebuilds the full command frame, which is then compared
    // byte for byte.
    EXPECT_EQ(EncodeCommandFrame(cmdGetCatalogue, sent.Payload),
              FromHex("55 AA 00 00 04 00 00 00 69 00 00 00 00 01 00 00"));
    // Entry 0 starts at 01.03.2024 00:00:00, and 5000 s later is 01:23:20.
    EXPECT_EQ(ItemText(0), QStringLiteral("01.03.2024 - 01.03.2024 01:23:20"));
    EXPECT_EQ(ItemText(15), QStringLiteral("16.03.2024 - 16.03.2024 01:23:20"));
    EXPECT_TRUE(w()->rg_SelectedFile->isEnabled());
    EXPECT_TRUE(w()->isEnabled());
    EXPECT_FALSE(w()->OperationRunning);
    EXPECT_TRUE(Rack().CatalogueBlocks.empty()) << "the blocks are freed after the join";
    EXPECT_FALSE(Rack().CatalogueStream);
    // With no errors reported, each heading is followed by " - отсутствуют", with a blank line
    // between the two headings.
    EXPECT_EQ(MemoLines(), (QStringList{InterfaceHead, NoErrors, QString(), SystemHead, NoErrors}));
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST_F(CataloguePage, TheWholeCatalogueMustArriveWithinTheTimeOutFromTheSend)
{
    struct Case {
        const char* name;
        std::array<double, 3> at; // shares of the time-out
        bool complete;
    } cases[] = {
        {"blocks at a quarter, a half and three quarters", {0.25, 0.5, 0.75}, true},
        {"the last block after the time-out, though each came sooner than it", {0.4, 0.8, 1.2}, false},
    };
    // Matches the time-out of 2 set in SetUp.
    const int timeoutMs = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive.clear();
        std::vector<std::pair<int, QByteArray>> frames;
        for (int k = 0; k < 3; ++k)
            frames.push_back({static_cast<int>(c.at[static_cast<size_t>(k)] * timeoutMs),
                              Block(Number, 3, k, Entries(4, March2024 + 86400u * 4u * k))});
        AnswerWith(frames);
        if (!c.complete)
            Prompted.ExpectBox(Message(QStringLiteral("e033")).Caption, IDNO);
        w()->tb_ShowDataClick();
        EXPECT_TRUE(Prompted.AllExpectedShown());
        if (c.complete) {
            // Item 4 is the first entry of block 1, starting 4 days in. Item 11 is the last entry
            // of block 2, starting 8 + 3 = 11 days in. Item 12 lies past the 12 entries.
            EXPECT_EQ(ItemText(4), QStringLiteral("05.03.2024 - 05.03.2024 01:23:20"));
            EXPECT_EQ(ItemText(11), QStringLiteral("12.03.2024 - 12.03.2024 01:23:20"));
            EXPECT_EQ(ItemText(12), UiTexts::CatalogueFileDeleted);
            EXPECT_TRUE(Archive.empty());
        } else {
            // The record holds the code, Cluster 1 and station 256.
            EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e033|1|256")});
        }
        // The late block of the second case comes after the wait and is dropped.
        QTest::qWait(timeoutMs / 2);
        EXPECT_TRUE(Rack().CatalogueBlocks.empty());
    }
}

TEST_F(CataloguePage, YesAfterTheTimeOutSendsTheSameRequestAgain)
{
    // Silent the first time, answering the second.
    int asked = 0;
    fake.SetAnswer(CatalogueCode, [&](const FakeCluster::Frame&) {
        // asked is captured by reference, so the count survives from one request to the next.
        if (++asked == 1)
            return std::vector<QByteArray>{};
        return std::vector<QByteArray>{Block(Number, 1, 0, Entries(16))};
    });
    // Yes on e033 sends the request again.
    Prompted.ExpectBox(Message(QStringLiteral("e033")).Caption, IDYES);
    w()->tb_ShowDataClick();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    ASSERT_EQ(Requests(), 2);
    std::vector<QByteArray> payloads;
    for (const auto& f : fake.Received())
        if (f.Header.Code == CatalogueCode)
            payloads.push_back(EncodeCommandFrame(cmdGetCatalogue, f.Payload));
    // The repeat carries exactly the same command bytes as the first request.
    EXPECT_EQ(payloads[0], payloads[1]);
    EXPECT_EQ(ItemText(0), QStringLiteral("01.03.2024 - 01.03.2024 01:23:20"));
}

TEST_F(CataloguePage, AnAnswerAboutAnotherStationOrARefusalListsNothing)
{
    struct Case {
        const char* name;
        QByteArray frame;
        const char* code;
        bool notice;
        std::vector<QString> archive;
    } cases[] = {
        {"another station", Block(300, 1, 0, Entries(16)), "e034", true,
         {QStringLiteral("e034|1|256|300")}},
        {"refused", EncodeReplyFrame(rplCatalogueBlock, FromHex("FF")), "e074", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Archive.clear();
        // Each case starts from the reset list, whose item 0 reads "Файл 0".
        w()->ResetFileView();
        AnswerWith({{0, c.frame}});
        // Marks where this case's prompts start, so the notice checked below is this case's own.
        const size_t before = Prompted.Records().size();
        if (c.notice)
            Prompted.ExpectNotice();
        Prompted.ExpectBox(Message(QString::fromLatin1(c.code)).Caption, IDOK);
        w()->tb_ShowDataClick();
        EXPECT_TRUE(Prompted.AllExpectedShown());
        if (c.notice)
            EXPECT_EQ(Prompted.Records()[before].Text, QStringLiteral("300"));
        EXPECT_EQ(Archive, c.archive);
        EXPECT_EQ(ItemText(0), QStringLiteral("Файл 0")) << "the list stays as it was";
        EXPECT_FALSE(w()->rg_SelectedFile->isEnabled());
        EXPECT_TRUE(w()->isEnabled());
        EXPECT_TRUE(Rack().CatalogueBlocks.empty());
    }
}

TEST_F(CataloguePage, ARecordingStationIsNotAskedAndATransferringOneShowsItsErrorsOnly)
{
    TStationState recording = Station(Number);
    // A recording station gives e079, and no request is sent.
    recording.SetRecordingState(1);
    SetStations({recording});
    Prompted.ExpectBox(Message(QStringLiteral("e079")).Caption, IDOK);
    ShowPage();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Requests(), 0);

    TStationState transferring = Station(Number);
    transferring.SetDownloading(1);
    // A downloading station is not asked either, but its interface errors still fill the memo.
    transferring.SetInterfaceErrors(5);
    SetStations({transferring});
    w()->cbStationCloseUp();
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(MemoLines(), (QStringList{InterfaceHead, QStringLiteral(" - нет связи с сервером управления"),
                                        QStringLiteral(" - нет ответа от угломера"), QString(),
                                        SystemHead, NoErrors}));
}

TEST_F(CataloguePage, AStationThatHasLeftIsNotAskedForAndShowsNoErrors)
{
    // 999 is not a station the rack knows.
    w()->SetStatusCell(scStations, 1, QStringLiteral("999"));
    w()->cbServerChange();
    ASSERT_EQ(w()->cbStation->currentText(), QStringLiteral("999"));
    ShowPage();
    EXPECT_EQ(Requests(), 0);
    EXPECT_TRUE(w()->Memo_StationErrors->toPlainText().isEmpty());
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST_F(CataloguePage, AShorterCatalogueEmptiesTheItemsPastItsEntries)
{
    AnswerWith({{0, Block(Number, 1, 0, Entries(16))}});
    w()->tb_ShowDataClick();
    ASSERT_TRUE(Rack().FileSlots[15]);
    // The second answer has only 10 entries.
    AnswerWith({{0, Block(Number, 1, 0, Entries(10))}});
    w()->tb_ShowDataClick();
    EXPECT_EQ(ItemText(9), QStringLiteral("10.03.2024 - 10.03.2024 01:23:20"));
    for (int j = 10; j < FileSlotCount; ++j) {
        EXPECT_EQ(ItemText(j), UiTexts::CatalogueFileDeleted) << j;
        // Items past the new entries show the deleted text, and their file slots are cleared.
        EXPECT_FALSE(Rack().FileSlots[static_cast<size_t>(j)]) << j;
    }
    // Choosing such an item offers no range.
    w()->rg_SelectedFile->SetItemIndex(12);
    // Item 12 has no file behind it, so the begin picker stays disabled.
    w()->rg_SelectedFileClick();
    EXPECT_FALSE(w()->dtp_BegDate->isEnabled());
}

TEST_F(CataloguePage, TheStationListOfAClusterIsFoundByItsNumber)
{
    // Row 1 is Cluster 10, row 2 Cluster 1: the list sorts "1" before "10".
    w()->SetStatusCell(scCluster, 1, QStringLiteral("10"));
    w()->SetStatusCell(scStations, 1, QStringLiteral("7"));
    w()->SetStatusCell(scCluster, 2, QStringLiteral("1"));
    w()->SetStatusCell(scStations, 2, QStringLiteral("256,31"));
    // The server list sorts "1" before "10", so index 0 is "1". The matching row is therefore
    // found by its text, in row 2, not by its position.
    w()->cbServer->AddItem(QStringLiteral("10"));
    w()->cbServer->setCurrentIndex(0);
    ASSERT_EQ(w()->cbServer->currentText(), QStringLiteral("1"));
    w()->cbServerChange();
    ASSERT_EQ(w()->cbStation->count(), 2);
    // "256,31" is split at the comma, and the order is kept.
    EXPECT_EQ(w()->cbStation->itemText(0), QStringLiteral("256"));
    EXPECT_EQ(w()->cbStation->itemText(1), QStringLiteral("31"));
    EXPECT_EQ(w()->cbStation->currentIndex(), 0);
}

TEST_F(CataloguePage, TheViewRangeStaysInsideTheFileAndGoesToTheDownloadPickers)
{
    AnswerWith({{0, Block(Number, 1, 0, Entries(16))}});
    ShowPage();
    w()->rg_SelectedFile->SetItemIndex(0);
    w()->rg_SelectedFileClick();
    const double start = UnixToDayCount(March2024);
    // The file's end is 5000 s after its start, expressed in days.
    const double end = start + 5000.0 / 86400.0;
    ASSERT_TRUE(w()->dtp_BegDate->isEnabled());
    EXPECT_DOUBLE_EQ(w()->dtp_BegTime->DateTime(), start);
    EXPECT_DOUBLE_EQ(w()->dtp_EndDate->DateTime(), end);
    EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_EndTime->DateTime(), end);
    // The quick entry also shows the end time, 01:23:20.
    EXPECT_TRUE(w()->me_SpeedDT->text().contains(QStringLiteral("01:23:20")));

    // A begin before the file's start jumps to the start.
    w()->dtp_BegTime->SetDateTime(start - 1.0 / 24);
    w()->dtp_BegDate->SetDateTime(start - 1.0 / 24);
    w()->dtp_BegDateChange();
    EXPECT_DOUBLE_EQ(w()->dtp_BegTime->DateTime(), start);
    EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_BegTime->DateTime(), start);

    // The end moved inside the file, then the begin after it: e024, the end takes the begin.
    const double mid = start + 1000.0 / 86400.0;
    w()->dtp_EndTime->SetDateTime(mid);
    w()->dtp_EndDateChange();
    EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_EndTime->DateTime(), mid);
    const double later = start + 2000.0 / 86400.0;
    w()->dtp_BegTime->SetDateTime(later);
    Prompted.ExpectBox(Message(QStringLiteral("e024")).Caption, IDOK);
    w()->dtp_BegDateChange();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_DOUBLE_EQ(w()->dtp_EndTime->DateTime(), later);
    EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_EndTime->DateTime(), later);
}

// The download pickers end on 18.01.2038, a file's range may not: what is
// copied is held within the pickers' range, so date and time agree and the
// begin never passes the end, in the pickers and in the quick entry alike.
TEST_F(CataloguePage, AFileReachingPastTheDownloadPickersIsCopiedWithinTheirRange)
{
    struct Case {
        const char* name;
        uint32_t start;
        int64_t lastSample;
        const char* quick;
    } cases[] = {
        {"a file without an end", March2024, -1,
         "с 00:00:00  01.03.2024 по 23:59:59  18.01.2038"},
        {"a file that starts after 2038", 2219479200u, 5000000,
         "с 23:59:59  18.01.2038 по 23:59:59  18.01.2038"},
    };
    // Only the first two entries are changed: entry 0 gets no end (last sample -1), and entry 1
    // starts past the pickers' last day.
    QByteArray entries = Entries(16);
    for (size_t j = 0; j < std::size(cases); ++j) {
        auto* e = reinterpret_cast<uint8_t*>(entries.data()) + j * CatalogueEntrySize;
        le::PutU32(e + caStartTime, cases[j].start);
        le::Put<int64_t>(e + caLastSample, cases[j].lastSample);
    }
    AnswerWith({{0, Block(Number, 1, 0, entries)}});
    ShowPage();
    // The pickers' last moment, in days.
    const double last =
        DateTimeToDayCount(QDateTime(QDate(2038, 1, 18), QTime(23, 59, 59), Qt::UTC));
    for (size_t j = 0; j < std::size(cases); ++j) {
        const Case& c = cases[j];
        SCOPED_TRACE(c.name);
        w()->rg_SelectedFile->SetItemIndex(static_cast<int>(j));
        w()->rg_SelectedFileClick();
        // The expected begin is the file's start, held at that last moment.
        const double begin = std::min(UnixToDayCount(c.start), last);
        for (TDateTimePicker* p : {w()->dtp_Dwnl_BegTime, w()->dtp_Dwnl_BegDate})
            EXPECT_DOUBLE_EQ(p->DateTime(), begin);
        for (TDateTimePicker* p : {w()->dtp_Dwnl_EndTime, w()->dtp_Dwnl_EndDate})
            EXPECT_DOUBLE_EQ(p->DateTime(), last);
        EXPECT_EQ(w()->dtp_Dwnl_EndDate->text(), QStringLiteral("18.01.2038"));
        EXPECT_EQ(w()->me_SpeedDT->displayText(), QString::fromUtf8(c.quick));
    }
}
