/*
 * Edits one VAT id of an address, with its nation, its delivery kinds for customer and vendor, and
 * its online checks. The constructor ties the form to the data source's events: after a refresh
 * the record fills the controls, before a restore the controls are put back into the record, and
 * after a save nachSpeichern deals with the consequences. The number field drives much of the
 * state, because the texts KEINE, MOSS and EUOSS lock or fill other controls. pruefungAnzeigen and
 * ossAbgleichen both set whether it can be edited, so their order matters. The address must be
 * known before the record is initialised.
 */
#include "app/addresses/FAdresseUidnrD.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/AdresseUID.h"
#include "app/addresses/FAdresseUidnrChanged.h"
#include "app/masterdata/FNation.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"
#include "app/vat/forms/FUIDNrResult.h"
#include "base/forms/Application.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/UIDNRPruefen.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// Stands in the number field when the nation is outside the EU. It is a marker and not a number,
// so it is kept out of the clean-up and passes Validate without an EU nation.
const QString kKeineUid = QStringLiteral("KEINE");

// The kinds the form offers; the tax-free and non-taxable ones stay with the posting rules.
bool KundeLieferartAngeboten(int32_t id)
{
    return id != -1 && id != StammEnumID(EIDTKUUIDLieferart, QStringLiteral("S"));
}

bool LieferantLieferartAngeboten(int32_t id)
{
    return id != -1 && id != StammEnumID(EIDTLIUIDLieferart, QStringLiteral("S"))
        && id != StammEnumID(EIDTLIUIDLieferart, QStringLiteral("N"));
}

// Whether a tax office of the client answers for the nation's code with the one-stop-shop number.
bool NationHatOSSFinanzamt(const QString& code)
{
    // Both conditions must hold for the same tax office: the nation's code and EUOSS in place of a
    // tax number. An office of that nation with an ordinary tax number does not count.
    THausfinanzamt h;
    h.GetPB()->SetStatusFilter({9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LNation_Code().trimmed() == code.trimmed() && h.LSteuernummer().trimmed() == u"EUOSS")
            return true;
    return false;
}

} // namespace

