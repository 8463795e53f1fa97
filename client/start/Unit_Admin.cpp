/*
 * Implements the administration dialog. On each show that does not come from the window system, it
 * reads the users file and lists the users in sg_Users, where table row r shows Users[r]. It edits
 * the selected user through the left group box. Selecting a row fills the login and applies the
 * lock: a user below CurrentAccessLevel is open at once, and any other user opens only after their
 * old password is typed into Le_Pass and Enter is pressed. b_ApplyEditsClick checks the login,
 * then the password, then the level, and archives each change it makes. Edits stay in Users and
 * set UsersModified until saved; done routes every close through FormClose.
 */
#include "Unit_Admin.h"

#include "AppState.h"
#include "CommonTexts.h"
#include "Prompts.h"
#include "UsersFile.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Cleared by the destructor only when it still points to the object being destroyed.
TForm_Admin* Form_Admin = nullptr;

namespace {

const QString HintSaveUsers = QStringLiteral("Сохранить изменения");
const QString HintAddUser = QStringLiteral("Добавить пользователя");
const QString HintRemoveUser = QStringLiteral("Удалить пользователя");
const QString HintPass = QStringLiteral(
    "Введите пароль пользователя, чтобы произвести изменения с учетной записью равного себе уровня");
const QString CaptionUser = QStringLiteral("Пользователь");
const QString LabelLogin = QStringLiteral("Логин");
const QString LabelPass = QStringLiteral("Старый пароль");
const QString CaptionEdits = QStringLiteral("Изменения");
const QString LabelNewPass1 = QStringLiteral("Новый пароль");
const QString LabelNewPass2 = QStringLiteral("Подтверждение пароля");
const QString CaptionAccessLevel = QStringLiteral("Уровень доступа");
const QString CaptionApplyEdits = QStringLiteral("Принять");

constexpr int LoginMaxLength = 20;
constexpr int UsersColumnWidth = 128;

// Looks the entry up by its code and shows its text, caption and flags in a message box.
void ShowBox(const QString& code)
{
    const TMessageEntry& entry = Message(code);
    Prompts().MessageBox(entry.Text, entry.Caption, entry.Flags);
}

// Every edit, password fields included, is capped at LoginMaxLength (20) characters.
QLineEdit* MakeEdit(QWidget* parent, const char* name, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(LoginMaxLength);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TForm_Admin::TForm_Admin(QWidget* parent) : QDialog(parent)
{
    FormCreate();
}

TForm_Admin::~TForm_Admin()
{
    if (Form_Admin == this)
        Form_Admin = nullptr;
}

void TForm_Admin::FormCreate()
{
    setObjectName(QStringLiteral("Form_Admin"));
    AccessLevelNames.clear();
    for (const QString& name : UiTexts::AccessLevelNames)
        AccessLevelNames.append(name);
    // BuildControls makes one radio button per entry of AccessLevelNames, so the names must be
    // filled before it runs.
    BuildControls();
    setWindowTitle(QCoreApplication::applicationName() + UiTexts::CaptionAdmin);
    // One string split at newlines gives the two column headers, for example "A\nB" gives A and B.
    sg_Users->setHorizontalHeaderLabels(UiTexts::AdminUsersHeader.split(QLatin1Char('\n')));
}

void TForm_Admin::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto tool = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(hint);
        return button;
    };
    tb_SaveUsers = tool("tb_SaveUsers", QStyle::SP_DialogSaveButton, HintSaveUsers);
    tb_AddUser = tool("tb_AddUser", QStyle::SP_FileDialogNewFolder, HintAddUser);
    tb_RemoveUser = tool("tb_RemoveUser", QStyle::SP_TrashIcon, HintRemoveUser);
    ToolBar1->addWidget(tb_SaveUsers);
    ToolBar1->addSeparator();
    ToolBar1->addWidget(tb_AddUser);
    ToolBar1->addWidget(tb_RemoveUser);
    layout->addWidget(ToolBar1);

