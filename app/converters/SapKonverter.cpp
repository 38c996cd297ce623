// "Korvan SAP Schnittstelle": the fixed-position invoice files one SAP system drops into a folder.
// Every invoice becomes up to six journal lines by revenue kind, in the invoice currency and
// converted into the client's currency; kind 3 takes what the other kinds leave. The folder is
// converted again and again: "already.txt" in the working folder lists the files taken, and a
// file is listed only once its bookings were imported. A file with an invoice after the month of
// the last USD rate waits as a whole (its dates are reported), so no invoice of it is lost.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <memory>
#include <optional>

namespace sap {

QString arbeitsOrdner() { return ProgImportOrdnerUSR + QStringLiteral("SAP/"); }
QString listenDatei() { return arbeitsOrdner() + QStringLiteral("already.txt"); }

QStringList listeLesen()
{
    QStringList r;
    if (!QFileInfo::exists(listenDatei()))
        return r;
    TVtlTextReader rd(listenDatei());
    QString z;
    while (rd.ReadLine(z))
        if (!z.trimmed().isEmpty())
            r << z.trimmed();
    return r;
}

// Adds the files whose journal the import before took; nothing when that import failed, so the
// files are converted again at the next run.
class TListeNachImport : public IVtlImport {
public:
    TListeNachImport(const IVtlImport& journal, QStringList dateien) : fJournal(journal), fDateien(std::move(dateien)) { }
    QString GetFriendlyName() const override { return QStringLiteral("already.txt"); }
    void StartImport() override
    {
        if (!fJournal.Erfolgreich()) {
            VtlImportConverter::Melden(7, QStringLiteral("Die Dateien %1 bleiben offen und werden beim nächsten Lauf wieder umgesetzt.").arg(fDateien.join(QStringLiteral(", "))));
            Abschliessen(false);
            return;
        }
        QStringList liste = listeLesen();
        liste << fDateien;
        TVtlTextWriter w(listenDatei(), true);
        for (const QString& d : liste)
            w.WriteLine(d);
        w.Close();
        Abschliessen(true);
    }

private:
    const IVtlImport& fJournal;
    QStringList fDateien;
};

// An amount field: blanks removed, a trailing minus to the front, plus signs removed, then
// divided by ten once per decimal place, to the cent after every step.
Currency betrag(const QString& text, int stellen)
{
    QString t = text;
    t.remove(u' ');
    if (t.endsWith(u'-')) {
        t.chop(1);
        t.prepend(u'-');
    }
    t.remove(u'+');
    Currency c = ParseConverterAmount(t);
    for (int i = 0; i < stellen; ++i)
        c = KonverterRechnen::Anteil(c, Currency(1), Currency(10));
    return c;
}

// A rate as the settings keys spell it: no trailing zeros, the program's decimal separator.
QString satzText(Currency satz)
{
    QString t = satz.ToString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', NumberDecimalSeparator());
}

class TVtlImportConverter_SAP : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Korvan SAP Schnittstelle"); }
    // The journal and its rejects live in the working folder, not in the temporary one.
    bool AskJournalImportOrig() override
    {
        return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), arbeitsOrdner() + QStringLiteral("Journal.txt"));
    }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "Alle-Datein|*.*", false);
    }
    void ConvertFiles() override
    {
        if (GetInputFileName(0).isEmpty())
            return;
        const QStringList dateien = umsetzen(QFileInfo(GetInputFileName(0)).absolutePath());
        if (dateien.isEmpty()) {
            VtlImportConverter::Melden(6, QStringLiteral("Keine neuen Dateien umzusetzen."));
            return;
        }
        // No file to delete: the input files stay in the folder.
        IVtlImport& journal = ImporterAnhaengen(QStringLiteral("VTL_BEW"), arbeitsOrdner() + QStringLiteral("Journal.txt"));
        journal.DeleteFileName.clear();
        GetVtlImportList().push_back(std::make_unique<TListeNachImport>(journal, dateien));
    }

