#include "app/clientconversion/MandantKorrekturen.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "app/clientconversion/Korrekturen2019.h"
#include "app/clientconversion/KonvertierungHilfen.h"
#include "app/clientconversion/KorrekturenEA.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/QxrLib.h"

#include "base/records/InnereTransaktion.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/schema/DBUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/AnlagegutVerweise.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "base/utils/DivUtils.h"
#include "base/utils/UIDNRPruefen.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "base/utils/MinMax.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <climits>
#include <array>
#include <set>
#include <tuple>
#include <utility>
#include <vector>
#include <cmath>

namespace DMandantConvert2 {

namespace {

using KonvertierungHilfen::EinAusMandant;
using KonvertierungHilfen::EinstellungAendern;
using KonvertierungHilfen::Firma;
using KonvertierungHilfen::IDs;
using KonvertierungHilfen::InTransaktion;
using KonvertierungHilfen::JedeID;
using KonvertierungHilfen::JederSatz;
using KonvertierungHilfen::Lesen;
using KonvertierungHilfen::MandantNummer;
using KonvertierungHilfen::StandardPfad;

bool standardDatenAktualisiert = false;
bool opKorrekturGelaufen = false;
bool uvaKorrekturGelaufen = false;

struct TEintrag {
    TEintragArt art = eaAusstehend;
    void (*routine)() = nullptr;
    bool einmalig = false;
};

template <class Change>
void Div(Change change)
{
    EinstellungAendern(MandantDivEinstellung, change);
}
template <class Change>
void Div2(Change change)
{
    EinstellungAendern(MandantDivEinstellung2, change);
}



// An import that failed ends the transaction levels it opened, never the caller's (the runner's
// step transaction holds the counter); one that had written makes the step's end fail, so the
// step stays due with nothing kept by halves.
void ImportFehlerMelden(const Exception& e, int tiefe)
{
    while (TransactionCount() > tiefe)
        AbortTransaction();
    ProtokollLogMeldung(e.Message(), 7);
}

// A standard data file imported by its definition's code; an import error is reported and the
// step ends normally.
void StandardDatenImport(int32_t code, const QString& datei)
{
    const TDienste& d = Dienste();
    if (!d.datenImport)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standarddaten ist in dieser Version nicht verfügbar."));
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    try {
        d.datenImport(code, StandardPfad(QStringLiteral("FBStdDAT/") + datei));
    } catch (const Exception& e) {
        ImportFehlerMelden(e, tiefe);
    }
}

void StandardImporte(const QString& ordner)
{
    const TDienste& d = Dienste();
    if (!d.stdImporte)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standard-Importdefinitionen ist in dieser Version nicht verfügbar."));
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    try {
        d.stdImporte(StandardPfad(ordner));
    } catch (...) {
        // The import definitions of the installation are optional; the data imports report.
        while (TransactionCount() > tiefe)
            AbortTransaction();
    }
}

// A home nation kept under its standard code while the standard data are imported: found by
// code (nothing to keep), else by ISO code, else by its internal rule; its own record is kept
// and restored afterwards. A client without that nation has nothing of its own to keep: it is
// named in the protocol and the imports go on (failing here would keep the client from opening
// at every attempt).
class TNationSicherung {
public:
    TNationSicherung(const QString& code, TLandesregel regel, const QString& iso)
    {
        TBaseNation n;
        n.SetKeyAlle_Nationen(code);
        if (Lesen(n))
            return;
        bool gefunden = false;
        n.SetKeyISOCode(iso);
        if (Lesen(n)) {
            gefunden = true;
        } else {
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyRInterne_Zuordnung(regel);
            n.GetPB()->Get(9);
            gefunden = n.GetPB()->status() == 0 && n.LInterne_Zuordnung_Nr() == regel;
            n.GetPB()->SetStatusFilter({});
        }
        if (!gefunden) {
            ProtokollLogMeldung(QStringLiteral("Nation %1 %2 nicht vorhanden!").arg(code, iso), ProtokollStufeHoeher);
            return;
        }
        fKopie = std::make_unique<TBaseNationRow>(static_cast<const TBaseNationRow&>(n));
        fID = n.fID;
        InTransaktion([&] {
            n.SCode(code);
            n.GetPB()->Update();
        });
    }
    void Wiederherstellen()
    {
        if (!fKopie)
            return;
        TBaseNation n;
        n.SetKeyID(fID);
        InTransaktion([&] {
            if (Lesen(n)) {
                static_cast<TBaseNationRow&>(n) = *fKopie;
                n.GetPB()->Update();
            }
        });
        fKopie.reset();
    }

private:
    std::unique_ptr<TBaseNationRow> fKopie;
    int32_t fID = 0;
};

// ---------------------------------------------------------------- family one

void Finanzaemter()
{
    StandardDatenImport(1008, QStringLiteral("Finanz.txt"));
}

void Auffrischen()
{
    StandardDatenAktualisieren();
}

void ImportdefinitionenImportieren()
{
    StandardImporte(QStringLiteral("FBStdZIM"));
}

void ImportUndExportdefinitionen()
{
    const TDienste& d = Dienste();
    if (!d.stdExporte)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standard-Exportdefinitionen ist in dieser Version nicht verfügbar."));
    StandardImporte(QStringLiteral("FBStdZIM"));
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    try {
        d.stdExporte(StandardPfad(QStringLiteral("FBStdZEX")));
    } catch (const Exception& e) {
        ImportFehlerMelden(e, tiefe);
    }
}

// The service kinds of the national bank's statistics come again from the standard data.
void OeNBLeistungsarten()
{
    if (!Dienste().datenImport)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standarddaten ist in dieser Version nicht verfügbar."));
    std::vector<int32_t> ids;
    {
        TBaseOeNBLeistungsart l;
        l.GetPB()->SetStatusFilter({9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            ids.push_back(l.fID);
    }
    // A record that cannot go stays; the import brings the standard ones all the same.
    for (int32_t id : ids) {
        const int tiefe = TransactionCount();
        TInnererTeil innererTeil;
        try {
            TBaseOeNBLeistungsart l;
            l.SetKeyID(id);
            if (Lesen(l))
                l.GetPB()->Remove();
        } catch (const Exception&) {
            while (TransactionCount() > tiefe)
                AbortTransaction();
        }
    }
    StandardDatenImport(1023, QStringLiteral("OeNBLst.txt"));
}

void SepaZahlungsoptionen()
{
    StandardImporte(QStringLiteral("FBStdZIM"));
    StandardDatenImport(1011, QStringLiteral("SEPAVZ.txt"));
}

void UvaStapeldruck()
{
    Div([](TMandantDivEinstRec& e) { e.SUVAStapeldruck(true); });
}

// The client's copy of a standard form, when it has one.
bool StandardFormularLesen(TBaseFormular& f, TFormularKategorie kategorie, int16_t liste, int32_t code)
{
    f.SetKeyCode(kategorie, 0, liste, code, fhStandard);
    return Lesen(f);
}

// The standard global print forms synchronised with the client (errors passed over), and the
// client's standard copy of the retired form 11 of list 64 removed; a removal the form's rules
// refuse is tried once more with system forms allowed to go.
void FormulareSynchronisieren()
{
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    try {
        StdGlbFormulareSynchronisieren();
    } catch (const Exception& e) {
        ImportFehlerMelden(e, tiefe);
    }
    const auto entfernen = [] {
        TFormular f;
        if (!StandardFormularLesen(f, fkGLD, 64, 11))
            return true;
        f.GetPB()->SetStatusFilter({5, 9});
        f.GetPB()->Remove();
        return f.GetPB()->status() == 0;
    };
    bool entfernt = false;
    try {
        entfernt = entfernen();
    } catch (const Exception&) {
        while (TransactionCount() > tiefe)
            AbortTransaction();
    }
    if (entfernt)
        return;
    SystemformularNichtLoeschen = true;
    struct TZurueck {
        ~TZurueck() { SystemformularNichtLoeschen = false; }
    } zurueck;
    if (!entfernen())
        throw Exception(QStringLiteral("Das Formular 11 der Liste 64 kann nicht entfernt werden."));
}

void MahnungAbStufe3()
{
    Div([](TMandantDivEinstRec& e) { e.SXMahnungAbStufeDrucken(3); });
}

// Romania and Bulgaria joined the union in 2007.
void RumaenienBulgarienEU()
{
    JederSatz<TBaseNation>([](TBaseNation& n) {
        const QString iso = n.LISO_Code().trimmed();
        if ((iso != QLatin1String("RO") && iso != QLatin1String("BG")) || n.fEU_Land)
            return false;
        n.fEU_Land = true;
        return true;
    });
}

// The threshold of deliveries to EU nations.
void EUHoechstbetrag()
{
    const Currency grenze = Currency::FromString(QStringLiteral("50000"));
    JederSatz<TBaseNation>([&grenze](TBaseNation& n) {
        if (!n.fEU_Land || Currency(n.fMax_Euro_Betrag) == grenze)
            return false;
        n.fMax_Euro_Betrag = grenze;
        return true;
    });
}

void MahnartenDruckenAbStufe()
{
    const int16_t stufe = int16_t(MandantDivEinstellung ? MandantDivEinstellung->LXMahnungAbStufeDrucken() : 3);
    JederSatz<TBaseMahnart>([stufe](TBaseMahnart& m) {
        if (m.fDrucken_ab_Mahnstufe == stufe)
            return false;
        m.fDrucken_ab_Mahnstufe = stufe;
        return true;
    });
}

void MahnartenStufeImBereich()
{
    JederSatz<TBaseMahnart>([](TBaseMahnart& m) {
        if (m.fDrucken_ab_Mahnstufe >= 1 && m.fDrucken_ab_Mahnstufe <= 9)
            return false;
        m.fDrucken_ab_Mahnstufe = 3;
        return true;
    });
}

void OPHeaderNichtOptimiert()
{
    Div2([](TMandantDivEinst2Rec& e) { e.SOPHeaderSindNichtOptimiert(true); });
}

void GWGSofortAbgang()
{
    Div([](TMandantDivEinstRec& e) { e.SAFA_GWGSofortAbgang(true); });
}

void Rechtschreibpruefung()
{
    Div2([](TMandantDivEinst2Rec& e) {
        e.SRechtschreibpruefung(true);
        e.SRechtschreibpruefungAutomatisch(true);
    });
}

// The voucher folder of the client got its present name; an existing "eBeleg" is kept as it is.
void VozeraOrdner()
{
    if (!dbMandant)
        return;
    const QDir mandant(dbMandant->fLocation);
    if (!mandant.exists(QStringLiteral("VOZERA")) || mandant.exists(QStringLiteral("eBeleg")))
        return;
    if (!QDir(mandant).rename(QStringLiteral("VOZERA"), QStringLiteral("eBeleg")))
        throw Exception(QStringLiteral("Der Ordner \"%1\" kann nicht in \"eBeleg\" umbenannt werden.")
                            .arg(QDir::toNativeSeparators(mandant.filePath(QStringLiteral("VOZERA")))));
}

void SepaDateinamen()
{
    const int32_t mandant = MandantNummer();
    JederSatz<TBaseHausbank>([mandant](TBaseHausbank& h) {
        bool geaendert = false;
        if (h.LDatei_Ueb_SEPA().trimmed().isEmpty() && !h.LDatei_Ueb_Inland().trimmed().isEmpty()) {
            h.SDatei_Ueb_SEPA(SepaDateiname(h.LDatei_Ueb_Inland().trimmed(), QStringLiteral("SEPA_Ueberweisung"), mandant, h.fCode));
            geaendert = true;
        }
        if (h.LDatei_Einz_SEPA().trimmed().isEmpty() && !h.LDatei_Einzieher_Inl().trimmed().isEmpty()) {
            h.SDatei_Einz_SEPA(SepaDateiname(h.LDatei_Einzieher_Inl().trimmed(), QStringLiteral("SEPA_Lastschrift"), mandant, h.fCode));
            geaendert = true;
        }
        return geaendert;
    });
}

// The extended-structure data of older versions do not fit the present structures.
void ErwGliederungDatenEntfernen()
{
    TBaseErwGliederungDaten d;
    d.GetPB()->SetStatusFilter({9});
    for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->First()) {
        d.GetPB()->SetStatusFilter({});
        d.GetPB()->Remove();
        d.GetPB()->SetStatusFilter({9});
    }
}

// A VAT-return detail line by nation, VAT kind and code, when the client has it.
bool UvaDetailLesen(TBaseUVADetail& u, const char* nation, TMwstart art, int32_t code)
{
    u.SetKeyCode(QString::fromLatin1(nation), art, code);
    return Lesen(u);
}

// The Austrian input tax on import VAT booked on the tax account, for clients with an Austrian
// house tax office; a client that has the line keeps it.
void EinfuhrUStAufAbgabenkonto()
{
    int32_t nation = 0;
    bool gefunden = false;
    JederSatz<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        if (!gefunden && h.LNation_Code().trimmed() == QLatin1String("A")) {
            gefunden = true;
            nation = h.fNation_ID;
        }
        return false;
    });
    TBaseUVADetail u;
    if (!gefunden || UvaDetailLesen(u, "A", maVorsteuer, 6))
        return;
    u.ReInit();
    u.fCode = 6;
    u.SSteuer_Art_Nr(svEinfuhr);
    u.SMwst_Art_Nr(maVorsteuer);
    u.SBezeichnung(QStringLiteral("Vorsteuern betreffend die geschuldete, auf dem Abgabenkonto verbuchte Einfuhrumsatzsteuer "
                                  "(§ 12 Abs. 1 Z 2 lit. b)"));
    u.SBeschreibung(QString());
    u.fNation_ID = nation;
    u.SNation_Code(QStringLiteral("A"));
    u.fKammerumlage = true;
    u.GetPB()->Insert();
}

// The system's first user as the client knows it; 0 when it does not.
int32_t ErsterBenutzer()
{
    TBaseMBenutzer b;
    b.SetKeySBenutzerID(1);
    return Lesen(b) ? int32_t(b.fSBenutzer_ID) : 0;
}

// Notes of older versions carry no processor: they get the system's first user.
void NotizenOhneBearbeiter()
{
    const int32_t id = ErsterBenutzer();
    if (id == 0)
        return;
    JederSatz<TBaseNotiz>([id](TBaseNotiz& n) {
        if (n.fBearbeiter_ID != 0)
            return false;
        n.fBearbeiter_ID = id;
        return true;
    });
}

// The print preview's widths: the standard kind and the user widths for portrait and landscape.
void DruckvorschauBreiten()
{
    Div2([](TMandantDivEinst2Rec& e) {
        e.DruckvorschauBreite = 2;
        e.FDruckvorschauBenutzerbreite = 1024;
        e.FDruckvorschauBenutzerbreiteLS = 1280;
    });
}

// Notes of older versions carry no creator: they belong to the system's first user, when the
// client knows that user.
void NotizenDesErstenBenutzers()
{
    const int32_t id = ErsterBenutzer();
    if (id == 0)
        return;
    JederSatz<TBaseNotiz>([id](TBaseNotiz& n) {
        if (n.fErstellt_von_ID == id && n.fBenutzer_ID == id)
            return false;
        n.fErstellt_von_ID = id;
        n.fBenutzer_ID = id;
        return true;
    });
}

// The unnamed saved filters of the program's standard overview lists (list 9) were stored under
// the form's id in hexadecimal; they go, up to the first named filter.
void FormularFilterLoeschen(std::initializer_list<int32_t> codes)
{
    for (int32_t code : codes) {
        DFibuBase::TBaseFormular f;
        f.SetKeyCode(fkUEL, QString(), 9, code, DFibuBase::fhStandard);
        if (!Lesen(f))
            continue;
        const QString herkunft = QString::asprintf("%.8x", unsigned(f.fID));
        InTransaktion([&] {
            TBaseBFilter b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (;;) {
                b.SetKeyName(0, 1, herkunft, QString());
                b.GetPB()->Get(9);
                if (b.GetPB()->status() != 0 || b.fSBenutzer_ID != 0 || b.fArt != 1 || b.LHerkunft().left(8) != herkunft
                    || !b.LName().trimmed().isEmpty())
                    break;
                b.GetPB()->SetStatusFilter({});
                b.GetPB()->Remove();
                b.GetPB()->SetStatusFilter({4, 9});
            }
        });
    }
}

// The first clean-up: the overview lists 200 and 300; the second: the overview list 100.
void UebersichtsFilterLoeschen() { FormularFilterLoeschen({200, 300}); }
void UebersichtsFilterLoeschen100() { FormularFilterLoeschen({100}); }

// The German triangular transaction moved from input-tax line 35 to output-tax line 37.
void DreiecksgeschaeftKz37()
{
    TBaseUVADetail u;
    if (!UvaDetailLesen(u, "D", maVorsteuer, 35))
        return;
    u.fCode = 37;
    u.SMwst_Art_Nr(maUmsatzsteuer);
    u.SSteuer_Art_Nr(suDreieck);
    u.SBezeichnung(QStringLiteral("§ 25b Abs.2 UStG, § 1c UStG, § 13a Abs.1Nr.6 UStG, § 6a Abs. 4 Satz 2 oder § 17 Abs.1 Satz 2 UStG"));
    u.GetPB()->Update();
}

void Kz37Umsatzsteuer()
{
    TBaseUVADetail u;
    if (!UvaDetailLesen(u, "D", maUmsatzsteuer, 37) || u.LSteuer_Art_Nr() == suUmsatzsteuer)
        return;
    u.SSteuer_Art_Nr(suUmsatzsteuer);
    u.GetPB()->Update();
}

// VAT ids that belong to no address go, after the customers and vendors that point at them let
// go. A record that cannot go ends the step without error: it takes back only its own work.
void UIDNummernOhneAdresse()
{
    for (;;) {
        int32_t id = 0;
        {
            TBaseAdresseUIDNR u;
            u.GetPB()->SetStatusFilter({9});
            for (u.GetPB()->First(); u.GetPB()->status() == 0 && id == 0; u.GetPB()->Next())
                if (u.fAdresse_ID == 0)
                    id = u.fID;
        }
        if (id == 0)
            return;
        const int tiefe = TransactionCount();
        TInnererTeil innererTeil;
        BeginTransaction();
        try {
            JederSatz<TBaseKunde>([id](TBaseKunde& k) {
                if (k.fAdresse_UIDNR_ID != id)
                    return false;
                k.fAdresse_UIDNR_ID = 0;
                return true;
            });
            JederSatz<TBaseLieferant>([id](TBaseLieferant& l) {
                if (l.fAdresse_UIDNR_ID != id)
                    return false;
                l.fAdresse_UIDNR_ID = 0;
                return true;
            });
            TBaseAdresseUIDNR u;
            u.SetKeyID(id);
            if (!Lesen(u))
                throw Exception(QStringLiteral("UID-Nummer %1 nicht gefunden").arg(id));
            u.GetPB()->Remove();
            EndTransaction();
        } catch (const Exception&) {
            while (TransactionCount() > tiefe)
                AbortTransaction();
            return;
        }
    }
}

// The latest fiscal year: the one that ends last. False for a client without fiscal years.
bool LetztesBuchungsjahr(TBaseBuchungsjahr& jahr)
{
    bool gefunden = false;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (!gefunden || bj.LBis_Datum().Value() > jahr.LBis_Datum().Value()) {
            static_cast<TBaseBuchungsjahrRow&>(jahr) = static_cast<const TBaseBuchungsjahrRow&>(bj);
            gefunden = true;
        }
    return gefunden;
}

// Check only: per account the open amount of its open items against its balance in the latest
// fiscal year. The first 20 differences go to the protocol with a closing warning; nothing is
// written.
void OPSaldoMitKontoSaldo()
{
    TBaseBuchungsjahr jahr;
    const bool mitJahr = LetztesBuchungsjahr(jahr);
    std::vector<int32_t> konten;
    {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            konten.push_back(k.fID);
    }
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(konten.size()), QStringLiteral("Prüfe OP-Saldo mit Konto-Saldo..."));
    const Currency grenze = Currency::FromString(QStringLiteral("0.05"));
    const auto abweichend = [&grenze](Currency a, Currency b) { return a - b > grenze || b - a > grenze; };
    int differenzen = 0;
    int64_t n = 0;
    for (int32_t id : konten) {
        TKonto konto;
        konto.SetKeyKonto_ID(id);
        if (!Lesen(konto))
            continue;
        WaitIndicator().Info(++n, konto.LKtonr());
        // Every item of the account, by date: the relation that also holds items whose
        // currency, number or date is still empty (the index of the open ones leaves those out).
        TbetragRec offen;
        bool mitOP = false;
        for (TBaseOPHeader* r = konto.LOP_Header_OP_Konto_nach_Datum(); r && r->GetPB()->status() == 0 && r->fKonto_ID == konto.fID;
             r->GetPB()->Next()) {
            TOPHeader op;
            op.SetKeyID(r->fID);
            if (!Lesen(op))
                continue;
            const TbetragRec* summe = op.LSummeOffen();
            if (!mitOP)
                offen.SWaehrungPrimaer(summe->LWaehrungPrimaer());
            mitOP = true;
            offen.SetInternBetragPri(offen.InternBetragPri() + summe->InternBetragPri());
            offen.SetInternBetragEuro(offen.InternBetragEuro() + summe->InternBetragEuro());
            offen.SetInternBetragF(offen.InternBetragF() + summe->InternBetragF());
        }
        TbetragRec saldo;
        if (mitJahr && konto.LmitOP())
            if (std::unique_ptr<TbetragRec> s = konto.CreateSaldoRec(&jahr))
                saldo = *s;
        // The balance counts debit positive; the open amount of a vendor or G/L item what is owed.
        if (konto.LKontoart_Nr() != kaKundenkonto) {
            saldo.SetInternBetragPri(-saldo.InternBetragPri());
            saldo.SetInternBetragEuro(-saldo.InternBetragEuro());
            saldo.SetInternBetragF(-saldo.InternBetragF());
        }
        if (!abweichend(offen.InternBetragPri(), saldo.InternBetragPri()) && !abweichend(offen.InternBetragEuro(), saldo.InternBetragEuro()))
            continue;
        if (differenzen++ >= 20)
            continue;
        QString text = konto.IdText() + QStringLiteral(" ATS:") + BetragString(offen.InternBetragPri() - saldo.InternBetragPri())
                       + QStringLiteral(" EUR:") + BetragString(offen.InternBetragEuro() - saldo.InternBetragEuro()) + u' ';
        const TWaehrungDaten* wo = offen.LWaehrungPrimaer();
        const TWaehrungDaten* ws = saldo.LWaehrungPrimaer();
        if (wo && ws && wo->ID == ws->ID)
            text += ws->Bezeichnung + u':' + BetragString(offen.InternBetragF() - saldo.InternBetragF());
        ProtokollLogMeldung(text, 7);
    }
    if (differenzen > 0)
        ProtokollLogMeldung(QStringLiteral("ACHTUNG!! Es wurden Differenzen zwischen OP und Konto festgestellt, wenden Sie sich bitte "
                                           "an die Firma Qxr Talbrin um diese zu beheben!"),
                            7);
}

