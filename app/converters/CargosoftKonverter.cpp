// "Cargosoft Schnittstelle": the journal lines of the logistics system (account kind "S") with
// their counter accounts, home-currency amounts, due days and sign. A file enters "already.txt"
// only once its import went through, so a failed or refused run converts it again.

#include "app/converters/CargosoftKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>

#include <dirent.h>

namespace cargosoft {

namespace {

const char* const kSpalten =
    "Journalnummer|Buchungsperiode|Kontoart|Kontonummer|Position|Buchungstext|Belegdatum|Belegart|Belegnummer|InterneBelegnummer|"
    "Bruttobetrag|Nettobetrag|Währungscode|Kurs|Steuerschlüssel|Kostenstelle|Zahlungsbedinung|Fälligkeitsdatum|Bruttobetrag-HWG|"
    "Nettobetrag-HWG|Gegenkontoart|Gegenkontonummer|Mandant|Niederlassung|Originalbelegnummer|Projekt|Kostenträger|Steuerbetrag-HWG|"
    "Steuerbetrag-FWG|Leistungsart|Modus|Bereich|Hauptabteilung|Unterabteilung|BL-Nummer|BEzahlt-Kennzeichen|Barcode|Leistungsmonat|"
    "Mitarbeiter-Login|AdressartCS|AdressnummerCS|Auftragdatum|Leistungsdatum|Ursprungsbelegnummer|BelegdatumUrsprungsbeleg|"
    "Fremwährungsbetrag der Zeile|Währungsschlüssel der Zeile|Währungskurs zum Währungsschlüssel der Zz";

const QString kListe = QStringLiteral("already.txt");

// Day, month and year in eight characters, or a text with points.
TDateTime datum(const QString& text) { return ParseConverterDateTagVorn(text); }

// An empty cell is the field's default.
int ganzzahl(const QString& text, const char* feld, int standard)
{
    if (text.trimmed().isEmpty())
        return standard;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("%1: \"%2\" ist keine ganze Zahl").arg(QString::fromUtf8(feld), text));
    return n;
}

// Gross from its column, the VAT then gross less net where the net column is there too;
// without a gross column net plus the VAT given.
void betraege(TKonfigurierteZeile& z, const QString& brutto, const QString& netto, Currency& b, Currency& mwst)
{
    if (z.GetConfiguredField(brutto, QStringLiteral("@")) != QLatin1String("@")) {
        b = ParseConverterAmount(z.GetConfiguredField(brutto, QStringLiteral("0")));
        if (z.GetConfiguredField(netto, QStringLiteral("@")) != QLatin1String("@"))
            mwst = b - ParseConverterAmount(z.GetConfiguredField(netto, QStringLiteral("0")));
    } else
        b = ParseConverterAmount(z.GetConfiguredField(netto, QStringLiteral("0"))) + mwst;
}

void zeile(TKonfigurierteZeile& z, TVtlTextWriter& w)
{
    const auto f = [&](const char* name, const QString& standard = QString()) { return z.GetConfiguredField(QString::fromUtf8(name), standard); };
    if (f("KONTOART") != QLatin1String("S"))
        return;
    TVtlBewImportLine l;
    QString beleg = f("INTERNEBELEGNUMMER");
    const QString rechnung = f("BELEGNUMMER");
    l.Set(QStringLiteral("Rechnungsnummer"), rechnung);
    l.Set(QStringLiteral("Belegart"), f("BELEGART", QStringLiteral("AR")));
    const int vorzeichen = ganzzahl(f("VORZEICHEN", QStringLiteral("1")), "Vorzeichen", 1);
    const QString gegenart = f("GEGENKONTOART");
    if (gegenart == QLatin1String("D") && !rechnung.isEmpty())
        beleg = rechnung;
    l.Set(QStringLiteral("Belegnummer"), beleg);

    const TDateTime belegdatum = datum(f("BELEGDATUM", QStringLiteral("01.01.0001")));
    l.SetDatum(QStringLiteral("Belegdatum"), belegdatum);
    // An empty due date (a cash booking) gives no due days, not an error.
    const QString faelligText = f("FÄLLIGKEITSDATUM", QStringLiteral("01.01.0001"));
    const int tage = faelligText.trimmed().isEmpty() ? 0 : int(std::lround(double(datum(faelligText)) - double(belegdatum)));
    l.SetInt(QStringLiteral("Nettotage"), tage < 0 || tage > 100 ? 0 : tage);

    Currency mwst = ParseConverterAmount(f("MWSTBETRAG", QStringLiteral("0"))), brutto;
    betraege(z, QStringLiteral("BRUTTOBETRAG"), QStringLiteral("NETTOBETRAG"), brutto, mwst);
    const QString schluessel = f("STEUERSCHLÜSSEL");
    l.SetMwstProzent(schluessel == QLatin1String("0EU") ? Currency() : ParseConverterAmount(schluessel));
    l.Set(QStringLiteral("Waehrung"), f("WÄHRUNGSCODE", QStringLiteral("EUR")));
    l.SetBetrag(QStringLiteral("Kurs"), ParseConverterAmount(f("KURS")));

    Currency mwstInland = ParseConverterAmount(f("STEUERBETRAG-HWG")), bruttoInland;
    betraege(z, QStringLiteral("BRUTTOBETRAG-HWG"), QStringLiteral("NETTOBETRAG-HWG"), bruttoInland, mwstInland);

    l.Set(QStringLiteral("Buchungstext"), f("BUCHUNGSTEXT"));
    TKostenanteil k;
    k.kostenstelle = f("KOSTENSTELLE");
    k.kostentraeger = f("KOSTENTRÄGER");
    k.kostenart = f("KOSTENART");
    k.profitcenter = f("PROFITCENTER");

    if (!f("KUNDE").isEmpty() || gegenart == QLatin1String("D")) {
        l.Set(QStringLiteral("Soll_Konto"), f("GEGENKONTONUMMER"));
        l.Set(QStringLiteral("Haben_Konto"), f("KONTONUMMER"));
    } else if (!f("LIEFERANT").isEmpty() || gegenart == QLatin1String("K")) {
        l.Set(QStringLiteral("Soll_Konto"), f("KONTONUMMER"));
        l.Set(QStringLiteral("Haben_Konto"), f("GEGENKONTONUMMER"));
    } else {
        l.Set(QStringLiteral("Soll_Konto"), f("SOLLKONTO"));
        l.Set(QStringLiteral("Haben_Konto"), f("HABENKONTO"));
    }
    // Payment term 0 is none: the booking import would look for a term of that code.
    if (const int zb = ganzzahl(f("ZAHLUNGSBEDINUNG", QStringLiteral("0")), "Zahlungsbedinung", 0); zb != 0)
        l.SetInt(QStringLiteral("Zahlungsbedingung"), zb);

    const int64_t vz = vorzeichen;
    l.SetBetrag(QStringLiteral("Brutto"), brutto * vz);
    l.SetBetrag(QStringLiteral("Mwst"), mwst * vz);
    l.SetBetrag(QStringLiteral("Brutto_Inland"), bruttoInland * vz);
    l.SetBetrag(QStringLiteral("Mwst_Inland"), mwstInland * vz);
    if (!z.Verworfen())
        Kostenzeilen::BuchungMitKosten(w, l, k);
}

} // namespace

