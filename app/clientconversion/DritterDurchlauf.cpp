#include "app/clientconversion/DritterDurchlauf.h"

#include "app/clientconversion/KonvertierungHilfen.h"

#include "app/services/HBBase.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/ListenIDs.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QList>

#include <memory>

namespace DritterDurchlauf {

namespace {

// The row of the settings table that holds the pass's place: the old build at offset 0, the
// number of steps done at offset 4.
class TStandZeile : public TMandanteinstellungen {
public:
    int8_t GetEinstellung() const override { return seFIBUDivEinst; }
    QString GetGenKey() const override { return QStringLiteral("DritterDurchlauf"); }
    void ReInit() override
    {
        TMandanteinstellungen::ReInit();
        SGenInt(0, -1);
        SGenInt(4, 0);
    }
};

struct TSchritt {
    int nr;
    int unter; // 0: every pass
    int ab;    // the step runs from this old build on
    const char* titel;
};

// The steps in their order; their thresholds are old builds.
const TSchritt Schritte[] = {
    {1, 0, 0, "Formularkategorien abgleichen"},
    {2, 873, 0, "Profitcenter \"01\" anlegen"},
    {3, 474, 0, "Lösche Standard-Formulare"},
    {4, 482, 0, "Initialisiere Firmenstamm (AFA)"},
    {5, 491, 0, "Korrigiere Lieferanten-Kontonummern"},
    {6, 497, 0, "Re-Initialisiere Nationen-Code"},
    {7, 503, 0, "Benutzereinstellungen bereinigen"},
    {8, 518, 0, "Kontosuche erneuern"},
    {9, 611, 0, "Adressnummern vergeben"},
    {10, 523, 0, "Sortiere Zahlungsvorschläge ..."},
    {11, 638, 0, "Personen-EB-Konten einrichten"},
    {12, 530, 0, "Salden neu berechnen ..."},
    {13, 638, 530, "Eröffnungsbilanz neu berechnen"},
    {14, 624, 0, "Initialisiere \"inaktive\" OP-Bewegungen ..."},
    {15, 539, 0, "Konvertiere Formulare ..."},
    {16, 576, 0, "Hauptansprechpartner setzen"},
    {17, 0, 0, "Journal-Korrektur"},
    {18, 598, 0, "Spesen zu Lasten beider Parteien"},
    {19, 616, 0, "Adresse ist Kontonummer"},
    {20, 635, 0, "Skonto-Kostenrechnung laut Rechnung"},
    {21, 638, 0, "Personensammelkonten prüfen"},
    {22, 668, 0, "Währung der UVA"},
    {23, 670, 0, "Buchwertrundung der Anlagen"},
    {24, 686, 0, "AfA-Art der Anlagenkonten"},
    {25, 687, 0, "UVA-Details Bauleistungen, Budgetvorzeichen"},
    {26, 688, 0, "UVA-Stapeldruck"},
    {27, 690, 0, "UVA-Details"},
    {28, 691, 0, "UVA-Details \"Sonstige Berichtigungen\""},
    {29, 753, 0, "Kammerumlage der UVA-Details"},
    {30, 0, 0, "Standardkonfigurationen"},
    {31, 755, 0, "Standarddaten"},
    {32, 780, 0, "Webservice der Hausfinanzämter"},
    {33, 2081, 0, "Lieferadressen"},
    {34, 2206, 0, "Kontaktart der Ansprechpartner"},
    {35, 2221, 0, "UID der Interessenten, Telefonart"},
};

const TSchritt* SchrittNr(int nr)
{
    for (const auto& s : Schritte)
        if (s.nr == nr)
            return &s;
    return nullptr;
}

// A settings change of the general options: the row re-read, changed and stored.
template <class Change>
void DivEinstellungAendern(Change change)
{
    KonvertierungHilfen::EinstellungAendern(MandantDivEinstellung, change);
}

// The category of a client form follows its list. A form whose new category is refused (its key
// taken) keeps its category and is reported; it is not deleted, the user decides about it.
void FormularKategorienAbgleichen()
{
    TBaseFormular f;
    f.GetPB()->SetStatusFilter({9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next()) {
        TFormularKategorie soll {};
        if (!ListenKategorie(f.fListen_ID, soll) || f.LKategorie_Nr() == soll)
            continue;
        f.SKategorie_Nr(soll);
        f.GetPB()->SetStatusFilter({5, 9});
        f.GetPB()->Update();
        const bool abgelehnt = f.GetPB()->status() != 0;
        f.GetPB()->SetStatusFilter({9});
        if (abgelehnt)
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel,
                                         QStringLiteral("Formular %1 (Liste %2): die Kategorie der Liste ist schon vergeben, "
                                                        "das Formular behält seine Kategorie.")
                                             .arg(f.fCode)
                                             .arg(f.fListen_ID));
    }
}

using KonvertierungHilfen::JederSatz;
using KonvertierungHilfen::Lesen;

// Cost accounting by profit centre came later: a client gets the profit centre "01" and the
// company takes it (or the first one) as its default when it has none.
void StandardProfitcenter()
{
    TBaseProfitcenter p;
    p.GetPB()->SetStatusFilter({9});
    p.GetPB()->First();
    bool eingefuegt = false;
    if (p.GetPB()->status() != 0) {
        p.ReInit();
        p.SCode(QStringLiteral("01"));
        p.SBezeichnung(QStringLiteral("Allgemein"));
        p.GetPB()->SetStatusFilter({});
        p.GetPB()->Insert();
        eingefuegt = true;
    }
    TBaseFirma f;
    f.GetPB()->SetStatusFilter({9});
    f.GetPB()->First();
    if (f.GetPB()->status() == 0 && (eingefuegt || f.fDefProfitcenter_ID == 0)) {
        f.fDefProfitcenter_ID = p.fID;
        f.GetPB()->SetStatusFilter({});
        f.GetPB()->Update();
    }
}

// Standard forms come from the program-global database: the client's own copies go, with their
// global mirror kept, and customers that named one as their dunning form lose the reference.
void StandardFormulareLoeschen()
{
    SystemformularNichtLoeschen = true;
    struct TZurueck {
        ~TZurueck() { SystemformularNichtLoeschen = false; }
    } zurueck;
    for (;;) {
        TFormular f;
        f.Init(); // before the key is set: the first use would initialise the record over it
        f.SetKeyRHerkunft(fhStandard);
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->Get(9);
        if (f.GetPB()->status() != 0 || f.LHerkunft_Nr() != fhStandard)
            return;
        for (;;) {
            TBaseKunde k;
            k.Init();
            k.SetKeyRMahnungsformular(f.fID);
            k.GetPB()->SetStatusFilter({4, 9});
            k.GetPB()->Get(9);
            if (k.GetPB()->status() != 0 || k.fMahnung_Formular_ID != f.fID)
                break;
            k.fMahnung_Formular_ID = 0;
            k.GetPB()->SetStatusFilter({});
            k.GetPB()->Update();
        }
        f.GetPB()->SetStatusFilter({});
        f.GetPB()->Remove();
    }
}

// The web service of FinanzOnline came later: every home tax office starts without it.
void HausfinanzaemterOhneWebservice()
{
    JederSatz<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) {
        if (!h.fFON_Webservice)
            return false;
        h.fFON_Webservice = false;
        return true;
    });
}