TfmAdresseUidnrD::TfmAdresseUidnrD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAdresseUidnrD"));
    setWindowTitle(QStringLiteral("UID-Nummer"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresseUIDNR::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->nachAenderung = [this] { nationGeaendert(); };
    edUIDNummer = StammTextFeld<TMkEdit>(this, f, "UID_Nummer", "edUIDNummer", "&UID Nummer:", 20, true);
    connect(edUIDNummer, &QLineEdit::textChanged, this, [this] { UIDPruefungAnzeigen(edUIDNummer->text(), lbUIDPruefung); });
    connect(edUIDNummer, &QLineEdit::editingFinished, this, [this] { uidVerlassen(); });
    lbUIDPruefung = new QLabel(pnClient);
    lbUIDPruefung->setObjectName(QStringLiteral("lbUIDPruefung"));
    f->addRow(QString(), lbUIDPruefung);
    cbEUOSS = new QCheckBox(QStringLiteral("EU-OSS"), pnClient);
    cbEUOSS->setObjectName(QStringLiteral("cbEUOSS"));
    f->addRow(QString(), cbEUOSS);
    // The signal is clicked and not toggled: it comes from the user alone, so ossAbgleichen can
    // set the box to match the number without starting ossKlick.
    connect(cbEUOSS, &QCheckBox::clicked, this, [this] { ossKlick(); });
    edLetztePruefung = StammFeld<TMkDateEditEx>(this, f, "Letze_Pruefung", "edLetztePruefung", QStringLiteral("Letzte &Prüfung:"));
    edLetztePruefung->SetEmptyDate(true);
    f->addRow(new QLabel(QStringLiteral("Lieferart:"), pnClient));
    // Builds one row with a one-letter code and its meaning beside it. The label goes back through
    // the reference parameter, the edit as the result.
    auto lieferart = [this, f](const char* name, const char* caption, QLabel*& text) {
        auto* zeile = new QWidget(pnClient);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(zeile);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(1);
        StammGross(e);
        text = new QLabel(zeile);
        text->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
        hl->addWidget(e);
        hl->addWidget(text, 1);
        auto* l = new QLabel(QString::fromUtf8(caption), pnClient);
        l->setBuddy(e);
        f->addRow(l, zeile);
        // These are plain edits without a record field, so typing has to mark the form as changed
        // here. textEdited stays silent on setText, which keeps loading a record from marking it.
        connect(e, &QLineEdit::textEdited, this, [this] {
            SetDirtyData(true);
            lieferartTexte();
        });
        return e;
    };
    edKundeLieferart = lieferart("edKundeLieferart", "&Kunde / UST:", lbKundeLieferart);
    edLieferantLieferart = lieferart("edLieferantLieferart", "&Lieferant / VST:", lbLieferantLieferart);

    auto* knoepfe = new QHBoxLayout;
    nbUIDPruefen = new QPushButton(QStringLiteral("Prüfung der Ust-UID Nummer bei UID-Büro"), pnClient);
    nbUIDPruefen->setObjectName(QStringLiteral("nbUIDPruefen"));
    nbUIDPruefenDE = new QPushButton(QStringLiteral("Prüfung beim BZSt"), pnClient);
    nbUIDPruefenDE->setObjectName(QStringLiteral("nbUIDPruefenDE"));
    nbUIDPruefenDE->setToolTip(QStringLiteral("Prüfung der UID-Nummer beim Bundeszentralamt für Steuern"));
    knoepfe->addWidget(nbUIDPruefen);
    knoepfe->addWidget(nbUIDPruefenDE);
    f->addRow(knoepfe);
    connect(nbUIDPruefen, &QPushButton::clicked, this, [this] { onlinePruefen(); });
    connect(nbUIDPruefenDE, &QPushButton::clicked, this, [this] { onlinePruefenDE(); });

    auto* online = new QWidget(pnClient);
    auto* ol = new QHBoxLayout(online);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* zeilen = new QVBoxLayout;
    lbOnlinePruefung = new QLabel(online);
    lbOnlinePruefung->setObjectName(QStringLiteral("lbOnlinePruefung"));
    lbOnlineErgebnis = new QLabel(online);
    lbOnlineErgebnis->setObjectName(QStringLiteral("lbOnlineErgebnis"));
    zeilen->addWidget(lbOnlinePruefung);
    zeilen->addWidget(lbOnlineErgebnis);
    ol->addLayout(zeilen, 1);
    nbProtokoll = new QPushButton(QStringLiteral("Protokoll"), online);
    nbProtokoll->setObjectName(QStringLiteral("nbProtokoll"));
    ol->addWidget(nbProtokoll);
    auto* lo = new QLabel(QStringLiteral("Letzte &Online-Prüfung:"), pnClient);
    lo->setBuddy(nbProtokoll);
    f->addRow(lo, online);
    connect(nbProtokoll, &QPushButton::clicked, this, [this] {
        // The log is for the saved number, so pending changes are saved first; if that is refused,
        // nothing opens.
        if (dirtyData() && !CheckSaved())
            return;
        UIDCheckProtokollZeigen(this, nbProtokoll, CleanUpUIDNr(edUIDNummer->text().toUpper()));
    });

    dsDataSource->onAfterInit = TNotifyEvent(this, &TfmAdresseUidnrD::nachInit);
    // The base class's handler runs first to fill the bound controls, as the steps after it read
    // them. ossAbgleichen comes last because pruefungAnzeigen enables the number field without
    // regard to view mode or EUOSS, and ossAbgleichen then locks it for these.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
        auto* r = static_cast<TAdresseUIDNR*>(dsDataSource->GetDataRec());
        edKundeLieferart->setText(StammEnumKurz(r->fKunde_Lieferart_ID));
        edLieferantLieferart->setText(StammEnumKurz(r->fLieferant_Lieferart_ID));
        lieferartTexte();
        // Keeps the number as it was read, which nachSpeichern later compares with the saved one.
        // A new record has no earlier number, so the field is left alone.
        if (fMode != dmNew && fMode != dmNewAndGoBack)
            fGelesenUID = r->LUID_Nummer().trimmed();
        UIDPruefungAnzeigen(edUIDNummer->text(), lbUIDPruefung);
        nbUIDPruefenDE->setVisible(UIDHasHF(lrDeutschland));
        pruefungAnzeigen();
        ossAbgleichen();
    });
    // Puts the cleaned number into its edit and the nation and delivery kinds, which need their
    // own handling, into the record.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        const QString u = edUIDNummer->text().toUpper();
        if (u.trimmed() != kKeineUid)
            edUIDNummer->setText(CleanUpUIDNr(u));
        edNation->Schreiben();
        lieferartenLesen();
    });
    // nachSpeichern must tell a new record from a changed one by the mode in which the save began,
    // not by the mode the form has afterwards.
    OnBeforeDoSave = TNotifyEvent(this, this, [this](QObject*) { fModeBeimSpeichern = fMode; });
    OnAfterDoSave = TNotifyEvent(this, this, [this](QObject*) { nachSpeichern(); });
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edUIDNummer;
    nbUIDPruefenDE->setVisible(false);
    resize(520, 340);
}

