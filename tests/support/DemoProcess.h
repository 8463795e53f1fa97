#pragma once
// The demo server program in a child process of its own, for the tests that
// meet the real program. Plain fork and exec rather than QProcess: the
// sanitizer builds follow fork(), not the clone() that QProcess uses, and
// lose track of this process's threads after it.
#include <QLockFile>
#include <QString>

#include <sys/types.h>

// Runs of such tests on one machine, of any checkout, take turns for the
// program's fixed ports through one lock file in /tmp (the ports are the
// machine's, whatever TMPDIR a run was given). A turn can last minutes; a lock
// file's default stale time (30 s) would let another run take it meanwhile, so
// a turn goes stale only when the process holding it has gone.
class TDemoPortsTurn : public QLockFile {
public:
    TDemoPortsTurn();
};

class TDemoProcess {
public:
    explicit TDemoProcess(QString program);
    // Kills a child that is still running.
    ~TDemoProcess();
    TDemoProcess(const TDemoProcess&) = delete;
    TDemoProcess& operator=(const TDemoProcess&) = delete;

    // Starts the program in its own folder, or in workingFolder when given,
    // output to the null device, under the offscreen platform.
    bool Start(const QString& workingFolder = {});
    bool Running();
    void Terminate();
    // True once the child has ended, within timeoutMs.
    bool WaitFinished(int timeoutMs);
    bool ExitedNormally() const;
    int ExitCode() const;

private:
    bool Reap();

    QString program_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool finished_ = false;
};
