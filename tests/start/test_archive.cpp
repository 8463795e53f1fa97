/*
 * Exercises the archive helpers on real files in a temporary folder. A new archive holds one
 * stamped e013 record, each append adds one stamped record in UTF-16LE with no byte-order mark,
 * and line breaks inside a record become blanks. Every failing open must return false, leave the
 * bytes as they were and show no prompt. ArchiveRecords reads the records back without their
 * stamps, so tests compare whole files through it.
 */
#include "ArchiveFile.h"
#include "Convert.h"
#include "ScriptedPrompts.h"
#include "Unit_archive.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/file.h>

namespace {

class Archive : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Archiving never asks anything: every prompt would fail the test.
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    // Declared after dir so that dir is already built when its path is taken; swapping the two
    // members would call filePath on an unconstructed QTemporaryDir.
    const QString name = dir.filePath(QStringLiteral("arch.res"));
};

TEST_F(Archive, NewFileIsExactlyOneStampedE013RecordInUtf16LeWithoutBom)
{
    // The stamp must fall between the day counts taken just before and just after creation; the
    // 1e-9 margin leaves room for rounding when the stamp is written as text and parsed back.
    const double before = NowDayCount();
    ASSERT_TRUE(ArchiveCreateNew(name));
    const double after = NowDayCount();

    const QByteArray bytes = FileBytes(name);
    const QString text = FromUtf16Le(bytes);
    ASSERT_EQ(bytes.size(), text.size() * 2);
    // No byte-order mark: the file starts with the first digit of the stamp.
    ASSERT_GE(bytes.size(), 2);
    EXPECT_TRUE(bytes[0] >= '1' && bytes[0] <= '9');
    EXPECT_EQ(bytes[1], '\0');
    // The explicit length 14 is needed because the literal is full of zero bytes: it is the seven
    // characters |e013\r\n, each low byte first.
    EXPECT_TRUE(bytes.endsWith(QByteArray("|\0e\0" "0\0" "1\0" "3\0\r\0\n\0", 14)));

    // The stamp is digits, a comma as decimal separator, then more digits; only that captured part
    // goes to ParseFloat.
    const auto match = QRegularExpression(QStringLiteral("^(\\d+,\\d+)\\|e013\\r\\n$")).match(text);
    ASSERT_TRUE(match.hasMatch()) << S(text);
    const double stamp = ParseFloat(match.captured(1)).value();
    EXPECT_GE(stamp, before - 1e-9);
    EXPECT_LE(stamp, after + 1e-9);
}

TEST_F(Archive, CreateNewNeverReplacesAnArchiveThatIsThere)
{
    ASSERT_TRUE(ArchiveCreateNew(name));
    ASSERT_TRUE(ArchiveAppend(name, QStringLiteral("w001|Demo")));
    const QByteArray kept = FileBytes(name);

    // Creating over an existing archive still reports success, but the earlier record must survive
    // untouched.
    EXPECT_TRUE(ArchiveCreateNew(name));
    EXPECT_EQ(FileBytes(name), kept);
}

TEST_F(Archive, AppendGrowsTheFileByExactlyTheRecord)
{
    ASSERT_TRUE(ArchiveCreateNew(name));
    const QByteArray before = FileBytes(name);

    ASSERT_TRUE(ArchiveAppend(name, QStringLiteral("w002|Иванов")));

    const QByteArray after = FileBytes(name);
    ASSERT_TRUE(after.startsWith(before));
    const QString record = FromUtf16Le(after.mid(before.size()));
    const auto match = QRegularExpression(QStringLiteral("^\\d+,\\d+\\|w002\\|Иванов\\r\\n$")).match(record);
    EXPECT_TRUE(match.hasMatch()) << S(record);
    // The growth is exactly twice the record's length, so nothing but this one record was added.
    EXPECT_EQ(after.size() - before.size(), record.size() * 2);
    // "И" is U+0418: low byte first.
    EXPECT_TRUE(after.contains(QByteArray("\x18\x04", 2)));
}

