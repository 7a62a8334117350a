#include "platform/os/Failure.h"

namespace quillet::os {

std::string describeError(std::int32_t code) {
    switch (code) {
    case FolderFull: return "the folder is full";
    case DiskFull: return "the disk is full";
    case InputOutput: return "the disk could not be read or written";
    case BadName: return "the name is not valid";
    case NotOpen: return "the file is not open";
    case EndOfFile: return "the data ends too early";
    case TooManyOpenFiles: return "too many files are open";
    case NotFound: return "the file or folder was not found";
    case WriteProtected: return "the disk is write-protected";
    case FileLocked: return "the file is locked";
    case AlreadyExists: return "the name is already taken";
    case AlreadyOpenForWriting: return "the file is already open for writing";
    case BadParameter: return "a value is not valid";
    case NoPermission: return "permission was denied";
    case NoWritePermission: return "the file may not be written";
    case OutOfMemory: return "there is not enough memory";
    case Cancelled: return "cancelled";
    default: return "error " + std::to_string(code);
    }
}

} // namespace quillet::os
