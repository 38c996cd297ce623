#include "app/invoicing/RechnungMassenversand.h"

#include "datamodel/services/UebersetzungMgr.h"

#include "app/balances/BriefTexte.h"
#include "app/balances/KontoBriefe.h"
#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/RechnungDruck.h"
#include "app/messenger/FMassMessenger.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VOZeraMgr.h"

#include "plugins/actions/ActionMgr.h"

#include "base/forms/FBaseBrowse.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

QString rmDatum(const TDateTime& d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

QString rmBelegartName(int32_t id)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(id);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 ? b.LBezeichnung().trimmed() : QString();
}

// The gross total of a document in memory from its lines.
Currency rmBrutto(TEAOPHeaderEx& doc)
{
    doc.UpdateSummen();
    Currency s;
    for (const TEAOPHeaderExSumme& z : doc.GetSummenList())
        s += z.Netto + z.Mwst;
    return s;
}

// The gross total of a stored document from its lines.
Currency rmBrutto(const TEAOPHeader& h)
{
    TEAOPHeaderEx doc;
    TEAOPHeader kopie;
    kopie.Assign(const_cast<TEAOPHeader*>(&h));
    doc.Load(kopie);
    return rmBrutto(doc);
}

// The stored document of that id; false when it is gone.
bool rmBelegLesen(TEAOPHeader& h, int32_t id)
{
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(id);
    h.GetPB()->Curr();
    return h.GetPB()->status() == 0;
}

// The language "D" of the client, else its first language; none without languages.
int32_t rmSpracheD()
{
    TBaseSprache s;
    s.GetPB()->SetStatusFilter({4, 9});
    int32_t erste = 0;
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (s.LSprache().trimmed() == QLatin1String("D"))
            return int32_t(s.fID);
        if (erste == 0)
            erste = int32_t(s.fID);
    }
    return erste;
}

template <class O>
class TRechnungOptionenKlasse : public TMassMessageCustomOptionsClass {
public:
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const override { return std::make_unique<O>(msg, TKonto(), nullptr); }
    int CompareForSort(TMassMessage* a, TMassMessage* b, int spalte) const override
    {
        auto* oa = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(a->CustomOptions());
        auto* ob = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(b->CustomOptions());
        if (!oa || !ob)
            return 0;
        const auto vergleich = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (spalte) {
        case 0: return vergleich(oa->EAOPHeader().LDatum().Value(), ob->EAOPHeader().LDatum().Value());
        case 1: return QString::localeAwareCompare(oa->EAOPHeader().LNummer().trimmed(), ob->EAOPHeader().LNummer().trimmed());
        case 2: return vergleich(oa->Saldo, ob->Saldo);
        default: return 0;
        }
    }
    int GetCount() const override { return 3; }
    QString GetHeaderText(int index) const override
    {
        static const QString texte[] = {QStringLiteral("Datum"), QStringLiteral("Nummer"), QStringLiteral("Saldo")};
        return index >= 0 && index < 3 ? texte[index] : QString();
    }
    int GetHeaderWidth(int index) const override { return index >= 0 && index < 3 ? -100 : -1; }
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget*) const override { return nullptr; }
};

