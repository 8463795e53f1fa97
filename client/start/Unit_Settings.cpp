/*
 * Builds the settings dialog in code, fills it with built-in values and, during construction,
 * opens or creates the action archive and makes the charge folder. Every operator edit sets the
 * global SettingsModified. Closing the window goes through reject into FormClose, which takes in
 * an open table edit and runs the close checks in a fixed order. It then keeps the window open,
 * asks whether to save, or rolls back to the folders in force. The network table has a header row
 * and a client row above one row per Cluster, and its row count follows se_Servers. Signal
 * blockers around changes made by the code keep those changes from counting as operator edits.
 */
#include "Unit_Settings.h"

#include "CommonTexts.h"
#include "Cp1251.h"
#include "ProgramFolder.h"
#include "Unit_archive.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QAbstractItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor clears this pointer only while it still points at the object being destroyed.
TForm_Settings* Form_Settings = nullptr;
// Set by every change slot and by ChooseFolder when a folder is picked. Cleared by a
// non-spontaneous show and at the end of every FormClose that lets the window close.
bool SettingsModified = false;

namespace {

const QString PageGeneral = QStringLiteral("Общие");
const QString PageNetwork = QStringLiteral("Сетевые");
const QString ChooseFolderHint = QStringLiteral("Задать");
const QString LabelServers = QStringLiteral("Количество Кластеров");
const QString LabelStations = QStringLiteral("Количество Станций в Кластере");
const QString LabelStationsHoriz = QStringLiteral("Станций в Кластере по горизонтали");
const QString LabelStationsVert = QStringLiteral("Станций в Кластере по вертикали");
const QString LabelMaxStationNum = QStringLiteral("Максимальный номер Станции");
const QString LabelQueryInterval = QStringLiteral("Период запроса обновления данных, с");
const QString LabelServerTimeOut = QStringLiteral("Тайм-аут на операции Сервера, с");
const QString LabelUserActionsPath = QStringLiteral("Путь к архиву действий пользователя");
const QString LabelChargePath = QStringLiteral("Путь к каталогу процесса зарядки станций");

// Pixel widths of the label, address, port and MAC columns, applied once in the constructor.
constexpr int NetworkColumnCount = 4;
constexpr int NetworkColumnWidths[NetworkColumnCount] = {128, 80, 80, 106};

// The range is set before the value, because a new QSpinBox holds 0..99 and setValue(9999) for
// MaxStationNum would otherwise be clamped to 99.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

// The answer to the box is ignored, so this suits messages that only inform.
void ShowMessage(const QString& code)
{
    const TMessageEntry& entry = Message(code);
    Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags);
}

// The archive in force is checked when it is there and made when it is not.
bool OpenOrCreateArchive(const QString& fileName)
{
    // Its result decides both the start-up failure e000 and the close check e012, so a close check
    // against a new folder can leave a new archive there.
    return QFileInfo::exists(fileName) ? ArchiveCheckAccess(fileName) : ArchiveCreateNew(fileName);
}

// Relative to the working folder; only the last folder of the path is made.
bool EnsureChargeFolder(const QString& folderText)
{
    const QString path = PathFromSetting(folderText);
    // An existing folder succeeds without any mkdir call.
    return QDir(path).exists() || QDir().mkdir(path);
}

// The command line as one text: words apart by blanks, a word with blanks in
// quotes, and only what the 8-bit code page holds, as the archives of the
// installations show it.
QString CommandLineText()
{
    QStringList words;
    for (const QString& argument : QCoreApplication::arguments())
        words << (argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"')
                                                        : argument);
    return DecodeCp1251(EncodeCp1251(words.join(QLatin1Char(' '))));
}

} // namespace

// No separator is added here, so the folder text must end in "/", as the constructor's text and
// ChooseFolder's result do.
QString ArchivePathFor(const QString& folderText)
{
    return PathFromSetting(folderText) + QStringLiteral("arch.res");
}

