// "BMD AFA-Import" and "BMD AFA-Import (Endwerte)": BMD's fixed-asset list, a delimited text file
// with a header line, into one asset line per asset for the fixed-asset import: the values at the
// beginning of the fiscal year, or those at its end for the assets that still have an
// acquisition value then. The asset file is in the DOS code page, every field followed by a TAB.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <memory>

namespace bmdafa {

// The list's amounts: a trailing minus in front, grouping points removed.
Currency betrag(const QString& text)
{
    // The minus has to move to the front before the number is parsed: "1.234,50-" becomes
    // "-1.234,50" and then "-1234,50".
    QString t = text.trimmed();
    if (t.endsWith(u'-'))
        t = u'-' + t.chopped(1);
    t.remove(u'.');
    return ParseConverterAmount(t);
}

// A value as the asset line carries it: the text without its grouping points.
QString wertText(const QString& text) { return QString(text).remove(u'.'); }

// Both variants share this one conversion. The derived class changes just the displayed name and
// the switch GetuseEndwert, which decides column by column whether opening or closing values are
// taken.
class TVtlImportConverter_BMDAFA : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BMD AFA-Import"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("AFA-Datei:", "BMD-Datei|*.csv;*.*", false); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString aus = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // Raises on any failure, so the importer below is added for a completely written file
        // only.
        anlagenSchreiben(ein, aus);
        ImporterAnhaengen(QStringLiteral("VTL_AFA"), aus, ein);
    }

protected:
    virtual bool GetuseEndwert() const { return false; }

