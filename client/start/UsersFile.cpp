/*
 * Reads and writes users.dat, one account per line as blanks, login, "|", password field, "/",
 * level digit, blanks, in UTF-8 behind a byte-order mark. Reading splits the text into lines and
 * keeps only those ParseUserLine accepts. Writing hashes any plain-text field first and replaces
 * the whole file through QSaveFile. Password fields are PBKDF2-HMAC-SHA-256 texts built by
 * FormatHash and parsed back strictly by ParseHash, so a field either matches that form exactly or
 * is taken as plain text. The iteration count, the file name override and the record observer are
 * file-level state changed only through their setters.
 */
#include "UsersFile.h"

#include "ProgramFolder.h"

#include "CommonTexts.h"
#include "Prompts.h"
#include "Unit_archive.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

std::vector<TUser> Users;
bool UsersModified = false;
QStringList AccessLevelNames;

namespace {

QString g_usersFileName;
std::function<void(const QString&)> g_recordObserver;
// Used only for new hashes; a stored hash carries its own count.
int g_iterations = DefaultPasswordHashIterations;

const QString HashPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
// A field may name its own iteration count, but one far above ours would hold
// the login up for hours: such a field is no hash of ours.
constexpr qint64 MaxAcceptedIterations = 10'000'000;
constexpr int HashBytes = 32;
// Unpadded base64 lengths of the salt and the hash.
constexpr int SaltChars = 22;
// 32 bytes are 256 bits: 42 full six-bit characters plus one for the last 4 bits, 43. The 16-byte
// salt likewise gives 21 plus 1, 22.
constexpr int HashChars = 43;
// The most blanks UserLine puts on either side of a line.
constexpr int MaxBlankRun = 14;

constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

bool IsBlank(QChar c)
{
    // Every code unit up to the space counts, so tabs, CR, LF and other control characters are
    // blanks too.
    return c.unicode() <= u' ';
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

// Line breaks as a text list reads them: CR LF, LF or CR; a break at the end of
// the text opens no further line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // Example: "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", an empty line and "b".
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The count of blanks grows while it is below a number drawn anew before every
// comparison, so short runs are the most frequent.
QString BlankRun()
{
    QString run;
    // The bound is drawn again on each pass, so the loop stops at the first draw not above the
    // current length. A first draw of 0 leaves the run empty, and 14 blanks is the longest run.
    while (run.size() < QRandomGenerator::global()->bounded(MaxBlankRun + 1))
        run += u' ';
    return run;
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(HashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     HashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // A failed derivation throws rather than returning a hash that could be compared.
    if (ok != 1)
        throw std::runtime_error("PBKDF2-HMAC-SHA-256 failed");
    return out;
}

QString FormatHash(int iterations, const QByteArray& salt, const QByteArray& hash)
{
    // Example: "$pbkdf2-sha256$100000$" followed by 22 salt characters, "$" and 43 hash
    // characters. The leading "$" makes the first part of a split empty, which ParseHash requires.
    return QLatin1Char('$') + HashPrefix + QLatin1Char('$') + QString::number(iterations) +
           QLatin1Char('$') + QString::fromLatin1(salt.toBase64(Base64Url)) + QLatin1Char('$') +
           QString::fromLatin1(hash.toBase64(Base64Url));
}

// Only the one spelling that FormatHash gives: base64 that re-encodes to the
// same text, so no two fields stand for the same salt or hash.
std::optional<QByteArray> DecodeExact(const QString& text, int chars, int bytes)
{
    if (text.size() != chars)
        return std::nullopt;
    // The alphabet test rejects "=" padding and the standard base64 "+" and "/" before decoding.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                        (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!ok)
            return std::nullopt;
    }
    const QByteArray encoded = text.toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, Base64Url | QByteArray::AbortOnBase64DecodingErrors);
    // Re-encoding must give the same text, which rejects a last character whose unused low bits
    // are not zero.
    if (!decoded || decoded.decoded.size() != bytes || decoded.decoded.toBase64(Base64Url) != encoded)
        return std::nullopt;
    return decoded.decoded;
}

struct TParsedHash {
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Hash;
};

std::optional<TParsedHash> ParseHash(const QString& field)
{
    const QStringList parts = field.split(QLatin1Char('$'));
    // Exactly five parts: empty, prefix, count, salt, hash.
    if (parts.size() != 5 || !parts[0].isEmpty() || parts[1] != HashPrefix)
        return std::nullopt;
    const QString& count = parts[2];
    // No leading zero and at most 10 digits, so the count has one spelling and toLongLong cannot
    // overflow.
    if (count.isEmpty() || count.size() > 10 || count.at(0) == u'0')
        return std::nullopt;
    for (QChar c : count)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 iterations = count.toLongLong();
    if (iterations < 1 || iterations > MaxAcceptedIterations)
        return std::nullopt;
    auto salt = DecodeExact(parts[3], SaltChars, SaltBytes);
    auto hash = DecodeExact(parts[4], HashChars, HashBytes);
    if (!salt || !hash)
        return std::nullopt;
    // The cast keeps the value, which is at most 10,000,000.
    return TParsedHash{static_cast<int>(iterations), *salt, *hash};
}

QByteArray RandomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // The system generator is the operating system's cryptographic source.
    QRandomGenerator::system()->generate(reinterpret_cast<quint8*>(bytes.data()),
                                         reinterpret_cast<quint8*>(bytes.data()) + count);
    return bytes;
}

