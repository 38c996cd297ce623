#include "app/clientconversion/DritterDurchlauf.h"

#include "app/clientconversion/KonvertierungHilfen.h"
#include "app/clientconversion/MandantKonvertierung.h"

#include "app/services/HBBase.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/ListenIDs.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QtEndian>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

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
        StandardProfitcenterAngelegt() = true;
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

// A log line of the pass at the higher level.
void Melden(const QString& text) { TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel, text); }

using KonvertierungHilfen::IDs;
using KonvertierungHilfen::InTransaktion;
using KonvertierungHilfen::JedeID;

// Older builds let a vendor's number and its account's drift apart: the account takes the
// vendor's number, or, when another account has that number, the vendor takes the account's. A
// number another vendor has already makes the vendor "Z_" + its number. The account's search
// entries follow.
void LieferantenKontonummern()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Korrigiere Lieferanten-Kontonummern"));
    std::vector<int32_t> adressen;
    KonvertierungHilfen::JederSatz<TBaseLieferant>([&adressen](TBaseLieferant& l) {
        adressen.push_back(l.fAdresse_ID);
        return false;
    });
    for (int32_t adresse : adressen) {
        TLieferant l;
        l.SetKeyAdresseID(adresse);
        if (!Lesen(l))
            continue;
        TKonto* konto = l.LKonto();
        if (!konto || konto->LKtonr() == l.LKtonr())
            continue;
        const int32_t kontoID = konto->fID;
        const QString kontoNr = konto->LKtonr();
        TBaseKonto andere;
        andere.SetKeyKtonr(l.LKtonr());
        if (Lesen(andere) && andere.fID != kontoID) {
            Melden(QStringLiteral("Lieferant ") + l.LKtonr() + QStringLiteral("konnte nicht auf ") + kontoNr + QStringLiteral(" geändert werden!"));
            l.SKtonr(kontoNr);
        }
        InTransaktion([&] {
            l.GetPB()->SetStatusFilter({5});
            l.GetPB()->Update();
            const bool abgelehnt = l.GetPB()->status() != 0;
            l.GetPB()->SetStatusFilter({});
            if (abgelehnt) {
                const QString nr = l.LKtonr();
                Melden(QStringLiteral("Lieferant ") + nr + QStringLiteral("wurde auf ") + QStringLiteral("Z_") + nr + QStringLiteral(" geändert!"));
                l.SKtonr(QStringLiteral("Z_") + nr);
                l.GetPB()->Update();
            }
            TKonto k;
            k.SetKeyKonto_ID(kontoID);
            if (!Lesen(k))
                return;
            if (k.LKtonr() != l.LKtonr()) {
                k.SKtonr(l.LKtonr());
                k.GetPB()->Update();
            }
            k.McUpdate(true);
        });
    }
}

// The first pass gave old notes their negative id as code: within one address and note kind
// they are numbered in the order of their ids, after the highest code the group has already
// (numbering from 1 would meet a code in use, and the key of codes is unique).
void NotizCodes()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Initialisiere Notizen:"));
    struct TNotizCode {
        int32_t adresse, art, code, id;
    };
    std::vector<TNotizCode> notizen;
    std::map<std::pair<int32_t, int32_t>, int32_t> hoechster;
    {
        TBaseNotiz n;
        n.GetPB()->SetStatusFilter({9});
        for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next()) {
            notizen.push_back({n.fAdresse_ID, int32_t(n.LNotizart_Nr()), n.fCode, n.fID});
            int32_t& h = hoechster[{n.fAdresse_ID, int32_t(n.LNotizart_Nr())}];
            h = std::max(h, int32_t(n.fCode));
        }
    }
    // Backwards through the key of codes (address, kind, code).
    std::sort(notizen.begin(), notizen.end(), [](const TNotizCode& a, const TNotizCode& b) {
        return std::tie(a.adresse, a.art, a.code) > std::tie(b.adresse, b.art, b.code);
    });
    int32_t j = 0;
    const TNotizCode* vorige = nullptr;
    int64_t n = 0;
    for (const TNotizCode& x : notizen) {
        if (x.code > 0)
            continue;
        j = vorige && vorige->adresse == x.adresse && vorige->art == x.art ? j + 1 : hoechster[{x.adresse, x.art}] + 1;
        vorige = &x;
        TBaseNotiz r;
        r.SetKeyID(x.id);
        if (!Lesen(r))
            continue;
        WaitIndicator().Info(++n, QString());
        r.fCode = j;
        InTransaktion([&r] { r.GetPB()->Update(); });
    }
}

