/*
 * Stores, finds, delivers and erases mail held in two files: small headers that address a person,
 * and messages that several headers share by ID. `mail_send` adds the message first, since the
 * headers need its ID, then one header for the sender and one per recipient. Deleting a header
 * releases one reference, and the message goes with the last. Searches fill a key from the
 * header's addressee and walk the matching set, whose position the engine keeps between the first
 * and next calls. Postmarks are stored with the year in front, so dates compare as plain text.
 */
#include "delivery/mail/MailFiles.h"

#include "delivery/records/RecordFiles.h"
#include "platform/kit/Alerts.h"
#include "util/Dates.h"
#include "util/Errors.h"

#include <algorithm>

namespace quillet {
namespace {

using namespace isam;

// Bounds a message together with its fixed part: messages are read into a buffer of this size, and
// `mail_set_body` limits a text of unstated length to what the fixed part leaves.
constexpr std::size_t kMessageBuffer = 16444;
constexpr std::size_t kPostmarkOffset = 30;
constexpr std::size_t kSubjectLength = 59;
constexpr std::size_t kSentToLength = 40;
constexpr std::size_t kPostmarkLength = 10;
// Stored years count from 1980, which keeps text order equal to date order across 2000: 12/31/99
// becomes 19/12/31 and 01/01/00 becomes 20/01/01.
constexpr int kRecordsEpoch = 1980;
// Two-digit years below 80 belong to the 2000s, the others to the 1900s: 79 is 2079 and 80 is
// 1980.
constexpr int kCenturyPivot = 80;

MailHeader headerOf(ByteSpan bytes) {
    return readRecord<MailHeader>(bytes);
}

// Taken from the raw bytes, so the range searches can pass over a header without decoding it.
std::string postmarkOf(const RecordBuffer<MailHeader>& bytes) {
    return fieldText({reinterpret_cast<const char*>(bytes.data() + kPostmarkOffset), kPostmarkLength});
}

StudentRecord identityOf(std::span<const char> course, std::span<const char> section, std::span<const char> id) {
    StudentRecord record;
    kv_copy_field(record.sd_Course, fieldText(course));
    kv_copy_field(record.sd_Class, fieldText(section));
    kv_copy_field(record.sd_ID, fieldText(id));
    return record;
}

/// The message record of an ID, with its body; the messages file must be open.
int readMessageById(const std::array<std::uint8_t, 4>& id, MailMessage& message) {
    Bytes buffer(kMessageBuffer, 0);
    const RecordKeyBuffer key = mail_message_key(id);
    if (const int found = ctGetRecordByKey(MessageKey, key, buffer)) return found;
    // This call names no key: it reads the record that the lookup just made current, so nothing
    // may move the position in between.
    std::size_t length = 0;
    if (const int read = ctReadVarRecord(MessagesFileNumber, buffer, length)) return read;
    message = readMailMessage(ByteSpan{buffer}.first(std::min(length, buffer.size())));
    return NoError;
}

} // namespace

int mail_open_mail_file() {
    return openRecordFile(mailFile());
}

int mail_open_messages_file() {
    return openRecordFile(messagesFile());
}

int mail_close_mail_file() {
    return closeRecordFile(mailFile());
}

int mail_close_messages_file() {
    return closeRecordFile(messagesFile());
}

void mail_define_mail_fields() {
    putRecordFields(mailFile());
}

void mail_define_message_fields() {
    putRecordFields(messagesFile());
}

int mail_add_header(MailHeader& header) {
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on mail record."};
    if (lock.result() != NoError) return lock.result();
    Bytes bytes = writeRecord(header);
    const int result = ctAddRecord(MailFileNumber, bytes);
    // An existing key is answered without a report, leaving the caller to decide what it means.
    if (result != NoError && result != KeyExists) isam_report_error("Unable to add mail.");
    return result;
}

int mail_add_message(MailMessage& message) {
    const LockModeScope lock{LockMode::Lock, "Unable to get lock on message record."};
    if (lock.result() != NoError) return lock.result();
    Bytes bytes = writeMailMessage(message);
    const int result = ctAddVarRecord(MessagesFileNumber, bytes);
    if (result != NoError && result != KeyExists) {
        isam_report_error("Unable to add message.");
        return result;
    }
    // Adding puts the message ID into the bytes, so the fixed part is read back from them;
    // `mail_send` then copies the ID into its headers. This replaces the whole fixed part,
    // including what only the caller's copy held.
    message.fixed = readRecord<MailMessageFixed>(bytes);
    return result;
}

RecordKeyBuffer mail_header_key(const MailHeader& header) {
    const Bytes bytes = writeRecord(header);
    RecordKeyBuffer key{};
    // Offset and length of each part in the stored record; the gaps between the fields are left
    // out. The parts add up to 37 bytes, of which the first 8 are the course, the first 14 course
    // and section, and the first 25 the person. Those are the prefix lengths that searches use, so
    // the order must stay.
    const std::pair<std::size_t, std::size_t> parts[] = {{0, 8}, {10, 6}, {18, 11}, {30, 8}, {40, 4}};
    std::size_t at = 0;
    for (const auto& [offset, length] : parts) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), length,
                    key.begin() + static_cast<std::ptrdiff_t>(at));
        at += length;
    }
    // The transformation comes last, when all parts are in place, and covers just the bytes
    // filled.
    ctTransformKey(MailKey, std::span{key}.first(at));
    return key;
}

