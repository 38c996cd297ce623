// "LGL Schnittstelle" and "Lexware Schnittstelle": journal exports in which a voucher line (its
// document data and main account) is followed by its split lines (amount and counter account
// each); every split line becomes one booking of the voucher. LGL names its columns in a header
// line and is read through "LGLImport.cfg" (CsvFelder.h); Lexware writes fixed positions.

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QFileInfo>

#include <optional>

namespace {

// Grouping points go before the amount is read in the program's number format.
Currency ohnePunkte(const QString& text)
{
    return ParseConverterAmount(QString(text).remove(u'.'));
}

class TVtlImportConverter_LGL : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("LGL Schnittstelle"); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "LGL-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false); }

protected:
    // This interface leaves its input in place.
    bool EingabeLoeschbar() const override { return false; }
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        TBeleg beleg;
        KonfigurierteDateiLesen(ein, QStringLiteral("LGLImport.cfg"), [&](TKonfigurierteZeile& zeile) { zeileLesen(zeile, beleg, w); });
    }

private:
    // The values of the last voucher line, for its split lines.
    struct TBeleg {
        QString art, nummer, konto, text, waehrung, skontotage, skontoprozent;
        TDateTime datum, valuta;
        int nettotage = 0;
    };

    static void zeileLesen(TKonfigurierteZeile& zeile, TBeleg& b, TVtlTextWriter& w)
    {
        const auto feld = [&](const char* name, const QString& standard = QString()) { return zeile.GetConfiguredField(QString::fromLatin1(name), standard); };
        // The voucher line is told by its own cell: a translation of the empty type (for a keep
        // list) must not turn the split lines into vouchers.
        const QString art = feld("BELART");
        if (!zeile.Zelle(QStringLiteral("BELART")).trimmed().isEmpty()) {
            b.art = art;
            b.datum = ParseConverterDate(feld("BELDAT", QStringLiteral("01.01.0001")));
            b.nummer = feld("FBELNR");
            b.valuta = ParseConverterDate(feld("VALDAT", QStringLiteral("01.01.0001")));
            b.konto = feld("JKNR");
            if (b.konto.startsWith(QLatin1String("20")))
                b.konto.replace(0, 2, u'2');
            b.text = feld("JTXT");
            bool ok = false;
            b.nettotage = feld("OZTAGE").toInt(&ok);
            if (!ok)
                b.nettotage = 0;
            b.waehrung = feld("OWAEHR");
            // The first cash-discount period of the voucher, for every split line.
            b.skontotage = feld("SKTAGE1");
            b.skontoprozent = feld("SKPROZ1");
            return;
        }
        TVtlBewImportLine l;
        l.Set(QStringLiteral("Belegnummer"), b.nummer);
        l.SetDatum(QStringLiteral("Belegdatum"), b.datum);
        l.Set(QStringLiteral("Belegart"), b.art);
        l.SetDatum(QStringLiteral("Valuta"), b.valuta);
        l.SetInt(QStringLiteral("Nettotage"), b.nettotage);
        if (!b.skontotage.isEmpty())
            l.SetInt(QStringLiteral("Skontotage_1"), b.skontotage.toInt());
        if (!b.skontoprozent.isEmpty())
            l.SetBetrag(QStringLiteral("Skontoprozent_1"), ohnePunkte(b.skontoprozent));
        const Currency mwst = ohnePunkte(feld("JSTBETR", QStringLiteral("0")));
        l.SetBetrag(QStringLiteral("Mwst"), mwst);
        // Without a gross column (nor a translation for it) the gross is net plus VAT.
        if (feld("BRUTTOBETRAG", QStringLiteral("@")) != QLatin1String("@"))
            l.SetBetrag(QStringLiteral("Brutto"), ohnePunkte(feld("BRUTTOBETRAG", QStringLiteral("0"))));
        else
            l.SetBetrag(QStringLiteral("Brutto"), ohnePunkte(feld("JBETR", QStringLiteral("0"))) + mwst);
        l.SetMwstProzent(ohnePunkte(feld("JSTPROZ", QStringLiteral("0"))));
        l.Set(QStringLiteral("Waehrung"), feld("WAEHRUNG", b.waehrung));
        l.Set(QStringLiteral("Buchungstext"), b.text + u' ' + feld("JTXT"));
        if (feld("JSH") == QLatin1String("H")) {
            l.Set(QStringLiteral("Soll_Konto"), b.konto);
            l.Set(QStringLiteral("Haben_Konto"), feld("JKNR"));
            l.Set(QStringLiteral("Haben_Mwst_Art_Short"), feld("JSTEUER"));
        } else {
            l.Set(QStringLiteral("Haben_Konto"), b.konto);
            l.Set(QStringLiteral("Soll_Konto"), feld("JKNR"));
            l.Set(QStringLiteral("Soll_Mwst_Art_Short"), feld("JSTEUER"));
        }
        KonfigurierteBuchungSchreiben(zeile, l, w);
    }
};

class TVtlImportConverter_HS3 : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Lexware Schnittstelle"); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.txt", false); }

private:
    static TDateTime datum(const QString& text)
    {
        // The short date format "dd.mm.yyyy" only: an eight-digit text is no date of this file.
        if (!text.contains(u'.'))
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
        return ParseConverterDate(text);
    }

protected:
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        const QString name = QFileInfo(ein).fileName();
        TVtlTextReader r(ein);
        std::optional<QStringList> beleg;
        int lfdNr = 0;
        QString z;
        while (r.ReadLine(z)) {
            if (LeereZeile(z))
                continue;
            const QStringList f = z.split(u';');
            try {
                if (!f[0].isEmpty()) {
                    if (f.size() < 6)
                        throw EConvertError(QStringLiteral("Belegzeile mit %1 statt 6 Feldern").arg(f.size()));
                    beleg = f;
                    ++lfdNr;
                    continue;
                }
                // A split line needs its voucher; without one its date, type and debit account
                // would be missing and the booking a guess.
                if (!beleg)
                    throw EConvertError(QStringLiteral("Aufteilungszeile vor der ersten Belegzeile"));
                if (f.size() < 7)
                    throw EConvertError(QStringLiteral("Aufteilungszeile mit %1 statt 7 Feldern").arg(f.size()));
                const QStringList& b = *beleg;
                TVtlBewImportLine l;
                l.SetInt(QStringLiteral("Lfnd_Nr"), lfdNr);
                l.SetDatum(QStringLiteral("Belegdatum"), datum(b[0]));
                l.Set(QStringLiteral("Belegart"), b[1]);
                l.Set(QStringLiteral("Belegnummer"), b[2]);
                l.Set(QStringLiteral("Buchungstext"), b[3]);
                l.Set(QStringLiteral("Soll_Konto"), b[5]);
                l.Set(QStringLiteral("Haben_Konto"), f[6]);
                l.SetBetrag(QStringLiteral("Brutto"), ohnePunkte(f[4]));
                // No rate in the file: the accounts decide.
                l.SetMwstProzent(Currency(-1));
                w.WriteLine(l.GetasString());
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(r.Zeile()).arg(e.Message()));
            }
        }
    }
};

} // namespace

namespace Konverter {
void LglRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("LGL Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_LGL>(); });
}
void LexwareRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Lexware Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_HS3>(); });
}
} // namespace Konverter