// Delivery addresses without customer go; each customer's delivery-note address becomes one of
// its delivery addresses.
void Lieferadressen()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Verwaiste Lieferadressen loeschen:"));
    {
        TBaseLieferadresse l;
        l.GetPB()->SetStatusFilter({9});
        l.GetPB()->First();
        while (l.GetPB()->status() == 0) {
            if (l.fKunde_Adresse_ID == 0) {
                l.GetPB()->Remove();
                l.GetPB()->First();
            } else {
                l.GetPB()->Next();
            }
        }
    }
    WaitIndicator().Init(-1, -1, QStringLiteral("Lieferadressen zuordnen:"));
    TBaseKunde k;
    k.GetPB()->SetStatusFilter({9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        if (k.fLiefersch_Adresse_ID <= 0)
            continue;
        TBaseLieferadresse l;
        l.SetKeyKundeAdresseIDAdresseID(k.fAdresse_ID, k.fLiefersch_Adresse_ID);
        if (Lesen(l))
            continue;
        l.ReInit();
        l.fKunde_Adresse_ID = k.fAdresse_ID;
        l.fAdresse_ID = k.fLiefersch_Adresse_ID;
        l.GetPB()->Insert();
    }
}

// Contact persons take their address's nation and the standard contact kind where they have none.
void Ansprechpartner()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Kontakte initialisieren:"));
    int32_t kontaktart = 0;
    {
        TBaseKontaktart ka;
        ka.GetPB()->SetStatusFilter({9});
        ka.GetPB()->First();
        if (ka.GetPB()->status() == 0) {
            ka.SetKeyID(1);
            if (Lesen(ka))
                kontaktart = ka.fID;
        } else {
            ka.ReInit();
            ka.SCode(QStringLiteral("AP"));
            ka.SBezeichnung(QStringLiteral("Ansprechpartner"));
            ka.GetPB()->SetStatusFilter({5});
            ka.GetPB()->Insert();
            if (ka.GetPB()->status() == 0)
                kontaktart = ka.fID;
        }
    }
    JederSatz<TBaseAnsprechpartner>([kontaktart](TBaseAnsprechpartner& a) {
        if (a.fAdresse_ID < 1)
            return false;
        bool geaendert = false;
        if (a.fNation_ID == 0) {
            TBaseAdresse adr;
            adr.SetKeyID(a.fAdresse_ID);
            if (Lesen(adr) && adr.fNation_ID != 0) {
                a.fNation_ID = adr.fNation_ID;
                geaendert = true;
            }
        }
        if (a.fKontaktart_ID == 0 && kontaktart != 0) {
            a.fKontaktart_ID = kontaktart;
            geaendert = true;
        }
        return geaendert;
    });
}

