// The station information page: the file catalogue of one station with its
// range pickers, the station's error list and the four data charts with their
// measurement labels (the charts' behaviour is Unit_StationDataCharts.cpp).
#include "Unit_StationData.h"

#include "CatalogueData.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "DataCharts.h"
#include "DateTimePicker.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "Prompts.h"
#include "Protocol.h"
#include "RadioGroup.h"
#include "ReplyWait.h"
#include "SortedComboBox.h"
#include "StationErrorList.h"
#include "Unit_container.h"

#include "ByteOrder.h"
#include "StationState.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QStyle>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

// Captions and tool tips of the page's controls, shown as the operators read them.
const QString CatalogueCaption = QStringLiteral("Каталог");
const QString ErrorsCaption = QStringLiteral("Ошибки в работе Станции");
const QString ShowDataHint = QStringLiteral("Обновить данные по файлам выбранной Станции");
const QString BeginRangeHint = QStringLiteral("Начало диапазона времени");
const QString EndRangeHint = QStringLiteral("Конец диапазона времени");
const QString ShowFileDataHint =
    QStringLiteral("Показать данные по выбранному временному диапазону");
// The catalogue radio group lays out its items in two columns.
constexpr int CatalogueColumns = 2;

// Looks up the message by code and shows it with its own text, caption and buttons. It returns the
// button pressed, which tb_ShowDataClick compares with IDYES.
int ShowTableMessage(const QString& code)
{
    const TMessageEntry& m = Message(code);
    return Prompts().MessageBox(m.Text, m.Caption, m.Flags);
}

// One catalogue item per file slot, numbered from 0.
QStringList FileItemTexts()
{
    QStringList items;
    for (int j = 0; j < FileSlotCount; ++j)
        items << QStringLiteral("Файл %1").arg(j);
    return items;
}

// Whole days of one picker with the time of day of another.
double PickedValue(const TDateTimePicker* date, const TDateTimePicker* time)
{
    return TDateTimePicker::Combine(date->DateTime(), time->DateTime());
}

// The station the page shows: Cluster index, number and the record found
// for it; the last record with the number, as the operation rows name it.
struct TChosenStation {
    // RackIndex is zero-based, and -1 when the Cluster text does not parse. Station stays null
    // when nothing matches.
    int RackIndex = -1;
    int32_t Number = 0;
    const TOslStation* Station = nullptr;
};

// Station points into the Cluster's station list. Callers therefore look the station up again
// after events have run, as tb_ShowDataClick and cbStationCloseUp do.
TChosenStation FindStation(int rackIndex, int32_t number)
{
    TChosenStation c{rackIndex, number, nullptr};
    if (TOslRack* r = RackAt(rackIndex))
        for (auto it = r->Stations.rbegin(); it != r->Stations.rend(); ++it)
            if (it->State.StationNumber() == number) {
                c.Station = &*it;
                break;
            }
    return c;
}

TChosenStation ChosenStation(const TSortedComboBox* server, const TSortedComboBox* station)
{
    // The combo boxes show the Cluster number counted from 1. For example, "3" becomes rack index
    // 2. If either text fails to parse, the result is empty and Station is null.
    const std::optional<int32_t> cluster = ParseInt(server->currentText());
    const std::optional<int32_t> number = ParseInt(station->currentText());
    if (!cluster || !number)
        return {};
    return FindStation(*cluster - 1, *number);
}

bool Busy(const TStationState& s)
{
    // True while the state reports a download, or recording state 1 or 2. The catalogue is not
    // requested while Busy holds.
    return s.Downloading() != 0 || s.RecordingState() == 1 || s.RecordingState() == 2;
}

// Creates a named label and appends it to the row.
QLabel* ChartLabel(QWidget* parent, QHBoxLayout* row, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    row->addWidget(label);
    return label;
}

// Builds a zero-margin column with a row of seven labels over a chart view. Each label is written
// through the matching pointer in labels and named from names at the same position. The panel is
// appended to the splitter, so call order sets the top-to-bottom order.
QWidget* ChartPanel(QSplitter* owner, const char* name, TDataChartView*& chart, const char* chartName,
                    std::array<QLabel**, 7> labels, std::array<const char*, 7> names)
{
    auto* panel = new QWidget(owner);
    panel->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    for (size_t i = 0; i < labels.size(); ++i)
        *labels[i] = ChartLabel(panel, row, names[i]);
    row->addStretch(1);
    column->addLayout(row);
    chart = new TDataChartView(panel);
    chart->setObjectName(QString::fromLatin1(chartName));
    column->addWidget(chart, 1);
    owner->addWidget(panel);
    return panel;
}

} // namespace

