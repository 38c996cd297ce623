// "BMD Schnittstelle NTCS": BMD NTCS's CSV booking export (and a second one, the cash book's)
// into Journal.txt and Journal_KA.txt. Every line is read before anything is written, grouped into
// vouchers and given its counter account; an unreadable line stops the run naming file and line,
// with no journal and no importer. The master-data file goes through the BMD interface's own
// master-data conversion. "BMD.cfg" beside the input (or in the program folder) holds the options.

#include "app/converters/BmdNtcsKonverter.h"

#include "app/converters/BmdKonfig.h"
#include "app/converters/Einzieher.h"
#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/BmdSatz.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "app/bookingimport/ImportOP.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

// ------------------------------------------------------------------ the extended line

QString TVtlBewImpLineExt::HauptKonto() const
{
    return Get(HauptKontoArt == TVtlBewHauptKontoArt::obhkHaben ? QStringLiteral("Haben_Konto") : QStringLiteral("Soll_Konto"));
}

// The account on the side opposite HauptKonto. On a one-sided line it is the file's own counter
// account, which gegenkontenAufloesen compares with the main accounts of the other lines.
QString TVtlBewImpLineExt::GegenKonto() const
{
    return Get(HauptKontoArt == TVtlBewHauptKontoArt::obhkHaben ? QStringLiteral("Soll_Konto") : QStringLiteral("Haben_Konto"));
}

void TVtlBewImpLineExt::SetGegenKonto(const QString& konto)
{
    Set(HauptKontoArt == TVtlBewHauptKontoArt::obhkHaben ? QStringLiteral("Soll_Konto") : QStringLiteral("Haben_Konto"), konto);
}

// The line's signed share of its voucher: debit positive, credit negative, so a complete voucher
// adds up to zero in gruppeVerarbeiten. A customer debit of 120 gives 120, the revenue credit with
// gross 120 gives -120. With mitGegenMwst the tax is taken off again, because such a line's
// counterpart carries only the net amount.
Currency TVtlBewImpLineExt::Betrag() const
{
    // A line that names both accounts balances in itself, so it adds nothing to a voucher's sum.
    if (gegenbuchkz == TVtlBewgegenbuchkz::obgkzBeide)
        return Currency();
    Currency b = GetBetrag(QStringLiteral("Brutto"));
    if (mitGegenMwst)
        b = b - GetBetrag(QStringLiteral("Mwst"));
    return HauptKontoArt == TVtlBewHauptKontoArt::obhkHaben ? -b : b;
}

// The grouping key for one side of the line; lines sharing either of their two keys may belong
// together. The endings "-A" and "-O" keep two-sided and one-sided lines apart, so a group holds
// only one of the two kinds, which gruppeVerarbeiten relies on.
QString TVtlBewImpLineExt::SplittKennung(bool soll) const
{
    const QString art = Get(QStringLiteral("Belegart"));
    const QString datum = GetDatum(QStringLiteral("Belegdatum")).ToDate().toString(QStringLiteral("yyyyMMdd"));
    // Lines marked E@ leave out their document number, so all of them with the same date share
    // this prefix.
    QString k = art == QLatin1String("E@") ? QStringLiteral("EB#1#") + datum + u'#'
                                           : art + u'#' + Get(QStringLiteral("Belegnummer")) + u'#' + datum + u'#';
    if (gegenbuchkz == TVtlBewgegenbuchkz::obgkzBeide)
        return k + Get(soll ? QStringLiteral("Soll_Konto") : QStringLiteral("Haben_Konto")) + QStringLiteral("-A");
    // Only the main account's side puts an account into the key; the other side's key is the bare
    // prefix plus "-O". Each one-sided line therefore has that bare key as one of its two, and
    // lines of the same type, number and date meet there whatever their accounts.
    const bool aufSeite = soll == (HauptKontoArt == TVtlBewHauptKontoArt::obhkSoll);
    return k + (aufSeite ? HauptKonto() : QString()) + QStringLiteral("-O");
}

// ------------------------------------------------------------------ vouchers

