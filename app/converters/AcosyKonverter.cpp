// "Acosy Schnittstelle" and its cash-register variant: the fixed-position data file of the ACOSY
// system (record kind in the first character: "K" customer, "L" vendor, "3" booking) becomes
// "Kunde.txt", "Lieferant.txt" and "Journal.txt". Settings come from "motion.ini" (the cash
// variant's bookings from "motionKA.ini") beside the input, else from the program's copy.
// Lines of one document that name only one side are completed from the document's other lines.

#include "app/converters/AcosyKonverter.h"
#include "app/converters/FVtlImportUIDEingabe.h"

#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/FProtokollD.h"
#include "base/forms/Application.h"

#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/LogUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <memory>
#include <vector>

namespace Acosy {

// Column positions count from 1, as in a record layout, so pos 4 with length 7 reads bytes 3 to 9.
// A line too short for the field gives an empty string, not an error. Cutting happens on the raw
// bytes, before decoding, so that the character set cannot shift a column.
QString Feld(const QByteArray& zeile, int pos, int len, bool ansi)
{
    const QByteArray roh = zeile.mid(pos - 1, len).trimmed();
    if (roh.isEmpty())
        return {};
    // Text counts as OEM-encoded unless the ANSI setting is "J"; the wrong choice garbles umlauts
    // but leaves the positions intact.
    return AnsiToStr(ansi ? roh : OemToAnsiStr(roh));
}

// "0001200" becomes "1200", and a field of zeros alone becomes empty. The bookings rely on the
// latter: an account field full of zeros means that this side is not named.
QString OhneNullen(const QString& s)
{
    int i = 0;
    while (i < s.size() && s[i] == u'0')
        ++i;
    return s.mid(i);
}

// Pads with zeros to the wanted digits, then puts the prefix in front: "123" with 5 digits and
// prefix "2" gives "200123". The prefix does not count towards the digits. An empty number stays
// empty and gets no prefix, so a missing account stays recognisable.
QString KontoFormat(const QString& nr, int stellen, const QString& praefix)
{
    QString r = nr;
    // Longer numbers are never cut, because padding starts only below the wanted length. At most
    // seven zeros are added, however large the setting is.
    if (stellen > 0 && !r.isEmpty() && r.size() < stellen)
        r = (QStringLiteral("0000000") + r).right(std::min(stellen, 7 + int(r.size())));
    if (!r.isEmpty())
        r = praefix + r;
    return r;
}

// The region is the first digit of the postcode, with exceptions: 3xxx joins region 2, 67xx to
// 69xx belong to 3 and 99xx to 6. So "4020" gives 4, "6020" gives 6, "6800" gives 3 and "9900"
// gives 6. A postcode that does not start with a digit gives 0.
int GebietAT(const QString& plz)
{
    if (plz.isEmpty() || !plz[0].isDigit())
        return 0;
    int g = plz[0].digitValue();
    if (g == 3)
        g = 2;
    else if (g == 6 && (plz.startsWith(QLatin1String("67")) || plz.startsWith(QLatin1String("68")) || plz.startsWith(QLatin1String("69"))))
        g = 3;
    else if (g == 9 && plz.startsWith(QLatin1String("99")))
        g = 6;
    return g;
}

// Builds the raw booking kind from columns 20 to 23, where "-" is a filler. "R---" gives "R",
// "AR--" gives "AR" and "ABC-" gives "ABC". The third character counts only if a "-" follows it.
// Blank columns add nothing, so the result can be empty.
QString RohBelegart(const QByteArray& zeile, bool ansi)
{
    const auto z = [&](int p) { return Feld(zeile, p, 1, ansi); };
    QString r = z(20);
    if (r != QLatin1String("-") && z(21) != QLatin1String("-"))
        r += z(21);
    if (z(22) != QLatin1String("-") && z(23) == QLatin1String("-"))
        r += z(22);
    return r;
}

// Pads the document number and puts the prefix in front, in which %n stands for the digits of the
// raw booking kind and %b for the whole kind. With number "123", length 6, prefix "%b-" and kind
// "R1" the result is "R1-000123".
QString NummerPraefix(const QString& ziel, int laenge, const QString& praefix, const QString& roh)
{
    QString r = ziel;
    // Length 0 switches padding off. As with accounts, a longer number is kept whole, and no more
    // than 13 zeros are added.
    if (laenge != 0 && r.size() < laenge)
        r = (QStringLiteral("0000000000000") + r).right(std::min(laenge, 13 + int(r.size())));
    QString p = praefix;
    QString ziffern;
    for (QChar c : roh)
        if (c.isDigit())
            ziffern += c;
    p.replace(QLatin1String("%n"), ziffern).replace(QLatin1String("%b"), roh);
    return p + r;
}

// Entries are trimmed before the comparison, the searched value is not; upper and lower case count
// as different.
bool InListe(const QString& liste, const QString& wert)
{
    // Whole entries only: "2700" is no entry of "12700,AR".
    for (const QString& e : liste.split(u','))
        if (e.trimmed() == wert)
            return true;
    return false;
}

} // namespace Acosy

namespace acosy {

using namespace Acosy;

const QString optionen = QStringLiteral("Optionen");

// The settings file of that name beside the input, else the program's copy.
std::unique_ptr<TIniFile> einstellungen(const QString& ein, const QString& name)
{
    const QString neben = QFileInfo(ein).absolutePath() + u'/' + name;
    if (QFileInfo::exists(neben))
        return std::make_unique<TIniFile>(neben, TIniFile::TLesen::Einmal);
    return CreateProgIni(name);
}

// Only a capital "J" switches an option on; a missing key or any other text means no.
bool ja(const TIniFile& ini, const char* key) { return ini.ReadString(optionen, QLatin1String(key), QString()) == QLatin1String("J"); }

// Lines stay raw bytes because the fields are cut by byte position and decoded one by one. Empty
// lines are kept, so that the index plus one is the line number shown in error messages.
std::vector<QByteArray> zeilenLesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, f.errorString()));
    std::vector<QByteArray> r;
    for (QByteArray z : f.readAll().split('\n')) {
        if (z.endsWith('\r'))
            z.chop(1);
        r.push_back(z);
    }
    return r;
}

