// The station-data window as a whole: its make-up, pages, activation, resizing,
// the start-setting check boxes, the quick entry of the download period and
// the operations page's helpers.
#include "StationDataFixture.h"

#include "DateTimePicker.h"
#include "FontColour.h"
#include "RadioGroup.h"
#include "SortedComboBox.h"
#include "StationDataEntryPoints.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Exercises the station-data window as one piece through a fixture that creates it in SetUp, so
// each test starts from the layout state and reaches the window through the global
// Form_StationData. The tests cover its title, size, pages and layout values, the check boxes that
// enable or grey the widgets they govern, the quick entry of the download period and its two-way
// link with the four download pickers, how resizing shares grid columns and chart panel heights,
// and what access level, activation, showing and closing change. TypeQuick puts text in the quick
// entry and then sends a key release.
class Window : public StationDataTest {
protected:
    void SetUp() override
    {
        StationDataTest::SetUp();
        Create();
    }
    TForm_StationData* w() { return Form_StationData; }

    // What the operator's key release in the quick entry sees.
    void TypeQuick(const QString& text)
    {
        w()->me_SpeedDT->setText(text);
        // The release, not setText, is what has the window read the quick entry; a key release
        // inserts no character, so the text stays as set.
        QTest::keyRelease(w()->me_SpeedDT, Qt::Key_0);
    }
};

// The same layout value as in the settings-file tests, 06:35 on day 42507, 17.05.2016.
constexpr double LayoutDateTime = 42507.27430671296;

} // namespace

