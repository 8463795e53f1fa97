/*
 * Checks the to-work button on a connected Cluster. It must list that Cluster, checked, in the
 * station table's rack filter, reset the station-number filter to 1..max from settings, and clear
 * the selection criteria set beforehand. The later station-state reply must then fill the grid
 * sorted by number.
 */
#include "ConnectionFixture.h"

#include "SelectionCriteria.h"
#include "StationTablePage.h"

#include <QAction>
#include <QListWidget>
#include <QSpinBox>

TEST_F(ConnectionTest, ToWorkListsTheClustersResetsTheCriteriaAndTheTableShowsTheStations)
{
    FakeCluster fake;
    fake.Stations = {MakeState(12), MakeState(11)};
    ConnectOne(fake);
    Form_Settings->se_MaxStationNum->setValue(500);
    TStationTablePage* table = Form_Work->StationTable;
    TSelectionCriteria* criteria = Form_Work->Criteria;
    table->se_FilterStationStart->setValue(40);
    criteria->miCharge[0]->setChecked(true);
    criteria->NumberSelectRange = {3, 4};

    Form_Connection->tb_ToWorkClick();
    // Stopping the periodic timers keeps their ticks from interleaving with the assertions below.
    Form_Connection->Timer_NotCriticalMsgs->stop();
    Form_Connection->Timer_SynchroQuant->stop();
    ASSERT_EQ(table->clb_FilterRacks->count(), 1);
    EXPECT_EQ(table->clb_FilterRacks->item(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(table->clb_FilterRacks->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(table->se_FilterStationStart->value(), 1);
    EXPECT_EQ(table->se_FilterStationEnd->maximum(), 500);
    EXPECT_EQ(table->se_FilterStationEnd->value(), 500);
    EXPECT_FALSE(criteria->miCharge[0]->isChecked());
    EXPECT_FALSE(criteria->NumberRangeOn());

    // The station-state reply fills the table, ordered by number.
    QAbstractItemModel* grid = table->sg_StationData->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->rowCount() == 2; }, 3000));
    EXPECT_EQ(grid->index(0, 0).data().toString(), QStringLiteral("11"));
    EXPECT_EQ(grid->index(1, 0).data().toString(), QStringLiteral("12"));
}