// The consolidation of the tourist board goes by e-mail to the installation's recipient, under
// the client's number. An installation without a recipient keeps the address the client has:
// an empty default would wipe what the user entered, at every rerun of the corrections.
void TVBKonsolidierung()
{
    const QString empfaenger = MandantEinstVorgaben().TVB_Konsolidierung_Adresse;
    const QString nummer = QString::number(MandantNummer());
    Div([&](TMandantDivEinstRec& e) {
        e.STVB_Konsolidierung_Als_Email(true);
        if (!empfaenger.isEmpty())
            e.STVB_Konsolidierung_Adresse(empfaenger);
        e.STVB_Verbandsnummer(nummer);
    });
}

// The chamber-levy transfer entries of the VAT returns: an automatic movement whose currency has
// become the secondary one while it still names another keeps its euro amounts as its own and is
// no longer converted.
void KammerumlageUmbuchungWaehrung()
{
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    if (!sek)
        return;
    std::vector<int32_t> eintraege;
    JederSatz<TBaseUVA>([&eintraege](TBaseUVA& u) {
        if (u.fKam_Umb_JouHead_ID != 0 && std::find(eintraege.begin(), eintraege.end(), u.fKam_Umb_JouHead_ID) == eintraege.end())
            eintraege.push_back(u.fKam_Umb_JouHead_ID);
        return false;
    });
    for (int32_t kopf : eintraege) {
        std::vector<int32_t> ids;
        {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRJournal_Header(kopf);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next())
                ids.push_back(b.fID);
        }
        InTransaktion([&] {
            for (int32_t id : ids) {
                TKontoBewegung b;
                b.SetKeyID(id);
                if (!Lesen(b) || b.LWaehrung_Auto_Nr() != aeAutomatisch || b.fWaehrung_1_ID == sek->ID)
                    continue;
                const TWaehrung* w = b.LWaehrung();
                if (!w || w->fID != sek->ID)
                    continue;
                b.fNetto_KB_Fremd = Currency(b.fNetto_KB_Euro);
                b.fMwst_KB_Fremd = Currency(b.fMwst_KB_Euro);
                b.SWaehrung_Auto_Nr(aeNicht);
                b.fWaehrung_1_ID = sek->ID;
                b.GetPB()->Update();
            }
        });
    }
}

// The cost budgets of every fiscal year get their part in the alternative currency where only
// one of the two parts is above zero. The current fiscal year follows the year walked, so that
// the currencies are those of that year; it is restored afterwards.
void KoreBudgetAlternativ()
{
    if (!AktBuchungsJahr)
        return;
    // Earliest first: by end date.
    std::vector<std::pair<double, int32_t>> jahre;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahre.push_back({bj.LBis_Datum().Value(), int32_t(bj.fID)});
    }
    std::sort(jahre.begin(), jahre.end());
    TBaseBuchungsjahrRow& aktuell = static_cast<TBaseBuchungsjahrRow&>(*AktBuchungsJahr);
    const TBaseBuchungsjahrRow vorher = aktuell;
    struct TZurueck {
        TBaseBuchungsjahrRow& ziel;
        const TBaseBuchungsjahrRow& wert;
        ~TZurueck() { ziel = wert; }
    } zurueck {aktuell, vorher};
    const TDateTime kursDatum = TDateTime::FromDate(QDate(1, 1, 1));
    for (const auto& [bisWert, jahrID] : jahre) {
        TBaseBuchungsjahr jahr;
        jahr.SetKeyID(jahrID);
        if (!Lesen(jahr))
            continue;
        aktuell = static_cast<const TBaseBuchungsjahrRow&>(jahr);
        const QDate von = jahr.LVon_Datum().ToDate();
        const QDate bis = jahr.LBis_Datum().ToDate();
        const int ende = bis.year() * 12 + bis.month();
        const TWaehrungDaten* heim = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
        const TWaehrungDaten* alt = mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr;
        std::vector<int32_t> ids;
        {
            TBaseKoreSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyMonat_Koart(von.year(), von.month(), 0, 0, 0);
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fJahr * 12 + s.fMonat <= ende; s.GetPB()->Next())
                if ((Currency(s.fBudget_1) > Currency()) != (Currency(s.fBudget_2) > Currency()))
                    ids.push_back(s.fID);
        }
        for (int32_t id : ids) {
            TBaseKoreSaldoMonat s;
            s.SetKeyID(id);
            if (!Lesen(s))
                continue;
            const Currency budget = Currency(s.fBudget_1);
            s.fBudget_2 = RoundExtC(heim && alt ? WaehrungUmrechnenAnkauf(budget, heim, alt, kursDatum) : budget, 2);
            InTransaktion([&] {
                s.GetPB()->Update();
            });
        }
    }
}

// The deprecated summary-return kind of house tax offices outside Austria is quarterly; every
// office is written again through its record class.
void ZMArtDerHausfinanzaemter()
{
    const std::vector<int32_t> ids = IDs<TBaseHausfinanzamt>();
    for (int32_t id : ids) {
        THausfinanzamt h;
        h.SetKeyID(id);
        if (!Lesen(h))
            continue;
        TBaseNation n;
        n.SetKeyID(h.fNation_ID);
        if (!(h.fNation_ID != 0 && Lesen(n) && n.LInterne_Zuordnung_Nr() == lrOesterreich))
            h.SZM_Art_DEPR_Nr(uaVierteljj);
        h.GetPB()->Update();
    }
}

// The VAT-id period of a movement of the financial journal from 2006 on follows its VAT period;
// one transaction per journal entry.
void UIDPerioden()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("UID-Perioden wird geprüft..."));
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyJournalartBelegdatum(jaFibu, TDateTime::EncodeDate(2006, 1, 1));
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu; h.GetPB()->Next())
            koepfe.push_back(h.fID);
    }
    int64_t n = 0;
    for (int32_t kopf : koepfe) {
        WaitIndicator().Info(++n, QStringLiteral("UID-Perioden wird geprüft... %1").arg(koepfe.size()));
        std::vector<int32_t> ids;
        {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRJournal_Header(kopf);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next())
                if (b.fUID_Periode / 100 > 2005 && b.fUID_Periode != b.fMwst_Periode)
                    ids.push_back(b.fID);
        }
        if (ids.empty())
            continue;
        InTransaktion([&] {
            for (int32_t id : ids) {
                TBaseKontoBewegung b;
                b.SetKeyID(id);
                if (!Lesen(b))
                    continue;
                b.fUID_Periode = b.fMwst_Periode;
                b.GetPB()->Update();
            }
        });
    }
}

// The change stamps of assets and balances moved from the client options into each fiscal year.
void AenderungenJeBuchungsjahr()
{
    if (!MandantDivEinstellung)
        throw Exception(QStringLiteral("Die allgemeinen Einstellungen des Mandanten sind nicht geöffnet."));
    const TDateTime afa = MandantDivEinstellung->LXLetzteAenderung_Anlagensummen();
    const TDateTime bew = MandantDivEinstellung->LXLetzteAenderung_SachSaldo();
    const std::vector<int32_t> ids = IDs<TBaseBuchungsjahr>();
    for (int32_t id : ids) {
        TBuchungsjahr j;
        j.SetKeyID(id);
        if (!Lesen(j))
            continue;
        j.SAenderungAfA(afa);
        j.SAenderungBew(bew);
        j.GetPB()->Update();
    }
}

// The support FTP server is the installation's; a client keeps its own when the installation
// names none.
void SupportFTPServer()
{
    const QString server = MandantEinstVorgaben().FTP_Server;
    if (server.isEmpty())
        return;
    Div([&server](TMandantDivEinstRec& e) { e.SFTP_Server(server); });
}

// VAT ids are kept in their normalised form: first on the account movements, then on the
// addresses' VAT-id records, unless the address has the normalised number already.
void UIDNummernBereinigen()
{
    const QString text = QStringLiteral("UID-Nummern werden bereinigt...");
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (!b.LUIDNR().isEmpty() && CleanUpUIDNr(b.LUIDNR()) != b.LUIDNR())
                ids.push_back(b.fID);
    }
    WaitIndicator().Init(0, int64_t(ids.size()), text + u' ' + QString::number(ids.size()));
    JedeID<TBaseKontoBewegung>(ids, [](TBaseKontoBewegung& b) {
        b.SUIDNR(CleanUpUIDNr(b.LUIDNR()));
        b.GetPB()->Update();
    });
    const std::vector<int32_t> nummern = IDs<TBaseAdresseUIDNR>([](TBaseAdresseUIDNR& u) { return CleanUpUIDNr(u.LUID_Nummer()) != u.LUID_Nummer(); });
    for (int32_t id : nummern) {
        TBaseAdresseUIDNR u;
        u.SetKeyID(id);
        if (!Lesen(u))
            continue;
        const QString sauber = CleanUpUIDNr(u.LUID_Nummer());
        TBaseAdresseUIDNR andere;
        andere.SetKeyUID_Nummer(u.fAdresse_ID, sauber);
        if (Lesen(andere))
            continue;
        u.SUID_Nummer(sauber);
        u.GetPB()->Update();
    }
}

