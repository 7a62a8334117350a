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

} // namespace quillet::test
