#include "DemoServerControl.h"

#include "WindowPresence.h"

#include "CommonTexts.h"
#include "ProgramFolder.h"
#include "Prompts.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

// A program that cannot be executed reports so at once; this only bounds a
// machine under heavy load.
constexpr int StartWaitMs = 5000;
// After SIGKILL the process is gone at once; this only collects its exit.
constexpr int KillReapWaitMs = 200;

} // namespace

bool DemoServerWindowExists(const QString& title)
{
    return WindowPresence::Exists(title);
}

DemoServerControl::DemoServerControl(QString clientFolder, WindowCheck windowExists)
    : m_ClientFolder(std::move(clientFolder)), m_WindowExists(std::move(windowExists))
{
    if (!m_WindowExists)
        m_WindowExists = DemoServerWindowExists;
}

DemoServerControl::~DemoServerControl()
{
    Stop();
}

QString DemoServerControl::WorkingFolder() const
{
    const QString folder = m_ClientFolder.isEmpty() ? ProgramFolder() : m_ClientFolder;
    return folder + QLatin1Char('/') + DemoServerSubFolder;
}

QString DemoServerControl::ProgramPath() const
{
    return WorkingFolder() + QLatin1Char('/') + DemoServerProgramName;
}

bool DemoServerControl::StartUnlessRunning()
{
    if (Started() || m_WindowExists(DemoServerWindowTitle))
        return false;
    auto process = std::make_unique<QProcess>();
    process->setProgram(ProgramPath());
    process->setArguments({});
    process->setWorkingDirectory(WorkingFolder());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(StartWaitMs)) {
        Prompts().MessageBox(DemoStartErrorText, DemoStartErrorCaption, MessageFlagsError);
        return false;
    }
    m_Process = std::move(process);
    QCoreApplication::processEvents();
    return true;
}

void DemoServerControl::Stop()
{
    if (!m_Process)
        return;
    if (m_Process->state() != QProcess::NotRunning) {
        // The server turns SIGTERM into closing its window, which joins its worker.
        m_Process->terminate();
        if (!m_Process->waitForFinished(DemoServerStopWaitMs)) {
            m_Process->kill();
            m_Process->waitForFinished(KillReapWaitMs);
        }
    }
    m_Process.reset();
}

bool DemoServerControl::Started() const
{
    return m_Process != nullptr;
}
