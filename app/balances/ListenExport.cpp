/*
 * Writes the records and columns of a customised list view into one new workbook and opens it.
 * Installieren registers the writer with the list views and a spreadsheet factory with the base
 * library, and the click handler of the writer runs the export. The rows are read through a record
 * of the export's own, set to the list's filter and key. Each cell takes its value from a formula
 * or a data link, then passes the list's text event, the link markup, the choice of format and the
 * list's colours, in that order.
 */
#include "app/balances/ListenExport.h"

#include "app/balances/XlsxMappe.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCListView.h"
#include "base/schema/XLSExportDatei.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/DynImageStore.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"
#include "platform/WaitIndicator.h"

namespace ListenExport {

QString Zieldatei(const QString& ordner, const QString& tabelle) { return XLSExportZieldatei(ordner, tabelle); }

void Installieren()
{
    // Each call of the lambda makes a fresh writer, so no state is carried from one export to the
    // next.
    TCustomizedListView::RegisterCustomizedListViewExportClass(
        [] { return std::make_unique<TCustomizedListViewExportXLSWriter>(); });
    registerXLSExportFactory(std::make_shared<TXlsxExportFactory>());
}

// Null takes the place of both registrations, undoing Installieren.
void Entfernen()
{
    TCustomizedListView::RegisterCustomizedListViewExportClass(nullptr);
    registerXLSExportFactory(nullptr);
}

} // namespace ListenExport

