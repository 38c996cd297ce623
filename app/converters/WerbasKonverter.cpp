// "Werbas Schnittstelle": customers and vouchers of the workshop software. The voucher's rate is
// its tax over its taxable net; the tax is spread over the taxable positions so that their VAT
// adds up to the tax line exactly, the last position taking what is left.

#include "app/converters/WerbasKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/KundenJournalKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace werbas {

namespace {
// A line that ends early reads as if its missing fields were empty, so no caller has to check the
// field count before asking for an index.
QString feld(const QStringList& f, int i) { return i < f.size() ? f[i] : QString(); }
int ganzzahl(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}
// The amount of a head or voucher line and whether it is on the debit side (its credit is 0).
struct TSeite {
    Currency betrag;
    bool soll;
};
// The credit field decides. The debit field is read only when the credit is empty or zero, so a
// line with neither amount counts as a debit of 0. A negative amount keeps its sign and its side.
TSeite seite(const QStringList& f)
{
    const Currency haben = Betrag(feld(f, 6));
    if (haben != Currency())
        return {haben, false};
    return {Betrag(feld(f, 5)), true};
}
bool steuerfrei(const QString& code) { return code == QLatin1String("0") || code == QLatin1String("O") || code == QLatin1String("o"); }
bool steuerzeile(const QStringList& f) { return feld(f, 7) == QLatin1String("4"); }
// Tolerances for Beleg: at most 0.02 of net still open marks the last taxable position, and at
// most 0.03 of tax difference may be absorbed there.
const Currency zwei = Currency::FromString(QStringLiteral("0.02")), drei = Currency::FromString(QStringLiteral("0.03"));
} // namespace

