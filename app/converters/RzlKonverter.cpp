// "RZL Schnittstelle" (a customer file and a booking file) and "RZL Schnittstelle Lohn" (a
// payroll booking file) of the RZL exports: ";"-separated, amounts with a decimal comma and
// grouping points, net amounts with their VAT. A voucher is a total line followed by its part
// lines (a part line before its total line is held back until the total line came); the part
// lines become journal lines, equal consecutive ones merged unless "rzl.ini" [Optionen]
// ZeilenEinzeln=1, with cost lines for G/L accounts with cost accounting (KST_Stellen: the
// trailing digits of the cost field that form the cost centre, the rest the profit centre).

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <deque>
#include <optional>

namespace {

// One input line split as RZL writes it: TABs as blanks, missing trailing fields empty.
struct TRzlFelder {
    QStringList f;
    explicit TRzlFelder(QString zeile)
    {
        zeile.replace(u'\t', u' ');
        StringToStringsSep(zeile + QString(30, u';'), f, u';');
        for (QString& w : f)
            w = w.trimmed();
    }
    const QString& operator()(int n) const
    {
        static const QString leer;
        return n >= 1 && n <= f.size() ? f[n - 1] : leer;
    }
    int ganz(int n) const { return (*this)(n).toInt(); }
};

// An amount field: grouping points removed, a decimal comma; 0 when empty.
Currency rzlBetrag(const TRzlFelder& f, int n)
{
    Currency c;
    if (!DezimalKommaBetrag(f(n), c))
        throw EConvertError(QStringLiteral("Feld %1: \"%2\" ist kein Betrag").arg(n).arg(f(n)));
    return c;
}

Currency betrag(Currency c) { return c < Currency() ? -c : c; }

class TVtlImportConverter_RZL : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("RZL Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(GetBewegungsFileIndex()), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Kunden-Datei:", "Kunden-Datei|*.asc;*.txt|Alle-Datein|*.*");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
        bewegungsSlot();
    }
    // The slot of the booking file.
    virtual int GetBewegungsFileIndex() const { return 1; }

    void ConvertFiles() override
    {
        QSet<QString> neueKunden;
        if (!lohn() && !GetInputFileName(0).isEmpty()) {
            const QString kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
            neueKunden = kundenSchreiben(GetInputFileName(0), kunden);
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden, GetInputFileName(0));
        }
        const QString bew = GetInputFileName(GetBewegungsFileIndex());
        if (bew.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        buchungenSchreiben(bew, journal, neueKunden);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, bew);
    }

protected:
    virtual bool lohn() const { return false; }
    void bewegungsSlot()
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.asc;*.txt|Alle-Datein|*.*");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
    }

