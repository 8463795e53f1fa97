/*
 * Tests the control link between the program and a Cluster. Connecting sends one access request
 * that carries the current access level. An access reply checks or unchecks the rack's connect box
 * and fills the grid's access and work columns. A refused or closed connection empties those
 * columns and clears the rack's stations and panel, while releasing a rack frees its sockets and
 * widgets without logging a disconnect. Most tests start a FakeCluster, connect to it and wait on
 * the Qt event loop; others add a rack with AddOfflineRack and feed replies to it through
 * Dispatch. Two plain tests check how ClusterSocket maps error numbers and cuts down the port.
 */
#include "LinkFixture.h"

#include "ByteOrder.h"

TEST_F(LinkTest, ConnectAsksForAccessAtOnceAndShowsTheLink)
{
    FakeCluster fake;
    // With the Silent fault no grant comes back: the test expects the access and work columns to
    // stay empty and only the request to reach the fake.
    fake.SetFault(FakeCluster::Fault::Silent);
    ASSERT_TRUE(fake.Start());
    CurrentAccessLevel = lvlAdministrator;
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));

    // Exactly one frame arrives, so the access request is written as soon as the link is up rather
    // than through the rack's send queue, which must stay empty.
    ASSERT_EQ(fake.Received().size(), 1u);
    const FakeCluster::Frame& f = fake.Received()[0];
    EXPECT_EQ(f.Header.Magic, CommandMagic);
    // A header length of 4 matches the payload, a single little-endian 32-bit access level, here
    // the lvlAdministrator set before the rack was added.
    EXPECT_EQ(f.Header.Length, 4u);
    ASSERT_EQ(f.Payload.size(), 4);
    EXPECT_EQ(le::GetI32(reinterpret_cast<const uint8_t*>(f.Payload.constData())), lvlAdministrator);
    EXPECT_TRUE(Rack(i).SendQueue.empty());

    EXPECT_EQ(Cell(ccLink, i), QStringLiteral("Есть"));
    EXPECT_EQ(Cell(ccAccess, i), QString());
    EXPECT_EQ(Cell(ccInWork, i), QString());
    // The connection line is the first entry in the log, with the flag true and 0xFF0000 as its
    // third field.
    EXPECT_EQ(Log.front(), (LogLine{QStringLiteral("Установлена связь с Кластером 1"), true, 0xFF0000}));
}

TEST_F(LinkTest, AGrantingClusterChecksAndShowsItsBox)
{
    FakeCluster fake;
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    // The fake's default answer grants access, but it arrives asynchronously, so the test waits up
    // to 3000 ms for the box to become checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).ConnectBox->isChecked(); }, 3000));

    EXPECT_FALSE(Rack(i).ConnectBox->isHidden());
    // The box text and tooltip use the rack's one-based number, so the first rack shows 1.
    EXPECT_EQ(Rack(i).ConnectBox->text(), QStringLiteral("1"));
    EXPECT_EQ(Rack(i).ConnectBox->toolTip(), QStringLiteral("Выбрать для работы Кластер 1"));
    EXPECT_EQ(Cell(ccAccess, i), QStringLiteral("Разрешен"));
    EXPECT_EQ(Cell(ccInWork, i), QStringLiteral("Да"));
    EXPECT_TRUE(Form_Connection->tb_ToWork->isEnabled());
    EXPECT_TRUE(HasLine(QStringLiteral("Получено разрешение работы от Кластера 1")));
    EXPECT_EQ(Log.back(),
              (LogLine{QStringLiteral("Получено разрешение работы от Кластера 1"), false, 0x008000}));
}