TMassMessageDataProviderRechnung_Base* rmAnbieter(TMassMessage* m)
{
    return m && m->mm() ? dynamic_cast<TMassMessageDataProviderRechnung_Base*>(m->mm()->DataProvider()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- options of one message

TMassMessageCustomOptionsRechnung_Base::TMassMessageCustomOptionsRechnung_Base(TMassMessage* msg, const TKonto& konto,
                                                                               const TEAOPHeader* doc)
    : TMassMessageCustomOptions(msg)
{
    fKonto.Assign(const_cast<TKonto*>(&konto));
    if (doc)
        fDoc.Assign(const_cast<TEAOPHeader*>(doc));
}

bool TMassMessageCustomOptionsRechnung_Base::IstHonorarnote() const
{
    TFormular* f = mMsg() ? mMsg()->Formular() : nullptr;
    return f && f->fCode == 2;
}

int16_t TMassMessageCustomOptionsRechnung_Base::TextSlot(bool honorarnote) const
{
    if (fKonto.LKontoart_Nr() == kaLieferantenkonto)
        return rtsRechnung;
    if (IstLieferschein)
        return rtsLieferschein;
    if (IstAuftrag)
        return rtsAuftrag;
    if (IstAngebot() || fDoc.LArt_Nr() == faAngebot)
        return rtsAngebot;
    if (honorarnote)
        return rtsHonorarnote;
    return Saldo < Currency(0) ? rtsGutschrift : rtsRechnung;
}

QString TMassMessageCustomOptionsRechnung_Base::Text(TMahntextArt art, bool honorarnote)
{
    const int16_t slot = TextSlot(honorarnote);
    const QString sprache = mMsg() ? mMsg()->Sprache_Sprache.trimmed() : QString();
    TTextCache& c = fCache[std::min<int>(int(art), 3)];
    if (c.slot != slot || c.art != int(art) || c.sprache != sprache) {
        TBriefTexte texte;
        QString t = texte.Text(slot, art, sprache);
        if (t.isEmpty() && sprache != QLatin1String("D"))
            t = texte.Text(slot, art, QStringLiteral("D"));
        c = {slot, int(art), sprache, t};
    }
    QString t = c.text;
    // The offer's head text speaks of the offer; subject and body keep their wording.
    if (art == maKopf && IstAngebot()) {
        for (const auto& [von, nach] : {std::pair {"Rechnung", "Angebot"}, {"Rechn", "Angebot"}, {"Rech", "Angebot"},
                                        {"RECHNUNG", "ANGEBOT"}, {"RECHN", "ANGEBOT"}, {"RECH", "ANGEBOT"}})
            t.replace(QLatin1String(von), QLatin1String(nach));
    }
    return t;
}

QString TMassMessageCustomOptionsRechnung_Base::Dokumentname() const
{
    QString name;
    if (IstLieferschein)
        name = QStringLiteral("Lieferschein");
    else if (IstAuftrag)
        name = QStringLiteral("Auftragsbestätigung");
    else if (IstHonorarnote())
        name = QStringLiteral("Honorarnote");
    else if (IstAngebot())
        name = QStringLiteral("Angebot");
    else
        name = Saldo < Currency(0) ? QStringLiteral("Gutschrift") : QStringLiteral("Rechnung");
    if (fDoc.LArt_Nr() == faVorlage)
        name = QStringLiteral("Vorlage");
    else if (fDoc.LArt_Nr() == faAngebot)
        name = QStringLiteral("Angebot");
    return name;
}

QString TMassMessageCustomOptionsRechnung_Base::GetcoEmpfaengerID()
{
    // A document's delivery note goes to the same addressee as a message of its own.
    return QString::number(fDoc.fID) + (IstLieferschein ? QStringLiteral("L") : IstAuftrag ? QStringLiteral("A") : QString());
}

QString TMassMessageCustomOptionsRechnung_Base::GetDruckDokumentname()
{
    return Dokumentname() + QLatin1Char(' ') + rmDatum(fDoc.LDatum()) + QLatin1Char(' ') + DateinameSicher(fDoc.LNummer());
}

QString TMassMessageCustomOptionsRechnung_Base::GetValue(int index)
{
    switch (index) {
    case 0: return rmDatum(fDoc.LDatum());
    case 1: return (rmBelegartName(int32_t(fDoc.fBelegart_ID)) + QLatin1Char(' ') + fDoc.LNummer().trimmed()).trimmed();
    case 2: return FormatCurr(QStringLiteral("#,##0.00"), Saldo);
    default: return {};
    }
}

void TMassMessageCustomOptionsRechnung_Base::UpdateDateiname(QString& name)
{
    const QString nummer = DateinameSicher(fDoc.LNummer());
    const QDate datum = fDoc.LDatum().ToDate();
    const auto ersetze = [&name](const char* platzhalter, const QString& wert) { name.replace(QLatin1String(platzhalter), wert, Qt::CaseInsensitive); };
    // The longer names first: "%OP_DATUM2%" before "%OP_DATUM%".
    ersetze("%OP_DATUM2%", datum.toString(QStringLiteral("yyyyMMdd")));
    ersetze("%OP_DATUM%", datum.toString(QStringLiteral("dd.MM.yyyy")));
    ersetze("%OP_NUMMER%", nummer);
    ersetze("%OPNUMMER%", nummer);
    ersetze("%OPDATUM%", datum.toString(QStringLiteral("dd.MM.yyyy")));
    ersetze("%NUMMER%", nummer);
    ersetze("%OP_ART%", DateinameSicher(rmBelegartName(int32_t(fDoc.fBelegart_ID))));
    ersetze("%ART3%", DateinameSicher(Dokumentname()));
}

void TMassMessageCustomOptionsRechnung_Base::ResetToDefault(bool)
{
    KontoBriefe::PartnerLesen(fKonto, fKunde, fLieferant);
    if (auto* p = rmAnbieter(mMsg()); p && p->Formular()) {
        TFormular* f = p->Formular();
        if (f->fListen_ID == mMsg()->ListenID())
            mMsg()->SetFormular(f);
        else if (TFormular* gleich = mMsg()->FormularCodeToFormular(f->fCode))
            mMsg()->SetFormular(gleich);
    }
    TAusgabe* a = mMsg()->Ausgabe();
    MitZahlscheintext = a && a->fZahlscheinDrucken == int8_t(tsChecked);
    MitBriefkopf = a && a->fBriefkopfDrucken == int8_t(tsChecked);
    MitBrieffuss = a && a->fBrieffussDrucken == int8_t(tsChecked);
    TAnsprechpartner* ap = mMsg()->OrigAnsprechpartner();
    EmpfaengerAnsprechpartnerID = ap ? int32_t(ap->fID) : 0;
}

void TMassMessageCustomOptionsRechnung_Base::AssignFrom(TMassMessageCustomOptions* source)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(source);
    if (!o)
        return;
    fKonto.Assign(&o->fKonto);
    fDoc.Assign(&o->fDoc);
    IstLieferschein = o->IstLieferschein;
    IstAuftrag = o->IstAuftrag;
    Saldo = o->Saldo;
    MitBriefkopf = o->MitBriefkopf;
    MitBrieffuss = o->MitBrieffuss;
    MitZahlscheintext = o->MitZahlscheintext;
    EmpfaengerAnsprechpartnerID = o->EmpfaengerAnsprechpartnerID;
    fKunde = o->fKunde;
    fLieferant = o->fLieferant;
}

// ---------------------------------------------------------------- the providers

void TMassMessageDataProviderRechnung_Base::SetFormular(const TFormular* value)
{
    fFormular.reset();
    if (value) {
        fFormular = std::make_unique<TFormular>();
        fFormular->Assign(const_cast<TFormular*>(value));
    }
}

const TMassMessageCustomOptionsClass& TMassMessageDataProviderRechnung_Base::GetCustomOptionsClass()
{
    static const TRechnungOptionenKlasse<TMassMessageCustomOptionsRechnung_Rechnung> rechnung;
    static const TRechnungOptionenKlasse<TMassMessageCustomOptionsRechnung_Angebot> angebot;
    if (fOptionen && fOptionen->Vorlagendruck)
        return angebot;
    return rechnung;
}

void TMassMessageDataProviderRechnung_Base::nachrichtHinzufuegen(TKonto& konto, TAdresse& adresse, const TEAOPHeader& doc, bool lieferschein)
{
    auto m = std::make_unique<TMassMessage>(&mm()->Messages());
    m->SetAdresse(&adresse);
    if (lieferschein && KontoArt == kaKundenkonto)
        m->SetCustomListenID(122);
    std::unique_ptr<TMassMessageCustomOptionsRechnung_Base> o;
    if (doc.LArt_Nr() == faAngebot)
        o = std::make_unique<TMassMessageCustomOptionsRechnung_Angebot>(m.get(), konto, &doc);
    else if (fOptionen && fOptionen->Vorlagendruck)
        o = std::make_unique<TMassMessageCustomOptionsRechnung_Vorlage>(m.get(), konto, &doc);
    else
        o = std::make_unique<TMassMessageCustomOptionsRechnung_Rechnung>(m.get(), konto, &doc);
    o->IstLieferschein = lieferschein;
    // The preview's document as it stands, unsaved lines included.
    o->Saldo = fOptionen && fOptionen->Preview_OP ? rmBrutto(*fOptionen->Preview_OP) : rmBrutto(doc);
    m->SetCustomOptions(std::move(o));
    m->ResetToDefault(true, false);
    mm()->Messages().Add(std::move(m));
}

void TMassMessageDataProviderRechnung_Base::LoadMessages()
{
    if (!fOptionen)
        return;
    if (TEAOPHeaderEx* vorschau = fOptionen->Preview_OP) {
        const TEAOPHeader& h = vorschau->GetRec();
        TKonto konto;
        TAdresse a;
        bool gefunden = false;
        if (h.fKonto_ID != 0) {
            konto.GetPB()->SetStatusFilter({4, 9});
            konto.SetKeyKonto_ID(int32_t(h.fKonto_ID));
            konto.GetPB()->Curr();
            gefunden = konto.GetPB()->status() == 0 && KontoBriefe::AdresseLesen(konto, a);
        }
        if (!gefunden) {
            // A customer not created yet: an empty account and address stand in for the preview.
            konto.Init();
            konto.SKontoart_Nr(KontoArt);
            a.Init();
            a.fSprache_ID = rmSpracheD();
        }
        nachrichtHinzufuegen(konto, a, h, false);
        return;
    }
    TRechnungsListe& liste = fOptionen->OPListe();
    for (int i = 0; i < liste.Count(); ++i) {
        TEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(liste.Items(i)->EAOPHeader_ID);
        h.GetPB()->Curr();
        // Deleted since it was collected: left out.
        if (liste.Items(i)->EAOPHeader_ID == 0 || h.GetPB()->status() != 0)
            continue;
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(int32_t(h.fKonto_ID));
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            continue;
        // The account range of the dialog restricts the documents.
        bool imBereich = true;
        fOptionen->OnKontoFilter(nullptr, &konto, imBereich);
        if (!imBereich)
            continue;
        TAdresse a;
        if (!KontoBriefe::AdresseLesen(konto, a))
            continue;
        if (fOptionen->Rechnungsdruck)
            nachrichtHinzufuegen(konto, a, h, false);
    }
}

void TMassMessageDataProviderRechnung_Base::SaveErledigt()
{
    TMassMessageList& liste = mm()->Messages();
    for (int i = 0; i < liste.Count(); ++i) {
        TMassMessage* m = liste.Item(i);
        auto* o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(m->CustomOptions());
        // Delivery notes and order confirmations leave the document's state alone.
        if (!m->Erledigt || !o || o->EAOPHeader_ID() == 0 || o->IstLieferschein || o->IstAuftrag)
            continue;
        TAusgabe* a = m->Ausgabe();
        const TDruckmedium medium = a ? a->LDruckmedium_Nr() : dmDrucker;
        const TVerkaufsbelegAusgabestatus status = medium == dmFax ? vbasFax : medium == dmEMail ? vbasEmail : medium == dmDatei ? vbasExport : vbasDrucker;
        const TDateTime jetzt = m->DruckDatumZeit.Value() != 0 ? m->DruckDatumZeit : TDateTime::Now();
        // Each document in a short transaction of its own: a long run holds no locks.
        RunInTransaction([&] {
            TEAOPHeader h;
            if (!rmBelegLesen(h, o->EAOPHeader_ID()))
                return;
            h.SAusgabestatus_Nr(status);
            h.SAusgabedatum(jetzt.DatePart());
            h.SAusgabezeit(jetzt);
            h.GetPB()->Update();
        });
    }
    if (OnErledigtGespeichert)
        OnErledigtGespeichert();
}

std::unique_ptr<TMassMessengerDruckCustomPrintOptions> TMassMessageDataProviderRechnung_Base::CreateCustomPrintOptions(TMassMessengerDruck* mmd)
{
    auto po = std::make_unique<TMassMessengerRechnungCustomPrintOptions>();
    po->Kontoart = KontoArt;
    po->Probedruck = mmd && mmd->Preview;
    po->Kopie = mmd && mmd->PreviewToPrinter;
    if (fOptionen)
        po->Preview_OP = fOptionen->Preview_OP;
    return po;
}

TMassMessageDataProviderRechnung_Rechnung::TMassMessageDataProviderRechnung_Rechnung()
{
    if (glbBelegArchivAktiv || glbVOZeraMgr().Aktiv())
        OnGetPDFCopy = [this](TMassMessage* m, const QString& pdf) { Archivieren(m, pdf); };
}

void TMassMessageDataProviderRechnung_Rechnung::Archivieren(TMassMessage* msg, const QString& pdf)
{
    auto* o = msg ? dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(msg->CustomOptions()) : nullptr;
    if (!o || o->EAOPHeader_ID() == 0)
        return;
    RunInTransaction([&] {
        TEAOPHeader h;
        if (!rmBelegLesen(h, o->EAOPHeader_ID()))
            throw EValidationViolation(o->Dokumentname() + QLatin1Char(' ') + o->EAOPHeader().LNummer().trimmed()
                                       + QStringLiteral(" wurde bereits gelöscht."));
        TJournalHeader j;
        j.GetPB()->SetStatusFilter({4});
        j.SetKeyID(h.fJouHead_ID);
        j.GetPB()->Curr();
        if (h.fJouHead_ID == 0 || j.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Zu ") + h.IdText() + QStringLiteral(" gibt es keine Buchung, die Archivkopie kann nicht abgelegt werden."));
        if (glbBelegArchivAktiv) {
            TCustomActionExItm* upload = glbActionMgr() ? glbActionMgr()->FindActionByName(QStringLiteral("PPBelegFTPUpload")) : nullptr;
            if (!upload || !upload->GetPublicFunction())
                throw Exception(QStringLiteral("Das Hochladen ins Belegarchiv ist in dieser Version noch nicht verfügbar."));
            const QString barcode = h.LBarcode();
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegFTPUpload"), {pdf, barcode});
            // The journal keeps the barcode without the client's archive prefix.
            const QString kuerzel = MandantDivEinstellung2 ? MandantDivEinstellung2->LBelegarchivArchivistaKuerzel() : QString();
            j.SExterneUID(!kuerzel.isEmpty() && barcode.startsWith(kuerzel) ? barcode.mid(kuerzel.size()) : barcode);
        } else {
            TBaseBelegart art;
            art.GetPB()->SetStatusFilter({4, 9});
            art.SetKeyID(j.fBelegart_ID);
            art.GetPB()->Curr();
            TVOZeraMgrFileHLP hlp(glbVOZeraMgr());
            hlp.AddFileTOTMP(pdf);
            hlp.AddTmpToVOZera(art.GetPB()->status() == 0 ? art.LBezeichnung().trimmed() : QString(), j.LBelegdatum());
            // The posting drops its reference to the copy of an earlier output (the same document
            // again when the bytes are the same, which the archive counted once more).
            const QString alt = j.LExterneUID().trimmed();
            if (!alt.isEmpty())
                glbVOZeraMgr().IncRef(alt, -1);
            j.SExterneUID(hlp.CurrExtUIDNr);
        }
        j.GetPB()->Update();
    });
}

bool TMassMessageDataProviderRechnung_Rechnung::mitPDFCopy(TMassMessage* msg)
{
    auto* o = msg ? dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(msg->CustomOptions()) : nullptr;
    if (o && (o->IstAngebot() || o->IstLieferschein || o->IstAuftrag))
        return false;
    return TMassMessageDataProviderRechnung_Base::mitPDFCopy(msg);
}

void TMassMessageDataProviderRechnung_Rechnung::SignPDFBat(TMassMessage*, QString& bat)
{
    const QString datei = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("SignPDF.bat"));
    bat = QFileInfo::exists(datei) ? datei : QString();
}

bool TMassMessageDataProviderRechnung_Rechnung::ValidateCanPrint(TMassMessage* msg, QString& resultText)
{
    if (!TMassMessageDataProviderRechnung_Base::ValidateCanPrint(msg, resultText))
        return false;
    auto* o = msg ? dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(msg->CustomOptions()) : nullptr;
    if (!o || o->EAOPHeader_ID() == 0)
        return true;
    QString sperre;
    if (GlbTaetigkeitsMgr().StdPruefenNoExc(false, taBuchenDruck, nullptr, o->EAOPHeader_ID(), QString(), sperre, false))
        return true;
    const QString text = (o->Dokumentname() + QLatin1Char(' ') + o->EAOPHeader().LNummer().trimmed()).trimmed();
    resultText += text + QStringLiteral(" wird von ") + sperre + QStringLiteral(" bearbeitet!");
    return false;
}

// ---------------------------------------------------------------- one print job

bool TMassMessengerRechnungCustomPrintOptions::GetEmailTextEx(QObject*, QString& betreff, QString& text)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(co());
    if (!o)
        return false;
    betreff = o->Text(maEMailBetreff, o->IstHonorarnote());
    text = o->Text(maEMailPDF, o->IstHonorarnote());
    o->UpdateDateiname(text);
    if (betreff.isEmpty())
        betreff = o->Dokumentname() + QStringLiteral(", %OPDATUM% %OPNUMMER% (Ku-Nr: %FIRMA%)");
    TEAOPHeader& h = o->EAOPHeader();
    QString firma = o->Konto().LKtonr().trimmed();
    if (o->Konto().LKontoart_Nr() == kaLieferantenkonto) {
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyAdresseID(o->Konto().fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        if (l.GetPB()->status() == 0)
            firma = l.LEig_Kundennummer().trimmed();
    }
    if (cm() && cm()->Adresse())
        firma += QStringLiteral(", ") + cm()->Adresse()->LFirmenname_1().trimmed();
    betreff.replace(QStringLiteral("%DATUM%"), rmDatum(h.LDatum()));
    betreff.replace(QStringLiteral("%OPDATUM%"), rmDatum(h.LDatum()));
    betreff.replace(QStringLiteral("%OPNUMMER%"), h.LNummer().trimmed());
    betreff.replace(QStringLiteral("%FIRMA%"), firma);
    return !text.isEmpty();
}

void TMassMessengerRechnungCustomPrintOptions::ErmittleDokumentname(TRecord*, uint16_t, QString& result, QString& dateiname)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(co());
    if (!o && mmd() && !mmd()->MessagesToPrint().empty())
        o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(mmd()->MessagesToPrint().front()->CustomOptions());
    if (!o) {
        result.clear();
        return;
    }
    // The name as the addressee reads it: in the message's language, its date written as there.
    const QString sprache = o->mMsg() ? o->mMsg()->Sprache_Sprache.trimmed() : QString();
    TUebersetzungMgr& u = glbUebersetzungMgr();
    result = u.Uebersetzen(false, sprache, o->Dokumentname()) + QLatin1Char(' ') + u.DatumInSprache(sprache, o->EAOPHeader().LDatum());
    o->UpdateDateiname(dateiname);
}

