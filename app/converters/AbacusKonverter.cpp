// "Abacus Schnittstelle": the booking lines ("L010,") of an Abacus export into Journal.txt. The
// document type is asked for at each run in the cash-book converter's options (its account row
// hidden). Fields are ","-separated and may be quoted; amounts and rates carry a decimal point,
// dates are DD.MM.YYYY. A date or amount that cannot be read stops the run at its line, before
// anything is imported.

#include "app/converters/AbacusKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/RaikaKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace abacuskonverter {

// The field's digits without their leading zeros ("0040" is cost centre 40, "000" none).
QString ohneFuehrendeNullen(const QString& t)
{
    QString s = t.trimmed();
    while (s.startsWith(u'0'))
        s.remove(0, 1);
    return s;
}

// An amount or rate with a decimal point ("-1234.5"), whatever the locale; anything else raises,
// naming the place.
Currency punktBetrag(const QString& text, const QString& datei, int zeile, int feld)
{
    static const QRegularExpression form(QStringLiteral("^[-+]?\\d+(\\.\\d{1,4})?$"));
    QString t = text.trimmed();
    // A quoted field may carry a decimal comma instead; there is no grouping either way.
    if (!t.contains(u'.') && t.count(u',') == 1)
        t.replace(u',', u'.');
    if (!form.match(t).hasMatch())
        throw EConvertError(QStringLiteral("%1 Zeile %2 Feld %3: \"%4\" ist kein gültiger Betrag").arg(QFileInfo(datei).fileName()).arg(zeile).arg(feld).arg(t));
    return Currency::FromString(t.startsWith(u'+') ? t.mid(1) : t);
}

// DD.MM.YYYY by its character positions; a text that gives no date raises, naming the place.
QDate datum(const QString& text, const QString& datei, int zeile)
{
    const QString t = text.trimmed();
    bool t1 = false, t2 = false, t3 = false;
    const int tag = t.mid(0, 2).toInt(&t1), monat = t.mid(3, 2).toInt(&t2), jahr = t.mid(6, 4).toInt(&t3);
    const QDate d(jahr, monat, tag);
    if (t.size() != 10 || !t1 || !t2 || !t3 || !d.isValid())
        throw EConvertError(QStringLiteral("%1 Zeile %2 Feld 3: \"%3\" ist kein gültiges Datum").arg(QFileInfo(datei).fileName()).arg(zeile).arg(t));
    return d;
}

namespace {

class TVtlImportConverter_Abacus : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Abacus Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.csv;*.txt|Alle-Datein|*.*"); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        QString belegart;
        {
            TfmVtlImportConverter_RAIKA f(Application().MainForm());
            f.edKassaKonto->setVisible(false);
            f.lbKassaKonto->setVisible(false);
            f.edBelegart->setText(QStringLiteral("LV"));
            if (f.ShowModal() != mrOk)
                throw ESilentRIViolation(QStringLiteral("Abbruch!"));
            belegart = f.edBelegart->text().trimmed().toUpper();
        }
        // Every line is read before the journal is written: an error leaves no half journal.
        QStringList zeilen;
        TVtlTextReader r(ein);
        QString z;
        int n = 0;
        while (r.ReadLine(z)) {
            if (!z.startsWith(QLatin1String("L010,")))
                continue;
            ++n;
            const QStringList f = CsvTeilen(z, u',', u'"');
            const auto feld = [&f](int i) { return i <= f.size() ? f[i - 1].trimmed() : QString(); };
            const QDate d = datum(feld(3), ein, r.Zeile());
            TVtlBewImportLine l;
            l.Set(QStringLiteral("Belegart"), belegart);
            l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(d));
            l.Set(QStringLiteral("Belegnummer"), !feld(16).isEmpty() ? feld(16) : d.toString(QStringLiteral("yyyyMM")));
            l.SetInt(QStringLiteral("Lfnd_Nr"), n);
            l.Set(QStringLiteral("Soll_Konto"), feld(5));
            l.Set(QStringLiteral("Haben_Konto"), feld(9));
            QString kst = ohneFuehrendeNullen(feld(7)), ktr = ohneFuehrendeNullen(feld(8));
            if (kst.isEmpty() && ktr.isEmpty()) {
                kst = ohneFuehrendeNullen(feld(11));
                ktr = ohneFuehrendeNullen(feld(12));
            }
            l.Set(QStringLiteral("Kostenstelle"), kst);
            l.Set(QStringLiteral("Kostentraeger"), ktr);
            l.SetBetrag(QStringLiteral("Brutto"), punktBetrag(feld(13), ein, r.Zeile(), 13));
            l.Set(QStringLiteral("Buchungstext"), feld(18));
            l.SetMwstProzent(feld(19) != QLatin1String("L010") && !feld(21).isEmpty() ? punktBetrag(feld(21), ein, r.Zeile(), 21) : Currency(-1));
            zeilen << l.GetasString();
        }
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter w(journal, true);
        for (const QString& s : zeilen)
            w.WriteLine(s);
        w.Close();
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }
};

} // namespace
} // namespace abacuskonverter

namespace Konverter {
void AbacusRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Abacus Schnittstelle"), [] { return std::make_unique<abacuskonverter::TVtlImportConverter_Abacus>(); });
}
} // namespace Konverter
