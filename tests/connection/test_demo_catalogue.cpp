// The station information page of the station-data window against the real
// demo server at the operator's level: the catalogue of 16 file slots of the
// first station that has files, and its error list. A picture of the window is kept in
// <build>/stationdata/catalogue.png.
#include "ConnectionFixture.h"

#include "CatalogueData.h"
#include "RadioGroup.h"
#include "RealDemo.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"

#include <QDateTime>
#include <QDir>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace {
constexpr int BoundMs = TRealDemo::BoundMs;

// The demo dates its files by the local clock read as Unix seconds.
int64_t LocalClockUnix()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toSecsSinceEpoch() + now.offsetFromUtc();
}

// A list time: "dd.MM.yyyy HH:mm:ss", or the date alone at midnight; -1 if neither.
int64_t ListTimeUnix(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    const QDate date = QDate::fromString(parts[0], QStringLiteral("dd.MM.yyyy"));
    const QTime time = parts.size() == 2 ? QTime::fromString(parts[1], QStringLiteral("HH:mm:ss"))
                                         : QTime(0, 0);
    if (!date.isValid() || !time.isValid() || parts.size() > 2 ||
        (parts.size() == 2 && time == QTime(0, 0)))
        return -1;
    return QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
}
} // namespace

TEST_F(ConnectionTest, TheInformationPageListsADemoStationsSixteenFilesAndItsErrors)
{
    TRealDemo demo;
    if (const std::string why = demo.Unavailable(); !why.empty())
        GTEST_SKIP() << why;

    const int64_t startedFrom = LocalClockUnix();
    ASSERT_TRUE(demo.Start());
    ASSERT_TRUE(GoToWorkAsOperator(BoundMs));

    // What opening the window for the information page does: the rows of the
    // chosen stations, the Cluster and its stations in the pickers.
    Form_Connection->Timer_NotCriticalMsgs->stop();
    Form_Work->setEnabled(false);
    // The demo draws each station's file count (0 to 15): only stations that
    // have files are offered, so the one the page lists has some.
    std::vector<int32_t> numbers;
    for (const TOslStation& s : Rack(0).Stations)
        if (s.State.FileCount() > 0)
            numbers.push_back(s.State.StationNumber());
    ASSERT_FALSE(numbers.empty()) << "no demo station has a file";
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
    // The station's files are its first FileCount slots, made 16 - j days
    // before the demo started, 5,000,000 samples at 1000 Hz (01:23:20) each.
    const int64_t startedBy = LocalClockUnix();
    const int count = station->State.FileCount();
    int files = 0;
    for (int j = 0; j < FileSlotCount; ++j) {
        SCOPED_TRACE(j);
        const QString text = w->rg_SelectedFile->Item(j)->text();
        EXPECT_NE(text, QStringLiteral("Файл %1").arg(j));
        files += text != QStringLiteral("Файл удален");
        if (j >= count) {
            EXPECT_EQ(text, QStringLiteral("Файл удален"));
            continue;
        }
        const QStringList ends = text.split(QStringLiteral(" - "));
        ASSERT_EQ(ends.size(), 2) << text.toStdString();
        const int64_t begin = ListTimeUnix(ends[0]);
        const int64_t end = ListTimeUnix(ends[1]);
        ASSERT_NE(begin, -1) << text.toStdString();
        EXPECT_EQ(end - begin, 5000) << text.toStdString();
        const int64_t age = (16 - j) * int64_t{86400};
        EXPECT_GE(begin, startedFrom - age) << text.toStdString();
        EXPECT_LE(begin, startedBy - age) << text.toStdString();
    }
    EXPECT_GT(files, 0);
    EXPECT_EQ(w->Memo_StationErrors->toPlainText(),
              QStringLiteral("Ошибки работы Станции (передает Интерфейс):\n - отсутствуют\n\n"
                             "Системные ошибки (передает Регистратор):\n - отсутствуют"));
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
