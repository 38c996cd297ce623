// "AGP CSV": bookings in groups of a total line and net booking lines, and customers, both in
// headerless ";"-separated files whose columns are fixed; "AGp.cfg" may map further fields and
// lists in "FilterKTONR" the accounts whose booking lines are left out.

#include "app/converters/AgpKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QFileInfo>

#include <memory>

namespace agp {

namespace {
// The files have no header, so these names are tied to the columns by position alone: the second
// name stands for the second column. Inserting or moving a name shifts the meaning of those after
// it.
const QStringList buchungsSpalten = QStringLiteral("BUCHUNG;KTO-NR;GKTO-NR;MONAT;BETRAG;KONTRAKTNUMMER;BELEG-DAT;BELEG;ZAHLSL;KOSTENSTELLE").split(u';');
const QStringList stammSpalten =
    QStringLiteral("SATZART;KONTO;KURZBEZ;BEZEICHNUNG;BRANCHE;KONTOBEZ;ANREDE;STRASSE;PLZ;ORT;LAND;TELEFON1;TELEFON2;TELEFAX;EMAIL;"
                   "WEBADRESSE;USTID;VERDICHTKONTO;KREDITLIMIT;MAHNKONTO;MAHNKONDITION;ZAHLSL")
        .split(u';');

// Lenient on purpose of its callers' optional codes: " 14 " gives 14, while empty text or "30
// Tage" gives 0 instead of an error.
int ganzzahl(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Every line of a headerless file as a configured line; a fault names the file and its line.
void lesen(const QString& ein, const QStringList& spalten, const std::function<void(TKonfigurierteZeile&, const TIniFile*)>& je)
{
    const QString cfg = VtlImportConverter::EinstellungsDatei(ein, QStringLiteral("AGp.cfg"));
    // Without a configuration file the pointer stays null and is passed on as such, so a callback
    // has to check it before use. It is declared before k, which is given the same pointer, and so
    // outlives it.
    const std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
    TKonfigurierteZeile k(spalten, ini.get());
    TVtlTextReader r(ein);
    QString z;
    while (r.ReadLine(z)) {
        if (LeereZeile(z))
            continue;
        k.Neu(CsvTeilen(z, u';', u'"'));
        try {
            // An exception from the callback is raised again with file and line, so the first
            // faulty line ends the reading.
            je(k, ini.get());
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(ein).fileName()).arg(r.Zeile()).arg(e.Message()));
        }
    }
}

// Differences strictly below this amount count as rounding; exactly 0.03 does not.
const Currency grenze = Currency::FromString(QStringLiteral("0.03"));

// The VAT id of the client's customer or vendor of that number, else that of its address.
QString kontoUID(const QString& nr)
{
    QString uid;
    const auto suchen = [&](auto& p) {
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyKtonr(nr.trimmed());
        p.GetPB()->Curr();
        if (p.GetPB()->status() != 0)
            return false;
        if (TBaseAdresseUIDNR* u = p.LUIDNR())
            uid = u->LUID_Nummer().trimmed();
        // The address is asked only when the account itself gave no id.
        if (uid.isEmpty() && int32_t(p.fAdresse_ID) != 0) {
            TBaseAdresseUIDNR u;
            u.GetPB()->SetStatusFilter({4, 9});
            u.SetKeyUID_Nummer(int32_t(p.fAdresse_ID), QString());
            u.GetPB()->Get(9);
            // The read may land on a record of another address, so the address is compared before
            // its number is taken.
            if (u.GetPB()->status() == 0 && int32_t(u.fAdresse_ID) == int32_t(p.fAdresse_ID))
                uid = u.LUID_Nummer().trimmed();
        }
        return true;
    };
    TKunde k;
    if (!suchen(k)) {
        TLieferant l;
        suchen(l);
    }
    return uid;
}
} // namespace

