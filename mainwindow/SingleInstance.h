// One running copy per user and runtime folder: the first copy holds a lock file in the user's
// runtime folder and listens on a local socket beside it; a later copy finds the lock held, asks
// the first copy to restore and raise its window, and does not start. Two log-ins with runtime
// folders of their own each have their own copy. Another program's window whose title happens to
// contain ours plays no part.
#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace kova::mainwindow {

class SingleInstance {
public:
    // key: the name of the lock and of the socket (per user by default).
    explicit SingleInstance(QString key);
    ~SingleInstance();
    static QString DefaultKey();

    // True when this is the first copy (it now holds the lock and listens); false when another
    // copy holds it (that copy has been asked to raise its window).
    bool Acquire();
    // Called in the first copy when a later copy asks it to come to the front.
    std::function<void()> OnRaiseRequest;
    // The socket's full path, known once Acquire has run (empty when none fits).
    QString SocketPath() const { return socketPath_; }

private:
    QString key_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace kova::mainwindow