    auto* body = new QHBoxLayout;
    layout->addLayout(body);

    gb_User = new QGroupBox(CaptionUser, this);
    gb_User->setObjectName(QStringLiteral("gb_User"));
    auto* userLayout = new QVBoxLayout(gb_User);
    auto* loginForm = new QFormLayout;
    loginForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    Le_Login = MakeEdit(gb_User, "Le_Login", false);
    Le_Pass = MakeEdit(gb_User, "Le_Pass", true);
    Le_Pass->setToolTip(HintPass);
    loginForm->addRow(LabelLogin, Le_Login);
    loginForm->addRow(LabelPass, Le_Pass);
    userLayout->addLayout(loginForm);

    gb_Edits = new QGroupBox(CaptionEdits, gb_User);
    gb_Edits->setObjectName(QStringLiteral("gb_Edits"));
    auto* editsForm = new QFormLayout(gb_Edits);
    editsForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    Le_NewPass1 = MakeEdit(gb_Edits, "Le_NewPass1", true);
    Le_NewPass2 = MakeEdit(gb_Edits, "Le_NewPass2", true);
    editsForm->addRow(LabelNewPass1, Le_NewPass1);
    editsForm->addRow(LabelNewPass2, Le_NewPass2);
    userLayout->addWidget(gb_Edits);

    rg_AccessLevel = new QGroupBox(CaptionAccessLevel, gb_User);
    rg_AccessLevel->setObjectName(QStringLiteral("rg_AccessLevel"));
    auto* levelLayout = new QVBoxLayout(rg_AccessLevel);
    // Each button's id is its level number, so checkedId() and button(level) convert directly
    // between a radio button and a level.
    m_LevelButtons = new QButtonGroup(rg_AccessLevel);
    for (int level = 0; level < AccessLevelNames.size(); ++level) {
        auto* radio = new QRadioButton(AccessLevelNames.at(level), rg_AccessLevel);
        radio->setObjectName(QStringLiteral("rg_AccessLevel%1").arg(level));
        m_LevelButtons->addButton(radio, level);
        levelLayout->addWidget(radio);
    }
    userLayout->addWidget(rg_AccessLevel);

    b_ApplyEdits = new QPushButton(CaptionApplyEdits, gb_User);
    b_ApplyEdits->setObjectName(QStringLiteral("b_ApplyEdits"));
    // Enter in the edits has handlers of its own; it must not press this button too.
    b_ApplyEdits->setAutoDefault(false);
    userLayout->addWidget(b_ApplyEdits);
    userLayout->addStretch();
    body->addWidget(gb_User);

    sg_Users = new QTableWidget(this);
    sg_Users->setObjectName(QStringLiteral("sg_Users"));
    sg_Users->setColumnCount(2);
    sg_Users->setColumnWidth(0, UsersColumnWidth);
    sg_Users->setColumnWidth(1, UsersColumnWidth);
    sg_Users->verticalHeader()->hide();
    sg_Users->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg_Users->setSelectionMode(QAbstractItemView::SingleSelection);
    sg_Users->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_Users->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sg_Users->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for both columns plus the always-shown vertical scroll bar and the frame on both sides,
    // since horizontal scrolling is off.
    sg_Users->setMinimumWidth(2 * UsersColumnWidth + sg_Users->verticalScrollBar()->sizeHint().width() +
                              2 * sg_Users->frameWidth());
    body->addWidget(sg_Users);

