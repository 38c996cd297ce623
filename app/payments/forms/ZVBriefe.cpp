#include "app/payments/forms/ZVBriefe.h"

#include "app/messenger/FMassMessenger.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrB.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportPipeline.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>

#include <climits>

namespace {

bool istMitteilungsListe(uint16_t id) { return id == uint16_t(kUeberweisungsmitteilung) || id == uint16_t(kEinziehungsmitteilung); }

bool gesetzt(int8_t tristate) { return tristate == int8_t(tsChecked); }

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The address of the line's account: the customer's or the vendor's; 0 for other accounts.
int32_t adresseDerZeile(TZahlungsverkehrZeile& z)
{
    TKonto* k = z.LKonto();
    if (!k)
        return 0;
    if (k->LKontoart_Nr() == kaLieferantenkonto)
        return k->fLieferant_Adresse_ID;
    if (k->LKontoart_Nr() == kaKundenkonto)
        return k->fKunde_Adresse_ID;
    return 0;
}

// The address is a customer's whose dunning type sends letters to the invoice contact.
bool rechnungsAnsprechpartner(TAdresse& adresse)
{
    TKunde* kunde = adresse.LKunde();
    TMahnart art;
    return kunde && kunde->fMahnart_ID != 0 && OPLiesID(art, kunde->fMahnart_ID) && art.fDruckAnRechnungAnsp;
}

// The customer's invoice contact, or under the in-house customer administration (clients up to
// 10) its fixed accounting contact, unless that one refuses e-mail.
bool fuerRechnungen(TAdresse& adresse, TAnsprechpartner& ap)
{
    TKunde* kunde = adresse.LKunde();
    if (kunde && kunde->fRechnungAnsprechp_ID != 0 && int32_t(kunde->fRechnungAnsprechp_ID) == int32_t(ap.fID))
        return true;
    return !EigenverwaltungActiv.isEmpty() && FibuInfo && FibuInfo->Mandant() && FibuInfo->Mandant()->fCode <= 10
           && int32_t(ap.fAbteilung_Code) == 299 && int32_t(ap.fCode) == 1 && ap.LE_Mail().trimmed().toUpper() != QLatin1String("NEIN");
}

// The amount a letter names for a payment: what goes to the vendor in a payment run, what is
// drawn from the customer in a collection run.
Currency briefBetrag(Currency c, TZVModus modus) { return modus == zvZahlung ? Currency() - c : c; }

// A detail's payment (or discount) movement in its primary part with the detail's sign.
Currency detailAnteil(TZahlungsZeileDetail& d, int32_t bewegungID)
{
    TOPBewegung b;
    if (bewegungID == 0 || !OPLiesID(b, bewegungID))
        return {};
    const TbetragRec* r = b.LBetragRec();
    const Currency c = r ? r->LBetragPrimaer() : Currency();
    return d.Multiplikator() == -1 ? Currency() - c : c;
}

// The job's letters: the run, one row per letter, and one row per paid item of each letter with
// the letter's head data, so that the form groups the items by letter.
class TZVMitteilungFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        if (!istMitteilungsListe(listenId))
            return false;
        auto* po = dynamic_cast<TMassMessengerZVZCustomPrintOptions*>(cpo);
        std::vector<TMassMessage*> briefe;
        if (po && po->mmd())
            for (TMassMessage* msg : po->mmd()->MessagesToPrint())
                if (dynamic_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions()))
                    briefe.push_back(msg);
        TZahlungsverkehr* lauf = po ? po->RootZV() : nullptr;
        const TZVModus modus = lauf ? lauf->LZahlungsverkehrModus_Nr() : zvZahlung;
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zahlungsverkehr")))) {
            std::vector<QVariantList> rows;
            if (lauf)
                rows.push_back({lauf->LBezeichnung().trimmed(), datumText(lauf->LDatum())});
            p->SetList({QStringLiteral("Bezeichnung"), QStringLiteral("Datum")}, rows);
            gefuellt = true;
        }
        const QStringList kopf = {QStringLiteral("Brief"),     QStringLiteral("Konto"),    QStringLiteral("Name"),
                                  QStringLiteral("Datum"),     QStringLiteral("Waehrung"), QStringLiteral("Betrag"),
                                  QStringLiteral("Skonto"),    QStringLiteral("Kopftext"), QStringLiteral("Fusstext"),
                                  QStringLiteral("MitBriefkopf"), QStringLiteral("MitBrieffuss")};
        auto kopfZeile = [&](TMassMessage* msg) {
            auto* o = static_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions());
            po->UpdateTo(msg, nullptr, nullptr);
            TZahlungsverkehrZeile& z = o->zvz();
            TKonto* k = z.LKonto();
            TWaehrung* w = z.LWaehrung();
            TAdresse* a = msg->Adresse();
            return QVariantList {msg->GruppenID() + u'/' + msg->EmpfaengerID(),
                                 k ? k->LKtonr().trimmed() : QString(),
                                 a ? a->LFirmenname_1().trimmed() : QString(),
                                 lauf ? datumText(lauf->LDatum()) : QString(),
                                 w ? w->LBezeichnung().trimmed() : QString(),
                                 briefBetrag(z.LSummeBetrag(), modus).ToDouble(),
                                 briefBetrag(z.LSummeSkonto(), modus).ToDouble(),
                                 po->Kopftext(),
                                 po->Fusstext(),
                                 o->MitBriefkopf,
                                 o->MitBrieffuss};
        };
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZahlungsverkehrZeile")))) {
            std::vector<QVariantList> rows;
            for (TMassMessage* msg : briefe)
                rows.push_back(kopfZeile(msg));
            p->SetList(kopf, rows);
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("ZahlungsZeileDetail")))) {
            QStringList felder = kopf;
            felder << QStringLiteral("OP_Nummer") << QStringLiteral("OP_Datum") << QStringLiteral("Faellig_Am")
                   << QStringLiteral("Zahlbetrag") << QStringLiteral("Skontobetrag");
            std::vector<QVariantList> rows;
            for (TMassMessage* msg : briefe) {
                const QVariantList k = kopfZeile(msg);
                auto* o = static_cast<TMassMessageCustomOptionsZVZ*>(msg->CustomOptions());
                std::vector<std::pair<QString, QVariantList>> posten;
                for (int32_t did : ZVLauf::DetailIDs(o->ZeileID())) {
                    TZahlungsZeileDetail d;
                    TOPHeader oh;
                    if (!OPLiesID(d, did) || !OPLiesID(oh, d.fOP_Header_ID))
                        continue;
                    // By due date, by project number first when asked.
                    const QString ordnung = (po->OPNachProjekten ? d.LOP_Projektnummer().trimmed() : QString()) + u'|'
                        + d.LFaellig_Am().ToDate().toString(Qt::ISODate) + u'|' + QString::number(did).rightJustified(10, u'0');
                    posten.emplace_back(ordnung, QVariantList {oh.LOP_Nummer().trimmed(), datumText(oh.LOP_Datum()),
                                                               datumText(d.LFaellig_Am()),
                                                               briefBetrag(detailAnteil(d, d.fOP_Bewegung_ID), modus).ToDouble(),
                                                               briefBetrag(detailAnteil(d, d.fOP_Bew_Skonto_ID), modus).ToDouble()});
                }
                std::stable_sort(posten.begin(), posten.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (const auto& [ordnung, werte] : posten)
                    rows.push_back(k + werte);
            }
            p->SetList(felder, rows);
            gefuellt = true;
        }
        return gefuellt;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

QPointer<TfmMassMessenger>& offenesFenster()
{
    static QPointer<TfmMassMessenger> f;
    return f;
}

} // namespace

