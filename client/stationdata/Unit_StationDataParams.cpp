// The station subsystem page: the parameter files of the station's kind, the
// parameter grid, and the read and write of the values through the Cluster.
#include "Unit_StationData.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "LinkOutput.h"
#include "LinkSettings.h"
#include "ParamRequest.h"
#include "Prompts.h"
#include "Protocol.h"
#include "ReplyWait.h"
#include "SortedComboBox.h"
#include "StationDataLink.h"
#include "StationState.h"
#include "SubFile.h"
#include "Unit_SmallTable.h"
#include "Unit_container.h"

#include <QComboBox>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include "SortedComboBox.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column indices of the parameter grid. Row 0 is the header row, so the data row r shows entry r-1
// of the vectors that ParamRows and ShowParamValues handle.
constexpr int ParamColumnCount = 7;
constexpr int ColName = 0;
constexpr int ColAccess = 1;
constexpr int ColType = 2;
constexpr int ColMin = 3;
constexpr int ColMax = 4;
constexpr int ColValue = 5;
constexpr int ColNewValue = 6;
// The header row and one empty row: the grid with no file chosen.
constexpr int EmptyGridRows = 2;
// Column 5's cell keeps the bits that the last read brought while it shows
// their text: a value such as a float held as NAN goes back unchanged.
constexpr int ReadBitsRole = Qt::UserRole;

// Captions for the subsystem tool bar. OpenTableText is the text that, typed into column 6 of a
// row whose column 5 holds the table marker, opens that row's table.
const QString SubsystemLabelText = QStringLiteral("Подсистема");
const QString ReloadHint = QStringLiteral("Загрузить из станции");
const QString SaveHint = QStringLiteral("Записать в станцию");
const QString OpenTableText = QStringLiteral(">");
// Archive puts this between an entry's code and each of its arguments.
const QString ArchiveSeparator = QStringLiteral("|");

// Only the typed column gets an editor; its every keystroke reaches the page.
class ParamCellDelegate : public QStyledItemDelegate {
public:
    ParamCellDelegate(TForm_StationData* form, QObject* parent)
        : QStyledItemDelegate(parent), form_(form)
    {
    }

    // A null editor keeps a cell read-only, so every column except 6 stays read-only, and so does
    // the header row 0 of column 6.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (index.column() != ColNewValue || index.row() < 1)
            return nullptr;
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int column = index.column();
        const int row = index.row();
        // Each edit captures its own column, row and guarded form, so an edit that arrives after
        // the window is gone is dropped.
        QPointer<TForm_StationData> form = form_;
        // Queued: the handler may show a modal box, which takes the focus
        // and so frees the editor while it still emits.
        connect(
            editor, &QLineEdit::textEdited, form_,
            [form, column, row](const QString& text) {
                if (form)
                    form->sg_StationParamsSetEditText(column, row, text);
            },
            Qt::QueuedConnection);
        Q_UNUSED(option);
        return editor;
    }

private:
    QPointer<TForm_StationData> form_;
};

// The grid first gets its width when its page is shown, long after the
// window's own resize: its value columns are shared out again then.
class ParamGridResize : public QObject {
public:
    // Watches the parameter grid, so that a resize of the grid widget itself calls FormResize.
    ParamGridResize(TForm_StationData* form, QObject* parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && form_)
            form_->FormResize();
        // The base filter lets the event through, so the grid still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<TForm_StationData> form_;
};

// Writes one archive line with the code first, then each argument, all split by "|". For example,
// arguments {"1", "name"} give code + "|1|name".
void Archive(const QString& code, const QStringList& arguments)
{
    LinkArchive(code + ArchiveSeparator + arguments.join(ArchiveSeparator));
}

// Caption and flags come from the message entry, but the text is the caller's, so a name can be
// framed into it.
void ShowError(const QString& code, const QString& text)
{
    const TMessageEntry& entry = Message(code);
    Prompts().MessageBox(text, entry.Caption, entry.Flags);
}

