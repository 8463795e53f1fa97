#pragma once
// The operations window: sends an operation to the selected stations and
// shows a station's catalogue, data charts, charge curves and parameters.
// Created once at start-up, then only shown and hidden. Its pages are built
// by the files of this folder that own them.
#include "ChannelRecord.h"
#include "GridChart.h"
#include "ParamValues.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QChartView;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPointF;
class QProgressBar;
class QPushButton;
class QEvent;
class QResizeEvent;
class QShowEvent;
class QSpinBox;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QXYSeries;
class TChannelSettings;
class TDataChartView;
class TDateTimePicker;
class TRadioGroup;
class TSortedComboBox;
struct TOslStation;

// Pages of pc_ControlMode.
enum TStationDataPage : int {
    sdpStartStop = 0,
    sdpRegData = 1,
    sdpChargeData = 2,
    sdpStationParam = 3,
};

// Columns of sg_StartStopStatus; row 0 holds the headers, row r >= 1 one Cluster.
enum TStatusColumn : int {
    scCluster = 0,
    scStations = 1,
    scState = 2,
};

constexpr int StartStopProgressMax = 60;
// The notification icon's balloons stay this long unless a caller says otherwise.
constexpr int TrayBalloonTimeoutMs = 30000;

class TForm_StationData : public QWidget {
    Q_OBJECT
public:
    explicit TForm_StationData(QWidget* parent = nullptr);
    ~TForm_StationData() override;

    // Window-level controls.
    QToolBar* tb_RackTurt = nullptr;
    TSortedComboBox* cbServer = nullptr;
    TSortedComboBox* cbStation = nullptr;
    QTabWidget* pc_ControlMode = nullptr;
    QProgressBar* pb_StartStop = nullptr;
    QSystemTrayIcon* zTrayIcon1 = nullptr;

    // Page 0: operations (Unit_StationDataStart.cpp).
    QWidget* ts_StartStop = nullptr;
    TRadioGroup* rg_OpMode = nullptr;
    QPushButton* b_StartStop = nullptr;
    QGroupBox* gb_StartSettings = nullptr;
    QLabel* lbl_Freq = nullptr;
    QComboBox* cb_Freq = nullptr;
    QCheckBox* cb_Now = nullptr;
    QLabel* Label8 = nullptr;
    TDateTimePicker* dtp_BeginRegTime = nullptr;
    TDateTimePicker* dtp_BeginRegDate = nullptr;
    QCheckBox* cb_ByCommand = nullptr;
    QLabel* Label9 = nullptr;
    TDateTimePicker* dtp_EndRegTime = nullptr;
    TDateTimePicker* dtp_EndRegDate = nullptr;
    QCheckBox* cb_UseInclin = nullptr;
    QGroupBox* gb_InclinSettings = nullptr;
    QLabel* Label4 = nullptr;
    TDateTimePicker* dtp_BegInclinTime = nullptr;
    TDateTimePicker* dtp_BegInclinDate = nullptr;
    QCheckBox* cb_IncNow = nullptr;
    QLabel* Label5 = nullptr;
    QSpinBox* se_InclinStep = nullptr;
    QCheckBox* cb_InclinOnce = nullptr;
    TRadioGroup* rg_ChannelSetType = nullptr;
    QGroupBox* gb_DownloadTime = nullptr;
    TDateTimePicker* dtp_Dwnl_BegTime = nullptr;
    TDateTimePicker* dtp_Dwnl_BegDate = nullptr;
    TDateTimePicker* dtp_Dwnl_EndTime = nullptr;
    TDateTimePicker* dtp_Dwnl_EndDate = nullptr;
    QLabel* lbl_SpeedDT = nullptr;
    QLineEdit* me_SpeedDT = nullptr;
    QTableWidget* sg_StartStopStatus = nullptr;