TEST_F(LinkTest, AccessIsGrantedOnlyForTheLevelAskedFor)
{
    // Builds a 4-byte little-endian payload holding one access level, the same form the access
    // request carries.
    auto i32 = [](int32_t v) {
        QByteArray b(4, '\0');
        le::PutI32(reinterpret_cast<uint8_t*>(b.data()), v);
        return b;
    };
    // Each case gives the level current when the reply arrives, the reply bytes and the expected
    // outcome. Access is granted only when the first four bytes equal that level and someone is
    // logged in. Bytes after the first four are ignored, and a reply shorter than four bytes
    // refuses.
    struct Case {
        const char* name;
        int asked;
        QByteArray reply;
        bool granted;
    } cases[] = {
        {"same level", lvlOperator, i32(lvlOperator), true},
        {"mnemonic level", lvlMnemo, i32(lvlMnemo), true},
        {"developer level", lvlDeveloper, i32(lvlDeveloper), true},
        {"extra bytes ignored", lvlOperator, i32(lvlOperator) + QByteArray("xyz"), true},
        {"cluster grants only lower levels", lvlOperator, i32(-1), false},
        {"another level", lvlOperator, i32(lvlAdministrator), false},
        {"nobody logged in", lvlNone, i32(lvlNone), false},
        {"short answer", lvlMnemo, QByteArray(2, '\0'), false},
        {"empty answer", lvlOperator, QByteArray(), false},
    };
    // The rack has no live socket, so each reply is handed straight to the reply handler through
    // Dispatch.
    const int i = AddOfflineRack();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from the opposite state so both directions of the box show.
        CurrentAccessLevel = lvlOperator;
        // i32(-1) is a refusal, and lvlOperator matches the level set just above, which is a
        // grant. So a case that expects a grant starts unchecked, and a case that expects a
        // refusal starts checked.
        Dispatch(i, rplAccessReply, c.granted ? i32(-1) : i32(lvlOperator));
        // The log is cleared so that Log.back() below can only be the line this case produced.
        Log.clear();

        CurrentAccessLevel = c.asked;
        Dispatch(i, rplAccessReply, c.reply);
        EXPECT_EQ(Rack(i).ConnectBox->isChecked(), c.granted);
        // The box is visible exactly when access was granted, and hidden again on a refusal.
        EXPECT_EQ(!Rack(i).ConnectBox->isHidden(), c.granted);
        EXPECT_EQ(Form_Connection->tb_ToWork->isEnabled(), c.granted);
        if (c.granted) {
            EXPECT_EQ(Cell(ccAccess, i), QStringLiteral("Разрешен"));
            EXPECT_EQ(Cell(ccInWork, i), QStringLiteral("Да"));
            EXPECT_EQ(Log.back(), (LogLine{QStringLiteral("Получено разрешение работы от Кластера 1"),
                                           false, 0x008000}));
        } else {
            EXPECT_EQ(Cell(ccAccess, i), QStringLiteral("Запрещен"));
            EXPECT_EQ(Cell(ccInWork, i), QString());
            EXPECT_EQ(Log.back(), (LogLine{QStringLiteral("Получен отказ на работу с Кластером 1"),
                                           false, 0x0000FF}));
        }
    }
}

TEST_F(LinkTest, ARefusedConnectionShowsNoLinkAndUnchecksTheBox)
{
    FakeCluster fake;
    // The Refuses fault makes the fake reject the connection, so the attempt ends in a socket
    // error rather than a link.
    fake.SetFault(FakeCluster::Fault::Refuses);
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    Dispatch(i, rplAccessReply, QByteArray("\x01\0\0\0", 4)); // was permitted before
    ASSERT_TRUE(Rack(i).ConnectBox->isChecked());

    // The control socket is opened directly instead of through Connect, because no connection will
    // come up; the test waits for the log line that the refusal produces.
    Rack(i).ControlSocket->Open();
    ASSERT_TRUE(WaitForLine(QStringLiteral("Не устанавливается связь с Кластером 1")));
    EXPECT_EQ(Log.back(),
              (LogLine{QStringLiteral("Не устанавливается связь с Кластером 1"), true, 0x0000FF}));
    EXPECT_EQ(Cell(ccLink, i), QStringLiteral("Нет"));
    EXPECT_EQ(Cell(ccAccess, i), QString());
    // Unchecking the box comes after the columns were emptied, and its click
    // writes the work column.
    EXPECT_EQ(Cell(ccInWork, i), QStringLiteral("Нет"));
    EXPECT_FALSE(Rack(i).ConnectBox->isChecked());
    EXPECT_FALSE(Form_Connection->tb_ToWork->isEnabled());
    // A refusal is reported only in the log and the grid; no prompt is raised.
    EXPECT_TRUE(Prompted.Records().empty());
}

