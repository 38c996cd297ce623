// "Kalvorn Schnittstelle": the tab-separated booking file of Kalvorn in the DOS code page, no
// header, in a short layout (fewer than 8 fields, credit account 3800) and a long one; amounts in
// whole hundredths.

#include "app/converters/KalvornKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFileInfo>

namespace kalvorn {

// The field count picks the layout, and the index pairs below hold the long position first and the
// short one second. The short layout carries neither a document type nor a credit account, so "AR"
// and "3800" stand in for them. Every parse error leaves as an exception, so no half-filled line
// is returned.
std::optional<TVtlBewImportLine> Zeile(const QStringList& f, int lfndNr)
{
    if (f.isEmpty() || f[0].isEmpty())
        return std::nullopt;
    // Seven fields still count as the short layout, and the seventh is then not read.
    const bool lang = f.size() >= 8;
    // A line shorter than its layout is refused with the field it misses.
    const int noetig = lang ? 8 : 6;
    // Past this check the highest index used, 7 or 5, exists. Four fields give "Feld 5 fehlt (die
    // Zeile hat 4 Felder)".
    if (f.size() < noetig)
        throw EConvertError(QStringLiteral("Feld %1 fehlt (die Zeile hat %2 Felder)").arg(f.size() + 1).arg(f.size()));
    // The point is required before ParseConverterDate sees the text, so an empty field or a date
    // in bare digits is refused here.
    const auto datum = [](const QString& t) {
        if (!t.contains(u'.'))
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(t));
        return ParseConverterDate(t);
    };
    const Currency hundertstel = ParseConverterAmount(f[lang ? 5 : 3]);
    TVtlBewImportLine l;
    l.SetInt(QStringLiteral("Lfnd_Nr"), lfndNr);
    l.SetDatum(QStringLiteral("Belegdatum"), datum(f[lang ? 6 : 4]));
    l.Set(QStringLiteral("Belegart"), lang ? f[1] : QStringLiteral("AR"));
    l.Set(QStringLiteral("Belegnummer"), f[2]);
    l.Set(QStringLiteral("Buchungstext"), f[lang ? 7 : 5]);
    l.Set(QStringLiteral("Soll_Konto"), f[lang ? 3 : 1]);
    l.Set(QStringLiteral("Haben_Konto"), lang ? f[4] : QStringLiteral("3800"));
    // A parsed 12345 has the raw value 123450000; divided by 100 that is 1234500, which is 123.45.
    // Rounding matters only if the field itself had more than two decimals.
    l.SetBetrag(QStringLiteral("Brutto"), Currency::FromRaw(int64_t(DivRoundHalfEven(hundertstel.Raw(), 100))));
    l.SetMwstProzent(Currency());
    return l;
}

namespace {

class TVtlImportConverter_Kalvorn : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Kalvorn Schnittstelle"); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.csv;*.txt"); }

protected:
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        TVtlTextReader r(ein);
        QString z;
        int n = 0;
        while (r.ReadLine(z)) {
            try {
                // Splitting yields at least one element even for an empty line, so f[0] can be
                // read without a size check.
                const QStringList f = OemToAnsiStr(z).split(u'\t');
                // Skipped before n is raised, so the numbering has no gaps: booking, blank line,
                // booking gives 1 and 2. The error text uses the reader's line number instead.
                if (f[0].isEmpty())
                    continue;
                if (const auto l = Zeile(f, ++n))
                    w.WriteLine(l->GetasString());
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(ein).fileName()).arg(r.Zeile()).arg(e.Message()));
            }
        }
    }
};

} // namespace

} // namespace kalvorn

namespace Konverter {
void KalvornRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Kalvorn Schnittstelle"), [] { return std::make_unique<kalvorn::TVtlImportConverter_Kalvorn>(); });
}
} // namespace Konverter
