// The subsystem parameter page at the developer's level against a fake
// Cluster: the kind's files, loading one, the read and the write with their
// waits, statuses, questions and archive records, and the table viewer.
#include "StationDataFixture.h"

#include "ClusterSocket.h"
#include "FakeCluster.h"
#include "ParamRequest.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"
#include "SubFile.h"
#include "SystemConfigBlock.h"
#include "Unit_Settings.h"
#include "Unit_SmallTable.h"
#include "Unit_container.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>

namespace {

// Drives the station-data form's parameter page against a FakeCluster on localhost, at the
// developer access level, with one rack holding station 256. SetUp makes a temporary working
// folder with the kind's subsystem folder and copies the fixture file into it, so every listing
// and load works from files the tests control. Helpers write further .sub files with a valid
// checksum, pick an item as the operator does, and script the fake's replies per try while
// recording whether the form was enabled and closable at each reply. Tests then check grid cells,
// toolbar states, prompts answered through Prompted, archive records and the bytes the fake
// received. The last test checks the table viewer on its own.
constexpr uint32_t ReadCode = CommandCodeBase + cmdReadParams;
constexpr uint32_t WriteCode = CommandCodeBase + cmdWriteParams;
// Serves as the station's number in SetUp and appears in the archive records and request heads the
// tests expect, so all three must agree.
constexpr int32_t StationNumber = 256;
// One second: SetUp gives the settings form this server timeout, and the late-reply test answers
// 400 ms past it.
constexpr int TimeOutSeconds = 1;
const QString KindFolder = QStringLiteral("0034332020357278");
// The item text as the combo lists it, with a backslash separator; SubFilePath turns it into the
// path on disk, both for the copy from the test data and for files written later.
const QString FixtureItem = KindFolder + QStringLiteral("\\системной конфигурации.sub");
// The text a table row shows in its value column instead of a number, as the table tests check.
const QString Marker = UiTexts::ParamTableMarker;

// A ".sub" text with its checksum line: rows of name, access, type, min, max.
QByteArray SubText(const std::vector<std::array<QString, 5>>& rows)
{
    // Two heading lines come first; each row then adds six lines, its five fields and a fixed
    // explanation, so a row with empty limits still keeps its place.
    QStringList lines = {QStringLiteral("Заголовок"), QStringLiteral("Набор")};
    for (const auto& r : rows)
        lines << r[0] << r[1] << r[2] << r[3] << r[4] << QStringLiteral("пояснение");
    // The checksum XORs only the low byte of every UTF-16 unit of every line, so Cyrillic text
    // counts only by its low bytes; for example, the characters 0x41 and 0x42 alone would fold to
    // 0x03.
    uint8_t x = 0;
    for (const QString& l : lines)
        for (QChar c : l)
            x ^= static_cast<uint8_t>(c.unicode() & 0xFF);
    // Written in lowercase hex without zero padding, so 0x03 becomes "3".
    lines << QString::number(x, 16);
    // A UTF-8 byte order mark, CRLF line ends and a closing CRLF complete the file; the checksum
    // is taken over the text before encoding.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Each test gets one fake cluster, one rack and one shown form; the three vectors at the end
// collect what the archive observer and the scripted replies see, and tests read them after the
// call that fills them.
class ParamsPage : public StationDataTest {
protected:
    void SetUp() override
    {
        StationDataTest::SetUp();
        // The temporary folder becomes the current folder before anything else, because the kind
        // folder is created with a relative path under it.
        ASSERT_TRUE(workDir.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        const QString kind = QStringLiteral("Subsystems/") + KindFolder;
        ASSERT_TRUE(QDir().mkpath(kind));
        // Copying the fixture gives each test a fresh file, so one test writing into the folder
        // does not affect another.
        ASSERT_TRUE(QFile::copy(QStringLiteral(OSLAN_TEST_DATA_DIR "/") + SubFilePath(FixtureItem),
                                SubFilePath(FixtureItem)));

        Form_Settings = new TForm_Settings;
        // The minimum is lowered first so the spin box does not clamp the value of one second to
        // an earlier, higher minimum.
        Form_Settings->se_ServerTimeOut->setMinimum(TimeOutSeconds);
        Form_Settings->se_ServerTimeOut->setValue(TimeOutSeconds);
        // Every archive record is pushed onto Archive, which tests compare with the records they
        // expect: a code and fields joined by '|'.
        SetLinkArchiveObserver([this](const QString& record) { Archive.push_back(record); });
        CurrentAccessLevel = lvlDeveloper;

        ASSERT_TRUE(fake.Start());
        // The rack connects to the fake's control and time ports on localhost.
        rack = TOslRack::Create(QStringLiteral("127.0.0.1"), fake.ControlPort(), fake.TimePort(),
                                Form_Work);
        RackList.at(0)->ControlSocket->Open();
        // Opening the control socket makes the client request access, and waiting for that frame
        // ensures the link is up before any read or write is sent.
        ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdRequestAccess));
        TOslStation station;
        station.State.SetStationNumber(StationNumber);
        // The type tag is what picks the kind folder: the first test changes it, and the list
        // empties.
        station.State.SetTypeTag(QByteArray("xr5  34\x31", 8));
        RackList.at(0)->Stations.push_back(station);

        Create();
        // Server "1" and the station number are the values the archive records quote as "1|256".
        w()->cbServer->AddItem(QStringLiteral("1"));
        w()->cbStation->AddItem(QString::number(StationNumber));
        w()->show();
        ShowStationDataPage(sdpStationParam);
    }
    void TearDown() override
    {
        // Racks are released from the last index down, so each release still finds its own index
        // in RackList.
        while (!RackList.empty()) {
            ReleaseRack(static_cast<int>(RackList.size()) - 1);
            RackList.pop_back();
        }
        // The observer captures this, so it is cleared before the fixture goes away.
        SetLinkArchiveObserver({});
        delete Form_SmallTable;
        Form_SmallTable = nullptr;
        delete Form_Settings;
        Form_Settings = nullptr;
        StationDataTest::TearDown();
        // The old folder is restored only after the base teardown; QTemporaryDir then removes its
        // own folder when the fixture is destroyed.
        QDir::setCurrent(previousFolder);
    }

    TForm_StationData* w() { return Form_StationData; }
    // Column first, then row. Columns 0 to 4 hold the file's name, access, type, min and max,
    // column 5 the value read, and column 6 the value typed for a write, as the tests below show.
    QString Cell(int column, int row) { return w()->ParamCell(column, row); }

    void WriteSub(const QString& item, const QByteArray& bytes)
    {
        // Creates the file at the item's path or overwrites it; callers pass SubText output unless
        // a bad file is wanted.
        QFile f(SubFilePath(item));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The operator chooses the item in the list.
    void Choose(const QString& item)
    {
        // The list is rebuilt from disk first, so files written after SetUp can be found.
        w()->ListSubsystemFiles(RackList.at(0)->Stations.at(0));
        const int index = w()->cb_SubsystemType->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        w()->cb_SubsystemType->setCurrentIndex(index);
        // The change handler is called directly after the index is set, the same path that the
        // operator's choice takes to load the file.
        w()->cb_SubsystemTypeChange();
    }

    void Answer(uint32_t code, std::function<QByteArray(int)> payloadForTry)
    {
        // Shared so the copied lambda counts tries across calls: the first reply gets 0 and a
        // repeated request gets 1.
        auto tries = std::make_shared<int>(0);
        fake.SetAnswer(code, [this, code, payloadForTry, tries](const FakeCluster::Frame&) {
            // Both probes run while the form is waiting for this reply, so they show whether the
            // page locks itself during a request; close() returning false means the close was
            // refused.
            EnabledWhileWaiting.push_back(Form_StationData->isEnabled());
            ClosedWhileWaiting.push_back(Form_StationData->close());
            const QByteArray payload = payloadForTry((*tries)++);
            // A null payload sends no frame and leaves the request unanswered.
            if (payload.isNull())
                return std::vector<QByteArray>{};
            return std::vector<QByteArray>{EncodeReplyFrame(code, payload)};
        });
    }

    std::vector<QByteArray> Payloads(uint32_t code) const
    {
        // Returns only the payloads, in arrival order, so a repeated request can be compared byte
        // for byte with the first.
        std::vector<QByteArray> out;
        for (const auto& f : fake.Received())
            if (f.Header.Code == code)
                out.push_back(f.Payload);
        return out;
    }

    QTemporaryDir workDir;
    QString previousFolder;
    FakeCluster fake;
    int rack = -1;
    // Filled by the archive observer and by Answer; the two state vectors get one entry per reply
    // served, so their size counts the requests answered.
    std::vector<QString> Archive;
    std::vector<bool> EnabledWhileWaiting;
    std::vector<bool> ClosedWhileWaiting;
};

} // namespace

TEST_F(ParamsPage, TheStationsKindListsItsFilesAndAChosenFileFillsTheGrid)
{
    // a.sub sorts ahead of the fixture's name in the list, as the two item texts below show.
    WriteSub(KindFolder + QStringLiteral("\\a.sub"), SubText({}));
    EXPECT_EQ(w()->tb_RackTurt->isHidden(), false);
    // Changing the control mode lists the kind's files but chooses none, so Reload stays off until
    // a file is picked.
    w()->pc_ControlModeChange();
    ASSERT_EQ(w()->cb_SubsystemType->count(), 2);
    EXPECT_EQ(w()->cb_SubsystemType->itemText(0), KindFolder + QStringLiteral("\\a.sub"));
    EXPECT_EQ(w()->cb_SubsystemType->itemText(1), FixtureItem);
    EXPECT_TRUE(w()->cb_SubsystemType->isEnabled());
    EXPECT_EQ(w()->cb_SubsystemType->currentIndex(), -1);
    EXPECT_EQ(w()->sg_StationParams->rowCount(), 2);
    EXPECT_FALSE(w()->tb_ParamReload->isEnabled());

    Choose(FixtureItem);
    // The fixture file has 13 parameters, shown under one heading row.
    ASSERT_EQ(w()->sg_StationParams->rowCount(), 14);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Заводской номер"));
    EXPECT_EQ(Cell(2, 11), QStringLiteral("table280/hex32"));
    EXPECT_EQ(Cell(3, 12), QStringLiteral("1"));
    EXPECT_EQ(Cell(4, 12), QStringLiteral("100"));
    EXPECT_EQ(Cell(1, 13), QStringLiteral("w"));
    EXPECT_TRUE(w()->tb_ParamReload->isEnabled());
    EXPECT_FALSE(w()->tb_ParamSave->isEnabled());
    EXPECT_EQ(w()->tb_ParamReload->toolTip(), QStringLiteral("Загрузить из станции"));
    EXPECT_EQ(w()->tb_ParamSave->toolTip(), QStringLiteral("Записать в станцию"));

    // Another station kind has no folder: nothing to choose.
    RackList.at(0)->Stations.at(0).State.SetTypeTag("other");
    // For a type tag that has no folder, the list empties and is disabled.
    w()->pc_ControlModeChange();
    EXPECT_EQ(w()->cb_SubsystemType->count(), 0);
    EXPECT_FALSE(w()->cb_SubsystemType->isEnabled());
}

TEST_F(ParamsPage, AFileWithAWrongChecksumIsArchivedAndShowsNothing)
{
    QByteArray bad = SubText({{QStringLiteral("A"), QStringLiteral("rw"), QStringLiteral("int32"),
                               QString(), QString()}});
    // Capitalising the explanation changes the low byte of its first character, so the stored
    // checksum no longer matches.
    bad.replace("пояснение", "Пояснение");
    const QString item = KindFolder + QStringLiteral("\\bad.sub");
    WriteSub(item, bad);
    Prompted.ExpectBox(QStringLiteral("Ошибка в файле подсистемы"), IDOK);
    Choose(item);
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(w()->sg_StationParams->rowCount(), 2) << "the row count stays";
    EXPECT_EQ(Cell(0, 1), QString());
    EXPECT_FALSE(w()->tb_ParamReload->isEnabled());
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e061|") + item});

    // A listed file that has gone meanwhile.
    ASSERT_TRUE(QFile::remove(SubFilePath(item)));
    // Loading a listed file that has since vanished raises an exception prompt naming it, and
    // Reload stays off.
    Prompted.ExpectException();
    w()->cb_SubsystemTypeChange();
    ASSERT_EQ(Prompted.Count(PromptKind::Exception), 1u);
    EXPECT_TRUE(Prompted.Records().back().Text.contains(QStringLiteral("bad.sub")));
    EXPECT_FALSE(w()->tb_ParamReload->isEnabled());
}

TEST_F(ParamsPage, AReadSendsTheItemAsTypedAndShowsEveryValue)
{
    Choose(FixtureItem);
    // Every try gets the full system configuration block.
    Answer(ReadCode, [](int) { return SystemConfigBlock(); });
    // A value typed before the read must be wiped by it.
    w()->SetParamCell(6, 12, QStringLiteral("9"));
    w()->tb_ParamReloadClick();

    ASSERT_EQ(fake.CountReceived(ReadCode), 1);
    // The sent payload is wrapped in a command frame again so that its total size and fixed head
    // can be checked.
    const QByteArray frame = EncodeCommandFrame(cmdReadParams,
                                                reinterpret_cast<const uint8_t*>(Payloads(ReadCode)[0].constData()),
                                                static_cast<size_t>(Payloads(ReadCode)[0].size()));
    EXPECT_EQ(frame.size(), 110);
    EXPECT_TRUE(frame.startsWith(FromHex("55AA0000 62000000 70000000 00010000 02000000 2B000000 "
                                         "30003000 3300")));
    // Fragments of the encoded item are checked in the middle and at the end rather than the whole
    // frame.
    EXPECT_TRUE(frame.contains(FromHex("5C00 4104 3804 4104")));
    EXPECT_TRUE(frame.endsWith(FromHex("2E00 7300 7500 6200")));

    // One entry: the reply was served once, while the form was disabled and refused to close.
    EXPECT_EQ(EnabledWhileWaiting, std::vector<bool>{false});
    EXPECT_EQ(ClosedWhileWaiting, std::vector<bool>{false}) << "no close while a read waits";
    EXPECT_TRUE(w()->isEnabled());
    EXPECT_FALSE(w()->OperationRunning);
    EXPECT_EQ(Cell(5, 1), QStringLiteral("0"));
    EXPECT_EQ(Cell(5, 2), QStringLiteral("300"));
    EXPECT_EQ(Cell(5, 7), QStringLiteral("1"));
    EXPECT_EQ(Cell(5, 11), Marker);
    EXPECT_EQ(Cell(5, 12), QStringLiteral("5"));
    EXPECT_EQ(Cell(5, 13), QString()) << "a write-only row has no value";
    EXPECT_EQ(Cell(6, 12), QString()) << "a read empties the typed values";
    EXPECT_TRUE(w()->tb_ParamSave->isEnabled());
    EXPECT_TRUE(Archive.empty());
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST_F(ParamsPage, AnotherFileOrAResetTakesBackWhatTheLastReadAllowed)
{
    const QString other = KindFolder + QStringLiteral("\\a.sub");
    // A second file with one read-write row, to switch to after a read.
    WriteSub(other, SubText({{QStringLiteral("A"), QStringLiteral("rw"), QStringLiteral("int32"),
                              QString(), QString()}}));
    Choose(FixtureItem);
    Answer(ReadCode, [](int) { return SystemConfigBlock(); });
    w()->tb_ParamReloadClick();
    ASSERT_TRUE(w()->tb_ParamSave->isEnabled());

    // Chosen from the list as it stands.
    w()->cb_SubsystemType->setCurrentIndex(w()->cb_SubsystemType->findText(other));
    w()->cb_SubsystemTypeChange();
    // Save goes off because the values read belonged to the previous file; Reload stays on for the
    // new one.
    EXPECT_FALSE(w()->tb_ParamSave->isEnabled());
    EXPECT_TRUE(w()->tb_ParamReload->isEnabled());
    ASSERT_EQ(w()->sg_StationParams->rowCount(), 2);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("A"));
    EXPECT_EQ(Cell(5, 1), QString()) << "the other file's values are gone";

    // A reset clears the choice and the grid cells and disables both buttons.
    w()->ResetSubsystemControls();
    EXPECT_EQ(w()->cb_SubsystemType->currentIndex(), -1);
    EXPECT_EQ(w()->cb_SubsystemType->currentText(), QString());
    EXPECT_EQ(Cell(0, 1), QString());
    EXPECT_FALSE(w()->tb_ParamReload->isEnabled());
    EXPECT_FALSE(w()->tb_ParamSave->isEnabled());
}

TEST_F(ParamsPage, AShortReplyAsksAndYesSendsTheSameRequestAgain)
{
    Choose(FixtureItem);
    // The first try cuts the block to 1163 bytes; the repeat gets it whole.
    Answer(ReadCode, [](int t) { return t == 0 ? SystemConfigBlock().left(1163) : SystemConfigBlock(); });
    Prompted.ExpectBox(QStringLiteral("Ошибка приема данных подсистемы"), IDYES);
    w()->tb_ParamReloadClick();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    const auto sent = Payloads(ReadCode);
    ASSERT_EQ(sent.size(), 2u);
    // Yes repeats the identical request, so the two payloads match.
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(Prompted.Records()[0].Flags, MB_YESNO | MB_ICONERROR);
    // The short reply is archived once, with server and station; the successful repeat adds no
    // record.
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e052|1|256")});
    EXPECT_EQ(Cell(5, 12), QStringLiteral("5"));
    EXPECT_TRUE(w()->tb_ParamSave->isEnabled());
}

TEST_F(ParamsPage, AnUnknownTypeNamesTheFileAndARefusalAsksWithoutARecord)
{
    const QString item = KindFolder + QStringLiteral("\\bogus.sub");
    // Row A is int32 and row B has a type that is not recognised.
    WriteSub(item, SubText({{QStringLiteral("A"), QStringLiteral("r"), QStringLiteral("int32"),
                             QString(), QString()},
                            {QStringLiteral("B"), QStringLiteral("r"), QStringLiteral("bogus"),
                             QString(), QString()}}));
    Choose(item);
    // Try 0 gives A its value 42 followed by four more bytes for B; try 1 is a single byte.
    Answer(ReadCode, [](int t) { return t == 0 ? FromHex("2A000000 01000000") : FromHex("FF"); });
    Prompted.ExpectBox(QStringLiteral("Ошибка содержимого подсистемы"), IDOK);
    w()->tb_ParamReloadClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records()[0].Text,
              QStringLiteral("В подсистеме ") + item +
                  QStringLiteral(" обнаружены данные с неизвестным типом.\nВыполнение операции останавливается"));
    EXPECT_EQ(Cell(5, 1), QStringLiteral("42")) << "values before the bad row stay";
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e053|") + item});
    EXPECT_FALSE(w()->tb_ParamSave->isEnabled());