void ShowError(const QString& code)
{
    ShowError(code, Message(code).Text);
}

// True only when the operator answers Yes. The request loops use it to decide whether to send
// again.
bool AskRepeat(const QString& code)
{
    const TMessageEntry& entry = Message(code);
    return Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags) == IDYES;
}

// The number a tool-bar picker shows; 0 when it shows none.
int PickedNumber(const QComboBox* box)
{
    // Non-numeric or empty text converts to 0. Callers take one off for a rack index, so an empty
    // Cluster picker gives index -1.
    return box->currentText().trimmed().toInt();
}

// The server timeout in seconds becomes the wait's timeout in milliseconds; for example, 30 s
// gives 30000.
TWaitOptions ParamWaitOptions(QProgressBar* bar)
{
    TWaitOptions options;
    options.TimeoutMs = ServerTimeOutSeconds() * 1000;
    QPointer<QProgressBar> guard(bar);
    // The bar is guarded because the wait may outlive the widget. The maximum is set before the
    // value, so "round of rounds" shows at once.
    options.Progress = [guard](int round, int rounds) {
        if (!guard)
            return;
        guard->setMaximum(rounds);
        guard->setValue(round);
    };
    return options;
}

// Disables the window for the length of a request and refuses its close.
class RequestRunning {
public:
    // The flag and the disabled window hold from here until the scope ends, on every return path
    // of the request loops.
    explicit RequestRunning(TForm_StationData* form) : form_(form)
    {
        form_->OperationRunning = true;
        form_->setEnabled(false);
    }
    ~RequestRunning()
    {
        // If the form has been destroyed during the wait, the destructor touches nothing.
        if (form_) {
            form_->setEnabled(true);
            form_->OperationRunning = false;
        }
    }
    RequestRunning(const RequestRunning&) = delete;
    RequestRunning& operator=(const RequestRunning&) = delete;

private:
    QPointer<TForm_StationData> form_;
};

} // namespace

void TForm_StationData::CreateStationParamPage()
{
    // Builds the subsystem page: a tool bar with the file list and two buttons, then the grid.
    // Every control starts disabled until a station and a valid file have been chosen.
    ts_StationParam = new QWidget;
    ts_StationParam->setObjectName(QStringLiteral("ts_StationParam"));
    auto* page = new QVBoxLayout(ts_StationParam);
    page->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    Подсистема = new QLabel(SubsystemLabelText, ts_StationParam);
    Подсистема->setObjectName(QStringLiteral("Подсистема"));
    bar->addWidget(Подсистема);
    cb_SubsystemType = new QComboBox(ts_StationParam);
    cb_SubsystemType->setObjectName(QStringLiteral("cb_SubsystemType"));
    cb_SubsystemType->setMinimumContentsLength(40);
    cb_SubsystemType->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb_SubsystemType->setEnabled(false);
    bar->addWidget(cb_SubsystemType, 1);
    // Each button gets a standard style icon and a hint, and starts disabled.
    auto button = [this](QToolButton*& b, const char* name, QStyle::StandardPixmap icon,
                         const QString& hint) {
        b = new QToolButton(ts_StationParam);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setEnabled(false);
    };
    button(tb_ParamReload, "tb_ParamReload", QStyle::SP_ArrowDown, ReloadHint);
    button(tb_ParamSave, "tb_ParamSave", QStyle::SP_DialogSaveButton, SaveHint);
    bar->addWidget(tb_ParamReload);
    bar->addWidget(tb_ParamSave);
    page->addLayout(bar);

    // Two rows at first, the header and one blank row, as ResetSubsystemControls leaves it.
    sg_StationParams = new QTableWidget(EmptyGridRows, ParamColumnCount, ts_StationParam);
    sg_StationParams->setObjectName(QStringLiteral("sg_StationParams"));
    // Row 0 is the grid's fixed header row.
    sg_StationParams->horizontalHeader()->hide();
    sg_StationParams->verticalHeader()->hide();
    sg_StationParams->setColumnWidth(ColType, 80);
    sg_StationParams->setWordWrap(false);
    sg_StationParams->setItemDelegate(new ParamCellDelegate(this, sg_StationParams));
    // AnyKeyPressed lets typing alone start an edit of column 6 without a double click.
    sg_StationParams->setEditTriggers(QAbstractItemView::DoubleClicked |
                                      QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed |
                                      QAbstractItemView::SelectedClicked);
    sg_StationParams->installEventFilter(new ParamGridResize(this, sg_StationParams));
    page->addWidget(sg_StationParams);

    // The operator's choice only, as the list's change event was.
    connect(cb_SubsystemType, &QComboBox::activated, this, [this] { cb_SubsystemTypeChange(); });
    connect(tb_ParamReload, &QToolButton::clicked, this, [this] { tb_ParamReloadClick(); });
    connect(tb_ParamSave, &QToolButton::clicked, this, [this] { tb_ParamSaveClick(); });

    // The link reads and fills the grid of the window made last.
    QPointer<TForm_StationData> self(this);
    TParamGridHooks hooks;
    // The hooks hold a guarded pointer. Once the window is gone, Rows gives an empty list and Show
    // does nothing.
    hooks.Rows = [self] { return self ? self->ParamRows() : std::vector<TParamRow>{}; };
    hooks.Show = [self](const TParamValues& values) {
        if (self)
            self->ShowParamValues(values);
    };
    SetParamGridHooks(std::move(hooks));
}

