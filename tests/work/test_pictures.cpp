/*
 * Tests the work window's station pictures, alarm handling and category button bar through the
 * PanelTest fixture. Each test feeds stations or station states with Reply, then fires the
 * animation tick by calling Timer_StationAnimTimer directly, sends synthetic enter and leave
 * events, or clicks buttons. It then checks picture colour and start frame, the Log and Archive
 * records, the timer state and which menu actions fired. The alarm tests rely on AddStationAlarm
 * updating a station's Alarms list, picture colour, log and archive in one call. The button tests
 * count QAction::triggered signals to show that each bar position reaches exactly one menu item.
 */
#include "PanelFixture.h"

#include "ImageLists.h"
#include "Unit_Login.h"
#include "Unit_StationData.h"

#include <QEnterEvent>
#include <QSignalSpy>

#include <map>

namespace {

// Builds an enter event at local point (5, 5), with the global point mapped from the widget, so
// hover handlers run without moving the real cursor.
void SendEnter(QWidget* w)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &event);
}

// A bare Leave event carries no position, matching what a widget gets when the cursor exits.
void SendLeave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// Expected values as returned by Picture->Color() and stored in log entries.
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Yellow = 0x00FFFF;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Gray = 0x808080;

using Alarms = PanelTest;

// A critical alarm followed by a minor one: both are logged and archived in the order raised, and
// both stay in Alarms, but the colour stays Red. A lower level does not replace a worse one.
TEST_F(Alarms, ALesserAlarmAfterAWorseOneIsLoggedButLeavesTheColour)
{
    Reply(std::vector<int32_t>{21});
    // Clearing drops whatever Reply logged, so Log[0] and Log[1] are the two alarm lines.
    Log.clear();
    AddStationAlarm(Rack, 0, etCriticalErrors, true);
    AddStationAlarm(Rack, 0, etMinorErrors, true);
    EXPECT_EQ(St(0).Picture->Color(), Red);
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[1].Text, QStringLiteral("Станция 21 (Кластер 1) имеет некритические ошибки в работе!"));
    EXPECT_TRUE(Log[1].Bold);
    EXPECT_EQ(Log[1].Colour, Yellow);
    ASSERT_EQ(Archive.size(), 2u);
    // One archive record per alarm, in raise order, differing only in the last field.
    EXPECT_EQ(Archive[0], QStringLiteral("w009|1|21|8"));
    EXPECT_EQ(Archive[1], QStringLiteral("w009|1|21|7"));
    EXPECT_EQ(St(0).Alarms, (std::vector<TErrorType>{etCriticalErrors, etMinorErrors}));
}

// A repeated alarm type is deduplicated. It yields one log line, one archive record and one Alarms
// entry, and the colour stays Yellow.
TEST_F(Alarms, ACodeRaisedTwiceCountsOnce)
{
    Reply(std::vector<int32_t>{21});
    Log.clear();
    AddStationAlarm(Rack, 0, etMinorErrors, true);
    AddStationAlarm(Rack, 0, etMinorErrors, true);
    EXPECT_EQ(Log.size(), 1u);
    EXPECT_EQ(Archive.size(), 1u);
    EXPECT_EQ(St(0).Alarms.size(), 1u);
    EXPECT_EQ(St(0).Picture->Color(), Yellow);
}

TEST_F(Alarms, GrayFreezesThePictureMarksIncluded)
{
    Reply(std::vector<TStationState>{State(21, 60, 1)});
    // One tick first, so the saved StartFrame is an animated frame rather than the initial one.
    Form_Work->Timer_StationAnimTimer();
    const int frame = St(0).Picture->StartFrame();
    // With false as the last argument, the alarm writes no archive record (checked below).
    AddStationAlarm(Rack, 0, etLinkLost, false);
    EXPECT_EQ(St(0).Picture->Color(), Gray);
    EXPECT_TRUE(Archive.empty());
    // Checking the box and hovering would normally change the drawn frame, so an unchanged frame
    // after three ticks shows the freeze covers the marks too.
    St(0).SelectBox->setChecked(true);
    SendEnter(St(0).Picture);
    for (int k = 0; k < 3; ++k)
        Form_Work->Timer_StationAnimTimer();
    EXPECT_EQ(St(0).Picture->StartFrame(), frame);
}