// ---------------------------------------------------------------- options of one letter

TMassMessageCustomOptionsZVZ::TMassMessageCustomOptionsZVZ(TMassMessage* msg, int32_t zeileID)
    : TMassMessageCustomOptions(msg)
{
    zeileLesen(zeileID);
}

void TMassMessageCustomOptionsZVZ::zeileLesen(int32_t id)
{
    fZvz.Init();
    if (id != 0)
        OPLiesID(fZvz, id);
}

QString TMassMessageCustomOptionsZVZ::GetDruckDokumentname()
{
    TMassMessageDataProvider* p = mMsg() && mMsg()->mm() ? mMsg()->mm()->DataProvider() : nullptr;
    TZahlungsverkehr* lauf = fZvz.fID != 0 ? fZvz.LZahlungsverkehr() : nullptr;
    return (p ? p->GetFormCaption() : QString()) + u' ' + (lauf ? datumText(lauf->LDatum()) : QString());
}

void TMassMessageCustomOptionsZVZ::ResetToDefault(bool)
{
    TAusgabe* a = mMsg()->Ausgabe();
    MitBriefkopf = a && gesetzt(a->fBriefkopfDrucken);
    MitBrieffuss = a && gesetzt(a->fBrieffussDrucken);
    Sprache_Sprache = mMsg()->Sprache_Sprache;
    TAnsprechpartner* ap = mMsg()->OrigAnsprechpartner();
    FEmpfaengerID = ap ? int32_t(ap->fID) : 0;
}

