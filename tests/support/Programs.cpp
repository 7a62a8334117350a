#include "support/Programs.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace quillet::test {

std::string outputOf(const char* program, std::initializer_list<std::string> arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    process.start(program, list);
    EXPECT_TRUE(process.waitForFinished(-1) && process.exitCode() == 0) << program;
    return process.readAllStandardOutput().toStdString();
}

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

} // namespace quillet::test
