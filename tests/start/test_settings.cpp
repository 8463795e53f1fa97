/*
 * Tests the settings window: the built-in values and ranges of its controls, what creating it does
 * (opens arch.res in the program folder with e013 and a w000 record of the command line, makes the
 * Charge folder), the checks and the save question when it closes, the byte layout of
 * settings.ini, moving the archive, and the functions other windows read settings through. The
 * Settings fixture gives each test scratch program and working folders through SetProgramFolder
 * and the current directory and restores them in TearDown. Create sets Form_Settings, which the
 * reader functions use; ScriptedPrompts must be given each expected box before Close.
 */
#include "ArchiveFile.h"
#include "CommonTexts.h"
#include "LinkSettings.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "Unit_Settings.h"
#include "Unit_archive.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// True only when the file opens and every byte is written.
bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program folder and a working folder of its own for every test, so that
// settings.ini, arch.res and Charge/ land in scratch folders.
class Settings : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(workDir.isValid());
        oldWorkingFolder = QDir::currentPath();
        UseFolders(programDir.path(), workDir.path());
    }
    void TearDown() override
    {
        // The form goes before the folders are restored.
        form.reset();
        QDir::setCurrent(oldWorkingFolder);
        SetProgramFolder(QString());
    }

    // Program folder and working folder of the form made next.
    void UseFolders(const QString& program, const QString& work)
    {
        // Can be called again within a test to switch to a fresh pair of folders (see
        // CreationFaults); it must run before Create.
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(work));
        programFolder = program;
        workFolder = work;
        SetProgramFolder(program);
        ASSERT_TRUE(QDir::setCurrent(work));
    }
    void Create()
    {
        form = std::make_unique<TForm_Settings>();
        // The reader functions read this global, so it must point at the form under test.
        Form_Settings = form.get();
    }
    // Opened by the operator: changes count from here on.
    void CreateAndShow()
    {
        Create();
        form->show();
    }
    // The operator closes the window; true when it is closed.
    bool Close()
    {
        form->close();
        // A close that a check or the question stops leaves the window shown, so false.
        return form->isHidden();
    }
    QString Program(const QString& name) const { return programFolder + "/" + name; }
    QString Work(const QString& name) const { return workFolder + "/" + name; }
    QString ProgramArchive() const { return Program(QStringLiteral("arch.res")); }
    QString Ini() const { return Program(QStringLiteral("settings.ini")); }

    ScriptedPrompts prompts;
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QString programFolder;
    QString workFolder;
    QString oldWorkingFolder;
    std::unique_ptr<TForm_Settings> form;
};