// The allocation sources are numbered 1, 2, 3 ... per cost centre, allocation flag, month, year
// and hierarchy code, in the order of their month index. The first pass moves every record to
// the negative of its id, which no final number meets however large a group is.
// Records numbered 1, 2, 3 ... within each group, in the order of an index: every one first
// takes its −ID, below every real number, so that no write meets a number still in use.
template <class R, class Gruppe>
void SortierungNeuNummerieren(int8_t index, Gruppe gruppe)
{
    using TGruppe = decltype(gruppe(std::declval<R&>()));
    std::vector<std::pair<int32_t, TGruppe>> saetze;
    {
        R r;
        r.GetPB()->SetStatusFilter({9});
        r.GetPB()->SetKeyNo(index);
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            saetze.push_back({r.fID, gruppe(r)});
    }
    const auto schreiben = [](int32_t id, int32_t sortierung) {
        R r;
        r.SetKeyID(id);
        if (!Lesen(r) || r.fSortierung == sortierung)
            return;
        r.fSortierung = sortierung;
        r.GetPB()->Update();
    };
    for (const auto& satz : saetze)
        schreiben(satz.first, -satz.first);
    int32_t nr = 0;
    const TGruppe* vorige = nullptr;
    for (const auto& [id, g] : saetze) {
        nr = vorige && *vorige == g ? nr + 1 : 1;
        vorige = &g;
        schreiben(id, nr);
    }
}

void UmlegenVonNeuNummerieren()
{
    SortierungNeuNummerieren<TBaseWaelzenUmlegenVon>(1, [](TBaseWaelzenUmlegenVon& w) {
        return std::tuple {w.fKostenstelle_ID, bool(w.fUmlegen), w.fMonat, w.fJahr, w.fHierarchie_Code};
    });
}

// The address a bank connection belongs to; 0 when there is no such connection.
int32_t BankverbindungAdresse(int32_t bankID)
{
    if (bankID == 0)
        return 0;
    TBaseAdresseBank b;
    b.SetKeyID(bankID);
    return Lesen(b) ? b.fAdresse_ID : 0;
}

// A bank connection named by an open item or a payment line belongs to the partner of its
// account. An open item that names another one's (or a connection that is gone) names none;
// a payment line takes its partner's default connection and joins a line of the same key in its
// run when there is one.
void BankverbindungenVonOPUndZahlungen()
{
    TWaitScope warten;
    const auto kontoAdresse = [](int32_t kontoID) {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        return Lesen(k) ? k.fAdresse_ID : 0;
    };
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfe Bankverbindung bei allen OP..."));
    const std::vector<int32_t> ops = IDs<TBaseOPHeader>([](TBaseOPHeader& o) { return o.fAdresse_Bank_ID != 0; });
    int64_t n = 0;
    for (int32_t id : ops) {
        if (++n % 100 == 0)
            WaitIndicator().Info(n, QString());
        TBaseOPHeader o;
        o.SetKeyID(id);
        if (!Lesen(o))
            continue;
        const int32_t adresse = BankverbindungAdresse(o.fAdresse_Bank_ID);
        if (adresse != 0 && adresse == kontoAdresse(o.fKonto_ID))
            continue;
        o.fAdresse_Bank_ID = 0;
        o.GetPB()->Update();
    }
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfe Bankverbindung bei allen Zahlungsvorschlägen..."));
    const std::vector<int32_t> zeilen = IDs<TBaseZahlungsverkehrZeile>([](TBaseZahlungsverkehrZeile& z) { return z.fAdresse_Bank_ID != 0; });
    n = 0;
    for (int32_t id : zeilen) {
        if (++n % 100 == 0)
            WaitIndicator().Info(n, QString());
        TBaseZahlungsverkehrZeile z;
        z.SetKeyID(id);
        if (!Lesen(z))
            continue;
        TBaseKonto k;
        k.SetKeyKonto_ID(z.fKonto_ID);
        if (!Lesen(k))
            continue;
        const int32_t adresse = BankverbindungAdresse(z.fAdresse_Bank_ID);
        if (adresse == 0 || adresse == k.fAdresse_ID)
            continue;
        int32_t standard = 0;
        if (k.LKontoart_Nr() == kaKundenkonto) {
            TBaseKunde p;
            p.SetKeyAdresseID(k.fKunde_Adresse_ID);
            standard = Lesen(p) ? p.fAdresse_Bank_ID : 0;
        } else if (k.LKontoart_Nr() == kaLieferantenkonto) {
            TBaseLieferant p;
            p.SetKeyAdresseID(k.fLieferant_Adresse_ID);
            standard = Lesen(p) ? p.fAdresse_Bank_ID : 0;
        }
        InTransaktion([&] {
            TBaseZahlungsverkehrZeile andere;
            andere.SetKeyKonto(z.fZahlungsverkehr_ID, z.fKonto_ID, standard, z.fWaehrung_ID, z.fZeilennummer);
            if (Lesen(andere) && andere.fID != z.fID) {
                std::vector<int32_t> details;
                {
                    TBaseZahlungsZeileDetail d;
                    d.GetPB()->SetStatusFilter({4, 9});
                    d.SetKeyZahlungsZeileIDID(z.fID, 0);
                    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fZahlungsZeile_ID == z.fID; d.GetPB()->Next())
                        details.push_back(d.fID);
                }
                for (int32_t did : details) {
                    TBaseZahlungsZeileDetail d;
                    d.SetKeyID(did);
                    if (!Lesen(d))
                        continue;
                    d.fZahlungsZeile_ID = andere.fID;
                    d.GetPB()->Update();
                }
                z.GetPB()->Remove();
            } else {
                z.fAdresse_Bank_ID = standard;
                z.GetPB()->Update();
            }
        });
    }
}

// Every G/L account has its account record; the national bank's export flag follows output tax.
void SachkontenMitKonto()
{
    const std::vector<int32_t> ids = IDs<TBaseSachkonto>();
    for (int32_t id : ids) {
        TBaseSachkonto s;
        s.SetKeyID(id);
        if (!Lesen(s))
            continue;
        InTransaktion([&] {
            TBaseKonto k;
            k.SetKeyRSachkonto(id);
            if (!Lesen(k)) {
                k.ReInit();
                k.SKontoart_Nr(kaSachkonto);
                k.fSachkonto_ID = id;
                k.SKtonr(s.LKtonr());
                k.fFibu_aktuell = IstFIBU;
                k.fVozi_aktuell = IstVOZI;
                k.GetPB()->Insert();
            }
            const bool export_ = s.LMwst_Art_Nr() == maUmsatzsteuer;
            if (bool(s.fOeNB_IstExport) != export_) {
                s.fOeNB_IstExport = export_;
                s.GetPB()->Update();
            }
        });
    }
}

// Payment proposals and collections (not dunning runs) name only open-item movements that
// exist; a detail line left without any goes. The sums of every run follow.
void ZahlungsvorschlaegePruefen()
{
    const TDienste& d = Dienste();
    if (!d.zahlungslaufSummen)
        throw EKorrekturAusstehend(QStringLiteral("Die Summen der Zahlungsläufe sind in dieser Version nicht verfügbar."));
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfe Zahlungsvorschläge..."));
    const auto vorhanden = [](int32_t bewegung) {
        if (bewegung == 0)
            return false;
        TBaseOPBewegung b;
        b.SetKeyID(bewegung);
        return Lesen(b);
    };
    const std::vector<int32_t> details = IDs<TBaseZahlungsZeileDetail>();
    for (int32_t id : details) {
        TBaseZahlungsZeileDetail z;
        z.SetKeyID(id);
        if (!Lesen(z))
            continue;
        TBaseZahlungsverkehrZeile zeile;
        zeile.SetKeyID(z.fZahlungsZeile_ID);
        TBaseZahlungsverkehr lauf;
        if (Lesen(zeile)) {
            lauf.SetKeyID(zeile.fZahlungsverkehr_ID);
            if (Lesen(lauf) && lauf.LZahlungsverkehrModus_Nr() == zvMahnung)
                continue;
        }
        bool geaendert = false;
        for (int32_t* ref : {&z.fOP_Bewegung_ID, &z.fOP_Bew_Skonto_ID, &z.fOP_Bew_KursD_ID})
            if (*ref != 0 && !vorhanden(*ref)) {
                *ref = 0;
                geaendert = true;
            }
        const bool leer = z.fOP_Bewegung_ID == 0 && z.fOP_Bew_Skonto_ID == 0 && z.fOP_Bew_KursD_ID == 0;
        if (!geaendert && !leer)
            continue;
        InTransaktion([&] {
            if (leer)
                z.GetPB()->Remove();
            else
                z.GetPB()->Update();
        });
    }
    for (int modus : {int(zvMahnung), int(zvEinziehung), int(zvZahlung)})
        d.zahlungslaufSummen(modus, 1000, false);
}

// ---------------------------------------------------------------- family 2013

void LieferartSachkontoFixiert()
{
    Div2([](TMandantDivEinst2Rec& e) { e.SLieferartSachkontoFixiert(true); });
}

void SepaBicVerwenden()
{
    JederSatz<TBaseHausbank>([](TBaseHausbank& h) {
        if (h.fSEPA_BIC_Verwenden)
            return false;
        h.fSEPA_BIC_Verwenden = true;
        return true;
    });
}

// A fixed asset's links to a journal entry or an account movement that no longer exists go.
void AnlagegutVerknuepfungen() { AnlagegutVerweiseBereinigen(); }

// The Austrian reduced rates of 13 % and 7 %, each added after the last Austrian rate when the
// client has none of that percentage.
void OesterreichischeSteuersaetze()
{
    TBaseNation a;
    a.SetKeyAlle_Nationen(QStringLiteral("A"));
    if (!Lesen(a))
        return;
    for (const char* satz : {"13", "7"}) {
        const Currency prozent = Currency::FromString(QString::fromLatin1(satz));
        bool vorhanden = false;
        int32_t hoechsterCode = 0;
        std::unique_ptr<TBaseMwstProzentRow> letzter;
        TBaseMwstProzent m;
        m.GetPB()->SetStatusFilter({9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.LNation_Code().trimmed() != QLatin1String("A"))
                continue;
            vorhanden = vorhanden || Currency(m.fProzentsatz) == prozent;
            if (!letzter || m.fCode >= hoechsterCode) {
                hoechsterCode = m.fCode;
                letzter = std::make_unique<TBaseMwstProzentRow>(static_cast<const TBaseMwstProzentRow&>(m));
            }
        }
        if (vorhanden)
            continue;
        TBaseMwstProzent neu;
        neu.ReInit();
        if (letzter)
            static_cast<TBaseMwstProzentRow&>(neu) = *letzter;
        neu.fID = 0;
        neu.fCode = hoechsterCode + 1;
        neu.fNation_ID = a.fID;
        neu.SNation_Code(QStringLiteral("A"));
        neu.fProzentsatz = prozent;
        m.GetPB()->SetStatusFilter({});
        neu.GetPB()->Insert();
    }
}

// The cash-basis open items of the document type "AN" are quotations.
void AngeboteDerBelegartAN()
{
    int32_t belegart = 0;
    {
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0 && belegart == 0; b.GetPB()->Next())
            if (b.LBezeichnung().trimmed() == QLatin1String("AN")) // its match code
                belegart = b.fID;
    }
    if (belegart == 0)
        return;
    JederSatz<TBaseEAOPHeader>([belegart](TBaseEAOPHeader& h) {
        if (h.fBelegart_ID != belegart || h.LArt_Nr() != faVorlage)
            return false;
        h.SArt_Nr(faAngebot);
        return true;
    });
}

// The one-stop-shop option follows the house tax offices: on when one of them carries the tax
// number "MOSS" or "EUOSS". A company without house tax office then gets the first of its nation.
void EinigeAnlaufstelle()
{
    bool oss = false;
    JederSatz<TBaseHausfinanzamt>([&oss](TBaseHausfinanzamt& h) {
        const QString nr = h.LSteuernummer().trimmed();
        oss = oss || nr == QLatin1String("MOSS") || nr == QLatin1String("EUOSS");
        return false;
    });
    Div([oss](TMandantDivEinstRec& e) { e.SEUOSSVerwenden(oss); });
    if (!oss)
        return;
    auto f = Firma();
    if (!f || f->fHausfinanzamt_ID != 0)
        return;
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.fNation_ID == f->fNation_ID) {
            f->fHausfinanzamt_ID = h.fID;
            f->GetPB()->Update();
            return;
        }
}

// Settlement document types of a cash-basis client are entered in the simple mode.
void EinAusAusgleichBelegarten()
{
    if (!EinAusMandant())
        return;
    JederSatz<TBaseBelegart>([](TBaseBelegart& b) {
        if (b.LOP_Bearbeitung_Nr() != opAusgleich || b.fSimpleMode)
            return false;
        b.fSimpleMode = true;
        return true;
    });
}

// The chamber levy from 2019: the Austrian house tax offices exempt customers from then on, and
// the G/L accounts of class 0 are exempt.
void Kammerumlage2019()
{
    bool mitA = false;
    JederSatz<TBaseHausfinanzamt>([&mitA](TBaseHausfinanzamt& h) {
        mitA = mitA || h.LNation_Code().trimmed() == QLatin1String("A");
        return false;
    });
    const QString nation = mitA ? QStringLiteral("A") : QStringLiteral("AT");
    const TDateTime ab = TDateTime::EncodeDate(2019, 1, 1);
    JederSatz<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        if (h.LNation_Code().trimmed() != nation || h.LKU_Befreiung_Ab() == ab)
            return false;
        h.SKU_Befreiung_Ab(ab);
        return true;
    });
    JederSatz<TBaseSachkonto>([](TBaseSachkonto& s) {
        if (!s.LKtonr().trimmed().startsWith(u'0') || s.fKammerumlagebefreit)
            return false;
        s.fKammerumlagebefreit = true;
        return true;
    });
}

// A G/L account without VAT keeps no house tax office, VAT area or rate.
void SachkontenOhneMwst() { MandantConvert::VSTVersionKorrektur(); }

// In a cash-basis client every VAT id without a vendor delivery kind gets the kind 1.
void EinAusLieferantLieferart()
{
    if (EinAusMandant())
        MandantConvert::LieferantLieferartKorrektur();
}

// The one-time account numbers of the client's templates start at 270000 and 370000.
void EinmalKontonummern()
{
    TMandantVorbildRec v;
    v.SetKey();
    if (!Lesen(v))
        return;
    v.SKundeLetzteEinmalKtonr(QStringLiteral("270000"));
    v.SLieferantLetzteEinmalKtonr(QStringLiteral("370000"));
    v.GetPB()->Update();
}

// The VAT-id checks of the house tax offices without user belong to the user of this session.
void UIDPruefungenOhneBenutzer()
{
    const int32_t benutzer = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    if (benutzer == 0)
        return;
    JederSatz<TBaseHausfinUIDCheck>([benutzer](TBaseHausfinUIDCheck& c) {
        if (c.fBenutzer_ID != 0)
            return false;
        c.fBenutzer_ID = benutzer;
        return true;
    });
}

// The booking texts of a cash-basis client lose the prefix older versions gave their automatic
// memo postings.
void EvidenzPraefixEntfernen()
{
    if (!EinAusMandant())
        return;
    const QString praefix = QString::fromUtf8(AutomEvidenzPraefix);
    WaitIndicator().Init(-1, -1, QStringLiteral("Prüfe Journal Text..."));
    JederSatz<TBaseJournalZeile>([&praefix](TBaseJournalZeile& z) {
        const QString text = z.LBuchungstext();
        if (!text.startsWith(praefix))
            return false;
        z.SBuchungstext(text.mid(praefix.size()));
        return true;
    });
}

