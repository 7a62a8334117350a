/*
 * Runs the instructor's mail through three windows that take turns: the message centre with its
 * list, the reader and the composer. They share one Mailbox, held in mail(), and one owner, held
 * in the manager's state as its sender. mail_show_centre sets the owner, creates the mailbox and
 * opens the centre; a window that closes opens or posts the next one, and flags set before close()
 * tell onClosed which way control goes. The mailbox lives until the centre closes for good.
 * Sending runs from the composer, for a new message through the address dialog, to mail_send.
 */
#include "delivery/mail/MessageWindows.h"

#include "delivery/lists/Preferences.h"
#include "delivery/mail/MailFiles.h"
#include "delivery/mail/MessagePrinting.h"
#include "delivery/mail/Recipients.h"
#include "delivery/manager/CourseDialogs.h"
#include "delivery/manager/ManagerState.h"
#include "delivery/manager/VManagerWin.h"
#include "delivery/records/RecordFiles.h"
#include "embed/ui/CRichText.h"
#include "model/text/MFont.h"
#include "model/text/MFormattedText.h"
#include "model/text/TextFormat.h"
#include "platform/gfx/PageSetup.h"
#include "platform/kit/Alerts.h"
#include "platform/kit/Canvas.h"
#include "platform/kit/EventLoop.h"
#include "platform/kit/Icon.h"
#include "platform/kit/ListBox.h"
#include "platform/kit/Menu.h"
#include "shell/VAppWindow.h"
#include "shell/VMainWin.h"
#include "shell/toolbar/EditToolbar.h"
#include "util/Errors.h"
#include "util/MemoryBlock.h"
#include "widgets/DModalDialog.h"

#include <memory>

namespace quillet {
namespace {

// The reader and the centre handle these numbers separately: MailWrite is a reply in the reader
// and a new message in the centre.
enum MailCmd : int {
    MailClose = 101,
    MailPageSetup = 102,
    MailPrint = 103,
    MailQuit = 104,
    MailRead = 121,
    MailWrite = 122,
    MailDelete = 124,
    MailOtherSection = 131,
};

constexpr std::size_t kLongestBody = 16384;
// One less than the 60 bytes of mh_Subject.
constexpr std::size_t kLongestSubject = 59;
constexpr int kMostRecipients = 4000;
constexpr const char* kNoSend = "Sorry, the message could not be sent.";

/// The open mailbox and whose it is.
struct MailState {
    std::unique_ptr<Mailbox> mailbox;
    bool replying = false;
};

// The one state behind all mail windows. The mailbox is null before mail_show_centre and again
// after the centre has closed without handing over to another mail window, so code that can run at
// those times must test it.
MailState& mail() {
    static MailState state;
    return state;
}

// The last choice of addressees, which presets the next address dialog. It lasts as long as the
// program runs and is not tied to a section.
AddressChoice& keptAddress() {
    static AddressChoice choice;
    return choice;
}

// A reference into the manager's state, so an assignment changes the sender for all mail windows
// at once. Labels already filled keep the old owner until fill() or refresh() runs.
StudentRecord& owner() {
    return managerState().sender;
}

MString recordText(const auto& field) {
    return MString::fromUtf8(fieldText(field));
}

MString shownDate(const MailHeader& header) {
    std::string date = fieldText(header.mh_Postmark);
    return MString::fromUtf8(mail_from_records_date(date));
}

/// The section's instructor, as the mailbox's owner: no ID, the instructor's names and today's date.
void becomeOwner(const StudentRecord& section) {
    StudentRecord sender;
    sender.sd_Course = section.sd_Course;
    sender.sd_Class = section.sd_Class;
    // The reload works on a copy, so when it fails the sender still has just the course and
    // section, with the names empty.
    StudentRecord stored = sender;
    if (isam_reload_student(stored) == 0) sender = stored;
    // Covers both a failed reload and a stored record without a last name.
    if (sender.sd_Lastname[0] == 0) kv_copy_field(sender.sd_Lastname, "Instructor");
    // Cleared after the reload, as the stored record may have brought an ID and a date of its own.
    // The date is emptied before today's is copied in.
    sender.sd_ID.fill('\0');
    sender.sd_Date.fill('\0');
    kv_copy_field(sender.sd_Date, managerState().today);
    owner() = sender;
}

MString courseSection(const auto& course, const auto& section) {
    return MString::fromUtf8(fieldText(course) + "-" + fieldText(section));
}

// Declared ahead because the windows below post it when they close, while its body needs
// VMessageCentre.
void showMessageCentre();

/// One message at a time, with the way to the ones before and after it.
class VMessageReader final : public VAppWindow {
public:
    VMessageReader() : VAppWindow("VMessageReader", "MessIn") {
        button("PButPrevious").onClick([this] { move(-1); });
        button("PButNext").onClick([this] { move(1); });
        richText("CRichTextMessage").setReadOnly(true);
        showCurrent();
    }

