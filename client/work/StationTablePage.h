#pragma once
// The "Таблица Станций" page of the work window: the filter panels, the sort
// buttons and the station table, with the handlers their controls are bound to.
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <array>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolBar;
class QToolButton;
class TStationTableModel;
class TStationTableProxy;

// A row-selecting grid: a right press opens the pop-up menu and leaves the
// selection as it is; releases report back so the captions follow.
class TStationGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStationGrid(QWidget* parent);
    QMenu* PopupMenu = nullptr;

signals:
    void MouseUp();
    void KeyUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// One panel of cpg_Filters: a caption that opens and closes its body.
class TFilterPanel : public QWidget {
    Q_OBJECT
public:
    TFilterPanel(const QString& caption, QWidget* parent);
    QWidget* Body = nullptr;
    bool Expanded() const;
    void SetExpanded(bool expanded);

private:
    QToolButton* header_ = nullptr;
};

class TStationTablePage : public QWidget {
    Q_OBJECT
public:
    // Builds the page inside tablePage (the window's table tab); popup is the
    // station pop-up menu the grid opens.
    TStationTablePage(QWidget* tablePage, QMenu* popup);

    QWidget* cpg_Filters = nullptr;
    std::vector<TFilterPanel*> FilterPanels;
    QSpinBox* se_FilterStationStart = nullptr;
    QSpinBox* se_FilterStationEnd = nullptr;
    QPushButton* b_ShowAllStations = nullptr;
    QListWidget* clb_FilterRacks = nullptr;
    QListWidget* clb_FilterCharge = nullptr;
    QListWidget* clb_FilterPressure = nullptr;
    QListWidget* clb_FilterFreeMem = nullptr;
    QSpinBox* se_FilterClockErrMin = nullptr;
    QSpinBox* se_FilterClockErrMax = nullptr;
    QPushButton* bSetAllClockFilter = nullptr;
    QListWidget* clb_FilterState = nullptr;
    QListWidget* clb_FilterColumns = nullptr;
    QToolButton* tb_ExpandAll = nullptr;
    QToolButton* tb_CollapseAll = nullptr;
    QToolButton* tb_FilterClear = nullptr;
    QToolBar* ToolBar2 = nullptr;
    std::array<QToolButton*, 14> SortButtons{};
    QButtonGroup* SortGroup = nullptr;
    QSpinBox* se_SelectFirst = nullptr;
    TStationGrid* sg_StationData = nullptr;

    // The ten state items as made; the access rights put them back.
    QStringList StateFilterItems;

    void FillStationTable();
    void UpdateTableSelectionCaption();
    // Every state item back from StateFilterItems, all checked.
    void RestoreStateFilterItems();
    // Entry to the work: one checked item per Cluster, the full number range.
    void PrepareForWork(int clusterCount, int maxStationNumber);

    void tb_ExpandAllClick();
    void tb_CollapseAllClick();
    void clb_FilterColumnsClick();
    void clb_FilterRacksClickCheck();
    void b_ShowAllStationsClick();
    void bSetAllClockFilterClick();
    void se_FilterStationStartExit();
    void se_FilterStationEndExit();
    void se_FilterClockErrMinExit();
    void se_FilterClockErrMaxExit();
    void tb_FilterClearClick();
    void tb_TableFilter_NumUpClick();
    void se_SelectFirstChange();

    TStationTableModel* Model() const { return model_; }
    TStationTableProxy* Proxy() const { return proxy_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateFilters();
    void CreateToolBars();
    void CreateGrid(QMenu* popup);
    int DownSortButton() const;
    bool TableCurrent() const;
    void SetAllChecked(QListWidget* list);

    TStationTableModel* model_ = nullptr;
    TStationTableProxy* proxy_ = nullptr;
};

// The work window's table page, nullptr until it is made.
TStationTablePage* StationTablePage();