// Banks, representatives, tax offices and addresses carry their nation's present code. A bank
// whose key (nation code, code) is then taken gets the next free code of that nation.
void NationenCodes()
{
    std::vector<int32_t> nationen = IDs<TBaseNation>();
    for (int32_t id : nationen) {
        TBaseNation nation;
        nation.SetKeyID(id);
        if (!Lesen(nation))
            continue;
        const QString code = nation.LCode();
        const auto abweichend = [&](auto& r) { return r.fNation_ID == id && r.LNation_Code() != code; };
        for (int32_t bankID : IDs<TBaseBank>(abweichend)) {
            TBank b;
            b.SetKeyID(bankID);
            if (!Lesen(b))
                continue;
            InTransaktion([&] {
                b.SNation(&nation);
                b.GetPB()->SetStatusFilter({5});
                b.GetPB()->Update();
                const int16_t status = b.GetPB()->status();
                b.GetPB()->SetStatusFilter({});
                if (status == 0)
                    return;
                TBaseBank letzte;
                letzte.SetKeyCode(code, INT32_MAX);
                letzte.GetPB()->SetStatusFilter({4, 9});
                letzte.GetPB()->Get(11);
                const bool gefunden = letzte.GetPB()->status() == 0 && letzte.LNation_Code() == code;
                b.fCode = gefunden ? letzte.fCode + 1 : 1;
                b.GetPB()->Update();
            });
        }
        const auto nachziehen = [&](auto&& r, const std::vector<int32_t>& ids) {
            for (int32_t rid : ids) {
                r.SetKeyID(rid);
                if (!Lesen(r))
                    continue;
                r.SNation(&nation);
                InTransaktion([&r] { r.GetPB()->Update(); });
            }
        };
        nachziehen(TVertreter(), IDs<TBaseVertreter>(abweichend));
        nachziehen(TFinanzamt(), IDs<TBaseFinanzamt>(abweichend));
        nachziehen(TAdresse(), IDs<TBaseAdresse>(abweichend));
    }
}

// User settings of kinds this version does not know go, then the user data and form data whose
// owner no longer exists; one transaction per part.
void BenutzerdatenBereinigen()
{
    InTransaktion([] {
        for (int32_t id : IDs<TBaseBenutzereinst>([](TBaseBenutzereinst& b) { return b.fArt < 0 || (b.fArt != 1 && b.fArt != 2 && b.fArt != 100); })) {
            TBaseBenutzereinst b;
            b.SetKeyID(id);
            if (Lesen(b))
                b.GetPB()->Remove();
        }
    });
    const auto verwaiste = [](auto&& r, auto besitzerFehlt) {
        InTransaktion([&] {
            r.GetPB()->SetStatusFilter({9});
            for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
                if (besitzerFehlt(r)) {
                    // The removal leaves the cursor on the removed row's key: the next read steps on.
                    r.GetPB()->SetStatusFilter({});
                    r.GetPB()->Remove();
                    r.GetPB()->SetStatusFilter({9});
                }
        });
    };
    verwaiste(TBaseBenutzerdaten(), [](TBaseBenutzerdaten& d) {
        TBaseBenutzereinst b;
        b.SetKeyID(d.fBenutzereinst_ID);
        return !Lesen(b);
    });
    verwaiste(TBaseFormulardaten(), [](TBaseFormulardaten& d) {
        TBaseFormular f;
        f.SetKeyID(d.fFormular_ID);
        return !Lesen(f);
    });
}

