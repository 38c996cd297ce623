// "WinTOP": the card settlement export of WinTOP as invoices (each line on its account against
// the counter account of "WinTOP.ini") or as payments into the bank account the bookkeeper gives
// in "WinTop Optionen", where a line of kind 6 carries its amount into the lines after it.

#include "app/converters/WinTopKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/FVeltaraImportWinTopOptionen.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

namespace wintop {

TDateTime Datum(const QString& text)
{
    // Points have to be tested before the length: "5.3.24" also has six characters and would
    // otherwise be cut up as ddmmyy.
    if (text.contains(u'.'))
        return ParseConverterDate(text);
    TDateTime d;
    if (text.size() == 6) {
        // "050324" gives 2000 + 24, month 03 and day 05. Letters in the day or month become 0,
        // which TryEncodeDate refuses.
        if (!TDateTime::TryEncodeDate(2000 + text.mid(4, 2).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt(), d))
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
        return d;
    }
    if (text.size() == 8)
        return ParseConverterDate(text);
    throw EConvertError(QStringLiteral("Fehler: %1 ist kein Datum!").arg(text));
}

// "1,234.50" is parsed as "1234.50"; without removing the comma it could be taken for the decimal
// sign.
Currency Betrag(const QString& text) { return ParseKommaOderPunkt(QString(text).remove(u',')); }

namespace {

// The short text of the client's account of that number; none when it has none.
std::optional<QString> kurztext(const QString& nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    // A status of 0 is not enough: the number of the record must also equal the one asked for. It
    // is trimmed before the comparison, so nr has to come without surrounding blanks. The empty
    // number is ruled out, as it would match a record whose number is blank.
    if (nr.isEmpty() || k.GetPB()->status() != 0 || k.LKtonr().trimmed() != nr)
        return std::nullopt;
    return k.LKurztext().trimmed();
}

// Each journal is written by one call of journalSchreiben, which keeps its state in local
// variables; the amount carried over from a line of kind 6 therefore cannot leak into the next
// run.
class TVtlImportConverter_WinTOP : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("WinTOP"); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "EXP-Datei|*.exp|Alle Dateien|*.*"); }

protected:
    bool EingabeLoeschbar() const override { return false; }
    // A cancelled dialog leaves the journal empty.
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        // The settings are looked up beside the export file. If the file or a single key is
        // missing, the default passed to wert applies.
        const QString cfg = QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("WinTOP.ini"));
        const std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg) : nullptr;
        const auto wert = [&](const char* key, const char* standard) {
            return ini ? ini->ReadString(QStringLiteral("Default"), QLatin1String(key), QString::fromUtf8(standard)) : QString::fromUtf8(standard);
        };
        TVtlTextReader r(ein);
        QString kopf;
        // Read before the dialog opens, so an empty export ends without asking the user anything.
        if (!r.ReadLine(kopf))
            return;
        TfmVeltaraImportWinTopOptionen d(Application().MainForm());
        d.edBankkonto->setText(wert("Bank", "2800"));
        if (d.ShowModal() != mrOk)
            return;
        const bool zahlung = d.rbZahlungsimport->isChecked();
        // The first line decides the separator for the whole file: TAB if it contains one,
        // otherwise ";".
        const QChar sep = kopf.contains(u'\t') ? u'\t' : u';';
        const QStringList k = kopf.split(sep);
        // The fourth field of the header dates all lines. It is parsed only inside the loop, so a
        // missing or bad date raises an exception at the first booking line, with its line number.
        const QString dateiDatum = k.size() > 3 ? k[3] : QString();
        // Quotes are removed, so the ini value may be written in quotes. The text is joined
        // directly to the account's short text, hence the blank at the start of the default.
        const QString text = wert("Buchungstext", " - Abrechnung Torbek Card Plus").remove(u'"');
        Currency uebertrag;
        QString z;
        while (r.ReadLine(z)) {
            try {
                if (z.trimmed().isEmpty())
                    continue;
                const QStringList f = z.split(sep);
                // Eight fields cover the highest index used below, f[7]. Lines of another kind are
                // skipped without a message.
                if (f.size() < 8 || f[0] != QLatin1String("2"))
                    continue;
                TVtlBewImportLine l;
                // The running number as the file writes it (the booking import keeps it as text).
                l.Set(QStringLiteral("Lfnd_Nr"), f[4]);
                const TDateTime datum = Datum(dateiDatum);
                if (!zahlung) {
                    l.Set(QStringLiteral("Belegnummer"), f[4]);
                    l.SetDatum(QStringLiteral("Belegdatum"), datum);
                } else {
                    l.Set(QStringLiteral("Belegnummer"), d.edBelegnummer->text().trimmed());
                    l.SetDatum(QStringLiteral("Belegdatum"), d.edBelegdatum->GetAsDateTime());
                    l.Set(QStringLiteral("Rechnungsnummer"), f[4]);
                    l.SetDatum(QStringLiteral("Rechnungsdatum"), datum);
                }
                Currency brutto = Betrag(f[7]);
                l.SetBetrag(QStringLiteral("Mwst"), Currency());
                l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
                if (!zahlung) {
                    l.SetMwstProzent(Currency(-1));
                    // The sign only picks the document kind here; the gross amount keeps its minus
                    // when it is written.
                    l.Set(QStringLiteral("Belegart"), brutto < Currency() ? wert("GU", "GU") : wert("AR", "AR"));
                } else {
                    l.SetMwstProzent(Currency());
                    l.Set(QStringLiteral("Belegart"), d.edBelegart->text().trimmed());
                }
                // Without a short text the booking text is not set at all, not even to the general
                // part.
                if (const auto kt = kurztext(f[2]))
                    l.Set(QStringLiteral("Buchungstext"), *kt + text);
                const bool art6 = f[6] == QLatin1String("6");
                if (!zahlung) {
                    l.Set(QStringLiteral("Soll_Konto"), f[2]);
                    l.Set(QStringLiteral("Haben_Konto"), art6 ? wert("Gegenkonto0", "4690") : wert("Gegenkonto", "4402"));
                    l.SetBetrag(QStringLiteral("Brutto"), brutto);
                    w.WriteLine(l.GetasString());
                    continue;
                }
                l.Set(QStringLiteral("Haben_Konto"), f[2]);
                l.Set(QStringLiteral("Soll_Konto"), d.edBankkonto->text().trimmed());
                // Has to come before the addition below: a line of kind 6 replaces the carried
                // amount and writes no booking of its own.
                if (art6) {
                    uebertrag = brutto;
                    continue;
                }
                // The carried amount is not used up, but applies to each following line until
                // another line of kind 6 replaces it. After -3.00, lines of 100.00 and 50.00 are
                // booked as 97.00 and 47.00. A sum of 0 or below is not written.
                brutto += uebertrag;
                l.SetBetrag(QStringLiteral("Brutto"), brutto);
                if (brutto > Currency())
                    w.WriteLine(l.GetasString());
            } catch (const Exception& e) {
                // Catches Exception and not just EConvertError, so errors raised by the account
                // lookup also get the file and line.
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(ein).fileName()).arg(r.Zeile()).arg(e.Message()));
            }
        }
    }
};

} // namespace

} // namespace wintop

namespace Konverter {
void WinTopRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("WinTOP"), [] { return std::make_unique<wintop::TVtlImportConverter_WinTOP>(); });
}
} // namespace Konverter
