/*
 * Turns the lines of exported table files into saved records. ImportiereWinStammDateien walks the
 * known tables, finds each one's section in the description and hands its file to
 * TabelleImportieren, which splits it into lines. Structure tables go to importers of their own;
 * for the other tables one detail form is created, and TRecordImport plays each line into it: look
 * for an existing record, load the form, fill controls or record fields, validate, save. Each line
 * has its own transaction, except for cost assignments, where one spans all lines of an account.
 * Rejected lines are collected in a temporary file, which can replace the source file.
 */
#include "app/initext/IniTextImport.h"

#include "app/initext/IniGliederungImport.h"
#include "app/initext/IniVorlagen.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseUidnrD.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FSachkontoKstD.h"
#include "app/services/QxrLibDatei.h"
#include "app/services/QxrLibText.h"
#include "base/controls/FCustDetail.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Values.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "base/records/SSTypes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSaveFile>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <memory>

namespace IniText {

// The value of art decides where a message goes: 0 stores and shows it, 1 only stores it, 2 only
// shows it, and 3 carries no text of its own but marks the last stored entry as corrected.
void TImportProtokoll::Protokollieren(const QString& text, int art)
{
    if (art == 3) {
        // The mark lands on whichever entry is last, so the call with 3 has to follow the message
        // it belongs to before another one is stored. With no entries there is nothing to mark,
        // but the display is still told.
        if (!eintraege.isEmpty())
            eintraege.last() += QStringLiteral(" ==> korrigiert");
        if (korrigiertAnzeigen)
            korrigiertAnzeigen();
        return;
    }
    if (art == 0 || art == 1)
        eintraege << text;
    // The client number is put only before the shown text; the stored entry stays without it. For
    // client 3 the display gets: Mandant "3": followed by the text.
    if (art != 1 && anzeigen)
        anzeigen(mandant != 0 ? QStringLiteral("Mandant \"%1\": %2").arg(mandant).arg(text) : text);
}

// Builds the path of a table's file from the name in its section. The caller looks the result up
// in the set of chosen files by plain string comparison, so the names in that set must be spelled
// exactly as this function returns them.
QString TabellenDatei(const QString& ordner, const QString& dateiName)
{
    QString n = QDir::fromNativeSeparators(dateiName.trimmed());
    // A bare name is appended to the folder without adding a separator, so ordner has to end with
    // one. A name that contains a slash is taken as a path of its own and the folder is ignored.
    if (!n.contains(u'/'))
        n = ordner + n;
    // Only the last path part is checked for a dot: "KUNDEN" becomes "KUNDEN.txt", while a dot in
    // a folder name does not count as an extension.
    if (!QFileInfo(n).fileName().contains(u'.'))
        n += QStringLiteral(".txt");
    // Files written under Windows differ in case from their descriptions.
    if (!QFileInfo::exists(n)) {
        const QFileInfo fi(n);
        for (const QString& e : QDir(fi.path()).entryList(QDir::Files))
            if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
                return QDir(fi.path()).filePath(e);
    }
    // A file that exists in no spelling is still returned by name; the error is raised when
    // ZeilenLesen tries to open it.
    return n;
}

namespace {

// One data line of a table file: its bytes as read (for the rejected-lines file) and its values.
struct TZeile {
    // Holds the line without its line end; the rejected-lines file gets a fresh CR LF when the
    // line is written there.
    QByteArray roh;
    QStringList werte;
};

// The fields of one line's record import that are handled before the general loop.
bool Sonderfeld(const QString& name)
{
    static const QStringList s{QStringLiteral("Adresse_ID"), QStringLiteral("Sachkonto_ID"), QStringLiteral("Bank_ID"),
                               QStringLiteral("PrArtikel_ID"), QStringLiteral("Buchungsjahr_ID"), QStringLiteral("Firma2")};
    return s.contains(name);
}

QString Wert(const QString& feld, const QStringList& felder, const QStringList& werte) { return ZuordnungsWert(feld, felder, werte); }

// Looks a field up by name without regard to case. A null record, a record without a table and an
// unknown name all give nullptr, so callers test just the result.
TField* FeldNamens(TRecord* rec, const QString& name)
{
    TTable* t = rec ? rec->GetTable() : nullptr;
    for (int i = 0; t && i < t->GetFieldCount(); ++i)
        if (t->GetField(i)->fName.compare(name, Qt::CaseInsensitive) == 0)
            return t->GetField(i);
    return nullptr;
}

// A number in the text of the description's separators as the program's fixed format reads it.
Extended ZahlLesen(const QString& text, const TIECommon& c)
{
    // A description without a decimal character falls back to the comma; a missing thousands
    // separator is passed on as the null character.
    const QChar dp = c.DPCh.isEmpty() ? QChar(u',') : c.DPCh.at(0);
    const QChar tt = c.TTCh.isEmpty() ? QChar(0) : c.TTCh.at(0);
    QString n = ZahltextNormalisieren(text.trimmed(), dp, tt);
    n.replace(u',', u'.');
    bool ok = false;
    const double d = n.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Zahl").arg(text));
    return Extended(d);
}

// The ordinal of an enumeration entry named by its number, short text or text.
int EnumAusText(TField* feld, const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // A plain number wins before the texts are compared, so an entry whose text consists of digits
    // is never found by that text; the digits are taken as the ordinal itself.
    if (ok)
        return n;
    // The tokens come in pairs, text first and ordinal second, hence the step of two and the bound
    // i + 1. With the tokens "A", "0", "B", "1" the text "b" matches at i = 2 and gives 1.
    for (const auto& a : feld->fAttributes)
        if (auto* e = dynamic_cast<TEnumAttrib*>(a.get()))
            for (int i = 0; i + 1 < e->fTokens.size(); i += 2)
                if (e->fTokens.at(i).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                    return e->fTokens.at(i + 1).toInt();
    throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Aufzählungswert").arg(text));
}

// Tells FeldSetzen whether an ordinal field accepts entry texts through EnumAusText or has to hold
// a whole number.
bool HatAufzaehlung(TField* feld)
{
    for (const auto& a : feld->fAttributes)
        if (dynamic_cast<TEnumAttrib*>(a.get()))
            return true;
    return false;
}

// A value into a record field by the field's type.
void FeldSetzen(TRecord* rec, TField* feld, const QString& text, const TIECommon& c)
{
    // The value object created for this record is the way into the field, and its class picks the
    // conversion. Text that does not fit raises EConvertError; callers catch it and log it with
    // the names they know.
    std::unique_ptr<TValue> v(feld->CreateValue(rec));
    if (auto* b = dynamic_cast<TValueBoolean*>(v.get()))
        b->SetAsBoolean(IstWahr(text));
    else if (auto* d = dynamic_cast<TValueDateTime*>(v.get())) {
        const TDateTime t = TextZuDatum(text);
        // TextZuDatum gives the null date both for blank text and for text it cannot read. Only
        // the second case is an error, so blank text stores the null date.
        if (t.Value() == NullDateTime && !text.trimmed().isEmpty())
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
        d->SetAsDateTime(t);
    } else if (auto* d = dynamic_cast<TValueDate*>(v.get())) {
        const TDateTime t = TextZuDatum(text);
        if (t.Value() == NullDateTime && !text.trimmed().isEmpty())
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
        d->SetAsDateTime(t);
    } else if (auto* o = dynamic_cast<TValueOrd*>(v.get())) {
        if (HatAufzaehlung(feld))
            o->SetAsLongint(EnumAusText(feld, text));
        else {
            bool ok = false;
            const qlonglong n = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("\"%1\" ist keine gültige ganze Zahl").arg(text));
            o->SetAsLongint(int32_t(n));
        }
    } else if (auto* f = dynamic_cast<TValueFloat*>(v.get())) {
        const Extended x = ZahlLesen(text, c);
        // Double values are stored as read. Other amounts are rounded to four decimals: 12.34567
        // becomes 123456.7, then 123457, then 12.3457.
        if (dynamic_cast<TValueDouble*>(v.get()))
            f->SetAsDouble(double(x));
        else
            f->SetAsExtended(Extended(std::round(double(x) * 10000.0) / 10000.0));
    } else {
        v->SetAsString(text);
    }
}

// The account of the number; status 0 when it exists.
void KontoLesen(TBaseKonto& k, const QString& nr)
{
    // The outcome of Get is judged by the status afterwards, so each caller has to check it before
    // using the fields of k. Key number and key buffer must both be set before the read.
    k.GetPB()->SetStatusFilter({4, 9});
    int8_t kn = 0;
    TKeyBuffer kb{};
    TBaseKonto::MakeKeyKtonr(kn, kb, nr);
    k.GetPB()->SetKeyNo(kn);
    k.GetPB()->keyBuffer() = kb;
    k.GetPB()->Get(5);
}

// The data line's account: its ledger account ("Sachkonto_ID") or its address (any other).
std::unique_ptr<TRecord> KontoErmitteln(const QString& feld, const QStringList& felder, const QStringList& werte,
                                        const QString& tabelle, TImportProtokoll* p)
{
    // An empty number gives nullptr without a message here; a number that leads to no record is
    // logged. The caller decides what a missing record means for the line.
    const QString nr = Wert(feld, felder, werte).trimmed();
    if (nr.isEmpty())
        return nullptr;
    TBaseKonto k;
    KontoLesen(k, nr);
    if (k.GetPB()->status() == 0) {
        // The field name fixes the class of the result: "Sachkonto_ID" gives a TSachkonto, any
        // other name a TBaseAdresse. Callers static_cast on the strength of the name they passed,
        // so the two must be changed together.
        std::unique_ptr<TRecord> r;
        if (feld == QLatin1String("Sachkonto_ID")) {
            auto s = std::make_unique<TSachkonto>();
            s->GetPB()->SetStatusFilter({4, 9});
            s->SetKeyID(k.fSachkonto_ID);
            s->GetPB()->Get(5);
            // The number may exist without leading to a ledger account. The ID is then 0 and
            // counts as not found, whatever the read returned; the address branch does the same.
            if (s->GetPB()->status() == 0 && k.fSachkonto_ID != 0)
                r = std::move(s);
        } else {
            auto a = std::make_unique<TBaseAdresse>();
            a->GetPB()->SetStatusFilter({4, 9});
            a->SetKeyID(k.fAdresse_ID);
            a->GetPB()->Get(5);
            if (a->GetPB()->status() == 0 && k.fAdresse_ID != 0)
                r = std::move(a);
        }
        if (r)
            return r;
    }
    p->Protokollieren(QStringLiteral("Fehler -> T: \"%1\" Konto-Nummer: \"%2\" => Datensatz konnte nicht importiert werden").arg(tabelle, nr));
    return nullptr;
}

// Table files name an address by its account number, while records refer to it by ID. A number
// that is unknown or has no address raises, which the index search logs before trying the next
// index.
int32_t AdressIDZuKontonummer(const QString& nr)
{
    TBaseKonto k;
    KontoLesen(k, nr);
    if (k.GetPB()->status() != 0 || k.fAdresse_ID == 0)
        throw EConvertError(QStringLiteral("Konto \"%1\" hat keine Adresse").arg(nr));
    return k.fAdresse_ID;
}

// The indexes the search of a table kind walks.
bool IndexErlaubt(TTabellenTyp tt, const QString& name)
{
    const auto nur = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // Limits the search to the index that identifies a record of this kind. A bank, for example,
    // is looked up by "Code" alone, while a table without a case here may use each of its unique
    // indexes.
    switch (tt) {
    case ttNormal: return !nur("Tour");
    case ttWaehrung: return !nur("Code");
    case ttNation: return !nur("Aktive_Nation");
    case ttBank:
    case ttMwstProzent: return nur("Code");
    case ttFinanzamt: return nur("Finanzamtnummer");
    case ttAdresse:
    case ttInteressent: return nur("Nummer");
    case ttKunde:
    case ttLieferant: return nur("Ktonr");
    case ttAnsprechpartner: return nur("Abteilung");
    case ttPlz: return nur("Postleitzahl");
    case ttSachkonto:
    case ttSachkonto2: return nur("Kontonummer");
    default: return true;
    }
}

// The line's existing record through the unique indexes of its table: its primary key, or none.
bool VorhandenenSatzSuchen(TMkDataSource* ds, TTabellenTyp tt, const QStringList& felder, const QStringList& werte,
                           const QString& tabelle, TImportProtokoll* p, TKeyBuffer& primaer)
{
    // Brings the names of the description into the form of the table's field names, since the
    // index segments are looked up by those: "Kunden_Nr" becomes "Kunden", "Nation.Code" becomes
    // "Nation_Code", and for customers "Kunde@Ktonr" becomes "Ktonr".
    QString komma = felder.join(u',');
    komma.remove(QStringLiteral("_Nr")).remove(QStringLiteral(".short"));
    komma.replace(QStringLiteral(".Code"), QStringLiteral("_Code")).replace(QStringLiteral(".Sprache"), QStringLiteral("_Sprache"));
    if (tt == ttKunde)
        komma.remove(QStringLiteral("Kunde@"));
    if (tt == ttLieferant)
        komma.remove(QStringLiteral("Lieferant@"));
    if (tt == ttInteressent)
        komma.remove(QStringLiteral("Interessent@"));
    const QStringList schluesselFelder = komma.split(u',');
    // A prospect line without a number is treated as new, before any index is tried.
    if (tt == ttInteressent && Wert(QStringLiteral("Nummer"), schluesselFelder, werte).isEmpty())
        return false;
    TRecordClass cls = ds->RecClass();
    TTable* t = cls ? cls->GetTable() : nullptr;
    if (!t)
        return false;
    std::unique_ptr<TRecord> rec(cls->Create());
    for (int i = 0; i < t->GetIndexCount(); ++i) {
        TIndex* x = t->GetIndex(i);
        // Unnamed indexes of one field go by that field's name.
        const QString indexName = x->fName.isEmpty() && x->GetSegmentCount() == 1 ? x->GetSegment(0)->fField->fName : x->fName;
        if (!x->GetUnique() || !IndexErlaubt(tt, indexName))
            continue;
        // The same record object serves all indexes, so values left by the previous index are
        // cleared before the next key is built.
        rec->Init();
        bool vollstaendig = x->GetSegmentCount() > 0;
        try {
            for (int s = 0; s < x->GetSegmentCount() && vollstaendig; ++s) {
                TField* f = x->GetSegment(s)->fField;
                QString name = f->fName;
                // Both names stand for the same column of the file, which holds an account number;
                // the branch below turns it into the address ID the key needs.
                if (name == QLatin1String("Eigenverwaltung_ID"))
                    name = QStringLiteral("Adresse_ID");
                const QString w = Wert(name, schluesselFelder, werte);
                // An empty key field never matches through its index.
                if (w.isEmpty()) {
                    vollstaendig = false;
                    break;
                }
                if (name == QLatin1String("Adresse_ID")) {
                    std::unique_ptr<TValue> v(f->CreateValue(rec.get()));
                    if (auto* o = dynamic_cast<TValueOrd*>(v.get()))
                        o->SetAsLongint(AdressIDZuKontonummer(w));
                    else
                        v->SetAsString(w);
                } else {
                    FeldSetzen(rec.get(), f, w, TIECommon());
                }
            }
        } catch (const Exception&) {
            // A key value that cannot be converted rules out this index alone; a later index may
            // still find the record.
            p->Protokollieren(QStringLiteral("Fehler bei Index-Erstellung -> I: %1 T: %2").arg(indexName, tabelle));
            continue;
        }
        if (!vollstaendig)
            continue;
        rec->GetPB()->SetStatusFilter({4, 9});
        rec->GetPB()->SetKeyNo(int8_t(x->fNo));
        // The key is built from the fields just set and read back through the same index. The
        // first index with a hit decides, and the record found yields key 0, which the caller uses
        // to load the form.
        rec->ExtractToKeyBuffer(int8_t(x->fNo), rec->GetPB()->keyBuffer());
        rec->GetPB()->Get(5);
        if (rec->GetPB()->status() != 0)
            continue;
        rec->ExtractToKeyBuffer(0, primaer);
        return true;
    }
    return false;
}

// The control bound to a field of a data source (names compared without regard to case).
QWidget* DatenLinkZuFeld(TFormBase* form, TMkDataSource* ds, const QString& name)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        TMkDataControl* c = TMkDataControl::Of(w);
        TMkCompoData* d = c ? c->data() : nullptr;
        if (!d || d->dataSource() != ds)
            continue;
        // A control bound to a property is known by the property's name; the field name counts
        // only where no property is set.
        const QString feld = d->propName().isEmpty() ? d->fieldName() : d->propName();
        if (feld.compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

// The form's reference field writing idFeld into the record of the data source.
TStammVerweis* VerweisZuFeld(TFormBase* form, TMkDataSource* ds, TMkDataSource* haupt, const QString& idFeld)
{
    // A reference field that names its own data source must match ds. One without a source belongs
    // to the form's main data source and is found only when ds is that one.
    for (TStammVerweis* v : form->findChildren<TStammVerweis*>())
        if (v->IdFeld().compare(idFeld, Qt::CaseInsensitive) == 0 && (v->quelle ? v->quelle == ds : ds == haupt))
            return v;
    return nullptr;
}

// Types the value into the control as the user would, its enter and exit steps around it.
// False for a control of a class no value can be typed into.
bool ControlSetzen(QWidget* w, const QString& feld, const QString& wert, const TIECommon& c, QString& fehlerFeld, QString& fehlerWert)
{
    // "@|" stands for a deliberately blank value. Empty values are skipped by the caller and leave
    // the field as it is, so this mark is how a line clears one.
    const QString text = wert == QLatin1String("@|") ? QString() : wert;
    if (auto* s = dynamic_cast<TMkSpeedEdit*>(w)) {
        s->DoEnter();
        s->setText(text);
        // The postal code is only put in as text, without the record update and exit steps the
        // other fields of this class go through.
        if (feld.compare(QLatin1String("Plz"), Qt::CaseInsensitive) != 0) {
            s->UpdateRecordWoB();
            emit s->editingFinished();
            if (s->OnExit.Assigned())
                s->OnExit(s);
        }
        // A control that is blank after its exit steps has discarded the typed value. The first
        // such field is remembered, so that a later save error about the focus can name it. Codes
        // starting with "000" are exempt and may end up blank.
        if (fehlerFeld.isEmpty() && s->text().trimmed().isEmpty() && !text.isEmpty()
            && !(feld.endsWith(QLatin1String(".Code"), Qt::CaseInsensitive) && text.startsWith(QLatin1String("000")))) {
            fehlerFeld = feld;
            fehlerWert = wert;
        }
        return true;
    }
    if (auto* n = dynamic_cast<TMkNumericEdit*>(w)) {
        n->DoEnter();
        const Extended x = text.trimmed().isEmpty() ? Extended(0) : ZahlLesen(text, c);
        // The control gets four decimals and a decimal comma whatever separators the description
        // uses: 1234.5 is typed as "1234,5000".
        n->setText(QString::number(double(x), 'f', 4).replace(u'.', u','));
        emit n->editingFinished();
        n->DoExit();
        return true;
    }
    // Both date edits: the null date leaves the control untouched.
    const auto datum = [&text](auto* d) {
        const TDateTime t = TextZuDatum(text);
        if (t.Value() == NullDateTime)
            return;
        d->DoEnter();
        d->setText(DatumText(t));
        emit d->editingFinished();
        d->DoExit();
    };
    if (auto* d = dynamic_cast<TMkDateEditEx*>(w)) {
        datum(d);
        return true;
    }
    if (auto* d = dynamic_cast<TMkDateEdit*>(w)) {
        datum(d);
        return true;
    }
    if (auto* o = dynamic_cast<TMkOverEdit*>(w)) {
        o->DoEnter();
        o->setText(o->property("upperCase").toBool() ? text.toUpper() : text);
        emit o->editingFinished();
        o->DoExit();
        return true;
    }
    if (auto* e = dynamic_cast<TMkEdit*>(w)) {
        e->SetText(text);
        emit e->editingFinished();
        return true;
    }
    if (auto* m = dynamic_cast<TMkMemo*>(w)) {
        m->setPlainText(text);
        return true;
    }
    if (auto* b = dynamic_cast<TMkCheckBox*>(w)) {
        // A click runs what hangs on the user's click, which setChecked would not. It also
        // toggles, so it may happen only when the state differs from the wanted one.
        if (b->isChecked() != IstWahr(text))
            b->click();
        return true;
    }
    if (auto* cb = dynamic_cast<TMkOverComboBox*>(w)) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        // The text of an entry takes precedence over its position: "2" selects an entry reading
        // "2" if there is one, otherwise the third entry. A negative number or one past the end
        // raises.
        int i = cb->findText(text.trimmed(), Qt::MatchFixedString);
        if (i < 0 && ok && n >= 0 && n < cb->count())
            i = n;
        if (i < 0)
            throw EConvertError(QStringLiteral("\"%1\" steht nicht zur Auswahl").arg(text));
        cb->setCurrentIndex(i);
        cb->DoExit();
        return true;
    }
    if (auto* l = dynamic_cast<TMkLabel*>(w)) {
        l->setText(text);
        return true;
    }
    if (auto* g = dynamic_cast<TMkRadioGroup*>(w)) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("\"%1\" ist keine gültige ganze Zahl").arg(text));
        g->SetItemIndex(n);
        return true;
    }
    return false;
}

