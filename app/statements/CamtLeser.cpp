// camt.053 and camt.054 through libxml2: the statement's balances, entries and transaction
// details by element name in the namespace of the variant.

#include "app/statements/CamtLeser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QtCore/QFile>

#include <memory>

namespace {

// Start compares the namespace with these names exactly, so a further variant needs its entry
// here. Whether a file is read as a notification depends on "camt.054" in the name.
const char* const kNamensraeume[] = {
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02",
    "ISO:camt.053.001.02:APC:STUZZA:payments:003",
    "urn:iso:std:iso:20022:tech:xsd:camt.053.001.04",
    "urn:iso:std:iso:20022:tech:xsd:camt.054.001.02",
    "ISO:camt.054.001.02:APC:STUZZA:payments:003",
};

// Only the local name is compared; the namespace is checked once, on the root. A null node is
// simply no match.
bool istElement(const xmlNode* n, const char* name)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The first child element of that name (none when missing).
const xmlNode* kind(const xmlNode* n, const char* name)
{
    // Null in gives null out, which lets callers chain lookups without testing each step.
    if (!n)
        return nullptr;
    for (const xmlNode* c = n->children; c; c = c->next)
        if (istElement(c, name))
            return c;
    return nullptr;
}

// Direct children only, in document order; a null node gives an empty list.
std::vector<const xmlNode*> kinder(const xmlNode* n, const char* name)
{
    std::vector<const xmlNode*> r;
    if (n)
        for (const xmlNode* c = n->children; c; c = c->next)
            if (istElement(c, name))
                r.push_back(c);
    return r;
}

// The element at the path of child names, e.g. {"Acct", "Id", "IBAN"}.
const xmlNode* pfad(const xmlNode* n, std::initializer_list<const char*> namen)
{
    // A missing step turns n into null, and kind passes that on to the end of the path.
    for (const char* name : namen)
        n = kind(n, name);
    return n;
}

// Missing and empty elements both give an empty string, so callers cannot tell them apart. libxml2
// hands out a copy of the content that has to be freed here.
QString text(const xmlNode* n)
{
    if (!n)
        return QString();
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return r;
}

QString text(const xmlNode* n, std::initializer_list<const char*> namen) { return text(pfad(n, namen)); }

QString attribut(const xmlNode* n, const char* name)
{
    if (!n)
        return QString();
    xmlChar* t = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    const QString r = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed() : QString();
    xmlFree(t);
    return r;
}

// A decimal with "." straight into four-decimal fixed point; more decimals round half to even.
Currency betragLesen(const QString& s)
{
    // "12.34567" is read as 12 and 34567 over 100000. The fraction scales to 3456.7 and rounds to
    // 3457, giving the raw value 123457. Binary floating point is never involved.
    int i = 0;
    bool negativ = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negativ = s[i++] == u'-';
    __int128 ganz = 0;
    int ziffern = 0;
    for (; i < s.size() && s[i].isDigit(); ++i, ++ziffern) {
        ganz = ganz * 10 + (s[i].unicode() - u'0');
        // The limit leaves room in 128 bits for the next digit and for the later multiplication by
        // the scale.
        if (ganz > (__int128(1) << 100))
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Betrag").arg(s));
    }
    __int128 bruch = 0, nenner = 1;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        for (; i < s.size() && s[i].isDigit(); ++i, ++ziffern) {
            // Decimals past this limit are still consumed as digits but no longer change the
            // value, which keeps the scaled fraction within 128 bits.
            if (nenner < (__int128(1) << 100)) {
                bruch = bruch * 10 + (s[i].unicode() - u'0');
                nenner *= 10;
            }
        }
    }
    // At least one digit is needed and nothing may be left over: "5." and ".5" pass, while an
    // empty text and "1,50" are refused.
    if (ziffern == 0 || i != s.size())
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Betrag").arg(s));
    __int128 raw = ganz * Currency::Scale + DivRoundHalfEven(bruch * Currency::Scale, nenner);
    // The sign is applied after rounding, so a debit rounds to the same size as a credit.
    return CurrencyFromRaw128(negativ ? -raw : raw);
}

