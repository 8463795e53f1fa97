// A write that fails must leave what was on disk as it was: never half a new
// settings file in place of the old one, never half a record at the end of
// the archive. The tests run as root, where permissions stop no write, so the
// failures come from a file size limit, as on a full disk, and from things
// standing where the file should be.
#include "ArchiveFile.h"
#include "CommonTexts.h"
#include "FileSizeLimit.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "Unit_Settings.h"
#include "Unit_archive.h"
#include "UsersFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class FileWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        ASSERT_TRUE(workDir.isValid());
        oldWorkingFolder = QDir::currentPath();
        SetProgramFolder(programDir.path());
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(oldWorkingFolder);
        SetProgramFolder(QString());
    }

    QString Program(const QString& name) const { return programDir.filePath(name); }
    QStringList ProgramFiles() const
    {
        return QDir(programDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QString oldWorkingFolder;
    std::unique_ptr<TForm_Settings> form;
};

} // namespace

TEST_F(FileWrites, ASettingsFileThatCannotBeWrittenLeavesTheOldOneAsItWas)
{
    const QByteArray old = QByteArrayLiteral("1\r\n48\r\nстарые настройки\r\n");
    struct Case {
        const char* name;
        // What stands in the way; returns the path whose bytes must survive.
        std::function<QString()> blockIt;
        // The write fails only while this lives.
        std::function<std::unique_ptr<FileSizeLimit>(const QByteArray& content)> limit;
    };
    const Case cases[] = {
        {"the disk fills before the last byte",
         [&] {
             EXPECT_TRUE(WriteFile(Program(QStringLiteral("settings.ini")), old));
             return Program(QStringLiteral("settings.ini"));
         },
         [](const QByteArray& content) {
             return std::make_unique<FileSizeLimit>(static_cast<rlim_t>(content.size() - 1));
         }},
        {"a folder named settings.ini with a file in it",
         [&] {
             EXPECT_TRUE(QDir().mkdir(Program(QStringLiteral("settings.ini"))));
             EXPECT_TRUE(WriteFile(Program(QStringLiteral("settings.ini/kept")), old));
             return Program(QStringLiteral("settings.ini/kept"));
         },
         nullptr},
        {"the program folder is a file",
         [&] {
             EXPECT_TRUE(WriteFile(Program(QStringLiteral("notafolder")), old));
             SetProgramFolder(Program(QStringLiteral("notafolder")));
             return Program(QStringLiteral("notafolder"));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetProgramFolder(programDir.path());
        form = std::make_unique<TForm_Settings>();
        Form_Settings = form.get();
        form->show();
        form->se_QueryInterval->setValue(10);
        const QString kept = c.blockIt();
        const QStringList filesBefore = ProgramFiles();
        const TMessageEntry& e010 = Message(QStringLiteral("e010"));
        ScriptedPrompts prompts;
        prompts.ExpectBox(SaveChangesQuestion.Caption, IDYES).ExpectBox(e010.Caption, IDOK);
        {
            const auto limit = c.limit ? c.limit(SettingsFileContent(*form)) : nullptr;
            form->close();
        }
        EXPECT_TRUE(form->isHidden());
        EXPECT_TRUE(prompts.AllExpectedShown());
        EXPECT_EQ(FileBytes(kept), old);
        // Nor is a half-written copy left lying beside it.
        EXPECT_EQ(ProgramFiles(), filesBefore);

        form.reset();
        Form_Settings = nullptr;
        SetProgramFolder(programDir.path());
        QDir(Program(QStringLiteral("settings.ini"))).removeRecursively();
        QFile::remove(Program(QStringLiteral("settings.ini")));
        QFile::remove(Program(QStringLiteral("notafolder")));
    }
}

TEST_F(FileWrites, AnArchiveRecordThatDoesNotFitLeavesNoPartOfItBehind)
{
    const QString archive = Program(QStringLiteral("arch.res"));
    ASSERT_TRUE(ArchiveCreateNew(archive));
    const QByteArray before = FileBytes(archive);
    {
        // Room for a few bytes more, not for a whole record.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 8));
        EXPECT_FALSE(ArchiveAppend(archive, QStringLiteral("e010")));
    }
    EXPECT_EQ(FileBytes(archive), before);
    // The next record starts on a line of its own.
    EXPECT_TRUE(ArchiveAppend(archive, QStringLiteral("e011")));
    EXPECT_EQ(ArchiveRecords(archive), (QStringList{QStringLiteral("e013"), QStringLiteral("e011")}));
}

TEST_F(FileWrites, AUsersFileThatCannotBeWrittenLeavesTheOldOneAsItWas)
{
    const QByteArray old = QByteArrayLiteral("\xEF\xBB\xBF  admin|secret/3 \r\n");
    const QString name = Program(QStringLiteral("users.dat"));
    SetPasswordHashIterations(3);
    struct Case {
        const char* name;
        bool folderInTheWay;
        bool diskFills;
    } cases[] = {
        {"the disk fills before the last byte", false, true},
        {"a folder stands where the temporary copy would go", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(name, old));
        const QString blocker = Program(QStringLiteral("blocked"));
        std::vector<TUser> users = {{QStringLiteral("admin"), QStringLiteral("secret"), 3},
                                    {QStringLiteral("operator"), QStringLiteral("другой"), 1}};
        QString error;
        bool written = true;
        {
            const auto limit = c.diskFills ? std::make_unique<FileSizeLimit>(rlim_t{40}) : nullptr;
            if (c.folderInTheWay) {
                // The program folder itself is a file: nothing can be made in it.
                ASSERT_TRUE(WriteFile(blocker, old));
                written = WriteUsersFile(blocker + QStringLiteral("/users.dat"), users, &error);
            } else {
                written = WriteUsersFile(name, users, &error);
            }
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FileBytes(name), old);
        // Nor is a half-written copy left lying beside it.
        QStringList expected = {QStringLiteral("users.dat")};
        if (c.folderInTheWay)
            expected.prepend(QStringLiteral("blocked"));
        EXPECT_EQ(ProgramFiles(), expected);
        QFile::remove(blocker);
    }
    SetPasswordHashIterations(DefaultPasswordHashIterations);
}