// Entry 0 is the form's main data source, 1 to 3 are the secondary ones that the name prefixes
// select. Entries stay null where the table has no use for them.
struct TDatenquellen {
    TMkDataSource* ds[4] = {nullptr, nullptr, nullptr, nullptr};
};

// "Kunde@Ktonr" names the second data source and so on.
TMkDataSource* QuelleZuName(const TDatenquellen& q, QString& name)
{
    // Two prefixes share a number because they belong to different forms: entry 1 is the customer
    // source on the address form and the "dsDivEinst" source on the company form.
    static const struct {
        const char* praefix;
        int quelle;
    } p[] = {{"Kunde@", 1}, {"MandantDivEinstRec@", 1}, {"Lieferant@", 2}, {"MandantSkontoEinstRec@", 2}, {"Interessent@", 3}};
    for (const auto& e : p)
        if (name.startsWith(QLatin1String(e.praefix))) {
            // The prefix is cut from the caller's name in place, even when the source turns out to
            // be null: "Kunde@Ktonr" leaves as "Ktonr" with ds[1].
            name = name.mid(int(qstrlen(e.praefix)));
            return q.ds[e.quelle];
        }
    return q.ds[0];
}

// Imports the lines of one table through one form that is loaded anew for each line. Settings,
// table entry and field list are held by reference and the form is not owned, so all four must
// outlive the object.
class TRecordImport {
public:
    TRecordImport(const TImportEinstellungen& e, const TTabellenInfo& t, TFormCustomDetail* form, const QStringList& felder)
        : e(e), t(t), form(form), felder(felder)
    {
        tabelle = QString::fromLatin1(t.TN);
        q.ds[0] = form->dsDataSource;
        // Only the role being imported is switched on and given a data source. Fields with the
        // prefix of another role then find a null source and are passed over in Importieren.
        if (auto* a = qobject_cast<TfmAdresseD*>(form)) {
            if (t.TT == ttKunde) {
                a->fKundeChecked = true;
                a->cbKunde->setChecked(true);
                q.ds[1] = a->dsKunde;
            } else if (t.TT == ttLieferant) {
                a->fLieferantChecked = true;
                a->cbLieferant->setChecked(true);
                q.ds[2] = a->dsLieferant;
            } else if (t.TT == ttInteressent) {
                a->fInteressentChecked = true;
                a->cbInteressent->setChecked(true);
                q.ds[3] = a->dsInteressent;
            }
        }
        if (t.TT == ttFirma || t.TT == ttFirma2) {
            q.ds[1] = form->findChild<TMkDataSource*>(QStringLiteral("dsDivEinst"));
            q.ds[2] = form->findChild<TMkDataSource*>(QStringLiteral("dsSkontoEinst"));
        }
        const QString komma = felder.join(u',');
        mitBank = komma.contains(QLatin1String("Bank_ID"), Qt::CaseInsensitive);
        mitJahr = komma.contains(QLatin1String("Buchungsjahr_ID"), Qt::CaseInsensitive);
        // These two tables are not searched for an existing record, so the form is loaded for them
        // in the mode for a new one.
        suchen = t.TT != ttBuchungsjahr && t.TT != ttFirma;
    }

