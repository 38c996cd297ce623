#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/BelegDokumente.h"

#include "app/bookingimport/BuchungsdateiReparatur.h"
#include "app/bookingimport/ImportNebenbuchungen.h"
#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/booking/BuchenAutoOP.h"

#include "app/services/FSTDWaitLog.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/ImportErrorMgr.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

#include <deque>
#include <memory>
#include <optional>

namespace BuchungsImport {

void BetragPruefen(const TbetragRec& b)
{
    const auto ueberHalb = [](Currency c) { return (c < Currency() ? -c : c) > Currency::FromRaw(Currency::Scale / 2); };
    if (b.LBetragPrimaer() == Currency() && !b.CompareAllZero() && ueberHalb(b.InternBetragPri()) && ueberHalb(b.InternBetragEuro())
        && ueberHalb(b.InternBetragF()))
        throw Exception(QStringLiteral("Buchungsbetrag falsch!"));
}

namespace {

// Vouchers written by this import carry their identity in the header's source field, so that the
// same voucher arriving again is recognised however the file was named.
const QString quellPraefix = QStringLiteral("VTL ");

int32_t mandantNummer() { return FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0; }

QString mitMandant(const QString& praefix)
{
    const int32_t m = mandantNummer();
    return m != 0 ? praefix + QString::number(m) + u'_' : praefix;
}

// A line of the file as it was read: its bytes (written back unchanged into the reject file),
// its number, record type and fields.
struct TRohZeile {
    QByteArray bytes;
    int32_t nr = 0;
    int64_t ende = 0; // the file position after the line, for the progress
    QString satzart;
    QStringList felder;
    QString fehler; // set when the line cannot be read at all
};

// A voucher: its J lines, each with its following K lines; or one R or X line standing alone.
struct TBeleg {
    std::vector<TRohZeile> zeilen;
    std::vector<TVtlBewImpLine> buchungen;
    std::vector<std::vector<QStringList>> kore;
    QString fehler;
};

TRohZeile zeileLesen(QByteArray bytes, int32_t nr, bool csv)
{
    TRohZeile z;
    z.nr = nr;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    z.bytes = bytes;
    // A wrongly encoded line is refused; its fields still tell the voucher it belongs to.
    const bool kodierung = KeinAnsiText(bytes);
    if (kodierung)
        z.fehler = QStringLiteral("Die Zeile ist nicht in Windows-1252 (ANSI) geschrieben");
    const QString text = kodierung ? QString::fromLatin1(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes) : AnsiToStr(bytes);
    z.felder = text.split(csv ? u';' : u'\t');
    z.satzart = z.felder.value(0).trimmed().toUpper();
    return z;
}

// The key that decides whether a J line continues the voucher of the line before it.
struct TBelegSchluessel {
    QString belegID, belegart, belegnummer, belegdatum, opNummer, opDatum, waehrung, soll, haben;
    static TBelegSchluessel Von(const TVtlBewImpLine& l)
    {
        using F = TVtlBewImpLine;
        auto w = [&](F::Feld f) { return l.Wert(f).trimmed(); };
        QString op = w(F::Rechnungsnummer);
        op = op.section(u'|', 0, 0).remove(u'@');
        return {w(F::Beleg_ID).isEmpty() ? QStringLiteral("0") : w(F::Beleg_ID), w(F::Belegart), w(F::Belegnummer),
                w(F::Belegdatum), op, w(F::Rechnungsdatum), w(F::Waehrung), w(F::Soll_Konto), w(F::Haben_Konto)};
    }
    // A line continues the voucher when its voucher data are the same and one of its two accounts
    // is the one of the line before on the same side (the split side); an external voucher key
    // "-1" always starts a voucher.
    bool Setzt(const TBelegSchluessel& vorher) const
    {
        if (belegID == QLatin1String("-1") || belegID != vorher.belegID)
            return false;
        if (belegart != vorher.belegart || belegnummer != vorher.belegnummer || belegdatum != vorher.belegdatum
            || opNummer != vorher.opNummer || opDatum != vorher.opDatum)
            return false;
        return soll == vorher.soll || haben == vorher.haben;
    }
    // A line cut off or wrongly encoded, of which the first n fields are whole, continues the
    // voucher before it when the voucher data it still has are that voucher's: it is refused
    // with it, so nothing of a damaged voucher is posted.
    bool TeilVon(const TBelegSchluessel& vorher, int n) const
    {
        using F = TVtlBewImpLine;
        if (n < F::Beleg_ID || belegID == QLatin1String("-1") || belegID != vorher.belegID || belegart != vorher.belegart
            || belegnummer != vorher.belegnummer || belegdatum != vorher.belegdatum)
            return false;
        if ((n >= F::Rechnungsnummer && opNummer != vorher.opNummer) || (n >= F::Rechnungsdatum && opDatum != vorher.opDatum))
            return false;
        return n < F::Haben_Konto || soll == vorher.soll || haben == vorher.haben;
    }
};

// Adds line z to the vouchers formed so far: it continues the last one or begins the next; only
// the last voucher changes, so every one before it is complete. A line that cannot be read makes
// its voucher fail.
void belegZeile(std::deque<TBeleg>& belege, std::optional<TBelegSchluessel>& letzter, TRohZeile& z)
{
    if (z.bytes.trimmed().isEmpty())
        return;
    const bool j = z.satzart == QLatin1String("J");
    const bool k = z.satzart == QLatin1String("K");
    if (k) {
        if (belege.empty() || !letzter) {
            TBeleg b;
            b.fehler = QStringLiteral("Zeile %1: Kostenrechnungszeile (K) ohne vorangehende Buchungszeile").arg(z.nr);
            b.zeilen.push_back(std::move(z));
            belege.push_back(std::move(b));
            return;
        }
        // A cost line that cannot be read refuses the voucher it belongs to.
        if (!z.fehler.isEmpty() && belege.back().fehler.isEmpty())
            belege.back().fehler = QStringLiteral("Zeile %1: %2").arg(z.nr).arg(z.fehler);
        belege.back().zeilen.push_back(z);
        if (!belege.back().kore.empty() && z.fehler.isEmpty())
            belege.back().kore.back().push_back(z.felder);
        return;
    }
    if (!j) {
        // R and X lines stand alone; so does a line that cannot be read, with its error.
        TBeleg b;
        if (!z.fehler.isEmpty())
            b.fehler = QStringLiteral("Zeile %1: %2").arg(z.nr).arg(z.fehler);
        else if (z.satzart != QLatin1String("R") && z.satzart != QLatin1String("X"))
            b.fehler = QStringLiteral("Zeile %1: Unbekannte Satzart \"%2\"").arg(z.nr).arg(z.satzart);
        b.zeilen.push_back(std::move(z));
        belege.push_back(std::move(b));
        letzter.reset();
        return;
    }
    TVtlBewImpLine l;
    QString fehler;
    if (!z.fehler.isEmpty())
        fehler = QStringLiteral("Zeile %1: %2").arg(z.nr).arg(z.fehler);
    else
        try {
            l = TVtlBewImpLine::FromFelder(z.felder);
        } catch (const Exception& e) {
            fehler = QStringLiteral("Zeile %1: %2").arg(z.nr).arg(e.Message());
        }
    const bool lesbar = fehler.isEmpty();
    // The whole fields of a line that cannot be read: all but the last piece, which may be cut.
    const int ganz = lesbar ? int(TVtlBewImpLine::AnzahlFelder) : std::min(int(z.felder.size()) - 1, int(TVtlBewImpLine::AnzahlFelder));
    if (!lesbar)
        for (int i = 1; i < ganz; ++i)
            l.Setze(TVtlBewImpLine::Feld(i + 1), z.felder[i]);
    const TBelegSchluessel s = TBelegSchluessel::Von(l);
    // A voucher refused already takes the lines that continue it: they are refused with it.
    const bool fortsetzbar = letzter && !belege.empty() && !belege.back().buchungen.empty();
    const bool weiter = fortsetzbar && (lesbar ? s.Setzt(*letzter) : s.TeilVon(*letzter, ganz));
    if (!weiter)
        belege.emplace_back();
    TBeleg& b = belege.back();
    if (weiter && lesbar && s.waehrung != letzter->waehrung && b.fehler.isEmpty())
        b.fehler = QStringLiteral("Zeile %1: Splittbuchung mit unterschiedlichen Währungen ist nicht möglich!").arg(z.nr);
    if (!fehler.isEmpty() && b.fehler.isEmpty())
        b.fehler = fehler;
    b.zeilen.push_back(std::move(z));
    b.buchungen.push_back(l);
    b.kore.emplace_back();
    if (lesbar || !weiter)
        letzter = s;
}

QString belegIdentitaet(const TBeleg& b) { return BelegKennung(b.buchungen, b.kore); }

// Half a cent and more away from zero, as invoices round.
Currency aufCent(Currency c)
{
    const int64_t r = c.Raw();
    const int64_t cent = (r >= 0 ? r + 50 : r - 50) / 100;
    return Currency::FromRaw(cent * 100);
}

int32_t belegartID(const QString& bezeichnung, TBuchungsImportLauf& lauf)
{
    const QString gesucht = bezeichnung.trimmed().toUpper();
    if (gesucht.isEmpty())
        throw EValidationViolation(QStringLiteral("Belegart fehlt"));
    if (auto it = lauf.Belegarten.find(gesucht); it != lauf.Belegarten.end())
        return it->second;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.LBezeichnung().trimmed().toUpper() == gesucht)
            return lauf.Belegarten[gesucht] = b.fID;
    throw EValidationViolation(QStringLiteral("Belegart \"%1\" nicht gefunden").arg(bezeichnung.trimmed()));
}

TKonto& konto(const QString& nr, const QString& seite, TJournalHeader& kopf)
{
    if (nr.trimmed().isEmpty())
        throw EValidationViolation(kopf.IdText() + QStringLiteral(" %1-Konto Fehlt!").arg(seite));
    TKonto* k = KontoWoPB(nr.trimmed());
    if (!k)
        throw EValidationViolation(QStringLiteral("%1konto %2 nicht gefunden").arg(seite, nr.trimmed()));
    return *k;
}

// The account number of a side; a payroll run's empty or "0" account is the "LV" document type's.
QString kontoNummer(const QString& nr, const TBuchungsImportLauf& lauf)
{
    const QString n = nr.trimmed();
    return lauf.Lohn && (n.isEmpty() || n == QLatin1String("0")) ? LVKontonummer() : n;
}

std::unique_ptr<TKontoBewegung> neueBewegung(int32_t kontoID)
{
    TKontoBewegung vorlage;
    auto m = JournalBewegungKopie(vorlage);
    std::unique_ptr<TKontoBewegung> kb(static_cast<TKontoBewegung*>(m.release()));
    kb->Init();
    kb->fKonto_ID = kontoID;
    kb->SBetragstyp_Nr(btNetto);
    return kb;
}

// The transaction currency of a line and the conversion of its amounts into the home currency,
// each rounded to the cent. Without a currency of its own the line is in the home currency.
struct TLinienWaehrung {
    std::optional<TWaehrungDaten> w;
    // The file's home amount of the gross amount (then the parts convert in its proportion), or
    // the file's rate, or the currency's rate of the document date.
    bool mitInland = false;
    Currency bruttoF, bruttoInland;
    double kurs = 0;
    TDateTime datum;
    // A sale converts at the currency's selling rate, everything else at its buying rate.
    bool ankauf = true;