// The acknowledge button (Command(0)) clears every station's alarms and turns each picture White.
// This is checked once without a selection and once with one. Station 0 starts Gray, and Gray
// freezes the picture, so its frame after the click shows the redraw is immediate.
TEST_F(Alarms, AcknowledgeWhitensAndRedrawsWithOrWithoutASelection)
{
    ShowWindow();
    Reply(std::vector<int32_t>{21, 22});
    for (bool selection : {false, true}) {
        St(0).SelectBox->setChecked(selection);
        AddStationAlarm(Rack, 0, etLinkLost, false);
        AddStationAlarm(Rack, 1, etCriticalErrors, true);
        ASSERT_EQ(St(0).Picture->Color(), Gray);
        QTest::mouseClick(Command(0), Qt::LeftButton);
        for (int j = 0; j < 2; ++j) {
            EXPECT_TRUE(St(j).Alarms.empty());
            EXPECT_EQ(St(j).Picture->Color(), White);
        }
        // Redrawn at once: the selection mark shows although the picture was frozen.
        EXPECT_EQ(St(0).Picture->StartFrame(), selection ? 11 : 4);
    }
}

using PictureTimer = PanelTest;

// Three states with different frame behaviour. The first alternates 4, 3, 4, 3 with the phase,
// while the other two hold 4 and 6 on every tick. The timer has a 750 ms interval and is idle
// until work starts, so ticks are driven by hand.
TEST_F(PictureTimer, EachTickFlipsThePhaseAndRedrawsEveryStation)
{
    Reply(std::vector<TStationState>{State(1, 60, 1), State(2, 100, 1), State(3, 30, 0)});
    EXPECT_EQ(Form_Work->Timer_StationAnim->interval(), 750);
    EXPECT_FALSE(Form_Work->Timer_StationAnim->isActive());
    EXPECT_EQ(Form_Work->BlinkPhase(), 0);
    std::vector<int> seen;
    for (int k = 0; k < 4; ++k) {
        Form_Work->Timer_StationAnimTimer();
        // After k + 1 ticks from phase 0 the phase reads 1, 0, 1, 0.
        EXPECT_EQ(Form_Work->BlinkPhase(), (k + 1) % 2);
        seen.push_back(St(0).Picture->StartFrame());
        EXPECT_EQ(St(1).Picture->StartFrame(), 4);
        EXPECT_EQ(St(2).Picture->StartFrame(), 6);
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 3, 4, 3}));
}

// While the station data window is shown, ticks change neither the phase nor the pictures. One
// tick before showing sets phase 1, and phase 1 is still read after three more ticks. After
// hiding, a single tick changes the frame again.
TEST_F(PictureTimer, NothingChangesWhileTheStationDataWindowIsShown)
{
    // The global pointer is swapped for a local form so the test controls its visibility, then put
    // back at the end.
    TForm_StationData* before = Form_StationData;
    TForm_StationData data;
    Form_StationData = &data;
    Reply(std::vector<TStationState>{State(1, 60, 1)});
    Form_Work->Timer_StationAnimTimer();
    const int frame = St(0).Picture->StartFrame();
    data.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&data));
    Form_Work->Timer_StationAnimTimer();
    Form_Work->Timer_StationAnimTimer();
    Form_Work->Timer_StationAnimTimer();
    EXPECT_EQ(Form_Work->BlinkPhase(), 1);
    EXPECT_EQ(St(0).Picture->StartFrame(), frame);
    data.hide();
    Form_Work->Timer_StationAnimTimer();
    EXPECT_NE(St(0).Picture->StartFrame(), frame);
    Form_StationData = before;
}

// StartRackWork clears the hover to -1 and starts the picture timer. It also puts commands 1 to 17
// on greyed images 60 + k (command 1 gets 61, command 17 gets 77), while the acknowledge button
// keeps its own image.
TEST_F(PictureTimer, ToWorkGreysTheCommandsForgetsTheHoverAndStartsThePictures)
{
    Form_Work->HoveredStation = 12;
    StartRackWork();
    EXPECT_EQ(Form_Work->HoveredStation, -1);
    EXPECT_TRUE(Form_Work->Timer_StationAnim->isActive());
    for (int k = 1; k <= 17; ++k)
        EXPECT_EQ(CommandImage(k), 60 + k);
    EXPECT_EQ(CommandImage(0), ToolImageAcknowledge);
}

// Entering the button bar or the memo auto-scroll button stops the picture timer, and leaving
// restarts it. The timer is restarted before each widget so both start from a running state.
TEST_F(PictureTimer, TheMouseOverTheButtonsOrTheLogsButtonStopsThePictures)
{
    ShowWindow();
    QTimer* timer = Form_Work->Timer_StationAnim;
    for (QWidget* w : {static_cast<QWidget*>(Bar()), static_cast<QWidget*>(Form_Work->tb_MemoAutoScroll)}) {
        timer->start();
        SendEnter(w);
        EXPECT_FALSE(timer->isActive());
        SendLeave(w);
        EXPECT_TRUE(timer->isActive());
    }
    // A disabled window's buttons leave the timer alone on entry.
    timer->start();
    // The window is disabled only for this check and re-enabled so the fixture's later steps see a
    // normal window.
    Form_Work->setEnabled(false);
    SendEnter(Bar());
    EXPECT_TRUE(timer->isActive());
    Form_Work->setEnabled(true);
}