void TForm_StationData::CreateRegDataPage()
{
    ts_RegData = new QWidget;
    ts_RegData->setObjectName(QStringLiteral("ts_RegData"));
    auto* page = new QHBoxLayout(ts_RegData);
    page->setContentsMargins(4, 4, 4, 4);

    // Left column, top to bottom: catalogue, begin pickers, end pickers, the hidden file-data
    // button and the error memo. The catalogue and the errors share extra height.
    auto* side = new QVBoxLayout;
    rg_SelectedFile = new TRadioGroup(CatalogueCaption, ts_RegData);
    rg_SelectedFile->setObjectName(QStringLiteral("rg_SelectedFile"));
    side->addWidget(rg_SelectedFile, 1);
    auto picker = [&](TDateTimePicker::Kind kind, const char* name) {
        auto* p = new TDateTimePicker(kind, ts_RegData);
        p->setObjectName(QString::fromLatin1(name));
        return p;
    };
    dtp_BegTime = picker(TDateTimePicker::Kind::Time, "dtp_BegTime");
    dtp_BegDate = picker(TDateTimePicker::Kind::Date, "dtp_BegDate");
    dtp_EndTime = picker(TDateTimePicker::Kind::Time, "dtp_EndTime");
    dtp_EndDate = picker(TDateTimePicker::Kind::Date, "dtp_EndDate");
    auto* begin = new QHBoxLayout;
    begin->addWidget(dtp_BegTime);
    begin->addWidget(dtp_BegDate);
    auto* end = new QHBoxLayout;
    end->addWidget(dtp_EndTime);
    end->addWidget(dtp_EndDate);
    side->addLayout(begin);
    side->addLayout(end);
    tb_ShowStationFileData = new QToolButton(ts_RegData);
    tb_ShowStationFileData->setObjectName(QStringLiteral("tb_ShowStationFileData"));
    tb_ShowStationFileData->setArrowType(Qt::RightArrow);
    tb_ShowStationFileData->setToolTip(ShowFileDataHint);
    tb_ShowStationFileData->setEnabled(false);
    // Kept hidden and disabled. Its handler does nothing.
    tb_ShowStationFileData->hide();
    side->addWidget(tb_ShowStationFileData, 0, Qt::AlignLeft);
    gb_StationErrors = new QGroupBox(ErrorsCaption, ts_RegData);
    gb_StationErrors->setObjectName(QStringLiteral("gb_StationErrors"));
    auto* errors = new QVBoxLayout(gb_StationErrors);
    Memo_StationErrors = new QPlainTextEdit(gb_StationErrors);
    Memo_StationErrors->setObjectName(QStringLiteral("Memo_StationErrors"));
    Memo_StationErrors->setReadOnly(true);
    Memo_StationErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    errors->addWidget(Memo_StationErrors);
    side->addWidget(gb_StationErrors, 1);
    page->addLayout(side);

    // The catalogue and the four pickers stay disabled until a catalogue arrives and a file is
    // chosen.
    rg_SelectedFile->SetItems(FileItemTexts(), CatalogueColumns);
    rg_SelectedFile->setEnabled(false);
    dtp_BegTime->setToolTip(BeginRangeHint);
    dtp_BegDate->setToolTip(BeginRangeHint);
    dtp_EndTime->setToolTip(EndRangeHint);
    dtp_EndDate->setToolTip(EndRangeHint);
    for (QWidget* w : std::initializer_list<QWidget*>{dtp_BegTime, dtp_BegDate, dtp_EndTime, dtp_EndDate})
        w->setEnabled(false);

    // The reload button goes on tb_RackTurt after a separator.
    tb_RackTurt->addSeparator();
    tb_ShowData = new QToolButton(tb_RackTurt);
    tb_ShowData->setObjectName(QStringLiteral("tb_ShowData"));
    tb_ShowData->setToolTip(ShowDataHint);
    tb_ShowData->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    tb_RackTurt->addWidget(tb_ShowData);

    connect(tb_ShowData, &QToolButton::clicked, this, [this] { tb_ShowDataClick(); });
    connect(tb_ShowStationFileData, &QToolButton::clicked, this,
            [this] { tb_ShowStationFileDataClick(); });
    // The order matters: cbServerChange refills cbStation, and cbServerCloseUp then reads it
    // through cbStationCloseUp.
    connect(cbServer, &QComboBox::activated, this, [this] {
        cbServerChange();
        cbServerCloseUp();
    });
    connect(cbStation, &QComboBox::activated, this, [this] { cbStationCloseUp(); });
    connect(rg_SelectedFile, &TRadioGroup::Clicked, this, [this] { rg_SelectedFileClick(); });
    // Both halves of a picker pair feed the same handler.
    connect(dtp_BegTime, &TDateTimePicker::Changed, this, [this] { dtp_BegDateChange(); });
    connect(dtp_BegDate, &TDateTimePicker::Changed, this, [this] { dtp_BegDateChange(); });
    connect(dtp_EndTime, &TDateTimePicker::Changed, this, [this] { dtp_EndDateChange(); });
    connect(dtp_EndDate, &TDateTimePicker::Changed, this, [this] { dtp_EndDateChange(); });

    Panel2 = new QSplitter(Qt::Vertical, ts_RegData);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // No chart panel can be dragged down to nothing.
    Panel2->setChildrenCollapsible(false);
    PanelX = ChartPanel(Panel2, "PanelX", xChartRegData, "xChartRegData",
                        {&lbl_Xt1, &lbl_Xt2, &lbl_Xdt, &lbl_X1, &lbl_X2, &lbl_dX, &lbl_MergX},
                        {"lbl_Xt1", "lbl_Xt2", "lbl_Xdt", "lbl_X1", "lbl_X2", "lbl_dX", "lbl_MergX"});
    PanelY = ChartPanel(Panel2, "PanelY", yChartRegData, "yChartRegData",
                        {&Label100, &Label101, &Label102, &Label103, &Label104, &Label105, &lbl_MergY},
                        {"Label100", "Label101", "Label102", "Label103", "Label104", "Label105",
                         "lbl_MergY"});
    PanelZ = ChartPanel(Panel2, "PanelZ", zChartRegData, "zChartRegData",
                        {&Label106, &Label107, &Label108, &Label109, &Label110, &Label111, &lbl_MergZ},
                        {"Label106", "Label107", "Label108", "Label109", "Label110", "Label111",
                         "lbl_MergZ"});
    PanelH = ChartPanel(Panel2, "PanelH", hChartRegData, "hChartRegData",
                        {&Label112, &Label113, &Label114, &Label115, &Label116, &Label117, &lbl_MergH},
                        {"Label112", "Label113", "Label114", "Label115", "Label116", "Label117",
                         "lbl_MergH"});
    // The splitters between the panels, top to bottom.
    Panel2->handle(1)->setObjectName(QStringLiteral("SplitterX"));
    Panel2->handle(2)->setObjectName(QStringLiteral("SplitterY"));
    Panel2->handle(3)->setObjectName(QStringLiteral("SplitterZ"));
    page->addWidget(Panel2, 1);
    // Runs last because CreateDataCharts uses the chart views that ChartPanel created. It also
    // hides Panel2.
    CreateDataCharts();
}

