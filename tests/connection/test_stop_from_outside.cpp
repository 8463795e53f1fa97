// A stop from outside (SIGTERM) ends the whole client from whatever is open:
// the real windows made by the program's own start, the real message boxes
// and dialogs (each a nested event loop), a fake Cluster and a stand-in for
// the demo server. Each state is brought about and stopped several times.
#include "ConnectionFixture.h"

#include "ClientStartup.h"
#include "DateTimePicker.h"
#include "DemoProcess.h"
#include "OperationChoice.h"
#include "WindowPresence.h"
#include "OperationDispatch.h"
#include "ParamValues.h"
#include "Prompts.h"
#include "RadioGroup.h"
#include "ReplyWait.h"
#include "SelectionCriteria.h"
#include "StationDataEntryPoints.h"
#include "Unit_Admin.h"
#include "Unit_LaunchScreen.h"
#include "Unit_Login.h"
#include "Unit_SelFilter.h"
#include "Unit_SmallTable.h"
#include "Unit_Timeout.h"
#include "Unit_archive.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <csignal>
#include <functional>

namespace {

constexpr int StopBoundMs = 3000;
constexpr int SetUpBoundMs = 10000;
constexpr int RunsPerState = 3;
constexpr int StartSettingsWithChannelsBytes = 172;

// The production boxes, recorded: what opens after the stop is a fault.
// How the client's loop ended and how long after sinceStop started (-1 when
// it never did). A stop that does not end the loop must not hang the suite:
// past the bound the test fails, every dialog is cancelled and the loop is
// ended. poll, the test's own timer, is stopped with the loop.
struct TLoopEnd {
    int Code;
    qint64 ElapsedMs;
};

TLoopEnd RunClientWatched(QObject& scope, QTimer& poll, const QElapsedTimer& sinceStop)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &scope, [] {
        ADD_FAILURE() << "the program did not end by itself";
        CurrentAccessLevel = lvlNone;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        QCoreApplication::exit(2);
    });
    watchdog.start(SetUpBoundMs * 3);
    const int code = RunClientLoop({QStringLiteral("Oslan Client")});
    const qint64 elapsed = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    poll.stop();
    return {code, elapsed};
}

class RecordedRealPrompts : public IPrompts {
public:
    RecordedRealPrompts() { previous_ = SetPrompts(this); }
    ~RecordedRealPrompts() override { SetPrompts(previous_); }

    int MessageBox(const QString& text, const QString& caption, unsigned flags) override
    {
        Shown << caption;
        return real_.MessageBox(text, caption, flags);
    }
    void Notice(const QString& text) override
    {
        Shown << text;
        real_.Notice(text);
    }
    void Balloon(const QString&, const QString&, int) override {}
    QString ChooseFolder(const QString& caption, const QString& start) override
    {
        Shown << caption;
        return real_.ChooseFolder(caption, start);
    }
    void ShowException(const QString& text) override
    {
        Shown << text;
        real_.ShowException(text);
    }

    QStringList Shown;

private:
    QtPrompts real_;
    IPrompts* previous_ = nullptr;
};

// The windows the program's start made, freed for the next run.
void FreeClientWindows()
{
    while (!RackList.empty()) {
        ReleaseRack(static_cast<int>(RackList.size()) - 1);
        RackList.pop_back();
    }
    StartWindowMnemoClick = nullptr;
    ShowStartWindow = nullptr;
    FreeWindow(Form_Timeout);
    FreeWindow(Form_LaunchScreen);
    FreeWindow(Form_SmallTable);
    FreeWindow(Form_Connection);
    FreeWindow(Form_SelFilter);
    FreeWindow(Form_StationData);
    FreeWindow(Form_Mnemo);
    FreeWindow(Form_Work);
    FreeWindow(Form_Admin);
    FreeWindow(Form_Settings);
    FreeWindow(Form_Login);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CurrentAccessLevel = lvlNone;
    MnemoMode = 0;
}

TStationState StationWithChannels(int32_t number)
{
    TStationState s = MakeState(number);
    for (int c = 0; c < 4; ++c)
        s.SetChannelEnabled(c, 1);
    return s;
}

