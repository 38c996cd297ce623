/*
 * Builds the three ini descriptions dos_imp.ini, import.ini and export.ini from the program's own
 * detail forms. For each registered table with a form it creates that form, collects its bound
 * fields and its record fields as "source,Class=field" entries, numbers them as columns and writes
 * one section. Structure tables take a fixed column list instead, and the address form yields
 * three sections, one per role. Import and export receive the same lines, while the DOS
 * description keeps the columns and file names of its previous version. That previous version must
 * therefore be read before anything is overwritten, and dbMandant must know the tables, since most
 * file names come from there.
 */
#include "app/initext/IniVorlagen.h"

#include "app/initext/IniTextBeschreibung.h"
#include "app/services/QxrLibText.h"

#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseUidnrD.h"
#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FMwstSammelkonto.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/FSachkontoKstD.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/FZahlgruppe.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FUVADetailD.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>

#include <memory>

namespace IniText {

namespace {

// Maps the form names used in the table registry to their classes, as a name in text form cannot
// create an object by itself. A registry entry naming a form that is absent here makes
// VorlagenErzeugen throw, so a new table with a form needs its line in this map too.
const QHash<QString, TFormClass>& FormKlassen()
{
    // Built once on the first call and shared afterwards; callers get a reference to it and must
    // not change it.
    static const QHash<QString, TFormClass> k{
        {QStringLiteral("TfmBuchungsjahrD"), TFormClass::Of<TfmBuchungsjahrD>()},
        {QStringLiteral("TfmWaehrungD"), TFormClass::Of<TfmWaehrungD>()},
        {QStringLiteral("TfmSpracheD"), TFormClass::Of<TfmSpracheD>()},
        {QStringLiteral("TfmNationD"), TFormClass::Of<TfmNationD>()},
        {QStringLiteral("TfmUVADetailD"), TFormClass::Of<TfmUVADetailD>()},
        {QStringLiteral("TfmMwstBereichD"), TFormClass::Of<TfmMwstBereichD>()},
        {QStringLiteral("TfmMwstProzentD"), TFormClass::Of<TfmMwstProzentD>()},
        {QStringLiteral("TfmBankD"), TFormClass::Of<TfmBankD>()},
        {QStringLiteral("TfmFinanzamtD"), TFormClass::Of<TfmFinanzamtD>()},
        {QStringLiteral("TfmFirmaD"), TFormClass::Of<TfmFirmaD>()},
        {QStringLiteral("TfmSachkontoD"), TFormClass::Of<TfmSachkontoD>()},
        {QStringLiteral("TfmHausfinanzamtD"), TFormClass::Of<TfmHausfinanzamtD>()},
        {QStringLiteral("TfmHausbankD"), TFormClass::Of<TfmHausbankD>()},
        {QStringLiteral("TfmHierarchieD"), TFormClass::Of<TfmHierarchieD>()},
        {QStringLiteral("TfmKostenstelleD"), TFormClass::Of<TfmKostenstelleD>()},
        {QStringLiteral("TfmKostenartD"), TFormClass::Of<TfmKostenartD>()},
        {QStringLiteral("TfmKostentraegerD"), TFormClass::Of<TfmKostentraegerD>()},
        {QStringLiteral("TfmMwstSammelkontoD"), TFormClass::Of<TfmMwstSammelkontoD>()},
        {QStringLiteral("TfmSachkontoKstD"), TFormClass::Of<TfmSachkontoKstD>()},
        {QStringLiteral("TfmBereichD"), TFormClass::Of<TfmBereichD>()},
        {QStringLiteral("TfmZahlungsbedingungD"), TFormClass::Of<TfmZahlungsbedingungD>()},
        {QStringLiteral("TfmGebietD"), TFormClass::Of<TfmGebietD>()},
        {QStringLiteral("TfmBrancheD"), TFormClass::Of<TfmBrancheD>()},
        {QStringLiteral("TfmPreislisteD"), TFormClass::Of<TfmPreislisteD>()},
        {QStringLiteral("TfmMahnartD"), TFormClass::Of<TfmMahnartD>()},
        {QStringLiteral("TfmGruppeD"), TFormClass::Of<TfmGruppeD>()},
        {QStringLiteral("TfmAnredeD"), TFormClass::Of<TfmAnredeD>()},
        {QStringLiteral("TfmLieferbedingungD"), TFormClass::Of<TfmLieferbedingungD>()},
        {QStringLiteral("TfmTourD"), TFormClass::Of<TfmTourD>()},
        {QStringLiteral("TfmVersandartD"), TFormClass::Of<TfmVersandartD>()},
        {QStringLiteral("TfmZahlungsausgangD"), TFormClass::Of<TfmZahlungsausgangD>()},
        {QStringLiteral("TfmAbteilungD"), TFormClass::Of<TfmAbteilungD>()},
        {QStringLiteral("TfmPlzD"), TFormClass::Of<TfmPlzD>()},
        {QStringLiteral("TfmBelegartD"), TFormClass::Of<TfmBelegartD>()},
        {QStringLiteral("TfmAdresseD"), TFormClass::Of<TfmAdresseD>()},
        {QStringLiteral("TfmAnsprechpartnerD"), TFormClass::Of<TfmAnsprechpartnerD>()},
        {QStringLiteral("TfmAdresseBankD"), TFormClass::Of<TfmAdresseBankD>()},
        {QStringLiteral("TfmAdresseUidnrD"), TFormClass::Of<TfmAdresseUidnrD>()},
    };
    return k;
}

// Drops one leading T, so "TBank" becomes "Bank"; a name without it stays as it is. Sections
// compare and print class names in this short form.
QString OhneT(const QString& className) { return className.startsWith(u'T') ? className.mid(1) : className; }

// Tells whether a field's value class is an enumeration, resolved through the property chain of
// the record class. Booleans are excluded explicitly because they would otherwise pass the
// TValueEnum test. A field that is no known property counts as no enumeration.
bool IstAufzaehlung(const TClassInfo* cls, const QString& feld)
{
    TCPropInfoChain chain;
    chain.SetRootClass(cls);
    if (!chain.SetPropNameSafe(feld))
        return false;
    const TValueClassInfo* v = chain.GetValueClass();
    return v && v->InheritsFrom(TValueEnum::StaticClass()) && !v->InheritsFrom(TValueBoolean::StaticClass());
}

// "source,Class=field" entries.
struct TEintrag {
    // The data source's object name, the record class without its T, and the property path or
    // field name.
    QString quelle, klasse, feld;
    QString text() const { return quelle + u',' + klasse + u'=' + feld; }
};

// Splits at the first comma and the first equals sign. For "dsKunde,Kunde=Nummer" these are at 7
// and 13, which gives "dsKunde", the 5 characters "Kunde" and "Nummer". Both separators must be
// present, as in the entries Feldliste builds.
TEintrag Zerlegen(const QString& e)
{
    const qsizetype komma = e.indexOf(u','), gleich = e.indexOf(u'=');
    return {e.left(komma), e.mid(komma + 1, gleich - komma - 1), e.mid(gleich + 1)};
}

// Collects the entries of a form in column order: controls inside containers first, then those
// directly on the form, then record fields that no control shows. The order decides the column
// numbers given later, so moving a control in the tab order shifts columns in newly generated
// files.
QStringList Feldliste(TFormBase* form, const QString& tabelle)
{
    // The account form is limited to its main data source, here for the record fields and again
    // below for the controls.
    const bool sachkonto = form->metaObject()->className() == QByteArrayLiteral("TfmSachkontoD");
    QList<TMkDataSource*> quellen;
    for (TMkDataSource* ds : form->findChildren<TMkDataSource*>())
        if (ds->RecClass() && (!sachkonto || ds->objectName() == QLatin1String("dsDataSource")))
            quellen << ds;
    // The record fields of every data source's table.
    QStringList satzFelder;
    for (TMkDataSource* ds : quellen) {
        TTable* t = ds->RecClass()->GetTable();
        // A record class without a table contributes nothing. Enumeration fields get the suffix
        // "_Nr" here, which the comparison further down turns into ".short" to recognise a control
        // bound to the same value.
        for (int i = 0; t && i < t->GetFieldCount(); ++i) {
            const QString name = t->GetField(i)->fName;
            satzFelder << ds->objectName() + u',' + OhneT(ds->RecClass()->ClassName()) + u'='
                              + (IstAufzaehlung(ds->RecClass(), name) ? name + QStringLiteral("_Nr") : name);
        }
    }
    // The bound controls in tab order; those directly on the form go last.
    QStringList innen, direkt;
    QWidget* w = form;
    // Qt's focus chain is a ring, so the walk ends when it comes back to the form itself.
    do {
        w = w->nextInFocusChain();
        if (!w || w == form)
            break;
        // Disabled controls are passed over, except for the deletion check box directly on the
        // form. The field of a skipped control can still enter the list later as a record field,
        // then behind the bound ones.
        const bool geloescht = w->objectName() == QLatin1String("cbGeloescht") && w->parentWidget() == form;
        if (!w->isEnabled() && !geloescht)
            continue;
        TMkDataControl* c = TMkDataControl::Of(w);
        TMkCompoData* d = c ? c->data() : nullptr;
        if (!d || !d->dataSource() || !d->dataSource()->RecClass())
            continue;
        // The property path wins over the plain field name, so a control on a referenced record is
        // listed with a path such as "Nation.Code".
        const QString feld = d->propName().isEmpty() ? d->fieldName() : d->propName();
        if (feld.isEmpty())
            continue;
        const QString e = d->dataSource()->objectName() + u',' + OhneT(d->dataSource()->RecClass()->ClassName()) + u'=' + feld;
        (w->parentWidget() == form ? direkt : innen) << e;
    } while (w != form);
    QStringList liste;
    // The first occurrence decides the position: a field bound both in a container and directly on
    // the form keeps its earlier place and gets one column only.
    for (const QString& e : innen + direkt)
        if ((!sachkonto || e.startsWith(QLatin1String("dsDataSource"))) && !liste.contains(e))
            liste << e;
    // Table names may carry underscores that class names lack; without them a table "Adresse_Bank"
    // would match the class name "AdresseBank".
    const QString tabelleOhneStrich = QString(tabelle).remove(u'_');
    for (const QString& e : satzFelder) {
        // A record field may already be listed under the path its control uses. "Nation_Code" is
        // also looked for as "Nation.Code", and "Art_Nr" as "Art.short"; without these spellings
        // the same value would get two columns.
        QStringList formen{e};
        formen << ErstesVorkommenErsetzen(e, QStringLiteral("_Code"), QStringLiteral(".Code"))
               << ErstesVorkommenErsetzen(e, QStringLiteral("_Sprache"), QStringLiteral(".Sprache"))
               << ErstesVorkommenErsetzen(e, QStringLiteral("_Nr"), QStringLiteral(".short")) << e + QStringLiteral(".short");
        bool vorhanden = false;
        for (const QString& f : formen)
            vorhanden = vorhanden || liste.contains(f);
        if (vorhanden)
            continue;
        // The main record's own ID and nation code are left out if no control shows them. The
        // address lists and the company sections add the nation themselves as "Nation.Code".
        const TEintrag z = Zerlegen(e);
        if (z.quelle == QLatin1String("dsDataSource") && z.klasse.compare(tabelleOhneStrich, Qt::CaseInsensitive) == 0
            && (z.feld == QLatin1String("ID") || z.feld == QLatin1String("Nation_Code")))
            continue;
        // References to other records are not offered as raw columns. Those a table does need,
        // such as Adresse_ID or Bank_ID, are appended in SektionSchreiben with their own
        // numbering.
        if (z.feld.startsWith(QLatin1String("Adresse_"), Qt::CaseInsensitive) || z.feld.startsWith(QLatin1String("Gruppe_"), Qt::CaseInsensitive)
            || z.feld.startsWith(QLatin1String("Vertreter_1_"), Qt::CaseInsensitive) || z.feld.endsWith(QLatin1String("_ID")))
            continue;
        liste << e;
    }
    return liste;
}

// Turns entries into "name=column", counting from 1. Fields of the main data source stand alone,
// fields of any other source are prefixed with their class as "Class@field", so equal field names
// of two records stay distinct.
QStringList Nummeriert(const QStringList& liste)
{
    QStringList r;
    for (const QString& e : liste) {
        const TEintrag z = Zerlegen(e);
        const QString name = z.quelle == QLatin1String("dsDataSource") ? z.feld : z.klasse + u'@' + z.feld;
        r << name + u'=' + QString::number(r.size() + 1);
    }
    return r;
}

// The three address lists: the address's fields, then the role's own with "Kunde@" and so on.
void AdressListen(const QStringList& liste, QStringList& kunde, QStringList& lieferant, QStringList& interessent)
{
    // Builds the list of one role from the entries of the address and of that role's data source;
    // the entries of the other two roles fall away.
    const auto bauen = [&liste](const QString& quelle, const QString& praefix) {
        QStringList namen;
        // Address fields come first in a pass of their own, so they have the same column numbers
        // in all three lists.
        for (const QString& e : liste)
            if (e.startsWith(QLatin1String("dsDataSource,")))
                namen << e;
        for (const QString& e : liste)
            if (e.startsWith(quelle + u','))
                namen << e;
        QStringList r;
        for (const QString& e : namen) {
            const TEintrag z = Zerlegen(e);
            // The role flags and the address's deletion mark get no column. Numbers come from the
            // size of the result, so skipped entries leave no gap.
            if (QStringLiteral("Ist_Kunde,Ist_Lieferant,Ist_Interessent").contains(z.feld, Qt::CaseInsensitive)
                || e == QLatin1String("dsDataSource,Adresse=Geloescht"))
                continue;
            r << (z.quelle == quelle ? praefix + u'@' : QString()) + z.feld + u'=' + QString::number(r.size() + 1);
        }
        // The address's nation by its code, last so that the columns before keep their numbers;
        // a new role takes its currency from it. Customers and vendors then name their payment
        // terms by code (a new client has no template address to take them from).
        r << QStringLiteral("Nation.Code=") + QString::number(r.size() + 1);
        // With 20 address and 5 customer columns the nation is column 26 and the payment terms are
        // column 27; a prospect's list ends with the nation.
        if (praefix != QLatin1String("Interessent"))
            r << praefix + QStringLiteral("@Zahlungsbedingung.Code=") + QString::number(r.size() + 1);
        return r;
    };
    kunde = bauen(QStringLiteral("dsKunde"), QStringLiteral("Kunde"));
    lieferant = bauen(QStringLiteral("dsLieferant"), QStringLiteral("Lieferant"));
    interessent = bauen(QStringLiteral("dsInteressent"), QStringLiteral("Interessent"));
}

// The column lists of the structure tables, which replace whatever fields the caller passes. An
// empty result means that the table takes its columns from its form.
QString FesteFelder(TTabellenTyp tt)
{
    switch (tt) {
    case ttGliederSchluessel:
        return QStringLiteral("Code=1,Summencode=2,Gliederkopf_Art=3,Kopf=4,Bezeichnung=5,Kurzbezeichnung=6,Summe=7,Details=8,Summentext=9,"
                              "Ueberschrift=10,Kontenkennung=11,Stellenanzahl=12,TVBStelle=13, Summenbezeichnung=14,Seitenwechsel=15");
    case ttKstGliederung:
        return QStringLiteral("Gliederschluessel.DosKopf=1,Gliederschluessel.DosCode=2,Kostenstelle.Code=3");
    case ttKoartGliederung:
        return QStringLiteral("Gliederschluessel.DosKopf=1,Gliederschluessel.DosCode=2,Kostenart.Code=3");
    case ttKtrGliederung:
        return QStringLiteral("Gliederschluessel.DosKopf=1,Gliederschluessel.DosCode=2,Kostentraeger.Code=3");
    case ttSachkontoGliederung:
        return QStringLiteral("Gliederschluessel.Art.short=1,Gliederschluessel.DosKopf=2,Gliederschluessel.DosCode=3,Sachkonto.Ktonr=4");
    default:
        return QString();
    }
}

// Adds ".txt" only if the file name itself has no dot, so "Firma#" becomes "Firma#.txt" and a name
// with an extension stays unchanged.
QString MitTxt(const QString& name) { return QFileInfo(name).fileName().contains(u'.') ? name : name + QStringLiteral(".txt"); }

QString OhneOrdnerUndEndung(QString name)
{
    // Backslashes become slashes first, because Qt takes them as folder separators on Windows
    // only. Only the last extension is cut: "daten\konto.v1.dat" gives "konto.v1".
    name.replace(u'\\', u'/');
    return QFileInfo(name).completeBaseName();
}

// Writes one section into all three descriptions. Extra columns are appended behind the form's
// fields, so the numbers already given remain valid.
void SektionSchreiben(TVorlagen& v, const QStringList& oldDos, const QString& name, TTabellenTyp tt, QStringList felder)
{
    // Fixed before anything is appended: with 30 fields the two company columns become 31 and 32.
    const int n = int(felder.size());
    // The company's nation by its code, after the columns before it: its home country, currency
    // and the default currency of its accounts follow from it, as in the company dialog.
    if (tt == ttFirma || tt == ttFirma2)
        felder << QStringLiteral("Firma2=%1").arg(n + 1) << QStringLiteral("Nation.Code=%1").arg(n + 2);
    if (tt == ttAdresseBank || tt == ttAdresseUIDNR || tt == ttAnsprechpartner)
        felder << QStringLiteral("Adresse_ID=%1").arg(felder.size() + 1);
    int blz = -1;
    for (int i = 1; i < felder.size(); ++i)
        if (EintragName(felder.at(i)) == QLatin1String("Bank.Blz"))
            blz = EintragWert(felder.at(i)).toInt();
    // The bank reference names its own column, the column of the bank code already in the list,
    // and two further new ones. With 10 entries and "Bank.Blz=4" it reads "Bank_ID=11/4/12/13".
    // Adresse_ID must be appended before this point, since it counts towards m.
    const int m = int(felder.size());
    if (tt != ttBank && blz > 0)
        felder << QStringLiteral("Bank_ID=%1/%2/%3/%4").arg(m + 1).arg(blz).arg(m + 2).arg(m + 3);
    else if (tt == ttSachkontoKst)
        felder << QStringLiteral("Sachkonto_ID=%1").arg(m + 1);
    // Three tables have a fixed file name and need no lookup; the others take the base name of the
    // table's location in the client database.
    QString datei;
    if (tt == ttSachkonto2)
        datei = QStringLiteral("Sachkon#");
    else if (tt == ttMahnart2)
        datei = QStringLiteral("Mahnart#");
    else if (tt == ttFirma2)
        datei = QStringLiteral("Firma#");
    else {
        // Without an open client, or with a table unknown to it, only a warning is noted and the
        // section is missing from all three files; the run goes on with the next table.
        TTable* t = dbMandant ? dbMandant->GetTable(name) : nullptr;
        if (!t) {
            v.warnungen << QStringLiteral("Die Tabelle \"%1\" fehlt!\r\nDie zugehörige Sektion konnte nicht erzeugt werden!").arg(name);
            return;
        }
        datei = OhneOrdnerUndEndung(t->fLocation);
    }
    const QString fest = FesteFelder(tt);
    const QStringList eintraege = fest.isEmpty() ? felder : FelderZerlegen(fest);
    if (eintraege.isEmpty() || datei.isEmpty())
        return;
    const QString zeile = FelderZeile(eintraege);
    for (QStringList* l : {&v.export_, &v.import})
        *l << u'[' + name + u']' << QStringLiteral("DateiName=") + MitTxt(datei) << zeile << QString();
    // The DOS description keeps the user's columns of the same section and file.
    QString dosDatei = datei;
    QStringList dosEintraege = eintraege;
    // A previous section counts only if both its name and its file's base name match, ignoring
    // case, folder and extension. The first match is used; without one the DOS section gets the
    // same columns as the import section.
    for (const TSektion& alt : Sektionen(oldDos)) {
        if (alt.name.compare(name, Qt::CaseInsensitive) != 0 || OhneOrdnerUndEndung(alt.dateiName).compare(datei, Qt::CaseInsensitive) != 0)
            continue;
        dosDatei = alt.dateiName;
        const QStringList alteFelder = FelderZerlegen(QString(alt.felder).remove(u' '));
        for (QString& e : dosEintraege) {
            // Columns are matched by name. A field the previous section did not have gets column 0
            // rather than its new number, which could collide with a column the user has assigned.
            // Previous fields that are no longer generated are dropped.
            QString spalte = QStringLiteral("0");
            for (const QString& a : alteFelder)
                if (EintragName(a) == EintragName(e))
                    spalte = EintragWert(a);
            e = EintragName(e) + u'=' + spalte;
        }
        break;
    }
    v.dos << u'[' + name + u']' << QStringLiteral("DateiName=") + MitTxt(dosDatei) << FelderZeile(dosEintraege) << QString();
}

} // namespace

// Gives a null class for an unknown name; check with IsNull before creating a form.
TFormClass FormKlasse(const QString& name) { return FormKlassen().value(name); }

// Produces the contents of the three files in memory without writing any. It creates widgets, so
// it must run on the GUI thread, and it throws if a registered form is missing from FormKlassen.
// An empty oldDos means there is no previous description, and default settings are used.
TVorlagen VorlagenErzeugen(const QStringList& oldDos)
{
    TVorlagen v;
    v.dos << QStringLiteral("[common]");
    static const char* const schluessel[] = {"OEM2Ansi", "MitKopfZeile", "FeldTrennZeichen", "DezimalZeichen", "TausenderTrennZeichen"};
    if (!oldDos.isEmpty()) {
        // Index 0 is the section header. Up to five lines after it are looked at, and only those
        // with a known key are taken over, in their previous order.
        for (int i = 1; i <= 5 && i < oldDos.size(); ++i) {
            const QString key = EintragName(oldDos.at(i));
            for (const char* k : schluessel)
                if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                    v.dos << oldDos.at(i);
        }
    } else {
        v.dos << CommonZeilen(TIECommon());
    }
    v.dos << QString();
    // Taken before any table section is added, so it holds just the header and at most five
    // settings. The same settings thus apply to all three files.
    v.import = v.dos.mid(0, 6);
    v.import << QString();
    v.export_ = v.import;
    for (const TTabellenInfo& t : Tabellen()) {
        // These three sections are produced from the address form when ttAdresse is reached, as
        // their columns mix address and role fields.
        if (t.TT == ttKunde || t.TT == ttLieferant || t.TT == ttInteressent)
            continue;
        QStringList felder;
        // An empty form name marks a table without a form; its list stays empty and
        // SektionSchreiben relies on the fixed columns.
        if (*t.FK) {
            const TFormClass cls = FormKlassen().value(QString::fromLatin1(t.FK));
            if (cls.IsNull())
                throw Exception(QStringLiteral("Das Formular \"%1\" fehlt").arg(QString::fromLatin1(t.FK)));
            // The form is only inspected, not shown, and is deleted at the end of each pass.
            std::unique_ptr<TFormBase> form(cls.NewInstance(nullptr));
            felder = Feldliste(form.get(), QString::fromLatin1(t.TN));
            if (t.TT == ttAdresse) {
                QStringList kunde, lieferant, interessent;
                AdressListen(felder, kunde, lieferant, interessent);
                SektionSchreiben(v, oldDos, QStringLiteral("Kunde"), ttKunde, kunde);
                SektionSchreiben(v, oldDos, QStringLiteral("Lieferant"), ttLieferant, lieferant);
                SektionSchreiben(v, oldDos, QStringLiteral("Interessent"), ttInteressent, interessent);
                continue;
            }
            felder = Nummeriert(felder);
        }
        SektionSchreiben(v, oldDos, QString::fromLatin1(t.TN), t.TT, felder);
    }
    return v;
}

// Runs the whole generation with backups and messages to the user. An Exception ends it with an
// error message, and the success message appears only after all three files have been handed to
// DateiSchreiben.
void ErstelleIniVorlagen()
{
    const QString ordner = Programmordner();
    const QString dos = ordner + QStringLiteral("dos_imp.ini"), imp = ordner + QStringLiteral("import.ini"), exp = ordner + QStringLiteral("export.ini");
    try {
        WaitStart();
        // Ends the wait display on every way out of the try block, so it is already gone when the
        // error or success message opens.
        const auto stop = qScopeGuard([] { WaitStop(); });
        WaitInfo(0, QStringLiteral("Die Ini-Dateien werden generiert ..."));
        QDir().mkpath(ordner);
        // the folders the exchange reads from and writes to, made here for the user
        for (const QString& o : {ImportOrdner(), ImportOrdner() + QStringLiteral("dosimp/"), ExportOrdner()})
            if (!o.isEmpty() && !QDir().mkpath(o))
                throw Exception(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(o)));
        // Read before the new file is written, because the user's columns and settings in it feed
        // the new description. A missing or empty file gives no backup.
        const QStringList alt = DateiLesen(dos);
        if (!alt.isEmpty())
            DateiSchreiben(dos + QStringLiteral(".bak"), alt);
        for (const QString& f : {imp, exp})
            if (QFileInfo::exists(f)) {
                // QFile::copy does not overwrite an existing target, so the older backup has to go
                // first, or it would remain in place of the current one.
                QFile::remove(f + QStringLiteral(".bak"));
                QFile::copy(f, f + QStringLiteral(".bak"));
            }
        // Everything is generated before the first write; if a form is missing, the exception
        // leaves the three existing ini files as they were.
        const TVorlagen v = VorlagenErzeugen(alt);
        for (const QString& w : v.warnungen)
            UiServices().MessageDlg(w, mtWarning, MsgBtn(mbOK), 0);
        DateiSchreiben(dos, v.dos);
        DateiSchreiben(imp, v.import);
        DateiSchreiben(exp, v.export_);
    } catch (const Exception& e) {
        UiServices().MessageDlg(QStringLiteral("Fehler beim Erzeugen der Ini-Dateien => %1").arg(e.Message()), mtError, MsgBtn(mbOK), 0);
        return;
    }
    UiServices().MessageDlg(QStringLiteral("Die Ini-Dateien \"%1\", \"%2\" und \"%3\" wurden erzeugt.")
                                .arg(QDir::toNativeSeparators(dos), QDir::toNativeSeparators(imp), QDir::toNativeSeparators(exp)),
                            mtInformation, MsgBtn(mbOK), 0);
}

} // namespace IniText
