// MT940: fields :25: (own account), :28C: (statement number), :60F:/:60M: (opening balance),
// :61: (turnover), :86: (details, structured ?nn subfields in the German layout).

#include "app/statements/MT940Leser.h"
#include "app/statements/CsvLeser.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

struct Feld {
    QString tag;
    QString inhalt;
};

// The fields of the text in order; continuation lines belong to the field before them.
std::vector<Feld> felder(const QString& text)
{
    std::vector<Feld> r;
    static const QRegularExpression tagRe(QStringLiteral("^:(\\d\\d[A-Z]?):"));
    const QStringList zeilen = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
    for (const QString& zeile : zeilen) {
        const auto m = tagRe.match(zeile);
        if (m.hasMatch()) {
            r.push_back({m.captured(1), zeile.mid(m.capturedLength())});
        } else if (zeile.trimmed() == QStringLiteral("-")) {
            r.push_back({QStringLiteral("-"), QString()});
        } else if (!r.empty() && r.back().tag != QStringLiteral("-")) {
            r.back().inhalt += u'\n' + zeile;
        }
    }
    return r;
}

// "1234,56" (comma as decimal separator, possibly without decimals) into fixed point.
Currency betragMT(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^\\d+(,\\d*)?$"));
    if (!re.match(t).hasMatch())
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Betrag").arg(t));
    QString s = t;
    s.replace(u',', u'.');
    if (s.endsWith(u'.'))
        s.chop(1);
    return Currency::FromString(s);
}

TDateTime datumMT(const QString& yymmdd)
{
    bool ok = false;
    const int yy = yymmdd.left(2).toInt(&ok);
    const int mm = yymmdd.mid(2, 2).toInt();
    const int dd = yymmdd.mid(4, 2).toInt();
    TDateTime d;
    if (!ok || !TDateTime::TryEncodeDate(yy < 80 ? 2000 + yy : 1900 + yy, mm, dd, d)) {
        // Some banks date the end of February as the 30th: the month's last day.
        if (ok && mm == 2 && dd > 28 && dd <= 31) {
            const int y = yy < 80 ? 2000 + yy : 1900 + yy;
            if (TDateTime::TryEncodeDate(y, 3, 1, d))
                return TDateTime::FromDate(d.ToDate().addDays(-1));
        }
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(yymmdd));
    }
    return d;
}

// The subfields ?nn of a structured field 86 (separator: the character after the code).
std::vector<std::pair<int, QString>> unterfelder(const QString& text, QChar trenner)
{
    std::vector<std::pair<int, QString>> r;
    const QStringList teile = text.split(trenner);
    for (int i = 1; i < teile.size(); ++i) {
        const QString& t = teile[i];
        bool ok = false;
        const int nr = t.left(2).toInt(&ok);
        if (ok && t.size() >= 2)
            r.emplace_back(nr, t.mid(2));
        else if (!r.empty())
            r.back().second += trenner + t;
    }
    return r;
}

} // namespace

void TMT940Reader::Start()
{
    QFile f(fFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(fFileName));
    LiesText(AnsiToStr(f.readAll()));
}

void TMT940Reader::LiesText(const QString& text)
{
    // A file refused is refused as a whole: nothing of it stays in the list.
    try {
        liesAuszuege(text);
    } catch (...) {
        fResultList.clear();
        throw;
    }
}

