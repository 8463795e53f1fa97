/*
 * Tests the work window and the mnemonic grid. Switching between the cluster and table tabs stops
 * or starts the station animation timer and the Select menu, and the table tab focuses the table
 * and calls the captions hook only when the table has rows. Work can end through Exit, through a
 * yes to the settings prompt, or by closing the mnemonic window. Each of these removes the rack
 * panels, stops the timers and shows the start window, while the Cluster and its sockets remain.
 * The access level decides which parts of the window show. The fixture opens a connection in SetUp
 * and keeps the animation timer and the miSelected action for checks.
 */
#include "../connection/ConnectionFixture.h"

#include "CellGridLayout.h"
#include "LogView.h"
#include "StationDetails.h"
#include "Unit_Login.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <memory>

namespace {

class WorkWindow : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        CreateConnection();
        anim = Form_Work->Timer_StationAnim;
        selected = Form_Work->miSelected;
    }

    // "К работе" with one granted Cluster.
    void ToWork()
    {
        // Connecting only when RackList is empty lets a test call ToWork again after the work
        // ended and reuse the same Cluster.
        if (RackList.empty())
            ConnectOne(fake);
        Form_Connection->tb_ToWorkClick();
    }

    // A null widget counts as not shown, so a name that findChild misses passes only where hidden
    // is expected.
    static bool Shown(QWidget* w) { return w && !w->isHidden(); }

    FakeCluster fake;
    QTimer* anim = nullptr;
    QAction* selected = nullptr;
};

} // namespace

TEST_F(WorkWindow, TheTabSwitchStopsAndStartsThePicturesAndSelect)
{
    Form_Work->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Work));
    int captions = 0;
    // The hook counts calls to the table tab's selection captions.
    Form_Work->TableTabSelectionCaptions = [&] { ++captions; };
    anim->start();
    selected->setEnabled(true);

    // No table rows yet: the captions are left alone.
    Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);
    EXPECT_FALSE(anim->isActive());
    EXPECT_FALSE(Form_Work->miSelect->menuAction()->isEnabled());
    EXPECT_EQ(captions, 0);

    // Back on the cluster tab the animation runs again, Select is enabled, and miSelected is off
    // because nothing is selected.
    Form_Work->pc_ShowMode->setCurrentIndex(RacksTabIndex);
    EXPECT_TRUE(anim->isActive());
    EXPECT_TRUE(Form_Work->miSelect->menuAction()->isEnabled());
    EXPECT_FALSE(selected->isEnabled());

    // A table named sg_StationData with two rows under ts_Table gives the tab rows. The captions
    // hook then runs once, and focus is polled for up to 2000 ms.
    auto* table = new QTableView(Form_Work->ts_Table);
    table->setObjectName(QStringLiteral("sg_StationData"));
    auto* model = new QStandardItemModel(2, 3, table);
    table->setModel(model);
    Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);
    EXPECT_EQ(captions, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }, 2000));

    Form_Work->pc_ShowMode->setCurrentIndex(RacksTabIndex);
    // After the rows are cleared, a return to the table tab leaves the count at one.
    model->setRowCount(0);
    Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);
    EXPECT_EQ(captions, 1);
    // The hook captures the local counter by reference, so it is cleared before the counter goes
    // out of scope.
    Form_Work->TableTabSelectionCaptions = nullptr;
}

TEST_F(WorkWindow, WorkEndedOnTheTableTabOpensAgainOnTheClustersWithSelectAndPictures)
{
    ToWork();
    ASSERT_TRUE(Shown(Form_Work));
    // Work ends on the table tab, with Select disabled and the animation stopped, to test the
    // reset on the next start.
    Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);
    ASSERT_FALSE(Form_Work->miSelect->menuAction()->isEnabled());
    ASSERT_FALSE(anim->isActive());
    Form_Work->miExit->trigger();
    ASSERT_TRUE(Form_Work->isHidden());

    ToWork();
    EXPECT_EQ(Form_Work->pc_ShowMode->currentIndex(), RacksTabIndex);
    EXPECT_TRUE(Form_Work->miSelect->menuAction()->isEnabled());
    EXPECT_TRUE(anim->isActive());
    EXPECT_FALSE(selected->isEnabled()) << "nothing selected after the reset";
}

