#pragma once
// The connection window: brings RackList in line with the network settings
// whenever it is shown, shows each Cluster's link, access and work state in
// sg_Connection, lets the operator choose the Clusters to work with and go
// to work; owns the polling and time timers and the "-mnemo" start.
#include "ConnectionEntryPoints.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QShowEvent;
class QTableWidget;
class QTimer;
class QToolButton;

constexpr int ConnectionColumnCount = 5;
constexpr int ConnectionColumnWidth = 120;

constexpr int MnemoProceedIntervalMs = 1000;
// Between the end of program start-up and the "-mnemo" start.
constexpr int MnemoStartPauseMs = 1000;
constexpr int MnemoCountdownSeconds = 15;

class TForm_Connection : public QWidget {
    Q_OBJECT
public:
    // commandLine: the program's arguments as QCoreApplication::arguments()
    // gives them, the program file first; only the arguments after it are
    // looked at for "-mnemo".
    explicit TForm_Connection(const QStringList& commandLine = {}, QWidget* parent = nullptr);
    ~TForm_Connection() override;

    QWidget* Panel1 = nullptr;
    QHBoxLayout* Panel1Layout = nullptr;
    QToolButton* sp_UpdateServerState = nullptr;
    QLabel* Lbl_Selected = nullptr;
    QToolButton* tb_ToWork = nullptr;
    QTableWidget* sg_Connection = nullptr;
    QProgressBar* pb_ConnectionProgress = nullptr;
    QTimer* Timer_NotCriticalMsgs = nullptr;
    QTimer* TimerMnemoProceed = nullptr;
    QTimer* Timer_SynchroQuant = nullptr;
    // The pause before the "-mnemo" start proceeds.
    QTimer* Timer_MnemoStartPause = nullptr;

    // "-mnemo" was given without Cluster numbers.
    bool MnemoAllClusters = false;
    // "-mnemo" was given at all.
    bool MnemoRequested() const { return mnemoRequested_; }

    // Cells in the grid's (column, row) order. Writing past the last row adds
    // rows; reading past it gives an empty text.
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    // Puts a Cluster's box after those of the Clusters before it.
    void AddConnectBox(QCheckBox* box);

    // Start-up calls this once every window exists: with "-mnemo" the
    // mnemonic start proceeds after MnemoStartPauseMs.
    void StartMnemonicMode();

    // Each time the window is shown (never re-entered).
    void FormActivate();
    void FormClose();
    void sp_UpdateServerStateClick();
    void tb_ToWorkClick();
    void Timer_NotCriticalMsgsTimer();
    void TimerMnemoProceedTimer();
    void Timer_SynchroQuantTimer();
    // The end of the pause: level 0, the countdown, the mnemonic button.
    void Timer_MnemoStartPauseTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadCommandLine(const QStringList& commandLine);
    void SetCountdownCaption();
    void ReleaseSurplusClusters(int wanted);
    bool CreateMissingClusters(int wanted);
    void RetargetSockets();
    void BuildPanels();
    void PlacePanelsInClusterOrder();
    void PrepareWorkWindow();

    bool mnemoRequested_ = false;
    // A Cluster number after "-mnemo" did not convert: "e049" is shown when
    // the mnemonic start proceeds.
    bool mnemoNumberBad_ = false;
    bool activating_ = false;
    bool activationQueued_ = false;
};

extern TForm_Connection* Form_Connection;

// Zero-based Cluster indexes given after "-mnemo".
extern std::vector<int32_t> MnemoClusterList;
// Seconds left before the automatic switch to the mnemonic diagram.
extern int32_t MnemoCountdown;

// Set by the start-up, which owns the start window: its mnemonic button's
// click (mnemonic mode, start window hidden, this window shown) and showing
// the start window again when the work with the Clusters ends.
extern std::function<void()> StartWindowMnemoClick;
extern std::function<void()> ShowStartWindow;
