// "BRASKO Schnittstelle" reads one booking per "~"-separated line, its accounts from "BRASKO.cfg"
// in the section of the line's booking code; "PELUMA Schnittstelle" reads a delimited file with
// a header line through "PELUMAImport.cfg" like the generic CSV interface, its accounts from the
// translation file that [Default] "Translate" names, in the section of the code's first four
// characters. Both settings files lie beside the input; without them accounts stay empty.

#include "app/converters/BraskoPelumaKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>

namespace braskopeluma {

QString SatzSchluessel(Currency satz)
{
    const auto ganz = int64_t(DivRoundHalfEven(satz.Raw(), Currency::Scale));
    return QStringLiteral("SollKonto_%1").arg(ganz, 2, 10, QLatin1Char('0'));
}

QString SollKontoNachSatz(const TIniFile* ini, const QString& abschnitt, Currency satz)
{
    if (!ini)
        return {};
    const QString konto = ini->ReadString(abschnitt, SatzSchluessel(satz), QString());
    return konto.isEmpty() ? ini->ReadString(abschnitt, QStringLiteral("SollKonto"), QString()) : konto;
}

QString OhneDatum(const QString& beleg, TDateTime datum, bool schneiden)
{
    if (schneiden && beleg.endsWith(datum.ToDate().toString(QStringLiteral("yyyyMMdd"))))
        return beleg.chopped(8);
    return beleg;
}

Currency PelumaBetrag(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'-'))
        t = u'-' + t.chopped(1);
    return ParseKommaOderPunkt(t.replace(u'.', u','));
}

namespace {

std::unique_ptr<TIniFile> einstellungen(const QString& datei)
{
    return QFileInfo::exists(datei) ? std::make_unique<TIniFile>(datei, TIniFile::TLesen::Einmal) : nullptr;
}
QString lesen(const TIniFile* ini, const QString& abschnitt, const QString& schluessel)
{
    return ini ? ini->ReadString(abschnitt, schluessel, QString()) : QString();
}
bool ohneDatum(const TIniFile* ini) { return lesen(ini, QStringLiteral("Default"), QStringLiteral("BelegnummerOhneDatum")).trimmed() == QLatin1String("J"); }

// Exactly eight characters, year, month and day.
TDateTime braskoDatum(const QString& text)
{
    if (text.size() != 8 || text.contains(u'.'))
        throw EConvertError(QStringLiteral("Fehler: %1 ist kein Datum!").arg(text));
    return ParseConverterDate(text);
}

// A BRASKO line converted, or none for a line of another kind.
void braskoZeile(const QStringList& f, const TIniFile* ini, TVtlTextWriter& w)
{
    bool zahl = false;
    const int art = f.size() > 3 ? f[3].trimmed().toInt(&zahl) : -1;
    const bool art1 = f.size() > 43 && zahl && art == 1;
    const bool art0 = f.size() > 62 && (!zahl || art == 0);
    if (!art1 && !art0)
        return;
    TKonfigurierteBuchung b;
    b.datum = braskoDatum(f[4]);
    b.belegnummer = OhneDatum(f[2], b.datum, ohneDatum(ini));
    b.brutto = ParseConverterAmount(f[29]);
    b.mwst = ParseConverterAmount(f[30]);
    b.satz = ParseConverterAmount(f[33]);
    b.waehrung = f[42];
    const QString& marke = f.size() > 44 ? f[44] : QString();
    b.belegart = marke == QLatin1String("G") ? QStringLiteral("GU") : QStringLiteral("ER");
    if (ini && !marke.isEmpty() && ini->ValueExists(QStringLiteral("Belegart"), marke))
        b.belegart = ini->ReadString(QStringLiteral("Belegart"), marke, b.belegart);
    const QString& code = f[1];
    b.soll = SollKontoNachSatz(ini, code, b.satz);
    b.haben = lesen(ini, code, QStringLiteral("HabenKonto"));
    b.kosten.kostenstelle = lesen(ini, code, QStringLiteral("Kst"));
    b.kosten.kostentraeger = lesen(ini, code, QStringLiteral("Ktr"));
    b.kosten.kostenart = lesen(ini, code, QStringLiteral("Koart"));
    if (art1) {
        b.kosten.profitcenter = lesen(ini, code, QStringLiteral("Profitcenter"));
    } else {
        const QString& pc = f[62];
        const qsizetype u = pc.indexOf(u'_');
        b.kosten.profitcenter = u < 0 ? pc : pc.mid(u + 1);
    }
    TVtlBewImportLine l = b.Zeile();
    const QString& valuta = f[43];
    if (!valuta.isEmpty() && valuta != QLatin1String("0"))
        l.SetDatum(QStringLiteral("Valuta"), braskoDatum(valuta));
    l.SetDatum(QStringLiteral("Rechnungsdatum"), b.datum);
    Kostenzeilen::BuchungMitKosten(w, l, b.kosten);
}

void braskoJournal(const QString& ein, TVtlTextWriter& w)
{
    const std::unique_ptr<TIniFile> ini = einstellungen(QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("BRASKO.cfg")));
    TVtlTextReader r(ein);
    QString z;
    while (r.ReadLine(z)) {
        try {
            braskoZeile(z.split(u'~'), ini.get(), w);
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(ein).fileName()).arg(r.Zeile()).arg(e.Message()));
        }
    }
}

