// "SWS AFA Schnittstelle": the SWS program's asset master file and its depreciation journal
// "AFAJour.txt" beside it into "AFA.DOS", one asset line per asset with its acquisition value and
// its book value at the end of the fiscal year, in the DOS code page. The asset file goes to the
// fixed-asset import of the special import.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSaveFile>

#include <map>

namespace {

// A TAB-separated export with a header line: fields by column name, every line with its number.
struct TSwsTabelle {
    // Column names are kept trimmed and in lower case, so a lookup does not depend on how the
    // export writes them. If a name occurs twice, the later column counts.
    QHash<QString, int> spalten;
    // The number is the line's place in the file, with the header as 1 and blank lines counted, so
    // an error message points to the line an editor shows.
    std::vector<std::pair<int, QStringList>> zeilen;

    // quotesErsetzen turns double quotes into single ones before splitting, in the header too.
    // Splitting goes by tabs alone; quotes never group fields.
    TSwsTabelle(const QString& datei, bool quotesErsetzen)
    {
        TVtlTextReader r(datei);
        QString z;
        int nr = 0;
        while (r.ReadLine(z)) {
            ++nr;
            if (quotesErsetzen)
                z.replace(u'"', u'\'');
            if (nr == 1) {
                const QStringList k = z.split(u'\t');
                for (int i = 0; i < k.size(); ++i)
                    spalten.insert(k[i].trimmed().toLower(), i);
            } else if (!z.trimmed().isEmpty()) {
                zeilen.push_back({nr, z.split(u'\t')});
            }
        }
    }
    QString feld(const QStringList& z, const char* name) const
    {
        // An unknown column and a line too short for it both give an empty text. Text fields then
        // simply stay blank, whereas datum rejects the empty text with an error.
        const auto it = spalten.constFind(QString::fromLatin1(name).toLower());
        return it == spalten.constEnd() || *it >= z.size() ? QString() : z[*it].trimmed();
    }
};

QDate datum(const QString& t, const char* spalte)
{
    // Two digits for day and month as the export writes them, read without the format parser.
    const QDate d = t.size() == 10 && t[2] == u'.' && t[5] == u'.' ? DatumTMJ(t) : QDate();
    if (!d.isValid())
        throw EConvertError(QStringLiteral("Spalte \"%1\": \"%2\" ist kein gültiges Datum").arg(QLatin1String(spalte), t));
    return d;
}

// "#0.00": to the cent, halves away from zero.
QString betragText(Currency c)
{
    // A share of one in one leaves the value and only rounds it. Dividing the raw four-decimal
    // value by 100 then gives cents: -12.3450 becomes -12.35 and so -1235.
    const int64_t cent = KonverterRechnen::Anteil(c, Currency(1), Currency(1)).Raw() / 100;
    const int64_t a = cent < 0 ? -cent : cent;
    // The sign is written separately because -0.05 has 0 whole units, which would lose the minus.
    // The cents are padded to two digits, giving "-0.05".
    return QStringLiteral("%1%2.%3").arg(cent < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QChar(u'0'));
}

struct TAfaWert {
    Currency anschaffungswert, buchwert;
    // The date of the journal row the two amounts came from, needed to decide whether another row
    // replaces them.
    QDate datum;
};

class TVtlImportConverter_SWSAFA : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("SWS AFA Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.Txt|Alle Dateien|*.*", false); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        // Without an input file the import list is left untouched.
        if (ein.isEmpty())
            return;
        GetVtlImportList().clear();
        const QString aus = GetTmpOutputDir() + QStringLiteral("AFA.DOS");
        // Raises on bad data, so the import is attached only after the asset file has been written
        // completely.
        anlagenSchreiben(ein, aus);
        // Nothing else reads the asset file: its import says whether it is there yet.
        ImporterAnhaengen(QStringLiteral("VTL_AFA"), aus);
    }