namespace {

// The slot of item `item` in the Cluster that cbServer names.
const TFileSlot* ChosenSlot(const TSortedComboBox* server, int item)
{
    // The Cluster text is counted from 1, like in ChosenStation.
    const std::optional<int32_t> cluster = ParseInt(server->currentText());
    TOslRack* r = cluster ? RackAt(*cluster - 1) : nullptr;
    // Returns null for an unparsable Cluster or an item outside 0 to FileSlotCount-1. The slot
    // pointer itself is null when that slot was reset.
    if (!r || item < 0 || item >= FileSlotCount)
        return nullptr;
    return r->FileSlots[static_cast<size_t>(item)].get();
}

} // namespace

// Unselects and disables the catalogue, pickers and file-data button, and deletes the current
// Cluster's file slots. It also empties the four data lines, while the cursor series keep their
// points.
void TForm_StationData::ResetFileView()
{
    rg_SelectedFile->setEnabled(false);
    rg_SelectedFile->SetItemIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{dtp_BegTime, dtp_EndTime, dtp_BegDate,
                                                      dtp_EndDate, tb_ShowStationFileData})
        w->setEnabled(false);
    // The Cluster is parsed only when cbServer has entries.
    if (cbServer->count() > 0) {
        const std::optional<int32_t> cluster = ParseInt(cbServer->currentText());
        if (TOslRack* r = cluster ? RackAt(*cluster - 1) : nullptr)
            for (auto& slot : r->FileSlots)
                slot.reset();
    }
    for (QLineSeries* line : {cls_X, cls_Y, cls_Z, cls_H})
        line->clear();
}