void TForm_StationData::pc_ControlModeChange()
{
    // The Cluster and station pickers serve the catalogue and parameter pages.
    const int page = pc_ControlMode->currentIndex();
    // The Cluster picker button is shown on the catalogue and parameter pages only.
    tb_RackTurt->setVisible(page == sdpRegData || page == sdpStationParam);
    FreeChLines();
    if (page == sdpRegData && cbStation->count() > 0)
        cbStationCloseUp();
    if (page != sdpStationParam)
        return;
    // The subsystem list stays disabled unless a matching station is found below and its files are
    // listed.
    cb_SubsystemType->setEnabled(false);
    if (cbStation->count() == 0) {
        ResetSubsystemControls();
        return;
    }
    // Picker numbers are 1-based; RackAt takes a 0-based index. If the rack or the station number
    // is missing, the list keeps its old items and stays disabled.
    const TOslRack* rack = RackAt(PickedNumber(cbServer) - 1);
    if (!rack)
        return;
    const int number = PickedNumber(cbStation);
    for (const TOslStation& station : rack->Stations) {
        if (station.State.StationNumber() == number) {
            ListSubsystemFiles(station);
            return;
        }
    }
}

void TForm_StationData::ListSubsystemFiles(const TOslStation& station)
{
    cb_SubsystemType->clear();
    // The file list comes from the folder named after the station's kind. If there is none, the
    // list stays empty and disabled.
    const auto items = SubsystemItems(TypeTag::KindFolderName(station.State));
    if (!items)
        return;
    cb_SubsystemType->addItems(*items);
    // No file is preselected. The operator must pick one, which fires activated and so
    // cb_SubsystemTypeChange.
    ResetSubsystemControls();
    cb_SubsystemType->setEnabled(true);
}

void TForm_StationData::ResetSubsystemControls()
{
    cb_SubsystemType->setCurrentIndex(-1);
    ClearParamGrid();
    // Shrinks the grid back to the header and one blank row. ClearParamGrid alone keeps the row
    // count.
    sg_StationParams->setRowCount(EmptyGridRows);
    tb_ParamSave->setEnabled(false);
    tb_ParamReload->setEnabled(false);
}

void TForm_StationData::ClearParamGrid()
{
    // Row 0 is the header and is kept. Cells that have no item are skipped, and the row count does
    // not change.
    for (int r = 1; r < sg_StationParams->rowCount(); ++r)
        for (int c = 0; c < ParamColumnCount; ++c)
            if (QTableWidgetItem* item = sg_StationParams->item(r, c)) {
                item->setText(QString());
                item->setData(ReadBitsRole, QVariant());
            }
    // The tables are indexed by grid row, so they must be dropped together with the values they
    // belong to.
    ParamTables.clear();
}