    // One line; true when it counts as imported. Runs in a transaction of its own, or inside the
    // caller's when one is open (then a failure leaves the caller to abort).
    bool Importieren(const QStringList& werte)
    {
        TImportProtokoll* p = e.protokoll;
        // Has to be read before BeginTransaction, which would make the answer true in every case.
        const bool eigene = !TransactionActive();
        BeginTransaction();
        bool offen = true;
        // The one place that closes the transaction, whichever way the line ends. When nested,
        // even a failure ends the inner level normally, so that begins and ends stay paired and
        // the caller can abort the whole. The offen flag keeps a second call from closing the
        // caller's transaction.
        const auto ende = [&](bool ok) {
            if (!offen)
                return ok;
            offen = false;
            if (ok || !eigene)
                EndTransaction();
            else
                AbortTransaction();
            return ok;
        };
        fehlerFeld.clear();
        fehlerWert.clear();
        bool geladen = false, brauchtBenutzer = false, umwandlungsFehler = false;
        try {
            TDetailMode modus = dmNewAndGoBack;
            TKeyBuffer kb{};
            // Customers and suppliers are searched in the table of their role; everything else,
            // prospects included, in the main table of the form.
            TMkDataSource* suchQuelle = t.TT == ttKunde ? q.ds[1] : t.TT == ttLieferant ? q.ds[2] : q.ds[0];
            if (suchen && suchQuelle && VorhandenenSatzSuchen(suchQuelle, t.TT, felder, werte, tabelle, p, kb)) {
                // A role is loaded through its address.
                if (suchQuelle != q.ds[0]) {
                    // The search returned the key of the role record, but the form loads an
                    // address. The role is read by that key, its Adresse_ID taken out, and kb
                    // replaced by the address's own key.
                    std::unique_ptr<TRecord> rolle(suchQuelle->RecClass()->Create());
                    rolle->GetPB()->SetStatusFilter({4, 9});
                    rolle->GetPB()->SetKeyNo(0);
                    rolle->GetPB()->keyBuffer() = kb;
                    rolle->GetPB()->Get(5);
                    TField* a = FeldNamens(rolle.get(), QStringLiteral("Adresse_ID"));
                    std::unique_ptr<TValue> v(a ? a->CreateValue(rolle.get()) : nullptr);
                    TBaseAdresse adr;
                    adr.SetKeyID(v ? int32_t(v->GetAsString().toInt()) : 0);
                    kb = adr.GetPB()->keyBuffer();
                }
                // The form finds the record to change by key number 0 and this buffer, so both
                // must be set before LoadRemoteControled.
                modus = dmChange;
                form->keyNo = 0;
                form->keyBuffer = kb;
            }
            // What the form needs before it loads.
            if (auto* k = qobject_cast<TFormBaseKuLiD*>(form)) {
                if (felder.join(u',').contains(QLatin1String("Fuer_Kunde"), Qt::CaseInsensitive))
                    k->fFuerKunde = IstWahr(Wert(QStringLiteral("Fuer_Kunde"), felder, werte));
            } else if (auto* s = qobject_cast<TfmSachkontoKstD*>(form)) {
                // This form, like the three after it, handles records that belong to an account or
                // address. The owner must be given before loading; without one the line is
                // rejected at once and not offered for correction.
                std::unique_ptr<TRecord> r = KontoErmitteln(QStringLiteral("Sachkonto_ID"), felder, werte, tabelle, p);
                if (!r)
                    return vorbedingungFehlt(ende);
                s->SetSachkonto(static_cast<TSachkonto*>(r.get()));
            } else if (auto* b = qobject_cast<TfmAdresseBankD*>(form)) {
                std::unique_ptr<TRecord> r = KontoErmitteln(QStringLiteral("Adresse_ID"), felder, werte, tabelle, p);
                if (!r)
                    return vorbedingungFehlt(ende);
                b->SetfuerAdresse(static_cast<TBaseAdresse*>(r.get()));
            } else if (auto* u = qobject_cast<TfmAdresseUidnrD*>(form)) {
                std::unique_ptr<TRecord> r = KontoErmitteln(QStringLiteral("Adresse_ID"), felder, werte, tabelle, p);
                if (!r)
                    return vorbedingungFehlt(ende);
                u->SetFuerAdresse(static_cast<TBaseAdresse*>(r.get())->fID);
            } else if (auto* a = qobject_cast<TfmAnsprechpartnerD*>(form)) {
                std::unique_ptr<TRecord> r = KontoErmitteln(QStringLiteral("Adresse_ID"), felder, werte, tabelle, p);
                if (!r)
                    return vorbedingungFehlt(ende);
                a->SetfuerAdresse(static_cast<TBaseAdresse*>(r.get()));
            }
            form->LoadRemoteControled(modus);
            // Separates the errors: before this point the form holds nothing to correct and the
            // line is rejected, after it the user can be asked to correct the values.
            geladen = true;
            TRecord* haupt = q.ds[0]->GetDataRec();
            if (mitJahr) {
                // The file holds the calendar year, the record needs the ID of the fiscal year. A
                // year that is not a number, or matches no fiscal year, leaves the field as
                // loaded.
                const int jahr = Wert(QStringLiteral("Buchungsjahr_ID"), felder, werte).toInt();
                if (TField* f = FeldNamens(haupt, QStringLiteral("Buchungsjahr_ID")); f && jahr > 0)
                    if (const int32_t id = BuchungsjahrIDZuJahr(jahr); id > 0)
                        FeldSetzen(haupt, f, QString::number(id), e.common);
            }
            for (const QString& eintrag : felder) {
                QString name = EintragName(eintrag);
                if (Sonderfeld(name))
                    continue;
                // Must come before QuelleZuName, which cuts the prefix from name; the field list
                // still has the full entry, such as "Kunde@Ktonr".
                const QString wert = Wert(name, felder, werte);
                TMkDataSource* ds = QuelleZuName(q, name);
                if (!ds)
                    continue;
                QWidget* w = DatenLinkZuFeld(form, ds, name);
                // "Nation.Code": the code typed into the form's reference field "Nation_ID", as
                // the user would, with what follows from it (a new role's currency).
                if (!w && name.endsWith(QLatin1String(".Code"), Qt::CaseInsensitive)) {
                    // The payment terms' reference field keeps the short name of the tables.
                    const QString idFeld = name.chopped(5).compare(QLatin1String("Zahlungsbedingung"), Qt::CaseInsensitive) == 0
                                               ? QStringLiteral("Zahlungsbed_ID")
                                               : name.chopped(5) + QStringLiteral("_ID");
                    if (TStammVerweis* v = VerweisZuFeld(form, ds, q.ds[0], idFeld)) {
                        if (wert.trimmed().isEmpty())
                            continue;
                        v->edit->setText(wert.trimmed());
                        if (!v->Aufloesen(false)) {
                            p->Protokollieren(QStringLiteral("ungültiger Wert -> T: %1 F: %2 W: %3").arg(tabelle, name, wert));
                            // The remaining fields are still filled, so that the user finds the
                            // rest of the line in the form when correcting this one.
                            brauchtBenutzer = true;
                            continue;
                        }
                        // Only a resolved code is written to the record. The follow-up comes after
                        // it, because it works from the new reference.
                        v->Schreiben();
                        if (v->nachAenderung)
                            v->nachAenderung();
                        continue;
                    }
                    // A form whose plain code field "edX" stands for the reference (the company's
                    // nation): typed in and left.
                    w = form->findChild<QLineEdit*>(QStringLiteral("ed") + name.chopped(5));

                }
                if (w) {
                    QString gesetzt = wert;
                    if (gesetzt.isEmpty())
                        continue;
                    try {
                        if (!ControlSetzen(w, name, gesetzt, e.common, fehlerFeld, fehlerWert)) {
                            p->Protokollieren(QStringLiteral("Feld-Klasse fehlt -> T: %1 K: %2 F: %3 W: %4")
                                                  .arg(tabelle, QString::fromLatin1(w->metaObject()->className()), name, wert));
                            brauchtBenutzer = true;
                        }
                    } catch (const Exception& x) {
                        p->Protokollieren(QStringLiteral("ungültiger Wert -> T: %1 K: %2 F: %3 W: %4 E: %5")
                                              .arg(tabelle, QString::fromLatin1(w->metaObject()->className()), name, wert, x.Message()));
                        brauchtBenutzer = true;
                    }
                    continue;
                }
                if (wert.isEmpty())
                    continue;
                // No control shows this field, so the value goes straight into the record behind
                // the source. A name that is not a field even without "_Nr" is passed over
                // silently.
                TRecord* rec = ds->GetDataRec();
                TField* f = FeldNamens(rec, name);
                if (!f && name.endsWith(QLatin1String("_Nr")))
                    f = FeldNamens(rec, name.chopped(3));
                if (!f)
                    continue;
                try {
                    FeldSetzen(rec, f, wert, e.common);
                } catch (const Exception& x) {
                    p->Protokollieren(QStringLiteral("Fehler -> T: %1 F: %2 W: %3 E: %4").arg(tabelle, name, wert, x.Message()));
                    // The user could not correct this value in the form, as it has no control
                    // there. The line is therefore bound to fail, but the loop goes on so that
                    // further bad values are logged in the same run.
                    umwandlungsFehler = true;
                }
            }
            // A rejected line writes nothing: a value that could not be converted stops it here.
            if (umwandlungsFehler)
                return ende(false);
            // The company dialog checks its nations and currencies in OK, before its validation.
            if (auto* firma = qobject_cast<TfmFirmaD*>(form); firma && !brauchtBenutzer && !firma->Pruefen()) {
                p->Protokollieren(QStringLiteral("Fehler beim Speichern -> T: %1 => %2").arg(tabelle, QStringLiteral("Ein Feldwert fehlt")));
                brauchtBenutzer = true;
            }
            if (!brauchtBenutzer) {
                form->DoValidate();
                form->Save();
                return ende(true);
            }
        } catch (const EAbortWithTransaction&) {
            // This exception ends the whole import, so it is passed on instead of being logged as
            // a failed save. A transaction opened by the caller is left for the caller to abort.
            if (offen && eigene) {
                offen = false;
                AbortTransaction();
            }
            throw;
        } catch (const Exception& x) {
            if (!geladen) {
                p->Protokollieren(QStringLiteral("Fehler beim Initialisieren -> T: %1 => %2").arg(tabelle, x.Message()));
                return ende(false);
            }
            // If a field already asked for correction, its own message is in the log and the error
            // that followed adds none.
            if (!brauchtBenutzer) {
                // The cause is recognised by words in the message text, so rewording those
                // messages changes what is logged here. A focus error names the field
                // ControlSetzen remembered, if there is one.
                const QString m = x.Message().toUpper();
                if (m.contains(QLatin1String("ZUGRIFF")))
                    p->Protokollieren(QStringLiteral("Fehler beim Speichern (ein Feldwert fehlt) -> T: %1").arg(tabelle));
                else if (m.contains(QLatin1String("FOKUS")) && !fehlerFeld.isEmpty())
                    p->Protokollieren(
                        QStringLiteral("Fehler beim Speichern (ungültiger Wert) -> T: %1 F: %2 W: %3").arg(tabelle, fehlerFeld, fehlerWert));
                else if (m.contains(QLatin1String("FOKUS")))
                    p->Protokollieren(QStringLiteral("Fehler beim Speichern -> T: %1 => %2").arg(tabelle, QStringLiteral("Ein Feldwert fehlt")));
                else
                    p->Protokollieren(QStringLiteral("Fehler beim Speichern -> T: %1 => %2").arg(tabelle, x.Message()));
            }
            brauchtBenutzer = true;
            if (umwandlungsFehler)
                return ende(false);
        }
        // The user corrects the values in the form; OK saves them.
        const bool korrigiert = e.korrigieren && e.korrigieren(form);
        // Without a correction callback, or when the user gives up, the line counts as rejected.
        // Otherwise the entry logged last is marked as corrected.
        if (korrigiert)
            p->Protokollieren(QString(), 3);
        return ende(korrigiert && !umwandlungsFehler);
    }

