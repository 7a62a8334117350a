#pragma once

#include "shell/CCommand.h"

/// The password that keeps others from starting the program. It protects no file.
namespace quillet {

bool hasPassword();
bool isPassword(const MString& attempt);
/// An empty one removes the password.
void setPassword(const MString& password);

/// Asks for the old password, the new one twice, and a hint.
class CChangePassword final : public CCommand {
public:
    CChangePassword() : CCommand("Change Password") {}

private:
    bool prepare() override;
    bool doIt() override;

    MString password_;
    MString hint_;
};

/// Succeeds at once when there is no password, and otherwise only when the user gives it.
class CAskPassword final : public CCommand {
public:
    CAskPassword() : CCommand("Ask Password") {}

private:
    bool prepare() override;
    bool doIt() override { return true; }
};

} // namespace quillet