TEST_F(WorkWindow, SettingsAnsweredNoChangesNothing)
{
    ToWork();
    ASSERT_TRUE(Rack(0).RackPanel);
    // The confirmation is answered IDNO, so the work must go on untouched and no start window may
    // appear.
    Prompted.ExpectBox(QStringLiteral("Подтвердите действие"), IDNO);
    Form_Work->miSettings->trigger();
    ASSERT_TRUE(Prompted.AllExpectedShown());
    const PromptRecord& box = Prompted.Records().back();
    EXPECT_EQ(box.Flags, MB_YESNO | MB_ICONWARNING);
    EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Переход к окну настроек")));
    EXPECT_TRUE(Shown(Form_Work));
    EXPECT_TRUE(Rack(0).RackPanel);
    EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    EXPECT_TRUE(Form_Settings->isHidden());
    EXPECT_EQ(StartWindowShown, 0);
}

TEST_F(WorkWindow, SettingsAnsweredYesEndsTheWorkFirstThenOpensSettingsModally)
{
    ToWork();
    Prompted.ExpectBox(QStringLiteral("Подтвердите действие"), IDYES);
    bool checked = false;
    bool workEnded = false;
    bool modal = false;
    // Because checked must be true when miSettingsClick returns, this zero-delay timer fires
    // inside that call. It checks that the work ended before settings showed modally, then rejects
    // the dialog so the call can return.
    QTimer::singleShot(0, Form_Settings, [&] {
        checked = true;
        workEnded = Form_Work->isHidden() && !Rack(0).RackPanel &&
                    !Form_Connection->Timer_NotCriticalMsgs->isActive() && StartWindowShown >= 1;
        modal = Form_Settings->isVisible() && Form_Settings->isModal();
        Form_Settings->done(QDialog::Rejected);
    });
    Form_Work->miSettingsClick();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(workEnded);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(Form_Settings->isHidden());
}

TEST_F(WorkWindow, AMinimizeTakesEveryShownWindowOfTheClientDown)
{
    QWidget other;
    // This widget is never shown, so it must not be minimized: only windows already shown go down.
    QWidget neverShown;
    other.show();
    Form_Work->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Work));
    Form_Work->showMinimized();
    EXPECT_TRUE(other.isMinimized());
    EXPECT_TRUE(neverShown.isHidden());
    EXPECT_FALSE(neverShown.isMinimized());
    // Another window's minimize is its own affair.
    Form_Work->showNormal();
    other.showNormal();
    other.showMinimized();
    EXPECT_FALSE(Form_Work->isMinimized());
}

TEST_F(WorkWindow, CloseIsRefusedWhileTheStationDataWindowShowsThenEndsTheWork)
{
    ToWork();
    anim->start();
    // While the station data window shows, the close is refused and the panels, the animation and
    // the message timer all stay.
    Form_StationData->show();
    EXPECT_FALSE(Form_Work->close());
    EXPECT_TRUE(Shown(Form_Work));
    EXPECT_TRUE(Rack(0).RackPanel);
    EXPECT_TRUE(anim->isActive());
    EXPECT_TRUE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    EXPECT_EQ(StartWindowShown, 0);

    Form_StationData->hide();
    // "К работе" hid the connection window already: only its close handler
    // shows that it was closed.
    ASSERT_TRUE(Form_Connection->isHidden());
    // The timer is started here only so the exit can be seen stopping it.
    Form_Connection->TimerMnemoProceed->start();
    Form_Work->miExit->trigger();
    EXPECT_TRUE(Form_Work->isHidden());
    EXPECT_FALSE(anim->isActive());
    EXPECT_FALSE(Form_Connection->Timer_NotCriticalMsgs->isActive());
    EXPECT_FALSE(Form_Connection->Timer_SynchroQuant->isActive());
    EXPECT_FALSE(Rack(0).RackPanel);
    EXPECT_GE(StartWindowShown, 1);
    EXPECT_FALSE(Form_Connection->TimerMnemoProceed->isActive());
    // The Cluster and its sockets stay for the next login.
    ASSERT_EQ(RackList.size(), 1u);
    EXPECT_TRUE(Rack(0).ControlSocket);
    EXPECT_TRUE(Rack(0).TimeSocket);
}

