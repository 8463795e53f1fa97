#pragma once
// A Cluster's panel of station tiles and the handlers that the Cluster's and
// the stations' controls are bound to. Handlers find their Cluster and station
// when they run; none keeps an index of its own.
#include <QString>
#include <QWidget>

#include <QPoint>

#include <cstdint>
#include <utility>
#include <vector>

class QPoint;
class QToolBar;

class TRackPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRackPanel(QWidget* parent);
    void SetToolBar(QToolBar* toolBar);

    // Work window: open, the panel is OpenWidth wide; collapsed, one tile.
    bool Opened() const { return opened_; }
    void SetOpened(bool opened);
    void SetOpenWidth(int width);
    int OpenWidth() const { return openWidth_; }

    // Where the last layout put each tile, in placing order: a slot that
    // holds the same station at the same place again needs no look at the
    // tile's widgets.
    struct TTileSlot {
        int32_t Number = 0;
        uint32_t Station = 0; // index in the Cluster's Stations
        QPoint At;
        bool operator==(const TTileSlot&) const = default;
    };
    std::vector<TTileSlot> PlacedTiles;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceToolBar();
    QToolBar* toolBar_ = nullptr;
    bool opened_ = true;
    int openWidth_ = 0;
};

// Categories of the work window's cat_Buttons.
enum TButtonCategory : int {
    cbSelection = 0,
    cbCommands = 1,
    cbClusters = 2,
};

void CollapseButtonClick(int rackIndex);
void SelectAllBoxClick(int rackIndex);
// Caption and hint of the Cluster's button in cat_Buttons.
void SetCategoryButtonText(int rackIndex, const QString& caption, const QString& hint);

// (rack index, station index) of the station whose picture or selection box
// this is; (-1, -1) when none.
std::pair<int, int> FindStationByPicture(const QObject* sender);
std::pair<int, int> FindStationBySelectBox(const QObject* sender);

void SelectBoxClick(int rackIndex, int stationIndex);
void PictureClick(int rackIndex, int stationIndex);
// Right mouse button on a tile: true when PopupMenu_Station is to open.
bool PictureContextPopup(int rackIndex, int stationIndex);
bool SelectBoxContextPopup(int rackIndex, int stationIndex);
void StationHoverEnter(int rackIndex, int stationIndex);
void StationHoverLeave(int rackIndex, int stationIndex);

// Shows the station's frame (nothing while its picture is gray).
void UpdateStationPicture(int rackIndex, int stationIndex);
// "Квит.": every station of every Cluster loses its alarms and turns white.
void AcknowledgeAllAlarms();