void TMassMessageCustomOptionsZVZ::AssignFrom(TMassMessageCustomOptions* source)
{
    if (auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(source))
        zeileLesen(o->ZeileID());
}

// ---------------------------------------------------------------- the providers

void TMassMessageDataProviderZV::SetZV(const TZahlungsverkehr* zv)
{
    fZV.reset();
    if (!zv)
        return;
    fZV = std::make_unique<TZahlungsverkehr>();
    if (!OPLiesID(*fZV, zv->fID))
        fZV.reset();
}

void TMassMessageDataProviderZV::LoadMessages()
{
    fZaehler = 0;
    if (!fZVList.empty()) {
        for (int32_t id : fZVList)
            laufLesen(id);
    } else if (fZV) {
        laufLesen(fZV->fID);
    }
}

void TMassMessageDataProviderZV::laufLesen(int32_t laufID)
{
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, laufID))
        return;
    const bool mahnlauf = lauf.LZahlungsverkehrModus_Nr() == zvMahnung;
    TMMAusgabeMgr& mgr = mm()->AusgabeMgr();
    const int16_t liste = mm()->Basis_ListenID;
    for (int32_t zeileID : ZVLauf::ZeilenSortiert(laufID)) {
        TZahlungsverkehrZeile z;
        if (!OPLiesID(z, zeileID))
            continue;
        const int32_t adresseID = adresseDerZeile(z);
        TAdresse adresse;
        if (adresseID == 0 || !OPLiesID(adresse, adresseID))
            continue;
        if (!mahnlauf && NurAutoAviso) {
            TAdresseBank* ab = z.LAdresse_Bank();
            if (!ab || !ab->fAviso_Druck)
                continue;
        }
        mgr.LoadOneEmpfaenger(adresseID, 0, true);
        // Every contact person whose output of the list is active gets a letter.
        bool erstellt = false;
        TAnsprechpartner ap;
        ap.GetPB()->SetStatusFilter({4, 9});
        ap.SetKeyAbteilung(adresseID, INT32_MIN, INT32_MIN);
        std::vector<int32_t> ansprechpartner;
        for (ap.GetPB()->Get(9); ap.GetPB()->status() == 0 && ap.fAdresse_ID == adresseID; ap.GetPB()->Next())
            ansprechpartner.push_back(ap.fID);
        for (int32_t apID : ansprechpartner) {
            TMMAusgabeEmpfaenger* e = mgr.Empfaenger().GetItemByID(adresseID, apID);
            TAusgabe* a = e ? e->GetAusgabe(liste) : nullptr;
            if (!a || !a->fAnsprechpartnerAktiv)
                continue;
            TAnsprechpartner person;
            if (!OPLiesID(person, apID))
                continue;
            briefAnlegen(adresse, &person, zeileID);
            erstellt = true;
        }
        // None of them: a customer whose dunning type prints to the invoice contact gets its
        // letter there.
        if (!erstellt && rechnungsAnsprechpartner(adresse)) {
            for (int32_t apID : ansprechpartner) {
                if (!mgr.Empfaenger().GetItemByID(adresseID, apID))
                    continue;
                TAnsprechpartner person;
                if (!OPLiesID(person, apID) || !fuerRechnungen(adresse, person))
                    continue;
                briefAnlegen(adresse, &person, zeileID);
                erstellt = true;
            }
        }
        if (!erstellt)
            briefAnlegen(adresse, nullptr, zeileID);
        mm()->AsStringToGruppe(QString::fromLatin1(z.LZahlZeileDaten_Text()));
    }
}

