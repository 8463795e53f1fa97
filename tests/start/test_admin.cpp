/*
 * Drives the user administration window through its widgets over a users.dat in a temporary
 * directory. Each test checks the global Users list, UsersModified, the grid, the prompts shown
 * and the archive records written. AdminSession sets the file name, hash iterations and record
 * observer before the window opens, and puts each of these globals back when it is destroyed, so
 * several sessions can run one after another in one test. Prompts are scripted: an expected box or
 * notice is queued before the action that shows it, and the session's end checks that every queued
 * prompt appeared. Every account's password is derived from its login, so a test can unlock any
 * user it wrote.
 */
#include "Unit_Admin.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "ScriptedPrompts.h"
#include "UsersFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string S(const QString& text)
{
    return text.toStdString();
}

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Every account's password is its login with this suffix.
QString PasswordOf(const QString& login)
{
    return login + QStringLiteral("-Geheim");
}

QString Caption(const char* code)
{
    return Message(Q(code)).Caption;
}

class PromptsWithExceptions : public ScriptedPrompts {
public:
    // Exceptions are collected here instead of being shown, so a failed save can be counted.
    void ShowException(const QString& text) override { Exceptions << text; }
    QStringList Exceptions;
};

using UserList = std::vector<std::pair<std::string, int>>;

// One administration window over a users.dat of its own, opened by an operator
// of the given level, with every archive record and prompt watched.
struct AdminSession {
    QTemporaryDir dir;
    PromptsWithExceptions prompts;
    QStringList records;
    std::unique_ptr<TForm_Admin> form;

    QString FileName() const { return dir.filePath(QStringLiteral("users.dat")); }

    AdminSession()
    {
        // Three hash iterations keep each PasswordHash call cheap; the destructor restores
        // DefaultPasswordHashIterations.
        SetPasswordHashIterations(3);
        SetUsersFileName(FileName());
        // Every archive record text is appended to records, in the order the window writes them.
        SetUserRecordObserver([this](const QString& record) { records << record; });
    }
    ~AdminSession()
    {
        // The window is destroyed first, while the global list it shows is still filled. Only then
        // are the globals emptied, so the next session starts from nothing.
        form.reset();
        Users.clear();
        UsersModified = false;
        CurrentAccessLevel = lvlNone;
        SetUserRecordObserver({});
        SetUsersFileName({});
        SetPasswordHashIterations(DefaultPasswordHashIterations);
        // Any queued prompt that never appeared fails the test here.
        EXPECT_TRUE(prompts.AllExpectedShown());
    }