Currency Betrag(const QString& text)
{
    QString t = text;
    t.replace(u'.', u',');
    if (t.trimmed().isEmpty())
        return Currency();
    Currency c;
    // The message quotes text and not the altered t, so the value can be found in the file as it
    // is written there.
    if (!DezimalKommaBetrag(t.trimmed(), c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    return c;
}

std::optional<TVtlStammKundeImpLine> Kunde(const QStringList& f)
{
    if (feld(f, 0) != QLatin1String("D"))
        return std::nullopt;
    TVtlStammKundeImpLine k;
    const QString anrede = feld(f, 2).toUpper();
    if (anrede == QLatin1String("FIRMA"))
        k.SetInt(QStringLiteral("AnredeCode"), 1);
    else if (anrede == QLatin1String("HERR"))
        k.SetInt(QStringLiteral("AnredeCode"), 2);
    else if (anrede == QLatin1String("FRAU"))
        k.SetInt(QStringLiteral("AnredeCode"), 3);
    k.Set(QStringLiteral("Name1"), ConcatWithBlank(feld(f, 3), feld(f, 4)));
    k.Set(QStringLiteral("Matchcode"), ConcatWithBlank(feld(f, 4), feld(f, 3)).toUpper());
    k.Set(QStringLiteral("Strasse"), feld(f, 5));
    k.Set(QStringLiteral("Plz"), feld(f, 6));
    k.Set(QStringLiteral("Ort"), feld(f, 7));
    k.Set(QStringLiteral("Telefon1"), feld(f, 9));
    k.Set(QStringLiteral("Telefon2"), feld(f, 10).isEmpty() ? feld(f, 11) : feld(f, 10));
    k.Set(QStringLiteral("Fax"), feld(f, 12));
    k.Set(QStringLiteral("Kontonummer"), feld(f, 13));
    k.Set(QStringLiteral("Name2"), feld(f, 16));
    k.Set(QStringLiteral("Blz"), feld(f, 18));
    k.Set(QStringLiteral("Bankkontonummer"), feld(f, 19));
    // ganzzahl gives 0 for an empty or unreadable field, so these end up with payment term 1 just
    // like a written 0.
    const int zb = ganzzahl(feld(f, 20));
    k.SetInt(QStringLiteral("Zahlungsbedingung_Code"), zb == 0 ? 1 : zb);
    k.Set(QStringLiteral("UID_Nummer"), feld(f, 21));
    k.SetInt(QStringLiteral("Bereich_Code"), 1);
    k.SetInt(QStringLiteral("Preisliste_Code"), 1);
    k.SetInt(QStringLiteral("Zahlgruppe_Code"), 1);
    return k;
}

// Two passes are needed because the rate depends on the tax line and the tax-free positions, which
// may stand anywhere in zeilen. Example: a head of 170 debit, credits of 100 taxable and 50
// tax-free, and 20 tax. The first pass gives g = 170 - 50 = 120, so the net is 100 and the rate 20
// %. The second pass books 120 with 20 tax, and 50 without tax.
std::vector<TVtlBewImportLine> Beleg(const QStringList& kopf, const std::vector<QStringList>& zeilen)
{
    const TSeite k = seite(kopf);
    // g shrinks to the gross of the taxable positions alone; r counts down what is still to be
    // booked of the head amount and must end at 0.
    Currency g = k.betrag, r = k.betrag, steuer;
    const bool negativ = k.betrag < Currency();
    QString code;
    for (const QStringList& z : zeilen) {
        const TSeite s = seite(z);
        if (steuerzeile(z)) {
            const Currency soll = Betrag(feld(z, 5)), haben = Betrag(feld(z, 6));
            // Counted positive on the side opposite the head, the same sense as a in the second
            // pass, so vouchers with a debit head and with a credit head share the arithmetic
            // below.
            steuer = k.soll ? haben - soll : soll - haben;
        } else if (steuerfrei(feld(z, 13))) {
            g += s.soll == k.soll ? s.betrag : -s.betrag;
        } else if (code.isNull()) {
            // A null code means that no taxable position has been met yet; the first one sets the
            // code the others must match.
            code = feld(z, 13);
        } else if (feld(z, 13) != code) {
            throw EConvertError(QStringLiteral("Beleg %1: Positionen mit verschiedenen Steuercodes (%2, %3)").arg(feld(z, 1), code, feld(z, 13)));
        }
    }
    Currency netto = g - steuer;
    // A net of 0 must not reach the division; its rate is 0.
    const Currency satz = netto == Currency() ? Currency() : MulDivRound(Currency(100), steuer.Raw(), netto.Raw(), 2);
    Currency restSteuer = steuer;
    std::vector<TVtlBewImportLine> r_;
    for (const QStringList& z : zeilen) {
        if (steuerzeile(z))
            continue;
        const TSeite s = seite(z);
        // A position on the head's own side counts against the voucher as a negative amount, and
        // its accounts are not swapped. With a head of 90 debit, a credit of 100 and a debit of 10
        // give 100 and -10.
        const Currency a = s.soll == k.soll ? -s.betrag : s.betrag;
        Currency v;
        if (!steuerfrei(feld(z, 13))) {
            // satz.Raw() still carries the Currency scale, so the divisor removes the scale
            // together with the percent.
            v = MulDivRound(a, satz.Raw(), __int128(100) * Currency::Scale, 2);
            netto -= a;
            const Currency abstand = v - restSteuer;
            // netto must already be reduced by this position, as what remains shows whether it is
            // the last taxable one. Three positions of 10.03 with 6.02 tax give a rate of 20.01
            // and 2.01 each; the third takes the remaining 2.00, so the sum is exact. A larger gap
            // is not absorbed and ends in an exception below. For a negative head the net rises
            // towards 0, hence the mirrored comparison.
            if ((negativ ? netto >= -zwei : netto <= zwei) && (abstand < Currency() ? -abstand : abstand) <= drei)
                v = restSteuer;
            restSteuer -= v;
        }
        r -= a + v;
        TVtlBewImportLine l;
        // The partner account of the head stays on the head's side and the position's account
        // takes the other one.
        l.Set(k.soll ? QStringLiteral("Soll_Konto") : QStringLiteral("Haben_Konto"), feld(kopf, 4));
        l.Set(k.soll ? QStringLiteral("Haben_Konto") : QStringLiteral("Soll_Konto"), feld(z, 4));
        l.SetBetrag(QStringLiteral("Brutto"), a + v);
        l.SetBetrag(QStringLiteral("Mwst"), v);
        l.SetMwstProzent(RoundExtC(satz, 1));
        if (satz == Currency()) {
            l.Set(QStringLiteral("Haben_Mwst_Art_Short"), QStringLiteral("K"));
            l.Set(QStringLiteral("Soll_Mwst_Art_Short"), QStringLiteral("K"));
        }
        const QString nr = feld(z, 1);
        l.SetInt(QStringLiteral("Lfnd_Nr"), ganzzahl(nr));
        // Leading zeros are dropped from the document number: "000123" becomes "123", and a number
        // of zeros alone becomes empty.
        qsizetype null = 0;
        while (null < nr.size() && nr[null] == u'0')
            ++null;
        l.Set(QStringLiteral("Belegnummer"), nr.mid(null));
        const QDate datum = QDate::fromString(feld(z, 2), QStringLiteral("dd.MM.yyyy"));
        if (!datum.isValid())
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum (TT.MM.JJJJ)").arg(feld(z, 2)));
        l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(datum));
        l.Set(QStringLiteral("Buchungstext"), feld(z, 3));
        l.Set(QStringLiteral("Kostenstelle"), feld(z, 9));
        bool zahl = false;
        const int art = feld(z, 8).toInt(&zahl);
        // Kinds 90 to 99 give "KA", and 5, 6 and 8 give "GU"; everything else, including a kind
        // that is no number, falls to "AR".
        l.Set(QStringLiteral("Belegart"), zahl && art >= 90 && art <= 99 ? QStringLiteral("KA") : (zahl && (art == 5 || art == 6 || art == 8)) ? QStringLiteral("GU") : QStringLiteral("AR"));
        r_.push_back(std::move(l));
    }
    // Also catches a head without positions, unless its amount is 0.
    if (r != Currency())
        throw EConvertError(QStringLiteral("Beleg %1: Betrag Falsch?").arg(zeilen.empty() ? QString() : feld(zeilen.front(), 1)));
    if (restSteuer != Currency())
        throw EConvertError(QStringLiteral("Beleg %1: Ungültiger Mwst-Prozentsatz?").arg(zeilen.empty() ? QString() : feld(zeilen.front(), 1)));
    return r_;
}

} // namespace werbas