// The sort key of a numeric document number is padded by its document type's rule (the highest
// character for types with later bookings, "#" otherwise); an entry stored under the other rule
// is given its own number again, which pads it anew.
void BelegnummernSortierung()
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Überprüfe Journal-Sortierung...."));
    const bool vorher = SaldenDatenLoeschen;
    SaldenDatenLoeschen = true;
    struct TZurueck {
        bool wert;
        ~TZurueck() { SaldenDatenLoeschen = wert; }
    } zurueck {vorher};
    const QChar hoechstes = MaxACSString().at(0);
    TJournalHeader h;
    h.FQuickMode = true;
    h.GetPB()->SetStatusFilter({9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        const QString alt = h.LBelegnummer_Alt();
        if (alt.trimmed().isEmpty() || !(alt.startsWith(u'#') || alt.startsWith(hoechstes)))
            continue;
        h.SBelegnummer(h.LBelegnummer());
        if (h.LBelegnummer_Alt() == alt)
            continue;
        h.GetPB()->SetStatusFilter({});
        h.GetPB()->Update();
        h.GetPB()->SetStatusFilter({9});
    }
}

void VoziTextPfad()
{
    Div([](TMandantDivEinstRec& e) { e.SImportPfadVonVoziTXT(e.LImportPfadVonVozi()); });
}

// A printed correction return is not marked printed: it is printed as a correction.
void BerichtigteUVANichtGedruckt()
{
    JederSatz<TBaseUVA>([](TBaseUVA& u) {
        if (!u.fGedruckt || !u.fBerichtigung)
            return false;
        u.fGedruckt = false;
        return true;
    });
}

template <class R>
void KurzbezeichnungGross()
{
    JederSatz<R>([](R& r) {
        const QString alt = r.LKurzbezeichnung();
        const QString gross = alt.toUpper();
        if (gross == alt)
            return false;
        r.SKurzbezeichnung(gross);
        return true;
    });
}

void KoreKurzbezeichnungenGross()
{
    KurzbezeichnungGross<TBaseKostenstelle>();
    KurzbezeichnungGross<TBaseKostentraeger>();
    KurzbezeichnungGross<TBaseKostenart>();
}

// Cyprus and Malta pay in euro since 2008.
void ZypernMaltaEuro()
{
    TBaseWaehrung eur;
    eur.SetKeyWaehrung(QStringLiteral("EUR"));
    if (!Lesen(eur))
        return;
    JederSatz<TBaseNation>([&eur](TBaseNation& n) {
        const QString iso = n.LISO_Code().trimmed();
        if ((iso != QLatin1String("CY") && iso != QLatin1String("MT")) || (n.fEURO_Land && n.fWaehrung_ID == eur.fID))
            return false;
        n.fEURO_Land = true;
        n.fWaehrung_ID = eur.fID;
        return true;
    });
}

// Only the client's copy goes: the program-wide form belongs to every client.
void UvaFormular53Entfernen()
{
    TBaseFormular f;
    if (StandardFormularLesen(f, fkUVA, 53, 2))
        f.GetPB()->Remove();
}

void UvaFormular40Variante()
{
    TBaseFormular f;
    if (!StandardFormularLesen(f, fkUVA, 40, 10))
        return;
    f.SVariante(QStringLiteral("UVA - Österreich bis 2011"));
    f.GetPB()->Update();
}

// The start date of the VAT-return grand total in box 90: 1 January 2021, or today when later.
void Kennzahl90AbDatum()
{
    Div2([](TMandantDivEinst2Rec& e) {
        // Kept as a month; none reads as the null date-time.
        if (double(e.LUVAGesamtsummeAufKZ90ab()) > 0)
            return;
        const TDateTime stichtag = TDateTime::EncodeDate(2021, 1, 1);
        const TDateTime heute = TDateTime::Today();
        e.SUVAGesamtsummeAufKZ90ab(heute > stichtag ? heute : stichtag);
    });
}

// ---------------------------------------------------------------- family one from step 65

// The client's language code; "D" when the client names none.
QString MandantSpracheCode()
{
    const std::optional<TSpracheDaten> eigene = mandantInland ? mandantInland->Sprache() : std::nullopt;
    const QString code = eigene ? eigene->Sprache.trimmed() : QString();
    return code.isEmpty() ? QStringLiteral("D") : code;
}

// A dunning text by its key, when the client has it.
bool MahntextLesen(TBaseMahnungText& t, int32_t mahnart, int16_t stufe, const QString& sprache, TMahntextArt art)
{
    t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, stufe, sprache, art);
    return Lesen(t);
}

// The vendors' balance confirmation (level 996) starts from the head and foot texts of the
// customers' one (999) in the client's language; a text the client already has stays its own.
// The Austrian input-tax lines 44 to 46 carry the chamber levy.
void SaldenbestaetigungLieferantenTexte()
{
    TBaseMahnart m;
    m.SetKeyCode(true, 1);
    if (Lesen(m)) {
        const QString sprache = MandantSpracheCode();
        for (const TMahntextArt art : {maKopf, maFuss}) {
            TBaseMahnungText quelle, ziel;
            if (!MahntextLesen(quelle, m.fID, 999, sprache, art) || MahntextLesen(ziel, m.fID, 996, sprache, art))
                continue;
            ziel.ReInit();
            ziel.fMahnart_ID = quelle.fMahnart_ID;
            ziel.fMahnstufe = 996;
            ziel.fSprache_ID = quelle.fSprache_ID;
            ziel.SSprache_Code(quelle.LSprache_Code());
            ziel.SMahntext_Art_Nr(art);
            ziel.SText(quelle.LText());
            ziel.GetPB()->Insert();
        }
    }
    KonvertierungHilfen::OesterreichKammerumlage({45, 46, 44});
}

// The unnamed import settings of the system's users are the ones named "VtlImport" now; where
// that name exists already the unnamed record is a leftover and goes. Looked up before the write:
// a refused write would take back the runner's transaction with the step's counter.
void VtlImportEinstellung()
{
    TBaseBenutzereinst b, benannt;
    b.SetKeyBezeichnung(0, 2, QString());
    if (!Lesen(b))
        return;
    benannt.SetKeyBezeichnung(0, 2, QStringLiteral("VtlImport"));
    if (Lesen(benannt)) {
        b.GetPB()->Remove();
        return;
    }
    b.SBezeichnung(QStringLiteral("VtlImport"));
    b.GetPB()->Update();
}

// Cost movements changed in place without moving the cost balances (a later step or the
// caller rebuilds them): the ids passt accepts are read first, then each movement is changed
// through its record class, the wait text showing the running number.
template <class Passt, class Aendern>
void KoreBewegungenAendern(const QString& text, Passt passt, Aendern aendern)
{
    const std::vector<int32_t> ids = IDs<TKoreBewegung>(passt);
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(ids.size()), text + u' ' + QString::number(ids.size()));
    JedeID<TKoreBewegung>(ids, [&aendern](TKoreBewegung& k) {
        k.doNotChangeSaldo = true;
        aendern(k);
        k.GetPB()->Update();
    });
}

// The first pass put the movements of older builds on the profit centre with ID 1 without its
// code: the relation set again renews the stored code.
void ProfitcenterCodesErneuern()
{
    TBaseProfitcenter pc;
    pc.SetKeyID(1);
    if (!Lesen(pc))
        return;
    const QString code = pc.LCode();
    KoreBewegungenAendern(
        QStringLiteral("Profitcenter einrichten..."),
        [&code](TKoreBewegung& k) { return (k.fProfitcenter_ID == 0 || k.fProfitcenter_ID == 1) && k.LProfitC_Code() != code; },
        [&pc](TKoreBewegung& k) { k.SProfitcenter(&pc); });
}

void ProfitcenterCodesWennAngelegt()
{
    if (DritterDurchlauf::StandardProfitcenterAngelegt())
        ProfitcenterCodesErneuern();
}

// The cost month balances replayed from the movements (the journal check's work).
void KoreSaldenNeuRechnen()
{
    if (!Dienste().koreSaldenNeuRechnen)
        throw EKorrekturAusstehend(QStringLiteral("Die Neuberechnung der Kore-Salden ist in dieser Version nicht verfügbar."));
    Dienste().koreSaldenNeuRechnen();
}

// The allocation and rolling sources of movements of older versions were empty: they are the
// movement's own values; the cost balances are rebuilt afterwards.
void KoreUmlageQuellenEintragen()
{
    if (!Dienste().koreSaldenNeuRechnen)
        throw EKorrekturAusstehend(QStringLiteral("Die Neuberechnung der Kore-Salden ist in dieser Version nicht verfügbar."));
    KoreBewegungenAendern(
        QStringLiteral("Korebewegungen Umlage-/Wälzschlüssel eintragen..."),
        [](TKoreBewegung& k) {
            std::unique_ptr<TKoreBewegung> probe(static_cast<TKoreBewegung*>(k.CreateCopy()));
            return probe->UpdateEmptyVon(true, true);
        },
        [](TKoreBewegung& k) { k.UpdateEmptyVon(true, true); });
    KoreSaldenNeuRechnen();
}

// Movements from the accounting and manual ones roll over from their own cost type and profit
// centre.
bool KoreEigeneBuchung(const TKoreBewegung& k)
{
    return k.fBuchungsart_ID != -1 && (k.LBuchungsart_Nr() == kbBuchhaltung || k.LBuchungsart_Nr() == kbHaendisch);
}

void KoreWaelzenVonEigen()
{
    KoreBewegungenAendern(
        QStringLiteral("Korebewegungen Umlage-/Wälzschlüssel eintragen..."),
        [](TKoreBewegung& k) {
            return KoreEigeneBuchung(k) && (k.fWaelzenVonKoart_ID != k.fKostenart_ID || k.fWaelzenVonProfit_ID != k.fProfitcenter_ID);
        },
        [](TKoreBewegung& k) {
            k.fWaelzenVonKoart_ID = k.fKostenart_ID;
            k.fWaelzenVonProfit_ID = k.fProfitcenter_ID;
        });
}

// A movement that names a cost centre, cost object or cost type without its code gets the
// relation set again, which stores the code.
void KoreCodesPruefen()
{
    const auto ohneCode = [](int32_t id, const QString& code) { return id != 0 && code.trimmed().isEmpty(); };
    KoreBewegungenAendern(
        QStringLiteral("Korebewegungen prüfen..."),
        [&](TKoreBewegung& k) {
            return KoreEigeneBuchung(k)
                && (ohneCode(k.fKostenstelle_ID, k.LKst_Code()) || ohneCode(k.fKostentraeger_ID, k.LKtr_Code())
                    || ohneCode(k.fKostenart_ID, k.LKoart_Code()));
        },
        [&](TKoreBewegung& k) {
            if (ohneCode(k.fKostenstelle_ID, k.LKst_Code()))
                k.SKostenstelle(k.LKostenstelle());
            if (ohneCode(k.fKostentraeger_ID, k.LKtr_Code()))
                k.SKostentraeger(k.LKostentraeger());
            if (ohneCode(k.fKostenart_ID, k.LKoart_Code()))
                k.SKostenart(k.LKostenart());
        });
}

// Evaluation columns of older versions that ran from the start of the year with no relative
// months run from the from-month.
void AuswertungsspaltenZeitVonMonat()
{
    JederSatz<TBaseEAGldAuswSpalte>([](TBaseEAGldAuswSpalte& sp) {
        if (sp.fZeitAusserhalbJahr || sp.fVorjahrRelJahresanf || sp.fRelMonat_Von != 0 || sp.fRelMonat_Bis != 0
            || sp.fZeitModus_Von_ID == -1 || sp.fZeitModus_Bis_ID == -1 || sp.LZeitModus_Von_Nr() != easRelMonat1
            || sp.LZeitModus_Bis_Nr() != easRelBisMonat)
            return false;
        sp.SZeitModus_Von_Nr(easRelVonMonat);
        return true;
    });
}

// The closing node of a structure level sorted at position 999 once; it moves to 9999, behind its
// parent's sort text, so that new nodes fit in before it.
void GliederungsabschlussNachHinten()
{
    std::vector<std::pair<int32_t, QString>> letzte;
    {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
            TBaseEAGliederung n;
            n.SetKeyVorgaengerIDPosIndexID(g.fID, INT32_MAX, INT32_MAX);
            n.GetPB()->SetStatusFilter({4, 9});
            n.GetPB()->Get(11);
            if (n.GetPB()->status() == 0 && n.fVorgaenger_ID == g.fID && n.fID != g.fID && n.fPosIndex == 999)
                letzte.push_back({n.fID, g.LLinearSort()});
        }
    }
    for (const auto& [id, sortierung] : letzte) {
        TBaseEAGliederung n;
        n.SetKeyID(id);
        if (!Lesen(n))
            continue;
        n.fPosIndex = 9999;
        n.SLinearSort(sortierung + QStringLiteral("ZZZ"));
        n.GetPB()->Update();
    }
}

// The cost formulas numbered 1, 2, 3 ... within each month of each year.
void KoreFormelnNeuNummerieren()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QString());
    SortierungNeuNummerieren<TBaseKoreFormel>(1, [](TBaseKoreFormel& f) { return std::pair {f.fJahr, f.fMonat}; });
}

// The cost budgets of every fiscal year replayed from their budget bookings (the journal
// check's work).
void KoreBudgetsNeuRechnen()
{
    if (!Dienste().koreBudgetsNeuRechnen)
        throw EKorrekturAusstehend(QStringLiteral("Die Neuberechnung der Kore-Budgets ist in dieser Version nicht verfügbar."));
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QString());
    Dienste().koreBudgetsNeuRechnen();
}

// Document-archive links need a category: a client without one gets "ALL", and links without
// one get the first.
void BelegarchivKategorien()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QString());
    TBaseBARelationKategorie k;
    k.GetPB()->SetStatusFilter({9});
    k.GetPB()->First();
    if (k.GetPB()->status() != 0) {
        k.ReInit();
        k.SCode(QStringLiteral("ALL"));
        k.SBezeichnung(QStringLiteral("Allgemein"));
        k.GetPB()->SetStatusFilter({});
        k.GetPB()->Insert();
    }
    JederSatz<TBaseBelegArchivRelation>([&k](TBaseBelegArchivRelation& r) {
        if (r.fKategorie_ID != 0)
            return false;
        r.fKategorie_ID = k.fID;
        r.SKategorie_Code(k.LCode());
        return true;
    });
}

// The roots of the structures derived from a base structure (they carry its GUID).
std::vector<int32_t> AbgeleiteteGliederungen()
{
    return IDs<TBaseEAGliederung>([](TBaseEAGliederung& g) { return g.fIstRoot && !g.LRoot_Base_GUID().trimmed().isEmpty(); });
}

// The nodes below a node, depth first, each node's successors before the node itself; a node
// met twice (a broken link back up) is passed over.
void GliederungUnter(int32_t id, std::vector<int32_t>& knoten, std::set<int32_t>& gesehen)
{
    std::vector<int32_t> kinder;
    {
        TBaseEAGliederung n;
        n.SetKeyVorgaengerIDPosIndexID(id, INT32_MIN, INT32_MIN);
        n.GetPB()->SetStatusFilter({4, 9});
        for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fVorgaenger_ID == id; n.GetPB()->Next())
            if (gesehen.insert(n.fID).second)
                kinder.push_back(n.fID);
    }
    for (const int32_t kind : kinder) {
        GliederungUnter(kind, knoten, gesehen);
        knoten.push_back(kind);
    }
}

std::vector<int32_t> GliederungUnter(int32_t wurzel)
{
    std::vector<int32_t> knoten;
    std::set<int32_t> gesehen {wurzel};
    GliederungUnter(wurzel, knoten, gesehen);
    return knoten;
}

// End-user nodes of derived structures mark their match codes with "B~".
void EnduserMatchcodes()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QString());
    for (const int32_t wurzel : AbgeleiteteGliederungen())
        for (const int32_t id : GliederungUnter(wurzel)) {
            TBaseEAGliederung g;
            g.SetKeyID(id);
            if (!Lesen(g) || !g.fIstEnduser)
                continue;
            const QString code = g.LMatchcode();
            if (code.trimmed().isEmpty() || code.contains(u'~'))
                continue;
            g.SMatchcode(QStringLiteral("B~") + code);
            g.GetPB()->Update();
        }
}