    const TImportEinstellungen& e;
    const TTabellenInfo& t;
    TFormCustomDetail* form;
    const QStringList& felder;

private:
    // A template because ende is a lambda of Importieren. It closes the transaction through it and
    // hands back false, so the caller can return the result directly.
    template <class F>
    bool vorbedingungFehlt(F& ende)
    {
        e.protokoll->Protokollieren(
            QStringLiteral("Fehler beim Initialisieren (ein zugehöriger Feldwert fehlt) -> T: %1  => Datensatz konnte nicht importiert werden").arg(tabelle));
        return ende(false);
    }

    // Finds the fiscal year that ends on 31 December of the given year. For 2023 a year ending on
    // 31.12.2023 matches and one ending on 30.06.2023 does not; with no match the result is 0.
    static int32_t BuchungsjahrIDZuJahr(int jahr)
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
            const QDate bis = SSDateToDateTime(bj.fBis_Datum).ToDateTime().date();
            if (bis.year() == jahr && bis.month() == 12 && bis.day() == 31)
                return bj.fID;
        }
        return 0;
    }

    QString tabelle;
    TDatenquellen q;
    bool mitBank = false, mitJahr = false, suchen = true;
    // The first value of the current line that a control discarded. Cleared at the start of each
    // line, or an error would name a field of an earlier one.
    QString fehlerFeld, fehlerWert;
};