namespace {

class TVtlImportConverter_Werbas : public TKundenJournalKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Werbas Schnittstelle"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Stammdaten-Datei:", "ASC-Datei|*.asc", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "ASC-Datei|*.asc", false);
    }

    // The open voucher lives in fields, so it must be cleared before each run. A head left from an
    // earlier run would otherwise be closed again at the first "E", or take in a "B" line that has
    // no head of its own.
    void ConvertFiles() override
    {
        fKopf.reset();
        fBeleg.clear();
        TKundenJournalKonverter::ConvertFiles();
    }

protected:
    std::optional<TVtlStammKundeImpLine> kunde(const QStringList& f) const override { return werbas::Kunde(f); }
    // An "E" line closes the open voucher and opens the next; other kinds are no bookings.
    void buchung(const QStringList& f, TVtlTextWriter& w) override
    {
        if (f[0] == QLatin1String("E")) {
            // The old voucher has to be written before fKopf is replaced. An error in it is
            // therefore reported at the line of the next head, which is why the messages of Beleg
            // name the voucher number.
            abschliessen(w);
            fKopf = f;
        } else if (f[0] == QLatin1String("B")) {
            // A position of no voucher would be dropped without a word.
            if (!fKopf)
                throw EConvertError(QStringLiteral("Buchungszeile vor dem ersten Belegkopf (E)"));
            fBeleg.push_back(f);
        }
    }
    void journalEnde(TVtlTextWriter& w) override
    {
        try {
            // No further "E" follows the last voucher, so it is closed here. No line is being read
            // any more, so only the file name is added; index 1 is the second slot set up in
            // InitImportFileConfigs.
            abschliessen(w);
        } catch (const EConvertError& e) {
            throw EConvertError(QStringLiteral("%1: %2").arg(QFileInfo(GetInputFileName(1)).fileName(), e.Message()));
        }
    }
    // Every line after the header from the DOS code page, split at TAB.
    void zeilenLesen(const QString& datei, const std::function<void(const QStringList&)>& je) const override
    {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("%1 kann nicht gelesen werden: %2").arg(datei, f.errorString()));
        const QList<QByteArray> roh = f.readAll().split('\n');
        // Starting at 1 skips the header. Empty lines are skipped but still counted, so i + 1 is
        // the line number an editor shows.
        for (int i = 1; i < roh.size(); ++i) {
            QByteArray z = roh[i];
            if (z.endsWith('\r'))
                z.chop(1);
            if (z.isEmpty())
                continue;
            try {
                je(AnsiToStr(OemToAnsiStr(z)).split(u'\t'));
            } catch (const EConvertError& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(datei).fileName()).arg(i + 1).arg(e.Message()));
            }
        }
    }

private:
    // Beleg returns its bookings only after its checks have passed, so a faulty voucher writes
    // none of its lines. fKopf stays set; buchung replaces it right after the call, and
    // ConvertFiles clears it for the next run.
    void abschliessen(TVtlTextWriter& w)
    {
        if (fKopf)
            for (const TVtlBewImportLine& l : werbas::Beleg(*fKopf, fBeleg))
                w.WriteLine(l.GetasString());
        fBeleg.clear();
    }
    std::optional<QStringList> fKopf;
    std::vector<QStringList> fBeleg;
};

} // namespace

namespace Konverter {
void WerbasRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Werbas Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_Werbas>(); });
}
} // namespace Konverter