// Prospects take the VAT id of their customer (or vendor); contact persons get their standard
// phone from the numbers they have.
void InteressentenUndTelefon()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Interessent UIDNR initialisieren:"));
    JederSatz<TBaseInteressent>([](TBaseInteressent& i) {
        int32_t uid = 0;
        TBaseKunde k;
        k.SetKeyAdresseID(i.fAdresse_ID);
        if (Lesen(k)) {
            uid = k.fAdresse_UIDNR_ID;
        } else {
            TBaseLieferant l;
            l.SetKeyAdresseID(i.fAdresse_ID);
            if (Lesen(l))
                uid = l.fAdresse_UIDNR_ID;
        }
        if (uid <= 0 || uid == i.fAdresse_UIDNR_ID)
            return false;
        i.fAdresse_UIDNR_ID = uid;
        return true;
    });
    WaitIndicator().Init(-1, -1, QStringLiteral("Standard-Telefon initialisieren..."));
    JederSatz<TBaseAnsprechpartner>([](TBaseAnsprechpartner& a) {
        const TStdTelefonart art = !a.LTelefon().trimmed().isEmpty()          ? staTelefon
                                   : !a.LTelefon_mobil().trimmed().isEmpty()  ? staMobil
                                   : !a.LTelefon_privat().trimmed().isEmpty() ? staPrivat
                                                                              : staKeine;
        if (art == staKeine || a.LStdTelefonArt_Nr() == art)
            return false;
        a.SStdTelefonArt_Nr(art);
        return true;
    });
}

// The fiscal year of the newest financial-journal entry, else the one that ends last; none when
// the client has no fiscal year.
std::unique_ptr<TBaseBuchungsjahr> JahrDesNeuestenBelegs()
{
    TBaseJournalHeader jh;
    jh.GetPB()->SetStatusFilter({4, 9});
    jh.SetKeyJournalartBelegdatum(jaFibu, TDateTime(2958465)); // 31.12.9999
    jh.GetPB()->Get(11);
    if (jh.GetPB()->status() == 0 && jh.LJournalart_Nr() == jaFibu)
        if (auto bj = TBuchungsjahr::CreateByDate(jh.LBelegdatum()))
            return bj;
    std::unique_ptr<TBaseBuchungsjahr> letztes;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (!letztes || bj.LBis_Datum() > letztes->LBis_Datum()) {
            letztes = std::make_unique<TBaseBuchungsjahr>();
            letztes->SetKeyID(bj.fID);
            KonvertierungHilfen::Lesen(*letztes);
        }
    return letztes;
}

[[noreturn]] void NichtVerfuegbar(const TSchritt& s)
{
    throw EThirdPassPending(QStringLiteral("Dritter Durchlauf, Schritt %1 (\"%2\"): in dieser Version nicht verfügbar.")
                        .arg(s.nr)
                        .arg(QString::fromUtf8(s.titel)));
}

