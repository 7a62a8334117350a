/*
 * Passes the documents of a newly started copy to the copy already running under the same
 * identity, over a local socket. becomeOnlyInstance first acts as the client: if another copy
 * answers, the paths go to it and the result is false. Otherwise it becomes the server, and a
 * request is read when its sender disconnects. Without a runtime folder the result is true and
 * there is no server.
 */
#include "platform/kit/EventLoop.h"
#include "platform/kit/Window.h"
#include "platform/os/Folders.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace quillet::kit {

namespace {

constexpr int kPatienceMs = 2000;
constexpr qint64 kLongestRequest = 1 << 20;

/// In the user's runtime folder, which nobody else can enter. Empty when there is no such folder.
QString socketPath(const std::string& identity) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(identity), QCryptographicHash::Sha256);
    return folder.isEmpty() ? folder : folder + "/quillet-" + QString::fromLatin1(digest.toHex().left(16));
}

/// A request is the paths, each followed by a zero byte; the end of the connection ends it.
bool handOver(const QString& path, const std::vector<std::string>& documents) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kPatienceMs)) return false;
    for (const std::string& document : documents)
        socket.write(QByteArray::fromStdString(os::canonicalPath(document) + '\0'));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kPatienceMs)) continue;
    socket.disconnectFromServer();
    return true;
}

void takeRequest(QLocalSocket& socket) {
    std::vector<std::string> documents;
    QByteArrayList parts = socket.readAll().split('\0');
    // Each path ends in a zero, so split leaves one part too many: two paths give three parts, the
    // last one empty. A request without paths gives a single empty part, so there is still one to
    // remove.
    parts.removeLast();
    for (const QByteArray& part : parts) documents.push_back(part.toStdString());
    // Deletion waits for the event loop, since this runs inside the socket's own signal.
    socket.deleteLater();
    openDocuments(documents);
    if (Window* front = frontWindow()) front->activate();
}

} // namespace

bool becomeOnlyInstance(const std::string& identity, const std::vector<std::string>& paths) {
    start();
    const QString path = socketPath(identity);
    if (path.isEmpty()) return true;
    if (handOver(path, paths)) return false;

    auto* server = new QLocalServer{qApp};
    // Set before listen, which applies it to the socket it creates.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path); // left by a copy that has ended
    server->listen(path);
    QObject::connect(server, &QLocalServer::newConnection, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            socket->setReadBufferSize(kLongestRequest);
            QObject::connect(socket, &QLocalSocket::disconnected,
                             [socket] { runInErrorFrame([socket] { takeRequest(*socket); }); });
        }
    });
    return true;
}

} // namespace quillet::kit
