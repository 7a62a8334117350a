/*
 * Packs a message as its fixed 56 bytes, its body and a zero tail, and reads it back. The length
 * function sets the size of what the writer returns, so both follow mm_MessageSize, not the body
 * vector.
 */
#include "delivery/mail/MailRecords.h"

#include <algorithm>

namespace quillet {
namespace {

constexpr std::size_t kBehindBody = 5;
constexpr std::size_t kLeastLength = 68;

} // namespace

std::size_t mail_message_length(const MailMessage& message) {
    const std::size_t body = static_cast<std::uint16_t>(message.fixed.mm_MessageSize);
    // A size of 3 gives 64 and is raised to 68; a size of 100 gives 161.
    return std::max(MailMessageFixed::kLength + body + kBehindBody, kLeastLength);
}

Bytes writeMailMessage(const MailMessage& message) {
    Bytes bytes = writeRecord(message.fixed);
    bytes.insert(bytes.end(), message.body.begin(), message.body.end());
    bytes.resize(mail_message_length(message), 0);
    return bytes;
}

MailMessage readMailMessage(ByteSpan stored) {
    MailMessage message;
    message.fixed = readRecord<MailMessageFixed>(stored);
    const std::size_t available =
        stored.size() > MailMessageFixed::kLength ? stored.size() - MailMessageFixed::kLength : 0;
    // As unsigned, a negative size becomes huge and is cut to what is stored.
    const std::size_t size = std::min<std::size_t>(static_cast<std::uint32_t>(message.fixed.mm_MessageSize), available);
    if (size > 0) {
        const auto body = stored.subspan(MailMessageFixed::kLength, size);
        message.body.assign(body.begin(), body.end());
    }
    return message;
}

} // namespace quillet