RecordKeyBuffer mail_message_key(const std::array<std::uint8_t, 4>& id) {
    RecordKeyBuffer key{};
    std::copy(id.begin(), id.end(), key.begin());
    ctTransformKey(MessageKey, std::span{key}.first(id.size()));
    return key;
}

// The key is built from the record before the result overwrites it. On failure the record keeps
// the addressee, and an empty mailbox is answered without a report.
int mail_find_first(MailHeader& record) {
    RecordBuffer<MailHeader> buffer{};
    const int result = ctFirstInSet(MailKey, mail_header_key(record), buffer, PersonPrefix);
    if (result == NoError)
        record = headerOf(buffer);
    else if (result != KeyNotFound)
        isam_report_error("Unable to find record.");
    return result;
}

int mail_find_next(MailHeader& record) {
    RecordBuffer<MailHeader> buffer{};
    // Continues the set that `mail_find_first` started; starting another search in the same set
    // between the two would lose the place.
    const int result = ctNextInSet(MailKey, buffer);
    if (result == NoError) record = headerOf(buffer);
    return result;
}

int mail_read_message(const MailHeader& header, MailMessage& message) {
    return readMessageById(header.mh_MessageID, message);
}

// The message is read, and its file closed, before the header is touched, so a failed read returns
// early with the header still unread. The inner block ends the lock's scope ahead of the closing.
int mail_open_message(MailHeader& header, MailMessage& message) {
    if (mail_open_messages_file() != 0) return 1;
    int result = NoError;
    {
        const LockModeScope lock{LockMode::Lock, "Unable to get lock on message record."};
        result = lock.result() != NoError ? lock.result() : mail_read_message(header, message);
        if (result != NoError) isam_report_error("Unable to get message record.");
    }
    mail_close_messages_file();
    if (result != NoError) {
        message = {};
        return result;
    }
    return mail_mark_read(header);
}

int mail_mark_read(MailHeader& header) {
    if (mail_open_mail_file() != 0) return 0;
    int result = NoError;
    {
        const LockModeScope lock{LockMode::Lock, "Unable to get lock on mailheader record."};
        RecordBuffer<MailHeader> buffer{};
        // The lookup makes the stored header current for the rewrite. What gets written is the
        // caller's header with the flag set, not the bytes just read.
        result = ctGetRecordByKey(MailKey, mail_header_key(header), buffer);
        if (result == NoError) {
            header.mh_Readflag = 1;
            result = ctRewriteRecord(MailFileNumber, writeRecord(header));
            if (result != NoError)
                isam_report_error("Unable to rewrite mailheader.");
            else
                ctSwapPosition(MailFileNumber, 2);
        }
    }
    mail_close_mail_file();
    return result;
}

