// The demo window: how stations are made and dropped by the count, and the
// hidden editor that shows a station without changing it.
#include "DemoTestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <set>

namespace {

bool SameStation(const TDemoStation& a, const TDemoStation& b)
{
    // Compares every member, the double memory level exactly, then each catalogue entry byte by
    // byte over its Size bytes.
    if (a.TuningStartTime != b.TuningStartTime || a.InUse != b.InUse ||
        a.StateRecord != b.StateRecord || a.RecordingRate != b.RecordingRate ||
        a.MemoryLevel != b.MemoryLevel || a.CurrentFile != b.CurrentFile)
        return false;
    for (int i = 0; i < CatalogueSlots; ++i) {
        if (std::memcmp(a.Catalogue[i].Data(), b.Catalogue[i].Data(), TCatalogueEntry::Size) != 0)
            return false;
    }
    return true;
}

} // namespace

TEST_F(DemoServerTest, FirstStartMakesEightToFortySevenDistinctStations)
{
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Демонстрационный Кластер"));
    EXPECT_TRUE(form_->GroupBox2->isHidden());
    const TStationTable t = TableCopy();
    EXPECT_GE(t.size(), 8u);
    EXPECT_LE(t.size(), 47u);
    // The spin box, the tab count and the table size must agree from the start.
    EXPECT_EQ(form_->se_turtles1->value(), static_cast<int>(t.size()));
    ASSERT_EQ(form_->TabControl1->count(), static_cast<int>(t.size()));
    std::set<int32_t> numbers;
    for (size_t i = 0; i < t.size(); ++i) {
        const int32_t n = t[i].StateRecord.StationNumber();
        EXPECT_GE(n, 256);
        EXPECT_LE(n, 305);
        numbers.insert(n);
        // Each tab is titled with its station's number followed by x.
        EXPECT_EQ(form_->TabControl1->tabText(static_cast<int>(i)), QString::number(n) + "x");
    }
    // As many distinct numbers as stations proves that no number repeats.
    EXPECT_EQ(numbers.size(), t.size());
}

