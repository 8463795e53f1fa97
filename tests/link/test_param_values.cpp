/*
 * Tests the parameter codec that sits between a parameter table and the Cluster. DecodeParamValues
 * walks the rows in order, skips write-only rows, and turns the payload into display text per row,
 * with table-typed rows filling a separate table. BuildParamWrite turns rows back into a
 * changed-flag byte plus a value for each row it sends, and lists limit faults by row.
 * ParseParamType reads the type strings that both of them rely on. The last tests hand replies to
 * racks that are awaiting a read or a write, and check the bytes of a read request sent to a
 * FakeCluster.
 */
#include "ByteOrder.h"
#include "LinkFixture.h"
#include "ParamRequest.h"
#include "ParamValues.h"
#include "StationDataLink.h"
#include "SubFile.h"
#include "SystemConfigBlock.h"

#include <QFile>

namespace {

// Spaces are removed before the hex is parsed. Values in the payloads are little-endian, so
// 2A000000 decodes to 42, as the cases below expect.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

const uint8_t* Bytes(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

// Builds a row named P_ plus its type, read-only by default, with no limits unless they are given.
TParamRow Row(const char* type, const char* access = "r", const char* min = "",
              const char* max = "")
{
    TParamRow r;
    r.Name = QStringLiteral("P_%1").arg(QLatin1String(type));
    r.Access = QLatin1String(access);
    r.Type = QLatin1String(type);
    r.Min = QLatin1String(min);
    r.Max = QLatin1String(max);
    return r;
}

TParamValues Decode(const std::vector<TParamRow>& rows, const QByteArray& payload)
{
    return DecodeParamValues(rows, Bytes(payload), static_cast<size_t>(payload.size()));
}

// An unset value becomes the placeholder text, so whole rows of results can be compared as one
// vector.
std::vector<QString> ShownTexts(const TParamValues& v)
{
    std::vector<QString> out;
    for (const auto& s : v.Shown)
        out.push_back(s ? *s : QStringLiteral("<untouched>"));
    return out;
}

const QString Untouched = QStringLiteral("<untouched>");
// Marker is the text a table-typed row shows in its own value cell, while its elements go to
// Tables.
const QString Marker = UiTexts::ParamTableMarker;

} // namespace

TEST(ParamValuesDecoder, RowsTakeTheirValuesInOrderAndReportTheStatus)
{
    // Worked case: int32 takes 2A000000 and shows 42, the write-only uint32 row takes no bytes,
    // and hex32 takes the next four bytes, shown as 0000001A. A lone FF byte is a refusal, but a
    // lone 00 is only too short. When bytes run out, earlier rows keep their values, and an
    // unknown type stops decoding at its own row.
    struct Case {
        const char* Name;
        std::vector<TParamRow> Rows;
        QByteArray Payload;
        int32_t Status;
        std::vector<QString> Shown;
    } cases[] = {
        {"write-only row is skipped",
         {Row("int32"), Row("uint32", "w"), Row("hex32")},
         Hex("2A000000 1A000000"),
         rsDone,
         {"42", Untouched, "0000001A"}},
        {"uint32 shows unsigned", {Row("uint32")}, Hex("FFFFFFFF"), rsDone, {"4294967295"}},
        {"uint64 with the top bit shows negative",
         {Row("uint64")},
         Hex("0000000000000080"),
         rsDone,
         {"-9223372036854775808"}},
        {"int64", {Row("int64")}, Hex("FEFFFFFFFFFFFFFF"), rsDone, {"-2"}},
        {"float in fifteen digits with a comma",
         {Row("float")},
         Hex("CDCCCC3D"),
         rsDone,
         {"0,100000001490116"}},
        {"one zero byte is too short, not a refusal", {Row("int32")}, Hex("00"), rsBadSize,
         {Untouched}},
        {"the refusal byte", {Row("int32"), Row("int32")}, Hex("FF"), rsRefused,
         {Untouched, Untouched}},
        {"one byte short keeps what came before",
         {Row("int32"), Row("uint64")},
         Hex("07000000 01020304050607"),
         rsBadSize,
         {"7", Untouched}},
        {"longer than needed", {Row("int32")}, Hex("07000000 AABB"), rsDone, {"7"}},
        {"unknown type stops at its row",
         {Row("int32"), Row("bogus"), Row("int32")},
         Hex("07000000 08000000"),
         rsBadType,
         {"7", Untouched, Untouched}},
        {"negative table count", {Row("table-3/int32")}, Hex("00000000"), rsBadType, {Untouched}},
        {"table element type unknown", {Row("table2/word")}, Hex("0000000000000000"), rsBadType,
         {Untouched}},
        {"table without a slash", {Row("table2")}, Hex("0000000000000000"), rsBadType,
         {Untouched}},
        {"table larger than the bytes left",
         {Row("int32"), Row("table3/int32")},
         Hex("01000000 02000000 03000000"),
         rsBadSize,
         {"1", Untouched}},
        {"empty payload and only write-only rows", {Row("int32", "w")}, QByteArray(), rsDone,
         {Untouched}},
    };
    for (const auto& c : cases) {
        const TParamValues v = Decode(c.Rows, c.Payload);
        EXPECT_EQ(v.Status, c.Status) << c.Name;
        EXPECT_EQ(ShownTexts(v), c.Shown) << c.Name;
    }
}

TEST(ParamValuesDecoder, ATableRowFillsItsOwnTableAndShowsTheMarker)
{
    // 0.5f, then bytes that exercise the memo: controls as ".", high bytes kept.
    const QByteArray payload = Hex("0000003F 41420A7F E9FF0000 FFFFFFFF");
    // table4/float takes 16 bytes, which is four floats. The memo has one character for each byte.
    const TParamValues v = Decode({Row("table4/float")}, payload);
    ASSERT_EQ(v.Status, rsDone);
    EXPECT_EQ(v.Shown[0], Marker);
    ASSERT_TRUE(v.Tables[0]);
    EXPECT_EQ(v.Tables[0]->Caption, QStringLiteral("P_table4/float"));
    EXPECT_EQ(v.Tables[0]->Values.size(), 4u);
    EXPECT_EQ(v.Tables[0]->Values[0], QStringLiteral("0,5"));
    EXPECT_EQ(v.Tables[0]->Memo.size(), 16);
    EXPECT_EQ(v.Tables[0]->Memo,
              QStringLiteral("...?AB.\u007F\u00E9\u00FF..\u00FF\u00FF\u00FF\u00FF"));

    // As a table element, a uint32 of FFFFFFFF shows -1, whereas the scalar row in the first test
    // shows 4294967295.
    const TParamValues u = Decode({Row("table1/uint32"), Row("table1/hex32")}, Hex("FFFFFFFF 1A000000"));
    ASSERT_TRUE(u.Tables[0] && u.Tables[1]);
    EXPECT_EQ(u.Tables[0]->Values, std::vector<QString>{QStringLiteral("-1")});
    EXPECT_EQ(u.Tables[1]->Values, std::vector<QString>{QStringLiteral("0000001A")});
}

TEST(ParamValuesDecoder, BadBlockTableIsAThousandTwentyFourHexValues)
{
    // tab2 takes 1024 values of 4 bytes each, 4096 bytes in all, so the last value sits at offset
    // 4092.
    QByteArray payload(4096, '\0');
    le::PutU32(reinterpret_cast<uint8_t*>(payload.data()) + 4092, 0xABCDEF01);
    const TParamValues v = Decode({Row("tab2")}, payload);
    ASSERT_EQ(v.Status, rsDone);
    ASSERT_TRUE(v.Tables[0]);
    EXPECT_EQ(v.Tables[0]->Caption, QStringLiteral("Таблица сбойных блоков"));
    ASSERT_EQ(v.Tables[0]->Values.size(), 1024u);
    EXPECT_EQ(v.Tables[0]->Values.back(), QStringLiteral("ABCDEF01"));
    // One byte short of 4096 makes the whole decode report a bad size.
    EXPECT_EQ(Decode({Row("tab2")}, payload.left(4095)).Status, rsBadSize);
}

TEST(ParamTypeText, TablesReadCountAndElementAfterTheWordTable)
{
    // Type names are case-sensitive, so Int32 fails. A table count is decimal, or hex after a $
    // ($10 is 16). Any name ending in tab2, such as my_tab2, means 1024 hex32 values.
    struct Case {
        const char* Text;
        bool Parses;
        bool Table;
        int32_t Count;
        TParamScalar Element;
    } cases[] = {
        {"int32", true, false, 1, TParamScalar::Int32},
        {"hex32", true, false, 1, TParamScalar::Hex32},
        {"Int32", false, false, 0, TParamScalar::Int32},
        {"table16/hex32", true, true, 16, TParamScalar::Hex32},
        {"table0/uint64", true, true, 0, TParamScalar::UInt64},
        {"table$10/int32", true, true, 16, TParamScalar::Int32},
        {"tableX/int32", false, false, 0, TParamScalar::Int32},
        {"table4/", false, false, 0, TParamScalar::Int32},
        {"tab2", true, true, 1024, TParamScalar::Hex32},
        {"my_tab2", true, true, 1024, TParamScalar::Hex32},
        {"", false, false, 0, TParamScalar::Int32},
    };
    for (const auto& c : cases) {
        const auto t = ParseParamType(QLatin1String(c.Text));
        ASSERT_EQ(t.has_value(), c.Parses) << c.Text;
        if (!t)
            continue;
        EXPECT_EQ(t->Table, c.Table) << c.Text;
        EXPECT_EQ(t->Element, c.Element) << c.Text;
        // Count is compared only for tables, because the case table leaves it unset for scalar
        // rows.
        if (c.Table) {
            EXPECT_EQ(t->Count, c.Count) << c.Text;
        }
    }
}

TEST(ParamWriteAck, OnlyOneMeansTaken)
{
    // Only a 4-byte value of 1 is an acknowledgement. A 2, a shorter payload or no payload at all
    // counts as a bad size.
    EXPECT_EQ(DecodeParamWriteAck(Bytes(Hex("01000000")), 4), rsDone);
    EXPECT_EQ(DecodeParamWriteAck(Bytes(Hex("02000000")), 4), rsBadSize);
    EXPECT_EQ(DecodeParamWriteAck(Bytes(Hex("010000")), 3), rsBadSize);
    EXPECT_EQ(DecodeParamWriteAck(nullptr, 0), rsBadSize);
}

TEST(ParamWriteEntries, ChangedAndUnchangedRowsGiveTheirExactBytes)
{
    auto row = [](const char* type, const char* access, const char* value, const char* newValue) {
        TParamRow r = Row(type, access);
        r.Value = QString::fromUtf8(value);
        r.NewValue = QString::fromUtf8(newValue);
        return r;
    };
    // Each entry is one byte, 01 if the row changed and 00 if not, followed by the value in the
    // row's width. A changed int32 going from 3 to 7 gives 01 07000000, and an unchanged hex32
    // resends its 0000001A as 00 1A000000.
    struct Case {
        const char* Name;
        std::vector<TParamRow> Rows;
        QByteArray Entries;
        // Faulty marks the case where entries are still built but the save check lists a fault; it
        // defaults to none.
        bool Faulty = false;
    } cases[] = {
        {"changed int32 and unchanged hex32",
         {row("int32", "rw", "3", "7"), row("hex32", "rw", "0000001A", "")},
         Hex("01 07000000 00 1A000000")},
        {"unchanged write-only row goes as zero", {row("uint32", "w", "", "")}, Hex("00 00000000")},
        // Encoded, though the save check still lists a minus in an unsigned row.
        {"uint64 minus one", {row("uint64", "rw", "5", "-1")}, Hex("01 FFFFFFFFFFFFFFFF"), true},
        {"read-only, int64 and table rows add nothing",
         {row("int32", "r", "1", ""), row("int64", "rw", "2", ""),
          row("table1/int32", "rw", "", ""), row("float", "rw", "0,5", "")},
         Hex("00 0000003F")},
        {"shown extremes convert back",
         {row("uint32", "rw", "4294967295", ""), row("uint64", "rw", "-9223372036854775808", ""),
          row("uint64", "rw", "18446744073709551615", ""), row("int32", "rw", "-2147483648", "")},
         Hex("00 FFFFFFFF 00 0000000000000080 00 FFFFFFFFFFFFFFFF 00 00000080")},
        {"float with a point or a comma",
         {row("float", "rw", "", "2.5"), row("float", "rw", "", "2,5")},
         Hex("01 00002040 01 00002040")},
        {"hexadecimal integers", {row("int32", "rw", "", "0x10"), row("uint64", "rw", "", "$FF")},
         Hex("01 10000000 01 FF00000000000000")},
    };
    for (const auto& c : cases) {
        const TParamWrite w = BuildParamWrite(c.Rows);
        EXPECT_EQ(w.FailedRow, -1) << c.Name;
        EXPECT_EQ(w.Faults.isEmpty(), !c.Faulty) << c.Name << ": " << w.Faults.toStdString();
        EXPECT_EQ(w.Entries.toHex(' '), c.Entries.toHex(' ')) << c.Name;
    }
    // SentRows holds the indexes of the rows that produced entries: the read-only row 0 is left
    // out, and rows 1 and 2 are sent.
    const TParamWrite w = BuildParamWrite({row("int32", "r", "1", ""), row("int32", "rw", "1", "2"),
                                           row("uint32", "w", "", "")});
    EXPECT_EQ(w.SentRows, (std::vector<int>{1, 2}));
}

TEST(ParamWriteChecks, FaultsAreListedByRowInTheirOrder)
{
    // Each fault line begins with the row name, so every row here is named N.
    auto row = [](const char* type, const char* min, const char* max, const char* newValue) {
        TParamRow r = Row(type, "rw", min, max);
        r.Name = QStringLiteral("N");
        r.Value = QStringLiteral("1");
        r.NewValue = QString::fromUtf8(newValue);
        return r;
    };
    const QString below = QStringLiteral("N - меньше минимума\n");
    const QString above = QStringLiteral("N - больше максимума\n");
    const QString input = QStringLiteral("N - ошибка ввода\n");
    struct Case {
        const char* Name;
        TParamRow Row;
        // In a hex32 row the limits are hex as well: 10 is 16 and F is 15, so F lies below the
        // minimum. A float is compared in single precision, and 10,0000001 rounds to 10, which is
        // not above a maximum of 10.
        QString Faults;
    } cases[] = {
        {"uint32 minus five under max 100 is listed twice", row("uint32", "", "100", "-5"),
         below + above},
        {"letters for int32 with limits", row("int32", "1", "10", "abc"), input},
        {"int32 compares signed", row("int32", "-10", "10", "-5"), QString()},
        {"int32 below", row("int32", "-10", "10", "-11"), below},
        {"uint32 above", row("uint32", "1", "100", "101"), above},
        {"uint32 near the top", row("uint32", "", "4294967295", "4294967295"), QString()},
        {"hex32 is hexadecimal, limits too", row("hex32", "10", "FF", "F"), below},
        {"hex32 minus", row("hex32", "", "", "-1"), below + input},
        {"uint64 compares unsigned", row("uint64", "1", "100", "18446744073709551615"), above},
        {"float in single precision", row("float", "0", "10", "10,0000001"), QString()},
        {"float above", row("float", "0", "10", "10,5"), above},
        {"float beyond single range", row("float", "", "", "1e39"), input},
        {"float not a number", row("float", "", "", "nan"), input},
        {"empty new value is not checked", row("int32", "5", "6", ""), QString()},
    };
    for (const auto& c : cases) {
        const TParamWrite w = BuildParamWrite({c.Row});
        EXPECT_EQ(w.FailedRow, -1) << c.Name;
        EXPECT_EQ(w.Faults, c.Faults) << c.Name;
    }
}

TEST(ParamWriteChecks, ALimitThatDoesNotConvertStopsAtItsChangedRow)
{
    TParamRow ok = Row("int32", "rw");
    ok.Value = QStringLiteral("1");
    TParamRow badLimit = Row("int32", "rw", "x", "");
    badLimit.NewValue = QStringLiteral("3");
    // The limit x on the changed third row does not convert, so FailedRow is that row's index, 2.
    EXPECT_EQ(BuildParamWrite({ok, ok, badLimit}).FailedRow, 2);
    badLimit.NewValue.clear();
    EXPECT_EQ(BuildParamWrite({ok, ok, badLimit}).FailedRow, -1) << "unchanged: no limit is read";
}

// Erased memory (FF FF FF FF) and infinities read as floats show words that
// no conversion takes back; a save that changes another row sends them as
// they came, marked unchanged.
TEST(ParamRoundTrip, FloatsHeldAsNanOrInfinityGoBackUnchangedBesideAChangedRow)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
        const char* Shown;
    } cases[] = {
        {"erased memory", Hex("FFFFFFFF"), "NAN"},
        {"quiet NaN", Hex("0000C07F"), "NAN"},
        {"infinity", Hex("0000807F"), "INF"},
        {"minus infinity", Hex("000080FF"), "-INF"},
        {"an ordinary value", Hex("0000003F"), "0,5"},
    };
    for (const auto& c : cases) {
        std::vector<TParamRow> rows = {Row("float", "rw"), Row("int32", "rw")};
        const TParamValues v = Decode(rows, c.Bytes + Hex("03000000"));
        ASSERT_EQ(v.Status, rsDone) << c.Name;
        ASSERT_EQ(ShownTexts(v), (std::vector<QString>{QLatin1String(c.Shown), QStringLiteral("3")}))
            << c.Name;
        // The shown texts and raw bits are copied back into the rows, as a grid would after a
        // read. ReadBits lets an unchanged float go back byte for byte.
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i].Value = *v.Shown[i];
            rows[i].ReadBits = v.Bits[i];
        }
        // Only the int32 row is changed; the float row is sent marked unchanged, with its original
        // bytes.
        rows[1].NewValue = QStringLiteral("7");
        const TParamWrite w = BuildParamWrite(rows);
        EXPECT_EQ(w.FailedRow, -1) << c.Name;
        EXPECT_EQ(w.Faults, QString()) << c.Name;
        EXPECT_EQ(w.Entries.toHex(' '), (Hex("00") + c.Bytes + Hex("01 07000000")).toHex(' '))
            << c.Name;

        // Typed into the float row itself, the same words are no value.
        rows[0].NewValue = QLatin1String(c.Shown);
        const TParamWrite typed = BuildParamWrite(rows);
        if (QLatin1String(c.Shown) == QLatin1String("0,5"))
            EXPECT_EQ(typed.Faults, QString()) << c.Name;
        else
            EXPECT_EQ(typed.Faults, QStringLiteral("P_float - ошибка ввода\n")) << c.Name;
    }
}