private:
    // Reads the list line by line, fills an array of 41 columns for each asset and writes it as
    // one line. Column names are resolved through the header and, where present, the settings file
    // beside the input.
    void anlagenSchreiben(const QString& ein, const QString& aus) const
    {
        // The end of the open fiscal year dates every asset line and every disposal, so nothing
        // can be converted without one.
        if (!AktBuchungsJahr)
            throw EConvertError(QStringLiteral("Es ist kein Buchungsjahr geöffnet."));
        const QDate ende = AktBuchungsJahr->LBis_Datum().ToDate();
        const QFileInfo fi(ein);
        const QString cfg = QDir(fi.absolutePath()).filePath(QStringLiteral("PELUMAImport.cfg"));
        // The settings file is optional; without it a null pointer goes to the row object. That
        // object gets the raw pointer, so ini must be declared before it and outlive it.
        const std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
        TVtlTextReader r(ein);
        // Written whole or not at all: a failed conversion leaves no half file for the import.
        QSaveFile w(aus);
        if (!w.open(QIODevice::WriteOnly))
            throw EInOutError(QStringLiteral("%1 kann nicht geschrieben werden").arg(aus));
        QString z;
        // An empty input skips the whole block and still commits, which leaves an empty output
        // file.
        if (r.ReadLine(z)) {
            // TAB is used when the file has the suffix "txt" and its header contains one; in all
            // other cases the separator is ";". The header decides for the whole file.
            const QChar sep = fi.suffix() == QLatin1String("txt") && z.contains(u'\t') ? u'\t' : u';';
            const QStringList kopf = CsvTeilen(z.toUpper(), sep, u'"');
            TKonfigurierteZeile zeile(kopf, ini.get());
            const bool e = GetuseEndwert();
            while (r.ReadLine(z)) {
                if (z.trimmed().isEmpty())
                    continue;
                // The row object is reused: it keeps the header and settings, and just the field
                // values are replaced for each line.
                zeile.Neu(CsvTeilen(z, sep, u'"'));
                try {
                    // Three ways to read a column: f gives the text as it is, b the amount for
                    // comparisons, t the text without grouping points for output. A malformed
                    // amount therefore raises only in columns that are read through b.
                    const auto f = [&](const char* name) { return zeile.GetConfiguredField(QString::fromUtf8(name)); };
                    const auto b = [&](const char* name) { return betrag(f(name)); };
                    const auto t = [&](const char* name) { return wertText(f(name)); };
                    QStringList a(41);
                    // The column numbers count from 1, so 41 is the last valid one. Columns not
                    // set here stay empty but still take up their place in the line.
                    const auto setze = [&](int n, const QString& v) { a[n - 1] = v; };
                    setze(1, QStringLiteral("Anlagegut"));
                    setze(2, ende.toString(QStringLiteral("yyyyMM")));
                    // Short account numbers are filled up with zeros, "27" to "0027"; longer ones
                    // are not cut.
                    const QString konto = f("KTO-NR").rightJustified(4, u'0');
                    setze(3, konto);
                    setze(4, f("Inv-Nr1"));
                    setze(5, f("Nr"));
                    // The asset's key: account "27" with "15" and "2" gives "0027-152". No
                    // separator stands between the last two parts.
                    setze(8, konto + u'-' + f("INV-NR1") + f("NR"));
                    setze(9, f("1. Bezeichnung") + f("2. Bezeichnung") + f("3. Bezeichnung") + f("4. Bezeichnung") + f("5. Bezeichnung"));
                    setze(11, f("Ansch-Dat"));
                    setze(12, f("Inb-Dat"));
                    // For opening values, an asset with no acquisition value at the start of the
                    // year takes its addition instead: with "0,00" in "AW-Anf" and "5.000,00" in
                    // "Zugang" the column holds "5000,00".
                    setze(13, e ? t("AW-Ende") : (b("AW-Anf") != Currency() ? t("AW-Anf") : t("Zugang")));
                    setze(14, e ? t("BW-Ende") : t("BWAnf"));
                    // Any disposal amount other than zero marks the asset as disposed of. The date
                    // written is the last day of the fiscal year, for example "20241231", as no
                    // disposal date is read from the list.
                    const bool abgang = b("AW-Abgang") != Currency();
                    setze(16, abgang ? ende.toString(QStringLiteral("yyyyMMdd")) : QString());
                    setze(17, abgang ? QStringLiteral("1") : QStringLiteral("0"));
                    setze(18, f("NDauer"));
                    setze(19, f("AfAProz"));
                    setze(21, e ? t("AfAkumEnde") : t("AfAkumAnf"));
                    // With a rate of zero, columns 22 to 24 and 40 stay empty.
                    const bool ifb = b("IFBProz") != Currency();
                    if (ifb) {
                        setze(22, QStringLiteral("IFB"));
                        setze(23, t("IFBProz"));
                        setze(24, e ? t("IFBEnde") : (b("AIFBAnf") != Currency() ? t("IFBAnf") : t("IFBZugang")));
                    }
                    setze(26, t("Versichwert"));
                    setze(32, f("Lieferant"));
                    // Trimming removes the blank that the join leaves at one end when either part
                    // is empty.
                    setze(33, QStringList({f("Ort"), f("Strasse")}).join(u' ').trimmed());
                    setze(39, e ? t("BRGWGEnde") : t("BRGWGAnf"));
                    if (ifb)
                        setze(40, e ? t("BRGesEnde") : t("BRGesAnf"));
                    // Tested after the columns are filled, so a malformed amount raises even for
                    // an asset that would be left out here.
                    if (e && b("AW-Ende") == Currency())
                        continue;
                    // The join puts 40 TABs between 41 columns; the one added after it closes the
                    // last field.
                    w.write(AnsiToOemStr(StrToAnsi(a.join(u'\t') + u'\t' + QStringLiteral("\r\n"))));
                } catch (const Exception& x) {
                    // Discards what was written so far; a file already at the target path stays as
                    // it was.
                    w.cancelWriting();
                    throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(fi.fileName()).arg(r.Zeile()).arg(x.Message()));
                }
            }
        }
        // The result of each write is not looked at above, because QSaveFile remembers a write
        // error and commit then returns false.
        if (!w.commit())
            throw EInOutError(QStringLiteral("%1 kann nicht geschrieben werden").arg(aus));
    }
};

class TVtlImportConverter_BMDAFA_Endwerte : public TVtlImportConverter_BMDAFA {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BMD AFA-Import (Endwerte)"); }

protected:
    bool GetuseEndwert() const override { return true; }
};

} // namespace bmdafa

namespace Konverter {
void BmdAfaRegistrieren()
{
    // Two entries over the same conversion, so the user picks opening or closing values by
    // choosing the converter.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BMD AFA-Import"), [] { return std::make_unique<bmdafa::TVtlImportConverter_BMDAFA>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BMD AFA-Import (Endwerte)"),
                                              [] { return std::make_unique<bmdafa::TVtlImportConverter_BMDAFA_Endwerte>(); });
}
} // namespace Konverter