TEST_F(Window, IsMadeAsLaidOut)
{
    // The title is the application name followed by the window's caption.
    EXPECT_EQ(w()->windowTitle(), QApplication::applicationName() + QStringLiteral(" - Управление"));
    EXPECT_EQ(w()->size(), QSize(784, 761));
    // The window has neither a minimise nor a maximise button.
    EXPECT_FALSE(w()->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w()->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QStringList pages = {QStringLiteral("Операции управления"),
                               QStringLiteral("Информация по Станции"),
                               QStringLiteral("Просмотр кривых заряда"),
                               QStringLiteral("Подсистемы Станции")};
    ASSERT_EQ(w()->pc_ControlMode->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w()->pc_ControlMode->tabText(i), pages[i]);
    ASSERT_EQ(w()->rg_OpMode->Count(), 15);
    EXPECT_EQ(w()->rg_OpMode->Item(0)->text(), QStringLiteral("Запуск Станций"));
    EXPECT_EQ(w()->rg_OpMode->Item(11)->text(), QStringLiteral("Запуск калибровки угломера"));
    EXPECT_EQ(w()->rg_OpMode->Item(14)->text(), QStringLiteral("Выключение питания Станций"));
    // No operation is chosen when the window is created.
    EXPECT_EQ(w()->rg_OpMode->ItemIndex(), -1);
    // Row 0 of the start/stop grid holds the column captions.
    EXPECT_EQ(w()->StatusCell(scStations, 0), QStringLiteral("Станция (-и)"));
    EXPECT_EQ(w()->sg_StationParams->item(0, 6)->text(), QStringLiteral("Новое значение"));
    EXPECT_EQ(w()->pb_StartStop->maximum(), 60);
    ASSERT_EQ(w()->GridCharts.size(), 4u);
    EXPECT_EQ(w()->GridCharts[2].Value1Label, w()->Label109);
    EXPECT_EQ(w()->GridCharts[3].DeltaPrefix, QStringLiteral("dH= "));
    EXPECT_EQ(w()->GridCharts[0].MergeLabel, w()->findChild<QLabel*>(QStringLiteral("lbl_MergX")));

    // The start settings in their layout state.
    EXPECT_EQ(w()->cb_Freq->currentText(), QStringLiteral("250"));
    for (QCheckBox* checked : {w()->cb_Now, w()->cb_ByCommand, w()->cb_UseInclin, w()->cb_IncNow})
        EXPECT_TRUE(checked->isChecked()) << checked->objectName().toStdString();
    EXPECT_FALSE(w()->cb_InclinOnce->isChecked());
    // isEnabledTo is used because the window is not shown yet; the begin-date picker is disabled
    // because cb_Now is checked, and Label8 is greyed with it.
    EXPECT_FALSE(w()->dtp_BeginRegDate->isEnabledTo(w()));
    EXPECT_EQ(FontColour(w()->Label8), clGray);
    EXPECT_TRUE(w()->se_InclinStep->isEnabledTo(w()));
    EXPECT_EQ(w()->se_InclinStep->value(), 5);
    EXPECT_EQ(w()->rg_ChannelSetType->ItemIndex(), 0);
    EXPECT_EQ(w()->dtp_EndRegTime->DateTime(), LayoutDateTime);
    // The quick entry is checked after show(), with both ends at LayoutDateTime.
    w()->show();
    EXPECT_EQ(w()->me_SpeedDT->displayText(),
              QStringLiteral("с 06:35:00  17.05.2016 по 06:35:00  17.05.2016"));
}

TEST_F(Window, CheckBoxesEnableOrGreyWhatHangsOnThem)
{
    struct Case {
        QCheckBox* box;
        std::vector<QWidget*> dependents;
        QWidget* label;
    };
    const Case cases[] = {
        {w()->cb_Now, {w()->dtp_BeginRegTime, w()->dtp_BeginRegDate}, w()->Label8},
        {w()->cb_ByCommand, {w()->dtp_EndRegTime, w()->dtp_EndRegDate}, w()->Label9},
        {w()->cb_IncNow, {w()->dtp_BegInclinTime, w()->dtp_BegInclinDate}, w()->Label4},
        {w()->cb_InclinOnce, {w()->se_InclinStep}, w()->Label5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        // Each box is tried unchecked and then checked: checking disables its dependents and greys
        // them and the label, unchecking enables them and turns them black.
        for (bool checked : {false, true}) {
            c.box->setChecked(checked);
            for (QWidget* d : c.dependents) {
                EXPECT_EQ(d->isEnabledTo(w()), !checked);
                EXPECT_EQ(FontColour(d), checked ? clGray : clBlack);
            }
            EXPECT_EQ(FontColour(c.label), checked ? clGray : clBlack);
        }
    }

    // With cb_IncNow unchecked its pickers would be enabled, so the grey here comes from
    // cb_UseInclin disabling the whole group, which greys cb_IncNow itself too.
    w()->cb_IncNow->setChecked(false);
    w()->cb_UseInclin->setChecked(false);
    EXPECT_FALSE(w()->gb_InclinSettings->isEnabled());
    EXPECT_EQ(FontColour(w()->cb_IncNow), clGray);
    EXPECT_EQ(FontColour(w()->dtp_BegInclinDate), clGray);
    // Checking cb_UseInclin again restores enabled black widgets, because cb_IncNow is still
    // unchecked.
    w()->cb_UseInclin->setChecked(true);
    EXPECT_TRUE(w()->dtp_BegInclinDate->isEnabled());
    EXPECT_EQ(FontColour(w()->dtp_BegInclinDate), clBlack);
    EXPECT_EQ(FontColour(w()->cb_IncNow), clBlack);
}

TEST_F(Window, QuickEntrySetsThePartsThatConvertAndLeavingShowsThePickersAgain)
{
    struct Case {
        const char* name;
        QString typed;
        double begTime, begDate, endTime, endDate;
    };
    // 45000 is 15.03.2023; the pickers keep their hidden parts.
    const double t = LayoutDateTime - 42507;
    // A converted time keeps day 42507 under it, so 18:00:00 gives 42507.75; a converted date
    // keeps fraction t; a part that is blank, partly typed or invalid, such as hour 25 or 31
    // February, leaves its picker at LayoutDateTime.
    const Case cases[] = {
        {"complete", QStringLiteral("с 18:00:00  15.03.2023 по 06:00:00  16.03.2023"),
         42507.75, 45000 + t, 42507.25, 45001 + t},
        {"begin time blank", QStringLiteral("с __:__:__  15.03.2023 по 06:00:00  16.03.2023"),
         LayoutDateTime, 45000 + t, 42507.25, 45001 + t},
        {"bad time and date", QStringLiteral("с 25:00:00  31.02.2023 по 06:00:00  16.03.2023"),
         LayoutDateTime, LayoutDateTime, 42507.25, 45001 + t},
        {"part of a time", QStringLiteral("с 18:0_:__  15.03.2023 по 06:00:00  __.__.____"),
         LayoutDateTime, 45000 + t, 42507.25, LayoutDateTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four download pickers are reset before each case so a part the case leaves alone is
        // checked against LayoutDateTime.
        for (TDateTimePicker* p : {w()->dtp_Dwnl_BegTime, w()->dtp_Dwnl_BegDate,
                                   w()->dtp_Dwnl_EndTime, w()->dtp_Dwnl_EndDate})
            p->SetDateTime(LayoutDateTime);
        TypeQuick(c.typed);
        EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_BegTime->DateTime(), c.begTime);
        EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_BegDate->DateTime(), c.begDate);
        EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_EndTime->DateTime(), c.endTime);
        EXPECT_DOUBLE_EQ(w()->dtp_Dwnl_EndDate->DateTime(), c.endDate);
        EXPECT_EQ(w()->me_SpeedDT->displayText(), c.typed) << "typing does not rewrite the field";
    }

    TypeQuick(QStringLiteral("с __:__:__  15.03.2023 по 06:00:00  16.03.2023"));
    // On focus-out the quick entry is rewritten from the pickers, so the blank begin time is
    // filled with the picker's 06:35:00.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(w()->me_SpeedDT, &leave);
    EXPECT_EQ(w()->me_SpeedDT->displayText(),
              QStringLiteral("с 06:35:00  15.03.2023 по 06:00:00  16.03.2023"));
}

