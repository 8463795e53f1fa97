/*
 * Tests the user-file layer: salted PBKDF2 password fields and their checking, parsing of single
 * user lines, which logins can be stored, and writing and reading the whole file. Hash and file
 * tests share a fixture that lowers the iteration count for new hashes to 3 and restores the
 * default afterwards, so a test that changes the count, like the one setting 1000, does not affect
 * later tests. File tests write into a temporary directory, inspect the raw bytes (byte-order
 * mark, CRLF endings, blank padding) and read them back through ReadUsersFile and UsersFromLines.
 * Failed reads are checked against a scripted error box and the record observer.
 */
#include "UsersFile.h"

#include "CommonTexts.h"
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace {

// Converts to std::string so gtest prints the text itself in failure messages and comparisons.
std::string S(const QString& text)
{
    return text.toStdString();
}

// Hashing at the production count would make every test slow.
class FastHashes : public ::testing::Test {
protected:
    // The count 3 is what the pattern in the first hash test expects between the dollar signs.
    void SetUp() override { SetPasswordHashIterations(3); }
    // The count is set through a free function, so without this reset the low value would carry
    // into every later test.
    void TearDown() override { SetPasswordHashIterations(DefaultPasswordHashIterations); }
};

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function returning a
    // value; on failure an empty array comes back and the caller's checks fail.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << S(fileName);
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // An ASSERT here returns only from this helper; the calling test goes on with no file written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

using PasswordHashTest = FastHashes;

TEST_F(PasswordHashTest, HasTheStoredFormAndAFreshSaltEachTime)
{
    // 22 unpadded base64url characters hold a 16-byte salt (132 bits ≥ 128) and 43 hold the
    // 32-byte SHA-256 output (258 bits ≥ 256).
    const QRegularExpression form(
        QStringLiteral("^\\$pbkdf2-sha256\\$3\\$[A-Za-z0-9_-]{22}\\$[A-Za-z0-9_-]{43}$"));
    const QString a = PasswordHash(QStringLiteral("пароль|/ x"));
    const QString b = PasswordHash(QStringLiteral("пароль|/ x"));
    EXPECT_TRUE(form.match(a).hasMatch()) << S(a);
    // Equal text gives different fields because each call draws a new salt, yet both must still
    // check out below.
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_TRUE(PasswordAccepted(a, QStringLiteral("пароль|/ x")));
    EXPECT_TRUE(PasswordAccepted(b, QStringLiteral("пароль|/ x")));
    // A prefix one character short and the empty text must both fail against the same field.
    EXPECT_FALSE(PasswordAccepted(a, QStringLiteral("пароль|/ ")));
    EXPECT_FALSE(PasswordAccepted(a, QString()));
}

TEST_F(PasswordHashTest, ChecksAFieldWrittenByAnotherPbkdf2Implementation)
{
    // PBKDF2-HMAC-SHA-256 of "pass", salt 00 01 .. 0F, 3 iterations, as a reference
    // implementation gives it.
    const QString field = QStringLiteral(
        "$pbkdf2-sha256$3$AAECAwQFBgcICQoLDA0ODw$99DZVc9JRUTAS10Vo44smUk_PpTGyvRlCw6Tn-UfxNQ");
    ASSERT_TRUE(IsPasswordHash(field));
    EXPECT_TRUE(PasswordAccepted(field, QStringLiteral("pass")));
    EXPECT_FALSE(PasswordAccepted(field, QStringLiteral("Pass")));
    // The count in the field counts, not the one in force for new hashes.
    SetPasswordHashIterations(1000);
    EXPECT_TRUE(PasswordAccepted(field, QStringLiteral("pass")));
}

TEST_F(PasswordHashTest, AnyOtherFieldIsPlainTextAcceptedOnlyWhenEqual)
{
    const QString good = QStringLiteral(
        "$pbkdf2-sha256$3$AAECAwQFBgcICQoLDA0ODw$99DZVc9JRUTAS10Vo44smUk_PpTGyvRlCw6Tn-UfxNQ");
    struct Case {
        QString field;
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("secret"), QStringLiteral("secret"), true},
        {QStringLiteral("secret"), QStringLiteral("Secret"), false},
        {QStringLiteral("secret"), QStringLiteral("secre"), false},
        {QStringLiteral("secret"), QStringLiteral("secret "), false},
        // Same length, different tail: the whole field is compared.
        {QStringLiteral("secret"), QStringLiteral("secrXX"), false},
        {QStringLiteral("secret"), QStringLiteral("secreX"), false},
        {QString(), QString(), true},
        {QString(), QStringLiteral("x"), false},
        // Near misses of the hashed form are plain text: only the very text opens them.
        {QString(good).replace(QStringLiteral("$3$"), QStringLiteral("$03$")), QStringLiteral("pass"), false},
        {QString(good).replace(QStringLiteral("$3$"), QStringLiteral("$0$")), QStringLiteral("pass"), false},
        {QString(good).replace(QStringLiteral("sha256"), QStringLiteral("sha1")), QStringLiteral("pass"), false},
        {good + QStringLiteral("A"), QStringLiteral("pass"), false},
        {good + QStringLiteral("A"), good + QStringLiteral("A"), true},
        {QString(good).replace(QStringLiteral("Dw$"), QStringLiteral("Dx$")), QStringLiteral("pass"), false},
        {QString(good).replace(QStringLiteral("_"), QStringLiteral("/")), QStringLiteral("pass"), false},
        {QString(good).append(QStringLiteral("=")), QStringLiteral("pass"), false},
        // A count that would hold the login up for hours is no hash of ours.
        {QString(good).replace(QStringLiteral("$3$"), QStringLiteral("$2000000000$")),
         QStringLiteral("pass"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.field) + " / " + S(c.typed));
        // None of these fields counts as a hash, so PasswordAccepted falls back to an exact
        // comparison of the whole text.
        EXPECT_FALSE(IsPasswordHash(c.field));
        EXPECT_EQ(PasswordAccepted(c.field, c.typed), c.accepted);
    }
}

