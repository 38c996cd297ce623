/*
 * Gives an installation its first administrator: ErstenBenutzerAnlegen inserts the user ADMIN
 * without a password, and PasswortWaehlen asks for one in a modal dialog and stores it. The two
 * are linked only through the stored record, so the insert has to come first; without that user
 * PasswortWaehlen finds nobody and returns true without asking. The dialog itself only collects
 * and checks the two entries and does not touch the database.
 */
#include "app/shell/FErstesPasswortD.h"

#include "datamodel/core/DSystemKl.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int ErstesPasswortMinLaenge = 8;
const char16_t ErstesPasswortAdmin[] = u"ADMIN";

// A field never written holds zero bytes.
bool ErstesPasswortLeer(const QString& stored)
{
    // Zero characters and spaces count as nothing, so a text of length zero, one full of zeros and
    // one padded with blanks are all empty.
    for (QChar c : stored)
        if (c != u'\0' && c != u' ')
            return false;
    return true;
}
} // namespace

TfmErstesPasswortD::TfmErstesPasswortD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmErstesPasswortD"));
    SetCaption(QStringLiteral("Administrator-Passwort festlegen"));
    auto* layout = new QVBoxLayout(this);
    lbHinweis = new QLabel(QStringLiteral("Für den Administrator \"ADMIN\" ist noch kein Passwort festgelegt.\n"
                                          "Bitte wählen Sie es jetzt (mindestens %1 Zeichen).")
                               .arg(ErstesPasswortMinLaenge),
                           this);
    lbHinweis->setObjectName(QStringLiteral("lbHinweis"));
    layout->addWidget(lbHinweis);
    auto* form = new QFormLayout;
    edPasswort = new QLineEdit(this);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->setEchoMode(QLineEdit::Password);
    edWiederholung = new QLineEdit(this);
    edWiederholung->setObjectName(QStringLiteral("edWiederholung"));
    edWiederholung->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&Passwort:"), edPasswort);
    form->addRow(QStringLiteral("&Wiederholung:"), edWiederholung);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    buttons->addWidget(nbOk);
    buttons->addWidget(nbAbbrechen);
    layout->addLayout(buttons);
    // The buttons only set the result; the entries are checked in FormCloseQuery, which can still
    // refuse to close.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    SetActiveControl(edPasswort);
    resize(440, 190);
}

void TfmErstesPasswortD::FormCloseQuery(bool& canClose)
{
    TFormBaseDetail::FormCloseQuery(canClose);
    // When the base class has already refused, no second message appears. Any result but mrOk
    // skips the checks, so half-filled fields do not hinder a cancel.
    if (!canClose || ModalResult() != mrOk)
        return;
    QString message;
    // Length comes before equality, so one message appears at a time: seven characters with a
    // different repetition give the length message, eight give the mismatch.
    if (edPasswort->text().size() < ErstesPasswortMinLaenge)
        message = QStringLiteral("Das Passwort muss mindestens %1 Zeichen lang sein!").arg(ErstesPasswortMinLaenge);
    else if (edPasswort->text() != edWiederholung->text())
        message = QStringLiteral("Die beiden Eingaben stimmen nicht überein!");
    if (message.isEmpty())
        return;
    canClose = false;
    UiServices().MessageDlg(message, mtError, mbOKOnly, 0);
    SetActiveControl(edPasswort);
}

void TfmErstesPasswortD::ErstenBenutzerAnlegen()
{
    TSBenutzer u;
    u.GetPB()->SetStatusFilter({9});
    u.GetPB()->First();
    // Any user found ends the method, administrator or not, so a second call inserts nothing.
    if (u.GetPB()->status() == 0)
        return;
    // The installation's one administrator; the password is chosen at the first start.
    BeginTransaction();
    try {
        TSBenutzer admin;
        admin.SAnmeldename(QString::fromUtf16(ErstesPasswortAdmin));
        admin.SName(QStringLiteral("Administrator"));
        admin.fAdministrator = true;
        admin.fInteraktiv_Anmelden = true;
        admin.fFibu = true;
        admin.fKore = true;
        admin.fAfa = true;
        admin.GetPB()->Insert();
        EndTransaction();
    } catch (...) {
        // Rolled back before the exception goes on, so the caller is not left with an open
        // transaction.
        AbortTransaction();
        throw;
    }
}

// Returns the ID of ADMIN while a password is still due. 0 covers the other cases: no such user,
// no administrator right, marked as deleted, or a password already there.
int32_t TfmErstesPasswortD::BenutzerOhnePasswort()
{
    TSBenutzer u;
    u.GetPB()->SetStatusFilter({4});
    u.SetKeyAnmeldename(QString::fromUtf16(ErstesPasswortAdmin));
    u.GetPB()->Get(5);
    if (u.GetPB()->status() != 0 || !u.fAdministrator || u.fGeloescht || !ErstesPasswortLeer(u.LPasswort()))
        return 0;
    return u.fID;
}

// True means that nothing is left to choose, either from the start or because the password has
// just been stored; false means that the dialog ended without OK. Errors while storing leave as
// exceptions.
bool TfmErstesPasswortD::PasswortWaehlen()
{
    const int32_t id = BenutzerOhnePasswort();
    if (id == 0)
        return true;
    auto* d = TFormBase::CreateForm<TfmErstesPasswortD>();
    const bool ok = d->ShowModal() == mrOk;
    // The entry has to be copied out before the dialog is deleted.
    const QString passwort = d->edPasswort->text();
    d->edPasswort->clear();
    d->edWiederholung->clear();
    delete d;
    if (!ok)
        return false;
    // Only the ID was kept across the dialog. The record is read again inside the transaction, so
    // Update writes back the values of this read together with the new password.
    TSBenutzer u;
    u.SetKeyID(id);
    BeginTransaction();
    try {
        u.GetPB()->Get(5);
        u.SetzePasswort(passwort);
        u.GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    return true;
}