void TForm_StationData::cb_SubsystemTypeChange()
{
    // Values, read bits and tables from the previous file are cleared before the new file is
    // loaded.
    ClearParamGrid();
    const int index = cb_SubsystemType->currentIndex();
    if (index < 0)
        return;
    const QString item = cb_SubsystemType->itemText(index);
    const auto lines = ReadSubFile(item);
    if (!lines) {
        // The file is opened here only to get its error text for the message.
        QFile file(SubFilePath(item));
        file.open(QIODevice::ReadOnly);
        Prompts().ShowException(QStringLiteral("Cannot open file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(SubFilePath(item)),
                                         file.errorString()));
        tb_ParamSave->setEnabled(false);
        tb_ParamReload->setEnabled(false);
        return;
    }
    const std::vector<TParamRow> rows = SubFileRows(*lines);
    // One grid row per file entry, plus the header row. Columns 5 and 6 stay empty until a reload.
    sg_StationParams->setRowCount(static_cast<int>(rows.size()) + 1);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = static_cast<int>(k) + 1;
        SetParamCell(ColName, r, rows[k].Name);
        SetParamCell(ColAccess, r, rows[k].Access);
        SetParamCell(ColType, r, rows[k].Type);
        SetParamCell(ColMin, r, rows[k].Min);
        SetParamCell(ColMax, r, rows[k].Max);
    }
    // Save stays disabled until a reload succeeds, because only a successful read enables it.
    tb_ParamSave->setEnabled(false);
    // A file whose checksum fails keeps its row count but loses its texts, and Reload stays
    // disabled.
    if (CheckSubFileChecksum(*lines)) {
        tb_ParamReload->setEnabled(true);
        return;
    }
    ClearParamGrid();
    tb_ParamReload->setEnabled(false);
    Archive(Message(QStringLiteral("e061")).Code, {item});
    ShowError(QStringLiteral("e061"));
}

void TForm_StationData::sg_StationParamsSetEditText(int column, int row, const QString& text)
{
    // The edit is queued, so the grid may have shrunk since then. A row outside the data rows is
    // ignored.
    if (row < 1 || row >= sg_StationParams->rowCount())
        return;
    // The cell is emptied before any box is shown: the editor hands its text
    // back to the cell when the box takes the focus.
    if (ParamCell(ColValue, row) == UiTexts::ParamTableMarker && text == OpenTableText) {
        SetParamCell(ColNewValue, row, QString());
        const auto r = static_cast<size_t>(row);
        if (Form_SmallTable && r < ParamTables.size() && ParamTables[r]) {
            Form_SmallTable->ShowTable(*ParamTables[r]);
            Form_SmallTable->exec();
        }
        return;
    }
    // An empty text is always accepted, so a typed value can be cleared even in a row whose access
    // has no 'w'. Any other text is refused there.
    if (!text.isEmpty() && !ParamCell(ColAccess, row).contains(QLatin1Char('w'))) {
        SetParamCell(column, row, QString());
        ShowError(QStringLiteral("e050"));
        return;
    }
    SetParamCell(column, row, text);
}