TEST_F(Window, APickerEditRewritesItsPartOfTheQuickEntry)
{
    w()->show();
    // The day section is selected and stepped up, adding exactly one day, and the end date in the
    // quick entry follows at once.
    w()->dtp_Dwnl_EndDate->setFocus();
    w()->dtp_Dwnl_EndDate->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClick(w()->dtp_Dwnl_EndDate, Qt::Key_Up);
    EXPECT_EQ(w()->dtp_Dwnl_EndDate->DateTime(), LayoutDateTime + 1);
    EXPECT_EQ(w()->me_SpeedDT->displayText(),
              QStringLiteral("с 06:35:00  17.05.2016 по 06:35:00  18.05.2016"));
}

TEST_F(Window, ResizingSharesTheGridsAndTheChartPanels)
{
    w()->show();
    QTableWidget* params = w()->sg_StationParams;
    // Columns 0 to 4 sum to 520, so 1000 less 520 less 40 leaves 440, split as 220 for each of
    // columns 5 and 6 while column 0 keeps its 250.
    for (int c = 0; c < 5; ++c)
        params->setColumnWidth(c, std::array{250, 30, 80, 80, 80}[c]);
    params->resize(1000, params->height());
    w()->FormResize();
    EXPECT_EQ(params->columnWidth(5), 220);
    EXPECT_EQ(params->columnWidth(6), 220);
    EXPECT_EQ(params->columnWidth(0), 250);

    w()->resize(1100, 900);
    ShowStationDataPage(sdpRegData);
    // The window keeps the charts hidden; their layout is shared all the same.
    EXPECT_TRUE(w()->Panel2->isHidden());
    // The panel is shown by hand and the test waits until it is visible before FormResize measures
    // it.
    w()->Panel2->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w()->Panel2->isVisible(); }, 2000));
    w()->FormResize();
    // Panels Y, Z and H each get a quarter of Panel2's height, with H ending on Panel2's last
    // pixel row.
    const int quarter = w()->Panel2->height() / 4;
    EXPECT_EQ(w()->PanelY->height(), quarter);
    EXPECT_EQ(w()->PanelZ->height(), quarter);
    EXPECT_EQ(w()->PanelH->height(), quarter);
    EXPECT_EQ(w()->PanelH->geometry().bottom(), w()->Panel2->height() - 1);
    QTableWidget* status = w()->sg_StartStopStatus;
    // Column 1 of the status grid takes what columns 0 and 2 leave, less the same 40.
    EXPECT_EQ(status->columnWidth(1),
              status->width() - status->columnWidth(0) - status->columnWidth(2) - 40);
}

TEST_F(Window, TheParameterPageIsForTheDeveloperOnly)
{
    // Each level gets a fresh show and close, so the tab's visibility is checked as set for that
    // level's showing.
    for (int level : {lvlOperator, lvlAdministrator, lvlDeveloper}) {
        CurrentAccessLevel = level;
        w()->show();
        EXPECT_EQ(w()->pc_ControlMode->isTabVisible(sdpStationParam), level == lvlDeveloper) << level;
        w()->close();
    }
}

TEST_F(Window, ActivationRunsOncePerShowing)
{
    w()->show();
    // A fresh showing leaves the file selection disabled; the test enables it to see whether later
    // activations reset it.
    EXPECT_FALSE(w()->rg_SelectedFile->isEnabled());
    w()->rg_SelectedFile->setEnabled(true);
    // A message box over the window, answered at once: the window is
    // activated again afterwards.
    QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, w());
    QTimer::singleShot(0, &box, &QMessageBox::accept);
    box.exec();
    // The activation after the message box is sent by hand and leaves the enabled group alone, so
    // the reset belongs to the showing, not to each activation.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w(), &activate);
    EXPECT_TRUE(w()->rg_SelectedFile->isEnabled());
    // Hiding and showing again is a new showing, so the reset runs once more and disables
    // tb_ShowStationFileData as well.
    w()->hide();
    w()->show();
    EXPECT_FALSE(w()->rg_SelectedFile->isEnabled());
    EXPECT_FALSE(w()->tb_ShowStationFileData->isEnabled());
}

