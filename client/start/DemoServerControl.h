#pragma once
// The demo Cluster server that the client starts from the DemoServer sub-folder
// of its own folder and stops when it ends. A server whose window is already
// there belongs to someone else: it is neither started nor stopped here.
#include <QString>

#include <functional>
#include <memory>

class QProcess;

inline const QString DemoServerWindowTitle = QStringLiteral("Демонстрационный Кластер");
inline const QString DemoServerSubFolder = QStringLiteral("DemoServer");
inline const QString DemoServerProgramName = QStringLiteral("Oslan DemoServer");
// How long a stop waits for the server to close its window before killing it.
inline constexpr int DemoServerStopWaitMs = 1000;

// Whether a window with this title exists: the check used when none is given.
bool DemoServerWindowExists(const QString& title);

class DemoServerControl {
public:
    using WindowCheck = std::function<bool(const QString& title)>;

    // clientFolder holds the DemoServer sub-folder; empty means the program
    // folder. windowExists answers for the server's window title; empty means
    // DemoServerWindowExists.
    explicit DemoServerControl(QString clientFolder = {}, WindowCheck windowExists = {});
    // Stops the server if this object started it and it still runs.
    ~DemoServerControl();
    DemoServerControl(const DemoServerControl&) = delete;
    DemoServerControl& operator=(const DemoServerControl&) = delete;

    // Starts the server with its sub-folder as working folder and its output sent
    // to the null device, unless its window exists or this object runs one
    // already. A start that fails shows the start error box. True when this call
    // started a server.
    bool StartUnlessRunning();
    // SIGTERM to the server this object started, up to DemoServerStopWaitMs for it
    // to end, then SIGKILL. Does nothing when this object started none.
    void Stop();
    // This object started a server and has not stopped it.
    bool Started() const;

    QString ProgramPath() const;
    QString WorkingFolder() const;

private:
    QString m_ClientFolder;
    WindowCheck m_WindowExists;
    std::unique_ptr<QProcess> m_Process;
};