// Every whole occurrence of a name in a formula replaced; an occurrence inside a longer name
// (a letter, digit, "_" or "~" next to it) stays.
QString NameErsetzen(const QString& formel, const QString& alt, const QString& neu)
{
    const auto teil = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'~'; };
    QString r;
    qsizetype i = 0;
    for (;;) {
        const qsizetype p = formel.indexOf(alt, i, Qt::CaseInsensitive);
        if (p < 0)
            break;
        const qsizetype e = p + alt.size();
        if ((p == 0 || !teil(formel[p - 1])) && (e >= formel.size() || !teil(formel[e]))) {
            r += formel.mid(i, p - i) + neu;
            i = e;
        } else {
            r += formel.mid(i, p - i + 1);
            i = p + 1;
        }
    }
    return r + formel.mid(i);
}

// The match codes of derived structures carry the node's use and kind in front ("B" end-user,
// "S" other, then the kind's letter and "_"); an older mark up to the first "~" goes. The
// evaluation columns' formulas follow the new names.
void GliederungsMatchcodes()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QString());
    static const char* const buchstaben[] = {"1", "Z", "G", "B", "F", "A"};
    std::vector<std::pair<QString, QString>> umbenannt;
    const auto merken = [&umbenannt](const QString& alt, const QString& neu) {
        for (const auto& [a, n] : umbenannt)
            if (a == alt && n == neu)
                return;
        umbenannt.push_back({alt, neu});
    };
    for (const int32_t wurzel : AbgeleiteteGliederungen()) {
        std::vector<int32_t> knoten = GliederungUnter(wurzel);
        knoten.push_back(wurzel);
        for (const int32_t id : knoten) {
            TBaseEAGliederung g;
            g.SetKeyID(id);
            if (!Lesen(g))
                continue;
            const int art = g.fArt_ID == -1 ? -1 : int(g.LArt_Nr());
            const QString praefix = QString::fromLatin1(g.fIstEnduser ? "B" : "S")
                + QString::fromLatin1(art >= 0 && art < 6 ? buchstaben[art] : "") + u'_';
            const auto neuerName = [&praefix](const QString& alt) {
                if (alt.trimmed().isEmpty())
                    return alt;
                const qsizetype tilde = alt.indexOf(u'~');
                const QString ohne = tilde < 0 ? alt : alt.mid(tilde + 1);
                return ohne.left(3) == praefix.left(3) ? ohne : praefix + ohne;
            };
            const QString alt = g.LMatchcode(), altNegativ = g.LNegativMatchcode();
            const QString neu = neuerName(alt), neuNegativ = neuerName(altNegativ);
            if (neu == alt && neuNegativ == altNegativ)
                continue;
            g.SMatchcode(neu);
            g.SNegativMatchcode(neuNegativ);
            g.GetPB()->Update();
            if (neu != alt)
                merken(alt.trimmed(), g.LMatchcode().trimmed());
            if (neuNegativ != altNegativ)
                merken(altNegativ.trimmed(), g.LNegativMatchcode().trimmed());
        }
    }
    if (umbenannt.empty())
        return;
    std::stable_sort(umbenannt.begin(), umbenannt.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const int32_t id : IDs<TEAGldAuswSpalte>()) {
        TEAGldAuswSpalte sp;
        sp.SetKeyID(id);
        if (!Lesen(sp))
            continue;
        const QString formel = sp.LFormel();
        if (formel.trimmed().compare(QLatin1String("Wert"), Qt::CaseInsensitive) == 0)
            continue;
        QString neu = formel;
        for (size_t i = 0; i < umbenannt.size(); ++i)
            neu = NameErsetzen(neu, umbenannt[i].first, QStringLiteral("@@@%1@@@").arg(i));
        for (size_t i = 0; i < umbenannt.size(); ++i)
            neu.replace(QStringLiteral("@@@%1@@@").arg(i), umbenannt[i].second);
        if (neu == formel)
            continue;
        sp.SFormel(neu);
        sp.GetPB()->Update();
    }
}

// The old tax-free amount of assets (relief kind 4) is kept in the fields of its own now; the
// relief fields are cleared, the category and its value records of every year in one transaction.
void AlteFreibetraegeUmstellen()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QString());
    const std::vector<int32_t> kategorien = IDs<TBaseAnlagegutKateg>([](TBaseAnlagegutKateg& k) {
        return k.fSteuerbeguenstArt_ID != -1 && k.LSteuerbeguenstArt_Nr() == saFIG_ALT;
    });
    if (kategorien.empty())
        return;
    std::map<int32_t, std::vector<int32_t>> werte;
    {
        const std::set<int32_t> gesucht(kategorien.begin(), kategorien.end());
        TBaseAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (gesucht.count(b.fAnlagegut_Kateg_ID))
                werte[b.fAnlagegut_Kateg_ID].push_back(b.fID);
    }
    for (const int32_t id : kategorien)
        InTransaktion([&] {
            TBaseAnlagegutKateg k;
            k.SetKeyID(id);
            if (!Lesen(k))
                return;
            k.fFbIGBetrag_1 = k.fSteuerbeg_1;
            k.fFbIGBetrag_2 = k.fSteuerbeg_2;
            k.fSteuerbeg_1 = Currency();
            k.fSteuerbeg_2 = Currency();
            k.fFbIGProzentsatz = k.fStBegProzentsatz;
            k.SSteuerbeguenstArt_Nr(saKeine);
            k.GetPB()->Update();
            for (const int32_t wid : werte[id]) {
                TBaseAnlagegutBeweg b;
                b.SetKeyID(wid);
                if (!Lesen(b))
                    continue;
                const auto umstellen = [](TCurrencyField& fbig, TCurrencyField& steuerbeg) {
                    fbig = steuerbeg;
                    steuerbeg = Currency();
                };
                umstellen(b.fFbIGBetrag_Anfang_1, b.fSteuerbeg_Anfang_1);
                umstellen(b.fFbIGBetrag_Anfang_2, b.fSteuerbeg_Anfang_2);
                umstellen(b.fFbIGBetrag_Zugang1_1, b.fSteuerbeg_Zugang1_1);
                umstellen(b.fFbIGBetrag_Zugang1_2, b.fSteuerbeg_Zugang1_2);
                umstellen(b.fFbIGBetrag_Abgang1_1, b.fSteuerbeg_Abgang1_1);
                umstellen(b.fFbIGBetrag_Abgang1_2, b.fSteuerbeg_Abgang1_2);
                umstellen(b.fFbIGBetrag_Zugang2_1, b.fSteuerbeg_Zugang2_1);
                umstellen(b.fFbIGBetrag_Zugang2_2, b.fSteuerbeg_Zugang2_2);
                umstellen(b.fFbIGBetrag_Abgang2_1, b.fSteuerbeg_Abgang2_1);
                umstellen(b.fFbIGBetrag_Abgang2_2, b.fSteuerbeg_Abgang2_2);
                b.GetPB()->Update();
            }
        });
}

// Steps 101 and 102 once more; budget cost movements without amount go. Only those empty in
// every currency and without quantity: a budget kept in the other currency alone is no empty one.
void BudgetNullbuchungenEntfernen()
{
    OPHeaderNichtOptimiert();
    AlteFreibetraegeUmstellen();
    for (const int32_t id : IDs<TKoreBewegung>([](TKoreBewegung& k) {
             return k.fBudgetbuchung && k.LBetrag_Primaer() == Currency() && k.LBetrag_Inland() == Currency()
                 && Currency(k.fBetrag) == Currency() && Currency(k.fBetrag_Euro) == Currency() && Currency(k.fBetrag_Fremd) == Currency()
                 && Currency(k.fMenge) == Currency();
         })) {
        TKoreBewegung k;
        k.SetKeyID(id);
        if (Lesen(k))
            k.GetPB()->Remove();
    }
}

// Every area gets discount settings of its own, taken from the client's former settings of its
// side (customers or vendors); the area takes the side's discount on credit notes.
void BereicheSkontoeinstellungen()
{
    if (!MandantSkontoEinstellung || !MandantDivEinstellung)
        throw Exception(QStringLiteral("Die Einstellungen des Mandanten sind nicht geöffnet."));
    TMandantSkontoEinstRec& sk = *MandantSkontoEinstellung;
    sk.SetKey();
    sk.GetPB()->Get(5);
    TMandantDivEinstRec& div = *MandantDivEinstellung;
    div.SetKey();
    div.GetPB()->Get(5);
    for (const int32_t id : IDs<TBaseBereich>()) {
        TBaseBereichSkontoeinst e;
        e.SetKeyRBereich(id);
        e.GetPB()->SetStatusFilter({4, 9});
        e.GetPB()->Get(9);
        if (e.GetPB()->status() == 0 && e.fBereich_ID == id)
            continue;
        TBaseBereich b;
        b.SetKeyID(id);
        if (!Lesen(b))
            continue;
        const bool kunde = b.fFuer_Kunde;
        InTransaktion([&] {
            e.ReInit();
            e.fBereich_ID = id;
            e.fCode = 1;
            e.SSkonto_auf_Sammelk_Nr((kunde ? sk.LALT_KU_Skonto_auf_Sammelk() : sk.LALT_LI_Skonto_auf_Sammelk()) ? sasSammelkonto : sasBuchungsjahr);
            e.fSkonto_Koart_ID = kunde ? sk.LALT_KU_Skonto_Koart_ID() : sk.LALT_LI_Skonto_Koart_ID();
            e.SSkonto_Koart_vonRech_Nr((kunde ? sk.LALT_KU_Skonto_Koart_vonRechung() : sk.LALT_LI_Skonto_Koart_vonRechung()) ? sasBuchungsjahr
                                                                                                                           : sasSammelkonto);
            e.fKoreLautRechnung = kunde ? div.LALT_SkontoKoreKundeLautRechnung() : div.LALT_SkontoKoreLieferantLautRechnung();
            b.fSkontoBeiGutschrift = kunde ? sk.LALT_KU_Skonto_bei_Gutschrift() : sk.LALT_LI_Skonto_bei_Gutschrift();
            b.GetPB()->Update();
            e.GetPB()->SetStatusFilter({});
            e.GetPB()->Insert();
        });
    }
}

// Every open item's paid state as its movements give it; an item whose state changes is stored.
void OffeneOPPruefen()
{
    const std::vector<int32_t> ids = IDs<TBaseOPHeader>();
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Prüfe offenen OP"));
    JedeID<TOPHeader>(ids, [](TOPHeader& o) {
        if (o.UpdateBezahlt(true, true))
            o.GetPB()->Update();
    });
}

// The standard dunning texts of a level and language from the installation's files (a head
// text and a foot text); a text the client has stays unless it is empty or ueberschreiben.
void MahntextImportieren(int16_t stufe, const QString& sprache, const QString& datei1, bool ueberschreiben, const QString& datei2)
{
    TBaseMahnart m;
    m.SetKeyCode(true, 1);
    TBaseSprache sp;
    sp.SetKeySprache(sprache);
    if (!Lesen(m) || !Lesen(sp))
        return;
    const auto text = [&](const QString& name, TMahntextArt art, bool fehlendMelden) {
        const QString pfad = StandardPfad(QStringLiteral("FBSTDTBL/MAHNTXT/") + name + QStringLiteral(".rtf"));
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly)) {
            if (fehlendMelden)
                ProtokollLogMeldung(QStringLiteral("Datei ") + pfad + QStringLiteral(" nicht gefunden!"), 7);
            return;
        }
        const QByteArray inhalt = f.readAll();
        TBaseMahnungText t;
        if (inhalt.size() > qsizetype(sizeof(t.fText))) {
            // Cut off, the text would no longer be a rich text.
            ProtokollLogMeldung(QStringLiteral("Datei ") + pfad + QStringLiteral(" ist für einen Mahntext zu groß."), 7);
            return;
        }
        const bool da = MahntextLesen(t, m.fID, stufe, sprache, art);
        if (da && !ueberschreiben && !t.LText_Unf().trimmed().isEmpty())
            return;
        if (!da) {
            t.ReInit();
            t.fMahnart_ID = m.fID;
            t.fMahnstufe = stufe;
            t.fSprache_ID = sp.fID;
            t.SSprache_Code(sprache);
            t.SMahntext_Art_Nr(art);
        }
        t.SText(inhalt);
        if (da)
            t.GetPB()->Update();
        else
            t.GetPB()->Insert();
    };
    InTransaktion([&] {
        text(datei1, maKopf, true);
        text(datei2, maFuss, false);
    });
}

// The standard texts of the balance confirmations (999 customers, 996 vendors).
// The dunning list and the list of the customers' dunning outputs.
constexpr int16_t kMahnListe = 11;
constexpr int16_t kMahnAusgabeListe = 111;

// The output record of a list without contact person of an address (0: the list's general
// records), the first one with output medium medium when medium >= 0.
bool AusgabeLesen(TBaseAusgabe& a, int16_t liste, int32_t adresse, int32_t medium)
{
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyAdresse_Ausgabemedium(adresse, 0, liste, 0);
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (a.fAdresse_ID != adresse || a.fAnsprechpartner_ID != 0 || a.fListen_ID != liste)
            break;
        if (medium < 0 || a.fAusgabemedium_ID == medium) {
            a.GetPB()->SetStatusFilter({});
            return true;
        }
    }
    a.GetPB()->SetStatusFilter({});
    return false;
}

// The customers' dunning outputs as the older versions printed them: every customer whose dunning
// went out by fax or mail, or on a form of its own, gets its output record of list 111; a dunning
// form of the client's own becomes the form of the list.
void MahnausgabenDerKunden()
{
    const TDienste& d = Dienste();
    if (!d.formularSuchen || !d.spezFormularKopieren)
        throw EKorrekturAusstehend(QStringLiteral("Die Druckformulare sind in dieser Version nicht verfügbar."));
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Initialisiere Mahneinstellungen..."));
    AusgabemedienUndUebersetzungImportieren();
    std::array<int32_t, 4> medium {};
    for (int32_t code : {1, 2, 3}) {
        TBaseAusgabemedium m;
        m.SetKeyCode(code);
        if (Lesen(m))
            medium[size_t(code)] = m.fID;
    }
    std::vector<int32_t> kunden;
    {
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            kunden.push_back(k.fAdresse_ID);
    }
    WaitIndicator().Init(0, int64_t(kunden.size()), QStringLiteral("Initialisiere Mahneinstellungen..."));
    int64_t n = 0;
    for (const int32_t adresse : kunden) {
        WaitIndicator().Info(++n, QString());
        TBaseAusgabe a;
        if (AusgabeLesen(a, kMahnAusgabeListe, adresse, -1))
            continue;
        TBaseKunde k;
        k.SetKeyAdresseID(adresse);
        TBaseAdresse ad;
        ad.SetKeyID(adresse);
        if (!Lesen(k) || !Lesen(ad))
            continue;
        std::unique_ptr<TFormular> form = d.formularSuchen(kMahnListe, ad.fSprache_ID, 0);
        const int32_t einstellung = int32_t(k.LAusgabe_Mahnung_Nr());
        const bool standard = !form || form->LHerkunft_Nr() == fhStandard;
        const int32_t code = form ? int32_t(form->fCode) : 0;
        if (einstellung == 0 && standard && code != 2 && code != 5 && code != 6)
            continue;
        InTransaktion([&] {
            a.ReInit();
            a.fAdresse_ID = adresse;
            a.fAnsprechpartner_ID = 0;
            a.fListen_ID = kMahnAusgabeListe;
            const bool ohneKopf = code == 5 || code == 6;
            a.fBriefkopfDrucken = ohneKopf ? 0 : 2;
            a.fBrieffussDrucken = ohneKopf ? 0 : 2;
            a.fNichtGemahnteDrucken = code == 2 || code == 6 ? 1 : 2;
            a.fZahlscheinDrucken = 2;
            const int32_t mediumCode = einstellung == 1 ? 2 : einstellung == 2 ? 3 : 1;
            a.fAusgabemedium_ID = medium[size_t(mediumCode)];
            a.fAusgabemedium_Code = a.fAusgabemedium_ID != 0 ? mediumCode : 0;
            if (!standard)
                a.fFormular_ID = d.spezFormularKopieren(*form, kMahnAusgabeListe)->fID;
            a.GetPB()->Insert();
        });
    }
    // The client's own German dunning form becomes the form of the list's general output.
    TBaseSprache deutsch;
    deutsch.SetKeySprache(QStringLiteral("D"));
    const int32_t sprache = Lesen(deutsch) ? deutsch.fID : 0;
    std::unique_ptr<TFormular> form = d.formularSuchen(kMahnListe, sprache, 0);
    if (!form || form->LHerkunft_Nr() == fhStandard)
        return;
    const int32_t kopie = d.spezFormularKopieren(*form, kMahnAusgabeListe)->fID;
    InTransaktion([&] {
        TBaseAusgabe g;
        if (!AusgabeLesen(g, kMahnAusgabeListe, 0, 0)) {
            g.ReInit();
            g.fListen_ID = kMahnAusgabeListe;
            g.fFormular_ID = kopie;
            g.GetPB()->Insert();
        } else if (g.fFormular_ID == 0) {
            g.fFormular_ID = kopie;
            g.GetPB()->Update();
        }
    });
}

