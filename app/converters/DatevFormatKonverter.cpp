// "DATEV Schnittstelle": the older DATEV data-file group (control file DV01 or EV01 with its data
// files) into Journal.txt and Kunde.txt. Every booking record of every booking file becomes a
// line, the last one of a file too; every account of a master-data file a customer line. A
// damaged file stops the run before anything is imported.

#include "app/converters/Konverter.h"
#include "app/converters/framework/DatevKneDatei.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <map>

namespace {

// The conversion of one read group into the intermediate files.
class TDATEVtoImport {
public:
    QString Zwischenkonto;
    QString OutputBewFileName;
    QString OutputStammFileName;
    const DatevKne::TGruppe* DATEVFileGrp = nullptr;
    // Master-data texts come in the DOS code page.
    bool ConvertToAnsi = false;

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

    QString wert(const DatevKne::TSatz& s) const
    {
        const QByteArray b = s.Wert(904).toLatin1();
        return ConvertToAnsi && !b.isEmpty() ? AnsiToStr(OemToAnsiStr(b)) : AnsiToStr(b);
    }

    void kunden()
    {
        TVtlTextWriter w(OutputStammFileName, true);
        w.WriteLine(TVtlStammKundeImpLine().GetasString());
        for (const DatevKne::TDatei& d : DATEVFileGrp->Dateien) {
            if (d.Art() != QLatin1String("13"))
                continue;
            size_t i = 0;
            while (i < d.Saetze.size())
                kunde(d.Saetze, i, w);
        }
        w.Close();
    }

    // One account from index i on: from its item 101 up to the next 101 (left for the next pass).
    void kunde(const std::vector<DatevKne::TSatz>& saetze, size_t& i, TVtlTextWriter& w) const
    {
        TVtlStammKundeImpLine l;
        l.Set(QStringLiteral("Sprache"), QStringLiteral("D"));
        l.SetInt(QStringLiteral("AnzeigeKennzeichen"), 1);
        l.Set(QStringLiteral("Name1"), QStringLiteral("Leer"));
        l.Set(QStringLiteral("Nation_Code"), QStringLiteral("A"));
        l.SetInt(QStringLiteral("Bereich_Code"), 1);
        l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        l.SetInt(QStringLiteral("Zahlungsbedingung_Code"), 1);
        l.Set(QStringLiteral("Zahlart_Short"), QStringLiteral("O"));
        l.SetInt(QStringLiteral("Zahlgruppe_Code"), 1);
        l.Set(QStringLiteral("Mahnsperre_Short"), QStringLiteral("N"));
        l.SetInt(QStringLiteral("Preisliste_Code"), 1);
        static const std::map<long long, const char*> felder = {
            {102, "Kontonummer"}, {103, "Name1"},  {106, "Plz"},         {107, "Ort"},      {108, "Strasse"},  {130, "Bankbezeichnung"},
            {203, "Name2"},       {500, "UID_Nummer"}, {702, "Nation_Code"}, {703, "Sprache"}, {710, "Telefon1"}, {711, "Fax"},
            {712, "Email"},       {740, "Matchcode"},  {802, "Telefon2"},    {803, "Homepage"},
        };
        bool begonnen = false;
        QString kontonummer, blz, iban, bic;
        for (; i < saetze.size(); ++i) {
            const DatevKne::TSatz& s = saetze[i];
            if (!s.Hat(902))
                continue;
            const long long nr = s.Zahl(902);
            if (nr == 101) {
                if (begonnen)
                    break;
                begonnen = true;
                continue;
            }
            if (!begonnen)
                continue;
            const QString v = wert(s);
            if (const auto f = felder.find(nr); f != felder.end()) {
                l.Set(QString::fromLatin1(f->second), v);
                continue;
            }
            switch (nr) {
            case 109: {
                bool ok = false;
                const int anrede = v.trimmed().toInt(&ok);
                l.SetInt(QStringLiteral("AnredeCode"), ok ? anrede : 0);
                break;
            }
            case 118: {
                // Hundredths without a separator: "000" in front keeps a short value readable.
                const QString t = QStringLiteral("000") + v.trimmed();
                Currency limit;
                if (DezimalKommaBetrag(t.left(t.size() - 2) + u',' + t.right(2), limit))
                    l.SetBetrag(QStringLiteral("Kreditlimit"), limit);
                break;
            }
            case 132: kontonummer = v; break;
            case 133: blz = v; break;
            case 815: iban = v; break;
            case 816: bic = v; break;
            default: break;
            }
        }
        if (!begonnen)
            return;
        const QString name1 = l.Get(QStringLiteral("Name1"));
        if (const qsizetype stern = name1.indexOf(u'*'); stern >= 0) {
            l.Set(QStringLiteral("Name3"), l.Get(QStringLiteral("Name2")));
            l.Set(QStringLiteral("Name2"), name1.mid(stern + 1));
            l.Set(QStringLiteral("Name1"), name1.left(stern));
        }
        if (!l.Get(QStringLiteral("UID_Nummer")).isEmpty())
            l.Set(QStringLiteral("UID_Nation_ISO"), l.Get(QStringLiteral("Nation_Code")));
        if (l.Get(QStringLiteral("Matchcode")).isEmpty())
            l.Set(QStringLiteral("Matchcode"), l.Get(QStringLiteral("Name1")).left(20).toUpper());
        if ((!iban.isEmpty() && !bic.isEmpty()) || (!blz.isEmpty() && !kontonummer.isEmpty())) {
            l.SetInt(QStringLiteral("AdresseBank_Code"), 1);
            l.Set(QStringLiteral("Banknation_Code"), l.Get(QStringLiteral("Nation_Code")));
            const bool mitIban = !iban.isEmpty();
            l.Set(QStringLiteral("Bankverbindungsart_Short"), mitIban ? QStringLiteral("IB") : QStringLiteral("BL"));
            l.Set(QStringLiteral("Bankkontoeingabeart_Short"), mitIban ? QStringLiteral("S") : QStringLiteral("K"));
            l.Set(QStringLiteral("Bankkontonummer"), mitIban ? iban : kontonummer);
            l.Set(QStringLiteral("Blz"), blz);
            l.Set(QStringLiteral("SwiftCode"), bic);
        }
        w.WriteLine(l.GetasString());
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
        c.ConvertToAnsi = true;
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