TEST_F(PasswordHashTest, AnUnusableFieldOpensWithNothingAnOperatorCouldGuess)
{
    // Neither the empty text, a common login nor the field itself may open it; the field is a
    // hash, so it is not compared as plain text.
    const QString field = UnusablePasswordHash();
    EXPECT_TRUE(IsPasswordHash(field));
    for (const QString& typed : {QString(), QStringLiteral("User"), field})
        EXPECT_FALSE(PasswordAccepted(field, typed)) << S(typed);
}

TEST(UserLines, ReadAsTheFileHoldsThemOrNotAtAll)
{
    struct Case {
        const char* line;
        std::optional<TUser> user;
    };
    // Builds the expected user for a case; nullopt cases expect the line to be rejected.
    auto U = [](const char* login, const char* field, int level) {
        return std::optional<TUser>(TUser{QString::fromUtf8(login), QString::fromUtf8(field), level});
    };
    // Shown by the cases: blanks, tabs and CR around the line are trimmed; the login ends at the
    // first '|' and may not hold '/'; the password may hold '|' but not '/'; exactly one digit 0
    // to 3 must follow '/', and anything after it is ignored.
    const Case cases[] = {
        {"admin|pw/2", U("admin", "pw", 2)},
        {"      admin|pw/2           ", U("admin", "pw", 2)},
        {"\tОператор|пароль/1\r", U("Оператор", "пароль", 1)},
        {"a b|c d/0", U("a b", "c d", 0)},
        {"a|b|c/3", U("a", "b|c", 3)},
        {"|/0", U("", "", 0)},
        {"dev|x/3trailing", U("dev", "x", 3)},
        {"admin|pw", std::nullopt},
        {"admin/2", std::nullopt},
        {"ad/min|pw/2", std::nullopt},
        {"admin|pw/", std::nullopt},
        {"admin|pw/4", std::nullopt},
        {"admin|pw/x", std::nullopt},
        {"admin|pw/ 2", std::nullopt},
        {"admin|pw/-1", std::nullopt},
        {"admin|p/w/1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto user = ParseUserLine(QString::fromUtf8(c.line));
        // ASSERT stops the test before a missing value would be dereferenced on a mismatch.
        ASSERT_EQ(user.has_value(), c.user.has_value());
        if (!user)
            continue;
        EXPECT_EQ(S(user->Login), S(c.user->Login));
        EXPECT_EQ(S(user->Password), S(c.user->Password));
        EXPECT_EQ(user->Level, c.user->Level);
    }
}

TEST(UserLines, LoginsThatWouldNotReadBackAreNotStorable)
{
    // Each rejected login would be trimmed or split differently when the line is parsed again;
    // inner blanks are fine.
    for (const char* login : {"", " admin", "admin ", "ad|min", "ad/min", "\tadmin"})
        EXPECT_FALSE(LoginCanBeStored(QString::fromUtf8(login))) << login;
    for (const char* login : {"admin", "Админ Главный", "User", "a"})
        EXPECT_TRUE(LoginCanBeStored(QString::fromUtf8(login))) << login;
}

class UsersFileTest : public FastHashes {
protected:
    QTemporaryDir dir;
    QString fileName() const { return dir.filePath(QStringLiteral("users.dat")); }
};

TEST_F(UsersFileTest, RoundTripKeepsUsersAndOrderAndHashesPlainFields)
{
    const QString kept = PasswordHash(QStringLiteral("dev"));
    std::vector<TUser> users = {
        {QStringLiteral("Demo"), QStringLiteral("demo"), 0},
        {QStringLiteral("Разработчик"), kept, 3},
        {QStringLiteral("op 1"), QStringLiteral("пароль"), 1},
        {QStringLiteral("admin"), QStringLiteral("adm"), 2},
    };
    // Plain password fields must be hashed on write; the field already hashed must be written
    // unchanged.
    ASSERT_TRUE(WriteUsersFile(fileName(), users));

    const QByteArray bytes = ReadBytes(fileName());
    // UTF-8 byte-order mark first, and CRLF after every line including the last, so the split
    // leaves one empty element that is removed.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 4);
    for (const char* plain : {"|demo/", "|пароль/", "|adm/"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(plain))) << plain;
    const QRegularExpression pattern(
        QStringLiteral("^ {0,14}[^ |/][^|/]*\\|\\$pbkdf2-sha256\\$[^ |/]+/[0-3] {0,14}$"));
    for (const QString& line : lines) {
        EXPECT_TRUE(pattern.match(line).hasMatch()) << S(line);
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
    }
    EXPECT_TRUE(lines[1].contains(kept)) << "a hashed field is written as it stands";

    QStringList read;
    ASSERT_TRUE(ReadUsersFile(fileName(), read));
    const std::vector<TUser> back = UsersFromLines(read);
    ASSERT_EQ(back.size(), 4u);
    const char* logins[] = {"Demo", "Разработчик", "op 1", "admin"};
    const int levels[] = {0, 3, 1, 2};
    const char* passwords[] = {"demo", "dev", "пароль", "adm"};
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(S(back[i].Login), logins[i]);
        EXPECT_EQ(back[i].Level, levels[i]);
        // Since the read-back fields are hashes, equality with users[i] requires WriteUsersFile to
        // replace plain fields in the given vector with the hashes it wrote.
        EXPECT_EQ(S(back[i].Password), S(users[i].Password)) << "the list holds what was written";
        EXPECT_TRUE(IsPasswordHash(back[i].Password));
        EXPECT_TRUE(PasswordAccepted(back[i].Password, QString::fromUtf8(passwords[i])));
    }
}