void SchrittAusfuehren(const TSchritt& s, int oldBuild)
{
    TDienste& d = Dienste();
    switch (s.nr) {
    case 1:
        FormularKategorienAbgleichen();
        return;
    case 17:
        if (!d.journalKorrektur)
            NichtVerfuegbar(s);
        d.journalKorrektur(oldBuild);
        return;
    case 19:
        DivEinstellungAendern([](TMandantDivEinstRec& e) { e.SAdresseIstKontoNummer(true); });
        return;
    case 20:
        DivEinstellungAendern([](TMandantDivEinstRec& e) {
            e.SALT_SkontoKoreKundeLautRechnung(true);
            e.SALT_SkontoKoreLieferantLautRechnung(true);
        });
        return;
    case 23:
        DivEinstellungAendern([](TMandantDivEinstRec& e) {
            e.SAFA_BuchwertRundung_1(Currency::FromString(QStringLiteral("137.6")));
            e.SAFA_BuchwertRundung_2(Currency::FromString(QStringLiteral("10")));
        });
        return;
    case 26:
        DivEinstellungAendern([](TMandantDivEinstRec& e) { e.SUVAStapeldruck(true); });
        return;
    case 2:
        StandardProfitcenter();
        return;
    case 3:
        StandardFormulareLoeschen();
        return;
    case 4: {
        // Fields older builds did not have get their defaults; the others keep their values. The
        // record is created when the client has none.
        std::unique_ptr<TMandantDivEinstRec> eigene;
        TMandantDivEinstRec* e = MandantDivEinstellung;
        if (!e) {
            eigene = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
            e = eigene.get();
        }
        KonvertierungHilfen::EinstellungAendern(e, [](TMandantDivEinstRec& r) { r.AutoInit(); });
        return;
    }
    case 32:
        HausfinanzaemterOhneWebservice();
        return;
    case 33:
        Lieferadressen();
        return;
    case 34:
        Ansprechpartner();
        return;
    case 35:
        InteressentenUndTelefon();
        return;
    case 21: {
        if (!d.personensammelkonten)
            NichtVerfuegbar(s);
        if (auto bj = JahrDesNeuestenBelegs())
            d.personensammelkonten(*bj);
        return;
    }
    case 30:
        if (!d.standardKonfigurationen)
            NichtVerfuegbar(s);
        d.standardKonfigurationen();
        return;
    default: {
        const auto it = d.schritte.find(s.nr);
        if (it == d.schritte.end() || !it->second)
            NichtVerfuegbar(s);
        it->second();
    }
    }
}

void StandSchreiben(TStandZeile& z, int build, int erledigt)
{
    z.SetKey();
    z.GetPB()->Get(5);
    z.SGenInt(0, build);
    z.SGenInt(4, erledigt);
    z.GetPB()->Update();
}

} // namespace

TDienste& Dienste()
{
    static TDienste d;
    return d;
}

std::function<void(int)>& NachSchritt()
{
    static std::function<void(int)> f;
    return f;
}

QList<int> FaelligeSchritte(int oldBuild)
{
    const int b = oldBuild == 0 ? DMandant::Build : oldBuild;
    QList<int> r;
    for (const auto& s : Schritte)
        if ((s.unter == 0 || b < s.unter) && b >= s.ab)
            r.append(s.nr);
    return r;
}

TStand Stand()
{
    auto z = TMandanteinstellungen::CreateAndInit<TStandZeile>();
    return {z->LGenInt(0), z->LGenInt(4)};
}

void Ausfuehren(int oldBuild)
{
    const bool neuerMandant = oldBuild == 0;
    const int build = neuerMandant ? DMandant::Build : oldBuild;
    const QList<int> faellig = FaelligeSchritte(oldBuild);
    auto zeile = TMandanteinstellungen::CreateAndInit<TStandZeile>();
    int erledigt = zeile->LGenInt(0) == build ? zeile->LGenInt(4) : 0;
    ThirdPassRunning = true;
    struct TAus {
        ~TAus() { ThirdPassRunning = false; }
    } aus;
    for (int i = erledigt; i < faellig.size(); ++i) {
        const TSchritt& s = *SchrittNr(faellig[i]);
        // The journal check, the collective-account check and the standard imports keep their own snapshots and transactions:
        // they run first, and their place is committed after them (both tolerate a second run).
        const bool eigene = s.nr == 17 || s.nr == 21 || s.nr == 30;
        if (eigene)
            SchrittAusfuehren(s, build);
        BeginTransaction();
        try {
            if (!eigene)
                SchrittAusfuehren(s, build);
            StandSchreiben(*zeile, build, i + 1);
            EndTransaction();
        } catch (const EThirdPassPending& e) {
            AbortTransaction();
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel, e.Message());
            throw;
        } catch (const Exception& e) {
            AbortTransaction();
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, e.Message());
            throw;
        } catch (...) {
            AbortTransaction();
            throw;
        }
        if (NachSchritt())
            NachSchritt()(s.nr);
    }
    // A new client has no data of older versions: every numbered correction counts as done.
    if (neuerMandant && DMandant::Dienste.setKorrekturCounts)
        DMandant::Dienste.setKorrekturCounts(DMandant::DMandantConver2Count, DMandant::DMandantConver2Count2013,
                                             DMandant::DMandantConver2CountEA, DMandant::DMandantConver2Count2019);
}

} // namespace DritterDurchlauf
