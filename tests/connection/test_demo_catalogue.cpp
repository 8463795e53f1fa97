// The station information page of the station-data window against the real
// demo server at the operator's level: the first station's catalogue of 16
// files and its error list. A picture of the window is kept in
// <build>/stationdata/catalogue.png.
#include "ConnectionFixture.h"

#include "CatalogueData.h"
#include "RadioGroup.h"
#include "RealDemo.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"
#include "StationErrorList.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace {
constexpr int BoundMs = TRealDemo::BoundMs;
} // namespace

TEST_F(ConnectionTest, TheInformationPageListsADemoStationsSixteenFilesAndItsErrors)
{
    TRealDemo demo;
    if (const std::string why = demo.Unavailable(); !why.empty())
        GTEST_SKIP() << why;

    ASSERT_TRUE(demo.Start());
    ASSERT_TRUE(GoToWorkAsOperator(BoundMs));

    // What opening the window for the information page does: the rows of the
    // chosen stations, the Cluster and its stations in the pickers.
    Form_Connection->Timer_NotCriticalMsgs->stop();
    Form_Work->setEnabled(false);
    std::vector<int32_t> numbers;
    for (const TOslStation& s : Rack(0).Stations)
        numbers.push_back(s.State.StationNumber());
    std::sort(numbers.begin(), numbers.end());
    QStringList texts;
    for (int32_t n : numbers)
        texts << QString::number(n);
    TForm_StationData* w = Form_StationData;
    w->SetStatusCell(scCluster, 1, QStringLiteral("1"));
    w->SetStatusCell(scStations, 1, texts.join(QLatin1Char(',')));
    w->cbServer->AddItem(QStringLiteral("1"));
    w->cbServer->setCurrentIndex(0);
    w->cbServerChange();
    w->show();
    ShowStationDataPage(sdpRegData);

    ASSERT_TRUE(w->rg_SelectedFile->isEnabled()) << "the catalogue was listed";
    const int32_t number = w->cbStation->currentText().toInt();
    const TOslStation* station = nullptr;
    for (const TOslStation& s : Rack(0).Stations)
        if (s.State.StationNumber() == number)
            station = &s;
    ASSERT_NE(station, nullptr);
    int files = 0;
    for (int j = 0; j < FileSlotCount; ++j) {
        const QString text = w->rg_SelectedFile->Item(j)->text();
        EXPECT_EQ(text, FileSlotText(Rack(0).FileSlots[static_cast<size_t>(j)].get())) << j;
        EXPECT_NE(text, QStringLiteral("Файл %1").arg(j)) << j;
        files += text != UiTexts::CatalogueFileDeleted;
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(w->Memo_StationErrors->toPlainText(),
              StationErrorLines(station->State).join(QLatin1Char('\n')));
    EXPECT_TRUE(Rack(0).CatalogueBlocks.empty());

    QTest::qWait(300);
    const QString shots = QStringLiteral(OSLAN_BUILD_DIR "/stationdata");
    QDir().mkpath(shots);
    EXPECT_TRUE(w->grab().save(shots + QStringLiteral("/catalogue.png")));

    w->close();
    Form_Work->close();
    while (!RackList.empty()) {
        ReleaseRack(static_cast<int>(RackList.size()) - 1);
        RackList.pop_back();
    }
    demo.Process.Terminate();
    ASSERT_TRUE(demo.Process.WaitFinished(BoundMs));
}
