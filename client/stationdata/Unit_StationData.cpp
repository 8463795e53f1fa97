/*
 * Builds the operations window and keeps its layout: a toolbar with the Cluster and station
 * combos, a tab widget whose four pages are built by their own files, a progress bar and a
 * notification icon. FormCreate sizes the grids, writes their header rows, pairs each data chart
 * with its measurement labels in GridCharts and loads the saved start settings. Each
 * non-spontaneous showing resets the catalogue controls, and a resize re-spreads the column and
 * pane sizes. The free functions at the end reach the window only through the global
 * Form_StationData and do nothing while it is null.
 */
#include "Unit_StationData.h"

#include "AppState.h"
#include "ChannelSettings.h"
#include "CommonTexts.h"
#include "ProgramFolder.h"
#include "ProgressBar.h"
#include "Prompts.h"
#include "RadioGroup.h"
#include "SortedComboBox.h"
#include "StationDataCallbacks.h"
#include "StationDataEntryPoints.h"
#include "DateTimePicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The one window; the destructor nulls it only when it is this instance.
TForm_StationData* Form_StationData = nullptr;

namespace {

const QString PageStartStopCaption = QStringLiteral("Операции управления");
const QString PageRegDataCaption = QStringLiteral("Информация по Станции");
const QString PageChargeDataCaption = QStringLiteral("Просмотр кривых заряда");
const QString PageStationParamCaption = QStringLiteral("Подсистемы Станции");
const QString ServerLabelText = QStringLiteral("Кластер: ");
const QString StationLabelText = QStringLiteral("Станция:");
const QString ProgressHint = QStringLiteral("Прогресс операции");

// The starting size the constructor passes to resize.
constexpr int ClientWidth = 784;
constexpr int ClientHeight = 761;
// The design's smallest outer size, 792 x 585, less its frame and title bar.
constexpr int MinimumClientWidth = 784;
constexpr int MinimumClientHeight = 551;

// Space left free when the stretched columns take the rest of a grid's width.
constexpr int StatusStationsMargin = 40;
constexpr int StatusStateWidth = 160;
constexpr int StatusClusterWidth = 64;
constexpr int ParamsMargin = 40;
constexpr int ParamNameWidth = 250;
constexpr int ParamAccessWidth = 30;
constexpr int ParamRangeWidth = 80;
constexpr int ParamValueWidth = 60;
constexpr int ParamNewValueWidth = 100;

// Row 0 is the header row of both grids; each text gets a new item in the column of its index.
void SetHeader(QTableWidget* grid, const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        grid->setItem(0, c, item);
    }
}

} // namespace

// With CustomizeWindowHint only the title, system menu and close button are shown, so the window
// has no minimise or maximise buttons.
TForm_StationData::TForm_StationData(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form_StationData"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    tb_RackTurt = new QToolBar(this);
    tb_RackTurt->setObjectName(QStringLiteral("tb_RackTurt"));
    tb_RackTurt->addWidget(new QLabel(ServerLabelText, tb_RackTurt));
    cbServer = new TSortedComboBox(tb_RackTurt);
    cbServer->setObjectName(QStringLiteral("cbServer"));
    cbServer->setMinimumWidth(80);
    tb_RackTurt->addWidget(cbServer);
    tb_RackTurt->addSeparator();
    tb_RackTurt->addWidget(new QLabel(StationLabelText, tb_RackTurt));
    cbStation = new TSortedComboBox(tb_RackTurt);
    cbStation->setObjectName(QStringLiteral("cbStation"));
    cbStation->setMinimumWidth(100);
    tb_RackTurt->addWidget(cbStation);
    // Shown on the catalogue and parameter pages only.
    tb_RackTurt->hide();
    layout->addWidget(tb_RackTurt);

    pc_ControlMode = new QTabWidget(this);
    pc_ControlMode->setObjectName(QStringLiteral("pc_ControlMode"));
    layout->addWidget(pc_ControlMode, 1);
    // The page builders create ts_StartStop and the other page widgets, so they must run before
    // addTab reads those pointers.
    CreateStartStopPage();
    CreateRegDataPage();
    CreateChargeDataPage();
    CreateStationParamPage();
    pc_ControlMode->addTab(ts_StartStop, PageStartStopCaption);
    pc_ControlMode->addTab(ts_RegData, PageRegDataCaption);
    pc_ControlMode->addTab(ts_ChargeData, PageChargeDataCaption);
    pc_ControlMode->addTab(ts_StationParam, PageStationParamCaption);
    // Selected before the connect below, so this first choice of page runs neither handler.
    pc_ControlMode->setCurrentIndex(sdpStartStop);
    // The operator's change of page only; code that selects a page calls
    // pc_ControlModeChange itself.
    connect(pc_ControlMode, &QTabWidget::currentChanged, this, [this] {
        // Changing runs first, so the catalogue view is cleared before the new page is prepared.
        pc_ControlModeChanging();
        pc_ControlModeChange();
    });

    pb_StartStop = new TProgressBar(this);
    pb_StartStop->setObjectName(QStringLiteral("pb_StartStop"));
    pb_StartStop->setToolTip(ProgressHint);
    pb_StartStop->setMaximum(StartStopProgressMax);
    pb_StartStop->setValue(0);
    layout->addWidget(pb_StartStop);

    zTrayIcon1 = new QSystemTrayIcon(this);
    zTrayIcon1->setObjectName(QStringLiteral("zTrayIcon1"));
    zTrayIcon1->setIcon(QApplication::windowIcon());
    // Registers the icon for balloons; the destructor registers nullptr again before the icon, a
    // child of this window, is destroyed.
    SetBalloonTrayIcon(zTrayIcon1);
    if (QSystemTrayIcon::isSystemTrayAvailable())
        zTrayIcon1->show();

    resize(ClientWidth, ClientHeight);
    setMinimumSize(MinimumClientWidth, MinimumClientHeight);
    // Runs last: it sizes grids that the page builders created and reads their current widths.
    FormCreate();
}