TEST_F(Archive, LineBreaksInsideARecordBecomeBlanks)
{
    struct Case {
        QString text;
        QString written;
    };
    // Each CR and each LF becomes one blank on its own, so \r\n turns into two blanks, as the
    // first case shows.
    const Case cases[] = {
        {QStringLiteral("e060|Кластер\r\nпишет"), QStringLiteral("e060|Кластер  пишет")},
        {QStringLiteral("w000|a\nb\rc"), QStringLiteral("w000|a b c")},
        {QStringLiteral("e055|\n"), QStringLiteral("e055| ")},
    };
    ASSERT_TRUE(ArchiveCreateNew(name));
    // ArchiveRecords drops the stamps, so the list starts with the e013 record that
    // ArchiveCreateNew wrote.
    QStringList expected{QStringLiteral("e013")};
    for (const Case& c : cases) {
        ASSERT_TRUE(ArchiveAppend(name, c.text));
        expected << c.written;
    }
    EXPECT_EQ(ArchiveRecords(name), expected);
}

TEST_F(Archive, OpeningFailsWithoutAFileOrWithAFolderInItsPlace)
{
    const QString missing = dir.filePath(QStringLiteral("none.res"));
    EXPECT_FALSE(ArchiveAppend(missing, QStringLiteral("w001|Demo")));
    EXPECT_FALSE(ArchiveCheckAccess(missing));
    EXPECT_FALSE(QFile::exists(missing)) << "appending must not create the archive";

    const QString folder = dir.filePath(QStringLiteral("folder.res"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(ArchiveAppend(folder, QStringLiteral("w001|Demo")));
    EXPECT_FALSE(ArchiveCheckAccess(folder));
    EXPECT_FALSE(ArchiveCreateNew(folder));

    // A missing parent folder is not created on the way.
    EXPECT_FALSE(ArchiveCreateNew(dir.filePath(QStringLiteral("no/such/folder/arch.res"))));
}

TEST_F(Archive, CheckAccessLeavesTheBytesAsTheyAre)
{
    ASSERT_TRUE(ArchiveCreateNew(name));
    ASSERT_TRUE(ArchiveAppend(name, QStringLiteral("w003|Admin")));
    const QByteArray before = FileBytes(name);

    EXPECT_TRUE(ArchiveCheckAccess(name));
    EXPECT_EQ(FileBytes(name), before);
}

TEST_F(Archive, AHeldLockMakesAppendFailQuietlyAfterAShortWait)
{
    ASSERT_TRUE(ArchiveCreateNew(name));
    const QByteArray before = FileBytes(name);
    QFile other(name);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    // flock locks belong to the open file description, so this second open conflicts with the
    // archive code even inside the same process; LOCK_NB makes the test fail at once if the lock
    // cannot be taken.
    ASSERT_EQ(::flock(other.handle(), LOCK_EX | LOCK_NB), 0);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ArchiveAppend(name, QStringLiteral("w001|Demo")));
    EXPECT_GE(clock.elapsed(), 150) << "the other client gets a moment to finish its record";
    EXPECT_FALSE(ArchiveCheckAccess(name));
    EXPECT_EQ(FileBytes(name), before);
    // Failing on a held lock must not ask the user anything.
    EXPECT_TRUE(prompts.Records().empty());

    ASSERT_EQ(::flock(other.handle(), LOCK_UN), 0);
    // With the lock released the same append succeeds, so the earlier failure came only from the
    // lock.
    EXPECT_TRUE(ArchiveAppend(name, QStringLiteral("w001|Demo")));
    EXPECT_EQ(ArchiveRecords(name), (QStringList{QStringLiteral("e013"), QStringLiteral("w001|Demo")}));
}

TEST_F(Archive, LoadFileToStreamHoldsEveryByteFromTheStart)
{
    // Nine bytes including a zero, 0xFF and CR LF, so any text decoding or line handling on the
    // way would change the size or the content.
    const QByteArray content("\x00\x01\xFFtext\r\n", 9);
    QFile file(dir.filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const auto stream = LoadFileToStream(file.fileName());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->size(), content.size());
    EXPECT_EQ(stream->pos(), 0);
    EXPECT_EQ(stream->readAll(), content);

    EXPECT_THROW(LoadFileToStream(dir.filePath(QStringLiteral("none.bin"))), std::runtime_error);
}

} // namespace