namespace BmdNtcs {

namespace {

using TZeile = std::unique_ptr<TVtlBewImpLineExt>;

// The counter sides of one voucher: from its counter line when it has one, else the transit
// account. A voucher of a single line has no counter line: it is booked against the transit
// account rather than dropped.
void gegenkontenAufloesen(std::vector<TZeile>& beleg, const TKontoArt& kontoArt, std::vector<TZeile>& ergebnis)
{
    // Stays -1 until a counter line is found: a line whose main account is the counter account of
    // every other line in the voucher. The first match in file order wins.
    qsizetype gegen = -1;
    if (beleg.size() > 1)
        for (size_t i = 0; i < beleg.size() && gegen < 0; ++i) {
            const QString haupt = beleg[i]->HauptKonto();
            const Currency satz = beleg[i]->GetMwstProzent();
            bool passt = true;
            // A counter line with a tax rate must also share that rate with all the others; one
            // with rate zero fits lines of any rate. Customer 200001 at 120 and revenue 4000 with
            // counter account 200001 make the customer line the counter line.
            for (size_t j = 0; j < beleg.size() && passt; ++j)
                if (j != i)
                    passt = beleg[j]->GegenKonto() == haupt && (satz == Currency() || beleg[j]->GetMwstProzent() == satz);
            if (passt)
                gegen = qsizetype(i);
        }
    if (gegen < 0) {
        for (TZeile& z : beleg) {
            z->SetGegenKonto(z->Get(QStringLiteral("Belegart")) == QLatin1String("EB") ? QStringLiteral("9800") : QStringLiteral("9999"));
            ergebnis.push_back(std::move(z));
        }
        return;
    }
    // The counter line is taken out and not written itself: each remaining line already books
    // against its account, so writing it too would post the amount twice. Only its account and
    // text live on in the others.
    const TZeile l = std::move(beleg[size_t(gegen)]);
    const QString lKonto = l->HauptKonto(), lText = l->Get(QStringLiteral("Buchungstext"));
    for (size_t j = 0; j < beleg.size(); ++j) {
        if (qsizetype(j) == gegen)
            continue;
        TZeile& z = beleg[j];
        // Lines whose main account is a collective account for customers or vendors (kind 2) are
        // dropped here, so the result can hold fewer lines than the voucher had.
        if (kontoArt(z->HauptKonto()) == 2)
            continue;
        z->SetGegenKonto(lKonto);
        const QString text = z->Get(QStringLiteral("Buchungstext"));
        // The counter line's text goes in front unless the line already contains it, which also
        // covers an empty text: "Invoice 7" and "Goods" become "Invoice 7 ~ Goods".
        if (!text.contains(lText))
            z->Set(QStringLiteral("Buchungstext"), lText + QStringLiteral(" ~ ") + text);
        ergebnis.push_back(std::move(z));
    }
}

// One group of lines that found each other, as one or more vouchers.
void gruppeVerarbeiten(std::vector<TZeile> gruppe, const TKontoArt& kontoArt, int& lfnd, std::vector<TZeile>& ergebnis)
{
    // pos runs over the whole group; each pass of the outer loop takes one voucher off the front
    // and uses up one number. lfnd is the caller's, so numbering runs on from group to group.
    size_t pos = 0;
    while (pos < gruppe.size()) {
        std::vector<TZeile> beleg;
        // Two-sided lines are complete bookings: the rest of the group keeps its accounts and
        // shares one voucher number. Testing the first line is enough, as a group holds only one
        // kind.
        if (gruppe[pos]->gegenbuchkz == TVtlBewgegenbuchkz::obgkzBeide) {
            for (; pos < gruppe.size(); ++pos) {
                gruppe[pos]->SetInt(QStringLiteral("Lfnd_Nr"), lfnd);
                ergebnis.push_back(std::move(gruppe[pos]));
            }
        } else {
            // A last remaining line whose counter account is a tax collective account (kind 3)
            // gets a mirrored copy with the main side swapped. The two cancel out and name each
            // other as counter account, so gegenkontenAufloesen finds a pair and writes one
            // booking between the two real accounts instead of one against 9999.
            if (gruppe.size() - pos == 1 && kontoArt(gruppe[pos]->GegenKonto()) == 3) {
                auto kopie = std::make_unique<TVtlBewImpLineExt>(*gruppe[pos]);
                kopie->HauptKontoArt = gruppe[pos]->HauptKontoArt == TVtlBewHauptKontoArt::obhkSoll ? TVtlBewHauptKontoArt::obhkHaben
                                                                                                   : TVtlBewHauptKontoArt::obhkSoll;
                gruppe.push_back(std::move(kopie));
            }
            // Adds lines in file order until they cancel out: 120, -100, -20 gives 120, 20, 0 and
            // closes the voucher at the third line. Whatever follows starts the next voucher, and
            // a rest that does not reach zero still forms one at the end of the group.
            Currency summe;
            for (bool erste = true; pos < gruppe.size(); erste = false) {
                TZeile& z = gruppe[pos++];
                z->SetInt(QStringLiteral("Lfnd_Nr"), lfnd);
                const Currency b = z->Betrag();
                summe += b;
                beleg.push_back(std::move(z));
                // A line of amount zero does not close a voucher, since it changes nothing in the
                // sum.
                if (!erste && b != Currency() && summe == Currency())
                    break;
            }
            gegenkontenAufloesen(beleg, kontoArt, ergebnis);
        }
        ++lfnd;
    }
}

} // namespace

// Replaces the list by its booked lines, in voucher order, with voucher numbers counted from 1 and
// counter accounts set. Dates, types, accounts and amounts must be final before the call, as the
// keys and sums are built from them; kontoArt is asked about accounts while the groups are
// resolved.
void BelegeZusammenfassen(TVtlBewImpLineExtList& lst, const TKontoArt& kontoArt)
{
    std::vector<TZeile> ergebnis;
    ergebnis.reserve(lst.size());
    int lfnd = 1;
    size_t anfang = 0;
    // A stretch of lines of the lead's date, up to a line that forces a new voucher: a lead finds
    // its partners only there, by either of its two keys. Each key's lines are indexed, so a long
    // day's stretch costs no more than its lines.
    while (anfang < lst.size()) {
        const TDateTime datum = lst[anfang]->GetDatum(QStringLiteral("Belegdatum"));
        size_t ende = anfang + 1;
        // Reads only lines from ende on. Groups take lines solely from the current stretch, so
        // these are still there and not moved away.
        while (ende < lst.size() && lst[ende]->GetDatum(QStringLiteral("Belegdatum")) == datum
               && lst[ende]->verbuchkz != TVtlBewgverbuchkz::obvkzNeueZeile)
            ++ende;
        // Each key's lines in file order. A lead takes every line left under both its keys, so
        // each key's list is walked once and then emptied.
        std::vector<std::array<QString, 2>> schluessel(ende - anfang);
        QHash<QString, std::vector<size_t>> index;
        index.reserve(qsizetype(2 * (ende - anfang)));
        // All keys are computed before any line is moved out, because SplittKennung needs the line
        // itself.
        for (size_t i = anfang; i < ende; ++i) {
            schluessel[i - anfang] = {lst[i]->SplittKennung(true), lst[i]->SplittKennung(false)};
            for (const QString& k : schluessel[i - anfang])
                index[k].push_back(i);
        }
        std::vector<size_t> treffer;
        for (size_t i = anfang; i < ende; ++i) {
            // A line that an earlier lead took is a null pointer by now and has its voucher
            // already.
            if (!lst[i])
                continue;
            treffer.clear();
            // Only the lead's own two keys are followed, not those of its partners. A line that
            // shares a key with a partner alone stays behind and becomes a lead itself.
            for (const QString& k : schluessel[i - anfang])
                if (auto it = index.find(k); it != index.end()) {
                    for (size_t t : *it)
                        if (t != i && lst[t])
                            treffer.push_back(t);
                    it->clear();
                }
            // The hits of two keys are joined into file order, which the running sum in
            // gruppeVerarbeiten depends on. A line found under both keys must appear once: a
            // second move of it would put a null pointer into the group.
            std::sort(treffer.begin(), treffer.end());
            treffer.erase(std::unique(treffer.begin(), treffer.end()), treffer.end());
            std::vector<TZeile> gruppe;
            gruppe.reserve(treffer.size() + 1);
            gruppe.push_back(std::move(lst[i]));
            for (size_t t : treffer)
                gruppe.push_back(std::move(lst[t]));
            gruppeVerarbeiten(std::move(gruppe), kontoArt, lfnd, ergebnis);
        }
        anfang = ende;
    }
    lst = std::move(ergebnis);
}

} // namespace BmdNtcs

