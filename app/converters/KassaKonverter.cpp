// "Kassabuchungen DATEV": cash-book postings ("!"-separated, ";" for ".CSV") into Journal.txt,
// with the document type and an account translation from "KassaImport.ini" beside the input.
// Amounts have a decimal comma; a point stands only between groups of three digits, so
// "12,50" is 12.50 and a text like "12.50" is refused as ambiguous.

#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

class TVtlImportConverter_Kassa : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Kassabuchungen DATEV"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.Txt|Alle Dateien|*.*"); }

    // Without an input file neither a journal nor an importer comes about. Otherwise each posting
    // goes straight from the reader to the writer, and the first bad date or amount ends the
    // conversion by exception, before the importer is attached.
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QFileInfo fi(ein);
        const TIniFile ini(QDir(fi.absolutePath()).filePath(QStringLiteral("KassaImport.ini")));
        const QString belegart = ini.ReadString(QStringLiteral("Default"), QStringLiteral("Belegart"), QStringLiteral("KA"));
        const QChar sep = fi.suffix() == QLatin1String("CSV") ? u';' : u'!';
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter w(journal, true);
        TVtlTextReader r(ein);
        QString z;
        while (r.ReadLine(z)) {
            const QStringList f = z.split(sep);
            // Only lines marked "S" in the first field are postings; others are passed over
            // without an error. The size check also covers the reads up to f[7] below.
            if (z.trimmed().isEmpty() || f.size() < 8 || f[0].trimmed() != QLatin1String("S"))
                continue;
            // This only builds the exception, and the helpers throw it. It captures the reader by
            // reference, so the message carries the line being read at that moment.
            const auto fehler = [&](const QString& was) {
                return EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(ein).arg(r.Zeile()).arg(was));
            };
            TVtlBewImportLine l;
            l.Set(QStringLiteral("Belegnummer"), f[3].trimmed());
            l.SetDatum(QStringLiteral("Belegdatum"), datum(f[4].trimmed(), fehler));
            l.SetBetrag(QStringLiteral("Mwst"), Currency());
            l.SetBetrag(QStringLiteral("Brutto"), betrag(f[5].trimmed(), fehler));
            l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
            l.Set(QStringLiteral("Belegart"), belegart);
            // The text keeps its outer spaces, unlike the other fields taken from the line.
            l.Set(QStringLiteral("Buchungstext"), f[7]);
            // The file's account is both the key and the fallback: with "1000=2700" under [Konto],
            // 1000 becomes 2700, and an account without an entry passes unchanged. Debit and
            // credit share the one table.
            l.Set(QStringLiteral("Soll_Konto"), ini.ReadString(QStringLiteral("Konto"), f[1].trimmed(), f[1].trimmed()));
            l.Set(QStringLiteral("Haben_Konto"), ini.ReadString(QStringLiteral("Konto"), f[2].trimmed(), f[2].trimmed()));
            l.SetMwstProzent(Currency(-1));
            w.WriteLine(l.GetasString());
        }
        // The journal is closed before its path is handed on, so the importer is not given a file
        // still being written.
        w.Close();
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal);
    }

private:
    template <class F>
    static Currency betrag(const QString& t, const F& fehler)
    {
        // An empty amount counts as zero and is no error.
        if (t.isEmpty())
            return Currency();
        // Either plain digits or complete groups of three, then up to four decimals: "1234,5" and
        // "1.234,50" pass, "1.23" and "+5" do not.
        static const QRegularExpression gueltig(QStringLiteral("^-?(\\d+|\\d{1,3}(\\.\\d{3})+)(,\\d{1,4})?$"));
        Currency c;
        // The pattern settles the notation first; a text that fits it can still be refused by the
        // conversion, and c is used only when both succeed.
        if (!gueltig.match(t).hasMatch() || !DezimalKommaBetrag(t, c))
            throw fehler(QStringLiteral("\"%1\" ist kein eindeutiger Betrag (Dezimalkomma erwartet)").arg(t));
        return c;
    }

    // The shape of the text picks the format. A point is tested for first, because "1.3.24" also
    // has six characters; it is then refused, since the dotted form needs a four-digit year. Eight
    // characters without a point are read year first, "20240305".
    template <class F>
    static TDateTime datum(const QString& t, const F& fehler)
    {
        QDate d;
        if (t.contains(u'.'))
            d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
        else if (t.size() == 6)
            d = QDate::fromString(t.left(4) + QStringLiteral("20") + t.mid(4), QStringLiteral("ddMMyyyy"));
        else if (t.size() == 8)
            d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        // A text of any other shape, the empty one included, leaves d invalid and ends here too.
        if (!d.isValid())
            throw fehler(QStringLiteral("Fehler: %1 ist kein Datum!").arg(t));
        return TDateTime::FromDate(d);
    }
};

} // namespace

namespace Konverter {
void KassaRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Kassabuchungen DATEV"), [] { return std::make_unique<TVtlImportConverter_Kassa>(); });
}
} // namespace Konverter
