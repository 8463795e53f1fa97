// The parameter page reads the test kind's system configuration from the real
// demo server. The demo grants work at the operator's level, so the client
// connects at that level and opens the page as a developer would; a picture
// of the page and of its table viewer is kept in <build>/stationdata/.
#include "ConnectionFixture.h"

#include "RealDemo.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"
#include "SubFile.h"
#include "Unit_SmallTable.h"

#include <QComboBox>
#include <QToolButton>

namespace {
constexpr int BoundMs = TRealDemo::BoundMs;
const QString Item = QStringLiteral("0034332020357278\\системной конфигурации.sub");
} // namespace

TEST_F(ConnectionTest, TheParameterPageReadsTheSystemConfigurationFromTheDemoServer)
{
    TRealDemo demo;
    if (const std::string why = demo.Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    // The configuration file is copied from the test data into the same relative path under the
    // working folder made current in SetUp.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(SubFilePath(Item)).path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OSLAN_TEST_DATA_DIR "/") + SubFilePath(Item),
                            SubFilePath(Item)));

    ASSERT_TRUE(demo.Start());

    ASSERT_TRUE(GoToWorkAsOperator(BoundMs));

    // Raised only after the demo granted work at the operator's level, to open the page as a
    // developer.
    CurrentAccessLevel = lvlDeveloper;
    Form_SmallTable = new TForm_SmallTable;
    TForm_StationData* w = Form_StationData;
    const int32_t station = Rack(0).Stations.front().State.StationNumber();
    w->cbServer->AddItem(QStringLiteral("1"));
    w->cbStation->AddItem(QString::number(station));
    w->show();
    ShowStationDataPage(sdpStationParam);
    ASSERT_EQ(w->cb_SubsystemType->count(), 1);
    w->cb_SubsystemType->setCurrentIndex(0);
    w->cb_SubsystemTypeChange();
    ASSERT_TRUE(w->tb_ParamReload->isEnabled());

    w->tb_ParamReloadClick();
    EXPECT_TRUE(w->tb_ParamSave->isEnabled());
    int values = 0;
    // Of rows 1 to 13 in column 5, 11 show a value, row 11 shows the table marker and row 13 stays
    // empty.
    for (int r = 1; r <= 13; ++r) {
        const QString shown = w->ParamCell(5, r);
        values += !shown.isEmpty() && shown != UiTexts::ParamTableMarker;
    }
    EXPECT_EQ(values, 11);
    EXPECT_EQ(w->ParamCell(5, 11), UiTexts::ParamTableMarker);
    EXPECT_EQ(w->ParamCell(5, 13), QString()) << "the write-only row";

    const QString shots = QStringLiteral(OSLAN_BUILD_DIR "/stationdata");
    QDir().mkpath(shots);
    int viewerRows = 0;
    bool viewerSaved = false;
    // The edit below opens the table viewer and returns only once the viewer is closed, so this
    // zero-delay call runs inside that wait: it counts the rows without the header, saves a
    // picture and closes the viewer.
    QTimer::singleShot(0, [&] {
        viewerRows = Form_SmallTable->sg_SmallParams->rowCount() - 1;
        viewerSaved = Form_SmallTable->grab().save(shots + QStringLiteral("/params_viewer.png"));
        Form_SmallTable->close();
    });
    // Typing ">" in column 6 of the marker row opens the viewer for that table.
    w->sg_StationParamsSetEditText(6, 11, QStringLiteral(">"));
    EXPECT_EQ(viewerRows, 280);
    EXPECT_TRUE(viewerSaved);
    EXPECT_EQ(Form_SmallTable->windowTitle(), QStringLiteral("Карта блоков"));
    EXPECT_TRUE(w->grab().save(shots + QStringLiteral("/params_page.png")));

    w->close();
    // The fixture's teardown does not free this window, so the test deletes it and empties its
    // pointer itself.
    delete Form_SmallTable;
    Form_SmallTable = nullptr;
    Form_Work->close();
    // The Cluster records are released while the demo still runs; the demo is stopped after that.
    ReleaseAllRacks();
    demo.Process.Terminate();
    ASSERT_TRUE(demo.Process.WaitFinished(BoundMs));
}
