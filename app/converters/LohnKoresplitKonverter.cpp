// "SWS-LOHN (Koresplit) Schnittstelle" and "SBS-LOHN (Koresplit) Schnittstelle": fixed-position
// payroll postings summed into monthly bookings, each followed by its cost lines. VAT comes from
// the G/L accounts' settings (SWS files hold net amounts, SBS gross ones); the document type "LV"
// names the booking kind and the payroll's contra account. Cost and profit centres the file names
// but the client lacks are created when the import starts, in one transaction, never for a file
// that could not be converted.

#include "app/converters/CsvFelder.h"
#include "app/converters/DpwKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitDateUtils.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace lohnkoresplit {

// What a conversion needs of one account, read once.
struct TKontoInfo {
    // Stays false for an account of another kind and when the G/L record is not found; the fields
    // below then keep their defaults, and satz gives such an account neither VAT nor cost lines.
    bool sachkonto = false;
    bool mitSteuer = false;
    // Zero when the G/L account has no readable VAT percentage record.
    Currency satz;
    bool sammel = false;
    bool kore = false;
    QString kostenart;
};

// One input record, as both systems' tables give it.
struct TSatz {
    QString soll, haben, belegnr, text, kst, pc;
    // The part of the grouping key beside document number and accounts.
    QString schluesselRest;
    Currency betrag;
    TDateTime datum;
    // Set when soll and haben have to change places. The readers fill both without regard to the
    // side, and satz swaps them after it has looked the accounts up.
    bool tauschen = false;
};

// The cost and profit centres a conversion found missing, created when the import starts.
class TKostenobjekteAnlegen : public IVtlImport {
public:
    QStringList kostenstellen, profitcenter;
    QString GetFriendlyName() const override { return QStringLiteral("Kostenstellen und Profitcenter"); }
    void StartImport() override
    {
        QString meldung;
        // Both lists share this transaction, so one code that cannot be inserted takes back the
        // centres created before it. The message is reported only after the transaction has gone
        // through and so never names a centre that was rolled back.
        RunInTransaction([&] {
            anlegen<TBaseProfitcenter>(profitcenter, "Profitcenter", meldung);
            anlegen<TBaseKostenstelle>(kostenstellen, "Kostenstelle", meldung);
        });
        if (!meldung.isEmpty())
            VtlImportConverter::Melden(6, meldung.trimmed());
    }

private:
    // Each code as code and name.
    template <class R>
    static void anlegen(const QStringList& codes, const char* was, QString& meldung)
    {
        for (const QString& c : codes) {
            R r;
            r.Init();
            r.SCode(c);
            r.SBezeichnung(c);
            r.GetPB()->Insert();
            if (r.GetPB()->status() != 0)
                throw Exception(QStringLiteral("%1 %2 kann nicht angelegt werden").arg(QLatin1String(was), c));
            // The code appears twice because it also serves as the name: profit centre 12 is
            // reported as "Profitcenter: 12 12 angelegt".
            meldung += QStringLiteral("%1: %2 %2 angelegt\n").arg(QLatin1String(was), c);
        }
    }
};

// The common part of both payroll converters. umsetzen collects the records, satz adds each one to
// the pending booking of a TLauf, and a change of the grouping key writes that booking with its
// cost lines. The derived classes supply the record layout through lesen and the variant through
// sbs.
class TLohnKoresplit : public TVtlImportConverter_VELTARA_BASE {
public:
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungen Datei:", "Alle Datein|*.*", false);
    }
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        auto neu = std::make_unique<TKostenobjekteAnlegen>();
        umsetzen(ein, journal, *neu);
        // Queued ahead of the booking importer, so the centres exist by the time the bookings
        // refer to them. When umsetzen raises, neither importer is queued.
        if (!neu->kostenstellen.isEmpty() || !neu->profitcenter.isEmpty())
            GetVtlImportList().push_back(std::move(neu));
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, ein);
    }

protected:
    // SBS reads the file in its order, SWS sorts its "9" records first.
    virtual bool sbs() const = 0;
    // The record's fields; lv the G/L account of the document type "LV" (raises without one).
    virtual TSatz lesen(const QString& z, const std::function<QString()>& lv) const = 0;
    virtual bool profitcenterInKore() const { return false; }
    virtual void einstellungen(const QString&) { }

    // Positions count from 1 and include both ends, as record layouts give them: teil(z, 5, 12) is
    // mid(4, 8). A line that ends earlier yields a shorter or empty text instead of an error.
    static QString teil(const QString& z, int von, int bis) { return z.mid(von - 1, bis - von + 1); }
    // The field holds hundredths without a decimal separator, so 0000012345 becomes 123.45. Blanks
    // used as padding are removed before the number is parsed.
    static Currency hundertstel(const QString& text)
    {
        QString t = text;
        t.remove(u' ');
        return KonverterRechnen::Anteil(ParseConverterAmount(t), Currency(1), Currency(100));
    }

