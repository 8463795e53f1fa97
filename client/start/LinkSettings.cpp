/*
 * Reads each link setting from the settings window's spin boxes, path field and network table
 * while Form_Settings exists, and otherwise returns the built-in SettingsDefaults value. Cluster
 * cells are found at table row FirstClusterRow + index, below the header and client rows. Each
 * per-Cluster reader first checks the index against ClusterRowCount and returns an empty string
 * when it falls outside. The client row supplies the time port from column 2.
 */
#include "LinkSettings.h"

#include "CommonTexts.h"
#include "Convert.h"
#include "ProgramFolder.h"
#include "Unit_Settings.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Network table rows: 0 the header, 1 the client, then one per Cluster.
constexpr int ClientRow = 1;
// Cluster i sits in table row i + 2, so Cluster 0 is row 2.
constexpr int FirstClusterRow = 2;

namespace D = SettingsDefaults;

// Without the settings window the bound is D::Servers, so the default lookups still refuse
// out-of-range indexes.
bool ValidCluster(int index)
{
    return index >= 0 && index < ClusterRowCount();
}

} // namespace

int ServerTimeOutSeconds()
{
    return Form_Settings ? Form_Settings->se_ServerTimeOut->value() : D::ServerTimeOutSeconds;
}

int QueryIntervalSeconds()
{
    return Form_Settings ? Form_Settings->se_QueryInterval->value() : D::QueryIntervalSeconds;
}

QString ChargeFolderSetting()
{
    return PathFromSetting(Form_Settings ? Form_Settings->Le_ChargePath->text()
                                         : D::ChargeFolder);
}

int ClusterRowCount()
{
    if (!Form_Settings)
        return D::Servers;
    // Rows above FirstClusterRow are the header and the client, so a table of 5 rows gives 3
    // Clusters; qMax keeps a table of fewer than two rows at zero.
    return qMax(0, Form_Settings->sg_NetworkSettings->rowCount() - FirstClusterRow);
}

QString ClusterNumberCell(int index)
{
    if (!ValidCluster(index))
        return {};
    // Column 0 holds the number, 1 the host and 2 the control port; without the window the number
    // is index + 1.
    return Form_Settings ? Form_Settings->NetworkCell(FirstClusterRow + index, 0)
                         : QString::number(index + 1);
}

QString ClusterHost(int index)
{
    if (!ValidCluster(index))
        return {};
    return Form_Settings ? Form_Settings->NetworkCell(FirstClusterRow + index, 1)
                         : UiTexts::NetDefaultAddress;
}

QString ClusterPortText(int index)
{
    if (!ValidCluster(index))
        return {};
    return Form_Settings ? Form_Settings->NetworkCell(FirstClusterRow + index, 2)
                         : UiTexts::NetDefaultControlPort;
}

QString ClientRowCell()
{
    return Form_Settings ? Form_Settings->NetworkCell(ClientRow, 0) : UiTexts::NetHeaderClient;
}

QString TimePortText()
{
    return Form_Settings ? Form_Settings->NetworkCell(ClientRow, 2) : UiTexts::NetDefaultTimePort;
}

std::optional<int> PortFromCell(const QString& text)
{
    const std::optional<int32_t> port = ParseInt(text);
    // Text that ParseInt rejects gives an empty optional; a parsed value is returned as it is.
    if (!port)
        return std::nullopt;
    return static_cast<int>(*port);
}

int MaxStationNumber()
{
    return Form_Settings ? Form_Settings->se_MaxStationNum->value() : D::MaxStationNum;
}

int StationsInRackHoriz()
{
    return Form_Settings ? Form_Settings->se_StationsInRackHoriz->value() : D::StationsInRackHoriz;
}

int StationsInRackVert()
{
    return Form_Settings ? Form_Settings->se_StationsInRackVert->value() : D::StationsInRackVert;
}

QSize StationTileSize()
{
    return Form_Settings ? QSize(Form_Settings->TileWidth, Form_Settings->TileHeight)
                         : QSize(D::TileWidth, D::TileHeight);
}

QSize MnemoTileSize()
{
    return Form_Settings ? QSize(Form_Settings->MnemoTileWidth, Form_Settings->MnemoTileHeight)
                         : QSize(D::MnemoTileWidth, D::MnemoTileHeight);
}