using Buttons = PanelTest;

// Checks the bar layout: 22 selection, 18 command and 1 cluster button, 78 images, the acknowledge
// caption, sample tooltips and a fixed 46×44 size for every command button.
TEST_F(Buttons, BarHasThreeCategoriesWithItsButtonsAndImages)
{
    ASSERT_EQ(Bar()->CategoryCount(), 3);
    EXPECT_EQ(Bar()->CategoryCaption(0), QStringLiteral("Выделение"));
    EXPECT_EQ(Bar()->CategoryCaption(1), QStringLiteral("Управление"));
    EXPECT_EQ(Bar()->CategoryCaption(2), QStringLiteral("Кластеры"));
    EXPECT_EQ(Bar()->ButtonCount(cbSelection), 22);
    EXPECT_EQ(Bar()->ButtonCount(cbCommands), 18);
    EXPECT_EQ(Bar()->ButtonCount(cbClusters), 1);
    EXPECT_EQ(Form_Work->ImageList_MnemoToolButtons->Count(), 78);
    EXPECT_EQ(Command(0)->text(), QStringLiteral("Квит."));
    EXPECT_EQ(Command(0)->toolTip(), QStringLiteral("Квитировать все ошибки"));
    EXPECT_EQ(Command(9)->toolTip(), QStringLiteral("Поиск в стойках выбранных Станций"));
    EXPECT_EQ(Command(17)->toolTip(), QStringLiteral("Выключить питание выбранных Станций"));
    for (int k = 0; k < 18; ++k)
        EXPECT_EQ(Command(k)->size(), QSize(46, 44));
    // The selection buttons start on their inactive pictures.
    const int images[22] = {0, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                            22, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    for (int k = 0; k < 22; ++k)
        EXPECT_EQ(TCategoryButtons::ImageIndex(Bar()->Button(cbSelection, k)), images[k]) << k;
    // Greyed pictures differ from their active forms.
    for (int k = 0; k < 21; ++k)
        EXPECT_NE(Form_Work->ImageList_MnemoToolButtons->Image(1 + k).toImage(),
                  Form_Work->ImageList_MnemoToolButtons->Image(22 + k).toImage());
}

// A cluster button toggles its panel: √ with a "hide" tooltip while shown, × with a "show" tooltip
// while hidden. A right click leaves the panel as it is.
TEST_F(Buttons, AClusterButtonHidesAndShowsItsPanel)
{
    ShowWindow();
    Reply(std::vector<int32_t>{1, 2});
    QToolButton* button = Bar()->Button(cbClusters, 0);
    ASSERT_EQ(button, R().CategoryButton);
    EXPECT_EQ(button->text(), QStringLiteral("√ 1"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Скрыть Кластер №1"));
    // Station 2's box is checked so the test can see hiding the panel clear it.
    Number(2).SelectBox->setChecked(true);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("× 1"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Показать Кластер №1"));
    EXPECT_TRUE(R().RackPanel->isHidden());
    // A hidden panel's stations lose their selection.
    EXPECT_FALSE(Number(2).SelectBox->isChecked());
    EXPECT_EQ(SelectedCaption(), QStringLiteral("Выбранных нет"));

    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_TRUE(R().RackPanel->isHidden());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("√ 1"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Скрыть Кластер №1"));
    EXPECT_FALSE(R().RackPanel->isHidden());
}

// When the cluster's ConnectBox is unchecked, a left click neither hides the panel nor changes the
// caption.
TEST_F(Buttons, AClusterNotChosenForWorkIgnoresItsButton)
{
    ShowWindow();
    R().ConnectBox->setChecked(false);
    QTest::mouseClick(Bar()->Button(cbClusters, 0), Qt::LeftButton);
    EXPECT_FALSE(R().RackPanel->isHidden());
    EXPECT_EQ(Bar()->Button(cbClusters, 0)->text(), QStringLiteral("√ 1"));
}

// Counts the triggers of every menu item the buttons reach.
class Triggers {
public:
    // Looks up each item by name and fails the test for any name not found. The lambda uses the
    // action as its context object, so the connection goes away with the action.
    explicit Triggers(const QStringList& names)
    {
        for (const QString& name : names) {
            QAction* item = Form_Work->MenuItem(name);
            EXPECT_TRUE(item) << name.toStdString();
            if (item)
                QObject::connect(item, &QAction::triggered, item, [this, name] { ++counts[name]; });
        }
    }
    // An entry is created only on a name's first trigger. Reading an untriggered name through
    // operator[] gives 0.
    std::map<QString, int> counts;
};

// Ordered like the selection positions 0–21 of the bar, so SelectionItems[k] belongs to button k.
const QStringList SelectionItems = {
    "miUnselect",         "miSelectByFreqErr",     "miCharge2",          "miCharge1",
    "miCharge0",          "miPressure2",           "miPressure1",        "miPressure0",
    "miFreeMem2",         "miFreeMem1",            "miFreeMem0",         "miSelectByNumber",
    "miStateCharging",    "miStateNotCharging",    "miStateRegging",     "miStateNotRegging",
    "miStateDownloading", "miStateNotDownloading", "miStateTesting",     "miStateNotTesting",
    "miStateGenCorrection", "miStateNotGenCorrection"};

// Commands 1–17 in bar order. Command k maps to index k - 1, since position 0 is acknowledge.
const QStringList CommandItems = {
    "mi_RegStart",        "mi_DataTransfer",     "mi_StartTestGen",     "mi_StartTestGenSens",
    "mi_StartGenCorr",    "mi_ShowReggedData",   "mi_DeleteOldestFile", "mi_DeleteInclinData",
    "mi_StationFind",     "mi_RegStop",          "mi_StopDataTransfer", "mi_StartTestRes",
    "mi_StartInclinCalib", "mi_StopGenCorr",     "mi_ShowChargeCurves", "mi_DeleteAllFiles",
    "mi_PowerOff"};

// Every selection button and every command 1–17 fires its own item exactly once. A total of 22 +
// 17 = 39 proves no click reached a second item.
TEST_F(Buttons, EachPositionTriggersItsItemOnce)
{
    ShowWindow();
    Reply(std::vector<int32_t>{1});
    // Commands only act on a selection, so station 0 is selected before any clicks.
    St(0).SelectBox->setChecked(true);
    Triggers triggers(SelectionItems + CommandItems);
    for (int k = 0; k < 22; ++k) {
        QTest::mouseClick(Bar()->Button(cbSelection, k), Qt::LeftButton);
        EXPECT_EQ(triggers.counts[SelectionItems[k]], 1) << k;
    }
    // The criteria have changed the selection; commands act on a selection.
    St(0).SelectBox->setChecked(true);
    for (int k = 1; k <= 17; ++k) {
        QTest::mouseClick(Command(k), Qt::LeftButton);
        EXPECT_EQ(triggers.counts[CommandItems[k - 1]], 1) << k;
    }
    int total = 0;
    for (const auto& [name, count] : triggers.counts)
        total += count;
    EXPECT_EQ(total, 22 + 17);
}

// None of these inputs may fire any item: left clicks with nothing selected, right clicks on every
// button, a press released over another button or outside, and clicks after work rights are
// withdrawn.
TEST_F(Buttons, GreyedCommandsRightClicksAndCommandsWithoutImageDoNothing)
{
    ShowWindow();
    Reply(std::vector<int32_t>{1});
    Triggers triggers(SelectionItems + CommandItems);
    // Refreshes the summary with no station selected, so commands 1–17 are clicked in their greyed
    // state.
    UpdateSelectionSummary();
    for (int k = 1; k <= 17; ++k)
        QTest::mouseClick(Command(k), Qt::LeftButton);

    St(0).SelectBox->setChecked(true);
    for (int k = 1; k <= 17; ++k)
        QTest::mouseClick(Command(k), Qt::RightButton);
    for (int k = 0; k < 22; ++k)
        QTest::mouseClick(Bar()->Button(cbSelection, k), Qt::RightButton);
    // A press that ends elsewhere is no click.
    QTest::mousePress(Command(1), Qt::LeftButton);
    // The press on command 1 is released over command 2. A second release lands at (200, 200),
    // well outside the 46×44 button.
    QTest::mouseRelease(Command(2), Qt::LeftButton);
    QTest::mouseRelease(Command(1), Qt::LeftButton, {}, QPoint(200, 200));

    // Commands 9 and 15 are then clicked with a selection present and rights withdrawn. The panel
    // must also stay visible.
    ApplyWorkAccessRights(false);
    QTest::mouseClick(Command(9), Qt::LeftButton);
    QTest::mouseClick(Command(15), Qt::LeftButton);
    EXPECT_FALSE(R().RackPanel->isHidden());

    // counts holds only names that fired, so any entry here fails.
    for (const auto& [name, count] : triggers.counts)
        EXPECT_EQ(count, 0) << name.toStdString();
}

} // namespace