void TfmAdresseUidnrD::SetFuerAdresse(int32_t adresseID)
{
    if (adresseID == 0)
        return;
    // The plain caption is kept once, so a second call builds on it and not on a caption that
    // already names an address. Customer 20001 who is also vendor 30001 appears as 20001/30001,
    // followed by the matchcode.
    if (fCaption.isNull())
        fCaption = saveCaption();
    fAdresseID = adresseID;
    QString t = fCaption + QStringLiteral(" für ");
    auto kunde = AdresseRolleLesen<TKunde>(adresseID);
    auto lieferant = AdresseRolleLesen<TLieferant>(adresseID);
    if (kunde)
        t += u' ' + kunde->LKtonr().trimmed();
    if (lieferant)
        t += (kunde ? QStringLiteral("/") : QStringLiteral(" ")) + lieferant->LKtonr().trimmed();
    auto a = StammRecordZuID(TAdresse::StaticClass(), adresseID);
    t += QStringLiteral(": ") + (a ? static_cast<TAdresse*>(a.get())->LMatchcode().trimmed() : QString());
    // The mode is added to this caption when the form shows a record.
    SetSaveCaption(t);
    setWindowTitle(t);
}

void TfmAdresseUidnrD::Init()
{
    // An opener that did not call SetFuerAdresse can pass the address as the property
    // fuerAdresseID. It is read before the base class initialises, since nachInit writes
    // fAdresseID into the record.
    if (fAdresseID == 0)
        SetFuerAdresse(property("fuerAdresseID").toInt());
    TFormCustomMerkmalDetail::Init();
}

void TfmAdresseUidnrD::nachInit(QObject*)
{
    // The number belongs to the address the list was opened for; an EU address lends its nation.
    auto* r = static_cast<TAdresseUIDNR*>(dsDataSource->GetDataRec());
    r->fAdresse_ID = fAdresseID;
    auto a = StammRecordZuID(TAdresse::StaticClass(), fAdresseID);
    const int32_t nationID = a ? int32_t(static_cast<TAdresse*>(a.get())->fNation_ID) : 0;
    auto n = StammRecordZuID(TNation::StaticClass(), nationID);
    // A nation outside the EU is not taken over, as it would turn the number into KEINE and lock
    // the field before the user has chosen anything.
    if (n && bool(static_cast<TNation*>(n.get())->fEU_Land)) {
        r->fNation_ID = nationID;
        edNation->Anzeigen();
        pruefungAnzeigen();
    }
}

// False also when no nation is chosen, so a caller that must tell "none" from "outside the EU" has
// to test the record as well.
bool TfmAdresseUidnrD::nationEU() const
{
    auto* n = static_cast<TNation*>(edNation->Record());
    return n && bool(n->fEU_Land);
}

void TfmAdresseUidnrD::pruefungAnzeigen()
{
    // The display is reset first, so each early way out leaves "Keine", no result and a disabled
    // log button.
    lbOnlinePruefung->setText(QStringLiteral("Keine"));
    lbOnlineErgebnis->clear();
    nbProtokoll->setEnabled(false);
    // Outside the EU there is no VAT id to check.
    if (edNation->Record() && !nationEU()) {
        edUIDNummer->setText(kKeineUid);
        edUIDNummer->setEnabled(false);
        return;
    }
    const QString uid = edUIDNummer->text().trimmed().toUpper();
    // A record being created has no earlier check to show, and one-stop-shop numbers are left out
    // as well. The log button is enabled even when no last check is found.
    if ((fMode == dmChange || fMode == dmView || fMode == dmViewDis) && !UIDIstOSS(uid)) {
        nbProtokoll->setEnabled(true);
        auto* r = static_cast<TAdresseUIDNR*>(dsDataSource->GetDataRec());
        if (THausfinUIDCheck* c = r->LLetzterUIDCheck()) {
            lbOnlinePruefung->setText(FormatDateTime(QStringLiteral("dd.mm.yyyy"), c->LPruefdatum()) + u' '
                                      + FormatDateTime(QStringLiteral("hh:nn:ss"), c->LPruefzeit()));
            lbOnlineErgebnis->setText(c->LErgebnis_Kurz_1().trimmed());
        }
    }
    edUIDNummer->setEnabled(uid != u"MOSS");
}

