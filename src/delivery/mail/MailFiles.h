#pragma once

#include "delivery/mail/MailRecords.h"
#include "delivery/records/StudentRecord.h"
#include "delivery/records/StudentRecords.h"

#include <optional>
#include <string>
#include <vector>

/// The mail between a section's instructor and its students: one header per addressee in `mail.dat`, each message
/// once in `messages.dat`, shared by its headers through a reference count. Results are the engine's: 0, 101 none
/// found, 42 in use, 2 the key exists. Opening and closing do nothing while the records are held open.
namespace quillet {

int mail_open_mail_file();
int mail_open_messages_file();
int mail_close_mail_file();
int mail_close_messages_file();
void mail_define_mail_fields();
void mail_define_message_fields();

int mail_add_header(MailHeader& header);
/// Fills in `mm_MessageID`.
int mail_add_message(MailMessage& message);

[[nodiscard]] RecordKeyBuffer mail_header_key(const MailHeader& header);
[[nodiscard]] RecordKeyBuffer mail_message_key(const std::array<std::uint8_t, 4>& id);

/// The record supplies the addressee and receives the first of its headers, newest first.
int mail_find_first(MailHeader& record);
int mail_find_next(MailHeader& record);

/// Reads the message of the header; the files must be open.
int mail_read_message(const MailHeader& header, MailMessage& message);
/// Reads the message of the header and, only when it could be read, marks the header read. A message that cannot be
/// read leaves `message` empty and the header unread.
int mail_open_message(MailHeader& header, MailMessage& message);
int mail_mark_read(MailHeader& header);
/// Lets go of one reference; the last one deletes the message. A failure is reported and answered.
int mail_release_message(const std::array<std::uint8_t, 4>& id);
/// Deletes the stored header and lets go of its message, in one transaction; says so when another station held the
/// records past the busy wait.
int mail_delete_header(const MailHeader& header);

/// Dates in records form, both ends inside.
int mail_first_in_range(std::uint16_t keyNumber, const RecordKeyBuffer& key, MailHeader& record,
                        std::size_t prefixLength, const std::string& fromDate, const std::string& toDate);
int mail_next_in_range(std::uint16_t keyNumber, MailHeader& record, const std::string& fromDate,
                       const std::string& toDate);
/// Deletes the mail of the identity (prefix 25, 14 or 8 of key 15) between two MM/DD/YY dates in one transaction,
/// passing over headers in use, and tells the user what happened; after a failure nothing is erased. 101 when nothing
/// matched, else 0. The files must be open.
int mail_erase_range(const StudentRecord& identity, std::uint16_t keyNumber, std::size_t prefixLength,
                     const std::string& fromDate, const std::string& toDate);

/// Sends the message to the recipients (raw 25-byte keys) and keeps a read copy for the sender, all in one
/// transaction. 0, or the failure after a message.
int mail_send(const StudentRecord& sender, MailMessage& message, const std::string& subject,
              const std::string& dateText, const std::vector<RecordKeyBuffer>& recipients,
              const std::string& sentToText);

/// 1 when some header to the identity is unread.
int mail_has_unread(const StudentRecord& identity);

/// One person's mail as the message centre works on it.
struct Mailbox {
    MailMessage message;
    std::vector<MailHeader> list;
    int current = 1; ///< Counted from 1.

    int count() const { return static_cast<int>(list.size()); }
    const MailHeader* currentHeader() const;
};

void mail_load_list(Mailbox& mailbox, const StudentRecord& identity);
/// Reads the list again, as when the message centre is shown.
const std::vector<MailHeader>& mail_reload_list(Mailbox& mailbox, const StudentRecord& identity);
int mail_delete_current(Mailbox& mailbox);
/// A size of 0 takes the text's length and its terminator.
void mail_set_body(Mailbox& mailbox, ByteSpan bytes, std::size_t size);

void mail_copy_identity(const StudentRecord& from, MailHeader& to);
[[nodiscard]] bool mail_is_own_copy(const MailHeader& header);
/// Whom the message of the sender's own copy went to, as typed while the message's bytes are its 8-bit form.
[[nodiscard]] std::string mail_sent_to_name(const MailHeader& ownCopy, const MailMessageFixed& message);

/// "Last", "Last, First" or "Last, First M".
[[nodiscard]] std::string mail_format_person_name(const StudentRecord& record);
/// The stored student's name; "Instructor" for a section without an instructor record, and for a student erased
/// since, who is known only by the ID a message carries, "ID (no longer in the records)".
[[nodiscard]] std::string mail_person_name(StudentRecord record);
[[nodiscard]] std::string mail_sender_name(const MailHeader& header);
[[nodiscard]] std::string mail_recipient_name(const MailHeader& header);
[[nodiscard]] std::string mail_instructor_name(const StudentRecord& courseSection);
/// Adds or rewrites the section's instructor record: how a course and section come to exist. The save's result.
int mail_set_instructor_name(const StudentRecord& courseSection, const std::string& name);

/// MM/DD/YY to RR/MM/DD and back, in place; both answer the text.
std::string& mail_to_records_date(std::string& text);
std::string& mail_from_records_date(std::string& text);

} // namespace quillet
