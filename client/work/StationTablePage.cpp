/*
 * Builds the station table page: a scrollable column of collapsible filter panels on the left, and
 * on the right a toolbar with filter, sort and select-first controls above a grid that shows the
 * proxy over TStationTableModel. FillStationTable is the refresh path: it collects the stations of
 * RackList, rebuilds the model, turns the checked sort button's order into a rank array, reads the
 * filter controls into a TStationFilter, and invalidates the proxy only when rows, filter or rank
 * changed. Filter list changes, sort buttons, the "all" buttons and focus leaving or Enter in a
 * spin box all end in FillStationTable; the selection caption is written to actions found by name
 * in the top window.
 */
#include "StationTablePage.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "LinkSettings.h"
#include "StationBands.h"
#include "StationCells.h"
#include "StationRank.h"
#include "StationTableModel.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QAction>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fixed width of the filter scroll area, in pixels.
constexpr int FilterPanelsWidth = 260;
// The clock error spin boxes span -ClockErrLimit..ClockErrLimit, the same range as
// TStationFilter's default ClockFrom and ClockTo.
constexpr int ClockErrLimit = 100000;
constexpr int SelectFirstMax = 999;
// The first column, the station number, has no item in the columns list and cannot be hidden
// there; item i controls column i + 1.
constexpr int ColumnItemCount = StationColumnCount - 1;

const QString FirstColumnHeader = QStringLiteral("№ Станции");
// In column order from column 1 on: the constructor builds the model header from these texts.
const QStringList ColumnItems = {
    QStringLiteral("№ кластера"),    QStringLiteral("Заряд, %"),
    QStringLiteral("Давление, кПа"), QStringLiteral("Время, UTC"),
    QStringLiteral("Уход част., мкс"), QStringLiteral("Отсчетов"),
    QStringLiteral("Свободно памяти, %"), QStringLiteral("Кол-во файлов"),
    QStringLiteral("Статус"),        QStringLiteral("Последнее состояние"),
    QStringLiteral("Настройка генератора")};
// Five pairs in the index order Accepts reads them: item 2k is the yes side of a state and item 2k
// + 1 the no side.
const QStringList StateItems = {
    QStringLiteral("ЗАРЯЖАЮЩИЕСЯ"),        QStringLiteral("НЕ ЗАРЯЖАЮЩИЕСЯ"),
    QStringLiteral("РЕГИСТРАЦИЯ идет"),    QStringLiteral("РЕГИСТРАЦИИ нет"),
    QStringLiteral("СКАЧИВАНИЕ идет"),     QStringLiteral("СКАЧИВАНИЯ нет"),
    QStringLiteral("ТЕСТ запущен"),        QStringLiteral("ТЕСТ не запущен"),
    QStringLiteral("ПОДСТРОЙКА ГЕН. идет"), QStringLiteral("ПОДСТРОЙКА ГЕН. не запущена")};

struct TSortButtonLook {
    const char* name;
    const char* text;
    const char* hint;
};
// Entry b belongs to sort button b: its id in SortGroup is b, and SortButtonKey and
// SortButtonDescending read that id.
const TSortButtonLook SortLooks[SortButtonCount] = {
    {"tb_TableFilter_NumUp", "№▲", "Сортировать по номеру Станции (возрастание)"},
    {"tb_TableFilter_NumDown", "№▼", "Сортировать по номеру Станции (убывание)"},
    {"tb_TableFilter_RackUp", "К▲", "Сортировать по номеру Кластера (возрастание)"},
    {"tb_TableFilter_RackDown", "К▼", "Сортировать по номеру Кластера (убывание)"},
    {"tb_TableFilter_ChargeUp", "З▲", "Сортировать по заряду (возрастание)"},
    {"tb_TableFilter_ChargeDown", "З▼", "Сортировать по заряду (убывание)"},
    {"tb_TableFilter_PressureUp", "Д▲", "Сортировать по давлению (возрастание)"},
    {"tb_TableFilter_PressureDown", "Д▼", "Сортировать по давлению (убывание)"},
    {"tb_TableFilter_FreqErrUp", "Ч▲", "Сортировать по уходу часов (возрастание)"},
    {"tb_TableFilter_FreqErrDown", "Ч▼", "Сортировать по уходу часов (убывание)"},
    {"tb_TableFilter_FreeMemUp", "П▲", "Сортировать по свободной памяти (возрастание)"},
    {"tb_TableFilter_FreeMemDown", "П▼", "Сортировать по свободной памяти (убывание)"},
    {"tb_TableFilter_FilesUp", "Ф▲", "Сортировать по количеству файлов (возрастание)"},
    {"tb_TableFilter_FilesDown", "Ф▼", "Сортировать по количеству файлов (убывание)"}};