TEST_F(UsersFileTest, BlankRunsVaryWithinZeroToFourteen)
{
    // 150 equal lines give enough samples to see the padding vary over the 15 possible widths.
    std::vector<TUser> users(150, TUser{QStringLiteral("u"), PasswordHash(QStringLiteral("p")), 1});
    ASSERT_TRUE(WriteUsersFile(fileName(), users));
    QSet<int> leading, trailing;
    const QStringList lines = QString::fromUtf8(ReadBytes(fileName()).mid(3)).split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        const int lead = static_cast<int>(line.indexOf(u'u'));
        // The hash alphabet has no '/', so the first "/1" is the level separator and everything
        // after it is trailing padding.
        const int trail = static_cast<int>(line.size() - line.indexOf(QStringLiteral("/1")) - 2);
        leading.insert(lead);
        trailing.insert(trail);
        EXPECT_LE(lead, 14);
        EXPECT_LE(trail, 14);
    }
    // More than 3 distinct widths on each side shows the padding varies from line to line.
    EXPECT_GT(leading.size(), 3);
    EXPECT_GT(trailing.size(), 3);
}

TEST_F(UsersFileTest, AFailedWriteLeavesTheOldFile)
{
    WriteBytes(fileName(), "\xEF\xBB\xBF" "old|x/3\r\n");
    std::vector<TUser> users = {{QStringLiteral("new"), QStringLiteral("y"), 3}};
    QString error;
    // The write fails because the subdirectory does not exist; it must report an error text and
    // leave users.dat byte for byte as it was.
    EXPECT_FALSE(WriteUsersFile(dir.filePath(QStringLiteral("missing/users.dat")), users, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(fileName()), QByteArray("\xEF\xBB\xBF" "old|x/3\r\n"));
}

TEST_F(UsersFileTest, ReadGivesEveryLineOrShowsAndArchivesE001)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // nullopt: no file
        QStringList lines;               // empty: the read fails
    };
    // Missing, empty and BOM-only files fail; otherwise the BOM is dropped, lines split on CRLF,
    // CR or LF, inner empty lines stay and a final line break adds no empty line.
    const Case cases[] = {
        {"missing", std::nullopt, {}},
        {"empty", QByteArray(), {}},
        {"only a byte-order mark", QByteArray("\xEF\xBB\xBF"), {}},
        {"one line break", QByteArray("\r\n"), {QString()}},
        {"no byte-order mark, LF", QByteArray("a|b/1\nc|d/2"), {"a|b/1", "c|d/2"}},
        {"CR LF and CR", QByteArray("\xEF\xBB\xBF" " a|b/1 \r\rc|d/2\r\n"), {" a|b/1 ", "", "c|d/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(fileName());
        if (c.bytes)
            WriteBytes(fileName(), *c.bytes);
        ScriptedPrompts prompts;
        QStringList records;
        SetUserRecordObserver([&](const QString& r) { records << r; });
        if (c.lines.isEmpty())
            prompts.ExpectBox(Message(QStringLiteral("e001")).Caption, IDOK);
        // The stale entry shows the list is replaced, not appended to, on success and on failure
        // alike.
        QStringList lines{QStringLiteral("stale")};
        EXPECT_EQ(ReadUsersFile(fileName(), lines), !c.lines.isEmpty());
        // Reset before the checks, because the observer captures this iteration's records list by
        // reference.
        SetUserRecordObserver({});
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(prompts.AllExpectedShown());
        if (c.lines.isEmpty()) {
            ASSERT_EQ(prompts.Records().size(), 1u);
            // A failed read shows exactly one e001 box, OK only with the error icon, and archives
            // e001 once.
            EXPECT_EQ(prompts.Records()[0].Flags, MB_OK | MB_ICONERROR);
            EXPECT_EQ(S(prompts.Records()[0].Text), S(Message(QStringLiteral("e001")).Text));
            EXPECT_EQ(records, QStringList{QStringLiteral("e001")});
        } else {
            EXPECT_TRUE(records.isEmpty());
        }
    }
}

} // namespace