void SaldenbestaetigungsTexteImportieren()
{
    for (const auto& [sprache, kopf, fuss] : {std::tuple {"D", "SBKopf", "SBFuss"}, std::tuple {"I", "SBKopf_I", "SBFuss_I"},
                                              std::tuple {"E", "SBKopf_E", "SBFuss_E"}})
        MahntextImportieren(999, QString::fromLatin1(sprache), QString::fromLatin1(kopf), false, QString::fromLatin1(fuss));
    for (const auto& [sprache, kopf, fuss] : {std::tuple {"D", "MTxt0034", "MTxt0035"}, std::tuple {"I", "SBKopf_I", "SBFuss_I"},
                                              std::tuple {"E", "SBKopf_E", "SBFuss_E"}})
        MahntextImportieren(996, QString::fromLatin1(sprache), QString::fromLatin1(kopf), false, QString::fromLatin1(fuss));
}

// As before, and the texts of the transfer (997) and direct-debit (998) notices.
void MitteilungsTexteImportieren()
{
    SaldenbestaetigungsTexteImportieren();
    MahntextImportieren(997, QStringLiteral("D"), QStringLiteral("MTxt0036"), false, QStringLiteral("MTxt0037"));
    MahntextImportieren(998, QStringLiteral("D"), QStringLiteral("MTxt0038"), false, QStringLiteral("MTxt0039"));
}

// Payment detail lines split off another one carry the 20 per cent rule of the health insurer.
void DzlAghInitialisieren()
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Initialisiere DZL-AGH"));
    JederSatz<TBaseZahlungsZeileDetail>([](TBaseZahlungsZeileDetail& d) {
        if (d.fGKKOrigZVZD_ID == 0 || d.fGKK20Prozent)
            return false;
        d.fGKK20Prozent = true;
        return true;
    });
}

// G/L accounts without a service kind of the national bank's statistics count as export when
// they carry output tax.
void OeNBExportNachMwstArt()
{
    JedeID<TBaseSachkonto>(IDs<TBaseSachkonto>([](TBaseSachkonto& s) { return s.fOeNB_Leistungsart_ID == 0; }), [](TBaseSachkonto& s) {
        InTransaktion([&] {
            s.fOeNB_IstExport = s.LMwst_Art_Nr() == maUmsatzsteuer;
            s.GetPB()->Update();
        });
    });
}

// The Austrian VAT-return lines that 2014 retired: movements dated from 2014 on move from the
// old line to the new one, each in its own transaction.
void UvaCodes2014()
{
    uvaKorrekturGelaufen = true;
    const TDateTime ab = TDateTime::EncodeDate(2014, 1, 1);
    struct TPaar {
        TMwstart art;
        int32_t alt, neu;
    };
    for (const TPaar& p : {TPaar {maVorsteuer, 27, 1}, TPaar {maVorsteuer, 28, 1}, TPaar {maUmsatzsteuer, 57, 30}, TPaar {maVorsteuer, 57, 15},
                           TPaar {maUmsatzsteuer, 58, 30}, TPaar {maVorsteuer, 58, 15}, TPaar {maUmsatzsteuer, 47, 40},
                           TPaar {maVorsteuer, 47, 10}, TPaar {maUmsatzsteuer, 48, 40}, TPaar {maVorsteuer, 48, 10}}) {
        TBaseUVADetail alt, neu;
        if (!UvaDetailLesen(alt, "A", p.art, p.alt) || !UvaDetailLesen(neu, "A", p.art, p.neu))
            continue;
        std::vector<int32_t> ids;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRUVA_Detail(alt.fID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fUVA_Detail_ID == alt.fID; b.GetPB()->Next())
            if (!(b.LBelegdatum() < ab))
                ids.push_back(b.fID);
        JedeID<TBaseKontoBewegung>(ids, [&neu](TBaseKontoBewegung& m) {
            InTransaktion([&] {
                m.fUVA_Detail_ID = neu.fID;
                m.GetPB()->NCCUpdate();
            });
        });
    }
}

// Movements without VAT from 2013 on lose a VAT-return line of the other side they cannot have.
void OhneMwstOhneGegenUvaDetail()
{
    const TDateTime ab = TDateTime::EncodeDate(2013, 1, 1);
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->Last(); b.GetPB()->status() == 0 && !(b.LBelegdatum() < ab); b.GetPB()->Prev())
            if (b.LMwst_Art_Nr() == maKeine && b.fMitGegenUVADetail)
                ids.push_back(b.fID);
    }
    JedeID<TBaseKontoBewegung>(ids, [](TBaseKontoBewegung& m) {
        InTransaktion([&] {
            m.fMitGegenUVADetail = false;
            m.GetPB()->Update();
        });
    });
}

// The payment-run options from the standard file, then the electronic-banking options the
// client kept in its general settings carried into every option record and, with the company's
// clerk, into every house bank.
void ZahlungslaufOptionenUndHausbanken()
{
    SepaZahlungsoptionen();
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        throw Exception(QStringLiteral("Die allgemeinen Einstellungen des Mandanten sind nicht geöffnet."));
    e->SetKey();
    e->GetPB()->Get(5);
    const bool eigeneKtonr = e->LALT_ElectornicBankingKundendaten();
    const bool skontotext = e->LALT_ElectornicBankingSkontotext();
    const bool buchungstext = e->LALT_ElectornicBankingBuchungstext();
    InTransaktion([&] {
        JederSatz<TBaseVZOptionen>([&](TBaseVZOptionen& o) {
            o.fmitEigeneKtonr = eigeneKtonr;
            o.fmitSkontotext = skontotext;
            return true;
        });
    });
    const std::unique_ptr<TBaseFirma> firma = Firma();
    if (!firma)
        return;
    TBaseVZOptionen option;
    option.SetKeyCode(buchungstext ? 8 : 1);
    const int32_t optionID = Lesen(option) ? option.fID : 0;
    InTransaktion([&] {
        JederSatz<TBaseHausbank>([&](TBaseHausbank& h) {
            if (optionID != 0) {
                h.fUeb_VZ_Optionen_ID = optionID;
                h.fEinz_VZ_Optionen_ID = optionID;
            }
            h.SEB_Sachbearbeiter(firma->LEB_Sachbearbeiter());
            return true;
        });
    });
}

// A G/L account's year balance naming the account itself as its opening-balance account: the
// reference goes and the opening balance is carried forward again.
void SachEBKontoAufSichSelbst()
{
    std::vector<int32_t> ids;
    {
        TBaseSaldoJahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        j.SetKeyNach_SachEBKonto(1, 0, 0, 0);
        for (j.GetPB()->Get(9); j.GetPB()->status() == 0 && j.fSach_EBKonto_ID >= 1; j.GetPB()->Next()) {
            TBaseKonto k;
            k.SetKeyKonto_ID(j.fKonto_ID);
            if (Lesen(k) && k.LKontoart_Nr() == kaSachkonto && k.fSachkonto_ID == j.fSach_EBKonto_ID)
                ids.push_back(j.fID);
        }
    }
    JedeID<TBaseSaldoJahr>(ids, [](TBaseSaldoJahr& j) {
        InTransaktion([&] {
            j.fSach_EBKonto_ID = 0;
            j.GetPB()->Update();
            EBUpdate(j, false, false);
        });
    });
}

// The first record of a table by the key set on it (get greater or equal); 0 when there is none.
template <class R, class Passt>
int32_t ErsteID(R& r, Passt passt)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->Get(9);
    const int32_t id = r.GetPB()->status() == 0 && passt(r) ? int32_t(r.fID) : 0;
    r.GetPB()->SetStatusFilter({});
    return id;
}

// The delivery kind a rule of the account's retired VAT-return line gives it: none when the rule
// does not apply to the account.
int32_t LieferartAusRegel(const TBaseSachkonto& s, const TBaseUVADetail& alt, const TBaseLieferartBestimmung& regel)
{
    TBaseLieferartNation ln;
    ln.SetKeyID(regel.fLieferart_Nation_ID);
    if (!Lesen(ln))
        return 0;
    if ((alt.fCode == 27 || alt.fCode == 28) && alt.LSteuer_Art_Nr() == svVorsteuer) {
        // Import VAT: an account from 0 takes the rules whose suppliers' kind is not 2, any other
        // account those whose kind is 2.
        const bool anlage = s.LKtonr().trimmed().startsWith(QLatin1Char('0'));
        if (anlage == (int(ln.LLI_UID_Lieferart_Nr()) == 2))
            return 0;
    } else if (alt.fCode == 50 && alt.LSteuer_Art_Nr() == suNichtSteuerbar && int(ln.LKU_UID_Lieferart_Nr()) == 2) {
        return 0;
    }
    return ln.fLieferart_ID;
}

// G/L accounts take the delivery kind the rules of their retired VAT-return line give, and a
// taxed account the tax office, VAT area and rate it lacks; the retired line's link goes.
void SachkontenLieferarten()
{
    const std::unique_ptr<TBaseFirma> firma = Firma();
    const int32_t heimat = firma ? (firma->fInlandNation_ID != 0 ? firma->fInlandNation_ID : firma->fNation_ID) : 0;
    int32_t amt = firma ? firma->fHausfinanzamt_ID : 0;
    if (amt == 0 && heimat != 0) {
        TBaseHausfinanzamt h;
        h.SetKeyRNation(heimat);
        amt = ErsteID(h, [heimat](TBaseHausfinanzamt& r) { return r.fNation_ID == heimat; });
    }
    TBaseMwstBereich bereich;
    bereich.SetKeyCode(INT32_MIN);
    const int32_t ersterBereich = ErsteID(bereich, [](TBaseMwstBereich&) { return true; });
    JedeID<TBaseSachkonto>(IDs<TBaseSachkonto>(), [&](TBaseSachkonto& s) {
        TBaseUVADetail alt;
        alt.SetKeyID(s.fUVA_Detail_DEPR_ID);
        const bool hatAlt = s.fUVA_Detail_DEPR_ID != 0 && Lesen(alt);
        if (hatAlt && s.LMwst_Art_Nr() == maVorsteuer && alt.LSteuer_Art_Nr() == svNichtVSTabzugsb) {
            s.fNichtVstAbzugsberch = true;
        } else if (s.fLieferart_ID == 0 && hatAlt && alt.fCode != 1) {
            const bool ust = s.LMwst_Art_Nr() == maUmsatzsteuer;
            TBaseLieferartBestimmung regel;
            regel.GetPB()->SetStatusFilter({4, 9});
            if (ust)
                regel.SetKeyRUST_UVA_Detail(alt.fID);
            else
                regel.SetKeyRVST_UVA_Detail(alt.fID);
            for (regel.GetPB()->Get(9); regel.GetPB()->status() == 0 && (ust ? regel.fUST_UVA_Detail_ID : regel.fVST_UVA_Detail_ID) == alt.fID;
                 regel.GetPB()->Next()) {
                const int32_t art = LieferartAusRegel(s, alt, regel);
                TBaseLieferart neu;
                neu.SetKeyID(art);
                if (art == 0 || !Lesen(neu))
                    continue;
                if (s.fLieferart_ID == 0) {
                    s.fLieferart_ID = art;
                    continue;
                }
                TBaseLieferart bisher;
                bisher.SetKeyID(s.fLieferart_ID);
                if (Lesen(bisher) && bisher.LCode() == neu.LCode() && neu.fSubCode == 0)
                    s.fLieferart_ID = art;
            }
        }
        if (s.LMwst_Art_Nr() != maKeine) {
            if (s.fHausfinanzamt_ID == 0)
                s.fHausfinanzamt_ID = amt;
            if (s.fMwst_Bereich_ID == 0)
                s.fMwst_Bereich_ID = ersterBereich;
            TBaseHausfinanzamt h;
            h.SetKeyID(s.fHausfinanzamt_ID);
            if (s.fMwst_Prozent_ID == 0 && s.fHausfinanzamt_ID != 0 && Lesen(h)) {
                s.fMwst_Prozent_ID = h.fFuehrendMwstProz_ID;
                if (s.fMwst_Prozent_ID == 0) {
                    // The office's nation's last rate.
                    TBaseMwstProzent m;
                    m.GetPB()->SetStatusFilter({4, 9});
                    m.SetKeyNation(h.LNation_Code(), INT32_MAX);
                    m.GetPB()->Get(11);
                    if (m.GetPB()->status() == 0 && m.LNation_Code() == h.LNation_Code())
                        s.fMwst_Prozent_ID = m.fID;
                }
            }
        }
        s.fUVA_Detail_DEPR_ID = 0;
        InTransaktion([&] { s.GetPB()->Update(); });
    });
}

// Movements of collected open items that carry a VAT id take the EU delivery kinds of the
// account movement the open item arose from.
void VereinnahmteUIDLieferarten()
{
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRVereinnahmt_OP_Header(1);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fVereinnahmt_OPH_ID >= 1; b.GetPB()->Next())
            if (!b.LUIDNR().trimmed().isEmpty())
                ids.push_back(b.fID);
    }
    JedeID<TBaseKontoBewegung>(ids, [](TBaseKontoBewegung& m) {
        TOPHeader op;
        op.SetKeyID(m.fVereinnahmt_OPH_ID);
        if (!Lesen(op))
            return;
        TOPBewegung* entstehung = op.LEntstehung();
        if (!entstehung)
            return;
        TBaseKontoBewegung ursprung;
        ursprung.SetKeyID(entstehung->fKontoBew_ID);
        if (!Lesen(ursprung)
            || (m.fKU_UID_Lieferart_ID == ursprung.fKU_UID_Lieferart_ID && m.fLI_UID_Lieferart_ID == ursprung.fLI_UID_Lieferart_ID))
            return;
        InTransaktion([&] {
            m.fKU_UID_Lieferart_ID = ursprung.fKU_UID_Lieferart_ID;
            m.fLI_UID_Lieferart_ID = ursprung.fLI_UID_Lieferart_ID;
            m.GetPB()->Update();
        });
    });
}

// The client print forms of a list that are not of standard origin, by list id.
std::vector<int32_t> EigeneFormulare(int16_t liste)
{
    std::vector<int32_t> ids;
    TFormular f;
    f.GetPB()->SetStatusFilter({4, 9});
    // The proposed forms and the others, each from the start of their part of the index.
    for (const bool vorschlag : {false, true}) {
        f.SetKeyListenIDVorschlagSpracheIDHerkunftCode(liste, vorschlag, INT32_MIN, fhStandard, INT32_MIN);
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fListen_ID == liste && bool(f.fVorschlag) == vorschlag; f.GetPB()->Next())
            if (f.LHerkunft_Nr() != fhStandard)
                ids.push_back(f.fID);
    }
    return ids;
}

const TDienste& FormularDienste()
{
    const TDienste& d = Dienste();
    if (!d.formularAusdrueckeErsetzen || !d.spezFormularKopieren || !d.formularSuchen)
        throw EKorrekturAusstehend(QStringLiteral("Die Druckformulare sind in dieser Version nicht verfügbar."));
    return d;
}

