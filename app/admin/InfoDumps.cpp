/*
 * Writes two text dumps for inspection, one of the database dictionaries with their tables and one
 * of the program's forms with their named components. Each dump is first collected as a list of
 * lines and then written to a file in the log folder in one go, so an error while collecting
 * leaves an existing file as it was. The form dump constructs the forms of a fixed numbered
 * catalogue one after the other without showing them. The same catalogue serves to look up a form
 * class by its number.
 */
#include "app/admin/InfoDumps.h"

#include "app/accountingreports/FGliederkopfB.h"
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FAdresseUidnrD.h"
#include "app/addresses/FHausbankD.h"
#include "app/addresses/FKontoSucheB.h"
#include "app/addresses/FKundeAusdruckeD.h"
#include "app/addresses/FLieferadresseKundeB.h"
#include "app/booking/FJournalZeilenB.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/openitems/FOPHeaderD.h"
#include "app/costtools/FKoreSaldoUebersicht.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FAdresseUidnr.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FMandantVorbildAdresseD.h"
#include "app/masterdata/FMwstSammelkonto.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FNotiz.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/FSachkontoKstD.h"
#include "app/masterdata/FUVADetailB.h"
#include "app/masterdata/FVertreter.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/FZahlgruppe.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/printing/forms/FPBenutzer.h"
#include "app/shell/FSplashFibu.h"
#include "app/structureeditors/FGliederkopf.h"
#include "app/structureeditors/FSachTree.h"
#include "app/structureeditors/FSuTree.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FUVADetailD.h"

#include "base/controls/MkCtrls.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtWidgets/QLayout>

#include <map>
#include <memory>

