// "BEWOTEC Schnittstelle": the journal export of the tourism software, a delimited file with
// named columns configured in "Import.cfg" beside it like those of the generic CSV interface.
// A debit account of more than four characters is the personal side; its first digit or the
// credit account's tells an invoice from a credit note.

#include "app/converters/BewotecKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace bewotec {

QString Belegnummer(const QString& nr)
{
    // Padded to six digits, never cut: cutting made different invoices share one number.
    return nr.size() >= 6 ? nr : QString(6 - nr.size(), u'0') + nr;
}

Currency Betrag(const QString& text) { return ParseConverterAmount(QString(text).remove(u'.')); }

Currency Steuersatz(const QString& steuerart, const std::function<QString()>& mwstProzent)
{
    if (steuerart == QLatin1String("gl_Jour_Keine"))
        return Currency();
    if (steuerart.left(10) == QLatin1String("gl_Jour_US") || steuerart.left(10) == QLatin1String("gl_Jour_VS"))
        return ParseConverterAmount(steuerart.mid(10, 5).trimmed());
    return ParseConverterAmount(mwstProzent());
}

QString Buchungstext(const QString& text)
{
    const qsizetype komma = text.indexOf(u',');
    return komma < 0 ? text : text.mid(komma + 2);
}

namespace {

void journal(const QString& ein, TVtlTextWriter& w)
{
    const QString cfg = QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("Import.cfg"));
    TKonfigurierteDatei art {cfg, QChar(), {}};
    art.mindestLaenge = 25;
    KonfigurierteDateiLesen(ein, art, [&](TKonfigurierteZeile& z) {
        const auto f = [&](const char* name, const char* standard = "") { return z.GetConfiguredField(QString::fromUtf8(name), QString::fromUtf8(standard)); };
        TKonfigurierteBuchung b;
        if (!PartnerKonten([&](const char* name) { return f(name); }, b.soll, b.haben)) {
            b.soll = f("gl_Jour_KontoSoll");
            b.haben = f("gl_Jour_KontoHaben");
        }
        const bool personSoll = b.soll.size() > 4;
        const bool rechnung = personSoll ? b.soll.startsWith(u'2') : b.haben.startsWith(u'3');
        b.kosten.kostenstelle = personSoll ? f("gl_Jour_KostenstelleHaben") : f("gl_Jour_KostenstelleSoll");
        if (b.kosten.kostenstelle == QLatin1String("0"))
            b.kosten.kostenstelle.clear();
        b.belegnummer = Belegnummer(f("gl_Jour_RechnungsNr"));
        b.datum = ParseConverterDate(f("gl_Jour_Belegdatum", "01.01.0001"));
        b.mwst = Betrag(f("gl_Jour_BetragSteuer", "0"));
        b.brutto = Betrag(personSoll ? f("gl_Jour_BetragHaben", "0") : f("gl_Jour_BetragSoll", "0")) + b.mwst;
        b.satz = Steuersatz(f("gl_Jour_Steuerart"), [&] { return f("MWSTPROZENT", "0"); });
        b.waehrung = f("gl_Jour_Währung", "EUR");
        b.belegart = f("BELEGART", !rechnung ? "GU" : personSoll ? "AR" : "ER");
        b.text = Buchungstext(f("gl_Jour_Buchungstext"));
        b.kosten.kostentraeger = f("KOSTENTRAEGER");
        b.kosten.kostenart = f("KOSTENART");
        b.kosten.profitcenter = f("PROFITCENTER");
        if (!z.Verworfen())
            b.Schreiben(w);
    });
}

class TVtlImportConverter_Bewotec : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BEWOTEC Schnittstelle"); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*"); }

protected:
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override { journal(ein, w); }
    // The tourism software's export stays where it is.
    bool EingabeLoeschbar() const override { return false; }
};

} // namespace

} // namespace bewotec

namespace Konverter {
void BewotecRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BEWOTEC Schnittstelle"), [] { return std::make_unique<bewotec::TVtlImportConverter_Bewotec>(); });
}
} // namespace Konverter