// The order matters: controls first, then the archive folder text, then LoadSettings, which
// derives ArchiveFileName. Only after that are the folders in force captured and the archive
// opened under that name.
TForm_Settings::TForm_Settings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Settings"));
    BuildControls();

    setWindowTitle(QApplication::applicationName() + UiTexts::CaptionSettings);
    {
        // Without the blocker, textChanged would reach se_StationsChange and mark the settings
        // modified before the window was ever shown.
        const QSignalBlocker block(Le_UserActionsPath);
        Le_UserActionsPath->setText(ProgramFolder() + QLatin1Char('/'));
    }
    // Both counts stay at their built-in values, so with one Cluster the network table has 3 rows:
    // header, client, Cluster 1.
    se_Servers->setEnabled(false);
    se_Stations->setEnabled(false);
    for (int column = 0; column < NetworkColumnCount; ++column)
        sg_NetworkSettings->setColumnWidth(column, NetworkColumnWidths[column]);
    LoadSettings();
    // These are the folders DiscardChanges returns to and FormClose replaces only after a
    // successful save.
    m_ArchiveFolderInForce = Le_UserActionsPath->text();
    m_ChargeFolderInForce = Le_ChargePath->text();

    // A failure of either step only sets its flag and shows its message; construction still
    // completes.
    OpenArchiveAtStart();
    CreateChargeFolderAtStart();
}

TForm_Settings::~TForm_Settings()
{
    if (Form_Settings == this)
        Form_Settings = nullptr;
}

void TForm_Settings::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    pc_Settings = new QTabWidget(this);
    pc_Settings->setObjectName(QStringLiteral("pc_Settings"));
    layout->addWidget(pc_Settings);

    // Created without a parent; addTab makes the tab widget its parent.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* form = new QFormLayout(TabSheet1);
    namespace D = SettingsDefaults;
    se_Servers = MakeSpin(TabSheet1, "se_Servers", 1, 100, D::Servers);
    se_Stations = MakeSpin(TabSheet1, "se_Stations", 1, 100, D::Stations);
    se_StationsInRackHoriz = MakeSpin(TabSheet1, "se_StationsInRackHoriz", 1, 20, D::StationsInRackHoriz);
    se_StationsInRackVert = MakeSpin(TabSheet1, "se_StationsInRackVert", 1, 20, D::StationsInRackVert);
    se_MaxStationNum = MakeSpin(TabSheet1, "se_MaxStationNum", 1, 999999, D::MaxStationNum);
    se_QueryInterval = MakeSpin(TabSheet1, "se_QueryInterval", 5, 60, D::QueryIntervalSeconds);
    se_ServerTimeOut = MakeSpin(TabSheet1, "se_ServerTimeOut", 5, 360, D::ServerTimeOutSeconds);
    form->addRow(LabelServers, se_Servers);
    form->addRow(LabelStations, se_Stations);
    form->addRow(LabelStationsHoriz, se_StationsInRackHoriz);
    form->addRow(LabelStationsVert, se_StationsInRackVert);
    form->addRow(LabelMaxStationNum, se_MaxStationNum);
    form->addRow(LabelQueryInterval, se_QueryInterval);
    form->addRow(LabelServerTimeOut, se_ServerTimeOut);

    // Builds a line edit and a "..." button in one form row, and stores both new widgets into the
    // members passed by reference.
    auto folderRow = [&](const char* editName, const char* buttonName, const QString& label,
                         QLineEdit*& edit, QToolButton*& button) {
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(TabSheet1);
        edit->setObjectName(QLatin1String(editName));
        button = new QToolButton(TabSheet1);
        button->setObjectName(QLatin1String(buttonName));
        button->setText(QStringLiteral("..."));
        button->setToolTip(ChooseFolderHint);
        row->addWidget(edit);
        row->addWidget(button);
        form->addRow(label, row);
    };
    folderRow("Le_UserActionsPath", "sb_UserActionsPath", LabelUserActionsPath, Le_UserActionsPath,
              sb_UserActionsPath);
    folderRow("Le_ChargePath", "sb_ChargePath", LabelChargePath, Le_ChargePath, sb_ChargePath);
    // This text is set before any signal is connected, so it does not count as a change.
    Le_ChargePath->setText(SettingsDefaults::ChargeFolder);
    pc_Settings->addTab(TabSheet1, PageGeneral);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* networkLayout = new QVBoxLayout(TabSheet2);
    sg_NetworkSettings = new QTableWidget(TabSheet2);
    sg_NetworkSettings->setObjectName(QStringLiteral("sg_NetworkSettings"));
    sg_NetworkSettings->setColumnCount(NetworkColumnCount);
    // The header is row 0 of the table itself, so rows and columns count as
    // everywhere else in the program.
    sg_NetworkSettings->horizontalHeader()->hide();
    sg_NetworkSettings->verticalHeader()->hide();
    networkLayout->addWidget(sg_NetworkSettings);
    pc_Settings->addTab(TabSheet2, PageNetwork);

    // se_Servers has its own slot because it also resizes the table; the other value and text
    // changes only mark the settings modified.
    connect(se_Servers, &QSpinBox::valueChanged, this, &TForm_Settings::se_ServersChange);
    for (QSpinBox* spin : {se_Stations, se_StationsInRackHoriz, se_StationsInRackVert,
                           se_MaxStationNum, se_QueryInterval})
        connect(spin, &QSpinBox::valueChanged, this, &TForm_Settings::se_StationsChange);
    connect(Le_UserActionsPath, &QLineEdit::textChanged, this, &TForm_Settings::se_StationsChange);
    connect(Le_ChargePath, &QLineEdit::textChanged, this, &TForm_Settings::se_StationsChange);
    connect(se_ServerTimeOut, &QSpinBox::valueChanged, this, &TForm_Settings::se_ServerTimeOutChange);
    // itemChanged also fires for items the code creates or changes, which is why every refill of
    // the table blocks its signals.
    connect(sg_NetworkSettings, &QTableWidget::itemChanged, this,
            &TForm_Settings::sg_NetworkSettingsSetEditText);
    connect(sb_UserActionsPath, &QToolButton::clicked, this, &TForm_Settings::sb_UserActionsPathClick);
    connect(sb_ChargePath, &QToolButton::clicked, this, &TForm_Settings::sb_ChargePathClick);
}

