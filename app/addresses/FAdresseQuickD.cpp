#include "app/addresses/FAdresseQuickD.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FNation.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

QLineEdit* quickText(TFormCustomDetail* form, QFormLayout* l, const char* name, const char* caption, int laenge)
{
    auto* e = new QLineEdit(form->pnClient);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    auto* lb = new QLabel(QString::fromUtf8(caption), form->pnClient);
    lb->setBuddy(e);
    l->addRow(lb, e);
    StammGross(e);
    QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    return e;
}

template <class R>
void rolleAktualisieren(TRecord* rolle, int32_t bankID, int32_t uidID)
{
    auto* r = static_cast<R*>(rolle);
    if (bankID)
        r->fAdresse_Bank_ID = bankID;
    if (uidID)
        r->fAdresse_UIDNR_ID = uidID;
    r->GetPB()->Update();
}

} // namespace

TfmAdresseQuickD::TfmAdresseQuickD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmAdresseQuickD"));
    setWindowTitle(QStringLiteral("Adresse Quick"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    dsRolle = new TMkDataSource(this);
    dsRolle->setObjectName(QStringLiteral("dsRolle"));
    dsRolle->SetDictionary(dbMandant);
    dsRolle->SetRecClass(TKunde::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* nation, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SNation(static_cast<TBaseNation*>(nation)); };
    edFirmenname1 = AdresseFeld(this, dsDataSource, f, "edFirmenname1", "Firmenname_1", "Name&1:", 50);
    edMatchcode = AdresseFeld(this, dsDataSource, f, "edMatchcode", "Matchcode", "Matc&hcode:", 20);
    StammGross(edMatchcode);
    edStrasse = AdresseFeld(this, dsDataSource, f, "edStrasse", "Strasse", "Straße:", 35);
    edPlz = AdresseFeld(this, dsDataSource, f, "edPlz", "Plz", "&Plz/Ort:", 8);
    StammGross(edPlz);
    edOrt = AdresseFeld(this, dsDataSource, f, "edOrt", "Ort", "Ort:", 30);
    edTelefon1 = AdresseFeld(this, dsDataSource, f, "edTelefon1", "Telefon_1", "Telefon &1:", 30);
    edEMail = AdresseFeld(this, dsDataSource, f, "edEMail", "E_Mail", "E-&Mail:", 100);
    for (bool kunde : {true, false}) {
        auto* v = new TStammVerweis(this, f, kunde ? "edKUZahlungsbedingung" : "edLIZahlungsbedingung", QStringLiteral("&Zahlbed:"),
                                    "Zahlungsbed_ID", ZahlungsbedingungVerweis(kunde), 3);
        v->quelle = dsRolle;
        (kunde ? edKUZahlungsbed : edLIZahlungsbed) = v;
    }
    edZahlungsbed = edKUZahlungsbed;
    fLayout = f;
    f->setRowVisible(edLIZahlungsbed->label, false);
    edBankkonto = quickText(this, f, "edBankkonto", "IBAN:", 35);
    edIBANGruppiert = new QLabel(pnClient);
    edIBANGruppiert->setObjectName(QStringLiteral("edIBANGruppiert"));
    f->addRow(QString(), edIBANGruppiert);
    connect(edBankkonto, &QLineEdit::textChanged, this, [this] { ibanAnzeigen(); });
    edBankBlz = quickText(this, f, "edBankBlz", "&Bank:", 15);
    edUIDNummer = quickText(this, f, "edUIDNummer", "UID-Nr:", 20);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
        dsRolle->Refresh();
        edZahlungsbed->Anzeigen();
    });
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        dsRolle->Init();
        // A new partner starts in the home currency and in the client's country.
        TRecord* r = dsRolle->GetDataRec();
        TBaseWaehrung* w = fKunde ? static_cast<TKunde*>(r)->LWaehrung_Inland() : static_cast<TLieferant*>(r)->LWaehrung_Inland();
        if (w) {
            if (fKunde)
                static_cast<TKunde*>(r)->fWaehrung_1_ID = w->fID;
            else
                static_cast<TLieferant*>(r)->fWaehrung_1_ID = w->fID;
        }
        if (const auto* n = mandantInland ? mandantInland->Nation() : nullptr)
            if (auto nation = StammRecordZuID(TNation::StaticClass(), n->ID))
                GetAdresseRec()->SNation(static_cast<TBaseNation*>(nation.get()));
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edNation->Schreiben(); });
    activeControls->activeAtNew = edNation->edit;
    resize(460, 470);
}

TAdresse* TfmAdresseQuickD::GetAdresseRec() { return static_cast<TAdresse*>(dsDataSource->GetDataRec()); }

void TfmAdresseQuickD::SetFuer_Kunde(bool kunde)
{
    fKunde = kunde;
    dsRolle->SetRecClass(kunde ? TKunde::StaticClass() : TLieferant::StaticClass());
    SetSaveCaption(kunde ? QStringLiteral("Kunde Quick") : QStringLiteral("Lieferant Quick"));
    setWindowTitle(saveCaption());
    // The payment terms of the dialog's side.
    edZahlungsbed = kunde ? edKUZahlungsbed : edLIZahlungsbed;
    fLayout->setRowVisible(edKUZahlungsbed->label, kunde);
    fLayout->setRowVisible(edLIZahlungsbed->label, !kunde);
}