// Creates the entry form named by the table row. An unknown class and a class that is not a detail
// form both raise, which ends the import run.
std::unique_ptr<TFormCustomDetail> FormularErzeugen(const TTabellenInfo& t)
{
    const TFormClass cls = FormKlasse(QString::fromLatin1(t.FK));
    if (cls.IsNull())
        throw Exception(QStringLiteral("Das Formular \"%1\" fehlt").arg(QString::fromLatin1(t.FK)));
    // The form has no parent, so nothing else frees it: it is deleted by hand if the class is
    // wrong and otherwise owned by the unique_ptr. That happens before RunConstruction, so an
    // error in there does not leak it.
    TFormBase* f = cls.NewInstance(nullptr);
    auto* d = qobject_cast<TFormCustomDetail*>(f);
    if (!d) {
        delete f;
        throw Exception(QStringLiteral("Das Formular \"%1\" ist kein Erfassungsformular").arg(QString::fromLatin1(t.FK)));
    }
    std::unique_ptr<TFormCustomDetail> form(d);
    form->RunConstruction();
    // The form lives for one table's lines: its controls' rights are read once, not per line.
    form->RechteMerken(true);
    return form;
}

// Reads the whole file before anything is imported. The line count is thus known for the progress
// display, and the source is closed again by the time it may be deleted.
QList<TZeile> ZeilenLesen(const QString& datei, const TImportEinstellungen& e, const QStringList& felder)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden").arg(QDir::toNativeSeparators(datei)));
    QList<TZeile> r;
    bool kopf = e.kopfzeile;
    // Splitting at the line feed copes with both kinds of line end. "a\r\nb\r\n" gives three
    // pieces; the last is empty and dropped as blank, which leaves two lines.
    for (QByteArray z : f.readAll().split('\n')) {
        if (z.endsWith('\r'))
            z.chop(1);
        const QString text = e.common.OEM2Ansi ? OemZuAnsi(z) : AnsiToStr(z);
        if (text.trimmed().isEmpty())
            continue;
        // The header is the first line that is not blank, since blank lines are skipped before
        // this test.
        if (kopf) {
            kopf = false;
            continue;
        }
        TZeile zeile{z, {}};
        DatenzeileZerlegen(text, zeile.werte, felder, e.common.Del);
        r << zeile;
    }
    return r;
}

} // namespace

