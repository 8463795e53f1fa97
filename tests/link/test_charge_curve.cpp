/*
 * Tests the charge curve the link writes when station-state replies arrive. At the developer
 * access level, each change in a station's charge appends a 16-byte record to Charge/<number>.crg
 * under the working folder. The record holds two little-endian doubles: the time as a day count,
 * then the charge. ChargeTest moves into a temporary folder with an empty Charge subfolder and
 * builds a rack panel before each test, then restores the working folder afterwards.
 */
#include "LinkFixture.h"

#include "ByteOrder.h"
#include "ChargeCurve.h"
#include "Convert.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The charge folder is taken relative to the working folder.
class ChargeTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The working folder is process-wide, so it is saved here and restored in TearDown.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("Charge")));
        i = AddOfflineRack();
        BuildRackPanel(i, Form_Work->scrlB);
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        LinkTest::TearDown();
    }
    void Reply(const std::vector<TStationState>& stations)
    {
        Dispatch(i, rplStationStates, StatesPayload(stations));
    }
    static QByteArray Read(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static TChargePoint PointAt(const QByteArray& bytes, qsizetype record)
    {
        // Record k starts at byte k * 16.
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + record * 16;
        return {le::Get<double>(p), le::Get<double>(p + 8)};
    }

    QTemporaryDir dir;
    QString previous;
    int i = -1;
};

} // namespace

TEST_F(ChargeTest, AtTheDeveloperLevelEveryChangeOfChargeAddsOnePoint)
{
    CurrentAccessLevel = lvlDeveloper;
    const double before = NowDayCount();
    Reply({MakeState(5, 50), MakeState(6, -1)});
    // A repeated charge of 50 adds nothing, and the change to 61 adds the second record, making 32
    // bytes.
    Reply({MakeState(5, 50), MakeState(6, -1)});
    Reply({MakeState(5, 61), MakeState(6, -1)});
    const double after = NowDayCount();

    const QByteArray bytes = Read(QStringLiteral("Charge/5.crg"));
    ASSERT_EQ(bytes.size(), 32);
    const double charges[] = {50.0, 61.0};
    for (qsizetype k = 0; k < 2; ++k) {
        const TChargePoint p = PointAt(bytes, k);
        EXPECT_GE(p.Time, before);
        EXPECT_LE(p.Time, after);
        EXPECT_EQ(p.Charge, charges[k]);
    }
    // A new station whose charge is not known has no first point.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Charge/6.crg")));
}

TEST_F(ChargeTest, BelowTheDeveloperLevelNoFileIsTouched)
{
    for (int level : {lvlNone, lvlMnemo, lvlOperator, lvlAdministrator}) {
        SCOPED_TRACE(level);
        CurrentAccessLevel = level;
        Reply({MakeState(5, 40 + level)});
        Reply({MakeState(5, 50 + level)});
        EXPECT_TRUE(QDir(QStringLiteral("Charge")).isEmpty());
    }
}

TEST_F(ChargeTest, APointAfterATornRecordStartsOnTheRecordBoundary)
{
    CurrentAccessLevel = lvlDeveloper;
    // The file starts as one whole record plus seven torn bytes. The new point is written at byte
    // 16 over the torn bytes, not after them, so the file ends at 32 bytes.
    QByteArray first(16, '\x11');
    {
        QFile f(QStringLiteral("Charge/9.crg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(first + QByteArray(7, '\x22'));
    }
    Reply({MakeState(9, 33)});
    const QByteArray bytes = Read(QStringLiteral("Charge/9.crg"));
    ASSERT_EQ(bytes.size(), 32);
    EXPECT_EQ(bytes.left(16), first);
    EXPECT_EQ(PointAt(bytes, 1).Charge, 33.0);
}

TEST_F(ChargeTest, AFileThatCannotBeWrittenLosesThePointQuietly)
{
    CurrentAccessLevel = lvlDeveloper;
    // With the folder gone the file cannot be created. The station is still taken into the model
    // and no prompt is raised.
    ASSERT_TRUE(QDir(QStringLiteral("Charge")).removeRecursively());
    Reply({MakeState(5, 50)});
    Reply({MakeState(5, 60)});
    EXPECT_FALSE(QFile::exists(QStringLiteral("Charge/5.crg")));
    EXPECT_EQ(StationNumbers(i), std::vector<int32_t>{5});
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST(ChargeFileName, TheFolderAsTypedWithBackslashesAsSeparators)
{
    // The station number and ".crg" are appended to the folder as typed, and backslashes become
    // forward slashes.
    EXPECT_EQ(ChargeFileName(QStringLiteral("Charge/"), 12), QStringLiteral("Charge/12.crg"));
    EXPECT_EQ(ChargeFileName(QStringLiteral("D:\\Data\\Charge\\"), 7),
              QStringLiteral("D:/Data/Charge/7.crg"));
}
