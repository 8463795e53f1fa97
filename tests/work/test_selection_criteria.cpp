/*
 * Tests the work window's station selection criteria through WorkWindowFixture, which builds three
 * clusters of stations with chosen states. Tests trigger menu actions or call handlers on criteria
 * directly. They then read which stations' boxes are checked, the actions' checked state and
 * captions, and the images on the selection buttons. Range criteria open a modal dialog, so
 * AnswerDialog must be queued before the call that opens it. It answers from inside the dialog's
 * own event loop. Most cases start from miUnselectClick, which clears every criterion and
 * selection.
 */
#include "StationFixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>

namespace {

// Converts to std::string so failed comparisons print readable text.
std::string S(const QString& text)
{
    return text.toStdString();
}

class Criteria : public WorkWindowFixture {
public:
    void SetUp() override
    {
        // Base setup runs first so the window, criteria and dialog exist before clusters are
        // added.
        WorkWindowFixture::SetUp();
        // Cluster 1: 1 charge 60 / 101500 Pa / clock 0 / memory 70; 2 charge
        // -1, charging, recording; 3 charge 20, pressure 99000, clock -300,
        // memory 30; 4 charge 51, transfer, testing while recording 7;
        // 5 tuning, recording 4, memory 31.
        AddCluster({Station(1, [](TStationState& s) { s.SetPressure(101500); }),
                    Station(2, [](TStationState& s) {
                        s.SetChargeLevel(-1);
                        s.SetCharging(1);
                        s.SetRecordingState(1);
                    }),
                    Station(3, [](TStationState& s) {
                        s.SetChargeLevel(20);
                        s.SetPressure(99000);
                        s.SetClockError(-300);
                        s.SetFreeMemory(30);
                    }),
                    Station(4, [](TStationState& s) {
                        s.SetChargeLevel(51);
                        s.SetDownloading(1);
                        s.SetRecordingState(7);
                        s.SetChannelEnabled(2, 1);
                        s.SetChannelMode(2, 3);
                    }),
                    Station(5, [](TStationState& s) {
                        s.SetGeneratorState(2);
                        s.SetRecordingState(4);
                        s.SetFreeMemory(31);
                    })},
                   true);
        // Cluster 2 selects all its stations; Cluster 3's panel is hidden.
        AddCluster({Station(11), Station(12)}, true);
        // Station 21 keeps the default state.
        AddCluster({Station(21)}, true);
    }

    // Gathers the numbers of checked stations over all racks, skipping stations with no box. A set
    // makes order and repeats irrelevant.
    std::set<int> Selected() const
    {
        std::set<int> numbers;
        for (const auto& r : RackList)
            for (const TOslStation& s : r->Stations)
                if (s.SelectBox && s.SelectBox->isChecked())
                    numbers.insert(s.State.StationNumber());
        return numbers;
    }
    // Looks the action up by object name anywhere under the window and records a failure if it is
    // missing.
    QAction* Item(const char* name) const
    {
        auto* item = window->findChild<QAction*>(name);
        EXPECT_TRUE(item) << name;
        return item;
    }
    // Image index currently shown on selection button k.
    int Image(int k) const { return SelectionButtonImages.Image(k); }
    // Answers the range dialog once it shows.
    void AnswerDialog(int from, int to, bool ok)
    {
        // A zero-delay single shot fires once events are processed, which happens inside the
        // dialog's modal loop. qWaitFor then polls up to 2 s for the dialog to be visible. A
        // failing ASSERT here returns only from the lambda.
        QTimer::singleShot(0, [this, from, to, ok] {
            ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->isVisible(); }, 2000));
            dialog->se_Beg->setValue(from);
            dialog->se_End->setValue(to);
            if (ok)
                QTest::mouseClick(dialog->b_OK, Qt::LeftButton);
            else
                dialog->reject();
        });
    }
};

