/*
 * Tests the start window: the lookup that turns a login and password into an access level, the
 * level-to-rights table, the window's answer to good, bad and missing user files, its buttons, the
 * clearing of charge files and the control of the demo server process. Every fixture sets the
 * shared globals it needs in its constructor, such as hash iterations, the users file name, the
 * record observer, CurrentAccessLevel and the rights callback, and puts them back in its
 * destructor. ScriptedPrompts answers message boxes in the order they were queued and records each
 * one, so a test queues a box before the action that raises it. DemoFolder copies a test program
 * into a DemoServer sub-folder and watches the marker files that program writes to see starts and
 * stops.
 */
#include "Unit_Login.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "DemoServerControl.h"
#include "ScriptedPrompts.h"
#include "Unit_Admin.h"
#include "UsersFile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <string>

namespace {

// Turns Qt text into std::string so that a failing EXPECT_EQ prints readable text.
std::string S(const QString& text)
{
    return text.toStdString();
}

// The literals in these tests are UTF-8 (Cyrillic names and passwords), so fromUtf8 keeps them
// intact.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // ASSERT_TRUE in a void helper returns only from this helper, not from the calling test; on
    // failure nothing is written and the test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << S(fileName);
    file.write(bytes);
}

// A demo server control that never starts anything: its window is "there".
std::unique_ptr<DemoServerControl> NoDemoServer()
{
    // The callback says yes to every window title, so the control takes the server as already
    // running and does not start it (see AServerWhoseWindowIsThereIsNeitherStartedNorStopped); no
    // client folder is given.
    return std::make_unique<DemoServerControl>(QString(), [](const QString&) { return true; });
}

TEST(LoginLookup, TakesTheFirstLineWhoseLoginAndPasswordMatchExactly)
{
    // Few hash rounds keep the test fast; the default is set back at the end so later tests hash
    // as the program does.
    SetPasswordHashIterations(3);
    // The lines cover a record padded with spaces, a stored plain password, a level out of range
    // (9), a non-numeric level, an empty level, a slash inside the login, three lines for one
    // login and a Cyrillic login.
    const QStringList lines = {
        Q("      admin|") + PasswordHash(Q("adm-pw")) + Q("/2         "),
        Q("Oper|plain-op/1"),
        Q("view|") + PasswordHash(Q("v")) + Q("/0"),
        Q("bad|x/9"),
        Q("bad2|x/x"),
        Q("bad3|x/"),
        Q("bad4/x|x/1"),
        Q("twin|") + PasswordHash(Q("a")) + Q("/1"),
        Q("twin|") + PasswordHash(Q("b")) + Q("/3"),
        Q("twin|a/2"),
        Q("Разработчик|") + PasswordHash(Q("пароль")) + Q("/3"),
    };
    struct Case {
        const char* login;
        const char* password;
        int level;
    };
    // Matching is exact on what is typed: "admin" finds the padded line, so stored lines are
    // trimmed, but a typed login with spaces, a shorter one or one in another case fails. "Oper"
    // with "plain-op" matches the unhashed stored password. For "twin", "a" gives 1 from the first
    // line and not 2 from the later plain "a" line, while "b" skips that line and takes 3 from the
    // second.
    const Case cases[] = {
        {"admin", "adm-pw", lvlAdministrator},
        {"dmin", "adm-pw", lvlNone},
        {"adm", "adm-pw", lvlNone},
        {"admin ", "adm-pw", lvlNone},
        {" admin", "adm-pw", lvlNone},
        {"Admin", "adm-pw", lvlNone},
        {"admin", "adm-p", lvlNone},
        {"admin", "adm-pw ", lvlNone},
        {"admin", "", lvlNone},
        {"Oper", "plain-op", lvlOperator},
        {"Oper", "plain-o", lvlNone},
        {"Oper", "Plain-op", lvlNone},
        {"view", "v", lvlMnemo},
        {"bad", "x", lvlNone},
        {"bad2", "x", lvlNone},
        {"bad3", "x", lvlNone},
        {"bad4", "x", lvlNone},
        {"twin", "a", lvlOperator},
        {"twin", "b", lvlDeveloper},
        {"Разработчик", "пароль", lvlDeveloper},
        {"", "", lvlNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " / " + c.password);
        EXPECT_EQ(UserLevelFromLines(lines, Q(c.login), Q(c.password)), c.level);
    }
    SetPasswordHashIterations(DefaultPasswordHashIterations);
}

