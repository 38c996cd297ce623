#include "app/converters/framework/VtlImporte.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/StdFormatImport.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/PartnerBankUID.h"
#include "app/exchange/definitions/ImportLauf.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "base/utils/UIDNRPruefen.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QFileInfo>
#include <type_traits>
#include <vector>

namespace {

using VtlImportConverter::Melden;

class TVtlImport_VTL_BEW : public IVtlImport {
public:
    explicit TVtlImport_VTL_BEW(QString art, QString format) : fArt(std::move(art)), fFormat(std::move(format)) { }
    QString GetFriendlyName() const override { return fArt; }

    bool AskImportOrig() override
    {
        QString datei = FileName;
        if (!BuchungsImport::PruefeFehlerhaftenImport(datei))
            return false;
        FileName = datei;
        DeleteFileName.clear();
        StartImport();
        // Imported now; the list's run finds nothing more to do for it.
        FileName = QStringLiteral("-");
        return true;
    }

    void StartImport() override
    {
        if (FileName == QLatin1String("-"))
            return;
        bool ok = false;
        try {
            TBuchungsImportLauf lauf;
            lauf.OhneOPWarnung = fFormat != QLatin1String("VELTARA");
            if (fFormat == QLatin1String("DPW-LOHN")) {
                ok = ImportiereFremdformat(FileName, QString(), false, fFormat, lauf) == 0;
            } else {
                ok = BuchungsImport::ImportiereDatei(FileName, OrigFilePath, &lauf);
                Melden(6, QStringLiteral("%1: %2 Belege gebucht, %3 übersprungen, %4 Belege nicht importiert")
                              .arg(QFileInfo(FileName).fileName())
                              .arg(lauf.GebuchteBelege)
                              .arg(lauf.UebersprungeneBelege)
                              .arg(lauf.Fehler));
            }
        } catch (const std::exception& e) {
            // Shown in the run's protocol; the next importer still runs, and this one's input stays.
            Melden(7, QFileInfo(FileName).fileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            ok = false;
        }
        Abschliessen(ok);
    }

private:
    QString fArt, fFormat;
};

class TVtlImport_VTL_STAMM : public IVtlImport {
public:
    // konfiguriert: the definition's number comes as the parameter "CODE", and without such a
    // definition the import fails instead of reading the file by its header.
    TVtlImport_VTL_STAMM(QString art, int code, bool konfiguriert = false) : fArt(std::move(art)), fCode(code), fKonfiguriert(konfiguriert) { }
    QString GetFriendlyName() const override { return fArt; }
    void SetParameter(const QString& name, const QString& wert) override
    {
        if (fKonfiguriert && name.compare(QLatin1String("CODE"), Qt::CaseInsensitive) == 0)
            fCode = -wert.trimmed().toInt();
    }