TEST_F(WorkWindow, TheMnemonicWindowResetsTheHoverOnShowAndEndsTheWorkOnClose)
{
    // Mnemo mode with the mnemo level opens the mnemonic window. HoveredStation is preset to 12 so
    // that the reset to -1 on show can be seen.
    MnemoMode = 1;
    CurrentAccessLevel = lvlMnemo;
    Form_Work->HoveredStation = 12;
    ToWork();
    ASSERT_TRUE(Shown(Form_Mnemo));
    EXPECT_EQ(Form_Mnemo->windowTitle(), Title() + QStringLiteral(" - Мнемосхема"));
    EXPECT_EQ(Form_Work->HoveredStation, -1);
    EXPECT_TRUE(anim->isActive());
    ASSERT_TRUE(Rack(0).RackPanel);
    // The only panel takes the grid's first cell.
    EXPECT_EQ(Form_Mnemo->xGPLayout->CellOf(Rack(0).RackPanel), 0);

    Form_Mnemo->close();
    EXPECT_TRUE(Form_Mnemo->isHidden());
    EXPECT_FALSE(anim->isActive());
    EXPECT_FALSE(Rack(0).RackPanel);
    EXPECT_GE(StartWindowShown, 1);
}

TEST(MnemonicGrid, PanelsTakeTheFirstFreeOfCellsThatKeepTheirSize)
{
    QWidget grid;
    // The expected sizes take each cell as 476 by 521 pixels, with four cells to a row.
    auto* layout = new TCellGridLayout(&grid, MnemoGridColumns, MnemoGridRows,
                                       QSize(MnemoCellWidthPx, MnemoCellHeightPx));
    std::vector<std::unique_ptr<QWidget>> panels;
    auto add = [&] {
        panels.push_back(std::make_unique<QWidget>(&grid));
        layout->addWidget(panels.back().get());
        return panels.back().get();
    };
    QWidget* first = add();
    add();
    QWidget* third = add();
    EXPECT_EQ(layout->CellOf(third), 2);
    // Three panels fit in one row, yet the hint is two rows tall; the ninth panel makes it three
    // rows.
    EXPECT_EQ(grid.sizeHint(), QSize(4 * 476, 2 * 521));

    // A panel made again after the first went takes its cell.
    panels.front().reset();
    EXPECT_EQ(layout->CellOf(first), -1);
    QWidget* again = add();
    EXPECT_EQ(layout->CellOf(again), 0);
    // Eight filled cells, then one more (the first entry is the freed one).
    while (panels.size() < 10)
        add();
    QWidget* ninth = panels.back().get();
    EXPECT_EQ(layout->CellOf(ninth), 8);
    EXPECT_EQ(grid.sizeHint(), QSize(4 * 476, 3 * 521));

    grid.resize(grid.sizeHint());
    layout->activate();
    EXPECT_EQ(again->geometry(), QRect(0, 0, 476, 521));
    EXPECT_EQ(third->geometry(), QRect(2 * 476, 0, 476, 521));
    EXPECT_EQ(panels[4]->geometry(), QRect(3 * 476, 0, 476, 521)); // the fourth cell's panel
    // Cell 8 is row 2, column 0, so its panel starts at y = 2 × 521.
    EXPECT_EQ(ninth->geometry(), QRect(0, 2 * 521, 476, 521));
}

