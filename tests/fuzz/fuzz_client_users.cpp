// The users.dat reader: any file content must read without a crash, and every
// user it lists must come back unchanged from the line the writer would make.
#include "Prompts.h"
#include "Unit_archive.h"
#include "UsersFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

class SilentPrompts : public IPrompts {
public:
    int MessageBox(const QString&, const QString&, unsigned) override { return IDOK; }
    void Notice(const QString&) override {}
    void Balloon(const QString&, const QString&, int) override {}
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
    void ShowException(const QString&) override {}
};

QTemporaryDir* g_dir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    static SilentPrompts prompts;
    SetPrompts(&prompts);
    g_dir = new QTemporaryDir;
    ArchiveFileName = g_dir->filePath(QStringLiteral("arch.res"));
    SetPasswordHashIterations(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = g_dir->filePath(QStringLiteral("users.dat"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QStringList lines;
    if (!ReadUsersFile(name, lines))
        return 0;
    for (const TUser& u : UsersFromLines(lines)) {
        if (u.Level < 0 || u.Level > 3)
            abort();
        if (!LoginCanBeStored(u.Login))
            continue;
        const auto back = ParseUserLine(UserLine(u));
        if (!back || back->Login != u.Login || back->Password != u.Password || back->Level != u.Level)
            abort();
        // Checking a password against any field is bounded work.
        (void)PasswordAccepted(u.Password, QStringLiteral("x"));
    }
    return 0;
}