TEST_F(Settings, ControlsStartWithTheirBuiltInValuesAndRanges)
{
    Create();
    struct Spin {
        const char* name;
        int min, max, start;
        bool enabled;
    };
    // The cluster and station counts start disabled; the other spins can be edited.
    const Spin spins[] = {
        {"se_Servers", 1, 100, 1, false},
        {"se_Stations", 1, 100, 48, false},
        {"se_StationsInRackHoriz", 1, 20, 8, true},
        {"se_StationsInRackVert", 1, 20, 6, true},
        {"se_MaxStationNum", 1, 999999, 9999, true},
        {"se_QueryInterval", 5, 60, 5, true},
        {"se_ServerTimeOut", 5, 360, 30, true},
    };
    for (const Spin& s : spins) {
        SCOPED_TRACE(s.name);
        const auto* spin = form->findChild<QSpinBox*>(QLatin1String(s.name));
        ASSERT_TRUE(spin);
        EXPECT_EQ(spin->minimum(), s.min);
        EXPECT_EQ(spin->maximum(), s.max);
        EXPECT_EQ(spin->value(), s.start);
        EXPECT_EQ(spin->isEnabled(), s.enabled);
    }
    // The archive folder starts as the program folder with a trailing slash.
    EXPECT_EQ(S(form->findChild<QLineEdit*>("Le_UserActionsPath")->text()), S(programFolder + "/"));
    EXPECT_EQ(S(form->findChild<QLineEdit*>("Le_ChargePath")->text()), "Charge/");
    EXPECT_EQ(S(form->windowTitle()), S(QCoreApplication::applicationName() + " - Настройки"));

    const auto* grid = form->findChild<QTableWidget*>("sg_NetworkSettings");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->columnCount(), 4);
    // Row 0 holds the headers, row 1 the client and each further row one Cluster, so rows =
    // Clusters + 2.
    ASSERT_EQ(grid->rowCount(), 3);
    const char* cells[3][4] = {
        {"Кластер", "IP-адрес", "Порт", "MAC-адрес"},
        {"IP клиента/порт синхр.", "127.0.0.1", "13001", "00-00-00-00-00-00"},
        {"1", "127.0.0.1", "151500", "00-00-00-00-00-00"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(S(form->NetworkCell(row, column)), cells[row][column]) << row << "," << column;
    const int widths[] = {128, 80, 80, 106};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(grid->columnWidth(column), widths[column]);

    EXPECT_EQ(form->TileWidth, 66);
    EXPECT_EQ(form->TileHeight, 123);
    EXPECT_EQ(form->MnemoTileWidth, 59);
    EXPECT_EQ(form->MnemoTileHeight, 82);
}

TEST_F(Settings, CreationStartsTheArchiveWithTheCommandLineAndMakesTheChargeFolder)
{
    Create();
    EXPECT_FALSE(form->ArchiveStartFailed);
    EXPECT_FALSE(form->ChargeFolderStartFailed);
    EXPECT_EQ(S(ArchiveFileName), S(ProgramArchive()));
    const QStringList records = ArchiveRecords(ProgramArchive());
    // On a fresh archive exactly two records: e013, then w000 with the arguments joined by spaces.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(S(records[0]), "e013");
    EXPECT_EQ(S(records[1]), S("w000|" + QCoreApplication::arguments().join(' ')));
    EXPECT_TRUE(QDir(Work("Charge")).exists());
}

TEST_F(Settings, CreationAppendsToAnArchiveThatIsThere)
{
    ASSERT_TRUE(ArchiveCreateNew(ProgramArchive()));
    ASSERT_TRUE(ArchiveAppend(ProgramArchive(), QStringLiteral("w001|Demo")));
    const QByteArray before = FileBytes(ProgramArchive());

    Create();

    // An existing archive is appended to; its old bytes stay as the prefix and w000 is the third
    // record.
    EXPECT_TRUE(FileBytes(ProgramArchive()).startsWith(before));
    const QStringList records = ArchiveRecords(ProgramArchive());
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[2].startsWith("w000|"));
}

