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
#include "ReplyWait.h"
#include "TerminationSignal.h"
#include "Unit_container.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QFileInfo>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTimer>

#include <exception>

namespace {

bool g_shutDown = false;
bool g_stopFromOutside = false;

// Enough for every menu and box one inside the other; a window that will not
// go stays open and the ended loops see to the rest.
constexpr int MaxNestedWindows = 32;

// Menus and modal windows, the innermost first, each closed as its cancel
// closes it. Their loops end with the application's exit as well; closing
// them takes them off the screen and gives each caller the cancel answer.
void CloseMenusAndModalWindows()
{
    for (int i = 0; i < MaxNestedWindows; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
        if (popup == QApplication::activePopupWidget())
            break;
    }
    for (int i = 0; i < MaxNestedWindows; ++i) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            break;
        dialog->reject();
        if (dialog == QApplication::activeModalWidget())
            break;
    }
}

// What the operator's closes of the station-data and work windows would do,
// after every operation has been ended: the station-data window writes its
// start settings, the work with the Clusters ends.
void CloseWorkWindows()
{
    if (Form_StationData && !Form_StationData->isHidden() && !Form_StationData->close()) {
        Form_StationData->FormClose();
        Form_StationData->hide();
    }
    if (Form_Mnemo && !Form_Mnemo->isHidden())
        Form_Mnemo->close();
    if (Form_Work && !Form_Work->isHidden())
        Form_Work->close();
}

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
        // A stop from outside ends the work on its way out, not back to the login.
        if (Form_Login && !g_stopFromOutside)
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

void StopClientFromOutside()
{
    if (g_stopFromOutside)
        return;
    g_stopFromOutside = true;
    Link().SetProgramEnding(true);
    // Every running loop ends, the nested ones included, and a loop begun by
    // code on its way back (a box, a wait) returns at once.
    QCoreApplication::exit(0);
    CloseMenusAndModalWindows();
}

void ShutdownClient()
{
    if (g_shutDown)
        return;
    g_shutDown = true;
    if (g_stopFromOutside)
        CloseWorkWindows();

    if (Form_StationData && Form_StationData->zTrayIcon1)
        Form_StationData->zTrayIcon1->hide();
    for (int i = static_cast<int>(RackList.size()) - 1; i >= 0; --i)
        ReleaseRack(i);
    RackList.clear();

    const QString scratch = ProgramFolder() + QStringLiteral("/FileSystem.tmp");
    if (QFileInfo::exists(scratch))
        QFile::remove(scratch);

    // No one answers a question at a stop from outside: the files stay.
    if (Form_Settings && !g_stopFromOutside)
        OfferChargeFilesClearing(Form_Settings->Le_ChargePath->text());
    if (Form_Login && Form_Login->DemoServerProcess)
        Form_Login->DemoServerProcess->Stop();
}

int RunClientLoop(const QStringList& arguments)
{
    g_shutDown = false;
    g_stopFromOutside = false;
    Link().SetProgramEnding(false);
    TerminationSignal terminate;
    QObject::connect(&terminate, &TerminationSignal::Received, &StopClientFromOutside);
    // The windows are made at the loop's first turn: a box their creation
    // opens (the demo server's start error) then runs inside the loop, where
    // a stop from outside can end it like any other. What the creation
    // throws goes to the caller as it did before the loop ran.
    std::exception_ptr failure;
    QObject creation;
    QTimer::singleShot(0, &creation, [&failure, arguments] {
        try {
            if (!CreateClientWindows(arguments))
                QCoreApplication::exit(0);
        } catch (...) {
            failure = std::current_exception();
            QCoreApplication::exit(0);
        }
    });
    const int code = QCoreApplication::exec();
    if (failure)
        std::rethrow_exception(failure);
    ShutdownClient();
    return code;
}

int RunClient(int argc, char** argv)
{
    TClientApplication app(argc, argv);
    try {
        ApplyClientLook(app);
        return RunClientLoop(app.arguments());
    } catch (const std::exception& e) {
        Prompts().ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Prompts().ShowException(QString());
    }
    ShutdownClient();
    return 0;
}