    bool Fremd() const { return w.has_value(); }
    Currency Inland(Currency f) const
    {
        if (!w)
            return f;
        if (mitInland)
            return bruttoF == Currency() ? Currency() : aufCent(CurrencyFromRaw128(__int128(f.Raw()) * bruttoInland.Raw() / bruttoF.Raw()));
        TbetragRec b(&*w, Currency(), Currency(), Currency(), aeNicht);
        double k = kurs;
        b.SchreibeBetraege(&*w, nullptr, f, Currency(), k, ankauf, datum);
        return aufCent(b.InternBetragPri());
    }
    // An amount in both currencies.
    TbetragRec Betrag(Currency f, Currency inland) const
    {
        TbetragRec b(nullptr, inland, inland, inland, aeNicht);
        b.SWaehrungPrimaer(nullptr);
        if (!w)
            return b;
        TbetragRec fw(&*w, Currency(), Currency(), Currency(), aeNicht);
        double k = 0;
        fw.SchreibeBetraege(&*w, mandantInland->Waehrung_Primaer(), f, inland, k, ankauf, datum);
        return fw;
    }
};

// The rate side of a line: the debit account, unless it is a G/L account, then the credit account,
// unless that is a G/L account without VAT. A customer or an output-tax account sells.
bool zumVerkaufskurs(TKonto& soll, TKonto& haben)
{
    auto steuerart = [](TKonto& k) {
        TBaseSachkonto* sk = k.LSachkonto();
        return sk && sk->fMwst_Art_ID != -1 ? sk->LMwst_Art_Nr() : maKeine;
    };
    TKonto* k = &soll;
    if (soll.LKontoart_Nr() == kaSachkonto && !(haben.LKontoart_Nr() == kaSachkonto && steuerart(haben) == maKeine))
        k = &haben;
    return k->LKontoart_Nr() == kaSachkonto ? steuerart(*k) == maUmsatzsteuer : k->LKontoart_Nr() == kaKundenkonto;
}

// The line's currency: the client's home currency when empty or named so; any other must be a
// currency of the client and, without the home amount or a rate in the file, have a rate (the
// selling rate for a sale) on the document date.
TLinienWaehrung linienWaehrung(const TVtlBewImpLine& l, TDateTime datum, Currency bruttoF, bool verkauf)
{
    using F = TVtlBewImpLine;
    TLinienWaehrung lw;
    lw.ankauf = !verkauf;
    const QString bez = l.Wert(F::Waehrung).trimmed();
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    if (bez.isEmpty() || (inland && bez.toUpper() == inland->Bezeichnung.trimmed().toUpper()))
        return lw;
    if (!inland)
        throw EValidationViolation(QStringLiteral("Die Hauswährung des Mandanten fehlt"));
    TWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyWaehrung(bez);
    w.GetPB()->Curr();
    if (w.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Währung %1 nicht gefunden!").arg(bez));
    lw.w = w.Daten();
    lw.datum = datum;
    lw.bruttoF = bruttoF;
    if (!l.Wert(F::Brutto_Inland).trimmed().isEmpty()) {
        const QString inlandBez = l.Wert(F::Waehrung_Inland).trimmed();
        if (!inlandBez.isEmpty() && inlandBez.toUpper() != inland->Bezeichnung.trimmed().toUpper())
            throw EValidationViolation(QStringLiteral("Die Inlandswährung %1 ist nicht die Hauswährung %2 des Mandanten")
                                           .arg(inlandBez, inland->Bezeichnung.trimmed()));
        lw.mitInland = true;
        lw.bruttoInland = aufCent(l.Betrag(F::Brutto_Inland));
        if ((lw.bruttoInland == Currency()) != (bruttoF == Currency()) || (lw.bruttoInland < Currency()) != (bruttoF < Currency()))
            throw EValidationViolation(QStringLiteral("Der Inlandsbetrag %1 passt nicht zum Betrag %2 %3")
                                           .arg(lw.bruttoInland.ToString(2), bruttoF.ToString(2), bez));
        return lw;
    }
    const Currency kurs = l.Betrag(F::Kurs);
    if (kurs < Currency())
        throw EValidationViolation(QStringLiteral("Der Kurs %1 ist negativ").arg(l.Wert(F::Kurs).trimmed()));
    lw.kurs = kurs.ToDouble();
    // Without a rate the conversion would make the home amount zero and post nothing.
    if (lw.kurs == 0 && (verkauf ? w.VerkaufkursGerechnetAm(datum) : w.AnkaufskursGerechnetAm(datum)) == 0)
        throw EValidationViolation(QStringLiteral("Für die Währung %1 ist zum %2 kein Kurs hinterlegt").arg(bez, l.Wert(F::Belegdatum).trimmed()));
    return lw;
}

void betragSetzen(TKontoBewegung& kb, const TbetragRec& netto, const TbetragRec& mwst)
{
    netto.SaveToRecord(kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    mwst.SaveToRecord(kb, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
    kb.ClearCache();
}

// A value of the file: neither empty nor the explicitly empty "@E_".
bool gegeben(const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != QLatin1String("@E_"); }

// The delivery types of a customer and of a vendor by the file's letter (only the first counts).
TKUUIDLieferart kundenLieferart(const QString& wert)
{
    switch (wert.trimmed().toUpper().at(0).unicode()) {
    case 'B': return lkBauleistung;
    case 'D': return lkDreiecksgeschaeft;
    case 'G': return lkGasElektrizitaet;
    case 'I': return lkSicherungseigentum;
    case 'N': case 'O': case 'S': return lkOhne;
    case 'R': return lkReverseCharge;
    case 'W': return lkWarenlieferung;
    case 'X': return lkSchrott;
    default: break;
    }
    throw EValidationViolation(QStringLiteral("Kunden (UST) UID-Lieferart ") + wert.trimmed().left(1) + QStringLiteral(" nicht gefunden!"));
}

TLIUIDLieferart lieferantenLieferart(const QString& wert)
{
    switch (wert.trimmed().toUpper().at(0).unicode()) {
    case 'B': return llBauleistung;
    case 'D': return llDreiecksgeschaeft;
    case 'E': return llErwerb;
    case 'G': return llGasElektrizitaet;
    case 'I': return llSicherungseigentum;
    case 'N': case 'O': case 'S': return llOhne;
    case 'R': return llEmpfaenger;
    case 'X': return llSchrott;
    default: break;
    }
    throw EValidationViolation(QStringLiteral("Lieferanten (VST) UID-Lieferart ") + wert.trimmed().left(1) + QStringLiteral(" nicht gefunden!"));
}

// A country code of the file may be an ISO code ("DE"): the nation whose ISO code it is gives its
// own code ("D"); any other code stays as it is.
QString nationCode(const QString& code)
{
    const QString c = code.trimmed();
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyISOCode(c);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 && n.LISO_Code().trimmed() == c ? n.LCode().trimmed() : c;
}

// The nation of a country code, raising "Mwst-Nation ... nicht gefunden!" for none.
int32_t nationVon(const QString& code)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyAlle_Nationen(nationCode(code));
    n.GetPB()->Curr();
    if (n.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Mwst-Nation ") + code.trimmed() + QStringLiteral(" nicht gefunden!"));
    return n.fID;
}

// "0" is no code for a VAT-return line and a VAT area.
bool codeGegeben(const QString& v) { return gegeben(v) && v.trimmed() != QLatin1String("0"); }

// The country code of a movement's tax office, empty without one.
QString hausfinanzamtNation(const TKontoBewegung& m)
{
    if (m.fMwst_Hausf_ID == 0)
        return QString();
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(m.fMwst_Hausf_ID);
    hf.GetPB()->Curr();
    return hf.GetPB()->status() == 0 ? hf.LNation_Code().trimmed() : QString();
}

QString mwstArtKurz(TMwstart a) { return a == maUmsatzsteuer ? QStringLiteral("U") : a == maVorsteuer ? QStringLiteral("V") : QStringLiteral("K"); }

// The VAT-return line of a country, a VAT kind and a code; none when there is no such line.
std::unique_ptr<TBaseUVADetail> uvaDetail(const QString& land, TMwstart art, int32_t code)
{
    auto d = std::make_unique<TBaseUVADetail>();
    d->GetPB()->SetStatusFilter({4, 9});
    d->SetKeyCode(land, art, code);
    d->GetPB()->Curr();
    if (d->GetPB()->status() != 0 || d->fCode != code || d->LNation_Code().trimmed() != land || d->LMwst_Art_Nr() != art)
        return nullptr;
    return d;
}

// The central bank's statistics of a G/L movement m with the other movement o: kept only for a
// service with a foreign partner (not taxable, or taxed under a delivery type the statistics
// count), with its export flag and the partner's country; an account that names a country but no
// service kind fails the line.
void notenbankStatistik(TKontoBewegung& m, TKonto& kto, const TKontoBewegung& o, const TKonto& oKto, const TKontoBewegung& d,
                        const TVtlBewImpLine& l, bool soll)
{
    using F = TVtlBewImpLine;
    auto leeren = [&] {
        m.fOeNB_Leistungsart_ID = 0;
        m.fOeNB_Leist_Nation_ID = 0;
    };
    if (kto.LKontoart_Nr() != kaSachkonto || m.fKonto_ID == 0 || (m.fOeNB_Leistungsart_ID == 0 && m.fOeNB_Leist_Nation_ID == 0)) {
        leeren();
        return;
    }
    const TMwstart art = m.LMwst_Art_Nr();
    const TKUUIDLieferart ku = m.LKU_UID_Lieferart_Nr();
    const TLIUIDLieferart li = m.LLI_UID_Lieferart_Nr();
    bool zeile77 = false;
    if (art == maUmsatzsteuer && m.fUVA_Detail_ID != 0) {
        TBaseUVADetail z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(m.fUVA_Detail_ID);
        z.GetPB()->Curr();
        zeile77 = z.GetPB()->status() == 0 && z.fCode == 77;
    }
    const bool relevant = art == maKeine || (art == maUmsatzsteuer && (ku == lkDreiecksgeschaeft || ku == lkBauleistung || ku == lkReverseCharge))
                          || (art == maVorsteuer && (li == llEmpfaenger || li == llBauleistung)) || zeile77;
    if (m.fOeNB_Leistungsart_ID == 0)
        throw Exception(QStringLiteral("OeNB_Leistungsart fehlt bei ") + kto.IdText() + u'!');
    if (art == maUmsatzsteuer)
        m.fOeNB_IstExport = true;
    else if (art == maVorsteuer) {
        if (d.LMwst_Art_Nr() == maVorsteuer)
            m.fOeNB_IstExport = false;
    } else if (oKto.LKontoart_Nr() == kaLieferantenkonto)
        m.fOeNB_IstExport = false;
    else if (oKto.LKontoart_Nr() == kaKundenkonto)
        m.fOeNB_IstExport = true;
    else if (const TBaseSachkonto* sk = kto.LSachkonto())
        m.fOeNB_IstExport = bool(sk->fOeNB_IstExport);
    // The partner's country: the movement's VAT country, else the one the line gives this side
    // or the other, else the other side's.
    int32_t land = m.fMwst_Nation_ID;
    for (const QString& code : {l.Wert(soll ? F::Soll_Mwst_Nation : F::Haben_Mwst_Nation), l.Wert(soll ? F::Haben_Mwst_Nation : F::Soll_Mwst_Nation)})
        if (land == 0 && gegeben(code))
            land = nationVon(code.trimmed());
    if (land == 0 && oKto.LKontoart_Nr() != kaSachkonto)
        land = o.fMwst_Nation_ID;
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(land);
    n.GetPB()->Curr();
    if (!relevant || (land != 0 && n.GetPB()->status() == 0 && n.LInterne_Zuordnung_Nr() == lrOesterreich)) {
        leeren();
        return;
    }
    if (m.fMwst_Nation_ID != 0)
        m.fOeNB_Leist_Nation_ID = m.fMwst_Nation_ID;
    else if (m.fOeNB_Leist_Nation_ID == 0)
        leeren();
}

// The tax data the line gives a customer's or vendor's side: its VAT country (from the partner's
// VAT id when only the id is given), its VAT id and its delivery types; every change followed up
// by the side's posting helper as in the booking entry.
void persoenlicheSteuerdaten(TBuchenHlp& h, TKontoBewegung& m, bool kunde, const TKontoBewegung& x, bool xSachkonto,
                             const TVtlBewImpLine& l, bool soll, TDateTime datum)
{
    using F = TVtlBewImpLine;
    QString code = l.Wert(soll ? F::Soll_Mwst_Nation : F::Haben_Mwst_Nation).trimmed();
    const QString uid = l.Wert(soll ? F::Soll_UIDNummer : F::Haben_UIDNummer).trimmed();
    const QString ku = l.Wert(soll ? F::Soll_KU_UID_Lieferart_Short : F::Haben_KU_UID_Lieferart_Short);
    const QString li = l.Wert(soll ? F::Soll_LI_UID_Lieferart_Short : F::Haben_LI_UID_Lieferart_Short);
    int32_t nationID = 0;
    if (gegeben(code)) {
        nationID = nationVon(code);
    } else if (gegeben(uid)) {
        if (TBaseAdresseUIDNR* u = h.FindUIDNr(uid, 0))
            nationID = u->fNation_ID;
    }
    if (nationID != 0 && nationID != m.fMwst_Nation_ID) {
        m.fMwst_Nation_ID = nationID;
        h.ValueHasChanged(bhvcPers_Mwst_Nation);
    }
    if (gegeben(uid) && uid != m.LUIDNR().trimmed()) {
        m.SUIDNR(uid);
        h.ValueHasChanged(bhvcPers_UIDNr);
    }
    // "S" against a G/L side with a VAT-return line: the customer's delivery type is the one that
    // line belongs to; without such a line it stays.
    const QString uvaCode = l.Wert(soll ? F::Haben_UVA_Details_Code : F::Soll_UVA_Details_Code);
    std::optional<TKUUIDLieferart> kuNeu;
    if (gegeben(ku) && ku.trimmed().toUpper().startsWith(u'S') && xSachkonto && codeGegeben(uvaCode)) {
        bool zahl = false;
        const int32_t c = uvaCode.trimmed().toInt(&zahl);
        auto d = zahl ? uvaDetail(hausfinanzamtNation(x), x.LMwst_Art_Nr(), c) : nullptr;
        if (d && kunde) {
            TBaseNation n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.SetKeyID(m.fMwst_Nation_ID);
            n.GetPB()->Curr();
            kuNeu = TBuchenHlp::GetKuLieferartFromUVADetail(n.GetPB()->status() == 0 ? &n : nullptr, datum, d.get(), false);
        }
    } else if (gegeben(ku))
        kuNeu = kundenLieferart(ku);
    if (kuNeu) {
        const TKUUIDLieferart a = *kuNeu;
        if (a != m.LKU_UID_Lieferart_Nr()) {
            m.SKU_UID_Lieferart_Nr(a);
            h.ValueHasChanged(bhvcPers_KULieferart);
        }
    }
    if (gegeben(li)) {
        const TLIUIDLieferart a = lieferantenLieferart(li);
        if (a != m.LLI_UID_Lieferart_Nr()) {
            m.SLI_UID_Lieferart_Nr(a);
            h.ValueHasChanged(bhvcPers_LILieferart);
        }
    }
}

// The delivery type a code "L…" of a VAT-return line field names ("L-…" also: not entitled to
// deduct input tax): letters its code, trailing digits its sub-code; false when there is none.
bool lieferartVonCode(const QString& wert, TBaseLieferart& la, bool* ohneAbzug = nullptr)
{
    QString rest = wert.trimmed().mid(1);
    if (ohneAbzug)
        *ohneAbzug = rest.startsWith(u'-');
    if (rest.startsWith(u'-'))
        rest = rest.mid(1);
    qsizetype i = rest.size();
    while (i > 0 && rest.at(i - 1).isDigit())
        --i;
    const QString code = rest.left(i).toUpper();
    const int32_t sub = rest.mid(i).toInt();
    la.GetPB()->SetStatusFilter({4, 9});
    la.SetKeyShort(code, sub);
    la.GetPB()->Curr();
    return !code.isEmpty() && la.GetPB()->status() == 0 && la.LCode().trimmed().toUpper() == code && la.fSubCode == sub;
}

// A delivery-type code "L…" of a VAT-return line field: the side gets the VAT-return line of that
// delivery type for its countries and VAT kind.
void lieferartCode(TBuchenHlp& h, TKontoBewegung& m, const QString& wert)
{
    TBaseLieferart la;
    bool ohneAbzug = false;
    const bool da = lieferartVonCode(wert, la, &ohneAbzug);
    if (ohneAbzug) {
        m.fNichtVstAbzugsberch = true;
        h.ValueHasChanged(bhvcSach_nichtVstAbzug);
    }
    const QString kurz = mwstArtKurz(m.LMwst_Art_Nr());
    const QString land = hausfinanzamtNation(m);
    QString rest = wert.trimmed().mid(ohneAbzug ? 2 : 1);
    if (!da)
        throw EValidationViolation(QStringLiteral("Lieferart ") + kurz + u' ' + wert.trimmed() + QStringLiteral(" für Nation") + land
                                   + QStringLiteral(" nicht gefunden!"));
    TLieferartHlp* lh = h.GetLieferartHlp();
    TUVADetail* d = lh ? lh->UVADetail(&la, m.LMwst_Art_Nr()) : nullptr;
    if (!d) {
        const QString nation = lh && lh->Mwst_Nation() ? lh->Mwst_Nation()->LCode().trimmed() : QString();
        throw EValidationViolation(QStringLiteral("UVADetail ") + kurz + QStringLiteral(" zu Lieferart ") + rest + QStringLiteral(" für Nation") + land
                                   + u'/' + nation + QStringLiteral(" nicht gefunden!"));
    }
    // The side takes the delivery type's own customer or vendor delivery type for the countries;
    // the helper's answers live in its scratch records, which the follow-up may reuse.
    const int32_t zeileID = d->fID;
    if (TLieferartNation* ln = lh->LieferartNation(&la, true)) {
        if (m.LMwst_Art_Nr() == maUmsatzsteuer && ln->LKU_UID_Lieferart_Nr() != m.LKU_UID_Lieferart_Nr()) {
            m.SKU_UID_Lieferart_Nr(ln->LKU_UID_Lieferart_Nr());
            h.ValueHasChanged(bhvcSach_KULieferart);
        } else if (m.LMwst_Art_Nr() == maVorsteuer && ln->LLI_UID_Lieferart_Nr() != m.LLI_UID_Lieferart_Nr()) {
            m.SLI_UID_Lieferart_Nr(ln->LLI_UID_Lieferart_Nr());
            h.ValueHasChanged(bhvcSach_LILieferart);
        }
    }
    if (zeileID != m.fUVA_Detail_ID) {
        m.fUVA_Detail_ID = zeileID;
        h.ValueHasChanged(bhvcSach_UVADetail);
    }
}

// The delivery type the G/L account fixes for the side's countries, none without one.
TLieferartNation* kontoLieferart(TBuchenHlp& h, TKonto& kto)
{
    TBaseSachkonto* sk = kto.LSachkonto();
    if (!sk || sk->fLieferart_ID == 0)
        return nullptr;
    TBaseLieferart la;
    la.GetPB()->SetStatusFilter({4, 9});
    la.SetKeyID(sk->fLieferart_ID);
    la.GetPB()->Curr();
    TLieferartHlp* lh = la.GetPB()->status() == 0 ? h.GetLieferartHlp() : nullptr;
    return lh ? lh->LieferartNation(&la, true) : nullptr;
}

// The tax data the line gives a G/L side beyond its VAT kind: its VAT area, its tax office by
// country, its delivery type, VAT country, VAT id and VAT-return line, each change followed up by
// the side's posting helper. A value on a side that is not taxable goes through the import-error
// manager, which drops it by default.
void sachkontoSteuerdaten(TBuchenHlp& h, TKontoBewegung& m, TKonto& kto, const TKontoBewegung& x, bool xKunde,
                          const TVtlBewImpLine& l, bool soll, const QString& kopfText)
{
    using F = TVtlBewImpLine;
    const QString q = h.GetConfigName();
    auto eigen = [&](F::Feld s, F::Feld hb) { return l.Wert(soll ? s : hb).trimmed(); };
    auto andere = [&](F::Feld s, F::Feld hb) { return l.Wert(soll ? hb : s).trimmed(); };
    const bool steuerbar = m.LMwst_Art_Nr() != maKeine;
    auto verworfen = [&](int id, const QString& wert) { return !steuerbar && glbImportErrorMgr().Msg(q, id, {kopfText, wert}) == iemrRepair; };
    bool gegenkonto = false;
    // What follows from the document type and the contra account, as the booking entry has it
    // after its master data (the central bank's statistics of the account among them).
    h.SyncAfterInitFromStammdaten();

    const QString bereich = eigen(F::Soll_Mwst_Bereich_Code, F::Haben_Mwst_Bereich_Code);
    if (codeGegeben(bereich) && !verworfen(3, bereich)) {
        bool zahl = false;
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(bereich.toInt(&zahl));
        b.GetPB()->Curr();
        if (!zahl || b.GetPB()->status() != 0 || b.fCode != bereich.toInt())
            throw EValidationViolation(QStringLiteral("Mwst-Bereich ") + bereich + QStringLiteral(" nicht gefunden!"));
        if (b.fID != m.fMwst_Bereich_ID) {
            m.fMwst_Bereich_ID = b.fID;
            h.ValueHasChanged(bhvcSach_MwstBereich);
        }
    }
    const QString land = eigen(F::Soll_Hausfinanzamt_Code, F::Haben_Hausfinanzamt_Code);
    if (gegeben(land) && !verworfen(4, land)) {
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyNationCode(nationCode(land));
        hf.GetPB()->Curr();
        if (hf.GetPB()->status() != 0 || hf.LNation_Code().trimmed() != nationCode(land))
            throw EValidationViolation(QStringLiteral("Hausfinanzamt ") + land + QStringLiteral(" nicht gefunden!"));
        if (hf.fID != m.fMwst_Hausf_ID) {
            m.fMwst_Hausf_ID = hf.fID;
            h.ValueHasChanged(bhvcSach_Hausfinanzamt);
            gegenkonto = true;
        }
    }

    // The delivery type: the side's own letter, else the other side's ("S" against a customer
    // takes the customer's), else the one the account fixes for the countries.
    const bool ust = m.LMwst_Art_Nr() == maUmsatzsteuer, vst = m.LMwst_Art_Nr() == maVorsteuer;
    const QString lEigen = ust ? eigen(F::Soll_KU_UID_Lieferart_Short, F::Haben_KU_UID_Lieferart_Short)
                               : eigen(F::Soll_LI_UID_Lieferart_Short, F::Haben_LI_UID_Lieferart_Short);
    const QString lAndere = ust ? andere(F::Soll_KU_UID_Lieferart_Short, F::Haben_KU_UID_Lieferart_Short)
                                : andere(F::Soll_LI_UID_Lieferart_Short, F::Haben_LI_UID_Lieferart_Short);
    std::optional<int> lieferart;
    if (ust || vst) {
        TLieferartNation* fix = kontoLieferart(h, kto);
        auto nachTabelle = [&](const QString& w) { return ust ? int(kundenLieferart(w)) : int(lieferantenLieferart(w)); };
        if (gegeben(lEigen))
            lieferart = nachTabelle(lEigen);
        else if (!gegeben(lAndere)) {
            if (fix)
                lieferart = ust ? int(fix->LKU_UID_Lieferart_Nr()) : int(fix->LLI_UID_Lieferart_Nr());
        } else if (ust && lAndere.toUpper().startsWith(u'S') && xKunde)
            lieferart = int(x.LKU_UID_Lieferart_Nr());
        else
            lieferart = nachTabelle(lAndere);
        if (fix && lieferart && MandantDivEinstellung2 && MandantDivEinstellung2->LLieferartSachkontoFixiert()) {
            const int fest = ust ? int(fix->LKU_UID_Lieferart_Nr()) : int(fix->LLI_UID_Lieferart_Nr());
            // A VAT-return code "L…" names the delivery type the side will get: that one is checked.
            const QString uvaCode = eigen(F::Soll_UVA_Details_Code, F::Haben_UVA_Details_Code);
            TBaseLieferart la;
            if (uvaCode.toUpper().startsWith(u'L') && lieferartVonCode(uvaCode, la))
                if (TLieferartNation* ln = h.GetLieferartHlp() ? h.GetLieferartHlp()->LieferartNation(&la, true) : nullptr)
                    lieferart = ust ? int(ln->LKU_UID_Lieferart_Nr()) : int(ln->LLI_UID_Lieferart_Nr());
            if (*lieferart != fest) {
                QString kurz, text;
                SyncKBEnumTexte(qklayout::SEnum(*lieferart, ust ? EIDTKUUIDLieferart : EIDTLIUIDLieferart), kurz, text);
                glbImportErrorMgr().Msg(q, 18, {kopfText, kto.LKtonr().trimmed(), text});
            }
        }
    }
    auto lieferartSetzen = [&] {
        if (!lieferart)
            return;
        if (ust && *lieferart != int(m.LKU_UID_Lieferart_Nr())) {
            m.SKU_UID_Lieferart_Nr(TKUUIDLieferart(*lieferart));
            h.ValueHasChanged(bhvcSach_KULieferart);
        } else if (vst && *lieferart != int(m.LLI_UID_Lieferart_Nr())) {
            m.SLI_UID_Lieferart_Nr(TLIUIDLieferart(*lieferart));
            h.ValueHasChanged(bhvcSach_LILieferart);
        }
    };
    lieferartSetzen();

    const QString nation = eigen(F::Soll_Mwst_Nation, F::Haben_Mwst_Nation);
    if (steuerbar && gegeben(nation)) {
        const int32_t n = nationVon(nation);
        if (n != m.fMwst_Nation_ID) {
            m.fMwst_Nation_ID = n;
            h.ValueHasChanged(bhvcSach_MwstNation);
            gegenkonto = true;
            lieferartSetzen();
        }
    }
    const QString uid = eigen(F::Soll_UIDNummer, F::Haben_UIDNummer);
    if (gegeben(uid) && uid != m.LUIDNR().trimmed()) {
        m.SUIDNR(uid);
        h.ValueHasChanged(bhvcSach_UIDNr);
        gegenkonto = true;
    }
    if (gegenkonto)
        h.ValueHasChanged(bhvcGegenkonto2);

    const QString uva = eigen(F::Soll_UVA_Details_Code, F::Haben_UVA_Details_Code);
    if (codeGegeben(uva) && !verworfen(5, uva)) {
        if (uva.toUpper().startsWith(u'L'))
            lieferartCode(h, m, uva);
        else {
            bool zahl = false;
            const int32_t c = uva.toInt(&zahl);
            const QString hfLand = hausfinanzamtNation(m);
            auto d = zahl ? uvaDetail(hfLand, m.LMwst_Art_Nr(), c) : nullptr;
            if (!d)
                throw EValidationViolation(QStringLiteral("UVA_Detail ") + mwstArtKurz(m.LMwst_Art_Nr()) + u' ' + uva + QStringLiteral(" für Nation")
                                           + hfLand + QStringLiteral(" nicht gefunden!"));
            if (d->fID != m.fUVA_Detail_ID) {
                m.fUVA_Detail_ID = d->fID;
                h.ValueHasChanged(bhvcSach_UVADetail);
                h.Check2747();
                if (d->fID != m.fUVA_Detail_ID) {
                    m.fUVA_Detail_ID = d->fID;
                    h.ValueHasChanged(bhvcSach_UVADetail);
                }
            }
        }
    }
}

// The VAT percentage against the amounts: n net, m VAT, p the rate, all in the book currency.
void prozentPruefen(TMwstart art, Currency n, Currency m, Currency p, const QString& bewegung, TBuchungsImportLauf& lauf)
{
    const Currency zehn(10), fuenfzig(50);
    auto betrag = [](Currency c) { return c < Currency() ? -c : c; };
    if (art == maKeine || (betrag(n) <= zehn && betrag(m) <= zehn))
        return;
    // Without a net amount no rate can be computed: that is the error, not a division by zero.
    if (n == Currency()) {
        if (p != Currency())
            throw Exception(QStringLiteral("Netto Betrag 0 bei MwstProzent <> 0!"));
        return;
    }
    const Currency q = m / n * Currency(100);
    const Currency grenze = betrag(n) <= fuenfzig && betrag(m) <= fuenfzig ? Currency(3) : Currency(1);
    if (betrag(p - q) < grenze)
        return;
    if (art != maUmsatzsteuer && p == Currency())
        return;
    if (art == maVorsteuer && ImportMwstToleranz()) {
        ++lauf.Warnungen;
        lauf.Melden(6, QStringLiteral("Import: Mwstprozent stimmt nicht mit Mwstbetrag überein! ") + bewegung);
        return;
    }
    throw Exception(QStringLiteral("Mwstprozent stimmt nicht mit Mwstbetrag überein!"));
}

// A VAT collective account: a movement on it is the tax itself, which the journal makes of its
// whole amount.
bool mwstSammelkonto(TKonto& k)
{
    if (k.LKontoart_Nr() != kaSachkonto || k.fSachkonto_ID == 0)
        return false;
    TBaseMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyRSachkonto(k.fSachkonto_ID);
    s.GetPB()->Get(9);
    return s.GetPB()->status() == 0 && s.fSachkonto_ID == k.fSachkonto_ID;
}

// A G/L side taxed against its account's kind: the company's tax office and country, that
// office's default VAT-return line of the kind, and the VAT area 1 unless the line gives one.
void firmenSteuerdaten(TKontoBewegung& kb, TMwstart art, bool bereichGegeben)
{
    if (!bereichGegeben) {
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(1);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0 && b.fCode == 1)
            kb.fMwst_Bereich_ID = b.fID;
    }
    if (!firmenStamm)
        return;
    kb.fMwst_Nation_ID = firmenStamm->fNation_ID;
    THausfinanzamt hf;
    if (!LiesID(hf, int32_t(firmenStamm->fHausfinanzamt_ID)))
        return;
    kb.fMwst_Hausf_ID = hf.fID;
    TBaseUVADetail* d = art == maUmsatzsteuer ? hf.GetDefaultUstUVADetail() : hf.GetDefaultVstUVADetail();
    kb.fUVA_Detail_ID = d ? d->fID : 0;
}

bool mitOP(TKonto& k) { return k.LKontoart_Nr() != kaSachkonto && k.LmitOP(); }

bool mitKore(TKonto& k, const TVtlBewImpLine& l, bool koreZeilen)
{
    if (k.LKontoart_Nr() != kaSachkonto)
        return false;
    if (koreZeilen || !l.Wert(TVtlBewImpLine::Kostenstelle).trimmed().isEmpty()
        || !l.Wert(TVtlBewImpLine::Kostentraeger).trimmed().isEmpty())
        return true;
    TBaseSachkonto* sk = k.LSachkonto();
    return sk && sk->fKostenrechnung_ID != 0 && sk->LKostenrechnung_Nr() != TKoreKonto(0);
}

// Tax dated in a month whose VAT return is printed goes into the first unprinted return of the
// fiscal year; a return that is itself printed becomes a correction.
void steuerPeriodeSetzen(TJournalHeader& kopf, TKontoBewegung& soll, TKonto& sollKonto, TKontoBewegung& haben, TKonto& habenKonto,
                         TDateTime steuerDatum, TBuchungsImportLauf& lauf)
{
    // The tax office of the debit side's G/L movement, else of the credit side's.
    int32_t hfID = 0;
    for (auto [kb, kto] : {std::pair {&soll, &sollKonto}, std::pair {&haben, &habenKonto}}) {
        if (hfID != 0 || kto->LKontoart_Nr() != kaSachkonto)
            continue;
        hfID = kb->fMwst_Hausf_ID;
        if (hfID == 0 && kb->LMwst_Art_Nr() != maKeine)
            if (TBaseSachkonto* sk = kto->LSachkonto())
                hfID = sk->fHausfinanzamt_ID;
    }
    if (hfID == 0)
        return;
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(hfID);
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() != 0)
        return;
    auto uva = TUVA::CreateUVAByDate(&hf, steuerDatum);
    if (!uva || !bool(uva->fGedruckt))
        return;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(kopf.fBuchungsjahr_ID);
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0)
        return;
    const QDate d = steuerDatum.ToDate();
    auto frei = TUVA::CreateUngedruckteUVA(&bj, &hf, d.year() * 100 + d.month());
    if (!frei)
        return;
    const int32_t periode = frei->fMwst_Periode;
    soll.fMwst_Periode = periode;
    haben.fMwst_Periode = periode;
    lauf.Melden(6, QStringLiteral("%1 wurde mit Mwstperiode %2.%3 gebucht!").arg(kopf.IdText()).arg(periode % 100).arg(periode / 100));
    if (bool(frei->fGedruckt)) {
        if (!UVABerichtigung())
            throw Exception(QStringLiteral("Die Berichtigung gedruckter Umsatzsteuervoranmeldungen ist in dieser Version noch nicht verfügbar."));
        frei->GetPB()->Curr();
        frei->fGedruckt = false;
        frei->fBerichtigung = true;
        frei->GetPB()->Update();
        UVABerichtigung()(*frei);
    }
}

// A side that may carry an opening balance: a personal account or a balance-sheet G/L account.
bool bestandsSeite(TKonto& k)
{
    if (k.LKontoart_Nr() != kaSachkonto)
        return true;
    TBaseSachkonto* sk = k.LSachkonto();
    return sk && sk->LArt_Nr() == saBestand;
}

int32_t erstesBuchungsjahr()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    int32_t id = 0;
    TDateTime von;
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (id == 0 || bj.LVon_Datum() < von) {
            id = bj.fID;
            von = bj.LVon_Datum();
        }
    return id;
}

