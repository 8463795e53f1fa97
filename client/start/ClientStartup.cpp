#include "ClientStartup.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "ProgramFolder.h"
#include "Prompts.h"
#include "Unit_Admin.h"
#include "Unit_Connection.h"
#include "Unit_LaunchScreen.h"
#include "Unit_Login.h"
#include "Unit_Mnemo.h"
#include "Unit_Settings.h"
#include "Unit_SelFilter.h"
#include "Unit_SmallTable.h"
#include "Unit_StationData.h"
#include "Unit_Timeout.h"
#include "Unit_Work.h"
#include "TerminationSignal.h"
#include "Unit_container.h"

#include <QFile>
#include <QLineEdit>
#include <QFileInfo>
#include <QStyleFactory>
#include <QSystemTrayIcon>

#include <exception>

namespace {
bool g_shutDown = false;
} // namespace

TClientApplication::TClientApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TClientApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Prompts().ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prompts().ShowException(QString());
    }
    return false;
}

QString ClientTitle()
{
    QString title = QStringLiteral("Oslan Client v1.3");
    title += QStringLiteral(" DEMO");
    return title;
}

void ApplyClientLook(QApplication& app)
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QFile sheet(QStringLiteral(":/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    app.setApplicationName(ClientTitle());
    app.setQuitOnLastWindowClosed(false);
}

bool CreateClientWindows(const QStringList& arguments)
{
    Form_Login = new TForm_Login;
    QObject::connect(Form_Login, &TForm_Login::Closed, [] {
        ShutdownClient();
        QCoreApplication::quit();
    });
    Form_Settings = new TForm_Settings;
    const bool archiveFailed = Form_Settings->ArchiveStartFailed;
    const bool chargeFolderFailed = Form_Settings->ChargeFolderStartFailed;
    Form_Admin = new TForm_Admin;
    Form_Work = new TForm_Work;
    Form_Mnemo = new TForm_Mnemo;
    Form_StationData = new TForm_StationData;
    Form_SelFilter = new TForm_SelFilter;
    Form_Connection = new TForm_Connection(arguments);
    Form_SmallTable = new TForm_SmallTable;
    Form_LaunchScreen = new TForm_LaunchScreen;
    Form_Timeout = new TForm_Timeout;

    Form_Login->ConnectionWindow = Form_Connection;
    Form_Login->SettingsWindow = Form_Settings;
    StartWindowMnemoClick = [] {
        if (Form_Login)
            Form_Login->sb_ShowMnemoClick();
    };
    ShowStartWindow = [] {
        if (Form_Login)
            Form_Login->show();
    };
    if (archiveFailed)
        return false;
    Form_Login->show();
    if (chargeFolderFailed) {
        // The charge folder cannot be made: the start window closes, which ends
        // the program, once the loop runs.
        QMetaObject::invokeMethod(Form_Login, &QWidget::close, Qt::QueuedConnection);
        return true;
    }
    // With "-mnemo" the mnemonic start proceeds after its pause, once every
    // window exists.
    Form_Connection->StartMnemonicMode();
    return true;
}

void ShutdownClient()
{
    if (g_shutDown)
        return;
    g_shutDown = true;

    if (Form_StationData && Form_StationData->zTrayIcon1)
        Form_StationData->zTrayIcon1->hide();
    for (int i = static_cast<int>(RackList.size()) - 1; i >= 0; --i)
        ReleaseRack(i);
    RackList.clear();

    const QString scratch = ProgramFolder() + QStringLiteral("/FileSystem.tmp");
    if (QFileInfo::exists(scratch))
        QFile::remove(scratch);

    if (Form_Settings)
        OfferChargeFilesClearing(Form_Settings->Le_ChargePath->text());
    if (Form_Login && Form_Login->DemoServerProcess)
        Form_Login->DemoServerProcess->Stop();
}

int RunClient(int argc, char** argv)
{
    TClientApplication app(argc, argv);
    // A stop from outside (SIGTERM) closes the start window like the operator
    // would, so the demo server this client started is stopped too.
    TerminationSignal terminate;
    QObject::connect(&terminate, &TerminationSignal::Received, [] {
        if (Form_Login)
            Form_Login->close();
        else
            QCoreApplication::quit();
    });
    try {
        ApplyClientLook(app);
        const bool started = CreateClientWindows(app.arguments());
        if (!started) {
            ShutdownClient();
            return 0;
        }
        const int code = app.exec();
        ShutdownClient();
        return code;
    } catch (const std::exception& e) {
        Prompts().ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prompts().ShowException(QString());
    }
    ShutdownClient();
    return 0;
}