QString TForm_Settings::NetworkCell(int row, int column) const
{
    // item() gives null for a cell outside the table or one never filled, so such a cell reads as
    // empty text.
    const QTableWidgetItem* item = sg_NetworkSettings->item(row, column);
    return item ? item->text() : QString();
}

// Items are created on first use, and the read-only flag for the header row and label column is
// decided only then.
void TForm_Settings::SetNetworkCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = sg_NetworkSettings->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // The header row and the first column are labels, not settings.
        if (row == 0 || column == 0)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        sg_NetworkSettings->setItem(row, column, item);
    }
    item->setText(text);
}

void TForm_Settings::SetTileSizes()
{
    TileWidth = SettingsDefaults::TileWidth;
    TileHeight = SettingsDefaults::TileHeight;
    MnemoTileWidth = SettingsDefaults::MnemoTileWidth;
    MnemoTileHeight = SettingsDefaults::MnemoTileHeight;
}

// Rebuilds the whole table from the built-in texts, throwing away any edits. Example: clusters 2
// gives 4 rows, with Cluster rows 2 and 3 carrying the numbers 1 and 2 and the control port.
void TForm_Settings::LoadSettings()
{
    ArchiveFileName = ArchivePathFor(Le_UserActionsPath->text());
    SetTileSizes();
    {
        // Keeps the refill from firing itemChanged and so from setting SettingsModified.
        const QSignalBlocker block(sg_NetworkSettings);
        const int clusters = se_Servers->value();
        sg_NetworkSettings->setColumnCount(NetworkColumnCount);
        sg_NetworkSettings->setRowCount(clusters + 2);
        const QString header[NetworkColumnCount] = {UiTexts::NetHeaderCluster, UiTexts::NetHeaderAddress,
                                                    UiTexts::NetHeaderPort, UiTexts::NetHeaderMac};
        const QString client[NetworkColumnCount] = {UiTexts::NetHeaderClient, UiTexts::NetDefaultAddress,
                                                    UiTexts::NetDefaultTimePort, UiTexts::NetDefaultMac};
        for (int column = 0; column < NetworkColumnCount; ++column) {
            SetNetworkCell(0, column, header[column]);
            SetNetworkCell(1, column, client[column]);
        }
        for (int n = 1; n <= clusters; ++n) {
            SetNetworkCell(n + 1, 0, QString::number(n));
            SetNetworkCell(n + 1, 1, UiTexts::NetDefaultAddress);
            SetNetworkCell(n + 1, 2, UiTexts::NetDefaultControlPort);
            SetNetworkCell(n + 1, 3, UiTexts::NetDefaultMac);
        }
    }
    // Blocked so that resetting the time-out does not count as an operator change.
    const QSignalBlocker block(se_ServerTimeOut);
    se_ServerTimeOut->setValue(SettingsDefaults::ServerTimeOutSeconds);
}