// A message to three recipients starts with a count of 4, the sender's copy included. Three
// releases bring it down to 1, and the fourth deletes the record. The messages file must be open,
// and callers that also remove a header do both in one transaction.
int mail_release_message(const std::array<std::uint8_t, 4>& id) {
    Bytes buffer(kMessageBuffer, 0);
    // The fixed part is enough to see the count; the body is read only when the message has to be
    // written back.
    const auto fixedPart = std::span{buffer}.first(MailMessageFixed::kLength);
    if (const int found = ctGetRecordByKey(MessageKey, mail_message_key(id), fixedPart)) return found;
    if (readRecord<MailMessageFixed>(fixedPart).mm_Refcount <= 1) return ctDeleteVarRecord(MessagesFileNumber);
    // The count is rewritten with the body that the other headers still share.
    std::size_t length = 0;
    if (const int failed = ctReadVarRecord(MessagesFileNumber, buffer, length)) {
        isam_report_error("Unable to reread message for refcount.");
        return failed;
    }
    MailMessage message = readMailMessage(ByteSpan{buffer}.first(std::min(length, buffer.size())));
    --message.fixed.mm_Refcount;
    if (const int failed = ctRewriteVarRecord(MessagesFileNumber, writeMailMessage(message))) {
        isam_report_error("Unable to rewrite message refcount.");
        return failed;
    }
    ctSwapPosition(MessagesFileNumber, 2);
    return 0;
}

// Both files are open before the transaction starts, and a failure on the second closes the first.
// Each step runs only if the one before succeeded, so the commit is reached only when the header
// is deleted and its message released.
int mail_delete_header(const MailHeader& header) {
    if (const int failed = mail_open_mail_file()) return failed;
    if (const int failed = mail_open_messages_file()) {
        mail_close_mail_file();
        return failed;
    }
    int result = NoError;
    {
        const LockModeScope lock{LockMode::Lock, "Unable to get lock on mailheader record."};
        RecordsTransaction transaction;
        RecordBuffer<MailHeader> buffer{};
        result = transaction.begun() ? ctGetRecordByKey(MailKey, mail_header_key(header), buffer) : WriteFailed;
        if (result == NoError) result = ctDeleteRecord(MailFileNumber);
        if (result == NoError) result = mail_release_message(header.mh_MessageID);
        if (result == NoError) result = transaction.commit();
        if (transaction.busy()) report_error_alert(kRecordsBusyMessage);
    }
    mail_close_messages_file();
    mail_close_mail_file();
    return result;
}

int mail_first_in_range(std::uint16_t keyNumber, const RecordKeyBuffer& key, MailHeader& record,
                        std::size_t prefixLength, const std::string& fromDate, const std::string& toDate) {
    RecordBuffer<MailHeader> buffer{};
    int result = ctFirstInSet(keyNumber, key, buffer, prefixLength);
    // Text comparison works because both sides are RR/MM/DD: with a range of 44/01/01 to 44/01/31,
    // a postmark of 44/01/31 is still inside. A result other than success, a locked record
    // included, ends the loop and goes to the caller with the record unchanged.
    while (result == NoError && (postmarkOf(buffer) < fromDate || postmarkOf(buffer) > toDate))
        result = ctNextInSet(keyNumber, buffer);
    if (result == NoError) record = headerOf(buffer);
    return result;
}

int mail_next_in_range(std::uint16_t keyNumber, MailHeader& record, const std::string& fromDate,
                       const std::string& toDate) {
    RecordBuffer<MailHeader> buffer{};
    // Moves on at least once before testing dates, so the header handled last is not returned
    // again.
    int result = ctNextInSet(keyNumber, buffer);
    while (result == NoError && (postmarkOf(buffer) < fromDate || postmarkOf(buffer) > toDate))
        result = ctNextInSet(keyNumber, buffer);
    if (result == NoError) record = headerOf(buffer);
    return result;
}