    // The one-byte second reply raises a different question, and No ends the operation.
    Prompted.ExpectBox(QStringLiteral("Ошибка обработки данных подсистемы"), IDNO);
    w()->tb_ParamReloadClick();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Archive.size(), 1u) << "a refusal is not archived";
    EXPECT_EQ(Cell(5, 1), QStringLiteral("42"));
}

TEST_F(ParamsPage, AReadUnansweredAtTheDeadlineAsksAndALateReplyChangesNothing)
{
    Choose(FixtureItem);
    fake.SetFault(FakeCluster::Fault::Late);
    // The reply comes 1400 ms after the request, 400 ms past the one-second timeout.
    fake.LateMs = TimeOutSeconds * 1000 + 400;
    Answer(ReadCode, [](int) { return SystemConfigBlock(); });
    // No at the timeout question ends the read, which is archived with server and item.
    Prompted.ExpectBox(QStringLiteral("Кластер не отвечает"), IDNO);
    w()->tb_ParamReloadClick();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e054|1|") + FixtureItem});

    // The reply comes after the operator gave up.
    QTest::qWait(fake.LateMs);
    // Extra time so the late reply is delivered and handled before the cells are checked.
    QTest::qWait(300);
    EXPECT_EQ(Cell(5, 2), QString());
    EXPECT_FALSE(w()->tb_ParamSave->isEnabled());
}