// Checked bands in one group widen the selection, while separate groups narrow it. For example,
// charge above 50 plus charge up to 20 gives stations 1–5, and adding pressure above 101000 Pa
// leaves only station 1 (101500 Pa). Two state items of the same pair select no cluster 1 station.
// Cluster 2 with select-all stays selected, and the hidden cluster 3 is never selected.
TEST_F(Criteria, CheckedItemsSelectTheStationsThatMeetThemAll)
{
    RackList[1]->SelectAllBox->setChecked(true);
    RackList[2]->RackPanel->hide();
    struct Case {
        std::vector<const char*> items;
        std::set<int> selected;
    } cases[] = {
        {{}, {}},
        {{"miCharge2"}, {1, 4, 5, 11, 12}},
        {{"miCharge0"}, {2, 3, 11, 12}},
        {{"miCharge2", "miCharge0"}, {1, 2, 3, 4, 5, 11, 12}},
        {{"miCharge2", "miCharge0", "miPressure2"}, {1, 11, 12}},
        {{"miCharge1"}, {11, 12}},
        {{"miPressure0"}, {3, 11, 12}},
        {{"miPressure1"}, {2, 4, 5, 11, 12}},
        {{"miFreeMem0"}, {3, 11, 12}},
        {{"miFreeMem1"}, {5, 11, 12}},
        {{"miFreeMem2"}, {1, 2, 4, 11, 12}},
        {{"miStateCharging"}, {2, 11, 12}},
        {{"miStateNotCharging"}, {1, 3, 4, 5, 11, 12}},
        {{"miStateRegging"}, {2, 4, 11, 12}},
        {{"miStateNotRegging"}, {1, 3, 5, 11, 12}},
        {{"miStateRegging", "miStateNotRegging"}, {11, 12}},
        {{"miStateDownloading"}, {4, 11, 12}},
        {{"miStateNotDownloading"}, {1, 2, 3, 5, 11, 12}},
        {{"miStateTesting"}, {4, 11, 12}},
        {{"miStateNotTesting"}, {1, 2, 3, 5, 11, 12}},
        {{"miStateGenCorrection"}, {5, 11, 12}},
        {{"miStateNotGenCorrection"}, {1, 2, 3, 4, 11, 12}},
        {{"miStateNotCharging", "miFreeMem2"}, {1, 4, 11, 12}},
    };
    // Each case starts from a full reset, so earlier cases cannot leak criteria.
    for (const Case& c : cases) {
        criteria->miUnselectClick();
        for (const char* name : c.items)
            Item(name)->trigger();
        // The joined names label a failing case.
        std::string names;
        for (const char* name : c.items)
            names += std::string(name) + " ";
        EXPECT_EQ(Selected(), c.selected) << names;
        for (const char* name : c.items)
            EXPECT_TRUE(Item(name)->isChecked()) << name;
    }
    // Unchecking the last criterion unselects every station of the others.
    criteria->miUnselectClick();
    // The second trigger unchecks the item again.
    Item("miCharge2")->trigger();
    Item("miCharge2")->trigger();
    EXPECT_EQ(Selected(), (std::set<int>{11, 12}));
    // The charge submenu's own action is unchecked once none of its items is.
    EXPECT_FALSE(criteria->miSelectByCharge->menuAction()->isChecked());
}

// A hidden panel is unselected even with select-all checked. A visible panel with select-all is
// selected even though station 21 fails the criterion. A visible panel without select-all follows
// the criterion and is unselected.
TEST_F(Criteria, AHiddenPanelIsUnselectedEvenWithItsSelectAllBoxChecked)
{
    // Station 21 alone on Cluster 3 meets no low-charge criterion itself.
    struct Case {
        bool hidden;
        bool all;
        bool selected;
    } cases[] = {
        {true, true, false},
        {true, false, false},
        {false, true, true},
        {false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hidden " << c.hidden << ", select-all " << c.all);
        criteria->miUnselectClick();
        RackList[2]->RackPanel->setHidden(c.hidden);
        RackList[2]->SelectAllBox->setChecked(c.all);
        // The box starts opposite to the expected result, so every case proves a change.
        StationOf(2, 0).SelectBox->setChecked(!c.selected);
        Item("miCharge0")->trigger();
        EXPECT_EQ(StationOf(2, 0).SelectBox->isChecked(), c.selected);
        // Station 3, with charge 20, is selected in every case.
        EXPECT_EQ(Selected().count(3), 1u) << "the criterion still selects elsewhere";
    }
}

// Calling the handler directly, with miCharge[2] as argument, toggles that action on and checks
// the submenu action. It selects stations 2 and 3, which are the charge −1 and 20 stations, and
// sets button 4 to its active image 5.
TEST_F(Criteria, TheHandlerTogglesWhenRunDirectly)
{
    criteria->miCharge2Click(criteria->miCharge[2]);
    EXPECT_TRUE(criteria->miCharge[2]->isChecked());
    EXPECT_TRUE(criteria->miSelectByCharge->menuAction()->isChecked());
    EXPECT_EQ(Selected(), (std::set<int>{2, 3}));
    EXPECT_EQ(Image(4), 5);
}

// The number range 2–4 selects stations 2, 3 and 4 and appends "2/4" to the caption. The clock
// range compares magnitudes: station 3 at −300 has |−300| = 300 within 200–100000, so it alone is
// selected.
TEST_F(Criteria, RangesSelectByNumberAndClockErrorMagnitude)
{
    AnswerDialog(2, 4, true);
    criteria->miSelectByNumberClick();
    EXPECT_EQ(S(criteria->miSelectByNumber->text()), "по номеру: 2/4");
    EXPECT_TRUE(criteria->miSelectByNumber->isChecked());
    EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4}));
    EXPECT_EQ(Image(11), 1);

    criteria->miUnselectClick();
    AnswerDialog(200, 100000, true);
    Item("miSelectByFreqErr")->trigger();
    EXPECT_EQ(S(criteria->miSelectByFreqErr->text()), "по уходу часов: 200/100000");
    EXPECT_EQ(Selected(), (std::set<int>{3}));
    EXPECT_EQ(Image(1), 2);

    // The whole filter range passes every magnitude within it.
    criteria->miUnselectClick();
    // At −100000 to 100000 every station passes, including 21 on cluster 3, whose panel is not
    // hidden here.
    AnswerDialog(-100000, 100000, true);
    criteria->miSelectByFreqErrClick();
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3, 4, 5, 11, 12, 21}));
}