// An address of a customer or vendor carries its account number. Of the others, only those
// without a number of their own (empty, or the marker the first pass gave them) get the next
// "F" number: a rerun must not renumber addresses that have one.
void Adressnummern()
{
    QString letzte;
    {
        TBaseAdresse a;
        a.SetKeyNummer(QStringLiteral("F") + MaxACSString());
        a.GetPB()->SetStatusFilter({4, 9});
        a.GetPB()->Get(11);
        if (a.GetPB()->status() == 0)
            letzte = a.LNummer().trimmed();
        if (!letzte.startsWith(u'F'))
            letzte = QStringLiteral("F000000000");
    }
    WaitIndicator().Init(-1, -1, QStringLiteral("Initialisiere Adressnummer:"));
    JedeID<TAdresse>(IDs<TBaseAdresse>(), [&letzte](TAdresse& a) {
        const int32_t id = a.fID;
        const QString nummer = a.LNummer();
        QString neu;
        TBaseKunde k;
        k.SetKeyAdresseID(id);
        TBaseLieferant l;
        l.SetKeyAdresseID(id);
        const bool kunde = Lesen(k), lieferant = !kunde && Lesen(l);
        if (kunde)
            neu = k.LKtonr();
        else if (lieferant)
            neu = l.LKtonr();
        else if (nummer.trimmed().isEmpty() || nummer == QStringLiteral(" \u00A0") + QString::number(int64_t(id) + 1000000000)) {
            letzte = IncStr(letzte, 1);
            neu = letzte;
        }
        if (neu.isEmpty() || neu == nummer)
            return;
        a.SNummer(neu);
        InTransaktion([&a] { a.GetPB()->Update(); });
    });
    // The template defaults, created when the client has none.
    auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
    v->SAdresseLetzteNr(letzte);
    InTransaktion([&v] { v->GetPB()->Update(); });
}

// Payment lines sort by their account's number.
void ZahlungszeilenSortierung()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Sortiere Zahlungsvorschläge ..."));
    for (int32_t id : IDs<TBaseZahlungsverkehrZeile>()) {
        TBaseZahlungsverkehrZeile z;
        z.SetKeyID(id);
        if (!Lesen(z))
            continue;
        TBaseKonto k;
        k.SetKeyKonto_ID(z.fKonto_ID);
        const QString nr = Lesen(k) ? k.LKtonr() : QString();
        if (z.LSortierung() == nr)
            continue;
        z.SSortierung(nr);
        InTransaktion([&z] { z.GetPB()->Update(); });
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

// ---- open-item kinds and inactive payment proposals

bool IstZahlung(const TBaseOPBewegung& b) { return b.fBuchvorgang_ID != -1 && b.LBuchvorgang_Nr() == bvZahlung; }

// The account movement of an open-item movement, when it has one.
bool KontoBewegungDazu(const TBaseOPBewegung& b, TBaseKontoBewegung& k)
{
    if (b.fKontoBew_ID == 0)
        return false;
    k.SetKeyID(b.fKontoBew_ID);
    return Lesen(k);
}

bool MwstNull(const TBaseKontoBewegung& k)
{
    return Currency(k.fMwst_KB) == Currency() && Currency(k.fMwst_KB_Euro) == Currency() && Currency(k.fMwst_KB_Fremd) == Currency();
}

// A document type's open-item handling is "new" (or the type is unknown).
bool BelegartBildetOP(int32_t belegart)
{
    TBaseBelegart b;
    b.SetKeyID(belegart);
    return !Lesen(b) || b.fOP_Bearbeitung_ID == -1 || b.LOP_Bearbeitung_Nr() == opBildung;
}

// The movements of an open item by the key given (Konto: any order; Datum: by date).
std::vector<int32_t> OPBewegungen(int32_t op, bool nachDatum)
{
    std::vector<int32_t> ids;
    TBaseOPBewegung b;
    if (nachDatum)
        b.SetKeyDatum(op, TDateTime(), QString(), 0);
    else
        b.SetKeyKonto(op, 0, 0);
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op; b.GetPB()->Next())
        ids.push_back(b.fID);
    return ids;
}

