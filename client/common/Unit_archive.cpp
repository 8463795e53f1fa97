#include "Unit_archive.h"

#include "Convert.h"
#include "ProgramFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString ArchiveFileName;

namespace {

// The program folder is known only once the application object exists.
void SetStartArchiveFileName()
{
    ArchiveFileName = ProgramFolder() + QStringLiteral("/arch.res");
}
Q_COREAPP_STARTUP_FUNCTION(SetStartArchiveFileName)

// Two clients may share one archive; the other one holds its lock only for the
// write of one record, so a short wait is enough and keeps both records.
constexpr int ArchiveLockWaitMs = 200;
constexpr int ArchiveLockRetryMs = 10;

class TFileHandle {
public:
    explicit TFileHandle(int fd) : fd_(fd) {}
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_;
};

int OpenArchive(const QString& fileName, int flags)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (path.isEmpty())
        return -1;
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// An advisory lock: every client takes it before it writes, which is what keeps
// other processes out while a record is written.
bool LockExclusive(int fd)
{
    const QDeadlineTimer deadline(ArchiveLockWaitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(ArchiveLockRetryMs);
    }
}

QByteArray RecordBytes(const QString& text)
{
    // A record is one line whatever its arguments hold (file names, notice texts).
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // One reading of the clock: date and time read apart are a day off at midnight.
    const QString record = FloatText(NowDayCount()) + QLatin1Char('|') + line + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(record.size() * 2);
    for (const QChar c : record) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool WriteRecord(const TFileHandle& file, const QString& text)
{
    if (!file.IsOpen() || !LockExclusive(file.Fd()))
        return false;
    // Under the lock the end of the file is where this record begins. A
    // record the disk had no room for is cut off again: left half-written,
    // the next record would be glued to it.
    struct stat before;
    if (::fstat(file.Fd(), &before) != 0)
        return false;
    if (WriteAll(file.Fd(), RecordBytes(text)))
        return true;
    while (::ftruncate(file.Fd(), before.st_size) != 0 && errno == EINTR) {
    }
    return false;
}

} // namespace

bool ArchiveAppend(const QString& fileName, const QString& record)
{
    const TFileHandle file(OpenArchive(fileName, O_WRONLY | O_APPEND));
    return WriteRecord(file, record);
}

bool ArchiveCreateNew(const QString& fileName)
{
    const int fd = OpenArchive(fileName, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
    const int openError = errno;
    const TFileHandle file(fd);
    // Another client may have made it meanwhile: its records stay.
    if (!file.IsOpen())
        return openError == EEXIST && ArchiveCheckAccess(fileName);
    return WriteRecord(file, QStringLiteral("e013"));
}

bool ArchiveCheckAccess(const QString& fileName)
{
    const TFileHandle file(OpenArchive(fileName, O_WRONLY));
    return file.IsOpen() && LockExclusive(file.Fd());
}

std::unique_ptr<QBuffer> LoadFileToStream(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    auto stream = std::make_unique<QBuffer>();
    stream->setData(file.readAll());
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    stream->open(QIODevice::ReadOnly);
    return stream;
}