// A date choice: its plain date, or the date of its date-time form.
TDateTime datumLesen(const xmlNode* wahl, bool pflicht)
{
    // From a date-time only the first ten characters are used: "2024-03-15T10:00:00" gives
    // "2024-03-15".
    QString t = text(wahl, {"Dt"});
    if (t.isEmpty())
        t = text(wahl, {"DtTm"}).left(10);
    // Only a missing date is excused when it is optional; a malformed one throws in either case.
    if (t.isEmpty() && !pflicht)
        return TDateTime();
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(t));
    return TDateTime::FromDate(d);
}

// Joins parts with a single blank and ignores empty ones, so missing elements leave no stray
// blanks.
void anhaengen(QString& feld, const QString& teil)
{
    if (teil.isEmpty())
        return;
    if (!feld.isEmpty())
        feld += u' ';
    feld += teil;
}

// Gives 0 for anything that is no number, for a position past the end and for a value too large;
// auszugsnummer takes 0 as a sign to try the next source.
int32_t nummerAb(const QString& s, int ab)
{
    bool ok = false;
    const int32_t n = s.mid(ab).toInt(&ok);
    return ok ? n : 0;
}

// The number is first looked for after four leading characters, so "20240012" gives 12. A short
// "12" has nothing there and is then read whole. The electronic number follows in the same way,
// and 99999 stands when nothing is found. A notification stops after the first attempt and may
// return 0.
int32_t auszugsnummer(const xmlNode* stmt, bool notifikation)
{
    const QString lgl = text(stmt, {"LglSeqNb"});
    int32_t n = nummerAb(lgl, 4);
    if (notifikation)
        return n;
    if (n == 0)
        n = nummerAb(lgl, 0);
    const QString el = text(stmt, {"ElctrncSeqNb"});
    if (n == 0)
        n = nummerAb(el, 4);
    if (n == 0)
        n = nummerAb(el, 0);
    return n != 0 ? n : 99999;
}

// Works directly on the list and balance of its creator. saldo is the running balance: neu copies
// it into a turnover as the balance before it, and fertig then adds the turnover's amount. Each
// turnover must therefore be finished before the next is begun.
struct Leser {
    std::vector<TEdifactUmsatz>& liste;
    Currency& saldo;
    TDateTime auszugsDatum;
    bool notifikation = false;

    TEdifactUmsatz neu(const xmlNode* stmt, const xmlNode* ntry, const xmlNode* dtls)
    {
        TEdifactUmsatz u;
        // With a balance of 100 and a turnover of 20, this one gets 100 and the next one 120.
        u.SaldoVortrag = saldo;
        u.Belegnummer = auszugsnummer(stmt, notifikation);
        u.Eigene_Ist_IBAN_BIC = true;
        u.Eigene_BankKtonr = text(stmt, {"Acct", "Id", "IBAN"});
        // An account outside the IBAN scheme is given by the bank's own number.
        if (u.Eigene_BankKtonr.isEmpty()) {
            u.Eigene_BankKtonr = text(stmt, {"Acct", "Id", "Othr", "Id"});
            u.Eigene_Ist_IBAN_BIC = false;
        }
        u.Eigene_BLZ = text(stmt, {"Acct", "Svcr", "FinInstnId", "BIC"});
        if (ntry) {
            u.LIN_Datum = datumLesen(kind(ntry, "BookgDt"), true);
            // Without a dated balance, the first booking date serves as the statement date for a
            // later turnover that has no entry.
            if (auszugsDatum == TDateTime())
                auszugsDatum = u.LIN_Datum;
            u.Waehrung_Bez = attribut(kind(ntry, "Amt"), "Ccy");
            // A notification puts the bank code and batch reference in front of the purpose here,
            // because its callers pass no additional text to fertig.
            if (notifikation) {
                u.Verwendungszweck = text(ntry, {"BkTxCd", "Prtry", "Cd"});
                anhaengen(u.Verwendungszweck, text(dtls, {"Btch", "PmtInfId"}));
            } else {
                u.Verwendungszweck = text(ntry, {"AddtlNtryInf"});
            }
        } else {
            u.LIN_Datum = auszugsDatum != TDateTime() ? auszugsDatum : TDateTime::Today();
            u.Waehrung_Bez = text(stmt, {"Acct", "Ccy"});
        }
        return u;
    }