private:
    // The state of one conversion: the pending booking with its sums and cost lines, and the
    // lookups already made. umsetzen creates it anew for each run, so no cached account setting
    // outlives a conversion.
    struct TLauf {
        TLauf(TVtlTextWriter& writer, TKostenobjekteAnlegen& anlegen) : w(writer), neu(anlegen) { }
        TVtlTextWriter& w;
        TKostenobjekteAnlegen& neu;
        std::optional<TBelegartInfo> lv;
        std::optional<TVtlBewImportLine> offen;
        // The pending line's sums and rate, set into it when it is written.
        Currency brutto, mwst, satz;
        QStringList offenKore;
        // The grouping key of the pending booking. It starts empty, which no real key can equal,
        // since the joined key contains at least its separating blanks; the first record therefore
        // always opens a booking.
        QString schluessel;
        int lfnd = 0;
        QHash<QString, std::optional<TKontoInfo>> konten;
        // Codes already looked up, with whether the client has them. An entry of either value
        // keeps vormerken from querying or noting the code again.
        QHash<QString, bool> kstDa, pcDa;

        // Writes the pending booking and clears its sums and cost lines for the next one; without
        // a pending booking it does nothing. The rate is not cleared, because satz sets it anew
        // with each record it adds.
        void schreiben()
        {
            if (!offen)
                return;
            offen->SetBetrag(QStringLiteral("Brutto"), brutto);
            offen->SetBetrag(QStringLiteral("Mwst"), mwst);
            offen->SetMwstProzent(satz);
            Kostenzeilen::BuchungSchreiben(w, *offen, offenKore);
            brutto = mwst = Currency();
            offen.reset();
            offenKore.clear();
        }
    };

    void umsetzen(const QString& ein, const QString& aus, TKostenobjekteAnlegen& neu)
    {
        // Has to come before the first record is read, because lesen of the SBS variant uses the
        // translation loaded here.
        einstellungen(ein);
        struct TRoh {
            QString z;
            int nr;
            QString sortierung;
        };
        std::vector<TRoh> saetze;
        {
            TVtlTextReader r(ein);
            QString z;
            while (r.ReadLine(z)) {
                if (sbs() ? LeereZeile(z) : !z.startsWith(u'9'))
                    continue;
                // SWS sorts by month, account, side and cost centre, compared by character codes.
                QString sortierung = sbs() ? QString() : teil(z, 15, 20) + teil(z, 5, 12) + teil(z, 33, 33) + teil(z, 76, 83);
                // The line number is kept with the record, so that an error still names the right
                // line of the input after sorting.
                saetze.push_back({z, r.Zeile(), std::move(sortierung)});
            }
        }
        // Sorting brings the records of one month, account and side next to each other, which the
        // grouping in satz relies on: it compares a record only with the pending booking. The
        // stable sort leaves records with equal sort keys in file order.
        if (!sbs())
            std::stable_sort(saetze.begin(), saetze.end(), [](const TRoh& a, const TRoh& b) { return a.sortierung < b.sortierung; });
        TVtlTextWriter w(aus, true);
        TLauf lauf(w, neu);
        const QString name = QFileInfo(ein).fileName();
        for (const TRoh& r : saetze) {
            try {
                satz(lauf, r.z);
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(r.nr).arg(e.Message()));
            }
        }
        // The last booking is still pending here, since no further key change follows to write it.
        lauf.schreiben();
        w.Close();
    }

    // Looks the document type up on first use and keeps it for the run. A file without records
    // therefore converts even if the client has no "LV".
    const TBelegartInfo& belegartLV(TLauf& l) const
    {
        if (!l.lv) {
            l.lv = KonverterSuche::Belegart(QStringLiteral("LV"));
            if (!l.lv->gefunden)
                throw EConvertError(QStringLiteral("Belegart LV existiert nicht!"));
        }
        return *l.lv;
    }

    // The account's settings, once per account; a missing account ends the conversion.
    static const TKontoInfo& konto(TLauf& l, const QString& nr)
    {
        auto it = l.konten.find(nr);
        if (it == l.konten.end()) {
            std::optional<TKontoInfo> info;
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(nr);
            k.GetPB()->Curr();
            if (k.GetPB()->status() == 0) {
                info.emplace();
                TSachkonto s;
                s.GetPB()->SetStatusFilter({4, 9});
                s.SetKeyKontonummer(nr);
                // The comma expression reads the G/L record only after the account type has
                // matched; both must hold before any setting is taken from it.
                if (k.LKontoart_Nr() == kaSachkonto && (s.GetPB()->Curr(), s.GetPB()->status() == 0)) {
                    info->sachkonto = true;
                    info->sammel = s.LMwst_Sammelkonten() != nullptr;
                    info->mitSteuer = s.LMwst_Art_Nr() != maKeine;
                    TBaseMwstProzent p;
                    if (LiesID(p, s.fMwst_Prozent_ID))
                        info->satz = Currency(p.fProzentsatz);
                    info->kore = s.LKostenrechnung_Nr() == kkKostenstellen;
                    TBaseSachkontoKst v;
                    v.GetPB()->SetStatusFilter({4, 9});
                    v.SetKeyRSachkonto(s.fID);
                    TBaseKostenart a;
                    // The first cost entry of the G/L account supplies the cost type. Accounts
                    // without cost centre accounting skip the query, and without an entry the cost
                    // type stays empty.
                    if (info->kore && RecFirstOfKey(&v) != nullptr && LiesID(a, v.fKostenart_ID))
                        info->kostenart = a.LCode().trimmed();
                }
            }
            it = l.konten.insert(nr, info);
        }
        if (!*it)
            throw EConvertError(QStringLiteral("Konto %1 existiert nicht!").arg(nr));
        return **it;
    }

    // A cost or profit centre the client lacks is noted once for creation.
    template <class R>
    static void vormerken(QHash<QString, bool>& da, QStringList& neu, const QString& code)
    {
        if (code.isEmpty() || da.contains(code))
            return;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(code);
        r.GetPB()->Curr();
        const bool vorhanden = r.GetPB()->status() == 0;
        da.insert(code, vorhanden);
        if (!vorhanden)
            neu << code;
    }

    void satz(TLauf& l, const QString& z) const
    {
        // The contra account is demanded only when lesen calls this. An SBS file that gives both
        // accounts in every record thus converts even if "LV" has no G/L account.
        const auto lv = [&] {
            const TBelegartInfo& b = belegartLV(l);
            if (b.sachkonto.isEmpty())
                throw EConvertError(QStringLiteral("In der Belegart %1 ist kein Sachkonto hinterlegt!").arg(b.bezeichnung));
            return b.sachkonto;
        };
        const TBelegartInfo& art = belegartLV(l);
        TSatz s = lesen(z, lv);
        // Copies on purpose: the second konto call may insert into the hash, which can invalidate
        // a reference returned by the first.
        const TKontoInfo soll = konto(l, s.soll);
        const TKontoInfo haben = konto(l, s.haben);
        // SWS amounts are net and their VAT is calculated below from the account's rate, so a
        // record posting to a VAT collective account would count the tax a second time. In SWS
        // records haben is still the record's own account here, because the swap comes later.
        if (!sbs() && haben.sammel)
            return;
        const bool getauscht = s.tauschen;
        // The settings were looked up before the swap, so they have to change sides together with
        // the account numbers.
        const TKontoInfo& sollInfo = getauscht ? haben : soll;
        const TKontoInfo& habenInfo = getauscht ? soll : haben;
        if (getauscht)
            std::swap(s.soll, s.haben);
        // Built after the swap, so debit and credit postings of one account get different keys.
        // The cost centre is not part of it: two records that differ only there form one booking
        // with separate cost lines.
        const QString schluessel = QStringList {s.belegnr, s.soll, s.haben, s.schluesselRest}.join(u' ');

        if (schluessel != l.schluessel) {
            l.schreiben();
            l.schluessel = schluessel;
        }
        if (!l.offen) {
            // Number, accounts and the constant fields are those of the grouping key.
            TVtlBewImportLine& b = l.offen.emplace();
            ++l.lfnd;
            b.Set(QStringLiteral("Belegnummer"), s.belegnr);
            b.Set(QStringLiteral("Soll_Konto"), s.soll);
            b.Set(QStringLiteral("Haben_Konto"), s.haben);
            b.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
            b.SetInt(QStringLiteral("Lfnd_Nr"), l.lfnd);
            b.Set(QStringLiteral("Belegart"), art.bezeichnung);
        }
        TVtlBewImportLine& b = *l.offen;
        // Text and date are set again by each record, so the booking carries those of its last
        // one. In SWS files the text may differ within a booking, in SBS files the day.
        b.Set(QStringLiteral("Buchungstext"), s.text);
        b.SetDatum(QStringLiteral("Belegdatum"), s.datum);
        // Without a taxable G/L account on either side the rate stays -1, which leaves the VAT to
        // the accounts.
        l.satz = Currency(-1);
        Currency& brutto = l.brutto;
        Currency& mwst = l.mwst;
        brutto += s.betrag;

        if (sbs())
            vormerken<TBaseProfitcenter>(l.pcDa, l.neu.profitcenter, s.pc);
        vormerken<TBaseKostenstelle>(l.kstDa, l.neu.kostenstellen, s.kst);

        Currency koreSoll = s.betrag, koreHaben = s.betrag;
        // The debit account decides the rate when both accounts are taxable; the credit account's
        // rate counts only if the debit side has none.
        const TKontoInfo* satzKonto = sollInfo.sachkonto && sollInfo.mitSteuer ? &sollInfo : habenInfo.sachkonto && habenInfo.mitSteuer ? &habenInfo : nullptr;
        if (satzKonto) {
            const Currency r = satzKonto->satz;
            l.satz = r;
            // At 19 percent a net SWS amount of 100.00 adds 19.00 to both VAT and gross, giving
            // 119.00, and its cost lines keep 100.00. An SBS amount of 119.00 is already gross:
            // only the VAT grows, by 19.00, and the cost line of the taxable side drops to 100.00.
            if (!sbs()) {
                const Currency v = KonverterRechnen::SteuerAufNetto(s.betrag, r);
                mwst += v;
                brutto += v;
            } else {
                const Currency v = KonverterRechnen::SteuerInBrutto(s.betrag, r);
                mwst += v;
                // Only a taxable side has its cost amount reduced to net. If both are taxable,
                // both are reduced by the same tax, taken at the debit account's rate; a side
                // without tax keeps the gross amount.
                if (satzKonto == &sollInfo || (sollInfo.sachkonto && sollInfo.mitSteuer && habenInfo.sachkonto && habenInfo.mitSteuer))
                    koreSoll = s.betrag - v;
                if (satzKonto == &habenInfo || (sollInfo.sachkonto && sollInfo.mitSteuer && habenInfo.sachkonto && habenInfo.mitSteuer))
                    koreHaben = s.betrag - v;
            }
        }

        // One record gives up to two cost lines, "J" for the debit and "N" for the credit side.
        // They gather in offenKore until the booking is written, because they have to follow it in
        // the file.
        for (const auto& [info, seite, betrag] : {std::tuple {&sollInfo, u'J', koreSoll}, std::tuple {&habenInfo, u'N', koreHaben}}) {
            if (!info->sachkonto || !info->kore)
                continue;
            TKostenanteil k;
            k.seite = QChar(seite);
            k.kostenstelle = s.kst;
            k.kostenart = info->kostenart;
            k.datum = s.datum;
            k.betrag = betrag;
            if (profitcenterInKore())
                k.profitcenter = s.pc;
            l.offenKore << Kostenzeilen::Text(k);
        }
    }
};