QListWidget* MakeCheckList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    // The list takes the height of its items instead of scrolling inside its panel.
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return list;
}

void AddCheckItem(QListWidget* list, const QString& text, bool checked)
{
    auto* item = new QListWidgetItem(text, list);
    // Checkable and enabled only: items cannot be selected or edited, so a click just toggles the
    // check and fires itemChanged.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool Checked(const QListWidget* list, int i)
{
    const QListWidgetItem* item = list->item(i);
    // An index past the list reads as unchecked.
    return item && item->checkState() == Qt::Checked;
}

// Reads the first N items; with fewer than N items the rest read false, which in the filter hides
// the stations of those bands or states.
template <size_t N>
std::array<bool, N> CheckStates(const QListWidget* list)
{
    std::array<bool, N> states{};
    for (size_t i = 0; i < N; ++i)
        states[i] = Checked(list, static_cast<int>(i));
    return states;
}

QSpinBox* MakeSpin(const char* name, int min, int max, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

QToolButton* MakeToolButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    // The tooltip repeats the text; the sort buttons overwrite it with their hint.
    button->setToolTip(text);
    return button;
}

} // namespace

TStationGrid::TStationGrid(QWidget* parent) : QTableView(parent) {}

void TStationGrid::mousePressEvent(QMouseEvent* event)
{
    // The pop-up acts on the selection already made.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TStationGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Emitted after the base handler, so the selection is final when listeners read it.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit MouseUp();
}

void TStationGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    // Emitted on every key release, also for keys that did not move the selection.
    emit KeyUp();
}

void TStationGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even without a menu, so the event does not reach the parent.
    if (PopupMenu)
        PopupMenu->popup(event->globalPos());
    event->accept();
}

TFilterPanel::TFilterPanel(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new QToolButton(this);
    header_->setText(caption);
    header_->setCheckable(true);
    header_->setChecked(true);
    header_->setArrowType(Qt::DownArrow);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Body = new QWidget(this);
    layout->addWidget(header_);
    layout->addWidget(Body);
    // The header's toggle drives SetExpanded; SetExpanded blocks the header's signals while
    // setting its check, so a call from the toolbar does not come back through this connection.
    connect(header_, &QToolButton::toggled, this, &TFilterPanel::SetExpanded);
}

bool TFilterPanel::Expanded() const
{
    // Read from the body's own hidden flag, so the answer holds while the page itself is hidden.
    return !Body->isHidden();
}

void TFilterPanel::SetExpanded(bool expanded)
{
    const QSignalBlocker block(header_);
    header_->setChecked(expanded);
    header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    Body->setVisible(expanded);
}