    void WriteLines(const QByteArray& bytes)
    {
        QFile file(FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void WriteUsers(const UserList& users)
    {
        // The file is a UTF-8 byte order mark, then one "login|hash/level" per user ending in CR
        // LF, where the hash is of PasswordOf(login).
        QByteArray bytes("\xEF\xBB\xBF");
        for (const auto& [login, level] : users)
            bytes += (Q(login) + QLatin1Char('|') + PasswordHash(PasswordOf(Q(login))) + QLatin1Char('/') +
                      QString::number(level) + QStringLiteral("\r\n"))
                         .toUtf8();
        WriteLines(bytes);
    }
    void Open(int operatorLevel)
    {
        // The level is set before the window exists, because the window opens with its first row
        // selected and that row's rule applied.
        CurrentAccessLevel = operatorLevel;
        form = std::make_unique<TForm_Admin>();
        form->show();
    }
    // As a click on a row of the grid.
    void Select(int row) { form->sg_Users->setCurrentCell(row, 1); }
    void Unlock(const QString& login) { UnlockWith(PasswordOf(login)); }
    // The selected user's password typed into "Старый пароль" and Enter.
    void UnlockWith(const QString& password)
    {
        form->Le_Pass->setText(password);
        QTest::keyClick(form->Le_Pass, Qt::Key_Return);
    }
    QByteArray FileBytes() const
    {
        QFile file(FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    UserList ListedUsers() const
    {
        UserList listed;
        for (const TUser& user : Users)
            listed.emplace_back(S(user.Login), user.Level);
        return listed;
    }
    bool EditsOpen() const
    {
        // EditsOpen and EditsClosed are not negations of each other: a mix of enabled and disabled
        // controls makes both false.
        return form->gb_Edits->isEnabled() && form->Le_NewPass1->isEnabled() &&
               form->Le_NewPass2->isEnabled() && form->rg_AccessLevel->isEnabled() &&
               form->b_ApplyEdits->isEnabled();
    }
    bool EditsClosed() const
    {
        return !form->gb_Edits->isEnabled() && !form->Le_NewPass1->isEnabled() &&
               !form->Le_NewPass2->isEnabled() && !form->rg_AccessLevel->isEnabled() &&
               !form->b_ApplyEdits->isEnabled();
    }
};

// The comparison follows order as well as content, because rows follow the order of the file.
bool SameUsers(const UserList& a, const UserList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

std::string Text(const UserList& users)
{
    std::string text;
    for (const auto& [login, level] : users)
        text += login + "/" + std::to_string(level) + " ";
    return text;
}

TEST(AdminWindow, ListsTheReadableUsersAndSelectsTheFirst)
{
    AdminSession s;
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += "   op|" + PasswordHash(PasswordOf(Q("op"))).toUtf8() + "/1     \r\n";
    // The lines with no level, with level 7, with a slash before the separator, and with no
    // separator are all dropped. The Cyrillic developer with a plain password field is kept, and
    // so is the indented op, whose blanks are tolerated.
    bytes += "no level|x/\r\n"
             "bad level|x/7\r\n"
             "slash/first|x/1\r\n"
             "no separator\r\n";
    bytes += "Разработчик|plain/3\r\n";
    s.WriteLines(bytes);
    s.Open(lvlAdministrator);

    EXPECT_EQ(S(s.form->windowTitle()), S(QCoreApplication::applicationName() + Q(" - Администрирование")));
    ASSERT_EQ(s.form->sg_Users->rowCount(), 2);
    EXPECT_EQ(S(s.form->sg_Users->horizontalHeaderItem(0)->text()), "Логин");
    EXPECT_EQ(S(s.form->sg_Users->horizontalHeaderItem(1)->text()), "Уровень");
    EXPECT_EQ(S(s.form->sg_Users->item(0, 0)->text()), "op");
    EXPECT_EQ(S(s.form->sg_Users->item(0, 1)->text()), "Оператор");
    EXPECT_EQ(S(s.form->sg_Users->item(1, 0)->text()), "Разработчик");
    EXPECT_EQ(S(s.form->sg_Users->item(1, 1)->text()), "Разработчик");
    EXPECT_EQ(AccessLevelNames, (QStringList{Q("Мнемосхема"), Q("Оператор"), Q("Администратор"), Q("Разработчик")}));

    // The first row is selected and its rule applied before anybody clicks.
    EXPECT_EQ(s.form->SelectedRow(), 0);
    EXPECT_EQ(S(s.form->Le_Login->text()), "op");
    // Index 1 is "Оператор", the level of op.
    EXPECT_EQ(s.form->AccessLevelIndex(), 1);
    EXPECT_TRUE(s.EditsOpen());
    // op's level 1 is below the administrator operator's level 2, so the edits open without a
    // password and the password box stays disabled.
    EXPECT_FALSE(s.form->Le_Pass->isEnabled());
}

TEST(AdminWindow, AUserOfTheOperatorsLevelOrAboveOpensOnlyWithTheirPassword)
{
    AdminSession s;
    s.WriteUsers({{"dev", 3}, {"adm", 2}, {"op", 1}, {"view", 0}});
    s.Open(lvlAdministrator);

    struct Step {
        int row;
        const char* typed; // nullptr: no password typed
        bool open;
    };
    // A user below the operator's level opens at once. A user at or above it opens only with that
    // same user's password, and moving to another row shuts the edits again.
    const Step steps[] = {
        {2, nullptr, true},      // below the operator: open at once
        {1, nullptr, false},     // the operator's own level
        {1, "adm", false},       // a wrong password keeps it shut ("adm" without the suffix)
        {1, "adm-Geheim", true}, // the right one opens it
        {3, nullptr, true},
        {0, nullptr, false},     // moving on shuts it again
        {0, "adm-Geheim", false}, // another user's password does not open it
        {0, "dev-Geheim", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + " " + (step.typed ? step.typed : "-"));
        // Selecting a row empties the password box.
        if (!step.typed) {
            s.Select(step.row);
            EXPECT_TRUE(s.form->Le_Pass->text().isEmpty());
        } else {
            s.form->Le_Pass->setText(Q(step.typed));
            QTest::keyClick(s.form->Le_Pass, Qt::Key_Return);
        }
        EXPECT_EQ(s.EditsOpen(), step.open);
        EXPECT_EQ(s.EditsClosed(), !step.open);
        EXPECT_EQ(s.form->Le_Pass->isEnabled(), !step.open);
        EXPECT_TRUE(s.form->Le_Login->isEnabled());
    }
    // Unlocking and moving between rows write nothing to the archive.
    EXPECT_TRUE(s.records.isEmpty());
}

TEST(AdminWindow, EnterInTheLoginExplainsTheRenameOnlyWhileLocked)
{
    AdminSession s;
    s.WriteUsers({{"dev", 3}, {"op", 1}});
    s.Open(lvlDeveloper);
    s.prompts.ExpectNotice();
    // dev is at the developer operator's own level, so its edits are locked and Enter shows the
    // rename hint.
    QTest::keyClick(s.form->Le_Login, Qt::Key_Return); // dev: locked
    ASSERT_EQ(s.prompts.Records().size(), 1u);
    EXPECT_EQ(S(s.prompts.Records()[0].Text), S(RenameHintNotice.Text));
    s.Select(1);
    QTest::keyClick(s.form->Le_Login, Qt::Key_Return); // op: open, nothing to explain
    EXPECT_EQ(s.prompts.Records().size(), 1u);
}

TEST(AdminWindow, WithoutReadableUsersEverythingStaysLockedAndDoesNothing)
{
    AdminSession s;
    s.WriteLines("\xEF\xBB\xBF" "broken line\r\n");
    s.Open(lvlDeveloper);
    EXPECT_EQ(s.form->sg_Users->rowCount(), 0);
    EXPECT_TRUE(s.EditsClosed());
    EXPECT_FALSE(s.form->Le_Pass->isEnabled());
    EXPECT_EQ(s.form->AccessLevelIndex(), -1);
    // The handlers are called directly; with no user listed they change nothing and show nothing.
    s.form->b_ApplyEditsClick();
    s.form->tb_RemoveUserClick();
    EXPECT_FALSE(UsersModified);
    EXPECT_TRUE(s.prompts.Records().empty());
}

TEST(AdminWindow, ApplyFollowsTheRulesInOrderAndArchivesWhatItDoes)
{
    struct Case {
        const char* name;
        int operatorLevel;
        UserList users;
        int row;
        const char* login = nullptr; // nullptr: left as shown
        const char* pass1 = "";
        const char* pass2 = "";
        int level = -1; // -1: left as shown
        const char* box = nullptr; // the refusal's code
        // By default an apply ends with EditDoneNotice; an empty notice means no prompt is
        // expected.
        QString notice = EditDoneNotice.Text; // empty: none
        QStringList records;
        UserList after;
        const char* loginShown = nullptr;
        int levelShown = -1;
    };
    // Each case traces one rule. Raising op to 3 under an administrator is refused with e004,
    // archived as "e004", and the radio shows 1 again, whereas raising op to 2 succeeds as
    // "w007|op|1|2". A rename is applied and archived before the passwords are compared, so e003
    // still leaves "op2". A login with '|' or a trailing blank changes nothing but leaves the
    // chosen radio as it was. The records come in the order rename, password, level.
    const Case cases[] = {
        {"raising above the operator's level", lvlAdministrator, {{"dev", 3}, {"adm", 2}, {"op", 1}}, 2,
         nullptr, "", "", 3, "e004", {}, {"e004"}, {{"dev", 3}, {"adm", 2}, {"op", 1}}, "op", 1},
        {"raising to the operator's own level", lvlAdministrator, {{"dev", 3}, {"adm", 2}, {"op", 1}}, 2,
         nullptr, "", "", 2, nullptr, EditDoneNotice.Text, {"w007|op|1|2"},
         {{"dev", 3}, {"adm", 2}, {"op", 2}}, "op", 2},
        {"lowering the last developer", lvlDeveloper, {{"dev", 3}, {"op", 1}}, 0, nullptr, "", "", 2,
         "e006", {}, {"e006"}, {{"dev", 3}, {"op", 1}}, "dev", 3},
        {"lowering one of two developers", lvlDeveloper, {{"dev", 3}, {"dev2", 3}}, 1, nullptr, "", "", 2,
         nullptr, EditDoneNotice.Text, {"w007|dev2|3|2"}, {{"dev", 3}, {"dev2", 2}}, "dev2", 2},
        {"a list without developers refuses every other level", lvlDeveloper, {{"adm", 2}, {"op", 1}}, 1,
         nullptr, "", "", 0, "e006", {}, {"e006"}, {{"adm", 2}, {"op", 1}}, "op", 1},
        {"renaming to a taken login", lvlDeveloper, {{"dev", 3}, {"op", 1}, {"adm", 2}}, 1, "adm", "", "",
         -1, "e005", {}, {}, {{"dev", 3}, {"op", 1}, {"adm", 2}}, "op", 1},
        {"renaming to a login that differs in case", lvlDeveloper, {{"dev", 3}, {"op", 1}, {"adm", 2}}, 1,
         "Adm", "", "", -1, nullptr, EditDoneNotice.Text, {"w006|op|Adm"},
         {{"dev", 3}, {"Adm", 1}, {"adm", 2}}, "Adm", 1},
        {"a login the file could not give back", lvlDeveloper, {{"dev", 3}, {"op", 1}}, 1, "o|p", "", "",
         2, nullptr, LoginNotStorableNotice, {}, {{"dev", 3}, {"op", 1}}, "op", 2},
        {"a login with a trailing blank", lvlDeveloper, {{"dev", 3}, {"op", 1}}, 1, "op ", "", "", -1,
         nullptr, LoginNotStorableNotice, {}, {{"dev", 3}, {"op", 1}}, "op", 1},
        {"passwords that differ, after a rename", lvlDeveloper, {{"dev", 3}, {"op", 1}}, 1, "op2", "Neu-1",
         "Neu-2", 0, "e003", {}, {"w006|op|op2"}, {{"dev", 3}, {"op2", 1}}, "op2", 0},
        {"rename, password and level at once", lvlDeveloper, {{"dev", 3}, {"op", 1}}, 1, "oper", "Neu-1",
         "Neu-1", 2, nullptr, EditDoneNotice.Text, {"w006|op|oper", "w005|oper", "w007|oper|1|2"},
         {{"dev", 3}, {"oper", 2}}, "oper", 2},
        {"nothing changed", lvlDeveloper, {{"dev", 3}, {"op", 1}}, 1, nullptr, "", "", -1, nullptr,
         EditDoneNotice.Text, {}, {{"dev", 3}, {"op", 1}}, "op", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdminSession s;
        s.WriteUsers(c.users);
        s.Open(c.operatorLevel);
        s.Select(c.row);
        // A row at or above the operator's level needs its own password before it can be edited.
        if (!s.EditsOpen())
            s.Unlock(Q(c.users[c.row].first));
        ASSERT_TRUE(s.EditsOpen());
        if (c.login)
            s.form->Le_Login->setText(Q(c.login));
        s.form->Le_NewPass1->setText(Q(c.pass1));
        s.form->Le_NewPass2->setText(Q(c.pass2));
        // The radio buttons are named rg_AccessLevel followed by the level number.
        if (c.level >= 0)
            s.form->findChild<QRadioButton*>(QStringLiteral("rg_AccessLevel%1").arg(c.level))->click();
        // The expected prompt is queued: a refusal box answered IDOK, or otherwise the notice.
        if (c.box)
            s.prompts.ExpectBox(Caption(c.box), IDOK);
        else if (!c.notice.isEmpty())
            s.prompts.ExpectNotice();

        s.form->b_ApplyEdits->click();

        EXPECT_EQ(s.records, c.records);
        EXPECT_TRUE(SameUsers(s.ListedUsers(), c.after)) << Text(s.ListedUsers());
        EXPECT_EQ(S(s.form->Le_Login->text()), c.loginShown);
        EXPECT_EQ(s.form->AccessLevelIndex(), c.levelShown);
        EXPECT_TRUE(UsersModified) << "even a refused apply marks the list";
        ASSERT_EQ(s.prompts.Records().size(), 1u);
        const PromptRecord& prompt = s.prompts.Records()[0];
        if (c.box) {
            EXPECT_EQ(S(prompt.Text), S(Message(Q(c.box)).Text));
            EXPECT_EQ(prompt.Flags, MB_OK | MB_ICONERROR);
        } else {
            EXPECT_EQ(S(prompt.Text), S(c.notice));
        }
        for (int row = 0; row < s.form->sg_Users->rowCount(); ++row) {
            EXPECT_EQ(S(s.form->sg_Users->item(row, 0)->text()), S(Users[row].Login));
            EXPECT_EQ(S(s.form->sg_Users->item(row, 1)->text()), S(AccessLevelName(Users[row].Level)));
        }
        // Refusal e003 also empties both new-password boxes.
        if (c.box && std::string(c.box) == "e003") {
            EXPECT_TRUE(s.form->Le_NewPass1->text().isEmpty());
            EXPECT_TRUE(s.form->Le_NewPass2->text().isEmpty());
        }
        // A password counts as set only when both boxes match, are not empty and nothing was
        // refused. The stored field must then be a hash that accepts the new password and no
        // longer accepts the old one.
        const bool passwordSet = QString(Q(c.pass1)) == Q(c.pass2) && *c.pass1 && !c.box;
        if (passwordSet) {
            EXPECT_TRUE(IsPasswordHash(Users[c.row].Password));
            EXPECT_TRUE(PasswordAccepted(Users[c.row].Password, Q(c.pass1)));
            EXPECT_FALSE(PasswordAccepted(Users[c.row].Password, PasswordOf(Q(c.users[c.row].first))));
        }
        // Neither new passwords nor old ones ever reach an archive record.
        for (const QString& record : s.records)
            EXPECT_FALSE(record.contains(QStringLiteral("Neu-")) || record.contains(QStringLiteral("Geheim")))
                << S(record);
    }
}

TEST(AdminWindow, RemoveKeepsTheLastAdministratorAndTheLastDeveloper)
{
    struct Case {
        UserList users;
        int row;
        bool refused;
        const char* record;
        const char* selectedAfter;
    };
    // Removing the only administrator, as in case three, or the only developer, as in case five,
    // is refused with e007. Afterwards the selection stays on the same row index, or moves to the
    // new last row when the last row went: removing view, row 2 of 3, selects adm.
    const Case cases[] = {
        {{{"dev", 3}, {"adm", 2}, {"view", 0}}, 2, false, "w008|view|0", "adm"},
        {{{"dev", 3}, {"op", 1}, {"adm", 2}}, 1, false, "w008|op|1", "adm"},
        {{{"dev", 3}, {"adm", 2}, {"op", 1}}, 1, true, nullptr, "adm"},
        {{{"dev", 3}, {"adm", 2}, {"adm2", 2}}, 1, false, "w008|adm|2", "adm2"},
        {{{"dev", 3}, {"adm", 2}}, 0, true, nullptr, "dev"},
        {{{"dev", 3}, {"dev2", 3}, {"adm", 2}}, 0, false, "w008|dev|3", "dev2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.users) + "row " + std::to_string(c.row));
        AdminSession s;
        s.WriteUsers(c.users);
        // The operator's own level does not count for a removal.
        s.Open(lvlAdministrator);
        s.Select(c.row);
        if (c.refused)
            s.prompts.ExpectBox(Caption("e007"), IDOK);
        s.form->tb_RemoveUser->click();

        UserList expected = c.users;
        if (!c.refused)
            expected.erase(expected.begin() + c.row);
        EXPECT_TRUE(SameUsers(s.ListedUsers(), expected)) << Text(s.ListedUsers());
        EXPECT_EQ(s.records, c.record ? QStringList{Q(c.record)} : QStringList{});
        EXPECT_TRUE(UsersModified);
        ASSERT_EQ(s.form->sg_Users->rowCount(), static_cast<int>(expected.size()));
        for (size_t row = 0; row < expected.size(); ++row)
            EXPECT_EQ(S(s.form->sg_Users->item(static_cast<int>(row), 0)->text()), expected[row].first);
        // The row that is selected afterwards has its rule applied.
        const int selected = s.form->SelectedRow();
        ASSERT_GE(selected, 0);
        EXPECT_EQ(S(Users[selected].Login), c.selectedAfter);
        EXPECT_EQ(S(s.form->Le_Login->text()), c.selectedAfter);
        // Under the administrator operator, only a selected user below level 2 opens without a
        // password.
        EXPECT_EQ(s.EditsOpen(), Users[selected].Level < lvlAdministrator);
    }
}

TEST(AdminWindow, RemovingTheLastUserLocksEverything)
{
    AdminSession s;
    s.WriteUsers({{"view", 0}});
    s.Open(lvlDeveloper);
    // The only row, view, is selected on opening and removed.
    s.form->tb_RemoveUser->click();
    EXPECT_EQ(s.records, QStringList{Q("w008|view|0")});
    EXPECT_EQ(s.form->sg_Users->rowCount(), 0);
    EXPECT_TRUE(s.EditsClosed());
    EXPECT_FALSE(s.form->Le_Pass->isEnabled());
    EXPECT_TRUE(s.form->Le_Login->text().isEmpty());
}

TEST(AdminWindow, AddedUserIsSelectedAndHasNoUsablePassword)
{
    AdminSession s;
    s.WriteUsers({{"dev", 3}, {"adm", 2}});
    s.Open(lvlAdministrator);
    // The new user is appended last as "User" at level 0, then selected.
    s.form->tb_AddUser->click();

    ASSERT_EQ(Users.size(), 3u);
    EXPECT_EQ(S(Users[2].Login), "User");
    EXPECT_EQ(Users[2].Level, 0);
    EXPECT_TRUE(IsPasswordHash(Users[2].Password));
    // Its hash accepts neither an empty password nor the login in either case.
    for (const QString& typed : {QString(), Q("User"), Q("user")})
        EXPECT_FALSE(PasswordAccepted(Users[2].Password, typed));
    ASSERT_EQ(s.form->sg_Users->rowCount(), 3);
    EXPECT_EQ(S(s.form->sg_Users->item(2, 0)->text()), "User");
    EXPECT_EQ(S(s.form->sg_Users->item(2, 1)->text()), "Мнемосхема");
    EXPECT_EQ(s.form->SelectedRow(), 2);
    EXPECT_EQ(S(s.form->Le_Login->text()), "User");
    EXPECT_EQ(s.form->AccessLevelIndex(), 0);
    EXPECT_TRUE(s.EditsOpen());
    EXPECT_TRUE(UsersModified);
    EXPECT_TRUE(s.records.isEmpty());

    // Its password is then set like any other.
    s.form->Le_NewPass1->setText(Q("Start-1"));
    s.form->Le_NewPass2->setText(Q("Start-1"));
    s.prompts.ExpectNotice();
    s.form->b_ApplyEdits->click();
    EXPECT_TRUE(PasswordAccepted(Users[2].Password, Q("Start-1")));
    // Setting the password archives w005; adding the user archived nothing.
    EXPECT_EQ(s.records, QStringList{Q("w005|User")});
}

TEST(AdminWindow, ClosingAsksOnlyAfterAChangeAndNoLeavesTheFileAsItWas)
{
    // The original file holds dev with blanks and a plain password field, op, and a line the
    // parser rejects.
    const QByteArray original("\xEF\xBB\xBF" "      dev|plain-dev/3  \r\n"
                              "op|plain-op/1\r\n"
                              "unreadable line\r\n");
    struct Case {
        bool change;
        int answer;
        bool saved;
    };
    // With no change there is no question. After a change, IDNO leaves the file byte for byte, and
    // IDYES rewrites it.
    for (const Case c : {Case{false, 0, false}, Case{true, IDNO, false}, Case{true, IDYES, true}}) {
        SCOPED_TRACE(std::to_string(c.change) + " " + std::to_string(c.answer));
        AdminSession s;
        s.WriteLines(original);
        s.Open(lvlDeveloper);
        if (c.change) {
            s.Select(1);
            // Row 1 is op, below the developer operator, so it is removed without a password.
            s.form->tb_RemoveUser->click();
            s.prompts.ExpectBox(SaveChangesQuestion.Caption, c.answer);
        }
        s.form->close();
        EXPECT_TRUE(s.form->isHidden());
        // Closing empties Users and clears UsersModified whether or not the file was saved.
        EXPECT_TRUE(Users.empty());
        EXPECT_FALSE(UsersModified);
        if (c.change) {
            EXPECT_EQ(S(s.prompts.Records().at(0).Text), S(SaveChangesQuestion.Text));
            EXPECT_EQ(s.prompts.Records().at(0).Flags, MB_YESNO | MB_ICONQUESTION);
        }
        if (!c.saved) {
            EXPECT_EQ(s.FileBytes(), original);
            continue;
        }
        // The plain field is hashed, the removed user and the unreadable line are gone.
        QStringList lines;
        ASSERT_TRUE(ReadUsersFile(s.FileName(), lines));
        ASSERT_EQ(lines.size(), 1);
        const auto dev = ParseUserLine(lines[0]);
        ASSERT_TRUE(dev.has_value());
        EXPECT_EQ(S(dev->Login), "dev");
        EXPECT_TRUE(IsPasswordHash(dev->Password));
        EXPECT_TRUE(PasswordAccepted(dev->Password, Q("plain-dev")));
    }
}

TEST(AdminWindow, AFailedSaveKeepsTheListMarkedAndTheFileAsItWas)
{
    AdminSession s;
    s.WriteUsers({{"dev", 3}, {"op", 1}});
    const QByteArray before = s.FileBytes();
    s.Open(lvlDeveloper);
    s.form->tb_AddUser->click();
    // A name inside a directory that does not exist makes the save fail. The failure reaches
    // ShowException, and the list stays marked.
    SetUsersFileName(s.dir.filePath(QStringLiteral("missing/users.dat")));
    s.form->tb_SaveUsers->click();
    EXPECT_EQ(s.prompts.Exceptions.size(), 1);
    EXPECT_TRUE(UsersModified);
    // With the name restored, the file still holds the bytes written before.
    SetUsersFileName(s.FileName());
    EXPECT_EQ(s.FileBytes(), before);

    s.form->tb_SaveUsers->click();
    EXPECT_FALSE(UsersModified);
    QStringList lines;
    ASSERT_TRUE(ReadUsersFile(s.FileName(), lines));
    // The three users are dev, op and the added User.
    EXPECT_EQ(lines.size(), 3);
}

TEST(AdminWindow, AMissingUsersFileClosesTheWindowAfterE001)
{
    AdminSession s;
    // The box is queued before Open because it appears while the window opens.
    s.prompts.ExpectBox(Caption("e001"), IDOK);
    s.Open(lvlDeveloper);
    // The window hides only after Open returns, so the test waits up to two seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.form->isHidden(); }, 2000));
    EXPECT_EQ(s.records, QStringList{Q("e001")});
    EXPECT_TRUE(Users.empty());
}

// The accounts ./run.sh gives a fresh build, written and printed by its own
// script: each level changes the way the window's rules allow, with no
// refusal, and the saved file keeps the change with every password hashed.
TEST(AdminWindow, TheFirstRunAccountsHaveLevelsTheWindowCanChange)
{
    AdminSession s;
    QProcess script;
    // The script path comes from the OSLAN_DEMO_USERS_SCRIPT definition, and the file to write is
    // passed as its argument.
    script.start(QStringLiteral("bash"), {QStringLiteral(OSLAN_DEMO_USERS_SCRIPT), s.FileName()});
    ASSERT_TRUE(script.waitForFinished(10000));
    ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    // Any permission bit beyond owner and user read and write fails the check.
    EXPECT_EQ(QFile::permissions(s.FileName()) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions{})
        << "plain passwords: nobody else may read the file";

    // What the console shows: one "login … password …" per account.
    std::map<std::string, QString> printed;
    const QString output = QString::fromUtf8(script.readAllStandardOutput());
    // Each match captures the runs of non-blank characters after "login" and after "password".
    static const QRegularExpression account(QStringLiteral("login (\\S+)\\s+password (\\S+)"));
    for (auto it = account.globalMatch(output); it.hasNext();) {
        const auto m = it.next();
        printed[S(m.captured(1))] = m.captured(2);
    }
    ASSERT_EQ(printed.size(), 3u) << S(output);

    // The file's users; every password field is the printed password's,
    // hashed once the window has saved.
    const auto fileUsers = [&](bool saved) {
        UserList users;
        QStringList lines;
        EXPECT_TRUE(ReadUsersFile(s.FileName(), lines));
        for (const QString& line : lines) {
            const auto user = ParseUserLine(line);
            EXPECT_TRUE(user.has_value()) << S(line);
            if (!user)
                continue;
            users.emplace_back(S(user->Login), user->Level);
            EXPECT_TRUE(PasswordAccepted(user->Password, printed[S(user->Login)])) << S(user->Login);
            EXPECT_EQ(IsPasswordHash(user->Password), saved) << S(user->Login);
        }
        return users;
    };
    // Before any save the password fields are plain, and each one matches its printed password.
    const UserList written = fileUsers(false);
    ASSERT_TRUE(SameUsers(written, {{"Demo", 1}, {"Admin", 2}, {"Developer", 3}})) << Text(written);

    struct Step {
        const char* by; // the operator, logged in at that account's level
        int level;
        const char* login;
        int to;
        UserList after;
    };
    // The steps build on each other. Demo goes to 2 and back to 1, and Developer lowers Admin and
    // raises it again. Then Demo, raised to 3, lowers Developer to 1 as a developer, and Demo
    // remains a developer throughout.
    const Step steps[] = {
        {"Admin", lvlAdministrator, "Demo", 2, {{"Demo", 2}, {"Admin", 2}, {"Developer", 3}}},
        {"Admin", lvlAdministrator, "Demo", 1, {{"Demo", 1}, {"Admin", 2}, {"Developer", 3}}},
        {"Developer", lvlDeveloper, "Admin", 1, {{"Demo", 1}, {"Admin", 1}, {"Developer", 3}}},
        {"Developer", lvlDeveloper, "Admin", 2, {{"Demo", 1}, {"Admin", 2}, {"Developer", 3}}},
        {"Developer", lvlDeveloper, "Demo", 3, {{"Demo", 3}, {"Admin", 2}, {"Developer", 3}}},
        {"Demo", lvlDeveloper, "Developer", 1, {{"Demo", 3}, {"Admin", 2}, {"Developer", 1}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.by) + " gives " + step.login + " level " + std::to_string(step.to));
        // Each step opens a new window. The previous one was closed, which emptied Users, so the
        // saved file is read again.
        s.Open(step.level);
        const auto user = std::find_if(Users.begin(), Users.end(),
                                       [&](const auto& u) { return S(u.Login) == step.login; });
        ASSERT_NE(user, Users.end());
        const int from = user->Level;
        s.Select(static_cast<int>(user - Users.begin()));
        if (!s.EditsOpen()) // the operator's own level or above: that user's password first
            s.UnlockWith(printed[step.login]);
        ASSERT_TRUE(s.EditsOpen());
        s.form->findChild<QRadioButton*>(QStringLiteral("rg_AccessLevel%1").arg(step.to))->click();
        // Records and prompt counts are taken from this point, so only this apply is compared.
        s.records.clear();
        const size_t shown = s.prompts.Records().size();
        s.prompts.ExpectNotice();
        s.form->b_ApplyEdits->click();
        ASSERT_EQ(s.prompts.Records().size(), shown + 1);
        EXPECT_EQ(S(s.prompts.Records()[shown].Text), S(EditDoneNotice.Text)) << "no refusal";
        EXPECT_EQ(s.records, QStringList{QStringLiteral("w007|%1|%2|%3").arg(Q(step.login)).arg(from).arg(step.to)});
        // Saving before closing clears UsersModified, so the close asks no question.
        s.form->tb_SaveUsers->click();
        s.form->close();

        const UserList saved = fileUsers(true);
        EXPECT_TRUE(SameUsers(saved, step.after)) << Text(saved);
    }
}

} // namespace