private:
    // Answers the account numbers of the customers written.
    static QSet<QString> kundenSchreiben(const QString& ein, const QString& aus)
    {
        QSet<QString> konten;
        TVtlTextWriter w(aus, true);
        // The header line of the customer file: a line without any value.
        w.WriteLine(TVtlStammKundeImpLine().GetasString());
        TVtlTextReader r(ein);
        QString z;
        while (r.ReadLine(z)) {
            const TRzlFelder f(z);
            const int art = f.ganz(2);
            if (f(1).isEmpty() || (art != 1 && art != 5 && art != 6 && art != 9))
                continue;
            TVtlStammKundeImpLine k;
            k.Set(QStringLiteral("Kontonummer"), f(1));
            // What the file does not carry keeps the customer's values of the client.
            k.RestoreFromDB();
            k.Set(QStringLiteral("Waehrung"), f(3).isEmpty() ? QStringLiteral("EUR") : f(3));
            k.Set(QStringLiteral("UID_Nation_ISO"), f(4).left(2));
            k.Set(QStringLiteral("UID_Nummer"), f(4));
            k.SetInt(QStringLiteral("AnredeCode"), f.ganz(5));
            if (!f(6).isEmpty())
                k.Set(QStringLiteral("Name1"), f(6));
            else if (k.Get(QStringLiteral("Name1")).isEmpty())
                k.Set(QStringLiteral("Name1"), QStringLiteral("-"));
            k.Set(QStringLiteral("Strasse"), f(7));
            k.Set(QStringLiteral("Ort"), f(8));
            k.Set(QStringLiteral("Mahnsperre_Short"), f(9) == QLatin1String("J") ? QStringLiteral("J") : QStringLiteral("N"));
            k.Set(QStringLiteral("Nation_Code"), f(13));
            k.Set(QStringLiteral("Plz"), f(14));
            w.WriteLine(k.GetasString());
            konten.insert(f(1));
        }
        w.Close();
        return konten;
    }

    // What one conversion of a booking file holds.
    struct TLauf {
        TVtlTextWriter& w;
        const bool lohn;
        const int kstStellen;
        const bool einzeln;
        // The customers of this run's customer file, imported before the bookings.
        const QSet<QString> neueKunden;
        // Split handling: the held-back lines (with their line numbers), the voucher being split,
        // its side and the part of its total not yet used up.
        std::deque<std::pair<QString, int>> halten;
        bool haltend = false;
        QString belegKey;
        bool seiteHaben = false;
        Currency rest;
        bool art4 = false;
        // The line waiting for the next one to be merged into, and its cost lines.
        std::optional<TVtlBewImportLine> offen;
        QStringList offenKore;
        QStringList fehlendeKonten;
        // Look-ups once per account and document type.
        QHash<QString, std::optional<TKostenanteil>> koreKonten;
        QHash<QString, QString> belegartKonten;

        void schreibenOffen()
        {
            if (!offen)
                return;
            Kostenzeilen::BuchungSchreiben(w, *offen, offenKore);
            offen.reset();
            offenKore.clear();
        }
    };

    void buchungenSchreiben(const QString& ein, const QString& aus, const QSet<QString>& neueKunden) const
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QStringLiteral("rzl.ini"));
        const QString opt = QStringLiteral("Optionen");
        TVtlTextWriter w(aus, true);
        TLauf lauf {w, lohn(), std::max(0, ini->ReadInteger(opt, QStringLiteral("KST_Stellen"), 0)), ini->ReadInteger(opt, QStringLiteral("ZeilenEinzeln"), 0) == 1, neueKunden};
        TVtlTextReader r(ein);
        const QString name = QFileInfo(ein).fileName();
        for (;;) {
            QString z;
            int nr = 0;
            if (!lauf.haltend && !lauf.halten.empty()) {
                std::tie(z, nr) = lauf.halten.front();
                lauf.halten.pop_front();
            } else if (r.ReadLine(z)) {
                nr = r.Zeile();
            } else {
                break;
            }
            if (LeereZeile(z))
                continue;
            try {
                zeile(lauf, z, nr);
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(nr).arg(e.Message()));
            }
        }
        // A part line whose total line never came would be lost without a word.
        if (!lauf.halten.empty())
            throw EConvertError(QStringLiteral("%1 Zeile %2: Fehlerhaftes Format: Aufteilungszeile ohne Gesamtzeile").arg(name).arg(lauf.halten.front().second));
        if (lauf.rest != Currency())
            throw EConvertError(QStringLiteral("%1 am Dateiende: Fehlerhaftes Format: Splitbetrag 2").arg(name));
        lauf.schreibenOffen();
        w.Close();
        if (!lauf.fehlendeKonten.isEmpty())
            throw EConvertError(lauf.fehlendeKonten.join(u'\n'));
    }

    static void zeile(TLauf& lauf, const QString& text, int nr)
    {
        TRzlFelder f(text);
        const int satzart = f.ganz(20);
        if (f(1).isEmpty() || satzart >= 5)
            return;
        const QString belegart = f(14).isEmpty() ? QStringLiteral("LV") : f(14);
        const QString key = f(4) + belegart + f(15);
        if (!lauf.lohn && (key != lauf.belegKey || lauf.haltend)) {
            if (lauf.haltend && key != lauf.belegKey)
                throw EConvertError(QStringLiteral("Fehlerhaftes Format: Split 1"));
            lauf.belegKey = key;
            if (rzlBetrag(f, 9) == Currency() || (!lauf.halten.empty() && !f(2).isEmpty() && f(2).size() == f(1).size())) {
                lauf.haltend = false;
                if (lauf.rest != Currency())
                    throw EConvertError(QStringLiteral("Fehlerhaftes Format: Splitbetrag 2"));
                lauf.seiteHaben = rzlBetrag(f, 7) != Currency();
                lauf.rest = rzlBetrag(f, lauf.seiteHaben ? 7 : 8) + rzlBetrag(f, 9);
            } else {
                lauf.halten.emplace_back(text, nr);
                lauf.haltend = true;
            }
            return;
        }
        if (lauf.lohn) {
            const QString konto = belegartKonto(lauf, belegart);
            if (!konto.isEmpty())
                f.f[1] = konto;
            if (satzart == 4)
                lauf.art4 = true;
            if (satzart == 4 && konto.isEmpty())
                return;
            lauf.seiteHaben = rzlBetrag(f, 7) == Currency();
        }
        teilzeile(lauf, f, belegart, satzart);
    }

    static void teilzeile(TLauf& lauf, const TRzlFelder& f, const QString& belegart, int satzart)
    {
        const bool haben = lauf.seiteHaben;
        QString soll = haben ? f(2) : f(1), habenKonto = haben ? f(1) : f(2);
        if (lauf.lohn && haben && satzart == 3 && !lauf.art4)
            std::swap(soll, habenKonto);
        Currency inlandBrutto = rzlBetrag(f, haben ? 8 : 7), fremd = rzlBetrag(f, haben ? 12 : 11);
        Currency inlandMwst = rzlBetrag(f, 9);
        const QString inlandWaehrung = f(6);
        QString waehrung = inlandWaehrung;
        Currency brutto = inlandBrutto, mwst = inlandMwst;
        if (!f(10).isEmpty() && f(10) != f(6) && inlandMwst == Currency()) {
            waehrung = f(10);
            brutto = fremd;
            mwst = Currency();
        }
        // A VAT of a cent or two on a real amount is rounding of the sender: part of the amount.
        if (inlandMwst != Currency() && betrag(inlandMwst) <= Currency::FromRaw(200) && betrag(inlandBrutto) > Currency::FromRaw(1500)) {
            inlandBrutto += inlandMwst;
            brutto += mwst;
            inlandMwst = mwst = Currency();
        }
        if ((inlandBrutto < Currency()) != (inlandMwst < Currency())) {
            inlandMwst = -inlandMwst;
            mwst = -mwst;
        }
        // The file holds net amounts.
        inlandBrutto += inlandMwst;
        brutto += mwst;

        TVtlBewImportLine l;
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.Set(QStringLiteral("Haben_Konto"), habenKonto);
        l.Set(QStringLiteral("Waehrung_Inland"), inlandWaehrung);
        l.Set(QStringLiteral("Waehrung"), waehrung);
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        l.SetBetrag(QStringLiteral("Mwst"), mwst);
        l.SetBetrag(QStringLiteral("Brutto_Inland"), inlandBrutto);
        l.SetBetrag(QStringLiteral("Mwst_Inland"), inlandMwst);
        const QString d = f(4);
        const TDateTime datum = KonverterSuche::TTMMJJJJ(d);
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        l.Set(QStringLiteral("Belegart"), belegart);
        l.Set(QStringLiteral("Belegnummer"), f(15).isEmpty() ? d.mid(2, 2) : f(15));
        if (!f(21).isEmpty())
            l.SetInt(QStringLiteral("Nettotage"), f.ganz(21));
        if (!f(22).isEmpty())
            l.SetInt(QStringLiteral("Skontotage_1"), f.ganz(22));
        if (!f(23).isEmpty())
            l.SetBetrag(QStringLiteral("Skontoprozent_1"), rzlBetrag(f, 23));
        l.Set(QStringLiteral("Buchungstext"), ConcatWithCRLF(f(24), f(25)));

        // The cost field: its last KST_Stellen characters the cost centre, the rest the profit centre.
        QString kst = f(13), pc;
        if (lauf.kstStellen > 0 && kst.size() > lauf.kstStellen) {
            pc = kst.left(kst.size() - lauf.kstStellen);
            kst = kst.right(lauf.kstStellen);
        }
        QStringList kore;
        for (const auto& [nr, seite] : {std::pair {soll, u'J'}, std::pair {habenKonto, u'N'}}) {
            const std::optional<TKostenanteil> vorlage = koreKonto(lauf, nr);
            // Without a cost centre the account's own distribution applies.
            if (!vorlage || kst.isEmpty())
                continue;
            TKostenanteil k = *vorlage;
            k.seite = QChar(seite);
            k.kostenstelle = kst;
            k.profitcenter = pc;
            k.datum = datum;
            k.betrag = inlandBrutto - inlandMwst;
            kore << Kostenzeilen::Text(k);
        }

        // Tax treatment from rate, tax kind and sub-code.
        int satz = f.ganz(17);
        const int art = f.ganz(18), code = f.ganz(19);
        QString lieferart;
        bool reverse = false;
        if (art == 1 && (code == 5 || code == 15))
            reverse = true;
        else if (art == 2 && code == 0 && (satz == 1 || satz == 2))
            lieferart = QStringLiteral("W"), satz = 0;
        else if (art == 2 && code == 0 && satz == 3)
            lieferart = QStringLiteral("R"), satz = 0;
        else if (art == 2 && code == 12)
            satz = 0;
        else if (art == 2 && code == 14)
            lieferart = QStringLiteral("B"), satz = 0;
        else if (art == 3)
            reverse = true;
        const QString seite = haben ? QStringLiteral("Haben_") : QStringLiteral("Soll_");
        l.Set(seite + QStringLiteral("UIDNummer"), f(26));
        l.Set(seite + QStringLiteral("Mwst_Nation"), f(26).left(2));
        l.Set(seite + QStringLiteral("KU_UID_Lieferart_Short"), lieferart);
        l.SetMwstProzent(Currency(satz));

        if (!lauf.lohn) {
            lauf.rest -= inlandBrutto;
            if (reverse)
                lauf.rest += inlandMwst;
            if (lauf.rest == Currency())
                lauf.belegKey.clear();
        }
        zusammenfassen(lauf, std::move(l), kore);
    }

    static void zusammenfassen(TLauf& lauf, TVtlBewImportLine l, const QStringList& kore)
    {
        static const char* const gleich[] = {"Haben_Konto", "Soll_Konto", "Belegart", "Belegnummer", "Belegdatum", "Waehrung_Inland"};
        bool dazu = !lauf.einzeln && lauf.offen;
        for (const char* n : gleich)
            dazu = dazu && lauf.offen->Get(QLatin1String(n)) == l.Get(QLatin1String(n));
        if (dazu) {
            for (const char* n : {"Brutto", "Mwst", "Brutto_Inland", "Mwst_Inland"})
                lauf.offen->SetBetrag(QLatin1String(n), lauf.offen->GetBetrag(QLatin1String(n)) + l.GetBetrag(QLatin1String(n)));
        } else {
            lauf.schreibenOffen();
            lauf.offen = std::move(l);
        }
        lauf.offenKore << kore;
    }

    // A G/L account with cost accounting by cost centre: the cost type of its cost assignment.
    // Unknown accounts are collected for the message at the end.
    static std::optional<TKostenanteil> koreKonto(TLauf& lauf, const QString& nr)
    {
        auto it = lauf.koreKonten.constFind(nr);
        if (it != lauf.koreKonten.constEnd())
            return *it;
        std::optional<TKostenanteil> r;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0 && lauf.neueKunden.contains(nr)) {
            // a customer of this run: no G/L account, and there once its file is imported
        } else if (k.GetPB()->status() != 0) {
            const QString m = QStringLiteral("Konto %1 existiert nicht!").arg(nr);
            if (!lauf.fehlendeKonten.contains(m))
                lauf.fehlendeKonten << m;
        } else if (k.LKontoart_Nr() == kaSachkonto) {
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKontonummer(nr);
            s.GetPB()->Curr();
            if (s.GetPB()->status() == 0 && (s.LKostenrechnung_Nr() == kkKostenstellen || s.LKostenrechnung_Nr() == kkKstUndKtr)) {
                r.emplace();
                TBaseSachkontoKst z;
                z.GetPB()->SetStatusFilter({4, 9});
                z.SetKeyRSachkonto(s.fID);
                TBaseKostenart a;
                if (RecFirstOfKey(&z) != nullptr && LiesID(a, z.fKostenart_ID))
                    r->kostenart = a.LCode().trimmed();
            }
        }
        lauf.koreKonten.insert(nr, r);
        return r;
    }

    // The G/L account of a document type (empty without one).
    static QString belegartKonto(TLauf& lauf, const QString& code)
    {
        auto it = lauf.belegartKonten.constFind(code);
        if (it != lauf.belegartKonten.constEnd())
            return *it;
        QString konto;
        TBaseBelegart ba;
        ba.GetPB()->SetStatusFilter({4, 9});
        ba.SetKeyMatchcode(code);
        ba.GetPB()->Get(5);
        TBaseSachkonto s;
        if (ba.GetPB()->status() == 0 && ba.LBezeichnung().trimmed() == code && LiesID(s, ba.fSachkonto_ID))
            konto = s.LKtonr().trimmed();
        lauf.belegartKonten.insert(code, konto);
        return konto;
    }
};

class TVtlImportConverter_RZL_Lohn : public TVtlImportConverter_RZL {
public:
    QString GetFriendlyName() const override { return QStringLiteral("RZL Schnittstelle Lohn"); }
    void InitImportFileConfigs() override { bewegungsSlot(); }
    int GetBewegungsFileIndex() const override { return 0; }

protected:
    bool lohn() const override { return true; }
};

} // namespace

namespace Konverter {
void RzlRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("RZL Schnittstelle Lohn"), [] { return std::make_unique<TVtlImportConverter_RZL_Lohn>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("RZL Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_RZL>(); });
}
} // namespace Konverter