    bool doCommand(kit::Id command) override {
        switch (command.value) {
        case MailClose: close(); return true;
        case MailPageSetup: gfx::printDialogs().choosePageSetup(messagePageSetup()); return true;
        case MailPrint: print(); return true;
        case MailQuit: quitApplication(); return true;
        case MailWrite: return reply();
        case MailDelete:
            if (!kit::askYesNo("Delete message from message center?")) return true;
            // Deletes first and closes second: the close posts the centre, whose refresh reloads
            // the list without this message.
            mail_delete_current(*mail().mailbox);
            close();
            return true;
        default: return VAppWindow::doCommand(command);
        }
    }

    void enableCommands() override {
        VAppWindow::enableCommands();
        kit::Menu& menu = *window().menuBar();
        for (const int item : {MailClose, MailPageSetup, MailPrint, MailQuit, MailDelete}) menu.setEnabled(item, true);
        menu.setEnabled(MailWrite, canReply());
    }

    void pruneMenus() override {}

private:
    // A reply sets replying_ before it closes the window, and then the composer comes next instead
    // of the centre. While the program quits, no window is brought back.
    void onClosed() override {
        VAppWindow::onClosed();
        if (!replying_ && !isQuitting()) kit::post(showMessageCentre);
    }

    // The owner's copy of a sent message has no one else to answer, so only received messages
    // qualify. False also when there is no current message.
    bool canReply() const {
        const MailHeader* header = mail().mailbox->currentHeader();
        return header && !mail_is_own_copy(*header);
    }

    bool reply();

    void move(int step) {
        Mailbox& box = *mail().mailbox;
        // The position counts from 1. With 5 messages, Next at 5 stays at 5 and Previous at 1
        // stays at 1. The inner max keeps the upper bound at 1 for an empty box, since std::clamp
        // needs the low bound not to exceed the high one.
        box.current = std::clamp(box.current + step, 1, std::max(box.count(), 1));
        showCurrent();
    }

    void showCurrent() {
        Mailbox& box = *mail().mailbox;
        // Turns the position, counted from 1, into an index. This relies on current staying within
        // 1 and count().
        MailHeader* header = box.count() > 0 ? &box.list[static_cast<std::size_t>(box.current - 1)] : nullptr;
        if (!header) return;
        // Comes before the body and the sent-to name are used, as both are taken from box.message.
        mail_open_message(*header, box.message);
        auto text = dbNew<MFormattedText>();
        if (!box.message.body.empty()) text->importContent(box.message.body, TextFormat::Native);
        CRichText& area = richText("CRichTextMessage");
        loadAreaText(area, text, MFont{"Times", 12});
        area.setReadOnly(true);
        // The owner's copy may stand for a message to a whole section or course, so it shows the
        // sent-to text instead of one recipient's name.
        const MString to = mail_is_own_copy(*header) ? MString::fromUtf8(mail_sent_to_name(*header, box.message.fixed))
                                                     : MString::fromUtf8(mail_recipient_name(*header));
        // The position is padded to two places: the third of 12 shows as "# 3 of 12".
        label("TextPosition").setText(formatText("#%2d of %d", box.current, box.count()));
        label("TextFrom").setText(MString::fromUtf8(mail_sender_name(*header)));
        label("TextSubject").setText(recordText(header->mh_Subject));
        label("TextDate").setText(shownDate(*header));
        label("TextTo").setText(to);
        label("TextCourseSection").setText(courseSection(header->mh_TOCourse, header->mh_TOClass));
        // Both buttons are off for a single message; at 1 of 3 only Next is on.
        button("PButPrevious").setEnabled(box.current > 1);
        button("PButNext").setEnabled(box.current < box.count());
        button("PButReply").setEnabled(canReply());
        updateMenus();
    }

