/*
 * Builds the criteria items of the "Выбор" menu, asks for the number and clock ranges in
 * Form_SelFilter, and sets each station's selection box from whichever criteria are checked. Each
 * item toggle and each confirmed dialog goes through ApplyMnemoSelection and then
 * UpdateSelectionButtonImages. ApplyMnemoSelection snapshots the menu once and tests every station
 * of every Cluster in RackList. UpdateSelectionButtonImages switches each selection button between
 * its active and inactive image. Button images are read and written only through
 * SelectionButtonImages, whose default functions keep them in KeptImages. The two range criteria
 * have no flag of their own: they are turned off by moving From out of range.
 */
#include "SelectionCriteria.h"

#include "CommonTexts.h"
#include "LinkSettings.h"
#include "StationBands.h"
#include "StationTablePage.h"
#include "Unit_SelFilter.h"
#include "Unit_Work.h"
#include "Unit_container.h"
#include "WorkEntryPoints.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>

#include <vector>

namespace {

// Used as the clock filter's lowest value when there is no table page. The constructor starts the
// clock range one below its negative, so with this fallback the clock criterion begins off.
constexpr int ClockErrLimit = 100000;
// Below this index an image is a button's active form; inactive = active + 21.
constexpr int FirstInactiveImage = 22;
constexpr int InactiveOffset = 21;

// Each state item's name and text share an index. Every even entry tests a state and the odd entry
// after it tests the opposite. StateButtonHints[i] is the hint of button 12 + i.
const char* const StateItemNames[10] = {
    "miStateCharging",    "miStateNotCharging",    "miStateRegging",       "miStateNotRegging",
    "miStateDownloading", "miStateNotDownloading", "miStateTesting",       "miStateNotTesting",
    "miStateGenCorrection", "miStateNotGenCorrection"};
const char* const StateItemTexts[10] = {
    "заряжающиеся",       "не заряжающиеся",   "РЕГИСТРАЦИЯ идет",   "РЕГИСТРАЦИИ нет",
    "СКАЧИВАНИЕ идет",    "СКАЧИВАНИЯ нет",    "ТЕСТ запущен",       "ТЕСТ не запущен",
    "НАСТРОЙКА ГЕН. идет", "НАСТРОЙКА ГЕН. не запущена"};
const char* const StateButtonHints[10] = {
    "Выделить заряжающиеся Станции",
    "Выделить не заряжающиеся Станции",
    "Выделить Станции с запущенной регистрацией",
    "Выделить Станции с остановленной регистрацией",
    "Выделить Станции в процессе скачивания",
    "Выделить Станции не в процессе скачивания",
    "Выделить Станции в режиме тестирования",
    "Выделить Станции не в режиме тестирования",
    "Выделить Станции в процессе настройки генератора",
    "Выделить Станции не в процессе настройки генератора"};

// Each button starts at its layout image, which is its inactive form, so a read before any
// criterion is set gives the inactive image.
std::array<int, SelectionButtonCount> KeptImages = [] {
    std::array<int, SelectionButtonCount> images{};
    for (int k = 0; k < SelectionButtonCount; ++k)
        images[static_cast<size_t>(k)] = SelectionButtonLayoutImage(k);
    return images;
}();

// Gives -1 while no reader is bound, and miUnselectClick then leaves that button unchanged.
int ButtonImage(int position)
{
    if (SelectionButtonImages.Image)
        return SelectionButtonImages.Image(position);
    return -1;
}

// Does nothing while no writer is bound.
void SetButtonImage(int position, int image)
{
    if (SelectionButtonImages.SetImage)
        SelectionButtonImages.SetImage(position, image);
}

// The menu owns the item and it is appended, so the order of calls in the constructor becomes the
// order of the menu's actions, which AnyCriterion and miUnselectClick index by.
QAction* MakeItem(QMenu* menu, const char* name, const QString& text, bool checkable)
{
    auto* item = new QAction(text, menu);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(checkable);
    menu->addAction(item);
    return item;
}

// The submenu's own action is made checkable so that ItemToggled can mark it while any child is
// checked, and Snapshot reads that mark as the group's on-switch.
QMenu* MakeParent(QMenu* menu, const char* name, const QString& text)
{
    auto* sub = new QMenu(text, menu);
    sub->setObjectName(QLatin1String(name));
    sub->menuAction()->setCheckable(true);
    menu->addMenu(sub);
    return sub;
}

// The table's filter edits give the dialog its limits.
QSpinBox* TableSpin(QSpinBox* TStationTablePage::*member)
{
    // Gives nullptr while the table page does not exist; the dialogs are then skipped and
    // ClockFilterMinimum uses the fallback limit.
    TStationTablePage* page = StationTablePage();
    return page ? page->*member : nullptr;
}

// With signals blocked, setting a box emits nothing, so callers call UpdateSelectionSummary once
// after setting all the boxes.
void SetBox(QCheckBox* box, bool checked)
{
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

} // namespace

// Default binding: positions outside 0..21 read as -1, and writes to them are dropped.
TSelectionButtonImages SelectionButtonImages{
    [](int position) {
        return position >= 0 && position < SelectionButtonCount
                   ? KeptImages[static_cast<size_t>(position)]
                   : -1;
    },
    [](int position, int image) {
        if (position >= 0 && position < SelectionButtonCount)
            KeptImages[static_cast<size_t>(position)] = image;
    }};

// Examples: position 3 gives 25 (its active image 4 plus 21), position 11 gives 22, and position
// 15 gives 36. Position 0 only ever has image 0.
int SelectionButtonLayoutImage(int position)
{
    if (position <= 0)
        return 0;
    if (position <= 10)
        return position + FirstInactiveImage;
    if (position == 11)
        return FirstInactiveImage;
    return position + InactiveOffset;
}

QString SelectionButtonHint(int position)
{
    static const TBandGroup groups[] = {TBandGroup::Charge, TBandGroup::Pressure,
                                        TBandGroup::FreeMem};
    static const QString prefixes[] = {QStringLiteral("Выделить по заряду "),
                                       QStringLiteral("Выделить по давлению "),
                                       QStringLiteral("Выделить по свободной памяти ")};
    if (position == 0)
        return QStringLiteral("Сбросить фильтры");
    if (position == 1)
        return QStringLiteral("Выделить по уходу часов");
    // Positions 2..10 walk the three groups with three bands each, upper band first. For example,
    // position 6 gives g = 4/3 = 1 (pressure) and band 4%3 = 1 (middle).
    if (position >= 2 && position <= 10) {
        const int g = (position - 2) / BandCount;
        const auto band = static_cast<TBand>((position - 2) % BandCount);
        return prefixes[g] + BandText(groups[g], band, TBandTextUse::Hint);
    }
    if (position == 11)
        return QStringLiteral("Выделить по номеру");
    // Positions 12..21 map to state hints 0..9; any other position gets an empty hint.
    if (position >= 12 && position < SelectionButtonCount)
        return QString::fromUtf8(StateButtonHints[position - 12]);
    return QString();
}

TSelectionCriteria::TSelectionCriteria(QMenu* menu, QObject* parent)
    : QObject(parent), miSelect(menu)
{
    setObjectName(QStringLiteral("SelectionCriteria"));
    // From starts below the fallback clock minimum, so ClockRangeOn is false while the fallback
    // applies.
    ClockErrSelectRange.From = -ClockErrLimit - 1;
    // miUnselect must be the menu's first action, because AnyCriterion and miUnselectClick start
    // at index 1. The separator added next is not checkable and never reads as checked.
    miUnselect = MakeItem(menu, "miUnselect", QStringLiteral("сбросить выделение"), false);
    menu->addSeparator();
    miSelectByNumber = MakeItem(menu, "miSelectByNumber", UiTexts::SelectByNumber, true);
    miSelectByCharge = MakeParent(menu, "miSelectByCharge", QStringLiteral("по заряду"));
    miSelectByPressure = MakeParent(menu, "miSelectByPressure", QStringLiteral("по давлению"));
    miSelectByFreqErr = MakeItem(menu, "miSelectByFreqErr", UiTexts::SelectByClock, true);
    miSelectByFreeMem =
        MakeParent(menu, "miSelectByFreeMem", QStringLiteral("по свободной памяти"));
    miSelectByState = MakeParent(menu, "miSelectByState", QStringLiteral("по состоянию"));

    static const char* const chargeNames[] = {"miCharge2", "miCharge1", "miCharge0"};
    static const char* const pressureNames[] = {"miPressure2", "miPressure1", "miPressure0"};
    static const char* const memoryNames[] = {"miFreeMem2", "miFreeMem1", "miFreeMem0"};
    // Band b goes to index b of each array, so index 0 holds the high band (the item named with 2)
    // and index 2 the low band.
    for (int b = 0; b < BandCount; ++b) {
        const auto band = static_cast<TBand>(b);
        miCharge[static_cast<size_t>(b)] =
            MakeItem(miSelectByCharge, chargeNames[b],
                     BandText(TBandGroup::Charge, band, TBandTextUse::Menu), true);
        miPressure[static_cast<size_t>(b)] =
            MakeItem(miSelectByPressure, pressureNames[b],
                     BandText(TBandGroup::Pressure, band, TBandTextUse::Menu), true);
        miFreeMem[static_cast<size_t>(b)] =
            MakeItem(miSelectByFreeMem, memoryNames[b],
                     BandText(TBandGroup::FreeMem, band, TBandTextUse::Menu), true);
    }
    for (int s = 0; s < 10; ++s)
        miState[static_cast<size_t>(s)] = MakeItem(miSelectByState, StateItemNames[s],
                                                   QString::fromUtf8(StateItemTexts[s]), true);

    // The two range items go through Bind so that their mark follows the dialog's result. Band and
    // state items go straight to ItemToggled and keep Qt's own toggle.
    connect(miUnselect, &QAction::triggered, this, &TSelectionCriteria::miUnselectClick);
    Bind(miSelectByNumber, &TSelectionCriteria::miSelectByNumberClick);
    Bind(miSelectByFreqErr, &TSelectionCriteria::miSelectByFreqErrClick);
    std::vector<QAction*> toggles(miCharge.begin(), miCharge.end());
    toggles.insert(toggles.end(), miPressure.begin(), miPressure.end());
    toggles.insert(toggles.end(), miFreeMem.begin(), miFreeMem.end());
    toggles.insert(toggles.end(), miState.begin(), miState.end());
    for (QAction* item : toggles)
        connect(item, &QAction::triggered, this, [this, item] { ItemToggled(item); });
}

// Qt toggles a checkable item before it reports the trigger; the range items
// keep their mark until the dialog is confirmed, so the toggle is taken back.
void TSelectionCriteria::Bind(QAction* item, void (TSelectionCriteria::*handler)())
{
    connect(item, &QAction::triggered, this, [this, item, handler] {
        // If the dialog is cancelled, the item keeps its earlier mark. A checked item that is
        // clicked therefore stays checked.
        item->setChecked(!item->isChecked());
        (this->*handler)();
    });
}

int TSelectionCriteria::ClockFilterMinimum() const
{
    // The clock criterion is on only from this value upward, so the reset in miUnselectClick and
    // ClockRangeOn use the same bound.
    QSpinBox* min = TableSpin(&TStationTablePage::se_FilterClockErrMin);
    return min ? min->minimum() : -ClockErrLimit;
}

bool TSelectionCriteria::ClockRangeOn() const
{
    return ClockErrSelectRange.From >= ClockFilterMinimum();
}

void TSelectionCriteria::miUnselectClick()
{
    // Boxes are cleared quietly and counted once by UpdateSelectionSummary below.
    for (const auto& r : RackList)
        if (r)
            for (TOslStation& s : r->Stations)
                if (s.SelectBox)
                    SetBox(s.SelectBox, false);
    UpdateSelectionSummary();
    miSelectByNumber->setText(UiTexts::SelectByNumber);
    // From 0 turns the number criterion off (see NumberRangeOn). From one below the clock minimum
    // does the same for the clock criterion.
    NumberSelectRange.From = 0;
    miSelectByFreqErr->setText(UiTexts::SelectByClock);
    ClockErrSelectRange.From = ClockFilterMinimum() - 1;
    const QList<QAction*> items = miSelect->actions();
    // Starts at 1 to skip miUnselect. Each submenu's own action and all of its children are
    // unchecked in the same pass.
    for (qsizetype i = 1; i < items.size(); ++i) {
        items[i]->setChecked(false);
        if (QMenu* sub = items[i]->menu())
            for (QAction* child : sub->actions())
                child->setChecked(false);
    }
    // Position 0 is skipped. Only images that are still active (below 22) move to their inactive
    // form, so inactive or unbound (-1) images stay as they are.
    for (int k = 1; k < SelectionButtonCount; ++k) {
        const int image = ButtonImage(k);
        if (image >= 0 && image < FirstInactiveImage)
            SetButtonImage(k, image + InactiveOffset);
    }
}

// A null sender does nothing. Otherwise the item follows the same path as a menu click, except
// that the toggle is done here by hand.
void TSelectionCriteria::miCharge2Click(QAction* sender)
{
    if (!sender)
        return;
    sender->setChecked(!sender->isChecked());
    ItemToggled(sender);
}

void TSelectionCriteria::ItemToggled(QAction* item)
{
    // The band and state items are parented to their submenu. That submenu's action stays on while
    // any child is checked, so unchecking the last child switches the whole group off in Snapshot.
    if (auto* parentMenu = qobject_cast<QMenu*>(item->parent())) {
        bool any = false;
        for (QAction* child : parentMenu->actions())
            any = any || child->isChecked();
        parentMenu->menuAction()->setChecked(any);
    }
    ApplyMnemoSelection();
    UpdateSelectionButtonImages();
}

void TSelectionCriteria::miSelectByNumberClick()
{
    // The dialog takes the limits of the table's station-number filter and starts at their full
    // range. Without the dialog or the table page, only the button images are refreshed.
    QSpinBox* start = TableSpin(&TStationTablePage::se_FilterStationStart);
    QSpinBox* end = TableSpin(&TStationTablePage::se_FilterStationEnd);
    if (Form_SelFilter && start && end) {
        Form_SelFilter->se_Beg->setRange(start->minimum(), start->maximum());
        Form_SelFilter->se_Beg->setValue(start->minimum());
        Form_SelFilter->se_End->setRange(end->minimum(), end->maximum());
        Form_SelFilter->se_End->setValue(end->maximum());
        // Only OK changes the range, the text and the mark. For example, a range from 5 to 12
        // gives the prefix plus "5/12".
        if (Form_SelFilter->exec() == SelFilterOk) {
            const int from = Form_SelFilter->se_Beg->value();
            const int to = Form_SelFilter->se_End->value();
            miSelectByNumber->setText(UiTexts::SelectByNumberPrefix + QString::number(from) +
                                      QLatin1Char('/') + QString::number(to));
            NumberSelectRange = {from, to};
            miSelectByNumber->setChecked(true);
            ApplyMnemoSelection();
        }
    }
    // Runs after Cancel too, so the images follow the mark that Bind restored.
    UpdateSelectionButtonImages();
}

void TSelectionCriteria::miSelectByFreqErrClick()
{
    // Same flow as the number dialog, using the limits of the table's clock-error filter. The
    // chosen range is later compared with the clock error's magnitude.
    QSpinBox* min = TableSpin(&TStationTablePage::se_FilterClockErrMin);
    QSpinBox* max = TableSpin(&TStationTablePage::se_FilterClockErrMax);
    if (Form_SelFilter && min && max) {
        Form_SelFilter->se_Beg->setRange(min->minimum(), min->maximum());
        Form_SelFilter->se_Beg->setValue(min->minimum());
        Form_SelFilter->se_End->setRange(max->minimum(), max->maximum());
        Form_SelFilter->se_End->setValue(max->maximum());
        if (Form_SelFilter->exec() == SelFilterOk) {
            const int from = Form_SelFilter->se_Beg->value();
            const int to = Form_SelFilter->se_End->value();
            miSelectByFreqErr->setText(UiTexts::SelectByClockPrefix + QString::number(from) +
                                       QLatin1Char('/') + QString::number(to));
            ClockErrSelectRange = {from, to};
            miSelectByFreqErr->setChecked(true);
            ApplyMnemoSelection();
        }
    }
    UpdateSelectionButtonImages();
}

// Counts each submenu's own action as well as the number and clock items.
bool TSelectionCriteria::AnyCriterion() const
{
    const QList<QAction*> items = miSelect->actions();
    for (qsizetype i = 1; i < items.size(); ++i)
        if (items[i]->isChecked())
            return true;
    return false;
}

// The criteria as they stand, read once per application.
struct TSelectionCriteria::TSnapshot {
    // False when no criterion item is checked; a station is then never selected by criteria.
    bool any = false;
    bool numberOn = false;
    TSelectRange number;
    bool clockOn = false;
    TSelectRange clock;
    // A group's switch is its submenu's mark. The arrays hold the items by band index, high band
    // first.
    bool chargeOn = false, pressureOn = false, memoryOn = false, stateOn = false;
    std::array<bool, 3> charge{}, pressure{}, memory{};
    std::array<bool, 10> state{};
};

TSelectionCriteria::TSnapshot TSelectionCriteria::Snapshot() const
{
    // Read once before the loop over stations, so that each station test works on plain values
    // instead of querying menu actions.
    TSnapshot c;
    c.any = AnyCriterion();
    c.numberOn = NumberRangeOn();
    c.number = NumberSelectRange;
    c.clockOn = ClockRangeOn();
    c.clock = ClockErrSelectRange;
    c.chargeOn = miSelectByCharge->menuAction()->isChecked();
    c.pressureOn = miSelectByPressure->menuAction()->isChecked();
    c.memoryOn = miSelectByFreeMem->menuAction()->isChecked();
    c.stateOn = miSelectByState->menuAction()->isChecked();
    for (size_t b = 0; b < 3; ++b) {
        c.charge[b] = miCharge[b]->isChecked();
        c.pressure[b] = miPressure[b]->isChecked();
        c.memory[b] = miFreeMem[b]->isChecked();
    }
    for (size_t i = 0; i < 10; ++i)
        c.state[i] = miState[i]->isChecked();
    return c;
}

bool TSelectionCriteria::StationSelected(const TSnapshot& c, const TStationState& s)
{
    // Both ends of the number range are inclusive.
    if (c.numberOn && (s.StationNumber() < c.number.From || s.StationNumber() > c.number.To))
        return false;
    // Within a group the checked bands add up; the groups must all hold.
    if (c.chargeOn && !c.charge[ChargeBand(s.ChargeLevel())])
        return false;
    if (c.pressureOn && !c.pressure[PressureBand(s.Pressure())])
        return false;
    if (c.clockOn) {
        // For example, a clock error of -250 has magnitude 250 and passes a range of 0..300.
        const int64_t clock = ClockErrorMagnitude(s.ClockError());
        if (clock < c.clock.From || clock > c.clock.To)
            return false;
    }
    if (c.memoryOn && !c.memory[FreeMemBand(s.FreeMemory())])
        return false;
    // Every checked state item must hold, so checking a state together with its opposite, such as
    // charging and not charging, selects no station.
    if (c.stateOn) {
        const bool met[10] = {s.Charging() != 0,
                              s.Charging() == 0,
                              SelectionRecording(s.RecordingState()),
                              !SelectionRecording(s.RecordingState()),
                              s.Downloading() != 0,
                              s.Downloading() == 0,
                              StationTesting(s),
                              !StationTesting(s),
                              GeneratorTuning(s),
                              !GeneratorTuning(s)};
        for (size_t i = 0; i < 10; ++i)
            if (c.state[i] && !met[i])
                return false;
    }
    // Reached only when every active criterion holds.
    return c.any;
}

void TSelectionCriteria::ApplyMnemoSelection()
{
    const TSnapshot criteria = Snapshot();
    // Each box is set quietly and the summary recounted once: the same end
    // state as a recount per box, without its cost per station.
    for (const auto& r : RackList) {
        if (!r)
            continue;
        // Every station of a Cluster whose panel is missing or hidden is unselected. A checked
        // SelectAllBox selects every station of a shown Cluster whatever the criteria say.
        const bool hidden = !r->RackPanel || r->RackPanel->isHidden();
        const bool all = r->SelectAllBox && r->SelectAllBox->isChecked();
        for (TOslStation& s : r->Stations) {
            QCheckBox* box = s.SelectBox.data();
            if (!box)
                continue;
            const bool selected = !hidden && (all || StationSelected(criteria, s.State));
            // Only boxes whose state differs are touched.
            if (box->isChecked() != selected)
                SetBox(box, selected);
        }
    }
    UpdateSelectionSummary();
}

void TSelectionCriteria::UpdateSelectionButtonImages()
{
    // items[k-1] is button k's criterion: 1 is clock, 2..4 charge high..low, 5..7 pressure, and
    // 8..10 free memory, in the same order as SelectionButtonHint.
    const QAction* items[] = {miSelectByFreqErr, miCharge[0],   miCharge[1],  miCharge[2],
                              miPressure[0],     miPressure[1], miPressure[2], miFreeMem[0],
                              miFreeMem[1],      miFreeMem[2]};
    for (int k = 1; k <= 10; ++k)
        SetButtonImage(k, items[k - 1]->isChecked() ? k + 1 : k + FirstInactiveImage);
    // The number button 11 uses active image 1 and inactive image 22.
    SetButtonImage(11, miSelectByNumber->isChecked() ? 1 : FirstInactiveImage);
    // The state buttons 12..21 show their own position when checked; for example, button 15 shows
    // 15 or 36.
    for (int k = 12; k < SelectionButtonCount; ++k)
        SetButtonImage(k, miState[static_cast<size_t>(k - 12)]->isChecked() ? k
                                                                              : k + InactiveOffset);
}

// Gives nullptr while Form_Work or its criteria do not exist, and the two functions below then do
// nothing.
TSelectionCriteria* SelectionCriteria()
{
    return Form_Work ? Form_Work->Criteria : nullptr;
}

void ApplyMnemoSelection()
{
    if (TSelectionCriteria* c = SelectionCriteria())
        c->ApplyMnemoSelection();
}

void UpdateSelectionButtonImages()
{
    if (TSelectionCriteria* c = SelectionCriteria())
        c->UpdateSelectionButtonImages();
}