void TMT940Reader::liesAuszuege(const QString& text)
{
    const std::vector<Feld> fs = felder(text);
    bool istMT940 = false;
    for (const Feld& f : fs)
        istMT940 = istMT940 || f.tag == QStringLiteral("61") || f.tag.startsWith(QStringLiteral("60")) || f.tag == QStringLiteral("25");
    if (!istMT940)
        return;
    QString eigeneBlz, eigenesKonto, waehrung;
    bool eigeneIban = false;
    int32_t nummer = 0;
    Currency saldo;
    bool mitSaldo = false;
    std::size_t gelesen = 0;
    // Value date, entry date (blank at some banks), mark, funds code, amount and the transaction
    // type that must follow it directly: "3X5,33" is no amount.
    static const QRegularExpression re61(QStringLiteral("^(\\d{6})(\\d{4}| {4})?(RC|RD|C|D)([A-Z])?(\\d[\\d,]*)([A-Z][A-Z0-9 ]{3})([^\\n]*)(?:\\n(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    // A statement opened by its opening balance ends with its closing balance; without it the
    // file was cut short and is refused as a whole.
    bool offen = false;
    const auto schlussFehlt = [&] {
        if (offen)
            throw EConvertError(QStringLiteral("Der Auszug %1 ist unvollständig: der Schlusssaldo (:62F:) fehlt.").arg(nummer));
    };
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const Feld& f = fs[i];
        const QString inhalt = f.inhalt.trimmed();
        if (f.tag == QStringLiteral("25")) {
            QString konto = inhalt;
            const int slash = konto.indexOf(u'/');
            if (slash > 0) {
                eigeneBlz = konto.left(slash);
                konto = konto.mid(slash + 1);
                konto.remove(QRegularExpression(QStringLiteral("[A-Z]{3}$")));
                eigeneIban = false;
            } else {
                eigeneBlz.clear();
                eigeneIban = SiehtWieIBANAus(konto);
                if (!eigeneIban)
                    konto.remove(QRegularExpression(QStringLiteral("[A-Z]{3}$")));
            }
            eigenesKonto = konto;
        } else if (f.tag == QStringLiteral("20")) {
            schlussFehlt();
        } else if (f.tag == QStringLiteral("62F") || f.tag == QStringLiteral("62M")) {
            offen = false;
        } else if (f.tag == QStringLiteral("28C") || f.tag == QStringLiteral("28")) {
            nummer = inhalt.section(u'/', 0, 0).toInt();
        } else if (f.tag == QStringLiteral("60F") || f.tag == QStringLiteral("60M")) {
            // C or D, date, currency, amount.
            if (inhalt.size() < 11)
                throw EConvertError(QStringLiteral("'%1' ist kein gültiger Anfangssaldo").arg(inhalt));
            schlussFehlt();
            offen = true;
            waehrung = inhalt.mid(7, 3);
            saldo = betragMT(inhalt.mid(10));
            if (inhalt.startsWith(u'D'))
                saldo = -saldo;
            mitSaldo = true;
        } else if (f.tag == QStringLiteral("61")) {
            auto m = re61.match(f.inhalt.trimmed());
            // Some banks wrap the amount onto the next line.
            if (const int nl = f.inhalt.trimmed().indexOf(u'\n'); !m.hasMatch() && nl > 0)
                m = re61.match(f.inhalt.trimmed().remove(nl, 1));
            if (!m.hasMatch())
                throw EConvertError(QStringLiteral("'%1' ist keine gültige Umsatzzeile").arg(inhalt));
            TEdifactUmsatz u;
            const TDateTime valuta = datumMT(m.captured(1));
            u.LIN_Datum = valuta;
            if (!m.captured(2).trimmed().isEmpty()) {
                // The booking date has no year: the one nearest the value date.
                const QDate v = valuta.ToDate();
                const int mm = m.captured(2).left(2).toInt(), dd = m.captured(2).mid(2).toInt();
                QDate best;
                for (int y : {v.year() - 1, v.year(), v.year() + 1}) {
                    const QDate c(y, mm, dd);
                    if (c.isValid() && (!best.isValid() || std::abs(c.daysTo(v)) < std::abs(best.daysTo(v))))
                        best = c;
                }
                if (best.isValid())
                    u.LIN_Datum = TDateTime::FromDate(best);
            }
            const QString cd = m.captured(3);
            const bool haben = cd == QStringLiteral("C") || cd == QStringLiteral("RD");
            const Currency b = betragMT(m.captured(5));
            u.Betrag = haben ? b : -b;
            u.Waehrung_Bez = waehrung;
            u.Belegnummer = nummer;
            u.Eigene_BLZ = eigeneBlz;
            u.Eigene_BankKtonr = eigenesKonto;
            u.Eigene_Ist_IBAN_BIC = eigeneIban;
            if (mitSaldo)
                u.SaldoVortrag = saldo;
            u.Kundendaten = m.captured(7).section(QStringLiteral("//"), 0, 0).trimmed();
            if (u.Kundendaten == QStringLiteral("NONREF"))
                u.Kundendaten.clear();
            // Details in the following field 86.
            if (i + 1 < fs.size() && fs[i + 1].tag == QStringLiteral("86")) {
                const QString d = QString(fs[i + 1].inhalt).remove(u'\n');
                const bool strukturiert = d.size() > 4 && d[0].isDigit() && d[1].isDigit() && d[2].isDigit() && !d[3].isLetterOrNumber()
                                          && d[3] != u' ';
                if (strukturiert) {
                    QString zweck, name;
                    for (const auto& [nr, wert] : unterfelder(d.mid(3), d[3])) {
                        if (nr == 0 && !fKeineZeileEins)
                            zweck = wert.trimmed();
                        else if ((nr >= 20 && nr <= 29) || (nr >= 60 && nr <= 63))
                            zweck += (zweck.isEmpty() ? QString() : (fLeerzeichen || nr == 20 || nr == 60 ? QStringLiteral(" ") : QString())) + wert;
                        else if (nr == 30)
                            u.BLZ = wert.trimmed();
                        else if (nr == 31)
                            u.BankKtonr = wert.trimmed();
                        else if (nr == 32 || nr == 33)
                            name += wert;
                    }
                    u.Verwendungszweck = zweck.trimmed();
                    u.Adresse = name.trimmed();
                    u.Ist_IBAN_BIC = IstIBANUndBIC(u.BLZ, u.BankKtonr);
                } else if (fFilter999 && d.startsWith(QStringLiteral("999"))) {
                    u.Verwendungszweck = d.mid(3).trimmed();
                } else {
                    u.Verwendungszweck = d.trimmed();
                }
                ++i;
            }
            saldo += u.Betrag;
            ++gelesen;
            // A filtered turnover still carries the running balance on.
            if (fFilterDatum.Value() != 0 && u.LIN_Datum != fFilterDatum)
                continue;
            if (fFilterBelegnummer != 0 && u.Belegnummer != fFilterBelegnummer)
                continue;
            fResultList.push_back(std::move(u));
        }
    }
    schlussFehlt();
    // Empty is a statement without turnovers, not one whose turnovers the filter left out.
    fLeer = gelesen == 0;
}