TEST_F(ParamsPage, ATableRowOpensItsOwnTableAndAReadOnlyRowTakesNoText)
{
    // The viewer form must exist before a table row can open it; TearDown deletes it.
    Form_SmallTable = new TForm_SmallTable;
    const QString item = KindFolder + QStringLiteral("\\tables.sub");
    WriteSub(item, SubText({{QStringLiteral("Первая"), QStringLiteral("r"),
                             QStringLiteral("table2/int32"), QString(), QString()},
                            {QStringLiteral("Вторая"), QStringLiteral("r"),
                             QStringLiteral("table3/float"), QString(), QString()},
                            {QStringLiteral("Число"), QStringLiteral("r"), QStringLiteral("int32"),
                             QString(), QString()}}));
    Choose(item);
    // Six 32-bit words: two for table2/int32, three for table3/float and the last for Число, which
    // shows 42, while the two table rows show the marker.
    Answer(ReadCode, [](int) {
        return FromHex("01000000 FFFFFFFF 0000803F 00000040 000040C0 2A000000");
    });
    w()->tb_ParamReloadClick();
    ASSERT_EQ(Cell(5, 1), Marker);
    ASSERT_EQ(Cell(5, 3), QStringLiteral("42"));

    struct Seen {
        QString Caption;
        int Rows = 0;
        QString Last;
        int MemoLength = 0;
    };
    // Typing ">" in a table row's column 6 opens the viewer and the typed text is cleared; the
    // zero-delay timer reads the viewer and closes it once events run during that call.
    auto open = [&](int row) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            seen.Caption = Form_SmallTable->windowTitle();
            seen.Rows = Form_SmallTable->sg_SmallParams->rowCount();
            // The last row's column 1 holds the table's last element: -1 for the first table and
            // -3 for the second.
            seen.Last = Form_SmallTable->sg_SmallParams->item(seen.Rows - 1, 1)->text();
            seen.MemoLength = static_cast<int>(Form_SmallTable->xMemo->toPlainText().size());
            Form_SmallTable->close();
        });
        w()->sg_StationParamsSetEditText(6, row, QStringLiteral(">"));
        EXPECT_EQ(Cell(6, row), QString());
        return seen;
    };
    const Seen first = open(1);
    EXPECT_EQ(first.Caption, QStringLiteral("Первая"));
    // The heading row counts too, so two elements give 3 rows and three elements give 4.
    EXPECT_EQ(first.Rows, 3);
    EXPECT_EQ(first.Last, QStringLiteral("-1"));
    // Eight memo characters, one for each byte of the two four-byte elements.
    EXPECT_EQ(first.MemoLength, 8);
    const Seen second = open(2);
    EXPECT_EQ(second.Caption, QStringLiteral("Вторая"));
    EXPECT_EQ(second.Rows, 4);
    EXPECT_EQ(second.Last, QStringLiteral("-3"));
    EXPECT_EQ(Form_SmallTable->sg_SmallParams->item(0, 0)->text(), QStringLiteral("Номер"));

    // Typed through the grid's own editor.
    QTableWidget* grid = w()->sg_StationParams;
    // Row 3 is the read-only int32 row; a digit typed into its column 6 editor raises an edit
    // error, and the text is dropped.
    grid->setCurrentCell(3, 6);
    grid->editItem(grid->item(3, 6));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(3, 6)));
    ASSERT_NE(editor, nullptr);
    Prompted.ExpectBox(QStringLiteral("Ошибка редактирования"), IDOK);
    QTest::keyClicks(editor, QStringLiteral("7"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Prompted.AllExpectedShown(); }, 2000));
    EXPECT_EQ(editor->text(), QString());
    EXPECT_EQ(Cell(6, 3), QString());
    // Column 5, the value read, gets no editor even when one is asked for.
    EXPECT_EQ(grid->indexWidget(grid->model()->index(3, 5)), nullptr);
    grid->editItem(grid->item(3, 5));
    EXPECT_EQ(grid->indexWidget(grid->model()->index(3, 5)), nullptr) << "only column 6 is edited";
}

