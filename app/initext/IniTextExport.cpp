/*
 * Writes the records of one table as text lines of up to 100 columns, steered by field lists of
 * the form "path=column". ExportiereTabelle walks the records, gets the value for a field mostly
 * through EigenschaftAlsText, places it by column number and has ZeileAus join the line for one of
 * two files. Structure keys take another way: GliederschluesselZeilen numbers the whole tree
 * first, stores the numbers in the database and returns finished lines. ErsetzeIDFelder is not
 * called by the export, so a field list with ID entries has to pass through it beforehand.
 * Failures of single records are collected in a TFehlerListe and counted.
 */
#include "app/initext/IniTextExport.h"

#include "app/services/QxrLibText.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"
#include "app/exchange/engine/ExImMgr.h"
#include "datamodel/layouts/DMandantBase.h"
#include "base/records/SSMkAccStatus.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccDD.h"
#include "app/masterdata/FBaseStamm.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <map>
#include <tuple>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace IniText {

void TFehlerListe::Hinzufuegen(const QString& message)
{
    // The message is stored before the callback runs, so a callback that looks at the list already
    // finds it there. Without a callback messages are only collected.
    fZeilen << message;
    if (angezeigt)
        angezeigt(message);
}

QString ErsetzeIDFelder(QString text, bool reImport)
{
    text = ErstesVorkommenErsetzen(text, QStringLiteral("Sachkonto_ID"), QStringLiteral("Sachkonto.Ktonr"));
    if (!text.contains(QLatin1String("Bank_ID"), Qt::CaseInsensitive))
        return text;
    text = ErstesVorkommenErsetzen(text, QStringLiteral("Bank_ID"), QStringLiteral("Bank.Nation_Code=n1,Bank.Blz=n2,Bank.Plz=n3,Bank.Ort=n4"));
    // The numbers still stand behind the inserted text, after the last "=" of the whole list. They
    // must be read before the next step cuts them off.
    const QString zahlen = text.mid(text.lastIndexOf(u'=') + 1);
    // Whatever follows the bank's entry is dropped: it must be the last one.
    text = text.left(text.indexOf(QLatin1String("n4")) + 2);
    const QStringList teile = zahlen.split(u'/');
    std::array<int, 4> n{};
    // Missing or unreadable numbers stay 0, others are limited to 0 to 255.
    for (int i = 0; i < 4 && i < teile.size(); ++i)
        n[size_t(i)] = std::clamp(teile.at(i).trimmed().toInt(), 0, 255);
    // A list for reimport takes the four numbers as they stand: "Bank_ID=5/6/7/8" becomes
    // Bank.Nation_Code=5, Bank.Blz=6, Bank.Plz=7 and Bank.Ort=8. The export derives its columns
    // from the first number alone.
    const std::array<int, 4> spalten = reImport ? n : std::array<int, 4>{n[0] + 1, n[0], n[0] + 2, n[0] + 3};
    for (int i = 0; i < 4; ++i)
        text = ErstesVorkommenErsetzen(text, QStringLiteral("n%1").arg(i + 1), QString::number(spalten[size_t(i)]));
    if (reImport)
        return text;
    QStringList entries = FelderZerlegen(text);
    for (int i = 0; i < entries.size(); ++i) {
        if (EintragName(entries.at(i)) != QLatin1String("Bank.Blz"))
            continue;
        entries.removeAt(i);
        for (int k = i; k < entries.size(); ++k)
            entries[k] = EintragName(entries.at(k)) + u'=' + QString::number(EintragWert(entries.at(k)).toInt() - 1);
        break;
    }
    return entries.join(u',');
}