TEST_F(DemoServerTest, CountChangesKeepTheFirstStationsAndWorkAtTheEnd)
{
    SetCount(5);
    const TStationTable five = TableCopy();
    // Growing adds stations only at the end; the first five come through unchanged.
    SetCount(7);
    const TStationTable seven = TableCopy();
    ASSERT_EQ(seven.size(), 7u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(SameStation(seven[i], five[i])) << i;
    // Shrinking drops stations from the end, and the tabs follow the table.
    SetCount(3);
    const TStationTable three = TableCopy();
    ASSERT_EQ(three.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(SameStation(three[i], seven[i])) << i;
    EXPECT_EQ(form_->TabControl1->count(), 3);
    SetCount(0);
    EXPECT_TRUE(TableCopy().empty());
    EXPECT_EQ(form_->TabControl1->count(), 0);
}

TEST_F(DemoServerTest, TypedCountIsBroughtIntoRange)
{
    // Typing needs a shown, exposed window for the key clicks to reach the spin box.
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    const struct {
        const char* typed;
        int count;
    } cases[] = {{"60", 48}, {"-3", 0}, {"12", 12}};
    for (const auto& c : cases) {
        form_->se_turtles1->selectAll();
        QTest::keyClicks(form_->se_turtles1, QString::fromLatin1(c.typed));
        EXPECT_EQ(form_->se_turtles1->value(), c.count) << c.typed;
        EXPECT_EQ(TableCopy().size(), static_cast<size_t>(c.count)) << c.typed;
    }
}

class DemoWindowTest : public DemoServerTest {
protected:
    DemoWindowTest()
    {
        // windowRandom_ shares the script, so draws pushed later in a test reach the same queue
        // the window reads.
        script_ = std::make_shared<TScriptedRandom>();
        windowRandom_ = script_;
        // Eight stations at creation, numbered 256.. in order, every other draw 0.
        script_->Push({0});
        for (int i = 0; i < 8; ++i)
            script_->Push({i, 0, 0, 0, 0});
    }
    std::shared_ptr<TScriptedRandom> script_;
};

TEST_F(DemoWindowTest, NewStationTakesItsDrawsInOrder)
{
    ASSERT_EQ(TableCopy().size(), 8u);
    // Two numbers already taken are drawn again.
    script_->Push({3, 53, 10, 79, 1999, 42, 15});
    SetCount(9);
    // All seven pushed draws are used by the one new station.
    EXPECT_EQ(script_->Left(), 0u);
    const TDemoStation s = TableCopy()[8];
    const TStationState& r = s.StateRecord;
    EXPECT_EQ(r.TypeTag(), QByteArray("xr5  341"));
    // The new station is the ninth, at index 8, and its tab shows 266x.
    EXPECT_EQ(r.StationNumber(), 266);
    EXPECT_EQ(form_->TabControl1->tabText(8), QStringLiteral("266x"));
    EXPECT_EQ(r.ChargeLevel(), 99);
    EXPECT_EQ(r.Pressure(), 100999);
    EXPECT_EQ(r.FreeMemory(), 42);
    EXPECT_EQ(s.MemoryLevel, 42.0);
    EXPECT_EQ(r.FileCount(), 15);
    EXPECT_EQ(r.ChargeCurrent(), 200);
    EXPECT_EQ(r.StationTime(), -1);
    EXPECT_EQ(r.ClockError(), -1);
    EXPECT_EQ(r.SampleCount(), -1);
    EXPECT_EQ(r.DownloadProgress(), 0);
    for (int c = 0; c < 16; ++c) {
        // Channels 0 to 3 are enabled, and all sixteen are in mode 0.
        EXPECT_EQ(r.ChannelEnabled(c), c < 4 ? 1 : 0) << c;
        EXPECT_EQ(r.ChannelMode(c), 0) << c;
    }
    EXPECT_EQ(le::GetI32(r.Data() + 368), 16);
    EXPECT_EQ(r.GeneratorState(), GenNoPps);
    EXPECT_EQ(r.GeneratorQuality(), -1.0);
    EXPECT_EQ(r.GeneratorFrequency(), -1.0);
    EXPECT_EQ(r.GeneratorTuneTime(), -1);
    EXPECT_EQ(r.Charging(), 1);
    EXPECT_EQ(r.RecordingState(), 0);
    EXPECT_EQ(r.InclinometerPresent(), 1);
    EXPECT_EQ(r.InclinometerCalibration(), 0);
    EXPECT_FALSE(r.LastStateValid());
    EXPECT_EQ(s.InUse, 1);
    const int64_t created = clock_->LocalUnixSeconds();
    for (int i = 0; i < CatalogueSlots; ++i) {
        const TCatalogueEntry& e = s.Catalogue[i];
        // Slot 15 is the only slot left invalid; slots 0 to 14 are valid.
        if (i == 15) {
            EXPECT_EQ(e.Valid(), 0);
            continue;
        }
        EXPECT_EQ(e.Valid(), 1) << i;
        // Slot i starts 16 - i days before the creation time: slot 0 sixteen days back, slot 14
        // two days back.
        EXPECT_EQ(e.StartTime(), static_cast<uint32_t>(created - (16 - i) * 86400)) << i;
        EXPECT_EQ(e.Word0(), 8192u);
        EXPECT_EQ(e.LastSample(), 5000000);
        EXPECT_EQ(e.Word40(), 4u);
        EXPECT_EQ(e.Rate(), 1000u);
        EXPECT_EQ(e.StopTime(), 0u);
    }

    // Made while another station tunes: it shows "ready".
    WithTable([this](TStationTable& t) {
        t[0].StateRecord.SetGeneratorState(GenTuning);
        form_->ClientThread->TuningActive = true;
    });
    script_->Push({20});
    SetCount(10);
    EXPECT_EQ(TableCopy()[9].StateRecord.GeneratorState(), GenReady);
}

TEST_F(DemoWindowTest, ShowingAStationInTheEditorLeavesItUnchanged)
{
    WithTable([](TStationTable& t) {
        // Unusual values the controls must show without writing back: a large current, a recording
        // state of 3, a tiny quality, a state of 0x2A and a calibration of 7.
        TStationState& r = t[1].StateRecord;
        r.SetChargeCurrent(16000);
        r.SetRecordingState(3);
        r.SetGeneratorQuality(1.2e-8);
        r.SetGeneratorState(0x2A);
        r.SetInclinometerCalibration(7);
    });
    const TDemoStation before = TableCopy()[1];
    form_->TabControl1->setCurrentIndex(1);
    // Selecting the tab fills the editor; the station must still compare equal, so filling the
    // controls wrote nothing back.
    EXPECT_TRUE(SameStation(TableCopy()[1], before));
    EXPECT_EQ(form_->SpinEdit7->value(), 16000);
    EXPECT_TRUE(form_->CheckBox5->isChecked());
    // A quality of 1.2e-8 shows as 0 in the text field, and the state 0x2A shows in hex as 2A.
    EXPECT_EQ(form_->LabeledEdit3->text(), QStringLiteral("0"));
    EXPECT_EQ(form_->LabeledEdit2->text(), QStringLiteral("2A"));
    // Calibration 7 has no matching radio button, so none is checked.
    EXPECT_EQ(form_->RadioGroup3Items->checkedId(), -1);
}

TEST_F(DemoWindowTest, EditingAControlWritesIntoTheSelectedStation)
{
    struct Case {
        const char* what;
        std::function<void(TForm1&)> edit;
        std::function<void(const TDemoStation&)> check;
    };
    const Case cases[] = {
        {"recording box", [](TForm1& f) { f.CheckBox5->click(); },
         [](const TDemoStation& s) { EXPECT_EQ(s.StateRecord.RecordingState(), 1); }},
        {"generator state", [](TForm1& f) { f.LabeledEdit2->setText("02"); },
         [this](const TDemoStation& s) {
             // The text 02 is read as a generator state, giving GenTuning, and sets TuningActive
             // with it.
             EXPECT_EQ(s.StateRecord.GeneratorState(), GenTuning);
             EXPECT_TRUE(form_->ClientThread->TuningActive);
         }},
        {"charging current", [](TForm1& f) { f.SpinEdit7->setValue(123); },
         [](const TDemoStation& s) { EXPECT_EQ(s.StateRecord.ChargeCurrent(), 123); }},
        {"calibration", [](TForm1& f) { f.RadioGroup3Items->button(2)->click(); },
         [](const TDemoStation& s) { EXPECT_EQ(s.StateRecord.InclinometerCalibration(), 1); }},
        {"number", [](TForm1& f) { f.LabeledEdit1->setText("300"); },
         [](const TDemoStation& s) { EXPECT_EQ(s.StateRecord.StationNumber(), 300); }},
        {"in use", [](TForm1& f) { f.CheckBox3->click(); },
         [this](const TDemoStation& s) {
             EXPECT_EQ(s.InUse, 0);
             EXPECT_FALSE(form_->ClientThread->TuningActive);
         }},
    };
    // The cases run in order on station 0 without a reset, so the last one, clearing in-use, is
    // what ends the tuning that the generator-state edit started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(*form_);
        // Station 0 is the selected one, since no other tab was chosen.
        c.check(TableCopy()[0]);
    }
}
