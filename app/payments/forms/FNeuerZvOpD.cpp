/*
 * Turns three typed texts, an account, a currency and a document type, into their records and
 * passes these to a modal open-item editor. The account selector's callback and the exit handlers
 * resolve each text and show the name beside it. On OK, the focus moves first, then Save checks
 * the three records, runs the editor and reloads the item it stored, so callers read neuerOP() and
 * findIt() only after a successful OK. The document type text outlives the dialog in the user's
 * profile lines, written on closing and read on showing.
 */
#include "app/payments/forms/FNeuerZvOpD.h"

#include "app/booking/openitems/FOPHeaderD.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/Kontoselector.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/printing/ListenDruck.h"

#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kProfil = QStringLiteral("NeueZVZeile");
// Serves both as the mark by which FormShow recognises the line and as the prefix FormClose
// writes, so both must use the same text: "edBelegart.Text=5" is read back as "5".
const QString kBelegartZeile = QStringLiteral("edBelegart.Text=");

// The owner passed in deletes the field. Without a focus policy it is skipped by the tab key and
// by clicks, so leaving an input goes straight to the next input.
QLineEdit* nzoAnzeige(QWidget* owner, const char* name)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

TfmNeuerZvOpD::TfmNeuerZvOpD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmNeuerZvOpD"));
    SetCaption(QStringLiteral("Neue Zahlungsvorschlagszeile"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Puts the input and its name field into one form row, where the name takes the spare width.
    // The label's buddy is the input, not the wrapper widget.
    const auto zeile = [this, form](const QString& caption, QLineEdit* edit, QLineEdit* bez) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edit);
        h->addWidget(bez, 1);
        auto* l = new QLabel(caption, this);
        l->setBuddy(edit);
        form->addRow(l, w);
    };

    edKonto = new TMkSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->setMaxLength(12);
    edKontoBez = nzoAnzeige(this, "edKontoBez");
    zeile(QStringLiteral("Konto:"), edKonto, edKontoBez);
    // Accounts are searched in upper case.
    Zahlungsverkehr::Grossschreiben(edKonto);
    // The callback below uses edWeh, which is created only after it. No account may therefore be
    // set on the selector before the currency field exists.
    fKonto = new TKontoselector(this);
    fKonto->SetModus(kmLieferantenkonto);
    fKonto->SetedKonto(edKonto);
    fKonto->SetedKontoBez(edKontoBez);
    // The account's currency is proposed; a text that names no account is emptied.
    fKonto->onKontoChanged = [this](TKontoselector* s) {
        TKonto* k = s->Konto();
        if (!k) {
            edKonto->clear();
            return;
        }
        edKonto->setText(k->LKtonr().trimmed());
        // Text set by code does not count as leaving the field, so the currency is resolved
        // explicitly here. An account without a currency leaves the present entry alone.
        if (TWaehrung* w = k->LWaehrung()) {
            edWeh->setText(w->LBezeichnung().trimmed());
            waehrungAufloesen();
        }
    };

    edWeh = new TMkSpeedEdit(this);
    edWeh->setObjectName(QStringLiteral("edWeh"));
    edWehBez = nzoAnzeige(this, "edWehBez");
    zeile(QStringLiteral("Währung:"), edWeh, edWehBez);
    edWeh->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TWaehrung::StaticClass(); };
    // A number other than 0 is looked up as a code, anything else as a name in upper case: "12"
    // uses the code key, "eur" becomes the name "EUR", and "0" is also searched as a name.
    edWeh->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        bool zahl = false;
        const int code = edWeh->text().trimmed().toInt(&zahl);
        if (zahl && code != 0)
            TBaseWaehrung::MakeKeyCode(keyNo, key, code);
        else
            TBaseWaehrung::MakeKeyWaehrung(keyNo, key, edWeh->text().trimmed().toUpper());
    };
    edWeh->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmWaehrungB>(); };
    edWeh->OnExit = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { waehrungAufloesen(); }); });

    edBelegart = new TMkSpeedEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegartBez = nzoAnzeige(this, "edBelegartBez");
    zeile(QStringLiteral("Belegart:"), edBelegart, edBelegartBez);
    edBelegart->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBelegart::StaticClass(); };
    // Only codes are understood here: toInt gives 0 for a text that is no number, so the lookup
    // then runs with code 0.
    edBelegart->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        TBaseBelegart::MakeKeyCode(keyNo, key, edBelegart->text().trimmed().toInt());
    };
    edBelegart->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBelegartB>(); };
    edBelegart->OnExit = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { belegartAufloesen(); }); });
    layout->addLayout(form);

    cbNeueZeile = new QCheckBox(QStringLiteral("Neue Zeile"), this);
    cbNeueZeile->setObjectName(QStringLiteral("cbNeueZeile"));
    layout->addWidget(cbNeueZeile);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    Zahlungsverkehr::OkAbbrechen(this, knoepfe, nbOK, nbCancel, [this] { ok(); }, [this] { DoCancel(); });
    layout->addLayout(knoepfe);
    activeControls->activeAtNew = edKonto;
    resize(460, 180);
}