TForm_StationData::~TForm_StationData()
{
    SetBalloonTrayIcon(nullptr);
    if (Form_StationData == this)
        Form_StationData = nullptr;
}

void TForm_StationData::FormCreate()
{
    setWindowTitle(QApplication::applicationName() + UiTexts::CaptionStationData);

    // The stations column takes what the other two leave: a grid 700 wide gives 700 - 64 - 160 -
    // 40 = 436, and a negative result becomes 0.
    sg_StartStopStatus->setColumnWidth(scCluster, StatusClusterWidth);
    sg_StartStopStatus->setColumnWidth(scState, StatusStateWidth);
    sg_StartStopStatus->setColumnWidth(
        scStations, std::max(0, sg_StartStopStatus->width() - StatusClusterWidth -
                                    StatusStateWidth - StatusStationsMargin));
    SetHeader(sg_StartStopStatus,
              {UiTexts::SdHeaderCluster, UiTexts::SdHeaderStations, UiTexts::SdHeaderState});

    SetHeader(sg_StationParams,
              {UiTexts::SdHeaderParameter, UiTexts::SdHeaderReadWrite, UiTexts::SdHeaderType,
               UiTexts::SdHeaderMin, UiTexts::SdHeaderMax, UiTexts::SdHeaderValue,
               UiTexts::SdHeaderNewValue});
    sg_StationParams->setColumnWidth(0, ParamNameWidth);
    sg_StationParams->setColumnWidth(1, ParamAccessWidth);
    sg_StationParams->setColumnWidth(3, ParamRangeWidth);
    sg_StationParams->setColumnWidth(4, ParamRangeWidth);
    sg_StationParams->setColumnWidth(5, ParamValueWidth);
    sg_StationParams->setColumnWidth(6, ParamNewValueWidth);

    // One entry per chart, in the order X, Y, Z, H: the chart, its two time labels, time span, two
    // values, delta, merge label and the prefixes of the value and delta texts.
    GridCharts = {
        {xChartRegData, lbl_Xt1, lbl_Xt2, lbl_Xdt, lbl_X1, lbl_X2, lbl_dX, lbl_MergX,
         QStringLiteral("X1= "), QStringLiteral("X2= "), QStringLiteral("dX= ")},
        {yChartRegData, Label100, Label101, Label102, Label103, Label104, Label105, lbl_MergY,
         QStringLiteral("Y1= "), QStringLiteral("Y2= "), QStringLiteral("dY= ")},
        {zChartRegData, Label106, Label107, Label108, Label109, Label110, Label111, lbl_MergZ,
         QStringLiteral("Z1= "), QStringLiteral("Z2= "), QStringLiteral("dZ= ")},
        {hChartRegData, Label112, Label113, Label114, Label115, Label116, Label117, lbl_MergH,
         QStringLiteral("H1= "), QStringLiteral("H2= "), QStringLiteral("dH= ")},
    };

    // Pairs with WriteStartSettings in FormClose.
    ReadStartSettings();
}

void TForm_StationData::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per showing: the window system's own show events (and Qt's
    // re-activation after every message box) do not re-run it.
    if (event->spontaneous())
        return;
    // Centring happens on the first counted showing only; frameGeometry includes the title bar, so
    // the whole window is centred in the screen's available area.
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    FormActivate();
}

void TForm_StationData::FormActivate()
{
    // Re-checked on every showing, so the charge and parameter pages appear only while the access
    // level is lvlDeveloper or higher.
    pc_ControlMode->setTabVisible(sdpChargeData, CurrentAccessLevel >= lvlDeveloper);
    pc_ControlMode->setTabVisible(sdpStationParam, CurrentAccessLevel >= lvlDeveloper);
    UpdateQuickME();
    // Index -1 leaves no file chosen; the group, the four pickers and the show button are disabled
    // on each showing.
    rg_SelectedFile->SetItemIndex(-1);
    rg_SelectedFile->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{dtp_BegTime, dtp_EndTime, dtp_BegDate,
                                                      dtp_EndDate, tb_ShowStationFileData})
        w->setEnabled(false);
}