TEST(ParamRoundTrip, AnUnchangedRowWithoutReadBitsGoesAsItsTextOrZero)
{
    auto row = [](const char* type, const char* value) {
        TParamRow r = Row(type, "rw");
        r.Value = QLatin1String(value);
        return r;
    };
    // A value a write copied converts; a text nothing converts goes as 0,
    // unchanged, instead of stopping the save.
    const TParamWrite w = BuildParamWrite({row("uint32", "12"), row("float", "NAN"),
                                           row("uint32", "zz")});
    EXPECT_EQ(w.FailedRow, -1);
    // 12 goes as 0C000000. NAN and zz both go as zeros, marked unchanged.
    EXPECT_EQ(w.Entries.toHex(' '), Hex("00 0C000000 00 00000000 00 00000000").toHex(' '));
}

// The demo Cluster's system-configuration block against the test data file.
TEST(ParamFixture, TheDemoBlockFillsTheFixturesRows)
{
    // The data file is read from the test data directory and must pass its checksum before its 13
    // rows are used.
    QFile file(QStringLiteral(OSLAN_TEST_DATA_DIR) +
               QStringLiteral("/Subsystems/0034332020357278/системной конфигурации.sub"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = DecodeSubFileText(file.readAll());
    ASSERT_TRUE(CheckSubFileChecksum(lines));
    const std::vector<TParamRow> rows = SubFileRows(lines);
    ASSERT_EQ(rows.size(), 13u);

    const QByteArray block = SystemConfigBlock();
    const TParamValues v = DecodeParamValues(rows, Bytes(block), SystemConfigBlockSize);
    ASSERT_EQ(v.Status, rsDone);
    int values = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        values += v.Shown[i] && *v.Shown[i] != Marker;
    EXPECT_EQ(values, 11);
    EXPECT_EQ(v.Shown[1], QStringLiteral("300"));
    EXPECT_EQ(v.Shown[6], QStringLiteral("1"));
    EXPECT_EQ(v.Shown[10], Marker);
    EXPECT_EQ(v.Shown[11], QStringLiteral("5"));
    EXPECT_FALSE(v.Shown[12]);
    ASSERT_TRUE(v.Tables[10]);
    EXPECT_EQ(v.Tables[10]->Values.size(), 280u);
    EXPECT_EQ(v.Tables[10]->Values[0], QStringLiteral("30313233"));
    EXPECT_EQ(v.Tables[10]->Memo.left(8), QStringLiteral("3210..@."));
}

namespace {

// The parameter page's grid as the reply handler meets it.
class ParamReplyTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The first hook gives the reply handler the fixture's rows, and the second records each
        // decoded result instead of drawing a grid.
        SetParamGridHooks({[this] { return Rows; },
                           [this](const TParamValues& v) { Shown.push_back(v); }});
    }
    void TearDown() override
    {
        // The hooks capture this, so they are cleared before the fixture is destroyed.
        SetParamGridHooks({});
        LinkTest::TearDown();
    }
    std::vector<TParamRow> Rows{Row("int32"), Row("hex32")};
    std::vector<TParamValues> Shown;
};

} // namespace