// A line of an opening-balance document type ("EB...") between the opening-balance account and a
// balance side becomes that account's opening balance of the voucher's year instead of a
// journal line. False when the line is an ordinary one.
bool eroeffnungsbilanzBuchen(TJournalHeader& kopf, const TVtlBewImpLine& l, TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    if (l.Wert(F::Belegart).trimmed().left(2).toUpper() != QLatin1String("EB") || !firmenStamm)
        return false;
    TKonto* ebKonto = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
    if (!ebKonto)
        return false;
    const int32_t ebID = ebKonto->fID;
    TKonto& soll = konto(l.Wert(F::Soll_Konto), QStringLiteral("Soll"), kopf);
    const int32_t sollID = soll.fID;
    const bool sollBestand = bestandsSeite(soll);
    TKonto& haben = konto(l.Wert(F::Haben_Konto), QStringLiteral("Haben"), kopf);
    const int32_t habenID = haben.fID;
    const bool habenBestand = bestandsSeite(haben);
    int32_t bestand = 0;
    int faktor = 1;
    if (sollID == ebID && habenBestand) {
        bestand = habenID;
        faktor = -1;
    } else if (habenID == ebID && sollBestand)
        bestand = sollID;
    else
        return false;
    const bool persoenlich = (bestand == sollID ? soll : haben).LKontoart_Nr() != kaSachkonto;
    const Currency betrag = aufCent(l.Betrag(F::Brutto)) * int64_t(faktor);
    const int32_t jahr = kopf.fBuchungsjahr_ID;
    const bool automatisch = TSaldoJahr::IstEBAutomatisch(jahr, bestand);
    const bool erstesJahr = jahr == lauf.ErstesBuchungsjahr;
    // An opening balance the program carries forward by itself cannot take the line: refused
    // rather than dropped.
    if (persoenlich && automatisch && !erstesJahr)
        throw EValidationViolation(QStringLiteral("Der Eröffnungssaldo von Konto %1 wird aus dem Vorjahr vorgetragen; die EB-Buchung kann nicht übernommen werden")
                                       .arg((bestand == sollID ? soll : haben).LKtonr().trimmed()));
    if (automatisch)
        TSaldoJahr::MakeAutomatic(jahr, bestand, false, false);
    TSaldoJahr r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyNach_Konto(bestand, jahr, 0);
    r.GetPB()->Get(5);
    if (r.GetPB()->status() != 0) {
        r.Init();
        r.fBuchungsjahr_ID = jahr;
        r.fKonto_ID = bestand;
        r.fFremdwaehrung_ID = 0;
        r.fEB = r.fEB_Euro = r.fEB_Fremd = betrag;
        r.fSoll_Umsatz = r.fSoll_Umsatz_Euro = r.fSoll_Umsatz_Fremd = Currency();
        r.fHaben_Umsatz = r.fHaben_Umsatz_Euro = r.fHaben_Umsatz_Fremd = Currency();
        r.fEB_Automatisch = false;
        r.GetPB()->Insert();
    } else {
        const Currency vorher = bool(r.fEB_Automatisch) ? Currency() : Currency(r.fEB);
        r.fEB = r.fEB_Euro = r.fEB_Fremd = vorher + betrag;
        r.fEB_Automatisch = false;
        r.GetPB()->Update();
    }
    EBUpdate(r, false, false);
    return true;
}