// The empty date the files write as "01.01.0001".
TDateTime ohneJahrEins(TDateTime d) { return d.ToDate().year() <= 1 ? TDateTime() : d; }

void pelumaJournal(const QString& ein, TVtlTextWriter& w)
{
    const QString cfg = QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("PELUMAImport.cfg"));
    const std::unique_ptr<TIniFile> ini = einstellungen(cfg);
    const bool schneiden = ohneDatum(ini.get());
    std::unique_ptr<TIniFile> uebersetzung;
    if (const QString t = lesen(ini.get(), QStringLiteral("Default"), QStringLiteral("Translate")).trimmed(); !t.isEmpty())
        uebersetzung = einstellungen(QDir(QFileInfo(cfg).absolutePath()).filePath(t));
    // TAB only for a ".txt" file whose header line holds one.
    QChar sep = u';';
    if (QFileInfo(ein).suffix() == QLatin1String("txt")) {
        TVtlTextReader r(ein);
        QString kopf;
        if (r.ReadLine(kopf) && kopf.contains(u'\t'))
            sep = u'\t';
    }
    KonfigurierteDateiLesen(ein, TKonfigurierteDatei {cfg, sep, {}}, [&](TKonfigurierteZeile& zeile) {
        TKonfigurierteBuchung b = KonfigurierteBelegLesen(zeile, QString(), {}, PelumaBetrag);
        b.belegnummer = OhneDatum(b.belegnummer, b.datum, schneiden);
        const QString code = zeile.GetConfiguredField(QStringLiteral("zflbz")).left(4);
        const auto t = [&](const char* schluessel) {
            return code.isEmpty() ? QString() : lesen(uebersetzung.get(), code, QLatin1String(schluessel));
        };
        b.kosten.kostenstelle = t("Kst");
        b.kosten.kostentraeger = t("Ktr");
        b.kosten.kostenart = t("Koart");
        b.kosten.profitcenter = t("Profitcenter");
        b.soll = code.isEmpty() ? QString() : SollKontoNachSatz(uebersetzung.get(), code, b.satz);
        b.haben = zeile.GetConfiguredField(QStringLiteral("HabenKonto"));
        TVtlBewImportLine l = b.Zeile();
        l.SetBetrag(QStringLiteral("Skontoprozent_1"), PelumaBetrag(zeile.GetConfiguredField(QStringLiteral("zskpr"))));
        bool ok = false;
        const int tage = zeile.GetConfiguredField(QStringLiteral("zbd1t")).trimmed().toInt(&ok);
        l.SetInt(QStringLiteral("Skontotage_1"), ok ? tage : 0);
        l.SetDatum(QStringLiteral("Valuta"), ohneJahrEins(ParseConverterDate(zeile.GetConfiguredField(QStringLiteral("faedt"), QStringLiteral("01.01.0001")))));
        l.SetDatum(QStringLiteral("Rechnungsdatum"), b.datum);
        if (!zeile.Verworfen())
            Kostenzeilen::BuchungMitKosten(w, l, b.kosten);
    });
}

class TVtlImportConverter_BRASKO : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BRASKO Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "BRASKO-Datei|*.fix;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }

protected:
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override { braskoJournal(ein, w); }
};

class TVtlImportConverter_PELUMA : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("PELUMA Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "PELUMA-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }

protected:
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override { pelumaJournal(ein, w); }
};

} // namespace

} // namespace braskopeluma

namespace Konverter {
void BraskoPelumaRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BRASKO Schnittstelle"), [] { return std::make_unique<braskopeluma::TVtlImportConverter_BRASKO>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("PELUMA Schnittstelle"), [] { return std::make_unique<braskopeluma::TVtlImportConverter_PELUMA>(); });
}
} // namespace Konverter