TRechnungsDruckOptionen& TMassMessengerRechnungCustomPrintOptions::Auftrag()
{
    // Made anew at each call: the job's messages are those the run prints at the moment.
    fAuftrag = std::make_unique<TRechnungsDruckOptionen>();
    fAuftrag->Preview_OP = Preview_OP;
    fAuftrag->Rechnungsdruck = true;
    if (mmd())
        for (TMassMessage* m : mmd()->MessagesToPrint()) {
            auto* o = dynamic_cast<TMassMessageCustomOptionsRechnung_Base*>(m->CustomOptions());
            if (!o || o->IstLieferschein || o->IstAuftrag)
                continue;
            TRechnungsListItem* item = fAuftrag->OPListe().Add();
            // The preview prints the document as it is held (an item without id), not as stored.
            item->EAOPHeader_ID = Preview_OP ? 0 : o->EAOPHeader_ID();
            item->SortString = QStringLiteral("%1").arg(fAuftrag->OPListe().Count() - 1, 8, 10, QLatin1Char('0'));
        }
    return *fAuftrag;
}

namespace RechnungMassenversand {

std::unique_ptr<TMassMessageDataProviderRechnung_Base> NeuerProvider(TFakturierungArt art)
{
    if (art == faVorlage)
        return std::make_unique<TMassMessageDataProviderRechnung_Vorlage>();
    if (art == faAngebot)
        return std::make_unique<TMassMessageDataProviderRechnung_Angebot>();
    return std::make_unique<TMassMessageDataProviderRechnung_Rechnung>();
}

void Vorschau(TEAOPHeaderEx& doc)
{
    TEAOPHeader& r = doc.GetRec();
    const TKontoart kontoart = r.LKontoart_Nr();
    std::unique_ptr<TMassMessageDataProviderRechnung_Base> p = NeuerProvider(r.LArt_Nr() == faAngebot ? faAngebot : faRechnung);
    auto o = std::make_unique<TRechnungsDruckOptionen>();
    o->Preview_OP = &doc;
    o->Rechnungsdruck = true;
    o->Vorschau = true;
    o->Vorlagendruck = r.LArt_Nr() == faVorlage;
    o->SetSecondPass(true);
    // The item without id stands for the document as it is held.
    o->OPListe().Add()->SortString = QStringLiteral("00000000");
    p->KontoArt = kontoart;
    p->SetRechnungsDruckOptionen(std::move(o));

    // Numbered for the preview only: the counter stays, and "AUTO" comes back whatever happens.
    struct TAutoZurueck {
        TEAOPHeader* rec = nullptr;
        ~TAutoZurueck()
        {
            if (rec)
                rec->SNummer(QStringLiteral("AUTO"));
        }
    } zurueck;
    if (r.LNummer().trimmed() == QLatin1String("AUTO")) {
        const QString nummer = GetNextOPNummer(r, false);
        zurueck.rec = &r;
        r.SNummer(nummer);
    }

    TMassMessenger mm;
    mm.Basis_ListenID = kontoart == kaLieferantenkonto ? int16_t(116) : int16_t(RechnungDruck::kListe);
    mm.SetDataProvider(std::move(p));
    mm.LoadData();
    // A list without a form of its own (the vendors' documents) previews with the invoices' form,
    // which the print finds by the list.
    for (TMassMessage* m : mm.Messages().Alle())
        if (!m->Formular() && !ListenDruck::SucheFormularFuerListe(m->ListenID(), 0) && !ListenDruck::StandardFormular(uint16_t(m->ListenID())))
            m->SetCustomListenID(int16_t(RechnungDruck::kListe));
    TMassMessengerDruck druck(&mm);
    druck.Preview = true;
    druck.PDFVerschluesseln = tsUnchecked;
    druck.Start();
}

} // namespace RechnungMassenversand