    void print() {
        const Mailbox& box = *mail().mailbox;
        const MailHeader* header = box.currentHeader();
        if (!header) return;
        std::string date = fieldText(header->mh_Postmark);
        // The addressee is taken from the label, so the paper shows what showCurrent chose for an
        // own copy or a received message.
        const MessageHeading heading{.from = mail_sender_name(*header),
                                     .subject = fieldText(header->mh_Subject),
                                     .to = MString{label("TextTo").text()}.toUtf8(),
                                     .date = mail_from_records_date(date),
                                     .course = fieldText(header->mh_TOCourse),
                                     .section = fieldText(header->mh_TOClass)};
        printMessage(receivedMessageHeading(heading), richText("CRichTextMessage").getText(), messagePageSetup());
    }

    // Set by reply() just before close(), and read by onClosed.
    bool replying_ = false;
};

/// The choice of whom a new message goes to.
class DAddress : public DModalDialog {
public:
    explicit DAddress(bool testChosen) : DModalDialog("Address"), testChosen_(testChosen) {
        const int percent = managerSettings().remediationPercent;
        // The two score buttons carry "%d" in their text, which becomes the current percentage;
        // with 80 set, both show 80.
        for (const char* name : {"RButAtOrAbove", "RButBelow"}) {
            MString text{radio(name).text()};
            text.replace(u"%d", MString{percent});
            radio(name).setText(text);
        }
        const AddressChoice& kept = keptAddress();
        // The kept numbers index the name arrays directly, so they must stay within 0 and 2.
        radio(kRecipients[static_cast<std::size_t>(kept.recipients)]).setChecked(true);
        radio(kRestrictions[static_cast<std::size_t>(kept.restriction)]).setChecked(true);
        for (const char* name : kRecipients) radio(name).onChange([this] { updateRestriction(); });
        // The handlers were attached after the presets were checked, so the panel's first state
        // has to be set by this call.
        updateRestriction();
    }

    [[nodiscard]] AddressChoice choice() const {
        AddressChoice chosen;
        // The number of a choice is its place in the name arrays: a checked "RButCourse" gives
        // recipients 2, a checked "RButAtOrAbove" gives restriction 1.
        for (int i = 0; i < 3; ++i) {
            if (radio(kRecipients[static_cast<std::size_t>(i)]).isChecked()) chosen.recipients = i;
            if (radio(kRestrictions[static_cast<std::size_t>(i)]).isChecked()) chosen.restriction = i;
        }
        // A button in the disabled panel can still be checked. With "RButBelow" kept from an
        // earlier message and one student chosen now, the restriction comes out as 0, not 2.
        if (!panel("PanelRestriction").isEnabled()) chosen.restriction = 0;
        return chosen;
    }

private:
    // The order of both arrays is fixed by their users: addressAndSend and mail_sent_to_text
    // compare these numbers, and the restriction is cast straight to RecipientChoice.
    static constexpr std::array<const char*, 3> kRecipients{"RButOneStudent", "RButSection", "RButCourse"};
    static constexpr std::array<const char*, 3> kRestrictions{"RButEveryone", "RButAtOrAbove", "RButBelow"};

