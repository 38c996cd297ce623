/*
 * Builds trees of TBaseGliederschluessel records from the lines of a key file, then links
 * Sachkonto, Kostenart, Kostenstelle or Kostentraeger records to those keys from the lines of
 * assignment files. GliederschluesselDateiImportieren groups the lines by root line and runs each
 * group through SchluesselZeile in one transaction, with TKopfStand carrying root, level and last
 * key from line to line. GliederungImportieren handles one assignment line per call and finds its
 * key by fDosKopf and fDosCode, so the key file has to be imported first. Bad values are thrown as
 * TFeldFehler and end as protocol lines, while EAbortWithTransaction is passed on to the caller
 * after the transaction is aborted.
 */
#include "app/initext/IniGliederungImport.h"

#include "app/services/QxrLibText.h"
#include "app/structureeditors/FGliederkopf.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "datamodel/layouts/DMandantBase.h"

#include <limits>
#include <memory>
#include <optional>

namespace IniText {

namespace {

// A value that does not fit its field: the line's message names the field and the value.
struct TFeldFehler {
    // Melden puts these behind F:, W: and E: of the protocol line, so text has to make sense
    // without the other two.
    QString feld, wert, text;
};

// Reads one line by field name and remembers what it read last. An EConvertError brings only its
// message, so the handlers take field and value for the report from here.
class TFeldLeser {
public:
    TFeldLeser(const QStringList& felder, const QStringList& werte) : felder(felder), werte(werte) { }
    // Returns the value as it stands in the line, blanks included; callers that compare or convert
    // it trim it themselves.
    QString Text(const QString& feld)
    {
        letztesFeld = feld;
        letzterWert = ZuordnungsWert(feld, felder, werte);
        return letzterWert;
    }
    // Empty, malformed and overflowing text are treated alike: with pflicht they raise
    // TFeldFehler, without it they give 0. "12a" thus stops a line as Summencode but counts as 0
    // in Stellenanzahl.
    int Zahl(const QString& feld, bool pflicht)
    {
        const QString t = Text(feld).trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok && pflicht)
            throw TFeldFehler{feld, t, QStringLiteral("\"%1\" ist keine gültige ganze Zahl").arg(t)};
        return ok ? n : 0;
    }
    // The default replaces a blank value only; any other text is judged by IstWahr, which also
    // interprets the default itself.
    bool Wahr(const QString& feld, const char* vorgabe)
    {
        const QString t = Text(feld).trimmed();
        return IstWahr(t.isEmpty() ? QString::fromLatin1(vorgabe) : t);
    }
    // References, not copies: both lists have to outlive the reader, which is why one is created
    // per line and dropped with it.
    const QStringList& felder;
    const QStringList& werte;
    QString letztesFeld, letzterWert;
};

// The position of the letter is cast to the enum, so the letters must stay in the order of the
// enumerators: " k" becomes "K", index 2, enum value 2. A failure also returns gkBilanz, so only
// ok tells the two apart.
TGliederkopfart ArtAusBuchstabe(const QString& t, bool& ok)
{
    static const QString buchstaben = QStringLiteral("BGKSTZ");
    const QString b = t.trimmed().toUpper();
    // The length test is needed because contains() alone would also accept an empty text or a run
    // such as "BG".
    ok = b.size() == 1 && buchstaben.contains(b);
    return ok ? TGliederkopfart(buchstaben.indexOf(b)) : gkBilanz;
}

// Reads a fresh copy of the record, owned by the caller. The result is never null: a missing ID
// raises Exception, which fails the whole structure head.
std::unique_ptr<TBaseGliederschluessel> SchluesselLesen(int32_t id)
{
    auto k = std::make_unique<TBaseGliederschluessel>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyID(id);
    k->GetPB()->Get(5);
    if (k->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Gliederschlüssel %1 fehlt").arg(id));
    return k;
}

// Writes subRoot into all descendants by recursion, but not into schluessel itself; that record
// has to carry its value already.
void SubRootSetzen(int32_t schluessel, int32_t subRoot)
{
    // The child IDs are collected before anything is written, so the scan is over when the updates
    // and the recursion begin.
    std::vector<int32_t> kinder;
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    int8_t kn = 0;
    TKeyBuffer kb{};
    TBaseGliederschluessel::MakeKeyVorgaengerSortierungID(kn, kb, schluessel, 0, 0);
    k.GetPB()->SetKeyNo(kn);
    k.GetPB()->keyBuffer() = kb;
    // The scan follows the key order and would run on into the children of the next predecessor,
    // hence the comparison with schluessel on each step.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fVorgaenger == schluessel; k.GetPB()->Next())
        kinder.push_back(k.fID);
    for (int32_t id : kinder) {
        std::unique_ptr<TBaseGliederschluessel> c = SchluesselLesen(id);
        c->fSubRoot = subRoot;
        c->GetPB()->Update();
        SubRootSetzen(id, subRoot);
    }
}

// Levels bottom-up: the keys of lower levels directly under the root move under the new key.
void SchluesselUmhaengen(int ebene, int32_t neu, int32_t root)
{
    // Each pass moves one key and then starts a new scan, because the update changes fVorgaenger,
    // the leading part of the order being scanned. The first pass that moves nothing ends the
    // loop.
    for (;;) {
        TBaseGliederschluessel k;
        k.GetPB()->SetStatusFilter({4, 9});
        int8_t kn = 0;
        TKeyBuffer kb{};
        TBaseGliederschluessel::MakeKeyVorgaengerGliederungstiefeSortierungID(kn, kb, root, 0, 0, 0);
        k.GetPB()->SetKeyNo(kn);
        k.GetPB()->keyBuffer() = kb;
        bool geaendert = false;
        // With ebene 3, keys of depth 1 and 2 directly under the root are moved, while one of
        // depth 3 stays beside the new key. Keys already moved under another key no longer have
        // root as predecessor and keep their place.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fVorgaenger == root && k.fGliederungstiefe <= ebene - 1; k.GetPB()->Next()) {
            if (k.fID == neu || k.fGliederungstiefe < 0)
                continue;
            k.fVorgaenger = neu;
            k.GetPB()->Update();
            geaendert = true;
            break;
        }
        if (!geaendert)
            break;
    }
}

// Every key of a head bottom-up carries the topmost key below the root over it (itself at the
// top): set once when the head is complete, as each adoption would move whole subtrees again.
void SubRootsDesKopfs(int32_t root)
{
    std::vector<int32_t> oben;
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    int8_t kn = 0;
    TKeyBuffer kb{};
    TBaseGliederschluessel::MakeKeyVorgaengerSortierungID(kn, kb, root, 0, 0);
    k.GetPB()->SetKeyNo(kn);
    k.GetPB()->keyBuffer() = kb;
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fVorgaenger == root; k.GetPB()->Next())
        oben.push_back(k.fID);
    // The top keys themselves need no update: SchluesselZeile gave them their own ID as sub-root
    // when it inserted them.
    for (int32_t id : oben)
        SubRootSetzen(id, id);
}

