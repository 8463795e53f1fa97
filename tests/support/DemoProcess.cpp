/*
 * Runs a program as a forked child and follows its end without blocking: Start forks and execs,
 * and Reap polls waitpid with WNOHANG, then latches finished_ and status_ once the child is
 * reaped. Running, WaitFinished and the destructor all go through that state. Once reaped, a child
 * is never waited for or signalled again.
 */
#include "DemoProcess.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

TDemoPortsTurn::TDemoPortsTurn() : QLockFile(QStringLiteral("/tmp/oslan-demoserver-ports.lock"))
{
    setStaleLockTime(0);
}

TDemoProcess::TDemoProcess(QString program) : program_(std::move(program)) {}

TDemoProcess::~TDemoProcess()
{
    if (pid_ > 0 && !finished_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool TDemoProcess::Start(const QString& workingFolder)
{
    const std::string path = QFileInfo(program_).absoluteFilePath().toStdString();
    const std::string folder =
        (workingFolder.isEmpty() ? QFileInfo(program_).absolutePath() : workingFolder).toStdString();
    // The environment is copied with any QT_QPA_PLATFORM entry dropped, so exactly one, the
    // offscreen entry, reaches the child.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.emplace_back(*e);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    // Every string and pointer array is built before fork, so the child only makes system calls
    // before execve.
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};

    pid_ = ::fork();
    if (pid_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // A failed chdir or execve ends the child with 127. Start still returns true, and the
        // failure shows later as ExitCode 127.
        if (::chdir(folder.c_str()) == 0)
            ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    return pid_ > 0;
}

bool TDemoProcess::Running()
{
    return pid_ > 0 && !Reap();
}

void TDemoProcess::Terminate()
{
    // Skipped once the child is reaped, since its pid may then belong to another process.
    if (pid_ > 0 && !finished_)
        ::kill(pid_, SIGTERM);
}

bool TDemoProcess::WaitFinished(int timeoutMs)
{
    return QTest::qWaitFor([this] { return Reap(); }, timeoutMs);
}

bool TDemoProcess::ExitedNormally() const
{
    return finished_ && WIFEXITED(status_);
}

int TDemoProcess::ExitCode() const
{
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool TDemoProcess::Reap()
{
    if (pid_ <= 0)
        return true; // never started: nothing of ours to wait for
    if (!finished_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
        finished_ = true;
    return finished_;
}