TEST_F(ParamsPage, AWriteSendsTheRowsCopiesTheSentValuesAndRepeatsOnAskedFaults)
{
    Choose(FixtureItem);
    Answer(ReadCode, [](int) { return SystemConfigBlock(); });
    w()->tb_ParamReloadClick();
    ASSERT_TRUE(w()->tb_ParamSave->isEnabled());

    // Nothing typed.
    Prompted.ExpectBox(QStringLiteral("Данные не введены"), IDOK);
    w()->tb_ParamSaveClick();
    EXPECT_TRUE(Prompted.AllExpectedShown());

    // The checks list every fault and nothing is sent.
    w()->SetParamCell(6, 12, QStringLiteral("-5"));
    w()->SetParamCell(6, 7, QStringLiteral("abc"));
    Prompted.ExpectBox(QStringLiteral("Ошибки ввода параметров подсистемы"), IDOK);
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Данные не будут переданы Кластеру - обнаружены ошибки ввода:\n"
                             "Поправка канала X - ошибка ввода\n"
                             "Период опроса, с - меньше минимума\n"
                             "Период опроса, с - больше максимума\n"));
    // No write frame leaves while any fault is listed.
    EXPECT_EQ(fake.CountReceived(WriteCode), 0);

    // Not taken, asked again, then taken.
    w()->SetParamCell(6, 7, QStringLiteral("2,5"));
    w()->SetParamCell(6, 12, QStringLiteral("7"));
    // Try 0 answers with a status that is not taken as success; try 1 answers with one that is.
    Answer(WriteCode, [](int t) { return t == 0 ? FromHex("02000000") : FromHex("01000000"); });
    Prompted.ExpectBox(QStringLiteral("Ошибка сохранения данных подсистемы"), IDYES);
    Prompted.ExpectNotice();
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text, QStringLiteral("Данные подсистемы успешно записаны в Станцию!"));
    // Three entries: the read and the two write tries, each served while the form was disabled.
    EXPECT_EQ(EnabledWhileWaiting, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(ClosedWhileWaiting, (std::vector<bool>{false, false, false}));
    // Only the refused first write is archived, with server, station and item.
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e058|1|256|") + FixtureItem});

    const auto sent = Payloads(WriteCode);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], sent[1]);
    const QByteArray head = EncodeParamRequest({StationNumber, 2, FixtureItem});
    // Each written row sends a flag byte, 1 for a changed value and 0 for a kept one, followed by
    // its four value bytes; six rows give 30 bytes after the head.
    ASSERT_TRUE(sent[0].startsWith(head));
    // Four gains (the first changed to 2.5), the period changed to 7, the
    // write-only row unchanged as 0.
    EXPECT_EQ(sent[0].mid(head.size()),
              FromHex("01 00002040 00 0000803F 00 0000803F 00 0000803F 01 07000000 00 00000000"));

    // After the confirmed write, the typed values move into the read column and the typed column
    // empties.
    EXPECT_EQ(Cell(5, 7), QStringLiteral("2,5"));
    EXPECT_EQ(Cell(5, 12), QStringLiteral("7"));
    EXPECT_EQ(Cell(6, 7), QString());
    EXPECT_EQ(Cell(6, 12), QString());
}

