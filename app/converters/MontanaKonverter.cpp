// "Montana Schnittstelle": the bookings of the hotel system's export, its columns configured in
// "MontanaImport.cfg" ([Default] "Import_2", "Import_3" switch on the further passes,
// "Tagessummen" adds up a day's bookings). A spreadsheet workbook must be saved as CSV first.

#include "app/converters/MontanaKonverter.h"

#include "app/converters/MappeText.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QSaveFile>

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>
#include <vector>

namespace montana {

namespace {

// The day's bookings not yet written. Only lines of the same accounts, type, rate, currency and
// cost codes are added up: one sum over all of them would book every line under the last one's
// accounts. The drop rules hold in this mode too.
class TTagessummen {
public:
    explicit TTagessummen(TVtlTextWriter& w) : fW(w) { }
    void Zeile(const TKonfigurierteBuchung& b, bool verworfen)
    {
        if (!fOffen.empty() && b.datum != fTag)
            Schreiben();
        fTag = b.datum;
        if (verworfen)
            return;
        for (TKonfigurierteBuchung& o : fOffen)
            if (gleich(o, b)) {
                o.mwst += b.mwst;
                o.brutto += b.brutto;
                // Number and text are those of the day's last line.
                o.belegnummer = b.belegnummer;
                o.text = b.text;
                return;
            }
        fOffen.push_back(b);
    }
    void Schreiben()
    {
        for (const TKonfigurierteBuchung& o : fOffen)
            o.Schreiben(fW);
        fOffen.clear();
    }

private:
    static bool gleich(const TKonfigurierteBuchung& a, const TKonfigurierteBuchung& b)
    {
        return a.soll == b.soll && a.haben == b.haben && a.belegart == b.belegart && a.satz == b.satz && a.waehrung == b.waehrung &&
               a.kosten.kostenstelle == b.kosten.kostenstelle && a.kosten.kostentraeger == b.kosten.kostentraeger &&
               a.kosten.kostenart == b.kosten.kostenart && a.kosten.profitcenter == b.kosten.profitcenter;
    }
    TVtlTextWriter& fW;
    std::vector<TKonfigurierteBuchung> fOffen;
    TDateTime fTag;
};

// A dated text with points is read from its first ten characters (a time may follow).
TDateTime datum(const QString& text) { return ParseConverterDate(text.contains(u'.') ? text.left(10) : text); }

} // namespace

QString Einstellungen(const QString& ein)
{
    const QString daneben = QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("MontanaImport.cfg"));
    return QFileInfo::exists(daneben) ? daneben : ProgOrdnerINST + QStringLiteral("MontanaImport.cfg");
}

void Journal(const QString& ein, const QString& cfg, TVtlTextWriter& w)
{
    for (int lauf = 1; lauf <= 3; ++lauf) {
        bool tagessummen = true;
        {
            const std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
            const auto schalter = [&](const QString& key, const char* standard) {
                return (ini ? ini->ReadString(QStringLiteral("Default"), key, QLatin1String(standard)) : QLatin1String(standard)).trimmed().toUpper() ==
                       QLatin1String("J");
            };
            if (lauf > 1 && !schalter(QStringLiteral("Import_%1").arg(lauf), "N"))
                continue;
            tagessummen = schalter(QStringLiteral("Tagessummen"), "J");
        }
        const QString suffix = lauf == 1 ? QString() : QStringLiteral("_%1").arg(lauf);
        TTagessummen summen(w);
        KonfigurierteDateiLesen(ein, TKonfigurierteDatei {cfg, QChar(), {}}, [&](TKonfigurierteZeile& zeile) {
            TKonfigurierteBuchung b = KonfigurierteBuchungLesen(zeile, suffix, datum);
            if (b.belegnummer == QLatin1String("MONAT"))
                b.belegnummer = QString::number(b.datum.ToDate().month());
            if (tagessummen)
                summen.Zeile(b, zeile.Verworfen());
            else if (!zeile.Verworfen())
                b.Schreiben(w);
        });
        summen.Schreiben();
    }
}

namespace {

class TVtlImportConverter_Montana : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Montana Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "Montana-Datei|*.csv|xls-Datei|*.xls|TXT-Datei|*.txt;*.csv|Alle Dateien|*.*");
    }

protected:
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        if (QFileInfo(ein).suffix() == QLatin1String("xls")) {
            // The workbook's first sheet is saved as a ";" file in the temporary folder and read
            // from there; the settings stay those beside the workbook.
            const QString csv = QDir(GetTmpOutputDir()).filePath(QFileInfo(ein).fileName() + QStringLiteral(".csv"));
            QFile::remove(csv);
            QStringList zeilen;
            for (const QStringList& z : MappeText::XlsErstesBlatt(ein)) {
                QStringList f;
                for (QString t : z)
                    f << u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
                zeilen << f.join(u';');
            }
            QSaveFile out(csv);
            if (!out.open(QIODevice::WriteOnly) || out.write(StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) < 0
                || !out.commit())
                throw EConvertError(QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(csv), out.errorString()));
            Journal(csv, Einstellungen(ein), w);
            return;
        }
        Journal(ein, Einstellungen(ein), w);
    }
};

} // namespace

} // namespace montana

namespace Konverter {
void MontanaRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Montana Schnittstelle"), [] { return std::make_unique<montana::TVtlImportConverter_Montana>(); });
}
} // namespace Konverter