// The state over the lines of one structure head.
struct TKopfStand {
    // Null until a root line has been read; a key line arriving before that is refused.
    std::unique_ptr<TBaseGliederschluessel> root;
    // zaehler numbers the keys in file order for fSortierung; ebene is the level of the last key
    // written, against which the next line is compared.
    int zaehler = 0, ebene = 0;
    // ID of the last line that wrote a record of its own, the starting point for finding the
    // parent in a top-down structure.
    int32_t letzter = 0;
    bool absteigend = false;
    bool umgehaengt = false; // keys moved under a new key: their sub-roots are set at the end
};

// One line of the key file; raises TFeldFehler or Exception.
void SchluesselZeile(const TImportEinstellungen& e, TFeldLeser& f, TKopfStand& s)
{
    // The mandatory fields are read and checked before the first record is written, so most bad
    // lines fail before touching the database.
    const int L = f.Zahl(QStringLiteral("Summencode"), true);
    bool artOk = false;
    const QString artText = f.Text(QStringLiteral("Gliederkopf_Art"));
    const TGliederkopfart art = ArtAusBuchstabe(artText, artOk);
    if (!artOk)
        throw TFeldFehler{QStringLiteral("Gliederkopf_Art"), artText, QStringLiteral("Unbekannte Gliederungsart")};
    const QString kurz = f.Text(QStringLiteral("Kurzbezeichnung"));
    const QString bez = f.Text(QStringLiteral("Bezeichnung"));
    QString summenBez = f.Text(QStringLiteral("Summenbezeichnung"));
    if (summenBez.isEmpty())
        summenBez = bez;
    const int code = f.Zahl(QStringLiteral("Code"), false);
    const QString kopfText = f.Text(QStringLiteral("Kopf")).trimmed();
    // Kopf may carry a basis number behind the "@": "12@2" gives n = 12 and m = 2, plain "12"
    // gives m = 0. The number in front is required on key lines too, although only a root stores
    // it.
    const qsizetype at = kopfText.indexOf(u'@');
    bool nOk = false;
    const int n = (at < 0 ? kopfText : kopfText.left(at)).toInt(&nOk);
    if (!nOk)
        throw TFeldFehler{QStringLiteral("Kopf"), kopfText, QStringLiteral("\"%1\" ist keine gültige ganze Zahl").arg(kopfText)};
    // One character is read, and anything that is not a digit becomes 0, which sets no basis
    // below.
    const int m = at < 0 ? 0 : kopfText.mid(at + 1, 1).toInt();
    // Roots are 10 (levels bottom-up) and 11 (top-down), keys 1 to 9: any other level would walk
    // past the root of a top-down structure.
    if (L != 10 && L != 11 && (L < 1 || L > 9))
        throw TFeldFehler{QStringLiteral("Summencode"), QString::number(L), QStringLiteral("Summencode außerhalb von 1 bis 9 (10 und 11 für Wurzeln)")};

    TBaseGliederschluessel k;
    k.Init();
    k.SArt_Nr(art);
    k.SKurzbezeichnung(kurz);
    k.SBezeichnung(bez);
    k.SSummenBezeichnung(summenBez);
    // A blank flag means yes for these four and no for Seitenwechsel.
    k.fUeberschrift = f.Wahr(QStringLiteral("Ueberschrift"), "J");
    k.fSummentext = f.Wahr(QStringLiteral("Summentext"), "J");
    k.fDetails = f.Wahr(QStringLiteral("Details"), "J");
    k.fSumme = f.Wahr(QStringLiteral("Summe"), "J");
    k.fSeitenwechsel = f.Wahr(QStringLiteral("Seitenwechsel"), "N");
    int32_t dieseZeile = 0;
    if (L == 10 || L == 11) {
        // A structure head of the same kind and number is replaced as a whole.
        {
            // The deletion runs inside the transaction the caller opened for this head, so it is
            // undone as well when a later line of the head fails.
            TBaseGliederschluessel alt;
            alt.GetPB()->SetStatusFilter({4, 9});
            int8_t kn = 0;
            TKeyBuffer kb{};
            TBaseGliederschluessel::MakeKeyCode(kn, kb, art, n, true);
            alt.GetPB()->SetKeyNo(kn);
            alt.GetPB()->keyBuffer() = kb;
            alt.GetPB()->Get(5);
            if (alt.GetPB()->status() == 0)
                TFormBaseGliederungB::DeleteAllGliederschluessel(alt.fID);
        }
        s.zaehler = 1;
        s.ebene = 0;
        k.fAutoGld_Anzahl = f.Zahl(QStringLiteral("Stellenanzahl"), false);
        k.fAutoGld_TVB = f.Zahl(QStringLiteral("TVBStelle"), false);
        k.fSortierung = 0;
        k.fGliederungstiefe = 10;
        k.fDosKopf = n;
        k.fDosCode = code;
        k.fIstRoot = true;
        // Insert comes first because fRoot and fSubRoot have to hold the record's own fID; the
        // Update below then stores them.
        k.GetPB()->Insert();
        k.fRoot = k.fID;
        k.fSubRoot = k.fID;
        k.fRootCode = n;
        k.SRootBezeichnung(bez);
        k.GetPB()->Update();
        // Read again after the Update, so that later changes to the root start from the stored
        // state.
        s.root = SchluesselLesen(k.fID);
        s.absteigend = L == 11;
        // Starting at 10, the root's depth, makes the first key of levels 1 to 9 go directly under
        // the root.
        if (s.absteigend)
            s.ebene = 10;
        dieseZeile = k.fID;
    } else {
        if (!s.root)
            throw Exception(QStringLiteral("Vor dem Schlüssel steht keine Wurzel"));
        // Applies to bottom-up structures only; in a top-down one, level 9 is an ordinary key even
        // in a DOS import.
        if (L == 9 && e.dosImport && !s.absteigend) {
            // The DOS data's total line of a root: its texts, no key.
            s.root = SchluesselLesen(s.root->fID);
            // dieseZeile stays 0 on this path, so letzter keeps pointing to the previous key and a
            // basis number on this line refers to the root itself.
            s.root->SSummenBezeichnung(bez);
            s.root->SKurzbezeichnung(kurz);
            s.root->fDosCode = code;
            s.root->GetPB()->Update();
        } else {
            // The root set the counter to 1, so the first key below it gets sort number 2.
            ++s.zaehler;
            k.SAutoGld_KtoNr(f.Text(QStringLiteral("Kontenkennung")));
            k.fSortierung = s.zaehler;
            k.fRoot = s.root->fID;
            k.fGliederungstiefe = L;
            k.fDosCode = code;
            int32_t vorgaenger = s.root->fID;
            if (s.absteigend) {
                int32_t c = s.letzter;
                int ebene = s.ebene;
                // Climbs from the last key to the nearest ancestor of a higher level. After levels
                // 5 and 3, another 3 leaves the first 3 and lands under the 5; a following 5
                // climbs past 3 and 5 to the root. L is at most 9 and the root has depth 10, so
                // the climb ends there.
                while (c != 0 && L >= ebene) {
                    const std::unique_ptr<TBaseGliederschluessel> x = SchluesselLesen(c);
                    if (x->fVorgaenger == 0)
                        break;
                    c = x->fVorgaenger;
                    ebene = SchluesselLesen(c)->fGliederungstiefe;
                }
                vorgaenger = c != 0 ? c : s.root->fID;
            }
            k.fVorgaenger = vorgaenger;
            k.GetPB()->Insert();
            // Each key starts as its own sub-root; where keys are moved later, SubRootsDesKopfs
            // corrects this once the head is complete.
            k.fSubRoot = k.fID;
            k.GetPB()->Update();
            // In bottom-up files a parent follows its children, so a rise in level makes the new
            // key adopt them. For levels 1, 1, 2, 1, 2, 3 the first 2 takes two keys, the second 2
            // takes one, and the 3 takes both 2s.
            if (!s.absteigend && s.ebene < L) {
                SchluesselUmhaengen(L, k.fID, s.root->fID);
                s.umgehaengt = true;
            }
            s.ebene = L;
            dieseZeile = k.fID;
        }
    }
    // Stores which key serves as basis 1, 2 or 3 in the root; without a key of its own, the line
    // names the root. The root is read again first, so the update works on its stored state.
    if (m >= 1 && m <= 3 && s.root) {
        s.root = SchluesselLesen(s.root->fID);
        const int32_t basis = dieseZeile != 0 ? dieseZeile : s.root->fID;
        (m == 1 ? s.root->fBasis_GS_1_ID : m == 2 ? s.root->fBasis_GS_2_ID : s.root->fBasis_GS_3_ID) = basis;
        s.root->GetPB()->Update();
    }
    if (dieseZeile != 0)
        s.letzter = dieseZeile;
}