// Movements that older builds booked as payments although they raise the item (or, in a credit
// note, carry VAT) become movements without payment.
void ZahlungOhneZahlung(const std::vector<int32_t>& ids, const std::function<bool(TBaseOPBewegung&)>& passt)
{
    for (const int32_t id : ids) {
        TBaseOPBewegung b;
        b.SetKeyID(id);
        if (!Lesen(b) || !IstZahlung(b) || !passt(b))
            continue;
        b.SBuchvorgang_Nr(bvOhneZahlung);
        b.GetPB()->Update();
    }
}

// Each open item is an invoice, a payment or a credit note as its movements show; a paid item's
// payment proposals become inactive, and their payment lines and runs are checked for completion.
void OPArtenUndInaktiveBewegungen()
{
    const std::vector<int32_t> ids = IDs<TBaseOPHeader>();
    WaitIndicator().Init(0, 10000, QStringLiteral("Initialisiere \"inaktive\" OP-Bewegungen ..."));
    int64_t n = 0;
    for (const int32_t id : ids) {
        WaitIndicator().Info(++n * 10000 / int64_t(ids.size()), QString());
        InTransaktion([id] {
            TOPHeader o;
            o.SetKeyID(id);
            if (!Lesen(o))
                return;
            const Currency offen = o.LSummeOffen()->LBetragPrimaer();
            const bool negativ = offen < Currency();
            TOPBewegung* e = o.LEntstehung();
            if (!e) {
                o.SArt_Nr(negativ ? opZahlung : opRechnung);
            } else {
                o.fBelegart_ID = e->fBelegart_ID;
                if (IstZahlung(*e) && !negativ) {
                    o.SArt_Nr(opRechnung);
                    ZahlungOhneZahlung(OPBewegungen(id, false), [](TBaseOPBewegung& b) { return Currency(b.fBetrag) > Currency(); });
                } else if (IstZahlung(*e)) {
                    TBaseKontoBewegung k;
                    bool zahlung = false;
                    if (KontoBewegungDazu(*e, k)) {
                        TBaseJournalHeader h;
                        h.SetKeyID(k.fJouHead_ID);
                        zahlung = Lesen(h) && !BelegartBildetOP(h.fBelegart_ID) && MwstNull(k);
                    }
                    o.SArt_Nr(zahlung ? opZahlung : opGutschrift);
                } else {
                    o.SArt_Nr(opRechnung);
                    const std::vector<int32_t> nachDatum = OPBewegungen(id, true);
                    TBaseOPBewegung erste;
                    if (negativ && !nachDatum.empty()) {
                        erste.SetKeyID(nachDatum.front());
                        if (Lesen(erste)) {
                            o.fBelegart_ID = erste.fBelegart_ID;
                            if (IstZahlung(erste))
                                o.SArt_Nr(opZahlung);
                            else if (BelegartBildetOP(erste.fBelegart_ID))
                                o.SArt_Nr(opGutschrift);
                        }
                    }
                }
            }
            o.GetPB()->Update();
            if (o.LArt_Nr() == opGutschrift)
                ZahlungOhneZahlung(OPBewegungen(id, true), [](TBaseOPBewegung& b) {
                    if (!(Currency(b.fBetrag) < Currency()))
                        return false;
                    TBaseKontoBewegung k;
                    return !KontoBewegungDazu(b, k) || !MwstNull(k);
                });
            if (!o.fBezahlt)
                return;
            for (;;) {
                TOPBewegung b;
                b.SetKeyZahlungsstatus(id, zsVorschlag, INT32_MIN, INT32_MIN);
                b.GetPB()->SetStatusFilter({4, 9});
                b.GetPB()->Get(9);
                if (b.GetPB()->status() != 0 || b.fOPHeader_ID != id || b.fZahlungsstatus_ID == -1 || b.LZahlungsstatus_Nr() != zsVorschlag)
                    break;
                b.GetPB()->SetStatusFilter({});
                b.SZahlungsstatus_Nr(zsInaktiv);
                b.GetPB()->Update();
                TBaseZahlungsZeileDetail* d = b.LZahlungsZeileDetail();
                if (!d)
                    continue;
                TZahlungsverkehrZeile z;
                z.SetKeyID(d->fZahlungsZeile_ID);
                if (!Lesen(z))
                    continue;
                z.CheckAlleGebucht();
                if (z.fStatus_ID == -1 || z.LStatus_Nr() != zsGebucht)
                    continue;
                TZahlungsverkehr lauf;
                lauf.SetKeyID(z.fZahlungsverkehr_ID);
                if (Lesen(lauf))
                    lauf.CheckAlleGebucht();
            }
        });
    }
}