    void updateRestriction() {
        // A restriction by score needs a chosen test and more than one possible addressee.
        panel("PanelRestriction").setEnabled(testChosen_ && !radio("RButOneStudent").isChecked());
    }

    bool testChosen_;
};

/// What a send came to.
enum class SendOutcome { Sent, NotSent, Cancelled };

// Takes the result of mail_send, where 0 is success; another number is shown to the user in the
// alert.
SendOutcome reportSend(int result) {
    if (result == 0) {
        kit::inform("Message sent successfully.");
        return SendOutcome::Sent;
    }
    report_error_alert("Error sending message.  %d", result);
    return SendOutcome::NotSent;
}

/// A new message: asks for whom it goes to, then sends.
SendOutcome addressAndSend(MailMessage& message, const std::string& subject) {
    ManagerState& state = managerState();
    // A test counts as chosen when its name does not start with a zero byte.
    DAddress dialog{state.test.tt_Testname[0] != 0};
    if (!dialog.run()) return SendOutcome::Cancelled;
    const AddressChoice choice = dialog.choice();
    // Kept as soon as the dialog is accepted, so it is remembered even if the student picker is
    // cancelled or the send fails. The restriction is kept further down, past the one-student
    // case, because choice() reports 0 there and would wipe the earlier one.
    keptAddress().recipients = choice.recipients;
    if (choice.recipients == 0) {
        StudentRecord student;
        student.sd_Course = owner().sd_Course;
        student.sd_Class = owner().sd_Class;
        // The picker gets a copy, so the test chosen in the manager stays as it is.
        TestRecord test = state.test;
        if (kv_student_picker(student, test,
                              "Select the name and ID of the student for whom you\nwant to send mail.") == 0)
            return SendOutcome::Cancelled;
        return reportSend(mail_send(owner(), message, subject, state.today, {isam_student_raw_key(student)},
                                    mail_person_name(student)));
    }
    // Without a chosen test the panel is disabled and this stores 0, so the next dialog starts at
    // everyone.
    keptAddress().restriction = choice.restriction;
    const int percent = managerSettings().remediationPercent;
    // Only 1 and 2 get here, since one student was handled above: 1 is the section, 2 the course.
    const std::size_t prefix = choice.recipients == 1 ? SectionPrefix : CoursePrefix;
    const std::vector<RecordKeyBuffer> keys =
        buildRecipientKeys(owner(), fieldText(state.test.tt_Testname), prefix,
                           static_cast<RecipientChoice>(choice.restriction), percent, kMostRecipients);
    // Nobody met the restriction. NotSent makes the composer keep the text for another try.
    if (keys.empty()) {
        kit::inform("No records match sending restrictions.\nNo Mail sent.");
        return SendOutcome::NotSent;
    }
    // Uses the percentage that the keys were built with, so the sent-to text matches the
    // selection.
    return reportSend(mail_send(owner(), message, subject, state.today, keys, mail_sent_to_text(choice, percent)));
}

/// A message being written, in rich text with symbols and equations from the palettes.
class VMessageComposer final : public VAppWindow {
public:
    explicit VMessageComposer(bool replying) : VAppWindow("VMessageComposer", "MessOut"), replying_(replying) {
        field("FTEdSubject").onChange([this] { updateSend(); });
        button("PButSend").onClick([this] {
            if (kit::askYesNo("Send current message?")) send();
        });
        button("PButClear").onClick([this] { clearAsked(); });
        button("PButPrint").onClick([this] { print(); });
        button("PButSection").onClick([this] { chooseSection(); });
        button("PButClose").onClick([this] { close(); });
        // A reply is bound to the received message and to its mailbox, so it can neither be
        // cleared for a new message nor be moved to another section.
        button("PButClear").setEnabled(!replying);
        button("PButSection").setEnabled(!replying);
        fill();
        const Mailbox& box = *mail().mailbox;
        if (replying && box.currentHeader()) {
            // The prefix can push a subject over the limit: 58 characters become 61, and the last
            // two are cut.
            const std::string subject = "Re-" + fieldText(box.currentHeader()->mh_Subject);
            field("FTEdSubject").setText(MString::fromUtf8(firstCharacters(subject, kLongestSubject)));
        }
        // Loads an empty text, which gives the area its starting font before anything is typed.
        loadAreaText(richText("CRichTextMsgOut"), dbNew<MFormattedText>(), MFont{"Times", 12});
        updateSend();
    }

