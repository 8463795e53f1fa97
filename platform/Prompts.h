#pragma once
// Every message box, simple notice, tray balloon and folder dialog of both
// programs goes through this interface, so tests can script the answers.
#include <QString>

class QSystemTrayIcon;

// Button and icon flags with the values the message tables use.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_BUTTONMASK = 0x0F;
constexpr unsigned MB_ICONMASK = 0xF0;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr int BalloonTimeoutMs = 10000;

class IPrompts {
public:
    virtual ~IPrompts() = default;
    // A modal box owned by the active window; returns IDOK, IDYES, IDNO or IDCANCEL.
    virtual int MessageBox(const QString& text, const QString& caption, unsigned flags) = 0;
    // The plain message dialog with the text only.
    virtual void Notice(const QString& text) = 0;
    // The tray icon's balloon; silent where there is no tray.
    virtual void Balloon(const QString& title, const QString& text, int timeoutMs) = 0;
    // A folder chosen by the operator, or an empty text when cancelled.
    virtual QString ChooseFolder(const QString& caption, const QString& start) = 0;
    // The standard error box for an exception that reached the program entry.
    virtual void ShowException(const QString& text) = 0;
};

// The prompts in force: the production ones unless a test installed others.
IPrompts& Prompts();
// Installs p (not owned) in place of the current prompts; nullptr restores the
// production ones. Returns the previous installed prompts.
IPrompts* SetPrompts(IPrompts* p);

// The notification-area icon that balloons appear on (owned by the caller).
void SetBalloonTrayIcon(QSystemTrayIcon* icon);

// The steps of a balloon on a notification-area icon.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    virtual void Hide() = 0;
    virtual void SetToolTip(const QString& text) = 0;
    virtual void Show() = 0;
    virtual void ShowMessage(const QString& title, const QString& text, int timeoutMs) = 0;
};

// A balloon shows only while its icon is visible: the icon is hidden, gets
// the tool tip title + "\n" + text, is shown, and then the balloon.
void ShowTrayBalloon(ITrayIcon& icon, const QString& title, const QString& text, int timeoutMs);

// Puts `icon` (not owned) in place of the QSystemTrayIcon for the production
// balloons; nullptr goes back to it. For tests that follow the steps.
void SetBalloonTrayTarget(ITrayIcon* icon);

class QtPrompts : public IPrompts {
public:
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override;
    void Notice(const QString& text) override;
    void Balloon(const QString& title, const QString& text, int timeoutMs) override;
    QString ChooseFolder(const QString& caption, const QString& start) override;
    void ShowException(const QString& text) override;
};