namespace InfoDumps {

namespace {

// Maps fixed numbers to form classes. The map sorts by number, which sets the order of the form
// dump, and the numbers have gaps, for instance 9 and 16. A new form needs an unused number,
// because of two entries with the same key only one would remain, without any message.
const std::map<int, TFormClass>& katalog()
{
    // Built at the first call and constant from then on, so references and iterators into it stay
    // valid for the rest of the run.
    static const std::map<int, TFormClass> k {
    {1, TFormClass::Of<TfmAbteilungB>()},
    {2, TFormClass::Of<TfmAbteilungD>()},
    {3, TFormClass::Of<TfmAdresseB>()},
    {4, TFormClass::Of<TfmAdresseBankB>()},
    {5, TFormClass::Of<TfmAdresseBankD>()},
    {6, TFormClass::Of<TfmAdresseD>()},
    {7, TFormClass::Of<TfmAdresseUidnrB>()},
    {8, TFormClass::Of<TfmAdresseUidnrD>()},
    {10, TFormClass::Of<TfmAnredeB>()},
    {11, TFormClass::Of<TfmAnredeD>()},
    {12, TFormClass::Of<TfmAnsprechpartnerB>()},
    {13, TFormClass::Of<TfmAnsprechpartnerD>()},
    {14, TFormClass::Of<TfmBankB>()},
    {15, TFormClass::Of<TfmBankD>()},
    {17, TFormClass::Of<TfmBelegartB>()},
    {18, TFormClass::Of<TfmBelegartD>()},
    {19, TFormClass::Of<TfmBenutzerB>()},
    {20, TFormClass::Of<TfmBenutzerD>()},
    {22, TFormClass::Of<TfmKUBereichB>()},
    {23, TFormClass::Of<TfmLIBereichB>()},
    {24, TFormClass::Of<TfmBereichD>()},
    {32, TFormClass::Of<TfmKUBrancheB>()},
    {33, TFormClass::Of<TfmLIBrancheB>()},
    {34, TFormClass::Of<TfmBrancheD>()},
    {36, TFormClass::Of<TfmBuchenD>()},
    {39, TFormClass::Of<TfmBuchungsjahrB>()},
    {40, TFormClass::Of<TfmBuchungsjahrD>()},
    {45, TFormClass::Of<TfmFinanzamtB>()},
    {46, TFormClass::Of<TfmFinanzamtD>()},
    {48, TFormClass::Of<TfmFirmaD>()},
    {50, TFormClass::Of<TfmKUGebietB>()},
    {51, TFormClass::Of<TfmLIGebietB>()},
    {52, TFormClass::Of<TfmGebietD>()},
    {53, TFormClass::Of<TfmBilanzKopfB>()},
    {54, TFormClass::Of<TfmGliederkopfB>()},
    {55, TFormClass::Of<TfmGuVKopfB>()},
    {56, TFormClass::Of<TfmKoartKopfB>()},
    {57, TFormClass::Of<TfmSuKstKopfB>()},
    {58, TFormClass::Of<TfmSuKtrKopfB>()},
    {59, TFormClass::Of<TfmGliederkopfD>()},
    {61, TFormClass::Of<TfmKUGruppeB>()},
    {62, TFormClass::Of<TfmLIGruppeB>()},
    {63, TFormClass::Of<TfmGruppeD>()},
    {64, TFormClass::Of<TfmHausbankB>()},
    {65, TFormClass::Of<TfmHausbankD>()},
    {66, TFormClass::Of<TfmHausfinanzamtB>()},
    {67, TFormClass::Of<TfmHausfinanzamtD>()},
    {68, TFormClass::Of<TfmHierarchieB>()},
    {69, TFormClass::Of<TfmHierarchieD>()},
    {71, TFormClass::Of<TfmOPHeaderD>()},
    {72, TFormClass::Of<TfmJournalZeilenB>()},
    {73, TFormClass::Of<TfmSuKoArtTree>()},
    {74, TFormClass::Of<TfmKontoNew>()},
    {75, TFormClass::Of<TfmKontoSucheB>()},
    {76, TFormClass::Of<TfmKostenartB>()},
    {77, TFormClass::Of<TfmKostenartD>()},
    {78, TFormClass::Of<TfmKostenstelleB>()},
    {79, TFormClass::Of<TfmKostenstelleD>()},
    {80, TFormClass::Of<TfmKostentraegerB>()},
    {81, TFormClass::Of<TfmKostentraegerD>()},
    {82, TFormClass::Of<TfmSuKstTree>()},
    {83, TFormClass::Of<TfmSuKtrTree>()},
    {85, TFormClass::Of<TfmKundeAusdruckeD>()},
    {86, TFormClass::Of<TfmKundeB>()},
    {87, TFormClass::Of<TfmLieferadresseAlleB>()},
    {88, TFormClass::Of<TfmLieferadresseKundeB>()},
    {89, TFormClass::Of<TfmLieferantB>()},
    {90, TFormClass::Of<TfmKULieferbedingungB>()},
    {92, TFormClass::Of<TfmLILieferbedingungB>()},
    {93, TFormClass::Of<TfmLieferbedingungD>()},
    {94, TFormClass::Of<TfmKUMahnartB>()},
    {95, TFormClass::Of<TfmLIMahnartB>()},
    {97, TFormClass::Of<TfmMahnartD>()},
    {99, TFormClass::Of<TfmMandantB>()},
    {100, TFormClass::Of<TfmMandantD>()},
    {102, TFormClass::Of<TfmMandantVorbildAdresseD>()},
    {103, TFormClass::Of<TfmMwstBereichB>()},
    {104, TFormClass::Of<TfmMwstBereichD>()},
    {105, TFormClass::Of<TfmUVADetailB>()},
    {106, TFormClass::Of<TfmUVADetailD>()},
    {107, TFormClass::Of<TfmMwstProzentB>()},
    {108, TFormClass::Of<TfmMwstProzentD>()},
    {109, TFormClass::Of<TfmMwstSammelkontoB>()},
    {110, TFormClass::Of<TfmMwstSammelkontoD>()},
    {111, TFormClass::Of<TfmNationB>()},
    {112, TFormClass::Of<TfmNationD>()},
    {113, TFormClass::Of<TfmNotizB>()},
    {114, TFormClass::Of<TfmNotizD>()},
    {115, TFormClass::Of<TfmPBenutzerD>()},
    {116, TFormClass::Of<TfmPlzB>()},
    {117, TFormClass::Of<TfmPlzD>()},
    {118, TFormClass::Of<TfmPreislisteB>()},
    {119, TFormClass::Of<TfmPreislisteD>()},
    {120, TFormClass::Of<TfmSachkontoB>()},
    {121, TFormClass::Of<TfmSachkontoD>()},
    {122, TFormClass::Of<TfmSachkontoKstB>()},
    {123, TFormClass::Of<TfmSachkontoKstD>()},
    {124, TFormClass::Of<TfmSachTree>()},
    {125, TFormClass::Of<TfmSplashFibu>()},
    {126, TFormClass::Of<TfmSpracheB>()},
    {127, TFormClass::Of<TfmSpracheD>()},
    {129, TFormClass::Of<TfmTourB>()},
    {130, TFormClass::Of<TfmTourD>()},
    {131, TFormClass::Of<TfmKUVersandartB>()},
    {132, TFormClass::Of<TfmLIVersandartB>()},
    {134, TFormClass::Of<TfmVersandartD>()},
    {135, TFormClass::Of<TfmVertreterB>()},
    {136, TFormClass::Of<TfmVertreterD>()},
    {137, TFormClass::Of<TfmWaehrungB>()},
    {138, TFormClass::Of<TfmWaehrungD>()},
    {139, TFormClass::Of<TfmZahlungsausgangD>()},
    {140, TFormClass::Of<TfmKUZahlungsbedingungB>()},
    {141, TFormClass::Of<TfmLIZahlungsbedingungB>()},
    {143, TFormClass::Of<TfmZahlungsbedingungD>()},
    {146, TFormClass::Of<TfmZahlungsverkehrD>()},
    };
    return k;
}

// Reduces a table location to its bare file name. Backslashes are turned first because QFileInfo
// does not take them as separators on Linux. Only the last suffix is cut: "data\kunde.v1.db" gives
// "kunde.v1". The inner QString is a copy, since replace changes the string it is called on.
QString dateiName(const QString& pfad) { return QFileInfo(QString(pfad).replace(u'\\', u'/')).completeBaseName(); }

// Builds the part of a table's line that follows the dictionary name: nine columns, each led by a
// tab, with semicolons between the entries of a column.
QString tabellenText(const TTable& t)
{
    QStringList idxNamen, idxFreundlich, relNamen, relPartner, feldNamen, feldTypen, feldVorgaben, feldNull;
    // Names and friendly names are filled in step, so the k-th entries of both columns describe
    // the same index. A null entry is left out of both, which keeps them aligned.
    for (const TIndex* i : t.fIndices) {
        if (!i)
            continue;
        idxNamen << i->fName;
        idxFreundlich << i->GetFriendlyName();
    }
    for (const TRelate* r : t.fRelations) {
        relNamen << r->fName;
        relPartner << r->fInversename;
    }
    // The four field columns also run in parallel: the third type, default and null text belong to
    // the third field name.
    for (const TField* f : t.fFields) {
        feldNamen << f->fName;
        feldTypen << f->GetDataTypeStr();
        feldVorgaben << f->GetDefaultStr();
        feldNull << f->GetNullStr();
    }
    // A table without indexes or relations still gets its empty columns, so the field names are
    // found in the sixth column in every case.
    const QStringList felder {t.fName + QStringLiteral(";(") + dateiName(t.fLocation) + u')',
                              idxNamen.join(u';'), idxFreundlich.join(u';'), relNamen.join(u';'), relPartner.join(u';'),
                              feldNamen.join(u';'), feldTypen.join(u';'), feldVorgaben.join(u';'), feldNull.join(u';')};
    // The leading tab separates the text from the dictionary name that DBInfoZeilen puts before
    // it, or stands at the line start where that name is empty.
    return u'\t' + felder.join(u'\t');
}

// Containers and decorations say nothing about a form's data.
bool ausgelassen(const QObject* o)
{
    // Compared with the exact class name, not by inheritance: a plain QLabel is dropped, while a
    // class derived from it with its own meta object stays in the dump.
    static const QSet<QString> klassen {QStringLiteral("QLabel"),     QStringLiteral("QGroupBox"), QStringLiteral("QTabWidget"),
                                        QStringLiteral("QStackedWidget"), QStringLiteral("QTabBar"),  QStringLiteral("QFrame"),
                                        QStringLiteral("QWidget"),    QStringLiteral("QSplitter"), QStringLiteral("QScrollArea")};
    // Objects without a name could not be identified in the dump, and Qt uses the prefix "qt_" for
    // inner parts of its own widgets.
    return o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QLayout*>(o)
           || klassen.contains(QString::fromLatin1(o->metaObject()->className()));
}

} // namespace

// One line per table. The dictionary name stands only on the line of its first table, so a reader
// has to carry it forward over the lines that begin with a tab. A dictionary without tables leaves
// no line.
QStringList DBInfoZeilen()
{
    QStringList zeilen;
    const TDictList* liste = Dictionaries();
    // The test of liste is part of the loop condition, so without a dictionary list the result is
    // simply empty.
    for (int d = 0; liste && d < liste->GetDictCount(); ++d) {
        const TDictionary* dict = liste->GetDictionary(d);
        for (int t = 0; t < dict->GetTableCount(); ++t)
            zeilen << (t == 0 ? dict->fName : QString()) + tabellenText(*dict->GetTableI(t));
    }
    return zeilen;
}

// Lists the named components of a form at all nesting levels. The first line carries the form's
// name and class, the following ones leave these two columns empty. A form whose components are
// all left out yields no line, not even its name.
QStringList FormZeilen(const QObject& form)
{
    QStringList zeilen;
    const QString kopf = form.objectName() + u';' + QString::fromLatin1(form.metaObject()->className()) + u';';
    for (const QObject* o : form.findChildren<QObject*>()) {
        if (ausgelassen(o))
            continue;
        // Asks whether a line exists already, not whether this is the first child, because the
        // first children may have been skipped. For TfmSpeedTest the labels drop out, and its
        // buttons give "nbOk;QPushButton" and "nbSchliessen;QPushButton" as their name and class
        // columns.
        QString zeile = (zeilen.isEmpty() ? kopf : QStringLiteral(";;")) + o->objectName() + u';'
                        + QString::fromLatin1(o->metaObject()->className());
        // Only data sources get four more columns: dictionary, record class, table and the table's
        // file name. What is not set stays an empty column, so the positions do not shift.
        if (const auto* ds = qobject_cast<const TMkDataSource*>(o)) {
            const TRecordClass rc = ds->RecClass();
            // A source without a record class has no table either; rc is tested before each use.
            const TTable* t = rc ? rc->GetTable() : nullptr;
            zeile += u';' + (ds->Dictionary() ? ds->Dictionary()->fName : QString()) + u';' + (rc ? rc->ClassName() : QString()) + u';'
                     + (t ? t->fName : QString()) + u';' + (t ? dateiName(t->fLocation) : QString());
        }
        zeilen << zeile;
    }
    return zeilen;
}

// Runs the constructor of every form in the catalogue, so it needs whatever those constructors
// need. An exception from one of them ends the whole dump.
QStringList FormInfoZeilen()
{
    QStringList zeilen;
    for (const auto& [nummer, klasse] : katalog()) {
        // Created without an owner and destroyed at the end of each round, so the catalogue's
        // forms do not pile up in memory.
        std::unique_ptr<TFormBase> form(TFormBase::Construct(klasse.NewInstance(nullptr)));
        zeilen << FormZeilen(*form);
    }
    return zeilen;
}

// Writes the lines as UTF-8 with CR LF after each one, the last included. An empty list gives an
// empty file.
void Schreiben(const QString& datei, const QStringList& zeilen)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit. After a failure
    // the previous content is still there.
    QSaveFile f(datei);
    QByteArray text;
    for (const QString& z : zeilen)
        text += z.toUtf8() + "\r\n";
    // The order counts: each step runs only if the one before it succeeded, and comparing the size
    // catches a short write before commit could put a partial file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(datei), f.errorString()));
}