// Asks the chosen station for its file catalogue and fills the file slots and catalogue items from
// the answer. The request can be repeated after a timeout if the operator agrees.
void TForm_StationData::tb_ShowDataClick()
{
    const TChosenStation chosen = ChosenStation(cbServer, cbStation);
    // A station that has left the Cluster since the rows were made: nothing
    // to ask for.
    if (!chosen.Station)
        return;
    // Copied: the wait runs events, and a state reply may drop the station.
    const TStationState before = chosen.Station->State;
    // A busy station shows e079 and no request is sent.
    if (Busy(before)) {
        ShowTableMessage(QStringLiteral("e079"));
        return;
    }
    const int rackIndex = chosen.RackIndex;
    const int32_t number = chosen.Number;
    // Cluster text used in the archive lines.
    const QString cluster = ClusterNumberText(rackIndex);

    setEnabled(false);
    OperationRunning = true;
    // With no parts loaded, this only refits the axes.
    xChartRegDataUndoZoom();

    // The request carries the station number in four bytes, written by le::PutI32.
    uint8_t payload[4];
    le::PutI32(payload, number);
    TWaitOptions options;
    // The server timeout is given in seconds, while the wait takes milliseconds.
    options.TimeoutMs = ServerTimeOutSeconds() * 1000;
    options.UntilComplete = true;
    // The progress bar follows the wait's rounds.
    options.Progress = [this](int round, int rounds) {
        pb_StartStop->setMaximum(rounds);
        pb_StartStop->setValue(round);
    };
    // The loop repeats only when there is no answer and the operator answers yes to e033. An
    // abort, a missing rack, a refusal, an incomplete status, a foreign station and success all
    // leave it.
    for (;;) {
        // Blocks of an earlier, abandoned request must not shift this answer.
        ResetCatalogueBlocks(rackIndex);
        const TWaitResult result =
            SendAndAwaitReply(rackIndex, cmdGetCatalogue, payload, sizeof payload, options);
        // The rack is looked up again, since the wait ran events.
        TOslRack* r = RackAt(rackIndex);
        if (result == TWaitResult::Aborted || !r)
            break;
        if (result == TWaitResult::Answered) {
            if (r->ReplyStatus == rsRefused) {
                ShowTableMessage(QStringLiteral("e074"));
                break;
            }
            // Any other status ends the request without a message.
            if (r->ReplyStatus != rsComplete)
                break;
            const TCatalogueJoin join =
                JoinCatalogueBlocks(r->CatalogueBlocks, r->CatalogueBlockCount, number);
            // The catalogue belongs to another station. Its number is shown, e034 follows, and an
            // archive line "e034|cluster|number|received" is written.
            if (join.ForeignStation) {
                const QString received = QString::number(*join.ForeignStation);
                Prompts().Notice(received);
                ShowTableMessage(QStringLiteral("e034"));
                LinkArchive(QStringLiteral("e034|") + cluster + QLatin1Char('|') +
                            QString::number(number) + QLatin1Char('|') + received);
                break;
            }
            r->CatalogueStream = std::make_unique<QByteArray>(join.Catalogue);
            // The state comes from a fresh lookup, falling back to the copy taken before the wait
            // if the station has gone.
            const TChosenStation again = FindStation(rackIndex, number);
            const TStationState& kind = again.Station ? again.Station->State : before;
            // The slot layout depends on the state's catalogue type and file count.
            const std::vector<TFileSlot> made = CatalogueSlots(
                *r->CatalogueStream, TypeTag::IsCatalogueLayoutA(kind), kind.FileCount());
            // Slots beyond those made are reset, and every item gets its text from FileSlotText,
            // including a null slot.
            for (int j = 0; j < FileSlotCount; ++j) {
                auto& held = r->FileSlots[static_cast<size_t>(j)];
                if (static_cast<size_t>(j) < made.size())
                    held = std::make_unique<TFileSlot>(made[static_cast<size_t>(j)]);
                else
                    held.reset();
                rg_SelectedFile->Item(j)->setText(FileSlotText(held.get()));
            }
            rg_SelectedFile->setEnabled(true);
            break;
        }
        // Reached on a timeout or any other result that is not an answer: the failure is archived,
        // then the operator is asked whether to retry.
        LinkArchive(QStringLiteral("e033|") + cluster + QLatin1Char('|') + QString::number(number));
        QCoreApplication::processEvents();
        if (ShowTableMessage(QStringLiteral("e033")) != IDYES)
            break;
    }
    // Runs on every exit from the loop: the catalogue blocks and stream are dropped, and only the
    // file slots are kept.
    ResetCatalogueBlocks(rackIndex);
    if (TOslRack* r = RackAt(rackIndex))
        r->CatalogueStream.reset();
    OperationRunning = false;
    setEnabled(true);
}