TEST_F(ParamsPage, AWriteUnansweredAsksAndNothingIsCopied)
{
    Choose(FixtureItem);
    Answer(ReadCode, [](int) { return SystemConfigBlock(); });
    w()->tb_ParamReloadClick();

    // Silent: the fake receives the write but never answers.
    fake.SetFault(FakeCluster::Fault::Silent);
    w()->SetParamCell(6, 12, QStringLiteral("50"));
    Prompted.ExpectBox(QStringLiteral("Кластер не отвечает"), IDNO);
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Кластер не подтвердил сохранение данных подсистемы\nПовторить действие?"));
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e059|1|") + FixtureItem});
    EXPECT_EQ(Cell(5, 12), QStringLiteral("5")) << "nothing confirmed, nothing copied";
    // The form is enabled again after No.
    EXPECT_TRUE(w()->isEnabled());
}

// Floats a station holds as NaN or infinity show words that do not convert
// back; a save of another row sends them unchanged with the bits they came
// with, and a typed word is an input error.
TEST_F(ParamsPage, FloatsHeldAsNanOrInfinityDoNotBlockASaveOfAnotherRow)
{
    const QString item = KindFolder + QStringLiteral("\\f.sub");
    auto rw = [](const char* name, const char* type) {
        return std::array<QString, 5>{QString::fromUtf8(name), QStringLiteral("rw"),
                                      QLatin1String(type), QString(), QString()};
    };
    WriteSub(item, SubText({rw("Стёртая", "float"), rw("Плюс", "float"), rw("Минус", "float"),
                            rw("Период", "int32")}));
    Choose(item);
    // Three float bit patterns that the grid shows as NAN, INF and -INF, then 5 for the int32 row.
    Answer(ReadCode, [](int) { return FromHex("FFFFFFFF 0000807F 000080FF 05000000"); });
    w()->tb_ParamReloadClick();
    ASSERT_TRUE(w()->tb_ParamSave->isEnabled());
    EXPECT_EQ(Cell(5, 1), QStringLiteral("NAN"));
    EXPECT_EQ(Cell(5, 2), QStringLiteral("INF"));
    EXPECT_EQ(Cell(5, 3), QStringLiteral("-INF"));

    w()->SetParamCell(6, 4, QStringLiteral("7"));
    Answer(WriteCode, [](int) { return FromHex("01000000"); });
    Prompted.ExpectNotice();
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    const auto sent = Payloads(WriteCode);
    ASSERT_EQ(sent.size(), 1u);
    const QByteArray head = EncodeParamRequest({StationNumber, 2, item});
    ASSERT_TRUE(sent[0].startsWith(head));
    // The three floats go with flag 0 and their bits as read, and only the period is flagged, with
    // 7; comparing as hex text prints readable bytes on a mismatch.
    EXPECT_EQ(sent[0].mid(head.size()).toHex(' '),
              FromHex("00 FFFFFFFF 00 0000807F 00 000080FF 01 07000000").toHex(' '));
    EXPECT_EQ(Cell(5, 1), QStringLiteral("NAN"));
    EXPECT_EQ(Cell(5, 4), QStringLiteral("7"));

    // Saved again: the copied value goes as its text, the floats as read.
    w()->SetParamCell(6, 2, QStringLiteral("INF"));
    Prompted.ExpectBox(QStringLiteral("Ошибки ввода параметров подсистемы"), IDOK);
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Данные не будут переданы Кластеру - обнаружены ошибки ввода:\n"
                             "Плюс - ошибка ввода\n"));
    w()->SetParamCell(6, 2, QStringLiteral("1,5"));
    Prompted.ExpectNotice();
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    ASSERT_EQ(Payloads(WriteCode).size(), 2u);
    // Плюс now goes flagged as 1.5; the period goes unflagged with the 7 it was given by the copy.
    EXPECT_EQ(Payloads(WriteCode)[1].mid(head.size()).toHex(' '),
              FromHex("00 FFFFFFFF 01 0000C03F 00 000080FF 00 07000000").toHex(' '));
    EXPECT_TRUE(Archive.empty());
}

