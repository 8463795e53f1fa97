#pragma once
// The administration window: the users of users.dat and their levels, edited
// under rules that keep a developer, never raise anyone above the operator's
// own level, and open a user of the operator's level or above only after that
// user's password.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;
class QToolBar;
class QToolButton;

// Shown when a new login could not be read back from users.dat as typed.
inline const QString LoginNotStorableNotice = QStringLiteral(
    "Логин не может быть пустым, начинаться или заканчиваться пробелом\nи содержать символы \"|\" и \"/\"!");
// The login of a user just added.
inline const QString NewUserLogin = QStringLiteral("User");

class TForm_Admin : public QDialog {
    Q_OBJECT
public:
    // Also fills AccessLevelNames.
    explicit TForm_Admin(QWidget* parent = nullptr);
    ~TForm_Admin() override;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tb_SaveUsers = nullptr;
    QToolButton* tb_AddUser = nullptr;
    QToolButton* tb_RemoveUser = nullptr;
    QGroupBox* gb_User = nullptr; // "Пользователь"
    QLineEdit* Le_Login = nullptr;
    QLineEdit* Le_Pass = nullptr;
    QGroupBox* gb_Edits = nullptr;
    QLineEdit* Le_NewPass1 = nullptr;
    QLineEdit* Le_NewPass2 = nullptr;
    QGroupBox* rg_AccessLevel = nullptr;
    QPushButton* b_ApplyEdits = nullptr;
    // Table row r shows Users[r]; the header row is the table's own header.
    QTableWidget* sg_Users = nullptr;

    // The level checked in rg_AccessLevel, -1 when none is.
    int AccessLevelIndex() const;
    void SetAccessLevelIndex(int level);
    // The selected user's index in Users, -1 when none is selected.
    int SelectedRow() const;

    // open: the edits and the level may be changed; Le_Pass then is not needed.
    void SetEditLock(bool open);
    void sg_UsersSelectCell(int column, int row);
    // Enter in Le_Pass and in Le_Login.
    void Le_PassKeyPress();
    void Le_LoginKeyPress();
    void tb_AddUserClick();
    void b_ApplyEditsClick();
    void tb_RemoveUserClick();
    void tb_SaveUsersClick();
    void FormShow();
    void FormClose();

public slots:
    // Every way of closing the window ends here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
    void SetUserRow(int row);
    // Makes row the current one and applies the select rule; -1 locks everything.
    void SelectUserRow(int row);

    QButtonGroup* m_LevelButtons = nullptr;
};

extern TForm_Admin* Form_Admin;
