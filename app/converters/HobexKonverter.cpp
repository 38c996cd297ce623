// "Hobex Schnittstelle": the card provider's transaction list. Transactions of one terminal,
// payout date, clearing date and card kind are added up into one turnover booking and one fee
// booking (disagio, transaction fee and their tax). "CSVImport.cfg" in the input's folder may
// rename and translate columns (CsvFelder.h) and names the accounts per terminal and card type.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <map>

namespace hobexkonverter {

const QString hobexSpalten = QStringLiteral("TID;Paymuldate;Type;Clearingdate;Turnoverdate;Subtype;Receipt;Nativeamount;Nativecurrency;Nativedisagio;Nativetxfee;"
                                            "Nativetax;Nativetransferamount;Referencenumber;");

// A date with points (a time of day after a blank left out) or eight digits YYYYMMDD.
TDateTime hobexDatum(const QString& text)
{
    if (text.contains(u'.'))
        return ParseConverterDate(text.section(u' ', 0, 0));
    return ParseConverterDate(text);
}

// One group's booking: the line and the cost codes the booking line has no field for.
struct TGruppe {
    TVtlBewImportLine zeile;
    TKostenanteil kosten;
    // The debit account the settings give the group's key; empty: the line's customer field.
    QString soll;
};

class THobexLauf {
public:
    THobexLauf(const QStringList& kopf, const TIniFile* ini) : fIni(ini), fZeile(kopf, ini)
    {
        fBelegart = ini ? ini->ReadString(QStringLiteral("Default"), QStringLiteral("Belegart"), QStringLiteral("HX")) : QStringLiteral("HX");
        fZwischenkonto = ini ? ini->ReadString(QStringLiteral("Default"), QStringLiteral("Zwischenkonto"), QString()) : QString();
    }

    void Transaktion(const QStringList& zellen)
    {
        fZeile.Neu(zellen);
        const QString tid = feld("TID"), typ = feld("TYPE"), subtyp = feld("SUBTYPE"), beleg = feld("RECEIPT");
        const QString auszahlung = feld("PAYMULDATE"), clearing = feld("CLEARINGDATE");
        const bool elv = typ == QLatin1String("ELV");
        const bool moto = !elv && beleg.startsWith(u'M');
        const QString kartenart = elv ? QStringLiteral("MaestroELV") : moto ? QStringLiteral("MOTO_") + subtyp : subtyp;
        const QString kontoSchluessel = elv ? tid + QStringLiteral(",Maestro") : moto ? tid + QStringLiteral(",MOTO,") + subtyp : tid + u',' + subtyp;
        const QString auszahlungIso = isoDatum(auszahlung);
        const QString gruppe = QStringLiteral("%1|%2|%3|%4|").arg(auszahlungIso, tid, isoDatum(clearing), kartenart);
        for (const bool spesen : {false, true}) {
            const QString schluessel = gruppe + (spesen ? QStringLiteral("-1|") : QStringLiteral("0|"));
            auto [it, neu] = fGruppen.try_emplace(schluessel.toUpper());
            TGruppe& g = it->second;
            TVtlBewImportLine& l = g.zeile;
            // What the group's key decides is set by its first transaction: the key holds the
            // terminal, both dates and the card kind (the accounts' settings are read once).
            if (neu) {
                l.Set(QStringLiteral("Belegnummer"), tid);
                l.SetDatum(QStringLiteral("Belegdatum"), hobexDatum(feld("CLEARINGDATE", "01.01.0001")));
                l.SetDatum(QStringLiteral("Rechnungsdatum"), hobexDatum(auszahlung));
                l.Set(QStringLiteral("Rechnungsnummer"), (elv ? QStringLiteral("AE") : moto ? QStringLiteral("AM") : QString()) + tid);
                g.soll = konto(kontoSchluessel, spesen, false);
                l.Set(QStringLiteral("Haben_Konto"), konto(kontoSchluessel, spesen, true));
            }
            if (!spesen) {
                l.SetBetrag(QStringLiteral("Mwst"), Currency());
                l.SetMwstProzent(Currency());
                l.SetBetrag(QStringLiteral("Brutto"), l.GetBetrag(QStringLiteral("Brutto")) + betrag("NATIVEAMOUNT"));
            } else {
                const Currency steuer = betrag("NATIVETAX");
                l.SetBetrag(QStringLiteral("Mwst"), l.GetBetrag(QStringLiteral("Mwst")) - steuer);
                l.SetMwstProzent(ParseConverterAmount(feld("MWSTPROZENT", "20")));
                l.SetBetrag(QStringLiteral("Brutto"), l.GetBetrag(QStringLiteral("Brutto")) - (betrag("NATIVETXFEE") + steuer + betrag("NATIVEDISAGIO")));
            }
            l.Set(QStringLiteral("Waehrung"), feld("WAEHRUNG", "EUR"));
            l.Set(QStringLiteral("Belegart"), fZeile.GetConfiguredField(QStringLiteral("BELEGART"), fBelegart));
            l.Set(QStringLiteral("Buchungstext"), QStringLiteral("%1, %2, %3, %4").arg(clearing.left(10), tid, subtyp, auszahlung.left(10))
                                                      + (spesen ? QStringLiteral(" DIS. + TX") : QString()));
            g.kosten.kostenstelle = feld("KOSTENSTELLE");
            g.kosten.kostentraeger = feld("KOSTENTRAEGER");
            g.kosten.kostenart = feld("KOSTENART");
            g.kosten.profitcenter = feld("PROFITCENTER");
            l.Set(QStringLiteral("Soll_Konto"), g.soll.isEmpty() ? fZeile.GetConfiguredField(QStringLiteral("KUNDE"), fZwischenkonto) : g.soll);
        }
    }