void TForm_StationData::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm_StationData::FormResize()
{
    // Uses the present widths of columns 0 and 2, not the constants, so any width they have been
    // given is kept.
    sg_StartStopStatus->setColumnWidth(
        scStations, std::max(0, sg_StartStopStatus->width() - sg_StartStopStatus->columnWidth(0) -
                                    sg_StartStopStatus->columnWidth(2) - StatusStationsMargin));

    // Columns 0 to 4 keep their widths and columns 5 and 6 share the rest: with 800 wide, fixed
    // widths 540 and margin 40, each gets (800 - 540 - 40) / 2 = 110.
    int fixed = 0;
    for (int c = 0; c <= 4; ++c)
        fixed += sg_StationParams->columnWidth(c);
    // Truncated toward zero, as the design's integer division.
    const int w = (sg_StationParams->width() - fixed - ParamsMargin) / 2;
    sg_StationParams->setColumnWidth(5, std::max(0, w));
    sg_StationParams->setColumnWidth(6, std::max(0, w));
    sg_StationParams->setColumnWidth(0, ParamNameWidth);
    sg_StationParams->setColumnWidth(1, ParamAccessWidth);

    // The three lower panes get a quarter of the splitter each and the first takes the rest less
    // the handles: height 400 with three 5-pixel handles gives {85, 100, 100, 100}.
    const int quarter = Panel2->height() / 4;
    int rest = Panel2->height() - 3 * quarter;
    for (int i = 1; i < Panel2->count(); ++i)
        rest -= Panel2->handleWidth();
    Panel2->setSizes({std::max(0, rest), quarter, quarter, quarter});
}

void TForm_StationData::closeEvent(QCloseEvent* event)
{
    // A close is refused while an operation runs, because FormClose deletes the channel boxes the
    // sender reads.
    if (OperationRunning) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm_StationData::FormClose()
{
    setFocus();
    ResetFileView();
    FreeChargeSeries();
    FreeChLines();

    // Settings are written before the boxes go; deleteLater leaves their destruction to the event
    // loop, and every slot is reset to null, including slots whose box is already gone.
    WriteStartSettings();
    for (QPointer<TChannelSettings>& box : ChannelBoxes) {
        if (box) {
            box->hide();
            box->deleteLater();
        }
        box = nullptr;
    }

    RestoreWorkAfterStationData();
}

void TForm_StationData::pc_ControlModeChanging()
{
    ResetFileView();
}

QString TForm_StationData::StatusCell(int column, int row) const
{
    // Any row or column outside the grid gives an empty text, as does a cell that has no item yet.
    if (row < 0 || row >= sg_StartStopStatus->rowCount() || column < 0 ||
        column >= sg_StartStopStatus->columnCount())
        return {};
    const QTableWidgetItem* item = sg_StartStopStatus->item(row, column);
    return item ? item->text() : QString();
}

void TForm_StationData::SetStatusCell(int column, int row, const QString& text)
{
    // A negative row or an unknown column is ignored; a row past the end grows the grid, so row 5
    // of a 3-row grid makes 6 rows. Columns are never added.
    if (row < 0 || column < 0 || column >= sg_StartStopStatus->columnCount())
        return;
    if (row >= sg_StartStopStatus->rowCount())
        sg_StartStopStatus->setRowCount(row + 1);
    if (QTableWidgetItem* item = sg_StartStopStatus->item(row, column))
        item->setText(text);
    else
        sg_StartStopStatus->setItem(row, column, new QTableWidgetItem(text));
}

bool StationDataWindowShown()
{
    // True only when the window exists and is not hidden.
    return Form_StationData && !Form_StationData->isHidden();
}

void ShowStationDataPage(int page)
{
    // An index outside the tabs is ignored, and choosing the page already shown does not prepare
    // it again.
    if (!Form_StationData || page < 0 || page >= Form_StationData->pc_ControlMode->count())
        return;
    if (Form_StationData->pc_ControlMode->currentIndex() == page)
        return;
    {
        // Blocking the signal keeps the tab handler from running, so pc_ControlModeChanging is
        // skipped and only pc_ControlModeChange runs below, once.
        const QSignalBlocker quiet(Form_StationData->pc_ControlMode);
        Form_StationData->pc_ControlMode->setCurrentIndex(page);
    }
    Form_StationData->pc_ControlModeChange();
}

void ChooseStationDataOperation(int op)
{
    if (!Form_StationData)
        return;
    // The index is set and the click handler is then called directly, so the page reacts as it
    // does to an operator's click; op is not range-checked here.
    Form_StationData->rg_OpMode->SetItemIndex(op);
    Form_StationData->rg_OpModeClick();
}