TEST_F(ParamsPage, ALimitThatDoesNotConvertStopsTheSaveAtItsRow)
{
    const QString item = KindFolder + QStringLiteral("\\l.sub");
    // The minimum field holds text that is not a number.
    WriteSub(item, SubText({{QStringLiteral("Порог"), QStringLiteral("rw"), QStringLiteral("int32"),
                             QStringLiteral("x"), QString()}}));
    Choose(item);
    Answer(ReadCode, [](int) { return FromHex("05000000"); });
    w()->tb_ParamReloadClick();
    w()->SetParamCell(6, 1, QStringLiteral("3"));
    Prompted.ExpectBox(QStringLiteral("Некорректное значение"), IDOK);
    w()->tb_ParamSaveClick();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Данные по  параметру Порог не могут быть преобразованы!"));
    // The record names the parameter under code e055, and nothing is sent.
    EXPECT_EQ(Archive, std::vector<QString>{QStringLiteral("e055|Порог")});
    EXPECT_EQ(fake.CountReceived(WriteCode), 0);
}

TEST(TableViewer, IsLaidOutAndShowsEveryByteOfTheTableAsItsCharacter)
{
    // Built without the fixture, so only the viewer's own layout and display are checked.
    TForm_SmallTable viewer;
    EXPECT_EQ(viewer.size(), QSize(722, 398));
    EXPECT_EQ(viewer.sg_SmallParams->columnCount(), 2);
    EXPECT_EQ(viewer.sg_SmallParams->columnWidth(0), 200);
    EXPECT_EQ(viewer.sg_SmallParams->columnWidth(1), 200);
    EXPECT_EQ(viewer.sg_SmallParams->item(0, 1)->text(), QStringLiteral("Значение"));
    EXPECT_EQ(viewer.xMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    std::vector<TParamRow> rows(1);
    rows[0].Name = QStringLiteral("Байты");
    rows[0].Access = QStringLiteral("r");
    rows[0].Type = QStringLiteral("table2/hex32");
    // Eight bytes make two hex32 elements of four bytes each.
    const QByteArray bytes = FromHex("1F 20 41 7F 80 A0 E9 FF");
    const TParamValues v = DecodeParamValues(
        rows, reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    ASSERT_TRUE(v.Tables[0]);
    viewer.ShowTable(*v.Tables[0]);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Байты"));
    ASSERT_EQ(viewer.sg_SmallParams->rowCount(), 3);
    // Element rows are numbered from 0 under the heading, so the second element's row reads 1.
    EXPECT_EQ(viewer.sg_SmallParams->item(2, 0)->text(), QStringLiteral("1"));
    // The first four bytes 1F 20 41 7F show as 7F41201F: the element is read with its last byte as
    // the most significant.
    EXPECT_EQ(viewer.sg_SmallParams->item(1, 1)->text(), QStringLiteral("7F41201F"));
    // Each byte becomes one character: 1F, below 0x20, shows as a dot, and the others as the
    // character with that code, so 0x20 is a space and 0x41 is 'A'.
    EXPECT_EQ(viewer.xMemo->document()->toRawText(),
              QStringLiteral(". A\u007F\u0080\u00A0\u00E9\u00FF"));
}
