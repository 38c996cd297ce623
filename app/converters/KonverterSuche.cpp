/*
 * Looks up master data for the converters, creates missing document types and salutations, and
 * turns account, date and VAT ID texts into usable values. The lookups share one pattern: set the
 * status filter, set the key or start a scan, read, then take status 0 as a record found. Inserts
 * run inside RunInTransaction. The date functions raise EConvertError, while the lookups report a
 * miss through their return value.
 */
#include "app/converters/KonverterSuche.h"

#include <algorithm>

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

namespace KonverterSuche {

TBelegartInfo Belegart(const QString& code)
{
    TBelegartInfo r;
    TBaseBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    ba.SetKeyMatchcode(code);
    ba.GetPB()->Get(5);
    // Status 0 alone is not enough: the trimmed designation must equal the trimmed code, case
    // included, or the result stays not found.
    if (ba.GetPB()->status() != 0 || ba.LBezeichnung().trimmed() != code.trimmed())
        return r;
    r.gefunden = true;
    r.bezeichnung = ba.LBezeichnung().trimmed();
    TBaseSachkonto s;
    // Without a readable account record the document type still counts as found, just with no
    // account set.
    if (LiesID(s, ba.fSachkonto_ID))
        r.sachkonto = s.LKtonr().trimmed();
    return r;
}

bool BelegartVorhanden(const QString& code)
{
    TBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyMatchcode(code);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0;
}

// True means a record was created; an empty code and an existing document type both give false.
bool BelegartAnlegen(const QString& code)
{
    if (code.isEmpty() || BelegartVorhanden(code))
        return false;
    RunInTransaction([&] {
        TBelegart n;
        n.Init();
        // The record's own code is the next number, drawn inside the transaction; the caller's
        // text becomes the designation.
        n.fCode = n.LNextCode();
        n.SBezeichnung(code);
        n.GetPB()->Insert();
    });
    return true;
}

// Finds or creates: the return value is the code of the first match in any language, or that of a
// new record, and 0 for blank text. Creation is reached only after a full scan, so the highest
// code is known by then: 1, 2 and 7 without a match give 8.
int AnredeErmitteln(const QString& text, bool ohneGrossKlein)
{
    const QString gesucht = text.trimmed();
    if (gesucht.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = ohneGrossKlein ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int hoechster = 0;
    TAnrede a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (QString::compare(a.LAnrede().trimmed(), gesucht, cs) == 0)
            return a.fCode;
        hoechster = std::max<int>(hoechster, a.fCode);
    }
    // The code is unique per language only; the highest of all languages plus one is free in each.
    TAnrede n;
    n.Init();
    n.fCode = hoechster + 1;
    n.SAnrede(gesucht);
    n.SSprache(firmenStamm ? firmenStamm->LSprache() : nullptr);
    RunInTransaction([&] { n.GetPB()->Insert(); });
    return n.fCode;
}

// A code can occur once per language. The company's language wins; failing that, the first record
// with the code serves, and 0 means none. Without a company language the first hit is returned at
// once.
int32_t AnredeID(int code)
{
    if (code <= 0)
        return 0;
    TBaseSprache* sprache = firmenStamm ? firmenStamm->LSprache() : nullptr;
    int32_t gefunden = 0;
    TAnrede a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.fCode == code) {
            if (!sprache || a.fSprache_ID == sprache->fID)
                return a.fID;
            if (gefunden == 0)
                gefunden = a.fID;
        }
    return gefunden;
}

bool Steuersammelkonto(int32_t sachkontoID)
{
    TBaseMwstSammelkonto m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRSachkonto(sachkontoID);
    m.GetPB()->Get(9);
    // The read may succeed on a record of another account, so the ID is compared as well.
    return m.GetPB()->status() == 0 && int32_t(m.fSachkonto_ID) == sachkontoID;
}

// "00120" becomes "120", and a text of zeros only becomes empty.
QString OhneNullen(const QString& text)
{
    QString t = text.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t[i] == u'0')
        ++i;
    return t.mid(i);
}

TDateTime TTMMJJJJ(const QString& text)
{
    // Ctdd cuts out eight characters, so a longer text would pass on its beginning without this
    // check.
    if (text.size() != 8)
        throw EConvertError(QStringLiteral("\"%1\" ist kein Datum (TTMMJJJJ)").arg(text));
    return Ctdd(text, 1, 8);
}

// start counts from 1: "X010224" with start 2 and length 6 gives the 1st of February 2024. Six
// digits mean a year from 2000 on.
TDateTime Ctdd(const QString& text, int start, int laenge)
{
    const QString t = text.mid(start - 1, laenge);
    bool ok = t.size() == laenge && (laenge == 6 || laenge == 8);
    for (const QChar c : t)
        ok = ok && c.isDigit();
    TDateTime d;
    const int jahr = laenge == 8 ? t.mid(4, 4).toInt() : 2000 + t.mid(4, 2).toInt();
    // ok is tested first, so the numbers taken from a malformed piece never reach the encoding,
    // which then refuses days such as the 31st of February.
    if (!ok || !TDateTime::TryEncodeDate(jahr, t.mid(2, 2).toInt(), t.left(2).toInt(), d))
        throw EConvertError(QStringLiteral("\"%1\" ist kein Datum (%2)").arg(text, laenge == 6 ? QStringLiteral("TTMMJJ") : QStringLiteral("TTMMJJJJ")));
    return d;
}

// Only the two leading characters are looked up, as they stand; the rest of the number is not
// checked.
bool UidLandBekannt(const QString& uid)
{
    if (uid.size() < 2)
        return false;
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyISOCode(uid.left(2));
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0;
}

} // namespace KonverterSuche