    connect(tb_SaveUsers, &QToolButton::clicked, this, &TForm_Admin::tb_SaveUsersClick);
    connect(tb_AddUser, &QToolButton::clicked, this, &TForm_Admin::tb_AddUserClick);
    connect(tb_RemoveUser, &QToolButton::clicked, this, &TForm_Admin::tb_RemoveUserClick);
    connect(b_ApplyEdits, &QPushButton::clicked, this, &TForm_Admin::b_ApplyEditsClick);
    connect(Le_Pass, &QLineEdit::returnPressed, this, &TForm_Admin::Le_PassKeyPress);
    connect(Le_Login, &QLineEdit::returnPressed, this, &TForm_Admin::Le_LoginKeyPress);
    connect(sg_Users, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                // The signal gives (row, column) but the handler takes (column, row). Row -1, sent
                // when the current cell is cleared, is ignored.
                if (row >= 0)
                    sg_UsersSelectCell(column, row);
            });
}

int TForm_Admin::AccessLevelIndex() const
{
    return m_LevelButtons->checkedId();
}

void TForm_Admin::SetAccessLevelIndex(int level)
{
    // A level that has a button checks it. Any other value, such as -1, unchecks every button.
    if (QAbstractButton* button = m_LevelButtons->button(level)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied otherwise.
    m_LevelButtons->setExclusive(false);
    for (QAbstractButton* button : m_LevelButtons->buttons())
        button->setChecked(false);
    m_LevelButtons->setExclusive(true);
}

int TForm_Admin::SelectedRow() const
{
    const int row = sg_Users->currentRow();
    // A current table row with no matching entry in Users counts as no selection.
    return row >= 0 && row < static_cast<int>(Users.size()) ? row : -1;
}

void TForm_Admin::SetEditLock(bool open)
{
    gb_Edits->setEnabled(open);
    Le_NewPass1->setEnabled(open);
    Le_NewPass2->setEnabled(open);
    rg_AccessLevel->setEnabled(open);
    b_ApplyEdits->setEnabled(open);
    // Le_Pass is enabled exactly while the edits are locked, because typing the password there is
    // how they are unlocked.
    Le_Pass->setEnabled(!open);
}

void TForm_Admin::sg_UsersSelectCell(int, int row)
{
    if (row < 0 || row >= static_cast<int>(Users.size()))
        return;
    const TUser& user = Users[row];
    Le_Login->setText(user.Login);
    Le_Pass->clear();
    Le_NewPass1->clear();
    Le_NewPass2->clear();
    // For example, with CurrentAccessLevel 2, a level-1 user opens at once, while a level-2 user
    // stays locked until their password is given.
    SetEditLock(user.Level < CurrentAccessLevel);
    SetAccessLevelIndex(user.Level);
}

void TForm_Admin::SelectUserRow(int row)
{
    {
        // Blocks currentCellChanged so that sg_UsersSelectCell runs only once, from the explicit
        // call below.
        const QSignalBlocker block(sg_Users);
        if (row >= 0)
            sg_Users->setCurrentCell(row, 0);
        else
            sg_Users->setCurrentCell(-1, -1);
    }
    if (row >= 0) {
        sg_UsersSelectCell(0, row);
        return;
    }
    // Nobody to edit: nothing may be opened either.
    Le_Login->clear();
    Le_Pass->clear();
    Le_NewPass1->clear();
    Le_NewPass2->clear();
    SetEditLock(false);
    // SetEditLock(false) enables Le_Pass, so it is disabled again here: with no user selected,
    // neither the password nor the edits can be used.
    Le_Pass->setEnabled(false);
    SetAccessLevelIndex(-1);
}

void TForm_Admin::SetUserRow(int row)
{
    const TUser& user = Users[row];
    // Rows added by setRowCount have no items, so they are created here. b_ApplyEditsClick later
    // calls item(row, ...) and needs them to exist.
    auto cell = [&](int column, const QString& text) {
        QTableWidgetItem* item = sg_Users->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            sg_Users->setItem(row, column, item);
        }
        item->setText(text);
    };
    cell(0, user.Login);
    cell(1, AccessLevelName(user.Level));
}

void TForm_Admin::Le_PassKeyPress()
{
    const int row = SelectedRow();
    // A wrong password leaves the lock as it was, without a message.
    if (row >= 0 && PasswordAccepted(Users[row].Password, Le_Pass->text()))
        SetEditLock(true);
}