// One record of a client account of that number and kind.
bool kontoDa(const QString& nr, TKontoart art, TKonto* k = nullptr)
{
    if (nr.isEmpty())
        return false;
    TKonto eigen;
    TKonto& konto = k ? *k : eigen;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyKtonr(nr);
    konto.GetPB()->Curr();
    return konto.GetPB()->status() == 0 && konto.LKtonr().trimmed() == nr && konto.LKontoart_Nr() == art;
}

// Turns one input file into three import files and queues an importer for each. The account
// numbers met in the master data are kept in KontoListe and later decide how the accounts of the
// bookings are formatted, so master data has to be handled before the journal.
class TVtlImportConverter_ACOSY : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Acosy Schnittstelle"); }
    // Selects the settings file for the bookings and for the import; the rest of the conversion is
    // shared by both variants.
    virtual bool IstKassa() const { return false; }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Daten(KNS)-Datei:", "KNS-Datei|*.kns;FI.DF;*.txt", false); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        {
            // Master data uses "motion.ini" in the cash variant too. WriteAcosyJournal loads most
            // of these fields again from its own settings file, so the values here hold only until
            // the journal starts.
            const auto ini = einstellungen(ein, QStringLiteral("motion.ini"));
            FistAnsi = ja(*ini, "ANSI");
            AnzKtonrKU = ini->ReadInteger(optionen, QStringLiteral("AnzKtonr"), 0);
            PreKontoKU = ini->ReadString(optionen, QStringLiteral("KontoPraefix"), QString());
            AnzKtonrLI = ini->ReadInteger(optionen, QStringLiteral("AnzKtonrLI"), 0);
            PreKontoLI = ini->ReadString(optionen, QStringLiteral("KontoPraefixLI"), QString());
            istTessenau = ja(*ini, "Tessenau");
            MitLieferanten = ja(*ini, "MitLieferanten");
        }
        // A converter may run more than once, so account kinds found for an earlier file must not
        // decide the accounts of this one.
        KontoListe.clear();
        fArten.clear();
        iniKst = CreateProgIni(QStringLiteral("MotionKST.ini"));
        // Runs on exceptions too, so a failed conversion leaves neither the account list nor the
        // cost centre settings behind.
        const auto frei = qScopeGuard([this] {
            KontoListe.clear();
            iniKst.reset();
        });
        const std::vector<QByteArray> zeilen = zeilenLesen(ein);
        const QString kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        const QString lieferanten = GetTmpOutputDir() + QStringLiteral("Lieferant.txt");
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // Must come before the journal: it fills KontoListe, without which a customer who is new
        // in this file, and not yet in the client's accounts, would be taken for a G/L account.
        WriteAcosyStammdaten(zeilen, kunden, lieferanten);
        WriteAcosyJournal(ein, zeilen, journal);
        // Master data is queued ahead of the bookings, which may post to accounts that are created
        // by it.
        ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden);
        ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), lieferanten);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }

    // The split of a G/L booking is allowed for this run when the settings say so; the client's
    // own flag comes back on every way out.
    void ImportFiles() override
    {
        // Without client settings there is no flag to switch or restore, so the import runs as it
        // is.
        if (!MandantDivEinstellung) {
            TVtlImportConverter_VELTARA_BASE::ImportFiles();
            return;
        }
        const auto ini = CreateProgIni(IstKassa() ? QStringLiteral("motionKA.ini") : QStringLiteral("motion.ini"));
        const bool vorher = MandantDivEinstellung->SachkontoSplittErlaubt;
        if (ini->ReadString(optionen, QStringLiteral("SachkontoSplit"), QString()) == QLatin1String("J"))
            MandantDivEinstellung->SachkontoSplittErlaubt = true;
        // The pointer is tested again when the guard runs, because the settings object may have
        // gone during the import.
        const auto zurueck = qScopeGuard([vorher] {
            if (MandantDivEinstellung)
                MandantDivEinstellung->SachkontoSplittErlaubt = vorher;
        });
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
    }

protected:
    int AnzKtonrKU = 0;
    QString PreKontoKU;
    int AnzKtonrLI = 0;
    QString PreKontoLI;
    bool istTessenau = false;
    bool MitLieferanten = false;
    bool FistAnsi = false;
    // Holds "K@" or "L@" plus the account number without leading zeros, before padding and prefix.
    // Lookups have to use the same bare form.
    QSet<QString> KontoListe;
    std::unique_ptr<TIniFile> iniKst;

