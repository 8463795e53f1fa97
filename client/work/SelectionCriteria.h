#pragma once
// Selection of stations by criteria: the items of the work window's "Выбор"
// menu, the two ranges asked for in the range dialog, and the images of the
// selection buttons that mirror which criteria are on.
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;
class TStationState;

// The 22 selection buttons' images, wherever the buttons live. Until they are
// bound, the images are only kept here.
struct TSelectionButtonImages {
    std::function<int(int position)> Image;
    std::function<void(int position, int image)> SetImage;
};
extern TSelectionButtonImages SelectionButtonImages;
constexpr int SelectionButtonCount = 22;
// The image a button has in the layout (its inactive image).
int SelectionButtonLayoutImage(int position);
// A button's hint, the band texts included.
QString SelectionButtonHint(int position);

// From and to of a range criterion; "on" as the criterion defines it.
struct TSelectRange {
    int From = 0;
    int To = 0;
};

class TSelectionCriteria : public QObject {
    Q_OBJECT
public:
    // Fills miSelect with the criteria items.
    TSelectionCriteria(QMenu* miSelect, QObject* parent);

    QMenu* miSelect = nullptr;
    QAction* miUnselect = nullptr;
    QAction* miSelectByNumber = nullptr;
    QMenu* miSelectByCharge = nullptr;
    QMenu* miSelectByPressure = nullptr;
    QAction* miSelectByFreqErr = nullptr;
    QMenu* miSelectByFreeMem = nullptr;
    QMenu* miSelectByState = nullptr;
    std::array<QAction*, 3> miCharge{};   // miCharge2, miCharge1, miCharge0
    std::array<QAction*, 3> miPressure{}; // miPressure2, miPressure1, miPressure0
    std::array<QAction*, 3> miFreeMem{};  // miFreeMem2, miFreeMem1, miFreeMem0
    std::array<QAction*, 10> miState{};   // miStateCharging .. miStateNotGenCorrection

    // Off while From is 0.
    TSelectRange NumberSelectRange;
    // Off while From is below the clock filter's lowest value.
    TSelectRange ClockErrSelectRange;

    void miUnselectClick();
    // Toggles the band or state item sender and applies the criteria.
    void miCharge2Click(QAction* sender);
    void miSelectByNumberClick();
    void miSelectByFreqErrClick();
    void ApplyMnemoSelection();
    void UpdateSelectionButtonImages();

    bool NumberRangeOn() const { return NumberSelectRange.From != 0; }
    bool ClockRangeOn() const;

private:
    void ItemToggled(QAction* item);
    // Some item of miSelect is checked.
    bool AnyCriterion() const;
    struct TSnapshot;
    TSnapshot Snapshot() const;
    static bool StationSelected(const TSnapshot& criteria, const TStationState& station);
    void Bind(QAction* item, void (TSelectionCriteria::*handler)());
    int ClockFilterMinimum() const;
};

// The criteria of the work window, nullptr until they are made.
TSelectionCriteria* SelectionCriteria();
// Sets every station's selection from the criteria (also after a Cluster is
// shown or hidden).
void ApplyMnemoSelection();
void UpdateSelectionButtonImages();