void TForm_StationData::tb_ParamReloadClick()
{
    // From here until return, the window is disabled and OperationRunning is set.
    RequestRunning running(this);
    const int rackIndex = PickedNumber(cbServer) - 1;
    const int station = PickedNumber(cbStation);
    const QString item = cb_SubsystemType->currentText();
    const QString cluster = QString::number(rackIndex + 1);
    const QByteArray payload = EncodeParamRequest({station, 2, item});
    const TWaitOptions options = ParamWaitOptions(pb_StartStop);
    // Sends the read request until it succeeds, is aborted, or the operator declines a repeat. An
    // abort returns without any message.
    for (;;) {
        const TWaitResult result = SendAndAwaitReply(rackIndex, cmdReadParams, payload.constData(),
                                                     static_cast<int32_t>(payload.size()), options);
        if (result == TWaitResult::Aborted)
            return;
        const TOslRack* rack = RackAt(rackIndex);
        // A missing rack after the wait counts as no answer.
        if (result == TWaitResult::NotAnswered || !rack) {
            Archive(Message(QStringLiteral("e054")).Code, {cluster, item});
            if (AskRepeat(QStringLiteral("e054")))
                continue;
            return;
        }
        switch (rack->ReplyStatus) {
        case rsDone:
            // The values themselves reach the grid through the Show hook. This only enables Save
            // and clears any typed values.
            tb_ParamSave->setEnabled(true);
            for (int r = 1; r < sg_StationParams->rowCount(); ++r)
                SetParamCell(ColNewValue, r, QString());
            return;
        case rsBadSize:
            Archive(Message(QStringLiteral("e052")).Code, {cluster, QString::number(station)});
            if (AskRepeat(QStringLiteral("e052")))
                continue;
            return;
        case rsBadType:
            Archive(Message(QStringLiteral("e053")).Code, {item});
            ShowError(QStringLiteral("e053"), FramedText(Message(QStringLiteral("e053")), item));
            return;
        // A refusal asks for a repeat without writing to the archive.
        case rsRefused:
            if (AskRepeat(QStringLiteral("e073")))
                continue;
            return;
        default:
            return;
        }
    }
}

void TForm_StationData::tb_ParamSaveClick()
{
    // All checks run before RequestRunning, so their messages appear with the window still
    // enabled.
    const std::vector<TParamRow> rows = ParamRows();
    // With no typed value in any row, nothing is sent.
    if (std::all_of(rows.begin(), rows.end(), [](const TParamRow& r) { return r.NewValue.isEmpty(); })) {
        ShowError(QStringLiteral("e051"));
        return;
    }
    const TParamWrite write = BuildParamWrite(rows);
    if (write.FailedRow >= 0) {
        const TMessageEntry& entry = Message(QStringLiteral("e055"));
        // FailedRow is a 0-based index into rows, not a grid row.
        const QString& name = rows[static_cast<size_t>(write.FailedRow)].Name;
        Archive(entry.Code, {name});
        ShowError(entry.Code, FramedText(entry, name));
        return;
    }
    if (!write.Faults.isEmpty()) {
        // The fault list is appended to the message text.
        ShowError(QStringLiteral("e057"), Message(QStringLiteral("e057")).Text + write.Faults);
        return;
    }

    RequestRunning running(this);
    const int rackIndex = PickedNumber(cbServer) - 1;
    const int station = PickedNumber(cbStation);
    const QString item = cb_SubsystemType->currentText();
    const QString cluster = QString::number(rackIndex + 1);
    // The write reuses the read's request header and appends the encoded entries.
    const QByteArray payload = EncodeParamRequest({station, 2, item}) + write.Entries;
    const TWaitOptions options = ParamWaitOptions(pb_StartStop);
    for (;;) {
        const TWaitResult result = SendAndAwaitReply(rackIndex, cmdWriteParams, payload.constData(),
                                                     static_cast<int32_t>(payload.size()), options);
        if (result == TWaitResult::Aborted)
            return;
        const TOslRack* rack = RackAt(rackIndex);
        if (result == TWaitResult::NotAnswered || !rack) {
            Archive(Message(QStringLiteral("e059")).Code, {cluster, item});
            if (AskRepeat(QStringLiteral("e059")))
                continue;
            return;
        }
        if (rack->ReplyStatus == rsDone) {
            Prompts().Notice(UiTexts::ParamWritten);
            // Only the rows that went to the station take their new value.
            for (int sent : write.SentRows) {
                // SentRows holds 0-based entry indices, so grid row = index + 1. Copying the text
                // through SetParamCell also drops that cell's kept read bits.
                const int r = sent + 1;
                const QString typed = ParamCell(ColNewValue, r);
                if (!typed.isEmpty())
                    SetParamCell(ColValue, r, typed);
            }
            // Typed values are cleared in every row, including rows that were not sent.
            for (int r = 1; r < sg_StationParams->rowCount(); ++r)
                SetParamCell(ColNewValue, r, QString());
            return;
        }
        // Any status other than done is archived and offers a repeat.
        Archive(Message(QStringLiteral("e058")).Code, {cluster, QString::number(station), item});
        if (!AskRepeat(QStringLiteral("e058")))
            return;
    }
}