void TForm_Settings::OpenArchiveAtStart()
{
    // On success the archive gets one program-start record: the action code, "|", then the command
    // line text.
    if (OpenOrCreateArchive(ArchiveFileName)) {
        ArchiveAppend(ArchiveFileName,
                      ActionCode[acProgramStarted] + QLatin1Char('|') + CommandLineText());
        return;
    }
    ArchiveStartFailed = true;
    ShowMessage(QStringLiteral("e000"));
}

void TForm_Settings::CreateChargeFolderAtStart()
{
    if (EnsureChargeFolder(Le_ChargePath->text()))
        return;
    ChargeFolderStartFailed = true;
    ShowMessage(QStringLiteral("e039"));
}

QString TForm_Settings::ChooseFolder(const QString& oldText)
{
    // The dialog opens at the current working folder; an empty result means the operator
    // cancelled.
    const QString folder = Prompts().ChooseFolder(QString(), QDir::currentPath());
    if (folder.isEmpty())
        return oldText;
    // Set here as well as by textChanged, so picking the same folder again still counts as a
    // change.
    SettingsModified = true;
    // Example: "D:/data" comes back as "D:/data/", which ArchivePathFor and PathFromSetting can
    // append to.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void TForm_Settings::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for instance when a minimized window is
    // restored. Only a show requested by the program starts a fresh change count, so edits survive
    // minimizing.
    if (!event->spontaneous())
        SettingsModified = false;
    QDialog::showEvent(event);
}

void TForm_Settings::reject()
{
    if (FormClose())
        QDialog::reject();
}

// Returns the message code of the first check that fails, in this order: duplicate endpoints or
// MACs e011, empty cells e019, archive e012, charge folder e021, rack capacity e022. It returns an
// empty text when all pass.
QString TForm_Settings::FirstFailedCloseCheck() const
{
    const int rows = sg_NetworkSettings->rowCount();
    // The last row takes part in no pair, and with one Cluster no pair exists: the
    // client row and the Cluster row share the built-in MAC address.
    for (int a = 1; a <= rows - 3; ++a)
        for (int b = a + 1; b <= rows - 2; ++b) {
            // Two rows clash when address and port both match, or when the MACs match on their
            // own.
            const bool sameEndpoint = NetworkCell(a, 1) == NetworkCell(b, 1) &&
                                      NetworkCell(a, 2) == NetworkCell(b, 2);
            if (sameEndpoint || NetworkCell(a, 3) == NetworkCell(b, 3))
                return QStringLiteral("e011");
        }
    // Covers the client row and every Cluster row in the address, port and MAC columns; column 0
    // holds only labels.
    for (int column = 1; column <= 3; ++column)
        for (int row = 1; row < rows; ++row)
            if (NetworkCell(row, column).isEmpty())
                return QStringLiteral("e019");
    if (!OpenOrCreateArchive(ArchivePathFor(Le_UserActionsPath->text())))
        return QStringLiteral("e012");
    if (!EnsureChargeFolder(Le_ChargePath->text()))
        return QStringLiteral("e021");
    // Example: 8 × 6 = 48 places hold the built-in 48 Stations, while 7 × 6 = 42 < 48 fails with
    // e022.
    if (se_StationsInRackHoriz->value() * se_StationsInRackVert->value() < se_Stations->value())
        return QStringLiteral("e022");
    return {};
}