    void textChanged() override {
        VAppWindow::textChanged();
        updateSend();
    }

    /// Sends what is written; the outcome decides whether the window may be cleared.
    SendOutcome send() {
        CRichText& area = richText("CRichTextMsgOut");
        // No text, or a text that cannot be exported, ends the send without a message.
        const auto stream = area.getText() ? area.getText()->exportContent(TextFormat::Native) : nullptr;
        if (!stream) return SendOutcome::NotSent;
        // The limit is on the exported stream, not on the visible characters, so styles and
        // equation templates count too. Exactly 16384 bytes still pass.
        if (stream->size() > kLongestBody) {
            kit::inform("Message to long. Try using fewer templates or styles.");
            return SendOutcome::NotSent;
        }
        Mailbox& box = *mail().mailbox;
        // The draft takes the place of the received message in box.message. The reader opens its
        // message anew when it comes back, so nothing there depends on the old content.
        mail_set_body(box, stream->bytes(), stream->size());
        const std::string subject = MString{field("FTEdSubject").text()}.toUtf8();
        // A new message leaves the window open whatever the outcome; only a reply closes it.
        if (!replying_) return addressAndSend(box.message, subject);
        const MailHeader* header = box.currentHeader();
        StudentRecord student;
        // The addressee's key is made from the owner's course and section and the ID of the
        // received message's sender.
        student.sd_Course = owner().sd_Course;
        student.sd_Class = owner().sd_Class;
        if (header) student.sd_ID = header->mh_FROMID;
        const SendOutcome outcome = reportSend(mail_send(owner(), box.message, subject, managerState().today,
                                                         {isam_student_raw_key(student)}, mail_person_name(student)));
        if (outcome == SendOutcome::Sent) close();
        return outcome;
    }

private:
    /// The symbols and equation templates are always at hand.
    void onRealized() override {
        VAppWindow::onRealized();
        if (EditToolbar* toolbar = getEditToolbar()) toolbar->showToolbar(kEquationToolbar, true);
    }

    void onClosed() override {
        VAppWindow::onClosed();
        // A reply goes back to the reader, which still finds the same current message in the
        // mailbox; a new message goes back to the centre.
        if (!isQuitting()) kit::post(replying_ ? showReaderAgain : showMessageCentre);
    }

    static void showReaderAgain() { openWindow<VMessageReader>(); }

    bool hasText() {
        const CRichText& area = richText("CRichTextMsgOut");
        return area.getTextLength() > 0;
    }

    // Sending needs both a text and a subject. Each path that changes one of them must end here,
    // or the button keeps its old state.
    void updateSend() { button("PButSend").setEnabled(hasText() && !field("FTEdSubject").empty()); }

    void print() {
        const auto text = [this](const char* name) { return MString{label(name).text()}.toUtf8(); };
        const MessageHeading heading{.from = text("TextFrom"),
                                     .subject = MString{field("FTEdSubject").text()}.toUtf8(),
                                     .to = text("TextTo"),
                                     .date = fieldText(owner().sd_Date),
                                     .course = fieldText(owner().sd_Course),
                                     .section = fieldText(owner().sd_Class)};
        printMessage(composedMessageHeading(heading), richText("CRichTextMsgOut").getText(), messagePageSetup());
    }

    // Sets only the labels that depend on the owner and the received message, so it can run again
    // after a change of section without touching the subject or the text.
    void fill() {
        label("TextFrom").setText(MString::fromUtf8(mail_format_person_name(owner())));
        label("TextDate").setText(recordText(owner().sd_Date));
        label("TextCourseSection").setText(courseSection(owner().sd_Course, owner().sd_Class));
        const MailHeader* header = mail().mailbox->currentHeader();
        label("TextTo").setText(replying_ && header ? MString::fromUtf8(mail_sender_name(*header))
                                                    : MString{"Select on Send"});
    }