// Posts one J line into the voucher kopf.
void zeileBuchen(TJournalHeader& kopf, const TVtlBewImpLine& l, const std::vector<QStringList>& kore, int sort,
                 TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    // The books hold cents: a file's fourth decimals are rounded before the tax is derived, so
    // net and tax add up to the gross amount that is posted.
    const Currency brutto = aufCent(l.Betrag(F::Brutto));
    TDateTime belegDatum;
    l.Datum(F::Belegdatum, belegDatum);
    Currency mwst = aufCent(l.Betrag(F::Mwst));
    const Currency prozent = l.Betrag(F::Mwst_Prozent);
    TKonto& sollKonto = konto(kontoNummer(l.Wert(F::Soll_Konto), lauf), QStringLiteral("Soll"), kopf);
    const int32_t sollID = sollKonto.fID;
    const bool sollOP = mitOP(sollKonto);
    const bool sollKore = mitKore(sollKonto, l, !kore.empty());
    TKonto& habenKonto = konto(kontoNummer(l.Wert(F::Haben_Konto), lauf), QStringLiteral("Haben"), kopf);
    const int32_t habenID = habenKonto.fID;
    const bool habenOP = mitOP(habenKonto);
    const bool habenKore = mitKore(habenKonto, l, !kore.empty());
    const TLinienWaehrung lw = linienWaehrung(l, belegDatum, brutto, zumVerkaufskurs(sollKonto, habenKonto));

    auto soll = neueBewegung(sollID);
    auto haben = neueBewegung(habenID);
    // The import's own configuration of the import-error manager: its reactions, not the booking
    // entry's, decide what the helper's checks do with a line.
    const QString& q = lauf.ImportFehlerKonfiguration;
    TBuchenHlpZeile hlp(q);
    // Nothing below changes an account's master data: the two sides read each account once.
    hlp.KontenTeilen();
    hlp.Fill(&kopf, soll.get(), haben.get(), nullptr);
    hlp.GetSoll()->InitFromStammdaten(true);
    hlp.GetHaben()->InitFromStammdaten(true);
    // A taxed line against a customer is a domestic sale: no VAT id on either side, neither from
    // the master data nor from the line (an id "KEINE" stays), so the EU sales list leaves it out.
    const QString prozentText = l.Wert(F::Mwst_Prozent).trimmed();
    const bool prozentSonder = prozentText.isEmpty() || prozentText == QLatin1String("-1") || prozentText == QLatin1String("-2")
                               || prozentText == QLatin1String("@E_");
    Currency satz = prozentSonder ? Currency() : prozent;
    if (prozentSonder)
        for (auto [kb, kto] : {std::pair {soll.get(), &sollKonto}, std::pair {haben.get(), &habenKonto}})
            if (satz == Currency() && kto->LKontoart_Nr() == kaSachkonto)
                satz = Currency(kb->fMwst_Prozent);
    const bool kundenRegel = satz != Currency() && (sollKonto.LKontoart_Nr() == kaKundenkonto || habenKonto.LKontoart_Nr() == kaKundenkonto);
    auto uidLoeschen = [&] {
        for (TKontoBewegung* kb : {soll.get(), haben.get()})
            if (kb->LUIDNR().trimmed().toUpper() != QLatin1String("KEINE"))
                kb->SUIDNR(QString());
    };
    if (kundenRegel)
        uidLoeschen();
    TDateTime belegTag;
    l.Datum(F::Belegdatum, belegTag);
    const bool sollSach = sollKonto.LKontoart_Nr() == kaSachkonto, habenSach = habenKonto.LKontoart_Nr() == kaSachkonto;
    if (!sollSach)
        persoenlicheSteuerdaten(*hlp.GetSoll(), *soll, sollKonto.LKontoart_Nr() == kaKundenkonto, *haben, habenSach, l, true, belegTag);
    if (!habenSach)
        persoenlicheSteuerdaten(*hlp.GetHaben(), *haben, habenKonto.LKontoart_Nr() == kaKundenkonto, *soll, sollSach, l, false, belegTag);
    if (kundenRegel)
        uidLoeschen();

    // The line's VAT kind per side overrides the master data: "K" not taxable, "V" input tax,
    // "U" output tax; a kind the account does not have is corrected to the account's own.
    const QString kopfText = kopf.IdText();
    for (auto [kb, feld, kto, andererKU, andererLI] :
         {std::tuple {soll.get(), F::Soll_Mwst_Art_Short, &sollKonto, F::Haben_KU_UID_Lieferart_Short, F::Haben_LI_UID_Lieferart_Short},
          std::tuple {haben.get(), F::Haben_Mwst_Art_Short, &habenKonto, F::Soll_KU_UID_Lieferart_Short, F::Soll_LI_UID_Lieferart_Short}}) {
        QString art = l.Wert(feld).trimmed().toUpper();
        if (art == QLatin1String("@E_"))
            art.clear();
        // Output tax against a customer whose delivery letter is "N" (input tax against such a
        // vendor) is not taxable.
        const bool uOderKeine = art.startsWith(u'U') || (art.isEmpty() && kb->LMwst_Art_Nr() == maUmsatzsteuer);
        const bool vOderKeine = art.startsWith(u'V') || (art.isEmpty() && kb->LMwst_Art_Nr() == maVorsteuer);
        if (kto->LKontoart_Nr() == kaSachkonto
            && ((uOderKeine && l.Wert(andererKU).trimmed().toUpper().startsWith(u'N'))
                || (vOderKeine && l.Wert(andererLI).trimmed().toUpper().startsWith(u'N'))))
            art = QStringLiteral("K");
        if (art.isEmpty())
            continue;
        const QChar c = art.at(0);
        if (c != u'K' && c != u'V' && c != u'U')
            throw EValidationViolation(QStringLiteral("Mwst-Art %1 nicht gefunden!").arg(art));
        if (kto->LKontoart_Nr() != kaSachkonto)
            continue;
        if (c == u'K') {
            TBuchenHlp::InitNichtSteuerbar(kb);
            continue;
        }
        TMwstart neu = c == u'U' ? maUmsatzsteuer : maVorsteuer;
        TBaseSachkonto* sk = kto->LSachkonto();
        if (sk && sk->LMwst_Art_Nr() != neu) {
            // The reaction decides: repaired, the account's kind stays; ignored, the line's kind
            // is taxed at the company's own tax office and country.
            const TImportErrorMgrResult r = glbImportErrorMgr().Msg(q, neu == maUmsatzsteuer ? 1 : 2, {kopfText, kto->LKtonr().trimmed()});
            if (r == iemrRepair)
                neu = sk->fMwst_Art_ID != -1 ? sk->LMwst_Art_Nr() : maKeine;
            else if (r == iemrIgnore)
                firmenSteuerdaten(*kb, neu, gegeben(l.Wert(kb == soll.get() ? F::Soll_Mwst_Bereich_Code : F::Haben_Mwst_Bereich_Code)));
        }
        if (kb->LMwst_Art_Nr() != neu)
            kb->SMwst_Art_Nr(neu);
    }
    if (sollSach)
        sachkontoSteuerdaten(*hlp.GetSoll(), *soll, sollKonto, *haben, habenKonto.LKontoart_Nr() == kaKundenkonto, l, true, kopfText);
    if (habenSach)
        sachkontoSteuerdaten(*hlp.GetHaben(), *haben, habenKonto, *soll, sollKonto.LKontoart_Nr() == kaKundenkonto, l, false, kopfText);
    // The VAT belongs to the side whose G/L account is taxable: the debit side for input tax,
    // the credit side for output tax; the other side carries the gross amount.
    TKontoBewegung* steuer = nullptr;
    TKonto* steuerKonto = nullptr;
    for (auto [kb, kto] : {std::pair {soll.get(), &sollKonto}, std::pair {haben.get(), &habenKonto}})
        if (!steuer && kb->LMwst_Art_Nr() != maKeine) {
            steuer = kb;
            steuerKonto = kto;
        }
    // "-1": the account's rate out of the gross amount, "-2": on top of the amount given (net);
    // an empty percent takes the account's rate too.
    const bool aufNetto = prozentText == QLatin1String("-2");
    const bool mitProzent = !prozentText.isEmpty() && prozentText != QLatin1String("-1") && !aufNetto;
    lauf.KoreBruttoAufNetto = false;
    bool steuerfreiGebucht = false;
    // The journal line keeps the rate the file gave unless a check below sets another.
    Currency zeilenProzent = mitProzent ? prozent : Currency();
    // A rate on a side whose VAT-return line takes no tax (tax-free, not taxable, input tax not
    // deductible): posted tax-free; the configured reaction says whether that is told or refused.
    if (steuer && mitProzent && prozent != Currency() && steuerKonto->LKontoart_Nr() == kaSachkonto && steuer->fUVA_Detail_ID != 0) {
        bool fix = false, erlaubt = true, netto = false;
        Currency kontoSatz;
        hlp.GetSyncInfo(fix, erlaubt, netto, kontoSatz);
        if (!erlaubt) {
            if (glbImportErrorMgr().Msg(q, 9, {kopfText + u' ' + sollKonto.LKtonr().trimmed() + u' ' + habenKonto.LKtonr().trimmed(),
                                               Extended(prozent.ToDouble())})
                == iemrRepair)
                zeilenProzent = Currency();
            steuer->fMwst_Prozent = Currency();
            steuerfreiGebucht = true;
        }
    }
    if (!steuer && mitProzent && prozent != Currency()) {
        // A rate on a line that is not taxable: posted without tax, with a warning. Its cost
        // lines may then carry the net amount the rate would have left ("B-N").
        if (glbImportErrorMgr().Msg(q, 11, {kopfText + u' ' + sollKonto.LKtonr().trimmed() + u' ' + habenKonto.LKtonr().trimmed(),
                                            Extended(prozent.ToDouble())})
            == iemrRepair)
            zeilenProzent = Currency();
        lauf.KoreBruttoAufNetto = true;
    }
    if (!steuer && mwst != Currency())
        throw EValidationViolation(QStringLiteral("Mwst-Betrag %1 ohne steuerpflichtiges Konto").arg(l.Wert(F::Mwst).trimmed()));
    // A customer's or vendor's side keeps its VAT country, VAT id and delivery types: the EU sales
    // list and the VAT-id checks read them there.
    for (auto [kb, kto] : {std::pair {soll.get(), &sollKonto}, std::pair {haben.get(), &habenKonto}})
        if (kb != steuer && kto->LKontoart_Nr() == kaSachkonto)
            TBuchenHlp::InitNichtSteuerbar(kb);
    Currency gebucht = brutto;
    if (steuer) {
        const Currency kontoProzent = Currency(steuer->fMwst_Prozent);
        TBaseSachkonto* sk = steuerKonto->LSachkonto();
        // (A rate dropped as tax-free above stays dropped.)
        if (!steuerfreiGebucht && mitProzent && sk && bool(sk->fMwst_Prozent_Fix) && prozent != kontoProzent) {
            // The account's fixed rate is posted; the line takes it only when the reaction repairs.
            if (glbImportErrorMgr().Msg(q, 6, {kopfText, Extended(kontoProzent.ToDouble()), Extended(prozent.ToDouble())}) == iemrRepair)
                zeilenProzent = kontoProzent;
        } else if (!steuerfreiGebucht && mitProzent)
            steuer->fMwst_Prozent = prozent;
        else if (!steuerfreiGebucht)
            zeilenProzent = kontoProzent;
        // Output tax at 0 % on a VAT-return line that is not one of the tax-free ones is no
        // taxable sale; the configured reaction decides (corrected with a warning by default).
        if (steuer->LMwst_Art_Nr() == maUmsatzsteuer && steuer->fUVA_Detail_ID != 0 && Currency(steuer->fMwst_Prozent) == Currency()
            && mwst == Currency()) {
            TUVADetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyID(steuer->fUVA_Detail_ID);
            d.GetPB()->Curr();
            if (d.GetPB()->status() == 0 && !BewegungSteuerfrei(d.LSteuer_Art_Nr())
                && glbImportErrorMgr().Msg(q, 10, {kopfText}) == iemrRepair) {
                TBuchenHlp::InitNichtSteuerbar(steuer);
                steuer = nullptr;
            }
        }
    }
    // A direct posting on a VAT collective account is tax in full: no rate takes a part out of it.
    const bool direkteSteuer = steuer && mwstSammelkonto(*steuerKonto);
    if (steuer && !direkteSteuer) {
        const Currency p = Currency(steuer->fMwst_Prozent);
        // Without an amount the rate gives it, rounded to the cent.
        if (aufNetto) {
            mwst = aufCent(brutto * p / Currency(100));
            gebucht = brutto + mwst;
        } else if (l.Wert(F::Mwst).trimmed().isEmpty() && p != Currency())
            mwst = aufCent(brutto * p / (Currency(100) + p));
    }
    notenbankStatistik(*soll, sollKonto, *haben, habenKonto, *soll, l, true);
    notenbankStatistik(*haben, habenKonto, *soll, sollKonto, *soll, l, false);
    // The home amounts: the gross amount and the tax each converted to the cent, the net amount
    // taking the difference, so that the home parts add up as the foreign ones do.
    const Currency gebuchtInland = lw.mitInland && !aufNetto ? lw.bruttoInland : lw.Inland(gebucht);
    Currency mwstInland = lw.Inland(mwst);
    if (lw.Fremd() && !l.Wert(F::Mwst_Inland).trimmed().isEmpty())
        mwstInland = aufCent(l.Betrag(F::Mwst_Inland));
    if (steuer && !direkteSteuer)
        prozentPruefen(steuer->LMwst_Art_Nr(), gebuchtInland - mwstInland, mwstInland, Currency(steuer->fMwst_Prozent),
                       steuer->IdText(), lauf);
    const TbetragRec null = lw.Betrag(Currency(), Currency());
    for (TKontoBewegung* kb : {soll.get(), haben.get()}) {
        betragSetzen(*kb, kb == steuer ? lw.Betrag(gebucht - mwst, gebuchtInland - mwstInland) : lw.Betrag(gebucht, gebuchtInland),
                     kb == steuer ? lw.Betrag(mwst, mwstInland) : null);
        if (TbetragRec* b = kb->LKonto_Betrag())
            BuchungsImport::BetragPruefen(*b);
    }
    // Given gross, the journal splits the taxed side into its net and its tax movement.
    if (steuer)
        steuer->SBetragstyp_Nr(btBrutto);
    // Both sides as the booking entry would accept them: tax data the delivery type needs and a
    // VAT-return line that fits the delivery type and countries, debit first.
    hlp.GetSoll()->Validate();
    hlp.GetHaben()->Validate();

    TDateTime datum;
    l.Datum(F::Belegdatum, datum);
    TDateTime steuerDatum = datum;
    l.Datum(F::EUST_Entrichtungsdatum, steuerDatum);
    TJournalZeile zeile;
    zeile.Init();
    zeile.SJournal_Header(&kopf);
    zeile.SJournalart_Nr(jaFibu);
    zeile.SUST_Entrichtdatum(steuerDatum);
    zeile.SEingabeart_Nr(eaNetto);
    zeile.finSplitt_Nummer = 1;
    zeile.fhauptZeileSort = sort;
    zeile.SBuchungstext(l.Text());
    zeile.fMwst_Prozent = zeilenProzent;
    steuerPeriodeSetzen(kopf, *soll, sollKonto, *haben, habenKonto, steuerDatum, lauf);
    TBaseBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    ba.SetKeyID(kopf.fBelegart_ID);
    ba.GetPB()->Curr();
    if (ba.GetPB()->status() == 0) {
        // An on-account invoice is taxed when paid: its G/L movements get that VAT version.
        if (bool(ba.fAkontoRechnung)) {
            for (auto [kb, kto] : {std::pair {soll.get(), &sollKonto}, std::pair {haben.get(), &habenKonto}})
                if (kto->LKontoart_Nr() == kaSachkonto)
                    kb->SUST_Version_Nr(uvVereinnahmt);
            zeile.overrideUstVersion = true;
        }
        // The tax and income timing of an on-account invoice (not of a payment, not between two
        // G/L accounts) is its document type's; every other line has the normal one. A payment
        // is taxed as agreed.
        const bool ausgleich = ba.LOP_Bearbeitung_Nr() == opAusgleich;
        const bool akonto = bool(ba.fAkontoRechnung) && !ausgleich && !(sollSach && habenSach);
        const TSteuerUndEAArt sea = akonto && ba.fSteuerUndEA_ID != -1 ? ba.LSteuerUndEA_Nr() : seaNormal;
        for (TKontoBewegung* kb : {soll.get(), haben.get()}) {
            kb->SSteuerUndEA_Nr(sea);
            if (ausgleich)
                kb->SUST_Version_Nr(TUstVersion(0));
        }
        // A sign the document type does not allow is posted all the same, with a warning.
        const TBelegartVorzeichen vz = ba.LVorzeichen_Nr();
        if (vz != bvBeide && gebucht != Currency() && (vz == bvPositive) != (gebucht > Currency()))
            lauf.Melden(6, QStringLiteral("In der Belegart %1 ist hinterlegt, dass nur %2 Beträge gebucht werden dürfen.\r\n%3 wurde mit %4 Betrag übergeben!")
                               .arg(ba.LBezeichnung().trimmed(), vz == bvPositive ? QStringLiteral("positive") : QStringLiteral("negative"),
                                    kopf.IdText(), vz == bvPositive ? QStringLiteral("negativem") : QStringLiteral("positivem")));
    }
    zeile.DoAdd(soll.get(), haben.get(), true);

    lauf.KoreZeilen = kore;
    if (sollOP)
        OPAusImportZeileAnlegen(zeile, *soll, l, lauf);
    if (habenOP)
        OPAusImportZeileAnlegen(zeile, *haben, l, lauf);
    if (sollKore)
        KoreAusImportZeileBuchen(zeile, *soll, l, lauf);
    if (habenKore)
        KoreAusImportZeileBuchen(zeile, *haben, l, lauf);
    lauf.KoreZeilen.clear();
    // As after the booking entry: a final invoice moves its down payment, and the G/L accounts
    // that keep open items get the items the line left them without.
    TBuchenAutoOP::BucheAkontoRechnungUmb(zeile);
    TBuchenAutoOP::BucheFehlendeSachkontoOPAutom(zeile, lauf.SachkontoOP);
}

