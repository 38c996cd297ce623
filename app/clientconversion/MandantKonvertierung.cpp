/*
 * Brings the records of an older client into the current layout, steered by the table's name and
 * the build that last wrote the data. The service hands the driver a proxy whose callbacks lead
 * into TConvert. CheckFirst must run before the other callbacks, since it reads the old build that
 * they compare with their limits; together with CheckSecond it picks the tables whose records are
 * handled one by one. Before the first pass an old record can be refused or altered, after it the
 * new record's fields are corrected, and the second pass adds what needs records of other tables.
 * Filters of a table that no longer exists go to a side file, and a ZIP backup can be made
 * beforehand.
 */
#include "app/clientconversion/MandantKonvertierung.h"

#include "app/clientconversion/DritterDurchlauf.h"
#include "app/services/DBSichern.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/LayoutBase.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Values.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QtEndian>

#include <cstring>

namespace {

// Starts the text of the checks, so that a stopped conversion names the rule that stopped it.
const QString Prefix = QStringLiteral("DMandantConvert.TConvert.");

bool IstTabelle(const QString& tabelle, const char* name) { return tabelle.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Rules ask this before they fetch a field, because layouts of different builds do not have the
// same fields. The case of the name does not matter, and a record without a table has no fields.
bool HatFeld(TRecord* rec, const QString& name)
{
    TTable* t = rec->GetTable();
    if (!t)
        return false;
    for (int i = 0; i < t->GetFieldCount(); ++i)
        if (t->GetField(i)->fName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Typed access to a field by name; a value of another class than the rule expects stops the
// conversion with the rule's text.
template <class V>
std::unique_ptr<V> Wert(TRecord* rec, const QString& feld, const QString& pruefung)
{
    // The first pointer owns the value until the class is confirmed, so a failed check still frees
    // it. Only then is ownership given up and taken over by the typed pointer; without the release
    // the value would be freed twice.
    std::unique_ptr<TValue> v = rec->CreateValueOfField(feld);
    auto* typed = dynamic_cast<V*>(v.get());
    Assert(typed != nullptr, Prefix + pruefung);
    v.release();
    return std::unique_ptr<V>(typed);
}

// Enumerations come back as stored, with the base of their domain included. Callers subtract or
// add the EIDT constant themselves: the second value of a domain is read as its base plus 1.
int32_t LiesInt(TRecord* rec, const QString& feld, const QString& pruefung) { return Wert<TValueOrd>(rec, feld, pruefung)->GetAsLongint(); }
void SetzeInt(TRecord* rec, const QString& feld, int32_t n, const QString& pruefung) { Wert<TValueOrd>(rec, feld, pruefung)->SetAsLongint(n); }
bool LiesBool(TRecord* rec, const QString& feld, const QString& pruefung) { return LiesInt(rec, feld, pruefung) != 0; }
void SetzeBool(TRecord* rec, const QString& feld, bool b, const QString& pruefung) { SetzeInt(rec, feld, b ? 1 : 0, pruefung); }
QString LiesText(TRecord* rec, const QString& feld, const QString& pruefung) { return Wert<TValueText>(rec, feld, pruefung)->GetAsString(); }
void SetzeText(TRecord* rec, const QString& feld, const QString& s, const QString& pruefung) { Wert<TValueText>(rec, feld, pruefung)->SetAsString(s); }

// A character field whose first byte is the character 0 is left empty.
void NullTextLeeren(TRecord* rec, const QString& feld, const QString& pruefung)
{
    // Works on the record's bytes directly, which is why the field must be of type 0: blanks
    // written into a number would change its value. Only the first byte decides, so a field
    // holding 0, 'A', 'B' becomes three blanks, while one holding 'A', 0, 'B' stays as it is.
    TField* f = rec->GetTable()->GetFieldByName(feld);
    Assert(f->GetDataType() == 0, Prefix + pruefung);
    uint8_t* p = f->FieldPtr(rec);
    if (f->GetSize() > 0 && p[0] == 0)
        std::memset(p, ' ', size_t(f->GetSize()));
}

// Blanks around the number are ignored: " 07 " gives 7. Empty text, letters and values too large
// for an int give 0 and no error.
int32_t ZahlOderNull(const QString& s)
{
    bool ok = false;
    const int32_t n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Rewrites an enumeration that moved to another domain base.
void Umbasieren(TRecord* rec, const char* feld, int32_t alteBasis, int32_t neueBasis, const QString& pruefung)
{
    // The position within the domain is kept and only the base is exchanged: with the old base
    // 200200 a stored 200203 becomes the new base plus 3. Running it twice on a record would shift
    // the value again, so it depends on the build limit of the calling rule.
    const QString f = QString::fromLatin1(feld);
    SetzeInt(rec, f, LiesInt(rec, f, pruefung) - alteBasis + neueBasis, pruefung);
}

// The lowest build of the thresholds of a table that still forces the record-by-record path.
struct TErsteSchwelle {
    const char* tabelle;
    // Exclusive: a client whose build equals this number is no longer concerned.
    int unter;
};
// A table with several rules stands here with a number that reaches its latest one: UVA has
// first-pass rules below 688 and below 750 and is entered with 750. Whoever adds a rule with a
// higher limit must raise the number here too, or clients between the two builds do not take this
// path.
const TErsteSchwelle ErsteSchwellen[] = {
    {"Adresse", 611},          {"Adresse_Bank", 1013},    {"Anlagegut_Kateg", 1124}, {"Ansprechpartner", 466},
    {"Ausgabe", 2079},         {"Bank", 466},             {"Belegart", 2207},        {"EAGldAuswSpalte", 1033},
    {"EAOPHeader", 2207},      {"Finanzamt", 753},        {"Formular", 501},         {"Gliederschluessel", 748},
    {"Hausbank", 768},         {"Hausfinanzamt", 619},    {"HausfinUIDCheck", 2222}, {"Journal_Zeile", 2033},
    {"Konto_Bewegung", 2032},  {"Kore_Bewegung", 873},    {"Kore_Saldo_Monat", 873}, {"Kostenart", 542},
    {"Lieferant", 455},        {"Mwst_Sammelkonto", 482}, {"Notiz", 491},            {"OP_Header", 2073},
    {"Sachkonto", 834},        {"Saldo_Jahr", 638},       {"UVA", 750},              {"ZahlungsverkehrZeile", 590},
};
// The same for the second pass, with limits of its own. A payment line of build 500 lies below 590
// in the first list but not below 435 here, so it is handled singly in the first pass only.
const TErsteSchwelle ZweiteSchwellen[] = {
    {"ZahlungsverkehrZeile", 435}, {"UVA", 688}, {"Notiz", 2087}, {"Konto_Bewegung", 2154}, {"EAOPHeader", 2193},
};

// "3" and "2008" give 1 March 2008. Text that is no number gives a null date and month 13 an
// invalid one; callers must test with isValid before they store it.
QDate MonatsErster(const QString& monat, const QString& jahr)
{
    bool okM = false, okJ = false;
    const int m = monat.toInt(&okM);
    const int j = jahr.toInt(&okJ);
    if (!okM || !okJ)
        return {};
    return QDate(j, m, 1);
}

} // namespace

namespace MandantKonvertierung {

// Reads a period typed as free text and answers one part of it: 1 and 2 are month and year of the
// start, 3 and 4 those of the end. The digits are gathered in groups, the known spellings are
// brought into the order month, year, month, year, and the ranges are checked last. Text that fits
// no spelling gives an empty answer for every part.
QString ZeitraumTeil(const QString& text, int teil)
{
    // Groups are counted from 1, so that after sorting g[teil] is the answer.
    QString g[5];
    int n = 0;
    bool inZiffern = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            if (!inZiffern) {
                // Four groups are all a period can have; whatever follows the fourth is ignored.
                if (n == 4)
                    break;
                ++n;
                inZiffern = true;
            }
            g[n] += c;
        } else {
            inZiffern = false;
        }
    }
    // Eight digits in one piece are two months and their common year: "01032008" becomes "012008"
    // and "032008", which the six-digit rule below then splits. The copy is needed because g[1] is
    // overwritten.
    if (g[1].size() == 8 && g[2].isEmpty()) {
        const QString a = g[1];
        g[2] = a.mid(2, 2) + a.mid(4, 4);
        g[1] = a.mid(0, 2) + a.mid(4, 4);
    }
    // Splits six digits into month and year. A 0 in third place marks the year as standing first,
    // as in the years 2000 to 2009: "200803" is March 2008. Anything else is read month first, as
    // "032008".
    const auto teile6 = [](const QString& s, QString& monat, QString& jahr) {
        if (s.at(2) == u'0') {
            jahr = s.left(4);
            monat = s.mid(4, 2);
        } else {
            monat = s.left(2);
            jahr = s.mid(2, 4);
        }
    };
    // Two groups of six digits fill all four parts; a single one gives a month and its year and
    // leaves the end of the period open for now.
    if (g[1].size() == 6) {
        if (g[2].size() == 6) {
            QString m1, j1, m2, j2;
            teile6(g[1], m1, j1);
            teile6(g[2], m2, j2);
            g[1] = m1;
            g[2] = j1;
            g[3] = m2;
            g[4] = j2;
        } else if (g[2].isEmpty()) {
            QString m1, j1;
            teile6(g[1], m1, j1);
            g[1] = m1;
            g[2] = j1;
        }
    }
    // "01-03/2008" names the year once: the groups 01, 03, 2008 become 01, 2008, 03, 2008. The
    // order of the assignments matters, since each group is copied before it is overwritten. Both
    // months need two digits here, so "1-3/2008" fits no spelling and gives nothing.
    if (g[1].size() == 2 && g[2].size() == 2 && g[3].size() == 4) {
        g[4] = g[3];
        g[3] = g[2];
        g[2] = g[4];
    }
    QString result;
    const auto kurz = [](const QString& s) { return s.size() == 1 || s.size() == 2; };
    if ((kurz(g[1]) && g[2].size() == 4) || (kurz(g[2]) && g[1].size() == 4)) {
        // Year before month is turned round in both halves together: "2008/01-2008/03" becomes 01,
        // 2008, 03, 2008.
        if (kurz(g[2])) {
            std::swap(g[1], g[2]);
            std::swap(g[3], g[4]);
        }
        // With start and end present each part is answered as it stands. If the end is absent, the
        // one month serves as both: "03/2008" answers 03 for parts 1 and 3 and 2008 for parts 2
        // and 4.
        if (kurz(g[3]) && g[4].size() == 4)
            result = (teil >= 1 && teil <= 4) ? g[teil] : QString();
        else if (g[3].isEmpty() && g[4].isEmpty())
            result = teil == 1 || teil == 3 ? g[1] : teil == 2 || teil == 4 ? g[2] : QString();
    }
    // All groups are checked whichever part was asked for, so "13/2008" is empty for the year as
    // well. A caller that gets part 1 can therefore rely on the other three being there.
    const auto monatOk = [](const QString& s) { return s.isEmpty() || (s.toInt() >= 1 && s.toInt() <= 12); };
    const auto jahrOk = [](const QString& s) { return s.isEmpty() || (s.toInt() >= 1900 && s.toInt() <= 2100); };
    if (!monatOk(g[1]) || !monatOk(g[3]) || !jahrOk(g[2]) || !jahrOk(g[4]))
        result.clear();
    return result;
}

// Returns the path of the archive only after it has been written. Both a folder that cannot be
// made and a failed ZIP throw, so a caller that goes on has a backup.
QString VorKonvertierungSichern(const QString& dir, int build)
{
    TDBSichernMgr sicherung;
    sicherung.MandantOrdner = dir;
    sicherung.SicherungsArt = dbsaNotfall;
    sicherung.MitSystem = false;
    sicherung.MitBWA = false;
    sicherung.SetZielPfad(QDir(dir).filePath(QLatin1String(SicherungsOrdner)));
    if (!QDir().mkpath(sicherung.ZielPfad()))
        throw EInOutError(QStringLiteral("Der Ordner %1 für die Sicherung vor der Konvertierung kann nicht erstellt werden.")
                              .arg(sicherung.ZielPfad()));
    // Build and time to the second keep backups apart, for example
    // "Mandant_2100_20200131_101500.zip" for build 2100.
    sicherung.ZielDateiname = QStringLiteral("Mandant_%1_%2.zip").arg(build).arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    sicherung.Kommentar = QStringLiteral("Sicherung vor der Konvertierung des Mandanten in %1 (Stand %2)\r\n").arg(dir).arg(build);
    sicherung.SetupFiles();
    sicherung.PrepareZIP();
    // The backup reports failure by its result, not by an exception; it is turned into one here so
    // that it cannot be overlooked.
    if (!sicherung.DoZIP())
        throw Exception(QStringLiteral("Die Sicherung vor der Konvertierung ist fehlgeschlagen; der Mandant wird nicht "
                                       "konvertiert.\r\n")
                        + sicherung.Fehler());
    return sicherung.ZipFileName();
}

namespace {

// The service kept by the data model for the program's lifetime.
class TMandantKonvertierungsDienst : public IDBConvert {
public:
    // The callbacks set by Wire hold a bare pointer to the TConvert object. Handing that object to
    // the proxy ties the two lifetimes together; moving the unique_ptr does not change the
    // object's address, so the pointers stay valid.
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override
    {
        auto proxy = std::make_unique<TConvertProxy>();
        auto convert = std::make_unique<TConvert>();
        convert->Wire(proxy.get());
        proxy->AddSupportObj(std::move(convert));
        return proxy;
    }
    void ThirdPass(int oldBuild) override { DritterDurchlauf::Ausfuehren(oldBuild); }
};

} // namespace

std::shared_ptr<IDBConvert> CreateConvertService() { return std::make_shared<TMandantKonvertierungsDienst>(); }

} // namespace MandantKonvertierung

// ---------------------------------------------------------------- the conversion instance

TConvert::TConvert() : fNAFibu(std::make_unique<TNamedAccess>()) { }

TConvert::~TConvert()
{
    // The proxy may be freed without the driver having finished.
    Completed();
}

// FProxy is a plain pointer without ownership, since the proxy owns this object and not the
// reverse. The callbacks pass doDefault on by reference, so what a method writes there reaches the
// driver.
void TConvert::Wire(TConvertProxy* proxy)
{
    FProxy = proxy;
    proxy->onBeforeConvert = [this](TRecord* o, TRecord* n, bool& d) { BeforeConvert(o, n, d); };
    proxy->onCheckFirst = [this](TRecord* o, TRecord* n, bool& d) { CheckFirst(o, n, d); };
    proxy->onCheckSecond = [this](TRecord* o, TRecord* n, bool& d) { CheckSecond(o, n, d); };
    proxy->onBeforeFirst = [this](TRecord* o, TRecord* n, bool& d) { BeforeFirst(o, n, d); };
    proxy->onAfterFirst = [this](TRecord* o, TRecord* n, bool& d) { AfterFirst(o, n, d); };
    proxy->onAfterSecond = [this](TRecord* o, TRecord* n, bool& d) { AfterSecond(o, n, d); };
    proxy->onLostTable = [this](TRecord* o, TRecord* n, bool& d) { LostTable(o, n, d); };
    proxy->getOldBuild = [this](int& b) { GetOldBuild(b); };
    proxy->onCompleted = [this] { Completed(); };
}

// May run twice, once by the driver's callback and once by the destructor; after the reset the
// second call finds nothing left to release.
void TConvert::Completed()
{
    fNAFibu.reset();
    if (fFilterStream) {
        fFilterStream->close();
        fFilterStream.reset();
    }
}

void TConvert::CheckFirst(TRecord* oldRec, TRecord* newRec, bool& doDefault)
{
    // The old build is taken from the first record seen and kept for the whole conversion. A
    // record without a dictionary gives build 0, which lies below every limit and so counts as the
    // oldest state.
    if (!fBuildGelesen) {
        fBuildGelesen = true;
        fOldBuild = oldRec->GetDictionary() ? oldRec->GetDictionary()->fBuild : 0;
    }
    const QString t = newRec->GetTableName();
    // False unless an entry of the list applies. Journal_Zeile stands there with 2033, so build
    // 2032 answers true and build 2033 false.
    doDefault = false;
    for (const auto& s : ErsteSchwellen)
        if (IstTabelle(t, s.tabelle) && fOldBuild < s.unter)
            doDefault = true;
}

// Uses the build that CheckFirst has read and does not read it itself; called first it would
// compare with the member's initial value.
void TConvert::CheckSecond(TRecord*, TRecord* newRec, bool& doDefault)
{
    const QString t = newRec->GetTableName();
    doDefault = false;
    for (const auto& s : ZweiteSchwellen)
        if (IstTabelle(t, s.tabelle) && fOldBuild < s.unter)
            doDefault = true;
}

void TConvert::BeforeConvert(TRecord*, TRecord* newRec, bool& doDefault)
{
    const QString t = newRec->GetTableName();
    doDefault = !IstTabelle(t, "Importaenderung") && !IstTabelle(t, "Import_Rueck");
    // The second pass links a note to a text header only if the note has text. Setting the default
    // for the field in the mapping covers the notes that are left without one.
    if (IstTabelle(t, "Notiz") && fOldBuild < 2087 && FProxy && FProxy->FieldMapping)
        FProxy->FieldMapping->SetDefault(QStringLiteral("Textkopf_ID"));
}

// Decides about a record before it is copied. Where no rule applies, doDefault keeps the value the
// driver passed in.
void TConvert::BeforeFirst(TRecord* oldRec, TRecord* newRec, bool& doDefault)
{
    const QString t = newRec->GetTableName();
    if (IstTabelle(t, "Kore_Saldo_Monat") && fOldBuild < 600) {
        const int32_t jahr = LiesInt(oldRec, QStringLiteral("Jahr"), QStringLiteral("BeforeFirst"));
        const int32_t monat = LiesInt(oldRec, QStringLiteral("Monat"), QStringLiteral("BeforeFirst"));
        const int32_t kst = LiesInt(oldRec, QStringLiteral("Kst_ID"), QStringLiteral("BeforeFirst"));
        const int32_t ktr = LiesInt(oldRec, QStringLiteral("Ktr_ID"), QStringLiteral("BeforeFirst"));
        // A month balance is kept only with a year from 1901 to 2099, a month other than 0 and at
        // least one of the two IDs set; a balance with both IDs 0 is dropped.
        doDefault = jahr > 1900 && jahr < 2100 && monat != 0 && (kst != 0 || ktr != 0);
    } else if (IstTabelle(t, "Formular") && fOldBuild < 501) {
        // Type and size are checked before the values are used, so that a layout the rule was not
        // made for stops the conversion and does not yield wrong categories.
        TField* listen = oldRec->GetTable()->GetFieldByName(QStringLiteral("Listen_ID"));
        Assert(listen->GetDataType() == 1 && listen->GetSize() == 2, Prefix + QStringLiteral("BeforeFirst 1"));
        TField* kat = oldRec->GetTable()->GetFieldByName(QStringLiteral("Kategorie"));
        Assert(kat->GetDataType() == 1 && kat->GetSize() == 4, Prefix + QStringLiteral("BeforeFirst 2"));
        TFormularKategorie k {};
        // An old form survives only if its list is known and its stored category is the one that
        // belongs to this list. The category is compared with the domain's base added, as the
        // field stores it.
        const bool bekannt = ListenKategorie(LiesInt(oldRec, QStringLiteral("Listen_ID"), QStringLiteral("BeforeFirst 1")), k);
        doDefault = bekannt
            && LiesInt(oldRec, QStringLiteral("Kategorie"), QStringLiteral("BeforeFirst 2")) == int32_t(k) + EIDTFormularKategorie;
    } else if (IstTabelle(t, "Gliederschluessel") && fOldBuild < 748) {
        // Only a root code kept as text needs a number; in a layout where it is already of another
        // type the record passes unchanged.
        TField* root = oldRec->GetTable()->GetFieldByName(QStringLiteral("RootCode"));
        if (root && root->GetDataType() == 0)
            RootCodeVergeben(oldRec, newRec);
    }
}

// Older builds kept a structure's root code as text: it becomes the first number from its own
// (an empty one counts as 1) that no root of the same kind converted before holds.
void TConvert::RootCodeVergeben(TRecord* oldRec, TRecord* newRec)
{
    TField* art = oldRec->GetTable()->GetFieldByName(QStringLiteral("Art"));
    Assert(art && art->GetDataType() == 1 && art->GetSize() == 4, Prefix + QStringLiteral("BeforeFirst 3"));
    const int32_t artWert = LiesInt(oldRec, QStringLiteral("Art"), QStringLiteral("BeforeFirst 3"));
    const QString text = LiesText(oldRec, QStringLiteral("RootCode"), QStringLiteral("BeforeFirst 3")).trimmed();
    // Text that is no number, such as "A1", is treated like an empty code and starts at 1.
    bool ok = false;
    int32_t n = (text.isEmpty() ? QStringLiteral("1") : text).toInt(&ok);
    if (!ok)
        n = 1;
    // The search uses a named access with its own record on the new table, so newRec is not used
    // as the search buffer.
    TNamedAccess na;
    na.SetDictionary(newRec->GetDictionary());
    na.SetTable(newRec->GetTable());
    TRecord* r = na.GetDataRec();
    // Answers whether a root of the same kind already holds the code. The record is initialised
    // anew for each try, so that nothing from the previous hit gets into the next key.
    const auto vergeben = [&](int32_t code) {
        r->ReInit();
        na.CreateValue(QStringLiteral("Art"))->SetAsString(QString::number(artWert));
        na.CreateValue(QStringLiteral("RootCode"))->SetAsString(QString::number(code));
        na.CreateValue(QStringLiteral("IstRoot"))->SetAsString(QStringLiteral("1"));
        qklayout::SelectKey(r, 1);
        r->GetPB()->SetStatusFilter({4, 9});
        r->GetPB()->Get(5);
        return r->GetPB()->status() == 0;
    };
    // With 1 and 2 taken, an old "1" becomes 3. The result depends on the order of conversion: a
    // later root whose own text is "3" then gets 4.
    while (vergeben(n))
        ++n;
    // Written into the old record, since this runs before the copy: the ordinary conversion of the
    // field then carries the free number into the new one.
    SetzeText(oldRec, QStringLiteral("RootCode"), QString::number(n), QStringLiteral("BeforeFirst 3"));
}

void TConvert::LostTable(TRecord* oldRec, TRecord* newRec, bool& doDefault)
{
    if (!IstTabelle(oldRec->GetTableName(), "BrowserFilter"))
        return;
    // Opened at the first filter record and truncated, so that nothing of an earlier attempt
    // remains. The stream stays open for the records that follow until Completed closes it.
    if (!fFilterStream) {
        TDictionary* d = newRec->GetDictionary();
        const QString ordner = d ? d->fLocation : QString();
        fFilterStream = std::make_unique<QFile>(QDir(ordner).filePath(QLatin1String(MandantKonvertierung::FilterDatei)));
        if (!fFilterStream->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("%1 kann nicht geschrieben werden: %2")
                                  .arg(fFilterStream->fileName(), fFilterStream->errorString()));
    }
    // Each record is stored as a 4-byte length, lowest byte first, followed by its bytes; a record
    // of 300 bytes begins with 2C 01 00 00. The record is buffered first because its length must
    // be known before it is written.
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    oldRec->Write(puffer);
    const QByteArray satz = puffer.data();
    uchar laenge[4];
    qToLittleEndian<quint32>(quint32(satz.size()), laenge);
    if (fFilterStream->write(reinterpret_cast<const char*>(laenge), 4) != 4 || fFilterStream->write(satz) != satz.size())
        throw EInOutError(QStringLiteral("%1 kann nicht geschrieben werden: %2")
                              .arg(fFilterStream->fileName(), fFilterStream->errorString()));
    // Set only after both writes succeeded; a failed write leaves by exception and stops the
    // conversion.
    doDefault = false;
}

// A second main line of the same header replaces the first, and lines that follow get the later
// one.
void TConvert::HauptzeileMerken(int32_t header, int32_t zeile) { fHauptzeilen[header] = zeile; }

// 0 stands for a header whose main line has not been seen so far.
int32_t TConvert::HauptzeileSuchen(int32_t header) const
{
    const auto it = fHauptzeilen.find(header);
    return it == fHauptzeilen.end() ? 0 : it->second;
}

void TConvert::AfterFirst(TRecord* oldRec, TRecord* newRec, bool&) { ErsterDurchlauf(newRec->GetTableName(), oldRec, newRec); }

void TConvert::AfterSecond(TRecord* oldRec, TRecord* newRec, bool&) { ZweiterDurchlauf(newRec->GetTableName(), oldRec, newRec); }

// ---------------------------------------------------------------- first pass

namespace {

// Whether every field a rule touches exists in the record; a rule whose fields a layout lacks has
// nothing to rewrite there.
bool HatFelder(TRecord* rec, std::initializer_list<const char*> felder)
{
    for (const char* f : felder)
        if (!HatFeld(rec, QString::fromLatin1(f)))
            return false;
    return true;
}

QString L(const char* s) { return QString::fromLatin1(s); }

// Shifts only the codes above 205: 206 becomes 204 and 207 becomes 205, while 205 and below stay.
// It must run once per record, because 208 would become 206 and then 204.
void Minus2Ueber205(TRecord* rec, const char* feld)
{
    if (!HatFelder(rec, {feld}))
        return;
    const int32_t n = LiesInt(rec, L(feld), QStringLiteral("AfterFirst"));
    if (n > 205)
        SetzeInt(rec, L(feld), n - 2, QStringLiteral("AfterFirst"));
}

// The negated ID gives each record a code of its own: ID 17 gets -17. The ID must already stand in
// the new record.
void CodeAusID(TRecord* rec, const char* pruefID, const char* pruefCode)
{
    if (!HatFelder(rec, {"ID", "Code"}))
        return;
    SetzeInt(rec, L("Code"), -LiesInt(rec, L("ID"), L(pruefID)), L(pruefCode));
}

// The bank-account entry kind that came with build 681, from the old connection kind.
void KontoverbindungUmsetzen(TRecord* rec)
{
    if (!HatFelder(rec, {"Bankkontoeingabeart", "Kontoverbindung"}))
        return;
    // After the base is taken off, kinds 0 and 1 give entry kind 0, and kind 2 gives 1. Any other
    // kind gives 2 and is itself set back to kind 2, so a stored 3 ends as connection 2 with entry
    // kind 2.
    const int32_t kv = LiesInt(rec, L("Kontoverbindung"), QStringLiteral("AfterFirst 14")) - EIDTKontoverbindung;
    int32_t art = 0;
    if (kv == 0 || kv == 1) {
        art = 0;
    } else if (kv == 2) {
        art = 1;
    } else {
        SetzeInt(rec, L("Kontoverbindung"), EIDTKontoverbindung + 2, QStringLiteral("AfterFirst 14"));
        art = 2;
    }
    SetzeInt(rec, L("Bankkontoeingabeart"), EIDTBankkontoeingabeart + art, QStringLiteral("AfterFirst 15"));
}

void DatumSetzen(TRecord* rec, const QString& feld, const QDate& d, const QString& pruefung)
{
    // An invalid date is stored as an empty value, so callers can pass a default QDate to clear
    // the field.
    auto v = Wert<TValueDate>(rec, feld, pruefung);
    if (d.isValid())
        v->SetAsVariant(d);
    else
        v->SetAsVariant(QVariant());
}

} // namespace

// Applies the corrections to the copied record. Each rule has its own build limit and they are not
// exclusive: a record of a very old client passes through several, one after the other, and a
// later one sees what an earlier one wrote. New rules therefore belong where their input is
// already in its final form. A rule is skipped if the layouts lack its fields.
void TConvert::ErsterDurchlauf(const QString& t, TRecord* oldRec, TRecord* n)
{
    const int b = fOldBuild;
    if (IstTabelle(t, "Lieferant") && b < 455)
        Minus2Ueber205(n, "Zahlart");
    if (IstTabelle(t, "OP_Header") && b < 455)
        Minus2Ueber205(n, "LI_Zahlart");
    if (IstTabelle(t, "Bank") && b < 466)
        CodeAusID(n, "AfterFirst 6", "AfterFirst 7");
    if (IstTabelle(t, "Ansprechpartner") && b < 466)
        CodeAusID(n, "AfterFirst 8", "AfterFirst 9");
    if (IstTabelle(t, "Mwst_Sammelkonto") && b < 482 && HatFelder(n, {"EntrDatumEnabled", "Steuer_Art"})) {
        // The flag survives only at the tax kind with position 4 in its domain; for the others it
        // is switched off.
        if (LiesBool(n, L("EntrDatumEnabled"), QStringLiteral("AfterFirst 3"))
            && LiesInt(n, L("Steuer_Art"), QStringLiteral("AfterFirst 3")) != EIDTSteuerkontoart + 4)
            SetzeBool(n, L("EntrDatumEnabled"), false, QStringLiteral("AfterFirst 3"));
    }
    if (IstTabelle(t, "Notiz") && b < 491)
        CodeAusID(n, "AfterFirst 15", "AfterFirst 16");
    // The fields are tested one at a time, so a layout that lacks one of them still has the others
    // cleared.
    if (IstTabelle(t, "ZahlungsverkehrZeile") && b < 495)
        for (const char* f : {"Bankgeschaeft_Rf", "Sonstiger_ZG_1", "Sonstiger_ZG_2", "Sonstiger_ZG_3", "Sonstiger_ZG_4", "Umsatz_Pos_Nr"})
            if (HatFelder(n, {f}))
                NullTextLeeren(n, L(f), QStringLiteral("AfterFirst"));
    // The number becomes a blank, a no-break space and the ID plus 1000000000: ID 42 ends in
    // 1000000042. The sum always has ten digits, so the texts sort like the IDs and are as unique
    // as these. It is formed in 64 bits because a large ID would overflow 32.
    if (IstTabelle(t, "Adresse") && b < 611 && HatFelder(n, {"Nummer", "ID"}))
        SetzeText(n, L("Nummer"),
                  QStringLiteral(" \u00A0") + QString::number(qint64(LiesInt(n, L("ID"), QStringLiteral("AfterFirst 4"))) + 1000000000),
                  QStringLiteral("AfterFirst 5"));
    if (IstTabelle(t, "Kostenart") && b < 542 && HatFelder(n, {"Art"}))
        Umbasieren(n, "Art", 200200, EIDTKoarttyp, QStringLiteral("AfterFirst 6"));
    if (IstTabelle(t, "Kore_Bewegung") && b < 542 && HatFelder(n, {"KoartTyp"}))
        Umbasieren(n, "KoartTyp", 200200, EIDTKoarttyp, QStringLiteral("AfterFirst 6"));
    if (IstTabelle(t, "ZahlungsverkehrZeile") && b < 590 && HatFelder(n, {"Spesen_Zu_Lasten"}))
        Umbasieren(n, "Spesen_Zu_Lasten", 202400, EIDTSpesenZuLasten, QStringLiteral("AfterFirst 8"));
    if (IstTabelle(t, "Hausfinanzamt") && b < 619 && HatFelder(n, {"Kammerumlage_Prozent"}))
        Wert<TValueFloat>(n, L("Kammerumlage_Prozent"), QStringLiteral("AfterFirst 9"))->SetAsCurr(Currency::FromString(QStringLiteral("3.9")));
    // The old flag is read in reverse: where it is not set, EB_Automatisch is switched on; where
    // it is set, the new field stays as copied.
    if (IstTabelle(t, "Saldo_Jahr") && b < 638 && HatFelder(n, {"EB_Automatisch"}) && HatFelder(oldRec, {"XXIstEBDatenSatz"})) {
        if (!LiesBool(oldRec, L("XXIstEBDatenSatz"), QStringLiteral("AfterFirst 10")))
            SetzeBool(n, L("EB_Automatisch"), true, QStringLiteral("AfterFirst 11"));
    }
    if (IstTabelle(t, "Belegart") && b < 669 && HatFelder(n, {"OP_Bearbeitung", "OPSofortFaellig"})) {
        if (LiesInt(n, L("OP_Bearbeitung"), QStringLiteral("AfterFirst 12")) == EIDTOPBearbeitung + 1)
            SetzeBool(n, L("OPSofortFaellig"), true, QStringLiteral("AfterFirst 13"));
    }
    if ((IstTabelle(t, "Finanzamt") || IstTabelle(t, "Hausbank") || IstTabelle(t, "Adresse_Bank")) && b < 681)
        KontoverbindungUmsetzen(n);
    if (IstTabelle(t, "UVA") && b < 688)
        for (int i = 1; i <= 6; ++i) {
            const QString f = QStringLiteral("SelbstbemKennz%1_ID").arg(i);
            if (!HatFeld(n, f))
                continue;
            // Numbers from 204500 upwards lose that base: 204503 becomes 3 and 204500 becomes 0.
            // Smaller values are already plain and stay.
            const int32_t v = LiesInt(n, f, QStringLiteral("AfterFirst"));
            if (v > 204499)
                SetzeInt(n, f, v - 204500, QStringLiteral("AfterFirst"));
        }
    if (IstTabelle(t, "Kore_Bewegung") && b < 688 && HatFelder(n, {"KoartTyp"})) {
        // Values of the combined cost-kind domain move back into the cost-kind type.
        const int32_t v = LiesInt(n, L("KoartTyp"), QStringLiteral("AfterFirst 16"));
        if (v >= 203300)
            SetzeInt(n, L("KoartTyp"), v - 200300 + EIDTKoarttyp, QStringLiteral("AfterFirst 16"));
    }
    if (IstTabelle(t, "Hausbank") && b < 748) {
        if (HatFelder(oldRec, {"Bankkontoeingabeart", "Bankkonto"}) && HatFelder(n, {"IBAN", "Bankkonto"})) {
            // The old layout held either an IBAN or an account number in one field, told apart by
            // the entry kind. The text goes into the matching new field and the other one is
            // emptied, so it never stands in both.
            const QString konto = LiesText(oldRec, L("Bankkonto"), QStringLiteral("AfterFirst 17"));
            if (LiesInt(oldRec, L("Bankkontoeingabeart"), QStringLiteral("AfterFirst 16")) == EIDTBankkontoeingabeart + 1) {
                SetzeText(n, L("IBAN"), konto, QStringLiteral("AfterFirst 18"));
                SetzeText(n, L("Bankkonto"), QString(), QStringLiteral("AfterFirst 19"));
            } else {
                SetzeText(n, L("IBAN"), QString(), QStringLiteral("AfterFirst 18"));
                SetzeText(n, L("Bankkonto"), konto, QStringLiteral("AfterFirst 19"));
            }
        }
        if (HatFelder(oldRec, {"Zessionstext"}) && HatFelder(n, {"Zessionstext"})) {
            TField* f = oldRec->GetTable()->GetFieldByName(L("Zessionstext"));
            Assert(f->GetDataType() == 0, Prefix + QStringLiteral("AfterFirst 14"));
            // The bytes are taken raw because the text may contain zero bytes. These become blanks
            // before the Latin-1 conversion, so what follows a zero is kept; the result is
            // trimmed.
            QByteArray roh(reinterpret_cast<const char*>(f->FieldPtr(oldRec)), f->GetSize());
            roh.replace('\0', ' ');
            SetzeText(n, L("Zessionstext"), QString::fromLatin1(roh).trimmed(), QStringLiteral("AfterFirst 20"));
        }
    }
    if (IstTabelle(t, "UVA") && b < 750 && HatFeld(oldRec, QStringLiteral("Selbstbem1Text")))
        for (int i = 1; i <= 6; ++i) {
            const QString von = QStringLiteral("Selbstbem%1_Von").arg(i), bis = QStringLiteral("Selbstbem%1_Bis").arg(i);
            if (!HatFeld(n, von) || !HatFeld(n, bis) || !HatFeld(oldRec, QStringLiteral("Selbstbem%1Text").arg(i)))
                continue;
            const QString text = LiesText(oldRec, QStringLiteral("Selbstbem%1Text").arg(i), QStringLiteral("AfterFirst 19"));
            // Both dates start out invalid, and an empty or unreadable text leaves them so, which
            // stores the two fields as empty.
            QDate dv, db;
            if (!text.trimmed().isEmpty() && !MandantKonvertierung::ZeitraumTeil(text, 1).isEmpty()) {
                dv = MonatsErster(MandantKonvertierung::ZeitraumTeil(text, 1), MandantKonvertierung::ZeitraumTeil(text, 2));
                // Start and end are each given as the first day of their month: "01-03/2008"
                // becomes 1 January and 1 March 2008. If one of them is invalid both are dropped,
                // so no half-open period is stored.
                db = MonatsErster(MandantKonvertierung::ZeitraumTeil(text, 3), MandantKonvertierung::ZeitraumTeil(text, 4));
                if (!dv.isValid() || !db.isValid())
                    dv = db = QDate();
            }
            DatumSetzen(n, von, dv, QStringLiteral("AfterFirst 20"));
            DatumSetzen(n, bis, db, QStringLiteral("AfterFirst 21"));
        }
    if (IstTabelle(t, "Finanzamt") && b < 753 && HatFelder(n, {"FA_Nummer", "Nation_Code"})) {
        // The number is brought to at least two digits: "3" becomes "03", "123" stays, and text
        // that is no number becomes "00".
        const int32_t nr = ZahlOderNull(LiesText(n, L("FA_Nummer"), QStringLiteral("AfterFirst 1")));
        const QString neu = QStringLiteral("%1").arg(nr, 2, 10, QLatin1Char('0'));
        const QString nation = LiesText(n, L("Nation_Code"), QStringLiteral("AfterFirst 2")).trimmed();
        // This field takes the number without a mark, so offices that share a number still show
        // the same one here.
        if (HatFeld(n, L("FA_Nummer_Neu")))
            SetzeText(n, L("FA_Nummer_Neu"), neu, QStringLiteral("AfterFirst 1"));
        // With the nation "A" and the number 03 four times, the offices get "03", "_03", "_032"
        // and "_033" in the order of conversion. The bar between nation and number in the list
        // keeps different pairs from forming the same text.
        QString nummer = neu;
        // The number is unique per nation: a second office of the number is marked with "_", a
        // third and further one counted on, so that none of them is refused.
        for (int k = 1; FinanzUsedList.contains(nation + u'|' + nummer); ++k)
            nummer = k == 1 ? u'_' + neu : QStringLiteral("_%1%2").arg(neu).arg(k);
        FinanzUsedList.append(nation + u'|' + nummer);
        SetzeText(n, L("FA_Nummer"), nummer, QStringLiteral("AfterFirst 1"));
    }
    // The old yes/no field has precedence: set it gives position 1, otherwise 0. Without it the
    // old Afa_Art is taken as a plain position, to which the domain's base is added. The differing
    // spelling of that name does not matter to HatFeld.
    if (IstTabelle(t, "Sachkonto") && b < 834 && HatFelder(n, {"Afa_Art"})) {
        if (HatFeld(oldRec, QStringLiteral("GWG_Konto")))
            SetzeInt(n, L("Afa_Art"), EIDTAfAArt + (LiesBool(oldRec, L("GWG_Konto"), QStringLiteral("AfterFirst 52")) ? 1 : 0),
                     QStringLiteral("AfterFirst 53"));
        else if (HatFeld(oldRec, QStringLiteral("AFA_ART")))
            SetzeInt(n, L("Afa_Art"), EIDTAfAArt + LiesInt(oldRec, L("Afa_Art"), QStringLiteral("AfterFirst 55")),
                     QStringLiteral("AfterFirst 53"));
    }
    // Movements and month balances from before build 873 get the same profit centre 1, so that the
    // balances still belong to the movements they sum up.
    if (IstTabelle(t, "Kore_Bewegung") && b < 873 && HatFelder(n, {"Profitcenter_ID", "ProfitC_Code"})) {
        SetzeInt(n, L("Profitcenter_ID"), 1, QStringLiteral("AfterFirst 56"));
        SetzeText(n, L("ProfitC_Code"), QStringLiteral("01"), QStringLiteral("AfterFirst 57"));
    }
    if (IstTabelle(t, "Kore_Saldo_Monat") && b < 873 && HatFelder(n, {"Profitcenter_ID"}))
        SetzeInt(n, L("Profitcenter_ID"), 1, QStringLiteral("AfterFirst 58"));
    if (IstTabelle(t, "Adresse_Bank") && b < 1013 && HatFelder(n, {"BankkontoBereinigt", "Bankkontoeingabeart"})
        && HatFeld(oldRec, QStringLiteral("Bankkonto"))) {
        // Reads the entry kind from the new record, which for clients below build 681 was set by
        // the rule on the connection kind above; this rule must therefore stay behind it.
        const int32_t art = LiesInt(n, L("Bankkontoeingabeart"), QStringLiteral("AfterFirst 60")) - EIDTBankkontoeingabeart;
        SetzeText(n, L("BankkontoBereinigt"),
                  BankkontoBereinigen(TBankkontoeingabeart(art), LiesText(oldRec, L("Bankkonto"), QStringLiteral("AfterFirst 59"))),
                  QStringLiteral("AfterFirst 61"));
    }
    if (IstTabelle(t, "EAGldAuswSpalte") && b < 1033 && HatFelder(n, {"Spezialspalte"}) && HatFeld(oldRec, QStringLiteral("Bezeichnungsspalte")))
        SetzeInt(n, L("Spezialspalte"),
                 EIDTEAGliederungSpezialSpalte + (LiesBool(oldRec, L("Bezeichnungsspalte"), QStringLiteral("AfterFirst 62")) ? 1 : 0),
                 QStringLiteral("AfterFirst 63"));
    if (IstTabelle(t, "Anlagegut_Kateg") && b < 1124 && HatFelder(oldRec, {"GWG", "MitBewertungsreserve"})
        && HatFelder(n, {"GesamtNutzungsdauer", "GWGSofortAbgang"})) {
        // A category with the old flag becomes one of two things: with a valuation reserve it gets
        // a life of 4 years and no immediate disposal, without one it gets immediate disposal.
        // Categories without the flag are left alone.
        if (LiesBool(oldRec, L("GWG"), QStringLiteral("AfterFirst 64"))) {
            const bool reserve = LiesBool(oldRec, L("MitBewertungsreserve"), QStringLiteral("AfterFirst 65"));
            if (reserve)
                Wert<TValueFloat>(n, L("GesamtNutzungsdauer"), QStringLiteral("AfterFirst 66"))->SetAsDouble(4.0);
            SetzeBool(n, L("GWGSofortAbgang"), !reserve, QStringLiteral("AfterFirst 67"));
        }
    }
    if (IstTabelle(t, "Konto_Bewegung") && b < 2032 && HatFelder(n, {"Kontoart", "Mwst_Art", "KU_UID_Lieferart", "LI_UID_Lieferart"})) {
        const QString p = QStringLiteral("AfterFirst");
        const int32_t kontoart = LiesInt(n, L("Kontoart"), p) - EIDTKontoart;
        const int32_t mwst = LiesInt(n, L("Mwst_Art"), p) - EIDTMwstart;
        // Both delivery kinds are read before anything is written. True means that the field still
        // has the first value of its domain; only such a field is raised to 1, and a more specific
        // kind is kept.
        const bool kuSonst = LiesInt(n, L("KU_UID_Lieferart"), p) == EIDTKUUIDLieferart;
        const bool liSonst = LiesInt(n, L("LI_UID_Lieferart"), p) == EIDTLIUIDLieferart;
        const auto ku = [&](int o) { SetzeInt(n, L("KU_UID_Lieferart"), EIDTKUUIDLieferart + o, p); };
        const auto li = [&](int o) { SetzeInt(n, L("LI_UID_Lieferart"), EIDTLIUIDLieferart + o, p); };
        // Account kind 2 goes by the VAT kind: 0 resets both fields, 1 resets the customer side
        // and raises the supplier side, 2 does the reverse, and other values change nothing. For
        // the other account kinds both sides are raised where they still have the first value.
        if (kontoart == 2) {
            if (mwst == 0) {
                ku(0);
                li(0);
            } else if (mwst == 1) {
                ku(0);
                if (liSonst)
                    li(1);
            } else if (mwst == 2) {
                if (kuSonst)
                    ku(1);
                li(0);
            }
        } else {
            if (kuSonst)
                ku(1);
            if (liSonst)
                li(1);
        }
    }
    if (IstTabelle(t, "Journal_Zeile") && b < 2033 && HatFelder(n, {"inSplitt_Nummer", "JouHead_ID", "ID", "hauptZeileSort"})) {
        const QString p = QStringLiteral("AfterFirst");
        const int32_t kopf = LiesInt(n, L("JouHead_ID"), p);
        const int32_t id = LiesInt(n, L("ID"), p);
        if (LiesInt(n, L("inSplitt_Nummer"), p) <= 1)
            HauptzeileMerken(kopf, id);
        const int32_t h = HauptzeileSuchen(kopf);
        SetzeInt(n, L("hauptZeileSort"), h != 0 ? h : id, p);
    }
    if (IstTabelle(t, "OP_Header") && b < 2073 && HatFelder(n, {"Zahlungsreferenz", "Zahlungstext"})) {
        SetzeText(n, L("Zahlungsreferenz"), QString(), QStringLiteral("AfterFirst"));
        // The payment text is a note in the current layout: a character field's check would stop
        // the conversion of every older client with open items.
        if (n->GetTable()->GetFieldByName(L("Zahlungstext"))->GetDataType() == 0) {
            NullTextLeeren(n, L("Zahlungstext"), QStringLiteral("AfterFirst"));
        } else {
            // Reads the note through the general value class, since the typed helper expects a
            // character field. A text that starts with the character 0 counts as empty, as it does
            // in the branch above.
            std::unique_ptr<TValue> text = n->CreateValueOfField(L("Zahlungstext"));
            const QString s = text->GetAsString();
            if (!s.isEmpty() && s.at(0) == QChar(0))
                text->SetAsString(QString());
        }
    }
    if (IstTabelle(t, "Ausgabe") && b < 2079 && HatFelder(n, {"BrieffussDrucken", "BriefkopfDrucken"}))
        SetzeInt(n, L("BrieffussDrucken"), LiesInt(n, L("BriefkopfDrucken"), QStringLiteral("AfterFirst 2079")),
                 QStringLiteral("AfterFirst 2079 2"));
    if (IstTabelle(t, "Lieferadresse") && b < 2081 && HatFelder(n, {"ID", "Kunde_Adresse_ID"}) && HatFelder(oldRec, {"Adresse_ID", "Kunde_Adresse_ID"})) {
        SetzeInt(n, L("ID"), LiesInt(oldRec, L("Adresse_ID"), QStringLiteral("AfterFirst")), QStringLiteral("AfterFirst"));
        SetzeInt(n, L("Kunde_Adresse_ID"), LiesInt(oldRec, L("Kunde_Adresse_ID"), QStringLiteral("AfterFirst")), QStringLiteral("AfterFirst"));
    }
    if (IstTabelle(t, "Belegart") && b < 2207 && HatFelder(n, {"Bezeichnung", "OP_Bearbeitung", "FakturierungArt"})) {
        // The description "AN" is tested first and wins over the open-item kind; a voucher kind
        // that meets neither condition keeps its invoicing kind.
        if (LiesText(n, L("Bezeichnung"), QStringLiteral("AfterFirst 2207")).trimmed() == QLatin1String("AN"))
            SetzeInt(n, L("FakturierungArt"), EIDTFakturierungArt + 2, QStringLiteral("AfterFirst 2207 2"));
        else if (LiesInt(n, L("OP_Bearbeitung"), QStringLiteral("AfterFirst 2207")) == EIDTOPBearbeitung)
            SetzeInt(n, L("FakturierungArt"), EIDTFakturierungArt, QStringLiteral("AfterFirst 2207 2"));
    }
    if (IstTabelle(t, "EAOPHeader") && b < 2207 && HatFelder(n, {"Art"}) && HatFeld(oldRec, QStringLiteral("Vorlage")))
        SetzeInt(n, L("Art"), EIDTFakturierungArt + (LiesBool(oldRec, L("Vorlage"), QStringLiteral("AfterFirst 2207 3")) ? 1 : 0),
                 QStringLiteral("AfterFirst 2207 4"));
    if (IstTabelle(t, "HausfinUIDCheck") && b < 2222 && HatFelder(n, {"Benutzer_ID"}))
        SetzeInt(n, L("Benutzer_ID"), 1, QStringLiteral("AfterFirst 2222 1"));
}

// ---------------------------------------------------------------- second pass

namespace {

struct TSelbstbem {
    const char* kurz;
    const char* text;
};
// Starting entries for the codes of self-assessed levies, inserted only into an empty table.
const TSelbstbem StandardSelbstbem[] = {
    {"EL", "Elektrizitätsabgabe"},   {"GA", "Erdgasabgabe"},        {"SI", "Sicherheitsbeitrag"},
    {"KR", "Kraftfahrzeugsteuer"},   {"KU", "Kammerumlage"},        {"KA/KB", "Kapitalertragsteuer"},
    {"L", "Lohnsteuer"},             {"DB", "Dienstgeberbeitrag"},  {"DZ", "Zuschlag zum Dienstgeberbeitrag"},
    {"SA", "Straßenbenützungsabgaben"}, {"N", "Normverbrauchsabgabe"}, {"US", "Umsatzsteuer-Sondervorauszahlung"},
};

// A named access to a table of the dictionary being built, its record initialised.
std::unique_ptr<TNamedAccess> NeuerSatz(TRecord* bezug, const char* tabelle)
{
    // Takes the table from the dictionary of the given new record, so what the caller inserts
    // lands in the client being built. Nothing is stored until the caller has filled the fields
    // and calls Insert.
    auto na = std::make_unique<TNamedAccess>();
    na->SetDictionary(bezug->GetDictionary());
    na->SetTable(bezug->GetDictionary()->GetTable(QString::fromLatin1(tabelle)));
    na->GetDataRec()->ReInit();
    return na;
}

// For a new record the ID is read after Insert, which gives it its number; for a record found by a
// search it is the ID of the current position.
int32_t AutoID(TNamedAccess& na) { return value_cast<TValueOrd>(na.CreateValue(QStringLiteral("ID")))->GetAsLongint(); }

} // namespace

// Rules that need records of other tables: they read related records or insert new ones and put
// the resulting ID into the record at hand. As in the first pass, several may apply to a table,
// each with its own limit.
void TConvert::ZweiterDurchlauf(const QString& t, TRecord* oldRec, TRecord* n)
{
    const int b = fOldBuild;
    if (IstTabelle(t, "ZahlungsverkehrZeile") && b < 435) {
        // Bound to the record at hand, so the relations start from this payment line: from the
        // line to its account, and from there to the supplier if the account kind has position 1,
        // otherwise to the customer. The partner's bank connection becomes that of the line.
        fNAFibu = std::make_unique<TNamedAccess>();
        fNAFibu->SetDictionary(n->GetDictionary());
        fNAFibu->SetDataRec(n);
        std::unique_ptr<TNamedAccess> konto = fNAFibu->CreateRel(QStringLiteral("Konto"));
        const int32_t art = value_cast<TValueOrd>(konto->CreateValue(QStringLiteral("Kontoart")))->GetAsLongint();
        std::unique_ptr<TNamedAccess> partner = konto->CreateRel(art == EIDTKontoart + 1 ? QStringLiteral("Lieferant") : QStringLiteral("Kunde"));
        SetzeInt(n, L("Adresse_Bank_ID"), value_cast<TValueOrd>(partner->CreateValue(QStringLiteral("Adresse_Bank_ID")))->GetAsLongint(),
                 QStringLiteral("AfterSecond"));
    }
    // Runs at the first UVA record only. The mark is set before the work, so the many records that
    // follow do not test the table again.
    if (IstTabelle(t, "UVA") && b < 697 && !doneSelbstbem) {
        doneSelbstbem = true;
        auto na = NeuerSatz(n, "Selbstbemkennzeichen");
        TRecord* r = na->GetDataRec();
        r->GetPB()->SetStatusFilter({9});
        r->GetPB()->First();
        // The status must be taken before the filter is reset and further calls replace it. A
        // single existing entry is enough to leave the table as it is, so codes kept by the client
        // are not mixed with the standard ones.
        const bool leer = r->GetPB()->status() != 0;
        r->GetPB()->SetStatusFilter({});
        if (leer)
            for (const auto& s : StandardSelbstbem) {
                r->ReInit();
                na->CreateValue(QStringLiteral("Short"))->SetAsString(QString::fromUtf8(s.kurz));
                na->CreateValue(QStringLiteral("Text"))->SetAsString(QString::fromUtf8(s.text));
                na->CreateValue(QStringLiteral("Intern"))->SetAsString(QStringLiteral("1"));
                r->GetPB()->Insert();
            }
    }
    if (IstTabelle(t, "Notiz") && b < 2087 && HatFeld(oldRec, QStringLiteral("Text"))) {
        const QString text = LiesText(oldRec, L("Text"), QStringLiteral("AfterSecond")).trimmed();
        // Notes of blanks only get no text header. For the others the header is inserted first,
        // because its new ID links the segment to it and the note to both.
        if (!text.isEmpty()) {
            auto kopf = NeuerSatz(n, "Textkopf");
            kopf->GetDataRec()->GetPB()->Insert();
            const int32_t id = AutoID(*kopf);
            auto seg = NeuerSatz(n, "Textsegment");
            seg->CreateValue(QStringLiteral("Textkopf_ID"))->SetAsVariant(id);
            seg->CreateValue(QStringLiteral("Segment"))->SetAsVariant(1);
            seg->CreateValue(QStringLiteral("Daten"))->SetAsString(text);
            seg->GetDataRec()->GetPB()->Insert();
            SetzeInt(n, L("Textkopf_ID"), id, QStringLiteral("AfterSecond"));
        }
    }
    // Only clients of builds 2117 to 2153 kept the donor's data in the movement itself; both
    // limits are exclusive.
    if (IstTabelle(t, "Konto_Bewegung") && b > 2116 && b < 2154
        && HatFelder(oldRec, {"Spende_Vorname", "Spende_Nachname", "Spende_Geburtsdatum", "Spende_Info"})) {
        const QString p = QStringLiteral("AfterSecond");
        const QString v = LiesText(oldRec, L("Spende_Vorname"), p).trimmed();
        const QString nn = LiesText(oldRec, L("Spende_Nachname"), p).trimmed();
        auto g = Wert<TValueDate>(oldRec, L("Spende_Geburtsdatum"), p);
        const QString i = oldRec->CreateValueOfField(L("Spende_Info"))->GetAsString().trimmed();
        // The date value can report an absent date in two ways, as an invalid or as a null
        // variant, and both count as none.
        const bool ohneDatum = !g->GetAsVariant().isValid() || g->GetAsVariant().isNull();
        // One filled field is enough for a donor record. Each such movement gets a donor of its
        // own, even if the same person gave before; SpenderBereinigen later joins donors with
        // equal names and birth date.
        if (!(v.isEmpty() && nn.isEmpty() && ohneDatum && i.isEmpty())) {
            ++cnt;
            auto sp = NeuerSatz(n, "Spender");
            sp->CreateValue(QStringLiteral("Vorname"))->SetAsString(v);
            sp->CreateValue(QStringLiteral("Nachname"))->SetAsString(nn);
            sp->CreateValue(QStringLiteral("Geburtsdatum"))->SetAsString(g->GetAsString());
            sp->CreateValue(QStringLiteral("Information"))->SetAsString(i);
            // The counter runs through the whole conversion, so the reference numbers are 10001,
            // 10002 and so on without repeats.
            sp->CreateValue(QStringLiteral("RefNr"))->SetAsString(QString::number(cnt + 10000));
            sp->GetDataRec()->GetPB()->Insert();
            SetzeInt(n, L("Spender_ID"), AutoID(*sp), p);
        }
    }
    if (IstTabelle(t, "EAOPHeader") && b < 2193 && HatFelder(n, {"Sprache_ID"})) {
        TField* f = n->GetTable()->GetFieldByName(L("Sprache_ID"));
        Assert(f->GetDataType() == 1 && f->GetSize() == 4, Prefix + QStringLiteral("AfterSecond 2193 1"));
        // Stays at 1 if the language table has no entry "D"; otherwise the ID of the first such
        // entry is taken and the walk ends there.
        int32_t sprache = 1;
        auto na = NeuerSatz(n, "Sprache");
        TRecord* r = na->GetDataRec();
        r->GetPB()->SetStatusFilter({9});
        for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
            if (na->CreateValue(QStringLiteral("Sprache"))->GetAsString().trimmed() == QLatin1String("D")) {
                sprache = AutoID(*na);
                break;
            }
        SetzeInt(n, L("Sprache_ID"), sprache, QStringLiteral("AfterSecond 2193 1"));
    }
}