void TMassMessageDataProviderZV::briefAnlegen(TAdresse& adresse, TAnsprechpartner* ap, int32_t zeileID)
{
    ++fZaehler;
    WaitInfoLazy(fZaehler, QString::number(fZaehler));
    auto m = std::make_unique<TMassMessage>(&mm()->Messages());
    m->SetOrigAnsprechpartner(ap);
    m->SetAnsprechpartner(ap);
    m->SetAdresse(&adresse);
    m->SetCustomOptions(NeueOptionen(m.get(), zeileID));
    m->ResetToDefault(true, false);
    mm()->Messages().Add(std::move(m));
}

bool TMassMessageDataProviderZV::AskPrintNextPreview()
{
    return UiServices().MessageDlg(NochAusdrucke() + QStringLiteral("\r\nAusgabe fortsetzen?"), mtConfirmation, mbYesNo, 0) == mrYes;
}

void TMassMessageDataProviderZV::SaveChanges(const QString& gruppenId, const QString& daten)
{
    TZahlungsverkehrZeile z;
    bool ok = false;
    const int32_t id = gruppenId.toInt(&ok);
    if (!ok || !OPLiesID(z, id))
        return;
    z.SZahlZeileDaten_Text(daten.left(4096).toLatin1());
    z.GetPB()->Update();
}

QString TMassMessageDataProviderZV::LoadChanges(const QString& gruppenId)
{
    const QString geerbt = TMassMessageDataProvider::LoadChanges(gruppenId);
    TZahlungsverkehrZeile z;
    bool ok = false;
    const int32_t id = gruppenId.toInt(&ok);
    if (!ok || !OPLiesID(z, id))
        return geerbt;
    return geerbt + QString::fromLatin1(z.LZahlZeileDaten_Text());
}

void TMassMessageDataProviderZV::AlleAusgegeben(const QString& text)
{
    QApplication::processEvents();
    UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0);
}

// ---------------------------------------------------------------- print options

TZahlungsverkehr* TMassMessengerZVZCustomPrintOptions::RootZV()
{
    if (fRootZV)
        return fRootZV.get();
    TMassMessage* erste = nullptr;
    if (mmd() && !mmd()->MessagesToPrint().empty())
        erste = mmd()->MessagesToPrint().front();
    else
        erste = cm();
    auto* o = erste ? dynamic_cast<TMassMessageCustomOptionsZVZ*>(erste->CustomOptions()) : nullptr;
    if (!o)
        return nullptr;
    auto lauf = std::make_unique<TZahlungsverkehr>();
    if (!OPLiesID(*lauf, o->zvz().fZahlungsverkehr_ID))
        return nullptr;
    fRootZV = std::move(lauf);
    return fRootZV.get();
}

std::optional<QString> TMassMessengerZVZCustomPrintOptions::FirmaNummer(TMassMessage& msg)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(msg.CustomOptions());
    TKonto* k = o ? o->zvz().LKonto() : nullptr;
    if (!k || !msg.Kunde())
        return std::nullopt;
    return k->LKtonr().trimmed();
}