// Fills cbStation with the station numbers from the status row of the Cluster that cbServer names.
void TForm_StationData::cbServerChange()
{
    cbStation->clear();
    const QString cluster = cbServer->currentText();
    // By the Cluster number, not the list position: the list sorts as text.
    for (int row = 1; row < sg_StartStopStatus->rowCount(); ++row) {
        if (StatusCell(scCluster, row).trimmed() != cluster.trimmed())
            continue;
        std::vector<int32_t> numbers;
        ParseStationList(row, numbers);
        for (int32_t n : numbers)
            cbStation->AddItem(QString::number(n));
        break;
    }
    // Selects the first station, or none when the list is empty.
    cbStation->setCurrentIndex(cbStation->count() > 0 ? 0 : -1);
}

// Clears the errors and the file view, then hands over to cbStationCloseUp, which returns at once
// when the station list is empty.
void TForm_StationData::cbServerCloseUp()
{
    Memo_StationErrors->clear();
    ResetFileView();
    ResetSubsystemControls();
    xChartRegDataUndoZoom();
    cbStationCloseUp();
}

// Resets the file view and subsystem controls for the new station. On the parameters page it lists
// the subsystem files. On the information page it requests the catalogue and fills the error list.
void TForm_StationData::cbStationCloseUp()
{
    if (cbStation->count() == 0)
        return;
    ResetFileView();
    ResetSubsystemControls();
    xChartRegDataUndoZoom();
    // Only the information and parameters pages do more here.
    const int page = pc_ControlMode->currentIndex();
    if (page != sdpRegData && page != sdpStationParam)
        return;
    const TChosenStation chosen = ChosenStation(cbServer, cbStation);
    if (page == sdpStationParam) {
        if (chosen.Station)
            ListSubsystemFiles(*chosen.Station);
        return;
    }
    Memo_StationErrors->clear();
    if (!chosen.Station)
        return;
    const TStationState before = chosen.Station->State;
    // The catalogue is requested only when the station is not downloading. tb_ShowDataClick also
    // rejects the other busy states itself.
    if (before.Downloading() == 0)
        tb_ShowDataClick();
    // Looked up again, because tb_ShowDataClick runs events while it waits.
    const TChosenStation again = FindStation(chosen.RackIndex, chosen.Number);
    Memo_StationErrors->setPlainText(
        StationErrorLines(again.Station ? again.Station->State : before).join(QLatin1Char('\n')));
}

void TForm_StationData::CopyViewRangeToDownload()
{
    // The download pickers end earlier than a file can (a file without an end
    // lasts to 31.12.9999): each end is copied as the one value its pickers
    // show, brought within their range, so that date and time agree and the
    // begin never passes the end.
    TDateTimePicker::SetPair(dtp_Dwnl_BegTime, dtp_Dwnl_BegDate, PickedValue(dtp_BegDate, dtp_BegTime));
    TDateTimePicker::SetPair(dtp_Dwnl_EndTime, dtp_Dwnl_EndDate, PickedValue(dtp_EndDate, dtp_EndTime));
    // UpdateQuickME runs after both pairs are set, so it sees the new range.
    UpdateQuickME();
}