void TForm_Admin::Le_LoginKeyPress()
{
    // Enter in the login while the user is still locked only shows a notice; nothing is renamed.
    if (Le_Pass->isEnabled())
        Prompts().Notice(RenameHintNotice.Text);
}

void TForm_Admin::tb_AddUserClick()
{
    // No built-in password: the account opens once an administrator gives it one.
    Users.push_back(TUser{NewUserLogin, UnusablePasswordHash(), lvlMnemo});
    const int row = static_cast<int>(Users.size()) - 1;
    {
        // Signals stay off until the new row has its items; SelectUserRow then selects the row and
        // fills the edits.
        const QSignalBlocker block(sg_Users);
        sg_Users->setRowCount(row + 1);
        SetUserRow(row);
    }
    UsersModified = true;
    SelectUserRow(row);
}

void TForm_Admin::b_ApplyEditsClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Set before any check, so a rejected edit also marks the list as changed.
    UsersModified = true;
    TUser& user = Users[row];

    const QString login = Le_Login->text();
    if (login != user.Login) {
        if (!LoginCanBeStored(login)) {
            Prompts().Notice(LoginNotStorableNotice);
            // A login that cannot be stored is refused, and the edit shows the old login again.
            Le_Login->setText(user.Login);
            return;
        }
        // The scan also passes the user being edited, but that user cannot match, because login
        // differs from user.Login here.
        const bool taken = std::any_of(Users.begin(), Users.end(),
                                       [&](const TUser& other) { return other.Login == login; });
        if (taken) {
            ShowBox(QStringLiteral("e005"));
            Le_Login->setText(user.Login);
            return;
        }
        // The record is the action code, the old login and the new login joined by '|', for
        // example code|User|Ivan.
        ArchiveUserRecord(ActionCode[acLoginChanged] + QLatin1Char('|') + user.Login + QLatin1Char('|') +
                          login);
        user.Login = login;
        sg_Users->item(row, 0)->setText(login);
    }

    // A mismatch clears both fields and stops here. A login change made above is already applied
    // and stays.
    if (Le_NewPass1->text() != Le_NewPass2->text()) {
        ShowBox(QStringLiteral("e003"));
        Le_NewPass1->clear();
        Le_NewPass2->clear();
        return;
    }
    // An empty new password keeps the old hash. Le_Login now equals user.Login, so the archived
    // login is the current one.
    if (!Le_NewPass1->text().isEmpty()) {
        user.Password = PasswordHash(Le_NewPass1->text());
        ArchiveUserRecord(ActionCode[acPasswordChanged] + QLatin1Char('|') + Le_Login->text());
    }

    const int level = AccessLevelIndex();
    // AccessLevelIndex gives -1 when nothing is checked; -1 falls outside the range, so the level
    // is left alone.
    if (level >= lvlMnemo && level <= lvlDeveloper && level != user.Level) {
        const bool otherDeveloper = std::any_of(Users.begin(), Users.end(), [&](const TUser& other) {
            return &other != &user && other.Level >= lvlDeveloper;
        });
        // Refused when no other user is at lvlDeveloper or above and the new level is not
        // lvlDeveloper. For example, lowering the only developer to administrator is refused.
        if (!otherDeveloper && level != lvlDeveloper) {
            SetAccessLevelIndex(user.Level);
            ArchiveUserRecord(QStringLiteral("e006"));
            ShowBox(QStringLiteral("e006"));
            return;
        }
        // No one may be given a level above the operator's own.
        if (level > CurrentAccessLevel) {
            SetAccessLevelIndex(user.Level);
            ArchiveUserRecord(QStringLiteral("e004"));
            ShowBox(QStringLiteral("e004"));
            return;
        }
        // The record is the code, the login, the old level and the new level, for example
        // code|Ivan|1|2.
        ArchiveUserRecord(ActionCode[acLevelChanged] + QLatin1Char('|') + Le_Login->text() +
                          QLatin1Char('|') + IntToText(user.Level) + QLatin1Char('|') + IntToText(level));
        user.Level = level;
        sg_Users->item(row, 1)->setText(AccessLevelName(level));
    }

    // Shown whenever the checks pass, even if nothing was changed.
    Prompts().Notice(EditDoneNotice.Text);
}