// Dots are thousands separators here and are dropped before parsing: "1.234,56" becomes "1234,56",
// and "12.50" becomes "1250". Empty text gives 0; other unreadable text raises an error that
// quotes the original field.
Currency Betrag(const QString& text)
{
    const QString t = QString(text).remove(u'.').trimmed();
    if (t.isEmpty())
        return Currency();
    Currency c;
    if (!DezimalKommaBetrag(t, c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    return c;
}

// Turns net booking lines into gross ones and checks them against the total line that precedes
// them. The variable rest carries the state from line to line: a total line sets it, each booking
// lowers it by its gross amount. The order of the lines in the file therefore matters. The
// function satz supplies the VAT rate of an account, which keeps the lookup out of this method.
void Journal(const QString& ein, const std::function<Currency(const QString&)>& satz, TVtlTextWriter& w)
{
    Currency rest;
    lesen(ein, buchungsSpalten, [&](TKonfigurierteZeile& z, const TIniFile* ini) {
        if (z.GetConfiguredField(QStringLiteral("Buchung")) != QLatin1String("B"))
            return;
        // Whole items of the list: "2" is not left out by "12", which a text search would do.
        const QString filter = ini ? ini->ReadString(QStringLiteral("Default"), QStringLiteral("FilterKTONR"), QString()) : QString();
        const QString kto = z.GetConfiguredField(QStringLiteral("Kto-Nr"), QStringLiteral("0"));
        // Stands before the total line is recognised, so a line left out here neither starts a
        // group nor lowers the rest.
        if (!filter.isEmpty() && InKommaListe(filter, kto))
            return;
        const QString gkto = z.GetConfiguredField(QStringLiteral("GKto-Nr"), QStringLiteral("0"));
        const Currency betrag = Betrag(z.GetConfiguredField(QStringLiteral("Betrag")));
        // Contra account "0" marks the total line. It gives no booking, and its amount replaces
        // whatever the previous group left over.
        if (gkto == QLatin1String("0")) {
            rest = betrag;
            return;
        }
        TVtlBewImportLine l;
        // 0 is no payment term: written as such, the booking import looks for term 0 and refuses
        // every booking of the file.
        if (const int zb = ganzzahl(z.GetConfiguredField(QStringLiteral("ZAHLSL"), QStringLiteral("0"))); zb != 0)
            l.SetInt(QStringLiteral("Zahlungsbedingung"), zb);
        // PreBeleg and Buchungssymbol are not among the fixed columns; they get a value through
        // the configuration.
        const QString vor = z.GetConfiguredField(QStringLiteral("PreBeleg"));
        // The hyphen comes only with a prefix: "R" and "17" give "R-17", without a prefix it stays
        // "17".
        l.Set(QStringLiteral("Belegnummer"), vor + (vor.isEmpty() ? QString() : QStringLiteral("-")) + z.GetConfiguredField(QStringLiteral("Beleg")));
        l.Set(QStringLiteral("Belegart"), z.GetConfiguredField(QStringLiteral("Buchungssymbol"), QStringLiteral("AR")));
        l.Set(QStringLiteral("Buchungstext"), z.GetConfiguredField(QStringLiteral("Kontraktnummer")));
        l.SetDatum(QStringLiteral("Belegdatum"), ParseConverterDate(z.GetConfiguredField(QStringLiteral("Beleg-Dat"))));
        Currency brutto = betrag;
        QString soll = kto, haben = gkto;
        // The longer account number goes to the debit side. Swapping the sides needs the opposite
        // sign to keep the booking the same: account 8000, contra account 10001 and 50.00 become
        // debit 10001, credit 8000 and -50.00. With equal lengths nothing is swapped.
        if (gkto.size() > kto.size()) {
            std::swap(soll, haben);
            brutto = -brutto;
        }
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.Set(QStringLiteral("Haben_Konto"), haben);
        // Must follow the swap, since the rate belongs to the account that ends up on the credit
        // side.
        const Currency prozent = satz(haben);
        // Both factors are scaled integers, so the divisor is 100 times the scale; 100.00 at 20 %
        // gives 20.00, rounded to two places. A negative amount gives negative tax.
        Currency mwst = MulDivRound(brutto, prozent.Raw(), __int128(100) * Currency::Scale, 2);
        brutto += mwst;
        rest -= brutto;
        // With a total of 240.01 and two net lines of 100.00 at 20 %, the first leaves 120.01 and
        // stays as it is. The second leaves 0.01, which goes into its tax and gross: 20.01 and
        // 120.01. The net amount does not change, and the group adds up to its total.
        if ((rest < Currency() ? -rest : rest) < grenze) {
            mwst += rest;
            brutto += rest;
            rest = Currency();
        }
        l.SetMwstProzent(prozent);
        l.SetBetrag(QStringLiteral("Mwst"), mwst);
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        KonfigurierteBuchungSchreiben(z, l, w);
    });
}

// Writes one line for each record whose SATZART starts with "K". With ausDB false neither the
// restore nor the VAT id lookup takes place, so the result then rests on the input file and its
// configuration.
void Kunden(const QString& ein, bool ausDB, TVtlTextWriter& w)
{
    // The header line the master-data import reads its columns by.
    w.WriteLine(TVtlStammKundeImpLine().GetasString());
    lesen(ein, stammSpalten, [&](TKonfigurierteZeile& z, const TIniFile*) {
        const auto f = [&](const char* n) { return z.GetConfiguredField(QLatin1String(n)); };
        if (!f("SATZART").startsWith(u'K'))
            return;
        TVtlStammKundeImpLine k;
        k.Set(QStringLiteral("Kontonummer"), f("KONTO"));
        // Comes after the account number and before the other fields, so that the file's values
        // are set last.
        if (ausDB)
            k.RestoreFromDB();
        QString name = f("BEZEICHNUNG");
        if (name.isEmpty())
            name = f("KURZBEZ");
        // Name1 falls back from the long to the short name and then to "*", so it is never written
        // empty.
        k.Set(QStringLiteral("Name1"), name.isEmpty() ? QStringLiteral("*") : name);
        // Name_2, Name_3 and, further down, BEREICH are not fixed columns and depend on the
        // configuration.
        k.Set(QStringLiteral("Name2"), f("Name_2"));
        k.Set(QStringLiteral("Name3"), f("Name_3"));
        k.Set(QStringLiteral("Matchcode"), f("KURZBEZ"));
        QString uid = f("USTID");
        // The id in the file has priority; the lookup only fills a gap.
        if (uid.isEmpty() && ausDB)
            uid = kontoUID(f("KONTO"));
        k.Set(QStringLiteral("UID_Nummer"), uid);
        k.Set(QStringLiteral("UID_Nation_ISO"), uid.left(2));
        // The id and its country are set even when empty, but the destination country is touched
        // only when there is an id to take it from.
        if (!uid.isEmpty())
            k.Set(QStringLiteral("Bestimmungsland_ISO"), uid.left(2));
        k.Set(QStringLiteral("Strasse"), f("STRASSE"));
        QString plz;
        // Keeps digits only: "A-1010" gives "1010".
        for (QChar c : f("PLZ"))
            if (c.isDigit())
                plz += c;
        k.Set(QStringLiteral("Plz"), plz);
        k.Set(QStringLiteral("Ort"), f("ORT"));
        k.Set(QStringLiteral("Nation_Code"), f("LAND"));
        k.Set(QStringLiteral("Telefon1"), f("TELEFON1"));
        k.Set(QStringLiteral("Telefon2"), f("TELEFON2"));
        k.Set(QStringLiteral("Fax"), f("TELEFAX"));
        k.Set(QStringLiteral("Email"), f("EMAIL"));
        k.Set(QStringLiteral("Homepage"), f("WEBADRESSE"));
        // Unlike the payment term in Journal, a code of 0 is written here as well.
        k.SetInt(QStringLiteral("Zahlgruppe_Code"), ganzzahl(f("MAHNKONDITION")));
        k.SetInt(QStringLiteral("Zahlungsbedingung_Code"), ganzzahl(f("ZAHLSL")));
        k.SetInt(QStringLiteral("Bereich_Code"), ganzzahl(f("BEREICH")));
        w.WriteLine(k.GetasString());
    });
}

} // namespace agp

namespace {

// The VAT rate of the client's G/L account of that number; 0 without an account or rate.
Currency sachkontoSatz(const QString& nr)
{
    TSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(nr.trimmed());
    s.GetPB()->Curr();
    TBaseMwstProzent p;
    if (s.GetPB()->status() == 0 && s.fMwst_Prozent_ID != 0 && LiesID(p, s.fMwst_Prozent_ID))
        return Currency(p.fProzentsatz);
    return Currency();
}

class TVtlImportConverter_AGp : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("AGP CSV"); }
    void InitImportFileConfigs() override
    {
        // The order of these two calls fixes the indexes used below: 0 for bookings, 1 for master
        // data.
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.csv;*.ASC", false);
        SlotAnhaengen("Stammdaten-Datei:", "CSV-Datei|*.csv;*.ASC", false);
    }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    // Customers first, so that the bookings find the accounts they create.
    void ConvertFiles() override
    {
        // Each file is optional and handled independently of the other.
        if (const QString ein = GetInputFileName(1); !ein.isEmpty()) {
            const QString aus = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
            {
                TVtlTextWriter w(aus, true);
                agp::Kunden(ein, true, w);
                // The file is complete and closed before the importer is queued for it.
                w.Close();
            }
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), aus, ein);
        }
        if (const QString ein = GetInputFileName(0); !ein.isEmpty()) {
            const QString aus = GetTmpOutputDir() + QStringLiteral("Journal.txt");
            {
                TVtlTextWriter w(aus, true);
                agp::Journal(ein, sachkontoSatz, w);
                w.Close();
            }
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), aus, ein);
        }
    }
};

} // namespace

namespace Konverter {
void AgpRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("AGP CSV"), [] { return std::make_unique<TVtlImportConverter_AGp>(); });
}
} // namespace Konverter