// Shows the chosen file's span in the pickers and copies it to the download pickers. A deleted or
// missing file disables the pickers and leaves their values as they were.
void TForm_StationData::rg_SelectedFileClick()
{
    const int item = rg_SelectedFile->ItemIndex();
    if (item < 0)
        return;
    const TFileSlot* slot = ChosenSlot(cbServer, item);
    if (!slot || rg_SelectedFile->Item(item)->text() == UiTexts::CatalogueFileDeleted) {
        for (QWidget* w : std::initializer_list<QWidget*>{dtp_BegTime, dtp_EndTime, dtp_BegDate,
                                                          dtp_EndDate, tb_ShowStationFileData})
            w->setEnabled(false);
        return;
    }
    // Each time picker takes its date picker's value, so both halves of a pair hold the same
    // date-time.
    dtp_BegDate->SetDateTime(FileStartDay(*slot));
    dtp_EndDate->SetDateTime(FileEndDay(*slot));
    dtp_BegTime->SetDateTime(dtp_BegDate->DateTime());
    dtp_EndTime->SetDateTime(dtp_EndDate->DateTime());
    for (QWidget* w : std::initializer_list<QWidget*>{dtp_BegTime, dtp_EndTime, dtp_BegDate,
                                                      dtp_EndDate, tb_ShowStationFileData})
        w->setEnabled(true);
    CopyViewRangeToDownload();
    // Loaded parts are freed, so both renders return early until new data is loaded.
    FreeChLines();
}

// Clamps the begin into the file's span. For example, a file over days 10.0 to 12.5 turns a begin
// of 13.0 into 12.5. A begin that then passes the end shows e024 and moves the end onto the begin.
void TForm_StationData::dtp_BegDateChange()
{
    const TFileSlot* slot = ChosenSlot(cbServer, rg_SelectedFile->ItemIndex());
    if (!slot)
        return;
    const double begin = PickedValue(dtp_BegDate, dtp_BegTime);
    const double fileStart = FileStartDay(*slot);
    const double fileEnd = FileEndDay(*slot);
    if (fileStart > begin)
        TDateTimePicker::SetPair(dtp_BegTime, dtp_BegDate, fileStart);
    if (fileEnd < begin)
        TDateTimePicker::SetPair(dtp_BegTime, dtp_BegDate, fileEnd);
    if (PickedValue(dtp_BegDate, dtp_BegTime) > PickedValue(dtp_EndDate, dtp_EndTime)) {
        ShowTableMessage(QStringLiteral("e024"));
        dtp_EndTime->SetDateTime(dtp_BegTime->DateTime());
        dtp_EndDate->SetDateTime(dtp_BegDate->DateTime());
    }
    CopyViewRangeToDownload();
}

// The mirror of dtp_BegDateChange for the end. An end outside the file's span is clamped, and an
// end before the begin shows e024 and moves the begin onto the end.
void TForm_StationData::dtp_EndDateChange()
{
    const TFileSlot* slot = ChosenSlot(cbServer, rg_SelectedFile->ItemIndex());
    if (!slot)
        return;
    const double end = PickedValue(dtp_EndDate, dtp_EndTime);
    const double fileStart = FileStartDay(*slot);
    const double fileEnd = FileEndDay(*slot);
    if (fileStart > end)
        TDateTimePicker::SetPair(dtp_EndTime, dtp_EndDate, fileStart);
    if (fileEnd < end)
        TDateTimePicker::SetPair(dtp_EndTime, dtp_EndDate, fileEnd);
    if (PickedValue(dtp_BegDate, dtp_BegTime) > PickedValue(dtp_EndDate, dtp_EndTime)) {
        ShowTableMessage(QStringLiteral("e024"));
        dtp_BegTime->SetDateTime(dtp_EndTime->DateTime());
        dtp_BegDate->SetDateTime(dtp_EndDate->DateTime());
    }
    CopyViewRangeToDownload();
}
