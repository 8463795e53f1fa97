/*
 * Checks how the connection window turns the Cluster rows of the settings grid into Cluster
 * records with control and time connections, each against a local FakeCluster. Each test points
 * the settings at the fakes, creates the window, then shows or activates it and waits on what the
 * fakes receive. Later activations and the update button reuse connected records, close and reopen
 * on a changed port, and add or release records to match the Cluster count. Port cells that are
 * not numbers leave only their own connection closed. Access requests are counted from the fakes'
 * frames and the captured log.
 */
#include "ConnectionFixture.h"

#include <QProgressBar>

namespace {

// The Cluster's 1-based number is appended, so the tests can count requests per Cluster in the
// log.
const QString RequestLine = QStringLiteral("Запрос разрешения работы у Кластера ");
const uint32_t AccessCode = CommandCodeBase + cmdRequestAccess;

// Precondition: the fake has received at least one frame. A payload that is not exactly 4 bytes
// gives -100, which matches no access level, so the comparison fails instead of reading a short
// buffer.
int32_t LevelAsked(const FakeCluster& fake)
{
    const FakeCluster::Frame& f = fake.Received().back();
    return f.Payload.size() == 4 ? le::GetI32(reinterpret_cast<const uint8_t*>(f.Payload.constData()))
                                 : -100;
}

} // namespace

TEST_F(ConnectionTest, ShowingTheWindowConnectsEveryClusterAndAsksForAccess)
{
    FakeCluster fake;
    ASSERT_TRUE(fake.Start());
    PointClusterAt(0, fake);
    PointTimeAt(fake);
    CurrentAccessLevel = lvlAdministrator;
    fake.GrantedLevel = lvlAdministrator;
    CreateConnection();
    // These are checked before showing: the window already has its title and header row, and work
    // stays disabled until a Cluster grants access.
    EXPECT_EQ(Form_Connection->windowTitle(), Title() + QStringLiteral(" - Соединение с Кластерами"));
    EXPECT_EQ(Form_Connection->Cell(ccCluster, 1), QStringLiteral("IP клиента/порт синхр."));
    EXPECT_FALSE(Form_Connection->tb_ToWork->isEnabled());

    Form_Connection->show();
    ASSERT_TRUE(fake.WaitForReceived(AccessCode));
    EXPECT_EQ(LevelAsked(fake), lvlAdministrator);
    // The box is checked only once the fake grants access, which is also what enables the work
    // button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rack(0).ConnectBox->isChecked(); }, 3000));
    EXPECT_TRUE(Form_Connection->tb_ToWork->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.TimeClientCount() == 1; }, 3000));

    EXPECT_EQ(RackList.size(), 1u);
    // Connection grid rows start at 2 for Cluster 1, so Cluster k of the settings (0-based) is row
    // k + 2 and shows the number k + 1.
    EXPECT_EQ(Form_Connection->Cell(ccCluster, 2), QStringLiteral("1"));
    EXPECT_EQ(Form_Connection->Cell(ccAddress, 2),
              QStringLiteral("127.0.0.1:") + QString::number(fake.ControlPort()));
    EXPECT_EQ(Form_Connection->Cell(ccAccess, 2), QStringLiteral("Разрешен"));
    EXPECT_EQ(Count(RequestLine + "1"), 1);
    EXPECT_TRUE(HasLine({RequestLine + "1", false, 0xFF0000}));
    EXPECT_EQ(Form_Connection->pb_ConnectionProgress->maximum(), 2);
    // The default query interval of 5 s, stored in milliseconds; showing alone does not start the
    // polling.
    EXPECT_EQ(Form_Connection->Timer_NotCriticalMsgs->interval(), 5000);
    EXPECT_FALSE(Form_Connection->Timer_NotCriticalMsgs->isActive());
}

TEST_F(ConnectionTest, ShowingAgainOpensNothingNewAndAsksConnectedClustersAgain)
{
    FakeCluster fake;
    ConnectOne(fake);
    Form_Settings->se_QueryInterval->setValue(7);
    // The log is cleared and the request count saved, so what follows counts only the second
    // activation.
    Log.clear();
    const int asked = fake.CountReceived(AccessCode);

    Form_Connection->FormActivate();
    ASSERT_TRUE(fake.WaitForReceived(AccessCode, asked + 1));
    EXPECT_EQ(Count(RequestLine + "1"), 1);
    // The open connection is kept, so no connection line is logged.
    EXPECT_EQ(Count(QStringLiteral("Установлена связь с Кластером 1")), 0) << "no new connection";
    EXPECT_EQ(Form_Connection->Timer_NotCriticalMsgs->interval(), 7000);
}

TEST_F(ConnectionTest, ClustersAreMadeAndReleasedToMatchTheSettings)
{
    FakeCluster first;
    FakeCluster second;
    ConnectOne(first);
    ASSERT_TRUE(second.Start());

    SetClusterCount(2);
    // Row 3 of the settings grid is the second Cluster; column 1 is its address.
    SetNetworkCell(3, 1, QStringLiteral("127.0.0.1"));
    PointClusterAt(1, second);
    Form_Connection->FormActivate();
    // Records are made during the activation call itself, so the count can be checked at once.
    ASSERT_EQ(RackList.size(), 2u);
    ASSERT_TRUE(second.WaitForReceived(AccessCode));
    // Two header rows plus one row per Cluster: 4 rows for two Clusters, 3 for one.
    EXPECT_EQ(Form_Connection->sg_Connection->rowCount(), 4);
    EXPECT_EQ(Form_Connection->Cell(ccCluster, 3), QStringLiteral("2"));
    EXPECT_EQ(Form_Connection->Cell(ccAddress, 3),
              QStringLiteral("127.0.0.1:") + QString::number(second.ControlPort()));
    EXPECT_EQ(Count(RequestLine + "2"), 1);

    SetClusterCount(1);
    Form_Connection->FormActivate();
    EXPECT_EQ(RackList.size(), 1u);
    EXPECT_EQ(Form_Connection->sg_Connection->rowCount(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.ClientCount() == 0; }, 3000));
    EXPECT_EQ(first.ClientCount(), 1);
}

