/*
 * Runs installed command-line tools for the tests and prepares the environment for starting the
 * program itself. The listing of an archive goes through the general runner, so a failing unzip
 * fails the test there.
 */
#include "support/Programs.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sstream>

namespace quillet::test {

bool isInstalled(const char* program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The arguments go to the program as a list, without a shell, so spaces and wildcards in them stay
// as they are.
std::string outputOf(const char* program, std::initializer_list<std::string> arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    process.start(program, list);
    EXPECT_TRUE(process.waitForFinished(-1) && process.exitCode() == 0) << program;
    return process.readAllStandardOutput().toStdString();
}

// Works on a copy, so this process keeps its own variables. With the XDG folders removed, programs
// that follow that standard fall back to folders under the new home.
QProcessEnvironment offscreenEnvironment(const std::string& home, const std::string& temporary) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(home));
    environment.insert("TMPDIR", QString::fromStdString(temporary));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "DISPLAY"})
        environment.remove(variable);
    return environment;
}

std::vector<std::string> filesInZip(const std::string& archive) {
    std::istringstream listing{outputOf("unzip", {"-Z1", archive})};
    std::vector<std::string> files;
    // Folder entries end in a slash: "a/" is dropped, "a/b.txt" stays.
    for (std::string name; std::getline(listing, name);)
        if (!name.empty() && name.back() != '/') files.push_back(name);
    return files;
}

} // namespace quillet::test