TEST_F(ParamReplyTest, AValuesReplyIsTakenOnlyWhileThatClustersReadWaits)
{
    const int a = AddOfflineRack();
    const int b = AddOfflineRack();
    const QByteArray values = Hex("2A000000 1A000000");

    // Rack a is not awaiting anything yet, so the values reply is ignored.
    Dispatch(a, rplParamValues, values);
    EXPECT_TRUE(Shown.empty());

    AwaitReply(a, cmdReadParams);
    // The read is awaited on rack a, so a reply from rack b is not taken.
    Dispatch(b, rplParamValues, values);
    EXPECT_TRUE(Shown.empty());
    EXPECT_EQ(Rack(b).ReplyStatus, rsWaiting);

    Dispatch(a, rplParamValues, values);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Shown[0], QStringLiteral("42"));
    EXPECT_EQ(Rack(a).ReplyStatus, rsDone);

    AwaitReply(a, cmdReadParams);
    // A lone FF byte is a refusal: the status records it, and nothing is shown.
    Dispatch(a, rplParamValues, Hex("FF"));
    EXPECT_EQ(Rack(a).ReplyStatus, rsRefused);
    EXPECT_EQ(Shown.size(), 1u);

    AwaitReply(a, cmdWriteParams);
    // While a write is awaited, a values reply is ignored and the status stays waiting;
    // EndAwaitReply ends the wait.
    Dispatch(a, rplParamValues, values);
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Rack(a).ReplyStatus, rsWaiting);
    EndAwaitReply(a);
}