TEST_F(ConnectionTest, ANewPortClosesTheConnectionAndReconnectsThere)
{
    FakeCluster first;
    FakeCluster second;
    ConnectOne(first);
    ASSERT_TRUE(second.Start());

    PointClusterAt(0, second);
    Form_Connection->FormActivate();
    ASSERT_TRUE(second.WaitForReceived(AccessCode));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.ClientCount() == 0; }, 3000));
    EXPECT_EQ(Rack(0).ControlSocket->Port(), second.ControlPort());
    EXPECT_EQ(Form_Connection->Cell(ccAddress, 2),
              QStringLiteral("127.0.0.1:") + QString::number(second.ControlPort()));
}

TEST_F(ConnectionTest, APortCellThatIsNoNumberKeepsOnlyThatClusterClosed)
{
    FakeCluster fake;
    ASSERT_TRUE(fake.Start());
    SetClusterCount(2);
    SetNetworkCell(2, 1, QStringLiteral("127.0.0.1"));
    // Not a number, so Cluster 1 is never opened, while Cluster 2 still is.
    SetNetworkCell(2, 2, QStringLiteral("20x28"));
    SetNetworkCell(3, 1, QStringLiteral("127.0.0.1"));
    // The socket layer keeps the low 16 bits of the port.
    SetNetworkCell(3, 2, QString::number(fake.ControlPort() + 65536));
    PointTimeAt(fake);
    CreateConnection();

    // The box is answered with IDOK once; the activation goes on after it.
    Prompted.ExpectBox(QStringLiteral("Ошибка при создании сетевого подключения"), IDOK);
    Form_Connection->FormActivate();
    EXPECT_TRUE(Prompted.AllExpectedShown());
    EXPECT_EQ(Prompted.Records().back().Text,
              QStringLiteral("Проверьте сетевые установки Кластеров в окне настроек!"));
    ASSERT_EQ(RackList.size(), 2u);
    ASSERT_TRUE(fake.WaitForReceived(AccessCode));
    EXPECT_FALSE(Rack(0).ControlSocket->Active());
    EXPECT_FALSE(Rack(0).TimeSocket->Active());
    EXPECT_TRUE(Rack(1).TimeSocket->Active());
    EXPECT_EQ(Count(RequestLine + "1"), 0);
    EXPECT_EQ(Count(RequestLine + "2"), 1);
    // The address cell shows the port text as it was typed.
    EXPECT_EQ(Form_Connection->Cell(ccAddress, 2), QStringLiteral("127.0.0.1:20x28"));

    // The update button skips the Cluster whose port is not a number and archives nothing.
    Form_Connection->sp_UpdateServerStateClick();
    EXPECT_FALSE(Rack(0).ControlSocket->Active());
    EXPECT_FALSE(Rack(0).TimeSocket->Active());
    EXPECT_TRUE(Archive.empty());
}

TEST_F(ConnectionTest, ATimePortCellThatIsNoNumberLeavesOnlyTheTimeConnectionClosed)
{
    FakeCluster fake;
    ASSERT_TRUE(fake.Start());
    PointClusterAt(0, fake);
    // Row 1, column 2 is the client's time port; only the time connection depends on it.
    SetNetworkCell(1, 2, QStringLiteral("time"));
    CreateConnection();
    Form_Connection->FormActivate();
    ASSERT_TRUE(fake.WaitForReceived(AccessCode));
    EXPECT_FALSE(Rack(0).TimeSocket->Active());
    Form_Connection->sp_UpdateServerStateClick();
    EXPECT_FALSE(Rack(0).TimeSocket->Active());
}

TEST_F(ConnectionTest, UpdateButtonAsksConnectedClustersAndReopensClosedConnections)
{
    FakeCluster fake;
    ConnectOne(fake);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.TimeClientCount() == 1; }, 3000));
    const int asked = fake.CountReceived(AccessCode);
    // Closing only the time side, so the update has to reopen it while still asking over the open
    // control connection.
    Rack(0).TimeSocket->Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.TimeClientCount() == 0; }, 3000));

    Form_Connection->sp_UpdateServerStateClick();
    ASSERT_TRUE(fake.WaitForReceived(AccessCode, asked + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake.TimeClientCount() == 1; }, 3000));
    EXPECT_EQ(Form_Connection->pb_ConnectionProgress->maximum(), 1);
    EXPECT_EQ(Form_Connection->pb_ConnectionProgress->value(), 1);

    // A closed control connection is opened again, which asks on connect.
    Rack(0).ControlSocket->Close();
    ASSERT_FALSE(Rack(0).ControlSocket->Active());
    Form_Connection->sp_UpdateServerStateClick();
    EXPECT_TRUE(fake.WaitForReceived(AccessCode, asked + 2));
}