private:
    // Answers already fetched from the client's accounts, by bare number, so that an account used
    // in many bookings is searched for once per run.
    QHash<QString, int> fArten;

    QString f(const QByteArray& z, int pos, int len) const { return Feld(z, pos, len, FistAnsi); }

    // 0 customer, 1 vendor, 2 G/L account.
    int GetKontoArt(const QString& nr)
    {
        if (KontoListe.contains(QStringLiteral("K@") + nr))
            return 0;
        if (KontoListe.contains(QStringLiteral("L@") + nr))
            return 1;
        const auto it = fArten.constFind(nr);
        if (it != fArten.constEnd())
            return *it;
        int art = 2;
        // The client's accounts carry the padded and prefixed number, so the bare one is formatted
        // for each kind before the search. The number settings must therefore be loaded before the
        // first call.
        if (kontoDa(KontoFormat(nr, AnzKtonrKU, PreKontoKU), kaKundenkonto))
            art = 0;
        else if (kontoDa(KontoFormat(nr, AnzKtonrLI, PreKontoLI), kaLieferantenkonto))
            art = 1;
        fArten.insert(nr, art);
        return art;
    }

    // ------------------------------------------------------------------ master data

    struct TNamen {
        const char *konto, *sprache, *anrede, *name1, *name2, *nation, *plz, *bereich, *gebiet, *waehrung, *zahlbed;
        const char* adresse[9];
        const char *uidNation, *blz, *bankkonto, *adresseBank, *banknation, *verbindung, *eingabeart, *swift;
    };
    static constexpr TNamen kundeNamen {"Kontonummer", "Sprache", "AnredeCode", "Name1", "Name2", "Nation_Code", "Plz", "Bereich_Code",
                                        "Gebiet_Code", "Waehrung", "Zahlungsbedingung_Code",
                                        {"Ort", "Strasse", "Telefon1", "Matchcode", "Plz", "Telefon2", "Fax", "Email", "UID_Nummer"},
                                        "UID_Nation_ISO", "Blz", "Bankkontonummer", "AdresseBank_Code", "Banknation_Code",
                                        "Bankverbindungsart_Short", "Bankkontoeingabeart_Short", "SwiftCode"};
    static constexpr TNamen lieferantNamen {"KTONR", "SPRACHE", "ANREDE_Code", "NAM1", "NAM2", "NAT_KZ", "PLZ", "BEREICH_CODE",
                                            "GEBIET_Code", "FW_CODE", "ZAHL_KOND_Code",
                                            {"ORT", "STRA", "TELEFON", "MATCHCODE", "PLZ", "TELEFON_2", "TELEFAX", "EMAIL", "UIDNR"},
                                            "UIDNRNATION", "BANKLEITZAHL", "BANKKONTONUMMER", "ADRESSE_BANK_Code", "BANKNATION",
                                            "KONTOVERBINDUNG_Short", "BANKKONTO_EINGABEART_Short", "SWIFTCODE"};

    // Writes one output line per record, in file order. Vendor records are left out unless
    // MitLieferanten is set; they then do not enter KontoListe either, and the client's accounts
    // alone decide whether a number is a vendor.
    void WriteAcosyStammdaten(const std::vector<QByteArray>& zeilen, const QString& kundenDatei, const QString& lieferantenDatei)
    {
        TVtlTextWriter kunden(kundenDatei, true), lieferanten(lieferantenDatei, true);
        // The header lines the master-data imports read their columns by.
        kunden.WriteLine(TVtlStammKundeImpLine().GetasString());
        lieferanten.WriteLine(TVtlStammLieferantenImpLine().GetasString());
        for (const QByteArray& z : zeilen) {
            if (z.startsWith('K')) {
                TVtlStammKundeImpLine k;
                stammzeile(k, z, kundeNamen, QStringLiteral("K@"), AnzKtonrKU, PreKontoKU, true);
                kunden.WriteLine(k.GetasString());
            } else if (z.startsWith('L') && MitLieferanten) {
                TVtlStammLieferantenImpLine l;
                stammzeile(l, z, lieferantNamen, QStringLiteral("L@"), AnzKtonrLI, PreKontoLI, false);
                lieferanten.WriteLine(l.GetasString());
            }
        }
        kunden.Close();
        lieferanten.Close();
    }

    // One nation record serves the whole run; it is looked up again only for another code.
    TBaseNation fNation;
    QString fNationIso;
    // Tells whether fNation holds the record for fNationIso. Only a record that was found is
    // reused; after a miss the next line searches again.
    bool fNationDa = false;

    // Austria gets area 1 with a region taken from the postcode, an EU country area 2 with region
    // 20, and any other country area 3 with region 30. A nation code that is not found counts as
    // outside the EU.
    void bereichGebiet(TVtlImportBaseLine& l, const TNamen& n, const QString& nation, const QString& plz)
    {
        if (nation == QLatin1String("A") || nation == QLatin1String("AT")) {
            l.SetInt(QLatin1String(n.bereich), 1);
            // Without a postcode the region stays unset and is not written as 0.
            if (!plz.isEmpty())
                l.SetInt(QLatin1String(n.gebiet), GebietAT(plz));
            return;
        }
        if (!(fNationDa && fNationIso == nation)) {
            fNation.GetPB()->SetStatusFilter({4, 9});
            fNation.SetKeyISOCode(nation);
            fNation.GetPB()->Curr();
            fNationDa = fNation.GetPB()->status() == 0 && fNation.LISO_Code().trimmed() == nation;
            fNationIso = nation;
        }
        const bool eu = fNationDa && fNation.fEU_Land;
        l.SetInt(QLatin1String(n.bereich), eu ? 2 : 3);
        l.SetInt(QLatin1String(n.gebiet), eu ? 20 : 30);
    }

    // Fills one customer or vendor line; n supplies the column names, marke the kind under which
    // the account is remembered. Bank data comes last because two of its branches leave the method
    // early, so a field that every record needs must be set above them.
    void stammzeile(TVtlImportBaseLine& l, const QByteArray& z, const TNamen& n, const QString& marke, int stellen, const QString& praefix, bool kunde)
    {
        const QString nr = OhneNullen(f(z, 4, 7));
        // The bare number goes into the list, not the formatted one, since the bookings ask with
        // the bare number.
        KontoListe.insert(marke + nr);
        const QString konto = KontoFormat(nr, stellen, praefix);
        l.Set(QLatin1String(n.konto), konto);
        l.Set(QLatin1String(n.sprache), QStringLiteral("D"));
        // Comparing the upper-case beginning also accepts longer forms such as "Herrn" or "Firma
        // Muster". An unknown salutation leaves the field unset.
        const QString anrede = f(z, 290, 20).toUpper();
        if (anrede.startsWith(QLatin1String("FIRMA")))
            l.SetInt(QLatin1String(n.anrede), 1);
        else if (anrede.startsWith(QLatin1String("HERR")))
            l.SetInt(QLatin1String(n.anrede), 2);
        else if (anrede.startsWith(QLatin1String("FRAU")))
            l.SetInt(QLatin1String(n.anrede), 3);
        const QString name1 = f(z, 11, 30);
        // A record without a name takes its account number as the name, so the field is never
        // empty for a record with a number.
        l.Set(QLatin1String(n.name1), name1.isEmpty() ? konto : name1);
        l.Set(QLatin1String(n.name2), f(z, 41, 30));
        QString nation = f(z, 71, 3);
        // A missing nation, or a "." in its place, means Austria. This has to be settled before
        // the area, the VAT nation and the bank nation are derived from it.
        if (nation.isEmpty() || nation == QLatin1String("."))
            nation = QStringLiteral("A");
        l.Set(QLatin1String(n.nation), nation);
        const QString plz = f(z, 154, 5);
        l.Set(QLatin1String(n.plz), plz);
        bereichGebiet(l, n, nation, plz);
        l.Set(QLatin1String(n.waehrung), QStringLiteral("EUR"));
        bool ok = false;
        const int zb = f(z, 159, 3).toInt(&ok);
        l.SetInt(QLatin1String(n.zahlbed), ok ? zb : 0);
        // Start column and length of each field, in the same order as the names in
        // TNamen::adresse: the first pair is the town, the second the street, the last the VAT id.
        // A change to one table needs the same change in the other.
        static const int pos[9][2] = {{74, 22}, {96, 30}, {126, 15}, {146, 8}, {154, 5}, {165, 30}, {195, 30}, {225, 50}, {275, 15}};
        for (int i = 0; i < 9; ++i)
            l.Set(QLatin1String(n.adresse[i]), f(z, pos[i][0], pos[i][1]));
        const QString uid = f(z, 275, 15);
        // A VAT id such as "ATU12345678" brings its nation in the first two characters. If these
        // are not both letters, they are no country code and have to be replaced. An empty id
        // passes the letter test and leaves the nation empty.
        QString uidNation = uid.left(2);
        bool buchstaben = true;
        for (QChar c : uidNation)
            buchstaben = buchstaben && c.isLetter();
        if (!buchstaben)
            uidNation = kunde ? nation : l.Get(QStringLiteral("NATION"));
        if (uidNation == QLatin1String(".") || uidNation == QLatin1String(".."))
            uidNation = QStringLiteral("A");
        l.Set(QLatin1String(n.uidNation), uidNation);
        // Only the digits of the bank code count, so "20 111" becomes "20111". A lone "0" stands
        // for no entry, here and in the account number below.
        QString blz;
        for (QChar c : f(z, 609, 10))
            if (c.isDigit())
                blz += c;
        if (blz == QLatin1String("0"))
            blz.clear();
        QString bankkonto = f(z, 619, 40);
        if (bankkonto == QLatin1String("0"))
            bankkonto.clear();
        // Two leading digits mark a plain domestic account number; an IBAN starts with two letters
        // and takes the other path.
        const bool inland = bankkonto.size() >= 2 && bankkonto[0].isDigit() && bankkonto[1].isDigit();
        // A domestic account number is of no use without its bank code, and without an account
        // number there is nothing to store. The bank fields are then written empty and the rest is
        // skipped.
        if ((blz.isEmpty() && inland) || bankkonto.isEmpty()) {
            l.Set(QLatin1String(n.blz), QString());
            l.Set(QLatin1String(n.bankkonto), QString());
            l.Set(QLatin1String(n.banknation), QString());
            return;
        }
        l.Set(QLatin1String(n.blz), blz);
        l.Set(QLatin1String(n.bankkonto), bankkonto);
        l.SetInt(QLatin1String(n.adresseBank), 1);
        if (kunde)
            l.Set(QLatin1String(n.banknation), nation);
        if (inland) {
            l.Set(QLatin1String(n.verbindung), QStringLiteral("BL"));
            l.Set(QLatin1String(n.eingabeart), QStringLiteral("K"));
            return;
        }
        l.Set(QLatin1String(n.eingabeart), QStringLiteral("I"));
        l.Set(QLatin1String(n.verbindung), QStringLiteral("S"));
        QString swift = f(z, 683, 20);
        // The SWIFT code has a column of its own; if that is blank, the text of the bank code
        // column is used, unfiltered, since it may hold the SWIFT code there.
        if (swift.isEmpty())
            swift = f(z, 609, 10);
        l.Set(QLatin1String(n.swift), swift);
        // The bank code set above is taken back, because this kind of account is identified by its
        // IBAN and SWIFT code.
        l.Set(QLatin1String(n.blz), QString());
        if (swift.isEmpty())
            l.SetInt(QLatin1String(n.adresseBank), 0);
    }

    // ------------------------------------------------------------------ bookings

    struct TBuchungsLauf {
        std::unique_ptr<TIniFile> ini;
        // schluessel is the booking kind plus number of the document in progress. s0 and h0 are
        // the debit and credit accounts of its first line. fs or fh is filled only when that first
        // line names one side, and completes the lines that follow.
        QString schluessel, s0, h0, fs, fh;
        // The last VAT id asked for: its debit account and document number, the id and delivery type.
        QString uidSchluessel, uid, uidLieferart;
        // Deferred lines with their cost shares (cost type and profit centre).
        std::vector<std::pair<TVtlBewImportLine, TKostenanteil>> zurueck;
        QString belegnummerPraefix, praefixBelegarten, profitcenter, belegarchiv, fagu;
        int belegnummerLaenge = 0, buchungstext = 0;
        bool sternBelegart = false;
    };

    // For fields a booking cannot do without. Blank or non-numeric text stops the import, where a
    // plain toInt would quietly give 0.
    static int ganz(const QString& t, const char* feld)
    {
        bool ok = false;
        const int v = t.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("%1 \"%2\" ist keine Zahl").arg(QLatin1String(feld), t));
        return v;
    }

    // An amount with "." as its decimal point; any other text (a comma among it) is an error,
    // never a zero or a hundredfold value.
    static Currency betrag(const QString& t, const char* feld)
    {
        static const QRegularExpression form(QStringLiteral("^[-+]?[0-9]*\\.?[0-9]*$"));
        QString s = t;
        s.remove(u' ');
        // The pattern leaves each digit group optional, so it also matches a bare sign or a bare
        // point; those are refused here.
        if (s.isEmpty() || !form.match(s).hasMatch() || s == QLatin1String("-") || s == QLatin1String("+") || s == QLatin1String("."))
            throw EConvertError(QStringLiteral("%1 \"%2\" ist kein Betrag").arg(QLatin1String(feld), t));
        return VtlBetrag(s.startsWith(u'+') ? s.mid(1) : s, QLatin1String(feld));
    }

    // Loads the settings for the bookings, converts each record of kind "3" and writes the lines
    // held back at the end. The first faulty line ends the whole conversion, with file name and
    // line number in the message, so no journal with gaps is handed on.
    void WriteAcosyJournal(const QString& ein, const std::vector<QByteArray>& zeilen, const QString& journalDatei)
    {
        TBuchungsLauf l;
        l.ini = einstellungen(ein, IstKassa() ? QStringLiteral("motionKA.ini") : QStringLiteral("motion.ini"));
        const TIniFile& ini = *l.ini;
        // Replaces the values that ConvertFiles took from "motion.ini"; in the cash variant they
        // may differ. Account kinds are looked up only after this point, so none is cached under
        // the earlier number settings.
        FistAnsi = ja(ini, "ANSI");
        AnzKtonrKU = ini.ReadInteger(optionen, QStringLiteral("AnzKtonr"), 0);
        PreKontoKU = ini.ReadString(optionen, QStringLiteral("KontoPraefix"), QString());
        AnzKtonrLI = ini.ReadInteger(optionen, QStringLiteral("AnzKtonrLI"), 0);
        PreKontoLI = ini.ReadString(optionen, QStringLiteral("KontoPraefixLI"), QString());
        istTessenau = ja(ini, "Tessenau");
        l.belegnummerPraefix = ini.ReadString(optionen, QStringLiteral("BelegnummerPraefix"), QString());
        l.praefixBelegarten = ini.ReadString(optionen, QStringLiteral("BelegnummerPraefixBeiBelegart"), QString());
        l.belegnummerLaenge = ini.ReadInteger(optionen, QStringLiteral("BelegnummerLaenge"), 0);
        l.profitcenter = ini.ReadString(optionen, QStringLiteral("Profitcenter"), QString());
        l.belegarchiv = ini.ReadString(optionen, QStringLiteral("BelegarchivBelegart"), QString());
        l.buchungstext = ini.ReadInteger(optionen, QStringLiteral("Buchungstext"), 0);
        l.sternBelegart = !ini.ReadString(optionen, QStringLiteral("*_Belegart"), QString()).isEmpty();
        l.fagu = ini.ReadString(optionen, QStringLiteral("FAGU"), QString());
        // Cleared first, so that the log shown at the end holds this run's messages only.
        StdLog().Clear();

        TVtlTextWriter w(journalDatei, true);
        const QString name = QFileInfo(ein).fileName();
        for (size_t i = 0; i < zeilen.size(); ++i) {
            if (!zeilen[i].startsWith('3'))
                continue;
            try {
                buchung(l, w, zeilen[i]);
            } catch (const Exception& e) {
                w.Close();
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(i + 1).arg(e.Message()));
            }
        }
        // Held-back lines are otherwise written only when the next document begins, so those of
        // the last document would be lost without this call.
        ausstehendeSchreiben(l, w);
        w.Close();
        FProtokollD::ProtokollAnzeigenWennNichtLeer(StdLog());
    }

    static void ausstehendeSchreiben(TBuchungsLauf& l, TVtlTextWriter& w)
    {
        for (auto& [z, k] : l.zurueck)
            schreiben(w, z, k);
        l.zurueck.clear();
    }

    // The booking line has no field for a cost type or a profit centre: with either, a cost line
    // over the net amount follows it and carries the line's cost centre too.
    static void schreiben(TVtlTextWriter& w, TVtlBewImportLine& b, TKostenanteil k)
    {
        k.kostenstelle = b.Get(QStringLiteral("Kostenstelle"));
        k.kostentraeger = b.Get(QStringLiteral("Kostentraeger"));
        for (const QString& z : Kostenzeilen::Zeilen(b, std::move(k)))
            w.WriteLine(z);
    }

    // Converts one booking record. The steps build on each other: the account kinds choose the
    // number format and the booking kind, the booking kind decides on invoice number and cost
    // centre, and the finished document number becomes part of the key by which sammelbeleg groups
    // the lines.
    void buchung(TBuchungsLauf& l, TVtlTextWriter& w, const QByteArray& z)
    {
        const TIniFile& ini = *l.ini;
        TVtlBewImportLine b;
        const QString text1 = f(z, 176, 20);
        QString text = ConcatWithBlank(OhneNullen(f(z, 11, 20)), text1);
        b.Set(QStringLiteral("Buchungstext"), text);
        bool ok = false;
        const int satz = f(z, 52, 2).toInt(&ok);
        // A tax rate that is blank or not a number counts as 0 percent, unlike the date and
        // amount, where such text is an error.
        const int rate = ok ? satz : 0;
        b.SetMwstProzent(Currency(rate));
        // The year has two digits and is placed in this century: "24" becomes 2024.
        const int tag = ganz(f(z, 81, 2), "Tag"), monat = ganz(f(z, 83, 2), "Monat"), jahr = ganz(QStringLiteral("20") + f(z, 85, 2), "Jahr");
        const QDate datum(jahr, monat, tag);
        // Three proper numbers can still be no date, such as 31.2.; this would otherwise reach the
        // journal as an invalid date.
        if (!datum.isValid())
            throw EConvertError(QStringLiteral("Datum %1.%2.%3 ist ungültig").arg(tag).arg(monat).arg(jahr));
        b.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(datum));
        const QString belegRoh = f(z, 106, 7);
        b.Set(QStringLiteral("Belegnummer"), OhneNullen(belegRoh));
        b.SetInt(QStringLiteral("Lfnd_Nr"), ganz(belegRoh, "Belegnummer"));

        const QString sollRoh = f(z, 120, 7), habenRoh = f(z, 113, 7);
        const QString sollNr = OhneNullen(sollRoh), habenNr = OhneNullen(habenRoh);
        const int ks = GetKontoArt(sollNr), kh = GetKontoArt(habenNr);
        // One number format serves the whole booking: the vendor format if neither side is a
        // customer, else the customer format. G/L accounts are written as they stand in the file,
        // without padding or prefix.
        const bool lieferantenStellen = ks != 0 && kh != 0;
        const int stellen = lieferantenStellen ? AnzKtonrLI : AnzKtonrKU;
        const QString& praefix = lieferantenStellen ? PreKontoLI : PreKontoKU;
        b.Set(QStringLiteral("Haben_Konto"), kh == 2 ? habenNr : KontoFormat(habenNr, stellen, praefix));
        b.Set(QStringLiteral("Soll_Konto"), ks == 2 ? sollNr : KontoFormat(sollNr, stellen, praefix));

        // The sign stands in its own column after the digits and is put in front: "-" and "123.45"
        // become "-123.45".
        const Currency brutto = betrag(f(z, 153, 1) + f(z, 141, 12), "Betrag");
        b.SetBetrag(QStringLiteral("Brutto"), brutto);
        b.Set(QStringLiteral("Soll_UIDNummer"), f(z, 161, 15));
        const QString lieferart = f(z, 233, 2);
        if (lieferart == QLatin1String("IL"))
            b.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QStringLiteral("W"));
        else if (lieferart == QLatin1String("IR"))
            b.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QStringLiteral("R"));
        b.Set(QStringLiteral("Waehrung"), f(z, 196, 3));

        // The booking text by mode.
        const QString art = f(z, 231, 2);
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        // The general text mode can be overridden per code, under the key made of the code and
        // "_Buchungstext". An entry of 0 counts as no override.
        int modus = l.buchungstext;
        if (!art.isEmpty()) {
            const int eigen = ini.ReadInteger(optionen, art + QStringLiteral("_Buchungstext"), 0);
            if (eigen != 0)
                modus = eigen;
        }
        const QString t2 = f(z, 249, 50), t3 = f(z, 299, 50), t4 = f(z, 349, 20), t5 = f(z, 369, 20), t6 = f(z, 389, 10);
        // Mode 1 drops the reference and keeps the short text only as a substitute when the first
        // long text is blank. Mode 2, further down, discards all that was collected and uses two
        // of the fields. The other modes join everything.
        if (modus == 1)
            text = t2.isEmpty() ? text1 : QString();
        text = ConcatWithBlank(ConcatWithBlank(text + t2, t3), t4);
        if (modus != 1)
            text += u' ' + t5 + u' ' + t6;
        if (modus == 2)
            text = ConcatWithBlank(t4, t2);
        // The J line holds one line of text; the break between reference and texts is a blank.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        b.Set(QStringLiteral("Buchungstext"), text.trimmed());

        const QString roh = RohBelegart(z, FistAnsi);
        QString typ = roh;
        // The booking kind is settled by rank: an entry for the code in columns 231 and 232, then
        // that code itself if "*_Belegart" has a value, then the raw kind by way of the "Belegart"
        // section. If nothing applies, the raw kind stays.
        const QString artBelegart = art.isEmpty() ? QString() : ini.ReadString(optionen, art + QStringLiteral("_Belegart"), QString());
        if (!artBelegart.isEmpty())
            typ = artBelegart;
        else if (!art.isEmpty() && l.sternBelegart)
            typ = art;
        else if (ks == 1 || kh == 1) {
            // Vendor bookings have their own entries with "LI_" in front, so the same raw kind can
            // map differently for vendors and customers. Without an entry, "R" or a blank kind
            // becomes "ER" here and "AR" in the other branch.
            if (ini.ValueExists(QStringLiteral("Belegart"), QStringLiteral("LI_") + roh))
                typ = ini.ReadString(QStringLiteral("Belegart"), QStringLiteral("LI_") + roh, QString());
            else if (roh == QLatin1String("R") || roh.isEmpty())
                typ = QStringLiteral("ER");
        } else {
            if (!roh.isEmpty() && ini.ValueExists(QStringLiteral("Belegart"), roh))
                typ = ini.ReadString(QStringLiteral("Belegart"), roh, QString());
            else if (roh == QLatin1String("R") || roh.isEmpty())
                typ = QStringLiteral("AR");
        }
        if (typ == QLatin1String("AR") && !l.fagu.isEmpty() && art == QLatin1String("FA"))
            typ = l.fagu;

        // Only kinds that settle open items carry the number of the invoice they pay. An invoice
        // field of zeros leaves the number empty, and the line is then treated like one without an
        // invoice.
        if (!typ.isEmpty() && zahlungsausgleich(typ))
            b.Set(QStringLiteral("Rechnungsnummer"), OhneNullen(f(z, 127, 7)));
        // Tests the raw kind from the file, not the mapped one. With the VAT id cleared, the tax
        // nation cannot be derived from it further down.
        if (istTessenau && roh == QLatin1String("I"))
            for (const char* n : {"Soll_UIDNummer", "Haben_UIDNummer", "Soll_Mwst_Nation", "Haben_Mwst_Nation"})
                b.Set(QLatin1String(n), QString());

        // The prefix goes on the invoice number if there is one, else on the document number, so
        // that a payment names the invoice by the number it was booked under.
        const bool aufRechnung = !b.Get(QStringLiteral("Rechnungsnummer")).isEmpty();
        const QString zielFeld = aufRechnung ? QStringLiteral("Rechnungsnummer") : QStringLiteral("Belegnummer");
        const QString ziel = b.Get(zielFeld);
        if (l.praefixBelegarten.trimmed() == QLatin1String("*") || InListe(l.praefixBelegarten, aufRechnung ? ziel : roh))
            b.Set(zielFeld, NummerPraefix(ziel, l.belegnummerLaenge, l.belegnummerPraefix, roh));

        b.Set(QStringLiteral("Belegart"), typ);
        // Only a settings entry with an empty value can lead here, which is how a booking kind is
        // excluded from the import. The date, numbers and amount of such a line have been checked
        // all the same.
        if (typ.isEmpty())
            return;
        b.SetBetrag(QStringLiteral("Mwst"), KonverterRechnen::SteuerInBrutto(brutto, Currency(rate)));
        b.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("S"));
        TKostenanteil kore;
        // The profit centre is looked up by the code in columns 241 to 243 without leading zeros;
        // a code without an entry gets the general one.
        kore.profitcenter = ini.ReadString(optionen, QStringLiteral("Profitcenter_") + OhneNullen(f(z, 241, 3)), l.profitcenter).trimmed();

        // Kind "I" gets no cost centre, and its accounts are not checked for one.
        if (typ != QLatin1String("I")) {
            const QString kst = OhneNullen(f(z, 99, 7));
            b.Set(QStringLiteral("Kostenstelle"), kst);
            const QString ersatz = iniKst ? iniKst->ReadString(QStringLiteral("KoartKst"), kst, QString()).trimmed() : QString();
            if (!kst.isEmpty() && !ersatz.isEmpty()) {
                // The file's cost centre is a cost type here, booked on the cost centre it maps to.
                kore.kostenart = kst;
                b.Set(QStringLiteral("Kostenstelle"), ersatz);
            } else {
                // The check can replace an account with 9000, so it has to run before sammelbeleg
                // compares the accounts of the document's lines.
                b.Set(QStringLiteral("Soll_Konto"), CheckKoreKonto(b, kst, b.Get(QStringLiteral("Soll_Konto"))));
                b.Set(QStringLiteral("Haben_Konto"), CheckKoreKonto(b, kst, b.Get(QStringLiteral("Haben_Konto"))));
            }
        }
        // A taxed booking always counts as Austrian. The first two characters of the VAT id set
        // the nation only when the rate is 0.
        if (rate != 0) {
            b.Set(QStringLiteral("Soll_Mwst_Nation"), QStringLiteral("A"));
            b.Set(QStringLiteral("Haben_Mwst_Nation"), QStringLiteral("A"));
        } else if (!b.Get(QStringLiteral("Soll_UIDNummer")).isEmpty()) {
            b.Set(QStringLiteral("Soll_Mwst_Nation"), b.Get(QStringLiteral("Soll_UIDNummer")).left(2));
            b.Set(QStringLiteral("Haben_Mwst_Nation"), b.Get(QStringLiteral("Soll_UIDNummer")).left(2));
        }
        zahlungsbedingung(b, z);
        if (istTessenau) {
            const int code = f(z, 54, 3).toInt();
            if (code >= 20 && code <= 29)
                b.Set(QStringLiteral("KU_Zahlart_Short"), QStringLiteral("E"));
        }
        // The archive id is "AR" plus exactly seven characters: document number "123" gives
        // "AR0000123", and of a longer number only the last seven characters remain. The number
        // already includes its prefix at this point.
        if (InListe(l.belegarchiv, typ))
            b.Set(QStringLiteral("Beleg_ID"), QStringLiteral("AR") + (QStringLiteral("0000000") + b.Get(QStringLiteral("Belegnummer"))).right(7));

        sammelbeleg(l, w, std::move(b), std::move(kore));
    }

    // Takes the terms from the file's own days or from the client's record for the code. With 14
    // net days in the file the days win, except under Tessenau, where the code is tried first. If
    // the code is 0 or not found, the days from the file are used, even if they are 0.
    void zahlungsbedingung(TVtlBewImportLine& b, const QByteArray& z)
    {
        const int code = f(z, 54, 3).toInt();
        const int netto = f(z, 57, 3).toInt(), skontoTage = f(z, 60, 3).toInt();
        if (istTessenau || (netto == 0 && skontoTage == 0)) {
            if (code != 0) {
                TZahlungsbedingung zb;
                zb.GetPB()->SetStatusFilter({4, 9});
                zb.SetKeyCode(true, code);
                zb.GetPB()->Curr();
                if (zb.GetPB()->status() == 0 && zb.fCode == code) {
                    b.SetInt(QStringLiteral("Nettotage"), zb.fNettotage);
                    b.SetInt(QStringLiteral("Skontotage_1"), zb.fSkontotage_1);
                    b.SetBetrag(QStringLiteral("Skontoprozent_1"), Currency(zb.fSkontoprozent_1));
                    b.SetInt(QStringLiteral("Skontotage_2"), zb.fSkontotage_2);
                    b.SetBetrag(QStringLiteral("Skontoprozent_2"), Currency(zb.fSkontoprozent_2));
                    return;
                }
            }
        }
        b.SetInt(QStringLiteral("Nettotage"), netto);
        b.SetInt(QStringLiteral("Skontotage_1"), skontoTage);
        const QString pz = f(z, 63, 5);
        if (!pz.isEmpty()) {
            try {
                b.SetBetrag(QStringLiteral("Skontoprozent_1"), betrag(pz, "Skontoprozent"));
            } catch (const Exception&) {
                // An unreadable discount percent leaves the field unset, the terms of the account apply.
            }
        }
    }

    // Answers per booking kind, kept as long as the converter exists; a kind that is not found is
    // remembered as false too.
    QHash<QString, bool> fAusgleich;
    bool zahlungsausgleich(const QString& typ)
    {
        const auto it = fAusgleich.constFind(typ);
        if (it != fAusgleich.constEnd())
            return *it;
        TBelegart ba;
        ba.GetPB()->SetStatusFilter({4, 9});
        ba.SetKeyMatchcode(typ);
        ba.GetPB()->Curr();
        const bool r = ba.GetPB()->status() == 0 && ba.LBezeichnung().trimmed() == typ && ba.LOP_Bearbeitung_Nr() == opAusgleich;
        fAusgleich.insert(typ, r);
        return r;
    }

    // Common ending of the cost messages, which names the booking so that it can be found. It
    // reads the line's current accounts, so a debit account already changed to 9000 appears as
    // such.
    static QString schwanz(const TVtlBewImportLine& b)
    {
        return b.Get(QStringLiteral("Belegart")) + u' ' + b.Get(QStringLiteral("Belegnummer")) + u' ' + b.Get(QStringLiteral("Soll_Konto")) + u' '
               + b.Get(QStringLiteral("Haben_Konto")) + u'!';
    }

    // A G/L account that wants cost centres but cannot take this booking's goes to 9000.
    static QString CheckKoreKonto(const TVtlBewImportLine& b, const QString& kst, const QString& konto)
    {
        TKonto k;
        // Anything but a G/L account is returned unchanged, an empty account among them, so the
        // caller need not test for one-sided lines.
        if (!kontoDa(konto, kaSachkonto, &k) || k.fSachkonto_ID == 0)
            return konto;
        TBaseSachkonto sk;
        if (!LiesID(sk, k.fSachkonto_ID) || (sk.LKostenrechnung_Nr() != kkKostenstellen && sk.LKostenrechnung_Nr() != kkKstUndKtr))
            return konto;
        TBaseSachkontoKst e;
        e.GetPB()->SetStatusFilter({4, 9});
        e.SetKeySachkonto(k.fSachkonto_ID, 0);
        e.GetPB()->Get(9);
        // The read can end on an entry of a different account, so the id is compared as well. No
        // entry of its own means that the account lacks a cost split.
        if (!(e.GetPB()->status() == 0 && e.fSachkonto_ID == k.fSachkonto_ID)) {
            StdLog().AddData(TDateTime::Now(), QStringLiteral("Koreaufteilung fehlt bei ") + schwanz(b));
            return QStringLiteral("9000");
        }
        // If the booking names a cost centre, the existence of a split is enough. Without one,
        // each entry must bring its own cost centre, and a single entry lacking it sends the
        // booking to 9000. The loop ends at the first entry of another account.
        if (kst.isEmpty())
            for (; e.GetPB()->status() == 0 && e.fSachkonto_ID == k.fSachkonto_ID; e.GetPB()->Next())
                if (e.fKostenstelle_ID == 0) {
                    StdLog().AddData(TDateTime::Now(), QStringLiteral("Kostenstelle fehlt bei ") + schwanz(b));
                    return QStringLiteral("9000");
                }
        return konto;
    }

    // Last changes before a line is written or held back. It needs both accounts, so sammelbeleg
    // calls it only after a missing side has been filled in.
    void PostProcessAcosyLine(TBuchungsLauf& l, TVtlBewImportLine& b)
    {
        const QString haben = b.Get(QStringLiteral("Haben_Konto"));
        if (b.Get(QStringLiteral("Soll_KU_UID_Lieferart_Short")) == QLatin1String("R") && !haben.isEmpty())
            b.Set(QStringLiteral("Haben_Konto"), l.ini->ReadString(QStringLiteral("IR"), haben, haben));
        const QString h = b.Get(QStringLiteral("Haben_Konto"));
        if (!h.isEmpty()) {
            bool ok = false;
            // Looked up with the account as it stands after the replacement above, so entries in
            // "ohneKore" must name the new account.
            const int ohne = l.ini->ReadString(QStringLiteral("ohneKore"), h, QString()).toInt(&ok);
            if (ok && ohne != 0)
                b.Set(QStringLiteral("Kostenstelle"), QString());
        }
        // Comes last, so a delivery type typed in by the bookkeeper does not trigger the account
        // replacement above.
        CheckUIDPflicht(l, b);
    }

    // A debit account that needs a VAT id and a line without one: the bookkeeper is asked once per
    // account and document; the answer serves every line of that document.
    static void CheckUIDPflicht(TBuchungsLauf& l, TVtlBewImportLine& b)
    {
        const QString soll = b.Get(QStringLiteral("Soll_Konto"));
        if (!b.Get(QStringLiteral("Soll_UIDNummer")).isEmpty() || l.ini->ReadString(QStringLiteral("UIDPflicht"), soll, QString()).isEmpty())
            return;
        const QString schluessel = soll + b.Get(QStringLiteral("Belegnummer"));
        // Only the latest answer is kept, which suffices while the lines of a document follow one
        // another. An answer with an empty id is remembered as well, so the question does not come
        // up again for the next line.
        if (schluessel != l.uidSchluessel) {
            TfmVtlImportUIDEingabe d(Application().MainForm());
            const TDateTime datum = b.GetDatum(QStringLiteral("Belegdatum"));
            d.SetBuchung(b.Get(QStringLiteral("Belegart")), b.Get(QStringLiteral("Belegnummer")),
                         double(datum) != 0 ? datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString(), soll, b.Get(QStringLiteral("Haben_Konto")),
                         b.Get(QStringLiteral("Buchungstext")));
            d.edUIDNummer->clear();
            // Cancelling the dialog ends the whole conversion, not just this line.
            if (d.ShowModal() != mrOk)
                throw EConvertError(QStringLiteral("Import abgebrochen."));
            l.uidSchluessel = schluessel;
            l.uid = d.edUIDNummer->text().trimmed();
            l.uidLieferart = d.edLieferart->text().trimmed().toUpper();
        }
        b.Set(QStringLiteral("Soll_UIDNummer"), l.uid);
        // The answer replaces the delivery type read from the file, even if it was left blank in
        // the dialog.
        b.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), l.uidLieferart);
        b.Set(QStringLiteral("Soll_Mwst_Nation"), l.uid.left(2));
    }

    // Groups consecutive lines of the same kind and number into one document. If the first line
    // has debit 2700 and no credit, it is only remembered; a following line with credit 4000 and
    // no debit is written as 2700 against 4000 with its own amount.
    void sammelbeleg(TBuchungsLauf& l, TVtlTextWriter& w, TVtlBewImportLine b, TKostenanteil kore)
    {
        const QString soll = b.Get(QStringLiteral("Soll_Konto")), haben = b.Get(QStringLiteral("Haben_Konto"));
        const QString k = b.Get(QStringLiteral("Belegart")) + b.Get(QStringLiteral("Belegnummer"));
        if (k != l.schluessel) {
            // Lines held back for the previous document are written before the first line of the
            // new one, which keeps each document together in the journal.
            ausstehendeSchreiben(l, w);
            l.schluessel = k;
            l.s0 = soll;
            l.h0 = haben;
            l.fs.clear();
            l.fh.clear();
            // A first line with one side is not written itself: its account serves as the counter
            // account of the lines that follow, and those carry the amounts.
            if (soll.isEmpty()) {
                l.fh = haben;
                return;
            }
            if (haben.isEmpty()) {
                l.fs = soll;
                return;
            }
            PostProcessAcosyLine(l, b);
            schreiben(w, b, kore);
            return;
        }
        // With both sides missing it is unclear which one to complete, so the line is reported and
        // left out while the import goes on.
        if (soll.isEmpty() && haben.isEmpty()) {
            VtlImportConverter::Melden(7, QStringLiteral("(Gegen-)Konto fehlt bei ") + k + u' ' + l.fs + u' ' + l.fh + u'!');
            return;
        }
        if (soll.isEmpty() || haben.isEmpty()) {
            if (haben.isEmpty())
                b.Set(QStringLiteral("Haben_Konto"), l.fh);
            if (soll.isEmpty())
                b.Set(QStringLiteral("Soll_Konto"), l.fs);
            PostProcessAcosyLine(l, b);
            schreiben(w, b, kore);
            return;
        }
        PostProcessAcosyLine(l, b);
        // Lines sharing an account with the document's first line on the same side are written at
        // once; the others wait until the document ends. The comparison uses the accounts as they
        // were before PostProcessAcosyLine, which is also how s0 and h0 were stored.
        if (soll == l.s0 || haben == l.h0)
            schreiben(w, b, kore);
        else
            l.zurueck.emplace_back(std::move(b), std::move(kore));
    }
};

// Differs only in its name and in reading the booking settings from "motionKA.ini"; the conversion
// itself is inherited.
class TVtlImportConverter_ACOSY_KA : public TVtlImportConverter_ACOSY {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Acosy Schnittstelle (Kassa)"); }
    bool IstKassa() const override { return true; }
};

} // namespace acosy

namespace Konverter {
// Registers both variants under the same names that their GetFriendlyName returns. Each request
// creates a new converter, so no cached account or booking kind passes from one converter to
// another.
void AcosyRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Acosy Schnittstelle"), [] { return std::make_unique<acosy::TVtlImportConverter_ACOSY>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Acosy Schnittstelle (Kassa)"), [] { return std::make_unique<acosy::TVtlImportConverter_ACOSY_KA>(); });
}
} // namespace Konverter