// Every address takes the first contact person of its departments as its leading one.
void FuehrendeAnsprechpartner()
{
    const std::vector<int32_t> ids = IDs<TBaseAdresse>();
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Initialisiere führende Ansprechpartner:"));
    JedeID<TAdresse>(ids, [](TAdresse& a) {
        TBaseAnsprechpartner* erster = a.LAnsprechpartner_Abteilung();
        if (!erster || a.fFuehrendAnsprechp_ID == erster->fID)
            return;
        a.SFuehrenderAnsprechpartner(erster);
        a.GetPB()->Update();
    });
}

// Charges of vendors' transfers are borne by both parties by default.
void SpesenZuLastenBeider()
{
    auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
    v->SLieferantSpesenZuLasten_Nr(zlBeide);
    v->GetPB()->Update();
    if (mandantVorbild)
        mandantVorbild->NeuLaden();
}

// A VAT return without currency takes that of its home tax office's nation.
void UvaWaehrung()
{
    JederSatz<TBaseUVA>([](TBaseUVA& u) {
        if (u.fWaehrung_1_ID != 0 || u.fHausfinanzamt_ID == 0)
            return false;
        TBaseHausfinanzamt h;
        h.SetKeyID(u.fHausfinanzamt_ID);
        TBaseNation n;
        if (!Lesen(h))
            return false;
        n.SetKeyID(h.fNation_ID);
        if (!Lesen(n) || n.fWaehrung_ID == 0)
            return false;
        u.fWaehrung_1_ID = n.fWaehrung_ID;
        return true;
    });
}

// A G/L account whose first asset's category is a low-value one depreciates as such.
void AfaArtDerAnlagenkonten()
{
    JederSatz<TBaseSachkonto>([](TBaseSachkonto& s) {
        if (s.fAfa_Art_ID != -1 && s.LAfa_Art_Nr() == aaGWG)
            return false;
        TBaseAnlagegut a;
        a.SetKeyRSachkonto(s.fID);
        a.GetPB()->SetStatusFilter({4, 9});
        a.GetPB()->Get(9);
        if (a.GetPB()->status() != 0 || a.fSachkonto_ID != s.fID)
            return false;
        TBaseAnlagegutKateg k;
        k.SetKeyRAnlagegut(a.fID);
        k.GetPB()->SetStatusFilter({4, 9});
        bool gwg = false;
        for (k.GetPB()->Get(9); !gwg && k.GetPB()->status() == 0 && k.fAnlagegut_ID == a.fID; k.GetPB()->Next())
            gwg = k.fGWG;
        if (!gwg)
            return false;
        s.SAfa_Art_Nr(aaGWG);
        return true;
    });
}