struct TStopState {
    const char* Name;
    int Level;
    // Brings the state about inside the program's loop; may stay in a nested
    // loop (a box, a dialog, a wait) until the stop ends it.
    std::function<void()> BringAbout;
    // True once the state is there: the signal goes then.
    std::function<bool()> Reached;
    // The state's own checks after the program ended.
    std::function<void()> Check;
};

class StopFromOutside : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldWorkingFolder = QDir::currentPath();
        SetConfirmationTimeoutMs(0);
        // A demo server already running would be neither started nor stopped.
        if (!turn.tryLock(SetUpBoundMs) || WindowPresence::Exists(DemoServerWindowTitle))
            GTEST_SKIP() << "another demo server runs";
        ran = true;
    }
    void TearDown() override
    {
        // A skipped test made no window: what the pointers hold is not its own.
        if (ran)
            FreeClientWindows();
        QDir::setCurrent(oldWorkingFolder);
        SetProgramFolder(QString());
        Link().SetProgramEnding(false);
    }

    struct TRun {
        QTemporaryDir programDir;
        QTemporaryDir workDir;
        FakeCluster fake;
        RecordedRealPrompts prompts;
        QString ServerMarker(const char* name) const
        {
            return programDir.filePath(DemoServerSubFolder + QLatin1Char('/') +
                                       QLatin1String(name));
        }
    };

    // A program folder with the stand-in in its DemoServer sub-folder (none:
    // the demo server cannot be started).
    static void PrepareFolders(TRun& run, bool withDemoServer)
    {
        ASSERT_TRUE(run.programDir.isValid());
        ASSERT_TRUE(run.workDir.isValid());
        SetProgramFolder(run.programDir.path());
        ASSERT_TRUE(QDir::setCurrent(run.workDir.path()));
        if (!withDemoServer)
            return;
        QDir(run.programDir.path()).mkpath(DemoServerSubFolder);
        const QString program = run.ServerMarker("Oslan DemoServer");
        ASSERT_TRUE(QFile::copy(QStringLiteral(OSLAN_STAND_IN_PROGRAM), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The operator at `level` goes to the work with the fake Cluster and
    // selects its stations.
    static bool GoToWork(TRun& run, int level)
    {
        CurrentAccessLevel = level;
        // The network table: row 1 the client's time port, row 2 Cluster 1.
        SetNetworkCell(2, 2, QString::number(run.fake.ControlPort()));
        SetNetworkCell(1, 2, QString::number(run.fake.TimePort()));
        Form_Login->sb_ShowWorkClick();
        if (!QTest::qWaitFor(
                [] { return !RackList.empty() && RackList[0]->ConnectBox &&
                            RackList[0]->ConnectBox->isChecked(); },
                SetUpBoundMs))
            return false;
        Form_Connection->tb_ToWorkClick();
        if (!QTest::qWaitFor([] { return RackList[0]->Stations.size() == 2; }, SetUpBoundMs))
            return false;
        for (TOslStation& s : RackList[0]->Stations)
            if (s.SelectBox)
                s.SelectBox->setChecked(true);
        return !Form_Work->isHidden();
    }

    // One run of the program: the state brought about, SIGTERM once it is
    // there and again while the stop runs; the loop must end in time.
    void StopInState(const TStopState& state, int attempt)
    {
        SCOPED_TRACE(std::string(state.Name) + ", run " + std::to_string(attempt));
        TRun run;
        PrepareFolders(run, true);
        run.fake.Stations = {StationWithChannels(1201), StationWithChannels(1202)};
        // Operations are never confirmed: a wait lasts until its time-out.
        run.fake.SetAnswer(CommandCodeBase + cmdSearchStations,
                           [](const FakeCluster::Frame&) { return std::vector<QByteArray>{}; });
        ASSERT_TRUE(run.fake.Start());
        const QString chargeFile = run.workDir.filePath(QStringLiteral("Charge/1201.crg"));

        bool broughtAbout = false;
        bool atWork = false;
        bool setUpFailed = false;
        qint64 archiveAtStop = -1;
        qsizetype promptsAtStop = -1;
        QElapsedTimer sinceStop;
        QObject scope;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
            if (!broughtAbout && Form_Timeout) {
                broughtAbout = true;
                QDir().mkpath(QFileInfo(chargeFile).path());
                WriteFileBytes(chargeFile, QByteArray(32, '\1'));
                if (!GoToWork(run, state.Level)) {
                    setUpFailed = true;
                    // Nothing asked on the way out of a run that failed.
                    CurrentAccessLevel = lvlNone;
                    QCoreApplication::exit(1);
                    return;
                }
                atWork = true;
                // From a timer of its own: a timer does not fire again while
                // its own handler runs, and this one has to see the state.
                QTimer::singleShot(0, &scope, state.BringAbout);
                return;
            }
            if (!atWork || sinceStop.isValid() || !state.Reached())
                return;
            archiveAtStop = QFileInfo(ArchiveFileName).size();
            promptsAtStop = run.prompts.Shown.size();
            sinceStop.start();
            // The signal's byte is in the pipe when raise returns: the next
            // events handle it, and the second comes while the stop is under way.
            ASSERT_EQ(::raise(SIGTERM), 0);
            QCoreApplication::processEvents();
            ASSERT_EQ(::raise(SIGTERM), 0);
            QCoreApplication::processEvents();
        });
        poll.start(20);
        const auto [code, elapsed] = RunClientWatched(scope, poll, sinceStop);

        ASSERT_FALSE(setUpFailed) << "the work with the Cluster did not come about";
        ASSERT_GE(elapsed, 0) << "the state was never reached";
        EXPECT_EQ(code, 0);
        EXPECT_LT(elapsed, StopBoundMs);
        EXPECT_EQ(run.prompts.Shown.mid(promptsAtStop).join(QStringLiteral(" | ")).toStdString(), "")
            << "nothing is asked or told at the stop";
        EXPECT_EQ(QFileInfo(ArchiveFileName).size(), archiveAtStop) << "no archive record";
        EXPECT_TRUE(RackList.empty());
        EXPECT_TRUE(Form_StationData->isHidden());
        EXPECT_TRUE(Form_Work->isHidden());
        EXPECT_TRUE(Form_Login->isHidden()) << "the work ends on the way out, not at the login";
        EXPECT_TRUE(QFile::exists(chargeFile)) << "the charge files are kept";
        EXPECT_TRUE(QFile::exists(run.ServerMarker("stopped"))) << "the demo server is stopped";
        state.Check();
        FreeClientWindows();
    }

    static void WriteFileBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray StartSettingsBytes()
    {
        QFile f(ProgramFolder() + QStringLiteral("/settings_StD.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool ModalBoxTitled(const QString& caption)
    {
        const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible() && box->windowTitle() == caption;
    }

    static bool ModalIs(QWidget* window)
    {
        return window && QApplication::activeModalWidget() == window && window->isVisible();
    }

    QString oldWorkingFolder;
    TDemoPortsTurn turn;
    bool ran = false;
};

void OpenStartOfRecording()
{
    Form_Work->mi_RegStartClick();
}

bool StationDataWithBoxes()
{
    if (!Form_StationData || Form_StationData->isHidden())
        return false;
    for (const auto& box : Form_StationData->ChannelBoxes)
        if (box)
            return true;
    return false;
}

} // namespace

// The start window's own start opens the demo server's start error box
// before the window exists; a stop then ends the program as at any time.
TEST_F(StopFromOutside, AtTheDemoStartErrorBoxTheProgramEnds)
{
    for (int attempt = 0; attempt < RunsPerState; ++attempt) {
        SCOPED_TRACE(attempt);
        TRun run;
        PrepareFolders(run, false);
        bool boxSeen = false;
        bool loginMadeWhileOpen = true;
        QElapsedTimer sinceStop;
        QObject scope;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
            if (sinceStop.isValid() || !ModalBoxTitled(DemoStartErrorCaption))
                return;
            boxSeen = true;
            loginMadeWhileOpen = Form_Login != nullptr;
            sinceStop.start();
            ASSERT_EQ(::raise(SIGTERM), 0);
        });
        poll.start(20);
        const auto [code, elapsed] = RunClientWatched(scope, poll, sinceStop);

        ASSERT_TRUE(boxSeen);
        EXPECT_FALSE(loginMadeWhileOpen) << "the box opens inside the start window's making";
        EXPECT_EQ(code, 0);
        EXPECT_GE(elapsed, 0);
        EXPECT_LT(elapsed, StopBoundMs);
        EXPECT_EQ(run.prompts.Shown.join(QStringLiteral(" | ")).toStdString(),
                  DemoStartErrorCaption.toStdString())
            << "nothing more is asked on the way out";
        ASSERT_NE(Form_Timeout, nullptr) << "the start still makes every window";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is closed";
        FreeClientWindows();
    }
}