// ------------------------------------------------------------------ the converter

namespace {

namespace F = BuerfFeld;
using Bmd::Auffuellen;
using Bmd::OhneNullen;

// Fields are filled in stages: ConvertFiles notes the new customers and vendors,
// BuchungenKonvertieren resets the lookups per file, and zeileLesen and KontoArt use them while
// the lines are read and grouped.
class TVtlImportConverter_BMD_NTCS : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BMD Schnittstelle NTCS"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }

    // The order of these calls fixes the slot numbers that ConvertFiles reads: 0 for master data,
    // 1 for the bookings, 2 for the second booking file.
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Stammdaten-Datei:", "TXT-Datei|*.Txt|Alle Dateien|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.Txt|Alle Dateien|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei 2:", "TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }

    // The collector is emptied before the base runs the import and evaluated only afterwards.
    // BuchungenKonvertieren raises the flag when the options ask for direct debits. If the base
    // throws, no direct debits are created.
    void StartImport() override
    {
        fEinzieher = TVtlImpEinzieherMgr();
        fEinzieher.SetSource(QStringLiteral("BMD NTCS Import"));
        fEinzieherGewuenscht = false;
        TVtlImportConverter_VELTARA_BASE::StartImport();
        if (fEinzieherGewuenscht)
            fEinzieher.EinzieherAnlegenMelden();
    }

    // Master data has to come first: KontoArt takes the kinds of new accounts from it, and its
    // importers stand ahead of the bookings' in the list. An empty slot is skipped.
    void ConvertFiles() override
    {
        // The master data as the BMD interface converts it (Sachkonto.txt, Kunde.txt,
        // Lieferant.txt with their importers); its direct-debit customers are the collector's.
        if (!GetInputFileName(0).isEmpty()) {
            auto stamm = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("BMD Schnittstelle"));
            if (!stamm)
                throw EConvertError(QStringLiteral("Die Stammdatenumsetzung der BMD Schnittstelle ist nicht installiert."));
            stamm->SetInputFileName(0, GetInputFileName(0));
            stamm->SetTmpOutputDir(GetTmpOutputDir());
            stamm->SetDeleteFiles(GetDeleteFiles());
            stamm->ConvertFiles();
            for (const QString& k : Konverter::BmdEinzugsKunden(*stamm))
                fEinzieher.Kundenliste().insert(k);
            for (auto& i : stamm->GetVtlImportList())
                GetVtlImportList().push_back(std::move(i));
            // The customers and vendors of the run are booked after their import: for the
            // bookings they count as such already.
            fNeuePartner.clear();
            // The file is read back from the output folder, so it must exist by now; when it is
            // missing, no accounts are noted. 4 and 5 are the kinds KontoArt returns for customers
            // and vendors. A number in both files ends up as 5, since the later insert replaces
            // the earlier one.
            for (const QString& z : TextZeilen(GetTmpOutputDir() + QStringLiteral("Kunde.txt"))) {
                TVtlStammKundeImpLine k;
                k.SetasString(z);
                if (!k.Get(QStringLiteral("Kontonummer")).isEmpty())
                    fNeuePartner.insert(k.Get(QStringLiteral("Kontonummer")), 4);
            }
            for (const QString& z : TextZeilen(GetTmpOutputDir() + QStringLiteral("Lieferant.txt"))) {
                TVtlStammLieferantenImpLine l;
                l.SetasString(z);
                if (!l.Get(QStringLiteral("KTONR")).isEmpty())
                    fNeuePartner.insert(l.Get(QStringLiteral("KTONR")), 5);
            }
        }
        if (!GetInputFileName(1).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), BuchungenKonvertieren(GetInputFileName(1), QString()), GetInputFileName(1));
        // The suffix gives the second file its own journal, so it does not overwrite the first.
        if (!GetInputFileName(2).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), BuchungenKonvertieren(GetInputFileName(2), QStringLiteral("_KA")), GetInputFileName(2));
    }

