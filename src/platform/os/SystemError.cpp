/*
 * Turns the current errno into an Error and throws it in a Failure whose message joins the path
 * and the error's description; a number that the switch does not list becomes InputOutput.
 */
#include "platform/os/SystemError.h"

#include "platform/os/Failure.h"

#include <cerrno>

namespace quillet::os {
namespace {

Error errorFromErrno(int number) {
    switch (number) {
    case EMLINK: return FolderFull;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    case ENAMETOOLONG:
    case EISDIR:
    case ELOOP: return BadName;
    case EBADF: return NotOpen;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case ENOENT:
    case ENOTDIR: return NotFound;
    case EROFS: return WriteProtected;
    case EPERM:
    case ETXTBSY: return FileLocked;
    case EEXIST:
    case ENOTEMPTY: return AlreadyExists;
    case EWOULDBLOCK: return AlreadyOpenForWriting;
    case EINVAL: return BadParameter;
    case EACCES: return NoPermission;
    case ENOMEM: return OutOfMemory;
    default: return InputOutput;
    }
}

} // namespace

void failFromErrno(const std::string& path) {
    // Read errno before the message is built, because the string work may allocate and so change
    // it.
    const Error error = errorFromErrno(errno);
    throw Failure{error, path + ": " + describeError(error)};
}

} // namespace quillet::os