// Posts one voucher in a transaction of its own; false when it was refused (its lines then go to
// the reject output).
bool belegBuchen(const TBeleg& b, TBuchungsImportLauf& lauf)
{
    lauf.ZeilenNr = b.zeilen.empty() ? 0 : b.zeilen.front().nr;
    if (!b.fehler.isEmpty()) {
        lauf.ZeilenNr = 0;
        lauf.Melden(7, lauf.DateiName + u' ' + b.fehler);
        return false;
    }
    const TRohZeile& erste = b.zeilen.front();
    QString identitaet;
    if (!b.buchungen.empty()) {
        identitaet = belegIdentitaet(b);
        if (lauf.Importiert.count(identitaet)) {
            ++lauf.UebersprungeneBelege;
            lauf.Melden(6, QStringLiteral("Beleg %1 vom %2 wurde bereits importiert und wird übersprungen")
                               .arg(b.buchungen.front().Wert(TVtlBewImpLine::Belegnummer).trimmed(),
                                    b.buchungen.front().Wert(TVtlBewImpLine::Belegdatum).trimmed()));
            return true;
        }
    }
    // A refused voucher leaves no item movements to settle at the end.
    const size_t opBewegungenVorher = lauf.ImportOPBewegungen.size();
    // A later voucher may take this one's IDs when it is refused: the state ends with it.
    const auto standEnde = qScopeGuard([&lauf] { lauf.SachkontoOP.KopfID = 0; });
    BeginTransaction();
    try {
        if (erste.satzart == QLatin1String("R"))
            RatenOPAnlegen(erste.felder, lauf);
        else if (erste.satzart == QLatin1String("X"))
            KoreEinzelzeileBuchen(erste.felder, lauf);
        else {
            TJournalHeader kopf;
            BelegKopfVorbereiten(kopf, b.buchungen.front(), identitaet, lauf);
            kopf.GetPB()->Insert();
            TBuchenAutoOP::SachkontoOPStandBeginnen(lauf.SachkontoOP, kopf.fID);
            // The document of the archive import folder and the number from the open item; a
            // booking file names no files of its own, so none goes from disk.
            const BelegDokumente::TNeuerKopf neu =
                BelegDokumente::NeuerKopf(kopf, {QString(), b.buchungen.front().Wert(TVtlBewImpLine::Rechnungsnummer), lauf.QuellOrdner});
            int sort = 1;
            for (size_t i = 0; i < b.buchungen.size(); ++i) {
                lauf.ZeilenNr = b.zeilen.empty() ? 0 : int32_t(b.buchungen.size() == b.zeilen.size() ? b.zeilen[i].nr : b.zeilen.front().nr);
                BelegZeileBuchen(kopf, b.buchungen[i], b.kore[i], sort, lauf);
            }
            lauf.ZeilenNr = erste.nr;
            // A voucher of opening balances only keeps its header without lines: it carries the
            // voucher's identity, so the same opening balances never come in twice.
            if (sort != 1)
                kopf.PruefeAusgeglichen();
            // The archive books the complete voucher's document.
            if (neu.ArchivZuordnen)
                BelegDokumente::ArchivZuordnen(kopf);
            lauf.JournalHeader.push_back(kopf.fID);
        }
        EndTransaction();
    } catch (const std::exception& e) {
        // A step that ran its own transaction block has aborted the voucher's already.
        if (TransactionActive())
            AbortTransaction();
        const auto* ex = dynamic_cast<const Exception*>(&e);
        lauf.Melden(7, ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
        lauf.ZeilenNr = 0;
        lauf.ImportOPBewegungen.resize(opBewegungenVorher);
        return false;
    }
    if (!identitaet.isEmpty())
        lauf.Importiert.insert(identitaet);
    ++lauf.GebuchteBelege;
    lauf.ZeilenNr = 0;
    return true;
}

} // namespace