int mail_erase_range(const StudentRecord& identity, std::uint16_t keyNumber, std::size_t prefixLength,
                     const std::string& fromDate, const std::string& toDate) {
    // Copies, because the conversion works in place and the caller's dates must stay as given.
    std::string from = fromDate;
    std::string to = toDate;
    mail_to_records_date(from);
    mail_to_records_date(to);
    MailHeader header;
    mail_copy_identity(identity, header);
    // Two sets are used so that the walk through the headers and the message lookups in between
    // each keep their own position.
    if (ctAllocSets(2) != NoError) isam_report_error("Unable to allocate memory for Sets.");
    const ErasureCount count = eraseInOneTransaction([&](ErasureCount& count) {
        ctSelectSet(0);
        int read = mail_first_in_range(keyNumber, mail_header_key(header), header, prefixLength, from, to);
        // Everything but "not found" counts as a match, so a range whose headers are all in use is
        // not reported as empty.
        count.matched = read != KeyNotFound;
        for (; read == NoError || read == RecordLocked; read = mail_next_in_range(keyNumber, header, from, to)) {
            if (read == RecordLocked) {
                ++count.inUse;
                continue;
            }
            if (ctDeleteRecord(MailFileNumber) != NoError) return count.fail();
            ctSelectSet(1);
            const bool released = mail_release_message(header.mh_MessageID) == NoError || count.fail();
            // Back to the header set before the result is tested, so the next step of the loop
            // continues the range.
            ctSelectSet(0);
            if (!released) return false;
            ++count.deleted;
            kit::spinBusyCursor();
        }
        // Running out of headers is the normal end; another result means the walk broke off, and
        // the erasure fails as a whole.
        return read == KeyNotFound || count.fail();
    });
    ctFreeSets();
    if (!count.undone && !count.matched) {
        report_error_alert("No records matched specified search information.");
        return KeyNotFound;
    }
    reportErasure(count, "All mail records in date range deleted.", "Unable to delete all mail records in set.");
    return 0;
}

int mail_send(const StudentRecord& sender, MailMessage& message, const std::string& subject,
              const std::string& dateText, const std::vector<RecordKeyBuffer>& recipients,
              const std::string& sentToText) {
    if (const int failed = mail_open_messages_file()) return failed;
    if (const int failed = mail_open_mail_file()) {
        // Asked before the messages file is closed, since closing is itself a call that could
        // change the answer. It keeps the user from getting a second alert.
        const bool busy = ctLastCallWasBusy(); // and said so
        mail_close_messages_file();
        if (!busy) report_error_alert("An error occured in sending this message.");
        return failed;
    }
    RecordsTransaction transaction;
    // One reference for each recipient and one for the sender's own copy: three recipients give 4.
    message.fixed.mm_Refcount = static_cast<std::int32_t>(recipients.size() + 1);
    kv_copy_field(message.fixed.mm_SentTOName, firstCharacters(sentToText, kSentToLength));
    // Saved now because `mail_add_message` replaces the fixed part with what it reads back from
    // the stored bytes.
    const std::string typedSentTo = message.fixed.mm_SentTOName.typed; // the message itself keeps only its bytes
    int result = transaction.begun() ? mail_add_message(message) : WriteFailed;

    MailHeader header;
    if (result == NoError) {
        mail_copy_identity(sender, header);
        header.sentTo = typedSentTo;
        // The sender's copy has the same person as sender and addressee, which is how
        // `mail_is_own_copy` recognises it. The FROM fields then stay for all the recipients'
        // headers.
        header.mh_FROMCourse = header.mh_TOCourse;
        header.mh_FROMClass = header.mh_TOClass;
        header.mh_FROMID = header.mh_TOID;
        kv_copy_field(header.mh_Subject, firstCharacters(subject, kSubjectLength));
        std::string postmark = dateText.substr(0, kPostmarkLength);
        kv_copy_field(header.mh_Postmark, mail_to_records_date(postmark));
        header.mh_MessageID = message.fixed.mm_MessageID;
        header.mh_Readflag = 1;
        result = mail_add_header(header);
    }
    // The same header serves the recipients, now unread and without the typed "sent to" text,
    // which belongs to the sender's copy alone.
    header.mh_Readflag = 0;
    header.sentTo.clear();
    for (const RecordKeyBuffer& key : recipients) {
        if (result != NoError) break;
        // The key parts of 8, 6 and 11 bytes are shorter than the fields, so these are zeroed
        // first; otherwise the end of the previous addressee could remain.
        header.mh_TOCourse.fill('\0');
        header.mh_TOClass.fill('\0');
        header.mh_TOID.fill('\0');
        std::copy_n(key.begin(), 8, header.mh_TOCourse.begin());
        std::copy_n(key.begin() + 8, 6, header.mh_TOClass.begin());
        std::copy_n(key.begin() + 14, 11, header.mh_TOID.begin());
        // An existing key also counts as failure here: the loop stops and the commit is not
        // reached.
        result = mail_add_header(header);
    }
    if (result == NoError) result = transaction.commit();
    if (transaction.busy())
        report_error_alert(kRecordsBusyMessage);
    else if (result != NoError)
        report_error_alert("An error occured in sending this message.");
    mail_close_mail_file();
    mail_close_messages_file();
    return result;
}