// The folder texts are restored under blockers first, so LoadSettings then derives ArchiveFileName
// from the folder in force.
void TForm_Settings::DiscardChanges()
{
    {
        const QSignalBlocker blockArchive(Le_UserActionsPath);
        const QSignalBlocker blockCharge(Le_ChargePath);
        Le_UserActionsPath->setText(m_ArchiveFolderInForce);
        Le_ChargePath->setText(m_ChargeFolderInForce);
    }
    LoadSettings();
}

void TForm_Settings::CommitNetworkEdit()
{
    // A cell editor keeps its text to itself until it closes: what the
    // operator typed must count as a change and go through the checks.
    const QModelIndex index = sg_NetworkSettings->currentIndex();
    // With no editor open at the current cell there is nothing to take in.
    QWidget* editor = index.isValid() ? sg_NetworkSettings->indexWidget(index) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate* delegate = sg_NetworkSettings->itemDelegateForIndex(index);
    // commitData writes the editor text into the item, which fires itemChanged and marks the
    // settings modified before the checks run; closeEditor then removes the editor.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool TForm_Settings::FormClose()
{
    CommitNetworkEdit();
    // Nothing changed: the window closes without checks or questions.
    if (!SettingsModified) {
        SetTileSizes();
        SettingsModified = false;
        return true;
    }
    const QString failed = FirstFailedCloseCheck();
    if (!failed.isEmpty()) {
        const TMessageEntry& entry = Message(failed);
        // Yes keeps the window open for correction; any other answer rolls everything back and
        // lets the window close.
        if (Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags) == IDYES)
            return false;
        DiscardChanges();
        return true;
    }
    if (Prompts().MessageBox(SaveChangesQuestion.Text, SaveChangesQuestion.Caption,
                             SaveChangesQuestion.Flags) == IDYES) {
        // When writing fails, the code is archived and shown and the window closes, while the
        // folders in force and ArchiveFileName stay as they were.
        if (!WriteSettingsFile()) {
            ArchiveAppend(ArchiveFileName, QStringLiteral("e010"));
            ShowMessage(QStringLiteral("e010"));
            return true;
        }
        // Only after a successful write do the new folders come into force and the archive name
        // follow them.
        ArchiveFileName = ArchivePathFor(Le_UserActionsPath->text());
        m_ArchiveFolderInForce = Le_UserActionsPath->text();
        m_ChargeFolderInForce = Le_ChargePath->text();
    } else {
        DiscardChanges();
    }
    SetTileSizes();
    SettingsModified = false;
    return true;
}

// Rows are added or dropped at the end, and only column 0 of each Cluster row is rewritten. A
// newly added row therefore has empty address, port and MAC cells, which the e019 check reports
// until they are filled.
void TForm_Settings::se_ServersChange()
{
    SettingsModified = true;
    const QSignalBlocker block(sg_NetworkSettings);
    const int clusters = se_Servers->value();
    sg_NetworkSettings->setRowCount(clusters + 2);
    for (int n = 1; n <= clusters; ++n)
        SetNetworkCell(n + 1, 0, QString::number(n));
}

void TForm_Settings::se_StationsChange()
{
    SettingsModified = true;
}

void TForm_Settings::se_ServerTimeOutChange()
{
    SettingsModified = true;
}

void TForm_Settings::sg_NetworkSettingsSetEditText()
{
    SettingsModified = true;
}

void TForm_Settings::sb_UserActionsPathClick()
{
    Le_UserActionsPath->setText(ChooseFolder(Le_UserActionsPath->text()));
}

void TForm_Settings::sb_ChargePathClick()
{
    Le_ChargePath->setText(ChooseFolder(Le_ChargePath->text()));
}