bool EqualInConstantTime(const QString& a, const QString& b)
{
    // UTF-16 units as they are: two different texts never meet in one encoding.
    if (a.size() != b.size())
        return false;
    // Texts of different length return at once, so the timing shows at most the length; equal
    // lengths are compared over all their bytes.
    return CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size()) * sizeof(QChar)) == 0;
}

} // namespace

QString AccessLevelName(int level)
{
    // A negative level or one past the list gives an empty text.
    return level >= 0 && level < AccessLevelNames.size() ? AccessLevelNames.at(level) : QString();
}

QString UsersFileName()
{
    // A name set through SetUsersFileName takes precedence over the program folder.
    if (!g_usersFileName.isEmpty())
        return g_usersFileName;
    return ProgramFolder() + QStringLiteral("/users.dat");
}

void SetUsersFileName(const QString& fileName)
{
    g_usersFileName = fileName;
}

bool ReadUsersFile(const QString& fileName, QStringList& lines)
{
    lines.clear();
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        // The byte-order mark is skipped only at the very start of the file.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        lines = SplitLines(QString::fromUtf8(bytes));
    }
    // A file that fails to open and an empty file both end here with no lines; a file holding only
    // "\r\n" gives one empty line and counts as read.
    if (!lines.isEmpty())
        return true;
    const TMessageEntry& entry = Message(QStringLiteral("e001"));
    Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags);
    ArchiveUserRecord(entry.Code);
    return false;
}

std::optional<TUser> ParseUserLine(const QString& line)
{
    // Removes the blank runs UserLine puts around each line.
    const QString text = TrimBlanks(line);
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // The first "|" and the first "/" are used, and at least one character must follow the "/".
    // Example: "admin|x/2" gives login "admin", password "x", level 2; characters after the level
    // digit are ignored.
    if (bar < 0 || slash < 0 || slash < bar || slash + 1 >= text.size())
        return std::nullopt;
    const QChar level = text.at(slash + 1);
    if (level < u'0' || level > u'3')
        return std::nullopt;
    TUser user;
    user.Login = text.left(bar);
    user.Password = text.mid(bar + 1, slash - bar - 1);
    user.Level = level.unicode() - u'0';
    return user;
}

std::vector<TUser> UsersFromLines(const QStringList& lines)
{
    std::vector<TUser> users;
    for (const QString& line : lines)
        if (auto user = ParseUserLine(line))
            users.push_back(*user);
    return users;
}

bool LoginCanBeStored(const QString& login)
{
    // These rules mirror ParseUserLine: end blanks would be trimmed away, and a "|" or "/" would
    // move the split points.
    if (login.isEmpty() || IsBlank(login.front()) || IsBlank(login.back()))
        return false;
    return !login.contains(QLatin1Char('|')) && !login.contains(QLatin1Char('/'));
}

QString UserLine(const TUser& user)
{
    // Random blank runs on both sides; reading trims them off again.
    QString line = BlankRun();
    line += user.Login + QLatin1Char('|') + user.Password + QLatin1Char('/') + IntToText(user.Level);
    line += BlankRun();
    return line;
}

bool WriteUsersFile(const QString& fileName, std::vector<TUser>& users, QString* error)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (TUser& user : users) {
        // The caller's list is changed in place, so it holds the hashed fields afterwards.
        if (!IsPasswordHash(user.Password))
            user.Password = PasswordHash(user.Password);
        bytes += UserLine(user).toUtf8();
        bytes += "\r\n";
    }
    // A crash half-way must leave the old file, or nobody could log in any more.
    // Unbuffered, so a write cut short by a full disk shows in what write()
    // returns instead of committing the shortened file.
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        // Drops the temporary file so the old users.dat stays untouched.
        file.cancelWriting();
        return false;
    }
    return true;
}

QString PasswordHash(const QString& password)
{
    // A fresh salt on every call gives the same password a different field each time.
    const QByteArray salt = RandomBytes(SaltBytes);
    return FormatHash(g_iterations, salt, Derive(password, salt, g_iterations));
}

bool IsPasswordHash(const QString& field)
{
    return ParseHash(field).has_value();
}

bool PasswordAccepted(const QString& field, const QString& typed)
{
    if (const auto parsed = ParseHash(field)) {
        // The field's own salt and count are used, so hashes made with another iteration count
        // still verify.
        const QByteArray derived = Derive(typed, parsed->Salt, parsed->Iterations);
        // Both buffers are HashBytes long: Derive makes 32 bytes and DecodeExact accepts only 32.
        return CRYPTO_memcmp(derived.constData(), parsed->Hash.constData(), HashBytes) == 0;
    }
    // Any field that does not parse as a hash, including a malformed one, is compared as plain
    // text.
    return EqualInConstantTime(field, typed);
}

QString UnusablePasswordHash()
{
    // The 32-byte secret exists only inside this call, so no typed password is known to match the
    // field.
    return PasswordHash(QString::fromLatin1(RandomBytes(32).toBase64()));
}

int PasswordHashIterations()
{
    return g_iterations;
}

void SetPasswordHashIterations(int iterations)
{
    // Zero or a negative count restores the default.
    g_iterations = iterations > 0 ? iterations : DefaultPasswordHashIterations;
}

void ArchiveUserRecord(const QString& record)
{
    // The archive gets the record first, then the observer, if one is set, sees the same text.
    ArchiveAppend(ArchiveFileName, record);
    if (g_recordObserver)
        g_recordObserver(record);
}

void SetUserRecordObserver(std::function<void(const QString&)> observer)
{
    g_recordObserver = std::move(observer);
}