int mail_has_unread(const StudentRecord& identity) {
    if (mail_open_mail_file() != 0) return 0;
    MailHeader header;
    mail_copy_identity(identity, header);
    int unread = 0;
    // Stops at the first unread header. Mail that cannot be opened gives 0, as a mailbox without
    // unread mail does.
    for (int result = mail_find_first(header); result == NoError && !unread; result = mail_find_next(header))
        unread = header.mh_Readflag == 0;
    mail_close_mail_file();
    return unread;
}

const MailHeader* Mailbox::currentHeader() const {
    // A position below 1 is taken as the first entry; one past the end, or an empty list, gives
    // null.
    const int index = std::max(current, 1) - 1;
    return index < count() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

void mail_load_list(Mailbox& mailbox, const StudentRecord& identity) {
    mailbox.list.clear();
    if (mail_open_mail_file() == 0) {
        MailHeader header;
        mail_copy_identity(identity, header);
        for (int result = mail_find_first(header); result == NoError; result = mail_find_next(header))
            mailbox.list.push_back(header);
        mail_close_mail_file();
    }
    // Keeps the position on an entry after the list shrinks: with 5 selected and four headers left
    // it becomes 4. An empty list gives 1, the upper bound being held at 1 or more as `std::clamp`
    // requires.
    mailbox.current = std::clamp(mailbox.current, 1, std::max(mailbox.count(), 1));
}

const std::vector<MailHeader>& mail_reload_list(Mailbox& mailbox, const StudentRecord& identity) {
    mail_load_list(mailbox, identity);
    return mailbox.list;
}

int mail_delete_current(Mailbox& mailbox) {
    const MailHeader* header = mailbox.currentHeader();
    // The list itself is unchanged and still shows the deleted header until it is loaded again.
    return header ? mail_delete_header(*header) : KeyNotFound;
}

// Replaces the whole message, fixed part included. Five bytes with size 0 give a length of 6, the
// last byte a zero terminator; a given size of 3 keeps three bytes and adds no terminator.
void mail_set_body(Mailbox& mailbox, ByteSpan bytes, std::size_t size) {
    mailbox.message = {};
    const std::size_t length =
        size != 0 ? size : std::min(bytes.size() + 1, kMessageBuffer - MailMessageFixed::kLength);
    mailbox.message.fixed.mm_MessageSize = static_cast<std::int32_t>(length);
    mailbox.message.body.assign(length, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), length), mailbox.message.body.begin());
}

void mail_copy_identity(const StudentRecord& from, MailHeader& to) {
    // Clears the whole header, so this call must come before other fields are set.
    to = {};
    to.mh_TOCourse = from.sd_Course;
    to.mh_TOClass = from.sd_Class;
    to.mh_TOID = from.sd_ID;
}

std::string mail_sent_to_name(const MailHeader& ownCopy, const MailMessageFixed& message) {
    const TextField<44>& stored = message.mm_SentTOName;
    // The typed text is used only while its stored form equals the message's bytes; after a
    // mismatch the stored name is what counts.
    if (!ownCopy.sentTo.empty() && storedFieldForm(ownCopy.sentTo, stored.size()) == fieldBytes(stored))
        return ownCopy.sentTo;
    return fieldText(stored);
}