private:
    // Works in two passes: the journal is reduced to one set of values per asset, then the master
    // file is read and each asset found there is taken out of the map. What remains at the end are
    // journal assets without a master line.
    static void anlagenSchreiben(const QString& ein, const QString& aus)
    {
        if (!AktBuchungsJahr)
            throw EConvertError(QStringLiteral("Es ist kein Buchungsjahr geöffnet."));
        const QDate ende = AktBuchungsJahr->LBis_Datum().ToDate();
        const QFileInfo fi(ein);
        std::map<QString, TAfaWert> werte;
        const QString jourDatei = QDir(fi.absolutePath()).filePath(QStringLiteral("AFAJour.txt"));
        // A missing journal is no error. The map then stays empty, every asset is passed over and
        // only the header line is written.
        if (QFileInfo(jourDatei).isFile()) {
            const TSwsTabelle j(jourDatei, false);
            for (const auto& [nr, z] : j.zeilen) {
                try {
                    // Rows with this symbol are passed over before their date and amounts are
                    // read, so errors in those fields do not stop the run.
                    if (j.feld(z, "BUSymbol") == QLatin1String("1"))
                        continue;
                    const QDate d = datum(j.feld(z, "BUDatum"), "BUDatum");
                    const QString inv = j.feld(z, "Inventar");
                    const auto it = werte.find(inv);
                    // A further row replaces the stored values only if its date is newer and not
                    // after the end of the fiscal year; on equal dates the row read first stays.
                    if (it == werte.end() || (d > it->second.datum && d <= ende)) {
                        const Currency bw = ParseConverterAmount(j.feld(z, "BuchwertLFD"));
                        // The acquisition value is put together from total depreciation and book
                        // value: 600.00 and 400.00 give 1000.00.
                        werte[inv] = {ParseConverterAmount(j.feld(z, "AFAGesamt")) + bw, bw, d};
                    }
                } catch (const Exception& e) {
                    throw EConvertError(QStringLiteral("AFAJour.txt Zeile %1: %2").arg(nr).arg(e.Message()));
                }
            }
        }
        // The year of the day after the fiscal year's end, followed by "12": an end on 31.12.2023
        // gives "202412", one on 30.06.2023 gives "202312".
        const QString jahr = QString::number(ende.addDays(1).year()) + QStringLiteral("12");
        QStringList ausgabe;
        // Running number per G/L account, starting at 1 in the order of the master file.
        std::map<QString, int> laufend;
        const TSwsTabelle t(ein, true);
        for (const auto& [nr, z] : t.zeilen) {
            try {
                const QString inv = t.feld(z, "Inventar");
                const auto it = werte.find(inv);
                if (it == werte.end())
                    continue;
                // An asset with a book value of zero gets no line, but it is still taken out of
                // the map below and so does not turn up among the leftovers.
                if (it->second.buchwert != Currency()) {
                    // All 35 columns exist from the start, so unset ones stay empty and hold their
                    // place. setze counts from 1, the list from 0.
                    QStringList a(35);
                    const auto setze = [&](int n, const QString& v) { a[n - 1] = v; };
                    const QString konto = t.feld(z, "KontoSach");
                    setze(1, QStringLiteral("Anlagegut"));
                    setze(2, jahr);
                    setze(3, konto);
                    setze(4, QString::number(++laufend[konto]));
                    setze(8, QStringLiteral("SWS-") + inv);
                    setze(9, t.feld(z, "Bezeichnung1"));
                    setze(10, t.feld(z, "Bezeichnung2"));
                    // The dates are checked only for assets that get a line; a bad date on one
                    // that is passed over goes unnoticed.
                    setze(11, datum(t.feld(z, "Anschaffung"), "Anschaffung").toString(QStringLiteral("yyyyMMdd")));
                    setze(12, datum(t.feld(z, "Inbetriebnahme"), "Inbetriebnahme").toString(QStringLiteral("yyyyMMdd")));
                    setze(13, betragText(it->second.anschaffungswert));
                    setze(14, betragText(it->second.buchwert));
                    setze(18, t.feld(z, "Nutzungsdauer"));
                    setze(19, t.feld(z, "AFAProzent"));
                    QString name, anschrift;
                    lieferant(t.feld(z, "KontoLief"), name, anschrift);
                    setze(32, t.feld(z, "NameLief") + name);
                    setze(33, anschrift);
                    // Adds a tab after the last column as well, so every column ends in one.
                    ausgabe << a.join(u'\t') + u'\t';
                }
                // it is invalid from here on. A second master line with the same asset number
                // finds nothing and is passed over, so no asset is written twice.
                werte.erase(it);
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(fi.fileName()).arg(nr).arg(e.Message()));
            }
        }
        // Leftovers are written as the bare asset number on a line of its own, after the asset
        // lines.
        for (const auto& [inv, w] : werte)
            ausgabe << inv;
        // Written whole or not at all: a failed conversion leaves no half file.
        QSaveFile w(aus);
        // Opened without text mode, which is why the lines carry their CR LF themselves.
        if (!w.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("%1 kann nicht geschrieben werden").arg(aus));
        w.write(AnsiToOemStr(StrToAnsi(QStringLiteral("ID\tInventar\tBUDatum\tBUJahr\tBUSymbol\tBUText\tBUBetrag\tZugang\tAbgang\tUmbuchung\tZuschreibung\tAFAGesamt\tBuchwertLFD\tBuchwertVJ\tAFALFD\tBewertung\tUMInventar\tUMKontoSach\tBWReserve001\tBWReserve002\tZRVon\tZRBis\r\n"))));
        for (const QString& z : ausgabe)
            w.write(AnsiToOemStr(StrToAnsi(z + QStringLiteral("\r\n"))));
        // commit also fails if one of the writes before it failed, so the single check here covers
        // them all.
        if (!w.commit())
            throw EInOutError(QStringLiteral("%1 kann nicht geschrieben werden").arg(aus));
    }

    // The client's vendor of that number: its company name and its address in one line.
    static void lieferant(const QString& nr, QString& name, QString& anschrift)
    {
        // name and anschrift are left as they are on this and the next early return, so the caller
        // has to pass them in empty.
        if (nr.isEmpty())
            return;
        TLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyKtonr(nr);
        l.GetPB()->Curr();
        if (l.GetPB()->status() != 0 || !l.LAdresse())
            return;
        name = l.LAdresse()->LFirmenname_1().trimmed();
        // Gives "Hauptstraße 1, 1010 Wien". The inner trim removes the blank left by a missing
        // postal code or town, and dropping empty parts avoids a stray comma.
        QStringList teile = {l.LAdresse()->LStrasse().trimmed(), QStringList({l.LAdresse()->LPlz().trimmed(), l.LAdresse()->LOrt().trimmed()}).join(u' ').trimmed()};
        teile.removeAll(QString());
        anschrift = teile.join(QStringLiteral(", "));
    }
};

} // namespace

namespace Konverter {

void SwsAfaRegistrieren()
{
    // A factory is registered, so each call makes a converter of its own.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("SWS AFA Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_SWSAFA>(); });
}

} // namespace Konverter