TEST_F(Settings, CreationFaultsShowTheirMessageAndAreLeftForTheStartUp)
{
    struct Case {
        const char* name;
        std::function<bool(Settings&)> blockIt;
        const char* code;
        bool archiveFailed;
        bool chargeFailed;
    };
    const Case cases[] = {
        {"a folder where the archive should be",
         [](Settings& t) { return QDir().mkdir(t.ProgramArchive()); }, "e000", true, false},
        {"a file where the charge folder should be",
         [](Settings& t) { return WriteFile(t.Work("Charge"), "x"); }, "e039", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Numbered folders per case so that what blocked one case cannot affect the next.
        UseFolders(programDir.filePath(QString::number(n)), workDir.filePath(QString::number(n)));
        ASSERT_TRUE(c.blockIt(*this));
        const TMessageEntry& entry = Message(QString::fromLatin1(c.code));
        prompts.ExpectBox(entry.Caption, IDOK);

        Create();

        EXPECT_TRUE(prompts.AllExpectedShown());
        ASSERT_FALSE(prompts.Records().empty());
        EXPECT_EQ(S(prompts.Records().back().Text), S(entry.Text));
        // A folder at the archive path gives e000 and a file at the Charge path gives e039; each
        // sets its own start-failure flag, which the form keeps.
        EXPECT_EQ(prompts.Records().back().Flags, MessageFlagsError);
        EXPECT_EQ(form->ArchiveStartFailed, c.archiveFailed);
        EXPECT_EQ(form->ChargeFolderStartFailed, c.chargeFailed);
        form.reset();
    }
}

TEST_F(Settings, ClosingWithoutAChangeWritesAndAsksNothing)
{
    CreateAndShow();
    // Shown without an edit: closing must write nothing, append nothing and ask nothing.
    const QByteArray archive = FileBytes(ProgramArchive());

    EXPECT_TRUE(Close());

    EXPECT_FALSE(QFile::exists(Ini()));
    EXPECT_EQ(FileBytes(ProgramArchive()), archive);
    EXPECT_TRUE(prompts.Records().empty());
}

// Each check of the close, answered Yes (back to editing) and No (leave
// without saving), and the order in which they are made.
TEST_F(Settings, EveryCloseCheckKeepsTheWindowOnYesAndDiscardsOnNo)
{
    struct Case {
        const char* name;
        std::function<void(Settings&)> edit;
        const char* code; // the question that comes, or nullptr: the save question
    };
    // With one Cluster the shared default MAC passes; raising the count to two brings e011. 5 x 9
    // = 45 places are fewer than 48 stations (e022), while 6 x 8 = 48 passes and leads to the save
    // question. The last two cases show the check order: empty cell (e019) before archive folder
    // (e012) before charge folder and capacity.
    const Case cases[] = {
        {"two Clusters: the client row and Cluster 1 share the MAC",
         [](Settings& t) { t.form->se_Servers->setValue(2); }, "e011"},
        {"an empty MAC cell in the client row",
         [](Settings& t) { t.form->sg_NetworkSettings->item(1, 3)->setText(QString()); }, "e019"},
        {"an empty port of the Cluster",
         [](Settings& t) { t.form->sg_NetworkSettings->item(2, 2)->setText(QString()); }, "e019"},
        {"an archive folder that does not exist",
         [](Settings& t) { t.form->Le_UserActionsPath->setText(t.Work("missing/")); }, "e012"},
        {"a file in the way of the charge folder",
         [](Settings& t) {
             ASSERT_TRUE(WriteFile(t.Work("blocker"), "x"));
             t.form->Le_ChargePath->setText(t.Work("blocker/Charge/"));
         },
         "e021"},
        {"5 x 9 tiles hold fewer than 48 stations",
         [](Settings& t) {
             t.form->se_StationsInRackHoriz->setValue(5);
             t.form->se_StationsInRackVert->setValue(9);
         },
         "e022"},
        {"6 x 8 tiles hold 48 stations",
         [](Settings& t) {
             t.form->se_StationsInRackHoriz->setValue(6);
             t.form->se_StationsInRackVert->setValue(8);
         },
         nullptr},
        {"an empty cell is found before a bad archive folder",
         [](Settings& t) {
             t.form->sg_NetworkSettings->item(2, 1)->setText(QString());
             t.form->Le_UserActionsPath->setText(t.Work("missing/"));
         },
         "e019"},
        {"a bad archive folder is found before a bad charge folder and capacity",
         [](Settings& t) {
             ASSERT_TRUE(WriteFile(t.Work("blocker"), "x"));
             t.form->Le_UserActionsPath->setText(t.Work("missing/"));
             t.form->Le_ChargePath->setText(t.Work("blocker/Charge/"));
             t.form->se_StationsInRackVert->setValue(1);
         },
         "e012"},
    };
    for (const Case& c : cases)
        for (const int answer : {IDYES, IDNO}) {
            SCOPED_TRACE(std::string(c.name) + (answer == IDYES ? ", Yes" : ", No"));
            CreateAndShow();
            // A change in every case, so the close always has something to check or save.
            form->se_ServerTimeOut->setValue(90);
            c.edit(*this);
            const TMessageEntry& entry = c.code ? Message(QString::fromLatin1(c.code)) : SaveChangesQuestion;
            prompts.ExpectBox(entry.Caption, answer);

            const bool closed = Close();

            ASSERT_TRUE(prompts.AllExpectedShown());
            EXPECT_EQ(S(prompts.Records().back().Text), S(entry.Text));
            // Check questions use the retry flags; the save question uses the question flags.
            EXPECT_EQ(prompts.Records().back().Flags, c.code ? MessageFlagsRetry : MessageFlagsQuestion);
            EXPECT_EQ(QFile::exists(Ini()), !c.code && answer == IDYES);
            // Yes to a check question keeps the window open with the edit in place; No closes
            // without saving.
            const bool keepsEditing = c.code && answer == IDYES;
            EXPECT_EQ(closed, !keepsEditing);
            if (keepsEditing) {
                EXPECT_EQ(form->se_ServerTimeOut->value(), 90);
            } else if (answer == IDNO) {
                EXPECT_EQ(form->se_ServerTimeOut->value(), 30);
                // After No the table is rebuilt to the Cluster count plus the header and client
                // rows, with the built-in cells, and both paths go back to their start texts.
                EXPECT_EQ(form->sg_NetworkSettings->rowCount(), form->se_Servers->value() + 2);
                EXPECT_EQ(S(form->NetworkCell(1, 3)), "00-00-00-00-00-00");
                EXPECT_EQ(S(form->NetworkCell(2, 2)), "151500");
                // Leaving without saving keeps the archive where it was.
                EXPECT_EQ(S(ArchiveFileName), S(ProgramArchive()));
                EXPECT_EQ(S(form->Le_UserActionsPath->text()), S(programFolder + "/"));
                EXPECT_EQ(S(form->Le_ChargePath->text()), "Charge/");
            }
            form.reset();
            QFile::remove(Ini());
        }
}

// An editor still open in a network cell when the window closes: what was
// typed there counts as a change and goes through the checks and the question.
TEST_F(Settings, TextTypedInAnOpenCellEditorGoesThroughTheChecksAndTheSaveQuestion)
{
    struct Case {
        const char* name;
        int clusters;
        int row, column;
        const char* typed;
        const char* code; // the question that comes, or nullptr: the save question
        int answer;
    };
    const Case cases[] = {
        {"the Cluster's address, saved", 1, 2, 1, "10.0.0.7", nullptr, IDYES},
        {"the Cluster's address, not saved", 1, 2, 1, "10.0.0.7", nullptr, IDNO},
        {"an emptied port", 1, 2, 2, "", "e019", IDYES},
        {"an emptied port, left", 1, 2, 2, "", "e019", IDNO},
        {"Cluster 1 on the client's address and port", 2, 2, 2, "13001", "e011", IDYES},
        {"Cluster 1 on the client's address and port, left", 2, 2, 2, "13001", "e011", IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create();
        QTableWidget* grid = form->sg_NetworkSettings;
        form->se_Servers->setValue(c.clusters);
        // Every row complete and on a MAC address of its own.
        for (int row = 2; row < grid->rowCount(); ++row)
            for (int column = 1; column <= 2; ++column)
                if (!grid->item(row, column))
                    grid->setItem(row, column, new QTableWidgetItem(form->NetworkCell(2, column)));
        for (int row = 1; row < grid->rowCount(); ++row) {
            if (!grid->item(row, 3))
                grid->setItem(row, 3, new QTableWidgetItem);
            grid->item(row, 3)->setText(QStringLiteral("00-00-00-00-00-0%1").arg(row));
        }
        form->show();
        const QString before = form->NetworkCell(c.row, c.column);

        grid->setCurrentCell(c.row, c.column);
        grid->editItem(grid->item(c.row, c.column));
        // editItem opens a line-edit editor in the cell; the text is typed into it and left
        // uncommitted when Close runs.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));

        const TMessageEntry& entry = c.code ? Message(QString::fromLatin1(c.code)) : SaveChangesQuestion;
        prompts.ExpectBox(entry.Caption, c.answer);
        const bool closed = Close();
        ASSERT_TRUE(prompts.AllExpectedShown());
        EXPECT_EQ(S(prompts.Records().back().Text), S(entry.Text));
        const bool saved = !c.code && c.answer == IDYES;
        EXPECT_EQ(QFile::exists(Ini()), saved);
        EXPECT_EQ(closed, !(c.code && c.answer == IDYES));
        if (saved) {
            // A saved cell value sits on a line of its own in settings.ini.
            EXPECT_TRUE(FileBytes(Ini()).contains("\r\n" + QByteArray(c.typed) + "\r\n"));
            EXPECT_EQ(S(form->NetworkCell(c.row, c.column)), c.typed);
        } else if (c.answer == IDNO) {
            EXPECT_EQ(S(form->NetworkCell(c.row, c.column)), S(before));
        } else {
            // Yes to a check question keeps the typed text in the cell for further editing.
            EXPECT_EQ(S(form->NetworkCell(c.row, c.column)), c.typed) << "kept for editing";
        }
        form.reset();
        QFile::remove(Ini());
    }
}

TEST_F(Settings, SavedSettingsFileIsByteExact)
{
    CreateAndShow();
    // A change and its undoing: the values are the start values again.
    form->se_QueryInterval->setValue(6);
    form->se_QueryInterval->setValue(5);
    prompts.ExpectBox(SaveChangesQuestion.Caption, IDYES);

    EXPECT_TRUE(Close());

    // The folder line is written through QFile::encodeName.
    const QByteArray folder = QFile::encodeName(programFolder + "/");
    const QByteArray expected = "1\r\n48\r\n" + folder + "\r\nCharge/\r\n5\r\n8\r\n6\r\n9999\r\n4\r\n"
                                "\xCA\xEB\xE0\xF1\xF2\xE5\xF0\r\n"         // Кластер
                                "IP-\xE0\xE4\xF0\xE5\xF1\r\n"               // IP-адрес
                                "\xCF\xEE\xF0\xF2\r\n"                      // Порт
                                "MAC-\xE0\xE4\xF0\xE5\xF1\r\n"              // MAC-адрес
                                "IP \xEA\xEB\xE8\xE5\xED\xF2\xE0/"          // IP клиента/
                                "\xEF\xEE\xF0\xF2 \xF1\xE8\xED\xF5\xF0.\r\n" // порт синхр.
                                "127.0.0.1\r\n13001\r\n00-00-00-00-00-00\r\n"
                                "1\r\n127.0.0.1\r\n151500\r\n00-00-00-00-00-00\r\n"
                                "30\r\n";
    const QByteArray written = FileBytes(Ini());
    EXPECT_EQ(written, expected);
    // All 22 line ends are CRLF; equal counts show there is no bare LF.
    EXPECT_EQ(written.count("\r\n"), 22);
    EXPECT_EQ(written.count('\n'), 22);
    EXPECT_TRUE(prompts.AllExpectedShown());
}

TEST_F(Settings, SavingMovesTheArchiveToTheChosenFolder)
{
    QTemporaryDir chosen;
    ASSERT_TRUE(chosen.isValid());
    CreateAndShow();
    auto* button = form->findChild<QToolButton*>("sb_UserActionsPath");
    ASSERT_TRUE(button);
    // An empty answer means the folder dialog was cancelled.
    prompts.ExpectFolder(QString()); // cancelled: the text stays
    button->click();
    EXPECT_EQ(S(form->Le_UserActionsPath->text()), S(programFolder + "/"));
    prompts.ExpectFolder(chosen.path());
    button->click();
    // A chosen folder gets a trailing slash.
    EXPECT_EQ(S(form->Le_UserActionsPath->text()), S(chosen.path() + "/"));
    prompts.ExpectBox(SaveChangesQuestion.Caption, IDYES);

    EXPECT_TRUE(Close());

    EXPECT_EQ(S(ArchiveFileName), S(chosen.filePath("arch.res")));
    // Saving moves the archive to the chosen folder; the new file holds only e013.
    EXPECT_EQ(ArchiveRecords(ArchiveFileName), QStringList{QStringLiteral("e013")});
    EXPECT_TRUE(FileBytes(Ini()).contains(QFile::encodeName(chosen.path() + "/\r\n")));
}

TEST_F(Settings, AFolderTypedWithoutSeparatorOrWithBackslashesNamesTheArchive)
{
    struct Case {
        QString typed;
        QString archive;
    };
    // The archive name is the typed text followed by arch.res: "x" gives "xarch.res", and
    // backslashes act as slashes.
    const Case cases[] = {
        {Work("x"), Work("xarch.res")},
        {QString(Work("sub") + "\\").replace('/', '\\'), Work("sub/arch.res")},
    };
    ASSERT_TRUE(QDir().mkdir(Work("sub")));
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.typed));
        CreateAndShow();
        form->Le_UserActionsPath->setText(c.typed);
        prompts.ExpectBox(SaveChangesQuestion.Caption, IDYES);
        EXPECT_TRUE(Close());
        EXPECT_EQ(S(ArchiveFileName), S(c.archive));
        EXPECT_TRUE(QFile::exists(c.archive));
        form.reset();
    }
}