namespace {

// Decides whether a cell takes a number format. Dates and booleans count too, because a
// spreadsheet stores them as numbers and shows them by format; texts and an empty variant answer
// false.
bool istZahl(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

} // namespace

// Needs a list with a data source, a record class and at least one column. The workbook is built
// in memory and saved after the last record, so an exception in the loop skips the save.
QString TCustomizedListViewExportXLSWriter::Exportieren()
{
    TCustomizedListView* clv = CLV();
    TMkCListView* lv = clv ? clv->ListView() : nullptr;
    TMkDataSource* ds = clv ? clv->DataSource() : nullptr;
    Assert(lv && ds && ds->RecClass() && lv->ActualColumnCount() >= 1);
    const QString datei = ListenExport::Zieldatei(ProgExportOrdner, ds->GetTableName());

    TXlsxMappe mappe;
    // The smaller count bounds every column loop below: with 5 data columns and 7 actual ones,
    // columns 0 to 4 are written.
    const int n = std::min(lv->DataCount(), lv->ActualColumnCount());
    const std::vector<TListColumn> spalten = lv->ListColumns();
    for (int c = 0; c < n; ++c) {
        TXlsxMappe::Zelle& z = mappe.At(0, c);
        // A column beyond the end of the caption list gets an empty heading instead of reading
        // past the vector.
        z.wert = c < int(spalten.size()) ? spalten[size_t(c)].Caption : QString();
        z.fett = true;
    }

    // The loop steps this record's cursor, not the one of the data source.
    std::unique_ptr<TRecord> rec(ds->RecClass()->Create());
    if (ds->Dictionary())
        rec->SetDictionary(ds->Dictionary());
    TMkPB* pb = rec->GetPB();
    pb->InclStatusFilter({4, 9});
    // The data source's own filter comes first, then the stepping filter of its cursor; with
    // neither, null is set.
    pb->SetFilter(ds->filter() ? ds->filter()->Filter() : ds->GetPb() ? ds->GetPb()->SteppingFilter() : nullptr);
    if (ds->GetPb())
        pb->SetKeyNo(ds->GetPb()->keyNo());
    WaitIndicator().Start();
    // The destructor stops the indicator on every way out, also when a formula, an event or the
    // save throws.
    struct Ende {
        ~Ende() { WaitIndicator().Stop(); }
    } ende;
    WaitIndicator().Init(0, 0, QStringLiteral("Export in Tabelle..."));
    // Expression columns, each parsed once per run.
    std::vector<std::unique_ptr<TFormula>> ausdruecke(size_t(std::max(n, 0)));
    // Row 0 holds the captions, so the first record goes to row 1.
    int zeile = 1;
    for (pb->First(); pb->status() == 0; pb->Next(), ++zeile) {
        WaitIndicator().InfoLazy(QStringLiteral("Export in Tabelle..."), zeile);
        for (int c = 0; c < n; ++c) {
            TMkCDCListView* d = lv->Descriptor(c);
            QString format = d->formatStr();
            QVariant wert;
            bool text = false;
            const QString name = d->propName();
            // A name that is more than a property path is a formula; a plain path is left to the
            // data link below.
            if (!name.isEmpty() && !TFormula::IsPropOnly(name)) {
                // The column's own link evaluates against the list's current record; the export
                // evaluates against the record it is at.
                std::unique_ptr<TFormula>& f = ausdruecke[size_t(c)];
                if (!f) {
                    f = std::make_unique<TFormula>();
                    if (TInstance system = FormulaSystemObject())
                        f->AddSimpleObject(QStringLiteral("System"), system);
                    // The address of the record stays the same while the cursor moves, so the
                    // formula parsed at the first row can be evaluated again for each later one.
                    // The formulas are declared after the record and therefore destroyed before
                    // it.
                    TRecord* aktuell = rec.get();
                    f->AddCalculatedObject(ds->RecClass()->GetTableName(), ds->RecClass(),
                                           [aktuell](const QString&, TInstance& instance, TPropCache*& cache) {
                                               instance = TInstance(aktuell);
                                               cache = nullptr;
                                           });
                    f->SetPropPathOrExpr(name);
                    f->Parse();
                }
                f->Eval();
                wert = f->Result() ? f->Result()->GetAsVariant() : QVariant();
            } else if (TMkDataLink* link = d->DataLink()) {
                std::unique_ptr<TValue> v = link->CreateValueForRec(rec.get(), nullptr);
                const TFormatMode modus = d->GetFormatMode();
                // Float, date and ordinal columns keep their typed value, so the spreadsheet can
                // calculate with it. Any other mode writes the display text; the text flag then
                // keeps it from the link search and from a cell format.
                if (v && (modus == foFloat || modus == foDateTime || modus == foOrd)) {
                    wert = v->GetAsVariant();
                } else {
                    wert = v ? v->GetAsString() : QString();
                    text = true;
                    format.clear();
                }
            } else {
                wert = QString();
                text = true;
            }
            // The list's text event knows its original columns only; a column the user added
            // (no original column) keeps its value.
            if (lv->onGetText.Assigned() && d->fOrigColumn >= 0) {
                const int spalte = d->fOrigColumn;
                const QString vorher = wert.isNull() ? QString() : wert.toString();
                QString neu = vorher;
                lv->onGetText(lv, rec.get(), spalte, neu);
                // Only a changed text replaces the value. A number 12 that the event leaves as
                // "12" stays a number, while "12 kg" turns the cell into text and drops the
                // format.
                if (neu != vorher) {
                    wert = neu;
                    text = true;
                    format.clear();
                }
            }
            TXlsxMappe::Zelle& z = mappe.At(zeile, c);
            QString ziel, gezeigt;
            if (wert.typeId() == QMetaType::QString && !text && TXlsxMappe::LinkMarkup(wert.toString(), ziel, gezeigt)) {
                z.wert = gezeigt;
                // Markup without a target leaves just the shown text, without the look of a link.
                if (!ziel.isEmpty()) {
                    z.link = ziel;
                    z.unterstrichen = true;
                    z.farbe = TXlsxMappe::LinkFarbe();
                }
            } else {
                // A display text keeps its marks: only stored texts carry links.
                z.wert = wert;
            }
            // A double without a format gets two decimals, so 3.5 shows as 3.50; other typed
            // values pass their format through TabellenFormat. The "@" marks a string that is no
            // display text as text for the spreadsheet.
            if (istZahl(wert))
                z.format = format.isEmpty() && wert.typeId() == QMetaType::Double ? QStringLiteral("#0.00") : TXlsxMappe::TabellenFormat(format);
            else if (!text && wert.typeId() == QMetaType::QString)
                z.format = QStringLiteral("@");
            if (lv->onGetTextColor) {
                TColor farbe = 0;
                bool fett = false;
                lv->onGetTextColor(lv, rec.get(), c, 0, farbe, fett);
                // Bold is taken over as answered, but colour 0 counts as none, so a link keeps the
                // colour set above.
                z.fett = fett;
                if (farbe != 0)
                    z.farbe = ColorToQColor(farbe);
            }
        }
    }
    mappe.Speichern(datei);
    return datei;
}

// The file is complete before it is opened; if the export throws, nothing is opened.
void TCustomizedListViewExportXLSWriter::miExportClick(QObject*)
{
    const QString datei = Exportieren();
    OpenDoc(datei);
}