void TfmAdresseUidnrD::nationGeaendert()
{
    // The focus is read before pruefungAnzeigen, because disabling a focused field moves the focus
    // away. The second case covers a locked number field: tabbing from the nation skipped it and
    // landed on the date, so the focus must go back if the new nation unlocks the number.
    const bool warImUID = focusWidget() == edUIDNummer || (focusWidget() == edLetztePruefung && !edUIDNummer->isEnabled());
    // A nation left outside the EU again frees the field it locked.
    if (edUIDNummer->text().trimmed() == kKeineUid && nationEU()) {
        edUIDNummer->clear();
        edUIDNummer->setEnabled(true);
    }
    pruefungAnzeigen();
    if (!warImUID)
        return;
    // If the number is locked, the focus goes to the delivery kind of the side for which the form
    // was opened, the vendor's unless fuerKunde is set.
    if (edUIDNummer->isEnabled())
        edUIDNummer->setFocus();
    else if (property("fuerKunde").toBool())
        edKundeLieferart->setFocus();
    else
        edLieferantLieferart->setFocus();
}

void TfmAdresseUidnrD::uidVerlassen()
{
    const QString uid = edUIDNummer->text().toUpper();
    if (uid != edUIDNummer->text())
        edUIDNummer->setText(uid);
    ossAbgleichen();
    // A nation already entered is never replaced. With an empty one, "el123456789" is put into
    // capitals, its prefix EL is turned into GR, and the first nation with ISO code GR is taken.
    const QString rein = CleanUpUIDNr(uid);
    // An empty nation follows the number's country prefix ("EL" stands for Greece).
    if (!edNation->edit->text().trimmed().isEmpty() || rein.size() < 2 || UIDIstOSS(rein))
        return;
    const QString iso = rein.left(2) == u"EL" ? QStringLiteral("GR") : rein.left(2);
    TNation n;
    n.GetPB()->SetStatusFilter({9});
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (n.LISO_Code().trimmed() == iso) {
            // The loop's record is local and about to go, so the field is given a copy of its own.
            edNation->Setzen(std::unique_ptr<TRecord>(n.CreateCopy()));
            return;
        }
}

void TfmAdresseUidnrD::ossKlick()
{
    if (cbEUOSS->isChecked()) {
        // Ticking the box writes EUOSS, except over MOSS when the nation has no tax office with
        // the one-stop-shop number. Unticking empties the field whatever it held.
        auto* n = static_cast<TNation*>(edNation->Record());
        if ((n && NationHatOSSFinanzamt(n->LCode())) || edUIDNummer->text().trimmed() != u"MOSS")
            edUIDNummer->setText(QStringLiteral("EUOSS"));
    } else
        edUIDNummer->clear();
    SetDirtyData(true);
    ossAbgleichen();
}

void TfmAdresseUidnrD::ossAbgleichen()
{
    // Setting texts and the box below can trigger handlers that lead back here; the counter makes
    // such a nested call return at once.
    if (fOSSSperre > 0)
        return;
    ++fOSSSperre;
    const QString uid = edUIDNummer->text().trimmed().toUpper();
    const bool nurAnzeigen = fMode == dmView || fMode == dmViewDis;
    // MOSS locks the number and both delivery kinds and sets these to R. EUOSS locks just the
    // number, so the kinds stay editable outside view mode.
    if (uid == u"MOSS") {
        cbEUOSS->setChecked(true);
        edUIDNummer->setEnabled(false);
        edKundeLieferart->setEnabled(false);
        edLieferantLieferart->setEnabled(false);
        edKundeLieferart->setText(QStringLiteral("R"));
        edLieferantLieferart->setText(QStringLiteral("R"));
    } else {
        cbEUOSS->setChecked(uid == u"EUOSS");
        // For KEINE the lock set by pruefungAnzeigen must stay, so the field is not touched.
        if (uid != kKeineUid)
            edUIDNummer->setEnabled(uid != u"EUOSS" && !nurAnzeigen);
        edKundeLieferart->setEnabled(!nurAnzeigen);
        edLieferantLieferart->setEnabled(!nurAnzeigen);
    }
    lieferartTexte();
    --fOSSSperre;
}

void TfmAdresseUidnrD::lieferartTexte()
{
    // A code that is unknown or not offered shows an empty text, which tells the user while typing
    // that Validate will refuse it.
    const int32_t ku = StammEnumID(EIDTKUUIDLieferart, edKundeLieferart->text());
    const int32_t li = StammEnumID(EIDTLIUIDLieferart, edLieferantLieferart->text());
    lbKundeLieferart->setText(KundeLieferartAngeboten(ku) ? StammEnumText(ku) : QString());
    lbLieferantLieferart->setText(LieferantLieferartAngeboten(li) ? StammEnumText(li) : QString());
}