private:
    // An account as the client spells it: itself, else with one or two leading zeros when only
    // that G/L account exists; a short unknown one filled to four digits. Once per account and file.
    QString KontoUebersetzen(const QString& a)
    {
        if (a.isEmpty())
            return a;
        if (auto it = fTranslate.constFind(a); it != fTranslate.constEnd())
            return *it;
        QString r;
        // The spelling from the file is tried first, so an existing "200" wins over "0200"; only
        // if it is missing do the longer forms get a chance.
        for (const QString& k : {a, u'0' + a, QStringLiteral("00") + a})
            if (sachkontoVorhanden(k)) {
                r = k;
                break;
            }
        // No G/L account matched. Numbers of four or more characters, such as those of customers
        // and vendors, pass unchanged.
        if (r.isEmpty())
            r = a.size() < 4 ? Auffuellen(a, 4) : a;
        fTranslate.insert(a, r);
        return r;
    }

    // Status 0 after Curr means the record was found; the filter has to be set before the read it
    // applies to.
    static bool sachkontoVorhanden(const QString& nr)
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0;
    }

    // The kind of the client's account (see BmdNtcs::TKontoArt), once per account and file.
    int KontoArt(const QString& nr)
    {
        if (nr.isEmpty())
            return 0;
        if (auto it = fKontoArt.constFind(nr); it != fKontoArt.constEnd())
            return *it;
        // Accounts from this run's master data come first and skip the database, where they are
        // not stored yet. The other results are 0 for unknown, 1 for a G/L account, 2 for a
        // collective account of customers or vendors, 3 for a tax collective account, 4 for a
        // customer and 5 for any remaining kind.
        int r = fNeuePartner.value(nr, 0);
        TKonto k;
        if (r == 0) {
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(nr);
            k.GetPB()->Curr();
        }
        if (r == 0 && k.GetPB()->status() == 0) {
            if (k.LKontoart_Nr() == kaKundenkonto) {
                r = 4;
            } else if (k.LKontoart_Nr() == kaSachkonto) {
                r = 1;
                TSachkonto s;
                s.GetPB()->SetStatusFilter({4, 9});
                s.SetKeyKontonummer(nr);
                s.GetPB()->Curr();
                // Without its G/L record the account stays at kind 1.
                if (s.GetPB()->status() == 0) {
                    if (s.LIstPersSammelkonto())
                        r = 2;
                    else if (KonverterSuche::Steuersammelkonto(s.fID))
                        r = 3;
                }
            } else {
                r = 5;
            }
        }
        // Unknown accounts are stored as 0 too, so they are not looked up again for each line.
        fKontoArt.insert(nr, r);
        return r;
    }

    // The lines of a file the conversion wrote, its header line left out; none when it is missing.
    static QStringList TextZeilen(const QString& datei)
    {
        QStringList r;
        if (!QFileInfo(datei).isFile())
            return r;
        TVtlTextReader l(datei);
        QString z;
        // The first line counts as the header even when it is blank; later blank lines are left
        // out.
        for (bool kopf = true; l.ReadLine(z); kopf = false)
            if (!kopf && !z.trimmed().isEmpty())
                r << z;
        return r;
    }

    // The VAT nation and id of a customer's or vendor's account (empty when it is none or has no id).
    static std::pair<QString, QString> partnerUID(const QString& nr)
    {
        std::pair<QString, QString> r;
        // Reads one partner record, customer or vendor alike, and returns whether it exists. A
        // customer without an id still returns true, so the vendor is not tried after it.
        const auto suchen = [&](auto& p) {
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyKtonr(nr);
            p.GetPB()->Curr();
            if (p.GetPB()->status() != 0)
                return false;
            if (TBaseAdresseUIDNR* u = p.LUIDNR()) {
                r.second = u->LUID_Nummer().trimmed();
                if (TBaseNation* n = u->LNation())
                    r.first = n->LISO_Code().trimmed();
            }
            return true;
        };
        if (nr.isEmpty())
            return r;
        TKunde k;
        if (!suchen(k)) {
            TLieferant l;
            suchen(l);
        }
        // An id that starts with two letters outweighs a differing nation in the address: nation
        // "AT" with id "DE123456789" gives "DE". "KEINE" is excluded, as its first letters are not
        // a country.
        if (!r.second.isEmpty() && r.second.toUpper() != QLatin1String("KEINE") && r.second.size() >= 2 && r.second[0].isLetter()
            && r.second[1].isLetter() && !r.second.startsWith(r.first, Qt::CaseInsensitive))
            r.first = r.second.left(2).toUpper();
        return r;
    }

    // Fills one journal line from one line of the export. The order of the steps matters:
    // accounts, signs and tax build on one another, and brutto holds the file's amount until the
    // tax is added near the end. An invalid value throws, and the caller adds file and line
    // number.
    void zeileLesen(const TBuerfBewBuchLine& v, const TBmdKonfig& cfg, bool kassa, TVtlBewImpLineExt& l)
    {
        const auto set = [&](const char* n, const QString& w) { l.Set(QLatin1String(n), w); };
        const bool soll = v.S(F::Buchcode) == QLatin1String("1");
        // When the option names a length, accounts of exactly that length get a plus sign after
        // the third character: with 7, "1234567" becomes "123+4567".
        const auto quendritz = [&](QString k) {
            if (cfg.quendritz != 0 && k.size() == cfg.quendritz)
                k.insert(3, u'+');
            return k;
        };
        const QString konto = quendritz(KontoUebersetzen(v.S(F::Konto))), gegen = quendritz(KontoUebersetzen(v.S(F::GKonto)));
        set("Soll_Konto", soll ? konto : gegen);
        set("Haben_Konto", soll ? gegen : konto);
        set("Belegnummer", v.S(F::Belegnr));
        const TDateTime belegdatum = v.D(F::Belegdatum);
        l.SetDatum(QStringLiteral("Belegdatum"), belegdatum);
        QString belegart = v.S(F::Buchsymbol).toUpper();
        set("Belegart", belegart);
        // A document dated before the current booking year is marked E@. Its own date moves to
        // Rechnungsdatum, the booking date serves for grouping, and the type waits in
        // OrigBelegart. BuchungenKonvertieren turns the mark back after the vouchers are built.
        if (cfg.ebMode == 1) {
            if (AktBuchungsJahr && belegdatum.Value() != 0 && belegdatum < AktBuchungsJahr->LVon_Datum()) {
                l.SetDatum(QStringLiteral("Rechnungsdatum"), belegdatum);
                l.SetDatum(QStringLiteral("Belegdatum"), v.D(F::Buchdatum));
                l.OrigBelegart = belegart == QLatin1String("EB") ? QStringLiteral("AR") : belegart;
                set("Belegart", QStringLiteral("E@"));
            }
        }
        if (cfg.ebMode != 1 || l.Get(QStringLiteral("Belegart")) != QLatin1String("E@"))
            if (belegart == QLatin1String("EB"))
                l.SetDatum(QStringLiteral("Belegdatum"), v.D(F::Buchdatum));

        QString kst = kassa ? QString() : Auffuellen(v.S(F::Kost), cfg.kstLaenge);
        // The first option that is set decides where the profit centre comes from: the cost
        // centre, which is then replaced by the fixed value of the option; four characters of the
        // booking text from the ninth on; or the cost unit.
        if (!cfg.kstIstPrf.isEmpty()) {
            l.Profitcenter = kst;
            kst = cfg.kstIstPrf;
        } else if (cfg.fibukreisIstPrf) {
            l.Profitcenter = Auffuellen(OhneNullen(v.S(F::Text).mid(8, 4)), cfg.prfLaenge);
        } else if (cfg.ktrIstPrf) {
            l.Profitcenter = Auffuellen(v.S(F::Kotraeger), cfg.prfLaenge);
        }
        set("Kostenstelle", kst);
        set("Kostentraeger", Auffuellen(v.S(F::Kotraeger), cfg.ktrLaenge));

        // 88 is turned into zero before the account-master option is checked, 99 after it. With
        // mwstAusStamm, 88 and an empty rate therefore become -1, while 99 stays at zero.
        Currency satz = v.B(F::Prozent);
        if (satz == Currency(88))
            satz = Currency();
        if (cfg.mwstAusStamm && satz == Currency())
            satz = Currency(-1);
        else if (satz == Currency(99))
            satz = Currency();

        const QString periode = v.S(F::Periode);
        if (!periode.isEmpty()) {
            bool ok = false;
            // The last two characters are the month. 0 is accepted and sets no date; anything
            // unreadable or above 12 stops the run.
            const int monat = periode.right(2).toInt(&ok);
            if (!ok || monat < 0 || monat > 12)
                throw EConvertError(QStringLiteral("Periode \"%1\" hat keinen gültigen Monat").arg(periode));
            const QDate d = belegdatum.ToDate();
            if (monat != 0 && d.isValid() && monat != d.month()) {
                // A month before the document's month is taken as next year's. Document date
                // 15.12.2023 with period 01 gives 31.01.2024, the last day of the month;
                // 10.03.2024 with period 05 gives 31.05.2024. The comparison uses the date from
                // the file, even where Belegdatum was replaced above.
                const QDate erster(monat < d.month() ? d.year() + 1 : d.year(), monat, 1);
                l.SetDatum(QStringLiteral("EUST_Entrichtungsdatum"), TDateTime::FromDate(erster.addMonths(1).addDays(-1)));
            }
        }

        Currency brutto = v.B(F::Betrag);
        // Credit amounts change sign, so a credit of -100 in the file is held as 100 on its side;
        // Betrag() gives it back its minus.
        if (!soll)
            brutto = -brutto;
        l.HauptKontoArt = soll ? TVtlBewHauptKontoArt::obhkSoll : TVtlBewHauptKontoArt::obhkHaben;
        l.gegenbuchkz = v.S(F::Gegenbuchkz) == QLatin1String("O") ? TVtlBewgegenbuchkz::obgkzNurHauptkonto : TVtlBewgegenbuchkz::obgkzBeide;
        // An LG line with just one account gets the document type's account on the empty side. It
        // then counts as two-sided and goes through without a search for a counter account, which
        // is why this comes before beide is computed.
        if (!fLgKonto.isEmpty() && belegart == QLatin1String("LG")) {
            const QString s = l.Get(QStringLiteral("Soll_Konto")), h = l.Get(QStringLiteral("Haben_Konto"));
            if (s.isEmpty() && !h.isEmpty()) {
                set("Soll_Konto", fLgKonto);
                l.gegenbuchkz = TVtlBewgegenbuchkz::obgkzBeide;
            } else if (h.isEmpty() && !s.isEmpty()) {
                set("Haben_Konto", fLgKonto);
                l.gegenbuchkz = TVtlBewgegenbuchkz::obgkzBeide;
            }
        }
        Currency steuer = v.B(F::Steuer);
        // The tax takes the sign of the amount: -20 with an amount of 100 becomes 20.
        if ((steuer > Currency()) != (brutto > Currency()))
            steuer = -steuer;
        const bool beide = l.gegenbuchkz == TVtlBewgegenbuchkz::obgkzBeide;
        // A rate of -1 (from the account master) is no rate to compute a tax from.
        if (steuer == Currency() && satz != Currency() && satz != Currency(-1)) {
            if (beide && (InKommaListe(cfg.nichtSteuerbar, l.Get(QStringLiteral("Soll_Konto")))
                          || InKommaListe(cfg.nichtSteuerbar, l.Get(QStringLiteral("Haben_Konto")))))
                satz = Currency();
            else if (beide)
                steuer = KonverterRechnen::SteuerAufNetto(brutto, satz);
            else
                satz = Currency();
        }
        // The reverse case: a tax without a rate yields the rate, 20 on 100 giving 20. This needs
        // the amount before tax is added to it, and an amount of zero is left out because it would
        // be the divisor.
        if (satz == Currency() && steuer != Currency() && brutto != Currency())
            satz = KonverterRechnen::Anteil(steuer, Currency(100), brutto);

        // The tax code decides first; EuCode counts only when no code in the chain matches, and
        // "R" remains when neither does. Codes 8, 9, 19 and 79 also set mitGegenMwst, which
        // changes the amounts here and in Betrag().
        const int64_t code = v.I(F::Steuercode);
        QString kunde = QStringLiteral("R"), lieferant;
        int uva = 0;
        if (code == 12) {
            kunde = QStringLiteral("O");
            uva = 2;
        } else if (code >= 57 && code <= 69) {
            kunde = QStringLiteral("X");
        } else if (code == 48 || code == 49) {
            kunde = QStringLiteral("I");
        } else if (code == 7) {
            kunde = QStringLiteral("W");
        } else if (code == 8 || code == 9) {
            kunde = QStringLiteral("W");
            lieferant = QStringLiteral("E");
            l.mitGegenMwst = true;
        } else if (code == 19 || code == 79) {
            lieferant = QStringLiteral("R");
            l.mitGegenMwst = true;
        } else if (code == 17 || code == 28 || code == 29) {
            kunde = QStringLiteral("B");
        } else if (v.S(F::EuCode) == QLatin1String("3")) {
            kunde = QStringLiteral("D");
        } else if (v.S(F::EuCode) == QLatin1String("2")) {
            kunde = QStringLiteral("W");
        }
        // Both sides get the same values, as the customer or vendor may stand on either one.
        for (const char* seite : {"Soll", "Haben"}) {
            const QString s = QLatin1String(seite);
            l.Set(s + QStringLiteral("_KU_UID_Lieferart_Short"), kunde);
            if (!lieferant.isEmpty())
                l.Set(s + QStringLiteral("_LI_UID_Lieferart_Short"), lieferant);
            if (uva != 0)
                l.SetInt(s + QStringLiteral("_UVA_Details_Code"), uva);
        }
        if (l.mitGegenMwst) {
            // The debit account is asked first. If it yields no nation, both nation and id are
            // taken from the credit account, so the two come from the same partner before the
            // defaults step in.
            auto [nation, uid] = partnerUID(l.Get(QStringLiteral("Soll_Konto")));
            if (nation.isEmpty())
                std::tie(nation, uid) = partnerUID(l.Get(QStringLiteral("Haben_Konto")));
            if (uid.isEmpty())
                uid = QStringLiteral("DE");
            if (nation.isEmpty() || nation == QLatin1String("AT"))
                nation = QStringLiteral("DE");
            for (const char* seite : {"Soll", "Haben"}) {
                l.Set(QLatin1String(seite) + QStringLiteral("_Mwst_Nation"), nation);
                l.Set(QLatin1String(seite) + QStringLiteral("_UIDNummer"), uid);
            }
        }
        // Customer and vendor lines already carry the gross amount; on all other accounts, unknown
        // ones included, the tax is added: 100 plus 20 gives 120. Only then do the two sides of a
        // voucher cancel out. With trotzSteuer, lines with mitGegenMwst lose rate and tax and keep
        // their amount.
        const int art = KontoArt(l.HauptKonto());
        const bool ohneSteuer = l.mitGegenMwst && cfg.trotzSteuer;
        if (ohneSteuer) {
            satz = Currency();
            steuer = Currency();
        } else if (art != 4 && art != 5) {
            brutto = brutto + steuer;
        }
        l.SetMwstProzent(satz);
        l.SetBetrag(QStringLiteral("Mwst"), steuer);
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        set("Buchungstext", TextEntquoten(v.S(F::Text)));

        if (kassa) {
            set("Rechnungsnummer", v.S(F::Extbelegnr));
            // The credit account is tried only when the debit account returned false.
            if (!Bmd::KassaOP(l.Get(QStringLiteral("Soll_Konto")), l))
                Bmd::KassaOP(l.Get(QStringLiteral("Haben_Konto")), l);
        } else {
            set("Rechnungsnummer", cfg.extBelegIgnorieren ? v.S(F::Belegnr) : v.S(F::Extbelegnr));
        }
        l.SetDatum(QStringLiteral("Valuta"), v.D(F::Valuta));
        l.SetInt(QStringLiteral("Nettotage"), v.I(F::Zziel));
        l.SetBetrag(QStringLiteral("Skontoprozent_1"), v.B(F::Skontopz));
        l.SetBetrag(QStringLiteral("Skontoprozent_2"), v.B(F::Skontopz2));
        l.SetInt(QStringLiteral("Skontotage_1"), v.I(F::Skontotage));
        l.SetInt(QStringLiteral("Skontotage_2"), v.I(F::Skontotage2));

        if (cfg.einzieher == 1) {
            const TDateTime rd = l.GetDatum(QStringLiteral("Rechnungsdatum"));
            // A carried-over document counts with its own date, kept in Rechnungsdatum; an unset
            // date or 1.1.0001 falls back to Belegdatum. Likewise the document number stands in
            // for a missing invoice number.
            const TDateTime opDatum = rd.Value() != 0 && rd.ToDate() != QDate(1, 1, 1) ? rd : l.GetDatum(QStringLiteral("Belegdatum"));
            const QString re = l.Get(QStringLiteral("Rechnungsnummer"));
            const QString nr = re.isEmpty() ? l.Get(QStringLiteral("Belegnummer")) : re;
            fEinzieher.AddEinzieher(l.Get(QStringLiteral("Soll_Konto")), ImportOP::OPNummerSollTeil(nr), opDatum, Currency(1), QString());
            fEinzieher.AddEinzieher(l.Get(QStringLiteral("Haben_Konto")), ImportOP::OPNummerHabenTeil(nr), opDatum, Currency(1), QString());
        }
    }

    // The document type "LG" and its account, when the client has both.
    static QString lgKonto()
    {
        // An empty result, when the type or its account is missing, turns off the LG step in
        // zeileLesen.
        const TBelegartInfo b = KonverterSuche::Belegart(QStringLiteral("LG"));
        return b.gefunden ? b.sachkonto : QString();
    }

    // Converts one booking file and returns the path of its journal. It runs in strict order:
    // options and checks, reading all lines, grouping, and only then opening the output, so an
    // error in reading or grouping comes before the journal is opened.
    QString BuchungenKonvertieren(const QString& datei, const QString& suffix)
    {
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal") + suffix + QStringLiteral(".txt");
        fTranslate.clear();
        fKontoArt.clear();
        fLgKonto = lgKonto();
        const TBmdKonfig cfg(datei);
        if (cfg.einzieher == 1) {
            fEinzieherGewuenscht = true;
            fEinzieher.SetHB_Code(cfg.hausbank);
            // The runs need their house bank: refused before anything is imported.
            fEinzieher.HausbankPruefen();
        }
        const QStringList zeilen = BmdZeilenLesen(datei, cfg.utf8, true);
        qsizetype i = 0;
        // A leading "bmdfibu-buerf" line is optional and skipped. The next line must be the column
        // header; if it starts with a digit it is already data, and the file is refused.
        if (!zeilen.isEmpty() && zeilen.first().startsWith(QLatin1String("bmdfibu-buerf")))
            ++i;
        if (i >= zeilen.size() || (!zeilen[i].isEmpty() && zeilen[i][0].isDigit()))
            throw EConvertError(QStringLiteral("BMD NTCS Import erwartet eine CSV Datei!"));
        const TBuerfBewVarSort layout(zeilen[i], 0);
        // The file name alone makes it a cash book, not the slot it was chosen in.
        const bool kassa = QFileInfo(datei).fileName().toUpper().startsWith(QLatin1String("BUERFKA"));
        TVtlBewImpLineExtList lst;
        for (++i; i < zeilen.size(); ++i) {
            if (zeilen[i].trimmed().isEmpty())
                continue;
            try {
                TBuerfBewBuchLine v;
                v.Parse(zeilen[i], layout);
                int64_t satzart = 0;
                // An unreadable record type counts as 0, a booking, instead of stopping the run.
                // Other record types are skipped.
                try {
                    satzart = v.I(F::Satzart);
                } catch (const EConvertError&) {
                    satzart = 0;
                }
                if (satzart != 0)
                    continue;
                auto l = std::make_unique<TVtlBewImpLineExt>();
                zeileLesen(v, cfg, kassa, *l);
                lst.push_back(std::move(l));
            } catch (const EConvertError& e) {
                // i counts from zero, so the message adds one. Only conversion errors get the file
                // and line; other exceptions pass through unchanged.
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(datei).arg(i + 1).arg(QString::fromUtf8(e.what())));
            }
        }
        BmdNtcs::BelegeZusammenfassen(lst, [this](const QString& k) { return KontoArt(k); });
        TVtlTextWriter w(journal, true);
        for (const auto& l : lst) {
            // Has to wait until the vouchers are built, because E@ is part of the grouping key.
            // The line gets its type back and is dated the day before the booking year: with a
            // start on 01.01.2024, 31.12.2023.
            if (cfg.ebMode == 1 && l->Get(QStringLiteral("Belegart")) == QLatin1String("E@") && AktBuchungsJahr) {
                l->SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-1)));
                l->Set(QStringLiteral("Belegart"), l->OrigBelegart);
            }
            TKostenanteil k;
            k.kostenstelle = l->Get(QStringLiteral("Kostenstelle"));
            k.kostentraeger = l->Get(QStringLiteral("Kostentraeger"));
            k.profitcenter = l->Profitcenter;
            Kostenzeilen::BuchungMitKosten(w, *l, k);
        }
        w.Close();
        // The import that follows may add accounts, so no answer is kept beyond this file.
        fTranslate.clear();
        fKontoArt.clear();
        return journal;
    }

    QHash<QString, QString> fTranslate;
    QHash<QString, int> fKontoArt;
    // Unlike the two lookups above, this one is kept from file to file, so both booking files know
    // the new customers and vendors.
    QHash<QString, int> fNeuePartner;
    QString fLgKonto;
    TVtlImpEinzieherMgr fEinzieher;
    bool fEinzieherGewuenscht = false;
};

} // namespace

namespace Konverter {

// Makes the converter available by name; each request creates a fresh object. The name is the same
// text that GetFriendlyName returns, so the two should change together.
void BmdNtcsRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BMD Schnittstelle NTCS"), [] { return std::make_unique<TVtlImportConverter_BMD_NTCS>(); });
}

} // namespace Konverter