// A level outside the table, here 4, gives no right at all, the same as lvlNone; the administrator
// gets only Admin and the developer gets every right.
TEST(AccessRights, FollowTheLevelTable)
{
    struct Case {
        int level;
        TAccessRights rights;
    };
    const Case cases[] = {
        {lvlNone, {false, false, false, false, false}},
        {lvlMnemo, {false, true, false, false, false}},
        {lvlOperator, {true, true, false, false, false}},
        {lvlAdministrator, {false, false, false, true, false}},
        {lvlDeveloper, {true, true, true, true, true}},
        {4, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const TAccessRights r = AccessRightsOf(c.level);
        EXPECT_EQ(r.Work, c.rights.Work);
        EXPECT_EQ(r.Mnemo, c.rights.Mnemo);
        EXPECT_EQ(r.Settings, c.rights.Settings);
        EXPECT_EQ(r.Admin, c.rights.Admin);
        EXPECT_EQ(r.Full, c.rights.Full);
    }
}

// A start window over a users.dat of its own, with prompts and archive records watched.
struct LoginSession {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    QStringList records;
    // Stays empty until the form calls ApplyWorkAccessRights, so a test can tell "not called"
    // apart from a call with false.
    std::optional<bool> fullRight;
    std::unique_ptr<TForm_Login> form;

    QString FileName() const { return dir.filePath(QStringLiteral("users.dat")); }

    // The hash rounds, users file and hooks are set before the form is made so that the form sees
    // them. CurrentAccessLevel starts at developer so that StartsWithTheLoginRowOnly can see the
    // form put it back to lvlNone.
    LoginSession()
    {
        SetPasswordHashIterations(3);
        SetUsersFileName(FileName());
        SetUserRecordObserver([this](const QString& record) { records << record; });
        ApplyWorkAccessRights = [this](bool full) { fullRight = full; };
        // The level label takes its text from this list, so it is refilled from UiTexts for every
        // session.
        AccessLevelNames.clear();
        for (const QString& name : UiTexts::AccessLevelNames)
            AccessLevelNames << name;
        CurrentAccessLevel = lvlDeveloper;
        form = std::make_unique<TForm_Login>(NoDemoServer());
        form->show();
    }
    ~LoginSession()
    {
        // The form goes first, while the hooks it was given still point into this session.
        form.reset();
        ApplyWorkAccessRights = nullptr;
        SetUserRecordObserver({});
        SetUsersFileName({});
        SetPasswordHashIterations(DefaultPasswordHashIterations);
        CurrentAccessLevel = lvlNone;
        MnemoMode = 0;
        // Fails the test if a box that was queued never appeared.
        EXPECT_TRUE(prompts.AllExpectedShown());
    }
    // Each line has a UTF-8 BOM before it or two leading spaces, a trailing space and CRLF, so
    // logging in also proves the reader trims them. The last line has level 7, which the
    // failed-login test shows is refused with e002.
    void WriteUsers()
    {
        QByteArray bytes("\xEF\xBB\xBF");
        const char* users[][3] = {{"view", "v-pw", "0"}, {"op", "op-pw", "1"}, {"adm", "adm-pw", "2"},
                                  {"dev", "dev-pw", "3"}};
        for (const auto& user : users)
            bytes += "  " + QByteArray(user[0]) + "|" + PasswordHash(Q(user[1])).toUtf8() + "/" + user[2] + " \r\n";
        bytes += "bad|bad-pw/7\r\n";
        WriteFile(FileName(), bytes);
    }
    void Type(const char* login, const char* password)
    {
        // Sets the texts directly; no key events are sent.
        form->lbl_UserName->setText(Q(login));
        form->lbl_Password->setText(Q(password));
    }
    bool Enabled(bool work, bool mnemo, bool settings, bool admin) const
    {
        // True only when all four buttons match the wanted states at once.
        return form->sb_ShowWork->isEnabled() == work && form->sb_ShowMnemo->isEnabled() == mnemo &&
               form->sb_ShowSettings->isEnabled() == settings && form->sb_ShowAdmin->isEnabled() == admin;
    }
};

TEST(LoginWindow, StartsWithTheLoginRowOnlyAndNothingOpen)
{
    LoginSession s;
    // The constructor set CurrentAccessLevel to developer; the fresh window resets it and offers
    // only the login row at LoginRowHeight.
    EXPECT_EQ(S(s.form->windowTitle()), S(QCoreApplication::applicationName() + Q(" - Авторизация")));
    EXPECT_EQ(CurrentAccessLevel, lvlNone);
    EXPECT_EQ(S(s.form->lbl_UserName->text()), "Demo");
    EXPECT_EQ(s.form->lbl_Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(s.form->width(), LoginWindowWidth);
    EXPECT_EQ(s.form->height(), LoginRowHeight);
    EXPECT_EQ(s.form->maximumHeight(), LoginRowHeight);
    EXPECT_TRUE(s.Enabled(false, false, false, false));
    // NoDemoServer reports the server window as present, so nothing is started.
    EXPECT_FALSE(s.form->DemoServerProcess->Started());
}

TEST(LoginWindow, EachLevelOpensItsButtonsAndIsArchived)
{
    LoginSession s;
    s.WriteUsers();
    struct Case {
        const char* login;
        const char* password;
        int level;
        const char* record;
        const char* levelName;
        bool work, mnemo, settings, admin, full;
    };
    const Case cases[] = {
        {"view", "v-pw", lvlMnemo, "w001|view", "Мнемосхема", false, true, false, false, false},
        {"op", "op-pw", lvlOperator, "w002|op", "Оператор", true, true, false, false, false},
        {"adm", "adm-pw", lvlAdministrator, "w003|adm", "Администратор", false, false, false, true,
         false},
        {"dev", "dev-pw", lvlDeveloper, "w004|dev", "Разработчик", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        // Cleared for each case so each login must archive exactly one record, w001 to w004
        // followed by the login.
        s.records.clear();
        s.fullRight.reset();
        s.Type(c.login, c.password);
        s.form->sb_Autorize->click();
        EXPECT_EQ(CurrentAccessLevel, c.level);
        EXPECT_EQ(S(s.form->lbl_AccessLevel->text()), c.levelName);
        EXPECT_TRUE(s.Enabled(c.work, c.mnemo, c.settings, c.admin));
        EXPECT_EQ(s.form->minimumHeight(), LoginButtonsHeight);
        EXPECT_EQ(s.form->maximumHeight(), LoginButtonsHeight);
        // The rights callback gets true only for the developer.
        EXPECT_EQ(s.fullRight, std::optional<bool>(c.full));
        EXPECT_EQ(s.records, QStringList{Q(c.record)});
    }
    // A good login shows no box.
    EXPECT_TRUE(s.prompts.Records().empty());
}

TEST(LoginWindow, AFailedLoginClosesEverythingAndArchivesOnlyTheLogin)
{
    LoginSession s;
    s.WriteUsers();
    s.Type("dev", "dev-pw");
    s.form->sb_Autorize->click();
    // A developer login first, so each failure below must take away the rights that were granted.
    ASSERT_EQ(CurrentAccessLevel, lvlDeveloper);

    // A wrong password, a line with an out-of-range level and a login in the wrong case all give
    // e002.
    for (const auto& [login, password] : {std::pair{"dev", "dev-p"}, std::pair{"bad", "bad-pw"},
                                          std::pair{"Dev", "dev-pw"}}) {
        SCOPED_TRACE(login);
        s.records.clear();
        s.fullRight.reset();
        // Queued before the click, because ScriptedPrompts answers boxes in order.
        s.prompts.ExpectBox(Message(Q("e002")).Caption, IDOK);
        s.Type(login, password);
        s.form->sb_Autorize->click();
        EXPECT_EQ(CurrentAccessLevel, lvlNone);
        EXPECT_TRUE(s.Enabled(false, false, false, false));
        EXPECT_EQ(s.form->minimumHeight(), LoginRowHeight);
        EXPECT_EQ(s.form->maximumHeight(), LoginRowHeight);
        // On failure the rights callback gets false, buttons close and the window shrinks back to
        // the login row.
        EXPECT_EQ(s.fullRight, std::optional<bool>(false));
        EXPECT_EQ(S(s.form->lbl_AccessLevel->text()), "Разработчик") << "the label keeps its text";
        EXPECT_EQ(s.records, QStringList{Q("e002|") + Q(login)});
        const PromptRecord& box = s.prompts.Records().back();
        EXPECT_EQ(S(box.Text), S(Message(Q("e002")).Text));
        EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
        // The typed password must not appear in any box shown so far.
        for (const PromptRecord& prompt : s.prompts.Records())
            EXPECT_FALSE(prompt.Text.contains(Q(password)));
    }
}

TEST(LoginWindow, EnterInEitherEditLogsInLikeTheButton)
{
    LoginSession s;
    s.WriteUsers();
    s.Type("op", "op-pw");
    QTest::keyClick(s.form->lbl_Password, Qt::Key_Return);
    EXPECT_EQ(CurrentAccessLevel, lvlOperator);
    s.Type("adm", "adm-pw");
    QTest::keyClick(s.form->lbl_UserName, Qt::Key_Enter);
    EXPECT_EQ(CurrentAccessLevel, lvlAdministrator);
    // Records are not cleared between the two logins, so both archive entries are kept in order.
    EXPECT_EQ(s.records, (QStringList{Q("w002|op"), Q("w003|adm")}));
}

// No WriteUsers here, so users.dat is missing.
TEST(LoginWindow, AMissingUsersFileShowsE001AndClosesTheWindow)
{
    LoginSession s;
    QSignalSpy closed(s.form.get(), &TForm_Login::Closed);
    s.prompts.ExpectBox(Message(Q("e001")).Caption, IDOK);
    s.Type("dev", "dev-pw");
    s.form->sb_Autorize->click();
    // After e001 the window sends Closed once and hides; no e002 follows and only e001 is
    // archived.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(s.form->isHidden());
    EXPECT_EQ(s.records, QStringList{Q("e001")});
    EXPECT_EQ(s.prompts.Records().size(), 1u) << "no e002 after e001";
    EXPECT_EQ(CurrentAccessLevel, lvlNone);
}

TEST(LoginWindow, NoAttemptLeavesThePasswordForTheNextPersonToReveal)
{
    LoginSession s;
    s.WriteUsers();
    // Only the second, wrong attempt shows e002; one queued box is enough.
    s.prompts.ExpectBox(Message(Q("e002")).Caption, IDOK);
    for (const auto& [login, password] : {std::pair{"op", "op-pw"}, std::pair{"op", "wrong-pw"}}) {
        SCOPED_TRACE(password);
        s.Type(login, password);
        QTest::keyClick(s.form->lbl_Password, Qt::Key_Return);
        // After each attempt, good or bad, the password edit is empty, so turning on "show
        // password" reveals nothing to the next person.
        EXPECT_TRUE(s.form->lbl_Password->text().isEmpty());
        s.form->chb_ShowPass->setChecked(true);
        EXPECT_EQ(s.form->lbl_Password->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(s.form->lbl_Password->displayText().isEmpty());
        s.form->chb_ShowPass->setChecked(false);
    }
}

TEST(LoginWindow, ShowPasswordSwitchesTheEchoBothWays)
{
    LoginSession s;
    s.form->chb_ShowPass->click();
    EXPECT_EQ(s.form->lbl_Password->echoMode(), QLineEdit::Normal);
    s.form->chb_ShowPass->click();
    EXPECT_EQ(s.form->lbl_Password->echoMode(), QLineEdit::Password);
}

TEST(LoginWindow, ButtonsWithoutTheirWindowDoNothing)
{
    LoginSession s;
    s.WriteUsers();
    s.Type("dev", "dev-pw");
    s.form->sb_Autorize->click();
    // Form_Admin is null and ConnectionWindow and SettingsWindow are left as the form set them, so
    // no button has a window to show and the start window stays up.
    ASSERT_EQ(Form_Admin, nullptr);
    for (QToolButton* button : {s.form->sb_ShowWork, s.form->sb_ShowMnemo, s.form->sb_ShowSettings,
                                s.form->sb_ShowAdmin}) {
        button->click();
        EXPECT_FALSE(s.form->isHidden()) << S(button->objectName());
    }
}

TEST(LoginWindow, ButtonsShowTheirWindows)
{
    LoginSession s;
    s.WriteUsers();
    s.Type("dev", "dev-pw");
    s.form->sb_Autorize->click();
    QWidget connection;
    QDialog settings;
    s.form->ConnectionWindow = &connection;
    s.form->SettingsWindow = &settings;

    // Set to 1 first so the work button visibly sets it to 0.
    MnemoMode = 1;
    s.form->sb_ShowWork->click();
    EXPECT_EQ(MnemoMode, 0);
    EXPECT_FALSE(connection.isHidden());
    EXPECT_TRUE(s.form->isHidden());
    connection.hide();
    s.form->show();

    // The mnemonic work holds the start window's handler until it ends.
    bool wasModal = false;
    // A zero-delay timer fires from inside the wait the mnemonic button starts; it records whether
    // the window was shown modally and hides it so that the click returns.
    QTimer::singleShot(0, &connection, [&] {
        wasModal = connection.isModal() && !connection.isHidden();
        connection.hide();
    });
    s.form->sb_ShowMnemo->click();
    EXPECT_TRUE(wasModal);
    // The mnemonic button sets MnemoMode to 1, hides the start window and leaves the connection
    // window no longer modal.
    EXPECT_EQ(MnemoMode, 1);
    EXPECT_TRUE(s.form->isHidden());
    EXPECT_FALSE(connection.isModal());
    s.form->show();

    bool settingsShown = false;
    QTimer::singleShot(0, &settings, [&] {
        settingsShown = settings.isVisible();
        // reject ends the dialog so the click returns.
        settings.reject();
    });
    s.form->sb_ShowSettings->click();
    EXPECT_TRUE(settingsShown);

    // Written again so the admin window has a users file to list.
    s.WriteUsers();
    TForm_Admin admin;
    Form_Admin = &admin;
    bool adminListed = false;
    QTimer::singleShot(0, &admin, [&] {
        // Five lines are written but the level-7 line is left out, giving 4 users.
        adminListed = admin.isVisible() && Users.size() == 4;
        admin.reject();
    });
    s.form->sb_ShowAdmin->click();
    // Cleared before the local admin window is destroyed; afterwards the user list is emptied.
    Form_Admin = nullptr;
    EXPECT_TRUE(adminListed);
    EXPECT_TRUE(Users.empty());
}

// A scratch working folder with a charge folder; the former working folder comes back afterwards.
struct ChargeFolderSession {
    QTemporaryDir dir;
    // Members are built in order, so the old working folder is taken before the constructor
    // changes it.
    QString previous = QDir::currentPath();
    ScriptedPrompts prompts;

    ChargeFolderSession()
    {
        // sub.crg is a folder, 7.CRG has an upper-case extension, .hidden.crg is hidden, notes.txt
        // is not a charge file, and the last 101.crg lies outside Charge in the working folder.
        QDir(dir.path()).mkpath(QStringLiteral("Charge/sub.crg"));
        for (const char* name : {"Charge/101.crg", "Charge/7.CRG", "Charge/.hidden.crg", "Charge/notes.txt",
                                 "101.crg"})
            WriteFile(dir.filePath(Q(name)), "x");
        QDir::setCurrent(dir.path());
    }
    ~ChargeFolderSession()
    {
        QDir::setCurrent(previous);
        CurrentAccessLevel = lvlNone;
        EXPECT_TRUE(prompts.AllExpectedShown());
    }
    QStringList Left() const
    {
        // Hidden entries are listed too, so a removed .hidden.crg shows up as missing.
        QStringList names = QDir(dir.filePath(QStringLiteral("Charge")))
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        // The file outside the charge folder is reported as "../101.crg" while it still exists.
        if (QFile::exists(dir.filePath(QStringLiteral("101.crg"))))
            names << QStringLiteral("../101.crg");
        return names;
    }
};

TEST(ChargeFiles, OnlyTheDevelopersYesClearsTheFolderRelativeToTheWorkingFolder)
{
    const QStringList all = {Q(".hidden.crg"), Q("101.crg"), Q("7.CRG"), Q("notes.txt"), Q("sub.crg"),
                             Q("../101.crg")};
    const QStringList cleared = {Q("notes.txt"), Q("sub.crg"), Q("../101.crg")};
    struct Case {
        int level;
        int answer; // 0: no question
        const char* setting;
        QStringList left;
    };
    // Only the developer is asked e040. Yes removes 101.crg, 7.CRG and .hidden.crg, so the
    // extension is matched without case and hidden files count; the sub.crg folder, notes.txt and
    // the outer file remain. A backslash, slash or "./" setting all name the same folder under the
    // working folder.
    const Case cases[] = {
        {lvlOperator, 0, "Charge\\", all},
        {lvlAdministrator, 0, "Charge\\", all},
        {lvlDeveloper, IDNO, "Charge\\", all},
        {lvlDeveloper, IDYES, "Charge\\", cleared},
        {lvlDeveloper, IDYES, "Charge/", cleared},
        {lvlDeveloper, IDYES, "./Charge", cleared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.answer) + " " + c.setting);
        ChargeFolderSession s;
        CurrentAccessLevel = c.level;
        // Answer 0 means no box is queued.
        if (c.answer)
            s.prompts.ExpectBox(Message(Q("e040")).Caption, c.answer);
        OfferChargeFilesClearing(Q(c.setting));
        EXPECT_EQ(s.Left(), c.left);
        if (c.answer) {
            EXPECT_EQ(S(s.prompts.Records().at(0).Text), S(Message(Q("e040")).Text));
            EXPECT_EQ(s.prompts.Records().at(0).Flags, MB_YESNO | MB_ICONQUESTION);
        }
    }
}

TEST(ChargeFiles, AnAbsoluteFolderIsTakenAsItIs)
{
    ChargeFolderSession s;
    // The working folder is moved away; the absolute path still names the folder, and the count
    // returned is the 3 files removed.
    QDir::setCurrent(QDir::tempPath());
    EXPECT_EQ(ClearChargeFiles(s.dir.filePath(QStringLiteral("Charge"))), 3);
    EXPECT_EQ(s.Left(), (QStringList{Q("notes.txt"), Q("sub.crg"), Q("../101.crg")}));
}

// A client folder whose DemoServer sub-folder holds the stand-in program.
struct DemoFolder {
    QTemporaryDir dir;
    QStringList asked;

    DemoFolder()
    {
        QDir(dir.path()).mkpath(DemoServerSubFolder);
        const QString program = ServerFolder() + QLatin1Char('/') + DemoServerProgramName;
        // The program is copied in under DemoServerProgramName and made executable by its owner.
        EXPECT_TRUE(QFile::copy(QStringLiteral(OSLAN_STAND_IN_PROGRAM), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString ServerFolder() const { return dir.filePath(DemoServerSubFolder); }
    QString Marker(const char* name) const { return ServerFolder() + QLatin1Char('/') + Q(name); }
    // Each title the control asks about is recorded; windowThere is the answer it gets.
    std::unique_ptr<DemoServerControl> Control(bool windowThere)
    {
        return std::make_unique<DemoServerControl>(dir.path(), [this, windowThere](const QString& title) {
            asked << title;
            return windowThere;
        });
    }
    bool WaitForStart() const
    {
        // Polls for up to 5000 ms for the "started" marker the program writes.
        return QTest::qWaitFor([&] { return QFile::exists(Marker("started")); }, 5000);
    }
    pid_t StartedPid() const
    {
        QFile file(Marker("started"));
        // The marker holds the process id; 0 when it cannot be read.
        return file.open(QIODevice::ReadOnly) ? static_cast<pid_t>(file.readAll().trimmed().toLong()) : 0;
    }
};

bool ProcessGone(pid_t pid)
{
    // Signal 0 only checks that the process exists; ESRCH means it is gone. pid 0 is refused
    // because kill(0, ...) would target the whole process group.
    return pid > 0 && ::kill(pid, 0) == -1 && errno == ESRCH;
}

TEST(DemoServer, StartsFromItsSubFolderAndStopsWithSigterm)
{
    ScriptedPrompts prompts;
    DemoFolder folder;
    auto control = folder.Control(false);
    EXPECT_EQ(control->ProgramPath(), folder.ServerFolder() + Q("/Oslan DemoServer"));
    ASSERT_TRUE(control->StartUnlessRunning());
    // The control asks about the server window once before starting.
    EXPECT_EQ(folder.asked, QStringList{Q("Демонстрационный Кластер")});
    ASSERT_TRUE(folder.WaitForStart()) << "the marker is written in the working folder";
    EXPECT_TRUE(control->Started());
    // A second start while the first runs gives false.
    EXPECT_FALSE(control->StartUnlessRunning()) << "one server at a time";
    const pid_t pid = folder.StartedPid();

    control->Stop();
    EXPECT_FALSE(control->Started());
    // The program writes "stopped" when it ends on SIGTERM.
    EXPECT_TRUE(QFile::exists(folder.Marker("stopped")));
    EXPECT_TRUE(ProcessGone(pid));
    // A second Stop on a stopped control must be harmless.
    control->Stop();
}

TEST(DemoServer, AServerWhoseWindowIsThereIsNeitherStartedNorStopped)
{
    ScriptedPrompts prompts;
    DemoFolder folder;
    auto control = folder.Control(true);
    EXPECT_FALSE(control->StartUnlessRunning());
    EXPECT_EQ(folder.asked, QStringList{Q("Демонстрационный Кластер")});
    EXPECT_FALSE(control->Started());
    // Stop does nothing here: no process was started, so no marker appears.
    control->Stop();
    EXPECT_FALSE(QFile::exists(folder.Marker("started")));
}

TEST(DemoServer, AServerThatIgnoresSigtermIsKilledAfterTheWait)
{
    ScriptedPrompts prompts;
    DemoFolder folder;
    // This marker makes the program ignore SIGTERM.
    WriteFile(folder.Marker("ignore-term"), "");
    auto control = folder.Control(false);
    ASSERT_TRUE(control->StartUnlessRunning());
    ASSERT_TRUE(folder.WaitForStart());
    const pid_t pid = folder.StartedPid();

    QElapsedTimer timer;
    timer.start();
    control->Stop();
    // Stop waits about DemoServerStopWaitMs (50 ms slack) before killing, and ends well under 3 s;
    // with the kill there is no "stopped" marker.
    EXPECT_GE(timer.elapsed(), DemoServerStopWaitMs - 50);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_FALSE(QFile::exists(folder.Marker("stopped")));
}

TEST(DemoServer, AProgramThatCannotStartShowsTheStartError)
{
    ScriptedPrompts prompts;
    QTemporaryDir empty;
    // An empty folder has no program, so starting it fails.
    DemoServerControl control(empty.path(), [](const QString&) { return false; });
    prompts.ExpectBox(DemoStartErrorCaption, IDOK);
    EXPECT_FALSE(control.StartUnlessRunning());
    EXPECT_FALSE(control.Started());
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(S(prompts.Records()[0].Text), S(DemoStartErrorText));
    EXPECT_EQ(prompts.Records()[0].Flags, MB_OK | MB_ICONERROR);
}

TEST(DemoServer, TheStartWindowStartsItAndItsEndStopsIt)
{
    ScriptedPrompts prompts;
    DemoFolder folder;
    {
        // Making the window starts the server.
        TForm_Login form(folder.Control(false));
        ASSERT_TRUE(folder.WaitForStart());
        EXPECT_TRUE(form.DemoServerProcess->Started());
        const pid_t pid = folder.StartedPid();
        form.DemoServerProcess->Stop();
        EXPECT_TRUE(QFile::exists(folder.Marker("stopped")));
        EXPECT_TRUE(ProcessGone(pid));
    }
    // Removed so that the next WaitForStart waits for a new start.
    QFile::remove(folder.Marker("started"));
    QFile::remove(folder.Marker("stopped"));
    {
        // A window that goes without the program end still takes its server along.
        TForm_Login form(folder.Control(false));
        ASSERT_TRUE(folder.WaitForStart());
    }
    // Destroying the window stopped the server.
    EXPECT_TRUE(QFile::exists(folder.Marker("stopped")));
    {
        TForm_Login form(folder.Control(true));
        EXPECT_FALSE(form.DemoServerProcess->Started());
    }
}

} // namespace
