// "DATEV Schnittstelle": the older DATEV data-file group (control file DV01 or EV01 with its data
// files) into Journal.txt and Kunde.txt. Every booking record of every booking file becomes a
// line, the last one of a file too; a damaged file stops the run before anything is imported.

#include "app/converters/Konverter.h"
#include "app/converters/framework/DatevKneDatei.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// The conversion of one read group into the intermediate files.
class TDATEVtoImport {
public:
    QString Zwischenkonto;
    QString OutputBewFileName;
    QString OutputStammFileName;
    const DatevKne::TGruppe* DATEVFileGrp = nullptr;

    void WriteToFile()
    {
        bewegungen();
        kunden();
    }

private:
    QString konto(const QString& nr) const
    {
        const QString t = nr.trimmed();
        return t.isEmpty() || t.count(u'0') == t.size() ? Zwischenkonto : t;
    }

    static Currency hundertstel(const DatevKne::TSatz& s, int vorzeichen, int betrag)
    {
        const long long n = s.Hat(betrag) ? s.Zahl(betrag) : 0;
        const Currency c = Currency::FromRaw(n * (Currency::Scale / 100));
        return s.Wert(vorzeichen) == QLatin1String("-") ? -c : c;
    }

    static int jahrDerDatei(const DatevKne::TDatei& d)
    {
        bool ok = false;
        const int j = d.Kopf.count(311) ? d.Kopf.at(311).toInt(&ok) % 100 : 0;
        if (!ok)
            return 0;
        // Years 80 to 99 belong to the last century.
        return j < 80 ? 2000 + j : 1900 + j;
    }

    void bewegungen()
    {
        QFile::remove(OutputBewFileName);
        std::unique_ptr<TVtlTextWriter> w;
        for (const DatevKne::TDatei& d : DATEVFileGrp->Dateien) {
            if (d.Art() != QLatin1String("11"))
                continue;
            // No empty first line: the booking import would count it as a refused booking.
            if (!w)
                w = std::make_unique<TVtlTextWriter>(OutputBewFileName, true);
            const int jahr = jahrDerDatei(d);
            for (const DatevKne::TSatz& s : d.Saetze)
                w->WriteLine(zeile(s, jahr).GetasString());
        }
        if (w)
            w->Close();
    }

    TVtlBewImportLine zeile(const DatevKne::TSatz& s, int jahr) const
    {
        TVtlBewImportLine l;
        l.Set(QStringLiteral("Belegart"), QStringLiteral("AR"));
        TDateTime datum(0);
        const long long ddmm = s.Zahl(512);
        const QDate d(jahr, int(ddmm % 100), int(ddmm / 100));
        if (jahr != 0 && ddmm > 0 && d.isValid())
            datum = TDateTime::FromDate(d);
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        l.Set(QStringLiteral("Belegnummer"), s.Wert(508));
        l.Set(QStringLiteral("Rechnungsnummer"), s.Wert(508));
        l.SetDatum(QStringLiteral("Rechnungsdatum"), datum);
        Currency brutto = hundertstel(s, 501, 502);
        l.SetBetrag(QStringLiteral("Brutto_Inland"), hundertstel(s, 531, 532));
        l.Set(QStringLiteral("Buchungstext"), s.Wert(524));
        l.Set(QStringLiteral("Kostenstelle"), s.Wert(516));
        l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("S"));
        QString haben = konto(s.Wert(506)), soll = konto(s.Wert(514));
        // Six implied decimals, kept to four.
        const long long kurs = s.Hat(536) ? s.Zahl(536) : 0;
        l.SetBetrag(QStringLiteral("Kurs"), Currency::FromRaw((kurs + 50) / 100));
        l.SetInt(QStringLiteral("Lfnd_Nr"), 0);
        l.SetMwstProzent(Currency(-1));
        l.Set(QStringLiteral("Soll_UIDNummer"), s.Wert(526));
        const QString waehrung = s.Wert(530);
        l.Set(QStringLiteral("Waehrung"), waehrung == QLatin1String("1") ? QStringLiteral("EUR") : waehrung);
        l.Set(QStringLiteral("Waehrung_Inland"), s.Wert(534));
        // A negative amount is booked the other way round, unless the credit account is the
        // shorter one (then the sides stay as the file gives them).
        if (s.Wert(501) == QLatin1String("-") && haben.size() >= soll.size()) {
            brutto = -brutto;
            std::swap(soll, haben);
        }
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.Set(QStringLiteral("Haben_Konto"), haben);
        return l;
    }

    void kunden()
    {
        TVtlTextWriter w(OutputStammFileName, true);
        w.WriteLine(TVtlStammKundeImpLine().GetasString());
        for (const DatevKne::TDatei& d : DATEVFileGrp->Dateien)
            if (d.Art() == QLatin1String("13"))
                VtlImportConverter::Melden(7, QStringLiteral("%1: Stammdaten des älteren DATEV-Formats sind in dieser Version noch nicht verfügbar; "
                                                             "die Kunden dieser Datei werden nicht übernommen.")
                                                  .arg(QFileInfo(d.Name).fileName()));
        w.Close();
    }
};

class TVtlImportConverter_DATEV : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("DATEV Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Datev-Datei:", "Datev-Datei|DV*.*;EV*.*"); }

    void ConvertFiles() override
    {
        if (GetInputFileName(0).isEmpty())
            return;
        const DatevKne::TGruppe gruppe = DatevKne::CreateAndReadDATEV(GetInputFileName(0));
        for (const QString& n : gruppe.Uebergangen)
            VtlImportConverter::Melden(6, QStringLiteral("%1: als bereits verarbeitet gekennzeichnet, übergangen").arg(n));
        TDATEVtoImport c;
        c.Zwischenkonto = QStringLiteral("999");
        c.OutputStammFileName = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        c.OutputBewFileName = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        c.DATEVFileGrp = &gruppe;
        c.WriteToFile();
        ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), c.OutputStammFileName);
        if (QFileInfo::exists(c.OutputBewFileName))
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), c.OutputBewFileName, GetInputFileName(0));
        else
            VtlImportConverter::Melden(6, QStringLiteral("%1: keine Buchungsdaten").arg(QFileInfo(GetInputFileName(0)).fileName()));
    }
};

} // namespace

namespace Konverter {
void DatevFormatRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("DATEV Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_DATEV>(); });
}
} // namespace Konverter