TfmNeuerZvOpD::~TfmNeuerZvOpD() = default;

void TfmNeuerZvOpD::SzMode(TZVModus modus)
{
    // The constructor has already put the selector into vendor mode, which matches the initial
    // value of fzMode. Without a call of this method the dialog therefore searches vendors.
    fzMode = modus;
    fKonto->SetModus(modus == zvZahlung ? kmLieferantenkonto : kmKundenkonto);
}

void TfmNeuerZvOpD::FormShow()
{
    TFormBaseDetail::FormShow();
    // The document type of the last new line of this user.
    for (const QString& z : ListenDruck::LadeProfilzeilen(1, kProfil))
        if (z.startsWith(kBelegartZeile)) {
            // The text alone carries no record, so it is resolved at once; otherwise Save would
            // find no document type until the user had left the field.
            edBelegart->setText(z.mid(kBelegartZeile.size()));
            belegartAufloesen();
        }
    edKonto->setFocus(Qt::OtherFocusReason);
}

void TfmNeuerZvOpD::FormClose(TCloseAction& action)
{
    // Stored as typed, without a check that it names a document type. An emptied field is stored
    // too and comes back empty.
    ListenDruck::SpeichereProfilzeilen(1, kProfil, {kBelegartZeile + edBelegart->text().trimmed()});
    TFormBaseDetail::FormClose(action);
}

void TfmNeuerZvOpD::waehrungAufloesen()
{
    // The record must be refreshed before waehrung() is asked, because that only returns what the
    // edit last resolved. Without a match the name field is emptied.
    edWeh->UpdateRecordWoB();
    TWaehrung* w = waehrung();
    edWehBez->setText(w ? w->LBeschreibung().trimmed() : QString());
}

void TfmNeuerZvOpD::belegartAufloesen()
{
    edBelegart->UpdateRecordWoB();
    TBaseBelegart* b = belegart();
    edBelegartBez->setText(b ? b->LBezeichnung().trimmed() : QString());
}

TWaehrung* TfmNeuerZvOpD::waehrung() const
{
    // The text is tested first because the edit may still hold the record of an earlier entry; an
    // emptied field must count as no currency.
    return edWeh->text().trimmed().isEmpty() ? nullptr : dynamic_cast<TWaehrung*>(edWeh->SelectedRecord());
}

TBaseBelegart* TfmNeuerZvOpD::belegart() const
{
    return edBelegart->text().trimmed().isEmpty() ? nullptr : dynamic_cast<TBaseBelegart*>(edBelegart->SelectedRecord());
}

void TfmNeuerZvOpD::ok()
{
    // Pending entries are taken over as the fields are left.
    nbOK->setFocus(Qt::OtherFocusReason);
    // Cleared before each attempt, so that only an editor left during this attempt closes the
    // dialog. After a validation error it stays open for another try.
    fAbbruch = false;
    try {
        DoOk();
    } catch (const ESilentRIViolation&) {
        // The open-item editor left without OK ends the whole dialog.
        if (fAbbruch)
            SetModalResult(mrCancel);
        throw;
    }
}

void TfmNeuerZvOpD::Save()
{
    // The selector may still hold an account after its text was emptied, so the empty text
    // overrides it below.
    TKonto* konto = fKonto->Konto();
    if (edKonto->text().trimmed().isEmpty())
        konto = nullptr;
    TWaehrung* weh = waehrung();
    TBaseBelegart* art = belegart();
    if (!konto || !weh || !art)
        throw EValidationViolation(QStringLiteral("Konto, Währung und Belegart darf nicht leer sein!"));
    std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    d->FuerKonto = konto;
    d->FuerWaehrung = weh;
    d->FuerBelegart = art;
    // The amount entered is what the run pays or collects: a payment of the item.
    d->OP_Vorzeichen = -1;
    d->VorschlagsBewegungen = true;
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    if (d->ShowData(dmNewAndGoBack) != mrOk) {
        fAbbruch = true;
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
    }
    // The editor and its record are destroyed at the end of this method, so the item is read again
    // by its id into a record owned by this dialog. A repeated OK replaces that record and
    // invalidates pointers got from neuerOP() before.
    fNeuerOP = std::make_unique<TOPHeader>();
    if (!OPLiesID(*fNeuerOP, d->OP_Header()->fID))
        throw Exception(QStringLiteral("Der offene Posten existiert nicht mehr."));
    fFindIt = d->resultFindIt;
}