void BelegKopfVorbereiten(TJournalHeader& kopf, const TVtlBewImpLine& l, const QString& quelle, TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    TDateTime datum;
    if (!l.Datum(F::Belegdatum, datum))
        throw EValidationViolation(QStringLiteral("Belegdatum fehlt"));
    // A fiscal year comes from the fiscal-year editor with its settings, never from a data line.
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        throw EValidationViolation(QStringLiteral("Buchungsjahr fehlt für das Belegdatum %1").arg(l.Wert(F::Belegdatum).trimmed()));
    const QString belegart = l.Wert(F::Belegart).trimmed();
    if (lauf.ErstesBuchungsjahr == 0)
        lauf.ErstesBuchungsjahr = erstesBuchungsjahr();
    kopf.Init();
    kopf.SJournalart_Nr(jaFibu);
    kopf.fBelegart_ID = belegartID(belegart, lauf);
    kopf.fBuchungsjahr_ID = bj->fID;
    kopf.SBelegdatum(datum);
    kopf.SBelegnummer(l.Wert(F::Belegnummer).trimmed());
    const int32_t benutzer = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    kopf.fBenutzer_ID = benutzer;
    kopf.SQuelle(quelle);
    kopf.SErstellungsDatumZeit(TDateTime::Now());
    kopf.PruefeBelegdatumssperre();
}

