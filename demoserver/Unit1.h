#pragma once
// The demo Cluster's window: the station count, the hidden station editor, the
// table of simulated stations and both listeners. Everything here runs on the
// window thread; the worker reaches the table only under TableLock.
#include "DemoClock.h"
#include "DemoLocks.h"
#include "DemoRandom.h"
#include "DemoStation.h"
#include "PeerConnection.h"
#include "Unit2.h"

#include <QHostAddress>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSocketNotifier;
class QSpinBox;
class QTabBar;
class QTcpServer;
class QTcpSocket;

// The control port as the window's setting holds it; the socket layer keeps the
// low 16 bits, 20428, which is the client's default.
constexpr int ControlPortSetting = 151500;
constexpr quint16 DemoControlPort = static_cast<quint16>(ControlPortSetting & 0xFFFF);
constexpr quint16 DemoTimePort = 13001;

QString DemoWindowTitle();

// What the creator decides; the program itself takes the defaults.
struct TDemoConfig {
    QHostAddress ListenAddress{QHostAddress::LocalHost};
    quint16 ControlPort = DemoControlPort; // 0: any free port
    quint16 TimePort = DemoTimePort;       // 0: any free port
    std::shared_ptr<IDemoClock> Clock;     // the system clock when empty
    // The window thread's sequence, seeded with the time at creation.
    std::shared_ptr<IRandomSource> WindowRandom;
    // The worker's sequence, never seeded.
    std::shared_ptr<IRandomSource> WorkerRandom;
    // The file sent for every station; relative to the working folder.
    std::string StationFile = DefaultStationFile();
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(TDemoConfig config = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Why a listener could not be opened; empty when both listen.
    QString ListenError() const { return ListenErrorText; }
    quint16 ControlPort() const;
    quint16 TimePort() const;

    // Stops the worker and waits for it, then lets go of every connection.
    // Closing the window does this; repeating it does nothing more.
    void StopWorker();

    TStationTable StationTable;
    TTableLock TableLock;
    std::unique_ptr<TClientThread> ClientThread;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* se_turtles1 = nullptr;
    TControlListener* ServerSocket1 = nullptr;
    QTcpServer* ServerSocket2 = nullptr;

    // The station editor; built, kept hidden, never shown.
    QGroupBox* GroupBox2 = nullptr;
    QTabBar* TabControl1 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    QSpinBox* SpinEdit6 = nullptr;
    QSpinBox* SpinEdit7 = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QLineEdit* LabeledEdit3 = nullptr;
    QLineEdit* LabeledEdit4 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QGroupBox* RadioGroup3 = nullptr;
    QButtonGroup* RadioGroup3Items = nullptr;

    void FormCreate();
    void se_turtles1Change();
    void TabControl1Change();

    void CheckBox3Click(bool checked);
    void LabeledEdit1Change(const QString& text);
    void SpinEdit2Change(int value);
    void SpinEdit3Change(int value);
    void SpinEdit4Change(int value);
    void SpinEdit5Change(int value);
    void SpinEdit6Change(int value);
    void SpinEdit7Change(int value);
    void LabeledEdit2Change(const QString& text);
    void LabeledEdit3Change(const QString& text);
    void LabeledEdit4Change(const QString& text);
    void CheckBox4Click(bool checked);
    void CheckBox5Click(bool checked);
    void CheckBox6Click(bool checked);
    void RadioGroup3Click(int item);

    void ServerSocket1ClientConnect(int fd);
    void ServerSocket1ClientDisconnect(const TPeerRef& peer);
    void ServerSocket1ClientRead(const TPeerRef& peer);
    void ServerSocket2ClientRead(QTcpSocket* socket);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    void BuildEditor();
    void OpenListeners();
    void CloseControlPeer();
    // Under TableLock: after the stations changed, whether one still tunes.
    void RecomputeTuningActive();
    // Writes an editor value into the station of the selected tab.
    void WriteBack(const std::function<void(TDemoStation&)>& write);

    TDemoConfig Config;
    QString ListenErrorText;
    TPeerRef ControlPeer;
    QSocketNotifier* ControlNotifier = nullptr;
    std::vector<uint8_t> ReadScratch;
    std::vector<QObject*> EditorControls;
    bool WorkerStopped = false;
};

extern TForm1* Form1;
