#include "mainwindow/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kova::mainwindow {

namespace {
constexpr char kRaise[] = "raise\n";
// A local socket's path, the closing NUL not counted, fits in sockaddr_un's sun_path.
constexpr qsizetype kMaxSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

// A folder only this user can enter: made with mode 0700 when missing; one that exists must be
// a folder (not a link) owned by this user that nobody else may enter.
bool PrivateFolder(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(p.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// A private folder of this user's own in the temporary folder, for what the runtime folder
// cannot hold; empty when there is none to be had.
QString OwnTempFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/kova-dsp-editor-%1").arg(getuid());
    return PrivateFolder(dir) ? dir : QString();
}

// The user's runtime folder (XDG_RUNTIME_DIR; without one, the private folder Qt makes in the
// temporary folder); when neither can be had, a private folder of our own.
QString RuntimeFolder() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? OwnTempFolder() : dir;
}

// The socket beside the lock, in the same runtime folder. A runtime folder whose path leaves
// no room for the socket's name gets its socket in our own private temporary folder, under a
// name made from the runtime folder's path, so that two runtime folders never share one.
QString SocketPathFor(const QString& folder, const QString& key) {
    const QString beside = QDir(folder).filePath(key + QStringLiteral(".socket"));
    if (QFile::encodeName(beside).size() <= kMaxSocketPath) return beside;
    const QString own = OwnTempFolder();
    if (own.isEmpty()) return QString();
    const QByteArray tag = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex().left(16);
    const QString path = QDir(own).filePath(key + QLatin1Char('-') + QString::fromLatin1(tag) + QStringLiteral(".socket"));
    return QFile::encodeName(path).size() <= kMaxSocketPath ? path : QString();
}
}  // namespace

SingleInstance::SingleInstance(QString key) : key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::DefaultKey() { return QStringLiteral("kova-dsp-editor-%1").arg(getuid()); }

bool SingleInstance::Acquire() {
    const QString folder = RuntimeFolder();
    if (folder.isEmpty()) {
        std::fprintf(stderr, "kova-editor: no private folder for the lock of the running copy (%s); "
                             "starting without looking for one\n", qPrintable(QDir::tempPath()));
        return true;
    }
    socketPath_ = SocketPathFor(folder, key_);
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(key_ + QStringLiteral(".lock")));
    // A lock left by a crashed copy is stale (its process is gone): QLockFile takes it over.
    if (!lock_->tryLock(0)) {
        QLocalSocket s;
        if (!socketPath_.isEmpty()) s.connectToServer(socketPath_);
        if (!socketPath_.isEmpty() && s.waitForConnected(1000)) {
            s.write(kRaise);
            s.waitForBytesWritten(1000);
            s.disconnectFromServer();
        } else {
            qint64 pid = 0;
            QString host, app;
            lock_->getLockInfo(&pid, &host, &app);
            std::fprintf(stderr, "kova-editor: a copy is running already (pid %lld) but could not be asked to "
                                 "come to the front (%s)\n",
                         static_cast<long long>(pid),
                         qPrintable(socketPath_.isEmpty() ? QStringLiteral("no socket path fits") : s.errorString()));
        }
        lock_.reset();
        return false;
    }
    if (socketPath_.isEmpty()) {
        std::fprintf(stderr, "kova-editor: no socket path fits for the runtime folder %s; a later start "
                             "will not bring this window to the front\n", qPrintable(folder));
        return true;
    }
    server_ = std::make_unique<QLocalServer>();
    QLocalServer::removeServer(socketPath_);  // a socket file left by a crashed copy
    if (!server_->listen(socketPath_))
        std::fprintf(stderr, "kova-editor: cannot listen at %s (%s); a later start will not bring this window "
                             "to the front\n", qPrintable(socketPath_), qPrintable(server_->errorString()));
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