    // Collects the batch reference and the bank's transaction codes for a statement's turnover;
    // fertig places them on a line of their own after the purpose.
    QString zusatz(const xmlNode* ntry, const xmlNode* dtls)
    {
        QString z;
        anhaengen(z, text(dtls, {"Btch", "PmtInfId"}));
        anhaengen(z, text(ntry, {"BkTxCd", "Prtry", "Cd"}));
        if (const xmlNode* fmly = pfad(ntry, {"BkTxCd", "Domn", "Fmly"})) {
            anhaengen(z, text(fmly, {"Cd"}));
            anhaengen(z, text(fmly, {"SubFmlyCd"}));
        }
        return z;
    }

    // The last step for each turnover: u is moved into the list and must not be used afterwards.
    void fertig(TEdifactUmsatz& u, const QString& zusatzText)
    {
        if (!zusatzText.isEmpty())
            u.Verwendungszweck = u.Verwendungszweck.isEmpty() ? zusatzText : u.Verwendungszweck + QStringLiteral("\r\n") + zusatzText;
        saldo += u.Betrag;
        liste.push_back(std::move(u));
    }

    // Anything but "DBIT", a missing indicator included, counts as a credit.
    static int vorzeichen(const xmlNode* ntry) { return text(ntry, {"CdtDbtInd"}) == QStringLiteral("DBIT") ? -1 : 1; }

    // Fills in the other side of the payment: the debtor on a credit, the creditor on a debit. The
    // additional text is extended through its reference, so the caller must pass it to fertig
    // afterwards.
    void transaktion(TEdifactUmsatz& u, const xmlNode* stmt, const xmlNode* ntry, const xmlNode* tx, bool einzige, QString& zusatzText)
    {
        const int sign = vorzeichen(ntry);
        const bool gutschrift = sign > 0;
        const char* partei = gutschrift ? "Dbtr" : "Cdtr";
        const char* agent = gutschrift ? "DbtrAgt" : "CdtrAgt";
        const char* konto = gutschrift ? "DbtrAcct" : "CdtrAcct";
        const xmlNode* parteien = kind(tx, "RltdPties");
        anhaengen(u.Adresse, text(parteien, {partei, "Nm"}));
        anhaengen(u.Adresse, text(parteien, {partei, "PstlAdr", "AdrLine"}));
        u.Ist_IBAN_BIC = true;
        u.BLZ = text(tx, {"RltdAgts", agent, "FinInstnId", "BIC"});
        u.BankKtonr = text(parteien, {konto, "Id", "IBAN"});
        if (u.BLZ.isEmpty()) {
            u.BLZ = text(tx, {"RltdAgts", agent, "FinInstnId", "Othr", "Id"});
            const QString othr = text(parteien, {konto, "Id", "Othr", "Id"});
            // An IBAN stays, with its flag, when there is no other account number, even though the
            // bank then comes from its other identifier.
            if (u.BankKtonr.isEmpty() || !othr.isEmpty()) {
                u.BankKtonr = othr;
                u.Ist_IBAN_BIC = false;
            }
        }
        // On a credit the creditor is normally the client itself, under the name the bank holds.
        if (gutschrift && !u.Eigene_BankKtonr.isEmpty() && text(parteien, {"CdtrAcct", "Id", "IBAN"}) == u.Eigene_BankKtonr)
            u.Eigener_Name = text(parteien, {"Cdtr", "Nm"});
        if (!notifikation)
            anhaengen(zusatzText, text(tx, {"Purp", "Cd"}));
        QString ustrd;
        for (const xmlNode* zeile : kinder(kind(tx, "RmtInf"), "Ustrd")) {
            const QString z = text(zeile);
            const QString vier = z.left(4);
            // A line that starts with four characters, none of them a lower-case letter or digit,
            // and a plus is a coded field: "SVWZ+Miete" becomes " SVWZ: Miete". Other lines are
            // joined without a blank, so a word broken across two lines stays whole.
            bool code = z.size() >= 5 && z[4] == u'+';
            for (QChar c : vier)
                if ((c >= u'a' && c <= u'z') || c.isDigit())
                    code = false;
            if (code)
                ustrd += u' ' + vier + QStringLiteral(": ") + z.mid(5);
            else
                ustrd += z;
        }
        anhaengen(u.Verwendungszweck, ustrd.trimmed());
        if (const xmlNode* strd = kind(kind(tx, "RmtInf"), "Strd"))
            anhaengen(u.Kundendaten, text(strd, {"CdtrRefInf", "Ref"}));
        const QString e2e = text(tx, {"Refs", "EndToEndId"});
        if (notifikation) {
            anhaengen(u.Verwendungszweck, e2e);
            anhaengen(u.Verwendungszweck, text(tx, {"Refs", "TxId"}));
        } else if (e2e != QStringLiteral("NOTPROVIDED")) {
            anhaengen(u.Verwendungszweck, e2e);
        }
        const xmlNode* txAmt = pfad(tx, {"AmtDtls", "TxAmt", "Amt"});
        const xmlNode* instd = pfad(tx, {"AmtDtls", "InstdAmt", "Amt"});
        const auto hatWert = [](const xmlNode* n) { return !text(n).isEmpty(); };
        const auto passend = [&](const xmlNode* n) {
            const QString ccy = attribut(n, "Ccy");
            // An amount without a currency counts as being in the entry's currency.
            return notifikation || ccy.isEmpty() || ccy == u.Waehrung_Bez;
        };
        const Currency entry = betragLesen(text(ntry, {"Amt"}));
        // A notification prefers the instructed amount and takes it whatever its currency; a
        // statement prefers the transaction amount and accepts only the entry's currency.
        if (notifikation) {
            if (hatWert(instd))
                u.Betrag = betragLesen(text(instd)) * int64_t(sign);
            else if (hatWert(txAmt))
                u.Betrag = betragLesen(text(txAmt)) * int64_t(sign);
            else if (einzige)
                u.Betrag = entry * int64_t(sign);
            return;
        }
        if (hatWert(txAmt) && passend(txAmt))
            u.Betrag += betragLesen(text(txAmt)) * int64_t(sign);
        else if (hatWert(instd) && passend(instd))
            u.Betrag += betragLesen(text(instd)) * int64_t(sign);
        else if (einzige)
            u.Betrag = entry * int64_t(sign);
        // For an entry in EUR with 100 USD instructed, the foreign fields receive 100 and USD,
        // while the booked amount stays in EUR.
        if (hatWert(instd) && !attribut(instd, "Ccy").isEmpty() && attribut(instd, "Ccy") != u.Waehrung_Bez) {
            u.FW_Betrag += betragLesen(text(instd)) * int64_t(sign);
            u.F_Waehrung_Bez = attribut(instd, "Ccy");
        }
    }