TEST_F(StopFromOutside, EveryStateEndsTheProgramInTimeAndKeepsWhatACloseKeeps)
{
    const TStopState states[] = {
        {"station-data window open for a start", lvlOperator, OpenStartOfRecording,
         StationDataWithBoxes,
         [] {
             EXPECT_EQ(StartSettingsBytes().size(), StartSettingsWithChannelsBytes)
                 << "written by the window's own close, with its channel records";
         }},
        {"waiting window up during an unanswered wait", lvlOperator,
         [] {
             OpenStationData(sdpStartStop, opSearchStations);
             Form_StationData->b_StartStopClick();
         },
         [] { return Form_Timeout && !Form_Timeout->isHidden(); },
         [] {
             EXPECT_TRUE(Form_Timeout->isHidden());
             EXPECT_FALSE(StartSettingsBytes().isEmpty()) << "written at the window's close";
         }},
        {"an error box open during \"Выполнить\"", lvlOperator,
         [] {
             OpenStartOfRecording();
             TForm_StationData* w = Form_StationData;
             w->cb_Now->setChecked(false);
             w->cb_ByCommand->setChecked(false);
             w->dtp_BeginRegDate->SetDateTime(w->dtp_EndRegDate->DateTime() + 1.0);
             w->b_StartStopClick();
         },
         [] { return ModalBoxTitled(Message(25).Caption); },
         [] {
             EXPECT_EQ(StartSettingsBytes().size(), StartSettingsWithChannelsBytes);
             EXPECT_TRUE(Form_StationData->isEnabled()) << "the operation ended before the close";
         }},
        {"the range dialog open", lvlOperator,
         [] {
             auto* item = Form_Work->findChild<QAction*>(QStringLiteral("miSelectByNumber"));
             ASSERT_NE(item, nullptr);
             item->trigger();
         },
         [] { return ModalIs(Form_SelFilter); },
         [] { EXPECT_TRUE(Form_SelFilter->isHidden()); }},
        {"the parameter table viewer open", lvlDeveloper,
         [] {
             OpenStationData(sdpStationParam, opSearchStations);
             TForm_StationData* w = Form_StationData;
             w->sg_StationParams->setRowCount(2);
             w->sg_StationParams->setItem(1, 5, new QTableWidgetItem(UiTexts::ParamTableMarker));
             w->ParamTables.resize(2);
             w->ParamTables[1] = TParamTable{QStringLiteral("Первая"), {QStringLiteral("1")},
                                             QStringLiteral("01")};
             w->sg_StationParamsSetEditText(6, 1, QStringLiteral(">"));
         },
         [] { return ModalIs(Form_SmallTable); },
         [] {
             EXPECT_TRUE(Form_SmallTable->isHidden());
             EXPECT_FALSE(StartSettingsBytes().isEmpty());
         }},
        {"the work window at the developer's level", lvlDeveloper, [] {},
         [] { return Form_Work && !Form_Work->isHidden(); }, [] {}},
    };
    for (const TStopState& state : states)
        for (int attempt = 0; attempt < RunsPerState; ++attempt)
            StopInState(state, attempt);
}