// A refused code leaves the record's former kind in place instead of overwriting it; Validate
// reports the same code to the user.
void TfmAdresseUidnrD::lieferartenLesen()
{
    auto* r = static_cast<TAdresseUIDNR*>(dsDataSource->GetDataRec());
    const int32_t ku = StammEnumID(EIDTKUUIDLieferart, edKundeLieferart->text());
    const int32_t li = StammEnumID(EIDTLIUIDLieferart, edLieferantLieferart->text());
    if (KundeLieferartAngeboten(ku))
        r->fKunde_Lieferart_ID = ku;
    if (LieferantLieferartAngeboten(li))
        r->fLieferant_Lieferart_ID = li;
}

void TfmAdresseUidnrD::Validate()
{
    // The base class checks first, then both delivery kinds, even for KEINE. The nation is checked
    // last and for real numbers alone, so KEINE with a nation outside the EU passes.
    TFormCustomMerkmalDetail::Validate();
    if (!KundeLieferartAngeboten(StammEnumID(EIDTKUUIDLieferart, edKundeLieferart->text())))
        EValidationViolation::CreateAndRaise(QStringLiteral("'Kunde / UST' ist ungültig."), 0, edKundeLieferart);
    if (!LieferantLieferartAngeboten(StammEnumID(EIDTLIUIDLieferart, edLieferantLieferart->text())))
        EValidationViolation::CreateAndRaise(QStringLiteral("'Lieferant / VST' ist ungültig."), 0, edLieferantLieferart);
    // The controls are checked: the record is filled from them only when it is written.
    if (edUIDNummer->text().trimmed().toUpper() == kKeineUid)
        return;
    // nationEU reads the record behind the field, so what was typed has to be resolved to a nation
    // first. An empty nation fails the check too.
    edNation->Aufloesen(false);
    if (!nationEU())
        EValidationViolation::CreateAndRaise(QStringLiteral("Die Nation muss ein EU-Land sein."), 0, edNation->edit);
}

void TfmAdresseUidnrD::onlinePruefen()
{
    // The check is made for the saved number, so pending changes are saved first or the check is
    // dropped. The refresh afterwards reads the record again and shows the outcome in the labels.
    if (dirtyData() && !CheckSaved())
        return;
    UIDNummerOnlinePruefen(CleanUpUIDNr(edUIDNummer->text().toUpper()));
    RefreshData();
}

void TfmAdresseUidnrD::onlinePruefenDE()
{
    if (dirtyData() && !CheckSaved())
        return;
    // Unlike the other check, this one is also given the address record, read afresh by its id.
    auto a = StammRecordZuID(TAdresse::StaticClass(), fAdresseID);
    UIDNummerOnlinePruefenDE(static_cast<TAdresse*>(a.get()), CleanUpUIDNr(edUIDNummer->text().toUpper()));
    RefreshData();
}

void TfmAdresseUidnrD::nachSpeichern()
{
    auto* r = static_cast<TAdresseUIDNR*>(dsDataSource->GetDataRec());
    const QString neu = r->LUID_Nummer().trimmed();
    // A changed number may go into the postings made under the old one.
    if (fModeBeimSpeichern == dmChange && !fGelesenUID.isEmpty() && neu != fGelesenUID) {
        TfmAdresseUIDNRChanged dlg(Application().MainForm());
        dlg.SetUIDNR(*r, fGelesenUID);
        dlg.ShowModal();
    }
    if (fModeBeimSpeichern == dmNew || fModeBeimSpeichern == dmNewAndGoBack) {
        // The first VAT id of a customer or vendor becomes its standard one.
        auto standard = [r](auto rolle) {
            // A role the address does not have is skipped, and an existing standard number is
            // kept: with 0 the new id is entered, with 12 nothing is written.
            if (!rolle || rolle->fAdresse_UIDNR_ID != 0)
                return;
            rolle->fAdresse_UIDNR_ID = r->fID;
            rolle->GetPB()->Update();
        };
        // The opener says through these properties which side it works for; a role that is not
        // named is not changed, even if the address has it.
        if (property("fuerKunde").toBool())
            standard(AdresseRolleLesen<TKunde>(r->fAdresse_ID));
        if (property("fuerLieferant").toBool())
            standard(AdresseRolleLesen<TLieferant>(r->fAdresse_ID));
    }
    // A further save in the same open form must compare with this number: after ATU1 became ATU2,
    // saving again asks nothing, and a change to ATU3 offers to replace ATU2.
    fGelesenUID = neu;
}
