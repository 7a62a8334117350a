#pragma once

#include "delivery/records/Fields.h"

/// A message is stored once in `messages.dat` and reaches each addressee as a header in `mail.dat`.
namespace quillet {

/// One addressee's copy of a message. In a recipient's header the addressee fields hold only the 8, 6 and 11 bytes
/// of the key.
struct MailHeader {
    static constexpr std::size_t kLength = 136;

    TextField<10> mh_TOCourse{};
    TextField<8> mh_TOClass{};
    TextField<12> mh_TOID{}; ///< Empty for the section's instructor.
    TextField<10> mh_Postmark{};
    std::array<std::uint8_t, 4> mh_MessageID{};
    TextField<10> mh_FROMCourse{};
    TextField<8> mh_FROMClass{};
    TextField<12> mh_FROMID{};
    TextField<60> mh_Subject{};
    std::int8_t mh_Readflag = 0;
    std::int8_t mh_Extra = 0;
    /// In the sender's own copy, the message's sent-to text as typed when the message's 8-bit bytes cannot hold it.
    /// The message record has no room for it (a body follows its fixed part, and every station reads it into a buffer
    /// of a fixed size), so it is kept in this header's trailer of typed texts alone.
    std::string sentTo;

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.mh_TOCourse)(r.mh_TOClass)(r.mh_TOID)(r.mh_Postmark)(r.mh_MessageID)(r.mh_FROMCourse)(r.mh_FROMClass)(
            r.mh_FROMID)(r.mh_Subject)(r.mh_Readflag)(r.mh_Extra)
            .trailerOnly(r.sentTo);
    }
    bool operator==(const MailHeader&) const = default;
};

/// The fixed part of a stored message; the body follows it.
struct MailMessageFixed {
    static constexpr std::size_t kLength = 56;
    static constexpr bool kBodyFollows = true;

    std::array<std::uint8_t, 4> mm_MessageID{};
    std::int32_t mm_Refcount = 0;
    std::int32_t mm_MessageSize = 0;
    TextField<44> mm_SentTOName{};

    template <class Self, class Io>
    static void layout(Self& r, Io& io) {
        io(r.mm_MessageID)(r.mm_Refcount)(r.mm_MessageSize)(r.mm_SentTOName);
    }
};

/// A message with its body, which is the rich text's own stream, not packed.
struct MailMessage {
    MailMessageFixed fixed;
    Bytes body;
};

/// The body's length (its low 16 bits) plus 61, but at least 68: the bytes behind the body are zero.
[[nodiscard]] std::size_t mail_message_length(const MailMessage& message);
[[nodiscard]] Bytes writeMailMessage(const MailMessage& message);
/// Nothing is read past the stored length; a size that claims more gives the body the stored bytes there are.
[[nodiscard]] MailMessage readMailMessage(ByteSpan stored);

} // namespace quillet