TEST_F(Window, ACloseIsRefusedWhileAnOperationRuns)
{
    w()->show();
    // While OperationRunning is set the close is refused: close() returns false, the window stays
    // up and no settings file is written.
    w()->OperationRunning = true;
    EXPECT_FALSE(w()->close());
    EXPECT_FALSE(w()->isHidden());
    EXPECT_FALSE(QFile::exists(FilePath()));
    w()->OperationRunning = false;
    // With the flag cleared the same close goes through and writes the file.
    EXPECT_TRUE(w()->close());
    EXPECT_TRUE(QFile::exists(FilePath()));
}

TEST_F(Window, TheClosingFreesTheChartScratchFiles)
{
    for (int i = 0; i < 2; ++i) {
        // Two chart lines each own a scratch file opened in the program folder.
        TChLine line;
        line.DataStream = std::make_unique<QFile>(programDir.filePath(QStringLiteral("%1.tmp").arg(i)));
        ASSERT_TRUE(line.DataStream->open(QIODevice::WriteOnly));
        w()->ChLines.push_back(std::move(line));
    }
    w()->show();
    // Closing empties ChLines and removes both files from disk.
    w()->close();
    EXPECT_TRUE(w()->ChLines.empty());
    EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("0.tmp"))));
    EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("1.tmp"))));
}

TEST_F(Window, ARowNeedsOneStationNumberForTheButton)
{
    struct Case {
        QString stations;
        std::vector<int32_t> parsed;
        bool enabled;
    };
    // Pieces between commas are taken when they are numbers and empty or non-numeric pieces are
    // skipped, so "5,,abc,12" gives 5 and 12; the button is enabled only when at least one number
    // comes out.
    const Case cases[] = {
        {QStringLiteral("7"), {7}, true},
        {QStringLiteral("1201,1202"), {1201, 1202}, true},
        {QStringLiteral("1201,1202,"), {1201, 1202}, true},
        {QStringLiteral(""), {}, false},
        {QStringLiteral(",,x,"), {}, false},
        {QStringLiteral("5,,abc,12"), {5, 12}, true},
    };
    ChooseStationDataOperation(4);
    // Row 1 has a cluster set once; only its station cell changes from case to case.
    w()->SetStatusCell(scCluster, 1, QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stations.toStdString());
        w()->SetStatusCell(scStations, 1, c.stations);
        // The list starts with 99, so a case that parses nothing shows the list is emptied rather
        // than left as it was.
        std::vector<int32_t> list{99};
        w()->ParseStationList(1, list);
        EXPECT_EQ(list, c.parsed);
        w()->CheckSendToServer();
        EXPECT_EQ(w()->b_StartStop->isEnabled(), c.enabled);
    }
    // With a single row left, only the caption row, no row has stations and the button is
    // disabled.
    w()->sg_StartStopStatus->setRowCount(1);
    w()->CheckSendToServer();
    EXPECT_FALSE(w()->b_StartStop->isEnabled());
}

TEST_F(Window, ThePickersOfClusterAndStationAreSortedAndServeTwoPages)
{
    // AddItem keeps the items sorted as text, so "101" comes before "12" and "3" ends up last, at
    // index 2.
    for (const char* n : {"12", "3", "101"})
        w()->cbStation->AddItem(QString::fromLatin1(n));
    EXPECT_EQ(w()->cbStation->itemText(0), QStringLiteral("101"));
    EXPECT_EQ(w()->cbStation->itemText(2), QStringLiteral("3"));
    // tb_RackTurt starts hidden and is shown only on the registration-data and station-parameter
    // pages, as the loop checks page by page.
    EXPECT_TRUE(w()->tb_RackTurt->isHidden());
    for (int page : {sdpRegData, sdpChargeData, sdpStationParam, sdpStartStop}) {
        ShowStationDataPage(page);
        EXPECT_EQ(w()->pc_ControlMode->currentIndex(), page);
        EXPECT_EQ(w()->tb_RackTurt->isHidden(), page != sdpRegData && page != sdpStationParam);
    }
}