    // Page 1: catalogue and data charts (Unit_StationDataFiles.cpp, the
    // charts in Unit_StationDataCharts.cpp).
    QWidget* ts_RegData = nullptr;
    QToolButton* tb_ShowData = nullptr;
    QGroupBox* gb_StationErrors = nullptr;
    QPlainTextEdit* Memo_StationErrors = nullptr;
    TRadioGroup* rg_SelectedFile = nullptr;
    TDateTimePicker* dtp_BegTime = nullptr;
    TDateTimePicker* dtp_BegDate = nullptr;
    TDateTimePicker* dtp_EndTime = nullptr;
    TDateTimePicker* dtp_EndDate = nullptr;
    QToolButton* tb_ShowStationFileData = nullptr;
    QSplitter* Panel2 = nullptr;
    QWidget* PanelX = nullptr;
    QWidget* PanelY = nullptr;
    QWidget* PanelZ = nullptr;
    QWidget* PanelH = nullptr;
    TDataChartView* xChartRegData = nullptr;
    TDataChartView* yChartRegData = nullptr;
    TDataChartView* zChartRegData = nullptr;
    TDataChartView* hChartRegData = nullptr;
    // The data lines of the four charts and the cursors of the X chart.
    QLineSeries* cls_X = nullptr;
    QLineSeries* cls_Y = nullptr;
    QLineSeries* cls_Z = nullptr;
    QLineSeries* cls_H = nullptr;
    QLineSeries* slX1 = nullptr;
    QLineSeries* slX2 = nullptr;
    QLineSeries* slY1 = nullptr;
    QLineSeries* slY2 = nullptr;
    // The charts' measurement labels: times, time span, values, delta, merge.
    QLabel* lbl_Xt1 = nullptr;
    QLabel* lbl_Xt2 = nullptr;
    QLabel* lbl_Xdt = nullptr;
    QLabel* lbl_X1 = nullptr;
    QLabel* lbl_X2 = nullptr;
    QLabel* lbl_dX = nullptr;
    QLabel* lbl_MergX = nullptr;
    QLabel* Label100 = nullptr;
    QLabel* Label101 = nullptr;
    QLabel* Label102 = nullptr;
    QLabel* Label103 = nullptr;
    QLabel* Label104 = nullptr;
    QLabel* Label105 = nullptr;
    QLabel* Label106 = nullptr;
    QLabel* Label107 = nullptr;
    QLabel* Label108 = nullptr;
    QLabel* Label109 = nullptr;
    QLabel* Label110 = nullptr;
    QLabel* Label111 = nullptr;
    QLabel* Label112 = nullptr;
    QLabel* Label113 = nullptr;
    QLabel* Label114 = nullptr;
    QLabel* Label115 = nullptr;
    QLabel* Label116 = nullptr;
    QLabel* Label117 = nullptr;
    QLabel* lbl_MergY = nullptr;
    QLabel* lbl_MergZ = nullptr;
    QLabel* lbl_MergH = nullptr;

    // Page 2: charge curves (Unit_StationDataCharge.cpp).
    QWidget* ts_ChargeData = nullptr;
    QChartView* ChartCharge = nullptr;

    // Page 3: subsystem parameters (Unit_StationDataParams.cpp).
    QWidget* ts_StationParam = nullptr;
    QLabel* Подсистема = nullptr;
    QComboBox* cb_SubsystemType = nullptr;
    QToolButton* tb_ParamReload = nullptr;
    QToolButton* tb_ParamSave = nullptr;
    // Row 0 holds the headers, row r >= 1 parameter r - 1; only column 6 is edited.
    QTableWidget* sg_StationParams = nullptr;
    // The table that each table-type row brought with the reads of the file
    // shown, by grid row.
    std::vector<std::optional<TParamTable>> ParamTables;

    std::vector<TGridChart> GridCharts;
    std::vector<TChLine> ChLines;
    // The records the next box of each channel starts from; kept in
    // settings_StD.ini.
    TChannelRecords SavedChannels{};
    // The boxes of the current start operation, index = channel.
    std::array<QPointer<TChannelSettings>, ChannelCount> ChannelBoxes{};
    std::vector<QPointer<QXYSeries>> ChargeSeries;

    // Set while an operation or a wait of this window runs: a close then
    // would free the boxes the sender reads.
    bool OperationRunning = false;