// The dialog opens on 1–9999 even though the page's station filter start is 3. A cancel leaves the
// item unchecked, the caption bare, no range on, nothing selected and button 11 on inactive image
// 22.
TEST_F(Criteria, TheDialogOpensOnTheFullRangeAndACancelChangesNothing)
{
    page->se_FilterStationStart->setValue(3);
    QTimer::singleShot(0, [this] {
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialog->isVisible(); }, 2000));
        EXPECT_EQ(dialog->se_Beg->minimum(), 1);
        EXPECT_EQ(dialog->se_Beg->value(), 1);
        EXPECT_EQ(dialog->se_End->value(), 9999);
        EXPECT_EQ(S(dialog->windowTitle()), "Ввод фильтра");
        dialog->reject();
    });
    Item("miSelectByNumber")->trigger();
    EXPECT_FALSE(criteria->miSelectByNumber->isChecked());
    EXPECT_EQ(S(criteria->miSelectByNumber->text()), "по номеру");
    EXPECT_FALSE(criteria->NumberRangeOn());
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Image(11), 22);

    // A range on stays on through a cancelled second choice.
    AnswerDialog(1, 2, true);
    criteria->miSelectByNumberClick();
    // The cancelled 4/5 answer must not replace the accepted 1/2 range.
    AnswerDialog(4, 5, false);
    Item("miSelectByNumber")->trigger();
    EXPECT_TRUE(criteria->miSelectByNumber->isChecked());
    EXPECT_EQ(S(criteria->miSelectByNumber->text()), "по номеру: 1/2");
    EXPECT_EQ(Selected(), (std::set<int>{1, 2}));
}

// Losing focus on one field bounds the other. After From = 30 loses focus, To's minimum is 30.
// After To = 60 loses focus, From's maximum is 60.
TEST_F(Criteria, TheDialogKeepsItsFieldsFromCrossing)
{
    EXPECT_EQ(dialog->size(), QSize(224, 66));
    dialog->se_Beg->setRange(0, 100);
    dialog->se_End->setRange(0, 100);
    dialog->se_Beg->setValue(30);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dialog->se_Beg, &out);
    EXPECT_EQ(dialog->se_End->minimum(), 30);
    dialog->se_End->setValue(60);
    QCoreApplication::sendEvent(dialog->se_End, &out);
    EXPECT_EQ(dialog->se_Beg->maximum(), 60);
}

