#pragma once
// "A window titled X exists" between processes of one user: the owner of the
// window holds a local server in the Linux abstract namespace whose name is made
// from the title and the user id; anyone asks by connecting to it. The name
// vanishes with the process, so a crash leaves nothing behind.
#include <QObject>
#include <QString>

class QLocalServer;

class WindowPresence : public QObject {
    Q_OBJECT
public:
    // Announces the title for as long as the object lives.
    explicit WindowPresence(const QString& title, QObject* parent = nullptr);
    ~WindowPresence() override;

    // False when the name could not be taken (another process holds it).
    bool IsHeld() const;

    // True when some process of this user holds the title; waits at most
    // timeoutMs for the answer.
    static bool Exists(const QString& title, int timeoutMs = 200);

    static QString ServerName(const QString& title);

private:
    QLocalServer* server_ = nullptr;
};
