// CREMUL: UNA service characters, segments LIN (line with beneficiary account FII+BF, value date,
// currency, line total MOA+346/349/60), SEQ (one credit: booking date, payer account FII+OR,
// amount MOA+143, else the posted MOA+60 or the received MOA+119, payer NAD+PL, reference DOC,
// payment details FTX+PMD). A file cut short is refused: every message needs its UNT, the
// interchange its UNZ with the number of messages, every line its credits adding up to its total.

#include "app/statements/CremulLeser.h"
#include "app/statements/ZahlungseingangMgr.h"

#include <optional>

namespace {

// The defaults hold for an interchange without a UNA segment; with one, Segmente takes these
// characters from it, and lesen picks up the decimal mark again for the amounts.
struct Zeichen {
    QChar komponente = u':', element = u'+', dezimal = u',', freigabe = u'?', segment = u'\'';
};

// The file's decimal mark is turned into the point that TryFromString is given: with a comma as
// mark, "1234,56" becomes "1234.56". An empty amount raises just like an unreadable one, so a
// missing value cannot pass as zero.
Currency betragEdi(const QString& t, QChar dezimal)
{
    QString s = t.trimmed();
    s.replace(dezimal, u'.');
    Currency c;
    if (s.isEmpty() || !Currency::TryFromString(s, c))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Betrag").arg(t));
    return c;
}

// Only the first eight characters count, so a value with a time such as "202401311200" yields 31
// January 2024.
TDateTime datumEdi(const QString& t)
{
    const QDate d = QDate::fromString(t.left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(t));
    return TDateTime::FromDate(d);
}

// Optional elements and components are often absent from a segment, so a position beyond its end
// reads as empty text instead of indexing out of range. Element 0 is the tag: in "MOA+143:12,5"
// teil(s, 1, 1) is "12,5".
QString teil(const std::vector<QStringList>& seg, size_t element, int komponente)
{
    return element < seg.size() && komponente < seg[element].size() ? seg[element][komponente] : QString();
}

// The amount qualifiers of one credit, the best first, and those of a line's total.
int betragRang(const QString& q)
{
    // Rank 0 means the qualifier is no credit amount. lesen keeps the rank already found and takes
    // an amount just when its rank is higher, so the order of the MOA segments does not matter.
    return q == QStringLiteral("143") ? 3 : q == QStringLiteral("60") ? 2 : q == QStringLiteral("119") ? 1 : 0;
}
bool istZeilenSumme(const QString& q)
{
    return q == QStringLiteral("346") || q == QStringLiteral("349") || q == QStringLiteral("60");
}

[[noreturn]] void unvollstaendig(const QString& grund)
{
    throw EConvertError(QStringLiteral("Die CREMUL-Datei ist unvollständig oder beschädigt: ") + grund + u'.');
}

} // namespace

// One pass splits the text at the three separators: "MOA+143:12,5'" becomes {{"MOA"}, {"143",
// "12,5"}}. A segment in the result has at least one element with one component, which is why
// callers may read s[0][0] unchecked.
std::vector<std::vector<QStringList>> TCremulParser::Segmente(const QString& roh)
{
    QString text = roh;
    // Line breaks go before the UNA test and the splitting, so files wrapped at a fixed width read
    // like those written in one line.
    text.remove(u'\r');
    text.remove(u'\n');
    Zeichen z;
    // UNA has fixed positions: in "UNA:+.? '" the marks stand at 3 to 6 and the segment end at 8;
    // position 7 is passed over. The nine characters are cut off, so UNA itself does not appear
    // among the segments.
    if (text.startsWith(QStringLiteral("UNA")) && text.size() >= 9) {
        z.komponente = text[3];
        z.element = text[4];
        z.dezimal = text[5];
        z.freigabe = text[6];
        z.segment = text[8];
        text = text.mid(9);
    }
    std::vector<std::vector<QStringList>> r;
    std::vector<QStringList> seg(1, QStringList(QString()));
    const auto segmentEnde = [&] {
        // Blank remains, such as spaces after the last terminator, are no segment. The tag is
        // trimmed because callers compare it exactly.
        if (!(seg.size() == 1 && seg[0].size() == 1 && seg[0][0].trimmed().isEmpty())) {
            seg[0][0] = seg[0][0].trimmed();
            r.push_back(seg);
        }
        seg.assign(1, QStringList(QString()));
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // This test must come first: the character after the release mark is taken literally, so
        // "?+" gives a plus sign and does not start a new element.
        if (c == z.freigabe && i + 1 < text.size()) {
            seg.back().back() += text[++i];
        } else if (c == z.segment) {
            segmentEnde();
        } else if (c == z.element) {
            seg.push_back(QStringList(QString()));
        } else if (c == z.komponente) {
            seg.back().push_back(QString());
        } else {
            seg.back().back() += c;
        }
    }
    // Text after the last terminator still counts as a segment; the completeness checks in lesen
    // decide whether the interchange may end there.
    segmentEnde();
    return r;
}