bool IstWurzelZeile(const QStringList& felder, const QStringList& werte)
{
    // An unreadable Summencode gives 0 here and so no root. Such a line stays with the head before
    // it and makes that head fail when SchluesselZeile reads the field as mandatory.
    const int L = ZuordnungsWert(QStringLiteral("Summencode"), felder, werte).trimmed().toInt();
    return L == 10 || L == 11;
}

void Melden(const TImportEinstellungen& e, const QString& tabelle, const TFeldFehler& x)
{
    e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 F: %2 W: %3 E: %4").arg(tabelle, x.feld, x.wert, x.text));
}

} // namespace

// Returns the number of rejected lines. A head counts with all its lines, so one bad line in a
// head of 40 adds 40. The limit MaxImportFehler is tested between heads only: a head once begun is
// finished, and the result may exceed the limit. schritt reports a line being worked on, ablehnen
// a rejected one.
int GliederschluesselDateiImportieren(const TImportEinstellungen& e, const QString& tabelle, const QStringList& felder, int anzahl,
                                      const std::function<const QStringList&(int)>& zeile, const std::function<void(int)>& schritt,
                                      const std::function<void(int)>& ablehnen)
{
    // Only the keys of this run carry DOS codes, where the assignment files look them up.
    BeginTransaction();
    // This pass commits on its own before the first head, so aborting a head later does not bring
    // cleared codes back.
    try {
        TBaseGliederschluessel k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fDosCode != 0 || k.fDosKopf != 0) {
                k.fDosCode = 0;
                k.fDosKopf = 0;
                k.GetPB()->Update();
            }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    int fehler = 0;
    int i = 0;
    while (i < anzahl && fehler <= MaxImportFehler) {
        // Reached only for lines ahead of the first root: from there on, each group extends to the
        // next root line or the end of the file.
        if (!IstWurzelZeile(felder, zeile(i))) {
            // A key before any root belongs to no structure.
            schritt(i);
            TFeldLeser f(felder, zeile(i));
            const QString L = f.Text(QStringLiteral("Summencode"));
            e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 F: Summencode W: %2 E: %3")
                                            .arg(tabelle, L, QStringLiteral("Vor dem Schlüssel steht keine Wurzel")));
            ablehnen(i);
            ++fehler;
            ++i;
            continue;
        }
        // j ends one past the last line of this head and is where the next round starts.
        int j = i + 1;
        while (j < anzahl && !IstWurzelZeile(felder, zeile(j)))
            ++j;
        // One structure head in one transaction: a failing line leaves the old head in place.
        TKopfStand s;
        bool ok = true;
        BeginTransaction();
        try {
            // The first failing line ends the loop, so a head reports one faulty value, and
            // schritt is not called for its remaining lines.
            for (int z = i; z < j && ok; ++z) {
                schritt(z);
                TFeldLeser f(felder, zeile(z));
                try {
                    SchluesselZeile(e, f, s);
                } catch (const TFeldFehler& x) {
                    Melden(e, tabelle, x);
                    ok = false;
                } catch (const EConvertError& x) {
                    // The reader supplies the field it read last, as the conversion error does not
                    // know it.
                    Melden(e, tabelle, {f.letztesFeld, f.letzterWert, x.Message()});
                    ok = false;
                } catch (const EAbortWithTransaction&) {
                    // Leaves the line loop for the outer handler, which aborts the transaction and
                    // ends the whole import instead of just this head.
                    throw;
                } catch (const Exception&) {
                    e.protokoll->Protokollieren(QStringLiteral("Fehler beim Speichern (ein Feldwert fehlt) -> T: %1").arg(tabelle));
                    ok = false;
                }
            }
            // Done inside the same transaction, so moved keys and their sub-roots are stored
            // together or not at all.
            if (ok && s.umgehaengt && s.root)
                SubRootsDesKopfs(s.root->fID);
        } catch (...) {
            AbortTransaction();
            throw;
        }
        if (ok) {
            EndTransaction();
        } else {
            AbortTransaction();
            // The reader is set on line i, the root line, so the message names the structure and
            // not the line that failed.
            TFeldLeser f(felder, zeile(i));
            e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 Gliederung \"%2\" (Kopf %3) wurde nicht importiert, die bisherige bleibt unverändert")
                                            .arg(tabelle, f.Text(QStringLiteral("Bezeichnung")), f.Text(QStringLiteral("Kopf"))));
            for (int z = i; z < j; ++z) {
                ablehnen(z);
                ++fehler;
            }
        }
        i = j;
    }
    return fehler;
}