namespace {

QString ZahlText(Extended value, int decimals, bool mitNullen, const TIECommon& common)
{
    // QString::number writes a point and no grouping whatever the system's locale, so the steps
    // below can rely on that form and put in the separators of the description.
    QString t = QString::number(double(value), 'f', decimals);
    // Zeros are cut only behind a decimal point; without this check 100 with no decimals would
    // shrink to 1.
    if (!mitNullen && t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // The sign is taken off before grouping, because it would count as a digit: -123456 would
    // otherwise become "-.123.456".
    const bool negativ = t.startsWith(u'-');
    if (negativ)
        t.remove(0, 1);
    const qsizetype punkt = t.indexOf(u'.');
    QString ganz = punkt < 0 ? t : t.left(punkt);
    const QString rest = punkt < 0 ? QString() : t.mid(punkt + 1);
    // Working from the right keeps the positions still to come valid. 1234567.5 with the default
    // separators goes from "1234567" over "1234.567" to "1.234.567" and ends as "1.234.567,5".
    if (!common.TTCh.isEmpty())
        for (qsizetype p = ganz.size() - 3; p > 0; p -= 3)
            ganz.insert(p, common.TTCh.at(0));
    QString r = ganz;
    if (!rest.isEmpty())
        r += (common.DPCh.isEmpty() ? QChar(u',') : common.DPCh.at(0)) + rest;
    // A small negative value such as -0.001 with two decimals has been cut down to "0" by now and
    // loses its sign.
    return negativ && r != QLatin1String("0") ? u'-' + r : r;
}

QString WertText(TValue* v, const TIECommon& common)
{
    if (!v)
        return QString();
    if (auto* b = dynamic_cast<TValueBoolean*>(v))
        return b->GetAsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* d = dynamic_cast<TValueDateTime*>(v))
        return DatumText(d->GetAsDateTime());
    if (auto* d = dynamic_cast<TValueDate*>(v))
        return DatumText(d->GetAsDateTime());
    if (auto* f = dynamic_cast<TValueDouble*>(v))
        return ZahlText(f->GetValue(), 6, false, common);
    if (auto* f = dynamic_cast<TValueFloat*>(v))
        return ZahlText(f->GetValue(), 2, false, common);
    // Values of the remaining types are passed on as GetAsString gives them, without the
    // separators of the description.
    QString t = v->GetAsString();
    // A text that begins with a zero character counts as empty.
    if (!t.isEmpty() && t.front() == QChar(0))
        return QString();
    return t;
}

TRelate* VerweisNamens(TRecord* rec, const QString& name)
{
    TTable* t = rec->GetTable();
    // Only relations whose fDTable is the record's own table are considered; a relation of the
    // same name listed for the other side is passed over.
    for (int i = 0; t && i < t->GetRelationCount(); ++i)
        if (TRelate* r = t->GetRelation(i); r->fDTable == t && r->fName.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// The value at a property path; nullopt when the path ends at a missing related record.
// The property chain of a path from a record class, resolved once per class and path (a run asks
// for the same few paths of every record); none when the path is no property path.
const TCPropInfoChain* Eigenschaftskette(const TClassInfo* klasse, const QString& path)
{
    static std::map<std::pair<const TClassInfo*, QString>, std::unique_ptr<TCPropInfoChain>> ketten;
    // try_emplace also enters paths that turn out to be no property, with a null pointer, so a
    // failed resolution is not repeated for the next record. The chains stay in the map until the
    // program ends, which keeps the returned pointer valid.
    auto [it, neu] = ketten.try_emplace({klasse, path});
    if (neu) {
        auto chain = std::make_unique<TCPropInfoChain>();
        chain->SetRootClass(klasse);
        if (chain->SetPropNameSafe(path))
            it->second = std::move(chain);
    }
    return it->second.get();
}

// A property path has precedence; only when it cannot be resolved is the part before the first dot
// tried as a relation. A related record that is missing or unreadable gives an empty text, an
// unknown name an exception.
std::optional<QString> PfadText(TRecord* rec, const QString& path, const TIECommon& common, bool ordinal, bool kurz)
{
    if (const TCPropInfoChain* kette = Eigenschaftskette(rec->ClassType(), path)) {
        const TCPropInfoChain& chain = *kette;
        // An enumeration kept as a reference to its entry: the entry's short text or its text.
        if (chain.GetLastProp()->GetPropInfo()->PropType->Kind == tkClass) {
            // The owner is the object that holds the last property; when the path breaks off
            // before it, there is nothing to read and the text is empty.
            const TInstance owner = chain.LastInstance(TInstance(rec));
            TObject* o = owner ? chain.GetLastProp()->GetObjProp(owner).AsObject() : nullptr;
            if (auto* e = dynamic_cast<TDDEnum*>(o))
                return kurz ? e->GetShort().trimmed() : ordinal ? QString::number(e->GetOrdinal()) : e->GetText().trimmed();
            return QString();
        }
        const std::unique_ptr<TValue> v = chain.CreateValue(TInstance(rec));
        // Only ordinal values have a number to give; with any other type the request is ignored
        // and the normal text is returned.
        if (ordinal)
            if (auto* o = dynamic_cast<TValueOrd*>(v.get()))
                return QString::number(o->GetValue());
        return WertText(v.get(), common);
    }
    const qsizetype dot = path.indexOf(u'.');
    TRelate* rel = dot < 0 ? nullptr : VerweisNamens(rec, path.left(dot));
    if (!rel)
        throw Exception(QStringLiteral("Unbekanntes Feld \"%1\"").arg(path));
    // This check comes before CreateRelRec, so no record is created for an empty reference.
    if (rec->RelIsNull(rel))
        return QString();
    std::unique_ptr<TRecord> ziel(rec->CreateRelRec(rel));
    if (ziel->GetPB()->status() != 0)
        return QString();
    // The rest of the path is resolved anew from the related record, so relations can be chained:
    // "A.B.c" reads c from the record that B names in A's record. The text is finished before ziel
    // is destroyed.
    return PfadText(ziel.get(), path.mid(dot + 1), common, ordinal, kurz);
}

} // namespace

QString EigenschaftAlsText(TRecord* rec, const QString& name, const TIECommon& common)
{
    QString path = name;
    bool ordinal = false, kurz = false;
    // "_Nr" names an enumeration's ordinal, ".short" its short text.
    if (path.endsWith(QLatin1String(".short"))) {
        path.chop(6);
        kurz = true;
    } else if (path.endsWith(QLatin1String("_Nr"))) {
        // "_Nr" is cut off only if the whole path is no property, so a property whose real name
        // ends that way is still read under it. The ".short" ending is removed without such a
        // test.
        TCPropInfoChain chain;
        chain.SetRootClass(rec->ClassType());
        if (!chain.SetPropNameSafe(path)) {
            path.chop(3);
            ordinal = true;
        }
    }
    return PfadText(rec, path, common, ordinal, kurz).value_or(QString());
}


namespace {

// zeilen holds the finished "name=value" lines of a key except Code, Kopf and Summencode, which
// are known only during the walk and are put in front then.
struct TSchluessel {
    int32_t id = 0, vorgaenger = 0, art = 0, sortierung = 0, tiefe = 0;
    QStringList zeilen;
};

} // namespace

// Returns one list of "name=value" lines per key in file order, and as a side effect stores the
// new numbers in fDosCode and fDosKopf. ergaenzen may be empty.
std::vector<QStringList> GliederschluesselZeilen(const TIECommon& common, const std::function<void(int32_t)>& ergaenzen)
{
    // The roots in the order of VorgaengerGliederungstiefeSortierungID, each one's items brought
    // in before its keys are read.
    std::vector<int32_t> wurzeln;
    {
        // The roots are collected in a block of their own, so that this record object is gone
        // before ergaenzen runs.
        TBaseGliederschluessel g;
        g.GetPB()->SetStatusFilter({4, 9});
        std::vector<std::tuple<int32_t, int32_t, int32_t>> r;
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (g.fVorgaenger == 0)
                r.emplace_back(g.fGliederungstiefe, g.fSortierung, g.fID);
        // Tuples compare from left to right: depth, then Sortierung, then ID. The ID settles ties,
        // so two exports of the same data number the roots alike.
        std::sort(r.begin(), r.end());
        for (const auto& [t, s, id] : r)
            wurzeln.push_back(id);
    }
    if (ergaenzen)
        for (int32_t w : wurzeln)
            ergaenzen(w);
    std::map<int32_t, TSchluessel> alle;
    std::map<int32_t, std::vector<int32_t>> kinder;
    {
        auto eigen = std::make_unique<TGliederschluessel>();
        TGliederschluessel* g = eigen.get();
        g->GetPB()->SetStatusFilter({4, 9});
        for (g->GetPB()->First(); g->GetPB()->status() == 0; g->GetPB()->Next()) {
            TSchluessel k{g->fID, g->fVorgaenger, g->fArt_ID, g->fSortierung, g->fGliederungstiefe, {}};
            const auto b = [](TLogical v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
            // ExportiereTabelle looks up its fields by these names. If one is renamed here, the
            // column in the file stays empty without an error.
            k.zeilen = {QStringLiteral("Kurzbezeichnung=") + g->LKurzbezeichnung().trimmed(),
                        QStringLiteral("Bezeichnung=") + g->LBezeichnung().trimmed(),
                        QStringLiteral("Gliederkopf_Art=") + (g->LArt() ? g->LArt()->GetShort().trimmed() : QString()),
                        QStringLiteral("Summe=") + b(g->fSumme),
                        QStringLiteral("Details=") + b(g->fDetails),
                        QStringLiteral("Summentext=") + b(g->fSummentext),
                        QStringLiteral("Ueberschrift=") + b(g->fUeberschrift),
                        QStringLiteral("ID=") + QString::number(g->fID),
                        QStringLiteral("Kontenkennung=") + g->LAutoGld_KtoNr().trimmed(),
                        QStringLiteral("Stellenanzahl=") + QString::number(g->fAutoGld_Anzahl),
                        QStringLiteral("TVBStelle=") + QString::number(g->fAutoGld_TVB),
                        QStringLiteral("Summenbezeichnung=") + g->LSummenBezeichnung().trimmed(),
                        QStringLiteral("Seitenwechsel=") + b(g->fSeitenwechsel)};
            alle.emplace(k.id, k);
        }
    }
    // Keys without a predecessor are the roots and go into no child list. A key whose predecessors
    // do not lead to a root is not reached by the walk and gets neither lines nor numbers.
    for (const auto& [id, k] : alle)
        if (k.vorgaenger != 0)
            kinder[k.vorgaenger].push_back(id);
    // Children of a key by Sortierung and ID (ArtVorgaengerSortierungID; they share the root's Art).
    for (auto& [v, l] : kinder)
        std::sort(l.begin(), l.end(), [&alle](int32_t a, int32_t b) {
            return std::pair(alle[a].sortierung, a) < std::pair(alle[b].sortierung, b);
        });
    std::vector<QStringList> result;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> nummern; // id, code, head
    const auto schreiben = [&](int32_t id, int kopf, int summencode) {
        // The code is the position in the output, counted from 1 and running on across all heads,
        // while Kopf rises by one per root.
        const int code = int(result.size()) + 1;
        QStringList z{QStringLiteral("Code=%1").arg(code), QStringLiteral("Kopf=%1").arg(kopf), QStringLiteral("Summencode=%1").arg(summencode)};
        z << alle[id].zeilen;
        result.push_back(z);
        nummern.emplace_back(id, code, kopf);
    };
    int kopf = 0;
    for (int32_t w : wurzeln) {
        ++kopf;
        // The root comes ahead of its tree with level 10. With children A and B and a child A1
        // below A the order is root (code 1, level 10), A1 (2, 8), A (3, 9), B (4, 9).
        schreiben(w, kopf, 10);
        // Children before their parents, deepest first; levels stop at the ninth below the root.
        std::function<void(int32_t, int)> unten = [&](int32_t id, int summencode) {
            // Level 9 is a child of the root and 1 the ninth level below it, so a tenth arrives
            // with 0. The exception comes before the transaction begins, so no number has been
            // changed yet.
            if (summencode < 1)
                throw Exception(QStringLiteral("Die Gliederung ist tiefer als neun Ebenen (Schlüssel %1)").arg(id));
            // kinder[id] adds an empty entry for a key without children. That is allowed during
            // the outer loops, since a std::map keeps references to its other entries valid.
            for (int32_t k : kinder[id])
                unten(k, summencode - 1);
            schreiben(id, kopf, summencode);
        };
        for (int32_t k : kinder[w])
            unten(k, 9);
    }
    // The numbers the assignments refer to, for every key at once.
    std::map<int32_t, std::pair<int32_t, int32_t>> neu;
    for (const auto& [id, code, k] : nummern)
        neu[id] = {code, k};
    // All numbers change in one transaction. If only some were stored, assignments exported later
    // would mix codes of the old and the new numbering.
    BeginTransaction();
    try {
        TBaseGliederschluessel g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next()) {
            const auto it = neu.find(g.fID);
            // Records whose numbers already fit are not written, so repeating the export of an
            // unchanged tree updates nothing. Keys the walk did not reach keep their old numbers.
            if (it == neu.end() || (g.fDosCode == it->second.first && g.fDosKopf == it->second.second))
                continue;
            g.fDosCode = it->second.first;
            g.fDosKopf = it->second.second;
            g.GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        // The transaction is undone first and the exception then passed on, so the caller receives
        // no lines that lack their stored numbers.
        AbortTransaction();
        throw;
    }
    return result;
}

namespace {

bool IstAdressRolle(const QString& tabelle)
{
    // The fields of these three tables are read from the linked address unless marked with "@" in
    // the field list.
    return tabelle.compare(QLatin1String("Kunde"), Qt::CaseInsensitive) == 0 || tabelle.compare(QLatin1String("Lieferant"), Qt::CaseInsensitive) == 0
           || tabelle.compare(QLatin1String("Interessent"), Qt::CaseInsensitive) == 0;
}

bool HatAdresseID(const QString& tabelle)
{
    // For these tables the export writes an account number in place of the internal Adresse_ID.
    return tabelle.compare(QLatin1String("Adresse_Bank"), Qt::CaseInsensitive) == 0
           || tabelle.compare(QLatin1String("Adresse_UIDNR"), Qt::CaseInsensitive) == 0
           || tabelle.compare(QLatin1String("Ansprechpartner"), Qt::CaseInsensitive) == 0;
}

// The customer's and the vendor's account number of an address (empty where it has none).
void AdressKonten(int32_t adresseID, QString& kunde, QString& lieferant)
{
    const std::unique_ptr<TRecord> r = StammRecordZuID(TAdresse::StaticClass(), adresseID);
    auto* adresse = dynamic_cast<TAdresse*>(r.get());
    // Both texts are left untouched when there is no address, and one is set only if its account
    // exists; the caller has to hand in empty ones.
    if (!adresse)
        return;
    if (TKunde* k = adresse->LKunde())
        kunde = k->LKtonr().trimmed();
    if (TLieferant* l = adresse->LLieferant())
        lieferant = l->LKtonr().trimmed();
}

QString OhneEndungen(QString name)
{
    // remove() takes out the endings wherever they occur: "Waehrung.Code" becomes "Waehrung",
    // while "Nation_Code" stays, as it has no dot.
    return name.remove(QLatin1String(".Code")).remove(QLatin1String("_Nr")).remove(QLatin1String(".short"));
}

class TZeilenDatei {
public:
    TZeilenDatei(const QString& path, bool oem) : fFile(path), fOem(oem)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Opening empties an existing file at once, so its earlier content is lost even if no
        // record follows.
        if (!fFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), fFile.errorString()));
    }
    void Zeile(const QString& line)
    {
        // OEM2Ansi is named for the import; when writing, the same switch selects the opposite
        // conversion.
        fFile.write(fOem ? AnsiZuOem(line) : StrToAnsi(line));
        fFile.write("\r\n");
    }
    // Has to be asked before Schliessen: a closed file reports position 0 and would look empty.
    qint64 Groesse() { fFile.flush(); return fFile.pos(); }
    void Schliessen() { fFile.close(); }
    QString Pfad() const { return fFile.fileName(); }

private:
    QFile fFile;
    bool fOem;
};

bool Leerzeichen(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The columns 1 to 100 joined by the separator, trailing blanks and tabs cut off. The empty columns
// after the last filled one are only separators, which a blank or tab separator loses again.
QString ZeileAus(const std::array<QString, 101>& spalten, QChar del)
{
    int letzte = 0;
    for (int i = 100; i >= 1 && letzte == 0; --i)
        if (!spalten[size_t(i)].isEmpty())
            letzte = i;
    qsizetype laenge = 100;
    // This sum only sizes the buffer, so the line does not have to grow step by step.
    for (int i = 1; i <= letzte; ++i)
        laenge += spalten[size_t(i)].size();
    QString line;
    line.reserve(laenge);
    for (int i = 1; i <= letzte; ++i) {
        if (i > 1)
            line += del;
        line += spalten[size_t(i)];
    }
    // Other separators fill the line up to 100 columns, that is 99 separators. With ";" and only
    // columns 1 and 3 filled, two stand between the values and 97 follow; an empty record has all
    // 99.
    if (!Leerzeichen(del))
        line += QString(letzte == 0 ? 99 : 100 - letzte, del);
    while (!line.isEmpty() && Leerzeichen(line.back()))
        line.chop(1);
    return line;
}

} // namespace

TExportErgebnis ExportiereTabelle(const TTabellenExport& a)
{
    TTable* table = dbMandant ? dbMandant->GetTable(a.tabelle) : nullptr;
    const TRecordClassInfo* cls = TBaseMgr::RecordClassFor(table);
    if (!cls)
        throw Exception(QStringLiteral("Die Tabelle \"%1\" fehlt!").arg(a.tabelle));
    std::unique_ptr<TRecord> rec(cls->Create());
    const bool gliederung = a.tabelle.compare(QLatin1String("Gliederschluessel"), Qt::CaseInsensitive) == 0;
    const bool firma = a.tabelle.compare(QLatin1String("Firma"), Qt::CaseInsensitive) == 0;
    const bool mahnart = a.tabelle.compare(QLatin1String("Mahnart"), Qt::CaseInsensitive) == 0;
    const bool sachkonto = a.tabelle.compare(QLatin1String("Sachkonto"), Qt::CaseInsensitive) == 0;
    const bool rolle = IstAdressRolle(a.tabelle);
    const bool interessent = a.tabelle.compare(QLatin1String("Interessent"), Qt::CaseInsensitive) == 0;
    const bool adresseID = HatAdresseID(a.tabelle);

    // datei2 exists only when a second path is given. zweite below becomes true only in that case,
    // so datei2 is not used while it is null.
    auto datei1 = std::make_unique<TZeilenDatei>(a.datei1, a.common.OEM2Ansi);
    std::unique_ptr<TZeilenDatei> datei2;
    if (!a.datei2.isEmpty())
        datei2 = std::make_unique<TZeilenDatei>(a.datei2, a.common.OEM2Ansi);
    // The fields' names and columns, read once for every record.
    struct TFeld {
        QString name, spalteText;
        int spalte = 0;
        bool spalteOk = false;
    };
    const auto felderLesen = [](const QStringList& eintraege) {
        std::vector<TFeld> r;
        for (const QString& e : eintraege) {
            TFeld f {EintragName(e), EintragWert(e)};
            // A column that is no number is only noted here. The exception follows in the record
            // loop, where it is reported with table, field and value.
            f.spalte = f.spalteText.toInt(&f.spalteOk);
            r.push_back(std::move(f));
        }
        return r;
    };
    const std::vector<TFeld> felder1 = felderLesen(a.felder1), felder2 = felderLesen(a.felder2);
    int fehler = 0, zaehler = 0;
    QString kopf;
    bool kopfGeschrieben1 = false, kopfGeschrieben2 = false;
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter({4, 9});
    pb->SetKeyNo(0);
    // Structure keys are written from the walk's lines, one "record" per key.
    std::vector<QStringList> schluessel;
    size_t naechster = 0;
    if (gliederung) {
        try {
            schluessel = GliederschluesselZeilen(a.common, a.gliederungErgaenzen);
        } catch (const EAbortWithTransaction&) {
            throw;
        } catch (const Exception& e) {
            if (a.fehler)
                a.fehler->Hinzufuegen(QStringLiteral("Fehler -> T: %1 F: %2 W: %3  => %4").arg(a.tabelle, QString(), QString(), e.Message()));
            // Without the tree there is nothing to write: the whole table counts as one error and
            // as not exported.
            return {1, false};
        }
    } else {
        pb->First();
    }
    // One loop serves two sources: an index into the prepared lines for structure keys, the record
    // cursor otherwise. The cast to void gives both arms of the step the same type. A continue in
    // the body still runs the step.
    for (; gliederung ? naechster < schluessel.size() : pb->status() == 0; gliederung ? void(++naechster) : pb->Next()) {
        // Declared outside the try block so that the handler can name the field and value at which
        // the record failed.
        QString feld, wert;
        try {
            // Without a second file, Mahnart records whose Waehrung_MA_1_ID is 0 are left out.
            // This comes before the counter is raised, so they leave no gap in the AutoInc
            // numbers.
            if (mahnart && a.datei2.isEmpty() && EigenschaftAlsText(rec.get(), QStringLiteral("Waehrung_MA_1_ID"), a.common).toInt() == 0)
                continue;
            // Columns are numbered from 1, so index 0 stays unused and 100 is the highest valid
            // index.
            std::array<QString, 101> spalten;
            ++zaehler;
            if (a.fortschritt)
                a.fortschritt(zaehler);
            // The second file takes Mahnart records not marked Fuer_Kunde, Sachkonto records with
            // a Mwst_Art_Nr other than maKeine and all Firma records. Records of other tables stay
            // in the first one.
            bool zweite = false;
            if (datei2) {
                if (mahnart)
                    zweite = EigenschaftAlsText(rec.get(), QStringLiteral("Fuer_Kunde"), a.common) != QLatin1String("1");
                else if (sachkonto) {
                    // the field's text is the kind's name, never "0": compare the kind itself
                    if (const auto* sk = dynamic_cast<const TBaseSachkonto*>(rec.get()))
                        zweite = sk->LMwst_Art_Nr() != maKeine;
                } else if (firma)
                    zweite = true;
            }
            // A role's address fields come from one read of its address per record.
            std::unique_ptr<TRecord> adresse;
            TRelate* adresseVerweis = nullptr;
            bool adresseGelesen = false;
            const auto adressText = [&](const QString& name) {
                // The address is read at the first field that needs it and kept for the rest of
                // this record. An empty or unreadable reference also counts as read and gives
                // empty texts. Without a relation of that name the whole path "Adresse." plus name
                // is tried on the record itself.
                if (!adresseGelesen) {
                    adresseGelesen = true;
                    adresseVerweis = VerweisNamens(rec.get(), QStringLiteral("Adresse"));
                    if (adresseVerweis && !rec->RelIsNull(adresseVerweis)) {
                        adresse.reset(rec->CreateRelRec(adresseVerweis));
                        if (adresse->GetPB()->status() != 0)
                            adresse.reset();
                    }
                }
                if (!adresseVerweis)
                    return EigenschaftAlsText(rec.get(), QStringLiteral("Adresse.") + name, a.common);
                return adresse ? EigenschaftAlsText(adresse.get(), name, a.common) : QString();
            };
            QString lieferantNr;
            int adresseSpalte = 0;
            for (const TFeld& f : zweite ? felder2 : felder1) {
                feld = f.name;
                const QString& spalteText = f.spalteText;
                // The heading is collected while the first counted record is processed. A field
                // with column 0 is not written and so gets no heading.
                if (a.kopfzeile && zaehler == 1 && spalteText != QLatin1String("0"))
                    kopf += (kopf.isEmpty() ? QString() : QString(a.common.Del)) + OhneEndungen(feld);
                wert.clear();
                if (feld.compare(QLatin1String("AutoInc"), Qt::CaseInsensitive) == 0) {
                    wert = QString::number(zaehler);
                } else if (feld == QLatin1String("Firma2")) {
                    wert = QStringLiteral("1");
                } else if (adresseID && feld.compare(QLatin1String("Adresse_ID"), Qt::CaseInsensitive) == 0) {
                    QString kunde, lieferant;
                    AdressKonten(EigenschaftAlsText(rec.get(), QStringLiteral("Adresse_ID"), a.common).toInt(), kunde, lieferant);
                    // The customer's number has precedence and the vendor's replaces it only where
                    // there is none. If both exist, the vendor's is kept for a second line.
                    wert = kunde.isEmpty() ? lieferant : kunde;
                    if (!kunde.isEmpty() && !lieferant.isEmpty())
                        lieferantNr = lieferant;
                } else if (gliederung) {
                    const QStringList& z = schluessel[naechster];
                    // The names are compared without regard to case; a field that none of the
                    // key's lines carries stays empty.
                    for (const QString& l : z)
                        if (EintragName(l).compare(feld, Qt::CaseInsensitive) == 0)
                            wert = EintragWert(l);
                } else if (feld.compare(QLatin1String("Buchungsjahr_ID"), Qt::CaseInsensitive) == 0) {
                    wert.clear();
                } else if (rolle) {
                    // In a role table "x@Ktonr" reads Ktonr from the role's own record and ignores
                    // what stands before the "@"; a name without "@" is read from the address.
                    const qsizetype at = feld.indexOf(u'@');
                    if (at >= 0)
                        wert = EigenschaftAlsText(rec.get(), feld.mid(at + 1), a.common);
                    else if (feld == QLatin1String("Nummer"))
                        wert = interessent && a.adressNummer ? adressText(QStringLiteral("Nummer")) : QString();
                    else
                        wert = adressText(feld);
                } else if (firma && feld.contains(u'@')) {
                    wert.clear();
                } else {
                    wert = EigenschaftAlsText(rec.get(), feld, a.common);
                }
                if (!f.spalteOk)
                    throw Exception(QStringLiteral("Die Spalte \"%1\" ist keine Zahl").arg(spalteText));
                const int spalte = f.spalte;
                // Larger numbers would write beyond the array. Only this column is dropped: the
                // record is still exported and the case does not count as an error.
                if (spalte > 100) {
                    if (a.spalteZuGross)
                        a.spalteZuGross(QStringLiteral("Spalten-Nummer zu groß -> T: %1 F: %2 W: %3 Spalte: %4").arg(a.tabelle, feld, wert).arg(spalte));
                    continue;
                }
                // Column 0 means not exported, yet the value has been fetched by now, so an
                // unknown field name fails even there. If two fields share a column, the later one
                // wins.
                if (spalte > 0) {
                    spalten[size_t(spalte)] = wert.trimmed();
                    if (!lieferantNr.isEmpty() && feld.compare(QLatin1String("Adresse_ID"), Qt::CaseInsensitive) == 0)
                        adresseSpalte = spalte;
                }
            }
            const QString line = ZeileAus(spalten, a.common.Del);
            if (!zweite) {
                // The heading is held back until a file gets its first line, so a file without
                // records stays empty and is removed at the end.
                if (!kopf.isEmpty() && !kopfGeschrieben1) {
                    datei1->Zeile(kopf);
                    kopfGeschrieben1 = true;
                }
                datei1->Zeile(line);
            } else {
                if (!kopf.isEmpty() && !kopfGeschrieben2) {
                    datei2->Zeile(kopf);
                    kopfGeschrieben2 = true;
                }
                datei2->Zeile(line);
            }
            // An address that is both customer and vendor gets two lines, equal except for this
            // column: with accounts 10001 and 70001 the first carries 10001, the second 70001.
            if (adresseSpalte > 0) {
                spalten[size_t(adresseSpalte)] = lieferantNr;
                (zweite ? datei2 : datei1)->Zeile(ZeileAus(spalten, a.common.Del));
            }
        } catch (const EAbort&) {
            throw;
        } catch (const EAbortWithTransaction&) {
            throw;
        } catch (const Exception& e) {
            // The lines are written only after all fields have been read, so a record with a
            // failing field leaves no partial line. It has used up its running number, and the
            // loop goes on with the next one.
            ++fehler;
            if (a.fehler)
                a.fehler->Hinzufuegen(QStringLiteral("Fehler -> T: %1 F: %2 W: %3  => %4").arg(a.tabelle, feld, wert, e.Message()));
            // The keys' lines belong together: the first failure ends their file.
            if (gliederung)
                break;
        }
    }
    const bool leer1 = datei1->Groesse() == 0;
    datei1->Schliessen();
    if (datei2) {
        const bool leer2 = datei2->Groesse() == 0;
        datei2->Schliessen();
        if (leer2)
            QFile::remove(a.datei2);
    }
    if (leer1)
        QFile::remove(a.datei1);
    // The second value tells whether something was exported. Firma counts as exported even without
    // a first file, because its lines may all have gone to the second.
    return {fehler, !leer1 || firma};
}

} // namespace IniText