TEST_F(ParamReplyTest, AWriteAckSetsTheStatusOfTheWaitingWrite)
{
    const int a = AddOfflineRack();
    AwaitReply(a, cmdWriteParams);
    Dispatch(a, rplParamWriteAck, Hex("02000000"));
    EXPECT_EQ(Rack(a).ReplyStatus, rsBadSize);
    AwaitReply(a, cmdWriteParams);
    Dispatch(a, rplParamWriteAck, Hex("01000000"));
    EXPECT_EQ(Rack(a).ReplyStatus, rsDone);
    EndAwaitReply(a);
}

TEST_F(ParamReplyTest, AReadRequestReachesTheClusterWithTheItemAsTyped)
{
    FakeCluster fake;
    fake.SetFault(FakeCluster::Fault::Silent);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    const QByteArray request =
        EncodeParamRequest({256, 2, QStringLiteral("0034332020357278\\системной конфигурации.sub")});
    SendServerMessage(i, true, cmdReadParams, true, static_cast<int32_t>(request.size()),
                      request.constData());
    // On the wire a command's code is CommandCodeBase plus the command, and the test waits for one
    // such frame to arrive.
    ASSERT_TRUE(fake.WaitForReceived(CommandCodeBase + cmdReadParams, 1));
    const auto& frame = fake.Received().back();
    EXPECT_EQ(frame.Header.Code, 112u);
    // 98 is three 32-bit fields (12 bytes) plus 43 UTF-16 units (86 bytes). As with the access
    // request, this command's length equals its payload size, with no 3 added as in reply headers.
    EXPECT_EQ(frame.Header.Length, 98u);
    // Station 256, two bytes a character, 43 characters, then the item in UTF-16LE.
    EXPECT_EQ(frame.Payload,
              Hex("00010000 02000000 2B000000"
                  "3000 3000 3300 3400 3300 3300 3200 3000 3200 3000 3300 3500 3700 3200 3700 3800"
                  "5C00"
                  "4104 3804 4104 4204 3504 3C04 3D04 3E04 3904 2000"
                  "3A04 3E04 3D04 4404 3804 3304 4304 4004 3004 4604 3804 3804"
                  "2E00 7300 7500 6200"));
}
