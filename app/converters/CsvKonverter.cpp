// "CSV Schnittstelle": bookings of any system that writes a delimited file with a header line.
// Columns are found by their names; "CSVImport.cfg" in the input's folder may rename them,
// translate values, fill empty cells and keep or drop lines (CsvFelder.h). A ".txt" file is
// TAB-separated, any other ";" with the double quote enclosing fields.

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_CSV : public TJournalDateiKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("CSV Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.CSV;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
    }

protected:
    // This interface never removes its input.
    bool EingabeLoeschbar() const override { return false; }
    void journalSchreiben(const QString& ein, TVtlTextWriter& w) override
    {
        KonfigurierteDateiLesen(ein, QStringLiteral("CSVImport.cfg"), [&](TKonfigurierteZeile& zeile) { buchung(zeile, w); });
    }

private:
    static void buchung(TKonfigurierteZeile& zeile, TVtlTextWriter& w)
    {
        const TKonfigurierteBuchung b = KonfigurierteBuchungLesen(zeile);
        if (!zeile.Verworfen())
            b.Schreiben(w);
    }
};

} // namespace

namespace Konverter {
void CsvRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("CSV Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_CSV>(); });
}
} // namespace Konverter