// Reads each data row back into a struct; grid row r becomes vector index r-1. ReadBits keeps its
// default when the value cell has no kept bits.
std::vector<TParamRow> TForm_StationData::ParamRows() const
{
    std::vector<TParamRow> rows;
    const int n = sg_StationParams->rowCount();
    rows.reserve(static_cast<size_t>(std::max(0, n - 1)));
    for (int r = 1; r < n; ++r) {
        TParamRow row;
        row.Name = ParamCell(ColName, r);
        row.Access = ParamCell(ColAccess, r);
        row.Type = ParamCell(ColType, r);
        row.Min = ParamCell(ColMin, r);
        row.Max = ParamCell(ColMax, r);
        row.Value = ParamCell(ColValue, r);
        row.NewValue = ParamCell(ColNewValue, r);
        if (const QTableWidgetItem* item = sg_StationParams->item(r, ColValue)) {
            const QVariant bits = item->data(ReadBitsRole);
            if (bits.isValid())
                row.ReadBits = bits.toULongLong();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void TForm_StationData::ShowParamValues(const TParamValues& values)
{
    // Only as many values as there are data rows are shown. For example, 10 values on a 5-row grid
    // show 5.
    const size_t n = std::min(values.Shown.size(),
                              static_cast<size_t>(std::max(0, sg_StationParams->rowCount() - 1)));
    // ParamTables is indexed by grid row, so slot 0 stays unused and the size must reach n + 1.
    if (ParamTables.size() < n + 1)
        ParamTables.resize(n + 1);
    for (size_t i = 0; i < n; ++i) {
        const int r = static_cast<int>(i) + 1;
        // Text is set before the bits because SetParamCell clears the bits role. The other order
        // would lose them at once.
        if (values.Shown[i])
            SetParamCell(ColValue, r, *values.Shown[i]);
        if (i < values.Bits.size() && values.Bits[i])
            if (QTableWidgetItem* item = sg_StationParams->item(r, ColValue))
                item->setData(ReadBitsRole, QVariant::fromValue<qulonglong>(*values.Bits[i]));
        // A row without a new table keeps whatever table it had until ClearParamGrid.
        if (i < values.Tables.size() && values.Tables[i])
            ParamTables[i + 1] = values.Tables[i];
    }
}

QString TForm_StationData::ParamCell(int column, int row) const
{
    const QTableWidgetItem* item = sg_StationParams->item(row, column);
    // A cell that was never filled reads as an empty string.
    return item ? item->text() : QString();
}

void TForm_StationData::SetParamCell(int column, int row, const QString& text)
{
    // Row or column indices outside the grid are ignored without any message.
    if (row < 0 || row >= sg_StationParams->rowCount() || column < 0 ||
        column >= sg_StationParams->columnCount())
        return;
    if (QTableWidgetItem* item = sg_StationParams->item(row, column)) {
        item->setText(text);
        // New text makes the kept bits of the last read stale, so they are dropped.
        item->setData(ReadBitsRole, QVariant());
    } else {
        sg_StationParams->setItem(row, column, new QTableWidgetItem(text));
    }
    // An open editor shows the cell's text too.
    if (auto* editor = qobject_cast<QLineEdit*>(
            sg_StationParams->indexWidget(sg_StationParams->model()->index(row, column))))
        if (editor->text() != text)
            editor->setText(text);
}
