#pragma once
// The start window: the operator logs in against users.dat, and the level opens
// the buttons to the work, the mnemonic diagram, the settings and the user
// administration. It also owns the demo server process the client started.
#include "DemoServerControl.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

inline constexpr int LoginWindowWidth = 281;
// Only the login row, or the login row and the four buttons.
inline constexpr int LoginRowHeight = 113;
inline constexpr int LoginButtonsHeight = 398;

// One row of the rights table.
struct TAccessRights {
    bool Work = false;
    bool Mnemo = false;
    bool Settings = false;
    bool Admin = false;
    bool Full = false;
};
// The rights of a level; none outside 0..3 (a failed login).
TAccessRights AccessRightsOf(int level);

// The level's share in the work and station-data windows (their menu items,
// tabs, the two category buttons and the state filter list). Those windows
// install it; every ApplyAccessRights calls it with the full right.
extern std::function<void(bool full)> ApplyWorkAccessRights;

// The level of the first readable line whose login equals login exactly and
// whose password field accepts password; lvlNone when no line does.
int UserLevelFromLines(const QStringList& lines, const QString& login, const QString& password);

// Deletes every "*.crg" file in the charge folder as the setting names it ("\"
// is a separator, a relative folder is taken from the working folder, where the
// curves are written). A file that cannot be deleted is left. Returns the
// number deleted.
int ClearChargeFiles(const QString& chargeFolderSetting);
// At the developer level asks "e040" and on Yes clears the charge files; at any
// other level does nothing. For the program end, after the scratch files.
void OfferChargeFilesClearing(const QString& chargeFolderSetting);

class TForm_Login : public QWidget {
    Q_OBJECT
public:
    // Starts the demo server through demoServer (a default one when null) unless
    // its window exists.
    explicit TForm_Login(std::unique_ptr<DemoServerControl> demoServer = nullptr,
                         QWidget* parent = nullptr);
    ~TForm_Login() override;

    QLabel* lbl_UserNameLabel = nullptr;
    QLineEdit* lbl_UserName = nullptr;
    QLabel* lbl_PasswordLabel = nullptr;
    QLineEdit* lbl_Password = nullptr;
    QCheckBox* chb_ShowPass = nullptr;
    QToolButton* sb_Autorize = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lbl_AccessLevel = nullptr;
    QFrame* Bevel1 = nullptr;
    QToolButton* sb_ShowWork = nullptr;
    QToolButton* sb_ShowMnemo = nullptr;
    QToolButton* sb_ShowSettings = nullptr;
    QToolButton* sb_ShowAdmin = nullptr;

    // The server this window started; the program end stops it.
    std::unique_ptr<DemoServerControl> DemoServerProcess;

    // The windows the buttons open, made after this one: the program points
    // these at them. A button whose window is missing does nothing.
    QPointer<QWidget> ConnectionWindow;
    QPointer<QWidget> SettingsWindow;

    void chb_ShowPassClick(bool checked);
    void ApplyAccessRights(bool work, bool mnemo, bool settings, bool admin, bool full);
    // nullopt when users.dat could not be read ("e001" shown and archived).
    std::optional<int> GetUserAccessLevel(const QString& login, const QString& password);
    void sb_AutorizeClick();
    // Enter in the login or the password edit.
    void lbl_UserNameKeyPress();
    void sb_ShowWorkClick();
    void sb_ShowMnemoClick();
    void sb_ShowSettingsClick();
    void sb_ShowAdminClick();

signals:
    // The window was closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void FormCreate();
};

extern TForm_Login* Form_Login;