class TVtlImportConverter_SWS_LH : public TLohnKoresplit {
public:
    QString GetFriendlyName() const override { return QStringLiteral("SWS-LOHN (Koresplit) Schnittstelle"); }

protected:
    bool sbs() const override { return false; }
    TSatz lesen(const QString& z, const std::function<QString()>& lv) const override
    {
        TSatz s;
        s.soll = lv();
        s.haben = KonverterSuche::OhneNullen(teil(z, 5, 12));
        s.betrag = hundertstel(teil(z, 34, 45));
        // The contra account is put on the debit side first; "S" marks the record's own account as
        // debit, so the two then trade places.
        s.tauschen = teil(z, 33, 33) == QLatin1String("S");
        bool okM = false, okJ = false;
        const int monat = teil(z, 15, 16).toInt(&okM), jahr = teil(z, 17, 20).toInt(&okJ);
        TDateTime erster;
        // Encoding the first of the month checks month and year together. The booking is then
        // dated to the month's end: 022024 gives 29.02.2024.
        if (!okM || !okJ || !TDateTime::TryEncodeDate(jahr, monat, 1, erster))
            throw EConvertError(QStringLiteral("\"%1\" ist kein Monat (MMJJJJ)").arg(teil(z, 15, 20)));
        s.datum = LastDayOfMonth(erster);
        s.belegnr = teil(z, 21, 32);
        while (s.belegnr.endsWith(u' '))
            s.belegnr.chop(1);
        s.text = teil(z, 46, 65).trimmed();
        // The month belongs to the key, so equal document numbers of different months stay
        // separate bookings.
        s.schluesselRest = teil(z, 15, 20);
        s.kst = KonverterSuche::OhneNullen(teil(z, 76, 83));
        return s;
    }
};

