// "STRIPE CSV": the payout report of the payment provider, a ","-separated file with a header
// line. Every report line gives two bookings against the counter account: the net payout on the
// payout account and the fees on the fee account. The accounts and the document type come from
// "STRIPE.cfg" (or "<input>_.cfg" beside the input), which the options dialog edits.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace stripekonverter {

const QString abschnitt = QStringLiteral("Default");

struct TStripeEinstellung {
    QString spesen, auszahlung, gutschein, belegart;
};

// The input's own "<name>_.cfg" first, then "STRIPE.cfg" beside it, then the program folder's.
QString stripeKonfig(const QString& ein)
{
    return VtlImportConverter::EinstellungsDatei(ein, QStringLiteral("STRIPE.cfg"));
}

TStripeEinstellung stripeEinstellung(const QString& ein)
{
    TStripeEinstellung e;
    const QString cfg = stripeKonfig(ein);
    if (!QFileInfo::exists(cfg))
        return e;
    const TIniFile ini(cfg, TIniFile::TLesen::Einmal);
    const auto lies = [&](const char* k) { return ini.ReadString(abschnitt, QLatin1String(k), QString()); };
    e.spesen = lies("Spesen");
    e.auszahlung = lies("Auszahlung");
    e.gutschein = lies("Gutschein");
    e.belegart = lies("Belegart");
    return e;
}

// Grouping points removed, the rest in the program's number format. An amount that cannot be
// read is refused: booking it as 0 would lose the payout without a word.
Currency stripeBetrag(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u'.');
    return ParseConverterAmount(t);
}

// "YYYY-MM-DD" followed by anything (a time of day).
TDateTime stripeDatum(const QString& text)
{
    const auto zahl = [&](int von, int n) {
        bool ok = false;
        const QString teil = text.mid(von, n);
        const int z = teil.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger ganzzahliger Wert").arg(teil));
        return z;
    };
    const QDate d(zahl(0, 4), zahl(5, 2), zahl(8, 2));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
    return TDateTime::FromDate(d);
}

QString mitUmbruch(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + QStringLiteral("\r\n") + b;
}

class TVtlImportConverter_STRIPE : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("STRIPE CSV"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.csv;*.ASC"); }
    TVtlConfigFormFactory GetConfigFormClass() const override
    {
        return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> {
            // The fee and counter accounts are entered in capitals.
            return std::make_unique<TfmVtlImportConverterConfigFelder>(
                owner, QStringLiteral("fmVtlImportConverter_STRIPE"), ProgOrdnerINST + QStringLiteral("STRIPE.cfg"),
                std::vector<TVtlKonfigFeld> {{"Spesen:", "Spesen", true}, {"Auszahlung:", "Auszahlung"}, {"Gutschein:", "Gutschein", true}, {"Belegart:", "Belegart"}});
        };
    }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        {
            TVtlTextWriter w(journal, true);
            journalSchreiben(ein, stripeEinstellung(ein), w);
            w.Close();
        }
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }

    // The split of a G/L booking is allowed for this import only.
    void ImportFiles() override
    {
        VtlImportConverter::MitSachkontoSplitt([this] { TVtlImportConverter_VELTARA_BASE::ImportFiles(); });
    }

private:
    static void journalSchreiben(const QString& ein, const TStripeEinstellung& e, TVtlTextWriter& w)
    {
        TCSVHelper csv;
        csv.SetSeperator(u',');
        csv.SetEnclosingChar(u'"');
        csv.UseFile(ein);
        const QString name = QFileInfo(ein).fileName();
        QString z;
        // The header is line 1; empty lines use up their number too.
        int nr = 0;
        while (csv.NextLine(z)) {
            ++nr;
            if (LeereZeile(z))
                continue;
            try {
                buchungen(csv, nr, e, w);
            } catch (const Exception& f) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(nr + 1).arg(f.Message()));
            }
        }
    }

    static void buchungen(const TCSVHelper& csv, int nr, const TStripeEinstellung& e, TVtlTextWriter& w)
    {
        const auto feld = [&](const char* n) { return csv.GetField(QLatin1String(n)); };
        const QString erstellt = feld("Created (UTC)");
        TVtlBewImportLine l;
        l.SetInt(QStringLiteral("Lfnd_Nr"), nr);
        l.SetDatum(QStringLiteral("Belegdatum"), stripeDatum(erstellt));
        l.Set(QStringLiteral("Belegnummer"), erstellt.left(10));
        l.Set(QStringLiteral("Belegart"), e.belegart);
        QString text = mitUmbruch(feld("Description"), feld("Failure Message"));
        const QString ankunft = feld("Arrival Date (UTC)").left(11);
        if (!ankunft.isEmpty())
            text += u' ' + ankunft;
        l.Set(QStringLiteral("Buchungstext"), text);
        const Currency netto = stripeBetrag(feld("Payment Net"));
        const Currency spesen = stripeBetrag(feld("Payment Fees"));
        l.SetMwstProzent(Currency(-1));
        l.SetBetrag(QStringLiteral("Mwst"), Currency());
        l.Set(QStringLiteral("Haben_Konto"), e.gutschein);
        TKostenanteil k;
        k.kostenstelle = feld("Kostenstelle");
        k.kostentraeger = feld("Kostentraeger");
        k.profitcenter = feld("Profitcenter");
        // The booking line has no profit-centre field: a profit centre comes with a cost line
        // over the booking's amount, which then carries every code of the line.
        const bool koreZeile = !k.profitcenter.isEmpty();
        if (koreZeile) {
            k.datum = l.GetDatum(QStringLiteral("Belegdatum"));
            l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        } else {
            l.Set(QStringLiteral("Kostenstelle"), k.kostenstelle);
            l.Set(QStringLiteral("Kostentraeger"), k.kostentraeger);
        }
        for (const auto& [konto, betrag] : {std::pair {e.auszahlung, netto}, std::pair {e.spesen, spesen}}) {
            l.SetBetrag(QStringLiteral("Brutto"), betrag);
            l.Set(QStringLiteral("Soll_Konto"), konto);
            w.WriteLine(l.GetasString());
            if (koreZeile) {
                k.betrag = betrag;
                w.WriteLine(Kostenzeilen::Text(k));
            }
        }
    }
};

} // namespace stripekonverter

namespace Konverter {
void ZahlungsanbieterRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("STRIPE CSV"), [] { return std::make_unique<stripekonverter::TVtlImportConverter_STRIPE>(); });
}
} // namespace Konverter