void TCremulParser::StartParser()
{
    if (!fSource)
        throw Exception(QStringLiteral("Keine Datei zum Lesen angegeben."));
    // A file refused is refused as a whole: nothing of it stays in the list.
    try {
        lesen(QString::fromLatin1(fSource->readAll()));
    } catch (...) {
        fResultList.clear();
        throw;
    }
}

// Walks the segments once while ebene tells whether they belong to the header, a line or a credit.
// Counts and totals are collected along the way and compared at the segment that closes the unit;
// a mismatch raises, and StartParser then empties the list.
void TCremulParser::lesen(const QString& text)
{
    const auto segmente = Segmente(text);
    bool istCremul = false;
    for (const auto& s : segmente)
        istCremul = istCremul || (s[0][0] == QStringLiteral("UNH") && teil(s, 2, 0) == QStringLiteral("CREMUL"));
    if (!istCremul)
        return;
    // Segmente returns just the split text, so the decimal mark is read from UNA a second time.
    Zeichen z;
    if (text.startsWith(QStringLiteral("UNA")) && text.size() >= 6)
        z.dezimal = text[5];
    QString eigenesKonto, waehrung;
    TDateTime linDatum;
    // Points into fResultList, where the next push_back may move the elements; it is therefore set
    // anew at a SEQ and cleared at LIN, UNT and UNZ.
    TEdifactUmsatz* u = nullptr;
    // The same tags mean different things by level: MOA under LIN can be the line's total, under
    // SEQ it is the credit's amount.
    enum { kopf, zeile, umsatz } ebene = kopf;
    // The file's own counts and totals, against what was read.
    bool mitUNB = false, nachricht = false, mitUNZ = false;
    QString unhReferenz;
    int nachrichten = 0, linNr = 0, betragGefunden = 0;
    std::optional<Currency> linSumme;
    Currency linGelesen;
    const auto gutschriftPruefen = [&] {
        if (ebene == umsatz && betragGefunden == 0)
            unvollstaendig(QStringLiteral("eine Gutschrift der Zeile %1 hat keinen Betrag").arg(linNr));
    };
    // A line that states no total is not compared. Otherwise credits of 100.00 and 50.00 need a
    // total of exactly 150.00. The reset makes a repeated call harmless, as when UNZ follows UNT.
    const auto zeileAbschliessen = [&] {
        if (linNr > 0 && linSumme && *linSumme != linGelesen)
            unvollstaendig(QStringLiteral("die Gutschriften der Zeile %1 ergeben %2 statt der Summe %3")
                               .arg(linNr)
                               .arg(linGelesen.ToString(2), linSumme->ToString(2)));
        linNr = 0;
        linSumme.reset();
        linGelesen = Currency();
    };
    for (const auto& s : segmente) {
        const QString tag = s[0][0];
        if (tag == QStringLiteral("UNB")) {
            mitUNB = true;
        } else if (tag == QStringLiteral("UNH")) {
            if (nachricht)
                unvollstaendig(QStringLiteral("der Nachricht %1 fehlt ihr Ende (UNT)").arg(unhReferenz));
            nachricht = true;
            unhReferenz = teil(s, 1, 0);
            ++nachrichten;
        }
        const bool neueZeile = tag == QStringLiteral("LIN") || tag == QStringLiteral("UNT") || tag == QStringLiteral("UNZ");
        // Both checks look at the unit that ends here, so they must run before the branches below
        // change ebene, linNr and betragGefunden.
        if (neueZeile || tag == QStringLiteral("SEQ"))
            gutschriftPruefen();
        if (neueZeile)
            zeileAbschliessen();
        if (tag == QStringLiteral("LIN")) {
            ebene = zeile;
            u = nullptr;
            eigenesKonto.clear();
            waehrung.clear();
            linDatum = TDateTime();
            linNr = teil(s, 1, 0).toInt();
            // Zero stands for "no open line" in zeileAbschliessen, so a missing or unreadable
            // number becomes 1; otherwise the total of this line would go unchecked.
            if (linNr <= 0)
                linNr = 1;
        } else if (tag == QStringLiteral("SEQ")) {
            ebene = umsatz;
            betragGefunden = 0;
            fResultList.push_back({});
            u = &fResultList.back();
            // The credit starts with what its line has stated so far; its own DTM and MOA segments
            // may replace date and currency.
            u->Eigene_BankKtonr = eigenesKonto;
            u->Waehrung_Bez = waehrung;
            u->LIN_Datum = linDatum;
        } else if (tag == QStringLiteral("UNT") || tag == QStringLiteral("UNZ")) {
            ebene = kopf;
            u = nullptr;
            if (tag == QStringLiteral("UNT")) {
                // The reference must match that of the open UNH: "UNH+7+..." is closed by
                // "UNT+25+7".
                if (!nachricht || teil(s, 2, 0) != unhReferenz)
                    unvollstaendig(QStringLiteral("das Nachrichtenende (UNT) passt zu keinem Nachrichtenkopf (UNH)"));
                nachricht = false;
            } else {
                if (nachricht)
                    unvollstaendig(QStringLiteral("der Nachricht %1 fehlt ihr Ende (UNT)").arg(unhReferenz));
                // An unreadable count converts to 0 and so fails as well, since at least one UNH
                // was found.
                if (teil(s, 1, 0).toInt() != nachrichten)
                    unvollstaendig(QStringLiteral("sie nennt %1 Nachrichten, enthält aber %2").arg(teil(s, 1, 0)).arg(nachrichten));
                mitUNZ = true;
            }
        } else if (ebene == zeile) {
            if (tag == QStringLiteral("FII") && teil(s, 1, 0) == QStringLiteral("BF"))
                eigenesKonto = teil(s, 2, 0);
            else if (tag == QStringLiteral("DTM") && (teil(s, 1, 0) == QStringLiteral("209") || teil(s, 1, 0) == QStringLiteral("202")))
                linDatum = datumEdi(teil(s, 1, 1));
            else if (tag == QStringLiteral("MOA")) {
                if (istZeilenSumme(teil(s, 1, 0)))
                    linSumme = betragEdi(teil(s, 1, 1), z.dezimal);
                if (!teil(s, 1, 2).isEmpty())
                    waehrung = teil(s, 1, 2);
            }
        } else if (ebene == umsatz && u) {
            const QString q = teil(s, 1, 0);
            if (tag == QStringLiteral("DTM") && (q == QStringLiteral("203") || q == QStringLiteral("193"))) {
                u->LIN_Datum = datumEdi(teil(s, 1, 1));
            } else if (tag == QStringLiteral("FII") && q == QStringLiteral("OR")) {
                u->BankKtonr = teil(s, 2, 0);
                // The FII segment is read for the account alone, hence the empty bank code.
                u->Ist_IBAN_BIC = IstIBANUndBIC(QString(), u->BankKtonr);
                // The holder's name from FII is a stand-by: it fills an empty address, while
                // NAD+PL below overwrites it, whichever comes first.
                if (u->Adresse.isEmpty())
                    u->Adresse = teil(s, 2, 1).trimmed();
            } else if (tag == QStringLiteral("MOA") && betragRang(q) > betragGefunden) {
                // Banks give the credit as transferred (143) or only as posted (60) or received (119).
                const Currency b = betragEdi(teil(s, 1, 1), z.dezimal);
                // A better amount replaces the earlier one in the line's sum too: after MOA+60
                // with 100.00, MOA+143 with 98.00 takes 100.00 out and adds 98.00, so the credit
                // is not counted twice.
                if (betragGefunden > 0)
                    linGelesen -= u->Betrag;
                u->Betrag = b;
                linGelesen += b;
                betragGefunden = betragRang(q);
                if (!teil(s, 1, 2).isEmpty())
                    u->Waehrung_Bez = teil(s, 1, 2);
            } else if (tag == QStringLiteral("NAD") && q == QStringLiteral("PL")) {
                QStringList adresse;
                // Elements 1 to 3 hold the qualifier, the party code and unstructured lines; name,
                // street, town and so on start at element 4.
                for (size_t e = 4; e < s.size(); ++e)
                    for (const QString& k : s[e])
                        if (!k.trimmed().isEmpty())
                            adresse << k.trimmed();
                u->Adresse = adresse.join(u' ');
            } else if (tag == QStringLiteral("DOC")) {
                u->Kundendaten = teil(s, 2, 0).trimmed();
            } else if (tag == QStringLiteral("FTX") && q == QStringLiteral("PMD")) {
                QStringList zeilen;
                // The text starts at element 4. Components are run together without a gap because
                // they continue one text; separate elements become separate lines.
                for (size_t e = 4; e < s.size(); ++e)
                    zeilen << s[e].join(QString());
                u->Verwendungszweck = zeilen.join(QStringLiteral("\r\n")).trimmed();
            } else if (tag == QStringLiteral("RFF") && q == QStringLiteral("ACD") && u->ExterneUID.isEmpty()) {
                u->ExterneUID = teil(s, 1, 1).left(15);
            }
        }
    }
    // The input may end without a closing segment, so the last credit and line are checked here
    // once more.
    gutschriftPruefen();
    zeileAbschliessen();
    if (nachricht)
        unvollstaendig(QStringLiteral("der Nachricht %1 fehlt ihr Ende (UNT)").arg(unhReferenz));
    // The closing UNZ is demanded just where a UNB opened the interchange.
    if (mitUNB && !mitUNZ)
        unvollstaendig(QStringLiteral("das Ende der Übertragung (UNZ) fehlt"));
    // Filtering waits until the end because a credit's own DTM can still change its date after the
    // SEQ. A date value of 0 means no filter.
    if (fFilterDatum.Value() != 0)
        std::erase_if(fResultList, [this](const TEdifactUmsatz& u) { return u.LIN_Datum != fFilterDatum; });
}