bool BelegZeileBuchen(TJournalHeader& kopf, const TVtlBewImpLine& l, const std::vector<QStringList>& kore, int& sort,
                      TBuchungsImportLauf& lauf)
{
    if (eroeffnungsbilanzBuchen(kopf, l, lauf))
        return false;
    zeileBuchen(kopf, l, kore, sort, lauf);
    sort = sort == 1 ? 3 : sort + 1;
    return true;
}

bool SetztBelegFort(const TVtlBewImpLine& vorher, const TVtlBewImpLine& zeile)
{
    return TBelegSchluessel::Von(zeile).Setzt(TBelegSchluessel::Von(vorher));
}

int32_t BelegartID(const QString& bezeichnung, TBuchungsImportLauf& lauf) { return belegartID(bezeichnung, lauf); }

QString LieferartBuchstabe(TKUUIDLieferart art)
{
    for (const char* c : {"B", "D", "G", "I", "R", "W", "X"})
        if (kundenLieferart(QString::fromLatin1(c)) == art)
            return QString::fromLatin1(c);
    return {};
}

QString LieferartBuchstabe(TLIUIDLieferart art)
{
    for (const char* c : {"B", "D", "E", "G", "I", "R", "X"})
        if (lieferantenLieferart(QString::fromLatin1(c)) == art)
            return QString::fromLatin1(c);
    return {};
}

QString BelegKennung(const std::vector<TVtlBewImpLine>& buchungen, const std::vector<std::vector<QStringList>>& kore)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const TVtlBewImpLine& l : buchungen)
        for (int i = 0; i < TVtlBewImpLine::AnzahlFelder; ++i)
            if (i + 1 != TVtlBewImpLine::Lfnd_Nr) {
                h.addData(StrToAnsi(l.Felder[size_t(i)].trimmed()));
                h.addData(QByteArrayView("\t"));
            }
    for (const auto& k : kore)
        for (const QStringList& z : k) {
            h.addData(StrToAnsi(z.join(u'\t')));
            h.addData(QByteArrayView("\n"));
        }
    return quellPraefix + QString::fromLatin1(h.result().toHex().left(26));
}

std::set<QString> ImportierteBelege()
{
    std::set<QString> s;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        const QString q = h.LQuelle().trimmed();
        if (q.startsWith(quellPraefix))
            s.insert(q);
    }
    return s;
}

namespace {

// Every voucher commits or aborts on its own; inside a caller's transaction an abort would take
// the caller's work along, so a run never starts inside one.
void keineOffeneTransaktion()
{
    if (TransactionActive())
        throw Exception(QStringLiteral("Der Buchungsimport kann nicht innerhalb einer offenen Transaktion gestartet werden."));
}

QString zeitStempel() { return UiServices().Now().toString(QStringLiteral("yyyyMMddHHmmss")); }

// name without "_" + the re-import prefix, so that a re-imported file's rejects keep its name.
QString bereinigt(const QString& name) { return QString(name).remove(u'_' + ReimportPraefix()); }

// A free name in ordner for name: a second file of the same second gets "_2", "_3" ...
QString freierName(const QDir& ordner, const QString& name)
{
    QString kandidat = ordner.filePath(name);
    const QFileInfo fi(name);
    for (int n = 2; QFileInfo::exists(kandidat); ++n)
        kandidat = ordner.filePath(fi.completeBaseName() + QStringLiteral("_%1").arg(n) + (fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix()));
    return kandidat;
}

QDir unterordner(const QString& dir, const QString& name)
{
    QDir d(dir);
    if (!d.mkpath(name))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(d.filePath(name)));
    return QDir(d.filePath(name));
}

// The current reject file of the open client in "Fehlerhaft" beside datei, empty when there is none.
QString aktuelleFehlerDatei(const QString& dir)
{
    const QDir d(QDir(dir).filePath(QStringLiteral("Fehlerhaft")));
    const QStringList treffer = d.entryList({AktuellPraefix() + u'*'}, QDir::Files, QDir::Name);
    return treffer.isEmpty() ? QString() : d.filePath(treffer.front());
}

} // namespace

std::function<void(const TBaseUVA& uva)>& UVABerichtigung()
{
    static std::function<void(const TBaseUVA& uva)> f;
    return f;
}

QString LVKontonummer()
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->First();
    while (b.GetPB()->status() == 0 && b.LBezeichnung().trimmed().toUpper() != QLatin1String("LV"))
        b.GetPB()->Next();
    if (b.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Belegart LV existiert nicht!"));
    TKonto* k = b.fSachkonto_ID != 0 ? KontoWoPBSachkontoID(b.fSachkonto_ID) : nullptr;
    if (!k)
        throw EValidationViolation(QStringLiteral("Bei der Belegart LV muss ein Sachkonto hinterlegt sein!"));
    return k->LKtonr().trimmed();
}

bool& ImportMwstToleranz()
{
    static bool toleranz = false;
    return toleranz;
}

bool& LohnImportAktiv()
{
    static bool aktiv = false;
    return aktiv;
}

QString AktuellPraefix() { return mitMandant(QStringLiteral("AKTUELL_")); }
QString ReimportPraefix() { return mitMandant(QStringLiteral("REIMPORT_")); }

bool PruefeFehlerhaftenImport(QString& datei)
{
    const QFileInfo fi(datei);
    const QString fehlerDatei = aktuelleFehlerDatei(fi.absolutePath());
    if (fehlerDatei.isEmpty())
        return false;
    QFile f(fehlerDatei);
    int anzahl = 0;
    if (f.open(QIODevice::ReadOnly))
        while (!f.atEnd())
            if (f.readLine().startsWith('J'))
                ++anzahl;
    f.close();
    if (anzahl == 0) {
        QFile::remove(fehlerDatei);
        return false;
    }
    const QDateTime zeit = QFileInfo(fehlerDatei).lastModified();
    const QString frage = QStringLiteral("Beim Import am %1 wurden %2 Buchungen nicht importiert!\r\n"
                                         "Soll diese fehlerhafte Import-Datei gelöscht werden (JA)?\r\n"
                                         "Um die Buchungen nochmals zu importieren, drücken Sie NEIN!")
                              .arg(zeit.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")))
                              .arg(anzahl);
    if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrNo) {
        QFile::remove(fehlerDatei);
        return false;
    }
    const QString name = QFileInfo(fehlerDatei).fileName().mid(AktuellPraefix().size());
    const QString ziel = QDir(fi.absolutePath()).filePath(u'_' + ReimportPraefix() + name);
    QFile::remove(ziel);
    if (!QFile::rename(fehlerDatei, ziel))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht nach %2 verschoben werden").arg(fehlerDatei, ziel));
    datei = ziel;
    return true;
}