void TForm_Admin::tb_RemoveUserClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const TUser& user = Users[row];
    // Both counts include the selected user.
    const auto administrators = std::count_if(Users.begin(), Users.end(),
                                              [](const TUser& u) { return u.Level == lvlAdministrator; });
    const auto developers = std::count_if(Users.begin(), Users.end(),
                                          [](const TUser& u) { return u.Level == lvlDeveloper; });
    // Users above lvlOperator are removed only if they are an administrator while more than one
    // administrator exists, or a developer while at least two developers exist. So the last one of
    // either level stays.
    if (user.Level > lvlOperator && !(user.Level == lvlAdministrator && administrators > 1) &&
        !(user.Level == lvlDeveloper && developers >= 2)) {
        ShowBox(QStringLiteral("e007"));
        UsersModified = true;
        return;
    }
    ArchiveUserRecord(ActionCode[acUserRemoved] + QLatin1Char('|') + user.Login + QLatin1Char('|') +
                      IntToText(user.Level));
    Users.erase(Users.begin() + row);
    {
        const QSignalBlocker block(sg_Users);
        sg_Users->removeRow(row);
    }
    UsersModified = true;
    // Selects the user that moved into the removed row, or the new last row: with three users,
    // removing row 2 selects row 1, and removing row 0 selects row 0. -1 is selected when the list
    // is empty.
    SelectUserRow(std::min(row, static_cast<int>(Users.size()) - 1));
}

void TForm_Admin::tb_SaveUsersClick()
{
    const QString fileName = UsersFileName();
    QString error;
    // On failure UsersModified stays set, and the error names the file with native separators.
    if (!WriteUsersFile(fileName, Users, &error)) {
        Prompts().ShowException(QStringLiteral("Cannot create file \"%1\". %2")
                                    .arg(QDir::toNativeSeparators(fileName), error));
        return;
    }
    UsersModified = false;
}

void TForm_Admin::FormShow()
{
    // Emptied first, so a failed read leaves no users from an earlier showing.
    Users.clear();
    QStringList lines;
    if (!ReadUsersFile(UsersFileName(), lines)) {
        // Closing from inside the show would leave a modal loop waiting on a hidden window.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    Users = UsersFromLines(lines);
    {
        const QSignalBlocker block(sg_Users);
        sg_Users->setRowCount(static_cast<int>(Users.size()));
        for (int row = 0; row < static_cast<int>(Users.size()); ++row)
            SetUserRow(row);
    }
    // The first user is selected, or everything is locked when the file holds no users.
    SelectUserRow(Users.empty() ? -1 : 0);
}

void TForm_Admin::FormClose()
{
    // Asks only when something has changed, and saves only on IDYES.
    if (UsersModified &&
        Prompts().MessageBox(SaveChangesQuestion.Text, SaveChangesQuestion.Caption,
                             SaveChangesQuestion.Flags) == IDYES)
        tb_SaveUsersClick();
    UsersModified = false;
    // The list is dropped here; the next show reads the file again.
    Users.clear();
    // Typed passwords are not kept while the window is hidden.
    Le_Pass->clear();
    Le_NewPass1->clear();
    Le_NewPass2->clear();
}

void TForm_Admin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's own show events (restoring from minimized) reload nothing.
    if (!event->spontaneous())
        FormShow();
}

void TForm_Admin::done(int result)
{
    // Runs before QDialog::done hides the dialog, whether it is accepted, rejected or closed.
    FormClose();
    QDialog::done(result);
}