private:
    struct TWaehrungen {
        const TWaehrungDaten* ziel = nullptr;
        QHash<QString, std::optional<TWaehrungDaten>> quellen;
    };
    struct TLauf {
        TWaehrungen waehrungen;
        std::optional<TDateTime> grenze;
        QString belegart;
        std::unique_ptr<TIniFile> ini;
        QHash<QString, QString> kunden;
        int lfnd = 1;
    };

    // The date limit: the end of the month of the last USD rate; none without USD rates.
    static std::optional<TDateTime> datumsGrenze()
    {
        TWaehrung usd;
        usd.GetPB()->SetStatusFilter({4, 9});
        usd.SetKeyWaehrung(QStringLiteral("USD"));
        usd.GetPB()->Curr();
        if (usd.GetPB()->status() != 0)
            return std::nullopt;
        TWaehrungKurs* k = usd.KursNachDatum(TDateTime::FromDate(QDate(9999, 12, 31)));
        if (!k)
            return std::nullopt;
        return LastDayOfMonth(k->LAb_Datum());
    }

    static Currency umrechnen(TLauf& l, Currency b, const QString& code, TDateTime datum)
    {
        if (!l.waehrungen.ziel || b == Currency())
            return b;
        auto it = l.waehrungen.quellen.find(code);
        if (it == l.waehrungen.quellen.end()) {
            std::optional<TWaehrungDaten> d;
            TWaehrung w;
            w.GetPB()->SetStatusFilter({4, 9});
            w.SetKeyWaehrung(code);
            w.GetPB()->Curr();
            if (w.GetPB()->status() == 0)
                d = w.Daten();
            it = l.waehrungen.quellen.insert(code, d);
        }
        if (!*it)
            throw EConvertError(QStringLiteral("Währung %1 existiert nicht!").arg(code));
        if ((*it)->ID == l.waehrungen.ziel->ID)
            return b;
        return RoundExtC(WaehrungUmrechnenAllgemein(b, &**it, l.waehrungen.ziel, true, false, 0, datum), 2);
    }

    QString kundenKonto(TLauf& l, const QString& matchcode) const
    {
        auto it = l.kunden.constFind(matchcode);
        if (it != l.kunden.constEnd())
            return *it;
        QString konto = matchcode;
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyMatchcode(matchcode, 0);
        k.GetPB()->Get(9);
        if (k.GetPB()->status() == 0 && k.LAdresse_Matchcode().trimmed() == matchcode)
            konto = k.LKtonr().trimmed();
        l.kunden.insert(matchcode, konto);
        return konto;
    }

    // Converts every new file of the folder; answers the names of the files written.
    QStringList umsetzen(const QString& ordner) const
    {
        QDir().mkpath(arbeitsOrdner());
        TLauf l;
        l.grenze = datumsGrenze();
        if (mandantInland)
            l.waehrungen.ziel = mandantInland->Waehrung_Inland();
        const QString journalDatei = arbeitsOrdner() + QStringLiteral("Journal.txt");
        const QString bak = arbeitsOrdner() + QStringLiteral("Journal.bak2");
        if (QFileInfo::exists(journalDatei)) {
            QFile::remove(bak);
            if (!QFile::rename(journalDatei, bak))
                throw EInOutError(QStringLiteral("%1 kann nicht in Journal.bak2 umbenannt werden").arg(journalDatei));
        }
        const QStringList schon = listeLesen();
        l.ini = std::make_unique<TIniFile>(arbeitsOrdner() + QStringLiteral("SAPImport.cfg"));
        l.belegart = l.ini->ReadString(QStringLiteral("Default"), QStringLiteral("Belegart"), QStringLiteral("AR"));
        TVtlTextWriter w(journalDatei, true);
        QStringList neu, wartend;
        QStringList namen = QDir(ordner).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : namen) {
            if (schon.contains(name, Qt::CaseInsensitive))
                continue;
            QStringList zeilen, spaeter;
            if (!datei(l, QDir(ordner).filePath(name), zeilen, spaeter))
                continue;
            if (!spaeter.isEmpty()) {
                wartend << QStringLiteral("%1 (%2)").arg(name, spaeter.join(QStringLiteral(", ")));
                continue;
            }
            if (zeilen.isEmpty())
                continue;
            for (const QString& z : zeilen)
                w.WriteLine(z);
            neu << name;
        }
        w.Close();
        if (!wartend.isEmpty())
            VtlImportConverter::Melden(6, QStringLiteral("Rechnungen nach dem %1 (letzter USD-Kurs) warten, die Dateien bleiben offen: %2")
                                              .arg(l.grenze->ToDate().toString(QStringLiteral("dd.MM.yyyy")), wartend.join(QStringLiteral("; "))));
        return neu;
    }

    // One file's journal lines; false for a file that is no invoice file. spaeter gets the dates
    // of invoices after the limit.
    bool datei(TLauf& l, const QString& pfad, QStringList& zeilen, QStringList& spaeter) const
    {
        TVtlTextReader r(pfad);
        QString z;
        if (!r.ReadLine(z) || !z.startsWith(QLatin1String("000")))
            return false;
        const int lfndVorher = l.lfnd;
        const QString name = QFileInfo(pfad).fileName();
        do {
            if (z.startsWith(QLatin1String("000")) || z.startsWith(QLatin1String("999")) || LeereZeile(z))
                continue;
            try {
                rechnung(l, z, zeilen, spaeter);
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(r.Zeile()).arg(e.Message()));
            }
        } while (r.ReadLine(z));
        // A file that waits gives its numbers back; it is converted whole at a later run.
        if (!spaeter.isEmpty())
            l.lfnd = lfndVorher;
        return true;
    }

    void rechnung(TLauf& l, const QString& z, QStringList& zeilen, QStringList& spaeter) const
    {
        const auto teil = [&](int von, int bis) { return z.mid(von - 1, bis - von + 1); };
        QString st = teil(874, 890);
        st.remove(u' ');
        bool ok = st.isEmpty();
        const int stellen = st.isEmpty() ? 0 : st.toInt(&ok);
        if (!ok || stellen < 0 || stellen > 8)
            throw EConvertError(QStringLiteral("\"%1\" ist keine Anzahl Nachkommastellen (Stellen 874-890)").arg(st));
        const auto b = [&](int von, int bis) {
            try {
                return betrag(teil(von, bis), stellen);
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("Stellen %1-%2: %3").arg(von).arg(bis).arg(e.Message()));
            }
        };
        TDateTime datum;
        try {
            datum = KonverterSuche::TTMMJJJJ(teil(41, 48));
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("Stellen 41-48: %1").arg(e.Message()));
        }
        if (l.grenze && datum.Value() > l.grenze->Value()) {
            spaeter << datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
            return;
        }
        const QString waehrung = teil(155, 157).trimmed();
        const Currency satz = b(219, 225);
        const QString sachcode = KonverterSuche::OhneNullen(teil(328, 345));
        Currency t = b(440, 455), v = b(858, 872);
        if (t != Currency() && v != Currency() && (t < Currency()) != (v < Currency()))
            v = -v;
        Currency th = umrechnen(l, t, waehrung, datum), vh = umrechnen(l, v, waehrung, datum);

        TVtlBewImportLine basis;
        basis.Set(QStringLiteral("Belegnummer"), teil(122, 131).trimmed());
        basis.Set(QStringLiteral("Belegart"), l.belegart);
        basis.SetDatum(QStringLiteral("Belegdatum"), datum);
        basis.Set(QStringLiteral("Waehrung"), waehrung);
        basis.Set(QStringLiteral("Waehrung_Inland"), l.waehrungen.ziel ? l.waehrungen.ziel->Bezeichnung : waehrung);
        basis.SetInt(QStringLiteral("Lfnd_Nr"), l.lfnd);
        basis.SetMwstProzent(satz);
        basis.Set(QStringLiteral("Soll_Konto"), kundenKonto(l, teil(226, 231).trimmed()));

        bool geschrieben = false;
        const auto schreiben = [&](int art, Currency brutto, Currency mwst, Currency bruttoH, Currency mwstH) {
            if (brutto == Currency() && mwst == Currency() && bruttoH == Currency() && mwstH == Currency())
                return;
            TVtlBewImportLine j = basis;
            const QString schluessel = QStringLiteral("%1_%2_%3").arg(sachcode, satzText(satz)).arg(art);
            j.Set(QStringLiteral("Haben_Konto"), l.ini->ReadString(QStringLiteral("Sachkonto"), schluessel, schluessel));
            j.SetBetrag(QStringLiteral("Brutto"), brutto);
            j.SetBetrag(QStringLiteral("Mwst"), mwst);
            j.SetBetrag(QStringLiteral("Brutto_Inland"), bruttoH);
            j.SetBetrag(QStringLiteral("Mwst_Inland"), mwstH);
            zeilen << j.GetasString();
            geschrieben = true;
        };
        static const struct {
            int art, von, bis;
        } arten[] = {{1, 462, 492}, {2, 647, 677}, {4, 499, 529}, {5, 536, 566}, {6, 573, 603}};
        for (const auto& a : arten) {
            Currency brutto = b(a.von, a.bis);
            Currency mwst = KonverterRechnen::SteuerAufNetto(brutto, satz);
            brutto += mwst;
            Currency bruttoH = umrechnen(l, brutto, waehrung, datum), mwstH = umrechnen(l, mwst, waehrung, datum);
            const Currency abw = mwst - v;
            // The last kind takes the invoice's totals: its VAT may differ from the sum by rounding.
            if (brutto == t && (abw < Currency() ? -abw : abw) <= Currency::FromRaw(500)) {
                mwst = v;
                brutto = t;
                mwstH = vh;
                bruttoH = th;
            }
            t -= brutto;
            v -= mwst;
            th -= bruttoH;
            vh -= mwstH;
            schreiben(a.art, brutto, mwst, bruttoH, mwstH);
        }
        schreiben(3, t, v, th, vh);
        // The running number counts invoices: all lines of one invoice carry the same one.
        if (geschrieben)
            ++l.lfnd;
    }
};

} // namespace sap

namespace Konverter {
void SapRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Korvan SAP Schnittstelle"), [] { return std::make_unique<sap::TVtlImportConverter_SAP>(); });
}
} // namespace Konverter