    void clear() {
        richText("CRichTextMsgOut").edit([](MFormattedText& text) { text.clear(); });
        field("FTEdSubject").setText(u"");
        field("FTEdSubject").requestFocus();
        updateSend();
    }

    /// The text goes only when it was sent: a send that failed, was cancelled or reached nobody keeps it.
    void clearAsked() {
        const bool text = hasText();
        const bool subject = !field("FTEdSubject").empty();
        // With both a text and a subject the message could be sent, so sending is offered first.
        // With only one of them a plain confirmation is asked, and with neither the window is
        // cleared without a question.
        if (text && subject) {
            switch (kit::askYesNoCancel("Send current message before clearing message window?")) {
            case kit::Answer::Yes:
                if (send() == SendOutcome::Sent) clear();
                return;
            case kit::Answer::No: return clear();
            default: return;
            }
        }
        if ((text || subject) && !kit::askYesNo("Clear message window?")) {
            field("FTEdSubject").requestFocus();
            return;
        }
        clear();
    }

    /// Another section sends from here on; what is written stays.
    void chooseSection() {
        if (replying_) return kit::beep();
        ManagerState& state = managerState();
        // The picker works on the manager's own student and test, so a later send restricts by the
        // test chosen here. A result of 0 leaves the sender as it was.
        if (kv_course_picker(state.student, state.test) == 0) return;
        // The new owner has to be set before fill() reads it. The mailbox list is not reloaded
        // here; the centre does that in refresh() when it comes back.
        becomeOwner(state.student);
        fill();
    }

    bool replying_;
};

// Answers the current message in a composer. Returns true even when no reply is possible, so the
// command counts as handled.
bool VMessageReader::reply() {
    if (!canReply()) return true;
    // The flag goes up before close(), or onClosed would post the centre while the composer opens.
    // Nothing after close() uses this window's members.
    replying_ = true;
    close();
    openWindow<VMessageComposer>(true);
    return true;
}

/// The instructor's mailbox: every message to the section's instructor and a copy of every one sent.
class VMessageCentre final : public VAppWindow {
public:
    VMessageCentre() : VAppWindow("VMessageCentre", "MessCent") {
        kit::ListBox& list = listBox("LBoxMessages");
        list.onDoubleClick([this] {
            // A double click on an empty list must not open the reader, which would have no
            // message to show.
            if (mail().mailbox->count() > 0) read();
        });
    }

    void refresh() {
        label("TextOwner").setText(MString::fromUtf8(mail_format_person_name(owner())));
        label("TextCourseSection").setText(courseSection(owner().sd_Course, owner().sd_Class));
        label("TextDate").setText(recordText(owner().sd_Date));
        Mailbox& box = *mail().mailbox;
        // The list is read for the present owner, so becomeOwner has to run before refresh().
        const std::vector<MailHeader>& headers = mail_reload_list(box, owner());
        kit::ListBox& list = listBox("LBoxMessages");
        list.clear();
        for (const MailHeader& header : headers) {
            const int row = list.addRow({recordText(header.mh_Subject), shownDate(header)});
            // The own copy is tested first: it shows as sent whatever its read flag says.
            const char* icon = mail_is_own_copy(header) ? "IconSent" : header.mh_Readflag ? "IconRead" : "IconUnRead";
            list.setRowIcon(row, kit::Icon{icon});
        }
        const bool any = !headers.empty();
        // Rows and box.current share one numbering, which takeSelection relies on in the other
        // direction. The rows must therefore stay in the order of the headers.
        if (any) list.selectRow(box.current);
        button("PButRead").setEnabled(any);
        button("PButDelete").setEnabled(any);
        updateMenus();
    }