    void FormCreate();
    void FormActivate();
    void FormResize();
    void FormClose();
    void pc_ControlModeChanging();
    // Prepares the page just selected.
    void pc_ControlModeChange();

    void cb_NowClick();
    void cb_ByCommandClick();
    void cb_IncNowClick();
    void cb_InclinOnceClick();
    void me_SpeedDTKeyUp();
    void me_SpeedDTExit();
    void dtp_Dwnl_BegTimeChange();
    void dtp_Dwnl_BegDateChange();
    void dtp_Dwnl_EndTimeChange();
    void dtp_Dwnl_EndDateChange();
    void UpdateQuickME();

    // Runs the operation of rg_OpMode on every row (OperationDispatch.cpp).
    void b_StartStopClick();
    // Page helpers of the operations page.
    void rg_OpModeClick();
    void cb_UseInclinClick();
    void CheckSendToServer();
    void dtp_BegInclinTimeChange();
    // The station numbers of column 1 of a row of sg_StartStopStatus.
    void ParseStationList(int row, std::vector<int32_t>& list) const;

    // Page 3. The catalogue page calls ListSubsystemFiles and
    // ResetSubsystemControls when another Cluster or station is chosen.
    void ListSubsystemFiles(const TOslStation& station);
    void ResetSubsystemControls();
    void ClearParamGrid();
    void cb_SubsystemTypeChange();
    // Every change of an edited cell's text, each keystroke included.
    void sg_StationParamsSetEditText(int column, int row, const QString& text);
    void tb_ParamReloadClick();
    void tb_ParamSaveClick();
    // The grid's parameter rows, as a read decodes them and a write sends them.
    std::vector<TParamRow> ParamRows() const;
    // Column 5 and the tables of a decoded read.
    void ShowParamValues(const TParamValues& values);
    // A cell of sg_StationParams; past the last row an empty text.
    QString ParamCell(int column, int row) const;
    void SetParamCell(int column, int row, const QString& text);

    // Clears the catalogue view of page 1.
    void ResetFileView();
    // Page 1 handlers.
    void tb_ShowDataClick();
    void cbServerChange();
    void cbServerCloseUp();
    void cbStationCloseUp();
    void rg_SelectedFileClick();
    void dtp_BegDateChange();
    void dtp_EndDateChange();
    void tb_ShowStationFileDataClick();
    // Frees the data parts and deletes their scratch files.
    void FreeChLines();

    // The data charts: handlers bound to all four, Sender first.
    void xChartRegDataZoom(TDataChartView* sender);
    void xChartRegDataUndoZoom();
    void xChartRegDataScroll(TDataChartView* sender);
    void xChartRegDataMouseDown(TDataChartView* sender, const QPointF& position,
                                Qt::KeyboardModifiers modifiers);
    void xChartRegDataMouseMove(TDataChartView* sender, const QPointF& position,
                                Qt::KeyboardModifiers modifiers);
    void xChartRegDataMouseUp();
    void RenderAllData();
    void RenderZoomedData();
    void UpdateMeasureLabels(const TGridChart& entry);
    // The cursor being dragged: 1, 2 value cursors, 3, 4 time cursors, -1 none.
    int ActiveCursor = -1;
    // Frees the charge curves of page 2.
    void FreeChargeSeries();

    // A cell of sg_StartStopStatus; past the last row an empty text.
    QString StatusCell(int column, int row) const;
    void SetStatusCell(int column, int row, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateStartStopPage();  // Unit_StationDataStart.cpp
    void CreateRegDataPage();    // Unit_StationDataFiles.cpp
    void CreateDataCharts();     // Unit_StationDataCharts.cpp
    // The download pickers from a chart's visible time range.
    void SetDownloadRange(double begin, double end);
    void CopyViewRangeToDownload();
    void CreateChargeDataPage(); // Unit_StationDataCharge.cpp
    void CreateStationParamPage(); // Unit_StationDataParams.cpp
    void ReadStartSettings();
    void WriteStartSettings();
    void ReplaceQuickPart(int from, int length, const QString& text);

    bool centred_ = false;
};

extern TForm_StationData* Form_StationData;