    // Whether the transactions of the details carry amounts that add up to the entry.
    bool transaktionenSummieren(const xmlNode* ntry, const xmlNode* dtls)
    {
        const auto txs = kinder(dtls, "TxDtls");
        // A single transaction needs no check, since transaktion can fall back on the entry's
        // amount.
        if (txs.size() <= 1)
            return true;
        Currency summe;
        const QString ccy = attribut(kind(ntry, "Amt"), "Ccy");
        for (const xmlNode* tx : txs) {
            const xmlNode* a = pfad(tx, {"AmtDtls", "TxAmt", "Amt"});
            // A transaction amount that is missing or in another currency than the entry is
            // replaced by the instructed one. If that is missing too, the details count as not
            // adding up.
            if (text(a).isEmpty() || (!attribut(a, "Ccy").isEmpty() && attribut(a, "Ccy") != ccy))
                a = pfad(tx, {"AmtDtls", "InstdAmt", "Amt"});
            if (text(a).isEmpty())
                return false;
            summe += betragLesen(text(a));
        }
        // Both sides are compared without a sign; the direction is applied later from the entry.
        return summe == betragLesen(text(ntry, {"Amt"}));
    }

    // Turns one entry into turnovers: one for a whole block of details, or one for each
    // transaction in it.
    void eintrag(const xmlNode* stmt, const xmlNode* ntry)
    {
        // The status stands either directly in the element or in a code below it. Entries not yet
        // booked are left out, as they would shift the running balance.
        if (text(ntry, {"Sts"}) != QStringLiteral("BOOK") && text(ntry, {"Sts", "Cd"}) != QStringLiteral("BOOK"))
            return;
        const int sign = vorzeichen(ntry);
        const auto details = kinder(ntry, "NtryDtls");
        if (details.empty()) {
            // A notification entry without details yields no turnover, whereas a statement entry
            // is needed for the balance.
            if (notifikation)
                return;
            TEdifactUmsatz u = neu(stmt, ntry, nullptr);
            u.Betrag = betragLesen(text(ntry, {"Amt"})) * int64_t(sign);
            fertig(u, zusatz(ntry, nullptr));
            return;
        }
        for (const xmlNode* dtls : details) {
            const auto txs = kinder(dtls, "TxDtls");
            // The system's own payment runs come back as one turnover; so do details whose
            // transactions do not add up to the entry, so that the statement still balances.
            const bool ganz = txs.empty() || (!notifikation && text(dtls, {"Btch", "PmtInfId"}).contains(QStringLiteral("BKNr-")))
                              || !transaktionenSummieren(ntry, dtls);
            if (ganz) {
                TEdifactUmsatz u = neu(stmt, ntry, dtls);
                u.Betrag = betragLesen(text(ntry, {"Amt"})) * int64_t(sign);
                fertig(u, notifikation ? QString() : zusatz(ntry, dtls));
                continue;
            }
            for (const xmlNode* tx : txs) {
                // A fresh turnover for each transaction picks up the balance left by the one
                // before. The additional text is rebuilt as well, because transaktion appends to
                // it.
                TEdifactUmsatz u = neu(stmt, ntry, dtls);
                QString z = notifikation ? QString() : zusatz(ntry, dtls);
                transaktion(u, stmt, ntry, tx, txs.size() == 1, z);
                fertig(u, z);
            }
        }
    }