TEST_F(LinkTest, ADisconnectEndsTheClustersWorkAndItsStations)
{
    FakeCluster fake;
    // The fake answers a station-state request with these two stations, numbered 4 and 9.
    fake.Stations = {MakeState(4), MakeState(9)};
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).ConnectBox->isChecked(); }, 3000));
    BuildRackPanel(i, Form_Work->scrlB);
    // The state reply creates one Stations entry per station, each with a picture and a select box
    // inside the rack panel built just above.
    SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 2; }, 3000));
    // QPointers become null once their object is destroyed, which lets the checks after
    // FlushDeletes prove the widgets were really freed.
    QPointer<QWidget> panel = Rack(i).RackPanel;
    QPointer<Clicked_Animate::TAnimate> picture = Rack(i).Stations[0].Picture;
    QPointer<QCheckBox> box = Rack(i).Stations[0].SelectBox;

    // The fake closes its side of every client connection, which the client sees as a disconnect.
    fake.CloseClients();
    ASSERT_TRUE(WaitForLine(QStringLiteral("Отсоединение от Кластера 1")));
    // Other lines may be logged after the disconnect line, so the whole log is searched rather
    // than only its last entry.
    EXPECT_TRUE(std::find(Log.begin(), Log.end(),
                          LogLine{QStringLiteral("Отсоединение от Кластера 1"), true, 0xFF0000}) !=
                Log.end());
    EXPECT_FALSE(Rack(i).ConnectBox->isChecked());
    EXPECT_TRUE(Rack(i).ConnectBox->isHidden());
    EXPECT_EQ(Cell(ccLink, i), QStringLiteral("Нет"));
    EXPECT_EQ(Cell(ccAccess, i), QString());
    EXPECT_EQ(Cell(ccInWork, i), QString());
    EXPECT_TRUE(Rack(i).Stations.empty());
    EXPECT_FALSE(Rack(i).RackPanel);
    EXPECT_FALSE(Form_Connection->tb_ToWork->isEnabled());
    // The rack's own fields are already cleared at this point, but the widgets are checked only
    // after pending deletions have run.
    FlushDeletes();
    EXPECT_FALSE(panel);
    EXPECT_FALSE(picture);
    EXPECT_FALSE(box);
    EXPECT_FALSE(Rack(i).ControlSocket->Active());
}

TEST_F(LinkTest, OtherSocketErrorsAreLoggedWithTheirNumberAndCleared)
{
    const int i = AddOfflineRack();
    // The error code is passed by reference; the handler logs the number and then resets it to 0.
    int code = WsaTimedOut;
    ControlSocketError(Rack(i).ControlSocket, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Log.back(),
              (LogLine{QStringLiteral("Ошибка обмена с Кластером 1 №10060"), true, 0x0000FF}));
    EXPECT_EQ(Cell(ccLink, i), QString()); // only a refusal touches the grid
}

TEST(ClusterSocket, QtErrorsBecomeTheWinsockNumbersTheTextsShow)
{
    // These are the Winsock numbers the log texts print, for example the 10060 that appears in the
    // timeout line of the test above.
    EXPECT_EQ(ClusterSocket::WinsockError(QAbstractSocket::ConnectionRefusedError), 10061);
    EXPECT_EQ(ClusterSocket::WinsockError(QAbstractSocket::SocketTimeoutError), 10060);
    EXPECT_EQ(ClusterSocket::WinsockError(QAbstractSocket::HostNotFoundError), 11001);
    EXPECT_EQ(ClusterSocket::WinsockError(QAbstractSocket::NetworkError), 10051);
}

