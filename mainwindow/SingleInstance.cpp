#include "mainwindow/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace kova::mainwindow {

namespace {
QString LockFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}
constexpr char kRaise[] = "raise\n";
}  // namespace

SingleInstance::SingleInstance(QString key) : key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::DefaultKey() { return QStringLiteral("kova-dsp-editor-%1").arg(getuid()); }

bool SingleInstance::Acquire() {
    lock_ = std::make_unique<QLockFile>(QDir(LockFolder()).filePath(key_ + QStringLiteral(".lock")));
    // A lock left by a crashed copy is stale (its process is gone): QLockFile takes it over.
    if (!lock_->tryLock(0)) {
        QLocalSocket s;
        s.connectToServer(key_);
        if (s.waitForConnected(1000)) {
            s.write(kRaise);
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
        }
        lock_.reset();
        return false;
    }
    server_ = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(key_);  // a socket file left by a crashed copy
    server_->listen(key_);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* c = server_->nextPendingConnection()) {
            QObject::connect(c, &QLocalSocket::readyRead, c, [this, c] {
                if (c->readAll().contains("raise") && OnRaiseRequest) OnRaiseRequest();
            });
            QObject::connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace kova::mainwindow