    // Balances are read before entries, since the entries need the opening balance and the
    // statement date. The last dated balance of any type sets that date.
    void auszug(const xmlNode* stmt)
    {
        for (const xmlNode* bal : kinder(stmt, "Bal")) {
            const TDateTime d = datumLesen(kind(bal, "Dt"), false);
            if (d != TDateTime())
                auszugsDatum = d;
            const QString tp = text(bal, {"Tp", "CdOrPrtry", "Cd"});
            // The opening balance, whether the bank sends it as previous closing or opening booked.
            if (tp == QStringLiteral("PRCD") || tp == QStringLiteral("OPBD")) {
                saldo = betragLesen(text(bal, {"Amt"}));
                if (text(bal, {"CdtDbtInd"}) == QStringLiteral("DBIT"))
                    saldo = -saldo;
            }
        }
        for (const xmlNode* ntry : kinder(stmt, "Ntry"))
            eintrag(stmt, ntry);
        // The statement's own information becomes a last turnover without an amount, so the
        // running balance does not change.
        const QString info = text(stmt, {"AddtlStmtInf"});
        if (!info.isEmpty()) {
            TEdifactUmsatz u = neu(stmt, nullptr, nullptr);
            u.Verwendungszweck = info;
            fertig(u, QString());
        }
    }
};

} // namespace

// Checks the file, then lets Leser fill the reader's list and balance. Turnovers read before an
// exception stay in the list.
void TCAMTReader::Start()
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(FileName));
    const QByteArray inhalt = f.readAll();
    f.close();
    // The document is freed on every way out, exceptions included. Nodes are valid only while it
    // lives, which is why values are copied into strings. The options forbid network access and
    // silence libxml2's own messages, so a parse failure shows only as null.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(inhalt.constData(), int(inhalt.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (!doc)
        throw Exception(QStringLiteral("Die Datei %1 ist keine lesbare XML-Datei.").arg(FileName));
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // A missing root or namespace gives an empty string here and ends in the exception below.
    const QString ns = root && root->ns ? QString::fromUtf8(reinterpret_cast<const char*>(root->ns->href)) : QString();
    bool bekannt = false;
    for (const char* n : kNamensraeume)
        bekannt = bekannt || ns == QLatin1String(n);
    if (!istElement(root, "Document") || !bekannt)
        throw Exception(QStringLiteral("Die Datei %1 ist kein unterstützter camt-Auszug (%2).").arg(FileName, ns));
    // Both are references, so fSaldoVortrag starts as the opening balance and holds the running
    // balance at the end.
    Leser l {fResultList, fSaldoVortrag};
    l.notifikation = ns.contains(QStringLiteral("camt.054"));
    if (l.notifikation) {
        // Notification entries are read directly, without balances, so the running balance
        // continues from what fSaldoVortrag held before.
        for (const xmlNode* n : kinder(kind(root, "BkToCstmrDbtCdtNtfctn"), "Ntfctn"))
            for (const xmlNode* ntry : kinder(n, "Ntry"))
                l.eintrag(n, ntry);
    } else {
        for (const xmlNode* s : kinder(kind(root, "BkToCstmrStmt"), "Stmt"))
            l.auszug(s);
    }
}
