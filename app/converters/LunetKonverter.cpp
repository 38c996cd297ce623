// "Lunet Schnittstelle": customers and vendors of one master-data file ("Kunde.txt",
// "Lieferant.txt") and the bookings of the booking file ("Journal.txt"). [Default]
// "Zahlungsbelegarten" of "LunetImport.cfg" lists the document types that are payments.

#include "app/converters/LunetKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/FDatevOptionen.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "app/masterdata/FBaseStamm.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>
#include <vector>

namespace lunet {

namespace {

// The settings are looked up in the folder of the input file itself, so "/daten/Kunden.txt" uses
// "/daten/LunetImport.cfg". If the master data and the bookings lie in different folders, each has
// its own settings file.
QString einstellungen(const QString& ein) { return QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("LunetImport.cfg")); }

// A bank account column "KONTO" between "BLZ" and "BANK" is the bank account, not the partner's.
void stammKopf(QString& kopf) { kopf.replace(QStringLiteral("BLZ\tKONTO\tBANK"), QStringLiteral("BLZ\tKONTO2\tBANK")); }

// Meant for side values such as the credit limit and the discount percentage: text that does not
// parse counts as zero and the run goes on. The amounts of a booking call ParseConverterAmount
// directly, so an error there leaves the conversion.
Currency oderNull(const QString& text)
{
    try {
        return ParseConverterAmount(text);
    } catch (const EConvertError&) {
        return Currency();
    }
}
// The whole text has to be a number once outer blanks are gone: " 30 " gives 30, while "30 Tage"
// and an empty text give 0.
int ganzzahl(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The fields the customer and the vendor line share, under each line's own names.
struct TPartnerNamen {
    const char *konto, *name1, *name2, *strasse, *plz, *ort, *matchcode, *nation, *waehrung;
    const char *adresseBank, *bankbezeichnung, *eingabeart, *verbindungsart, *bankkonto, *swift, *blz, *banknation;
    const char *uid, *uidNation, *bestimmungsland, *kreditlimit, *telefon, *fax, *email;
};
// Both tables are filled by position, so an entry must stand at the same place as its member in
// TPartnerNamen. One name left out or swapped would still compile and would send values to the
// wrong fields.
const TPartnerNamen kKunde {"Kontonummer", "Name1", "Name2", "Strasse", "Plz", "Ort", "Matchcode", "Nation_Code", "Waehrung",
                            "AdresseBank_Code", "Bankbezeichnung", "Bankkontoeingabeart_Short", "Bankverbindungsart_Short", "Bankkontonummer", "SwiftCode", "Blz", "Banknation_Code",
                            "UID_Nummer", "UID_Nation_ISO", "Bestimmungsland_ISO", "Kreditlimit", "Telefon1", "Fax", "Email"};
const TPartnerNamen kLieferant {"KTONR", "NAM1", "NAM2", "STRA", "PLZ", "ORT", "MATCHCODE", "NAT_KZ", "FW_CODE",
                                "ADRESSE_BANK_Code", "BANKBEZEICHNUNG", "BANKKONTO_EINGABEART_Short", "KONTOVERBINDUNG_Short", "BANKKONTONUMMER", "SWIFTCODE", "BANKLEITZAHL", "BANKNATION",
                                "UIDNR", "UIDNRNATION", "NATION_BESTIMMUNGSLAND", "KREDITLIMIT", "TELEFON", "TELEFAX", "EMAIL"};

// The partners of the master-data file whose account begins with anfang.
void partner(const QString& ein, TVtlImportBaseLine&& leer, const TPartnerNamen& n, QChar anfang, bool lieferant, TVtlTextWriter& w)
{
    // The header line the master-data import reads its columns by; a line "Kopfzeile" would
    // make a partner of that name.
    w.WriteLine(leer.GetasString());
    TKonfigurierteDatei art {einstellungen(ein), QChar(), {}};
    art.kopf = stammKopf;
    KonfigurierteDateiLesen(ein, art, [&](TKonfigurierteZeile& z) {
        // The names go through fromUtf8 because one of them, "WÄHRUNG", is not plain ASCII; the
        // field names of the written line below are, and Latin-1 does for them.
        const auto f = [&](const char* name, const char* standard = "") { return z.GetConfiguredField(QString::fromUtf8(name), QString::fromUtf8(standard)); };
        const auto set = [&](const char* feld, const QString& wert) { leer.Set(QLatin1String(feld), wert); };
        // One line object serves all partners of the file, and the bank, payment and tax fields
        // are set in some branches only. Without clearing it first, a partner could be written
        // with details of the one before.
        leer.Clean0();
        const QString konto = f("KONTO");
        set(n.konto, konto);
        set(n.name1, f("NAME1"));
        set(n.name2, f("NAME2"));
        set(n.strasse, f("STRASSE"));
        set(n.plz, f("PLZ"));
        set(n.ort, f("ORT"));
        set(n.matchcode, f("KURZNAME"));
        const QString land = f("LAND", "AT");
        set(n.nation, land.isEmpty() ? QStringLiteral("A") : land);
        set(n.waehrung, f("WÄHRUNG", "EUR"));
        const QString iban = f("IBAN"), konto2 = f("KONTO2");
        // The IBAN takes precedence over the account number and also decides the two kind codes:
        // "I" and "S" with an IBAN, "K" and "BL" without. The bank's country is the first two
        // characters of the IBAN, otherwise the partner's nation, which therefore has to be set
        // before this block.
        if (!iban.isEmpty() || !konto2.isEmpty()) {
            leer.SetInt(QLatin1String(n.adresseBank), 1);
            set(n.bankbezeichnung, f("BANK"));
            set(n.eingabeart, iban.isEmpty() ? QStringLiteral("K") : QStringLiteral("I"));
            set(n.verbindungsart, iban.isEmpty() ? QStringLiteral("BL") : QStringLiteral("S"));
            set(n.bankkonto, iban.isEmpty() ? konto2 : iban);
            // "OHNE" stands in for the SWIFT code only if there is an IBAN but neither SWIFT nor
            // BLZ; with a BLZ present the SWIFT field stays empty.
            const QString swift = f("SWIFT"), blz = f("BLZ");
            set(n.swift, !iban.isEmpty() && swift.isEmpty() && blz.isEmpty() ? QStringLiteral("OHNE") : swift);
            set(n.blz, blz);
            set(n.banknation, iban.isEmpty() ? leer.Get(QLatin1String(n.nation)) : iban.left(2));
            if (lieferant)
                set("ZAHL_ART_Short", QStringLiteral("U"));
        } else if (lieferant && konto.startsWith(anfang)) {
            // Without bank details a vendor of the client keeps its payment kind.
            TLieferant l;
            l.GetPB()->SetStatusFilter({4, 9});
            l.SetKeyKtonr(konto);
            l.GetPB()->Curr();
            // The record counts only if the read reports status 0 and its trimmed number is
            // exactly konto. Otherwise the payment kind is left as the cleared line has it.
            if (l.GetPB()->status() == 0 && l.LKtonr().trimmed() == konto)
                set("ZAHL_ART_Short", StammEnumKurz(l.fZahlart_ID));
        }
        const QString uid = f("UST-ID");
        // The word "PRIVAT", in any case, stands in the column in place of a VAT number and must
        // not be written as one; such a partner gets the destination country instead. For a real
        // number the first two characters become its nation, so "ATU..." gives "AT".
        if (uid.toUpper() != QLatin1String("PRIVAT")) {
            set(n.uid, uid);
            set(n.uidNation, uid.left(2));
        } else {
            set(n.bestimmungsland, QStringLiteral("AT"));
        }
        leer.SetBetrag(QLatin1String(n.kreditlimit), oderNull(f("KREDITLIMIT")));
        set(n.telefon, f("TELEFON"));
        set(n.fax, f("FAX"));
        set(n.email, f("E-MAIL"));
        // The same file is read once for customers and once for vendors, and this test separates
        // them. An account beginning with neither "1" nor "7" is written by neither pass.
        if (konto.startsWith(anfang) && !z.Verworfen())
            w.WriteLine(leer.GetasString());
    });
}

// Cuts blanks at the end only; leading ones stay, so "  AB  " becomes "  AB". Journal() reads its
// fields through this, which lets padded codes such as "UX32  " match the comparisons there.
QString rechtsGetrimmt(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

void Kunden(const QString& ein, TVtlTextWriter& w) { partner(ein, TVtlStammKundeImpLine(), kKunde, u'1', false, w); }
void Lieferanten(const QString& ein, TVtlTextWriter& w) { partner(ein, TVtlStammLieferantenImpLine(), kLieferant, u'7', true, w); }

// For each line the fields are first read into b, then signs, sides and tax fields are settled
// from document type, bucod and steucod, and only then is the booking line built and written. The
// steps change b in place, so their order matters.
void Journal(const QString& ein, const TPersonenkonto& person, TVtlTextWriter& w)
{
    const QString cfg = einstellungen(ein);
    // Whole entries: a list "BAR,ZE" makes no payments of "AR" or "E".
    QString zahlungsarten;
    if (QFileInfo::exists(cfg))
        zahlungsarten = TIniFile(cfg).ReadString(QStringLiteral("Default"), QStringLiteral("Zahlungsbelegarten"), QString());
    TKonfigurierteDatei art {cfg, QChar(), {}};
    art.oem = true;
    KonfigurierteDateiLesen(ein, art, [&](TKonfigurierteZeile& z) {
        // A line with fewer than 10 fields is passed over without a message or an error.
        if (z.Anzahl() < 10)
            return;
        const auto f = [&](const char* name, const char* standard = "") {
            return rechtsGetrimmt(z.GetConfiguredField(QString::fromUtf8(name), QString::fromUtf8(standard)));
        };
        TKonfigurierteBuchung b;
        b.belegnummer = f("BELEGNR");
        b.datum = ParseConverterDate(f("BELEGDAT", "00010101"));
        // The default "00010101" is a date in year 1 and stands for a missing one; it is turned
        // into an empty TDateTime so that it does not reach the booking as a real date.
        if (b.datum.ToDate().year() <= 1)
            b.datum = TDateTime();
        b.mwst = ParseConverterAmount(f("STEUER", "0"));
        // "@" cannot be an amount, so it tells a missing BETRAG from one of zero. The gross is
        // then net plus tax: 100 and 20 give 120. This has to happen before the sign of b.mwst is
        // turned below.
        if (f("BETRAG", "@") != QLatin1String("@"))
            b.brutto = ParseConverterAmount(f("BETRAG"));
        else
            b.brutto = ParseConverterAmount(f("NETTOBETRAG", "0")) + b.mwst;
        b.satz = ParseConverterAmount(f("MWST", "0"));
        b.waehrung = f("WAEHRUNG", "EUR");
        b.belegart = f("SYMBOL", "AR");
        b.text = f("TEXT");
        b.kosten.kostenstelle = f("KOSTENSTELLE");
        b.kosten.kostentraeger = f("KOSTENTRAEGER");
        b.kosten.kostenart = f("KOSTENART");
        b.kosten.profitcenter = f("PROFITCENTER");
        const QString bucod = f("bucod", "1");
        // If PartnerKonten() finds no accounts, bucod places them: "2" puts GKTO on the debit side
        // and KONTO on the credit side, any other value the reverse.
        if (!PartnerKonten([&](const char* name) { return f(name); }, b.soll, b.haben)) {
            const bool zwei = bucod == QLatin1String("2");
            b.soll = f(zwei ? "GKTO" : "KONTO");
            b.haben = f(zwei ? "KONTO" : "GKTO");
        }
        const int nettotage = ganzzahl(f("ZZIEL", "0")), skontotage = ganzzahl(f("SKONTOTAGE", "0"));
        const Currency skonto = oderNull(f("SKONTOPZ", "0"));
        const QString steucod = f("steucod");
        const bool zahlung = InKommaListe(zahlungsarten, b.belegart);
        // The booking line's fields for the personal side P and the other side G.
        std::vector<std::pair<QString, QString>> seiten;
        std::vector<std::pair<QString, int>> seitenZahl;
        // From here on the tax carries the opposite sign of the gross: 120 with 20 tax becomes 120
        // and -20. The branches below turn both together to keep that relation.
        b.mwst = -b.mwst;
        if (zahlung) {
            if (bucod == QLatin1String("1")) {
                b.brutto = -b.brutto;
                b.mwst = -b.mwst;
            }
            // For a payment the accounts change sides whatever bucod says, while the sign above is
            // turned only for "1".
            std::swap(b.soll, b.haben);
            if (steucod == QLatin1String("UX32") || steucod == QLatin1String("UE40")) {
                b.mwst = Currency();
                b.satz = Currency();
            } else {
                // The tax is taken out of the payment's amount: 120 with 20 tax and bucod "1" is
                // -120 and 20 by now and becomes -100 and 0. Under "UX32" and "UE40" the amount
                // stays as it is, and tax and rate are cleared.
                b.brutto += b.mwst;
                b.mwst = Currency();
            }
        } else {
            if (bucod == QLatin1String("2")) {
                b.brutto = -b.brutto;
                b.mwst = -b.mwst;
            }
            // The client's own accounts decide which side is the partner and of what kind, the
            // debit account being asked first. If neither is known, bucod decides: "2" means a
            // vendor on the credit side, anything else a customer on the debit side.
            bool sollPerson = true, kunde = bucod != QLatin1String("2");
            if (const auto s = person(b.soll)) {
                kunde = *s;
            } else if (const auto h = person(b.haben)) {
                sollPerson = false;
                kunde = *h;
            } else {
                sollPerson = kunde;
            }
            const QString p = sollPerson ? QStringLiteral("Soll_") : QStringLiteral("Haben_"), g = sollPerson ? QStringLiteral("Haben_") : QStringLiteral("Soll_");
            // For a vendor the tax is put on top of the amount: BETRAG 100 with STEUER 20 and
            // bucod "2" arrives as -100 and 20 and leaves as -120 and -20. For a customer the
            // amounts stay and the other side gets the tax return fields, with uva as the detail
            // code.
            const auto umgekehrt = [&](const char* lieferart, const char* kundenart, int uva) {
                if (!kunde) {
                    seiten.emplace_back(p + QStringLiteral("LI_UID_Lieferart_Short"), QLatin1String(lieferart));
                    b.mwst = -b.mwst;
                    b.brutto += b.mwst;
                } else {
                    seiten.emplace_back(p + QStringLiteral("KU_UID_Lieferart_Short"), QLatin1String(kundenart));
                    seiten.emplace_back(g + QStringLiteral("Hausfinanzamt_Code"), QStringLiteral("A"));
                    seiten.emplace_back(g + QStringLiteral("Mwst_Art_Short"), QStringLiteral("U"));
                    seitenZahl.emplace_back(g + QStringLiteral("UVA_Details_Code"), uva);
                }
            };
            // The first match wins. "US18" and "US10" apply to customers only; with a vendor they
            // match no branch, so the amounts and fields stay as they are.
            if (steucod == QLatin1String("UX32"))
                umgekehrt("X", "X", 18);
            else if (steucod == QLatin1String("UE40"))
                umgekehrt("E", "W", 10);
            else if (steucod == QLatin1String("US18") && kunde)
                umgekehrt("X", "X", 18);
            else if (steucod == QLatin1String("US10") && kunde)
                umgekehrt("E", "W", 10);
            else if ((steucod == QLatin1String("U1") || steucod == QLatin1String("V1")) && b.mwst != Currency())
                seiten.emplace_back(p + QStringLiteral("Mwst_Nation"), QStringLiteral("A"));
        }
        // The line takes its values from b and so is made once b is final. That is why the fields
        // of the two sides were collected in lists until now.
        TVtlBewImportLine l = b.Zeile();
        l.SetInt(QStringLiteral("Nettotage"), nettotage);
        l.SetInt(QStringLiteral("Skontotage_1"), skontotage);
        l.SetBetrag(QStringLiteral("Skontoprozent_1"), skonto);
        for (const auto& [feld, wert] : seiten)
            l.Set(feld, wert);
        for (const auto& [feld, wert] : seitenZahl)
            l.SetInt(feld, wert);
        // The check comes after all parsing, so an unreadable amount raises an error even on a
        // line that would be discarded here.
        if (!z.Verworfen())
            Kostenzeilen::BuchungMitKosten(w, l, b.kosten);
    });
}

namespace {

// An account of the client that is no G/L account: a customer's or a vendor's.
std::optional<bool> personenkonto(const QString& nr)
{
    if (nr.isEmpty())
        return std::nullopt;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    // The number found must be exactly the one asked for, and a G/L account counts as no partner.
    // Journal() then tries the other side or falls back on bucod.
    if (k.GetPB()->status() != 0 || k.LKtonr().trimmed() != nr || k.LKontoart_Nr() == kaSachkonto)
        return std::nullopt;
    return k.LKontoart_Nr() == kaKundenkonto;
}

class TVtlImportConverter_Lunet : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Lunet Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }
    void InitImportFileConfigs() override
    {
        // The order of the two slots fixes their numbers: 0 is the master data and 1 the bookings,
        // as used in ConvertFiles() and AskJournalImportOrig().
        SlotAnhaengen("Stammdaten-Datei:", "CSV-Datei|*.cvs;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.cvs;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }
    // Each file written gets its importer at once; an error ends the run before the next.
    void ConvertFiles() override
    {
        // An empty slot is skipped, so either file can be converted alone. With both given, the
        // importers of the partners are added before that of the bookings.
        if (const QString ein = GetInputFileName(0); !ein.isEmpty()) {
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), ZwischendateiSchreiben(*this, QStringLiteral("Kunde.txt"), [&](TVtlTextWriter& w) { Kunden(ein, w); }));
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"),
                              ZwischendateiSchreiben(*this, QStringLiteral("Lieferant.txt"), [&](TVtlTextWriter& w) { Lieferanten(ein, w); }));
        }
        if (const QString ein = GetInputFileName(1); !ein.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"),
                              ZwischendateiSchreiben(*this, QStringLiteral("Journal.txt"), [&](TVtlTextWriter& w) { Journal(ein, personenkonto, w); }));
    }
};

} // namespace

} // namespace lunet

namespace Konverter {
void LunetRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Lunet Schnittstelle"), [] { return std::make_unique<lunet::TVtlImportConverter_Lunet>(); });
}
} // namespace Konverter
