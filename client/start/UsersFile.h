#pragma once
// The operators' accounts: users.dat, its lines, and the stored form of a
// password. Read by the start window's login and by the administration window,
// written only by the administration window.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TUser {
    QString Login;     // at most 20 characters as typed in the administration window
    QString Password;  // the stored field: a PasswordHash, or plain text from an old file
    int32_t Level = 0; // TAccessLevel 0..3
};

// The administration window's list, in file order; filled on every show and
// emptied on every close.
extern std::vector<TUser> Users;
// Users changed since they were read or saved.
extern bool UsersModified;
// Index = level 0..3; empty until the administration window is created.
extern QStringList AccessLevelNames;
// AccessLevelNames[level], or an empty text for a level it does not hold.
QString AccessLevelName(int level);

// Program folder + "/users.dat".
QString UsersFileName();
// Tests point the users file elsewhere; an empty text returns to the program folder.
void SetUsersFileName(const QString& fileName);

// The lines of the file (a leading byte-order mark skipped) into lines. False,
// after showing "e001" and archiving it, when the file is missing, cannot be
// opened or holds no line.
bool ReadUsersFile(const QString& fileName, QStringList& lines);

// One line as users.dat holds it. nullopt for a line that cannot be read: no
// "|", no "/", a "/" before the "|", or a level character other than 0..3.
std::optional<TUser> ParseUserLine(const QString& line);
// The readable lines as users, in file order.
std::vector<TUser> UsersFromLines(const QStringList& lines);

// A login the file can give back as it was typed: not empty, no "|" or "/",
// no blank or control character at either end.
bool LoginCanBeStored(const QString& login);

// One line of the file without its line end: blanks, login, "|", password
// field, "/", level digit, blanks.
QString UserLine(const TUser& user);
// Writes every user as one line, UTF-8 with byte-order mark, CR LF after each
// line. Fields still in plain text are hashed first (in users as well). The file
// is replaced only once it is completely written. On failure returns false and
// puts the reason into error; the old file stays.
bool WriteUsersFile(const QString& fileName, std::vector<TUser>& users, QString* error = nullptr);

// The stored form of a new password: "$pbkdf2-sha256$<iterations>$<salt>$<hash>",
// PBKDF2-HMAC-SHA-256 over the UTF-8 password with a fresh 16-byte salt, salt and
// 32-byte hash in base64url without padding, so the field never holds "|", "/",
// a blank or a line break.
QString PasswordHash(const QString& password);
// True when field has exactly that form (anything else is a plain-text password).
bool IsPasswordHash(const QString& field);
// Whether the typed password opens the stored field: by hashing it with the
// field's salt and count, or, for a plain-text field, by being equal to it.
// Compares in constant time.
bool PasswordAccepted(const QString& field, const QString& typed);
// The field of an account that has no usable password yet: the hash of a
// random secret that nobody keeps.
QString UnusablePasswordHash();

inline constexpr int DefaultPasswordHashIterations = 100000;
// The iteration count of new hashes; tests lower it to stay fast.
int PasswordHashIterations();
void SetPasswordHashIterations(int iterations);

// Every archive record of the start and administration windows goes through
// here on its way to ArchiveAppend(ArchiveFileName, ...).
void ArchiveUserRecord(const QString& record);
// Tests watch the records; an empty function stops watching.
void SetUserRecordObserver(std::function<void(const QString& record)> observer);