TEST_F(Settings, DecliningToSaveResetsTheNetworkTableAndTimeOutOnly)
{
    CreateAndShow();
    form->se_ServerTimeOut->setValue(60);
    form->se_QueryInterval->setValue(7);
    form->sg_NetworkSettings->item(2, 1)->setText(QStringLiteral("10.0.0.5"));
    prompts.ExpectBox(SaveChangesQuestion.Caption, IDNO);

    EXPECT_TRUE(Close());

    EXPECT_FALSE(QFile::exists(Ini()));
    EXPECT_EQ(form->se_ServerTimeOut->value(), 30);
    EXPECT_EQ(S(form->NetworkCell(2, 1)), "127.0.0.1");
    // No resets only the timeout and the network table; the query interval keeps 7.
    EXPECT_EQ(form->se_QueryInterval->value(), 7);
}

TEST_F(Settings, ASettingsFileThatCannotBeWrittenGivesE010AndTheWindowCloses)
{
    struct Case {
        const char* name;
        std::function<void(Settings&)> blockIt;
    };
    const Case cases[] = {
        {"a folder named settings.ini",
         [](Settings& t) { ASSERT_TRUE(QDir().mkdir(t.Ini())); }},
        {"the program folder is a file",
         [](Settings& t) {
             ASSERT_TRUE(WriteFile(t.Work("notafolder"), "x"));
             SetProgramFolder(t.Work("notafolder"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateAndShow();
        c.blockIt(*this);
        form->se_QueryInterval->setValue(10);
        const TMessageEntry& e010 = Message(QStringLiteral("e010"));
        // ExpectBox returns the prompts, so the save question and e010 are queued in order.
        prompts.ExpectBox(SaveChangesQuestion.Caption, IDYES).ExpectBox(e010.Caption, IDOK);

        // The window closes even though saving failed.
        EXPECT_TRUE(Close());

        EXPECT_TRUE(prompts.AllExpectedShown());
        EXPECT_EQ(S(prompts.Records().back().Text), S(e010.Text));
        EXPECT_EQ(prompts.Records().back().Flags, MessageFlagsError);
        // The failure is archived as e010 and no settings.ini file is left behind.
        EXPECT_EQ(S(ArchiveRecords(ProgramArchive()).back()), "e010");
        EXPECT_FALSE(QFileInfo(Ini()).isFile());
        form.reset();
        SetProgramFolder(programFolder);
        // Removes the folder made at the settings.ini path by the first case.
        QDir(Ini()).removeRecursively();
    }
}

TEST_F(Settings, OtherWindowsReadTheControlsOrTheBuiltInValues)
{
    // With no form, every reader returns the built-in value.
    Form_Settings = nullptr;
    EXPECT_EQ(ServerTimeOutSeconds(), 30);
    EXPECT_EQ(QueryIntervalSeconds(), 5);
    EXPECT_EQ(ClusterRowCount(), 1);
    EXPECT_EQ(S(ClusterHost(0)), "127.0.0.1");
    EXPECT_EQ(S(ClusterPortText(0)), "151500");
    EXPECT_EQ(S(TimePortText()), "13001");
    EXPECT_EQ(MaxStationNumber(), 9999);
    EXPECT_EQ(S(ChargeFolderSetting()), "Charge/");
    EXPECT_EQ(StationTileSize(), QSize(66, 123));

    Create();
    form->sg_NetworkSettings->item(2, 1)->setText(QStringLiteral("10.1.2.3"));
    form->sg_NetworkSettings->item(2, 2)->setText(QStringLiteral("40000"));
    form->sg_NetworkSettings->item(1, 2)->setText(QStringLiteral("40001"));
    form->se_ServerTimeOut->setValue(45);
    form->se_MaxStationNum->setValue(120);
    form->Le_ChargePath->setText(QStringLiteral("curves\\old\\"));
    EXPECT_EQ(S(ClusterHost(0)), "10.1.2.3");
    EXPECT_EQ(S(ClusterPortText(0)), "40000");
    // With one Cluster there is no second host, so index 1 gives an empty text.
    EXPECT_EQ(S(ClusterHost(1)), "");
    EXPECT_EQ(S(TimePortText()), "40001");
    EXPECT_EQ(ServerTimeOutSeconds(), 45);
    EXPECT_EQ(MaxStationNumber(), 120);
    // Backslashes in the charge folder setting come back as slashes.
    EXPECT_EQ(S(ChargeFolderSetting()), "curves/old/");
    EXPECT_EQ(MnemoTileSize(), QSize(59, 82));
}

} // namespace