std::optional<QString> TMassMessengerUeberweisungCustomPrintOptions::FirmaNummer(TMassMessage& msg)
{
    if (TLieferant* l = msg.Lieferant())
        return l->LEig_Kundennummer().trimmed();
    return TMassMessengerZVZCustomPrintOptions::FirmaNummer(msg);
}

bool TMassMessengerZVZCustomPrintOptions::GetEmailTextEx(QObject*, QString& betreff, QString& text)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(co());
    if (!o || !cm())
        return false;
    betreff = o->zvz().GetMahnText(maEMailBetreff).trimmed();
    text = o->zvz().GetMahnText(maEMailPDF);
    const bool mitText = !text.isEmpty();
    if (betreff.isEmpty())
        betreff = Vorgabe() + QStringLiteral(", %DATUM% (Ku-Nr: %FIRMA%)");
    if (TZahlungsverkehr* lauf = RootZV())
        betreff.replace(QStringLiteral("%DATUM%"), datumText(lauf->LDatum()));
    if (const std::optional<QString> nummer = FirmaNummer(*cm()))
        betreff.replace(QStringLiteral("%FIRMA%"), *nummer + QStringLiteral(", ") + (cm()->Adresse() ? cm()->Adresse()->LFirmenname_1().trimmed() : QString()));
    return mitText;
}

QString TMassMessengerZVZCustomPrintOptions::Kopftext()
{
    return cm() ? fTexte.Text(TextStufe(), maKopf, cm()->Sprache_Sprache.trimmed()) : QString();
}

QString TMassMessengerZVZCustomPrintOptions::Fusstext()
{
    return cm() ? fTexte.Text(TextStufe(), maFuss, cm()->Sprache_Sprache.trimmed()) : QString();
}

// ---------------------------------------------------------------- start and installation

namespace ZVBriefe {

TfmMassMessenger* Zeigen(TZahlungsverkehr& run, QWidget* owner, TFormBase* liste)
{
    if (TfmMassMessenger* offen = offenesFenster()) {
        offen->show();
        offen->raise();
        offen->activateWindow();
        return offen;
    }
    const TZVModus modus = run.LZahlungsverkehrModus_Nr();
    if (modus != zvZahlung && modus != zvEinziehung)
        throw Exception(QStringLiteral("Die Mitteilungen gibt es nur zu Zahlungs- und Einziehungsläufen."));
    std::unique_ptr<TMassMessageDataProviderZV> p;
    if (modus == zvZahlung)
        p = std::make_unique<TMassMessageDataProviderUeberweisung>();
    else
        p = std::make_unique<TMassMessageDataProviderEinzieher>();
    p->SetZV(&run);
    auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(owner, nullptr);
    if (liste) {
        p->OnRefreshBrowser = [liste = QPointer<TFormBase>(liste), f = QPointer<TfmMassMessenger>(f)] {
            if (liste)
                liste->ChangeDependent(f);
        };
        liste->AddOrChangeDependent(f);
    }
    f->mm()->Basis_ListenID = modus == zvZahlung ? kUeberweisungsmitteilung : kEinziehungsmitteilung;
    f->mm()->SetDataProvider(std::move(p));
    offenesFenster() = f;
    f->ShowData(dmChange);
    return f;
}

void Installieren()
{
    if (fabrik())
        return;
    fabrik() = std::make_shared<TZVMitteilungFabrik>();
    TPipelineFactory::AddFactory(fabrik());
    ZVMitteilungDrucken = [](TZahlungsverkehr& run, TFormBase* liste) { Zeigen(run, Application().MainForm(), liste); };
}

void Entfernen()
{
    if (!fabrik())
        return;
    TPipelineFactory::RemoveFactory(fabrik());
    fabrik().reset();
    ZVMitteilungDrucken = nullptr;
}

} // namespace ZVBriefe