// The Austrian home tax office; false without one.
bool OesterreichischesHausfinanzamt(TBaseHausfinanzamt& h)
{
    h.GetPB()->SetStatusFilter({9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LNation_Code().trimmed() == QLatin1String("A"))
            return true;
    return false;
}

struct TUvaZeile {
    int32_t code;
    TSteuerkontoart steuerArt;
    TMwstart mwstArt;
    const char* bezeichnung;
};

// Detail lines of the Austrian return, each inserted where the client lacks its code.
void UvaZeilenEinfuegen(TBaseHausfinanzamt& h, std::initializer_list<TUvaZeile> zeilen)
{
    for (const TUvaZeile& z : zeilen) {
        TBaseUVADetail u;
        u.SetKeyCode(QStringLiteral("A"), z.mwstArt, z.code);
        if (Lesen(u))
            continue;
        u.ReInit();
        u.fCode = z.code;
        u.SSteuer_Art_Nr(z.steuerArt);
        u.SMwst_Art_Nr(z.mwstArt);
        u.SBezeichnung(QString::fromUtf8(z.bezeichnung));
        u.fNation_ID = h.fNation_ID;
        u.SNation_Code(QStringLiteral("A"));
        u.GetPB()->Insert();
    }
    h.GetPB()->Update();
}

// The reverse charge on construction services, then budgets carried with the sign of their
// account's side ("+" in the fourth place of the number: income, negative budgets).
void BauleistungenUndBudgetvorzeichen()
{
    TBaseHausfinanzamt h;
    if (OesterreichischesHausfinanzamt(h))
        UvaZeilenEinfuegen(h, {{17, svBauleistung, maVorsteuer, "Vorsteuern aus Bauleistung §19 Abs. 1a dritter Unterabsatz UStG 1994"},
                               {17, suBauleistung, maUmsatzsteuer, "Umsatzsteuer aus Bauleistung §19 Abs. 1a dritter Unterabsatz UStG 1994"},
                               {16, suSteuerfrei, maUmsatzsteuer, "Steuerfrei Übergang der Steuerschuld für Bauleistung"}});
    std::map<int32_t, QString> nummern;
    JederSatz<TBaseSaldoMonat>([&nummern](TBaseSaldoMonat& m) {
        auto it = nummern.find(m.fKonto_ID);
        if (it == nummern.end()) {
            QString nr;
            TBaseKonto k;
            k.SetKeyKonto_ID(m.fKonto_ID);
            if (Lesen(k) && k.fKontoart_ID != -1 && k.LKontoart_Nr() == kaSachkonto && k.fSachkonto_ID != 0) {
                TBaseSachkonto s;
                s.SetKeyID(k.fSachkonto_ID);
                if (Lesen(s))
                    nr = s.LKtonr().trimmed();
            }
            it = nummern.emplace(m.fKonto_ID, nr).first;
        }
        if (it->second.size() < 4)
            return false;
        const Currency budget = m.fBudget_1;
        const bool haben = it->second[3] == u'+';
        if (!(haben ? budget > Currency() : budget < Currency()))
            return false;
        m.fBudget_1 = -Currency(m.fBudget_1);
        m.fBudget_2 = -Currency(m.fBudget_2);
        return true;
    });
}

void OesterreichischeUvaZeilen()
{
    TBaseHausfinanzamt h;
    if (!OesterreichischesHausfinanzamt(h))
        return;
    UvaZeilenEinfuegen(h, {{2, suUmsatzsteuer, maUmsatzsteuer, "Eigenverbrauch"},
                           {6, suSteuerfrei, maUmsatzsteuer, "§ 6 Abs. 1 Z 1 iVm § 8 (Lohnveredelung)"},
                           {7, suSteuerfrei, maUmsatzsteuer,
                            "§6 Abs. 1 Z 2 bis 6 sowie §23 Abs. 5 (Reisevorleistungen im Drittlandsgebiet, grenzüberschr. Person."},
                           {50, suNichtSteuerbar, maUmsatzsteuer, "Nichtsteuerbare Auslandsumsätze"},
                           {4, suSteuerfrei, maUmsatzsteuer, "§ 6 Abs. 1 Z   (steuerfreie Umsätze ohne Vorsteuerabzug)"},
                           {8, suSteuerfrei, maUmsatzsteuer, "§ 6 Abs. 1 Z 9 lit. a (Grundstücksumsätze)"},
                           {9, suSteuerfrei, maUmsatzsteuer, "§ 6 Abs. 1 Z 27 (Kleinunternehmer)"},
                           {3, suUmsatzsteuer, maUmsatzsteuer, "pauschalierte Landwirte"}});
    TBaseUVADetail u;
    u.SetKeyCode(QStringLiteral("A"), maVorsteuer, 50);
    const QString text = QStringLiteral("nicht vorsteuerabzugsberechtigt");
    if (Lesen(u) && u.LBezeichnung() != text) {
        u.SBezeichnung(text);
        u.GetPB()->Update();
    }
}

void SonstigeBerichtigungen()
{
    TBaseHausfinanzamt h;
    if (!OesterreichischesHausfinanzamt(h))
        return;
    UvaZeilenEinfuegen(h, {{36, suUmsatzsteuer, maUmsatzsteuer, "Sonstige Berichtigungen"},
                           {50, suNichtSteuerbar, maUmsatzsteuer, "Nichtsteuerbare Auslandsumsätze"}});
}


// A text of UTF-16 code units, little-endian, up to its first NUL.
QString Utf16Text(const char* p, int einheiten)
{
    QString t;
    for (int i = 0; i < einheiten; ++i) {
        const char16_t c = qFromLittleEndian<char16_t>(p + 2 * i);
        if (c == 0)
            break;
        t += QChar(c);
    }
    return t;
}

// The saved filters the first pass could not convert, from "Filter.tmp" in the client's folder:
// each entry is its length, the old kind, the user, the origin (199 UTF-16 units), the name (50),
// the active flag and the filter's data. The file goes when all are read; a filter whose key
// exists keeps its data, so a second run after a break adds nothing twice.
void GespeicherteFilterEinlesen()
{
    if (!dbMandant)
        return;
    const QString datei = QDir(dbMandant->fLocation).filePath(QLatin1String(MandantKonvertierung::FilterDatei));
    QFile f(datei);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1 kann nicht gelesen werden: %2").arg(datei, f.errorString()));
    constexpr int kFest = 504;
    TWaitScope warten;
    WaitIndicator().Init(0, f.size(), QStringLiteral("Filter konvertieren:"));
    for (;;) {
        const QByteArray laenge = f.read(4);
        if (laenge.isEmpty())
            break;
        const QByteArray eintrag = laenge.size() == 4 ? f.read(qFromLittleEndian<quint32>(laenge.constData())) : QByteArray();
        if (laenge.size() != 4 || quint32(eintrag.size()) != qFromLittleEndian<quint32>(laenge.constData()))
            throw EInOutError(QStringLiteral("%1 ist unvollständig.").arg(datei));
        WaitIndicator().Info(f.pos(), QString());
        // An entry without data (or shorter than the fixed part) has nothing to bring.
        if (eintrag.size() <= kFest)
            continue;
        QString herkunft = Utf16Text(eintrag.constData() + 5, 199);
        int8_t art = 0;
        switch (uint8_t(eintrag[0])) {
        case 0:
            art = int8_t(255);
            break;
        case 1:
            art = 1;
            break;
        case 2: {
            const QString vorsatz = herkunft.left(2);
            herkunft = herkunft.mid(2);
            art = vorsatz == QLatin1String("EX") ? 2 : vorsatz == QLatin1String("IM") ? 3 : 0;
            break;
        }
        default:
            break;
        }
        if (art == 0)
            continue;
        const QByteArray daten = eintrag.mid(kFest);
        InTransaktion([&] {
            TBFilter b;
            b.ReInit();
            b.fSBenutzer_ID = qFromLittleEndian<qint32>(eintrag.constData() + 1);
            b.fArt = art;
            b.SHerkunft(herkunft);
            b.SName(Utf16Text(eintrag.constData() + 403, 50));
            b.fAktiv = eintrag[503] != 0;
            b.fAktuell = true;
            b.GetPB()->SetStatusFilter({5});
            b.GetPB()->Insert();
            if (b.GetPB()->status() != 0)
                return;
            b.GetPB()->SetStatusFilter({});
            std::unique_ptr<TMultiRecStream> st(TMultiRecStream::CreateEmpty(&b, TBFilterdaten::StaticClass(), false));
            st->Write(daten.constData(), int(daten.size()));
        });
    }
    f.close();
    if (!QFile::remove(datei))
        throw EInOutError(QStringLiteral("%1 kann nicht gelöscht werden.").arg(datei));
}

// Every client form in the current form format, each in its own transaction; a form that cannot
// be converted is deleted and reported, and the others go on.
void FormulareKonvertieren(const std::function<void(TFormular&)>& konvertieren)
{
    const std::vector<int32_t> ids = IDs<TBaseFormular>();
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Konvertiere:"));
    JedeID<TFormular>(
        ids,
        [&](TFormular& f) {
            const int32_t id = f.fID;
            const QString ident = f.IdText();
            try {
                InTransaktion([&] { konvertieren(f); });
            } catch (const Exception& e) {
                try {
                    InTransaktion([&] {
                        TFormular weg;
                        weg.SetKeyID(id);
                        if (Lesen(weg))
                            weg.GetPB()->Remove();
                    });
                    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, ident + QStringLiteral(" kann nicht konvertiert werden: ") + e.Message());
                } catch (const Exception& e2) {
                    AbortAnyTransaction();
                    TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7,
                                                 ident + QStringLiteral(" kann nicht konvertiert und gelöscht werden: ") + e2.Message());
                }
            }
        },
        [](TFormular& f) { return f.IdText(); });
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
    case 5:
        LieferantenKontonummern();
        NotizCodes();
        return;
    case 6:
        NationenCodes();
        return;
    case 7:
        BenutzerdatenBereinigen();
        return;
    case 8:
        TKontosuche::McAlleErneuern();
        return;
    case 9:
        Adressnummern();
        return;
    case 10:
        ZahlungszeilenSortierung();
        return;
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
    case 14:
        OPArtenUndInaktiveBewegungen();
        return;
    case 16:
        FuehrendeAnsprechpartner();
        return;
    case 18:
        SpesenZuLastenBeider();
        return;
    case 22:
        UvaWaehrung();
        return;
    case 24:
        AfaArtDerAnlagenkonten();
        return;
    case 25:
        BauleistungenUndBudgetvorzeichen();
        return;
    case 27:
        OesterreichischeUvaZeilen();
        return;
    case 28:
        SonstigeBerichtigungen();
        return;
    case 29:
        KonvertierungHilfen::OesterreichKammerumlage({15, 17});
        return;
    case 15:
        if (!d.formularKonvertieren)
            NichtVerfuegbar(s);
        GespeicherteFilterEinlesen();
        WaitIndicator().Init(-1, -1, QStringLiteral("Konvertiere Formulare ..."));
        FormulareKonvertieren(d.formularKonvertieren);
        return;
    case 31: {
        // A failing import is shown and the pass goes on; the second file waits for the first.
        if (!d.datenImport)
            NichtVerfuegbar(s);
        try {
            d.datenImport(1008, KonvertierungHilfen::StandardPfad(QStringLiteral("FBStdDAT/Finanz.txt")));
            d.datenImport(1022, KonvertierungHilfen::StandardPfad(QStringLiteral("FBStdDAT/Selbstb.txt")));
        } catch (const Exception& e) {
            if (TransactionActive())
                AbortTransaction();
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7, e.Message());
        }
        return;
    }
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

bool& StandardProfitcenterAngelegt()
{
    static bool angelegt = false;
    return angelegt;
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
        // The saved filters and forms, the journal check, the collective-account check and the standard imports keep their own snapshots and transactions:
        // they run first, and their place is committed after them (both tolerate a second run).
        const bool eigene = s.nr == 15 || s.nr == 17 || s.nr == 21 || s.nr == 30 || s.nr == 31;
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