// Every client print form of the lists that is not of standard origin rewritten by a rule, each
// in its own transaction.
void ListenFormulareUmschreiben(std::initializer_list<int16_t> listen, TFormularRegel regel)
{
    const TDienste& d = FormularDienste();
    for (const int16_t liste : listen)
        for (const int32_t id : EigeneFormulare(liste)) {
            TFormular f;
            f.SetKeyID(id);
            if (Lesen(f))
                InTransaktion([&] { d.formularAusdrueckeErsetzen(f, regel); });
        }
}

void MahnbriefeArchivseiten() { ListenFormulareUmschreiben({kMahnAusgabeListe}, frArchivseiten); }
void RechnungsformulareFeldpfade() { ListenFormulareUmschreiben({114}, frFeldpfade); }
void KontoblattformulareGegenkonto() { ListenFormulareUmschreiben({17, 46, 47}, frGegenkonto); }
void RechnungsformulareSkontotext() { ListenFormulareUmschreiben({121}, frSkontotext); }

// The invoice and delivery-note forms of the older lists as specific copies in the current ones,
// their invoice texts read from the options; the copy of the form the old invoice list proposed
// becomes the form of the new list's general output.
void RechnungsformulareKopieren()
{
    const TDienste& d = FormularDienste();
    for (const auto& [quelle, ziel] : {std::pair<int16_t, int16_t> {114, 121}, std::pair<int16_t, int16_t> {115, 122}}) {
        std::unique_ptr<TFormular> vorschlag = d.formularSuchen(quelle, 0, 0);
        for (const int32_t id : EigeneFormulare(quelle)) {
            TFormular f;
            f.SetKeyID(id);
            if (!Lesen(f))
                continue;
            std::unique_ptr<TFormular> kopie = d.spezFormularKopieren(f, ziel);
            InTransaktion([&] { d.formularAusdrueckeErsetzen(*kopie, frRechnungstexte); });
            if (quelle != 114 || !vorschlag || vorschlag->fID != f.fID)
                continue;
            InTransaktion([&] {
                TBaseAusgabe g;
                if (AusgabeLesen(g, ziel, 0, 0)) {
                    g.fFormular_ID = kopie->fID;
                    g.GetPB()->Update();
                } else {
                    g.ReInit();
                    g.fListen_ID = ziel;
                    g.SDruckmedium_Nr(dmDrucker);
                    g.fFormular_ID = kopie->fID;
                    g.GetPB()->Insert();
                }
            });
        }
    }
}

// ---------------------------------------------------------------- the tables

template <size_t N>
struct TTabelle {
    std::array<TEintrag, N + 1> e {};
    TTabelle& leer(std::initializer_list<std::pair<int, int>> bereiche)
    {
        for (const auto& [von, bis] : bereiche)
            for (int i = von; i <= bis; ++i)
                e[size_t(i)].art = eaLeer;
        return *this;
    }
    TTabelle& ohneWirkung(std::initializer_list<int> nummern)
    {
        for (int i : nummern)
            e[size_t(i)].art = eaOhneWirkung;
        return *this;
    }
    TTabelle& routine(int nr, void (*r)())
    {
        e[size_t(nr)] = {eaRoutine, r};
        return *this;
    }
    // A step whose work cannot be repeated without harm: a rerun of every step passes over it
    // once the client's counter has passed it.
    TTabelle& einmalig(int nr)
    {
        e[size_t(nr)].einmalig = true;
        return *this;
    }
};

const TTabelle<GroesseEins>& TabelleEins()
{
    static const TTabelle<GroesseEins> t = [] {
        TTabelle<GroesseEins> t;
        t.leer({{17, 23}, {25, 25}, {29, 29}, {31, 31}, {37, 37}, {46, 46}, {51, 51}, {56, 56}, {58, 60}, {63, 64}, {74, 78},
                {81, 81}, {93, 94}, {108, 108}, {111, 113}, {121, 121}, {123, 123}, {132, 132}})
            // 127 touched a deprecated house-tax-office flag without reading any office: the
            // per-year settings of family 2019 carry that flag, so it has no work here.
            .ohneWirkung({24, 26, 27, 30, 47, 95, 96, 97, 103, 107, 117, 127})
            // A text "stored but empty" was a state of the old field storage; this record layer
            // keeps fixed texts, where an empty text is all there is to clear.
            .ohneWirkung({49})
            // 84: dunning-list texts of open items stored but empty, likewise.
            .ohneWirkung({84})
            .routine(4, ErwGliederungDatenEntfernen)
            .einmalig(4)
            .routine(5, UvaStapeldruck)
            .routine(6, OPSaldoMitKontoSaldo)
            .routine(7, TVBKonsolidierung)
            .routine(8, KammerumlageUmbuchungWaehrung)
            .routine(9, EinfuhrUStAufAbgabenkonto)
            .routine(10, UebersichtsFilterLoeschen)
            .routine(11, NotizenDesErstenBenutzers)
            .routine(14, DreiecksgeschaeftKz37)
            .routine(15, UIDNummernOhneAdresse)
            .routine(16, Kz37Umsatzsteuer)
            .routine(12, VoziTextPfad)
            .routine(13, KoreBudgetAlternativ)
            .routine(28, UebersichtsFilterLoeschen100)
            .routine(38, UIDNummernBereinigen)
            .routine(39, UmlegenVonNeuNummerieren)
            .routine(41, ZMArtDerHausfinanzaemter)
            .routine(45, BankverbindungenVonOPUndZahlungen)
            .routine(48, SachkontenMitKonto)
            .routine(50, ZahlungsvorschlaegePruefen)
            .routine(52, DruckvorschauBreiten)
            .routine(55, NotizenOhneBearbeiter)
            .routine(42, UIDPerioden)
            .routine(43, AenderungenJeBuchungsjahr)
            .routine(44, SupportFTPServer)
            .routine(32, BerichtigteUVANichtGedruckt)
            .routine(35, UvaFormular53Entfernen)
            .routine(36, KoreKurzbezeichnungenGross)
            .routine(65, SaldenbestaetigungLieferantenTexte)
            .routine(67, ZypernMaltaEuro)
            .routine(68, VtlImportEinstellung)
            .routine(69, VtlImportEinstellung)
            .routine(71, ProfitcenterCodesErneuern)
            .routine(73, ProfitcenterCodesWennAngelegt)
            .routine(80, KoreUmlageQuellenEintragen)
            .routine(82, KoreWaelzenVonEigen)
            .routine(83, KoreCodesPruefen)
            .routine(85, AuswertungsspaltenZeitVonMonat)
            .routine(86, GliederungsabschlussNachHinten)
            .routine(87, KoreBudgetsNeuRechnen)
            .routine(88, KoreFormelnNeuNummerieren)
            .routine(89, BelegarchivKategorien)
            .routine(91, EnduserMatchcodes)
            .routine(98, GliederungsMatchcodes)
            .routine(102, AlteFreibetraegeUmstellen)
            .routine(104, BudgetNullbuchungenEntfernen)
            .routine(105, BereicheSkontoeinstellungen)
            .routine(110, OffeneOPPruefen)
            .routine(114, MahnausgabenDerKunden)
            .routine(115, SaldenbestaetigungsTexteImportieren)
            .routine(118, DzlAghInitialisieren)
            .routine(124, MitteilungsTexteImportieren)
            .routine(120, UvaFormular40Variante)
            .routine(33, MahnungAbStufe3)
            .routine(40, OeNBLeistungsarten)
            .routine(57, ImportUndExportdefinitionen)
            .routine(62, ImportdefinitionenImportieren)
            .routine(125, OeNBLeistungsarten)
            .routine(126, ImportUndExportdefinitionen)
            .routine(34, Finanzaemter)
            .routine(135, Finanzaemter)
            .routine(54, RumaenienBulgarienEU)
            .routine(61, FormulareSynchronisieren)
            .routine(90, EUHoechstbetrag)
            .routine(92, MahnartenDruckenAbStufe)
            .routine(99, MahnartenStufeImBereich)
            .routine(101, OPHeaderNichtOptimiert)
            .routine(109, GWGSofortAbgang)
            .routine(116, Rechtschreibpruefung)
            .routine(128, VozeraOrdner)
            .routine(129, BelegnummernSortierung)
            .routine(136, SepaDateinamen);
        for (int nr : {53, 66, 70, 72, 79, 100, 106, 119, 122, 130, 131, 133})
            t.routine(nr, Auffrischen);
        return t;
    }();
    return t;
}

const TTabelle<Groesse2013>& Tabelle2013()
{
    static const TTabelle<Groesse2013> t = [] {
        TTabelle<Groesse2013> t;
        t.leer({{4, 4}, {6, 8}, {10, 14}, {26, 26}, {28, 28}, {44, 45}, {54, 54}})
            .ohneWirkung({37})
            // Texts stored but empty (see family one, step 49).
            .ohneWirkung({25, 61})
            .routine(55, EinmalKontonummern)
            .routine(19, Finanzaemter)
            .routine(24, SepaZahlungsoptionen)
            .routine(27, ImportUndExportdefinitionen)
            .routine(33, LieferartSachkontoFixiert)
            .routine(56, AnlagegutVerknuepfungen)
            .routine(58, OesterreichischeSteuersaetze)
            .routine(62, SepaBicVerwenden)
            .routine(64, AnlagegutVerknuepfungen)
            .routine(2, SachkontenLieferarten)
            .routine(16, ZahlungslaufOptionenUndHausbanken)
            .routine(30, SachEBKontoAufSichSelbst)
            .routine(32, VereinnahmteUIDLieferarten)
            .routine(57, MahnbriefeArchivseiten)
            .routine(17, OeNBExportNachMwstArt)
            .routine(21, UvaCodes2014)
            .routine(36, UvaCodes2014)
            .routine(46, UebersichtsFilterLoeschen100)
            .routine(47, OhneMwstOhneGegenUvaDetail);
        for (int nr : {1, 5, 9, 15, 18, 20, 22, 23, 29, 35, 38, 39, 40, 41, 42, 43, 48, 49, 50, 51, 52, 53, 59, 60, 63})
            t.routine(nr, Auffrischen);
        return t;
    }();
    return t;
}

const TTabelle<GroesseEA>& TabelleEA()
{
    static const TTabelle<GroesseEA> t = [] {
        TTabelle<GroesseEA> t;
        t.routine(1, EAEvidenzkontenDerFinanzaemter)
            .routine(2, EAOPBewegungenArtikeltexte)
            .routine(3, BelegnummernSortierung)
            .routine(4, EinAusLieferantLieferart)
            .routine(5, ZahlungslaeufeSummenNeu)
            .routine(6, Kammerumlage2019)
            .routine(7, ArtikelMwstSaetze)
            .routine(8, SpenderBereinigen)
            .routine(10, EinAusAusgleichBelegarten)
            .routine(11, EvidenzPraefixEntfernen)
            .routine(12, ZahlungslaeufeAlleSummen)
            .routine(13, EAVormerkbuchungenUmbuchen)
            .routine(14, SachkontenOhneMwst)
            .routine(15, RechnungsformulareFeldpfade)
            .routine(16, UmlegenVonOhneMonat)
            // Their work would undo what the user set since: the offices' transit accounts, the
            // descriptions of old invoice lines, the articles' rates, the donors' data.
            .einmalig(1)
            .einmalig(2)
            .einmalig(7)
            .einmalig(8);
        return t;
    }();
    return t;
}

const TTabelle<Groesse2019>& Tabelle2019()
{
    static const TTabelle<Groesse2019> t = [] {
        TTabelle<Groesse2019> t;
        // 34: texts stored but empty (see family one, step 49).
        t.leer({{9, 9}, {23, 24}}).ohneWirkung({34, 35, 39, 40})
            .routine(18, Kennzahl90AbDatum)
            .routine(28, AngeboteDerBelegartAN)
            .routine(30, UIDPruefungenOhneBenutzer)
            .routine(36, EinigeAnlaufstelle)
            .routine(13, RechnungsformulareKopieren)
            .routine(20, RechnungsformulareSkontotext)
            .routine(22, KontoblattformulareGegenkonto)
            .routine(1, Korrekturen2019::HausfinanzamtJahresdaten)
            .routine(2, Korrekturen2019::BankverbindungenFixieren)
            .einmalig(2)
            .routine(3, Korrekturen2019::Budgetverteilung)
            .routine(4, Korrekturen2019::ZugangsdatenSchuetzen)
            .einmalig(4)
            .routine(5, Korrekturen2019::ABCodeBereinigen)
            .routine(10, Korrekturen2019::EinAusAuswertungstitel)
            .routine(12, Korrekturen2019::MahntexteAusRechnungstexten)
            .routine(16, Korrekturen2019::EinAusGliederung41Geaendert)
            .routine(17, Korrekturen2019::FormulareUndRechnungstexte)
            .routine(25, Korrekturen2019::UvaFormular41Entfernen)
            .routine(26, Korrekturen2019::OPNeuerBuchungen)
            .routine(27, Korrekturen2019::FinanzaemterOhneFrage)
            .routine(37, Korrekturen2019::InaktiveOPBewegungen)
            .routine(38, Korrekturen2019::Investitionspraemie);
        for (int nr : {6, 7, 8, 11, 14, 15, 19, 21, 29, 31, 32, 41})
            t.routine(nr, Auffrischen);
        return t;
    }();
    return t;
}

const TEintrag& Eintrag(int familie, int nr)
{
    switch (familie) {
    case fm2013:
        return Tabelle2013().e.at(size_t(nr));
    case fmEA:
        return TabelleEA().e.at(size_t(nr));
    case fm2019:
        return Tabelle2019().e.at(size_t(nr));
    default:
        return TabelleEins().e.at(size_t(nr));
    }
}

QString FamilienName(int familie)
{
    switch (familie) {
    case fm2013:
        return QStringLiteral("2013");
    case fmEA:
        return QStringLiteral("EA");
    case fm2019:
        return QStringLiteral("2019");
    default:
        return QStringLiteral("1");
    }
}

// The counter as stored: the settings object is re-read, since an aborted step leaves its
// in-memory copy ahead of the database.
int32_t ZaehlerVon(int familie)
{
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        throw Exception(QStringLiteral("Die allgemeinen Einstellungen des Mandanten sind nicht geöffnet."));
    e->SetKey();
    e->GetPB()->Get(5);
    switch (familie) {
    case fm2019:
        return e->LKorrekturCount2019();
    case fmEA:
        return e->LKorrekturCountEA();
    case fm2013:
        return e->LKorrekturCount2013();
    default:
        return e->LKorrekturCount();
    }
}

void SchrittArbeit(int familie, int nr, const TEintrag& e)
{
    if (e.art == eaRoutine) {
        try {
            e.routine();
        } catch (const EKorrekturAusstehend& a) {
            // The step's routine lacks work of another module: the message names the step.
            throw EKorrekturAusstehend(QStringLiteral("Datenkorrektur %1, Schritt %2: %3").arg(FamilienName(familie)).arg(nr).arg(a.Message()));
        }
        return;
    }
    if (e.art == eaOhneWirkung)
        return;
    const auto& d = Dienste().schritte;
    const auto it = d.find({familie, nr});
    if (it == d.end() || !it->second)
        throw EKorrekturAusstehend(QStringLiteral("Die Datenkorrektur %1, Schritt %2, ist in dieser Version nicht verfügbar; "
                                                  "sie und die folgenden Schritte laufen bei einer späteren Version.")
                                       .arg(FamilienName(familie))
                                       .arg(nr));
    it->second();
}

// The data model's flag that a correction writes, set while this lives.
struct TKorrekturLaeuft {
    TKorrekturLaeuft() { DMandantConvert2Lauft = true; }
    ~TKorrekturLaeuft() { DMandantConvert2Lauft = false; }
};