const QStringList& Spalten()
{
    // Always split at "|": split at a ";" file's separator the list stays one name and no line
    // would ever book.
    static const QStringList s = QString::fromUtf8(kSpalten).toUpper().split(u'|');
    return s;
}

void Datei(const QString& ein, TVtlTextWriter& w)
{
    const QFileInfo fi(ein);
    const QChar sep = fi.suffix() == QLatin1String("txt") ? u'|' : u';';
    KonfigurierteDateiLesen(ein, TKonfigurierteDatei {QDir(fi.absolutePath()).filePath(QStringLiteral("CargosoftImport.cfg")), sep, Spalten()},
                            [&](TKonfigurierteZeile& z) { zeile(z, w); });
}

QStringList NeueDateien(const QString& gewaehlt, const QStringList& bereits)
{
    QSet<TDateiname> schon;
    schon.reserve(bereits.size() + 1);
    for (const QString& b : bereits)
        schon.insert({b});
    schon.insert({kListe});
    const QFileInfo fi(gewaehlt);
    QStringList r;
    if (fi.fileName().compare(kListe, Qt::CaseInsensitive) != 0) {
        if (!schon.contains({fi.fileName()}))
            r << fi.fileName();
        return r;
    }
    // Files only, by name without regard to case: the listing order of the file system is no order.
    // Names only: a folder of many files already taken is passed over without a look at each
    // (the entry's type from the listing; only an entry of unknown type or a link is looked up).
    const QString pfad = fi.absolutePath();
    if (DIR* d = ::opendir(QFile::encodeName(pfad).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString name = QFile::decodeName(e->d_name);
            if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) || schon.contains({name}))
                continue;
            if (e->d_type == DT_REG || ((e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) && QFileInfo(QDir(pfad).filePath(name)).isFile()))
                r << name;
        }
        ::closedir(d);
    }
    std::sort(r.begin(), r.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return r;
}

namespace {

class TVtlImportConverter_Cargosoft : public TListenKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Cargosoft Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "Cargosoft-Datei|*.csv;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
    }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QDir ordner = QFileInfo(ein).absoluteDir();
        ListeLesen(ordner.filePath(kListe));
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        {
            TVtlTextWriter w(journal, true);
            for (const QString& name : NeueDateien(ein, Bereits())) {
                Datei(ordner.filePath(name), w);
                Konvertiert(name);
            }
            w.Close();
        }
        JournalImporter(journal);
    }
};

} // namespace

} // namespace cargosoft

namespace Konverter {
void CargosoftRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Cargosoft Schnittstelle"), [] { return std::make_unique<cargosoft::TVtlImportConverter_Cargosoft>(); });
}
} // namespace Konverter