namespace {
void importiereBelege(QIODevice& quelle, QIODevice* fehler, TBuchungsImportLauf& lauf);
} // namespace

void ImportiereBuchungsStream(QIODevice& quelle, QIODevice* fehler, TBuchungsImportLauf& lauf)
{
    keineOffeneTransaktion();
    // The warnings of the import's error configuration and of the posting helpers belong in the
    // run's log with the file and line they came from; the sink before still gets them.
    struct Empfang {
        TBuchungsImportLauf& lauf;
        TIEMsgSink vorher;
        explicit Empfang(TBuchungsImportLauf& l) : lauf(l)
        {
            vorher = SetIEMsgSink([this](const TIEMsg& m) {
                if (m.Level() >= IEMsgLevelWarning)
                    lauf.Melden(6, m.Text());
                if (vorher)
                    vorher(m);
            });
        }
        ~Empfang() { SetIEMsgSink(std::move(vorher)); }
    } empfang(lauf);
    lauf.Melden(5, QStringLiteral("Starte: Import"));
    try {
        importiereBelege(quelle, fehler, lauf);
    } catch (const std::exception& e) {
        // The run stops; what it posted stays, the log says why and that the import ended.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        lauf.ZeilenNr = 0;
        lauf.Melden(8, QStringLiteral("Import: ") + (ex ? ex->Message() : QString::fromLocal8Bit(e.what())));
        lauf.Melden(5, QStringLiteral("Beendet: Import"));
        throw;
    }
    lauf.Melden(5, QStringLiteral("Beendet: Import"));
}

namespace {

void importiereBelege(QIODevice& quelle, QIODevice* fehler, TBuchungsImportLauf& lauf)
{
    lauf.Importiert = ImportierteBelege();
    // Progress from the file position; the user may stop between two vouchers, and what is not
    // posted then goes to the reject file like a refused voucher.
    WaitInit(int64_t(0), std::max<int64_t>(quelle.size(), 1), QStringLiteral("Import ") + lauf.DateiName);
    WaitEnableAbort();
    bool abgebrochen = false;
    // Each voucher is posted as soon as the line after it begins the next one: a large file is
    // never held in memory as a whole.
    std::deque<TBeleg> belege;
    std::optional<TBelegSchluessel> letzter;
    int32_t nr = 0;
    while (true) {
        // The voucher before the last one formed is complete; at the end of the file so is the last.
        while (belege.size() < 2 && !quelle.atEnd()) {
            TRohZeile z = zeileLesen(quelle.readLine(), ++nr, lauf.Csv);
            z.ende = quelle.pos();
            belegZeile(belege, letzter, z);
        }
        if (belege.empty())
            break;
        const TBeleg b = std::move(belege.front());
        belege.pop_front();
        // The wait window raises its abort while it shows the progress: here, between vouchers.
        try {
            if (!abgebrochen && !b.zeilen.empty())
                WaitInfoLazy(b.zeilen.back().ende, QString());
        } catch (const EAbortWithTransaction&) {
            abgebrochen = true;
            lauf.Abgebrochen = true;
            ++lauf.Warnungen;
            lauf.Melden(7, QStringLiteral("Import abgebrochen: die restlichen Zeilen wurden nicht importiert"));
        }
        if (!abgebrochen && belegBuchen(b, lauf))
            continue;
        ++lauf.Fehler;
        for (const TRohZeile& z : b.zeilen) {
            ++lauf.AbgelehnteZeilen;
            // A refused line the reject file did not take would be lost to the next import.
            if (fehler && fehler->write(z.bytes + "\r\n") != z.bytes.size() + 2) {
                WaitDisableAbort();
                throw EInOutError(QStringLiteral("Die Fehlerdatei kann nicht geschrieben werden: ") + fehler->errorString());
            }
        }
    }
    WaitDisableAbort();
    OPBewegungenZusammenfuehren(lauf);
}

} // namespace

void OPBewegungenZusammenfuehren(TBuchungsImportLauf& lauf)
{
    if (lauf.ImportOPBewegungen.empty())
        return;
    const std::vector<int32_t> ids = std::move(lauf.ImportOPBewegungen);
    lauf.ImportOPBewegungen.clear();
    keineOffeneTransaktion();
    lauf.ZeilenNr = 0;
    try {
        ImportOP::OPBewegungenZusammenfuehren(ids);
    } catch (const std::exception& e) {
        // The whole step is taken back: the vouchers stay posted, their items as they came.
        if (TransactionActive())
            AbortTransaction();
        const auto* ex = dynamic_cast<const Exception*>(&e);
        lauf.OPZusammenfuehrungFehler = ex ? ex->Message() : QString::fromLocal8Bit(e.what());
        ++lauf.Warnungen;
        lauf.Melden(7, QStringLiteral("Die offenen Posten der Anzahlungsrechnungen wurden nicht zusammengeführt: ") + lauf.OPZusammenfuehrungFehler);
    }
}

void ImportiereDateiMitErgebnis(const QString& datei, const QString& titel)
{
    TBuchungsImportLauf lauf;
    bool fertig = false;
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(titel, [&] {
        ImportiereDatei(datei, QString(), &lauf);
        fertig = true;
    });
    if (!fertig)
        return;
    QString text = QStringLiteral("Import beendet: %1 Belege gebucht").arg(lauf.GebuchteBelege);
    if (lauf.UebersprungeneBelege > 0)
        text += QStringLiteral(", %1 bereits importierte Belege übersprungen").arg(lauf.UebersprungeneBelege);
    if (lauf.Fehler > 0)
        text += QStringLiteral(", %1 Belege (%2 Zeilen) nicht importiert: siehe Ordner \"Fehlerhaft\"").arg(lauf.Fehler).arg(lauf.AbgelehnteZeilen);
    text += u'.';
    if (!lauf.OPZusammenfuehrungFehler.isEmpty())
        text += QStringLiteral("\nDie offenen Posten der Anzahlungsrechnungen wurden nicht zusammengeführt: ") + lauf.OPZusammenfuehrungFehler;
    UiServices().MessageDlg(text, lauf.Fehler > 0 || !lauf.OPZusammenfuehrungFehler.isEmpty() ? mtWarning : mtInformation, mbOKOnly, 0);
}

void SetzeImportFehlerKonfiguration(TBuchungsImportLauf& lauf, const QString& name)
{
    lauf.ImportFehlerKonfiguration = name.isEmpty() ? QStringLiteral("VELTARA") : name;
}

bool LeereDateiMelden(const QString& datei, TBuchungsImportLauf& lauf)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd())
        if (!f.readLine().trimmed().isEmpty())
            return false;
    lauf.Melden(6, QStringLiteral("Die Datei %1 ist leer: es wurde nichts importiert").arg(QFileInfo(datei).fileName()));
    return true;
}

bool ImportiereDatei(const QString& datei, const QString& quellOrdner, TBuchungsImportLauf* lauf)
{
    TBuchungsImportLauf eigener;
    TBuchungsImportLauf& l = lauf ? *lauf : eigener;
    keineOffeneTransaktion();
    // The repairs of older files, each turning the file into a converted copy ".IMP"; the file
    // given is kept in "orig" beside the copy (S8.TXT stays where it is).
    QString quelle = datei;
    QString reparaturFehler;
    const bool s8 = KonvertiereS8Datei(quelle);
    const bool qxr = !s8 && KonvertiereQxrBuchungen(quelle, reparaturFehler);
    const bool split = !s8 && !qxr && MandantDivEinstellung2 && MandantDivEinstellung2->LSollHabenTauschenBeiSplitCSV()
                       && TauscheSollHabenSplitCSV(quelle, reparaturFehler);
    const QFileInfo fi(quelle);
    const QString pfad = fi.absoluteFilePath();
    const QString dir = fi.absolutePath();
    l.DateiName = fi.fileName();
    l.QuellOrdner = quellOrdner.isEmpty() ? dir : quellOrdner;
    // From the file given: a converted copy of a ".csv" file keeps its ";".
    l.Csv = QFileInfo(datei).suffix().toUpper() == QLatin1String("CSV");
    QFile ein(pfad);
    if (!ein.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(pfad, ein.errorString()));
    const QString fehlerName = dir + u'/' + fi.completeBaseName() + QStringLiteral(".E01");
    QFile::remove(fehlerName);
    QFile fehler(fehlerName);
    if (!fehler.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Die Fehlerdatei %1 kann nicht angelegt werden: %2").arg(fehlerName, fehler.errorString()));
    const QString ts = zeitStempel();
    if (!reparaturFehler.isEmpty())
        l.Melden(6, QStringLiteral("Die Datei wurde unverändert importiert: ") + reparaturFehler);
    std::exception_ptr fehlschlag;
    LeereDateiMelden(pfad, l);
    try {
        ImportiereBuchungsStream(ein, &fehler, l);
    } catch (...) {
        fehlschlag = std::current_exception();
    }
    ein.close();
    fehler.close();
    // The source always goes to "orig", also after an error: its vouchers are posted or rejected.
    const QDir orig = unterordner(dir, QStringLiteral("orig"));
    for (const QString& p : qxr || split ? QStringList {pfad, QFileInfo(datei).absoluteFilePath()} : QStringList {pfad}) {
        const QString archiv = freierName(orig, ts + u'_' + QFileInfo(p).fileName());
        if (!QFile::rename(p, archiv))
            l.Melden(8, QStringLiteral("Die Datei %1 kann nicht nach %2 verschoben werden").arg(p, archiv));
    }
    const bool sauber = QFileInfo(fehlerName).size() == 0;
    if (sauber)
        QFile::remove(fehlerName);
    else {
        const QDir fehlerhaft = unterordner(dir, QStringLiteral("Fehlerhaft"));
        const QString name = bereinigt(fi.fileName());
        // Rejects of a later failed import join the current reject file, so the next import
        // offers all of them.
        const QString aktuell = fehlerhaft.filePath(AktuellPraefix() + name);
        QFile a(aktuell);
        QFile e(fehlerName);
        if (e.open(QIODevice::ReadOnly) && a.open(QIODevice::WriteOnly | QIODevice::Append))
            a.write(e.readAll());
        e.close();
        a.close();
        const QString datiert = freierName(fehlerhaft, ts + u'_' + name);
        if (!QFile::rename(fehlerName, datiert))
            l.Melden(8, QStringLiteral("Die Fehlerdatei %1 kann nicht nach %2 verschoben werden").arg(fehlerName, datiert));
        QSaveFile log(datiert + QStringLiteral(".log"));
        if (log.open(QIODevice::WriteOnly)) {
            for (const QString& z : l.Protokoll)
                log.write(StrToAnsi(z) + "\r\n");
            log.commit();
        }
    }
    if (fehlschlag)
        std::rethrow_exception(fehlschlag);
    return sauber;
}

} // namespace BuchungsImport