TEST(ClusterSocket, KeepsTheLowSixteenBitsOfThePort)
{
    ClusterSocket s;
    // 151500 needs more than 16 bits. Port() keeps the whole value, while WirePort() keeps only
    // the low 16 bits: 151500 − 2 × 65536 = 20428.
    s.SetPort(151500);
    EXPECT_EQ(s.Port(), 151500);
    EXPECT_EQ(s.WirePort(), 20428);
}

TEST_F(LinkTest, SocketEventsFindTheirClusterAfterTheListGrew)
{
    FakeCluster fake;
    ASSERT_TRUE(fake.Start());
    // Same address and port: two Clusters all the same.
    const int a = AddRack(fake);
    const int b = AddRack(fake);
    // Both racks have the same address and port, so only their separate socket objects can tell
    // their events apart.
    ASSERT_NE(Rack(a).ControlSocket, Rack(b).ControlSocket);
    // Five more racks are added after a and b, so the test expects socket events to reach rack b
    // by its socket even though the list has grown past it.
    for (int k = 0; k < 5; ++k)
        AddOfflineRack();
    ASSERT_TRUE(Connect(b, fake));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(b).ConnectBox->isChecked(); }, 3000));
    EXPECT_FALSE(Rack(a).ConnectBox->isChecked());
    EXPECT_EQ(Cell(ccLink, b), QStringLiteral("Есть"));
    EXPECT_EQ(Cell(ccAccess, b), QStringLiteral("Разрешен"));
    EXPECT_EQ(Cell(ccLink, a), QString());
    // Rack b is the second rack, so its log lines and box use the number 2.
    EXPECT_TRUE(HasLine(QStringLiteral("Установлена связь с Кластером 2")));
    EXPECT_EQ(Rack(b).ConnectBox->text(), QStringLiteral("2"));
}

TEST_F(LinkTest, ReleasingAClusterFreesItWithoutRunningItsHandlers)
{
    FakeCluster fake;
    fake.Stations = {MakeState(3)};
    ASSERT_TRUE(fake.Start());
    const int i = AddRack(fake);
    ASSERT_TRUE(Connect(i, fake));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).ConnectBox->isChecked(); }, 3000));
    BuildRackPanel(i, Form_Work->scrlB);
    SendServerMessage(i, true, cmdGetStationStates, false, 0, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(i).Stations.size() == 1; }, 3000));
    // These QPointers track whether ReleaseRack frees each object once pending deletions run.
    QPointer<ClusterSocket> control = Rack(i).ControlSocket;
    QPointer<ClusterSocket> time = Rack(i).TimeSocket;
    QPointer<QCheckBox> box = Rack(i).ConnectBox;
    QPointer<QWidget> panel = Rack(i).RackPanel;
    // The log is cleared here so that HasLine below sees only lines written after the release.
    Log.clear();

    // ReleaseRack frees the rack's sockets and widgets. pop_back then drops its entry, which is
    // the last and only one in the list.
    ReleaseRack(i);
    RackList.pop_back();
    FlushDeletes();
    EXPECT_FALSE(control);
    EXPECT_FALSE(time);
    EXPECT_FALSE(box);
    EXPECT_FALSE(panel);
    // The fake sees its client go away once the released socket is deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.ClientCount() == 0; }, 3000));
    // Releasing does not run the socket's handlers, so no disconnect line is logged.
    EXPECT_FALSE(HasLine(QStringLiteral("Отсоединение от Кластера 1")));
    EXPECT_TRUE(Prompted.Records().empty());
}