bool mail_is_own_copy(const MailHeader& header) {
    return header.mh_TOCourse == header.mh_FROMCourse && header.mh_TOClass == header.mh_FROMClass &&
           header.mh_TOID == header.mh_FROMID;
}

std::string mail_format_person_name(const StudentRecord& record) {
    const std::string last = fieldText(record.sd_Lastname);
    const std::string first = fieldText(record.sd_Firstname);
    const std::string middle = fieldText(record.sd_Middle);
    // Without a first name, a middle name is left out too.
    if (first.empty()) return last;
    return middle.empty() ? last + ", " + first : last + ", " + first + " " + middle;
}

// Takes a copy, which the stored record replaces when found. If the student file cannot be opened,
// the result stays "not found" and the same substitutes apply.
std::string mail_person_name(StudentRecord record) {
    int found = KeyNotFound;
    if (isam_open_student() == 0) {
        {
            const LockModeScope lock{LockMode::LockForRewrite, "Unable to get lock on student record."};
            RecordBuffer<StudentRecord> buffer{};
            found = ctGetRecordByKey(StudentKey, isam_student_key(record), buffer);
            if (found == NoError) record = isam_unscramble_student(buffer);
        }
        isam_close_student();
    }
    // An empty ID stands for the section's instructor. The other name fields are cleared so that
    // formatting gives the one word alone.
    if (found != NoError && fieldText(record.sd_ID).empty()) {
        kv_copy_field(record.sd_Lastname, "Instructor");
        record.sd_Firstname.fill('\0');
        record.sd_Middle.fill('\0');
    }
    // A last name the caller already supplied is kept, so the ID is shown only when there is no
    // name at all.
    if (found != NoError && fieldText(record.sd_Lastname).empty())
        return fieldText(record.sd_ID) + " (no longer in the records)";
    return mail_format_person_name(record);
}

std::string mail_sender_name(const MailHeader& header) {
    return mail_person_name(identityOf(header.mh_FROMCourse, header.mh_FROMClass, header.mh_FROMID));
}

std::string mail_recipient_name(const MailHeader& header) {
    return mail_person_name(identityOf(header.mh_TOCourse, header.mh_TOClass, header.mh_TOID));
}

std::string mail_instructor_name(const StudentRecord& courseSection) {
    return mail_person_name(identityOf(courseSection.sd_Course, courseSection.sd_Class, {}));
}

int mail_set_instructor_name(const StudentRecord& courseSection, const std::string& name) {
    // The ID stays empty, which makes this the record that `mail_instructor_name` looks up.
    StudentRecord record;
    record.sd_Course = courseSection.sd_Course; // with their text as typed, which the identity's bytes lack
    record.sd_Class = courseSection.sd_Class;
    kv_copy_field(record.sd_Lastname, name);
    kv_copy_field(record.sd_Date, currentDateText().toUtf8());
    return isam_save_student(record);
}

// For 03/15/24 the year is 2024, 44 years after 1980, so the result is 44/03/15. Text shorter than
// eight characters is returned unchanged.
std::string& mail_to_records_date(std::string& text) {
    if (text.size() < 8) return text;
    const int year2 = std::atoi(text.c_str() + 6);
    const int year = year2 < kCenturyPivot ? 2000 + year2 : 1900 + year2;
    char rr[16];
    std::snprintf(rr, sizeof rr, "%2.2d", (year - kRecordsEpoch) % 100);
    text = std::string{rr} + "/" + text.substr(0, 2) + "/" + text.substr(3, 2);
    return text;
}

std::string& mail_from_records_date(std::string& text) {
    if (text.size() < 8) return text;
    const int rr = std::atoi(text.c_str());
    // Years past 1999 lose 20 and the others gain 80: 44 gives 24, 20 gives 00 and 19 gives 99,
    // the reverse of `mail_to_records_date`.
    const int yy = kRecordsEpoch + rr > 1999 ? rr - 20 : rr + 80;
    char year[16];
    std::snprintf(year, sizeof year, "%2.2d", yy);
    text = text.substr(3, 2) + "/" + text.substr(6, 2) + "/" + year;
    return text;
}

} // namespace quillet