// The folder's administration lock for one step. Lists of pending folder work another tool
// recorded survive the release.
class TVerwaltungsSperre {
public:
    explicit TVerwaltungsSperre(const QString& ordner) : fState(ordner)
    {
        fState.Read();
        fReorg = fState.FilesToReorg();
        fState.Lock();
    }
    ~TVerwaltungsSperre()
    {
        try {
            fState.Completed();
            if (!fReorg.isEmpty()) {
                for (const QString& f : fReorg)
                    fState.AddToReorg(f);
                fState.Write();
            }
            fState.ReleaseAdminMode();
        } catch (...) {
        }
    }

private:
    TDBState fState;
    QStringList fReorg;
};

void ZaehlerSchreiben(int familie, int nr)
{
    Div([familie, nr](TMandantDivEinstRec& e) {
        switch (familie) {
        case fm2019:
            e.SKorrekturCount2019(nr);
            break;
        case fmEA:
            e.SKorrekturCountEA(nr);
            break;
        case fm2013:
            e.SKorrekturCount2013(nr);
            break;
        default:
            e.SKorrekturCount(nr);
        }
    });
}

// The runner: the step's work and its counter in one transaction under the folder's lock.
// The counter written is the step's number, or the stored one when a rerun of every step is
// behind it: a rerun that stops at a step this version lacks must not make the steps after it
// due again.
void KorrekturAusfuehren(int nr, const TEintrag& e, int familie, int32_t zaehlerNeu)
{
    TKorrekturLaeuft laeuft;
    TVerwaltungsSperre sperre(dbMandant->fLocation);
    InTransaktion([&] {
        SchrittArbeit(familie, nr, e);
        ZaehlerSchreiben(familie, zaehlerNeu);
        if (NachSchritt())
            NachSchritt()(familie, nr);
    });
}

// Runs step nr when it is due by the counter read before (moved on when the step ran); stand is
// the counter at the start of the run.
void SchrittWennFaellig(int familie, int nr, bool alle, int32_t& zaehler, int32_t stand)
{
    const TEintrag& e = Eintrag(familie, nr);
    if (e.art == eaLeer || (!alle && zaehler >= nr) || (alle && e.einmalig && stand >= nr))
        return;
    KorrekturAusfuehren(nr, e, familie, std::max<int32_t>(stand, nr));
    zaehler = nr;
}

// Step numbers as a short text: runs of three or more consecutive numbers joined
// ("24, 26–28, 30, 31").
QString Nummernliste(const std::vector<int>& nummern)
{
    QStringList teile;
    for (size_t i = 0; i < nummern.size();) {
        size_t j = i;
        while (j + 1 < nummern.size() && nummern[j + 1] == nummern[j] + 1)
            ++j;
        if (j - i >= 2) {
            teile << QStringLiteral("%1–%2").arg(nummern[i]).arg(nummern[j]);
        } else {
            for (size_t k = i; k <= j; ++k)
                teile << QString::number(nummern[k]);
        }
        i = j + 1;
    }
    return teile.join(QStringLiteral(", "));
}

// Shift held at the open: only an administrator who confirms gets the due steps recorded as done
// without their work; a skipped correction is never made up later, so anyone else runs them.
void UeberspringenWennGewuenscht()
{
    const TDienste& d = Dienste();
    if (!d.umschalttasteGehalten || !d.umschalttasteGehalten())
        return;
    std::vector<std::pair<int, std::vector<int>>> faellig;
    QStringList zeilen;
    for (int familie : {int(fmEins), int(fm2013), int(fmEA), int(fm2019)}) {
        std::vector<int> nummern;
        for (int i = std::max(ZaehlerVon(familie) + 1, 1); i <= Groesse(familie); ++i)
            if (Eintrag(familie, i).art != eaLeer)
                nummern.push_back(i);
        if (nummern.empty())
            continue;
        zeilen << QStringLiteral("Datenkorrektur %1: Schritt %2").arg(FamilienName(familie), Nummernliste(nummern));
        faellig.emplace_back(familie, std::move(nummern));
    }
    if (faellig.empty())
        return;
    TSBenutzer* benutzer = systemInfo ? systemInfo->Benutzer() : nullptr;
    const QString name = benutzer ? benutzer->LAnmeldename().trimmed() : QString();
    const QString liste = zeilen.join(u'\n');
    if (!benutzer || !benutzer->fAdministrator) {
        ProtokollLogMeldung(QStringLiteral("Beim Öffnen des Mandanten war die Umschalttaste gedrückt. Datenkorrekturen ohne Ausführung als "
                                           "erledigt vermerken darf nur ein Administrator (angemeldet: %1); die fälligen "
                                           "Datenkorrekturen werden ausgeführt.")
                                .arg(name),
                            ProtokollStufeHoeher);
        return;
    }
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Beim Öffnen des Mandanten ist die Umschalttaste gedrückt.\n\n"
                                                       "Sollen die folgenden fälligen Datenkorrekturen als erledigt vermerkt werden, "
                                                       "ohne sie auszuführen?\n\n%1\n\n"
                                                       "Übersprungene Datenkorrekturen werden später nicht nachgeholt.")
                                            .arg(liste))) {
        ProtokollLogMeldung(QStringLiteral("Die Umschalttaste war beim Öffnen des Mandanten gedrückt; %1 hat das Überspringen der "
                                           "Datenkorrekturen nicht bestätigt, sie werden ausgeführt.")
                                .arg(name),
                            ProtokollStufeHoeher);
        return;
    }
    // All four counters in one transaction under the folder's lock: a crash records none.
    {
        TKorrekturLaeuft laeuft;
        TVerwaltungsSperre sperre(dbMandant->fLocation);
        InTransaktion([&] {
            for (const auto& [familie, nummern] : faellig)
                ZaehlerSchreiben(familie, nummern.back());
        });
    }
    ProtokollLogMeldung(QStringLiteral("Datenkorrekturen ohne Ausführung als erledigt vermerkt (Umschalttaste, bestätigt von %1): %2")
                            .arg(name, zeilen.join(QStringLiteral("; "))),
                        ProtokollStufeHoeher);
}

// Once per program file: the standard imports and the renewed cash-basis structures.
void Abschluss()
{
    const TDienste& d = Dienste();
    const TDateTime datei = d.programmDateiDatum ? d.programmDateiDatum()
                                                 : TDateTime::FromDateTime(QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
    // Compared in whole milliseconds: a date-time fraction of exactly the span must not pass.
    const double spanneMs = (3600.0 + 60.0 + 1.0) * 1000.0;
    if (!MandantDivEinstellung2
        || std::llround(std::fabs(double(MandantDivEinstellung2->LLastFibuBWAImportDate()) - double(datei)) * 86400000.0) <= spanneMs)
        return;
    if (!d.stdImporte || !d.datenImport || !d.bwaGliederungenAktualisieren)
        throw EKorrekturAusstehend(QStringLiteral("Der Abschluss der Datenkorrektur (Standardimporte und Auswertungen) ist in "
                                                  "dieser Version nicht verfügbar."));
    InTransaktion([&] {
        Div2([datei](TMandantDivEinst2Rec& e) { e.SLastFibuBWAImportDate(datei); });
    });
    AusgabemedienUndUebersetzungImportieren();
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({9});
    g.GetPB()->First();
    if (g.GetPB()->status() != 0)
        return;
    try {
        d.bwaGliederungenAktualisieren();
    } catch (const Exception& e) {
        AbortAnyTransaction();
        ProtokollLogMeldung(e.Message(), 7);
    }
}

void BwaErstimportZaehlen()
{
    if (!MandantDivEinstellung2 || MandantDivEinstellung2->LEA_BWAErstimport() == 0)
        return;
    if (MandantDivEinstellung2->LEA_BWAErstimport() == 1 && !Dienste().stdGliederungenAktualisieren)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standardauswertungen ist in dieser Version nicht verfügbar."));
    BeginTransaction();
    int32_t rest = 0;
    try {
        Div2([&rest](TMandantDivEinst2Rec& e) {
            rest = e.LEA_BWAErstimport() - 1;
            e.SEA_BWAErstimport(rest);
        });
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    if (rest == 0)
        Dienste().stdGliederungenAktualisieren();
}

} // namespace

void MitHeimatnationen(const std::function<void()>& arbeit)
{
    std::vector<std::unique_ptr<TNationSicherung>> nationen;
    const auto wiederherstellen = [&nationen] {
        for (auto& n : nationen)
            n->Wiederherstellen();
    };
    try {
        nationen.push_back(std::make_unique<TNationSicherung>(QStringLiteral("A"), lrOesterreich, QStringLiteral("AT")));
        nationen.push_back(std::make_unique<TNationSicherung>(QStringLiteral("D"), lrDeutschland, QStringLiteral("DE")));
        nationen.push_back(std::make_unique<TNationSicherung>(QStringLiteral("CH"), lrSchweiz, QStringLiteral("CH")));
        arbeit();
    } catch (...) {
        wiederherstellen();
        throw;
    }
    wiederherstellen();
}

void StandardDatenDateiImportieren(int32_t code, const QString& datei) { StandardDatenImport(code, datei); }

void DruckformulareSynchronisieren() { FormulareSynchronisieren(); }

bool IstEinAusMandant() { return EinAusMandant(); }

void StandardDatenAktualisieren()
{
    if (standardDatenAktualisiert)
        return;
    const TDienste& d = Dienste();
    if (!d.stdImporte || !d.datenImport)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standarddaten ist in dieser Version nicht verfügbar."));
    MitHeimatnationen([] {
        // The Austrian output-tax line 35 took the code 75.
        TBaseUVADetail u;
        u.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 35);
        if (Lesen(u)) {
            InTransaktion([&] {
                u.fCode = 75;
                u.GetPB()->Update();
            });
        }
        standardDatenAktualisiert = true;
        StandardImporte(QStringLiteral("FBStdZIM"));
        StandardDatenImport(1005, QStringLiteral("UVADetai.TXT"));
        StandardDatenImport(1010, QStringLiteral("Lieferart.TXT"));
    });
}

void StandardDatenNachziehen() { StandardDatenAktualisieren(); }

int UebersetzungsVersion(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return 99;
    QByteArray ziffern;
    char c = 0;
    while (f.getChar(&c) && c >= '0' && c <= '9' && ziffern.size() < 9)
        ziffern += c;
    return ziffern.isEmpty() ? 99 : ziffern.toInt();
}

void AusgabemedienUndUebersetzungImportieren()
{
    const TDienste& d = Dienste();
    if (!d.stdImporte || !d.datenImport)
        throw EKorrekturAusstehend(QStringLiteral("Der Import der Standarddaten ist in dieser Version nicht verfügbar."));
    StandardImporte(QStringLiteral("FBStdZIM"));
    StandardDatenImport(1026, QStringLiteral("Ausgabemedium.txt"));
    const QString uebersetzung = StandardPfad(QStringLiteral("FBStdDAT/Uebersetzung.txt"));
    if (!QFileInfo::exists(uebersetzung) || !MandantDivEinstellung2)
        return;
    const int version = UebersetzungsVersion(uebersetzung);
    if (MandantDivEinstellung2->LUebersetzungImportVersion() >= version)
        return;
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    try {
        d.datenImport(1024, uebersetzung);
        if (version != 99) {
            BeginTransaction();
            Div2([version](TMandantDivEinst2Rec& e) { e.SUebersetzungImportVersion(version); });
            EndTransaction();
        }
    } catch (const Exception& e) {
        ImportFehlerMelden(e, tiefe);
    }
}

int Groesse(int familie)
{
    switch (familie) {
    case fm2013:
        return Groesse2013;
    case fmEA:
        return GroesseEA;
    case fm2019:
        return Groesse2019;
    default:
        return GroesseEins;
    }
}

TDienste& Dienste()
{
    static TDienste d;
    return d;
}

std::function<void(int, int)>& NachSchritt()
{
    static std::function<void(int, int)> f;
    return f;
}

bool StandardDatenAktualisiert() { return standardDatenAktualisiert; }
bool OPKorrekturGelaufen() { return opKorrekturGelaufen; }
void OPKorrekturGelaufenMelden() { opKorrekturGelaufen = true; }
bool UVAKorrekturGelaufen() { return uvaKorrekturGelaufen; }

TEintragArt EintragArt(int familie, int nr) { return Eintrag(familie, nr).art; }

TZaehler Zaehler()
{
    return {ZaehlerVon(fmEins), ZaehlerVon(fm2013), ZaehlerVon(fmEA), ZaehlerVon(fm2019)};
}

QString SepaDateiname(const QString& inlandsDatei, const QString& basis, int32_t mandant, int32_t hausbankCode)
{
    const int trenner = int(std::max(inlandsDatei.lastIndexOf(u'\\'), inlandsDatei.lastIndexOf(u'/')));
    QString suffix;
    if (mandant != 1)
        suffix += QStringLiteral("_M%1").arg(mandant);
    if (hausbankCode != 1)
        suffix += QStringLiteral("_C%1").arg(hausbankCode);
    return inlandsDatei.left(trenner + 1) + basis + suffix + QStringLiteral(".XML");
}

void KorrekturSchritt(int familie, int nr, bool alle)
{
    const int32_t stand = ZaehlerVon(familie);
    int32_t zaehler = alle ? 0 : stand;
    SchrittWennFaellig(familie, nr, alle, zaehler, stand);
}

void MandantKorrekturenAusfuehren(bool alle)
{
    if (!dbMandant)
        throw Exception(QStringLiteral("Es ist kein Mandant geöffnet."));
    // A client without print forms gets the standard ones first.
    if (ZaehlerVon(fmEins) == GroesseEins) {
        TBaseFormular f;
        f.GetPB()->SetStatusFilter({9});
        f.GetPB()->First();
        if (f.GetPB()->status() != 0) {
            InTransaktion([&] {
                SchrittArbeit(fmEins, 61, Eintrag(fmEins, 61));
            });
        }
    }
    standardDatenAktualisiert = false;
    opKorrekturGelaufen = false;
    uvaKorrekturGelaufen = false;
    // The pass's news of a new default profit centre holds for this run only.
    const auto profitcenterVergessen = qScopeGuard([] { DritterDurchlauf::StandardProfitcenterAngelegt() = false; });
    if (!alle)
        UeberspringenWennGewuenscht();
    // Each counter is read once per family: an open whose counters are current reads no more.
    for (int familie : {int(fmEins), int(fm2013), int(fmEA), int(fm2019)}) {
        int32_t zaehler = ZaehlerVon(familie);
        const int32_t stand = zaehler;
        for (int i = alle ? 1 : std::max(zaehler + 1, 1); i <= Groesse(familie); ++i)
            SchrittWennFaellig(familie, i, alle, zaehler, stand);
    }
    Abschluss();
    BwaErstimportZaehlen();
}

} // namespace DMandantConvert2

namespace MandantConvert {

int VSTVersionKorrektur()
{
    return KonvertierungHilfen::JederSatz<TBaseSachkonto>([](TBaseSachkonto& s) {
        if (s.LMwst_Art_Nr() != maKeine || (s.fHausfinanzamt_ID == 0 && s.fMwst_Bereich_ID == 0 && s.fMwst_Prozent_ID == 0))
            return false;
        s.fHausfinanzamt_ID = 0;
        s.fMwst_Bereich_ID = 0;
        s.fMwst_Prozent_ID = 0;
        return true;
    });
}

int LieferantLieferartKorrektur()
{
    // Outside a transaction each record commits on its own; inside one (a correction step) the
    // caller's transaction holds them all.
    const bool eigene = TransactionCount() == 0;
    TBaseAdresseUIDNR u;
    int geschrieben = 0;
    u.GetPB()->SetStatusFilter({9});
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next()) {
        if (u.fLieferant_Lieferart_ID != 0 && u.LLieferant_Lieferart_Nr() != llOhne)
            continue;
        u.SLieferant_Lieferart_Nr(llErwerb);
        if (eigene)
            BeginTransaction();
        try {
            u.GetPB()->SetStatusFilter({});
            u.GetPB()->Update();
            u.GetPB()->SetStatusFilter({9});
            if (eigene)
                EndTransaction();
        } catch (...) {
            if (eigene)
                AbortTransaction();
            throw;
        }
        ++geschrieben;
    }
    return geschrieben;
}

} // namespace MandantConvert