TStationTablePage::TStationTablePage(QWidget* tablePage, QMenu* popup) : QWidget(tablePage)
{
    setObjectName(QStringLiteral("StationTablePage"));
    // With a host page the widget joins its layout, and a vertical layout is made first if the
    // host has none.
    if (tablePage) {
        auto* outer = tablePage->layout() ? tablePage->layout() : new QVBoxLayout(tablePage);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(this);
    }
    model_ = new TStationTableModel(this);
    proxy_ = new TStationTableProxy(this);
    proxy_->setSourceModel(model_);
    // Puts the proxy in sorted mode, so each invalidate orders rows by lessThan; the column is
    // irrelevant there because lessThan reads only the rank, lowest place first.
    proxy_->sort(0);

    // CreateGrid needs proxy_, and the layout below needs cpg_Filters, ToolBar2 and sg_StationData
    // from these three calls.
    CreateFilters();
    CreateToolBars();
    CreateGrid(popup);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(ToolBar2);
    rightLayout->addWidget(sg_StationData, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* filterScroll = new QScrollArea(this);
    filterScroll->setWidgetResizable(true);
    filterScroll->setWidget(cpg_Filters);
    filterScroll->setFixedWidth(FilterPanelsWidth);
    layout->addWidget(filterScroll);
    layout->addWidget(right, 1);

    // The header and widths come from the column items, as the operator sees them.
    QStringList header{FirstColumnHeader};
    // One header text per column: the fixed first header, then each column item's text.
    for (int i = 0; i < clb_FilterColumns->count(); ++i)
        header << clb_FilterColumns->item(i)->text();
    model_->SetHeader(header);
    for (int c = 0; c < StationColumnCount; ++c)
        sg_StationData->setColumnWidth(c, StationColumnWidth(c));
    // Keeps the state list's texts so RestoreStateFilterItems can rebuild the list later.
    for (int i = 0; i < clb_FilterState->count(); ++i)
        StateFilterItems << clb_FilterState->item(i)->text();
}

void TStationTablePage::CreateFilters()
{
    cpg_Filters = new QWidget(this);
    cpg_Filters->setObjectName(QStringLiteral("cpg_Filters"));
    auto* layout = new QVBoxLayout(cpg_Filters);
    layout->setContentsMargins(2, 2, 2, 2);
    // Each panel is registered in FilterPanels for expand all and collapse all, added in order,
    // and its body returned for the caller to fill.
    const auto panel = [&](const QString& caption) {
        auto* p = new TFilterPanel(caption, cpg_Filters);
        FilterPanels.push_back(p);
        layout->addWidget(p);
        return p->Body;
    };

    QWidget* numbers = panel(QStringLiteral("Показывать Станции"));
    // The number boxes start on 1..MaxStationNumber() with the whole range chosen; PrepareForWork
    // later sets the maximum again.
    const int maxNumber = MaxStationNumber();
    se_FilterStationStart = MakeSpin("se_FilterStationStart", 1, maxNumber, 1, numbers);
    se_FilterStationEnd = MakeSpin("se_FilterStationEnd", 1, maxNumber, maxNumber, numbers);
    b_ShowAllStations = new QPushButton(QStringLiteral("Все"), numbers);
    b_ShowAllStations->setObjectName(QStringLiteral("b_ShowAllStations"));
    auto* numbersRow = new QHBoxLayout(numbers);
    numbersRow->addWidget(new QLabel(QStringLiteral("с"), numbers));
    numbersRow->addWidget(se_FilterStationStart);
    numbersRow->addWidget(new QLabel(QStringLiteral("по"), numbers));
    numbersRow->addWidget(se_FilterStationEnd);
    numbersRow->addWidget(b_ShowAllStations);

    const auto listPanel = [&](const QString& caption, const char* name) {
        QWidget* body = panel(caption);
        auto* list = MakeCheckList(name, body);
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(2, 2, 2, 2);
        bodyLayout->addWidget(list);
        return list;
    };
    clb_FilterRacks = listPanel(QStringLiteral("Показывать Кластеры"), "clb_FilterRacks");
    clb_FilterCharge = listPanel(QStringLiteral("По заряду"), "clb_FilterCharge");
    clb_FilterPressure = listPanel(QStringLiteral("По давлению"), "clb_FilterPressure");
    clb_FilterFreeMem = listPanel(QStringLiteral("По свободной памяти"), "clb_FilterFreeMem");
    // Every band list gets one checked item per band; FillStationTable reads the first three of
    // each.
    for (int b = 0; b < BandCount; ++b) {
        const auto band = static_cast<TBand>(b);
        AddCheckItem(clb_FilterCharge, BandText(TBandGroup::Charge, band, TBandTextUse::List), true);
        AddCheckItem(clb_FilterPressure, BandText(TBandGroup::Pressure, band, TBandTextUse::List),
                     true);
        AddCheckItem(clb_FilterFreeMem, BandText(TBandGroup::FreeMem, band, TBandTextUse::List),
                     true);
    }

    QWidget* clock = panel(QStringLiteral("По уходу часов"));
    se_FilterClockErrMin =
        MakeSpin("se_FilterClockErrMin", -ClockErrLimit, ClockErrLimit, -ClockErrLimit, clock);
    se_FilterClockErrMax =
        MakeSpin("se_FilterClockErrMax", -ClockErrLimit, ClockErrLimit, ClockErrLimit, clock);
    bSetAllClockFilter = new QPushButton(QStringLiteral("Все"), clock);
    bSetAllClockFilter->setObjectName(QStringLiteral("bSetAllClockFilter"));
    auto* clockRow = new QHBoxLayout(clock);
    clockRow->addWidget(se_FilterClockErrMin);
    clockRow->addWidget(se_FilterClockErrMax);
    clockRow->addWidget(bSetAllClockFilter);

    clb_FilterState = listPanel(QStringLiteral("По состоянию"), "clb_FilterState");
    for (const QString& text : StateItems)
        AddCheckItem(clb_FilterState, text, true);
    clb_FilterColumns = listPanel(QStringLiteral("Показывать столбцы"), "clb_FilterColumns");
    for (const QString& text : ColumnItems)
        AddCheckItem(clb_FilterColumns, text, true);
    layout->addStretch(1);

    // The five filter lists share one handler that refills the table; the columns list only hides
    // or shows grid columns.
    for (QListWidget* list : {clb_FilterRacks, clb_FilterCharge, clb_FilterPressure,
                              clb_FilterFreeMem, clb_FilterState})
        connect(list, &QListWidget::itemChanged, this,
                &TStationTablePage::clb_FilterRacksClickCheck);
    connect(clb_FilterColumns, &QListWidget::itemChanged, this,
            &TStationTablePage::clb_FilterColumnsClick);
    connect(b_ShowAllStations, &QPushButton::clicked, this,
            &TStationTablePage::b_ShowAllStationsClick);
    connect(bSetAllClockFilter, &QPushButton::clicked, this,
            &TStationTablePage::bSetAllClockFilterClick);
    // The spin boxes refill the table not on each value change but when focus leaves or Enter is
    // pressed, through eventFilter.
    for (QSpinBox* spin :
         {se_FilterStationStart, se_FilterStationEnd, se_FilterClockErrMin, se_FilterClockErrMax})
        spin->installEventFilter(this);
}

void TStationTablePage::CreateToolBars()
{
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    tb_ExpandAll = MakeToolButton("tb_ExpandAll", QStringLiteral("Развернуть фильтры"), ToolBar2);
    tb_CollapseAll = MakeToolButton("tb_CollapseAll", QStringLiteral("Свернуть фильтры"), ToolBar2);
    tb_FilterClear = MakeToolButton("tb_FilterClear", QStringLiteral("Сбросить фильтры"), ToolBar2);
    // The bar is narrow: the three show pictures, their texts are the hints.
    const std::pair<QToolButton*, QStyle::StandardPixmap> pictures[] = {
        {tb_ExpandAll, QStyle::SP_ArrowDown},
        {tb_CollapseAll, QStyle::SP_ArrowUp},
        {tb_FilterClear, QStyle::SP_DialogResetButton}};
    for (const auto& [b, picture] : pictures) {
        b->setIcon(style()->standardIcon(picture));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        ToolBar2->addWidget(b);
    }
    ToolBar2->addSeparator();
    // An exclusive group keeps one sort button checked; DownSortButton reads its id.
    SortGroup = new QButtonGroup(this);
    SortGroup->setExclusive(true);
    for (int b = 0; b < SortButtonCount; ++b) {
        auto* button = MakeToolButton(SortLooks[b].name, QString::fromUtf8(SortLooks[b].text),
                                      ToolBar2);
        button->setToolTip(QString::fromUtf8(SortLooks[b].hint));
        button->setCheckable(true);
        SortGroup->addButton(button, b);
        ToolBar2->addWidget(button);
        SortButtons[static_cast<size_t>(b)] = button;
        // Every sort button calls the same slot, which refills the table; the order comes from
        // whichever button is checked.
        connect(button, &QToolButton::clicked, this, &TStationTablePage::tb_TableFilter_NumUpClick);
    }
    // Number ascending is the order on start.
    SortButtons[0]->setChecked(true);
    ToolBar2->addSeparator();
    ToolBar2->addWidget(new QLabel(QStringLiteral("Выбрать первые "), ToolBar2));
    se_SelectFirst = MakeSpin("se_SelectFirst", 1, SelectFirstMax, 1, ToolBar2);
    ToolBar2->addWidget(se_SelectFirst);

    connect(tb_ExpandAll, &QToolButton::clicked, this, &TStationTablePage::tb_ExpandAllClick);
    connect(tb_CollapseAll, &QToolButton::clicked, this, &TStationTablePage::tb_CollapseAllClick);
    connect(tb_FilterClear, &QToolButton::clicked, this, &TStationTablePage::tb_FilterClearClick);
    // A change selects at once, without refilling the table.
    connect(se_SelectFirst, &QSpinBox::valueChanged, this, &TStationTablePage::se_SelectFirstChange);
}

void TStationTablePage::CreateGrid(QMenu* popup)
{
    sg_StationData = new TStationGrid(this);
    sg_StationData->setObjectName(QStringLiteral("sg_StationData"));
    sg_StationData->PopupMenu = popup;
    sg_StationData->setModel(proxy_);
    sg_StationData->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A contiguous selection is one block of rows, which the caption describes by its first and
    // last rows.
    sg_StationData->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sg_StationData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_StationData->setWordWrap(false);
    sg_StationData->verticalHeader()->hide();
    sg_StationData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of the font's height plus 6 pixels.
    sg_StationData->verticalHeader()->setDefaultSectionSize(sg_StationData->fontMetrics().height() + 6);
    sg_StationData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg_StationData->horizontalHeader()->setHighlightSections(false);
    connect(sg_StationData, &TStationGrid::MouseUp, this,
            &TStationTablePage::UpdateTableSelectionCaption);
    connect(sg_StationData, &TStationGrid::KeyUp, this,
            &TStationTablePage::UpdateTableSelectionCaption);
}

bool TStationTablePage::eventFilter(QObject* watched, QEvent* event)
{
    // Focus leaving a spin box runs its Exit handler, which narrows the partner box's bounds and
    // refills.
    if (event->type() == QEvent::FocusOut) {
        if (watched == se_FilterStationStart)
            se_FilterStationStartExit();
        else if (watched == se_FilterStationEnd)
            se_FilterStationEndExit();
        else if (watched == se_FilterClockErrMin)
            se_FilterClockErrMinExit();
        else if (watched == se_FilterClockErrMax)
            se_FilterClockErrMaxExit();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter refills with the current values but, unlike focus-out, leaves the partner box's
        // bounds as they are.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            FillStationTable();
    }
    // The base result is returned, so the spin boxes still get every event.
    return QWidget::eventFilter(watched, event);
}

int TStationTablePage::DownSortButton() const
{
    const int id = SortGroup->checkedId();
    // With no button checked, button 0 is used.
    return id >= 0 ? id : 0;
}

bool TStationTablePage::TableCurrent() const
{
    // The nearest tab widget decides: the page is current only when it lies inside the tab shown.
    // Outside any tab widget the page's own hidden flag decides.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs->currentWidget() && tabs->currentWidget()->isAncestorOf(this);
    return !isHidden();
}

void TStationTablePage::FillStationTable()
{
    std::vector<TStationEntry> entries;
    // Entries run in Cluster order, then each Cluster's station order, and that index becomes
    // ListPos. A null Cluster is skipped, but i still counts it, so RackIdx matches the RackList
    // index.
    for (int i = 0; i < static_cast<int>(RackList.size()); ++i) {
        const TOslRack* r = RackAt(i);
        if (!r)
            continue;
        for (const TOslStation& s : r->Stations)
            entries.push_back({i, &s.State});
    }
    // The row count before the rebuild tells below whether the grid had no rows shown.
    const int shownBefore = proxy_->rowCount();
    const bool rowsChanged = model_->Rebuild(entries);

    const int button = DownSortButton();
    const TSortKey key = SortButtonKey(button);
    std::vector<int32_t> keys(entries.size());
    for (size_t e = 0; e < entries.size(); ++e)
        keys[e] = SortKeyValue(*entries[e].State, entries[e].RackIdx, key);
    const std::vector<int> order = SelectionSortOrder(keys, SortButtonDescending(button));
    std::vector<int> rank(order.size());
    // rank inverts order: order [2, 0, 1] gives rank[2] = 0, rank[0] = 1 and rank[1] = 2, so entry
    // 2 is shown first.
    for (size_t k = 0; k < order.size(); ++k)
        rank[static_cast<size_t>(order[k])] = static_cast<int>(k);

    TStationFilter filter;
    filter.NumberFrom = se_FilterStationStart->value();
    filter.NumberTo = se_FilterStationEnd->value();
    // One flag per Cluster item; a Cluster past the list is hidden by Accepts.
    filter.Racks.resize(static_cast<size_t>(clb_FilterRacks->count()));
    for (int i = 0; i < clb_FilterRacks->count(); ++i)
        filter.Racks[static_cast<size_t>(i)] = Checked(clb_FilterRacks, i);
    filter.Charge = CheckStates<3>(clb_FilterCharge);
    filter.Pressure = CheckStates<3>(clb_FilterPressure);
    filter.FreeMem = CheckStates<3>(clb_FilterFreeMem);
    filter.ClockFrom = se_FilterClockErrMin->value();
    filter.ClockTo = se_FilterClockErrMax->value();
    filter.State = CheckStates<10>(clb_FilterState);
    filter.TestAndTuning = CurrentAccessLevel == lvlDeveloper;

    // Changed rows need a new filter and sort pass even under the same filter and rank, since
    // their values changed; otherwise an unchanged filter and rank leave the proxy as it is.
    if (rowsChanged || !proxy_->Same(filter, rank)) {
        proxy_->SetFilter(std::move(filter));
        proxy_->SetRank(std::move(rank));
        proxy_->invalidate();
    }
    // A grid always has a row selected once it has rows: the first fill
    // selects the first one.
    if (shownBefore == 0 && proxy_->rowCount() > 0)
        sg_StationData->selectionModel()->select(
            proxy_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The caption is written only while the page shows in its tab, so refreshes in the background
    // leave the shared actions alone.
    if (TableCurrent())
        UpdateTableSelectionCaption();
}

void TStationTablePage::UpdateTableSelectionCaption()
{
    QWidget* top = window();
    // Either action may be missing; its text then stays as it was.
    auto* miSelected = top->findChild<QAction*>(QStringLiteral("miSelected"));
    auto* pmSettings = top->findChild<QAction*>(QStringLiteral("pm_StationNoSettings"));
    int first = -1;
    int last = -1;
    // Proxy rows, in shown order; the smallest and largest are the ends of the contiguous block.
    for (const QModelIndex& i : sg_StationData->selectionModel()->selectedRows()) {
        first = first < 0 ? i.row() : std::min(first, i.row());
        last = std::max(last, i.row());
    }
    // With nothing selected the item is disabled and the settings action keeps its last text.
    if (first < 0) {
        if (miSelected) {
            miSelected->setEnabled(false);
            miSelected->setText(UiTexts::PanelNoneSelected);
        }
        return;
    }
    // Column 0 texts, the station number as the grid shows it: rows showing 12 and 15 give a
    // caption ending in 12:15.
    const QString t = proxy_->index(first, 0).data().toString();
    const QString b = proxy_->index(last, 0).data().toString();
    if (miSelected)
        miSelected->setEnabled(true);
    if (first == last) {
        if (pmSettings)
            pmSettings->setText(UiTexts::PanelStationProperties + t);
        if (miSelected)
            miSelected->setText(UiTexts::PanelSelectedOne + t);
    } else {
        if (pmSettings)
            pmSettings->setText(UiTexts::PanelStationsProperties + t + QLatin1Char(':') + b);
        if (miSelected)
            miSelected->setText(UiTexts::PanelSelectedMany + t + QLatin1Char(':') + b);
    }
}

void TStationTablePage::RestoreStateFilterItems()
{
    // Blocked so clearing and refilling do not refill the table once per item; every state item
    // comes back checked.
    const QSignalBlocker block(clb_FilterState);
    clb_FilterState->clear();
    for (const QString& text : StateFilterItems)
        AddCheckItem(clb_FilterState, text, true);
}

void TStationTablePage::PrepareForWork(int clusterCount, int maxStationNumber)
{
    {
        // Blocked for the same reason; item i reads i + 1 and stands for RackList index i.
        const QSignalBlocker block(clb_FilterRacks);
        clb_FilterRacks->clear();
        for (int i = 0; i < clusterCount; ++i)
            AddCheckItem(clb_FilterRacks, QString::number(i + 1), true);
    }
    // Lowering the maximums clamps the current values; then the widest range is chosen again.
    se_FilterStationStart->setMaximum(maxStationNumber);
    se_FilterStationEnd->setMaximum(maxStationNumber);
    se_FilterStationStart->setValue(se_FilterStationStart->minimum());
    se_FilterStationEnd->setValue(se_FilterStationEnd->maximum());
}

void TStationTablePage::tb_ExpandAllClick()
{
    for (TFilterPanel* p : FilterPanels)
        p->SetExpanded(true);
}

void TStationTablePage::tb_CollapseAllClick()
{
    for (TFilterPanel* p : FilterPanels)
        p->SetExpanded(false);
}

void TStationTablePage::clb_FilterColumnsClick()
{
    // Column 0 is never touched here. Each shown column is reset to its default width, so a column
    // shown again also loses a width the operator dragged.
    for (int i = 0; i < ColumnItemCount; ++i) {
        const int column = i + 1;
        if (Checked(clb_FilterColumns, i)) {
            sg_StationData->setColumnHidden(column, false);
            sg_StationData->setColumnWidth(column, StationColumnWidth(column));
        } else {
            sg_StationData->setColumnHidden(column, true);
        }
    }
}

// Shared by all five filter lists, not only the Cluster list.
void TStationTablePage::clb_FilterRacksClickCheck()
{
    FillStationTable();
}

void TStationTablePage::b_ShowAllStationsClick()
{
    // The widest range the boxes now allow; the Exit handlers may have narrowed the other box's
    // bounds.
    se_FilterStationStart->setValue(se_FilterStationStart->minimum());
    se_FilterStationEnd->setValue(se_FilterStationEnd->maximum());
    FillStationTable();
}

void TStationTablePage::bSetAllClockFilterClick()
{
    se_FilterClockErrMin->setValue(se_FilterClockErrMin->minimum());
    se_FilterClockErrMax->setValue(se_FilterClockErrMax->maximum());
    FillStationTable();
}

void TStationTablePage::se_FilterStationStartExit()
{
    // Keeps start ≤ end: start 40 makes 40 the end box's minimum, and an end of 30 is raised to
    // 40.
    se_FilterStationEnd->setMinimum(se_FilterStationStart->value());
    FillStationTable();
}

void TStationTablePage::se_FilterStationEndExit()
{
    // The mirror rule: the start box cannot go above the end value.
    se_FilterStationStart->setMaximum(se_FilterStationEnd->value());
    FillStationTable();
}

void TStationTablePage::se_FilterClockErrMinExit()
{
    // Keeps the lower clock bound ≤ the upper, as for the station numbers.
    se_FilterClockErrMax->setMinimum(se_FilterClockErrMin->value());
    FillStationTable();
}

void TStationTablePage::se_FilterClockErrMaxExit()
{
    se_FilterClockErrMin->setMaximum(se_FilterClockErrMax->value());
    FillStationTable();
}

void TStationTablePage::SetAllChecked(QListWidget* list)
{
    // Blocked so each check does not refill the table; the caller refills once.
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
}

void TStationTablePage::tb_FilterClearClick()
{
    // The columns list is blocked too, so its handler does not run; the loop below shows every
    // column directly.
    for (QListWidget* list : {clb_FilterCharge, clb_FilterColumns, clb_FilterFreeMem,
                              clb_FilterPressure, clb_FilterRacks, clb_FilterState})
        SetAllChecked(list);
    for (int c = 0; c < StationColumnCount; ++c) {
        sg_StationData->setColumnHidden(c, false);
        sg_StationData->setColumnWidth(c, StationColumnWidth(c));
    }
    // Each of these refills the table, after all lists are checked again.
    b_ShowAllStationsClick();
    bSetAllClockFilterClick();
}

// Connected to all fourteen sort buttons, not only the first.
void TStationTablePage::tb_TableFilter_NumUpClick()
{
    FillStationTable();
}

void TStationTablePage::se_SelectFirstChange()
{
    QItemSelectionModel* selection = sg_StationData->selectionModel();
    const int rows = proxy_->rowCount();
    // Clamped to the rows shown: value 10 with 4 rows selects rows 0..3 in shown order. The box's
    // minimum is 1, so n ≤ 0 only with an empty grid.
    const int n = std::min(se_SelectFirst->value(), rows);
    if (n <= 0)
        selection->clearSelection();
    else
        selection->select(QItemSelection(proxy_->index(0, 0),
                                         proxy_->index(n - 1, StationColumnCount - 1)),
                          QItemSelectionModel::ClearAndSelect);
    sg_StationData->viewport()->update();
    UpdateTableSelectionCaption();
}

TStationTablePage* StationTablePage()
{
    // Null before Form_Work exists; the free FillStationTable then does nothing.
    return Form_Work ? Form_Work->StationTable : nullptr;
}

void FillStationTable()
{
    if (TStationTablePage* page = StationTablePage())
        page->FillStationTable();
}