// The lines are complete before Schreiben is entered, so collecting them cannot leave a
// half-written file.
void DBInfoSchreiben(const QString& datei) { Schreiben(datei, DBInfoZeilen()); }
void FormInfoSchreiben(const QString& datei) { Schreiben(datei, FormInfoZeilen()); }

// For a number in one of the gaps, such as 9, the result is a default-constructed TFormClass,
// which callers have to tell apart from a real class before creating a form.
TFormClass FormKlasseNachNummer(int nummer)
{
    const auto it = katalog().find(nummer);
    return it == katalog().end() ? TFormClass() : it->second;
}

namespace {
// Puts the file beside the log file and creates that folder if needed. The result of mkpath is not
// looked at; if the folder is missing afterwards, Schreiben fails to open its file and throws.
QString imLogOrdner(const char* name)
{
    const QString ordner = QFileInfo(GetLogfilename()).absolutePath();
    QDir().mkpath(ordner);
    return QDir(ordner).filePath(QString::fromLatin1(name));
}
} // namespace

// Asking for the path already creates the log folder, even if nothing is written afterwards.
QString DBInfoDatei() { return imLogOrdner("dbinfo.txt"); }
QString FormInfoDatei() { return imLogOrdner("dfminfo.txt"); }

// Uses one path for both writing and the message. The message appears only after a completed
// write, as an exception from DBInfoSchreiben skips it and goes on to the caller.
void DBInfoMenue()
{
    const QString datei = DBInfoDatei();
    DBInfoSchreiben(datei);
    TFormBase::VtlMessageDlg(QStringLiteral("Datenbank-Informationen wurden in die Datei \"%1\" geschrieben").arg(QDir::toNativeSeparators(datei)),
                             mtInformation, mbOKOnly, 0);
}

// Follows the same sequence as DBInfoMenue, but takes longer in proportion to the catalogue, since
// each form is constructed before the message appears.
void FormInfoMenue()
{
    const QString datei = FormInfoDatei();
    FormInfoSchreiben(datei);
    TFormBase::VtlMessageDlg(QStringLiteral("Masken-Informationen wurden in die Datei \"%1\" geschrieben").arg(QDir::toNativeSeparators(datei)),
                             mtInformation, mbOKOnly, 0);
}

} // namespace InfoDumps