void TfmAdresseQuickD::ibanAnzeigen()
{
    const QString iban = BankkontoBereinigen(beIBAN, edBankkonto->text());
    QString gruppiert;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        gruppiert += (gruppiert.isEmpty() ? QString() : QStringLiteral(" ")) + iban.mid(i, 4);
    edIBANGruppiert->setText(gruppiert);
    const bool gueltig = !iban.isEmpty() && ValidateIBAN(iban) == ibanOk;
    edIBANGruppiert->setStyleSheet(gueltig ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

void TfmAdresseQuickD::Validate()
{
    TFormCustomDetail::Validate();
    const QString iban = BankkontoBereinigen(beIBAN, edBankkonto->text());
    if (iban.size() > 4 && ValidateIBAN(iban) != ibanOk
        && VtlMessageDlg(QStringLiteral("IBAN ist wahrscheinlich ungültig!\r\nWollen Sie trotzdem abspeichern?"), mtConfirmation, mbYesNo, 0)
               != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
}

void TfmAdresseQuickD::bankSchreiben(TRecord* rolle)
{
    const QString iban = BankkontoBereinigen(beIBAN, edBankkonto->text());
    if (iban.size() <= 4)
        return;
    TAdresse* a = GetAdresseRec();
    // The bank by the BIC typed, else by the sort code the IBAN holds; a bank not in the
    // directory yet is entered there.
    const QString nation = a->LNation_Code().trimmed();
    const QString bic = edBankBlz->text().trimmed().toUpper();
    const QString blz = iban.size() >= 9 && iban.startsWith(u"AT") ? iban.mid(4, 5)
                        : iban.size() >= 12 && iban.startsWith(u"DE") ? iban.mid(4, 8)
                                                                       : QString();
    bool neu = false;
    const int32_t code = TBank::SucheBankCodeEx(bic.isEmpty() ? kvBlz : kvSwift, nation, blz, QString(), QString(), bic, -1, neu);
    TBank bank;
    bank.GetPB()->SetStatusFilter({4});
    if (code > 0 && !neu) {
        bank.SetKeyCode(nation, code);
        bank.GetPB()->Curr();
    }
    if (code <= 0 || neu || bank.GetPB()->status() != 0) {
        if (const auto& s = AdresseSchreibSchritt())
            s(QStringLiteral("Bank"));
        bank.Init();
        if (auto n = StammRecordZuID(TNation::StaticClass(), a->fNation_ID))
            bank.SNation(static_cast<TBaseNation*>(n.get()));
        bank.fCode = code > 0 ? code : NaechsterBankCode(nation);
        bank.SBlz(blz);
        bank.SSwiftcode(bic);
        bank.SBezeichnung_1(bic.isEmpty() ? QStringLiteral("OHNE") : bic);
        bank.GetPB()->Insert();
    }
    if (const auto& s = AdresseSchreibSchritt())
        s(QStringLiteral("Bankverbindung"));
    TAdresseBank ab;
    ab.Init();
    ab.fCode = 1;
    ab.fAdresse_ID = a->fID;
    ab.fNation_ID = bank.fNation_ID;
    ab.fBank_ID = bank.fID;
    ab.SKontoverbindung_Nr(kvSwift);
    ab.SBankkontoeingabeart_Nr(beIBAN);
    ab.SBankkonto(iban);
    ab.GetPB()->Insert();
    if (fKunde)
        rolleAktualisieren<TKunde>(rolle, ab.fID, 0);
    else
        rolleAktualisieren<TLieferant>(rolle, ab.fID, 0);
}

void TfmAdresseQuickD::uidSchreiben(TRecord* rolle)
{
    const QString uid = edUIDNummer->text().trimmed().toUpper().remove(u' ');
    if (uid.size() <= 4)
        return;
    if (const auto& s = AdresseSchreibSchritt())
        s(QStringLiteral("UID"));
    TAdresse* a = GetAdresseRec();
    TAdresseUIDNR u;
    u.Init();
    u.fAdresse_ID = a->fID;
    u.SUID_Nummer(uid);
    u.fNation_ID = a->fNation_ID;
    u.GetPB()->Insert();
    if (fKunde)
        rolleAktualisieren<TKunde>(rolle, 0, u.fID);
    else
        rolleAktualisieren<TLieferant>(rolle, 0, u.fID);
}

void TfmAdresseQuickD::Save()
{
    // Address, role, bank connection and VAT id go in together or not at all.
    dsDataSource->Restore();
    if (edZahlungsbed->edit->isModified() || !edZahlungsbed->Record())
        edZahlungsbed->Aufloesen(false);
    dsRolle->RestoreWoValidate();
    edZahlungsbed->Schreiben();
    TRecord* rolle = dsRolle->GetDataRec();
    rolle->ValidateEx();
    TAdresseRollen r;
    r.adresse = GetAdresseRec();
    r.adresseNeu = true;
    TAdresseRolle& eigene = fKunde ? r.kunde : r.lieferant;
    eigene.rec = rolle;
    eigene.gewaehlt = true;
    eigene.neu = true;
    if (fKunde)
        r.adresse->fIst_Lieferadresse = true;
    try {
        AdresseRollenSchreiben(r);
        bankSchreiben(rolle);
        uidSchreiben(rolle);
    } catch (const EMkError& e) {
        if (e.GetStatus() == 5)
            throw EValidationViolation(QStringLiteral("%1 existiert bereits.").arg(r.adresse->IdText()));
        throw;
    }
    fKtonr = fKunde ? static_cast<TKunde*>(rolle)->LKtonr().trimmed() : static_cast<TLieferant*>(rolle)->LKtonr().trimmed();
}

QString AdresseQuickAnlegen(bool kunde, QWidget* bei)
{
    std::unique_ptr<TfmAdresseQuickD> d(TFormBaseDetail::CreateForParent<TfmAdresseQuickD>(bei, nullptr));
    d->SetFuer_Kunde(kunde);
    if (d->ShowData(dmNewAndGoBack) != mrOk)
        return QString();
    return d->Ktonr();
}