class TVtlImportConverter_SBS_LH : public TLohnKoresplit {
public:
    QString GetFriendlyName() const override { return QStringLiteral("SBS-LOHN (Koresplit) Schnittstelle"); }
    TVtlConfigFormFactory GetConfigFormClass() const override { return {}; }

protected:
    bool sbs() const override { return true; }
    bool profitcenterInKore() const override { return fPcInKore; }
    void einstellungen(const QString& ein) override
    {
        // The payroll's accounts, cost and profit centres in the client's numbering, as the DPW
        // payroll converter translates them; without the file nothing is translated.
        fUebersetzung = Dpw::IniBeiExport(ein, QStringLiteral("VeltaraImport.cfg"), QString());
        // Without a translation file the pointer is null and the profit centre stays out of the
        // cost lines.
        fPcInKore = fUebersetzung && fUebersetzung->ReadBool(QStringLiteral("Default"), QStringLiteral("BelegkreisIstProfitcenter"), false);
    }
    TSatz lesen(const QString& z, const std::function<QString()>& lv) const override
    {
        TSatz s;
        s.soll = KonverterSuche::OhneNullen(teil(z, 15, 23));
        // An empty or all-zero account field stands for the payroll's contra account; lv raises if
        // the document type has none.
        if (s.soll.isEmpty())
            s.soll = lv();
        s.haben = KonverterSuche::OhneNullen(teil(z, 37, 45));
        if (s.haben.isEmpty())
            s.haben = lv();
        s.betrag = hundertstel(teil(z, 6, 14));
        s.tauschen = teil(z, 5, 5) != QLatin1String("1");
        bool ok[3] = {};
        // The year has two digits and is taken as 20xx, so 24 becomes 2024. A field that is not a
        // number is caught by its ok flag.
        const int tag = teil(z, 24, 25).toInt(&ok[0]), monat = teil(z, 26, 27).toInt(&ok[1]), jahr = teil(z, 28, 29).toInt(&ok[2]) + 2000;
        if (!ok[0] || !ok[1] || !ok[2] || !TDateTime::TryEncodeDate(jahr, monat, tag, s.datum))
            throw EConvertError(QStringLiteral("\"%1\" ist kein Datum (TTMMJJ)").arg(teil(z, 24, 29)));
        // The document number is the month, 15.03.2024 giving 202403. Postings of different days
        // in a month can so share one booking, provided accounts and text agree.
        s.belegnr = s.datum.ToDate().toString(QStringLiteral("yyyyMM"));
        s.text = teil(z, 46, 70).trimmed();
        s.schluesselRest = teil(z, 46, 70);
        // Each side translated from the file's own cost centre, so the centre is translated once.
        const QString kst = KonverterSuche::OhneNullen(teil(z, 78, 86));
        // Both accounts are translated before satz looks them up, so the lookups use the client's
        // numbers. The credit account comes last, and the cost and profit centre of its pass are
        // the ones the record keeps.
        for (QString* konto : {&s.soll, &s.haben}) {
            s.pc.clear();
            s.kst = kst;
            Dpw::TranslatePRFKST(fUebersetzung.get(), s.pc, s.kst, *konto);
        }
        return s;
    }

private:
    // Loaded by einstellungen at the start of each conversion and only read by lesen.
    std::unique_ptr<TIniFile> fUebersetzung;
    bool fPcInKore = false;
};

} // namespace lohnkoresplit

namespace Konverter {
// Each converter is registered under the same text its GetFriendlyName returns, and the factory
// creates a new object on each call.
void LohnKoresplitRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("SWS-LOHN (Koresplit) Schnittstelle"), [] { return std::make_unique<lohnkoresplit::TVtlImportConverter_SWS_LH>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("SBS-LOHN (Koresplit) Schnittstelle"), [] { return std::make_unique<lohnkoresplit::TVtlImportConverter_SBS_LH>(); });
}
} // namespace Konverter