    void StartImport() override
    {
        if (fKonfiguriert && fCode == 0)
            throw EValidationViolation(QStringLiteral("%1: keine gültige Importdefinition (CODE) angegeben").arg(QFileInfo(FileName).fileName()));
        StdLog().Clear();
        // The client's own definition first for a negative code, then the standard one.
        std::unique_ptr<TBaseImport> d;
        const std::vector<bool> reihenfolge = fCode < 0 ? std::vector<bool> {false, true} : std::vector<bool> {true};
        for (const bool standard : reihenfolge) {
            auto kandidat = std::make_unique<TBaseImport>();
            kandidat->GetPB()->SetStatusFilter({4, 9});
            kandidat->SetKeyCode(standard, std::abs(fCode));
            kandidat->GetPB()->Get(5);
            if (kandidat->GetPB()->status() == 0) {
                d = std::move(kandidat);
                break;
            }
        }
        if (d) {
            TImportHelper h;
            h.SetImport(d.get());
            h.Dateiname = FileName;
            h.NoUI = true;
            const bool ok = h.StarteImport(false);
            if (!StdLog().empty() || !ok) {
                for (int i = 0; i < StdLog().Count(); ++i)
                    Melden(7, StdLog().GetItem(i)->text());
                throw EValidationViolation(QStringLiteral("Fehler beim Stammdatenimport!"));
            }
        } else if (fKonfiguriert) {
            throw EValidationViolation(QStringLiteral("Importdefinition %1 nicht gefunden").arg(std::abs(fCode)));
        } else {
            const int n = VtlImporte::StammdatenImportieren(std::abs(fCode), FileName);
            Melden(6, QStringLiteral("%1: %2 Datensätze importiert").arg(QFileInfo(FileName).fileName()).arg(n));
        }
        Abschliessen(true);
    }

private:
    QString fArt;
    int fCode;
    bool fKonfiguriert;
};

// A kind whose import belongs to a part of the program that is not there yet.
class TVtlImportNichtVerfuegbar : public IVtlImport {
public:
    TVtlImportNichtVerfuegbar(QString art, QString was) : fArt(std::move(art)), fWas(std::move(was)) { }
    QString GetFriendlyName() const override { return fArt; }
    void StartImport() override { throw EValidationViolation(fWas + QStringLiteral(" ist in dieser Version noch nicht verfügbar.")); }

private:
    QString fArt, fWas;
};

QString feld(const QStringList& kopf, const QStringList& werte, const char* name)
{
    for (qsizetype k = 0; k < kopf.size(); ++k)
        if (kopf[k].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return k < werte.size() ? werte[k].trimmed() : QString();
    return {};
}

// The address of a partner line: the existing one of the partner or a new one.
void adresseSchreiben(TAdresse& a, const QString namen[12], bool kunde)
{
    if (!namen[0].isEmpty())
        a.SNummer(namen[0]);
    a.SMatchcode(namen[1].left(40));
    a.SFirmenname_1(namen[2]);
    a.SFirmenname_2(namen[3]);
    a.SFirmenname_3(namen[4]);
    a.SStrasse(namen[5]);
    a.SPlz(namen[6]);
    a.SOrt(namen[7]);
    if (!namen[8].isEmpty())
        a.SNation_Code(namen[8]);
    a.STelefon_1(namen[9]);
    a.SE_Mail(namen[10]);
    a.SFax(namen[11]);
    if (kunde)
        a.fIst_Kunde = true;
    else
        a.fIst_Lieferant = true;
}

} // namespace

int32_t VtlImporte::BereichID(bool kunde, int32_t code)
{
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (bool(b.fFuer_Kunde) == kunde && b.fCode == code)
            return b.fID;
    throw EValidationViolation(QStringLiteral("Bereich %1 der %2 nicht gefunden").arg(code).arg(kunde ? QStringLiteral("Kunden") : QStringLiteral("Lieferanten")));
}

namespace {

// The fields of a customer or vendor line the import writes, under the line's own names.
struct TPartnerFelder {
    const char *adresse, *matchcode, *name1, *name2, *name3, *strasse, *plz, *ort, *nation, *telefon, *email, *fax;
    const char *zahlungsbedingung, *bereich, *anrede, *zahlart;
    const char *uid, *uidNation, *uidArt, *bestimmungsland;
    const char *bankkonto, *eingabeart, *verbindungsart, *blz, *swift, *banknation, *bankname, *bankCode;
};
const TPartnerFelder kKundeFelder {"Adressnummer", "Matchcode", "Name1", "Name2", "Name3", "Strasse", "Plz", "Ort", "Nation_Code", "Telefon1", "Email", "Fax",
                                   "Zahlungsbedingung_Code", "Bereich_Code", "AnredeCode", nullptr,
                                   "UID_Nummer", "UID_Nation_ISO", "UID_Lieferart_Short", "Bestimmungsland_ISO",
                                   "Bankkontonummer", "Bankkontoeingabeart_Short", "Bankverbindungsart_Short", "Blz", "SwiftCode", "Banknation_Code",
                                   "Bankbezeichnung", "Bank_Code"};
const TPartnerFelder kLieferantFelder {"NUMMER", "MATCHCODE", "NAM1", "NAM2", "NAM3", "STRA", "PLZ", "ORT", "NAT_KZ", "TELEFON", "EMAIL", "TELEFAX",
                                       "ZAHL_KOND_Code", "BEREICH_CODE", "ANREDE_Code", "ZAHL_ART_Short",
                                       "UIDNR", "UIDNRNATION", "UIDLART_Short", "NATION_BESTIMMUNGSLAND",
                                       "BANKKONTONUMMER", "BANKKONTO_EINGABEART_Short", "KONTOVERBINDUNG_Short", "BANKLEITZAHL", "SWIFTCODE", "BANKNATION",
                                       "BANKBEZEICHNUNG", nullptr};

// A nation by its code, else by its ISO code; 0 when the client has neither.
int32_t nationID(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return 0;
    TNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyAlle_Nationen(t);
    n.GetPB()->Curr();
    if (n.GetPB()->status() == 0 && n.LCode().trimmed().toUpper() == t)
        return n.fID;
    n.SetKeyISOCode(t);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 && n.LISO_Code().trimmed().toUpper() == t ? int32_t(n.fID) : 0;
}

// The ordinal of an enumeration entry by its short code; -1 for an empty or unknown code.
int enumNr(int32_t basis, const QString& kurz)
{
    if (kurz.trimmed().isEmpty())
        return -1;
    const int32_t id = StammEnumID(basis, kurz);
    return id < 0 ? -1 : id - basis;
}

// Whether an account text has the form of an IBAN (country letters and check digits first).
bool ibanForm(const QString& konto)
{
    const QString k = BankkontoBereinigen(beIBAN, konto);
    return k.size() > 4 && k[0].isLetter() && k[1].isLetter() && k[2].isDigit() && k[3].isDigit();
}

// The bank connection of a line as it is entered; false (with the reason) when the line's values
// cannot make one. Kinds the line leaves empty or writes in codes of its own follow from the
// account: an IBAN goes by BIC, an account number by sort code, else by bank code.
bool bankEingabe(const std::function<QString(const char*)>& f, const TPartnerFelder& n, TBankverbindungEingabe& e, QString& grund)
{
    e.konto = f(n.bankkonto);
    const int art = enumNr(EIDTBankkontoeingabeart, f(n.eingabeart));
    e.eingabeart = art >= 0 ? TBankkontoeingabeart(art) : ibanForm(e.konto) ? beIBAN : beKontonummer;
    const QString blz = f(n.blz), bankCode = n.bankCode ? f(n.bankCode) : QString();
    const int kv = enumNr(EIDTKontoverbindung, f(n.verbindungsart));
    e.kontoverbindung = kv >= 0                                                             ? TKontoverbindung(kv)
                        : e.eingabeart == beIBAN                                           ? kvSwift
                        : !blz.isEmpty() || bankCode.isEmpty() || bankCode == QLatin1String("0") ? kvBlz
                                                                                            : kvCode;
    e.bank = e.kontoverbindung == kvSwift ? f(n.swift) : e.kontoverbindung == kvBlz ? blz : bankCode;
    e.blz = blz;
    e.bankname = f(n.bankname);
    // The upstream system's bank is entered into the directory with the partner.
    e.bankAnlegen = e.kontoverbindung != kvCode;
    if (e.eingabeart == beIBAN) {
        const QString iban = BankkontoBereinigen(beIBAN, e.konto);
        if (ValidateIBAN(iban) != ibanOk) {
            grund = QStringLiteral("IBAN %1 ist ungültig").arg(iban);
            return false;
        }
    }
    if (const QString bn = f(n.banknation); !bn.isEmpty()) {
        e.nationID = nationID(bn);
        if (e.nationID == 0) {
            grund = QStringLiteral("Banknation %1 unbekannt").arg(bn);
            return false;
        }
    }
    return true;
}

template <class T>
void partnerSchreiben(const QString& ktonr, const std::function<QString(const char*)>& f, const TPartnerFelder& n, const QString& wo)
{
    constexpr bool kunde = std::is_same_v<T, TKunde>;
    const QString namen[12] = {f(n.adresse), f(n.matchcode), f(n.name1), f(n.name2), f(n.name3), f(n.strasse),
                               f(n.plz),     f(n.ort),       f(n.nation), f(n.telefon), f(n.email), f(n.fax)};
    const QString zahlungsbedingung = f(n.zahlungsbedingung), bereich = f(n.bereich), anrede = f(n.anrede);
    const QString zahlart = n.zahlart ? f(n.zahlart) : QString();
    T p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyKtonr(ktonr);
    p.GetPB()->Curr();
    const bool vorhanden = p.GetPB()->status() == 0;
    p.GetPB()->SetStatusFilter({});
    TAdresse a;
    bool adresseDa = false;
    if (vorhanden && p.fAdresse_ID != 0) {
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(p.fAdresse_ID);
        a.GetPB()->Curr();
        adresseDa = a.GetPB()->status() == 0;
        a.GetPB()->SetStatusFilter({});
    }
    // A new partner whose address number names an address of the other role only (the customer
    // a vendor line sets up as a vendor too) takes that address: it has one number.
    if (!vorhanden && !namen[0].isEmpty()) {
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyNummer(namen[0]);
        a.GetPB()->Curr();
        adresseDa = a.GetPB()->status() == 0 && a.LNummer().trimmed() == namen[0].trimmed() && !(kunde ? bool(a.fIst_Kunde) : bool(a.fIst_Lieferant));
        a.GetPB()->SetStatusFilter({});
    }
    if (!adresseDa) {
        a.Init();
        if (namen[0].isEmpty())
            a.SNummer(ktonr);
    }
    adresseSchreiben(a, namen, kunde);
    // The nation by its code (or ISO code) as the address's relation, which the VAT and bank
    // rules read; one the client does not have stays as text and is named.
    if (!namen[8].isEmpty()) {
        if (const int32_t id = nationID(namen[8]); id != 0) {
            const auto n = StammRecordZuID(TNation::StaticClass(), id);
            a.SNation(static_cast<TBaseNation*>(n.get()));
        } else {
            Melden(7, wo + QStringLiteral(": Nation %1 unbekannt").arg(namen[8]));
        }
    }
    // Several converters write fixed salutation codes the client need not have; those stay unset
    // as before, so only a code the client knows is set.
    if (const int32_t id = KonverterSuche::AnredeID(anrede.toInt()); id != 0)
        a.fAnrede_ID = id;
    if (adresseDa)
        a.GetPB()->Update();
    else
        a.GetPB()->Insert();
    // A new name or matchcode of the address rewrites the partner's account row: the partner is
    // read again, else its update would meet a record changed under it.
    if (vorhanden) {
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyKtonr(ktonr);
        p.GetPB()->Curr();
        p.GetPB()->SetStatusFilter({});
    } else {
        p.Init();
    }
    VtlImporte::PartnerAdresse(p, a, ktonr);
    // The area's collective account takes the partner's postings: the line's area, else the
    // template's, else the standard area 1.
    if (!bereich.isEmpty() && bereich != QLatin1String("0")) {
        p.fBereich_ID = VtlImporte::BereichID(kunde, bereich.toInt());
        p.fBereich_Code = bereich.toInt();
    } else if (p.fBereich_ID == 0) {
        p.fBereich_ID = VtlImporte::BereichID(kunde, 1);
        p.fBereich_Code = 1;
    }
    if (!zahlungsbedingung.isEmpty() && zahlungsbedingung != QLatin1String("0")) {
        TZahlungsbedingung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyCode(kunde, zahlungsbedingung.toInt());
        z.GetPB()->Curr();
        if (z.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Zahlungsbedingung %1 nicht gefunden").arg(zahlungsbedingung));
        p.fZahlungsbed_ID = z.fID;
    }
    // The vendor's payment kind by its short code; an empty code leaves it as it is, a code the
    // client does not know is reported and changes nothing.
    if constexpr (!kunde) {
        if (!zahlart.trimmed().isEmpty()) {
            if (const int32_t id = StammEnumID(EIDTLIZahlart, zahlart); id >= 0)
                p.fZahlart_ID = id;
            else
                Melden(6, QStringLiteral("Lieferant %1: Zahlungsart %2 unbekannt, nicht übernommen").arg(ktonr, zahlart.trimmed()));
        }
    }
    // A value the line gives that the client cannot take is named in the protocol; the rest of
    // the partner goes in.
    const auto nichtUebernommen = [&](const QString& was) { Melden(7, wo + QStringLiteral(": ") + was + QStringLiteral(", nicht übernommen")); };
    if (const QString land = f(n.bestimmungsland); !land.isEmpty()) {
        if (const int32_t id = nationID(land))
            p.fMwst_Nation_ID = id;
        else
            nichtUebernommen(QStringLiteral("Bestimmungsland %1 unbekannt").arg(land));
    }
    // The line's VAT id becomes the partner's; one the address has already is not entered twice.
    if (const QString uid = CleanUpUIDNr(f(n.uid)).toUpper(); uid.size() > 4) {
        const TUIDNrCheckResult pruefung = CheckUIDNr(uid);
        const QString uidLand = f(n.uidNation);
        const int32_t uidNation = uidLand.isEmpty() ? 0 : nationID(uidLand);
        if (pruefung != uidOK && pruefung != uidVielleichtRichtig)
            nichtUebernommen(QStringLiteral("UID-Nummer %1: %2").arg(uid, UIDNrCheckResultToText(pruefung)));
        else if (!uidLand.isEmpty() && uidNation == 0)
            nichtUebernommen(QStringLiteral("UID-Nummer %1: Nation %2 unbekannt").arg(uid, uidLand));
        else {
            const int art = enumNr(kunde ? EIDTKUUIDLieferart : EIDTLIUIDLieferart, f(n.uidArt));
            p.fAdresse_UIDNR_ID = UIDNummerAnlegen(a, uid, uidNation, kunde ? art : -1, kunde ? -1 : art);
            // A customer with a VAT id is a company, as its address page shows it.
            if constexpr (kunde)
                p.fIstFirma = true;
        }
    } else if (!uid.isEmpty()) {
        nichtUebernommen(QStringLiteral("UID-Nummer %1 ist zu kurz").arg(uid));
    }
    // The line's bank connection becomes the partner's default, as the quick address form makes
    // it; an account the address has already is not entered twice.
    if (!f(n.bankkonto).isEmpty()) {
        TBankverbindungEingabe e;
        QString grund;
        if (!bankEingabe(f, n, e, grund)) {
            nichtUebernommen(QStringLiteral("Bankverbindung %1: %2").arg(f(n.bankkonto), grund));
        } else {
            try {
                if (const int32_t id = BankverbindungSichern(a, e); id != 0)
                    p.fAdresse_Bank_ID = id;
                else
                    nichtUebernommen(QStringLiteral("Bankverbindung %1 ist zu kurz").arg(f(n.bankkonto)));
            } catch (const EValidationViolation& ex) {
                nichtUebernommen(QStringLiteral("Bankverbindung %1: %2").arg(f(n.bankkonto), QString::fromUtf8(ex.what())));
            }
        }
    }
    if (vorhanden)
        p.GetPB()->Update();
    else
        p.GetPB()->Insert();
}

// A new account takes the kind of its line ("Kontoart_short" 1: P&L, else balance sheet): as a
// balance-sheet account a P&L account would carry its balance into the next year. An existing
// account keeps its kind.
void sachkontoSchreiben(const QString& ktonr, const QString& bezeichnung, const QString& kontoart)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(ktonr);
    s.GetPB()->Curr();
    const bool vorhanden = s.GetPB()->status() == 0;
    s.GetPB()->SetStatusFilter({});
    if (!vorhanden) {
        s.Init();
        s.SKtonr(ktonr);
        s.SArt_Nr(kontoart.trimmed() == QLatin1String("1") ? saAufwand : saBestand);
    }
    if (!bezeichnung.isEmpty())
        s.SBezeichnung(bezeichnung);
    if (vorhanden)
        s.GetPB()->Update();
    else
        s.GetPB()->Insert();
}

} // namespace

namespace VtlImporte {

int StammdatenImportieren(int code, const QString& datei)
{
    TVtlTextReader r(datei);
    QString zeile;
    if (!r.ReadLine(zeile))
        return 0;
    const QStringList kopf = zeile.split(u'\t');
    const char* schluessel = code == 902 ? "Kontonummer" : code == 903 ? "KTONR" : "Kontonummer";
    if (!kopf.contains(QString::fromLatin1(schluessel), Qt::CaseInsensitive))
        throw EConvertError(QStringLiteral("%1 Zeile 1: Die Kopfzeile der Stammdatendatei fehlt (Feld %2)").arg(datei, QLatin1String(schluessel)));
    int n = 0;
    while (r.ReadLine(zeile)) {
        if (zeile.trimmed().isEmpty())
            continue;
        const QStringList w = zeile.split(u'\t');
        const std::function<QString(const char*)> f = [&](const char* name) { return name ? feld(kopf, w, name) : QString(); };
        const QString ktonr = f(schluessel);
        try {
            if (w.size() < kopf.size() - 1)
                throw EConvertError(QStringLiteral("Die Zeile hat %1 statt %2 Felder (abgeschnitten?)").arg(w.size()).arg(kopf.size()));
            if (ktonr.isEmpty())
                throw EConvertError(QStringLiteral("Die Kontonummer fehlt"));
            BeginTransaction();
            try {
            const QString wo = QStringLiteral("%1 Zeile %2 (Konto %3)").arg(QFileInfo(datei).fileName()).arg(r.Zeile()).arg(ktonr);
            if (code == 902) {
                partnerSchreiben<TKunde>(ktonr, f, kKundeFelder, wo);
            } else if (code == 903) {
                partnerSchreiben<TLieferant>(ktonr, f, kLieferantFelder, wo);
            } else {
                sachkontoSchreiben(ktonr, f("Bezeichnung"), f("Kontoart_short"));
            }
            } catch (...) {
                AbortTransaction();
                throw;
            }
            EndTransaction();
            ++n;
        } catch (const std::exception& e) {
            throw EValidationViolation(QStringLiteral("%1 Zeile %2 (Konto %3): %4").arg(datei).arg(r.Zeile()).arg(ktonr, QString::fromUtf8(e.what())));
        }
    }
    return n;
}

void Registrieren()
{
    using namespace VtlImpCreatorMgr;
    RegisterVtlImport(QStringLiteral("VTL_BEW"), [] { return std::make_unique<TVtlImport_VTL_BEW>(QStringLiteral("VTL_BEW"), QStringLiteral("VELTARA")); });
    RegisterVtlImport(QStringLiteral("VTL_KUNDE"), [] { return std::make_unique<TVtlImport_VTL_STAMM>(QStringLiteral("VTL_KUNDE"), 902); });
    RegisterVtlImport(QStringLiteral("VTL_SACHKONTO"), [] { return std::make_unique<TVtlImport_VTL_STAMM>(QStringLiteral("VTL_SACHKONTO"), 904); });
    RegisterVtlImport(QStringLiteral("VTL_LIEFERANT"), [] { return std::make_unique<TVtlImport_VTL_STAMM>(QStringLiteral("VTL_LIEFERANT"), 903); });
    RegisterVtlImport(QStringLiteral("VTL_BEW_DPW"), [] { return std::make_unique<TVtlImport_VTL_BEW>(QStringLiteral("VTL_BEW_DPW"), QStringLiteral("DPW-LOHN")); });
    RegisterVtlImport(QStringLiteral("VTL_AFA"), [] {
        return std::make_unique<TVtlImportNichtVerfuegbar>(QStringLiteral("VTL_AFA"), QStringLiteral("Der Anlagenimport der Spezialimporte"));
    });
    RegisterVtlImport(QStringLiteral("VTL_LIEFERANT_SPEZ"), [] { return std::make_unique<TVtlImport_VTL_STAMM>(QStringLiteral("VTL_LIEFERANT_SPEZ"), -903); });
    RegisterVtlImport(QStringLiteral("VTL_KUNDE_SPEZ"), [] { return std::make_unique<TVtlImport_VTL_STAMM>(QStringLiteral("VTL_KUNDE_SPEZ"), -902); });
    RegisterVtlImport(QStringLiteral("VTL_BEW_OHNE"), [] { return std::make_unique<TVtlImport_VTL_BEW>(QStringLiteral("VTL_BEW_OHNE"), QStringLiteral("VELTARA-OHNE")); });
    RegisterVtlImport(QStringLiteral("VTL_STAMM"), [] { return std::make_unique<TVtlImport_VTL_STAMM>(QStringLiteral("VTL_STAMM"), 0, true); });
}

} // namespace VtlImporte