    // The groups in the order of their keys; a cost type or profit centre comes with a cost line
    // over the group's net amount, which then carries every code of the group.
    void Schreiben(TVtlTextWriter& w)
    {
        for (auto& [schluessel, g] : fGruppen) {
            Kostenzeilen::BuchungMitKosten(w, g.zeile, g.kosten);
        }
    }

private:
    QString feld(const char* name, const char* standard = "") { return fZeile.GetConfiguredField(QLatin1String(name), QLatin1String(standard)); }
    Currency betrag(const char* name) { return ParseConverterAmount(feld(name, "0")); }
    // The group key needs both dates: a missing one is an error, never an empty group.
    static QString isoDatum(const QString& text) { return hobexDatum(text.left(10)).ToDate().toString(QStringLiteral("yyyy-MM-dd")); }

    QString lies(const QString& abschnitt, bool haben, const QString& standard) const
    {
        const QString key = haben ? QStringLiteral("Sachkonto") : QStringLiteral("Zwischenkonto");
        return fIni ? fIni->ReadString(abschnitt, key, standard) : standard;
    }

    // The account of the full key; "@" (no entry) falls back to the key cut before its first "-",
    // whose credit account defaults to the key itself with blanks as "-".
    QString konto(const QString& schluessel, bool spesen, bool haben) const
    {
        const QString dis = spesen ? QStringLiteral(",DIS") : QString();
        const QString voll = lies(schluessel + dis, haben, QStringLiteral("@"));
        if (voll != QLatin1String("@"))
            return voll;
        const QString kurz = schluessel.section(u'-', 0, 0) + dis;
        return lies(kurz, haben, haben ? QString(kurz).replace(u' ', u'-') : QString());
    }

    const TIniFile* fIni;
    TKonfigurierteZeile fZeile;
    QString fBelegart, fZwischenkonto;
    // Keys compared without regard to case.
    std::map<QString, TGruppe> fGruppen;
};

class TVtlImportConverter_Hobex : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Hobex Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
    }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        const QFileInfo fi(ein);
        const QChar sep = fi.suffix() == QLatin1String("txt") ? u'\t' : u';';
        const QString cfg = QDir(fi.absolutePath()).filePath(QStringLiteral("CSVImport.cfg"));
        const std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
        QStringList kopf = hobexSpalten.toUpper().split(u';');
        THobexLauf lauf(kopf, ini.get());
        // The whole file is read before the journal is written: an error leaves no half journal.
        TVtlTextReader r(ein);
        QString z;
        while (r.ReadLine(z)) {
            if (z.trimmed().isEmpty() || z.startsWith(QLatin1String("TID;")))
                continue;
            try {
                lauf.Transaktion(CsvTeilen(z, sep, u'"'));
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(fi.fileName()).arg(r.Zeile()).arg(e.Message()));
            }
        }
        {
            TVtlTextWriter w(journal, true);
            lauf.Schreiben(w);
            w.Close();
        }
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }
};

} // namespace hobexkonverter

namespace Konverter {
void HobexRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Hobex Schnittstelle"), [] { return std::make_unique<hobexkonverter::TVtlImportConverter_Hobex>(); });
}
} // namespace Konverter