// Imports one table file and returns the number of rejected lines, or a negative code that ends
// the whole run. The rejected lines are in the file abgelehnt, which is emptied first and closed
// on return, so the caller may then rename it.
int TabelleImportieren(const TImportEinstellungen& e, const TTabellenInfo& t, const QStringList& felder, const QString& tabellenDatei,
                       const QString& abgelehnt)
{
    const QList<TZeile> zeilen = ZeilenLesen(tabellenDatei, e, felder);
    QFile raus(abgelehnt);
    if (!raus.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden").arg(QDir::toNativeSeparators(abgelehnt)));
    int fehler = 0;
    // Rejected lines keep the bytes of the file, so that a later run reads them as this one did.
    const auto ablehnen = [&](const TZeile& z) {
        raus.write(z.roh + "\r\n");
        ++fehler;
    };
    // Reports the line number from 1 and the percentage in whole numbers: the third of eight lines
    // gives 300 / 8 = 37.
    const auto schrittMelden = [&](int i) {
        if (e.fortschritt)
            e.fortschritt(i + 1, zeilen.isEmpty() ? 100 : int((i + 1) * 100 / zeilen.size()));
    };
    const QString tabelle = QString::fromLatin1(t.TN);
    if (t.TT == ttGliederSchluessel) {
        // The structure key importer gets the lines through callbacks and reads, reports and
        // rejects them by index. The reference return type spares a copy of the values and is
        // valid because zeilen outlives the call. The importer's own result is what counts as the
        // number of failures.
        fehler = GliederschluesselDateiImportieren(e, tabelle, felder, zeilen.size(), [&](int i) -> const QStringList& { return zeilen.at(i).werte; },
                                                   [&](int i) { schrittMelden(i); }, [&](int i) { ablehnen(zeilen.at(i)); });
        return fehler;
    }
    if (t.TT == ttKstGliederung || t.TT == ttKoartGliederung || t.TT == ttKtrGliederung || t.TT == ttSachkontoGliederung
        || t.TT == ttSachkontoKennzahlen) {
        int zaehler = 0;
        // The limit itself is still tolerated; the loop stops once one more line than
        // MaxImportFehler has been rejected.
        for (int i = 0; i < zeilen.size() && fehler <= MaxImportFehler; ++i) {
            schrittMelden(i);
            if (!GliederungImportieren(e, tabelle, t.TT, felder, zaehler, zeilen.at(i).werte))
                ablehnen(zeilen.at(i));
        }
        return fehler;
    }
    std::unique_ptr<TFormCustomDetail> form = FormularErzeugen(t);
    TRecordImport imp(e, t, form.get(), felder);
    // Sets the global flag for the time the form is in use and clears it on every way out,
    // exceptions included. Declared last, it is destroyed first, so the flag is already off when
    // the form goes.
    const struct TFlag {
        TFlag() { DosUebernahmeGestartet = true; }
        ~TFlag() { DosUebernahmeGestartet = false; }
    } flag;
    if (t.TT == ttSachkontoKst) {
        // An account's cost assignments are replaced only from its complete group of lines, in
        // one transaction: a rejected line leaves the account's assignments as they were.
        QStringList konten;
        // The hash has no order of its own, so konten keeps the accounts as they first appear in
        // the file. Lines of one account need not stand together.
        QHash<QString, QList<int>> gruppen;
        for (int i = 0; i < zeilen.size(); ++i) {
            const QString k = Wert(QStringLiteral("Sachkonto_ID"), felder, zeilen.at(i).werte).trimmed();
            if (!gruppen.contains(k))
                konten << k;
            gruppen[k] << i;
        }
        for (const QString& k : konten) {
            const QList<int>& g = gruppen.value(k);
            // Importieren finds this transaction open and does not abort by itself. The removal of
            // the old assignments and all new lines therefore stand or fall together.
            BeginTransaction();
            bool ok = true;
            try {
                if (!k.isEmpty()) {
                    std::unique_ptr<TRecord> s = KontoErmitteln(QStringLiteral("Sachkonto_ID"), felder, zeilen.at(g.first()).werte, tabelle, e.protokoll);
                    if (s) {
                        TBaseSachkontoKst a;
                        a.GetPB()->SetStatusFilter({4, 9});
                        const int32_t id = static_cast<TBaseSachkonto*>(s.get())->fID;
                        // Each round searches again from the start of the account's key range,
                        // because the record found last has just been removed. The loop ends at
                        // the first record of another account or when there is none left.
                        for (;;) {
                            int8_t kn = 0;
                            TKeyBuffer kb{};
                            TBaseSachkontoKst::MakeKeySachkonto(kn, kb, id, 0);
                            a.GetPB()->SetKeyNo(kn);
                            a.GetPB()->keyBuffer() = kb;
                            a.GetPB()->Get(9);
                            if (a.GetPB()->status() != 0 || a.fSachkonto_ID != id)
                                break;
                            a.GetPB()->Remove();
                        }
                    }
                }
                for (int i : g) {
                    schrittMelden(i);
                    // The call stands on the left so that it runs for each line even after one has
                    // failed; with the operands swapped, the errors of the later lines would never
                    // be logged.
                    ok = imp.Importieren(zeilen.at(i).werte) && ok;
                }
            } catch (...) {
                AbortTransaction();
                throw;
            }
            if (ok)
                EndTransaction();
            else {
                // One failed line undoes the whole account. If the second of three lines fails,
                // all three go to the rejected file and count as three errors.
                AbortTransaction();
                e.protokoll->Protokollieren(QStringLiteral("Fehler -> T: %1 Konto-Nummer: \"%2\" => die Zuordnungen des Kontos blieben unverändert").arg(tabelle, k));
            }
            if (!ok)
                for (int i : g)
                    ablehnen(zeilen.at(i));
            if (fehler > MaxImportFehler)
                break;
        }
        return fehler;
    }
    for (int i = 0; i < zeilen.size(); ++i) {
        schrittMelden(i);
        if (imp.Importieren(zeilen.at(i).werte))
            continue;
        if (t.TT == ttBuchungsjahr || t.TT == ttFirma) {
            e.protokoll->Protokollieren(QStringLiteral("Keine Daten für \"%1\" vorhanden => Import nicht möglich").arg(tabelle));
            // For these two tables a single failed line ends the run, and the caller passes the
            // code on without touching the source file.
            return -4;
        }
        ablehnen(zeilen.at(i));
        if (fehler > MaxImportFehler)
            break;
    }
    return fehler;
}

// Runs the import over all chosen files. The result is the number of rejected lines, -2 if the
// folder does not exist, -1 if the run was broken off by an exception, or a negative code from
// TabelleImportieren. Tables finished before a break stay imported, as their transactions are
// closed.
int ImportiereWinStammDateien(TStammImport& lauf)
{
    if (!QFileInfo(lauf.ordner).isDir())
        return -2;
    TImportEinstellungen& e = lauf.einstellungen;
    // An outer transaction would make every line a nested one, and a single failed line could then
    // no longer be undone alone.
    if (TransactionActive())
        throw Exception(QStringLiteral("Der Import kann nicht innerhalb einer offenen Transaktion laufen."));
    const QString temp = TempDateiname(lauf.ordner, QStringLiteral("Imp"));
    if (temp.isEmpty())
        throw EInOutError(QStringLiteral("Im Ordner \"%1\" kann keine Datei angelegt werden").arg(QDir::toNativeSeparators(lauf.ordner)));
    // Removes the temporary file on every way out. After a successful rename nothing is left under
    // that name and the call has no effect.
    const auto weg = qScopeGuard([&] { QFile::remove(temp); });
    int summe = 0;
    int ab = 0;
    try {
        for (const TTabellenInfo& t : Tabellen()) {
            // Each section search starts behind the previous row's section: two sections of one
            // name serve the two rows of that name.
            int gefunden = -1;
            const QString kopf = u'[' + QString::fromLatin1(t.TN) + u']';
            for (int i = ab; i < lauf.beschreibung.size(); ++i)
                if (lauf.beschreibung.at(i).trimmed().compare(kopf, Qt::CaseInsensitive) == 0) {
                    gefunden = i;
                    break;
                }
            if (gefunden < 0) {
                // A table without a section sends the next search back to the top of the
                // description; otherwise sections standing before the last hit would be missed.
                ab = 0;
                continue;
            }
            ab = gefunden + 1;
            const TSektion s = SektionAb(lauf.beschreibung, gefunden);
            const QString datei = TabellenDatei(lauf.ordner, s.dateiName);
            if (!lauf.gewaehlt.contains(datei))
                continue;
            // A file is imported once per run: a later section naming the same file no longer
            // finds it among the chosen ones.
            lauf.gewaehlt.remove(datei);
            if (lauf.tabelleBeginnt)
                lauf.tabelleBeginnt(QString::fromLatin1(t.TN));
            const int r = TabelleImportieren(e, t, FelderZerlegen(s.felder), datei, temp);
            if (r < 0)
                return r;
            summe += r;
            if (lauf.ersetzen) {
                // QFile::rename does not overwrite, so the source has to go first. With no
                // rejected lines it simply disappears; otherwise the collected lines take its
                // place under the same name.
                if (!QFile::remove(datei))
                    e.protokoll->Protokollieren(QStringLiteral("Die Import-Datei \"%1\" konnte nicht gelöscht werden").arg(QDir::toNativeSeparators(datei)), 2);
                else if (r > 0)
                    QFile::rename(temp, datei);
            }
            // The limit also applies to the sum over all tables, so many files with a few errors
            // each can end the run too.
            if (summe > MaxImportFehler)
                break;
        }
    } catch (const EAbortWithTransaction&) {
        // Whatever transaction the exception left open is aborted before the log is written, so
        // the function never returns from here with one still active.
        if (TransactionActive())
            AbortAnyTransaction();
        e.protokoll->Protokollieren(QStringLiteral("Der Import wurde abgebrochen."));
        return -1;
    } catch (const Exception& x) {
        if (TransactionActive())
            AbortAnyTransaction();
        e.protokoll->Protokollieren(x.Message());
        e.protokoll->Protokollieren(QStringLiteral("Der Import wurde abgebrochen."));
        return -1;
    }
    return summe;
}

} // namespace IniText