TEST_F(WorkWindow, TheLevelDecidesMenusDetailsLogTableAndTheLastStateRows)
{
    struct Case {
        int level;
        bool shown;        // menu bar, details strip, log, table tab
        bool lastStateRows;
    } cases[] = {
        {lvlMnemo, false, false},
        {lvlOperator, true, false},
        {lvlAdministrator, true, false},
        {lvlDeveloper, true, true},
        {lvlMnemo, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CurrentAccessLevel = c.level;
        {
            // The blocker switches to the table tab without running the tab handler, so ToWork
            // itself must put the cluster tab back.
            const QSignalBlocker block(Form_Work->pc_ShowMode);
            Form_Work->pc_ShowMode->setCurrentIndex(TableTabIndex);
        }
        ToWork();
        EXPECT_EQ(Form_Work->pc_ShowMode->currentIndex(), RacksTabIndex);
        EXPECT_EQ(Shown(Form_Work->MainMenu_Work), c.shown);
        EXPECT_EQ(Shown(Form_Work->MnemoPanel), c.shown);
        EXPECT_EQ(Shown(Form_Work->m_Msgs), c.shown);
        EXPECT_EQ(Form_Work->pc_ShowMode->isTabVisible(TableTabIndex), c.shown);
        EXPECT_TRUE(Form_Work->pc_ShowMode->isTabVisible(RacksTabIndex));
        for (const char* name : {"Label_LastState", "Label_Flags", "Label_Errors", "lbl_LastState",
                                 "lbl_StateTime", "lbl_StateFlags", "lbl_StateErrors"})
            EXPECT_EQ(Shown(Form_Work->findChild<QLabel*>(QString::fromLatin1(name))),
                      c.lastStateRows)
                << name;
        // The statistics label shows at every level.
        EXPECT_TRUE(Shown(Form_Work->findChild<QLabel*>(QStringLiteral("lbl_StatSamples"))));
        // The work window is hidden so that the next ToWork shows it afresh at the new level.
        Form_Work->hide();
    }
}

TEST_F(WorkWindow, TheFullRightShowsSettings)
{
    EXPECT_TRUE(Form_Work->miSettings->isVisible() == false);
    // The rights hook must be set: true shows the Settings item and false hides it.
    ASSERT_TRUE(ApplyWorkAccessRights);
    ApplyWorkAccessRights(true);
    EXPECT_TRUE(Form_Work->miSettings->isVisible());
    ApplyWorkAccessRights(false);
    EXPECT_FALSE(Form_Work->miSettings->isVisible());
}

TEST_F(WorkWindow, MenusAndTabsCarryTheirTextsAndNames)
{
    struct Item {
        const char* name;
        const char* text;
    } items[] = {{"miWork", "Работа"},     {"miSettings", "Настройки"}, {"miExit", "Завершить"},
                 {"miStations", "Станции"}, {"miSelect", "Выбор"}};
    for (const Item& item : items) {
        QObject* o = Form_Work->findChild<QObject*>(QString::fromLatin1(item.name));
        ASSERT_TRUE(o) << item.name;
        // A name may belong to a menu, whose title is read, or to an action, whose text is read.
        const QString text = qobject_cast<QMenu*>(o) ? qobject_cast<QMenu*>(o)->title()
                                                     : qobject_cast<QAction*>(o)->text();
        EXPECT_EQ(text.toStdString(), item.text);
    }
    EXPECT_EQ(Form_Work->pc_ShowMode->tabText(RacksTabIndex), QStringLiteral("Контейнер"));
    EXPECT_EQ(Form_Work->pc_ShowMode->tabText(TableTabIndex), QStringLiteral("Таблица Станций"));
    EXPECT_EQ(Form_Work->pc_ShowMode->widget(TableTabIndex)->objectName(),
              QStringLiteral("ts_Table"));
    EXPECT_EQ(Form_Work->MnemoPanel->height(), 150);
    EXPECT_EQ(Form_Work->GridPanel1->objectName(), QStringLiteral("GridPanel1"));
    EXPECT_EQ(Form_Work->windowTitle(), Title());
}
