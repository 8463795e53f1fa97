#pragma once
// The settings window. The operator's settings are the values of its controls:
// they start from built-in values at every start, change only here, and other
// code reads them through LinkSettings.h. settings.ini is written, never read.
#include <QDialog>
#include <QString>

class QLineEdit;
class QShowEvent;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

// The built-in settings, in force at every start.
namespace SettingsDefaults {
inline constexpr int Servers = 1;
inline constexpr int Stations = 48;
inline constexpr int StationsInRackHoriz = 8;
inline constexpr int StationsInRackVert = 6;
inline constexpr int MaxStationNum = 9999;
inline constexpr int QueryIntervalSeconds = 5;
inline constexpr int ServerTimeOutSeconds = 30;
inline const QString ChargeFolder = QStringLiteral("Charge/");
inline constexpr int TileWidth = 66;
inline constexpr int TileHeight = 123;
inline constexpr int MnemoTileWidth = 59;
inline constexpr int MnemoTileHeight = 82;
} // namespace SettingsDefaults

class TForm_Settings : public QDialog {
    Q_OBJECT
public:
    // Fills the built-in settings, opens the archive and makes the charge folder;
    // a failure of the last two shows "e000" or "e039" and is left in
    // ArchiveStartFailed or ChargeFolderStartFailed for the start-up to act on.
    explicit TForm_Settings(QWidget* parent = nullptr);
    ~TForm_Settings() override;

    QTabWidget* pc_Settings = nullptr;
    QWidget* TabSheet1 = nullptr; // "Общие"
    QWidget* TabSheet2 = nullptr; // "Сетевые"
    QSpinBox* se_Servers = nullptr;
    QSpinBox* se_Stations = nullptr;
    QSpinBox* se_StationsInRackHoriz = nullptr;
    QSpinBox* se_StationsInRackVert = nullptr;
    QSpinBox* se_MaxStationNum = nullptr;
    QSpinBox* se_QueryInterval = nullptr;
    QSpinBox* se_ServerTimeOut = nullptr;
    QLineEdit* Le_UserActionsPath = nullptr;
    QLineEdit* Le_ChargePath = nullptr;
    QToolButton* sb_UserActionsPath = nullptr;
    QToolButton* sb_ChargePath = nullptr;
    // Row 0 the header, row 1 the client (address, time-server port, MAC), row
    // n + 1 Cluster n (number, address, control port, MAC).
    QTableWidget* sg_NetworkSettings = nullptr;

    // Station tile sizes in pixels, work window and mnemonic window.
    int TileWidth = 0;
    int TileHeight = 0;
    int MnemoTileWidth = 0;
    int MnemoTileHeight = 0;

    // The archive could be neither checked nor made: "e000" was shown and the
    // program must end.
    bool ArchiveStartFailed = false;
    // The charge folder could not be made: "e039" was shown and the start window
    // must be closed, which ends the program.
    bool ChargeFolderStartFailed = false;

    // Built-in network table and time-out; derives ArchiveFileName and the tile sizes.
    void LoadSettings();
    void SetTileSizes();
    // The folder dialog; the chosen folder with a final "/", or oldText on cancel.
    QString ChooseFolder(const QString& oldText);
    // The close checks and the save question; false keeps the window open.
    bool FormClose();
    // Takes the text of a network cell still being edited into the table.
    void CommitNetworkEdit();

    // Cell text; empty for a cell outside the table or without an item.
    QString NetworkCell(int row, int column) const;

public slots:
    // Every way of closing the window (title bar, Esc) comes here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void SetNetworkCell(int row, int column, const QString& text);
    void OpenArchiveAtStart();
    void CreateChargeFolderAtStart();
    QString FirstFailedCloseCheck() const;
    void DiscardChanges();
    bool WriteSettingsFile() const;

    void se_ServersChange();
    void se_StationsChange();
    void se_ServerTimeOutChange();
    void sg_NetworkSettingsSetEditText();
    void sb_UserActionsPathClick();
    void sb_ChargePathClick();

    // The folders of the last confirmed configuration: declining to save never
    // moves the archive or the charge curves elsewhere.
    QString m_ArchiveFolderInForce;
    QString m_ChargeFolderInForce;
};

extern TForm_Settings* Form_Settings;

// Some setting changed since the window was last shown.
extern bool SettingsModified;

// Program folder + "/settings.ini".
QString SettingsFileName();
// The archive in a folder as typed in the settings: folder text + "arch.res".
QString ArchivePathFor(const QString& folderText);
// The settings.ini text: one value a line, CR LF after each, in cp1251.
QByteArray SettingsFileContent(const TForm_Settings& form);