// After several criteria and both ranges are on, the reset unchecks every action, restores both
// captions, turns both ranges off and returns every button to its layout image. The select-all
// boxes stay checked.
TEST_F(Criteria, ResetClearsEveryCriterionSelectionAndActiveImage)
{
    RackList[1]->SelectAllBox->setChecked(true);
    for (const char* name : {"miCharge2", "miPressure1", "miFreeMem0", "miStateTesting"})
        Item(name)->trigger();
    AnswerDialog(1, 3, true);
    criteria->miSelectByNumberClick();
    AnswerDialog(0, 10, true);
    criteria->miSelectByFreqErrClick();
    EXPECT_EQ(Image(2), 3);
    EXPECT_EQ(Image(6), 7);
    EXPECT_EQ(Image(10), 11);
    EXPECT_EQ(Image(18), 18);

    Item("miUnselect")->trigger();
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(RackList[1]->SelectAllBox->isChecked()) << "select-all boxes stay";
    EXPECT_EQ(S(criteria->miSelectByNumber->text()), "по номеру");
    EXPECT_EQ(S(criteria->miSelectByFreqErr->text()), "по уходу часов");
    EXPECT_FALSE(criteria->NumberRangeOn());
    EXPECT_FALSE(criteria->ClockRangeOn());
    for (QAction* item : criteria->miSelect->actions()) {
        EXPECT_FALSE(item->isChecked()) << S(item->text());
        if (item->menu())
            for (QAction* child : item->menu()->actions())
                EXPECT_FALSE(child->isChecked()) << S(child->text());
    }
    for (int k = 0; k < SelectionButtonCount; ++k)
        EXPECT_EQ(Image(k), SelectionButtonLayoutImage(k)) << k;
}

// Checking one item alone activates only its button. Button 0 has no item and keeps image 0. Every
// other button shows its inactive image.
TEST_F(Criteria, ButtonImagesMirrorEachItem)
{
    const char* items[] = {nullptr,          "miSelectByFreqErr", "miCharge2",   "miCharge1",
                           "miCharge0",      "miPressure2",       "miPressure1", "miPressure0",
                           "miFreeMem2",     "miFreeMem1",        "miFreeMem0",  "miSelectByNumber",
                           "miStateCharging", "miStateNotCharging", "miStateRegging",
                           "miStateNotRegging", "miStateDownloading", "miStateNotDownloading",
                           "miStateTesting", "miStateNotTesting", "miStateGenCorrection",
                           "miStateNotGenCorrection"};
    const int active[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1,
                          12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    const int inactive[] = {0, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 22,
                            33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    for (int k = 1; k < SelectionButtonCount; ++k) {
        criteria->miUnselectClick();
        Item(items[k])->setChecked(true);
        // setChecked does not run the handler, so the images are refreshed explicitly.
        criteria->UpdateSelectionButtonImages();
        for (int j = 0; j < SelectionButtonCount; ++j)
            EXPECT_EQ(Image(j), j == k ? active[j] : inactive[j]) << k << " " << j;
    }
    EXPECT_EQ(S(SelectionButtonHint(0)), "Сбросить фильтры");
    EXPECT_EQ(S(SelectionButtonHint(1)), "Выделить по уходу часов");
    EXPECT_EQ(S(SelectionButtonHint(4)), "Выделить по заряду 0% < x ≤ 20%");
    EXPECT_EQ(S(SelectionButtonHint(5)), "Выделить по давлению 101000 Па < x");
    EXPECT_EQ(S(SelectionButtonHint(10)), "Выделить по свободной памяти x ≤ 30%");
    EXPECT_EQ(S(SelectionButtonHint(11)), "Выделить по номеру");
    EXPECT_EQ(S(SelectionButtonHint(12)), "Выделить заряжающиеся Станции");
    EXPECT_EQ(S(SelectionButtonHint(21)), "Выделить Станции не в процессе настройки генератора");
}

// Checks the menu captions and the top-level layout: eight entries, a separator at index 1, the
// charge submenu at 3 and the state submenu at 7.
TEST_F(Criteria, MenuCaptionsAreTheBandAndStateTexts)
{
    const char* captions[][2] = {
        {"miCharge2", "50% < x ≤ 100%"},  {"miCharge1", "20% < x ≤ 50%"},
        {"miCharge0", "0% < x ≤ 20%"},    {"miPressure2", "101000 Па < x"},
        {"miPressure1", "99000 Па < x ≤ 101000 Па"}, {"miPressure0", "x ≤ 99000 Па"},
        {"miFreeMem2", "60% < x ≤ 100%"}, {"miFreeMem1", "30% < x ≤ 60%"},
        {"miFreeMem0", "0% < x ≤ 30%"},   {"miUnselect", "сбросить выделение"},
        {"miStateNotGenCorrection", "НАСТРОЙКА ГЕН. не запущена"}};
    for (const auto& c : captions)
        EXPECT_EQ(S(Item(c[0])->text()), c[1]);
    const QList<QAction*> top = criteria->miSelect->actions();
    ASSERT_EQ(top.size(), 8);
    EXPECT_TRUE(top[1]->isSeparator());
    EXPECT_EQ(top[3]->menu(), criteria->miSelectByCharge);
    EXPECT_EQ(top[7]->menu(), criteria->miSelectByState);
}

} // namespace
