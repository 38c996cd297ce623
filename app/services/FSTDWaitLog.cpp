/*
 * Runs an operation under a wait window that lists log messages as they arrive, and collects the
 * same messages for a protocol shown afterwards. The public functions only choose level and
 * display rule; protokollLauf does the work for all of them. It registers the window class, starts
 * the wait, runs the operation, takes everything down again and only then reports an error and
 * shows the protocol. Two receivers are at work: one in the window for the live lines, one local
 * to the run for the protocol.
 */
#include "app/services/FSTDWaitLog.h"

#include "app/services/ProtokollBroadcast.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QLayout>

#include <exception>
#include <QtWidgets/QPlainTextEdit>

TfmStdWaitLog::TfmStdWaitLog(QWidget* owner) : TfmStdWait(owner)
{
    setObjectName(QStringLiteral("fmStdWaitLog"));
    edLog = new QPlainTextEdit(this);
    edLog->setObjectName(QStringLiteral("edLog"));
    edLog->setReadOnly(true);
    edLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    edLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout()->addWidget(edLog);
    resize(480, 320);
    // The callback writes to edLog, so the receiver is created after it. As a member it is also
    // destroyed before the base class destructor deletes the child widgets, edLog among them.
    receiver = std::make_unique<TZeilenBroadcastRecv>(ProtokollStufeStandard, [this](const QString& zeile) {
        edLog->appendPlainText(zeile);
    });
}

// Defined here because the header only forward-declares the receiver's type, and unique_ptr needs
// the complete type to delete it.
TfmStdWaitLog::~TfmStdWaitLog() = default;

namespace FSTDWaitLog {

namespace {

// Core of all variants. The collecting receiver exists before the operation starts, so it covers
// the whole run, and anzeigen is asked last with the outcome. Errors of type Exception are held
// back until the wait window is down; other exceptions pass through after the cleanup, without a
// protocol.
void protokollLauf(const std::function<void()>& proc, const QString& title, bool alleStufen, const std::function<bool(bool fehler)>& anzeigen)
{
    TProtokollBroadcastRecv empfaenger(alleStufen ? ProtokollStufeStandard : ProtokollStufeHoeher);
    empfaenger.SetProtokollBezeichnung(title);

    const TFormClass formClass = TFormClass::Of<TfmStdWaitLog>();
    PlugInWaitFormClass(formClass);
    // When a logging window is already visible, as in a nested run, its old lines are removed so
    // that the list begins with this operation.
    if (auto* offen = qobject_cast<TfmStdWaitLog*>(GetWaitForm()); offen && offen->isVisible())
        offen->edLog->clear();
    // Wait window and form class go on every way out, before anything is shown. A wait window
    // that was running already goes on without the border, else closing it would abort its work.
    bool rand = false;
    const auto warteEnde = [&formClass, &rand] {
        if (rand)
            WaitDisableBorder();
        WaitStop();
        PlugOutWaitFormClass(formClass);
    };
    std::exception_ptr fehler;
    try {
        WaitStart();
        WaitEnableBorder();
        // Set only after WaitEnableBorder has returned, so warteEnde never takes back a border
        // that was not requested.
        rand = true;
        // Shown at once with the operation's title, so its messages are seen as they come.
        WaitInit(-1, -1, title);
        proc();
    } catch (Exception&) {
        // Only stored here, since a message shown now would compete with the wait window that is
        // still up.
        fehler = std::current_exception();
    } catch (...) {
        warteEnde();
        throw;
    }
    warteEnde();
    QString meldung;
    if (fehler) {
        // Open transactions end before the error is handled, so none stays open while a message
        // waits for the user.
        AbortAnyTransaction();
        try {
            std::rethrow_exception(fehler);
        } catch (Exception& e) {
            meldung = e.Message();
            Application().HandleException(nullptr, e);
        }
    }
    if (anzeigen(bool(fehler)))
        empfaenger.ShowProtokoll();
    // Thrown last, so the protocol has been shown before the caller's code is unwound.
    if (!meldung.isEmpty())
        throw ESilentRIViolation(meldung);
}

} // namespace

void MitProtokollAusfuehrenKern(const std::function<void()>& proc, const QString& title, bool alleStufen, bool anzeigen)
{
    protokollLauf(proc, title, alleStufen, [anzeigen](bool) { return anzeigen; });
}

void MitProtokollAusfuehrenWenn(const QString& title, const std::function<void()>& method, const std::function<bool()>& zeigen)
{
    // After a failure the protocol is shown without asking zeigen, because the condition may rest
    // on results the method did not reach.
    protokollLauf(method, title, true, [&zeigen](bool fehler) { return fehler || zeigen(); });
}

void MitProtokollAusfuehren(const QString& title, const std::function<void()>& method)
{
    MitProtokollAusfuehrenKern(method, title, true, true);
}

void ProzedurMitProtokollAusfuehren(const std::function<void()>& proc, const QString& title)
{
    MitProtokollAusfuehrenKern(proc, title, true, true);
}

void ProzedurMitProtokollAusfuehrenHoeheStufe(const std::function<void()>& proc, const QString& title)
{
    MitProtokollAusfuehrenKern(proc, title, false, true);
}

void MitProtokollAusfuehrenHoeheStufe(const QString& title, const std::function<void()>& method)
{
    MitProtokollAusfuehrenKern(method, title, false, true);
}

void MitProtokollAusfuehrenOhneAnzeige(const QString& title, const std::function<void()>& method)
{
    // The protocol stays hidden after a failure too; the error itself is still reported and passed
    // on by protokollLauf.
    MitProtokollAusfuehrenKern(method, title, true, false);
}

} // namespace FSTDWaitLog