// "?" stands for exactly one character, "*" for any rest including none, and whatever follows "*"
// in the pattern is ignored. "12?4" fits "1234" but not "12345"; "12*" fits "12" as well as
// "1299".
bool PasstZuMuster(const QString& nummer, const QString& muster)
{
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster.at(i);
        if (c == u'*')
            return true;
        if (i >= nummer.size())
            return false;
        if (c != u'?' && c != nummer.at(i))
            return false;
    }
    // Without a "*" the number must not be longer than the pattern; the loop has already ruled out
    // a shorter one.
    return nummer.size() == muster.size();
}

// Splits "84*@G" into the pattern "84*" and mask 2; "@B" gives mask 1. No suffix or any other
// letter gives 3, both kinds. The mask bits match those built from the account's LArt_Nr in
// GliederungImportieren.
void MusterArtTrennen(const QString& text, int& artMaske, QString& muster)
{
    const qsizetype at = text.indexOf(u'@');
    muster = at < 0 ? text : text.left(at);
    const QString suffix = at < 0 ? QString() : text.mid(at + 1, 1).toUpper();
    artMaske = suffix == QLatin1String("B") ? 1 : suffix == QLatin1String("G") ? 2 : 3;
}

// Returns true when at least one link was stored. On false the reason is in the protocol, the
// transaction is undone and zaehler has its old value, so a rejected line uses up no sort number.
bool GliederungImportieren(const TImportEinstellungen& e, const QString& tabelle, TTabellenTyp tt, const QStringList& felder, int& zaehler,
                           const QStringList& werte)
{
    TFeldLeser f(felder, werte);
    const int zaehlerVorher = zaehler;
    BeginTransaction();
    try {
        const int dosCode = f.Zahl(QStringLiteral("Gliederschluessel.DosCode"), true);
        const int dosKopf = f.Zahl(QStringLiteral("Gliederschluessel.DosKopf"), true);
        const QString buchstabe = f.Text(QStringLiteral("Gliederschluessel.Art.short")).trimmed().toUpper();
        TGliederkopfart art = gkBilanz;
        QString objektFeld;
        // The letters B and G decide before the table type does; tt is consulted only for other or
        // blank letters.
        if (buchstabe == QLatin1String("B") || buchstabe == QLatin1String("G")) {
            art = buchstabe == QLatin1String("B") ? gkBilanz : gkGuV;
            objektFeld = QStringLiteral("Sachkonto.Ktonr");
        } else if (tt == ttSachkontoKennzahlen) {
            art = gkKennzahlen;
            objektFeld = QStringLiteral("Sachkonto.Ktonr");
        } else if (tt == ttKoartGliederung) {
            art = gkKoart;
            objektFeld = QStringLiteral("Kostenart.Code");
        } else if (tt == ttKstGliederung) {
            art = gkSuKst;
            objektFeld = QStringLiteral("Kostenstelle.Code");
        } else if (tt == ttKtrGliederung) {
            art = gkSuKtr;
            objektFeld = QStringLiteral("Kostentraeger.Code");
        } else {
            throw TFeldFehler{QStringLiteral("Gliederschluessel.Art.short"), buchstabe, QStringLiteral("Unbekannte Gliederungsart")};
        }
        const QString objekt = f.Text(objektFeld).trimmed();
        if (objekt.isEmpty())
            throw TFeldFehler{objektFeld, objekt, QStringLiteral("Kein Wert angegeben")};
        TBaseGliederschluessel root;
        root.GetPB()->SetStatusFilter({4, 9});
        {
            int8_t kn = 0;
            TKeyBuffer kb{};
            // Finds the root by the head number that SchluesselZeile stored in fDosKopf.
            TBaseGliederschluessel::MakeKeyArtDosKopf(kn, kb, art, dosKopf);
            root.GetPB()->SetKeyNo(kn);
            root.GetPB()->keyBuffer() = kb;
            root.GetPB()->Get(5);
        }
        if (root.GetPB()->status() != 0) {
            e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 Gliederschlüssel-Root: \"%2\"").arg(tabelle).arg(dosKopf));
            AbortTransaction();
            return false;
        }
        TBaseGliederschluessel key;
        key.GetPB()->SetStatusFilter({4, 9});
        {
            int8_t kn = 0;
            TKeyBuffer kb{};
            TBaseGliederschluessel::MakeKeyArtRootDosCodeID(kn, kb, art, root.fID, dosCode, 0);
            key.GetPB()->SetKeyNo(kn);
            key.GetPB()->keyBuffer() = kb;
            key.GetPB()->Get(9);
        }
        // The search starts at ID 0 and may stop on a neighbouring record, so a good status is not
        // enough: kind, root and code are compared as well.
        if (key.GetPB()->status() != 0 || key.LArt_Nr() != art || key.fRoot != root.fID || key.fDosCode != dosCode) {
            e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 Gliederschlüssel-Code: \"%2\"").arg(tabelle).arg(dosCode));
            AbortTransaction();
            return false;
        }
        ++zaehler;
        int gemacht = 0;
        if (objektFeld != QLatin1String("Sachkonto.Ktonr")) {
            // Shared by the three record types without account patterns. An unknown code just
            // returns, leaving gemacht at 0, which is reported further down.
            const auto zuordnen = [&](auto& objektRec, auto& zuordnung, auto setzeObjekt) {
                objektRec.GetPB()->SetStatusFilter({4, 9});
                objektRec.SetKeyCode(objekt);
                objektRec.GetPB()->Get(5);
                if (objektRec.GetPB()->status() != 0)
                    return;
                zuordnung.Init();
                zuordnung.fGliederschl_ID = key.fID;
                setzeObjekt(zuordnung, objektRec.fID);
                zuordnung.fSortierung = zaehler;
                zuordnung.GetPB()->Insert();
                ++gemacht;
            };
            if (art == gkKoart) {
                TBaseKostenart o;
                TBaseKoartGliederung z;
                zuordnen(o, z, [](TBaseKoartGliederung& g, int32_t id) { g.fKostenart_ID = id; });
            } else if (art == gkSuKst) {
                TBaseKostenstelle o;
                TBaseKstGliederung z;
                zuordnen(o, z, [](TBaseKstGliederung& g, int32_t id) { g.fKostenstelle_ID = id; });
            } else {
                TBaseKostentraeger o;
                TBaseKtrGliederung z;
                zuordnen(o, z, [](TBaseKtrGliederung& g, int32_t id) { g.fKostentraeger_ID = id; });
            }
        } else {
            const bool kennzahl = tt == ttSachkontoKennzahlen;
            const bool vzVerkehrt = f.Text(QStringLiteral("Vorzeichenverkehrt")) == QLatin1String("1");
            const QString gsArt = f.Text(QStringLiteral("Gliederschl_Art.Short"));
            const auto zuordnen = [&](const TBaseSachkonto& s) {
                if (kennzahl) {
                    TBaseSachkontoKennzahlen z;
                    z.Init();
                    z.fGliederschl_ID = key.fID;
                    z.fSachkonto_ID = s.fID;
                    z.fSortierung = zaehler;
                    z.fVorzeichenverkehrt = vzVerkehrt;
                    // Only the exact texts "NE" and "PO" select a sign; anything else, blank
                    // included, counts as gsNormal.
                    z.SGliederschl_Art_Nr(gsArt == QLatin1String("NE") ? gsNegativ : gsArt == QLatin1String("PO") ? gsPositiv : gsNormal);
                    z.GetPB()->Insert();
                } else {
                    TBaseSachkontoGliederung z;
                    z.Init();
                    z.fGliederschl_ID = key.fID;
                    z.fSachkonto_ID = s.fID;
                    z.fSachkGSort = zaehler;
                    z.GetPB()->Insert();
                }
                ++gemacht;
            };
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            if (objekt.contains(u'?') || objekt.contains(u'*') || objekt.contains(u'@') || objekt.contains(u'|')) {
                // The literal start before the first special character limits the scan. For
                // "84?0@B|8450" the prefix is "84", the pattern "84?0" with mask 1, the exclusion
                // "8450" with mask 3: account 8400 of kind 0 is linked, 8450 is not. A pattern
                // beginning with "*" has an empty prefix and walks all accounts.
                qsizetype ende = objekt.size();
                for (QChar c : {QChar(u'*'), QChar(u'?'), QChar(u'@'), QChar(u'|')})
                    if (const qsizetype p = objekt.indexOf(c); p >= 0)
                        ende = qMin(ende, p);
                const QString praefix = objekt.left(ende);
                const qsizetype strich = objekt.indexOf(u'|');
                int einMaske = 0, ausMaske = 0;
                QString einMuster, ausMuster;
                MusterArtTrennen(strich < 0 ? objekt : objekt.left(strich), einMaske, einMuster);
                const bool mitAusschluss = strich >= 0;
                if (mitAusschluss)
                    MusterArtTrennen(objekt.mid(strich + 1), ausMaske, ausMuster);
                s.SetKeyKontonummer(praefix);
                bool erste = true;
                for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.LKtonr().startsWith(praefix); s.GetPB()->Next()) {
                    erste = false;
                    const QString nr = s.LKtonr().trimmed();
                    const int kontoArt = int(s.LArt_Nr());
                    if (kontoArt < 0 || kontoArt > 7)
                        continue;
                    // Kinds 2 to 7 get no bit and therefore fail the mask test below, whatever the
                    // pattern says.
                    const int bit = kontoArt <= 1 ? (1 << kontoArt) : 0;
                    if (!(einMaske & bit) || !PasstZuMuster(nr, einMuster))
                        continue;
                    // The exclusion has its own kind mask: with "|8450@G" an account 8450 of kind
                    // 0 stays included.
                    if (mitAusschluss && (ausMaske & bit) && PasstZuMuster(nr, ausMuster))
                        continue;
                    zuordnen(s);
                    // Each linked account takes the next sort number. Coming in with 10, two
                    // matches get 11 and 12 and the counter ends at 13, so the next line begins at
                    // 14; gaps occur, the order holds.
                    ++zaehler;
                }
                Q_UNUSED(erste);
            } else {
                s.SetKeyKontonummer(objekt);
                s.GetPB()->Get(5);
                if (s.GetPB()->status() == 0)
                    zuordnen(s);
            }
        }
        // Covers an unknown single number or code as well as a pattern that fitted no account.
        if (gemacht == 0) {
            e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 Code: %2 GliederRoot: %3").arg(tabelle, objekt, root.LBezeichnung().trimmed()));
            AbortTransaction();
            zaehler = zaehlerVorher;
            return false;
        }
        EndTransaction();
        return true;
    } catch (const TFeldFehler& x) {
        AbortTransaction();
        zaehler = zaehlerVorher;
        Melden(e, tabelle, x);
    } catch (const EConvertError& x) {
        AbortTransaction();
        zaehler = zaehlerVorher;
        Melden(e, tabelle, {f.letztesFeld, f.letzterWert, x.Message()});
    } catch (const EAbortWithTransaction&) {
        // Not turned into a protocol line: the caller has to see it, since it is meant to end more
        // than this one assignment.
        AbortTransaction();
        throw;
    } catch (const Exception&) {
        AbortTransaction();
        zaehler = zaehlerVorher;
        e.protokoll->Protokollieren(QStringLiteral("Fehler beim Speichern (ein Feldwert fehlt) -> T: %1").arg(tabelle));
    }
    return false;
}

} // namespace IniText