    bool doCommand(kit::Id command) override {
        switch (command.value) {
        case MailClose: close(); return true;
        case MailPageSetup: gfx::printDialogs().choosePageSetup(messagePageSetup()); return true;
        case MailPrint: kit::printWidget(window()); return true;
        case MailQuit: quitApplication(); return true;
        case MailRead: read(); return true;
        case MailWrite:
            takeSelection();
            leaveFor([] { openWindow<VMessageComposer>(false); });
            return true;
        case MailDelete:
            // The delete works on the mailbox's current message, so the selected row must become
            // current first.
            takeSelection();
            if (kit::askYesNo("Delete selected message from message center?")) {
                mail_delete_current(*mail().mailbox);
                refresh();
            }
            return true;
        case MailOtherSection: {
            ManagerState& state = managerState();
            if (kv_course_picker(state.student, state.test) == 0) return true;
            becomeOwner(state.student);
            refresh();
            return true;
        }
        default: return VAppWindow::doCommand(command);
        }
    }

    void enableCommands() override {
        VAppWindow::enableCommands();
        kit::Menu& menu = *window().menuBar();
        // The mailbox is tested for null because onClosed drops it while the window may still
        // update its menus.
        const bool any = mail().mailbox && mail().mailbox->count() > 0;
        for (const int item : {MailClose, MailPageSetup, MailPrint, MailQuit, MailWrite, MailOtherSection})
            menu.setEnabled(item, true);
        menu.setEnabled(MailRead, any);
        menu.setEnabled(MailDelete, any);
    }

    void pruneMenus() override {}

private:
    void onClosed() override {
        VAppWindow::onClosed();
        // When the reader or composer takes over, the mailbox must survive, as both use it from
        // their constructors on. Otherwise it is dropped and the manager window comes back.
        if (leaving_) return;
        mail().mailbox.reset();
        // Even while the program quits: the class records come back to end their session as they close in turn.
        kit::post(kv_manager_build_window);
    }

    void takeSelection() {
        const auto rows = listBox("LBoxMessages").selectedRows();
        // The first selected row becomes the current message; with no selection the current one
        // stays.
        if (!rows.empty()) mail().mailbox->current = rows.front();
    }

    void read() {
        takeSelection();
        if (mail().mailbox->count() == 0) return;
        leaveFor([] { openWindow<VMessageReader>(); });
    }

    /// Only one of the mail windows shows at a time: this one comes back when the other closes.
    void leaveFor(void (*open)()) {
        // Set before close(), or onClosed would drop the mailbox that the next window needs. A
        // plain function pointer is enough for the opener, as the lambdas passed here capture
        // nothing.
        leaving_ = true;
        close();
        open();
    }

    bool leaving_ = false;
};

void showMessageCentre() {
    // This can run as a posted call, after the mailbox has gone; then there is nothing to show.
    if (!mail().mailbox) return;
    openWindow<VMessageCentre>().refresh();
}

} // namespace

bool mail_show_centre() {
    // The owner is set first, because the refresh at the end of showMessageCentre loads the list
    // by it. A fresh mailbox replaces any earlier one.
    becomeOwner(managerState().student);
    mail().mailbox = std::make_unique<Mailbox>();
    showMessageCentre();
    return true;
}

std::string mail_sent_to_text(const AddressChoice& choice, int percent) {
    // Section with no restriction gives "Sec"; course with restriction 1 at 80 percent gives
    // "Crs-TS >= 80%". Any number but 1 counts as the course, so a message to one student must not
    // come here; addressAndSend uses the student's name for it.
    std::string text = choice.recipients == 1 ? "Sec" : "Crs";
    if (choice.restriction == 1) text += "-TS >= " + std::to_string(percent) + "%";
    if (choice.restriction == 2) text += "-TS < " + std::to_string(percent) + "%";
    return text;
}

void registerMessageWindows() {
    // Hands over the function that opens the mail windows, so this has to run before the message
    // centre is asked for through that opener.
    setMessageCentreOpener(mail_show_centre);
}

} // namespace quillet
